#pragma once

#include "sdk/Suite.h"

#define kAIPreferenceSuite "AI Preference Suite"
#define kAIPreferenceSuiteVersion 1004

// Preferences by prefix (null for the host's own) and key. A read of a key that holds nothing
// answers 0 and leaves the variable or buffer as it was.
struct AIPreferenceSuite {
  AIErr (*GetBooleanPreference)(const char* prefix, const char* key, ASBoolean* value); // 0
  AIErr (*PutBooleanPreference)(const char* prefix, const char* key, ASBoolean value);  // 1
  AIErr (*GetIntegerPreference)(const char* prefix, const char* key, int32_t* value);   // 2
  AIErr (*PutIntegerPreference)(const char* prefix, const char* key, int32_t value);    // 3
  AIErr (*GetRealPreference)(const char* prefix, const char* key, double* value);       // 4
  AIErr (*PutRealPreference)(const char* prefix, const char* key, double value);        // 5
  SuiteTrap gap6[4];
  // 10: copies at most size bytes of the stored text into buffer, with a terminating zero only
  // when there is room for it.
  AIErr (*GetStringPreference)(const char* prefix, const char* key, char* buffer, uint32_t size);
  // 11: stores length bytes of text (no terminating zero needed).
  AIErr (*PutStringPreference)(const char* prefix, const char* key, const char* text, uint32_t length);
};
EDGE_PIN(AIPreferenceSuite, GetBooleanPreference, 0);
EDGE_PIN(AIPreferenceSuite, PutBooleanPreference, 1);
EDGE_PIN(AIPreferenceSuite, GetIntegerPreference, 2);
EDGE_PIN(AIPreferenceSuite, PutIntegerPreference, 3);
EDGE_PIN(AIPreferenceSuite, GetRealPreference, 4);
EDGE_PIN(AIPreferenceSuite, PutRealPreference, 5);
EDGE_PIN(AIPreferenceSuite, GetStringPreference, 10);
EDGE_PIN(AIPreferenceSuite, PutStringPreference, 11);
EDGE_SUITE_SIZE(AIPreferenceSuite);
