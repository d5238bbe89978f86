// Rasterizing chosen art of a document: the grid, the matrix, exact pixels of an aliased drawing
// in gray, RGB and CMYK, rasters drawn pixel for pixel, progress that can stop the work.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "edgehost/document_io.h"
#include "edgehost/rasterize.h"

using namespace edgehost;

namespace {

// Front to back: a 1 x 1 pt blue square at (1, 0)-(2, 1), a red 2 x 1 pt bar at (0, 0)-(2, 1),
// and a raster of two pixels (gray 0.2 and 0.6, opaque) of 1 pt each at (0, 2)-(2, 1).
// The green square on the hidden layer is never drawn.
const char* kArt = R"(<edgehost-document version="1" color-model="%s">
  <artboard width="4" height="2"/>
  <custom-color name="Ink"><cmyk c="0.4" m="0" y="0.8" k="0.4"/></custom-color>
  <layer title="Art">
    <path closed="true"><fill><rgb r="0" g="0" b="1"/></fill>
      <seg x="1" y="0"/><seg x="2" y="0"/><seg x="2" y="1"/><seg x="1" y="1"/></path>
    <path closed="true"><fill><cmyk c="0.2" m="0.4" y="0.6" k="0.8"/></fill>
      <seg x="0" y="0"/><seg x="2" y="0"/><seg x="2" y="1"/><seg x="0" y="1"/></path>
    <raster space="gray" bits="16" bounds="0 0 1 2" matrix="1 0 0 1 0 2">M/+Z/w==</raster>
    <path closed="true"><fill><custom name="Ink" tint="0.5"/></fill>
      <seg x="3" y="1"/><seg x="4" y="1"/><seg x="4" y="2"/><seg x="3" y="2"/></path>
  </layer>
  <layer title="Hidden" visible="false">
    <path closed="true"><fill><rgb r="0" g="1" b="0"/></fill>
      <seg x="0" y="0"/><seg x="4" y="0"/><seg x="4" y="2"/><seg x="0" y="2"/></path>
  </layer>
</edgehost-document>)";

std::unique_ptr<Document> Load(const char* model) {
  char text[4096];
  std::snprintf(text, sizeof text, kArt, model);
  return parseDocument(text);
}

std::vector<const Art*> Members(const Art& group) {
  std::vector<const Art*> out;
  for (const auto& child : group.children()) out.push_back(child.get());
  return out;
}

// The pixel at column u, row v of rasterized content.
std::vector<int> At(const RasterContent& c, int u, int v) {
  int n = c.record.bitsPerPixel / 8;
  const std::uint8_t* p =
      c.pixels.data() + std::size_t(v) * std::size_t(c.record.byteWidth) + std::size_t(u * n);
  return std::vector<int>(p, p + n);
}

} // namespace

TEST(Rasterize, TheGridIsAnchoredAtTheTopLeftCornerWithACountThatForgivesAHair) {
  EXPECT_EQ(pixelCount(375, 288), 1500);
  EXPECT_EQ(pixelCount(375.00003f, 288), 1500); // a single-precision edge
  EXPECT_EQ(pixelCount(375.01, 288), 1501);
  EXPECT_EQ(pixelCount(0.25, 288), 1);
  EXPECT_EQ(pixelCount(0.001, 72), 1); // anything at all is a pixel

  auto doc = Load("rgb");
  RasterizeOptions o;
  o.ppi = 288;
  RasterContent c = rasterize(*doc, {}, Rect{91, 200, 91.25, 1000}, o);
  EXPECT_EQ(c.record.columns(), 1);
  EXPECT_EQ(c.record.rows(), 3200);
  EXPECT_EQ(c.record.top, 0);
  EXPECT_EQ(c.record.left, 0);
  EXPECT_EQ(c.matrix, (Matrix{0.25, 0, 0, 0.25, 91, 1000})); // pixel (u, v) at (91 + u/4, 1000 - v/4)
  EXPECT_EQ(c.record.colorSpace, 1);
  EXPECT_EQ(c.record.bitsPerPixel, 32);
  EXPECT_EQ(c.record.byteWidth, 4);
  EXPECT_EQ(c.pixels, std::vector<std::uint8_t>(3200 * 4, 0)); // nothing chosen: all transparent
}

