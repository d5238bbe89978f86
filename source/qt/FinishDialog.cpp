/*
 * Builds the modal finishing dialog, loads it from the caller's FinishingParameters, keeps its
 * controls consistent while the user edits, and writes the parameters back on OK. The parameters
 * hold lengths in points and the fields work in inches, so values are converted on the way in and
 * out. Most rules run in loops over four sides, reached through two tables of member pointers in
 * the order top, bottom, left, right. The controls must all exist before the values are loaded,
 * because loading fires the same slots as editing. OK and Cancel set the result and stop the modal
 * loop, and Cancel leaves the parameters untouched.
 */
#include "FinishDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <iterator>
#include <limits>

#include "AIException.h"
#include "AITelvarColorConversion.h"
#include "CocoaHelper.h"
#include "EdgeloftSuites.h"
#include "QTColorButton.h"
#include "QTInchEdit.h"
#include "QTLockControl.h"
#include "TELVAR_DialogRanges.h"

namespace {

using telvar_fl::BleedParameters;
using telvar_fl::GrommetMarkParameters;

// These are item positions in each side's mode box, so they must match the order in which
// createGrommetsControls adds the items: number first, approximate spacing second.
constexpr int kCountMode = 0;
constexpr int kSpacingMode = 1;
// Counts are doubles here because one QTInchEdit shows either a count or a length, and its range
// is set in doubles for both.
constexpr double kMinimumCount = telvar_fl::kMinimumGrommetCount;
constexpr double kMaximumCount = telvar_fl::kMaximumGrommetCount;
// This limit and the ones for size and inset are in inches, the unit in which the fields' ranges
// are set whatever unit they display.
constexpr double kMaximumSpacing = telvar_fl::kMaximumGrommetSpacingInches;
constexpr double kMinimumGrommetSize = telvar_fl::kMinimumGrommetSizeInches;
constexpr double kMaximumGrommetSize = telvar_fl::kMaximumGrommetSizeInches;
constexpr double kMaximumInset = telvar_fl::kMaximumGrommetInsetInches;
using telvar_fl::kMaximumScale;
using telvar_fl::kMinimumScale;
// The position just after the four entries of kUnitsOfIndex. Adding a unit to that table means
// moving this index and adding an item to unitsCombo at the same place.
constexpr int kDefaultUnitsIndex = 4;

// The units box: item index to the unit it stands for; the last item, the host's own units, is
// not in the table.
constexpr telvar_fl::units kUnitsOfIndex[] = {telvar_fl::INCHES, telvar_fl::CENTIMETERS,
                                              telvar_fl::MILLIMETERS, telvar_fl::POINTS};

// The item showing a unit; a unit without an item of its own (3, say) shows as points.
int UnitsIndexOf(telvar_fl::units units) {
  // The distance from the start of the table is the item index: MILLIMETERS is found at position
  // 2. The fallback 3 is the position of POINTS, so it has to change if the table is reordered.
  const auto* found = std::find(std::begin(kUnitsOfIndex), std::end(kUnitsOfIndex), units);
  return found == std::end(kUnitsOfIndex) ? 3 : static_cast<int>(found - std::begin(kUnitsOfIndex));
}

// Gives back the pointer with its own type, so a widget can be made, named and stored in one
// expression.
template <class T>
T* Named(T* object, const QString& name) {
  object->setObjectName(name);
  return object;
}

// SideName("top", "BleedCheck") gives "topBleedCheck", the same as the member's name.
QString SideName(const char* side, const char* kind) {
  return QLatin1String(side) + QLatin1String(kind);
}

// Stored values come from saved defaults and recorded actions and may be damaged. A length too
// large for a double (a saved 1e400) is infinite and is clamped as any other, as a spin box does;
// one that is not a number must not reach a field, which would show it as its maximum.
void SetInches(QTInchEdit* field, double inches) {
  // The test for NaN has to come first: std::clamp finds both of its comparisons false for a NaN
  // and would hand it on unchanged. An infinite length does compare, and ends at the field's
  // maximum.
  field->setValue(std::isnan(inches) ? field->minimum()
                                     : std::clamp(inches, field->minimum(), field->maximum()));
}

// Converts before clamping, since the field's limits are in inches: 72 points becomes 1 inch and
// is then held within the range. The range must therefore be set before this is called.
void SetPoints(QTInchEdit* field, double points) {
  SetInches(field, points / QTInchEdit::IN_TO_PT);
}

// The cast drops any fraction, and the result depends on the field's range having been set to
// counts.
int CountOf(const QTInchEdit* field) {
  return static_cast<int>(field->value(telvar_fl::COUNT));
}

// A saved scale is a double; the box shows whole numbers from 1 to 36. Clamped before the cast,
// which is undefined for a value an int cannot hold.
int ScaleShown(double scale) {
  // A NaN passes through trunc and clamp unchanged, so it is answered before them. Otherwise 2.7
  // shows as 2, 0.5 is cut to 0 and raised to 1, and 100 is lowered to 36.
  if (std::isnan(scale)) return kMinimumScale;
  return static_cast<int>(std::clamp(std::trunc(scale), double(kMinimumScale), double(kMaximumScale)));
}

// The width a length field needs to show every value up to maximum inches in any unit, in the
// host's number format with three decimals. The window keeps its size when the units change, and
// widths chosen for one font and one unit clip the text in another (1000 inches shows as
// 25400.000 mm): every length field is made this wide from the start.
int WidestFieldWidth(double maximum) {
  // Measures one throwaway field for each unit and keeps the largest width.
  int width = 0;
  for (telvar_fl::units unit :
       {telvar_fl::INCHES, telvar_fl::CENTIMETERS, telvar_fl::MILLIMETERS, telvar_fl::POINTS}) {
    // The probe is never shown. A spin box works out its size hint from the texts of its limits,
    // so setting the decimals, range and unit is enough and no value has to be entered.
    QTInchEdit probe(nullptr);
    probe.setDecimals(3);
    probe.setRange(0.0, maximum);
    probe.setDisplayType(unit);
    width = std::max(width, probe.sizeHint().width());
  }
  return width;
}

// Turns a caught exception of unknown type into text by throwing it again and letting the first
// matching handler decide. It returns text on each path, so chooseColor can call it inside its own
// catch block. The last handler covers thrown objects that belong to none of the named types.
std::string AlertText(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const telvar_aip::AIException& e) {
    return telvar_aip::AlertText(e);
  } catch (const ai::Error& e) {
    return "Exception: err=" + std::to_string(e.Code());
  } catch (const std::exception& e) {
    return std::string("Exception: ") + e.what();
  } catch (...) {
    return "Exception: unknown";
  }
}

// While the host's colour picker runs: the shield up, and afterwards, however the choice ended,
// the shield closed and gone and the dialog the active window again.
class PickerShield {
 public:
  // The dialog is the shield's parent as well as the window made active, so it must outlive this
  // object. chooseColor keeps the object on its stack while the dialog's own slot is running.
  explicit PickerShield(QWidget* dialog) : dialog_(dialog), shield_(new ColorPickerModal(dialog)) {
    QApplication::setActiveWindow(dialog_);
    shield_->show();
  }
  // Runs also when the picker throws, so the dialog does not stay blocked behind the shield. The
  // pointer is tested before close because the shield may already be gone, and it is read again
  // for the delete because close itself may destroy the shield; deleting null does nothing.
  ~PickerShield() {
    if (shield_) shield_->close();
    QApplication::setActiveWindow(dialog_);
    delete shield_.data();
  }
  // A copy would close the shared shield at its own end, while the first object was still guarding
  // the picker.
  PickerShield(const PickerShield&) = delete;
  PickerShield& operator=(const PickerShield&) = delete;

 private:
  QWidget* dialog_;
  // A QPointer becomes null by itself when the widget is destroyed elsewhere, for instance by its
  // parent. A plain pointer would leave the destructor with a dangling address.
  QPointer<ColorPickerModal> shield_;
};

} // namespace

