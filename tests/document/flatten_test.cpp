// The transparency flattener: opaque vectors pass through, transparent art becomes rasters that
// look as it did, at the asked resolution under the cap.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "edgehost/flatten.h"
#include "edgehost/rasterize.h"
#include "edgehost/render.h"
#include "picture_support.h"

using namespace edgehost;
using test::box;

namespace {

// Channels of one pixel, each within 1 of what is expected (fading rounds once either way).
template <std::size_t N>
void expectChannels(const std::uint8_t* p, std::array<int, N> expected) {
  for (std::size_t i = 0; i < N; ++i) EXPECT_NEAR(p[i], expected[i], 1) << "channel " << i;
}

class Flatten : public test::PictureTest {
 protected:
  // A 20 by 10 page. Layer "Art": an opaque red box over x 0..10 at the bottom, a blue box at half
  // opacity over x 5..15 above it, a green box over x 15..20 masked by a gray box of level 0.5,
  // and a hidden box; layer "Out" below it, empty, takes the flattened art.
  void SetUp() override {
    doc.artboardSize = {20, 10};
    art = doc.layerAt(0);
    art->layer().title = "Art";
    out = doc.insertLayer(art, Placement::Below);
    red = box(doc, art, {0, 0, 10, 10}, Color::rgb(1, 0, 0));
    red->style.strokePaint = true;
    red->style.stroke.width = 0;
    red->name = "Red";
    Art* blue = box(doc, art, {5, 0, 15, 10}, Color::rgb(0, 0, 1));
    blue->opacity = 0.5;
    Art* green = box(doc, art, {15, 0, 20, 10}, Color::rgb(0, 1, 0));
    box(doc, doc.addOpacityMask(green), {0, 0, 20, 10}, Color::gray(0.5));
    box(doc, art, {0, 0, 20, 10}, Color::gray(0))->attributes = kAttrHidden;
  }

  Document doc;
  Art* art = nullptr;
  Art* out = nullptr;
  Art* red = nullptr;
};

} // namespace

TEST_F(Flatten, OpaqueVectorsPassThroughAndOnlyTransparentArtBecomesRasters) {
  const QImage before = renderImage(doc, exact());
  const Document untouched = doc;
  FlattenOptions options;
  options.ppi = 72;
  FlattenResult result = flattenTransparency(doc, {art}, Placement::InsideTop, out, options);
  ASSERT_TRUE(result.group);
  Document without = doc;
  without.remove(without.find(result.group->id()));
  EXPECT_EQ(Document::describeDifference(without, untouched), "") << "the members stay as they were";
  EXPECT_EQ(result.rasterized, 2);
  EXPECT_EQ(result.ppi, 72);
  ASSERT_EQ(result.group->children().size(), 1u);
  const Art& layerCopy = *result.group->children()[0];
  EXPECT_FALSE(layerCopy.isLayer());
  EXPECT_EQ(layerCopy.name, "Art");
  ASSERT_EQ(layerCopy.children().size(), 4u);
  EXPECT_TRUE(layerCopy.children()[0]->attributes & kAttrHidden) << "hidden art is copied as it is";
  EXPECT_EQ(layerCopy.children()[0]->type(), ArtType::Path);
  const Art& green = *layerCopy.children()[1];
  const Art& blue = *layerCopy.children()[2];
  const Art& redCopy = *layerCopy.children()[3];
  EXPECT_EQ(green.type(), ArtType::Raster);
  EXPECT_EQ(blue.type(), ArtType::Raster);
  EXPECT_EQ(green.opacity, 1);
  EXPECT_FALSE(green.opacityMask());
  EXPECT_EQ(redCopy.type(), ArtType::Path);
  EXPECT_EQ(redCopy.segments, red->segments);
  EXPECT_EQ(redCopy.style, red->style);
  EXPECT_EQ(redCopy.name, "Red");
  EXPECT_NE(redCopy.id(), red->id());

  // The blue raster: its own box at 72 pixels per inch, blue over red on the left, over white on
  // the right, opaque everywhere.
  EXPECT_EQ(blue.raster.columns(), 10);
  EXPECT_EQ(blue.raster.rows(), 10);
  EXPECT_EQ(blue.raster.bitsPerPixel, 32);
  EXPECT_EQ(blue.rasterMatrix, (Matrix{1, 0, 0, 1, 5, 10}));
  auto pixel = [](const Art& r, int column, int row) {
    return r.pixels.data() + std::size_t(row) * std::size_t(r.raster.byteWidth) + 4 * column;
  };
  expectChannels(pixel(blue, 2, 5), std::array<int, 4>{128, 0, 128, 255});
  expectChannels(pixel(blue, 7, 5), std::array<int, 4>{128, 128, 255, 255});
  expectChannels(pixel(green, 2, 5), std::array<int, 4>{128, 255, 128, 255});

  // With the art itself hidden, the flattened copy shows the same picture.
  art->layer().visible = false;
  EXPECT_EQ(renderImage(doc, exact()), before);
}

