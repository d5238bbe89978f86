#include "QMacNativeWidget.h"

// A native widget is a plain widget until a native window adopts it; it must not count as a window
// of the application that keeps it running.
QMacNativeWidget::QMacNativeWidget(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_QuitOnClose, false);
}

QMacNativeWidget::~QMacNativeWidget() = default;

void QMacNativeWidget::setVisible(bool visible) {
  if (visible && !isWindow() && !testAttribute(Qt::WA_Resized)) adjustSize();
  QWidget::setVisible(visible);
}
