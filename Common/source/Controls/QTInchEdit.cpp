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
  switch (unit) {
    case telvar_fl::CENTIMETERS:
      v /= IN_TO_CM;
      break;
    case telvar_fl::MILLIMETERS:
      v /= IN_TO_MM;
      break;
    case telvar_fl::POINTS:
      v /= IN_TO_PT;
      break;
    default:
      break;
  }
  QDoubleSpinBox::setValue(v);
}

double QTInchEdit::value(telvar_fl::units unit) const {
  const double inches = QDoubleSpinBox::value();
  switch (unit) {
    case telvar_fl::POINTS:
      return inches * IN_TO_PT;
    case telvar_fl::MILLIMETERS:
      return inches * IN_TO_MM;
    case telvar_fl::CENTIMETERS:
      return inches * IN_TO_CM;
    case telvar_fl::COUNT:
      return static_cast<std::int32_t>(inches);
    default:
      return inches;
  }
}

void QTInchEdit::setDisplayType(telvar_fl::units unit) {
  displayType = unit;
  switch (unit) {
    case telvar_fl::INCHES:
    case telvar_fl::COUNT:
      setSingleStep(1.0);
      break;
    case telvar_fl::MILLIMETERS:
      setSingleStep(1.0 / IN_TO_MM);
      break;
    case telvar_fl::POINTS:
      setSingleStep(1.0 / IN_TO_PT);
      break;
    case telvar_fl::CENTIMETERS:
      setSingleStep(1.0 / IN_TO_CM);
      break;
    default:
      break;
  }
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
  QString mark = INCHES_MARK;
  double number = v;
  int decimals = displayDecimals;
  switch (displayType) {
    case telvar_fl::MILLIMETERS:
      mark = MM_MARK;
      number = v * IN_TO_MM;
      break;
    case telvar_fl::POINTS:
      mark = POINTS_MARK;
      number = v * IN_TO_PT;
      break;
    case telvar_fl::CENTIMETERS:
      mark = CM_MARK;
      number = v * IN_TO_CM;
      break;
    case telvar_fl::COUNT:
      mark.clear();
      number = std::trunc(v);
      decimals = 0;
      break;
    default:
      break;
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
  if (!mark.isEmpty()) {
    if (mark.compare(INCHES_MARK, Qt::CaseInsensitive) == 0)
      unit = telvar_fl::INCHES;
    else if (mark.compare(CM_MARK, Qt::CaseInsensitive) == 0)
      unit = telvar_fl::CENTIMETERS;
    else if (mark.compare(MM_MARK, Qt::CaseInsensitive) == 0)
      unit = telvar_fl::MILLIMETERS;
    else if (mark.compare(POINTS_MARK, Qt::CaseInsensitive) == 0)
      unit = telvar_fl::POINTS;
  }

  double number = 0.0;
  // As in textFromValue: a failed host call keeps the field's value instead of escaping.
  try {
    number = telvar::plugin::SDKUtil::StringToDouble(numberText.toUtf8().toStdString());
  } catch (const std::exception&) {
    return QDoubleSpinBox::value();
  }
  if (count) return number;
  switch (unit) {
    case telvar_fl::CENTIMETERS:
      return number / IN_TO_CM;
    case telvar_fl::MILLIMETERS:
      return number / IN_TO_MM;
    case telvar_fl::POINTS:
      return number / IN_TO_PT;
    default:
      return number;
  }
}

void QTInchEdit::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  if (displayType == telvar_fl::COUNT) return;
  unitMenu->popup(event->globalPos());
}
