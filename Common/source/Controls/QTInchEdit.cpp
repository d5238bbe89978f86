#include "QTInchEdit.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QRegExp>

#include <cmath>
#include <cstdint>
#include <exception>
#include <string>

#include "AdobeUtils.h"
#include "Localization.h"

const QString QTInchEdit::INCHES_MARK = QString::fromLatin1("in");
const QString QTInchEdit::CM_MARK = QString::fromLatin1("cm");
const QString QTInchEdit::MM_MARK = QString::fromLatin1("mm");
const QString QTInchEdit::POINTS_MARK = QString::fromLatin1("pt");
const double QTInchEdit::IN_TO_PT = 72.0;
const double QTInchEdit::IN_TO_MM = 25.4;
const double QTInchEdit::IN_TO_CM = 2.54;

namespace {

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

QString CommonText(const char* key) {
  return FromUtf8(telvar::locale::CommonLocalizer::GetString(key));
}

// The units the field has a mark for, with how many of each make an inch; the field holds inches.
struct LengthUnit {
  telvar_fl::units unit;
  const QString& mark;
  double perInch;
};

const LengthUnit kUnits[] = {{telvar_fl::INCHES, QTInchEdit::INCHES_MARK, 1.0},
                             {telvar_fl::CENTIMETERS, QTInchEdit::CM_MARK, QTInchEdit::IN_TO_CM},
                             {telvar_fl::MILLIMETERS, QTInchEdit::MM_MARK, QTInchEdit::IN_TO_MM},
                             {telvar_fl::POINTS, QTInchEdit::POINTS_MARK, QTInchEdit::IN_TO_PT}};

const LengthUnit* FindUnit(telvar_fl::units unit) {
  for (const LengthUnit& known : kUnits)
    if (known.unit == unit) return &known;
  return nullptr;
}

// A count and a unit without a mark are taken as inches.
double PerInch(telvar_fl::units unit) {
  const LengthUnit* known = FindUnit(unit);
  return known != nullptr ? known->perInch : 1.0;
}

} // namespace

QTInchEdit::QTInchEdit(QWidget* parent)
    : QDoubleSpinBox(parent), unitMenu(nullptr), displayDecimals(1), displayType(telvar_fl::INCHES) {
  setKeyboardTracking(false);
  setRange(0.0, 100.0);
  QDoubleSpinBox::setValue(0.0);

  unitMenu = new QMenu(this);
  connect(unitMenu->addAction(CommonText("unit_inches")), SIGNAL(triggered()), this, SLOT(setInches()));
  connect(unitMenu->addAction(CommonText("unit_cm")), SIGNAL(triggered()), this, SLOT(setCM()));
  connect(unitMenu->addAction(CommonText("unit_mm")), SIGNAL(triggered()), this, SLOT(setMM()));
  connect(unitMenu->addAction(CommonText("unit_points")), SIGNAL(triggered()), this, SLOT(setPoints()));

  QDoubleSpinBox::setDecimals(12);
}

QTInchEdit::~QTInchEdit() = default;

void QTInchEdit::setValue(telvar_fl::units unit, double v) {
  QDoubleSpinBox::setValue(v / PerInch(unit));
}

double QTInchEdit::value(telvar_fl::units unit) const {
  const double inches = QDoubleSpinBox::value();
  if (unit == telvar_fl::COUNT) return static_cast<std::int32_t>(inches);
  return inches * PerInch(unit);
}

void QTInchEdit::setDisplayType(telvar_fl::units unit) {
  displayType = unit;
  // One of the shown unit per arrow step; a unit without a mark keeps the step it had.
  if (unit == telvar_fl::COUNT || FindUnit(unit) != nullptr) setSingleStep(1.0 / PerInch(unit));
  // Setting the value again redraws the text in the new unit.
  QDoubleSpinBox::setValue(QDoubleSpinBox::value());
}

void QTInchEdit::setDecimals(int decimals) {
  displayDecimals = decimals;
}

void QTInchEdit::setInches() {
  setDisplayType(telvar_fl::INCHES);
}
void QTInchEdit::setCM() {
  setDisplayType(telvar_fl::CENTIMETERS);
}
void QTInchEdit::setMM() {
  setDisplayType(telvar_fl::MILLIMETERS);
}
void QTInchEdit::setPoints() {
  setDisplayType(telvar_fl::POINTS);
}

QValidator::State QTInchEdit::validate(QString&, int&) const {
  return QValidator::Acceptable;
}

QString QTInchEdit::textFromValue(double v) const {
  const LengthUnit* shownUnit = FindUnit(displayType);
  QString mark = shownUnit != nullptr ? shownUnit->mark : INCHES_MARK;
  double number = v * PerInch(displayType);
  int decimals = displayDecimals;
  if (displayType == telvar_fl::COUNT) {
    mark.clear();
    number = std::trunc(v);
    decimals = 0;
  }
  QString shown;
  // Qt asks for texts from inside its event handling, where a failed host call must not
  // escape; the number is then shown in the neutral format instead of the host's.
  try {
    shown = FromUtf8(telvar::plugin::SDKUtil::DoubleToString(number, decimals));
  } catch (const std::exception&) {
    shown = QString::number(number, 'f', decimals);
  }
  return shown + QLatin1Char(' ') + mark;
}

double QTInchEdit::valueFromText(const QString& text) const {
  const bool count = displayType == telvar_fl::COUNT;
  QRegExp pattern(count ? QString::fromLatin1("(\\-?\\d*[\\.,]?\\d+)\\s*.*")
                        : QString::fromLatin1("(\\-?\\d*[\\.,]?\\d+)\\s*(in|cm|mm|pt|\"|')?.*"),
                  Qt::CaseInsensitive);
  QString numberText;
  QString mark;
  if (pattern.indexIn(text) >= 0) {
    numberText = pattern.cap(1);
    if (!count) mark = pattern.cap(2);
  }

  telvar_fl::units unit = displayType;
  if (!mark.isEmpty())
    for (const LengthUnit& known : kUnits)
      if (mark.compare(known.mark, Qt::CaseInsensitive) == 0) unit = known.unit;

  double number = 0.0;
  // As in textFromValue: a failed host call keeps the field's value instead of escaping.
  try {
    number = telvar::plugin::SDKUtil::StringToDouble(numberText.toUtf8().toStdString());
  } catch (const std::exception&) {
    return QDoubleSpinBox::value();
  }
  if (count) return number;
  return number / PerInch(unit);
}

void QTInchEdit::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  if (displayType == telvar_fl::COUNT) return;
  unitMenu->popup(event->globalPos());
}
