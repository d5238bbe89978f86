// The host-free arithmetic of the stretched-edge bleed: the tile walk, the line kept of each tile,
// where it lands in the strip, the strip's size, pieces and matrices, and each tile's progress.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "IllustratorEdgeTiles.h"

namespace {

using namespace telvar_el::tiles;
using telvar_el::geometry::FloatMatrix;

constexpr double kResolution = 288.0;

void ExpectRect(const RealRect& r, float left, float top, float right, float bottom) {
  EXPECT_FLOAT_EQ(r.left, left);
  EXPECT_FLOAT_EQ(r.top, top);
  EXPECT_FLOAT_EQ(r.right, right);
  EXPECT_FLOAT_EQ(r.bottom, bottom);
}

// The size in pixels of the raster the host makes for a tile: the extent at the resolution,
// rounded up, with a hair of tolerance (375 pt at 288 ppi is 1500 pixels, not 1501).
int32_t HostPixels(float extent) {
  return static_cast<int32_t>(std::ceil(static_cast<double>(extent) * kResolution / 72.0 - 1e-3));
}

// Runs the whole arithmetic over a capture as the creator does, with tile rasters sized as the
// host sizes them, and counts how often each pixel of the strip is written. Writes that fall
// outside the strip's pieces are counted apart.
struct Coverage {
  std::vector<int> writes; // per pixel of the strip
  int outside = 0;
  std::vector<Span> strips; // where each tile would land, before clamping
};

Coverage Cover(const RealRect& capture, const RealRect& render) {
  Coverage out;
  const bool tall = IsTall(capture);
  const int64_t length = StripLength(render, tall);
  out.writes.assign(static_cast<std::size_t>(length), 0);
  const std::vector<Span> pieces = StripPieces(length);
  const float left = LeftInPixels(capture, kResolution);
  const float top = TopInPixels(capture, kResolution);
  for (const RealRect& tile : TileWalk(capture, TileSide(kResolution))) {
    const PixelBox raster{0, 0, HostPixels(tile.top - tile.bottom), HostPixels(tile.right - tile.left)};
    const PixelBox source = FirstLine(raster, tall);
    const PixelBox work = WorkBox(source, tile.top, tile.left, kResolution);
    const Span strip = StripRange(work, tall, left, top);
    out.strips.push_back(strip);
    for (const Copy& copy : TileCopies(strip, AlongEdge(work, tall), pieces)) {
      const Span piece = pieces[copy.piece];
      EXPECT_EQ(copy.destination.length(), copy.work.length());
      for (int32_t p = copy.destination.begin; p < copy.destination.end; ++p) {
        if (p < 0 || p >= piece.length())
          ++out.outside;
        else
          ++out.writes[static_cast<std::size_t>(piece.begin + p)];
      }
    }
  }
  return out;
}

void ExpectEveryPixelWrittenOnce(const Coverage& c) {
  EXPECT_EQ(c.outside, 0);
  int missing = 0, twice = 0;
  for (int w : c.writes) {
    missing += w == 0;
    twice += w > 1;
  }
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(twice, 0);
}

// ---- tall or wide, and the walk ----

TEST(EdgeTiles, ATallCaptureIsStrictlyTallerThanWide) {
  EXPECT_TRUE(IsTall({0, 1000, 0.25f, 0}));
  EXPECT_FALSE(IsTall({0, 0.25f, 1000, 0}));
  EXPECT_FALSE(IsTall({0, 10, 10, 0})); // square
  EXPECT_FLOAT_EQ(TileSide(288.0), 375.0f);
}

TEST(EdgeTiles, TheTallQuarterPointCaptureMakesThreeTilesFromTheTopDown) {
  const RealRect capture{0, 1000, 0.25f, 0};
  const std::vector<RealRect> tiles = TileWalk(capture, TileSide(kResolution));
  ASSERT_EQ(tiles.size(), 3u);
  ExpectRect(tiles[0], 0, 1000, 0.25f, 625);
  ExpectRect(tiles[1], 0, 625, 0.25f, 250);
  ExpectRect(tiles[2], 0, 250, 0.25f, 0);

  // One pixel wide; the three columns land at rows 0, 1500 and 3000 of the strip.
  const Coverage c = Cover(capture, {0, 4000, 1, 0});
  ASSERT_EQ(c.strips.size(), 3u);
  EXPECT_EQ(c.strips[0].begin, 0);
  EXPECT_EQ(c.strips[1].begin, 1500);
  EXPECT_EQ(c.strips[2].begin, 3000);
  EXPECT_EQ(c.writes.size(), 4000u);
  ExpectEveryPixelWrittenOnce(c);
}

TEST(EdgeTiles, AWideRowEndsWithANarrowerTileAtTheCapturesRightEdge) {
  const std::vector<RealRect> tiles = TileWalk({0, 0.25f, 1000, 0}, 375.0f);
  ASSERT_EQ(tiles.size(), 3u);
  ExpectRect(tiles[0], 0, 0.25f, 375, 0);
  ExpectRect(tiles[1], 375, 0.25f, 750, 0);
  ExpectRect(tiles[2], 750, 0.25f, 1000, 0);
}

TEST(EdgeTiles, ACaptureTallerAndWiderThanATileIsWalkedRowByRow) {
  const std::vector<RealRect> tiles = TileWalk({10, 500, 500, 10}, 375.0f);
  ASSERT_EQ(tiles.size(), 4u);
  ExpectRect(tiles[0], 10, 500, 385, 125);
  ExpectRect(tiles[1], 385, 500, 500, 125);
  ExpectRect(tiles[2], 10, 125, 385, 10);
  ExpectRect(tiles[3], 385, 125, 500, 10);
}

TEST(EdgeTiles, ABoxWithoutAreaOrAnUnusableSideGivesNoTile) {
  const float nan = std::nanf("");
  EXPECT_TRUE(TileWalk({0, 10, 0, 0}, 375).empty());  // no width
  EXPECT_TRUE(TileWalk({0, 0, 10, 0}, 375).empty());  // no height
  EXPECT_TRUE(TileWalk({10, 0, 0, 10}, 375).empty()); // inverted
  EXPECT_TRUE(TileWalk({nan, 10, 10, 0}, 375).empty());
  EXPECT_TRUE(TileWalk({0, 10, 10, 0}, 0).empty());
  EXPECT_TRUE(TileWalk({0, 10, 10, 0}, -375).empty());
  EXPECT_TRUE(TileWalk({0, 10, 10, 0}, INFINITY).empty());
  // A side far below the edges' precision ends the walk instead of repeating a tile.
  EXPECT_LE(TileWalk({1e7f, 1e7f + 1, 1e7f + 1, 1e7f}, 1e-6f).size(), 1u);
}

// ---- the line of each tile and where it lands ----

TEST(EdgeTiles, EachTileKeepsItsFirstColumnWhenTallAndItsFirstRowOtherwise) {
  const PixelBox bounds{0, 0, 1500, 3};
  const PixelBox column = FirstLine(bounds, true);
  EXPECT_EQ(column.right, 1);
  EXPECT_EQ(column.bottom, 1500);
  const PixelBox row = FirstLine(PixelBox{0, 0, 2, 1500}, false);
  EXPECT_EQ(row.bottom, 1);
  EXPECT_EQ(row.right, 1500);
  // A line already one pixel thick stays as it is, and so does an empty one.
  EXPECT_EQ(FirstLine(PixelBox{0, 0, 1, 1500}, false).bottom, 1);
  EXPECT_EQ(FirstLine(PixelBox{0, 0, 1500, 0}, true).right, 0);
}

TEST(EdgeTiles, AFractionalLeftEdgeStartsTheStripAtItsFirstColumn) {
  // The bottom strip of a trim whose left edge is 91.1 pt: 364.4 pixels in. Rounding the edge one
  // way and the tiles the other put the first tile at column 1 and the last one past the strip.
  struct Case {
    float left, width;
  };
  const Case cases[] = {{91.1f, 648}, {0.3f, 1000}, {-17.6f, 800.2f}, {100.0f, 612}, {0.0001f, 375}};
  for (const Case& k : cases) {
    const RealRect capture{k.left, 200.25f, k.left + k.width, 200};
    const Coverage c = Cover(capture, {0, 72, 4 * k.width, 0});
    ASSERT_FALSE(c.strips.empty());
    EXPECT_EQ(c.strips[0].begin, 0) << k.left;
    ExpectEveryPixelWrittenOnce(c);
  }
}

TEST(EdgeTiles, TheEnginesLeftStripAndAnA4HeightPageFillTheStripAndNoMore) {
  // Trim (100, 200)-(712, 992): the left sliver's three tiles give 1500, 1500 and 168 rows.
  const Coverage left = Cover({100, 992, 100.25f, 200}, {0, 3168, 36, 0});
  ASSERT_EQ(left.strips.size(), 3u);
  EXPECT_EQ(left.strips[2].begin, 3000);
  EXPECT_EQ(left.strips[2].end, 3168);
  ExpectEveryPixelWrittenOnce(left);

  // 841.89 pt is 3367.56 pixels: the strip is 3367 long, the last tile 368 rows; its last row
  // has no place in the strip and is left out.
  const float height = 841.89f;
  const Coverage a4({Cover({0, height, 0.25f, 0}, {0, 4 * height, 9, 0})});
  EXPECT_EQ(a4.writes.size(), 3367u);
  EXPECT_EQ(a4.strips.back().end, 3368);
  ExpectEveryPixelWrittenOnce(a4);
  // The same edge off the origin, with a fractional top.
  ExpectEveryPixelWrittenOnce(Cover({36, 36.3f + height, 36.25f, 36.3f}, {0, 4 * height, 9, 0}));
}

// ---- the strip: its length, pieces and matrices ----

TEST(EdgeTiles, TheStripIsTheRenderBoxTruncatedAndItsMatrixMakesUpTheDifference) {
  EXPECT_EQ(StripLength({0, 10.5f, 36, 0}, true), 10);
  EXPECT_EQ(StripLength({0, 72, 2592, 0}, false), 2592);
  const FloatMatrix m = StripMatrix({9, 0, 0, 0.25f, 91, 992}, {0, 10.5f, 36, 0}, true, 10);
  EXPECT_FLOAT_EQ(m.d, 0.25f * 1.05f);
  EXPECT_FLOAT_EQ(m.a, 9);
  const FloatMatrix w = StripMatrix({0.25f, 0, 0, 18, 91, 200}, {0, 72, 10.5f, 0}, false, 10);
  EXPECT_FLOAT_EQ(w.a, 0.25f * 1.05f);
  EXPECT_FLOAT_EQ(w.d, 18);
}

TEST(EdgeTiles, ARenderBoxUnderOnePixelGivesNoStrip) {
  EXPECT_EQ(StripLength({0, 0.99f, 36, 0}, true), 0);
  EXPECT_EQ(StripLength({0, 72, 0.5f, 0}, false), 0);
  EXPECT_EQ(StripLength({0, 0, 0, 0}, false), 0);
  EXPECT_EQ(StripLength({0, std::nanf(""), 36, 0}, true), 0);
  EXPECT_EQ(StripLength({0, INFINITY, 36, 0}, true), 0);
  EXPECT_TRUE(StripPieces(0).empty());
}

TEST(EdgeTiles, AStripLongerThanARasterCanHoldIsCutIntoPiecesThatCoverItExactly) {
  const std::vector<Span> one = StripPieces(32767);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].end, 32767);

  // The banner's top strip: 10 ft plus two bleeds of an eighth of an inch, 4 pixels a point.
  const std::vector<Span> banner = StripPieces(34848);
  ASSERT_EQ(banner.size(), 2u);
  EXPECT_EQ(banner[0].begin, 0);
  EXPECT_EQ(banner[0].end, 32767);
  EXPECT_EQ(banner[1].begin, 32767);
  EXPECT_EQ(banner[1].end, 34848);

  const std::vector<Span> three = StripPieces(2 * 32767 + 1);
  ASSERT_EQ(three.size(), 3u);
  EXPECT_EQ(three[2].length(), 1);

  // The tile across the cut is copied in two parts, each to its own piece.
  const RealRect capture{-36, 0.25f, 8676, 0};
  const Coverage c = Cover(capture, {0, 144, 34848, 0});
  EXPECT_EQ(c.writes.size(), 34848u);
  ExpectEveryPixelWrittenOnce(c);
  const std::vector<Copy> across = TileCopies({31500, 33000}, {-36 + 31500, -36 + 33000}, banner);
  ASSERT_EQ(across.size(), 2u);
  EXPECT_EQ(across[0].piece, 0u);
  EXPECT_EQ(across[0].destination.begin, 31500);
  EXPECT_EQ(across[0].destination.end, 32767);
  EXPECT_EQ(across[0].work.begin, 31464);
  EXPECT_EQ(across[1].piece, 1u);
  EXPECT_EQ(across[1].destination.begin, 0);
  EXPECT_EQ(across[1].destination.end, 33000 - 32767);
  EXPECT_EQ(across[1].work.begin, 32767 - 36);
  EXPECT_EQ(across[1].work.end, 33000 - 36);
}

