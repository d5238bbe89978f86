#pragma once

#include "sdk/Suite.h"

#define kAIUndoSuite "AI Undo Suite"
#define kAIUndoSuiteVersion 1004

struct AIUndoSuite {
  SuiteTrap gap0[1];
  // 1: takes back the document changes of the current message.
  AIErr (*UndoChanges)();
};
EDGE_PIN(AIUndoSuite, UndoChanges, 1);
EDGE_SUITE_SIZE(AIUndoSuite);
