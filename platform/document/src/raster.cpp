/*
 * Sets up a raster's record and pixels, and copies blocks of pixels between a raster and a tile of
 * memory that the caller describes. Both copy directions take the same path: checkCopy tests the
 * two slices against the raster and the tile, then copyPixels does its address arithmetic with no
 * checks of its own. That arithmetic rests on the record, so applyRasterRecord replaces the record
 * and the pixels together. Slices are half-open: the bottom, right and back edges are one past the
 * last element.
 */
#include "edgehost/raster.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace edgehost {

namespace {

[[noreturn]] void refuse(const std::string& why) {
  throw DocumentError(why);
}

void requireRaster(const Art& art) {
  if (art.type() != ArtType::Raster) refuse("the art is not a raster");
}

// Equal edges pass, so an empty slice counts as in order and checkCopy can answer it as nothing to
// copy.
bool inOrder(const PixelSlice& s) {
  return s.top <= s.bottom && s.left <= s.right && s.front <= s.back;
}

// Compares rows and columns only. Callers test channels themselves, since a raster's channels
// start at 0 and a tile's at its own front.
bool within(const PixelSlice& s, long top, long left, long bottom, long right) {
  return s.top >= top && s.left >= left && s.bottom <= bottom && s.right <= right;
}

// Byte of tile channel j inside a tile pixel.
long channelOffset(const PixelTile& tile, long j) {
  // A planeBytes of 0 counts as 1, so interleave {2, 1, 0} then puts channel 0 at byte 2 of the
  // pixel. The caller must have checked that j lies inside the interleave table.
  return tile.interleave[std::size_t(j)] * (tile.planeBytes ? tile.planeBytes : 1);
}

// Everything a copy between the raster and the tile needs checked before a byte moves, so a
// refused copy writes nothing. Answers false when the slices are empty: nothing to copy.
bool checkCopy(const Art& raster, const PixelSlice& rs, const PixelTile& tile, const PixelSlice& ts) {
  requireRaster(raster);
  const RasterRecord& r = raster.raster;
  const PixelSlice& tb = tile.bounds;
  if (!inOrder(rs) || !inOrder(ts) || !inOrder(tb))
    refuse("a slice runs top, left, bottom, right, front, back");
  if (!within(rs, r.top, r.left, r.bottom, r.right)) refuse("the slice reaches past the raster's bounds");
  if (rs.front < 0 || rs.back > channelCount(r)) refuse("the slice reaches past the raster's channels");
  if (rs.rows() != ts.rows() || rs.columns() != ts.columns() || rs.channels() != ts.channels())
    refuse("the raster's slice and the tile's slice differ in size");
  if (!within(ts, tb.top, tb.left, tb.bottom, tb.right) || ts.front < tb.front || ts.back > tb.back)
    refuse("the tile's slice reaches past the tile's bounds");
  // Record and pixels are separate fields and copyPixels finds its addresses from the record, so
  // the two have to agree before any row is reached.
  if (raster.pixels.size() < std::size_t(r.rows()) * std::size_t(std::max(r.byteWidth, 0)))
    refuse("the raster has no pixels for its record");
  // Comes before the stride and memory tests, so an empty slice is accepted even with a tile that
  // has no data.
  if (ts.rows() == 0 || ts.columns() == 0 || ts.channels() == 0) return false;

  if (tile.rowBytes < 0 || tile.colBytes < 0 || tile.planeBytes < 0)
    refuse("a tile's strides must not be negative");
  if (!tile.data) refuse("the tile has no memory");
  // With no negative strides, the furthest byte touched is in the slice's last row and last
  // column, at its widest channel offset. A whole 10 by 10 RGB tile with 30-byte rows, 3-byte
  // pixels and interleave 0, 1, 2 gives 9 * 30 + 9 * 3 + 2 = 299.
  long long last = (long long)(ts.bottom - 1 - tb.top) * tile.rowBytes;
  if (r.bitsPerPixel == 1) {
    last += (ts.right - 1 - tb.left) / 8;
  } else {
    // Has to precede the loop, which indexes the interleave table with these channels.
    if (ts.front < 0 || ts.back > long(tile.interleave.size())) refuse("a tile maps at most 32 channels");
    long widest = 0;
    for (long j = ts.front; j < ts.back; ++j) {
      if (tile.interleave[std::size_t(j)] < 0) refuse("a tile's channel interleave must not be negative");
      widest = std::max(widest, channelOffset(tile, j));
    }
    last += (long long)(ts.right - 1 - tb.left) * tile.colBytes + widest;
  }
  // The value is an offset, not a length, so memory of exactly that size is one byte short: offset
  // 299 needs 300 bytes.
  if (last >= (long long)tile.size)
    refuse("the tile's memory holds " + std::to_string(tile.size) + " bytes, the slice needs " +
           std::to_string(last + 1));
  return true;
}

// Where the pixels of both sides lie; `toTile` picks the direction.
void copyPixels(const Art& raster, std::uint8_t* rasterPixels, const PixelSlice& rs, const PixelTile& tile,
                const PixelSlice& ts, bool toTile) {
  const RasterRecord& r = raster.raster;
  const PixelSlice& tb = tile.bounds;
  if (r.bitsPerPixel == 1) {
    // Bits go one at a time because the two sides may start at different places within a byte; the
    // other bits of the target byte are kept. The leftmost pixel is the high bit: column 10 is bit
    // 7 - 2 = 5 of byte 1.
    for (long k = 0; k < rs.rows(); ++k) {
      std::uint8_t* rasterRow = rasterPixels + std::size_t(rs.top + k - r.top) * std::size_t(r.byteWidth);
      std::uint8_t* tileRow = tile.data + std::size_t(ts.top + k - tb.top) * std::size_t(tile.rowBytes);
      for (long i = 0; i < rs.columns(); ++i) {
        long u = rs.left + i - r.left, t = ts.left + i - tb.left;
        std::uint8_t* from = toTile ? rasterRow + u / 8 : tileRow + t / 8;
        std::uint8_t* to = toTile ? tileRow + t / 8 : rasterRow + u / 8;
        int fromBit = 7 - int((toTile ? u : t) % 8), toBit = 7 - int((toTile ? t : u) % 8);
        if ((*from >> fromBit) & 1)
          *to = std::uint8_t(*to | (1 << toBit));
        else
          *to = std::uint8_t(*to & ~(1 << toBit));
      }
    }
    return;
  }
  const long pixelBytes = r.bitsPerPixel / 8;
  // A tile laid out like the raster's rows takes whole runs of pixels at a time.
  bool sameLayout = tile.colBytes == pixelBytes && rs.channels() == pixelBytes;
  // Whole runs can be copied only when the slice takes every channel of the raster and the tile
  // keeps them in the same order with no gaps. Otherwise memcpy would misplace channels or
  // overwrite tile bytes outside the slice.
  for (long j = 0; sameLayout && j < rs.channels(); ++j) sameLayout = channelOffset(tile, ts.front + j) == j;
  for (long k = 0; k < rs.rows(); ++k) {
    // Addresses are worked out afresh for each row from both strides, so padding at the end of a
    // row is neither read nor written.
    std::uint8_t* rasterAt = rasterPixels + std::size_t(rs.top + k - r.top) * std::size_t(r.byteWidth) +
                             std::size_t(rs.left - r.left) * std::size_t(pixelBytes);
    std::uint8_t* tileAt = tile.data + std::size_t(ts.top + k - tb.top) * std::size_t(tile.rowBytes) +
                           std::size_t(ts.left - tb.left) * std::size_t(tile.colBytes);
    if (sameLayout) {
      std::size_t n = std::size_t(rs.columns()) * std::size_t(pixelBytes);
      if (toTile)
        std::memcpy(tileAt, rasterAt, n);
      else
        std::memcpy(rasterAt, tileAt, n);
      continue;
    }
    for (long i = 0; i < rs.columns(); ++i) {
      std::uint8_t* rasterPixel = rasterAt + std::size_t(i) * std::size_t(pixelBytes);
      std::uint8_t* tilePixel = tileAt + std::size_t(i) * std::size_t(tile.colBytes);
      for (long j = 0; j < rs.channels(); ++j) {
        // Raster channels are consecutive bytes, while the tile's go through its interleave.
        // Channels outside the slice keep their values.
        std::uint8_t& a = rasterPixel[rs.front + j];
        std::uint8_t& b = tilePixel[channelOffset(tile, ts.front + j)];
        if (toTile)
          b = a;
        else
          a = b;
      }
    }
  }
}

} // namespace

