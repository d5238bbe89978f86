#pragma once

// The ranges the finishing dialog offers, in its own units: lengths in inches, counts and the
// scale as whole numbers. The dialog holds every field within them; a host that takes the
// settings from anywhere else (a parameter file) refuses what lies past them.

namespace telvar_fl {

// Grommets on a side in count mode, both end grommets included.
constexpr double kMinimumGrommetCount = 2.0;
constexpr double kMaximumGrommetCount = 1000.0;
// The approximate spacing in spacing mode runs from the grommet size up to this.
constexpr double kMaximumGrommetSpacingInches = 1000.0;
constexpr double kMinimumGrommetSizeInches = 4.0 / 72.0;
constexpr double kMaximumGrommetSizeInches = 20.0;
constexpr double kMaximumGrommetInsetInches = 20.0;
constexpr int kMinimumScale = 1;
constexpr int kMaximumScale = 36;

// A bleed offset runs from 0 to the trim box's height for the top and bottom sides and to its
// width for the left and right ones (any unit, as the trim box's size is given).
constexpr double MaximumBleedOffset(bool topOrBottom, double trimWidth, double trimHeight) {
  return topOrBottom ? trimHeight : trimWidth;
}

} // namespace telvar_fl
