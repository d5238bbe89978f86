#include "QTColorButton.h"

#include <QPainter>
#include <QPen>

#include <exception>

#include "AITelvarColorConversion.h"

namespace {

const QColor kOutline(0, 0, 0);
const QColor kDisabledOutline(128, 128, 128);
const QColor kDisabledFill(232, 232, 232);
// The fill when the host could not convert the colour at all.
const QColor kUnconvertedFill(255, 255, 255);

// A component from 0 to 1 as a channel from 0 to 255, held inside that range.
int Channel(double c) {
  const double scaled = c * 255.0 + 0.5;
  if (!(scaled > 0.0)) return 0;
  if (scaled >= 255.0) return 255;
  return static_cast<int>(scaled);
}

QColor SwatchFill(const telvar_fl::Color& color) {
  // Painting runs inside Qt's event handling, where a failed host call must not escape.
  try {
    const telvar_fl::Color rgb = telvar_fl::GetRGBColor(color);
    if (rgb.components.size() < 3) return kUnconvertedFill;
    return QColor(Channel(rgb.components[0]), Channel(rgb.components[1]), Channel(rgb.components[2]));
  } catch (const std::exception&) {
    return kUnconvertedFill;
  }
}

} // namespace

QTColorButton::QTColorButton(telvar_fl::Color c, QWidget* parent) : QPushButton(parent), color(c) {
  setFocusPolicy(Qt::NoFocus);
}

QTColorButton::~QTColorButton() = default;

void QTColorButton::setColor(telvar_fl::Color c) {
  color.components = c.components;
  color.name = c.name;
  color.space = c.space;
  repaint();
}

telvar_fl::Color QTColorButton::getColor() {
  return color;
}

void QTColorButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const bool enabled = isEnabled();
  painter.setPen(QPen(enabled ? kOutline : kDisabledOutline, 0, Qt::SolidLine));
  painter.setBrush(QBrush(enabled ? SwatchFill(color) : kDisabledFill, Qt::SolidPattern));
  // The swatch covers (2, 2) to (w - 3, h - 3) with its outline; a stroked rectangle spreads one
  // pixel past its right and bottom edges, so the rectangle given is one pixel smaller.
  painter.drawRect(QRect(2, 2, width() - 5, height() - 5));
}
