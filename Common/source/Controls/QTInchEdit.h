#pragma once

#include <QDoubleSpinBox>
#include <QString>

#include "TELVAR_Units.h"

class QContextMenuEvent;
class QMenu;

// A length field: holds its value in inches (or a plain count) and shows it in one display unit,
// in the host's number format followed by the unit's mark. Typed text is read leniently: the first
// number in it, in the unit of a mark right after it or else in the field's own unit. A right-click
// menu switches this field's display unit. The value changes when the text is confirmed, not at
// each key.
class QTInchEdit : public QDoubleSpinBox {
  Q_OBJECT
 public:
  static const QString INCHES_MARK;
  static const QString CM_MARK;
  static const QString MM_MARK;
  static const QString POINTS_MARK;
  static const double IN_TO_PT;
  static const double IN_TO_MM;
  static const double IN_TO_CM;

  explicit QTInchEdit(QWidget* parent);
  ~QTInchEdit() override;

  using QDoubleSpinBox::setValue;
  using QDoubleSpinBox::value;
  // Stores a value given in a unit; units other than centimetres, millimetres and points (a count
  // among them) are stored as given.
  void setValue(telvar_fl::units unit, double value);
  // The value in a unit; a count is truncated toward zero, units without a factor give inches.
  double value(telvar_fl::units unit) const;

  // The unit shown, and assumed for typed numbers without a mark.
  void setDisplayType(telvar_fl::units unit);
  telvar_fl::units displayUnit() const { return displayType; }
  // Decimals of the shown number; the text follows at the next redraw.
  void setDecimals(int decimals);

  QValidator::State validate(QString& text, int& pos) const override;
  double valueFromText(const QString& text) const override;
  QString textFromValue(double value) const override;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private slots:
  void setInches();
  void setCM();
  void setMM();
  void setPoints();

 private:
  QMenu* unitMenu;
  int displayDecimals;
  telvar_fl::units displayType;
};
