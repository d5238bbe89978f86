// The host-free arithmetic of the mirrored bleed: band places, progress steps, the name rule,
// upright resolutions, and the cutting of images down to the pixels under a band's clip.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MirroredBleedGeometry.h"

namespace {

using telvar_el::geometry::FloatMatrix;
using namespace telvar_el::mirror;

void ExpectBox(const Box& actual, const Box& expected) {
  EXPECT_FLOAT_EQ(actual.left, expected.left);
  EXPECT_FLOAT_EQ(actual.top, expected.top);
  EXPECT_FLOAT_EQ(actual.right, expected.right);
  EXPECT_FLOAT_EQ(actual.bottom, expected.bottom);
}

// ---- where the bands land ----

TEST(MirroredBands, TheEightBandsOfTheExampleTileTheBleedAroundTheTrim) {
  // Trim (100, 200)-(712, 992), offsets left 9, bottom 18, right 27, top 36: each capture box
  // and reflection as the engine makes them, and the band's place in the bleed.
  struct Band {
    Box capture;
    FloatMatrix m;
    Box place;
  };
  const Band bands[] = {
      {{100, 992, 109, 200}, {-1, 0, 0, 1, 200, 0}, {91, 992, 100, 200}},        // left
      {{685, 992, 712, 200}, {-1, 0, 0, 1, 1424, 0}, {712, 992, 739, 200}},      // right
      {{100, 218, 712, 200}, {1, 0, 0, -1, 0, 400}, {100, 200, 712, 182}},       // bottom
      {{100, 218, 109, 200}, {-1, 0, 0, -1, 200, 400}, {91, 200, 100, 182}},     // bottom-left
      {{685, 218, 712, 200}, {-1, 0, 0, -1, 1424, 400}, {712, 200, 739, 182}},   // bottom-right
      {{100, 992, 712, 956}, {1, 0, 0, -1, 0, 1984}, {100, 1028, 712, 992}},     // top
      {{100, 992, 109, 956}, {-1, 0, 0, -1, 200, 1984}, {91, 1028, 100, 992}},   // top-left
      {{685, 992, 712, 956}, {-1, 0, 0, -1, 1424, 1984}, {712, 1028, 739, 992}}, // top-right
  };
  double area = 0;
  for (const Band& band : bands) {
    const Box place = Reflect(band.capture, band.m);
    ExpectBox(place, band.place);
    area += double(place.right - place.left) * double(place.top - place.bottom);
  }
  // Together they fill the bleed (91, 182)-(739, 1028) outside the trim, without overlapping.
  EXPECT_DOUBLE_EQ(area, 648.0 * 846.0 - 612.0 * 792.0);
}

// ---- progress and names ----

TEST(MirroredBands, ProgressStepComesFromTheGatheredGroups) {
  struct Case {
    int32_t gathered, step;
  };
  for (const Case& c : {Case{0, 1}, Case{5, 1}, Case{19, 1}, Case{20, 2}, Case{35, 3}, Case{300, 30}})
    EXPECT_EQ(ProgressStep(c.gathered), c.step) << c.gathered;

  std::vector<int32_t> reported;
  for (int32_t i = 0; i < 9; ++i)
    if (ReportsBefore(i, ProgressStep(20))) reported.push_back(i);
  EXPECT_EQ(reported, (std::vector<int32_t>{0, 2, 4, 6, 8}));
}

TEST(MirroredBands, NamesFrom95CharactersOnAreBlankedWhileCopied) {
  EXPECT_FALSE(BlanksNameWhileCopied(0));
  EXPECT_FALSE(BlanksNameWhileCopied(94));
  EXPECT_TRUE(BlanksNameWhileCopied(95));
}

// ---- turned images made upright ----

TEST(UprightResolution, KeepsOnePixelPerSourcePixelAlongTheRowsAtAnyTurn) {
  const float pixel = 72.0f / 300.0f;
  const double pi = std::acos(-1.0);
  struct Case {
    const char* what;
    float a, b, ppi;
  };
  const Case cases[] = {
      {"upright at 72", 1, 0, 72},
      {"upright at 300", pixel, 0, 300},
      {"flipped", -pixel, 0, 300},
      {"turned 30 degrees", float(pixel * std::cos(pi / 6)), float(pixel * std::sin(pi / 6)), 300},
      // |72 / a| would be about 1e18 here.
      {"turned a hair short of 90 degrees", 1e-17f, pixel, 300},
      {"no pixel size", 0, 0, 72},
  };
  for (const Case& c : cases) EXPECT_NEAR(UprightResolution(c.a, c.b), c.ppi, 1e-3) << c.what;
}

// ---- images against the clip ----

TEST(ClipFit, OnlyImagesThatMeetTheClipAndReachPastAnEdgeAreTrimmed) {
  const Box clip{91, 992, 100, 200};
  struct Case {
    const char* what;
    Box image;
    ClipFit fit;
  };
  const Case cases[] = {
      {"inside", {92, 900, 99, 300}, ClipFit::Inside},
      {"on the clip's edges", {91, 992, 100, 200}, ClipFit::Inside},
      {"past the left", {80, 900, 99, 300}, ClipFit::SticksOut},
      {"past the right", {92, 900, 101, 300}, ClipFit::SticksOut},
      {"past the top", {92, 993, 99, 300}, ClipFit::SticksOut},
      {"past the bottom", {92, 900, 99, 199}, ClipFit::SticksOut},
      {"beside it", {101, 900, 120, 300}, ClipFit::Misses},
      {"touching it", {100, 900, 120, 300}, ClipFit::Misses},
  };
  for (const Case& c : cases) EXPECT_EQ(FitToClip(c.image, Overlap(c.image, clip)), c.fit) << c.what;
}

// ---- cutting an image down ----

TEST(RasterCrop, ByteWidthsKeepTheOneBitSpareByte) {
  struct Case {
    int32_t width, bits, bytes;
  };
  const Case cases[] = {{16, 1, 3},   {17, 1, 3},   {15, 1, 2},   {3, 1, 1},   {16, 8, 16},
                        {16, 16, 32}, {16, 24, 48}, {16, 32, 64}, {16, 40, 80}};
  for (const Case& c : cases) EXPECT_EQ(ByteWidth(c.width, c.bits), c.bytes) << c.width << " at " << c.bits;
}

TEST(RasterCrop, SlicesAskForTheImagesOwnChannels) {
  struct Case {
    int32_t bits, channels, columnBytes;
  };
  for (const Case& c :
       {Case{1, 1, 1}, Case{8, 1, 1}, Case{16, 2, 2}, Case{24, 3, 3}, Case{32, 4, 4}, Case{40, 5, 5}}) {
    EXPECT_EQ(Channels(c.bits), c.channels) << c.bits;
    EXPECT_EQ(ColumnBytes(c.bits), c.columnBytes) << c.bits;
  }
}

TEST(RasterCrop, LeftBandTakesTheColumnsFromTheRightAndPutsTheFirstPixelOnTheOverlapsRightTop) {
  // A 20 by 10 image of 1-point pixels from x 90 to 110, mirrored across x 100: its first column
  // now lies at x 110. The left band's clip runs from x 91 to 100.
  const Box image{90, 510, 110, 500};
  const Box overlap = Overlap(image, Box{91, 992, 100, 200});
  const RasterCrop crop =
      PlanCrop(image, overlap, PixelBounds{0, 0, 10, 20}, {-1, 0, 0, 1, 110, 510}, 32, -1, 1);
  EXPECT_EQ(crop.source.left, 10);  // x 100 .. 110 is columns 0 .. 9, now the image's right half
  EXPECT_EQ(crop.source.right, 19); // x 91 is column 19's right edge
  EXPECT_EQ(crop.source.top, 0);
  EXPECT_EQ(crop.source.bottom, 10);
  EXPECT_EQ(crop.source.front, 0);
  EXPECT_EQ(crop.source.back, 4);
  EXPECT_EQ(crop.width, 9);
  EXPECT_EQ(crop.height, 10);
  EXPECT_EQ(crop.byteWidth, 36);
  EXPECT_FLOAT_EQ(crop.dx, 100 - 110);
  EXPECT_FLOAT_EQ(crop.dy, 0);
}

TEST(RasterCrop, AnOverlapThatEndsInsideAPixelTakesThatWholePixel) {
  // One-point pixels from x 0 to 16; the overlap runs from x 2.5 to 10.25: columns 2 to 10.
  const Box image{0, 4, 16, 0};
  const FloatMatrix rm{1, 0, 0, -1, 0, 0};
  const RasterCrop crop = PlanCrop(image, Box{2.5f, 4, 10.25f, 0}, PixelBounds{0, 0, 4, 16}, rm, 1, 1, -1);
  EXPECT_EQ(crop.source.left, 2);
  EXPECT_EQ(crop.source.right, 11);
  EXPECT_EQ(crop.width, 9);
  EXPECT_EQ(crop.byteWidth, 2);
  EXPECT_EQ(crop.source.back, 1);
  // The 16 → 3 example: the whole width of a 1-bit image.
  EXPECT_EQ(PlanCrop(image, Box{0, 2, 16, 0}, PixelBounds{0, 0, 4, 16}, rm, 1, 1, -1).byteWidth, 3);
}

// The mirrored image of an upright image of s-point pixels whose pixel area's top-left corner lay
// at (left, top), reflected by m, and the pixel grid it has then. Pixels are counted in the
// image's own bounds: pixel (u, v) lies at rm x (u, -v).
struct MirroredImage {
  FloatMatrix rm; // its raster matrix after the reflection
  Box bounds;     // its bounds in the document
};
MirroredImage Mirror(float left, float top, float s, const PixelBounds& b, const FloatMatrix& m) {
  const float tx = left - s * b.left, ty = top + s * b.top;
  const FloatMatrix rm{m.a * s, 0, 0, m.d * s, m.a * tx + m.tx, m.d * ty + m.ty};
  const float x1 = rm.a * b.left + rm.tx, x2 = rm.a * b.right + rm.tx;
  const float y1 = rm.ty - rm.d * b.top, y2 = rm.ty - rm.d * b.bottom;
  return {rm, Box{std::min(x1, x2), std::max(y1, y2), std::max(x1, x2), std::min(y1, y2)}};
}
// The centre of pixel (u, v) under a raster matrix.
void Centre(const FloatMatrix& rm, double u, double v, double* x, double* y) {
  *x = rm.a * (u + 0.5) + rm.tx;
  *y = rm.ty - rm.d * (v + 0.5);
}

TEST(RasterCrop, EveryPixelOfTheCutImageSitsWhereItsSourcePixelDoesForEveryBandKind) {
  // Pixels of 2 points, bounds that start at row 3 and column 5, and overlaps on pixel edges: the
  // new image's pixels coincide with the pixels they were copied from.
  struct Case {
    const char* what;
    FloatMatrix m;
    Box clip; // in the bleed, where the band lands
  };
  const Case cases[] = {
      {"left band", {-1, 0, 0, 1, 200, 0}, {86, 530, 100, 502}},
      {"top band", {1, 0, 0, -1, 0, 1984}, {40, 1006, 300, 992}},
      {"corner", {-1, 0, 0, -1, 200, 1984}, {86, 1010, 100, 992}},
      {"no reflection", {1, 0, 0, 1, 0, 0}, {104, 530, 120, 510}},
  };
  const PixelBounds bounds{3, 5, 3 + 8, 5 + 12};
  for (const Case& c : cases) {
    // Upright from x 100 to 124 before the reflection, 16 points tall, its top at y 990 for the
    // reflections across the top edge and at 524 for the others.
    const MirroredImage mi = Mirror(100, c.m.d < 0 ? 990 : 524, 2, bounds, c.m);
    const Box overlap = Overlap(mi.bounds, c.clip);
    ASSERT_EQ(FitToClip(mi.bounds, overlap), ClipFit::SticksOut) << c.what;
    const RasterCrop crop = PlanCrop(mi.bounds, overlap, bounds, mi.rm, 24, c.m.a, c.m.d);
    ASSERT_GT(crop.width, 0) << c.what;
    ASSERT_GT(crop.height, 0) << c.what;
    EXPECT_DOUBLE_EQ(crop.width * 2.0 * crop.height * 2.0,
                     double(overlap.right - overlap.left) * double(overlap.top - overlap.bottom))
        << c.what;
    EXPECT_EQ(crop.source.top - bounds.top + crop.height, crop.source.bottom - bounds.top) << c.what;
    EXPECT_GE(crop.source.top, bounds.top) << c.what;
    EXPECT_LE(crop.source.bottom, bounds.bottom) << c.what;
    EXPECT_GE(crop.source.left, bounds.left) << c.what;
    EXPECT_LE(crop.source.right, bounds.right) << c.what;

    FloatMatrix moved = mi.rm;
    moved.tx += crop.dx;
    moved.ty += crop.dy;
    for (int32_t v = 0; v < crop.height; ++v)
      for (int32_t u = 0; u < crop.width; ++u) {
        double nx, ny, sx, sy;
        Centre(moved, u, v, &nx, &ny);
        Centre(mi.rm, crop.source.left + u, crop.source.top + v, &sx, &sy);
        EXPECT_DOUBLE_EQ(nx, sx) << c.what << " pixel " << u << ", " << v;
        EXPECT_DOUBLE_EQ(ny, sy) << c.what << " pixel " << u << ", " << v;
        EXPECT_TRUE(nx > overlap.left && nx < overlap.right && ny > overlap.bottom && ny < overlap.top)
            << c.what << " pixel " << u << ", " << v;
      }
  }
}

TEST(RasterCrop, AnUnalignedOverlapIsCoveredAndEveryPixelKeepsItsPlace) {
  // The corner band's first pixel lies on the right and bottom, and the clip ends inside pixels on
  // those sides too: half a point into the second column and the second row of 2-point pixels.
  const FloatMatrix m{-1, 0, 0, -1, 200, 1984};
  const MirroredImage mi = Mirror(100, 990, 2, PixelBounds{0, 0, 8, 12}, m);
  const Box overlap = Overlap(mi.bounds, Box{85.3f, 1009.1f, 97.5f, 996.5f});
  const RasterCrop crop = PlanCrop(mi.bounds, overlap, PixelBounds{0, 0, 8, 12}, mi.rm, 8, m.a, m.d);
  FloatMatrix moved = mi.rm;
  moved.tx += crop.dx;
  moved.ty += crop.dy;
  // Whole pixels from the image's origin, reaching past the overlap on every side it cuts.
  EXPECT_FLOAT_EQ(moved.tx, 98);
  EXPECT_FLOAT_EQ(moved.ty, 996);
  EXPECT_LE(moved.tx + moved.a * crop.width, overlap.left);
  EXPECT_GE(moved.ty - moved.d * crop.height, overlap.top);
  for (int32_t v = 0; v < crop.height; ++v)
    for (int32_t u = 0; u < crop.width; ++u) {
      double nx, ny, sx, sy;
      Centre(moved, u, v, &nx, &ny);
      Centre(mi.rm, crop.source.left + u, crop.source.top + v, &sx, &sy);
      EXPECT_DOUBLE_EQ(nx, sx) << "pixel " << u << ", " << v;
      EXPECT_DOUBLE_EQ(ny, sy) << "pixel " << u << ", " << v;
    }
}

TEST(RasterCrop, RowsThatStillRunDownwardAfterAVerticalReflectionAreTurned) {
  FloatMatrix rm{1, 0, 0, 1, 10, 50};
  AlignRasterMatrix(-1, 40, &rm);
  EXPECT_FLOAT_EQ(rm.d, -1);
  EXPECT_FLOAT_EQ(rm.ty, 40);
  FloatMatrix upward{1, 0, 0, -1, 10, 40};
  AlignRasterMatrix(-1, 0, &upward);
  EXPECT_FLOAT_EQ(upward.ty, 40);
  FloatMatrix side{-1, 0, 0, 1, 10, 50};
  AlignRasterMatrix(1, 0, &side);
  EXPECT_FLOAT_EQ(side.ty, 50);
}

} // namespace