TEST(Rasterize, AnAliasedDrawingGivesExactPixelsInEachColourModel) {
  // At 144 ppi the 4 x 2 pt document is 8 x 4 pixels: rows 0-1 hold the raster (2 pixels each
  // gray pixel) and the custom square (columns 6-7), rows 2-3 the bar with the blue square on it.
  struct Case {
    const char* model;
    ColorModel colors;
    std::vector<int> raster0, raster1, bar, blue, ink, none;
  };
  const Case cases[] = {
      // CMYK: the inks as given; gray pixels as black ink only; blue by the naive conversion.
      {"cmyk",
       ColorModel::CMYK,
       {0, 0, 0, 204, 255},
       {0, 0, 0, 102, 255},
       {51, 102, 153, 204, 255},
       {255, 255, 0, 0, 255},
       {51, 0, 102, 51, 255},
       {0, 0, 0, 0, 0}},
      // RGB: display colours; the bar shows (1 - c)(1 - k) and so on.
      {"rgb",
       ColorModel::RGB,
       {51, 51, 51, 255},
       {153, 153, 153, 255},
       {41, 31, 20, 255},
       {0, 0, 255, 255},
       {163, 204, 122, 255},
       {0, 0, 0, 0}},
      // Gray: levels of light by 0.3 r + 0.59 g + 0.11 b; blue is 0.11.
      {"gray", ColorModel::Gray, {51, 255}, {153, 255}, {33, 255}, {28, 255}, {183, 255}, {0, 0}},
  };
  for (const Case& c : cases) {
    auto doc = Load(c.model);
    RasterizeOptions o;
    o.colors = c.colors;
    o.ppi = 144;
    RasterContent r = rasterize(*doc, Members(*doc->layerAt(0)), Rect{0, 0, 4, 2}, o);
    ASSERT_EQ(r.record.columns(), 8) << c.model;
    ASSERT_EQ(r.record.rows(), 4) << c.model;
    EXPECT_EQ(r.record.colorSpace, int(c.colors)) << c.model;
    for (int v = 0; v < 4; ++v)
      for (int u = 0; u < 8; ++u) {
        std::vector<int> want = v < 2 ? (u < 2    ? c.raster0
                                         : u < 4  ? c.raster1
                                         : u >= 6 ? c.ink
                                                  : c.none)
                                      : (u < 2   ? c.bar
                                         : u < 4 ? c.blue
                                                 : c.none);
        EXPECT_EQ(At(r, u, v), want) << c.model << " pixel " << u << ", " << v;
      }
  }
}

TEST(Rasterize, OnlyTheChosenArtIsDrawnInTheDocumentsStackingOrder) {
  auto doc = Load("rgb");
  std::vector<const Art*> members = Members(*doc->layerAt(0));
  std::vector<const Art*> reversed(members.rbegin(), members.rend());
  RasterizeOptions o;
  RasterContent c = rasterize(*doc, reversed, Rect{1, 0, 2, 1}, o);
  EXPECT_EQ(At(c, 0, 0), (std::vector<int>{0, 0, 255, 255})); // blue stays on top of the bar

  RasterContent barOnly = rasterize(*doc, {members[1]}, Rect{1, 0, 2, 1}, o);
  EXPECT_EQ(At(barOnly, 0, 0), (std::vector<int>{41, 31, 20, 255}));

  // The hidden layer chosen as a whole draws nothing.
  RasterContent hidden = rasterize(*doc, {doc->layerAt(1)}, Rect{0, 0, 4, 2}, o);
  EXPECT_EQ(hidden.pixels, std::vector<std::uint8_t>(hidden.pixels.size(), 0));
}

TEST(Rasterize, TheProgressProcedureHearsOfTheWorkAndStopsIt) {
  auto doc = Load("rgb");
  std::vector<std::pair<long, long>> calls;
  RasterizeOptions o;
  o.ppi = 72 * 150; // 2 pt high: 300 rows, two bands
  o.progress = [&](long done, long total) {
    calls.emplace_back(done, total);
    return true;
  };
  rasterize(*doc, Members(*doc->layerAt(0)), Rect{0, 0, 0.1, 2}, o);
  EXPECT_EQ(calls, (std::vector<std::pair<long, long>>{{0, 300}, {256, 300}, {300, 300}}));

  calls.clear();
  o.progress = [&](long done, long total) {
    calls.emplace_back(done, total);
    return calls.size() < 2;
  };
  EXPECT_THROW(rasterize(*doc, Members(*doc->layerAt(0)), Rect{0, 0, 0.1, 2}, o), RasterizeStopped);
  EXPECT_EQ(calls.size(), 2u); // no band after the answer
}

