#pragma once

#include "sdk/Suite.h"

namespace ai {
class UnicodeString;
}

#define kAIArtSuite "AI Art Suite"
#define kAIArtSuiteVersion 1013

// Attribute bits of art.
enum : int32_t { kArtSelected = 1, kArtLocked = 2, kArtHidden = 4, kArtIsClipMask = 0x1000 };

struct AIArtSuite {
  // 0: new art of a type placed relative to a reference (null with kPlaceAboveAll).
  AIErr (*NewArt)(AIArtType type, AIPaintOrder paintOrder, AIArtHandle reference, AIArtHandle* art);
  AIErr (*DisposeArt)(AIArtHandle art);                                                 // 1
  AIErr (*ReorderArt)(AIArtHandle art, AIPaintOrder paintOrder, AIArtHandle reference); // 2
  AIErr (*DuplicateArt)(AIArtHandle art, AIPaintOrder paintOrder, AIArtHandle reference,
                        AIArtHandle* copy);                                    // 3
  AIErr (*GetFirstArtOfLayer)(AILayerHandle layer, AIArtHandle* group);        // 4: the layer's art group
  AIErr (*GetLayerOfArt)(AIArtHandle art, AILayerHandle* layer);               // 5
  AIErr (*GetArtType)(AIArtHandle art, AIArtType* type);                       // 6
  AIErr (*GetArtUserAttr)(AIArtHandle art, int32_t mask, int32_t* attributes); // 7
  AIErr (*SetArtUserAttr)(AIArtHandle art, int32_t mask, int32_t attributes);  // 8
  SuiteTrap gap9[1];
  AIErr (*GetArtFirstChild)(AIArtHandle art, AIArtHandle* child); // 10
  AIErr (*GetArtSibling)(AIArtHandle art, AIArtHandle* sibling);  // 11
  SuiteTrap gap12[1];
  AIErr (*GetArtBounds)(AIArtHandle art, AIRealRect* bounds); // 13
  SuiteTrap gap14[19];
  AIErr (*SetArtName)(AIArtHandle art, const ai::UnicodeString& name);                     // 33
  AIErr (*GetArtName)(AIArtHandle art, ai::UnicodeString& name, ASBoolean* isDefaultName); // 34
};
EDGE_PIN(AIArtSuite, NewArt, 0);
EDGE_PIN(AIArtSuite, DisposeArt, 1);
EDGE_PIN(AIArtSuite, ReorderArt, 2);
EDGE_PIN(AIArtSuite, DuplicateArt, 3);
EDGE_PIN(AIArtSuite, GetFirstArtOfLayer, 4);
EDGE_PIN(AIArtSuite, GetLayerOfArt, 5);
EDGE_PIN(AIArtSuite, GetArtType, 6);
EDGE_PIN(AIArtSuite, GetArtUserAttr, 7);
EDGE_PIN(AIArtSuite, SetArtUserAttr, 8);
EDGE_PIN(AIArtSuite, GetArtFirstChild, 10);
EDGE_PIN(AIArtSuite, GetArtSibling, 11);
EDGE_PIN(AIArtSuite, GetArtBounds, 13);
EDGE_PIN(AIArtSuite, SetArtName, 33);
EDGE_PIN(AIArtSuite, GetArtName, 34);
EDGE_SUITE_SIZE(AIArtSuite);
