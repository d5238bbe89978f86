// The finishing dialog: the user edits one set of finishing parameters (bleed, grommets, scale,
// display units) and chooses whether the result becomes the saved default.
//
// Protocol: make it with no parent, the bundle's resource folder, the caller's parameters and the
// caller's save-as-default flag (false before); run it with CocoaHelper::StartModalWindow; ask
// getResult(); delete it. OK writes the bleed and grommet settings, the scale and the units choice
// into the caller's parameters (their trim size and ruler units are never written); Cancel, Escape
// and a close by the window manager write nothing. The flag is written at each click of the
// save-as-default box, also when the dialog is then cancelled. Both pointers must outlive the
// dialog.
//
// Every control carries its member's name as its objectName. The slots run synchronously: a slot
// that sets another control's value runs that control's slots, nested, before it goes on.
#pragma once

#include <QDialog>

#include <array>
#include <string>

#include "IllustratorQDialog.h"
#include "TELVAR_FinishingParameters.h"
#include "TELVAR_Units.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QVBoxLayout;
class QTColorButton;
class QTInchEdit;
class QTLockControl;

// Shown, invisible and application-modal, while the host's colour picker runs inside one of the
// dialog's slots, so that the dialog's controls take no input meanwhile.
class ColorPickerModal : public QDialog {
  Q_OBJECT
 public:
  explicit ColorPickerModal(QWidget* parent);
  ~ColorPickerModal() override;
};

class FinishDialog : public telvar::plugin::IllustratorMacDialog {
  Q_OBJECT
 public:
  // Builds the whole dialog over the caller's values; a QApplication and the host's suites must
  // exist (the length fields ask the host for its number format).
  FinishDialog(QWidget* parent, std::string resourcePath, telvar_fl::FinishingParameters* params,
               bool* saveAsDefault);
  ~FinishDialog() override;

  // Load settings into the controls; lengths in points. Values out of range are clamped by the
  // fields that show them, a length that is not a number loads as its field's minimum.
  void setBleedParameters(telvar_fl::BleedParameters bleed);
  void setGrommetParameters(telvar_fl::GrommetMarkParameters grommet);
  // The settings as the controls hold them; lengths in points.
  telvar_fl::BleedParameters getBleedParameters();
  telvar_fl::GrommetMarkParameters getGrommetParameters();
  // Writes the settings, the scale and the units choice through params.
  void getFinishingParameters();

  // The unit shown by every length field (a grommet field showing a count keeps its count).
  void setDisplayUnits(telvar_fl::units units);
  // Decimals shown by all thirteen length fields.
  void setDecimals(int decimals);

 private slots:
  void okayClicked();
  void cancelClicked();
  void topBleedClicked();
  void bottomBleedClicked();
  void leftBleedClicked();
  void rightBleedClicked();
  void bleedTypeChanged(int index);
  void bleedColorClicked();
  void bleedValueChanged(double value);
  void addTrimMarksClicked();
  void grommetsColorClicked();
  void topGrommetsClicked();
  void bottomGrommetsClicked();
  void leftGrommetsClicked();
  void rightGrommetsClicked();
  void topGrommetsUnitsChanged(int index);
  void bottomGrommetsUnitsChanged(int index);
  void leftGrommetsUnitsChanged(int index);
  void rightGrommetsUnitsChanged(int index);
  void topGrommetsValueChanged(double value);
  void bottomGrommetsValueChanged(double value);
  void leftGrommetsValueChanged(double value);
  void rightGrommetsValueChanged(double value);
  void grommetSizeChanged(double value);
  void bleedLockClicked();
  void leftRightLockClicked();
  void topBottomLockClicked();
  void displayUnitsChanged(int value);
  void saveDefaultsClicked();

 private:
  using Side = telvar_fl::GrommetMarkParameters::Direction;

  // One side's controls, held together so that each rule is written once for all four sides.
  struct BleedRow {
    QCheckBox* check;
    QTInchEdit* edit;
  };
  struct GrommetRow {
    QCheckBox* check;
    QComboBox* modeCombo; // 0 count, 1 spacing
    QTInchEdit* valueEdit;
    QTInchEdit* insetEdit;
    QTLockControl* lock; // the lock of the side's pair
    Side partner;
  };
  // Where each side's controls live among the members, with the side's name.
  struct BleedMembers;
  struct GrommetMembers;
  static const BleedMembers kBleedMembers[4];
  static const GrommetMembers kGrommetMembers[4];
  BleedRow bleedRow(int side) const;
  GrommetRow grommetRow(int side) const;

  QGroupBox* createBleedControls();
  QGroupBox* createGrommetsControls();
  QWidget* createAdditionalControls();
  void setTabOrder();

  // The rules.
  void enableOKButton();
  void enableBleedControls();
  void enableGrommetsControls();
  void enableInsets();
  void bleedSideClicked(Side side);
  void grommetsSideClicked(Side side);
  void grommetsValueChanged(Side side);
  void grommetsModeChanged(Side side);
  void enterCountMode(Side side);
  // Copies the partner of target onto target while their pair is locked.
  void syncGrommets(Side target);
  void chooseColor(QTColorButton* button);
  // Confirms the text typed into any field and not yet confirmed, as leaving the field would.
  void commitPendingText();

