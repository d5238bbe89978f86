// The plug-in object: created by the framework when the host starts the plug-in, deleted when the
// host shuts it down. Its start-up, shutdown, reload and message wrapper live in Edgeloft.cpp;
// the menu command, the menu update and action playback in EdgeloftCommands.cpp; the
// preferences in EdgeloftPreferences.cpp.
#pragma once

#include <string>

#include "Localization.h"
#include "ai/UnicodeString.h"
#include "framework/Plugin.h"
#include "TELVAR_FinishingParameters.h"

class QApplication;

namespace telvar_el {
class IllustratorFinishingParameters;
}

namespace telvar {
namespace plugin {

class Edgeloft : public Plugin {
 public:
  explicit Edgeloft(SPPluginRef reference);
  ~Edgeloft() override;

  ASErr StartupPlugin(SPInterfaceMessage* message) override;
  ASErr PostStartupPlugin() override;
  ASErr ShutdownPlugin(SPInterfaceMessage* message) override;
  ASErr Message(char* caller, char* selector, void* message) override;
  ASErr Notify(AINotifierMessage* message) override;
  ASErr GoAction(DoActionMessage* message) override;
  ASErr GoMenuItem(AIMenuMessage* message) override;
  ASErr UpdateMenuItem(AIMenuMessage* message) override;

  ASErr AddMenus(SPInterfaceMessage* message);
  ASErr AddNotifiers(SPInterfaceMessage* message);
  ASErr AddAction(SPInterfaceMessage* message);
  ai::UnicodeString getString(std::string key);
  void RecordFinishAction(const telvar_el::IllustratorFinishingParameters& parameters);
  void LoadPreferences(telvar_fl::FinishingParameters* parameters);
  void SavePreferences(telvar_fl::FinishingParameters* parameters);
  // The address the help item opens: the preference "HelpAddress" under the plug-in's prefix,
  // kDefaultHelpAddress while none is saved.
  std::string LoadHelpAddress();

  // The finishing command: factory values, saved defaults, the dialog, then on OK the saved
  // defaults, the run and its recording. The dialog is deleted however the command ends.
  void RunFinishingCommand(AIMenuMessage* message);
  // Opens the help page with the system's "open" command; an alert says when it cannot start.
  void OpenHelpPage();
  // Makes the Qt application the dialog needs, unless the process has one. An application object
  // that cannot show widgets is refused with an alert and 'CANT'.
  void MakeQtApplication();

  static constexpr const char* kDefaultHelpAddress = "https://www.ardeno.com/edgeloft/help";

  // Sets the locale and the base folder of every string table from the host and reloads
  // "strings.xml" into localization; answers the bundle's resource folder. When the host gives no
  // plug-in folder, the base folder becomes one that holds no file, so nothing is read from the
  // working directory.
  std::string LoadStrings(SPMessageData* message);

  // Makes a plug-in object whose code was reloaded an Edgeloft again, with an empty string table.
  static void FixupVTable(Edgeloft* plugin);

  // The name the finishing action is registered and recorded under.
  static constexpr const char* kActionName = "TELVAR_Edgeloft";
  // The folder of the bundle's resources, relative to the folder that holds the bundle.
  static constexpr const char* kResourceSubfolder = "Edgeloft.aip/Contents/Resources/";
  // A base folder under which no file can exist.
  static constexpr const char* kNoResourceFolder = "/dev/null/";

  QApplication* qtApplication;
  AIMenuItemHandle editMenuItem;
  AIMenuItemHandle helpMenuItem;
  AINotifierHandle shutdownNotifier;
  telvar::locale::Localization localization;
  // The argument count a QApplication is made with must outlive it.
  int qtArgumentCount;
};

} // namespace plugin
} // namespace telvar
