#pragma once

#include "sdk/Suite.h"

#define kAIBlockSuite "AI Block Suite"
#define kAIBlockSuiteVersion 1002
#define kAIBlockSuiteName kAIBlockSuite

struct AIBlockSuite {
  AIErr (*AllocateBlock)(size_t size, void** block); // 0
  AIErr (*DisposeBlock)(void* block);                // 1
};
EDGE_PIN(AIBlockSuite, AllocateBlock, 0);
EDGE_PIN(AIBlockSuite, DisposeBlock, 1);
EDGE_SUITE_SIZE(AIBlockSuite);
