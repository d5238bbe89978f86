// Pixels of raster art: applying a record, and copying a box of pixels and channels (a slice)
// between a raster and a tile, a piece of memory the caller owns.
//
// A raster's pixels are rows top to bottom, `byteWidth` bytes each; inside a row the pixels run
// left to right, each `bitsPerPixel / 8` bytes of interleaved channels (a channel past the colour
// space's own is alpha, last). A 1-bit raster has one channel and packed rows, the leftmost pixel
// in the most significant bit of the row's first byte.
//
// Slices count in the raster's own pixels (its bounds: rows top..bottom, columns left..right) and
// in channels front..back; bottom, right and back are one past the last. A tile's bounds are the
// origin of its memory: tile pixel (row r, column c) starts at byte
// (r - bounds.top) * rowBytes + (c - bounds.left) * colBytes, and tile channel j lies
// interleave[j] bytes further on (interleave[j] * planeBytes when planeBytes is not 0: planes).
// A 1-bit tile is packed like a 1-bit raster: bit (c - bounds.left) of the row, most significant
// first; its column bytes and interleave play no part.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "edgehost/document.h"

namespace edgehost {

// Channels of a pixel: bitsPerPixel / 8, and 1 for a 1-bit raster.
int channelCount(const RasterRecord& record);
// Bytes that one row of the record's columns needs.
long naturalByteWidth(const RasterRecord& record);

// Largest pixel memory a raster may have (rows x byte width); a record above it is refused as
// out of memory (std::bad_alloc), not allocated.
constexpr std::size_t kMaxRasterBytes = std::size_t(1) << 31;

// Gives raster art the record and rows x byte width bytes of zeros: transparent where there is
// alpha. Throws DocumentError for art that is not a raster, a colour space other than 0, 1 or 2,
// bits per pixel other than 1 or 8, 16, .. 40, bounds outside 0..32767 or out of order, or a byte
// width too small for a row; the raster is then unchanged.
void applyRasterRecord(Art& raster, const RasterRecord& record);

// A box of pixels and a range of channels; bottom, right and back are one past the last.
struct PixelSlice {
  long top = 0, left = 0, bottom = 0, right = 0, front = 0, back = 0;
  long rows() const { return bottom - top; }
  long columns() const { return right - left; }
  long channels() const { return back - front; }
};

// Pixels in the caller's memory: `size` bytes at `data`.
struct PixelTile {
  std::uint8_t* data = nullptr;
  std::size_t size = 0;
  PixelSlice bounds;
  long rowBytes = 0, colBytes = 0, planeBytes = 0;
  std::array<long, 32> interleave{};
};

// Copies the raster's pixels of rasterSlice into the tile at tileSlice (readRasterSlice) or the
// tile's pixels of tileSlice into the raster at rasterSlice (writeRasterSlice). Both slices have
// the same rows, columns and channel count. Throws DocumentError, and writes nothing, when art
// is not a raster, a slice is out of order, rasterSlice reaches past the raster's bounds or
// channels, tileSlice past the tile's bounds, a channel has no interleave entry (32 at most) or a
// negative one, a stride is negative, or the tile's memory does not hold every byte the copy
// touches.
void readRasterSlice(const Art& raster, const PixelSlice& rasterSlice, const PixelTile& tile,
                     const PixelSlice& tileSlice);
void writeRasterSlice(Art& raster, const PixelSlice& rasterSlice, const PixelTile& tile,
                      const PixelSlice& tileSlice);

} // namespace edgehost