TEST(Rasterize, AnEmptyAreaABadResolutionOrATooLargeRasterIsRefused) {
  auto doc = Load("rgb");
  RasterizeOptions o;
  EXPECT_THROW(rasterize(*doc, {}, Rect{0, 0, 0, 2}, o), DocumentError);
  EXPECT_THROW(rasterize(*doc, {}, Rect{0, 2, 2, 2}, o), DocumentError);
  EXPECT_THROW(rasterize(*doc, {}, Rect{0, 0, std::nan(""), 2}, o), DocumentError);
  o.ppi = 0;
  EXPECT_THROW(rasterize(*doc, {}, Rect{0, 0, 1, 1}, o), DocumentError);
  o.ppi = 72;
  EXPECT_THROW(rasterize(*doc, {}, Rect{0, 0, 32768, 1}, o), DocumentError); // past 16-bit bounds
  EXPECT_NO_THROW(rasterize(*doc, {}, Rect{0, 0, 32767, 1}, o));
  o.maxPixels = 99;
  EXPECT_THROW(rasterize(*doc, {}, Rect{0, 0, 10, 10}, o), std::bad_alloc);
  EXPECT_NO_THROW(rasterize(*doc, {}, Rect{0, 10, 9, 0}, o)); // edges swapped: normalised
}

TEST(Rasterize, AntialiasingOnlyWhenAskedAndBitmapsAsBlackOnWhiteInk) {
  // A bar whose right edge ends half way through a pixel, and a bitmap of 1 0 1 beside it.
  auto doc = parseDocument(R"(<edgehost-document version="1" color-model="cmyk">
    <artboard width="6" height="1"/>
    <layer title="Art">
      <path closed="true"><fill><cmyk c="0" m="0" y="0" k="1"/></fill>
        <seg x="0" y="0"/><seg x="2.5" y="0"/><seg x="2.5" y="1"/><seg x="0" y="1"/></path>
      <raster space="gray" bits="1" bounds="0 0 1 3" matrix="1 0 0 1 3 1">oA==</raster>
    </layer>
  </edgehost-document>)");
  RasterizeOptions o;
  o.colors = ColorModel::CMYK;
  RasterContent aliased = rasterize(*doc, Members(*doc->layerAt(0)), Rect{0, 0, 6, 1}, o);
  o.antialias = true;
  RasterContent smooth = rasterize(*doc, Members(*doc->layerAt(0)), Rect{0, 0, 6, 1}, o);
  EXPECT_EQ(At(aliased, 1, 0), (std::vector<int>{0, 0, 0, 255, 255}));
  int edge = At(aliased, 2, 0)[4];
  EXPECT_TRUE(edge == 0 || edge == 255) << edge; // drawn or not
  int half = At(smooth, 2, 0)[4];
  EXPECT_GT(half, 64);
  EXPECT_LT(half, 192);
  // Set bits are black ink, the others white (no ink), both opaque.
  EXPECT_EQ(At(aliased, 3, 0), (std::vector<int>{0, 0, 0, 255, 255}));
  EXPECT_EQ(At(aliased, 4, 0), (std::vector<int>{0, 0, 0, 0, 255}));
  EXPECT_EQ(At(aliased, 5, 0), (std::vector<int>{0, 0, 0, 255, 255}));
}

// Chosen art is clipped by every clip group it sits in, the clip of a layer that clips included,
// whether or not the group itself is chosen.
TEST(Rasterize, ChosenArtIsClippedByEveryClipGroupAroundIt) {
  // A 4 x 1 pt strip: a clipping layer that shows x 1..3, and in it a clipping group that shows
  // x 2..4 and a sublayer; each holds a red bar across the whole strip.
  auto doc = parseDocument(R"(<edgehost-document version="1">
    <artboard width="4" height="1"/>
    <layer title="Clipped" clip="true">
      <path closed="true" clip-path="true">
        <seg x="1" y="0"/><seg x="3" y="0"/><seg x="3" y="1"/><seg x="1" y="1"/></path>
      <group clip="true">
        <path closed="true" clip-path="true">
          <seg x="2" y="0"/><seg x="4" y="0"/><seg x="4" y="1"/><seg x="2" y="1"/></path>
        <path name="grouped" closed="true"><fill><rgb r="1" g="0" b="0"/></fill>
          <seg x="0" y="0"/><seg x="4" y="0"/><seg x="4" y="1"/><seg x="0" y="1"/></path>
      </group>
      <layer title="Sub">
        <path name="sublayered" closed="true"><fill><rgb r="1" g="0" b="0"/></fill>
          <seg x="0" y="0"/><seg x="4" y="0"/><seg x="4" y="1"/><seg x="0" y="1"/></path>
      </layer>
      <path name="layered" closed="true"><fill><rgb r="1" g="0" b="0"/></fill>
        <seg x="0" y="0"/><seg x="4" y="0"/><seg x="4" y="1"/><seg x="0" y="1"/></path>
    </layer>
  </edgehost-document>)");
  const Art& layer = *doc->layerAt(0);
  const Art& group = *layer.children()[1];
  const Art& sub = *layer.children()[2];
  struct Case {
    const char* chosen;
    std::vector<const Art*> art;
    std::vector<bool> shown; // per pixel column
  };
  const Case cases[] = {
      {"the layer's members", Members(layer), {false, true, true, false}},
      {"the layer's own art", {layer.children()[3].get()}, {false, true, true, false}},
      {"art inside its clip group", {group.children()[1].get()}, {false, false, true, false}},
      {"the clip group", {&group}, {false, false, true, false}},
      {"art of its sublayer", {sub.children()[0].get()}, {false, true, true, false}},
  };
  for (const Case& c : cases) {
    RasterContent r = rasterize(*doc, c.art, Rect{0, 0, 4, 1}, RasterizeOptions{});
    for (int u = 0; u < 4; ++u)
      EXPECT_EQ(At(r, u, 0),
                c.shown[std::size_t(u)] ? (std::vector<int>{255, 0, 0, 255}) : (std::vector<int>{0, 0, 0, 0}))
          << c.chosen << ", column " << u;
  }
}

