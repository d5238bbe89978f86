#pragma once

#include "sdk/Suite.h"

#define kAIShapeConstructionSuite "AI Shape Construction Suite"
#define kAIShapeConstructionSuiteVersion 1004

struct AIShapeConstructionSuite {
  SuiteTrap gap0[3];
  // 3: an oval of the given size at a point; centered puts its centre on the point, reversed
  // reverses its direction, circumscribed makes the size that of the oval itself.
  AIErr (*NewPointSizeOval)(AIReal pointH, AIReal pointV, AIReal sizeH, AIReal sizeV, AIBoolean centered,
                            AIBoolean reversed, AIBoolean circumscribed, AIArtHandle* art);
  SuiteTrap gap4[2];
  // 6: a closed rectangle by its edges.
  AIErr (*NewRect)(AIReal top, AIReal left, AIReal bottom, AIReal right, AIBoolean reversed,
                   AIArtHandle* art);
  // 7: a closed rectangle of the given width and height centred on a point.
  AIErr (*NewCenteredRect)(AIReal centerH, AIReal centerV, AIReal width, AIReal height, AIBoolean reversed,
                           AIArtHandle* art);
};
EDGE_PIN(AIShapeConstructionSuite, NewPointSizeOval, 3);
EDGE_PIN(AIShapeConstructionSuite, NewRect, 6);
EDGE_PIN(AIShapeConstructionSuite, NewCenteredRect, 7);
EDGE_SUITE_SIZE(AIShapeConstructionSuite);