// A modal dialog with no area: while it is shown Qt blocks input to the dialog behind it, yet
// there is nothing to see. Both the minimum and the maximum size are zero, so no layout or resize
// can give it an extent.
ColorPickerModal::ColorPickerModal(QWidget* parent) : QDialog(parent) {
  setModal(true);
  setMinimumSize(0, 0);
  setMaximumSize(0, 0);
  setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
}

ColorPickerModal::~ColorPickerModal() = default;

// Describes one side's bleed controls by pointers to members rather than to widgets. The table can
// thus be static and constant, and be used by the constructor both to store new widgets and to
// find them later.
struct FinishDialog::BleedMembers {
  const char* name;
  QCheckBox* FinishDialog::*check;
  QTInchEdit* FinishDialog::*edit;
  // The string table key of the side's label. The grommet check boxes and inset labels use it too,
  // which ties this table's order to that of kGrommetMembers.
  const char* checkKey;
};

// The same scheme for a side's grommet controls, with the slots to connect, since each control's
// signal has to lead to a slot that knows its side.
struct FinishDialog::GrommetMembers {
  const char* name;
  QCheckBox* FinishDialog::*check;
  QComboBox* FinishDialog::*modeCombo;
  QTInchEdit* FinishDialog::*valueEdit;
  QLabel* FinishDialog::*insetLabel;
  QTInchEdit* FinishDialog::*insetEdit;
  QTLockControl* FinishDialog::*lock;
  // The opposite side, which follows this one while the lock is on. The relation must be mutual:
  // syncGrommets(partner) looks up the partner's own partner to find its source, and has to arrive
  // back at the side that changed.
  Side partner;
  void (FinishDialog::*clicked)();
  void (FinishDialog::*modeChanged)(int);
  void (FinishDialog::*valueChanged)(double);
};

// Side enumerators index this table directly, as in bleedRow(GrommetMarkParameters::TOP), so the
// rows must follow the enumerators' order. Local arrays of flags, offsets, slots and grid rows in
// this code rely on the same order.
const FinishDialog::BleedMembers FinishDialog::kBleedMembers[4] = {
    {"top", &FinishDialog::topBleedCheck, &FinishDialog::topBleedEdit, "top_colon"},
    {"bottom", &FinishDialog::bottomBleedCheck, &FinishDialog::bottomBleedEdit, "bottom_colon"},
    {"left", &FinishDialog::leftBleedCheck, &FinishDialog::leftBleedEdit, "left_colon"},
    {"right", &FinishDialog::rightBleedCheck, &FinishDialog::rightBleedEdit, "right_colon"},
};

// Top and bottom share topBottomLock and name each other as partner; left and right do the same
// with leftRightLock. Changing one row of a pair without the other would break the copying between
// them.
const FinishDialog::GrommetMembers FinishDialog::kGrommetMembers[4] = {
    {"top", &FinishDialog::topGrommetsCheck, &FinishDialog::topGrommetsUnitsCombo,
     &FinishDialog::topGrommetsValueEdit, &FinishDialog::topGrommetsInsetLabel,
     &FinishDialog::topGrommetsInsetEdit, &FinishDialog::topBottomLock, GrommetMarkParameters::BOTTOM,
     &FinishDialog::topGrommetsClicked, &FinishDialog::topGrommetsUnitsChanged,
     &FinishDialog::topGrommetsValueChanged},
    {"bottom", &FinishDialog::bottomGrommetsCheck, &FinishDialog::bottomGrommetsUnitsCombo,
     &FinishDialog::bottomGrommetsValueEdit, &FinishDialog::bottomGrommetsInsetLabel,
     &FinishDialog::bottomGrommetsInsetEdit, &FinishDialog::topBottomLock, GrommetMarkParameters::TOP,
     &FinishDialog::bottomGrommetsClicked, &FinishDialog::bottomGrommetsUnitsChanged,
     &FinishDialog::bottomGrommetsValueChanged},
    {"left", &FinishDialog::leftGrommetsCheck, &FinishDialog::leftGrommetsUnitsCombo,
     &FinishDialog::leftGrommetsValueEdit, &FinishDialog::leftGrommetsInsetLabel,
     &FinishDialog::leftGrommetsInsetEdit, &FinishDialog::leftRightLock, GrommetMarkParameters::RIGHT,
     &FinishDialog::leftGrommetsClicked, &FinishDialog::leftGrommetsUnitsChanged,
     &FinishDialog::leftGrommetsValueChanged},
    {"right", &FinishDialog::rightGrommetsCheck, &FinishDialog::rightGrommetsUnitsCombo,
     &FinishDialog::rightGrommetsValueEdit, &FinishDialog::rightGrommetsInsetLabel,
     &FinishDialog::rightGrommetsInsetEdit, &FinishDialog::leftRightLock, GrommetMarkParameters::LEFT,
     &FinishDialog::rightGrommetsClicked, &FinishDialog::rightGrommetsUnitsChanged,
     &FinishDialog::rightGrommetsValueChanged},
};

// Reads the member pointers anew at each call, so it gives usable widgets only after
// createBleedControls has stored them. The index must be 0 to 3 and is not checked.
FinishDialog::BleedRow FinishDialog::bleedRow(int side) const {
  const BleedMembers& m = kBleedMembers[side];
  return {this->*m.check, this->*m.edit};
}

// As bleedRow, for the grommet controls; usable once the locks and the rows of
// createGrommetsControls have been made.
FinishDialog::GrommetRow FinishDialog::grommetRow(int side) const {
  const GrommetMembers& m = kGrommetMembers[side];
  return {this->*m.check,     this->*m.modeCombo, this->*m.valueEdit,
          this->*m.insetEdit, this->*m.lock,      m.partner};
}

// ---- construction ----

FinishDialog::FinishDialog(QWidget* parent, std::string resourcePath, telvar_fl::FinishingParameters* params,
                           bool* saveAsDefault)
    : IllustratorMacDialog(parent, resourcePath, "strings.xml"),
      defaultUnits(static_cast<telvar_fl::units>(params->rulerType)),
      displayUnits(params->useDefaultUnits ? static_cast<telvar_fl::units>(params->rulerType)
                                           : params->units),
      params(params),
      saveAsDefaultFlag(saveAsDefault) {
  // The folder and the file name are joined without a separator, so resourcePath has to end with a
  // slash.
  setWindowIcon(QIcon(QPixmap(QString(std::string(resourcePath + "Hlmr-plugin_icon.png").c_str()))));
  setWindowTitle(getString("plugin_title"));

  setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
  mainLayout = Named(new QHBoxLayout(this), QStringLiteral("mainLayout"));
  mainLayout->setContentsMargins(5, 5, 5, 5);

  // The three groups are made before the buttons, the tab order and the loading. Each method
  // returns its finished container, which is placed into the column further down.
  QGroupBox* bleed = createBleedControls();
  QGroupBox* grommets = createGrommetsControls();
  QWidget* additional = createAdditionalControls();

  okButton = Named(new QPushButton(getString("ok"), this), QStringLiteral("okButton"));
  connect(okButton, &QPushButton::clicked, this, &FinishDialog::okayClicked);
  // Qt makes push buttons in a dialog auto-default, so Return pressed in a field could press one
  // of them. With this off for both buttons, Return in a number field cannot end the dialog
  // through them.
  okButton->setAutoDefault(false);
  cancelButton = Named(new QPushButton(getString("cancel"), this), QStringLiteral("cancelButton"));
  connect(cancelButton, &QPushButton::clicked, this, &FinishDialog::cancelClicked);
  cancelButton->setAutoDefault(false);
  setAsDefaultCheck =
      Named(new QCheckBox(getString("set_as_default"), this), QStringLiteral("setAsDefaultCheck"));
  connect(setAsDefaultCheck, &QCheckBox::clicked, this, &FinishDialog::saveDefaultsClicked);
  QFont bold = setAsDefaultCheck->font();
  bold.setWeight(QFont::Bold);
  setAsDefaultCheck->setFont(bold);

  // Needs every widget of the chain, the two buttons and the defaults check box included, so it
  // cannot move above their creation.
  setTabOrder();

  buttonLayout = Named(new QGridLayout, QStringLiteral("buttonLayout"));
  buttonLayout->setHorizontalSpacing(10);
  buttonLayout->addWidget(okButton, 0, 0);
  buttonLayout->addWidget(cancelButton, 0, 1);
  bottomLayout = Named(new QHBoxLayout, QStringLiteral("bottomLayout"));
  bottomLayout->setContentsMargins(0, 0, 0, 0);
  bottomLayout->addWidget(setAsDefaultCheck);
  bottomLayout->addStretch(1);
  bottomLayout->addLayout(buttonLayout);
  columnLayout = Named(new QVBoxLayout, QStringLiteral("columnLayout"));
  columnLayout->addWidget(bleed);
  columnLayout->addWidget(grommets);
  columnLayout->addWidget(additional);
  columnLayout->addSpacing(10);
  columnLayout->addStretch(1);
  columnLayout->addLayout(bottomLayout);
  mainLayout->addLayout(columnLayout);

  // Loading starts here and has to stay last: setting values fires slots that reach okButton and
  // both locks' rows. The remembered units are filled first because setGrommetParameters shows
  // each spacing in rememberedUnit.
  rememberedUnit.fill(displayUnits);
  setBleedParameters(params->bleed);
  setGrommetParameters(params->grommet);
  setDisplayUnits(displayUnits);
  // Setting the index from code does not emit activated, so displayUnitsChanged does not run here;
  // the fields already got their unit from setDisplayUnits in the line before.
  if (params->useDefaultUnits) unitsCombo->setCurrentIndex(kDefaultUnitsIndex);
  setDecimals(3);
  scaleSpin->setValue(ScaleShown(params->scale));

  // The minimum size is known once the layout has been worked out.
  mainLayout->activate();
  resize(minimumSize());
}

