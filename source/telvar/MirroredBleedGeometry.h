// Host-independent arithmetic of the mirrored bleed: where a band lands, how often a band
// reports progress, which names must be blanked while art is copied, at what resolution a
// turned image is made upright, and how a raster image that sticks out of the band's clip is
// cut down to the pixels under it. Kept apart from the host calls so every rule can be checked
// with worked examples and no host.
//
// Rectangles are in document points with y growing upward (top > bottom). Pixel rows count
// downward from the raster's first row, columns rightward from its first column: pixel
// column u, row v of an image with raster matrix (a, b, c, d, tx, ty) lies at
// (a u - c v + tx, b u - d v + ty).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "IllustratorArtGeometry.h"

namespace telvar_el {
namespace mirror {

// Left, top, right, bottom in single precision, the order of the host's real rectangle.
struct Box {
  float left, top, right, bottom;
};

// The band's place in the bleed: the capture box carried by the band's reflection, normalised.
inline Box Reflect(const Box& box, const geometry::FloatMatrix& m) {
  const float x1 = m.a * box.left + m.c * box.bottom + m.tx;
  const float y1 = m.b * box.left + m.d * box.bottom + m.ty;
  const float x2 = m.a * box.right + m.c * box.top + m.tx;
  const float y2 = m.b * box.right + m.d * box.top + m.ty;
  return Box{std::min(x1, x2), std::max(y1, y2), std::max(x1, x2), std::min(y1, y2)};
}

// Both phases of a band report before every step-th item, the step made once from the number
// of gathered layer groups: about ten reports when many layers take part, one per item when few do.
inline int32_t ProgressStep(int32_t gatheredGroups) {
  return std::max<int32_t>(gatheredGroups / 10, 1);
}
inline bool ReportsBefore(int32_t index, int32_t step) {
  return index % step == 0;
}

// Art whose name is longer than this is copied under an empty name and given its own back
// afterwards; the copy keeps the empty name.
constexpr std::size_t kLongestCopiedName = 94;
inline bool BlanksNameWhileCopied(std::size_t nameLength) {
  return nameLength > kLongestCopiedName;
}

// The resolution at which a turned or flipped image is rasterized upright: one new pixel per
// source pixel along the source's rows, whatever the turn. A matrix without a usable pixel size
// keeps 72 pixels per inch; a very small one gives a very high resolution, which the host caps.
inline float UprightResolution(float a, float b) {
  const double size = std::hypot(static_cast<double>(a), static_cast<double>(b));
  if (!(size > 0.0) || !std::isfinite(size)) return 72.0f;
  return static_cast<float>(72.0 / size);
}

// Whether an image must be made upright before it can be cut: its pixel rows and columns must run
// along the band's edges, the first row at the top and the first column on the left. `angle` and
// the scales are the host's reading of the raster matrix, b and c its slant; an angle that is not
// a number counts as turned.
inline bool IsModifiedImage(float angle, float sx, float sy, float b, float c) {
  return !(angle == 0) || sx < 0 || sy < 0 || b != 0 || c != 0;
}

// The overlap of an image's bounds with the clip. It is empty when right <= left or top <= bottom.
inline Box Overlap(const Box& image, const Box& clip) {
  return Box{std::max(image.left, clip.left), std::min(image.top, clip.top),
             std::min(image.right, clip.right), std::max(image.bottom, clip.bottom)};
}

enum class ClipFit {
  Misses,    // no pixel of the image lies under the clip: the clip hides it whole
  Inside,    // the image lies within the clip on every side
  SticksOut, // it meets the clip and reaches past at least one edge: it is trimmed
};

inline ClipFit FitToClip(const Box& image, const Box& overlap) {
  if (overlap.right <= overlap.left || overlap.top <= overlap.bottom) return ClipFit::Misses;
  const bool inside = !(overlap.left > image.left || image.right > overlap.right || image.top > overlap.top ||
                        overlap.bottom > image.bottom);
  return inside ? ClipFit::Inside : ClipFit::SticksOut;
}

// A raster's bounds in pixels, as its record holds them; they need not start at row or column 0.
struct PixelBounds {
  int32_t top, left, bottom, right;
};

// A box of pixels and a range of channels; bottom, right and back are one past the last.
struct PixelSlice {
  int32_t top, left, bottom, right, front, back;
};

// Channels of one pixel: a 1-bit image has one, any other depth one per byte. Slices ask for
// exactly these, so nothing is read or written past a pixel.
inline int32_t Channels(int32_t bitsPerPixel) {
  return bitsPerPixel == 1 ? 1 : bitsPerPixel / 8;
}
inline int32_t ColumnBytes(int32_t bitsPerPixel) {
  return bitsPerPixel == 1 ? 1 : bitsPerPixel / 8;
}

// Bytes of one row of `width` pixels. A 1-bit row gets a spare byte whenever its width is a
// multiple of 8: 16 pixels take 3 bytes, 17 also 3.
inline int32_t ByteWidth(int32_t width, int32_t bitsPerPixel) {
  return bitsPerPixel == 1 ? width / 8 + 1 : width * (bitsPerPixel / 8);
}

// How one image that sticks out of the clip is cut down. `source` is the slice of the image's
// own pixels under the overlap, grown outward to whole pixels and taken from the side where its
// first pixel lies after the mirroring; the new image is `width` by `height` pixels with
// `byteWidth` bytes a row, and its raster matrix is the image's moved by (dx, dy), which puts
// each of its pixels exactly on the source pixel it was copied from.
struct RasterCrop {
  PixelSlice source;
  int32_t width, height;
  int32_t byteWidth;
  int32_t channels;
  int32_t columnBytes;
  float dx, dy;
};

namespace detail {
// The pixels [first, end) of `count` under the part of the span (from, to) that runs from
// `lower` to `upper`, measured from `from`, grown outward and kept within the image.
inline void PixelRange(float from, float to, float lower, float upper, int32_t count, int32_t* first,
                       int32_t* end) {
  const double span = static_cast<double>(to - from);
  const double f = std::floor(static_cast<double>(lower - from) / span * count);
  const double e = std::ceil(static_cast<double>(upper - from) / span * count);
  *first = static_cast<int32_t>(std::min<double>(std::max(f, 0.0), count));
  *end = static_cast<int32_t>(std::min<double>(std::max(e, 0.0), count));
}
} // namespace detail

// `image` is the image's bounds in the document after the mirroring, `overlap` its overlap
// with the clip (not empty), `rm` its raster matrix, `mirrorA` and `mirrorD` the band
// reflection's a and d.
inline RasterCrop PlanCrop(const Box& image, const Box& overlap, const PixelBounds& bounds,
                           const geometry::FloatMatrix& rm, int32_t bitsPerPixel, float mirrorA,
                           float mirrorD) {
  const int32_t rows = std::max<int32_t>(bounds.bottom - bounds.top, 0);
  const int32_t columns = std::max<int32_t>(bounds.right - bounds.left, 0);

  // Rows run from the top of the image downward, columns from its left, as the overlap lies in
  // the document.
  int32_t firstRow = 0, endRow = 0, firstColumn = 0, endColumn = 0;
  detail::PixelRange(-image.top, -image.bottom, -overlap.top, -overlap.bottom, rows, &firstRow, &endRow);
  detail::PixelRange(image.left, image.right, overlap.left, overlap.right, columns, &firstColumn, &endColumn);

  // A reflection turns the image's pixel grid over: its first column now lies on the right
  // (a negative), its first row at the bottom (d negative).
  if (mirrorA < 0) {
    const int32_t first = columns - endColumn;
    endColumn = columns - firstColumn;
    firstColumn = first;
  }
  if (mirrorD < 0) {
    const int32_t first = rows - endRow;
    endRow = rows - firstRow;
    firstRow = first;
  }

  RasterCrop crop{};
  crop.channels = Channels(bitsPerPixel);
  crop.columnBytes = ColumnBytes(bitsPerPixel);
  crop.source = PixelSlice{
      bounds.top + firstRow, bounds.left + firstColumn, bounds.top + endRow, bounds.left + endColumn, 0,
      crop.channels};
  crop.width = endColumn - firstColumn;
  crop.height = endRow - firstRow;
  crop.byteWidth = ByteWidth(crop.width, bitsPerPixel);
  // The new image's first pixel goes where the source pixel it holds lies: the grid stays the
  // source's, whole source pixels from its origin, however the overlap's edges cut the pixels.
  const float u = static_cast<float>(crop.source.left), v = static_cast<float>(crop.source.top);
  crop.dx = rm.a * u - rm.c * v;
  crop.dy = rm.b * u - rm.d * v;
  return crop;
}

// After a vertical reflection the crop takes an image's rows from its bottom edge. An image whose
// rows still run downward there (one that was flipped before) gets rows running upward from the
// bottom of its bounds instead. Images that stick out were made upright before the mirroring,
// so only an image that stuck out by rounding meets this.
inline void AlignRasterMatrix(float mirrorD, float imageBottom, geometry::FloatMatrix* rm) {
  if (mirrorD < 0 && rm->d > 0) {
    rm->d = -rm->d;
    rm->ty = imageBottom;
  }
}

} // namespace mirror
} // namespace telvar_el
