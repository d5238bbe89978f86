// What a suite implementation of the stand-in host uses: registration, the call log with failure
// injection, handles, host strings and alerts.
//
// A suite lives in platform/host/suites/<Name>.cpp:
//
//   #include "edgehost/SuiteImpl.h"
//   #include "suites/UndoSuite.h"
//   namespace {
//   AIErr UndoChanges() {
//     EDGEHOST_ENTER(kAIUndoSuite, 1);
//     ...
//   }
//   }
//   EDGEHOST_SUITE(AIUndoSuite, kAIUndoSuite) { suite.UndoChanges = UndoChanges; }
//
// Positions the file does not fill stay traps. State of the suite goes into
// Host::current().extension<YourState>().
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "ai/UnicodeString.h"
#include "edgehost/Host.h"

namespace edgehost {

using SuiteFiller = void (*)(void** slots);

// Registers the functions of one suite; made by EDGEHOST_SUITE at load of the host library.
struct SuiteProvider {
  SuiteProvider(const char* name, SuiteFiller fill);
};

// Logs a call of a suite function and answers an injected failure (0 when none).
ASErr Enter(const char* suite, int index);
// Logs a call of a function that answers no error code.
void Note(const char* suite, int index);

// Handles: ids in a registry, never addresses, and never given twice. A disposed object leaves the
// registry: its handle and handles of another kind are answered as stale (and counted).
void* NewObject(const std::string& kind, std::shared_ptr<void> object);
std::shared_ptr<void> LookupObject(const void* handle, const std::string& kind);
// The same without a share of the object: valid until the object is disposed.
void* FindObjectValue(const void* handle, const char* kind);
bool DisposeObject(const void* handle, const std::string& kind);

template <class T>
T* Lookup(const void* handle, const char* kind) {
  return static_cast<T*>(FindObjectValue(handle, kind));
}
template <class T>
T* Lookup(const void* handle, const std::string& kind) {
  return static_cast<T*>(FindObjectValue(handle, kind.c_str()));
}

template <class H, class T>
H NewHandle(const std::string& kind, std::shared_ptr<T> object) {
  return reinterpret_cast<H>(NewObject(kind, std::static_pointer_cast<void>(std::move(object))));
}

// Host strings. Text is UTF-8; a null handle is the empty string.
constexpr const char* kStringKind = "string";
std::string StringText(AIUnicodeStringHandle string); // "" for null or stale
std::string StringText(const ai::UnicodeString& string);
AIUnicodeStringHandle NewString(const std::string& text);
// Fills an ai::UnicodeString the plug-in passed as an out argument.
ASErr SetStringText(ai::UnicodeString& string, const std::string& text);

// Shows a text in the host's error alert (recorded in Host::alerts()).
void Alert(const std::string& text);

} // namespace edgehost

#define EDGEHOST_CAT2(a, b) a##b
#define EDGEHOST_CAT(a, b) EDGEHOST_CAT2(a, b)

#define EDGEHOST_SUITE(Type, Name)                                                                      \
  static void EDGEHOST_CAT(EdgehostFill_, Type)(Type & suite);                                          \
  static const ::edgehost::SuiteProvider EDGEHOST_CAT(edgehostProvider_, Type)(Name, [](void** slots) { \
    static_assert(sizeof(Type) <= kSuiteMaxEntries * sizeof(void*), "suite too long");                  \
    Type table;                                                                                         \
    std::memcpy(static_cast<void*>(&table), slots, sizeof table);                                       \
    EDGEHOST_CAT(EdgehostFill_, Type)(table);                                                           \
    std::memcpy(slots, static_cast<const void*>(&table), sizeof table);                                 \
  });                                                                                                   \
  static void EDGEHOST_CAT(EdgehostFill_, Type)(Type & suite)

#define EDGEHOST_ENTER(suite, index)                                                         \
  do {                                                                                       \
    if (ASErr edgehostInjected_ = ::edgehost::Enter(suite, index)) return edgehostInjected_; \
  } while (0)
