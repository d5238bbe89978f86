// Art styles and their parser.
#pragma once

#include "sdk/Suite.h"

#define kAIArtStyleSuite "AI Art Style Suite"
#define kAIArtStyleSuiteVersion 1004
#define kAIArtStyleSuiteName kAIArtStyleSuite

struct AIArtStyleSuite {
  SuiteTrap gap0[1];
  AIErr (*GetArtStyle)(AIArtHandle art, AIArtStyleHandle* style); // 1
  SuiteTrap gap2[4];
  AIErr (*SetArtStyle)(AIArtHandle art, AIArtStyleHandle style); // 6
  SuiteTrap gap7[18];
  AIErr (*ExpandArtStyle)(AIArtHandle art); // 25: appearance into plain art
};
EDGE_PIN(AIArtStyleSuite, GetArtStyle, 1);
EDGE_PIN(AIArtStyleSuite, SetArtStyle, 6);
EDGE_PIN(AIArtStyleSuite, ExpandArtStyle, 25);
EDGE_SUITE_SIZE(AIArtStyleSuite);

#define kAIArtStyleParserSuite "AI Art Style Parser Suite"
#define kAIArtStyleParserSuiteVersion 1004
#define kAIArtStyleParserSuiteName kAIArtStyleParserSuite

struct AIArtStyleParserSuite {
  AIErr (*NewParser)(AIStyleParser* parser);                         // 0
  AIErr (*DisposeParser)(AIStyleParser parser);                      // 1
  AIErr (*ParseStyle)(AIStyleParser parser, AIArtStyleHandle style); // 2
  SuiteTrap gap3[2];
  // 5, 6, 7: counts of the parsed style (not error codes): its effects before the paint, its
  // effects after the paint, its paint fields.
  int32_t (*CountPreEffects)(AIStyleParser parser);
  int32_t (*CountPostEffects)(AIStyleParser parser);
  int32_t (*CountPaintFields)(AIStyleParser parser);
  SuiteTrap gap8[22];
  AIErr (*CreateNewStyle)(AIStyleParser parser, AIArtStyleHandle* style); // 30
};
EDGE_PIN(AIArtStyleParserSuite, NewParser, 0);
EDGE_PIN(AIArtStyleParserSuite, DisposeParser, 1);
EDGE_PIN(AIArtStyleParserSuite, ParseStyle, 2);
EDGE_PIN(AIArtStyleParserSuite, CountPreEffects, 5);
EDGE_PIN(AIArtStyleParserSuite, CountPostEffects, 6);
EDGE_PIN(AIArtStyleParserSuite, CountPaintFields, 7);
EDGE_PIN(AIArtStyleParserSuite, CreateNewStyle, 30);
EDGE_SUITE_SIZE(AIArtStyleParserSuite);
