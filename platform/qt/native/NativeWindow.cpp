#include "NativeWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QPointer>
#include <QResizeEvent>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace native_ui {

namespace {

const char* const kMaskProperty = "native_ui_autoresizingMask";

int poolDepth = 0;
int liveWindows = 0;

// One running modal loop.
struct Session {
  Window* window;
  QEventLoop* loop;
  bool stopped;
};

std::vector<Session*>& Sessions() {
  static std::vector<Session*> sessions;
  return sessions;
}

Session* SessionOf(const Window* window) {
  for (Session* s : Sessions()) {
    if (s->window == window) return s;
  }
  return nullptr;
}

void Stop(Session* session) {
  session->stopped = true;
  if (session->loop) session->loop->exit(0);
}

// Lays out the subviews of a view that resizes them: each sizable axis fills the view.
class SubviewResizer : public QObject {
 public:
  static SubviewResizer* Instance() {
    static SubviewResizer* resizer = new SubviewResizer;
    return resizer;
  }

  static void Apply(QWidget* parent) {
    const QSize size = parent->size();
    for (QObject* child : parent->children()) {
      QWidget* view = qobject_cast<QWidget*>(child);
      if (!view || view->isWindow()) continue;
      const QVariant maskValue = view->property(kMaskProperty);
      if (!maskValue.isValid()) continue;
      const unsigned mask = maskValue.toUInt();
      QRect g = view->geometry();
      if (mask & WidthSizable) {
        g.setLeft(0);
        g.setWidth(size.width());
      }
      if (mask & HeightSizable) {
        g.setTop(0);
        g.setHeight(size.height());
      }
      if (g != view->geometry()) view->setGeometry(g);
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) {
      if (QWidget* view = qobject_cast<QWidget*>(watched)) Apply(view);
    }
    return false;
  }
};

} // namespace

// The Qt window behind a native window: a top-level widget whose only child is the content view.
class WindowFrame : public QWidget {
 public:
  WindowFrame(Window* owner, Qt::WindowFlags flags)
      : QWidget(nullptr, flags), owner_(owner), content_(new QWidget(this)) {
    // Closing a dialog's window must never end the host application's own event loop.
    setAttribute(Qt::WA_QuitOnClose, false);
    content_->setObjectName(QStringLiteral("contentView"));
    content_->setAutoFillBackground(false);
  }

  QWidget* Content() const { return content_; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    content_->setGeometry(0, 0, event->size().width(), event->size().height());
    QWidget::resizeEvent(event);
  }

  // The user closed the window from the window manager: a running modal loop on it ends, as if
  // the dialog had been dismissed, instead of leaving the loop running with no window to stop it.
  void closeEvent(QCloseEvent* event) override {
    if (Session* session = SessionOf(owner_)) Stop(session);
    event->accept();
  }

 private:
  Window* owner_;
  QWidget* content_;
};

AutoreleasePool::AutoreleasePool() {
  ++poolDepth;
}
AutoreleasePool::~AutoreleasePool() {
  --poolDepth;
}
int AutoreleasePool::Depth() {
  return poolDepth;
}

Window::Window(const QRect& contentRect, unsigned styleMask, Backing backing, bool /*defer*/)
    : frame_(nullptr), styleMask_(styleMask), backing_(backing) {
  Qt::WindowFlags flags = Qt::Window;
  if (styleMask == BorderlessStyle) {
    flags |= Qt::FramelessWindowHint;
  } else {
    flags |= Qt::CustomizeWindowHint;
    if (styleMask & TitledStyle) flags |= Qt::WindowTitleHint;
    if (styleMask & ClosableStyle) flags |= Qt::WindowCloseButtonHint;
    if (styleMask & MiniaturizableStyle) flags |= Qt::WindowMinimizeButtonHint;
    if (styleMask & ResizableStyle) flags |= Qt::WindowMaximizeButtonHint;
  }
  frame_ = new WindowFrame(this, flags);
  frame_->setGeometry(contentRect);
  if (!(styleMask & ResizableStyle)) frame_->setFixedSize(contentRect.size());
  ++liveWindows;
}

Window::~Window() {
  if (Session* session = SessionOf(this)) {
    Stop(session);
    session->window = nullptr;
  }
  delete frame_;
  --liveWindows;
}

