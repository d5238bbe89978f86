// Raster records and slices copied between a raster and a tile, in every pixel format the host
// keeps: the byte layout on both sides is spelled out, and a refused copy writes nothing.
#include <gtest/gtest.h>

#include <numeric>

#include "edgehost/raster.h"

using namespace edgehost;

namespace {

RasterRecord Record(int space, int bits, int rows, int columns, int byteWidth = 0) {
  RasterRecord r;
  r.colorSpace = space;
  r.bitsPerPixel = bits;
  r.bottom = rows;
  r.right = columns;
  r.byteWidth = byteWidth;
  if (!byteWidth) r.byteWidth = int(naturalByteWidth(r));
  return r;
}

// A raster whose every pixel byte differs: byte i holds i + 1 (mod 256).
std::unique_ptr<Art> Numbered(const RasterRecord& record) {
  auto art = std::make_unique<Art>(ArtType::Raster);
  applyRasterRecord(*art, record);
  std::iota(art->pixels.begin(), art->pixels.end(), std::uint8_t(1));
  return art;
}

// A tile over `memory` with the raster's own layout for `bounds`, interleave 0, 1, 2, ...
PixelTile TileOver(std::vector<std::uint8_t>& memory, const PixelSlice& bounds, long pixelBytes) {
  PixelTile t;
  t.data = memory.data();
  t.size = memory.size();
  t.bounds = bounds;
  t.colBytes = pixelBytes;
  t.rowBytes = bounds.columns() * pixelBytes;
  std::iota(t.interleave.begin(), t.interleave.end(), 0L);
  return t;
}

} // namespace

TEST(RasterRecords, ApplyingARecordGivesZeroedRowsOfItsByteWidth) {
  Art raster(ArtType::Raster);
  raster.pixels = {9, 9, 9};
  RasterRecord r = Record(2, 40, 3, 7, 36); // CMYK with alpha, one spare byte a row
  applyRasterRecord(raster, r);
  EXPECT_EQ(raster.raster, r);
  EXPECT_EQ(raster.pixels, std::vector<std::uint8_t>(3 * 36, 0));
  EXPECT_EQ(channelCount(r), 5);
  EXPECT_EQ(channelCount(Record(0, 1, 1, 9)), 1);
  EXPECT_EQ(naturalByteWidth(Record(0, 1, 1, 9)), 2);   // packed bits
  EXPECT_EQ(naturalByteWidth(Record(0, 16, 1, 9)), 18); // gray with alpha

  applyRasterRecord(raster, Record(0, 16, 0, 0)); // an empty raster has no pixels
  EXPECT_TRUE(raster.pixels.empty());
}

TEST(RasterRecords, ARecordTheHostCannotKeepIsRefusedAndTheRasterStaysAsItWas) {
  struct Case {
    const char* what;
    RasterRecord record;
  };
  RasterRecord negative = Record(1, 32, 2, 2);
  negative.top = -1;
  RasterRecord flipped = Record(1, 32, 2, 2);
  flipped.top = 3;
  RasterRecord huge = Record(1, 32, 2, 2);
  huge.right = 40000;
  const Case cases[] = {
      {"unknown colour space", Record(3, 32, 2, 2)},
      {"bits not whole bytes", Record(1, 12, 2, 2)},
      {"more than five channels", Record(1, 48, 2, 2)},
      {"a negative bound", negative},
      {"bounds out of order", flipped},
      {"bounds past 16 bits", huge},
      {"byte width too small", Record(1, 32, 2, 2, 7)},
      {"packed row too narrow", Record(0, 1, 2, 9, 1)},
  };
  for (const Case& c : cases) {
    auto art = Numbered(Record(0, 8, 1, 2));
    std::vector<std::uint8_t> before = art->pixels;
    EXPECT_THROW(applyRasterRecord(*art, c.record), DocumentError) << c.what;
    EXPECT_EQ(art->raster, Record(0, 8, 1, 2)) << c.what;
    EXPECT_EQ(art->pixels, before) << c.what;
  }
  Art path(ArtType::Path);
  EXPECT_THROW(applyRasterRecord(path, Record(0, 8, 1, 1)), DocumentError);
  Art big(ArtType::Raster);
  EXPECT_THROW(applyRasterRecord(big, Record(0, 8, 32767, 32767, 32767 * 3)), std::bad_alloc);
}

