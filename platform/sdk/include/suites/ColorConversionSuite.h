#pragma once

#include "sdk/Suite.h"
#include "suites/Colors.h"

#define kAIColorConversionSuite "AI Color Conversion Suite"
#define kAIColorConversionSuiteVersion 1008

struct AIColorConversionSuite {
  SuiteTrap gap0[2];
  // 2: converts one colour between conversion spaces.
  AIErr (*ConvertSampleColor)(AIColorConversionSpace srcSpace, const AISampleComponent* srcColor,
                              AIColorConversionSpace dstSpace, AISampleComponent* dstColor,
                              const AIColorConvertOptions* options, ASBoolean* inGamut);
};
EDGE_PIN(AIColorConversionSuite, ConvertSampleColor, 2);
EDGE_SUITE_SIZE(AIColorConversionSuite);
