// The raster suite called the way the plug-in calls it: records and matrices of raster art, and
// slices copied through tiles in host memory blocks, in gray, RGB, CMYK and 1 bit.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "edgehost/Host.h"
#include "edgehost/HostDocument.h"
#include "suites/ArtSuite.h"
#include "suites/BlockSuite.h"
#include "suites/RasterSuite.h"

using namespace edgehost;

namespace {

// Bounds run top, left, bottom, right, so rows and columns become the bottom and right edges. The
// byte width is given separately because a row may be longer than its pixels need. The fixed flags
// and original color space are there to be recognized when a record is read back.
AIRasterRecord HostRecord(int16_t space, int16_t bits, int16_t rows, int16_t columns, int32_t byteWidth) {
  AIRasterRecord r{};
  r.flags = 0x4;
  r.bounds = {0, 0, rows, columns};
  r.byteWidth = byteWidth;
  r.colorSpace = space;
  r.bitsPerPixel = bits;
  r.originalColorSpace = 7;
  return r;
}

// GoogleTest builds a new fixture for each test, so each starts with a Host of its own and no
// blocks left from another test. The suite pointers come from that host and are used only while it
// lives.
class RasterSuite : public ::testing::Test {
 protected:
  void SetUp() override {
    raster_ = static_cast<const AIRasterSuite*>(host.suiteTable(kAIRasterSuite));
    art_ = static_cast<const AIArtSuite*>(host.suiteTable(kAIArtSuite));
    blocks_ = static_cast<const AIBlockSuite*>(host.suiteTable(kAIBlockSuite));
    OpenDocument(std::make_unique<Document>());
  }
  void TearDown() override { CloseDocument(); }

  // Needs an open document, which SetUp provides. The checks are EXPECTs, since an ASSERT cannot
  // be used in a function that returns a value; a failure is recorded and the handle is returned
  // anyway.
  AIArtHandle NewRaster(const AIRasterRecord& record) {
    AIArtHandle art = nullptr;
    EXPECT_EQ(art_->NewArt(kRasterArt, kPlaceAboveAll, nullptr, &art), kNoErr);
    EXPECT_EQ(raster_->SetRasterInfo(art, &record), kNoErr);
    return art;
  }
  // A tile over a new host block, its memory laid out like a raster row of its bounds.
  AITile NewTile(std::size_t bytes, AISlice bounds, int32_t rowBytes, int32_t colBytes) {
    // The caller owns the block and must release it through DisposeBlock, or the live block counts
    // checked at the end of the tests will not be zero.
    AITile tile{};
    EXPECT_EQ(blocks_->AllocateBlock(bytes, &tile.data), kNoErr);
    std::memset(tile.data, 0, bytes);
    tile.bounds = bounds;
    tile.rowBytes = rowBytes;
    tile.colBytes = colBytes;
    // The identity order: channel i of a pixel is found at byte i, so no channels are swapped on
    // the way.
    for (int i = 0; i < kMaxChannels; ++i) tile.channelInterleave[i] = int16_t(i);
    return tile;
  }
  // Copies the first n bytes, so the result stays valid after the block is released. n must not be
  // more than the block holds.
  std::vector<std::uint8_t> Bytes(const AITile& tile, std::size_t n) {
    auto* p = static_cast<const std::uint8_t*>(tile.data);
    return {p, p + n};
  }

