// The stand-in host: loads a plug-in bundle, answers its suites and keeps what the plug-in
// registered, for the host executable and for tests.
//
// One Host is current at a time in a process (suite functions have no context argument and reach
// it through Host::current()). Construct it before any suite is called, destroy it last.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "sdk/AllSuites.h"

namespace edgehost {

// A host problem that is not a suite answer: a bundle that does not load, a second Host, misuse.
class HostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct CallRecord {
  std::string suite;
  int index;    // position in the suite, from 0
  ASErr answer; // what an injected failure answered, else 0 (filled in for traps too)
};

struct MenuGroupInfo {
  AIMenuGroup handle;
  std::string name;
  AIMenuItemHandle parentItem; // null for the host's own groups
  int32_t options;
};

struct MenuItemInfo {
  AIMenuItemHandle handle;
  std::string name;  // made up by the host when the plug-in gave none
  std::string group; // the group that holds the item
  std::string title; // UTF-8
  int32_t options;
  bool enabled;
  char cmdChar; // 0 when none was set
  int16_t modifiers;
  std::string submenu; // name of the group that is its submenu, if any
};

struct NotifierInfo {
  AINotifierHandle handle;
  std::string name;
  std::string type;
};

struct TimerInfo {
  AITimerHandle handle;
  std::string name;
  int32_t period;
};

struct ActionKeyInfo {
  ActionParamKeyID key;
  std::string name;
  ActionParamTypeID type;
  bool show;
};

struct ActionEventInfo {
  std::string name;
  std::string localizedName;
  int32_t version;
  int32_t callbackFlags;
  std::vector<ActionKeyInfo> keys; // the host's copy of the parameter type
};

// One value of a parameter value block.
struct ActionValue {
  ActionParamTypeID type; // actionTypeBool, actionTypeReal or actionTypeInteger
  bool boolean = false;
  AIReal real = 0;
  int32_t integer = 0;
};
// A value block: key to value, in the order the keys were first set.
struct ActionValueBlock {
  std::vector<std::pair<ActionParamKeyID, ActionValue>> values;
  const ActionValue* find(ActionParamKeyID key) const;
  ActionValue& set(ActionParamKeyID key, ActionParamTypeID type);
};

struct RecordedStep {
  std::string eventName;
  int32_t dialogStatus;
  ActionValueBlock values; // the host's copy
};

struct Preference {
  enum Type { Boolean, Integer, Real, String } type = Boolean;
  bool boolean = false;
  int32_t integer = 0;
  double real = 0;
  std::string text;
};

class Host {
 public:
  Host();
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // The live host; throws HostError when none exists.
  static Host& current();
  static Host* currentOrNull();

  // ---- the bundle ----
  // Loads a bundle with dlopen: the bundle folder "X.aip" or its binary "X.aip/Contents/MacOS/X".
  void loadBundle(const std::string& path);
  // For in-process tests: an entry point linked into the test, as if loaded from bundlePath.
  void attachEntryPoint(PluginMainProc entry, const std::string& bundlePath);
  // The binary inside a bundle folder, or the path itself when it names a file.
  static std::string bundleBinary(const std::string& path);
  bool bundleLoaded() const;
  // The bundle folder (or the binary when it lies in no bundle): the plug-in's file reference.
  std::string bundlePath() const;
  // Replaces the file reference the plug-ins suite answers (to test odd folders).
  void setPluginFileReference(const std::string& path);
  SPPluginRef pluginRef() const;
  std::string pluginName() const; // as the plug-in gave it at start-up
  void* pluginGlobals() const;    // the framework's global: null when no plug-in object lives

  // ---- messages ----
  ASErr startup();  // "SP Interface" / "Startup"
  ASErr shutdown(); // "SP Interface" / "Shutdown"
  ASErr unload();   // "SP Access" / "Unload" (the code stays mapped: see README)
  ASErr reload();   // "SP Access" / "Reload"
  // Any message: the host fills the SPMessageData at its start and keeps the global it returns.
  ASErr send(const char* caller, const char* selector, SPMessageData* message);
  ASErr goMenuItem(AIMenuItemHandle item);
  ASErr updateMenuItem(AIMenuItemHandle item);
  // Sends "AI Notify" to every notifier of the type; answers the first nonzero answer.
  ASErr notify(const std::string& type, void* notifyData = nullptr);
  ASErr goTimer(AITimerHandle timer);
  ASErr doAction(AIActionParamValueRef value, ActionDialogStatus showDialog = kDialogOff);
  // Plays a recorded step back with a host copy of its values.
  ASErr playRecordedStep(std::size_t index, ActionDialogStatus showDialog = kDialogOff);

