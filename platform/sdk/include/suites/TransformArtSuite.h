#pragma once

#include "sdk/Suite.h"

#define kAITransformArtSuite "AI Transform Art Suite"
#define kAITransformArtSuiteVersion 1001

struct AITransformArtSuite {
  // 0: transforms art (a group with all it holds) by a matrix.
  AIErr (*TransformArt)(AIArtHandle art, const AIRealMatrix* matrix, AIReal lineScale, int32_t flags);
};
EDGE_PIN(AITransformArtSuite, TransformArt, 0);
EDGE_SUITE_SIZE(AITransformArtSuite);
