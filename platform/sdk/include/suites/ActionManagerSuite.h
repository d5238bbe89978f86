#pragma once

#include "sdk/Suite.h"

#define kAIActionManagerSuite "AI Action Manager Suite"
#define kAIActionManagerSuiteVersion 1003

// Key types, four-character codes read as 32-bit numbers.
typedef uint32_t ActionParamKeyID;
typedef uint32_t ActionParamTypeID;
enum : uint32_t {
  actionTypeBool = 0x626F6F6C,   // "bool"
  actionTypeReal = 0x7265616C,   // "real"
  actionTypeInteger = 0x6C6F6E67 // "long"
};

typedef void* AIActionUserData;
typedef ASErr (*AIActionCallbackProc)(void* message);

// The host copies a parameter type when an action is registered and a value block when a step is
// recorded: the caller may delete its own right after the call.
struct AIActionManagerSuite {
  // 0: registers an action event.
  AIErr (*RegisterActionEvent)(const char* eventName, const char* localizedName, int32_t version,
                               int32_t callbackFlags, AIActionCallbackProc callback, SPPluginRef self,
                               AIActionUserData userData, AIActionParamTypeRef parameters);
  SuiteTrap gap1[12];
  AIErr (*AINewActionParamType)(AIActionParamTypeRef* type);   // 13
  AIErr (*AIDeleteActionParamType)(AIActionParamTypeRef type); // 14
  SuiteTrap gap15[3];
  // 18: declares a key with its label, type code and whether it is shown.
  AIErr (*AIActionSetTypeKey)(AIActionParamTypeRef type, ActionParamKeyID key, const char* name,
                              ActionParamTypeID typeID, ASBoolean show);
  SuiteTrap gap19[5];
  // 24: records one step while the host is recording.
  AIErr (*RecordActionEvent)(const char* eventName, int32_t dialogStatus, AIActionParamValueRef parameters);
  SuiteTrap gap25[1];
  // 26: whether the host records actions (a boolean, not an error code).
  ASBoolean (*InRecordMode)();
  SuiteTrap gap27[4];
  AIErr (*AINewActionParamValue)(AIActionParamValueRef* value);   // 31
  AIErr (*AIDeleteActionParamValue)(AIActionParamValueRef value); // 32
  SuiteTrap gap33[1];
  // 34: whether a value block holds the key.
  AIErr (*AIActionHasKey)(AIActionParamValueRef value, ActionParamKeyID key, ASBoolean* hasKey);
  SuiteTrap gap35[2];
  AIErr (*AIActionGetInteger)(AIActionParamValueRef value, ActionParamKeyID key, int32_t* out); // 37
  AIErr (*AIActionSetInteger)(AIActionParamValueRef value, ActionParamKeyID key, int32_t in);   // 38
  AIErr (*AIActionGetReal)(AIActionParamValueRef value, ActionParamKeyID key, AIReal* out);     // 39
  AIErr (*AIActionSetReal)(AIActionParamValueRef value, ActionParamKeyID key, AIReal in);       // 40
  SuiteTrap gap41[4];
  AIErr (*AIActionGetBoolean)(AIActionParamValueRef value, ActionParamKeyID key, ASBoolean* out); // 45
  AIErr (*AIActionSetBoolean)(AIActionParamValueRef value, ActionParamKeyID key, ASBoolean in);   // 46
};
EDGE_PIN(AIActionManagerSuite, RegisterActionEvent, 0);
EDGE_PIN(AIActionManagerSuite, AINewActionParamType, 13);
EDGE_PIN(AIActionManagerSuite, AIDeleteActionParamType, 14);
EDGE_PIN(AIActionManagerSuite, AIActionSetTypeKey, 18);
EDGE_PIN(AIActionManagerSuite, RecordActionEvent, 24);
EDGE_PIN(AIActionManagerSuite, InRecordMode, 26);
EDGE_PIN(AIActionManagerSuite, AINewActionParamValue, 31);
EDGE_PIN(AIActionManagerSuite, AIDeleteActionParamValue, 32);
EDGE_PIN(AIActionManagerSuite, AIActionHasKey, 34);
EDGE_PIN(AIActionManagerSuite, AIActionGetInteger, 37);
EDGE_PIN(AIActionManagerSuite, AIActionSetInteger, 38);
EDGE_PIN(AIActionManagerSuite, AIActionGetReal, 39);
EDGE_PIN(AIActionManagerSuite, AIActionSetReal, 40);
EDGE_PIN(AIActionManagerSuite, AIActionGetBoolean, 45);
EDGE_PIN(AIActionManagerSuite, AIActionSetBoolean, 46);
EDGE_SUITE_SIZE(AIActionManagerSuite);