FinishDialog::~FinishDialog() = default;

// Builds the bleed group in three steps: widgets and connections, their places in the grid, then
// the ranges. The stored bleed values are loaded later by setBleedParameters, which needs the
// ranges to clamp against.
QGroupBox* FinishDialog::createBleedControls() {
  bleedGroup = Named(new QGroupBox(getString("bleed"), this), QStringLiteral("bleedGroup"));
  bleedGroupLayout = Named(new QVBoxLayout(bleedGroup), QStringLiteral("bleedGroupLayout"));
  bleedGroupLayout->setContentsMargins(25, 10, 10, 10);

  bleedLock = Named(new QTLockControl(this), QStringLiteral("bleedLock"));
  bleedLock->setMinimumSize(15, 0);
  connect(bleedLock, &QTLockControl::clicked, this, &FinishDialog::bleedLockClicked);

  bleedGridLayout = Named(new QGridLayout, QStringLiteral("bleedGridLayout"));
  bleedGridLayout->setHorizontalSpacing(10);
  bleedGridLayout->setVerticalSpacing(2);
  bleedGridLayout->setColumnMinimumWidth(3, 30);
  bleedGridLayout->setColumnMinimumWidth(2, 80);
  bleedGridLayout->setRowMinimumHeight(2, 5);

  // Listed in side order, to match the index of the loop that connects them.
  void (FinishDialog::*sideSlots[4])() = {&FinishDialog::topBleedClicked, &FinishDialog::bottomBleedClicked,
                                          &FinishDialog::leftBleedClicked, &FinishDialog::rightBleedClicked};
  for (int side = 0; side < 4; ++side) {
    const BleedMembers& m = kBleedMembers[side];
    QCheckBox* check = Named(new QCheckBox(getString(m.checkKey), this), SideName(m.name, "BleedCheck"));
    QTInchEdit* edit = Named(new QTInchEdit(this), SideName(m.name, "BleedEdit"));
    this->*m.check = check;
    this->*m.edit = edit;
    // The signal is clicked, which setChecked does not emit. Code can therefore tick the other
    // sides without running their slots, but has to call enableBleedControls itself afterwards.
    connect(check, &QCheckBox::clicked, this, sideSlots[side]);
    // Unlike clicked, valueChanged is also emitted when code changes the value. All four edits
    // share one slot, because the bleed lock treats the sides alike and the slot needs only the
    // new value.
    connect(edit, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &FinishDialog::bleedValueChanged);
  }

  marksLabel = Named(new QLabel(getString("marks_colon"), this), QStringLiteral("marksLabel"));
  foldMarksCheck = Named(new QCheckBox(getString("add_fold_marks"), this), QStringLiteral("foldMarksCheck"));
  trimMarksCheck = Named(new QCheckBox(getString("add_trim_marks"), this), QStringLiteral("trimMarksCheck"));
  connect(trimMarksCheck, &QCheckBox::clicked, this, &FinishDialog::addTrimMarksClicked);
  cornerMarksCheck =
      Named(new QCheckBox(getString("add_corner_marks"), this), QStringLiteral("cornerMarksCheck"));
  marksLayout = Named(new QHBoxLayout, QStringLiteral("marksLayout"));
  marksLayout->setSpacing(15);
  marksLayout->addWidget(foldMarksCheck);
  marksLayout->addWidget(trimMarksCheck);
  marksLayout->addWidget(cornerMarksCheck);
  marksLayout->addStretch(1);

  fillTypeLabel = Named(new QLabel(getString("fill_type"), this), QStringLiteral("fillTypeLabel"));
  fillTypeCombo = Named(new QComboBox(this), QStringLiteral("fillTypeCombo"));
  // The item index is stored as the bleed's FillStyle and read back from it, so the items must
  // stay in the order of the style's values: COLORED, MIRRORED, DUPLICATED, NONE.
  for (const char* key : {"colored", "mirrored", "duplicate", "none"}) fillTypeCombo->addItem(getString(key));
  connect(fillTypeCombo, qOverload<int>(&QComboBox::activated), this, &FinishDialog::bleedTypeChanged);

  bleedColorButton = Named(new QTColorButton(telvar_fl::Color(), this), QStringLiteral("bleedColorButton"));
  bleedColorButton->setFixedSize(80, 20);
  bleedColorButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  connect(bleedColorButton, &QPushButton::clicked, this, &FinishDialog::bleedColorClicked);

  rasterizeCheck = Named(new QCheckBox(getString("rasterize_bleed"), this), QStringLiteral("rasterizeCheck"));

  fillLayout = Named(new QHBoxLayout, QStringLiteral("fillLayout"));
  fillLayout->addWidget(fillTypeCombo);
  fillLayout->addSpacing(5);
  fillLayout->addWidget(bleedColorButton);
  fillLayout->addSpacing(5);
  fillLayout->addWidget(rasterizeCheck);
  fillLayout->addStretch(1);

  // The lock spans all five rows, beside the four sides. Top and bottom take rows 0 and 1, left
  // and right rows 3 and 4, and row 2 stays empty as the gap given a minimum height above.
  bleedGridLayout->addWidget(bleedLock, 0, 0, 5, 1);
  const int rowOf[4] = {0, 1, 3, 4};
  for (int side = 0; side < 4; ++side) {
    const BleedRow row = bleedRow(side);
    bleedGridLayout->addWidget(row.check, rowOf[side], 1);
    bleedGridLayout->addWidget(row.edit, rowOf[side], 2);
  }
  bleedGridLayout->addWidget(fillTypeLabel, 0, 4);
  bleedGridLayout->addLayout(fillLayout, 1, 4);
  bleedGridLayout->addWidget(marksLabel, 3, 4);
  bleedGridLayout->addLayout(marksLayout, 4, 4);

  bleedRowLayout = Named(new QHBoxLayout, QStringLiteral("bleedRowLayout"));
  bleedRowLayout->addLayout(bleedGridLayout);
  bleedRowLayout->addStretch(1);
  bleedGroupLayout->addLayout(bleedRowLayout);

  // The trim box size is in points; the fields hold inches.
  const double heightInches = params->height / QTInchEdit::IN_TO_PT;
  const double widthInches = params->width / QTInchEdit::IN_TO_PT;
  // Each side gets its own limit from the trim size, so a locked value may fit the top and still
  // be cut on the left. Setting 0 leaves a new spin box's value as it is, so no valueChanged
  // reaches enableOKButton while okButton and the grommet rows do not exist yet.
  for (int side = 0; side < 4; ++side) {
    QTInchEdit* edit = bleedRow(side).edit;
    const bool vertical = side == GrommetMarkParameters::TOP || side == GrommetMarkParameters::BOTTOM;
    edit->setRange(0.0, telvar_fl::MaximumBleedOffset(vertical, widthInches, heightInches));
    edit->setValue(0.0);
    edit->setMinimumWidth(WidestFieldWidth(edit->maximum()));
  }
  return bleedGroup;
}

