#pragma once

#include <cstdint>
#include <vector>

namespace telvar_fl {

// The most interior grommets one row may get. Input that would need more (a spacing that is tiny
// for its row, a count near the 32-bit limit) gives the row no interior grommets at all, so no
// setting can make a run take unbounded time or memory. See the reasoning at the definition.
extern const std::uint32_t MaxInteriorGrommetsPerRow;

// Appends `number` positions strictly between start and end at equal steps. Appends nothing when
// number is above MaxInteriorGrommetsPerRow.
void ComputeGrommetCentersByNumber(double start, double end, unsigned int number,
                                   std::vector<double>* centres);

// Appends the positions strictly between start and end for the whole number of equal intervals
// whose length is nearest to spacing (a tie takes more intervals). Appends nothing for a spacing
// that is not a number above zero, for a spacing longer than the row, for a row whose length is
// not finite, and when more than MaxInteriorGrommetsPerRow positions would be needed.
void ComputeGrommetCentersBySpacing(double start, double end, double spacing, std::vector<double>* centres);

} // namespace telvar_fl
