// The host's inner state, shared by Host.cpp and the host's own suite files.
#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "edgehost/Host.h"
#include "edgehost/SuiteImpl.h"

namespace edgehost {

struct Failure {
  ASErr code;
  int skip;
  int times; // -1: always
};

struct SuiteEntry {
  std::string name;
  int32_t version = 0;
  bool basic = false; // one of the framework's basic suites
  void* slots[kSuiteMaxEntries] = {};
  bool refused = false;
  bool answerNull = false;
  int held = 0;
  std::map<int, Failure> failures;
};

// One logged call. Suite names are the suites' own constants, so the log keeps their addresses:
// a run makes millions of calls, and a name copied into each would cost more than the call.
struct LoggedCall {
  const char* suite;
  int index;
  ASErr answer;
};

struct HostObject {
  std::string kind;
  std::shared_ptr<void> value;
};

struct Host::Impl {
  // Suites, in registry order.
  std::deque<SuiteEntry> suites;
  std::map<std::string, SuiteEntry*> suiteByName;
  SPBasicSuite basic{};
  std::vector<std::string> acquireLog, releaseLog;

  // Call log, and the records callLog() has answered so far, made from it when asked.
  std::vector<LoggedCall> calls;
  std::vector<CallRecord> callRecords;
  bool anyFailure = false; // some suite position has a failure to inject
  std::vector<std::string> unexpected;

  // Objects by id. Ids run from kFirstObjectId in steps of kObjectIdStep and are never given
  // twice, so the objects sit in an array by id; a disposed object's slot has no kind.
  static constexpr uintptr_t kFirstObjectId = 0x10000, kObjectIdStep = 0x10;
  std::vector<HostObject> objects;
  HostObject* object(const void* handle);
  // Alive objects by kind, kept as they come and go: counting the array would grow with time.
  std::unordered_map<std::string, std::size_t> liveByKind;
  std::size_t stale = 0;

  // The bundle.
  void* library = nullptr;
  PluginMainProc main = nullptr;
  std::string binary, bundle;
  bool locationOverridden = false;
  std::string location;
  SPPluginRef ref = nullptr;
  void* globals = nullptr;
  std::string pluginName;

  // Menus, notifiers, timers, in order of creation.
  std::vector<AIMenuGroup> groups;
  std::vector<AIMenuItemHandle> items;
  int unnamedItems = 0;
  std::vector<AINotifierHandle> notifiers;
  std::vector<AITimerHandle> timers;

  // Actions.
  std::vector<ActionEventInfo> events;
  bool recording = false;
  std::vector<RecordedStep> steps;

  // Preferences by (prefix, key); the host's own have the prefix "".
  std::map<std::pair<std::string, std::string>, Preference> preferences;

  // Locale: names by id; the application's id.
  std::vector<std::string> localeNames;
  AILocaleID localeID = kAINoLocaleID;
  AILocaleID idForLocale(const std::string& name);
  const std::string* localeName(AILocaleID id) const;

  // Alerts and clock.
  std::vector<std::string> alerts;
  bool clockFrozen = false;
  uint64_t clockBase = 0;
  std::chrono::steady_clock::time_point clockStart = std::chrono::steady_clock::now();

  std::map<std::type_index, std::shared_ptr<void>> extensions;

  SuiteEntry* suite(const std::string& name);
  const SuiteEntry* suite(const std::string& name) const;
};

// Kinds of the host's own objects.
constexpr const char* kPluginKind = "plugin";
constexpr const char* kMenuItemKind = "menuItem";
constexpr const char* kMenuGroupKind = "menuGroup";
constexpr const char* kNotifierKind = "notifier";
constexpr const char* kTimerKind = "timer";
constexpr const char* kActionTypeKind = "actionType";
constexpr const char* kActionValueKind = "actionValue";
constexpr const char* kFilePathKind = "filePath";
constexpr const char* kNumberFormatKind = "numberFormat";
constexpr const char* kBlockKind = "block";

// The size asked for of a live memory block that starts at `block`; nullopt for any other address.
std::optional<std::size_t> HostBlockSize(const void* block);

// Disposes the object of a handle of one kind: a null handle is nothing to dispose, one disposed
// already is stale.
inline AIErr DisposeUnlessNull(const void* handle, const std::string& kind) {
  if (handle == nullptr) return kNoErr;
  return DisposeObject(handle, kind) ? kNoErr : kStaleHandleErr;
}

// The object of a handle of one kind, or null with the stale handle error.
template <class T>
T* FindObject(const void* handle, const std::string& kind, AIErr& error) {
  T* object = Lookup<T>(handle, kind);
  error = object == nullptr ? kStaleHandleErr : kNoErr;
  return object;
}

// The same for the calls that refuse a null handle as a bad parameter.
template <class T>
T* FindGivenObject(const void* handle, const std::string& kind, AIErr& error) {
  if (handle == nullptr) {
    error = kBadParameterErr;
    return nullptr;
  }
  return FindObject<T>(handle, kind, error);
}

struct ActionType {
  std::vector<ActionKeyInfo> keys;
};

struct NumberFormatObject {
  char decimalSeparator = '.';
};

struct FilePathObject {
  std::string path;
};

// The host's menu groups that exist from the start.
constexpr const char* kHostEditGroup = "Edit";
constexpr const char* kHostHelpGroup = "Help Menu";

} // namespace edgehost
