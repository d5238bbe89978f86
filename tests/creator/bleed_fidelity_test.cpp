// The finished picture against the original one, pixel by pixel: each bleed pixel of a mirrored
// bleed shows the original's pixel mirrored across the trim edge (through the corner), each of a
// stretched one the original's pixel on the edge's innermost line. Pixels next to an edge of the
// original picture are left out, where sampling may fall either way.
#include <QColor>
#include <QImage>
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "creator_support.h"
#include "edgehost/raster.h"
#include "edgehost/render.h"

namespace {

using namespace creator_test;
using edgehost::Art;
using edgehost::ArtType;
using edgehost::Color;
using edgehost::Document;
using edgehost::Placement;
using edgehost::Rect;

constexpr Rect kTrim{0, 0, 96, 72};

Document SmallDocument() {
  Document doc;
  doc.artboardSize = {96, 72};
  doc.cropBox = kTrim;
  return doc;
}

Art* Background(Document& doc) {
  Art* art = doc.newArt(ArtType::Path, Placement::InsideTop, doc.layerAt(0));
  art->segments = edgehost::rectSegments(kTrim, false);
  art->closed = true;
  art->style.fillPaint = true;
  art->style.fill.color = Color::rgb(0.9, 0.85, 0.7);
  return art;
}

using Rgb = std::array<std::uint8_t, 3>;

// A colour of its own for every pixel (u, v) of an image.
Rgb OwnColour(int u, int v) {
  return {std::uint8_t(40 + 23 * u + 5 * v), std::uint8_t(200 - 17 * v), std::uint8_t(90 + 61 * u * v)};
}

// An RGB image whose pixel (u, v) has the colour `colour` gives it.
Art* Image(Document& doc, int columns, int rows, const edgehost::Matrix& matrix,
           const std::function<Rgb(int u, int v)>& colour = OwnColour) {
  Art* art = doc.newArt(ArtType::Raster, Placement::InsideTop, doc.layerAt(0));
  edgehost::RasterRecord record;
  record.bottom = rows;
  record.right = columns;
  record.bitsPerPixel = 24;
  record.colorSpace = 1;
  record.byteWidth = int(edgehost::naturalByteWidth(record));
  edgehost::applyRasterRecord(*art, record);
  art->rasterMatrix = matrix;
  for (int v = 0; v < rows; ++v)
    for (int u = 0; u < columns; ++u) {
      const Rgb c = colour(u, v);
      std::copy(c.begin(), c.end(), &art->pixels[v * record.byteWidth + u * 3]);
    }
  return art;
}

// 12-point pixels whose grid starts 21 points left of the trim: the left band's edge cuts a pixel
// 9 points in.
Document ImageOffTheGrid() {
  Document doc = SmallDocument();
  Image(doc, 10, 7, {12, 0, 0, 12, -21, 75});
  return doc;
}

// A slanted image with upright, positive scales: each row 4 points left of the one above. Inside
// the trim it has one colour a row, so that made upright at one pixel per source pixel it is still
// exact; its first three columns, which lie left of the trim, are dark, and show through where a
// band misses the image's mirror.
Document SlantedImage() {
  Document doc = SmallDocument();
  Image(doc, 12, 10, {8, 0, 4, 8, -20, 80}, [](int u, int v) {
    return u < 3 ? Rgb{30, 20, 60} : OwnColour(0, v);
  });
  return doc;
}

// A 12-point stroke whose path runs 3 points outside the right trim edge: it paints 3 points
// inside the trim.
Document StrokeJustOutside() {
  Document doc = SmallDocument();
  Background(doc);
  Art* line = doc.newArt(ArtType::Path, Placement::InsideTop, doc.layerAt(0));
  line->segments = {edgehost::Segment::straight({99, 82}), edgehost::Segment::straight({99, -10})};
  line->style.strokePaint = true;
  line->style.stroke.width = 12;
  line->style.stroke.color = Color::rgb(0.1, 0.2, 0.6);
  return doc;
}

// A top-level clipping layer whose clip shows the left half of the trim, over a layer with the
// background: its red box, which covers the whole page, shows only there.
Document ClippingLayer() {
  Document doc = SmallDocument();
  Background(doc);
  Art* layer = doc.insertLayer(nullptr, Placement::AboveAll);
  layer->clipGroup = true;
  Art* red = doc.newArt(ArtType::Path, Placement::InsideTop, layer);
  red->segments = edgehost::rectSegments({-20, -20, 116, 92}, false);
  red->closed = true;
  red->style.fillPaint = true;
  red->style.fill.color = Color::rgb(0.8, 0.1, 0.1);
  Art* clip = doc.newArt(ArtType::Path, Placement::InsideTop, layer);
  clip->segments = edgehost::rectSegments({0, 0, 48, 72}, false);
  clip->closed = true;
  clip->attributes = edgehost::kAttrClipPath;
  return doc;
}

// Dashed lines along the right trim edge, each a pixel thin in the picture at 72 pixels per inch
// and side by side, from beyond the page's top to beyond its bottom: each pattern runs on from
// where its line starts, wherever a picture cuts the line.
Document ThinDashedEdge() {
  Document doc = SmallDocument();
  Background(doc);
  for (double x : {93.5, 94.5, 95.5}) {
    Art* line = doc.newArt(ArtType::Path, Placement::InsideTop, doc.layerAt(0));
    line->segments = {edgehost::Segment::straight({x, 87}), edgehost::Segment::straight({x, -10})};
    line->style.strokePaint = true;
    line->style.stroke.color = Color::rgb(0.1, 0.2, 0.6);
    line->style.stroke.dash = {6, 4};
  }
  return doc;
}

enum class Side { Left, Right };

telvar_el::IllustratorFinishingParameters Bleed(telvar_fl::BleedParameters::FillStyleKind style, Side side,
                                                double width) {
  telvar_el::IllustratorFinishingParameters p = Nothing();
  p.bleed.FillStyle = style;
  (side == Side::Left ? p.bleed.AddLeftBleed : p.bleed.AddRightBleed) = true;
  (side == Side::Left ? p.bleed.LeftOffset : p.bleed.RightOffset) = width;
  return p;
}

// What a bleed point shows: the trim point it comes from.
enum class Check { Mirror, Edge };

edgehost::Point Source(Check check, double x, double y) {
  auto fold = [&](double v, double low, double high) {
    if (check == Check::Edge) return std::min(std::max(v, low + 0.5), high - 0.5);
    return v < low ? 2 * low - v : v > high ? 2 * high - v : v;
  };
  return {fold(x, kTrim.left, kTrim.right), fold(y, kTrim.bottom, kTrim.top)};
}

struct Case {
  const char* name;
  std::function<Document()> document;
  telvar_el::IllustratorFinishingParameters params;
  Check check;
};
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class BleedFidelity : public HostRun, public ::testing::WithParamInterface<Case> {};

TEST_P(BleedFidelity, EveryBleedPixelShowsTheOriginalsPixelItComesFrom) {
  const Case& c = GetParam();
  edgehost::RenderOptions exact;
  exact.antialias = false;
  exact.area = kTrim;
  const QImage original = edgehost::renderImage(Open(c.document()), exact);
  Execute(c.params);
  ASSERT_TRUE(host.alerts().empty());
  exact.area.reset();
  const QImage finished = edgehost::renderImage(Doc(), exact);
  const Rect page = Doc().cropBox.value();
  ASSERT_EQ(finished.width(), int(page.width()));
  ASSERT_EQ(finished.height(), int(page.height()));

  // Pixel (i, j) of a picture at 72 ppi shows the point (left + i + 0.5, top - j - 0.5).
  auto column = [&](double x) { return int(x - kTrim.left); };
  auto row = [&](double y) { return int(kTrim.top - y); };
  auto awayFromEdges = [&](int i, int j) {
    for (int dj = -1; dj <= 1; ++dj)
      for (int di = -1; di <= 1; ++di)
        if (original.valid(i + di, j + dj) && original.pixel(i + di, j + dj) != original.pixel(i, j))
          return false;
    return true;
  };
  int compared = 0, bleed = 0, wrong = 0;
  std::string first;
  for (int j = 0; j < finished.height(); ++j)
    for (int i = 0; i < finished.width(); ++i) {
      const double x = page.left + i + 0.5, y = page.top - j - 0.5;
      if (x > kTrim.left && x < kTrim.right && y > kTrim.bottom && y < kTrim.top) continue;
      ++bleed;
      const edgehost::Point from = Source(c.check, x, y);
      const int si = column(from.x), sj = row(from.y);
      if (!awayFromEdges(si, sj)) continue;
      ++compared;
      if (finished.pixel(i, j) == original.pixel(si, sj)) continue;
      if (wrong++ == 0)
        first = "bleed point " + std::to_string(x) + ", " + std::to_string(y) + " shows " +
                QColor(finished.pixel(i, j)).name().toStdString() + ", not " +
                QColor(original.pixel(si, sj)).name().toStdString();
    }
  EXPECT_EQ(wrong, 0) << wrong << " of " << compared << " compared bleed pixels; the first: " << first;
  EXPECT_GT(compared, bleed / 2) << "most of the bleed is compared";
}

using Style = telvar_fl::BleedParameters;
INSTANTIATE_TEST_SUITE_P(
    Cases, BleedFidelity,
    ::testing::Values(Case{"ACutImageKeepsItsSourcesPixelGrid", ImageOffTheGrid,
                           Bleed(Style::MIRRORED, Side::Left, 30), Check::Mirror},
                      Case{"ASlantedImageIsMadeUprightBeforeItIsCut", SlantedImage,
                           Bleed(Style::MIRRORED, Side::Left, 30), Check::Mirror},
                      Case{"AStrokeThatPaintsIntoTheBandIsCopied", StrokeJustOutside,
                           Bleed(Style::MIRRORED, Side::Right, 30), Check::Mirror},
                      Case{"AClippingLayerClipsInTheStretchedStrips", ClippingLayer,
                           Bleed(Style::DUPLICATED, Side::Right, 30), Check::Edge},
                      Case{"ADashedEdgeKeepsItsPatternWhereverAPictureCutsIt", ThinDashedEdge,
                           Bleed(Style::DUPLICATED, Side::Right, 30), Check::Edge}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