// Builds the grommet group. The locks and all four rows are made before any range or value is set,
// because those calls fire slots that read a side's lock, its partner and its mode box.
QGroupBox* FinishDialog::createGrommetsControls() {
  const GrommetMarkParameters first = params->grommet;

  grommetsGroup = Named(new QGroupBox(getString("grommets"), this), QStringLiteral("grommetsGroup"));
  grommetsGroupLayout = Named(new QVBoxLayout(grommetsGroup), QStringLiteral("grommetsGroupLayout"));
  grommetsGroupLayout->setContentsMargins(25, 10, 10, 10);

  grommetsGridLayout = Named(new QGridLayout, QStringLiteral("grommetsGridLayout"));
  grommetsGridLayout->setRowMinimumHeight(3, 5);
  grommetsGridLayout->setRowMinimumHeight(6, 10);
  grommetsGridLayout->setColumnMinimumWidth(3, 80);
  grommetsGridLayout->setColumnMinimumWidth(4, 10);
  grommetsGridLayout->setColumnMinimumWidth(6, 80);
  grommetsGridLayout->setHorizontalSpacing(10);
  grommetsGridLayout->setVerticalSpacing(2);

  insetsSeparator = Named(new QFrame(this), QStringLiteral("insetsSeparator"));
  insetsSeparator->setFrameStyle(QFrame::VLine | QFrame::Sunken);

  grommetSizeLabel = Named(new QLabel(getString("size_colon"), this), QStringLiteral("grommetSizeLabel"));
  grommetSizeEdit = Named(new QTInchEdit(this), QStringLiteral("grommetSizeEdit"));
  // The width is fixed to the larger of 80 and what the longest size needs, so it does not move
  // when the unit changes.
  grommetSizeEdit->setFixedWidth(std::max(80, WidestFieldWidth(kMaximumGrommetSize)));
  connect(grommetSizeEdit, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
          &FinishDialog::grommetSizeChanged);

  grommetColorLabel = Named(new QLabel(getString("color_colon"), this), QStringLiteral("grommetColorLabel"));
  grommetsColorButton =
      Named(new QTColorButton(telvar_fl::Color(), this), QStringLiteral("grommetsColorButton"));
  grommetsColorButton->setFixedSize(80, 20);
  grommetsColorButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  connect(grommetsColorButton, &QPushButton::clicked, this, &FinishDialog::grommetsColorClicked);

  grommetsInBleedCheck =
      Named(new QCheckBox(getString("grommets_in_bleed"), this), QStringLiteral("grommetsInBleedCheck"));
  grommetsInBleedCheck->setMinimumHeight(35);

  leftRightLock = Named(new QTLockControl(this), QStringLiteral("leftRightLock"));
  leftRightLock->setDirection(QTLockControl::GlyphLeft);
  leftRightLock->setMinimumSize(15, 0);
  connect(leftRightLock, &QTLockControl::clicked, this, &FinishDialog::leftRightLockClicked);
  topBottomLock = Named(new QTLockControl(this), QStringLiteral("topBottomLock"));
  topBottomLock->setDirection(QTLockControl::GlyphLeft);
  topBottomLock->setMinimumSize(15, 0);
  connect(topBottomLock, &QTLockControl::clicked, this, &FinishDialog::topBottomLockClicked);

  // Makes each side's check box, mode box and value field and connects them to the slots its table
  // row names. The label's key is taken from the bleed table at the same index.
  for (int side = 0; side < 4; ++side) {
    const GrommetMembers& m = kGrommetMembers[side];
    QCheckBox* check = Named(new QCheckBox(getString(kBleedMembers[side].checkKey), this),
                             SideName(m.name, "GrommetsCheck"));
    this->*m.check = check;
    connect(check, &QCheckBox::clicked, this, m.clicked);
    QComboBox* mode = Named(new QComboBox(this), SideName(m.name, "GrommetsUnitsCombo"));
    // The first item added to an empty combo box becomes current, so every side starts in count
    // mode. The range and count set at the end of this method rely on that.
    mode->addItem(getString("number_of_grommets"));
    mode->addItem(getString("approx_spacing"));
    this->*m.modeCombo = mode;
    connect(mode, qOverload<int>(&QComboBox::activated), this, m.modeChanged);
    QTInchEdit* value = Named(new QTInchEdit(this), SideName(m.name, "GrommetsValueEdit"));
    this->*m.valueEdit = value;
    connect(value, qOverload<double>(&QDoubleSpinBox::valueChanged), this, m.valueChanged);
  }

  insetsLabel = Named(new QLabel(getString("insets_colon"), this), QStringLiteral("insetsLabel"));
  // The insets are plain lengths without a mode or a lock; no slot listens to them and they are
  // read when OK is pressed.
  for (int side = 0; side < 4; ++side) {
    const GrommetMembers& m = kGrommetMembers[side];
    this->*m.insetLabel = Named(new QLabel(getString(kBleedMembers[side].checkKey), this),
                                SideName(m.name, "GrommetsInsetLabel"));
    QTInchEdit* inset = Named(new QTInchEdit(this), SideName(m.name, "GrommetsInsetEdit"));
    inset->setRange(0.0, kMaximumInset);
    inset->setValue(0.0);
    inset->setMinimumWidth(WidestFieldWidth(kMaximumInset));
    this->*m.insetEdit = inset;
  }

  // Each lock spans the two rows of its own pair: rows 1 and 2 for top and bottom, rows 4 and 5
  // for left and right. Row 0 holds the insets heading and row 3 is the gap between the pairs.
  grommetsGridLayout->addWidget(topBottomLock, 1, 0, 2, 1);
  grommetsGridLayout->addWidget(leftRightLock, 4, 0, 2, 1);
  const int rowOf[4] = {1, 2, 4, 5};
  for (int side = 0; side < 4; ++side) {
    const GrommetRow row = grommetRow(side);
    grommetsGridLayout->addWidget(row.check, rowOf[side], 1);
    grommetsGridLayout->addWidget(row.modeCombo, rowOf[side], 2);
    grommetsGridLayout->addWidget(row.valueEdit, rowOf[side], 3);
  }
  grommetsGridLayout->addWidget(insetsSeparator, 1, 4, 5, 1, Qt::AlignHCenter);
  grommetsGridLayout->addWidget(insetsLabel, 0, 5);
  for (int side = 0; side < 4; ++side) {
    grommetsGridLayout->addWidget(this->*kGrommetMembers[side].insetLabel, rowOf[side], 5);
    grommetsGridLayout->addWidget(grommetRow(side).insetEdit, rowOf[side], 6);
  }
  grommetsGridLayout->addWidget(grommetSizeLabel, 7, 1);
  grommetsGridLayout->addWidget(grommetSizeEdit, 7, 2);
  grommetsGridLayout->addWidget(grommetColorLabel, 8, 1);
  grommetsGridLayout->addWidget(grommetsColorButton, 8, 2);
  grommetsGridLayout->addWidget(grommetsInBleedCheck, 9, 1, 1, 6);

  grommetsRowLayout = Named(new QHBoxLayout, QStringLiteral("grommetsRowLayout"));
  grommetsRowLayout->addLayout(grommetsGridLayout);
  grommetsGroupLayout->addLayout(grommetsRowLayout);

  // Raising the field from zero to its minimum already fires grommetSizeChanged, which looks at
  // every side's mode box. The boxes exist by now and all stand in count mode, so that slot
  // changes nothing.
  grommetSizeEdit->setRange(kMinimumGrommetSize, kMaximumGrommetSize);
  SetPoints(grommetSizeEdit, first.Size);

  const GrommetMarkParameters::GrommetPlacement* placements[4] = {&first.Top, &first.Bottom, &first.Left,
                                                                  &first.Right};
  // The range lifts a new field's zero to the minimum count, which runs grommetsValueChanged and
  // through it syncGrommets. That reads the partner's widgets and lock as well, hence a loop of
  // its own after all rows have been made.
  for (int side = 0; side < 4; ++side) {
    QTInchEdit* value = grommetRow(side).valueEdit;
    value->setRange(kMinimumCount, kMaximumCount);
    value->setValue(telvar_fl::COUNT, placements[side]->number);
  }

  // Not yet laid out or shown: the width every new child widget starts with.
  const int valueWidth =
      std::max(topGrommetsValueEdit->frameGeometry().width(), WidestFieldWidth(kMaximumSpacing));
  // Minimum and maximum are equal, so a field keeps one width when its side goes from a short
  // count to a long spacing and back.
  for (int side = 0; side < 4; ++side) {
    grommetRow(side).valueEdit->setMinimumWidth(valueWidth);
    grommetRow(side).valueEdit->setMaximumWidth(valueWidth);
  }
  return grommetsGroup;
}

