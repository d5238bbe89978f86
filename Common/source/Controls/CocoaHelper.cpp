#include "CocoaHelper.h"

#include <QApplication>
#include <QMacNativeWidget.h>
#include <QPalette>

#include <NativeWindow.h>

namespace {

// Where the window first appears and how large it is until it takes the widget's size.
const QRect kFirstContentRect(100, 100, 625, 570);

// Closes and releases the window however the call ends, taking the widget out of it first: the
// widget belongs to the caller, who deletes it after the loop.
class WindowOwner {
 public:
  WindowOwner(native_ui::Window* window, QMacNativeWidget* widget) : window_(window), widget_(widget) {}
  ~WindowOwner() {
    widget_->hide();
    if (widget_->parentWidget()) widget_->setParent(nullptr);
    window_->OrderOut();
    delete window_;
  }
  WindowOwner(const WindowOwner&) = delete;
  WindowOwner& operator=(const WindowOwner&) = delete;

 private:
  native_ui::Window* window_;
  QMacNativeWidget* widget_;
};

} // namespace

void CocoaHelper::StartModalWindow(QMacNativeWidget* widget, std::string title) {
  if (!widget) return;
  native_ui::AutoreleasePool pool;

  widget->move(0, 0);
  widget->setPalette(QApplication::palette());
  widget->setAutoFillBackground(true);

  native_ui::Window* window =
      new native_ui::Window(kFirstContentRect, native_ui::TitledStyle, native_ui::BufferedBacking, false);
  WindowOwner owner(window, widget);
  window->SetTitle(QString::fromUtf8(title.data(), static_cast<int>(title.size())));

  // On this platform the widget is its own native view.
  QWidget* view = widget;
  QWidget* content = window->ContentView();
  native_ui::SetAutoresizesSubviews(content, true);
  native_ui::SetAutoresizingMask(view, native_ui::WidthSizable | native_ui::HeightSizable);
  native_ui::SetAutoresizesSubviews(view, true);
  native_ui::AddSubview(content, view, native_ui::PlaceAbove, nullptr);

  // Showing lays the widget out at its own size, which the window then takes.
  widget->setVisible(true);

  const QRect frame = window->Frame();
  window->SetFrame(
      QRect(frame.topLeft(), QSize(widget->width(), widget->height() + native_ui::TitleBarHeight)), true,
      true);

  // The content view starts below the title bar, so the widget sits at its origin.
  native_ui::AddSubview(content, view, native_ui::PlaceAbove, nullptr);
  widget->move(0, 0);
  widget->show();

  window->MakeFirstResponder(view);
  native_ui::RunModal(window);
}

void CocoaHelper::SetStopModal() {
  native_ui::StopModal();
}
