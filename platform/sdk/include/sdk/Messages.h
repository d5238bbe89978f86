// The records the host passes to PluginMain, and its caller and selector strings.
// Fields are read by name: the layout is this host's own (64-bit), not that of a 32-bit build.
#pragma once

#include "sdk/SPBasic.h"
#include "sdk/Types.h"

// Every message begins with this record.
struct SPMessageData {
  int32_t SPCheck;     // kSPValidSPMessageData
  SPPluginRef self;    // the host's reference to this plug-in
  void* globals;       // the framework's global: the plug-in object
  SPBasicSuite* basic; // the host's basic suite
};
constexpr int32_t kSPValidSPMessageData = EDGE_FOURCC('S', 'P', 'C', 'K');

struct SPInterfaceMessage {
  SPMessageData d;
};

struct SPAccessMessage {
  SPMessageData d;
};

struct AIMenuMessage {
  SPMessageData d;
  AIMenuItemHandle menuItem;
};

struct AINotifierMessage {
  SPMessageData d;
  AINotifierHandle notifier;
  const char* type;
  void* notifyData;
};

struct AITimerMessage {
  SPMessageData d;
  AITimerHandle timer;
};

// Whether the host asks the plug-in to show its dialog during playback.
typedef int32_t ActionDialogStatus;
enum : int32_t { kDialogNone = 0, kDialogOn = 1, kDialogOff = 2 };

struct DoActionMessage {
  SPMessageData d;
  ActionDialogStatus showDialog;
  AIActionParamValueRef param;
};

// Callers and selectors.
#define kSPInterfaceCaller "SP Interface"
#define kSPInterfaceStartupSelector "Startup"
#define kSPInterfaceShutdownSelector "Shutdown"
#define kSPAccessCaller "SP Access"
#define kSPAccessReloadSelector "Reload"
#define kSPAccessUnloadSelector "Unload"
#define kCallerAIMenu "AI Menu"
#define kSelectorAIGoMenuItem "AI Go"
#define kSelectorAIUpdateMenuItem "AI Update"
#define kActionCaller "Action Manager"
#define kDoActionSelector "Do Action"
#define kCallerAINotify "AI Notifier"
#define kSelectorAINotify "AI Notify"
#define kCallerAITimer "AI Timer"
#define kSelectorAIGoTimer "AI Go"

// Notifier types this host sends.
#define kAIApplicationStartedNotifier "AI Application Started Notifier"
#define kAIApplicationShutdownNotifier "AI Application Shutdown Notifier"

// The one function a plug-in exports.
typedef ASErr (*PluginMainProc)(char* caller, char* selector, void* message);
#define kPluginMainSymbol "PluginMain"
