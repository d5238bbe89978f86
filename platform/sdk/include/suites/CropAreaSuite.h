#pragma once

#include "sdk/Suite.h"

#define kAICropAreaSuite "AI Crop Area Suite"
#define kAICropAreaSuiteVersion 1001

struct AICropAreaSuite {
  // 0: the number of crop areas; -1 when the document has none.
  AIErr (*GetCount)(int32_t* count);
};
EDGE_PIN(AICropAreaSuite, GetCount, 0);
EDGE_SUITE_SIZE(AICropAreaSuite);
