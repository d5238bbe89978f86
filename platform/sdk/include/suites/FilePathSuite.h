#pragma once

#include "sdk/Suite.h"

namespace ai {
class UnicodeString;
}

#define kAIFilePathSuite "AI File Path Suite"
#define kAIFilePathSuiteVersion 1002

struct AIFilePathSuite {
  // 0: a new path from a platform file reference.
  AIErr (*NewFromPlatformReference)(const SPPlatformFileReference* location, AIFilePathHandle* path);
  AIErr (*DisposePath)(AIFilePathHandle path);                      // 1
  AIErr (*CopyPath)(AIFilePathHandle path, AIFilePathHandle* copy); // 2
  // 3: the folder that holds the path, ending with a separator.
  AIErr (*GetDirectory)(AIFilePathHandle path, ASBoolean displayName, ai::UnicodeString& out);
  // 4: the whole path.
  AIErr (*GetFullPath)(AIFilePathHandle path, ai::UnicodeString& out);
};
EDGE_PIN(AIFilePathSuite, NewFromPlatformReference, 0);
EDGE_PIN(AIFilePathSuite, DisposePath, 1);
EDGE_PIN(AIFilePathSuite, CopyPath, 2);
EDGE_PIN(AIFilePathSuite, GetDirectory, 3);
EDGE_PIN(AIFilePathSuite, GetFullPath, 4);
EDGE_SUITE_SIZE(AIFilePathSuite);
