#pragma once

#include "sdk/Suite.h"

#define kAIDocumentSuite "AI Document Suite"
#define kAIDocumentSuiteVersion 1010

// The document's setup; the artboard's width and height come first.
struct AIDocumentSetup {
  AIReal width;
  AIReal height;
  AIBoolean showPlacedImages;
  int16_t pageView;
  AIReal outputResolution;
  AIBoolean splitLongPaths;
  AIBoolean useDefaultScreen;
  AIBoolean compatibleGradients;
  AIBoolean printTiles;
  AIBoolean tileFullPages;
};

// Colour models of a document.
enum : int16_t { kDocGrayColor = 0, kDocRGBColor = 1, kDocCMYKColor = 2 };

struct AIDocumentSuite {
  SuiteTrap gap0[7];
  AIErr (*GetDocumentCropBox)(AIRealRect* cropBox);       // 7
  AIErr (*SetDocumentCropBox)(const AIRealRect* cropBox); // 8
  SuiteTrap gap9[4];
  AIErr (*GetDocumentSetup)(AIDocumentSetup* setup); // 13
  SuiteTrap gap14[8];
  // 22: the current document, null when none is open.
  AIErr (*GetDocument)(AIDocumentHandle* document);
  SuiteTrap gap23[3];
  // 26: the ruler origin; the artboard lies at its negation.
  AIErr (*GetDocumentRulerOrigin)(AIRealPoint* origin);
  SuiteTrap gap27[5];
  AIErr (*GetDocumentColorModel)(int16_t* colorModel); // 32
};
EDGE_PIN(AIDocumentSuite, GetDocumentCropBox, 7);
EDGE_PIN(AIDocumentSuite, SetDocumentCropBox, 8);
EDGE_PIN(AIDocumentSuite, GetDocumentSetup, 13);
EDGE_PIN(AIDocumentSuite, GetDocument, 22);
EDGE_PIN(AIDocumentSuite, GetDocumentRulerOrigin, 26);
EDGE_PIN(AIDocumentSuite, GetDocumentColorModel, 32);
EDGE_SUITE_SIZE(AIDocumentSuite);