TEST(RasterSlices, ASliceReadIntoATileWhoseBoundsAreTheOriginOfItsMemory) {
  // Each format: rows 1..2, columns 2..4 of a 3 x 5 raster, read into a tile placed at row 10,
  // column 20 of the document's pixels, every channel.
  struct Case {
    const char* what;
    int space, bits;
  };
  const Case cases[] = {
      {"gray", 0, 8}, {"gray with alpha", 0, 16}, {"RGB with alpha", 1, 32}, {"CMYK with alpha", 2, 40}};
  for (const Case& c : cases) {
    RasterRecord r = Record(c.space, c.bits, 3, 5);
    auto raster = Numbered(r);
    long n = c.bits / 8;
    PixelSlice from{1, 2, 3, 4, 0, n};
    PixelSlice at{10, 20, 12, 22, 0, n};
    std::vector<std::uint8_t> memory(std::size_t(2 * 2 * n), 0);
    readRasterSlice(*raster, from, TileOver(memory, at, n), at);
    std::vector<std::uint8_t> want;
    for (long row = 1; row < 3; ++row)
      for (long col = 2; col < 4; ++col)
        for (long ch = 0; ch < n; ++ch) want.push_back(std::uint8_t(1 + row * r.byteWidth + col * n + ch));
    EXPECT_EQ(memory, want) << c.what;

    // Written back one row lower and two columns further left, it lands there and nowhere else.
    std::vector<std::uint8_t> before = raster->pixels;
    writeRasterSlice(*raster, {2, 0, 3, 2, 0, n}, TileOver(memory, at, n), {11, 20, 12, 22, 0, n});
    for (long i = 0; i < long(before.size()); ++i) {
      long row = i / r.byteWidth, col = (i % r.byteWidth) / n;
      std::uint8_t expected = row == 2 && col < 2 ? memory[std::size_t(2 * n + i % r.byteWidth)] : before[i];
      ASSERT_EQ(raster->pixels[std::size_t(i)], expected) << c.what << " byte " << i;
    }
  }
}

TEST(RasterSlices, TheInterleaveMapsTileChannelsAndColumnBytesSpaceThePixels) {
  auto raster = Numbered(Record(1, 32, 1, 2)); // RGBA: 1 2 3 4 | 5 6 7 8
  // Channels 1..3 (green, blue, alpha) into tile channels 0..2 stored at bytes 2, 1, 0 of
  // 5-byte tile pixels: the tile holds alpha, blue, green and two untouched bytes.
  std::vector<std::uint8_t> memory(10, 0xEE);
  PixelTile tile = TileOver(memory, {0, 0, 1, 2, 0, 3}, 5);
  tile.interleave[0] = 2;
  tile.interleave[1] = 1;
  tile.interleave[2] = 0;
  readRasterSlice(*raster, {0, 0, 1, 2, 1, 4}, tile, {0, 0, 1, 2, 0, 3});
  EXPECT_EQ(memory, (std::vector<std::uint8_t>{4, 3, 2, 0xEE, 0xEE, 8, 7, 6, 0xEE, 0xEE}));

  // The way back writes only those channels: red keeps its value.
  memory = {40, 30, 20, 0, 0, 80, 70, 60, 0, 0};
  writeRasterSlice(*raster, {0, 0, 1, 2, 1, 4}, tile, {0, 0, 1, 2, 0, 3});
  EXPECT_EQ(raster->pixels, (std::vector<std::uint8_t>{1, 20, 30, 40, 5, 60, 70, 80}));

  // Planes: channel j at interleave[j] * planeBytes, one plane of two pixels per channel.
  std::vector<std::uint8_t> planes(8, 0);
  PixelTile planar = TileOver(planes, {0, 0, 1, 2, 0, 4}, 1);
  planar.planeBytes = 2;
  readRasterSlice(*raster, {0, 0, 1, 2, 0, 4}, planar, {0, 0, 1, 2, 0, 4});
  EXPECT_EQ(planes, (std::vector<std::uint8_t>{1, 5, 20, 60, 30, 70, 40, 80}));
}

