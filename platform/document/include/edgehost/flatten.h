// The transparency flattener: art of a document with an opacity below 1 or an opacity mask becomes
// opaque art that looks the same over white paper.
#pragma once

#include <vector>

#include "edgehost/document.h"

namespace edgehost {

struct FlattenOptions {
  double ppi = 300; // the resolution asked for the rasters it makes
  // The cap on that resolution: the document's page (crop box, else artboard) at the resolution
  // used stays within this many pixels, and so does each raster. A letter page at 1200 pixels per
  // inch would be 135 million pixels (670 MB with alpha); under this cap it gets about 650.
  long maxPixels = 40'000'000;
};

struct FlattenResult {
  Art* group = nullptr; // the flattened art; null when the members held nothing
  int rasterized = 0;   // transparent objects that became rasters
  double ppi = 0;       // the resolution used (a raster larger than the page may get less)
};

// The resolution the flattener uses for a request: the request, but never above the cap.
double flatteningResolution(const Document& document, const FlattenOptions& options);

// Flattens the members' transparency into one new plain group placed relative to reference. The
// group holds a copy of each member (one inside another is taken with it), front to back in the
// document's stacking order. Opaque art passes through as it is (its vectors, appearance and
// raster pixels kept; a layer's art group becomes a plain group that keeps how the layer showed).
// Each transparent object (opacity below 1, an opacity mask, or an appearance over transparent
// art) becomes an upright raster over where it paints, in the document's colour model with alpha:
// where the object paints, the object composed over the members' art below it and over white
// paper, fully opaque; elsewhere empty (alpha 0). Rasters are drawn without antialiasing.
// Hidden art and clip paths are copied as they are. The members are left unchanged.
//
// Throws DocumentError for a missing member or reference, a bad placement, or a resolution that
// is not a positive number; std::bad_alloc when a raster cannot be had. Nothing is placed then.
FlattenResult flattenTransparency(Document& document, const std::vector<Art*>& members, Placement placement,
                                  Art* reference, const FlattenOptions& options);

} // namespace edgehost
