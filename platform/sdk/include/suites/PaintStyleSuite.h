#pragma once

#include "sdk/Suite.h"
#include "suites/Colors.h"

#define kAIPaintStyleSuite "AI Paint Style Suite"
#define kAIPaintStyleSuiteVersion 1007

struct AIPaintStyleSuite {
  SuiteTrap gap0[25];
  // 25: the host's colour picker over a starting colour; true when the user accepted a colour,
  // which *color then holds (a boolean, not an error code).
  ASBoolean (*DisplayColorPicker)(AIColor* color);
};
EDGE_PIN(AIPaintStyleSuite, DisplayColorPicker, 25);
EDGE_SUITE_SIZE(AIPaintStyleSuite);
