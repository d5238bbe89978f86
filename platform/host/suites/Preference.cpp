// Preferences by prefix and key; a null prefix is the host's own.
#include <algorithm>

#include "../src/HostImpl.h"

namespace edgehost {
namespace {

using Key = std::pair<std::string, std::string>;

// The stored preference of that type, null when the key holds nothing; error for bad arguments or
// a key that holds another type.
Preference* Find(const char* prefix, const char* key, Preference::Type type, AIErr& error) {
  error = kNoErr;
  if (key == nullptr) {
    error = kBadParameterErr;
    return nullptr;
  }
  auto& all = Host::current().impl().preferences;
  auto it = all.find(Key{prefix ? prefix : "", key});
  if (it == all.end()) return nullptr;
  if (it->second.type != type) {
    error = kBadParameterErr;
    return nullptr;
  }
  return &it->second;
}

AIErr Put(const char* prefix, const char* key, const Preference& value) {
  if (key == nullptr) return kBadParameterErr;
  Host::current().impl().preferences[Key{prefix ? prefix : "", key}] = value;
  return kNoErr;
}

AIErr GetBoolean(const char* prefix, const char* key, ASBoolean* value) {
  EDGEHOST_ENTER(kAIPreferenceSuite, 0);
  if (value == nullptr) return kBadParameterErr;
  AIErr error;
  if (Preference* p = Find(prefix, key, Preference::Boolean, error)) *value = p->boolean ? 1 : 0;
  return error;
}

AIErr PutBoolean(const char* prefix, const char* key, ASBoolean value) {
  EDGEHOST_ENTER(kAIPreferenceSuite, 1);
  Preference p;
  p.type = Preference::Boolean;
  p.boolean = value != 0;
  return Put(prefix, key, p);
}

AIErr GetInteger(const char* prefix, const char* key, int32_t* value) {
  EDGEHOST_ENTER(kAIPreferenceSuite, 2);
  if (value == nullptr) return kBadParameterErr;
  AIErr error;
  if (Preference* p = Find(prefix, key, Preference::Integer, error)) *value = p->integer;
  return error;
}

AIErr PutInteger(const char* prefix, const char* key, int32_t value) {
  EDGEHOST_ENTER(kAIPreferenceSuite, 3);
  Preference p;
  p.type = Preference::Integer;
  p.integer = value;
  return Put(prefix, key, p);
}

AIErr GetReal(const char* prefix, const char* key, double* value) {
  EDGEHOST_ENTER(kAIPreferenceSuite, 4);
  if (value == nullptr) return kBadParameterErr;
  AIErr error;
  if (Preference* p = Find(prefix, key, Preference::Real, error)) *value = p->real;
  return error;
}

AIErr PutReal(const char* prefix, const char* key, double value) {
  EDGEHOST_ENTER(kAIPreferenceSuite, 5);
  Preference p;
  p.type = Preference::Real;
  p.real = value;
  return Put(prefix, key, p);
}

AIErr GetString(const char* prefix, const char* key, char* buffer, uint32_t size) {
  EDGEHOST_ENTER(kAIPreferenceSuite, 10);
  if (buffer == nullptr || size == 0) return kBadParameterErr;
  AIErr error;
  if (Preference* p = Find(prefix, key, Preference::String, error)) {
    std::size_t n = std::min<std::size_t>(p->text.size(), size);
    std::memcpy(buffer, p->text.data(), n);
    if (n < size) buffer[n] = '\0';
  }
  return error;
}

AIErr PutString(const char* prefix, const char* key, const char* text, uint32_t length) {
  EDGEHOST_ENTER(kAIPreferenceSuite, 11);
  if (text == nullptr && length != 0) return kBadParameterErr;
  Preference p;
  p.type = Preference::String;
  p.text.assign(text ? text : "", length);
  return Put(prefix, key, p);
}

} // namespace
} // namespace edgehost

EDGEHOST_SUITE(AIPreferenceSuite, kAIPreferenceSuite) {
  using namespace edgehost;
  suite.GetBooleanPreference = GetBoolean;
  suite.PutBooleanPreference = PutBoolean;
  suite.GetIntegerPreference = GetInteger;
  suite.PutIntegerPreference = PutInteger;
  suite.GetRealPreference = GetReal;
  suite.PutRealPreference = PutReal;
  suite.GetStringPreference = GetString;
  suite.PutStringPreference = PutString;
}
