#pragma once

#include "sdk/Suite.h"
#include "suites/RasterRecords.h"

#define kAIRasterizeSuite "AI Rasterize Suite"
#define kAIRasterizeSuiteVersion 1007
#define kAIRasterizeSuiteName kAIRasterizeSuite

struct AIRasterizeSuite {
  SuiteTrap gap0[1];
  // 1: a new raster of the set's look inside bounds, placed relative to reference; progress is
  // called during the work, and its answer 0 stops it.
  AIErr (*Rasterize)(AIArtSet set, const AIRasterizeSettings* settings, const AIRealRect* bounds,
                     AIPaintOrder paintOrder, AIArtHandle reference, AIArtHandle* raster,
                     AIRasterizeProgressProc progress);
};
EDGE_PIN(AIRasterizeSuite, Rasterize, 1);
EDGE_SUITE_SIZE(AIRasterizeSuite);