  Host host;
  const AIRasterSuite* raster_;
  const AIArtSuite* art_;
  const AIBlockSuite* blocks_;
};

TEST_F(RasterSuite, ARecordIsAppliedWithZeroedPixelsAndReadBackAsGiven) {
  // Four pixels of 5 bytes need 20 bytes, so a byte width of 21 leaves one byte of padding in each
  // row. The pixel store counts it too: 3 * 21 = 63 bytes.
  AIRasterRecord given = HostRecord(kCMYKColorSpace, 40, 3, 4, 21);
  AIArtHandle art = NewRaster(given);
  const Art& raster = *ArtOf(art);
  EXPECT_EQ(raster.pixels, std::vector<std::uint8_t>(3 * 21, 0));
  AIRasterRecord read{};
  ASSERT_EQ(raster_->GetRasterInfo(art, &read), kNoErr);
  EXPECT_EQ(std::memcmp(&read.bounds, &given.bounds, sizeof read.bounds), 0);
  EXPECT_EQ(read.flags, 0x4);
  EXPECT_EQ(read.byteWidth, 21);
  EXPECT_EQ(read.colorSpace, kCMYKColorSpace);
  EXPECT_EQ(read.bitsPerPixel, 40);
  EXPECT_EQ(read.originalColorSpace, 7);

  // Four pixels of 4 bytes need 16 bytes a row, one more than the 15 given.
  AIRasterRecord tooNarrow = HostRecord(kRGBColorSpace, 32, 3, 4, 15);
  EXPECT_EQ(raster_->SetRasterInfo(art, &tooNarrow), kBadParameterErr);
  // Here 16 bytes are ample for four pixels of 12 bits, so the depth itself is what is refused.
  AIRasterRecord oddBits = HostRecord(kRGBColorSpace, 12, 3, 4, 16);
  EXPECT_EQ(raster_->SetRasterInfo(art, &oddBits), kBadParameterErr);
  EXPECT_EQ(ArtOf(art)->raster.bitsPerPixel, 40); // refused records change nothing

  // These values are exact in single precision, so they can be compared without a tolerance as
  // doubles in the art and byte for byte when read back.
  AIRealMatrix m{0.25f, 0, 0, 0.25f, 91, 992};
  ASSERT_EQ(raster_->SetRasterMatrix(art, &m), kNoErr);
  EXPECT_EQ(ArtOf(art)->rasterMatrix, (Matrix{0.25, 0, 0, 0.25, 91, 992}));
  AIRealMatrix back{};
  ASSERT_EQ(raster_->GetRasterMatrix(art, &back), kNoErr);
  EXPECT_EQ(std::memcmp(&back, &m, sizeof m), 0);
  AIRealMatrix bad = m;
  // One entry that is not finite refuses the whole matrix, and the earlier one stays in place.
  bad.tx = std::numeric_limits<float>::infinity();
  EXPECT_EQ(raster_->SetRasterMatrix(art, &bad), kBadParameterErr);
  EXPECT_EQ(ArtOf(art)->rasterMatrix.tx, 91);
}

TEST_F(RasterSuite, SlicesGoThroughTilesInEveryFormat) {
  // Each format: a 2 x 3 raster; its right 2 x 2 pixels are written from a tile whose bounds sit
  // at row 100, column 200, then read back into a second tile.
  struct Case {
    const char* what;
    int16_t space, bits;
  };
  const Case cases[] = {{"gray with alpha", kGrayColorSpace, 16},
                        {"RGB with alpha", kRGBColorSpace, 32},
                        {"CMYK with alpha", kCMYKColorSpace, 40},
                        {"bitmap", kGrayColorSpace, 1}};
  for (const Case& c : cases) {
    bool packed = c.bits == 1;
    // n is the number of channels, one byte each; a bitmap has one channel of one bit. For CMYK
    // with alpha n is 5, so a raster row takes 15 bytes and a tile row 10.
    int32_t n = packed ? 1 : c.bits / 8;
    int32_t byteWidth = packed ? 1 : 3 * n;
    AIArtHandle art = NewRaster(HostRecord(c.space, c.bits, 2, 3, byteWidth));
    // The tile's memory starts at the corner of its bounds, so row 100, column 200 is byte 0 of
    // the block. Code that took the slice's coordinates as plain offsets would miss the block.
    AISlice place{100, 200, 102, 202, 0, n};
    int32_t rowBytes = packed ? 1 : 2 * n;
    AITile in = NewTile(std::size_t(2 * rowBytes), place, rowBytes, packed ? 1 : n);
    auto* p = static_cast<std::uint8_t*>(in.data);
    if (packed) {
      p[0] = 0x80; // row 0: set, clear
      p[1] = 0x40; // row 1: clear, set
    } else {
      // Each byte gets a different value, at most 29, so a swapped row, pixel or channel shows in
      // the comparison.
      for (int i = 0; i < 2 * rowBytes; ++i) p[i] = std::uint8_t(10 + i);
    }
    AISlice target{0, 1, 2, 3, 0, n};
    ASSERT_EQ(raster_->SetRasterTile(art, &target, &in, &place), kNoErr) << c.what;

    const Art& raster = *ArtOf(art);
    // Column 0 is outside the target and must stay zero, which catches a write that starts too far
    // left.
    std::vector<std::uint8_t> want(std::size_t(2 * byteWidth), 0);
    if (packed) {
      // The tile's bits 10 and 01 move one column to the right: row 0 becomes 010, which is 0x40,
      // and row 1 becomes 001, which is 0x20.
      want = {0x40, 0x20}; // columns 1 and 2 of each row, most significant bit first
    } else {
      // For RGB with alpha, n is 4 and a raster row is 12 bytes, so row 1 starts at byte 12 + 4 =
      // 16 with the value 10 + 8 = 18.
      for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 2 * n; ++i)
          want[std::size_t(row * byteWidth + n + i)] = std::uint8_t(10 + row * 2 * n + i);
    }
    EXPECT_EQ(raster.pixels, want) << c.what;

    AITile out = NewTile(std::size_t(2 * rowBytes), place, rowBytes, packed ? 1 : n);
    ASSERT_EQ(raster_->GetRasterTile(art, &target, &out, &place), kNoErr) << c.what;
    EXPECT_EQ(Bytes(out, std::size_t(2 * rowBytes)), Bytes(in, std::size_t(2 * rowBytes))) << c.what;
    EXPECT_EQ(blocks_->DisposeBlock(in.data), kNoErr);
    EXPECT_EQ(blocks_->DisposeBlock(out.data), kNoErr);
  }
  EXPECT_EQ(host.liveCount("block"), 0u);
}

