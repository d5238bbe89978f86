#pragma once

#include <QWidget>

// A Qt widget meant to be placed inside a native window's view rather than shown as a window of
// its own. On this platform the native window is the Qt window of NativeWindow.h, so the widget is
// an ordinary QWidget that the native window adopts as a child of its content view.
class QMacNativeWidget : public QWidget {
  Q_OBJECT
 public:
  explicit QMacNativeWidget(QWidget* parent = nullptr);
  ~QMacNativeWidget() override;

  // Shown for the first time without a size of its own, the widget takes its laid-out size, as a
  // window would, also when it already sits in a native view.
  void setVisible(bool visible) override;
};
