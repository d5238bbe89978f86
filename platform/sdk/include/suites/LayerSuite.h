#pragma once

#include "sdk/Suite.h"

namespace ai {
class UnicodeString;
}

#define kAILayerSuite "AI Layer Suite"
#define kAILayerSuiteVersion 1011

struct AILayerSuite {
  AIErr (*CountLayers)(int32_t* count);                      // 0: top-level layers
  AIErr (*GetNthLayer)(int32_t index, AILayerHandle* layer); // 1: from 0
  SuiteTrap gap2[3];
  AIErr (*GetNextLayer)(AILayerHandle layer, AILayerHandle* next); // 5: next sibling, null after the last
  // 6: a new layer placed relative to a reference layer (null with kPlaceAboveAll).
  AIErr (*InsertLayer)(AILayerHandle reference, AIPaintOrder paintOrder, AILayerHandle* layer);
  SuiteTrap gap7[1];
  AIErr (*GetLayerTitle)(AILayerHandle layer, ai::UnicodeString& title);       // 8
  AIErr (*SetLayerTitle)(AILayerHandle layer, const ai::UnicodeString& title); // 9
  SuiteTrap gap10[2];
  AIErr (*GetLayerVisible)(AILayerHandle layer, AIBoolean* visible); // 12
  SuiteTrap gap13[4];
  AIErr (*SetLayerEditable)(AILayerHandle layer, AIBoolean editable); // 17
  SuiteTrap gap18[7];
  AIErr (*LayerHasArt)(AILayerHandle layer, AIBoolean* hasArt); // 25
  SuiteTrap gap26[8];
  AIErr (*GetLayerFirstChild)(AILayerHandle layer, AILayerHandle* child); // 34: null when none
};
EDGE_PIN(AILayerSuite, CountLayers, 0);
EDGE_PIN(AILayerSuite, GetNthLayer, 1);
EDGE_PIN(AILayerSuite, GetNextLayer, 5);
EDGE_PIN(AILayerSuite, InsertLayer, 6);
EDGE_PIN(AILayerSuite, GetLayerTitle, 8);
EDGE_PIN(AILayerSuite, SetLayerTitle, 9);
EDGE_PIN(AILayerSuite, GetLayerVisible, 12);
EDGE_PIN(AILayerSuite, SetLayerEditable, 17);
EDGE_PIN(AILayerSuite, LayerHasArt, 25);
EDGE_PIN(AILayerSuite, GetLayerFirstChild, 34);
EDGE_SUITE_SIZE(AILayerSuite);
