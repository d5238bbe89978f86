#pragma once

#include "sdk/Suite.h"
#include "suites/RasterRecords.h"

#define kAIRasterSuite "AI Raster Suite"
#define kAIRasterSuiteVersion 1008
#define kAIRasterSuiteName kAIRasterSuite

struct AIRasterSuite {
  AIErr (*GetRasterInfo)(AIArtHandle raster, AIRasterRecord* info);       // 0
  AIErr (*SetRasterInfo)(AIArtHandle raster, const AIRasterRecord* info); // 1
  SuiteTrap gap2[2];
  AIErr (*GetRasterMatrix)(AIArtHandle raster, AIRealMatrix* matrix);       // 4
  AIErr (*SetRasterMatrix)(AIArtHandle raster, const AIRealMatrix* matrix); // 5
  SuiteTrap gap6[2];
  // 8: copies the raster's pixels of artSlice into the tile, at workSlice of the tile.
  AIErr (*GetRasterTile)(AIArtHandle raster, const AISlice* artSlice, AITile* tile, const AISlice* workSlice);
  // 9: copies the tile's pixels of workSlice into the raster, at artSlice.
  AIErr (*SetRasterTile)(AIArtHandle raster, const AISlice* artSlice, const AITile* tile,
                         const AISlice* workSlice);
};
EDGE_PIN(AIRasterSuite, GetRasterInfo, 0);
EDGE_PIN(AIRasterSuite, SetRasterInfo, 1);
EDGE_PIN(AIRasterSuite, GetRasterMatrix, 4);
EDGE_PIN(AIRasterSuite, SetRasterMatrix, 5);
EDGE_PIN(AIRasterSuite, GetRasterTile, 8);
EDGE_PIN(AIRasterSuite, SetRasterTile, 9);
EDGE_SUITE_SIZE(AIRasterSuite);
