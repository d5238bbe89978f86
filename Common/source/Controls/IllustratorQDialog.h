#pragma once

#include <string>

#include <QMacNativeWidget.h>
#include <QString>

#include "Localization.h"

class QKeyEvent;

namespace telvar {
namespace plugin {

// The base of the plug-in's dialogs: a widget for the host's native window, with the dialog's
// outcome, its own string table and the bundle's resource folder. Escape ends the dialog as
// cancelled. Run it with CocoaHelper::StartModalWindow, then ask getResult().
class IllustratorMacDialog : public QMacNativeWidget {
 public:
  // Loads the dialog's string table from stringsFile in the string tables' base folder; a file
  // that cannot be loaded leaves the table empty, and the dialog still opens.
  IllustratorMacDialog(QWidget* parent, std::string resourcePath, std::string stringsFile);
  ~IllustratorMacDialog() override;

  // True when OK ended the dialog.
  bool getResult();
  // The key's text from the dialog's string table.
  QString getString(std::string key);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

  // 0 until the derived dialog's OK handler sets 1; its Cancel handler sets 0.
  unsigned char result;
  telvar::locale::Localization stringTable;
  // The bundle's resource folder, ending with a separator.
  std::string resourcePath;
};

} // namespace plugin
} // namespace telvar
