#pragma once

#include <string>

class QMacNativeWidget;

// Runs a plug-in dialog in a native, application-modal window of its own.
class CocoaHelper {
 public:
  // Puts the widget into a new titled window of the widget's laid-out size (plus the title bar),
  // shows it and runs it application-modally: returns once SetStopModal has ended the loop or the
  // user has closed the window. The window is closed and released before returning; the widget
  // itself is left to the caller, hidden and without a parent.
  static void StartModalWindow(QMacNativeWidget* widget, std::string title);

  // Ends the running modal loop once the current event has been handled; does nothing when no
  // modal loop runs.
  static void SetStopModal();
};