// Art whose paint cannot reach the area is not drawn, so a rasterization of a small area of a
// large page costs what that area holds.
TEST(Rasterize, OnlyArtWhosePaintReachesTheAreaOrTheNextPixelIsDrawn) {
  auto doc = parseDocument(R"(<edgehost-document version="1">
    <artboard width="100" height="10"/>
    <layer title="Art">
      <path closed="true"><fill><rgb r="1" g="0" b="0"/></fill>
        <seg x="0" y="0"/><seg x="100" y="0"/><seg x="100" y="10"/><seg x="0" y="10"/></path>
      <path closed="true"><fill><rgb r="0" g="1" b="0"/></fill>
        <seg x="50.5" y="0"/><seg x="60" y="0"/><seg x="60" y="10"/><seg x="50.5" y="10"/></path>
      <path closed="true"><fill><rgb r="0" g="1" b="0"/></fill>
        <seg x="51.5" y="0"/><seg x="60" y="0"/><seg x="60" y="10"/><seg x="51.5" y="10"/></path>
      <path><stroke width="4"><rgb r="0" g="0" b="1"/></stroke>
        <seg x="51.5" y="0"/><seg x="51.5" y="10"/></path>
      <path hidden="true" closed="true"><fill><rgb r="0" g="0" b="1"/></fill>
        <seg x="0" y="0"/><seg x="100" y="0"/><seg x="100" y="10"/><seg x="0" y="10"/></path>
      <group clip="true">
        <path closed="true" clip-path="true">
          <seg x="70" y="0"/><seg x="80" y="0"/><seg x="80" y="10"/><seg x="70" y="10"/></path>
        <path closed="true"><fill><rgb r="0" g="0" b="1"/></fill>
          <seg x="0" y="0"/><seg x="100" y="0"/><seg x="100" y="10"/><seg x="0" y="10"/></path>
      </group>
    </layer>
  </edgehost-document>)");
  const std::vector<const Art*> members = Members(*doc->layerAt(0));
  // The area x 40..50 at 72 ppi: the bar, the box half a pixel past its edge and the stroke, whose
  // paint reaches past its path, reach it; the box a pixel and a half away, the hidden box and the
  // clip group that shows x 70..80 do not. At 288 ppi half a point is two pixels.
  EXPECT_EQ(artReaching(members, Rect{40, 0, 50, 10}, 72), (std::vector<std::size_t>{0, 1, 3}));
  EXPECT_EQ(artReaching(members, Rect{40, 0, 50, 10}, 288), (std::vector<std::size_t>{0, 3}));
  EXPECT_TRUE(artReaching(members, Rect{40, 0, 50, std::nan("")}, 72).empty());
}

// Each pixel of a raster keeps its own opacity, however often its colour comes again.
TEST(Rasterize, RepeatedColoursOfARasterKeepEachPixelsOwnAlpha) {
  // Four CMYK pixels with alpha: one colour at full, half and no opacity, then another.
  auto doc = parseDocument(R"(<edgehost-document version="1" color-model="cmyk">
    <artboard width="4" height="1"/>
    <layer title="Art">
      <raster space="cmyk" bits="40" bounds="0 0 1 4" matrix="1 0 0 1 0 1">ADNmmf8AM2aZgAAzZpkAmZmZmf8=</raster>
    </layer>
  </edgehost-document>)");
  RasterizeOptions o;
  o.colors = ColorModel::CMYK;
  RasterContent c = rasterize(*doc, Members(*doc->layerAt(0)), Rect{0, 0, 4, 1}, o);
  EXPECT_EQ(At(c, 0, 0), (std::vector<int>{0, 51, 102, 153, 255}));
  EXPECT_EQ(At(c, 1, 0)[4], 128);
  EXPECT_EQ(At(c, 2, 0)[4], 0);
  EXPECT_EQ(At(c, 3, 0), (std::vector<int>{153, 153, 153, 153, 255}));
}