TEST(EdgeTiles, APieceFurtherAlongTheStripMovesAlongTheStripsOwnDirection) {
  // Wide: column u lies at a·u + tx; tall: row v at ty − d·v (rows count downward).
  const FloatMatrix wide = PieceMatrix({0.25f, 0, 0, 18, 91, 200}, false, 32767);
  EXPECT_FLOAT_EQ(wide.tx, 91 + 0.25f * 32767);
  EXPECT_FLOAT_EQ(wide.ty, 200);
  EXPECT_FLOAT_EQ(wide.a, 0.25f);
  const FloatMatrix tall = PieceMatrix({9, 0, 0, 0.25f, 91, 992}, true, 32767);
  EXPECT_FLOAT_EQ(tall.tx, 91);
  EXPECT_FLOAT_EQ(tall.ty, 992 - 0.25f * 32767);
  const FloatMatrix first = PieceMatrix({9, 0, 0, 0.25f, 91, 992}, true, 0);
  EXPECT_FLOAT_EQ(first.ty, 992);
}

// ---- progress ----

TEST(EdgeTiles, EachTileReportsIntoItsShareOfTheCapturesWidth) {
  const RealRect wide{0, 0.25f, 1500, 0};
  const std::vector<RealRect> tiles = TileWalk(wide, 375);
  ASSERT_EQ(tiles.size(), 4u);
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const Share share = ProgressShare(wide, tiles[i]);
    EXPECT_DOUBLE_EQ(share.start, 0.25 * i);
    EXPECT_DOUBLE_EQ(share.end, 0.25 * (i + 1));
  }
  // The narrower last tile reports into its smaller share.
  const RealRect narrow{0, 0.25f, 1000, 0};
  const Share last = ProgressShare(narrow, TileWalk(narrow, 375).back());
  EXPECT_DOUBLE_EQ(last.start, 0.75);
  EXPECT_DOUBLE_EQ(last.end, 1.0);
  // Every tile of a tall capture spans its whole width.
  const RealRect tall{0, 1000, 0.25f, 0};
  for (const RealRect& tile : TileWalk(tall, 375)) {
    EXPECT_DOUBLE_EQ(ProgressShare(tall, tile).start, 0.0);
    EXPECT_DOUBLE_EQ(ProgressShare(tall, tile).end, 1.0);
  }
}

} // namespace

