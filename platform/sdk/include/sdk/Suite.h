// Support for suites: a suite is a struct of function pointers; every position that code calls is
// pinned with EDGE_PIN so a change of layout fails to compile. Positions nobody calls are traps:
// the host fills them with functions that log "unexpected call: <suite> #N" and answer
// kUnexpectedCallErr.
#pragma once

#include <cstddef>

#include "sdk/Types.h"

// A position of a suite table that no code is meant to call.
typedef ASErr (*SuiteTrap)();

// Every suite table is at most this many entries long; the host allocates this many for each suite.
constexpr std::size_t kSuiteMaxEntries = 64;

// The formatter splits this message differently on each run: it keeps the one line.
// clang-format off
#define EDGE_PIN(Suite, field, N) \
  static_assert(offsetof(Suite, field) == (N) * sizeof(void*), #Suite "::" #field " must sit at position " #N)
// clang-format on

#define EDGE_SUITE_SIZE(Suite) \
  static_assert(sizeof(Suite) <= kSuiteMaxEntries * sizeof(void*), #Suite " is too long")

// A suite whose functions no code calls yet: kSuiteMaxEntries traps.
struct TrapOnlySuite {
  SuiteTrap entry[kSuiteMaxEntries];
};