TEST_F(RasterSuite, OutOfRangeSlicesAndTooSmallTilesAreRefusedAndWriteNothing) {
  AIArtHandle art = NewRaster(HostRecord(kRGBColorSpace, 32, 2, 2, 8));
  // The raster and the tile are filled with different bytes, so a partial copy in either direction
  // would show at the end.
  std::memset(ArtOf(art)->pixels.data(), 0x55, 16);
  AISlice whole{0, 0, 2, 2, 0, 4};
  AITile tile = NewTile(16, whole, 8, 4);
  std::memset(tile.data, 0xEE, 16);

  struct Case {
    const char* what;
    AISlice rasterSlice, tileSlice;
  };
  // Both slices of a case have the same size, so a mismatch between them cannot be the reason for
  // the refusal.
  const Case cases[] = {
      {"past the raster's bottom", {1, 0, 3, 2, 0, 4}, whole},
      {"past the raster's right", {0, 1, 2, 3, 0, 4}, whole},
      {"past the raster's channels", {0, 0, 2, 2, 0, 5}, {0, 0, 2, 2, 0, 5}},
      {"past the tile's bounds", whole, {0, 1, 2, 3, 0, 4}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(raster_->GetRasterTile(art, &c.rasterSlice, &tile, &c.tileSlice), kBadParameterErr) << c.what;
    EXPECT_EQ(raster_->SetRasterTile(art, &c.rasterSlice, &tile, &c.tileSlice), kBadParameterErr) << c.what;
  }
  // The block holds 16 bytes: a tile that says its rows are 9 bytes needs 17.
  AITile wide = tile;
  // The second row would start at byte 9 and take 8 bytes, ending one past the block.
  wide.rowBytes = 9;
  EXPECT_EQ(raster_->GetRasterTile(art, &whole, &wide, &whole), kBadParameterErr);
  EXPECT_EQ(raster_->SetRasterTile(art, &whole, &wide, &whole), kBadParameterErr);
  // Memory that is not a host block, or inside one, has no size the host knows.
  std::uint8_t stack[64];
  AITile foreign = tile;
  foreign.data = stack;
  EXPECT_EQ(raster_->GetRasterTile(art, &whole, &foreign, &whole), kBadParameterErr);
  // The address must be the start of a block; one byte further in is refused even though the
  // memory belongs to the host.
  foreign.data = static_cast<std::uint8_t*>(tile.data) + 1;
  EXPECT_EQ(raster_->SetRasterTile(art, &whole, &foreign, &whole), kBadParameterErr);

  EXPECT_EQ(Bytes(tile, 16), std::vector<std::uint8_t>(16, 0xEE));
  EXPECT_EQ(ArtOf(art)->pixels, std::vector<std::uint8_t>(16, 0x55));
  // The unchanged tile and slices are accepted, so the refusals above came from what each case
  // altered.
  ASSERT_EQ(raster_->GetRasterTile(art, &whole, &tile, &whole), kNoErr); // 16 bytes are enough
  EXPECT_EQ(Bytes(tile, 16), std::vector<std::uint8_t>(16, 0x55));
  EXPECT_EQ(blocks_->DisposeBlock(tile.data), kNoErr);
  EXPECT_EQ(host.liveCount("block"), 0u);
}

TEST_F(RasterSuite, NullStaleAndNonRasterHandlesAreRefused) {
  AIRasterRecord record = HostRecord(kGrayColorSpace, 8, 1, 1, 1);
  AIArtHandle art = NewRaster(record);
  // A live handle of another art type: it is refused as a bad parameter, not as stale.
  AIArtHandle path = nullptr;
  ASSERT_EQ(art_->NewArt(kPathArt, kPlaceAboveAll, nullptr, &path), kNoErr);
  AIRasterRecord read{};
  AIRealMatrix m{};
  AISlice s{0, 0, 1, 1, 0, 1};
  AITile tile = NewTile(1, s, 1, 1);

  EXPECT_EQ(raster_->GetRasterInfo(nullptr, &read), kBadParameterErr);
  EXPECT_EQ(raster_->GetRasterInfo(art, nullptr), kBadParameterErr);
  EXPECT_EQ(raster_->SetRasterInfo(path, &record), kBadParameterErr);
  EXPECT_EQ(raster_->GetRasterMatrix(path, &m), kBadParameterErr);
  EXPECT_EQ(raster_->SetRasterMatrix(art, nullptr), kBadParameterErr);
  EXPECT_EQ(raster_->GetRasterTile(art, nullptr, &tile, &s), kBadParameterErr);
  EXPECT_EQ(raster_->SetRasterTile(art, &s, nullptr, &s), kBadParameterErr);

  ASSERT_EQ(art_->DisposeArt(art), kNoErr);
  // The count is taken after the art is disposed of, so only the four calls below can raise it.
  std::size_t stale = host.staleHandleCount();
  EXPECT_EQ(raster_->GetRasterInfo(art, &read), kStaleHandleErr);
  EXPECT_EQ(raster_->SetRasterMatrix(art, &m), kStaleHandleErr);
  EXPECT_EQ(raster_->GetRasterTile(art, &s, &tile, &s), kStaleHandleErr);
  EXPECT_EQ(raster_->SetRasterTile(art, &s, &tile, &s), kStaleHandleErr);
  EXPECT_GT(host.staleHandleCount(), stale);

  // The address is kept because it is needed after the release. The new raster made below is
  // valid, so the released block is the only thing left to refuse.
  void* freed = tile.data;
  ASSERT_EQ(blocks_->DisposeBlock(tile.data), kNoErr);
  AIArtHandle other = NewRaster(record);
  tile.data = freed; // a block released already is no tile memory
  EXPECT_EQ(raster_->GetRasterTile(other, &s, &tile, &s), kBadParameterErr);
  EXPECT_EQ(host.liveCount("block"), 0u);
}

TEST_F(RasterSuite, ArtThatNoDocumentHoldsIsCountedAndTheUndoSnapshotIsNot) {
  EXPECT_EQ(ArtOutsideTheDocument(), 0);
  // The snapshot is taken before the raster is made, so the document and the host's copy differ
  // while the count is checked.
  BeginUndoableChanges(); // a second copy of every object, held by the host
  AIArtHandle art = NewRaster(HostRecord(kGrayColorSpace, 8, 1, 1, 1));
  EXPECT_NE(art, nullptr);
  EXPECT_EQ(ArtOutsideTheDocument(), 0);
  {
    // An Art built directly belongs to no document and is counted until the end of this scope
    // destroys it.
    Art loose(ArtType::Raster);
    EXPECT_EQ(ArtOutsideTheDocument(), 1);
  }
  EXPECT_EQ(ArtOutsideTheDocument(), 0);
  // TearDown closes the document again after this, so CloseDocument must accept a call when none
  // is open.
  CloseDocument();
  EXPECT_EQ(ArtOutsideTheDocument(), 0);
}

} // namespace
