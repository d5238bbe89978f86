#pragma once

#include "sdk/Suite.h"

#define kAINotifierSuite "AI Notifier Suite"
#define kAINotifierSuiteVersion 1002

struct AINotifierSuite {
  // 0: asks for messages of a notifier type; *notifier (may be null) receives the handle.
  AIErr (*AddNotifier)(SPPluginRef self, const char* name, const char* type, AINotifierHandle* notifier);
};
EDGE_PIN(AINotifierSuite, AddNotifier, 0);
EDGE_SUITE_SIZE(AINotifierSuite);