// A tile's rasterization is given only the art that can paint in it: whatever overlaps the tile
// grown by the pixel the host's raster may reach past it. A quarter point is a pixel at 288 ppi.
TEST(EdgeTiles, ATileTakesOnlyTheArtThatReachesItOrTheNextPixel) {
  const RealRect tile{100, 50, 475, 49.75};
  const std::vector<RealRect> bounds = {
      {0, 1000, 2000, 0},        // 0: the background, over everything
      {200, 60, 210, 40},        // 1: inside
      {475.2f, 50, 480, 49.75},  // 2: within the pixel past the right edge
      {475.3f, 50, 480, 49.75},  // 3: past it
      {0, 80, 99.8f, 50.1f},     // 4: within a pixel of the top-left corner
      {0, 80, 99.7f, 50.1f},     // 5: a hair further to the left
      {300, 49.6f, 310, 49.55f}, // 6: within the pixel below
      {300, 49.45f, 310, 49.4f}, // 7: further below
      {0, 0, 0, 0},              // 8: art with nothing in it, away from the origin
      {100, 50, 475, 49.75},     // 9: the tile itself
  };
  EXPECT_EQ(ArtReachingTile(bounds, tile, kResolution), (std::vector<std::size_t>{0, 1, 2, 4, 6, 9}));
  EXPECT_TRUE(ArtReachingTile({}, tile, kResolution).empty());
}