void Window::SetTitle(const QString& title) {
  frame_->setWindowTitle(title);
}
QString Window::Title() const {
  return frame_->windowTitle();
}
unsigned Window::StyleMask() const {
  return styleMask_;
}
Backing Window::BackingType() const {
  return backing_;
}
QWidget* Window::ContentView() const {
  return frame_->Content();
}

QRect Window::Frame() const {
  const QRect g = frame_->geometry();
  return QRect(g.x(), g.y() - TitleBarHeight, g.width(), g.height() + TitleBarHeight);
}

void Window::SetFrame(const QRect& frame, bool display, bool /*animate*/) {
  const QRect content(frame.x(), frame.y() + TitleBarHeight, frame.width(),
                      std::max(0, frame.height() - TitleBarHeight));
  if (!(styleMask_ & ResizableStyle)) frame_->setFixedSize(content.size());
  frame_->setGeometry(content);
  if (display && frame_->isVisible()) frame_->update();
}

void Window::MakeFirstResponder(QWidget* view) {
  if (!view) return;
  // The view passes the focus on to the child that last had it, as a Qt window would.
  QWidget* target = view->focusWidget() ? view->focusWidget() : view;
  target->setFocus(Qt::OtherFocusReason);
}

void Window::Show() {
  frame_->show();
  frame_->raise();
  frame_->activateWindow();
}

void Window::OrderOut() {
  frame_->hide();
}
bool Window::IsVisible() const {
  return frame_->isVisible();
}
QWidget* Window::QtWindow() const {
  return frame_;
}
int Window::LiveCount() {
  return liveWindows;
}

void SetAutoresizesSubviews(QWidget* view, bool resizes) {
  if (!view) return;
  if (resizes)
    view->installEventFilter(SubviewResizer::Instance());
  else
    view->removeEventFilter(SubviewResizer::Instance());
}

void SetAutoresizingMask(QWidget* view, unsigned mask) {
  if (view) view->setProperty(kMaskProperty, QVariant(mask));
}

unsigned AutoresizingMaskOf(QWidget* view) {
  return view ? view->property(kMaskProperty).toUInt() : 0u;
}

void AddSubview(QWidget* parent, QWidget* view, Placement placement, QWidget* relativeTo) {
  if (!parent || !view || view == parent) return;
  if (view->parentWidget() != parent) {
    const QPoint at = view->isWindow() ? QPoint(0, 0) : view->pos();
    view->setParent(parent, Qt::Widget);
    view->move(at);
  }
  if (relativeTo && relativeTo->parentWidget() == parent) {
    view->stackUnder(relativeTo);
    if (placement == PlaceAbove) relativeTo->stackUnder(view);
  } else if (placement == PlaceAbove) {
    view->raise();
  } else {
    view->lower();
  }
  view->show();
}

void RunModal(Window* window) {
  if (!window) return;
  QWidget* qtWindow = window->QtWindow();
  if (qtWindow->isVisible()) qtWindow->hide();
  qtWindow->setWindowModality(Qt::ApplicationModal);
  window->Show();

  QEventLoop loop;
  Session session{window, &loop, false};
  {
    // The session leaves the list however the loop ends, an exception included: a later stop must
    // never reach a loop that is gone.
    struct Enlisted {
      explicit Enlisted(Session* s) : session(s) { Sessions().push_back(s); }
      ~Enlisted() { Sessions().erase(std::find(Sessions().begin(), Sessions().end(), session)); }
      Session* session;
    } enlisted(&session);
    if (!session.stopped) loop.exec(QEventLoop::DialogExec);
  }

  // Once the loop is over the window, if still up, no longer blocks the others.
  if (session.window && qtWindow->isVisible()) {
    qtWindow->hide();
    qtWindow->setWindowModality(Qt::NonModal);
    qtWindow->show();
  } else if (session.window) {
    qtWindow->setWindowModality(Qt::NonModal);
  }
}

void StopModal() {
  if (!Sessions().empty()) Stop(Sessions().back());
}

Window* ModalWindow() {
  return Sessions().empty() ? nullptr : Sessions().back()->window;
}

int ModalDepth() {
  return static_cast<int>(Sessions().size());
}

} // namespace native_ui