  // ---- suites ----
  SPBasicSuite* basicSuite();
  // Every suite the host serves, in the order of its registry.
  std::vector<std::pair<std::string, int32_t>> suiteNames() const;
  // Refuse acquiring a suite (kSuiteNotFoundErr), or answer 0 with a null suite.
  void refuseSuite(const std::string& name);
  void answerNullSuite(const std::string& name);
  // Make a suite function answer a code: after `skip` good calls, for `times` calls (-1: always).
  // Functions that answer a boolean cannot fail this way.
  void failFunction(const std::string& suite, int index, ASErr code, int skip = 0, int times = -1);
  void clearFailures();
  // Direct access to a suite table (also a refused one), for in-process tests.
  const void* suiteTable(const std::string& name) const;
  // Acquisitions not yet released, by suite.
  int heldCount(const std::string& name) const;
  const std::vector<std::string>& acquireLog() const; // names, in order
  const std::vector<std::string>& releaseLog() const;

  // ---- call log ----
  const std::vector<CallRecord>& callLog() const;
  int callCount(const std::string& suite, int index) const;
  // The "unexpected call: <suite> #N" texts of trap calls, in order.
  const std::vector<std::string>& unexpectedCalls() const;
  void clearCallLog();

  // ---- menus ----
  std::vector<MenuGroupInfo> menuGroups() const;
  std::vector<MenuItemInfo> menuItems() const;
  std::optional<MenuItemInfo> findMenuItem(const std::string& title) const;

  // ---- notifiers and timers ----
  std::vector<NotifierInfo> notifiers() const;
  std::vector<TimerInfo> timers() const;

  // ---- actions ----
  std::vector<ActionEventInfo> actionEvents() const;
  std::optional<ActionEventInfo> findActionEvent(const std::string& name) const;
  void setRecording(bool on);
  bool recording() const;
  const std::vector<RecordedStep>& recordedSteps() const;
  // A value block owned by the host, as the host would pass to playback; dispose it when done.
  AIActionParamValueRef newValueBlock(const ActionValueBlock& values = {});
  void disposeValueBlock(AIActionParamValueRef value);
  // The values of a live block; throws HostError for a stale one.
  ActionValueBlock valueBlock(AIActionParamValueRef value) const;

  // ---- preferences (prefix "" is the host's own, the null prefix of the suite) ----
  std::optional<Preference> preference(const std::string& prefix, const std::string& key) const;
  void setPreference(const std::string& prefix, const std::string& key, const Preference& value);
  void erasePreference(const std::string& prefix, const std::string& key);
  std::map<std::pair<std::string, std::string>, Preference> preferences() const;

  // ---- locale and number format ----
  // The application locale by name, e.g. "en_US", "de_DE", "de"; "" means no locale.
  void setLocale(const std::string& name);
  // Answers this raw id as the application locale (e.g. kAIInvalidLocaleID).
  void setLocaleID(AILocaleID id);
  std::string locale() const;

  // ---- alerts and clock ----
  const std::vector<std::string>& alerts() const;
  void clearAlerts();
  // The host clock runs in real time until a test freezes or advances it.
  void freezeClock();
  void advanceClock(uint64_t milliseconds);
  uint64_t clockMilliseconds() const;

  // ---- handles and live objects ----
  // Objects of a kind ("string", "filePath", "numberFormat", "actionType", "actionValue", "block",
  // and the kinds that other suites register) that are alive.
  std::size_t liveCount(const std::string& kind) const;
  // Calls that came with a handle of a disposed or unknown object, or of another kind.
  std::size_t staleHandleCount() const;

  // ---- for suite implementations (see SuiteImpl.h) ----
  struct Impl;
  Impl& impl() { return *impl_; }
  const Impl& impl() const { return *impl_; }

  // State that a suite file keeps in the host, made on first use, dropped with the host.
  template <class T>
  T& extension() {
    std::shared_ptr<void>& slot = extensionSlot(std::type_index(typeid(T)));
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

 private:
  std::shared_ptr<void>& extensionSlot(std::type_index type);
  std::unique_ptr<Impl> impl_;
};

} // namespace edgehost
