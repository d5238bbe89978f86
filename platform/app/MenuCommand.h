// Choosing a plug-in's menu item from the host executable as a person does from the menu bar:
// the item is updated first, a disabled item is not chosen, and a dialog the command shows is
// worked by a person on the display, by a dialog script, or refused when there is neither.
#pragma once

#include <optional>
#include <string>

#include "DialogScript.h"
#include "edgehost/Host.h"

namespace edgehost {
namespace app {

struct MenuOptions {
  std::optional<DialogScript> script; // answers the command's dialog
  int cancelAt = 0;                   // the user cancels at this progress update (0: never)
};

// Whether a Qt application made now (or the one that exists) can show windows to a person: a
// platform other than offscreen or minimal, and for X11 a display that accepts a connection.
bool HaveDisplay();

// Sends the menu-update message, then the menu message when the item is enabled; prints the
// answer and what the run did to the document, as after --finish. Answers 0, 1 when the plug-in
// answered an error, or 2: no such item, a disabled item, a dialog that nobody could work, or a
// dialog script that failed.
int ChooseMenuItem(Host& host, const std::string& title, const MenuOptions& options);

} // namespace app
} // namespace edgehost
