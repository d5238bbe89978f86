#include "Edgeloft.h"

#include <QApplication>

#include <new>
#include <string>

#include "AIException.h"
#include "AdobeUtils.h"
#include "EdgeloftSuites.h"
#include "IllustratorFinishingParameters.h"
#include "SDKPluginsMenuHelper.h"
#include "TELVAR_Assert.h"

namespace {

// Shows the engine's assertion messages in the host's error alert.
class IllustratorAssertHandler : public telvar_fl::AssertHandler {
 public:
  void Report(const std::string& message) const override {
    if (sADMBasic != nullptr) sADMBasic->ErrorAlert(message.c_str());
  }
};

} // namespace

namespace telvar {
namespace plugin {

Edgeloft::Edgeloft(SPPluginRef reference)
    : Plugin(reference),
      qtApplication(nullptr),
      editMenuItem(nullptr),
      helpMenuItem(nullptr),
      shutdownNotifier(nullptr),
      localization(),
      qtArgumentCount(0) {
  SetPluginName("Edgeloft");
}

Edgeloft::~Edgeloft() {
  delete qtApplication;
}

ASErr Edgeloft::StartupPlugin(SPInterfaceMessage* message) {
  try {
    static IllustratorAssertHandler reporter; // lives until the process ends
    telvar_fl::AssertHandler::m_pInstance = &reporter;
    ASErr error = Plugin::StartupPlugin(message);
    if (error == kNoErr) error = AddMenus(message);
    if (error == kNoErr) error = AddNotifiers(message);
    if (error == kNoErr) error = AddAction(message);
    return error;
  } catch (const telvar_aip::AIException& e) {
    return static_cast<ASErr>(e.error.Code());
  }
}

ASErr Edgeloft::PostStartupPlugin() {
  return kNoErr;
}

ASErr Edgeloft::ShutdownPlugin(SPInterfaceMessage* message) {
  message->d.globals = nullptr;
  return Plugin::ShutdownPlugin(message);
}

ASErr Edgeloft::Notify(AINotifierMessage*) {
  return kNoErr;
}

ai::UnicodeString Edgeloft::getString(std::string key) {
  return ai::UnicodeString::FromUTF8(localization.GetString(key));
}

std::string Edgeloft::LoadStrings(SPMessageData* message) {
  telvar::locale::Locale locale = SDKUtil::GetLocale(message);
  std::string folder = SDKUtil::GetPath(message);
  std::string resourcePath = folder.empty() ? std::string(kNoResourceFolder) : folder + kResourceSubfolder;
  telvar::locale::Localization::SetLocale(locale);
  telvar::locale::Localization::SetBasePath(resourcePath);
  localization.LoadFile("strings.xml"); // a missing file leaves the keys showing
  return resourcePath;
}

ASErr Edgeloft::AddMenus(SPInterfaceMessage* message) {
  LoadStrings(&message->d);
  SDKPluginsMenuHelper helper;
  char editGroup[] = "Edit";
  char editSubmenu[] = "TELVARPluginsEdit";
  helper.AddPluginsMenuItem(message, editGroup, editSubmenu,
                            ai::UnicodeString("Ardeno Plug-ins", kAIPlatformCharacterEncoding),
                            getString("edit_menu_hallmere_mac"), &editMenuItem);
  // Made even when the item could not be added: the host answers a null item with an error,
  // which ends start-up.
  TELVAR_AI_CALL(sAIMenu->SetItemCmd(editMenuItem, 'U', 2));
  char helpGroup[] = "Help Menu";
  char helpSubmenu[] = "TELVARPluginsHelp";
  helper.AddPluginsMenuItem(message, helpGroup, helpSubmenu, getString("help_ardeno"),
                            getString("help_hallmere_elipses_mac"), &helpMenuItem);
  return kNoErr;
}

ASErr Edgeloft::AddNotifiers(SPInterfaceMessage* message) {
  TELVAR_AI_CALL(sAINotifier->AddNotifier(message->d.self, "Edgeloft AI Application Shutdown Notifier",
                                          kAIApplicationShutdownNotifier, &shutdownNotifier));
  TELVAR_AI_CALL(sAITimer->AddTimer(message->d.self, "Dialog Close Timer", 60, nullptr));
  return kNoErr;
}

ASErr Edgeloft::AddAction(SPInterfaceMessage* message) {
  if (sAIActionManager == nullptr) return kNoErr;
  AIActionParamTypeRef type = nullptr;
  TELVAR_AI_CALL(sAIActionManager->AINewActionParamType(&type));
  if (type == nullptr) return kNoErr;
  if (message->d.self == nullptr) {
    sAIActionManager->AIDeleteActionParamType(type); // the type is ours even when unused
    return kNoErr;
  }
  try {
    telvar_el::IllustratorFinishingParameters::DefineActionParameters(type);
    std::string localizedName = getString("plugin_name").getInStdString(kAIUTF8CharacterEncoding);
    TELVAR_AI_CALL(sAIActionManager->RegisterActionEvent(kActionName, localizedName.c_str(), 1, 0, nullptr,
                                                         message->d.self, nullptr, type));
  } catch (...) {
    sAIActionManager->AIDeleteActionParamType(type);
    throw;
  }
  TELVAR_AI_CALL(sAIActionManager->AIDeleteActionParamType(type));
  return kNoErr;
}

ASErr Edgeloft::Message(char* caller, char* selector, void* message) {
  sPluginRef = static_cast<SPMessageData*>(message)->self;
  ASErr error = kNoErr;
  try {
    error = Plugin::Message(caller, selector, message);
  } catch (const telvar_fl::AssertFailureException&) {
    ReportError(kCantHappenErr, caller, selector, message);
    error = kCantHappenErr;
  } catch (const telvar_aip::AIException& e) {
    if (sADMBasic != nullptr) sADMBasic->ErrorAlert(telvar_aip::AlertText(e).c_str());
    error = static_cast<ASErr>(e.error.Code());
  } catch (const ai::Error& e) {
    error = static_cast<ASErr>(e.Code());
  } catch (...) {
    ReportError(kCantHappenErr, caller, selector, message);
    error = kCantHappenErr;
  }
  if (error == kNoErr || error == kUnhandledMsgErr) return kNoErr;
  ReportError(error, caller, selector, message);
  return error;
}

void Edgeloft::FixupVTable(Edgeloft* plugin) {
  // The old object's data survives the reload; its class does not. Keep the data, rebuild the
  // object in place, and start with an empty string table.
  FrameworkState framework = plugin->SaveFrameworkState();
  QApplication* application = plugin->qtApplication;
  AIMenuItemHandle edit = plugin->editMenuItem;
  AIMenuItemHandle help = plugin->helpMenuItem;
  AINotifierHandle notifier = plugin->shutdownNotifier;
  int argumentCount = plugin->qtArgumentCount;
  plugin->localization.~Localization();
  new (plugin) Edgeloft(framework.pluginRef);
  plugin->RestoreFrameworkState(framework);
  plugin->qtApplication = application;
  plugin->editMenuItem = edit;
  plugin->helpMenuItem = help;
  plugin->shutdownNotifier = notifier;
  plugin->qtArgumentCount = argumentCount;
}

} // namespace plugin
} // namespace telvar

Plugin* AllocatePlugin(SPPluginRef reference) {
  sPluginRef = reference;
  return new (std::nothrow) telvar::plugin::Edgeloft(reference);
}

void FixupReload(Plugin* plugin) {
  telvar::plugin::Edgeloft::FixupVTable(static_cast<telvar::plugin::Edgeloft*>(plugin));
}
