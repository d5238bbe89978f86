// The action manager: parameter types, registered events, value blocks, recording.
#include "../src/HostImpl.h"

namespace edgehost {
namespace {

// Keeps the action events a plugin registers and the steps it records in the current host's shared
// state, and hands out parameter types and value blocks as handles to host objects. A caller
// builds a type key by key and registers an event with it; later, while recording is on, it fills
// a value block and records a step under that event's name. Registering and recording both copy
// what the handle holds, so the caller can delete its object afterwards. The block at the end puts
// the functions into the suite's slots.
Host::Impl& H() {
  return Host::current().impl();
}

// These are the types that have a getter and setter pair below; a type key of another type is
// refused by SetTypeKey.
bool KnownType(ActionParamTypeID type) {
  return type == actionTypeBool || type == actionTypeReal || type == actionTypeInteger;
}

// Event names are unique: registering "Move" twice answers kBadParameterErr the second time and
// leaves the first entry as it was. The callback, plugin reference and user data are unnamed
// parameters, so nothing of them is kept. Null parameters are allowed and give an event without
// keys.
AIErr RegisterActionEvent(const char* eventName, const char* localizedName, int32_t version,
                          int32_t callbackFlags, AIActionCallbackProc, SPPluginRef, AIActionUserData,
                          AIActionParamTypeRef parameters) {
  EDGEHOST_ENTER(kAIActionManagerSuite, 0);
  if (eventName == nullptr || localizedName == nullptr) return kBadParameterErr;
  for (const ActionEventInfo& event : H().events)
    if (event.name == eventName) return kBadParameterErr;
  ActionEventInfo event{eventName, localizedName, version, callbackFlags, {}};
  if (parameters != nullptr) {
    ActionType* type = Lookup<ActionType>(parameters, kActionTypeKind);
    // Returning before the push means that a stale type leaves the event list unchanged.
    if (type == nullptr) return kStaleHandleErr;
    event.keys = type->keys; // the host's own copy: the caller deletes its type next
  }
  H().events.push_back(event);
  return kNoErr;
}

AIErr NewActionParamType(AIActionParamTypeRef* type) {
  EDGEHOST_ENTER(kAIActionManagerSuite, 13);
  if (type == nullptr) return kBadParameterErr;
  *type = NewHandle<AIActionParamTypeRef>(kActionTypeKind, std::make_shared<ActionType>());
  return kNoErr;
}

// Null is an error here, unlike in DisposeUnlessNull. Events registered with the type keep their
// own keys.
AIErr DeleteActionParamType(AIActionParamTypeRef type) {
  EDGEHOST_ENTER(kAIActionManagerSuite, 14);
  if (type == nullptr) return kBadParameterErr;
  return DisposeObject(type, kActionTypeKind) ? kNoErr : kStaleHandleErr;
}

AIErr SetTypeKey(AIActionParamTypeRef type, ActionParamKeyID key, const char* name, ActionParamTypeID typeID,
                 ASBoolean show) {
  EDGEHOST_ENTER(kAIActionManagerSuite, 18);
  if (type == nullptr || name == nullptr || !KnownType(typeID)) return kBadParameterErr;
  ActionType* info = Lookup<ActionType>(type, kActionTypeKind);
  if (info == nullptr) return kStaleHandleErr;
  // A key may appear once in a type; a repeat is refused, even with the same name and type, and
  // the first entry stays.
  for (const ActionKeyInfo& existing : info->keys)
    if (existing.key == key) return kBadParameterErr;
  info->keys.push_back(ActionKeyInfo{key, name, typeID, show != 0});
  return kNoErr;
}

// The checks run in a fixed order: with recording off, even an unregistered name answers
// kCantHappenErr, not kBadParameterErr. The step is appended last, so a refused call adds nothing.
AIErr RecordActionEvent(const char* eventName, int32_t dialogStatus, AIActionParamValueRef parameters) {
  EDGEHOST_ENTER(kAIActionManagerSuite, 24);
  if (eventName == nullptr) return kBadParameterErr;
  if (!H().recording) return kCantHappenErr;
  bool registered = false;
  for (const ActionEventInfo& event : H().events) registered = registered || event.name == eventName;
  if (!registered) return kBadParameterErr;
  RecordedStep step{eventName, dialogStatus, {}};
  if (parameters != nullptr) {
    ActionValueBlock* block = Lookup<ActionValueBlock>(parameters, kActionValueKind);
    if (block == nullptr) return kStaleHandleErr;
    step.values = *block; // the host's own copy
  }
  H().steps.push_back(step);
  return kNoErr;
}

// The answer is a flag and not an AIErr, so this call has no way to report an error.
ASBoolean InRecordMode() {
  Note(kAIActionManagerSuite, 26);
  return H().recording ? 1 : 0;
}

AIErr NewActionParamValue(AIActionParamValueRef* value) {
  EDGEHOST_ENTER(kAIActionManagerSuite, 31);
  if (value == nullptr) return kBadParameterErr;
  *value = NewHandle<AIActionParamValueRef>(kActionValueKind, std::make_shared<ActionValueBlock>());
  return kNoErr;
}

AIErr DeleteActionParamValue(AIActionParamValueRef value) {
  EDGEHOST_ENTER(kAIActionManagerSuite, 32);
  if (value == nullptr) return kBadParameterErr;
  return DisposeObject(value, kActionValueKind) ? kNoErr : kStaleHandleErr;
}

// Sets the error on every path: kBadParameterErr for null, kStaleHandleErr for a handle that is
// not found, kNoErr otherwise. Callers rely on this when they leave their AIErr uninitialised.
ActionValueBlock* Block(AIActionParamValueRef value, AIErr& error) {
  return FindGivenObject<ActionValueBlock>(value, kActionValueKind, error);
}

// A missing key is a normal answer here, 0 with kNoErr, whereas the getters report kNoSuchKeyErr
// for it.
AIErr HasKey(AIActionParamValueRef value, ActionParamKeyID key, ASBoolean* hasKey) {
  EDGEHOST_ENTER(kAIActionManagerSuite, 34);
  if (hasKey == nullptr) return kBadParameterErr;
  AIErr error;
  ActionValueBlock* block = Block(value, error);
  if (block == nullptr) return error;
  *hasKey = block->find(key) != nullptr;
  return kNoErr;
}

// A value of the key and type, or the error for its absence or another type.
const ActionValue* Get(AIActionParamValueRef value, ActionParamKeyID key, ActionParamTypeID type,
                       AIErr& error) {
  ActionValueBlock* block = Block(value, error);
  if (block == nullptr) return nullptr;
  const ActionValue* found = block->find(key);
  if (found == nullptr)
    error = kNoSuchKeyErr;
  else if (found->type != type)
    error = kBadParameterErr;
  // The error is still kNoErr from Block unless one of the two checks above changed it. Types are
  // not converted: a key set as integer 5 and read as a real gives null and kBadParameterErr.
  return error == kNoErr ? found : nullptr;
}

AIErr GetInteger(AIActionParamValueRef value, ActionParamKeyID key, int32_t* out) {
  EDGEHOST_ENTER(kAIActionManagerSuite, 37);
  if (out == nullptr) return kBadParameterErr;
  AIErr error;
  // The caller's variable is written only when the value is found; on an error it keeps what it
  // had.
  if (const ActionValue* v = Get(value, key, actionTypeInteger, error)) *out = v->integer;
  return error;
}

AIErr SetInteger(AIActionParamValueRef value, ActionParamKeyID key, int32_t in) {
  EDGEHOST_ENTER(kAIActionManagerSuite, 38);
  AIErr error;
  // The type given here must be the one GetInteger asks for, since Get compares the two.
  if (ActionValueBlock* block = Block(value, error)) block->set(key, actionTypeInteger).integer = in;
  return error;
}

AIErr GetReal(AIActionParamValueRef value, ActionParamKeyID key, AIReal* out) {
  EDGEHOST_ENTER(kAIActionManagerSuite, 39);
  if (out == nullptr) return kBadParameterErr;
  AIErr error;
  if (const ActionValue* v = Get(value, key, actionTypeReal, error)) *out = v->real;
  return error;
}

AIErr SetReal(AIActionParamValueRef value, ActionParamKeyID key, AIReal in) {
  EDGEHOST_ENTER(kAIActionManagerSuite, 40);
  AIErr error;
  if (ActionValueBlock* block = Block(value, error)) block->set(key, actionTypeReal).real = in;
  return error;
}

AIErr GetBoolean(AIActionParamValueRef value, ActionParamKeyID key, ASBoolean* out) {
  EDGEHOST_ENTER(kAIActionManagerSuite, 45);
  if (out == nullptr) return kBadParameterErr;
  AIErr error;
  // Whatever nonzero number SetBoolean was given, the answer is 1: a 7 is stored as true and read
  // back as 1.
  if (const ActionValue* v = Get(value, key, actionTypeBool, error)) *out = v->boolean ? 1 : 0;
  return error;
}

AIErr SetBoolean(AIActionParamValueRef value, ActionParamKeyID key, ASBoolean in) {
  EDGEHOST_ENTER(kAIActionManagerSuite, 46);
  AIErr error;
  if (ActionValueBlock* block = Block(value, error)) block->set(key, actionTypeBool).boolean = in != 0;
  return error;
}

} // namespace
} // namespace edgehost

// This body stands outside the edgehost namespace, so the using directive is what lets the short
// names resolve. Slots are assigned by member name, so the order of the lines does not matter.
EDGEHOST_SUITE(AIActionManagerSuite, kAIActionManagerSuite) {
  using namespace edgehost;
  suite.RegisterActionEvent = RegisterActionEvent;
  suite.AINewActionParamType = NewActionParamType;
  suite.AIDeleteActionParamType = DeleteActionParamType;
  suite.AIActionSetTypeKey = SetTypeKey;
  suite.RecordActionEvent = RecordActionEvent;
  suite.InRecordMode = InRecordMode;
  suite.AINewActionParamValue = NewActionParamValue;
  suite.AIDeleteActionParamValue = DeleteActionParamValue;
  suite.AIActionHasKey = HasKey;
  suite.AIActionGetInteger = GetInteger;
  suite.AIActionSetInteger = SetInteger;
  suite.AIActionGetReal = GetReal;
  suite.AIActionSetReal = SetReal;
  suite.AIActionGetBoolean = GetBoolean;
  suite.AIActionSetBoolean = SetBoolean;
}
