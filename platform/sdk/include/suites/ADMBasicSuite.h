#pragma once

#include "sdk/Suite.h"

#define kADMBasicSuite "ADM Basic Suite"
#define kADMBasicSuiteVersion 10

struct ADMBasicSuite {
  SuiteTrap gap0[3];
  // 3: shows a text in the host's error alert and waits for the user.
  void (*ErrorAlert)(const char* text);
  SuiteTrap gap4[6];
  // 10: milliseconds of the host's clock (the framework spaces its error alerts by it).
  uint64_t (*GetTickMilliseconds)();
};
EDGE_PIN(ADMBasicSuite, ErrorAlert, 3);
EDGE_PIN(ADMBasicSuite, GetTickMilliseconds, 10);
EDGE_SUITE_SIZE(ADMBasicSuite);
