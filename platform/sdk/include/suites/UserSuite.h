#pragma once

#include "sdk/Suite.h"

namespace ai {
class UnicodeString;
}

#define kAIUserSuite "AI User Suite"
#define kAIUserSuiteVersion 1008

struct AIUserSuite {
  // 0: whether the user asked to cancel (a boolean, not an error code).
  AIBoolean (*Cancel)();
  AIErr (*UpdateProgress)(int32_t current, int32_t max);   // 1
  AIErr (*SetProgressText)(const ai::UnicodeString& text); // 2
  AIErr (*CloseProgress)();                                // 3
  SuiteTrap gap4[11];
  AIErr (*AppIdle)(); // 15: lets the host refresh
};
EDGE_PIN(AIUserSuite, Cancel, 0);
EDGE_PIN(AIUserSuite, UpdateProgress, 1);
EDGE_PIN(AIUserSuite, SetProgressText, 2);
EDGE_PIN(AIUserSuite, CloseProgress, 3);
EDGE_PIN(AIUserSuite, AppIdle, 15);
EDGE_SUITE_SIZE(AIUserSuite);
