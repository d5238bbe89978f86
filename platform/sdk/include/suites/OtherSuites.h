// Suites whose functions no code calls yet: plain tables of traps. A suite that gains callers gets
// a header of its own (see MenuSuite.h) and leaves this list.
#pragma once

#include "sdk/Suite.h"

#define EDGE_TRAP_SUITE(Type, suiteName, suiteVersion) \
  typedef TrapOnlySuite Type;                          \
  constexpr const char* k##Type##Name = suiteName;     \
  constexpr int32_t k##Type##Version = suiteVersion

EDGE_TRAP_SUITE(SPAccessSuite, "SP Access Suite", 3);
EDGE_TRAP_SUITE(AIAppContextSuite, "AI Context Suite", 1004);
EDGE_TRAP_SUITE(AIFoldersSuite, "AI Folders Suite", 1003);
EDGE_TRAP_SUITE(AIPlacedSuite, "AI Placed Suite", 1006);
EDGE_TRAP_SUITE(AILayerListSuite, "AI Layer List", 1002);
EDGE_TRAP_SUITE(AISwatchListSuite, "AI Swatch List Suite", 1005);
EDGE_TRAP_SUITE(AIDocumentViewSuite, "AI Document View Suite", 1009);
EDGE_TRAP_SUITE(AISymbolSuite, "AI Symbol Suite", 1004);
EDGE_TRAP_SUITE(AIDictionarySuite, "AI Dictionary Suite", 1006);
EDGE_TRAP_SUITE(AIDictionaryIteratorSuite, "AI Dictionary Iterator Suite", 1001);
EDGE_TRAP_SUITE(AILiveEffectSuite, "AI Live Effect Suite", 1004);
EDGE_TRAP_SUITE(AIDocumentListSuite, "AI Document List Suite", 1005);
EDGE_TRAP_SUITE(SPInterfaceSuite, "SP Interface Suite", 2);
EDGE_TRAP_SUITE(SPRuntimeSuite, "SP Runtime Suite", 5);

#undef EDGE_TRAP_SUITE
