#include "QTLockControl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>

namespace {

const QColor kEnabledOutline(142, 142, 142);
const QColor kEnabledFill(212, 212, 212);
const QColor kDisabledOutline(192, 192, 192);
const QColor kDisabledFill(232, 232, 232);

// A rectangle by its inclusive corners.
QRect Span(int left, int top, int right, int bottom) {
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

QTLockControl::QTLockControl(QWidget* parent)
    : QWidget(parent), direction(GlyphLeft), locked(false), hitRect() {}

QTLockControl::~QTLockControl() = default;

void QTLockControl::setDirection(Direction d) {
  direction = d;
  repaint();
}

void QTLockControl::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (!hitRect.contains(event->pos())) return;
  locked = !locked;
  emit clicked();
  repaint();
}

void QTLockControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const QBrush hole = painter.background();

  const bool enabled = isEnabled();
  const QPen pen(enabled ? kEnabledOutline : kDisabledOutline, 0, Qt::SolidLine);
  const QBrush fill(enabled ? kEnabledFill : kDisabledFill, Qt::SolidPattern);

  const int w = width();
  const int h = height();
  const int c = h / 2;
  // Every x is given for the chain at the left edge; the right-hand glyph mirrors it.
  const bool mirrored = direction == GlyphRight;
  auto X = [w, mirrored](int x) { return mirrored ? w - 1 - x : x; };
  auto SpanX = [&](int left, int top, int right, int bottom) {
    return mirrored ? Span(X(right), top, X(left), bottom) : Span(left, top, right, bottom);
  };

  painter.setPen(pen);
  painter.drawLine(X(5), 0, X(w - 1), 0);
  painter.drawLine(X(5), h - 1, X(w - 1), h - 1);
  painter.drawLine(X(5), 0, X(5), c - 11);
  painter.drawLine(X(5), c + 11, X(5), h - 1);

  painter.setBrush(fill);
  painter.drawEllipse(SpanX(1, c - 9, 9, c - 1));
  painter.drawEllipse(SpanX(1, c + 1, 9, c + 9));

  painter.setBrush(hole);
  painter.drawEllipse(SpanX(3, c - 7, 7, c - 3));
  painter.drawEllipse(SpanX(3, c + 3, 7, c + 7));

  if (locked) {
    painter.setBrush(fill);
    painter.drawEllipse(SpanX(3, c - 4, 7, c + 4));
  }

  hitRect = SpanX(-1, c - 11, 11, c + 11);
}