TEST(RasterSlices, OneBitRastersArePackedRowsMostSignificantBitFirst) {
  // 2 rows of 13 pixels, 2 bytes a row plus a spare byte: row 0 is 1010 1010 1010 1, row 1 all set.
  RasterRecord r = Record(0, 1, 2, 13, 3);
  Art raster(ArtType::Raster);
  applyRasterRecord(raster, r);
  raster.pixels = {0xAA, 0xA8, 0x00, 0xFF, 0xF8, 0x00};

  // Columns 3..12 of row 0 into a tile whose bounds start at column 1: bits 2..11 of its row.
  std::vector<std::uint8_t> memory(2, 0);
  PixelTile tile = TileOver(memory, {0, 1, 1, 13, 0, 1}, 1);
  tile.rowBytes = 2;
  readRasterSlice(raster, {0, 3, 1, 13, 0, 1}, tile, {0, 3, 1, 13, 0, 1});
  // Pixels 3..12 of row 0 are 0 1 0 1 0 1 0 1 0 1; in the tile at bits 2..11.
  EXPECT_EQ(memory, (std::vector<std::uint8_t>{0x15, 0x50}));

  // Writing clears and sets single bits and leaves the neighbours: pixels 3..12 of row 1 take
  // the same pattern, pixels 0..2 stay set.
  writeRasterSlice(raster, {1, 3, 2, 13, 0, 1}, tile, {0, 3, 1, 13, 0, 1});
  EXPECT_EQ(raster.pixels, (std::vector<std::uint8_t>{0xAA, 0xA8, 0x00, 0xEA, 0xA8, 0x00}));
}

TEST(RasterSlices, ACopyPastTheRasterTheTileOrItsMemoryIsRefusedAndWritesNothing) {
  struct Case {
    const char* what;
    PixelSlice rasterSlice, tileSlice;
    std::size_t memory;
    long rowBytes = 8;
  };
  // A 2 x 2 RGBA raster; the tile's bounds are (0, 0, 2, 2, 0, 4), 8 bytes a row: 16 bytes hold it.
  const Case cases[] = {
      {"the whole raster, memory one byte short", {0, 0, 2, 2, 0, 4}, {0, 0, 2, 2, 0, 4}, 15},
      {"past the bottom", {1, 0, 3, 2, 0, 4}, {0, 0, 2, 2, 0, 4}, 16},
      {"past the right", {0, 1, 2, 3, 0, 4}, {0, 0, 2, 2, 0, 4}, 16},
      {"above the top", {-1, 0, 1, 2, 0, 4}, {0, 0, 2, 2, 0, 4}, 16},
      {"left of the left", {0, -1, 2, 1, 0, 4}, {0, 0, 2, 2, 0, 4}, 16},
      {"past the channels", {0, 0, 2, 2, 0, 5}, {0, 0, 2, 2, 0, 5}, 16},
      {"a negative channel", {0, 0, 2, 2, -1, 3}, {0, 0, 2, 2, 0, 4}, 16},
      {"slices of different sizes", {0, 0, 1, 2, 0, 4}, {0, 0, 2, 2, 0, 4}, 16},
      {"out of order", {2, 0, 0, 2, 0, 4}, {2, 0, 0, 2, 0, 4}, 16},
      {"the tile's slice past its bounds", {0, 0, 2, 2, 0, 4}, {1, 0, 3, 2, 0, 4}, 16},
      {"a negative row stride", {0, 0, 2, 2, 0, 4}, {0, 0, 2, 2, 0, 4}, 16, -8},
  };
  for (const Case& c : cases)
    for (bool reading : {true, false}) {
      auto raster = Numbered(Record(1, 32, 2, 2));
      std::vector<std::uint8_t> before = raster->pixels;
      std::vector<std::uint8_t> memory(c.memory, 0xEE);
      PixelTile tile = TileOver(memory, {0, 0, 2, 2, 0, c.tileSlice.back}, 4);
      tile.rowBytes = c.rowBytes;
      if (reading)
        EXPECT_THROW(readRasterSlice(*raster, c.rasterSlice, tile, c.tileSlice), DocumentError) << c.what;
      else
        EXPECT_THROW(writeRasterSlice(*raster, c.rasterSlice, tile, c.tileSlice), DocumentError) << c.what;
      EXPECT_EQ(memory, std::vector<std::uint8_t>(c.memory, 0xEE)) << c.what;
      EXPECT_EQ(raster->pixels, before) << c.what;
    }

  // Exactly enough memory is enough, and an empty slice touches nothing, memory or none.
  auto raster = Numbered(Record(1, 32, 2, 2));
  std::vector<std::uint8_t> memory(16, 0);
  EXPECT_NO_THROW(readRasterSlice(*raster, {0, 0, 2, 2, 0, 4}, TileOver(memory, {0, 0, 2, 2, 0, 4}, 4),
                                  {0, 0, 2, 2, 0, 4}));
  PixelTile none; // no memory at all
  none.bounds = {0, 0, 0, 1, 0, 4};
  EXPECT_NO_THROW(writeRasterSlice(*raster, {1, 1, 1, 2, 0, 4}, none, {0, 0, 0, 1, 0, 4}));
  Art path(ArtType::Path);
  EXPECT_THROW(readRasterSlice(path, {}, none, {}), DocumentError);
}
