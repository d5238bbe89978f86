// Rasterizing art of a document into pixels of a new raster: the host's rasterize suite, and the
// transparency flattener where it needs pixels, both draw through here.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "edgehost/document.h"

namespace edgehost {

// The progress procedure stopped the work.
class RasterizeStopped : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RasterizeOptions {
  ColorModel colors = ColorModel::RGB; // gray, RGB or CMYK, each with an alpha channel after them
  double ppi = 72;                     // pixels per inch (72 points)
  bool antialias = false;              // off: every pixel is drawn or not, in its exact colour
  long maxPixels = 60'000'000;         // a larger raster is refused (std::bad_alloc), not allocated
  // Called with (rows done, rows in all) before each band of rows and at the end; false stops.
  std::function<bool(long done, long total)> progress;
};

// The content of a raster art, ready to be given to one.
struct RasterContent {
  RasterRecord record;
  Matrix matrix;
  std::vector<std::uint8_t> pixels;
};

// Slack when an extent in pixels is rounded up: single-precision edges may miss a whole pixel
// count by a few thousandths (375 pt at 288 ppi is 1500 pixels, not 1501).
constexpr double kPixelCountTolerance = 0.01;

// Pixels along an extent in points at a resolution: ceil(extent x ppi / 72) with the tolerance.
long pixelCount(double extentInPoints, double ppi);

// Draws the chosen art of the document (each object with what it holds, hidden objects left out,
// bottom first in the document's stacking order, rasters pixel for pixel without smoothing) into
// the pixels of a new raster over `area` (normalised first). Its grid is anchored at the area's
// top-left corner, pixelCount() columns and rows; its matrix is (72/ppi, 0, 0, 72/ppi, left, top)
// in the raster rule (pixel column u, row v at matrix x (u, -v)). Gray is a level of light, RGB
// the display colour, CMYK the process inks, exact for solid colours (a custom colour at its
// process colour and tint; other colours converted by the host's naive formulas); alpha is 0
// where nothing is drawn, and so are the colour channels there.
//
// Throws DocumentError for an area without width or height, a resolution that is not a positive
// number or a raster more than 32767 pixels wide or high (its bounds are 16-bit), std::bad_alloc
// for one of more than options.maxPixels pixels, and RasterizeStopped when the progress procedure
// answered false.
RasterContent rasterize(const Document& document, const std::vector<const Art*>& chosen, const Rect& area,
                        const RasterizeOptions& options);

// The chosen art that can paint inside the area at the resolution: the indices into `chosen`, in
// order, of the objects whose painted bounds meet the area grown by a pixel. rasterize() draws
// nothing of the others, so a caller need watch only these.
std::vector<std::size_t> artReaching(const std::vector<const Art*>& chosen, const Rect& area, double ppi);

// What a rasterization of the chosen art reads besides the art itself: the groups that hold each
// object (the document's root aside) and the clip members of the clip groups among them. A caller
// that lets the document change while the work runs must stop it when any of these goes, as when
// a chosen object goes.
std::vector<const Art*> artReliedOn(const std::vector<const Art*>& chosen);

} // namespace edgehost
