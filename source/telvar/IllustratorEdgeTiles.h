// Host-independent arithmetic of the stretched-edge bleed: a thin capture box along a trim edge
// is rasterized in square tiles, the outermost line of pixels of each tile is kept, and the lines
// are assembled into one strip of pixels that the strip's matrix stretches across the bleed.
//
// Coordinates: document points in single precision, y growing upward (a rectangle's top is above
// its bottom); pixel rows of a raster counted downward from its top. Every function is pure, so
// the walk, the slices and the strip sizes can be checked without a host.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "IllustratorArtGeometry.h"

namespace telvar_el {
namespace tiles {

// A rectangle as the host holds it: left, top, right, bottom, in points.
struct RealRect {
  float left, top, right, bottom;
};

// A box of pixels: top and left the first row and column, bottom and right one past the last.
struct PixelBox {
  int32_t top, left, bottom, right;
};

// A range of pixels along the edge: begin the first, end one past the last.
struct Span {
  int32_t begin, end;
  int32_t length() const { return end - begin; }
};

// No host rasterization is larger than this many pixels on a side.
constexpr int kTilePixels = 1500;
// Raster bounds are 16-bit values: no strip raster is longer than this.
constexpr int32_t kMaxStripPixels = 32767;

// A tall capture (strictly taller than wide) keeps the first pixel column of each tile and makes a
// strip one pixel wide; any other, a square one included, keeps the first row and makes a strip
// one pixel high.
inline bool IsTall(const RealRect& capture) {
  return capture.top - capture.bottom > capture.right - capture.left;
}

// Whether the capture box has a width and a height at all (false for NaN edges too): a box without
// one gives no tile and no strip.
inline bool HasArea(const RealRect& capture) {
  return capture.right > capture.left && capture.top > capture.bottom;
}

// The side of a tile in points: 1500 pixels at the capture resolution, computed in double
// precision and narrowed.
inline float TileSide(double resolution) {
  return static_cast<float>((72.0 / resolution) * static_cast<double>(kTilePixels));
}

// The capture box's left and top edges in pixels at the resolution, computed in double precision
// and narrowed.
inline float LeftInPixels(const RealRect& capture, double resolution) {
  return static_cast<float>(static_cast<double>(capture.left) * resolution / 72.0);
}
inline float TopInPixels(const RealRect& capture, double resolution) {
  return static_cast<float>(resolution * static_cast<double>(capture.top) / 72.0);
}

// The tiles of the capture box in the order they are rasterized: rows from the top down, and in
// each row columns from the left. Every tile is `side` points square, except those of the last
// column and the last row, which end at the capture's right and bottom edges. The walk adds up in
// single precision, as the host's rectangles do. A box without area or a side that is not a
// positive finite number gives no tile; a side too small to move an edge ends the walk rather than
// repeat a tile forever.
inline std::vector<RealRect> TileWalk(const RealRect& capture, float side) {
  std::vector<RealRect> tiles;
  if (!HasArea(capture) || !(side > 0.0f) || !std::isfinite(side)) return tiles;
  float rowTop = capture.top;
  while (rowTop > capture.bottom) {
    const float rowBottom = rowTop - side;
    float columnLeft = capture.left;
    while (capture.right > columnLeft) {
      const float columnRight = columnLeft + side;
      tiles.push_back(RealRect{columnLeft, rowTop, std::min(columnRight, capture.right),
                               std::max(rowBottom, capture.bottom)});
      if (!(columnRight > columnLeft)) return tiles;
      columnLeft = columnRight;
    }
    if (!(rowBottom > capture.bottom) || !(rowBottom < rowTop)) break;
    rowTop = rowBottom;
  }
  return tiles;
}

// The art a tile's rasterization can show, by where each object paints (the host's art bounds):
// the indices, in order, of the bounds that overlap the tile grown by a pixel at the resolution,
// as the host's raster may reach up to a pixel past the tile's edges. Everything else would only
// cost the host time, for every tile of a long edge.
inline std::vector<std::size_t> ArtReachingTile(const std::vector<RealRect>& bounds, const RealRect& tile,
                                                double resolution) {
  const float pixel = static_cast<float>(72.0 / resolution);
  const RealRect grown{tile.left - pixel, tile.top + pixel, tile.right + pixel, tile.bottom - pixel};
  std::vector<std::size_t> reaching;
  for (std::size_t i = 0; i < bounds.size(); ++i) {
    const RealRect& b = bounds[i];
    if (b.left < grown.right && grown.left < b.right && b.bottom < grown.top && grown.bottom < b.top)
      reaching.push_back(i);
  }
  return reaching;
}

// The part of the piece's progress that a tile reports into: its share of the capture's width.
// Every tile of a tall capture spans the whole width and so reports into the whole range.
struct Share {
  double start, end;
};
inline Share ProgressShare(const RealRect& capture, const RealRect& tile) {
  const double width = static_cast<double>(capture.right - capture.left);
  return Share{static_cast<double>(tile.left - capture.left) / width,
               static_cast<double>(tile.right - capture.left) / width};
}

// The first line of pixels of a tile raster with these bounds: its first column when tall, its
// first row otherwise.
inline PixelBox FirstLine(PixelBox bounds, bool tall) {
  if (tall)
    bounds.right = std::min(bounds.right, bounds.left + 1);
  else
    bounds.bottom = std::min(bounds.bottom, bounds.top + 1);
  return bounds;
}

// The source box moved into document pixels by the tile's top-left corner (row top and column
// left in points): where the tile's memory lies. Each edge is rounded up.
inline PixelBox WorkBox(const PixelBox& source, float rowTop, float columnLeft, double resolution) {
  const double rowTopPixels = static_cast<double>(rowTop) * resolution / 72.0;
  const double columnLeftPixels = static_cast<double>(columnLeft) * resolution / 72.0;
  return PixelBox{static_cast<int32_t>(std::ceil(source.top + rowTopPixels)),
                  static_cast<int32_t>(std::ceil(source.left + columnLeftPixels)),
                  static_cast<int32_t>(std::ceil(source.bottom + rowTopPixels)),
                  static_cast<int32_t>(std::ceil(source.right + columnLeftPixels))};
}

// The work box's range along the edge: its rows when tall, its columns otherwise.
inline Span AlongEdge(const PixelBox& box, bool tall) {
  return tall ? Span{box.top, box.bottom} : Span{box.left, box.right};
}

// Where a tile's line of pixels belongs in the whole strip, before clamping. The capture edge is
// rounded up exactly as the work box's edges are, so the first tile starts at pixel 0 whatever
// fraction the capture's edge has. Rows count downward while y grows upward, hence the tall case's
// subtraction the other way round.
inline Span StripRange(const PixelBox& work, bool tall, float captureLeftPixels, float captureTopPixels) {
  const Span along = AlongEdge(work, tall);
  const int32_t begin =
      tall ? static_cast<int32_t>(std::ceil(captureTopPixels) - static_cast<float>(work.top))
           : static_cast<int32_t>(static_cast<float>(work.left) - std::ceil(captureLeftPixels));
  return Span{begin, begin + along.length()};
}

// The strip's length in whole pixels: the render box's height when tall, its width otherwise,
// truncated. Under one pixel, or not a number, gives 0: no strip.
inline int64_t StripLength(const RealRect& renderBox, bool tall) {
  const float length = tall ? renderBox.top - renderBox.bottom : renderBox.right - renderBox.left;
  if (!(length >= 1.0f) || !std::isfinite(length)) return 0;
  return static_cast<int64_t>(length);
}

// The strip cut into rasters of at most kMaxStripPixels each, in order along the edge; together
// they cover 0 to length exactly.
inline std::vector<Span> StripPieces(int64_t length) {
  std::vector<Span> pieces;
  for (int64_t begin = 0; begin < length; begin += kMaxStripPixels)
    pieces.push_back(Span{static_cast<int32_t>(begin),
                          static_cast<int32_t>(std::min<int64_t>(begin + kMaxStripPixels, length))});
  return pieces;
}

// One copy of a tile's pixels into one strip raster: the piece it goes to, the range in that
// piece's own pixels, and the matching range of the tile's work box.
struct Copy {
  std::size_t piece;
  Span destination;
  Span work;
};

// The copies that put a tile's line (`work`, its range along the edge in the work box, landing at
// `strip` in the whole strip) into the strip's pieces: clamped to the strip, so that nothing is
// written outside it, and cut where one piece ends and the next begins.
inline std::vector<Copy> TileCopies(const Span& strip, const Span& work, const std::vector<Span>& pieces) {
  std::vector<Copy> copies;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const int32_t begin = std::max(strip.begin, pieces[i].begin);
    const int32_t end = std::min(strip.end, pieces[i].end);
    if (begin >= end) continue;
    const int32_t shift = work.begin - strip.begin;
    copies.push_back(
        Copy{i, Span{begin - pieces[i].begin, end - pieces[i].begin}, Span{begin + shift, end + shift}});
  }
  return copies;
}

// The strip's matrix: the piece's own, with the scale along the edge (d when tall, a otherwise)
// multiplied by the render length over the truncated strip length, in single precision, so that the
// strip spans exactly the render box.
inline geometry::FloatMatrix StripMatrix(geometry::FloatMatrix m, const RealRect& renderBox, bool tall,
                                         int64_t length) {
  if (tall)
    m.d *= (renderBox.top - renderBox.bottom) / static_cast<float>(length);
  else
    m.a *= (renderBox.right - renderBox.left) / static_cast<float>(length);
  return m;
}

// The matrix of the strip piece that begins `offset` pixels along the strip. Pixel column u, row v
// of a raster lies at M·(u, −v), so a piece that starts further along moves by the strip's own
// column (wide) or downward row (tall) direction.
inline geometry::FloatMatrix PieceMatrix(geometry::FloatMatrix m, bool tall, int32_t offset) {
  const double s = offset;
  if (tall) {
    m.tx = static_cast<float>(m.tx - static_cast<double>(m.c) * s);
    m.ty = static_cast<float>(m.ty - static_cast<double>(m.d) * s);
  } else {
    m.tx = static_cast<float>(m.tx + static_cast<double>(m.a) * s);
    m.ty = static_cast<float>(m.ty + static_cast<double>(m.b) * s);
  }
  return m;
}

} // namespace tiles
} // namespace telvar_el
