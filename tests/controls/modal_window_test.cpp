// The native modal window: its size and title, the application-modal loop and its ending.
#include "CocoaHelper.h"

#include <NativeWindow.h>
#include <QMacNativeWidget.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "ModalRun.h"

namespace {

// Runs a function from inside the next modal loop, as soon as it processes events.
void WhileModal(std::function<void()> f) {
  QTimer::singleShot(0, std::move(f));
}

void RunModal(QMacNativeWidget* widget, const std::string& title) {
  edgetest::RunModalOrFail(widget, title);
}

// A native widget with a laid-out size of 300 by 200.
class FixedWidget : public QMacNativeWidget {
 public:
  FixedWidget() {
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("content"));
    label->setFixedSize(280, 180);
    layout->addWidget(label);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSizeConstraint(QLayout::SetFixedSize);
  }
};

TEST(ModalWindow, WindowTakesTheWidgetsSizePlusTitleBarAndTheTitle) {
  FixedWidget widget;
  const std::string title =
      "\xC3\x89"
      "dition \xE2\x80\x93 \xE8\xA6\x8B"; // non-ASCII, UTF-8
  QRect frame, content, placed;
  QString shownTitle;
  bool modal = false, widgetVisible = false;
  unsigned style = 0;
  int backing = -1;
  int pools = 0;
  WhileModal([&] {
    native_ui::Window* w = native_ui::ModalWindow();
    ASSERT_NE(w, nullptr);
    frame = w->Frame();
    content = w->ContentView()->geometry();
    placed = widget.geometry();
    shownTitle = w->Title();
    style = w->StyleMask();
    backing = w->BackingType();
    modal = QGuiApplication::modalWindow() == w->QtWindow()->windowHandle() &&
            QApplication::activeModalWidget() == w->QtWindow();
    widgetVisible = widget.isVisible() && widget.parentWidget() == w->ContentView();
    pools = native_ui::AutoreleasePool::Depth();
    CocoaHelper::SetStopModal();
  });
  RunModal(&widget, title);

  EXPECT_EQ(frame.size(), QSize(300, 222));
  EXPECT_EQ(content.size(), QSize(300, 200));
  EXPECT_EQ(placed, QRect(0, 0, 300, 200));
  EXPECT_EQ(shownTitle, QString::fromUtf8(title.c_str()));
  EXPECT_EQ(style, unsigned(native_ui::TitledStyle));
  EXPECT_EQ(backing, int(native_ui::BufferedBacking));
  EXPECT_TRUE(modal);
  EXPECT_TRUE(widgetVisible);
  EXPECT_EQ(pools, 1);
}

TEST(ModalWindow, LoopEndsOnStopAndTheWindowIsClosedAndReleased) {
  FixedWidget widget;
  const int before = native_ui::Window::LiveCount();
  int during = -1;
  WhileModal([&] {
    during = native_ui::Window::LiveCount();
    CocoaHelper::SetStopModal();
  });
  RunModal(&widget, "t");

  EXPECT_EQ(during, before + 1);
  EXPECT_EQ(native_ui::Window::LiveCount(), before);
  EXPECT_EQ(native_ui::ModalDepth(), 0);
  EXPECT_EQ(native_ui::AutoreleasePool::Depth(), 0);
  EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
  // The widget is the caller's: still alive, out of the released window, hidden.
  EXPECT_EQ(widget.parentWidget(), nullptr);
  EXPECT_TRUE(widget.isHidden());
}

TEST(ModalWindow, WindowManagerCloseEndsTheLoop) {
  FixedWidget widget;
  bool closed = false;
  WhileModal([&] {
    native_ui::Window* w = native_ui::ModalWindow();
    ASSERT_NE(w, nullptr);
    // What the window manager sends when the user closes the window.
    QCloseEvent close;
    QCoreApplication::sendEvent(w->QtWindow()->windowHandle(), &close);
    closed = close.isAccepted();
  });
  RunModal(&widget, "t");
  EXPECT_TRUE(closed);
  EXPECT_EQ(native_ui::ModalDepth(), 0);
  EXPECT_EQ(native_ui::Window::LiveCount(), 0);
}

TEST(ModalWindow, StopEndsOnlyTheInnermostLoopAndIsHarmlessWithoutOne) {
  CocoaHelper::SetStopModal(); // no loop: nothing happens
  EXPECT_EQ(native_ui::ModalDepth(), 0);

  FixedWidget outer, inner;
  int depthInInner = 0, depthAfterInner = 0;
  WhileModal([&] {
    WhileModal([&] {
      depthInInner = native_ui::ModalDepth();
      CocoaHelper::SetStopModal();
    });
    CocoaHelper::StartModalWindow(&inner, "inner");
    depthAfterInner = native_ui::ModalDepth();
    CocoaHelper::SetStopModal();
  });
  RunModal(&outer, "outer");
  EXPECT_EQ(depthInInner, 2);
  EXPECT_EQ(depthAfterInner, 1);
  EXPECT_EQ(native_ui::ModalDepth(), 0);
}

TEST(ModalWindow, OtherWindowsAreBlockedOnlyWhileTheLoopRuns) {
  QWidget other;
  other.resize(50, 50);
  other.show();
  FixedWidget widget;
  bool blocked = false;
  WhileModal([&] {
    // A modal window of the application blocks every window outside itself.
    blocked =
        QGuiApplication::modalWindow() != nullptr && QGuiApplication::modalWindow() != other.windowHandle();
    CocoaHelper::SetStopModal();
  });
  RunModal(&widget, "t");
  EXPECT_TRUE(blocked);
  EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
}

TEST(ModalWindow, WidgetCanRunAgainAfterItsWindowWasReleased) {
  FixedWidget widget;
  for (int run = 0; run < 2; ++run) {
    QSize size;
    WhileModal([&] {
      size = native_ui::ModalWindow()->Frame().size();
      CocoaHelper::SetStopModal();
    });
    RunModal(&widget, "again");
    EXPECT_EQ(size, QSize(300, 222)) << "run " << run;
  }
}

// An exception that leaves the loop (nothing should, but a slot can fail) ends the session and
// releases the window on its way out: no later stop reaches a loop that is gone.
TEST(ModalWindow, AnExceptionOutOfTheLoopEndsItsSessionAndReleasesTheWindow) {
  FixedWidget widget;
  const int windows = native_ui::Window::LiveCount();
  WhileModal([] { throw std::runtime_error("slot failed"); });
  EXPECT_THROW(CocoaHelper::StartModalWindow(&widget, "t"), std::runtime_error);
  EXPECT_EQ(native_ui::ModalDepth(), 0);
  EXPECT_EQ(native_ui::ModalWindow(), nullptr);
  EXPECT_EQ(native_ui::Window::LiveCount(), windows);
  CocoaHelper::SetStopModal(); // no loop runs: nothing happens

  QSize size;
  WhileModal([&] {
    size = native_ui::ModalWindow()->Frame().size();
    CocoaHelper::SetStopModal();
  });
  RunModal(&widget, "after");
  EXPECT_EQ(size, QSize(300, 222));
}

} // namespace
