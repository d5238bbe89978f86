// The one bridge between the engine's colours and the host's colour record and RGB.
// Components are fractions from 0 to 1 on both sides; values cross unchanged but for
// the narrowing to single precision on the way to the host.
#pragma once

#include "TELVAR_Color.h"
#include "suites/Colors.h"

namespace telvar_fl {

// Gray, RGB, CMYK or a named custom colour at a tint, as the host's colour record.
// A custom colour the host does not know gets a null colour handle.
AIColor ToAIColor(telvar_fl::Color color);

// The host's gray, three-colour, four-colour and custom colours; any other kind
// (pattern, gradient, none) becomes RGB black.
telvar_fl::Color FromAIColor(AIColor color);

// The colour in RGB, through the host's colour conversion; an RGB colour comes back
// as it is, without asking the host. The answer always has three components and no name.
telvar_fl::Color GetRGBColor(telvar_fl::Color color);

} // namespace telvar_fl
