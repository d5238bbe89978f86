#pragma once

#include "sdk/Suite.h"

#define kAIRealMathSuite "AI Real Math Suite"
#define kAIRealMathSuiteVersion 1001
#define kAIRealMathSuiteName kAIRealMathSuite

// Answers are values, not error codes.
struct AIRealMathSuite {
  SuiteTrap gap0[30];
  // 30: whether the rectangles overlap (rectangles that only touch do not).
  AIBoolean (*AIRealRectOverlap)(const AIRealRect* a, const AIRealRect* b);
  // 31: their common part; answers whether there is one.
  AIBoolean (*AIRealRectIntersect)(const AIRealRect* a, const AIRealRect* b, AIRealRect* common);
  // 32: whether inner lies inside outer.
  AIBoolean (*AIRealRectInAIRealRect)(const AIRealRect* inner, const AIRealRect* outer);
  SuiteTrap gap33[10];
  // 43: moves the matrix by dx, dy in document space (tx and ty grow by them).
  void (*AIRealMatrixConcatTranslate)(AIRealMatrix* matrix, AIReal dx, AIReal dy);
  SuiteTrap gap44[18];
  // 62, 63: the matrix's horizontal and vertical scale, and its rotation angle in radians.
  void (*AIRealMatrixGetScale)(const AIRealMatrix* matrix, AIReal* h, AIReal* v);
  void (*AIRealMatrixGetRotate)(const AIRealMatrix* matrix, AIReal* angle);
};
EDGE_PIN(AIRealMathSuite, AIRealRectOverlap, 30);
EDGE_PIN(AIRealMathSuite, AIRealRectIntersect, 31);
EDGE_PIN(AIRealMathSuite, AIRealRectInAIRealRect, 32);
EDGE_PIN(AIRealMathSuite, AIRealMatrixConcatTranslate, 43);
EDGE_PIN(AIRealMathSuite, AIRealMatrixGetScale, 62);
EDGE_PIN(AIRealMathSuite, AIRealMatrixGetRotate, 63);
EDGE_SUITE_SIZE(AIRealMathSuite);
