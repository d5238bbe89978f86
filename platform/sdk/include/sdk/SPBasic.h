// The host's basic suite, handed to the plug-in in every message: acquire and release other suites.
#pragma once

#include "sdk/Suite.h"

#define kSPBasicSuite "SP Basic Suite"
#define kSPBasicSuiteVersion 4

struct SPBasicSuite {
  // 0: looks a suite up by name and version; fills *suite with its table or answers an error.
  SPErr (*AcquireSuite)(const char* name, int32_t version, const void** suite);
  // 1: gives back one acquisition of the suite.
  SPErr (*ReleaseSuite)(const char* name, int32_t version);
  // 2: whether two caller or selector strings are the same.
  ASBoolean (*IsEqual)(const char* token1, const char* token2);
  // 3, 4: memory of the host's allocator.
  SPErr (*AllocateBlock)(size_t size, void** block);
  SPErr (*FreeBlock)(void* block);
};
EDGE_PIN(SPBasicSuite, AcquireSuite, 0);
EDGE_PIN(SPBasicSuite, ReleaseSuite, 1);
EDGE_PIN(SPBasicSuite, IsEqual, 2);
EDGE_PIN(SPBasicSuite, AllocateBlock, 3);
EDGE_PIN(SPBasicSuite, FreeBlock, 4);
