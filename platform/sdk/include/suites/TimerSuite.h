#pragma once

#include "sdk/Suite.h"

#define kAITimerSuite "AI Timer Suite"
#define kAITimerSuiteVersion 1003

struct AITimerSuite {
  // 0: adds a timer with a period in ticks (1/60 s); timer may be null.
  AIErr (*AddTimer)(SPPluginRef self, const char* name, int32_t period, AITimerHandle* timer);
};
EDGE_PIN(AITimerSuite, AddTimer, 0);
EDGE_SUITE_SIZE(AITimerSuite);