  telvar_fl::units defaultUnits = telvar_fl::INCHES;
  telvar_fl::units displayUnits = telvar_fl::INCHES;
  telvar_fl::FinishingParameters* params = nullptr;
  bool* saveAsDefaultFlag = nullptr;

  QHBoxLayout* mainLayout = nullptr;
  QVBoxLayout* columnLayout = nullptr;
  QHBoxLayout* bottomLayout = nullptr;
  QGridLayout* buttonLayout = nullptr;
  QPushButton* okButton = nullptr;
  QPushButton* cancelButton = nullptr;

  QGroupBox* bleedGroup = nullptr;
  QVBoxLayout* bleedGroupLayout = nullptr;
  QGridLayout* bleedGridLayout = nullptr;
  QHBoxLayout* bleedRowLayout = nullptr;
  QHBoxLayout* marksLayout = nullptr;
  QHBoxLayout* fillLayout = nullptr;
  QCheckBox* topBleedCheck = nullptr;
  QTInchEdit* topBleedEdit = nullptr;
  QCheckBox* bottomBleedCheck = nullptr;
  QTInchEdit* bottomBleedEdit = nullptr;
  QCheckBox* leftBleedCheck = nullptr;
  QTInchEdit* leftBleedEdit = nullptr;
  QCheckBox* rightBleedCheck = nullptr;
  QTInchEdit* rightBleedEdit = nullptr;
  QLabel* fillTypeLabel = nullptr;
  QComboBox* fillTypeCombo = nullptr;
  QTColorButton* bleedColorButton = nullptr;
  QTLockControl* bleedLock = nullptr;
  QCheckBox* rasterizeCheck = nullptr;
  QLabel* marksLabel = nullptr;
  QCheckBox* foldMarksCheck = nullptr;
  QCheckBox* trimMarksCheck = nullptr;
  QCheckBox* cornerMarksCheck = nullptr;

  QGroupBox* grommetsGroup = nullptr;
  QVBoxLayout* grommetsGroupLayout = nullptr;
  QGridLayout* grommetsGridLayout = nullptr;
  QHBoxLayout* grommetsRowLayout = nullptr;
  QFrame* insetsSeparator = nullptr;
  QLabel* grommetSizeLabel = nullptr;
  QTInchEdit* grommetSizeEdit = nullptr;
  QLabel* grommetColorLabel = nullptr;
  QTColorButton* grommetsColorButton = nullptr;
  QTLockControl* leftRightLock = nullptr;
  QTLockControl* topBottomLock = nullptr;
  QCheckBox* topGrommetsCheck = nullptr;
  QComboBox* topGrommetsUnitsCombo = nullptr;
  QTInchEdit* topGrommetsValueEdit = nullptr;
  QLabel* topGrommetsInsetLabel = nullptr;
  QTInchEdit* topGrommetsInsetEdit = nullptr;
  QCheckBox* bottomGrommetsCheck = nullptr;
  QComboBox* bottomGrommetsUnitsCombo = nullptr;
  QTInchEdit* bottomGrommetsValueEdit = nullptr;
  QLabel* bottomGrommetsInsetLabel = nullptr;
  QTInchEdit* bottomGrommetsInsetEdit = nullptr;
  QCheckBox* leftGrommetsCheck = nullptr;
  QComboBox* leftGrommetsUnitsCombo = nullptr;
  QTInchEdit* leftGrommetsValueEdit = nullptr;
  QLabel* leftGrommetsInsetLabel = nullptr;
  QTInchEdit* leftGrommetsInsetEdit = nullptr;
  QCheckBox* rightGrommetsCheck = nullptr;
  QComboBox* rightGrommetsUnitsCombo = nullptr;
  QTInchEdit* rightGrommetsValueEdit = nullptr;
  QLabel* rightGrommetsInsetLabel = nullptr;
  QTInchEdit* rightGrommetsInsetEdit = nullptr;
  QLabel* insetsLabel = nullptr;
  QCheckBox* grommetsInBleedCheck = nullptr;

  QWidget* additionalWidget = nullptr;
  QHBoxLayout* additionalLayout = nullptr;
  QLabel* unitsLabel = nullptr;
  QComboBox* unitsCombo = nullptr;
  QLabel* scaleLabel = nullptr;
  QLabel* scaleRatioLabel = nullptr;
  QSpinBox* scaleSpin = nullptr;
  QCheckBox* setAsDefaultCheck = nullptr;

  // Per grommet side, top, bottom, left, right: the unit the value field shows in spacing mode
  // (never a count), the count kept while it shows a spacing, the spacing (inches) kept while it
  // shows a count.
  std::array<telvar_fl::units, 4> rememberedUnit{
      {telvar_fl::INCHES, telvar_fl::INCHES, telvar_fl::INCHES, telvar_fl::INCHES}};
  std::array<int, 4> rememberedCount{{2, 2, 2, 2}};
  std::array<double, 4> rememberedSpacing{{0.0, 0.0, 0.0, 0.0}};
};