// One-bit pixels need their own case, as 1 / 8 would give no channels.
int channelCount(const RasterRecord& record) {
  return record.bitsPerPixel == 1 ? 1 : record.bitsPerPixel / 8;
}

// One-bit rows round up to whole bytes: 9 columns take (9 + 7) / 8 = 2 bytes.
long naturalByteWidth(const RasterRecord& record) {
  long columns = record.columns();
  return record.bitsPerPixel == 1 ? (columns + 7) / 8 : columns * (record.bitsPerPixel / 8);
}

// Discards the raster's old pixels and starts it with zeroed ones, even if the new record has the
// same size.
void applyRasterRecord(Art& raster, const RasterRecord& record) {
  requireRaster(raster);
  if (record.colorSpace < 0 || record.colorSpace > 2) refuse("unknown raster colour space");
  int bits = record.bitsPerPixel;
  if (bits != 1 && (bits % 8 != 0 || bits < 8 || bits > 40))
    refuse("bits per pixel must be 1 or a whole number of bytes up to 5");
  for (int v : {record.top, record.left, record.bottom, record.right})
    if (v < 0 || v > 32767) refuse("raster bounds are pixels from 0 to 32767");
  if (record.rows() < 0 || record.columns() < 0) refuse("raster bounds run top, left, bottom, right");
  // Wider rows are allowed and leave padding. As columns are known not to be negative here, this
  // also rules out a negative byte width before the cast to an unsigned size below.
  if (record.byteWidth < naturalByteWidth(record)) refuse("the byte width is too small for a row of pixels");
  std::size_t bytes = std::size_t(record.rows()) * std::size_t(record.byteWidth);
  // A raster over the limit is reported in the same way as an allocation that fails.
  if (bytes > kMaxRasterBytes) throw std::bad_alloc();
  // Allocated before either field changes, so running out of memory here leaves the raster as it
  // was.
  std::vector<std::uint8_t> pixels(bytes, 0);
  raster.raster = record;
  raster.pixels = std::move(pixels);
}

// The tile is passed as const, yet the memory its data points to is what gets written.
void readRasterSlice(const Art& raster, const PixelSlice& rasterSlice, const PixelTile& tile,
                     const PixelSlice& tileSlice) {
  if (!checkCopy(raster, rasterSlice, tile, tileSlice)) return;
  // Reading leaves the raster as it is; the shared copy loop only writes on the tile's side.
  copyPixels(raster, const_cast<std::uint8_t*>(raster.pixels.data()), rasterSlice, tile, tileSlice, true);
}

void writeRasterSlice(Art& raster, const PixelSlice& rasterSlice, const PixelTile& tile,
                      const PixelSlice& tileSlice) {
  if (!checkCopy(raster, rasterSlice, tile, tileSlice)) return;
  copyPixels(raster, raster.pixels.data(), rasterSlice, tile, tileSlice, false);
}

} // namespace edgehost
