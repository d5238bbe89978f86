// One finishing run on the current document.
#pragma once

#include "TELVAR_Geometry.h"
#include "sdk/Messages.h"

namespace telvar_el {

class IllustratorFinishingParameters;

// The document's crop box in points, or its artboard when it has no crop area.
telvar_fl::Rect ArtTrimBox();

// Generates the finishing for the trim box, makes the finishing layer, grows the crop
// box by the active bleed and draws every piece under the host's progress bar. A cancel
// takes back the run's document changes and returns normally; other failures pass on
// to the caller, an unexpected kind of failure after an alert.
void Execute(const IllustratorFinishingParameters& parameters, SPMessageData* message);

} // namespace telvar_el
