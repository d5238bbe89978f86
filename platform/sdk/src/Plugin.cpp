#include "framework/Plugin.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>

#include "ai/Error.h"

namespace {

constexpr uint64_t kRepeatQuietMilliseconds = 5000;

uint64_t NowMilliseconds() {
  if (sADMBasic != nullptr && sADMBasic->GetTickMilliseconds != nullptr)
    return sADMBasic->GetTickMilliseconds();
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool Same(const char* a, const char* b) {
  return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

// 'CANT' for a code of four printable characters, else the number.
void DescribeCode(ASErr error, char* out, std::size_t size) {
  uint32_t u = static_cast<uint32_t>(error);
  char c[4] = {char(u >> 24), char(u >> 16), char(u >> 8), char(u)};
  bool printable = true;
  for (char ch : c) printable = printable && ch >= 0x20 && ch < 0x7F;
  if (printable)
    std::snprintf(out, size, "'%c%c%c%c' (%d)", c[0], c[1], c[2], c[3], static_cast<int>(error));
  else
    std::snprintf(out, size, "%d", static_cast<int>(error));
}

} // namespace

Plugin::Plugin(SPPluginRef pluginRef)
    : fPluginRef(pluginRef),
      fPluginName{},
      fAppStartedNotifier(nullptr),
      fHoldsSuites(false),
      fLastError(kNoErr),
      fLastErrorTime(0),
      fErrorShown(false) {}

Plugin::~Plugin() {
  ReleaseSuites();
}

void Plugin::SetPluginName(const char* name) {
  std::snprintf(fPluginName, sizeof fPluginName, "%s", name ? name : "");
}

ASErr Plugin::AcquireSuites() {
  fHoldsSuites = true; // also after a failure: what was acquired is released with the object
  return edgesdk::AcquireSuites(sSPBasic);
}

void Plugin::ReleaseSuites() {
  if (!fHoldsSuites) return;
  fHoldsSuites = false;
  edgesdk::ReleaseSuites();
}

bool Plugin::SuitesAcquired() const {
  return fHoldsSuites && edgesdk::SuitesHeld();
}

ASErr Plugin::StartupPlugin(SPInterfaceMessage* message) {
  ASErr error = AcquireSuites();
  if (error != kNoErr) return error;
  if (sSPPlugins != nullptr) {
    error = sSPPlugins->SetPluginName(message->d.self, fPluginName);
    if (error != kNoErr) return error;
  }
  if (sAINotifier == nullptr) return kNoErr;
  char notifierName[kMaxPluginNameLength + 32];
  std::snprintf(notifierName, sizeof notifierName, "%s App Started Notifier", fPluginName);
  return sAINotifier->AddNotifier(message->d.self, notifierName, kAIApplicationStartedNotifier,
                                  &fAppStartedNotifier);
}

ASErr Plugin::PostStartupPlugin() {
  return kNoErr;
}

ASErr Plugin::ShutdownPlugin(SPInterfaceMessage*) {
  ReleaseSuites();
  return kNoErr;
}

ASErr Plugin::Message(char* caller, char* selector, void* message) {
  if (Same(caller, kCallerAIMenu) && Same(selector, kSelectorAIGoMenuItem))
    return GoMenuItem(static_cast<AIMenuMessage*>(message));
  if (Same(caller, kCallerAIMenu) && Same(selector, kSelectorAIUpdateMenuItem))
    return UpdateMenuItem(static_cast<AIMenuMessage*>(message));
  if (Same(caller, kActionCaller) && Same(selector, kDoActionSelector))
    return GoAction(static_cast<DoActionMessage*>(message));
  if (Same(caller, kCallerAINotify) && Same(selector, kSelectorAINotify)) {
    AINotifierMessage* notice = static_cast<AINotifierMessage*>(message);
    if (Same(notice->type, kAIApplicationStartedNotifier)) {
      ASErr error = PostStartupPlugin();
      if (error != kNoErr) return error;
    }
    return Notify(notice);
  }
  if (Same(caller, kCallerAITimer) && Same(selector, kSelectorAIGoTimer))
    return GoTimer(static_cast<AITimerMessage*>(message));
  return kUnhandledMsgErr;
}

ASErr Plugin::Notify(AINotifierMessage*) {
  return kUnhandledMsgErr;
}
ASErr Plugin::GoAction(DoActionMessage*) {
  return kUnhandledMsgErr;
}
ASErr Plugin::GoMenuItem(AIMenuMessage*) {
  return kUnhandledMsgErr;
}
ASErr Plugin::UpdateMenuItem(AIMenuMessage*) {
  return kUnhandledMsgErr;
}
ASErr Plugin::GoTimer(AITimerMessage*) {
  return kUnhandledMsgErr;
}

bool Plugin::FilteredError(ASErr error) {
  return error == kNoErr || error == kUnhandledMsgErr;
}

void Plugin::ReportError(ASErr error, const char*, const char*, void*) {
  if (FilteredError(error)) return;
  uint64_t now = NowMilliseconds();
  if (fErrorShown && error == fLastError && now - fLastErrorTime < kRepeatQuietMilliseconds) return;
  fErrorShown = true;
  fLastError = error;
  fLastErrorTime = now;
  if (sADMBasic == nullptr) return;
  char code[48];
  DescribeCode(error, code, sizeof code);
  char text[kMaxPluginNameLength + 128];
  std::snprintf(text, sizeof text, "The plug-in \"%s\" could not complete the operation: error %s.",
                fPluginName, code);
  sADMBasic->ErrorAlert(text);
}

Plugin::FrameworkState Plugin::SaveFrameworkState() const {
  FrameworkState state{};
  state.pluginRef = fPluginRef;
  std::memcpy(state.pluginName, fPluginName, sizeof fPluginName);
  state.appStartedNotifier = fAppStartedNotifier;
  state.lastError = fLastError;
  state.lastErrorTime = fLastErrorTime;
  state.errorShown = fErrorShown;
  return state;
}

void Plugin::RestoreFrameworkState(const FrameworkState& state) {
  fPluginRef = state.pluginRef;
  std::memcpy(fPluginName, state.pluginName, sizeof fPluginName);
  fAppStartedNotifier = state.appStartedNotifier;
  fLastError = state.lastError;
  fLastErrorTime = state.lastErrorTime;
  fErrorShown = state.errorShown;
}

namespace {

// Runs one step of the entry point; no exception gets past it.
template <class Step>
ASErr Guarded(Step step) noexcept {
  try {
    return step();
  } catch (const ai::Error& e) {
    return static_cast<ASErr>(e.Code());
  } catch (...) {
    return kCantHappenErr;
  }
}

} // namespace

ASErr PluginMain(char* caller, char* selector, void* message) {
  SPMessageData* data = static_cast<SPMessageData*>(message);
  if (data == nullptr || data->SPCheck != kSPValidSPMessageData) return kBadParameterErr;
  sSPBasic = data->basic;
  Plugin* plugin = static_cast<Plugin*>(data->globals);
  ASErr error = kNoErr;

  if (Same(caller, kSPInterfaceCaller) && Same(selector, kSPInterfaceStartupSelector)) {
    try {
      plugin = AllocatePlugin(data->self);
    } catch (...) {
      plugin = nullptr;
    }
    if (plugin == nullptr) return kNoErr; // out of memory: nothing starts
    data->globals = plugin;
    error = Guarded([&] { return plugin->StartupPlugin(reinterpret_cast<SPInterfaceMessage*>(data)); });
    if (error == kNoErr) error = Guarded([&] { return plugin->Message(caller, selector, message); });
    if (error == kUnhandledMsgErr) error = kNoErr;
    if (error != kNoErr) {
      Guarded([&] {
        plugin->ReportError(error, caller, selector, message);
        return kNoErr;
      });
      Guarded([&] {
        delete plugin;
        return kNoErr;
      });
      data->globals = nullptr;
    }
    return error;
  }

  if (plugin == nullptr) return kNoErr; // nothing started: nothing to answer

  if (Same(caller, kSPInterfaceCaller) && Same(selector, kSPInterfaceShutdownSelector)) {
    // The plug-in clears the message's global during shutdown; keep our own pointer to delete it.
    Plugin* doomed = plugin;
    error = Guarded([&] { return doomed->ShutdownPlugin(reinterpret_cast<SPInterfaceMessage*>(data)); });
    Guarded([&] {
      delete doomed;
      return kNoErr;
    });
    data->globals = nullptr;
    return error == kUnhandledMsgErr ? kNoErr : error;
  }

  if (Same(caller, kSPAccessCaller) && Same(selector, kSPAccessUnloadSelector)) {
    Guarded([&] {
      plugin->ReleaseSuites();
      return kNoErr;
    });
    return kNoErr;
  }

  if (Same(caller, kSPAccessCaller) && Same(selector, kSPAccessReloadSelector)) {
    error = Guarded([&] {
      FixupReload(plugin);
      return plugin->AcquireSuites();
    });
    return error;
  }

  if (!plugin->SuitesAcquired()) return kNoErr;

  error = Guarded([&] { return plugin->Message(caller, selector, message); });
  if (error == kUnhandledMsgErr) error = kNoErr;
  if (error != kNoErr)
    Guarded([&] {
      plugin->ReportError(error, caller, selector, message);
      return kNoErr;
    });
  return error;
}
