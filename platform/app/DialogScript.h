// Answering a plug-in's dialog without a person: the host watches for the window that a menu
// command shows and works its controls, found by object name, from inside the dialog's modal loop.
//
// A dialog script holds one command a line ('#' starts a comment line):
//   type NAME TEXT     select all of the field's text, type TEXT, then Return (key by key for
//                      the first 1000 characters; the rest comes as one key event carrying it)
//   click NAME         click the button (or other control) at its centre
//   choose NAME INDEX  choose the combo box's item INDEX (from 0), as a user does from its list,
//                      also when it is the current item
//   key KEY            press a key in the control that has the focus: Escape, Return, Enter, Tab
//   close              close the window as the window manager does
//   dump FILE          write each named control: class, enabled, shown, checked (a lock's
//                      locked too), current index, value and text
//   screenshot FILE    save a picture of the window as a PNG
// The commands run in order once the window is on the screen and laid out. A control that is
// missing, disabled or hidden, or that a click at its centre does not reach (it has no size, or
// something lies over it), stops the script and closes the window; so does the watchdog when a
// command is still typing a few seconds after it started, when the window is still open that long
// after the last command, or when a window that a command opened over the dialog (the colour
// picker) stays open that long.
#pragma once

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace edgehost {
namespace app {

struct DialogCommand {
  int line = 0;     // in the script file, from 1
  std::string verb; // type, click, choose, key, close, dump, screenshot
  std::string name; // the control, the key or the file
  std::string text; // what type types; the index of choose
};

struct DialogScript {
  std::string file;
  std::vector<DialogCommand> commands;
};

// Reads and checks a script; throws std::runtime_error "FILE:LINE: ..." for a bad line.
DialogScript ReadDialogScript(const std::string& file);

// How a watched dialog ended up.
struct DialogOutcome {
  bool shown = false;   // a window showed while the watch was armed
  bool refused = false; // it was closed at once: there was nobody to work it
  std::string failure;  // the script's failure, empty when it ran through
};

// Watches for the next window that shows in this process's Qt application, also when that
// application is made only later (by the plug-in, inside the message). Only one watch is armed at
// a time; arming replaces the last one.
class DialogWatch {
 public:
  using Answer = std::function<void(QWidget* window)>;

  // The next window that shows gets `answer`, called from inside its event loop once it shows.
  static void Arm(Answer answer);
  // Works the next window by the script.
  static void ArmScript(const DialogScript& script);
  // Closes the next window at once, as when no person can see it.
  static void ArmRefusal();
  // Takes the watch back; answers what became of the window since it was armed.
  static DialogOutcome Disarm();

  // For answers: records the script's failure and closes the window, so the loop ends.
  static void Fail(QWidget* window, const std::string& failure);
  // Seconds the watchdog waits for the window to close after the last command.
  static void SetWatchdogSeconds(double seconds);
};

// Runs one command on a window now; answers "" or what went wrong.
std::string RunDialogCommand(QWidget* window, const DialogCommand& command);

} // namespace app
} // namespace edgehost
