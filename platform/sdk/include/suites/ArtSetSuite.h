#pragma once

#include "sdk/Suite.h"

#define kAIArtSetSuite "AI Art Set Suite"
#define kAIArtSetSuiteVersion 1006

struct AIArtSetSuite {
  AIErr (*NewArtSet)(AIArtSet* set);                                   // 0
  AIErr (*DisposeArtSet)(AIArtSet* set);                               // 1: not the art in it
  AIErr (*CountArtSet)(AIArtSet set, int32_t* count);                  // 2
  AIErr (*IndexArtSet)(AIArtSet set, int32_t index, AIArtHandle* art); // 3
  SuiteTrap gap4[3];
  AIErr (*LayerArtSet)(AILayerHandle layer, AIArtSet set); // 7: the art of a layer
  SuiteTrap gap8[4];
  AIErr (*AddArtToArtSet)(AIArtSet set, AIArtHandle art); // 12
};
EDGE_PIN(AIArtSetSuite, NewArtSet, 0);
EDGE_PIN(AIArtSetSuite, DisposeArtSet, 1);
EDGE_PIN(AIArtSetSuite, CountArtSet, 2);
EDGE_PIN(AIArtSetSuite, IndexArtSet, 3);
EDGE_PIN(AIArtSetSuite, LayerArtSet, 7);
EDGE_PIN(AIArtSetSuite, AddArtToArtSet, 12);
EDGE_SUITE_SIZE(AIArtSetSuite);
