#pragma once

#include "sdk/Suite.h"

#define kSPBlocksSuite "SP Blocks Suite"
#define kSPBlocksSuiteVersion 2

struct SPBlocksSuite {
  SPErr (*AllocateBlock)(size_t size, const char* debugName, void** block);                      // 0
  SPErr (*FreeBlock)(void* block);                                                               // 1
  SPErr (*ReallocateBlock)(void* block, size_t newSize, const char* debugName, void** newBlock); // 2
};
EDGE_PIN(SPBlocksSuite, AllocateBlock, 0);
EDGE_PIN(SPBlocksSuite, FreeBlock, 1);
EDGE_PIN(SPBlocksSuite, ReallocateBlock, 2);
EDGE_SUITE_SIZE(SPBlocksSuite);
