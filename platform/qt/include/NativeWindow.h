#pragma once

// The native windowing layer the plug-in's dialogs run in: titled windows with a content view,
// views that resize with their parent, and an application-modal loop. On this platform it is
// plain Qt underneath: a view is a QWidget, a window is a Qt top-level window of our own.
//
// Coordinates are those of Qt: x to the right, y down, in device-independent pixels. A window's
// frame includes its title bar (TitleBarHeight high, above the content view); the content view
// covers the rest of the frame.

#include <QRect>
#include <QString>

class QWidget;

namespace native_ui {

// Height of a window's title bar, the part of the frame above the content view.
constexpr int TitleBarHeight = 22;

// Window style bits.
enum StyleMask : unsigned {
  BorderlessStyle = 0,
  TitledStyle = 1,
  ClosableStyle = 2,
  MiniaturizableStyle = 4,
  ResizableStyle = 8
};

// How a window keeps its pixels. Only buffered windows are drawn double-buffered; Qt draws every
// window that way, so the value is kept for inspection only.
enum Backing { RetainedBacking = 0, NonretainedBacking = 1, BufferedBacking = 2 };

// How a view follows the size of its parent view when the parent resizes its subviews.
enum AutoresizingMask : unsigned {
  NotSizable = 0,
  MinXMargin = 1,
  WidthSizable = 2,
  MaxXMargin = 4,
  MinYMargin = 8,
  HeightSizable = 16,
  MaxYMargin = 32
};

// Where addSubview puts a view among its siblings.
enum Placement { PlaceBelow = -1, PlaceAbove = 1 };

// Marks a scope whose temporary native objects are released when it ends. Nothing in this layer
// makes temporaries, so the pool only counts how deeply pools are nested.
class AutoreleasePool {
 public:
  AutoreleasePool();
  ~AutoreleasePool();
  AutoreleasePool(const AutoreleasePool&) = delete;
  AutoreleasePool& operator=(const AutoreleasePool&) = delete;

  static int Depth();
};

class WindowFrame;

// A native window. Made hidden; shown by RunModal (or Show). Deleting it closes and releases it;
// views added to its content view are destroyed with it unless they were taken out first.
class Window {
 public:
  Window(const QRect& contentRect, unsigned styleMask, Backing backing, bool defer);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void SetTitle(const QString& title);
  QString Title() const;
  unsigned StyleMask() const;
  Backing BackingType() const;

  // The view that fills the window below the title bar.
  QWidget* ContentView() const;

  // The window's rectangle including the title bar.
  QRect Frame() const;
  void SetFrame(const QRect& frame, bool display, bool animate);

  // Gives the keyboard focus to a view of this window.
  void MakeFirstResponder(QWidget* view);

  void Show();
  // Takes the window off the screen; it can be shown again.
  void OrderOut();
  bool IsVisible() const;

  // The Qt window itself: for screenshots and for tests that act as the window manager.
  QWidget* QtWindow() const;

  // Windows made and not yet deleted, in this process.
  static int LiveCount();

 private:
  WindowFrame* frame_;
  unsigned styleMask_;
  Backing backing_;
};

// Views. A view resizes its subviews when its own size changes only when asked to; each subview
// then follows the parent by its autoresizing mask: a sizable axis fills the parent along that
// axis, any other axis keeps the subview's size and place.
void SetAutoresizesSubviews(QWidget* view, bool resizes);
void SetAutoresizingMask(QWidget* view, unsigned mask);
unsigned AutoresizingMaskOf(QWidget* view);
// Makes view a subview of parent (taking it from any other parent), above or below its siblings,
// relative to relativeTo or to all of them when that is null, and shows it. Adding a view to the
// parent it already has only restacks it.
void AddSubview(QWidget* parent, QWidget* view, Placement placement, QWidget* relativeTo);

// The application-modal loop. RunModal shows the window, blocks input to every other window of the
// application and processes events until StopModal is called or the window is closed by the user
// (the window manager's close). Loops nest; StopModal ends the innermost one once the current event
// has been handled, and does nothing while no loop runs.
void RunModal(Window* window);
void StopModal();
// The window of the innermost running loop, or null.
Window* ModalWindow();
int ModalDepth();

} // namespace native_ui
