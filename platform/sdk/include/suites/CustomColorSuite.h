#pragma once

#include "sdk/Suite.h"

namespace ai {
class UnicodeString;
}

#define kAICustomColorSuite "AI Custom Color Suite"
#define kAICustomColorSuiteVersion 1006

struct AICustomColorSuite {
  SuiteTrap gap0[4];
  AIErr (*GetCustomColorName)(AICustomColorHandle color, ai::UnicodeString& name); // 4
  SuiteTrap gap5[3];
  AIErr (*GetCustomColorByName)(const ai::UnicodeString& name, AICustomColorHandle* color); // 8
  SuiteTrap gap9[7];
  // 16: the process colour of a custom colour at a tint: a conversion space and up to four values.
  AIErr (*GetCustomColorTintedProcess)(AICustomColorHandle color, AIReal tint, int32_t* space,
                                       AIReal values[4]);
};
EDGE_PIN(AICustomColorSuite, GetCustomColorName, 4);
EDGE_PIN(AICustomColorSuite, GetCustomColorByName, 8);
EDGE_PIN(AICustomColorSuite, GetCustomColorTintedProcess, 16);
EDGE_SUITE_SIZE(AICustomColorSuite);