TEST_F(Flatten, TheResolutionIsTheOneAskedForButNeverAboveTheCap) {
  Document letter;
  letter.artboardSize = {612, 792};
  Art* glass = box(letter, letter.layerAt(0), {0, 0, 72, 72}, Color::gray(0.5));
  glass->opacity = 0.5;
  Art* opaque = box(letter, letter.layerAt(0), {100, 100, 612, 792}, Color::gray(0));
  FlattenOptions options;
  options.ppi = 1200; // a letter page at 1200 would be 135 million pixels
  EXPECT_NEAR(flatteningResolution(letter, options), 72 * std::sqrt(40e6 / (612.0 * 792)), 1e-9);
  FlattenResult result = flattenTransparency(letter, {glass, opaque}, Placement::AboveAll, nullptr, options);
  EXPECT_LT(result.ppi, 660);
  EXPECT_GT(result.ppi, 650);
  EXPECT_EQ(result.rasterized, 1);
  ASSERT_EQ(result.group->children().size(), 2u);
  const Art& raster = *result.group->children()[1];
  EXPECT_EQ(raster.raster.columns(), pixelCount(72, result.ppi)) << "an inch at the capped resolution";
  EXPECT_EQ(result.group->children()[0]->type(), ArtType::Path) << "the opaque box stays a vector";
  EXPECT_LE(double(pixelCount(612, result.ppi)) * double(pixelCount(792, result.ppi)), 40e6 * 1.01);

  options.ppi = 150;
  EXPECT_EQ(flatteningResolution(letter, options), 150);

  // A transparent object larger than the page is capped on its own.
  Document banner;
  banner.artboardSize = {100, 100};
  Art* wide = box(banner, banner.layerAt(0), {0, 0, 20000, 100}, Color::gray(0.5));
  wide->opacity = 0.5;
  options.ppi = 1200;
  FlattenResult wideResult = flattenTransparency(banner, {wide}, Placement::AboveAll, nullptr, options);
  const Art& strip = *wideResult.group->children()[0];
  EXPECT_LE(double(strip.raster.columns()) * strip.raster.rows(), 40e6 * 1.07);
  EXPECT_LE(strip.raster.columns(), 32767);
}

TEST_F(Flatten, RefusedRequestsPlaceNothing) {
  const std::size_t objects = doc.objectCount();
  FlattenOptions bad;
  bad.ppi = 0;
  EXPECT_THROW(flattenTransparency(doc, {art}, Placement::AboveAll, nullptr, bad), DocumentError);
  bad.ppi = std::nan("");
  EXPECT_THROW(flattenTransparency(doc, {art}, Placement::AboveAll, nullptr, bad), DocumentError);
  EXPECT_THROW(flattenTransparency(doc, {nullptr}, Placement::AboveAll, nullptr, {}), DocumentError);
  Document other;
  EXPECT_THROW(flattenTransparency(doc, {other.layerAt(0)}, Placement::AboveAll, nullptr, {}), DocumentError);
  EXPECT_THROW(flattenTransparency(doc, {art}, Placement::InsideTop, red, {}), DocumentError)
      << "a path holds nothing";
  EXPECT_THROW(flattenTransparency(doc, {art}, static_cast<Placement>(9), out, {}), DocumentError);
  EXPECT_EQ(doc.objectCount(), objects);
  FlattenResult none = flattenTransparency(doc, {}, Placement::AboveAll, nullptr, {});
  EXPECT_EQ(none.group, nullptr);
  EXPECT_EQ(doc.objectCount(), objects);

  // A member inside another is taken with it, once.
  FlattenResult once = flattenTransparency(doc, {red, art, red}, Placement::InsideTop, out, {});
  EXPECT_EQ(once.group->children().size(), 1u);
}

TEST_F(Flatten, CmykArtIsFlattenedOverPaperInInks) {
  doc.colorModel = ColorModel::CMYK;
  red->style.fill.color = Color::cmyk(0, 1, 1, 0);
  art->children()[2]->style.fill.color = Color::cmyk(1, 0, 0, 0); // the half-opaque box, now cyan
  FlattenOptions options;
  options.ppi = 72;
  FlattenResult result = flattenTransparency(doc, {art}, Placement::InsideTop, out, options);
  const Art& cyan = *result.group->children()[0]->children()[2];
  ASSERT_EQ(cyan.raster.colorSpace, 2);
  ASSERT_EQ(cyan.raster.bitsPerPixel, 40);
  const std::uint8_t* overRed = cyan.pixels.data() + 5 * std::size_t(cyan.raster.byteWidth) + 5 * 2;
  const std::uint8_t* overPaper = cyan.pixels.data() + 5 * std::size_t(cyan.raster.byteWidth) + 5 * 7;
  expectChannels(overRed, std::array<int, 5>{128, 128, 128, 0, 255});
  expectChannels(overPaper, std::array<int, 5>{128, 0, 0, 0, 255});
}
