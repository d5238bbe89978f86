#pragma once

#include "TELVAR_FinishingParameters.h"
#include "TELVAR_GeneratedArt.h"
#include "TELVAR_Progress.h"

namespace telvar_fl {

// Appends the whole finishing of one run for the trim rectangle to out, in this order: the pieces
// of the bleed's fill style, the trim marks, the fold marks, the corner marks, the grommets.
// Lengths arrive already divided by the document scale; the scale only sets the mark thickness.
// progress may be null; with a sink it receives 0.0, 0.8 and 1.0, and a cancellation raises
// CancelledException, leaving the pieces appended so far in out.
void GenerateArt(const Rect& trim, const FinishingParameters& params, GeneratedArtSequence* out,
                 ProgressCallback* progress);

} // namespace telvar_fl
