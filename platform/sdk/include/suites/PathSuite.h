#pragma once

#include "sdk/Suite.h"
#include "suites/PathStyles.h"

#define kAIPathSuite "AI Path Suite"
#define kAIPathSuiteVersion 1007

struct AIPathSuite {
  SuiteTrap gap0[4];
  // 4: sets count segments from segNumber on.
  AIErr (*SetPathSegments)(AIArtHandle path, int16_t segNumber, int16_t count,
                           const AIPathSegment segments[]);
  SuiteTrap gap5[2];
  AIErr (*SetPathClosed)(AIArtHandle path, AIBoolean closed); // 7
};
EDGE_PIN(AIPathSuite, SetPathSegments, 4);
EDGE_PIN(AIPathSuite, SetPathClosed, 7);
EDGE_SUITE_SIZE(AIPathSuite);