QWidget* FinishDialog::createAdditionalControls() {
  additionalWidget = Named(new QWidget(this), QStringLiteral("additionalWidget"));
  additionalWidget->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
  additionalLayout = Named(new QHBoxLayout(additionalWidget), QStringLiteral("additionalLayout"));
  additionalLayout->setSpacing(0);

  scaleLabel = Named(new QLabel(getString("scale_colon"), this), QStringLiteral("scaleLabel"));
  scaleRatioLabel = Named(new QLabel(getString("scale_ratio"), this), QStringLiteral("scaleRatioLabel"));
  scaleSpin = Named(new QSpinBox(this), QStringLiteral("scaleSpin"));
  scaleSpin->setRange(kMinimumScale, kMaximumScale);
  scaleSpin->setValue(1);

  unitsLabel = Named(new QLabel(getString("units_colon"), this), QStringLiteral("unitsLabel"));
  unitsCombo = Named(new QComboBox(this), QStringLiteral("unitsCombo"));
  // The first four items must follow kUnitsOfIndex, as their index is looked up there; the host's
  // own units come last, at kDefaultUnitsIndex.
  for (const char* key : {"unit_inches", "unit_cm", "unit_mm", "unit_points", "illustrator_default"})
    unitsCombo->addItem(getString(key));
  connect(unitsCombo, qOverload<int>(&QComboBox::activated), this, &FinishDialog::displayUnitsChanged);
  unitsCombo->setCurrentIndex(params->useDefaultUnits ? kDefaultUnitsIndex : UnitsIndexOf(displayUnits));

  additionalLayout->addWidget(scaleLabel);
  additionalLayout->addSpacing(10);
  additionalLayout->addWidget(scaleRatioLabel);
  additionalLayout->addWidget(scaleSpin);
  additionalLayout->addSpacing(40);
  additionalLayout->addWidget(unitsLabel);
  additionalLayout->addSpacing(10);
  additionalLayout->addWidget(unitsCombo);
  additionalLayout->addStretch(1);
  return additionalWidget;
}

