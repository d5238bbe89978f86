// Groups, opacity masks and the transparency flattener.
#pragma once

#include "sdk/Suite.h"
#include "suites/RasterRecords.h"

#define kAIGroupSuite "AI Group Suite"
#define kAIGroupSuiteVersion 1003
#define kAIGroupSuiteName kAIGroupSuite

struct AIGroupSuite {
  AIErr (*GetGroupClipped)(AIArtHandle group, AIBoolean* clipped); // 0: whether it is a clip group
  AIErr (*SetGroupClipped)(AIArtHandle group, AIBoolean clipped);  // 1
};
EDGE_PIN(AIGroupSuite, GetGroupClipped, 0);
EDGE_PIN(AIGroupSuite, SetGroupClipped, 1);
EDGE_SUITE_SIZE(AIGroupSuite);

#define kAIMaskSuite "AI Mask Suite"
#define kAIMaskSuiteVersion 1003
#define kAIMaskSuiteName kAIMaskSuite

struct AIMaskSuite {
  SuiteTrap gap0[2];
  AIErr (*GetMask)(AIArtHandle art, AIMaskRef* mask); // 2: null when the art has none
  SuiteTrap gap3[9];
  AIArtHandle (*GetArt)(AIMaskRef mask); // 12: the mask's art (not an error code)
};
EDGE_PIN(AIMaskSuite, GetMask, 2);
EDGE_PIN(AIMaskSuite, GetArt, 12);
EDGE_SUITE_SIZE(AIMaskSuite);

#define kAIMaskFlattenerSuite "AI Mask Flattener Suite"
#define kAIMaskFlattenerSuiteVersion 1003
#define kAIMaskFlattenerSuiteName kAIMaskFlattenerSuite

struct AIMaskFlattenerSuite {
  // 0: flattens the transparency of the set's art and places the result relative to reference.
  AIErr (*FlattenArt)(AIArtSet set, const AIFlatteningOptions* options, AIPaintOrder paintOrder,
                      AIArtHandle reference);
  SuiteTrap gap1[4];
  AIErr (*ReportError)(AIErr error); // 5: tells the user about a flattening error
};
EDGE_PIN(AIMaskFlattenerSuite, FlattenArt, 0);
EDGE_PIN(AIMaskFlattenerSuite, ReportError, 5);
EDGE_SUITE_SIZE(AIMaskFlattenerSuite);
