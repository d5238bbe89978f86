#pragma once

#include "sdk/Suite.h"
#include "suites/PathStyles.h"

#define kAIPathStyleSuite "AI Path Style Suite"
#define kAIPathStyleSuiteVersion 1009

struct AIPathStyleSuite {
  SuiteTrap gap0[1];
  AIErr (*SetPathStyle)(AIArtHandle art, const AIPathStyle* style); // 1
};
EDGE_PIN(AIPathStyleSuite, SetPathStyle, 1);
EDGE_SUITE_SIZE(AIPathStyleSuite);