// Chains the controls for the Tab key in reading order: each bleed side, fill and marks, each
// grommet side with its inset, then size, scale, units and the buttons. The locks and colour
// buttons are not linked here.
void FinishDialog::setTabOrder() {
  QWidget* const chain[] = {topBleedCheck,
                            topBleedEdit,
                            bottomBleedCheck,
                            bottomBleedEdit,
                            leftBleedCheck,
                            leftBleedEdit,
                            rightBleedCheck,
                            rightBleedEdit,
                            fillTypeCombo,
                            rasterizeCheck,
                            foldMarksCheck,
                            trimMarksCheck,
                            cornerMarksCheck,
                            topGrommetsCheck,
                            topGrommetsUnitsCombo,
                            topGrommetsValueEdit,
                            topGrommetsInsetEdit,
                            bottomGrommetsCheck,
                            bottomGrommetsUnitsCombo,
                            bottomGrommetsValueEdit,
                            bottomGrommetsInsetEdit,
                            leftGrommetsCheck,
                            leftGrommetsUnitsCombo,
                            leftGrommetsValueEdit,
                            leftGrommetsInsetEdit,
                            rightGrommetsCheck,
                            rightGrommetsUnitsCombo,
                            rightGrommetsValueEdit,
                            rightGrommetsInsetEdit,
                            grommetSizeEdit,
                            grommetsInBleedCheck,
                            scaleSpin,
                            unitsCombo,
                            setAsDefaultCheck,
                            okButton,
                            cancelButton};
  // Qt links two widgets at a time, so every neighbouring pair is joined, from the second entry
  // on. The class name is needed because this method hides the static one of QWidget.
  for (std::size_t i = 1; i < std::size(chain); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// ---- bleed, units and OK rules ----

void FinishDialog::enableOKButton() {
  // A ticked bleed side counts only with an offset above zero, while a ticked grommet side counts
  // by itself. With just the top bleed ticked at 0.000, OK is off; ticking a grommet side turns it
  // on.
  bool bleedActive = false;
  bool grommetsActive = false;
  for (int side = 0; side < 4; ++side) {
    const BleedRow bleed = bleedRow(side);
    bleedActive = bleedActive || (bleed.check->isChecked() && bleed.edit->value() > 0.0);
    grommetsActive = grommetsActive || grommetRow(side).check->isChecked();
  }
  okButton->setEnabled(bleedActive || grommetsActive);
}

// Applies the rules that depend on the ticked sides and the fill style, and finishes with the OK
// rule. It is called after every change made by code too, since setChecked and setCurrentIndex do
// not run the slots connected to clicked and activated.
void FinishDialog::enableBleedControls() {
  const int fillType = fillTypeCombo->currentIndex();
  bool anySide = false;
  for (int side = 0; side < 4; ++side) {
    const BleedRow row = bleedRow(side);
    row.edit->setEnabled(row.check->isChecked());
    anySide = anySide || row.check->isChecked();
  }
  // Visibility follows the fill style and enabling follows the sides: the colour button shows only
  // for a coloured fill and the rasterize box only for a mirrored one, and either is greyed while
  // no side is ticked.
  bleedColorButton->setVisible(fillType == BleedParameters::COLORED);
  rasterizeCheck->setVisible(fillType == BleedParameters::MIRRORED);
  for (QWidget* w :
       std::initializer_list<QWidget*>{fillTypeLabel, marksLabel, foldMarksCheck, trimMarksCheck,
                                       cornerMarksCheck, fillTypeCombo, rasterizeCheck, bleedColorButton})
    w->setEnabled(anySide);
  enableOKButton();
}

// With the lock on, the clicked side's new state goes to the other three. setChecked does not emit
// clicked, so those sides do not run this method again, and one call of enableBleedControls
// afterwards covers all four.
void FinishDialog::bleedSideClicked(Side side) {
  const bool checked = bleedRow(side).check->isChecked();
  if (bleedLock->locked) {
    for (int other = 0; other < 4; ++other) {
      if (other != side) bleedRow(other).check->setChecked(checked);
    }
  }
  enableBleedControls();
}

void FinishDialog::topBleedClicked() {
  bleedSideClicked(GrommetMarkParameters::TOP);
}
void FinishDialog::bottomBleedClicked() {
  bleedSideClicked(GrommetMarkParameters::BOTTOM);
}
void FinishDialog::leftBleedClicked() {
  bleedSideClicked(GrommetMarkParameters::LEFT);
}
void FinishDialog::rightBleedClicked() {
  bleedSideClicked(GrommetMarkParameters::RIGHT);
}

// Under the lock each edit set here clamps the value to its own range and, when its value
// changes, runs this slot again, nested, before the next edit is set: so a value too large for
// the narrower sides ends as their maximum on every side it reaches after them.
void FinishDialog::bleedValueChanged(double value) {
  if (bleedLock->locked) {
    for (int side = 0; side < 4; ++side) bleedRow(side).edit->setValue(value);
  }
  enableOKButton();
}

// Turning the lock on makes the top side the model: its offset and then its tick go to the other
// sides. With top at 1 inch and bottom at 0.5, the bottom becomes 1, as far as its range allows.
// Turning the lock off leaves the values alone.
void FinishDialog::bleedLockClicked() {
  if (!bleedLock->locked) return;
  const double top = topBleedEdit->value(telvar_fl::INCHES);
  for (int side = GrommetMarkParameters::BOTTOM; side < 4; ++side)
    bleedRow(side).edit->setValue(telvar_fl::INCHES, top);
  for (int side = GrommetMarkParameters::BOTTOM; side < 4; ++side)
    bleedRow(side).check->setChecked(topBleedCheck->isChecked());
  enableBleedControls();
}

void FinishDialog::bleedTypeChanged(int) {
  enableBleedControls();
}

void FinishDialog::addTrimMarksClicked() {
  enableOKButton();
}

// The argument is the chosen item's index.
void FinishDialog::displayUnitsChanged(int value) {
  // Index 4, the host's own units, lies outside the table and falls to defaultUnits, as would any
  // index out of range.
  setDisplayUnits(value >= 0 && value < kDefaultUnitsIndex ? kUnitsOfIndex[value] : defaultUnits);
}

// Changes how lengths are displayed, not which lengths they are. It does not touch unitsCombo or
// the parameters.
void FinishDialog::setDisplayUnits(telvar_fl::units units) {
  for (int side = 0; side < 4; ++side) bleedRow(side).edit->setDisplayType(units);
  grommetSizeEdit->setDisplayType(units);
  for (int side = 0; side < 4; ++side) grommetRow(side).insetEdit->setDisplayType(units);
  for (int side = 0; side < 4; ++side) {
    // Remembered for every side, also one showing a count. Such a field keeps its count display
    // here and takes the new unit when its side next changes to spacing.
    rememberedUnit[side] = units;
    QTInchEdit* value = grommetRow(side).valueEdit;
    if (value->displayUnit() != telvar_fl::COUNT) value->setDisplayType(units);
  }
}

void FinishDialog::setDecimals(int decimals) {
  for (int side = 0; side < 4; ++side) {
    bleedRow(side).edit->setDecimals(decimals);
    grommetRow(side).valueEdit->setDecimals(decimals);
    grommetRow(side).insetEdit->setDecimals(decimals);
  }
  grommetSizeEdit->setDecimals(decimals);
}

void FinishDialog::saveDefaultsClicked() {
  *saveAsDefaultFlag = setAsDefaultCheck->isChecked();
}

// The parameters are written only on the way through okayClicked, so they still hold what the
// caller passed in. The zero is what RunFinishingCommand tests before it saves, runs or records
// anything, which is why a ticked defaults box has no effect after Cancel.
void FinishDialog::cancelClicked() {
  result = 0;
  CocoaHelper::SetStopModal();
}

// ---- grommet rules ----

void FinishDialog::enableGrommetsControls() {
  // Mode and value follow their own side's tick, while size, colour and the option for grommets in
  // the bleed serve all sides and stay on as long as one is ticked.
  bool anySide = false;
  for (int side = 0; side < 4; ++side) {
    const GrommetRow row = grommetRow(side);
    const bool checked = row.check->isChecked();
    row.modeCombo->setEnabled(checked);
    row.valueEdit->setEnabled(checked);
    anySide = anySide || checked;
  }
  for (QWidget* w : std::initializer_list<QWidget*>{grommetSizeLabel, grommetSizeEdit, grommetColorLabel,
                                                    grommetsColorButton, grommetsInBleedCheck})
    w->setEnabled(anySide);
  enableInsets();
  enableOKButton();
}

// An inset is enabled for all four sides as soon as one has grommets, unlike the mode and value
// fields beside the check boxes.
void FinishDialog::enableInsets() {
  bool anySide = false;
  for (int side = 0; side < 4; ++side) anySide = anySide || grommetRow(side).check->isChecked();
  for (int side = 0; side < 4; ++side) grommetRow(side).insetEdit->setEnabled(anySide);
}

// Copies tick, mode, value and remembered state onto target from its partner, provided their lock
// is on. The argument is the side that gets overwritten: after an edit at the top the call is
// syncGrommets(BOTTOM), and the top is the source. The insets are not part of the copying.
void FinishDialog::syncGrommets(Side target) {
  const GrommetRow to = grommetRow(target);
  if (!to.lock->locked) return;
  const Side source = to.partner;
  const GrommetRow from = grommetRow(source);
  // Without the blocked signals, setting the target's value would run its own
  // grommetsValueChanged, which would copy straight back onto the source, possibly in the middle
  // of this update. The blocks end with the method.
  const QSignalBlocker blockCheck(to.check);
  const QSignalBlocker blockMode(to.modeCombo);
  const QSignalBlocker blockValue(to.valueEdit);

  to.check->setChecked(from.check->isChecked());
  to.modeCombo->setCurrentIndex(from.modeCombo->currentIndex());
  // With its signals blocked the target cannot record its own values, so all three remembered ones
  // are copied here. A later change of mode on the target then brings back the same count or
  // spacing as on the source.
  rememberedCount[target] = rememberedCount[source];
  rememberedSpacing[target] = rememberedSpacing[source];
  rememberedUnit[target] = rememberedUnit[source];
  double value = 0.0;
  if (from.modeCombo->currentIndex() == kCountMode) {
    value = CountOf(from.valueEdit);
    to.valueEdit->setDisplayType(telvar_fl::COUNT);
  } else {
    value = from.valueEdit->value(telvar_fl::INCHES);
    to.valueEdit->setDisplayType(rememberedUnit[target]);
  }
  // The range goes first: a target still limited to counts could cut a spacing, and one limited to
  // spacings could alter a count. In count mode the value is a number of grommets, otherwise
  // inches, matching the range copied with it.
  to.valueEdit->setRange(from.valueEdit->minimum(), from.valueEdit->maximum());
  to.valueEdit->setValue(value);
}

// Passes the clicked side's partner as the target, so the click goes from this side to the other.
// The enabling rules run afterwards, when both check boxes have their final state.
void FinishDialog::grommetsSideClicked(Side side) {
  syncGrommets(grommetRow(side).partner);
  enableGrommetsControls();
}

// Files the new value under the mode the side is in, so that the other mode's value is kept for a
// change back, then updates the partner. The mode box has to be set before the value field is
// changed, or a count would be remembered as a spacing.
void FinishDialog::grommetsValueChanged(Side side) {
  const GrommetRow row = grommetRow(side);
  if (row.modeCombo->currentIndex() == kCountMode)
    rememberedCount[side] = CountOf(row.valueEdit);
  else
    rememberedSpacing[side] = row.valueEdit->value(telvar_fl::INCHES);
  syncGrommets(row.partner);
}

// Notes the length unit before the display turns to COUNT, for the return to spacing. The test
// keeps a second call from storing COUNT itself as the unit to return to.
void FinishDialog::enterCountMode(Side side) {
  QTInchEdit* value = grommetRow(side).valueEdit;
  if (value->displayUnit() != telvar_fl::COUNT) rememberedUnit[side] = value->displayUnit();
  value->setDisplayType(telvar_fl::COUNT);
}

// Gives the value field the range, value and display of the newly chosen mode, taking the value
// this side last had in that mode.
void FinishDialog::grommetsModeChanged(Side side) {
  const GrommetRow row = grommetRow(side);
  QTInchEdit* value = row.valueEdit;
  if (row.modeCombo->currentIndex() == kCountMode) {
    enterCountMode(side);
    // Copied before the range is set. If the field holds a spacing of 1 inch, the count range
    // lifts it to 2 and grommetsValueChanged stores 2 as the remembered count; a remembered 4
    // would be lost without this copy.
    const int count = rememberedCount[side];
    value->setRange(kMinimumCount, kMaximumCount);
    value->setValue(count);
  } else {
    const double size = grommetSizeEdit->value(telvar_fl::INCHES);
    // The same care in the other direction: the spacing range may move the old count up to the
    // grommet size, and the slot would store that as the spacing. The size is the lower limit, so
    // grommets are not spaced closer than they are wide.
    const double spacing = rememberedSpacing[side];
    value->setRange(size, kMaximumSpacing);
    SetInches(value, spacing);
    value->setDisplayType(rememberedUnit[side]);
    value->setDecimals(3);
  }
  syncGrommets(row.partner);
}

// The signals carry a state, an index or a value but not the side, so each control has its own
// small slot that adds it. The tables hand these slots to connect.
void FinishDialog::topGrommetsClicked() {
  grommetsSideClicked(GrommetMarkParameters::TOP);
}
void FinishDialog::bottomGrommetsClicked() {
  grommetsSideClicked(GrommetMarkParameters::BOTTOM);
}
void FinishDialog::leftGrommetsClicked() {
  grommetsSideClicked(GrommetMarkParameters::LEFT);
}
void FinishDialog::rightGrommetsClicked() {
  grommetsSideClicked(GrommetMarkParameters::RIGHT);
}
void FinishDialog::topGrommetsUnitsChanged(int) {
  grommetsModeChanged(GrommetMarkParameters::TOP);
}
void FinishDialog::bottomGrommetsUnitsChanged(int) {
  grommetsModeChanged(GrommetMarkParameters::BOTTOM);
}
void FinishDialog::leftGrommetsUnitsChanged(int) {
  grommetsModeChanged(GrommetMarkParameters::LEFT);
}
void FinishDialog::rightGrommetsUnitsChanged(int) {
  grommetsModeChanged(GrommetMarkParameters::RIGHT);
}
void FinishDialog::topGrommetsValueChanged(double) {
  grommetsValueChanged(GrommetMarkParameters::TOP);
}
void FinishDialog::bottomGrommetsValueChanged(double) {
  grommetsValueChanged(GrommetMarkParameters::BOTTOM);
}
void FinishDialog::leftGrommetsValueChanged(double) {
  grommetsValueChanged(GrommetMarkParameters::LEFT);
}
void FinishDialog::rightGrommetsValueChanged(double) {
  grommetsValueChanged(GrommetMarkParameters::RIGHT);
}

// Bottom takes over the top's settings when the lock goes on. When it goes off, syncGrommets
// returns at once and both sides keep what they have.
void FinishDialog::topBottomLockClicked() {
  syncGrommets(GrommetMarkParameters::BOTTOM);
  enableGrommetsControls();
}

void FinishDialog::leftRightLockClicked() {
  // In this pair the left side is the model and the right one is overwritten.
  syncGrommets(GrommetMarkParameters::RIGHT);
  enableGrommetsControls();
}

// Every change of a spacing runs that side's value rule: remember, then the partner rule.
void FinishDialog::grommetSizeChanged(double value) {
  for (int side = 0; side < 4; ++side) {
    const GrommetRow row = grommetRow(side);
    // The size limits only spacings. Sides showing counts keep their range, and take the current
    // size as their limit when they change mode.
    if (row.modeCombo->currentIndex() != kSpacingMode) continue;
    // Read before the range changes, since a raised minimum can move the value and have the slot
    // overwrite the remembered spacing. With a spacing of 0.4 inch, raising the size from 0.375 to
    // 0.45 gives a spacing of 0.45, and that becomes the remembered one.
    const double spacing = rememberedSpacing[side];
    row.valueEdit->setRange(value, kMaximumSpacing);
    SetInches(row.valueEdit, spacing);
  }
}

// ---- parameters in and out ----

void FinishDialog::setBleedParameters(telvar_fl::BleedParameters bleed) {
  // Both arrays are in side order, so one index serves the tick, the offset and the row.
  const bool add[4] = {bleed.AddTopBleed, bleed.AddBottomBleed, bleed.AddLeftBleed, bleed.AddRightBleed};
  const double offset[4] = {bleed.TopOffset, bleed.BottomOffset, bleed.LeftOffset, bleed.RightOffset};
  for (int side = 0; side < 4; ++side) bleedRow(side).check->setChecked(add[side]);
  for (int side = 0; side < 4; ++side) SetPoints(bleedRow(side).edit, offset[side]);
  // Set after the offsets: with the lock already on, each offset loaded above would run
  // bleedValueChanged and be copied to all the other sides.
  bleedLock->locked = bleed.Locked;
  bleedLock->update();
  // The style is stored as a plain number and is used as a combo box index. A value that is none
  // of the known styles shows as the coloured fill rather than selecting nothing.
  const bool known = bleed.FillStyle == BleedParameters::MIRRORED ||
                     bleed.FillStyle == BleedParameters::DUPLICATED ||
                     bleed.FillStyle == BleedParameters::NONE;
  fillTypeCombo->setCurrentIndex(known ? bleed.FillStyle : BleedParameters::COLORED);
  bleedColorButton->setColor(bleed.FillColor);
  foldMarksCheck->setChecked(bleed.AddFoldMarks);
  trimMarksCheck->setChecked(bleed.AddTrimMarks);
  cornerMarksCheck->setChecked(bleed.AddCornerMarks);
  // Rasterizing belongs to the mirrored fill. For another style the box is hidden, so it is also
  // cleared, and a stored flag does not come back unseen through getBleedParameters.
  rasterizeCheck->setChecked(bleed.Rasterize && bleed.FillStyle == BleedParameters::MIRRORED);
  enableBleedControls();
}

// The value fields load with their notifications live and the locks already set, so a locked
// side's partner rule copies each side being loaded onto its partner, as a user's change would.
void FinishDialog::setGrommetParameters(telvar_fl::GrommetMarkParameters grommet) {
  topBottomLock->locked = grommet.TopBottomLocked;
  leftRightLock->locked = grommet.LeftRightLocked;
  topBottomLock->update();
  leftRightLock->update();
  // Comes before the sides because the size field supplies the lower limit of their spacings. In
  // the constructor all mode boxes still stand at the count item, so grommetSizeChanged touches no
  // side at this point.
  SetPoints(grommetSizeEdit, grommet.Size);
  grommetsColorButton->setColor(grommet.Color);

  const GrommetMarkParameters::GrommetPlacement* placements[4] = {&grommet.Top, &grommet.Bottom,
                                                                  &grommet.Left, &grommet.Right};
  const double insets[4] = {grommet.TopInset, grommet.BottomInset, grommet.LeftInset, grommet.RightInset};
  // Fills the remembered values of all sides before any side is loaded, so that a copy made by a
  // lock finds usable values on its source. They also keep the mode not on show: a side loaded
  // with a count still has its stored spacing for a later change.
  for (int side = 0; side < 4; ++side) {
    rememberedSpacing[side] = placements[side]->spacing / QTInchEdit::IN_TO_PT;
    // The stored number is unsigned and may exceed an int: 3000000000 is cut to 2147483647 before
    // the cast. The field's own range then limits what is shown.
    rememberedCount[side] =
        static_cast<int>(std::min<std::uint32_t>(placements[side]->number, std::numeric_limits<int>::max()));
  }
  for (int side = 0; side < 4; ++side) {
    const Side s = static_cast<Side>(side);
    const GrommetRow row = grommetRow(side);
    const GrommetMarkParameters::GrommetPlacement& placement = *placements[side];
    row.check->setChecked(placement.add);
    SetPoints(row.insetEdit, insets[side]);
    if (placement.style == GrommetMarkParameters::NUMBER) {
      // The mode is set before range and value, because grommetsValueChanged reads it to decide
      // whether a change is a count or a spacing.
      row.modeCombo->setCurrentIndex(kCountMode);
      // A partner copied earlier in this load may have left a spacing range: a count below 2
      // must never be shown or written back.
      row.valueEdit->setRange(kMinimumCount, kMaximumCount);
      row.valueEdit->setValue(telvar_fl::COUNT, placement.number);
      enterCountMode(s);
    } else {
      row.modeCombo->setCurrentIndex(kSpacingMode);
      // The size as its field holds it: a damaged stored size is already clamped there.
      row.valueEdit->setRange(grommetSizeEdit->value(telvar_fl::INCHES), kMaximumSpacing);
      // With a locked pair stored as 12 inches at the top and 10 at the bottom, loading the top
      // has already put 12 into the bottom's remembered spacing. This line then sets 12, and the
      // next one sets the bottom's own 10, which is remembered and copied back to the top. The
      // side loaded later thus decides for both.
      SetInches(row.valueEdit, rememberedSpacing[side]);
      SetPoints(row.valueEdit, placement.spacing);
      row.valueEdit->setDisplayType(rememberedUnit[side]);
    }
  }
  grommetsInBleedCheck->setChecked(grommet.Reverse);
  // Ticks and modes set by code do not run their slots, so the enabling rules are applied once
  // here for all sides.
  enableGrommetsControls();
}

// Builds a new set from the controls, with the offsets converted back to points. Offsets of
// unticked sides are stored as well, so they are still there when the side is ticked another time.
telvar_fl::BleedParameters FinishDialog::getBleedParameters() {
  BleedParameters bleed;
  bleed.AddTopBleed = topBleedCheck->isChecked();
  bleed.AddBottomBleed = bottomBleedCheck->isChecked();
  bleed.AddLeftBleed = leftBleedCheck->isChecked();
  bleed.AddRightBleed = rightBleedCheck->isChecked();
  bleed.Locked = bleedLock->locked;
  bleed.LeftOffset = leftBleedEdit->value(telvar_fl::POINTS);
  bleed.BottomOffset = bottomBleedEdit->value(telvar_fl::POINTS);
  bleed.RightOffset = rightBleedEdit->value(telvar_fl::POINTS);
  bleed.TopOffset = topBleedEdit->value(telvar_fl::POINTS);
  const int index = fillTypeCombo->currentIndex();
  // The index serves as the style itself. An index outside MIRRORED to NONE, such as the -1 of a
  // box without a choice, becomes COLORED, the same fallback as on loading.
  bleed.FillStyle =
      index >= BleedParameters::MIRRORED && index <= BleedParameters::NONE ? index : BleedParameters::COLORED;
  bleed.FillColor = bleedColorButton->getColor();
  bleed.AddTrimMarks = trimMarksCheck->isChecked();
  bleed.AddFoldMarks = foldMarksCheck->isChecked();
  bleed.AddCornerMarks = cornerMarksCheck->isChecked();
  bleed.Rasterize = rasterizeCheck->isChecked();
  return bleed;
}

// Reads the grommet controls into a new set, lengths in points. Each side writes the value of the
// mode it shows, and the other mode's member keeps the default of the new object.
telvar_fl::GrommetMarkParameters FinishDialog::getGrommetParameters() {
  GrommetMarkParameters grommet;
  grommet.TopBottomLocked = topBottomLock->locked;
  grommet.LeftRightLocked = leftRightLock->locked;
  grommet.Size = grommetSizeEdit->value(telvar_fl::POINTS);
  grommet.Color = grommetsColorButton->getColor();
  GrommetMarkParameters::GrommetPlacement* placements[4] = {&grommet.Top, &grommet.Bottom, &grommet.Left,
                                                            &grommet.Right};
  double* insets[4] = {&grommet.TopInset, &grommet.BottomInset, &grommet.LeftInset, &grommet.RightInset};
  for (int side = 0; side < 4; ++side) {
    const GrommetRow row = grommetRow(side);
    GrommetMarkParameters::GrommetPlacement& placement = *placements[side];
    placement.add = row.check->isChecked();
    *insets[side] = row.insetEdit->value(telvar_fl::POINTS);
    if (row.modeCombo->currentIndex() == kCountMode) {
      placement.style = GrommetMarkParameters::NUMBER;
      // The lower limit is applied again before the conversion, so a negative number cannot turn
      // into a huge unsigned one.
      placement.number = static_cast<std::uint32_t>(std::max(CountOf(row.valueEdit), int(kMinimumCount)));
    } else {
      placement.style = GrommetMarkParameters::SPACING;
      placement.spacing = row.valueEdit->value(telvar_fl::POINTS);
    }
  }
  grommet.Reverse = grommetsInBleedCheck->isChecked();
  return grommet;
}

// The one place that writes the caller's parameters, reached through okayClicked after the pending
// text has been confirmed. Width and height are left as they came from the document.
void FinishDialog::getFinishingParameters() {
  params->bleed = getBleedParameters();
  params->grommet = getGrommetParameters();
  params->scale = static_cast<double>(scaleSpin->value());
  const int index = unitsCombo->currentIndex();
  // When the host's own units are chosen, only this flag says so. params->units keeps its earlier
  // value, and the index test below also keeps index 4 from reading past the end of kUnitsOfIndex.
  params->useDefaultUnits = index == kDefaultUnitsIndex;
  if (index >= 0 && index < kDefaultUnitsIndex) params->units = kUnitsOfIndex[index];
}

// Makes typed but unconfirmed text count before OK reads the fields. Confirming a field emits its
// valueChanged, so locks, remembered values and the OK rule all run as they would after an
// ordinary edit.
void FinishDialog::commitPendingText() {
  QAbstractSpinBox* fields[] = {topBleedEdit,
                                bottomBleedEdit,
                                leftBleedEdit,
                                rightBleedEdit,
                                topGrommetsValueEdit,
                                topGrommetsInsetEdit,
                                bottomGrommetsValueEdit,
                                bottomGrommetsInsetEdit,
                                leftGrommetsValueEdit,
                                leftGrommetsInsetEdit,
                                rightGrommetsValueEdit,
                                rightGrommetsInsetEdit,
                                grommetSizeEdit,
                                scaleSpin};
  for (QAbstractSpinBox* field : fields) {
    // Only text the user changed: reading back the shown, rounded text would cut the value to the
    // decimals shown.
    QLineEdit* text = field->findChild<QLineEdit*>();
    // A field that code has since set is no longer marked as modified, so a value copied by a lock
    // is not replaced by its own rounded text. Disabled fields are passed over.
    if (field->isEnabled() && text && text->isModified()) field->interpretText();
  }
}

void FinishDialog::okayClicked() {
  commitPendingText();
  // The confirmed text may have ended the last active side, as it would have on leaving the field.
  if (!okButton->isEnabled()) return;
  // Written before the modal loop is stopped, because the caller reads the parameters as soon as
  // StartModalWindow returns and the result is not zero.
  getFinishingParameters();
  result = 1;
  CocoaHelper::SetStopModal();
}

// ---- colour choice ----

void FinishDialog::chooseColor(QTColorButton* button) {
  try {
    // Works on a copy of the colour in the host's format, which the picker edits in place. The
    // button changes only if the picker reports a choice, so cancelling keeps the old colour.
    AIColor record = telvar_fl::ToAIColor(button->getColor());
    bool picked = false;
    {
      // The inner block ends the shield as soon as the picker returns, before the button is
      // repainted. If something throws, unwinding removes it before the handler shows the alert,
      // which would otherwise appear while the dialog is still blocked.
      const PickerShield shield(this);
      picked = sAIPaintStyle->DisplayColorPicker(&record);
    }
    if (picked) button->setColor(telvar_fl::FromAIColor(record));
  } catch (...) {
    // Nothing may leave a slot into Qt's event loop; the colour stays as it was.
    if (sADMBasic != nullptr) sADMBasic->ErrorAlert(AlertText(std::current_exception()).c_str());
  }
}

void FinishDialog::bleedColorClicked() {
  chooseColor(bleedColorButton);
}

void FinishDialog::grommetsColorClicked() {
  chooseColor(grommetsColorButton);
}
