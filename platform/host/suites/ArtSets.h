// Art sets as the suites that take one (rasterizing, flattening) read them.
#pragma once

#include <vector>

#include "sdk/Types.h"

namespace edgehost {

constexpr const char* kArtSetKind = "artSet";

// The art handles of a live art set in the order they were added, null for a null or stale set.
// The set is a snapshot: a member removed from the document since keeps its (now stale) handle.
const std::vector<AIArtHandle>* ArtSetMembers(AIArtSet set);

} // namespace edgehost
