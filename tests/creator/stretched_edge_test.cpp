// Stretched-edge bleed through the stand-in host: the strips' pixels against the artwork's edge,
// their bounds and matrices against the engine's pieces, the tiling, long strips, progress,
// cancel and failures, each as the document is left.
#include <QColor>
#include <QImage>
#include <cmath>
#include <functional>
#include <set>
#include <stdexcept>

#include "AIException.h"
#include "IllustratorArtCreator.h"
#include "TELVAR_FinishingEngine.h"
#include "TELVAR_GeneratedArt.h"
#include "TELVAR_Progress.h"
#include "creator_support.h"
#include "edgehost/render.h"

namespace {

using namespace creator_test;
using edgehost::Art;
using edgehost::Color;
using edgehost::Document;
using edgehost::Rect;

// A small trim whose edge lines differ from their neighbours and change colour along the edge.
constexpr double kTL = 10, kTB = 10, kTR = 50, kTT = 40;
constexpr double kBleedLeft = 3, kBleedBottom = 2, kBleedRight = 4.5, kBleedTop = 5;

void AddBox(Document& doc, const Rect& box, const Color& colour) {
  Art* art = doc.newArt(edgehost::ArtType::Path, edgehost::Placement::AboveAll, nullptr);
  art->segments = edgehost::rectSegments(box, false);
  art->closed = true;
  art->style.fillPaint = true;
  art->style.fill.color = colour;
}

Document EdgeDocument(edgehost::ColorModel model = edgehost::ColorModel::RGB) {
  Document doc;
  doc.artboardSize = {60, 50};
  doc.cropBox = Rect{kTL, kTB, kTR, kTT};
  doc.colorModel = model;
  // Back to front: the neighbours' colour, then the quarter-point lines along each edge.
  AddBox(doc, {kTL, kTB, kTR, kTT}, Color::rgb(0, 0, 1));
  AddBox(doc, {kTL, kTB, kTL + 0.25, 25}, Color::rgb(1, 0, 0));
  AddBox(doc, {kTL, 25, kTL + 0.25, kTT}, Color::rgb(0, 1, 0));
  AddBox(doc, {kTR - 0.25, kTB, kTR, 20}, Color::rgb(1, 0, 1));
  AddBox(doc, {kTR - 0.25, 20, kTR, kTT}, Color::rgb(1, 1, 0));
  AddBox(doc, {kTL, kTB, 30, kTB + 0.25}, Color::rgb(0, 1, 1));
  AddBox(doc, {30, kTB, kTR, kTB + 0.25}, Color::rgb(0.6, 0.2, 0));
  AddBox(doc, {kTL, kTT - 0.25, 25, kTT}, Color::rgb(1, 0.4, 0));
  AddBox(doc, {25, kTT - 0.25, kTR, kTT}, Color::rgb(0.2, 0.8, 0.4));
  return doc;
}

telvar_el::IllustratorFinishingParameters Stretched(double left = kBleedLeft, double bottom = kBleedBottom,
                                                    double right = kBleedRight, double top = kBleedTop) {
  telvar_el::IllustratorFinishingParameters p = Nothing();
  p.bleed.AddTopBleed = p.bleed.AddBottomBleed = p.bleed.AddLeftBleed = p.bleed.AddRightBleed = true;
  p.bleed.LeftOffset = left;
  p.bleed.BottomOffset = bottom;
  p.bleed.RightOffset = right;
  p.bleed.TopOffset = top;
  p.bleed.FillStyle = telvar_fl::BleedParameters::DUPLICATED;
  return p;
}

// The rasters of the bleed sublayer, in the order they were made (the newest is on top).
std::vector<const Art*> Strips(const Document& doc) {
  std::vector<const Art*> out;
  const Art* bleed = Sublayer(doc, "Bleed");
  if (bleed == nullptr) return out;
  for (const auto& child : bleed->children())
    if (child->type() == edgehost::ArtType::Raster) out.insert(out.begin(), child.get());
  return out;
}

// Every raster anywhere in the document.
int RasterCount(const Art* art) {
  int n = art->type() == edgehost::ArtType::Raster;
  for (const auto& child : art->children()) n += RasterCount(child.get());
  return n;
}
int RasterCount(const Document& doc) {
  int n = 0;
  for (int i = 0; i < doc.layerCount(); ++i) n += RasterCount(doc.layerAt(i));
  return n;
}

struct Rgba {
  int r, g, b, a;
  bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
std::ostream& operator<<(std::ostream& os, const Rgba& p) {
  return os << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

// Pixel n along a strip one pixel thick, of an RGB raster with alpha.
Rgba StripPixel(const Art* raster, int n) {
  const int channels = raster->raster.bitsPerPixel / 8;
  const bool tall = raster->raster.columns() == 1;
  const std::size_t at = tall ? std::size_t(n) * raster->raster.byteWidth : std::size_t(n) * channels;
  const std::uint8_t* p = raster->pixels.data() + at;
  return Rgba{p[0], p[1], p[2], p[3]};
}

int StripLength(const Art* raster) {
  return std::max(raster->raster.rows(), raster->raster.columns());
}

// The pixels of every strip of the bleed sublayer, strip by strip.
std::vector<std::vector<Rgba>> StripLines(const Document& doc) {
  std::vector<std::vector<Rgba>> lines;
  for (const Art* strip : Strips(doc)) {
    lines.emplace_back();
    for (int i = 0; i < StripLength(strip); ++i) lines.back().push_back(StripPixel(strip, i));
  }
  return lines;
}

// The artwork's own line of pixels in an area a quarter point thick, as the host's renderer shows
// it at 288 pixels per inch without antialiasing.
std::vector<Rgba> ArtworkLine(const Document& doc, const Rect& area) {
  edgehost::RenderOptions options;
  options.ppi = 288;
  options.area = area;
  options.antialias = false;
  const QImage image = edgehost::renderImage(doc, options);
  std::vector<Rgba> line;
  const bool tall = image.height() > image.width();
  for (int i = 0; i < (tall ? image.height() : image.width()); ++i) {
    const QColor c = image.pixelColor(tall ? 0 : i, tall ? i : 0);
    line.push_back(Rgba{c.red(), c.green(), c.blue(), 255});
  }
  return line;
}

// The engine's stretched-edge pieces for the trim and bleed.
std::vector<const telvar_fl::RenderedArt*> EnginePieces(const telvar_fl::Rect& trim,
                                                        const telvar_fl::FinishingParameters& p,
                                                        telvar_fl::GeneratedArtSequence* keep) {
  telvar_fl::GenerateArt(trim, p, keep, nullptr);
  std::vector<const telvar_fl::RenderedArt*> out;
  for (const auto& art : *keep)
    if (auto rendered = dynamic_cast<const telvar_fl::RenderedArt*>(art.get())) out.push_back(rendered);
  return out;
}

// A progress sink with a hook the test chooses; records every value it is given.
class TestProgress : public telvar_fl::ProgressCallback {
 public:
  explicit TestProgress(std::function<bool(double)> hook = [](double) { return false; }) : hook(hook) {}
  bool ReportProgressCheckForCancel(const double& p) override {
    values.push_back(p);
    return hook(p);
  }
  std::function<bool(double)> hook;
  std::vector<double> values;
};

telvar_fl::Rect R(double left, double bottom, double right, double top) {
  return telvar_fl::Rect(telvar_fl::Point(left, bottom), telvar_fl::Point(right, top));
}

class StretchedEdge : public HostRun {
 protected:
  std::map<std::string, std::size_t> Live() const {
    std::map<std::string, std::size_t> live;
    for (const char* kind : {"artSet", "block", "string"}) live[kind] = host.liveCount(kind);
    return live;
  }
  int Rasterizations() const { return host.callCount(kAIRasterizeSuite, 1); }
};

// ---- the strips in the document ----

TEST_F(StretchedEdge, EachStripIsTheArtworksEdgeLineAndTheCornersTakeTheTrimCornersColours) {
  const Document original = EdgeDocument();
  Open(original);
  Execute(Stretched());
  ASSERT_TRUE(host.alerts().empty());
  const std::vector<const Art*> strips = Strips(Doc());
  ASSERT_EQ(strips.size(), 4u); // left, right, bottom, top

  const std::vector<Rgba> left = ArtworkLine(original, {kTL, kTB, kTL + 0.25, kTT});
  const std::vector<Rgba> right = ArtworkLine(original, {kTR - 0.25, kTB, kTR, kTT});
  const std::vector<Rgba> bottom = ArtworkLine(original, {kTL, kTB, kTR, kTB + 0.25});
  const std::vector<Rgba> top = ArtworkLine(original, {kTL, kTT - 0.25, kTR, kTT});
  ASSERT_EQ(left.size(), 120u);
  ASSERT_EQ(bottom.size(), 160u);
  // The lines really differ along the edge and from the neighbours' blue.
  EXPECT_FALSE(left.front() == left.back());
  EXPECT_FALSE(left[60] == (Rgba{0, 0, 255, 255}));

  for (int side = 0; side < 2; ++side) {
    const std::vector<Rgba>& line = side == 0 ? left : right;
    ASSERT_EQ(StripLength(strips[side]), 120);
    for (int v = 0; v < 120; ++v) ASSERT_EQ(StripPixel(strips[side], v), line[v]) << side << " row " << v;
  }
  // The bottom and top strips run over the whole grown width: the trim's line in the middle, and
  // in the bleed corners the side strips' end pixels, which are the trim corners' colours.
  const int leftBleed = int(4 * kBleedLeft), rightBleed = int(4 * kBleedRight);
  for (int side = 2; side < 4; ++side) {
    const std::vector<Rgba>& line = side == 2 ? bottom : top;
    const Art* strip = strips[side];
    ASSERT_EQ(StripLength(strip), leftBleed + 160 + rightBleed);
    const Rgba leftCorner = side == 2 ? left.back() : left.front();
    const Rgba rightCorner = side == 2 ? right.back() : right.front();
    for (int u = 0; u < leftBleed; ++u)
      ASSERT_EQ(StripPixel(strip, u), leftCorner) << side << " column " << u;
    for (int u = 0; u < 160; ++u)
      ASSERT_EQ(StripPixel(strip, leftBleed + u), line[u]) << side << " column " << u;
    for (int u = 0; u < rightBleed; ++u)
      ASSERT_EQ(StripPixel(strip, leftBleed + 160 + u), rightCorner) << side << " column " << u;
  }

  // Seen in the finished document: each bleed corner in the colour of its trim corner.
  edgehost::RenderOptions options;
  options.ppi = 72;
  options.antialias = false;
  options.area = Rect{kTL - kBleedLeft, kTB - kBleedBottom, kTR + kBleedRight, kTT + kBleedTop};
  const QImage finished = edgehost::renderImage(Doc(), options);
  const auto at = [&](int x, int y) {
    const QColor c = finished.pixelColor(x, y);
    return Rgba{c.red(), c.green(), c.blue(), 255};
  };
  EXPECT_EQ(at(0, 0), left.front());                                        // top-left
  EXPECT_EQ(at(finished.width() - 1, 0), right.front());                    // top-right
  EXPECT_EQ(at(0, finished.height() - 1), left.back());                     // bottom-left
  EXPECT_EQ(at(finished.width() - 1, finished.height() - 1), right.back()); // bottom-right
  EXPECT_EQ(Live(), (std::map<std::string, std::size_t>{{"artSet", 0}, {"block", 0}, {"string", 0}}));
  EXPECT_EQ(RasterCount(Doc()), 4) << "no tile raster is left behind";
}

TEST_F(StretchedEdge, StripBoundsAndMatricesAreTheEnginesPieces) {
  Open(Poster());
  const telvar_el::IllustratorFinishingParameters p = Stretched(9, 18, 27, 36);
  Execute(p);
  telvar_fl::GeneratedArtSequence sequence;
  const auto pieces = EnginePieces(R(kLeft, kBottom, kRight, kTop), p, &sequence);
  const std::vector<const Art*> strips = Strips(Doc());
  ASSERT_EQ(strips.size(), pieces.size());
  ASSERT_EQ(strips.size(), 4u);
  for (std::size_t i = 0; i < strips.size(); ++i) {
    SCOPED_TRACE(i);
    const telvar_fl::Rect& render = pieces[i]->RenderBox();
    const bool tall = i < 2;
    const edgehost::RasterRecord& record = strips[i]->raster;
    EXPECT_EQ(record.top, 0);
    EXPECT_EQ(record.left, 0);
    EXPECT_EQ(record.columns(), tall ? 1 : int(render.Right() - render.Left()));
    EXPECT_EQ(record.rows(), tall ? int(render.Top() - render.Bottom()) : 1);
    EXPECT_EQ(record.colorSpace, 2); // the poster is CMYK
    EXPECT_EQ(record.bitsPerPixel, 40);
    const telvar_fl::Matrix& m = pieces[i]->Transformation();
    const edgehost::Matrix& got = strips[i]->rasterMatrix;
    EXPECT_EQ(got.a, float(m.A()));
    EXPECT_EQ(got.b, float(m.B()));
    EXPECT_EQ(got.c, float(m.C()));
    EXPECT_EQ(got.d, float(m.D()));
    EXPECT_EQ(got.tx, float(m.Tx()));
    EXPECT_EQ(got.ty, float(m.Ty()));
  }
  // The left strip of the engine's example: (9, 0, 0, 0.25, 91, 992), 3168 rows.
  EXPECT_EQ(strips[0]->raster.rows(), 3168);
  EXPECT_EQ(strips[0]->rasterMatrix.tx, 91);
}

TEST_F(StretchedEdge, TheDocumentsColourModelChoosesTheRasterTypeAndChannels) {
  struct Case {
    edgehost::ColorModel model;
    int colorSpace, bitsPerPixel;
  };
  const Case cases[] = {{edgehost::ColorModel::Gray, 0, 16},
                        {edgehost::ColorModel::RGB, 1, 32},
                        {edgehost::ColorModel::CMYK, 2, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.model));
    Document doc = EdgeDocument(c.model);
    AddBox(doc, {kTL, kTB, kTL + 0.25, kTT}, Color::cmyk(0.2, 0.4, 0.6, 0.8));
    Open(doc);
    Execute(Stretched());
    const std::vector<const Art*> strips = Strips(Doc());
    ASSERT_EQ(strips.size(), 4u);
    for (const Art* strip : strips) {
      EXPECT_EQ(strip->raster.colorSpace, c.colorSpace);
      EXPECT_EQ(strip->raster.bitsPerPixel, c.bitsPerPixel);
      EXPECT_EQ(strip->raster.byteWidth, strip->raster.columns() * c.bitsPerPixel / 8);
    }
    if (c.model == edgehost::ColorModel::CMYK) {
      // A solid CMYK colour reaches the strip exactly, fully opaque.
      const std::uint8_t* p = strips[0]->pixels.data();
      EXPECT_EQ(std::vector<int>(p, p + 5), (std::vector<int>{51, 102, 153, 204, 255}));
    }
  }
}

TEST_F(StretchedEdge, OnlyVisibleLayersReachTheStrips) {
  // A layer above the artwork covering the whole page in black: hidden, it adds nothing; shown, it
  // is all the strips hold.
  const auto strips = [&](bool coverVisible) {
    Document doc = EdgeDocument();
    Art* cover = doc.insertLayer(nullptr, edgehost::Placement::AboveAll);
    cover->layer().visible = coverVisible;
    Art* box = doc.newArt(edgehost::ArtType::Path, edgehost::Placement::InsideTop, cover);
    box->segments = edgehost::rectSegments({0, 0, 60, 50}, false);
    box->closed = true;
    box->style.fillPaint = true;
    box->style.fill.color = Color::rgb(0, 0, 0);
    Open(doc);
    Execute(Stretched());
    return StripLines(Doc());
  };
  Open(EdgeDocument());
  Execute(Stretched());
  const std::vector<std::vector<Rgba>> artwork = StripLines(Doc());
  ASSERT_EQ(artwork.size(), 4u);

  EXPECT_EQ(strips(false), artwork);
  const std::vector<std::vector<Rgba>> covered = strips(true);
  ASSERT_EQ(covered.size(), 4u);
  for (std::size_t side = 0; side < covered.size(); ++side)
    EXPECT_EQ(covered[side], std::vector<Rgba>(artwork[side].size(), Rgba{0, 0, 0, 255})) << side;
}

// ---- the tiling ----

// A document whose artwork changes colour at the given heights, to see where each tile lands.
Document Bands(double width, double height, const std::vector<double>& cuts, bool vertical) {
  Document doc;
  doc.artboardSize = {width, height};
  doc.colorModel = edgehost::ColorModel::RGB;
  const Color colours[] = {Color::rgb(1, 0, 0), Color::rgb(0, 1, 0), Color::rgb(0, 0, 1),
                           Color::rgb(1, 1, 0)};
  double from = 0;
  for (std::size_t i = 0; i <= cuts.size(); ++i) {
    const double to = i < cuts.size() ? cuts[i] : (vertical ? height : width);
    AddBox(doc, vertical ? Rect{0, from, width, to} : Rect{from, 0, to, height}, colours[i % 4]);
    from = to;
  }
  return doc;
}

TEST_F(StretchedEdge, TheTallQuarterPointCaptureIsRasterizedInThreeTilesLandingAtRows0_1500And3000) {
  Open(Bands(10, 1000, {250, 625}, true));
  const telvar_el::IllustratorArtCreator creator;
  TestProgress progress;
  creator.CreateRenderedArt(
      telvar_fl::RenderedArt(R(0, 0, 0.25, 1000), R(0, 0, 36, 4000), telvar_fl::Matrix(), 288), &progress);
  EXPECT_EQ(Rasterizations(), 3);
  const std::vector<const Art*> strips = Strips(Doc());
  ASSERT_EQ(strips.size(), 1u);
  ASSERT_EQ(strips[0]->raster.columns(), 1);
  ASSERT_EQ(strips[0]->raster.rows(), 4000);
  // Rows count down from y = 1000: yellow above 625, green to 250, red below.
  for (int v : {0, 1499}) EXPECT_EQ(StripPixel(strips[0], v), (Rgba{0, 0, 255, 255})) << v;
  for (int v : {1500, 2999}) EXPECT_EQ(StripPixel(strips[0], v), (Rgba{0, 255, 0, 255})) << v;
  for (int v : {3000, 3999}) EXPECT_EQ(StripPixel(strips[0], v), (Rgba{255, 0, 0, 255})) << v;
  EXPECT_EQ(RasterCount(Doc()), 1);
}

TEST_F(StretchedEdge, AWideCaptureWithAFractionalLeftEdgeFillsItsStripFromTheFirstColumnToTheLast) {
  // Three tiles, the last one narrower; the capture starts 0.3 pt in, 1.2 pixels.
  Open(Bands(1100, 10, {375.3, 750.3}, false));
  const telvar_el::IllustratorArtCreator creator;
  TestProgress progress;
  creator.CreateRenderedArt(
      telvar_fl::RenderedArt(R(0.3, 0, 1000.3, 0.25), R(0, 0, 4000, 36), telvar_fl::Matrix(), 288),
      &progress);
  EXPECT_EQ(Rasterizations(), 3);
  const std::vector<const Art*> strips = Strips(Doc());
  ASSERT_EQ(strips.size(), 1u);
  ASSERT_EQ(strips[0]->raster.columns(), 4000);
  for (int u : {0, 1499}) EXPECT_EQ(StripPixel(strips[0], u), (Rgba{255, 0, 0, 255})) << u;
  for (int u : {1500, 2999}) EXPECT_EQ(StripPixel(strips[0], u), (Rgba{0, 255, 0, 255})) << u;
  for (int u : {3000, 3999}) EXPECT_EQ(StripPixel(strips[0], u), (Rgba{0, 0, 255, 255})) << u;
}

// The host's own Rasterize suite while one of the tests' stands in its place.
AIRasterizeSuite* gHostRasterize = nullptr;

// Puts a Rasterize suite whose Rasterize is `rasterize` (which may call the host's) in the
// plug-in's place while it lives, and the host's back on every way out, a throw included.
class RasterizeReplaced {
 public:
  explicit RasterizeReplaced(decltype(AIRasterizeSuite::Rasterize) rasterize) : wrapped_(*sAIRasterize) {
    gHostRasterize = sAIRasterize;
    wrapped_.Rasterize = rasterize;
    sAIRasterize = &wrapped_;
  }
  ~RasterizeReplaced() { sAIRasterize = gHostRasterize; }
  RasterizeReplaced(const RasterizeReplaced&) = delete;
  RasterizeReplaced& operator=(const RasterizeReplaced&) = delete;

 private:
  AIRasterizeSuite wrapped_;
};

// A host that records how many objects each rasterization is given, then rasterizes as the
// stand-in does.
std::vector<int32_t> gMembersPerRasterization;
AIErr RasterizeCountingMembers(AIArtSet set, const AIRasterizeSettings* settings, const AIRealRect* bounds,
                               AIPaintOrder placement, AIArtHandle reference, AIArtHandle* raster,
                               AIRasterizeProgressProc progress) {
  int32_t count = -1;
  sAIArtSet->CountArtSet(set, &count);
  gMembersPerRasterization.push_back(count);
  return gHostRasterize->Rasterize(set, settings, bounds, placement, reference, raster, progress);
}

TEST_F(StretchedEdge, EachTileIsRasterizedWithOnlyTheArtThatReachesIt) {
  // Four tiles of 375 points; a background under all of them and a small box in each.
  Document doc = Bands(1600, 10, {}, false);
  for (double x : {100.0, 500.0, 900.0, 1300.0}) AddBox(doc, {x, 0, x + 20, 10}, Color::rgb(0, 0, 0));
  Open(doc);
  gMembersPerRasterization.clear();
  {
    const RasterizeReplaced counting(RasterizeCountingMembers);
    const telvar_el::IllustratorArtCreator creator;
    TestProgress progress;
    creator.CreateRenderedArt(
        telvar_fl::RenderedArt(R(0, 0, 1500, 0.25), R(0, 0, 6000, 36), telvar_fl::Matrix(), 288), &progress);
  }
  EXPECT_EQ(gMembersPerRasterization, (std::vector<int32_t>{2, 2, 2, 2}));
  const std::vector<const Art*> strips = Strips(Doc());
  ASSERT_EQ(strips.size(), 1u);
  for (int u : {0, 399, 480, 1999, 2080, 3599, 3680, 5199, 5280, 5999})
    EXPECT_EQ(StripPixel(strips[0], u), (Rgba{255, 0, 0, 255})) << u;
  for (int u : {400, 479, 2000, 3600, 5200}) EXPECT_EQ(StripPixel(strips[0], u), (Rgba{0, 0, 0, 255})) << u;
  EXPECT_EQ(host.liveCount("artSet"), 0u);
}

TEST_F(StretchedEdge, ARenderBoxOfTenAndAHalfPixelsGivesTenWhoseMatrixMakesUpTheHalf) {
  Open(Bands(10, 10, {}, true));
  const telvar_el::IllustratorArtCreator creator;
  TestProgress progress;
  telvar_fl::Matrix m;
  m.ConcatByScale(9, 0.25);
  creator.CreateRenderedArt(telvar_fl::RenderedArt(R(0, 0, 0.25, 2.625), R(0, 0, 36, 10.5), m, 288),
                            &progress);
  const std::vector<const Art*> strips = Strips(Doc());
  ASSERT_EQ(strips.size(), 1u);
  EXPECT_EQ(strips[0]->raster.rows(), 10);
  EXPECT_FLOAT_EQ(float(strips[0]->rasterMatrix.d), 0.25f * 1.05f);
  EXPECT_FLOAT_EQ(float(strips[0]->rasterMatrix.a), 9.0f);
}

TEST_F(StretchedEdge, NoCaptureAreaOrARenderBoxUnderAPixelLeavesNothing) {
  Open(Bands(10, 10, {}, true));
  const telvar_el::IllustratorArtCreator creator;
  const Document withLayer = Doc();
  TestProgress progress;
  const telvar_fl::RenderedArt cases[] = {
      {R(0, 0, 0, 10), R(0, 0, 36, 40), telvar_fl::Matrix(), 288},     // no width
      {R(0, 5, 0.25, 5), R(0, 0, 36, 40), telvar_fl::Matrix(), 288},   // no height
      {R(0, 0, 0.25, 10), R(0, 0, 36, 0.5), telvar_fl::Matrix(), 288}, // under a pixel
      {R(0, 0, 10, 0.25), R(0, 0, 0, 4), telvar_fl::Matrix(), 288},    // no length at all
  };
  for (const auto& art : cases) EXPECT_NO_THROW(creator.CreateRenderedArt(art, &progress));
  EXPECT_TRUE(Doc() == withLayer) << Document::describeDifference(Doc(), withLayer);
  EXPECT_EQ(Rasterizations(), 0);
  EXPECT_TRUE(progress.values.empty());
  EXPECT_EQ(host.liveCount("artSet"), 0u);
}

TEST_F(StretchedEdge, AnA4HeightPageAndFractionalCropBoxEdgesFillEveryStripWithinItsBounds) {
  Document doc = EdgeDocument();
  doc.artboardSize = {700, 900};
  doc.cropBox = Rect{20.3, 30.45, 615.575, 872.34}; // 595.275 x 841.89
  AddBox(doc, *doc.cropBox, Color::rgb(0.2, 0.4, 0.6));
  Open(doc);
  Execute(Stretched(9.1, 8.7, 9.3, 9.05));
  ASSERT_TRUE(host.alerts().empty());
  const std::vector<const Art*> strips = Strips(Doc());
  ASSERT_EQ(strips.size(), 4u);
  EXPECT_EQ(strips[0]->raster.rows(), 3367); // 4 x 841.89, truncated
  for (const Art* strip : strips) {
    const int n = StripLength(strip);
    for (int i = 0; i < n; ++i) ASSERT_EQ(StripPixel(strip, i).a, 255) << i << " of " << n;
  }
  EXPECT_EQ(RasterCount(Doc()), 4);
}

TEST_F(StretchedEdge, TheBannersLongStripsAreCutIntoRastersThatFitAndCoverTheEdge) {
  Document doc;
  doc.artboardSize = {8640, 2592};
  doc.cropBox = Rect{0, 0, 8640, 2592};
  doc.colorModel = edgehost::ColorModel::RGB;
  AddBox(doc, {0, 0, 8640, 2592}, Color::rgb(1, 0.8, 0.2));
  AddBox(doc, {4320, 0, 8640, 2592}, Color::rgb(0.2, 0.4, 0.6));
  Open(doc);
  Execute(Stretched(36, 36, 36, 36));
  ASSERT_TRUE(host.alerts().empty());
  const std::vector<const Art*> strips = Strips(Doc());
  // Left and right in one raster each (10368 rows); bottom and top in two: 32767 + 2081 = 34848.
  ASSERT_EQ(strips.size(), 6u);
  EXPECT_EQ(strips[0]->raster.rows(), 10368);
  EXPECT_EQ(strips[1]->raster.rows(), 10368);
  for (int side : {2, 4}) {
    SCOPED_TRACE(side);
    const Art* first = strips[side];
    const Art* second = strips[side + 1];
    EXPECT_EQ(first->raster.columns(), 32767);
    EXPECT_EQ(second->raster.columns(), 2081);
    // The second piece begins where the first one's pixels end.
    EXPECT_FLOAT_EQ(float(second->rasterMatrix.tx), float(first->rasterMatrix.tx + 0.25 * 32767));
    EXPECT_EQ(second->rasterMatrix.ty, first->rasterMatrix.ty);
    EXPECT_EQ(first->rasterMatrix.tx, -36);
    for (const Art* piece : {first, second})
      for (int u = 0; u < piece->raster.columns(); ++u) ASSERT_EQ(StripPixel(piece, u).a, 255) << u;
    // Blue from x = 4320 on: pixel 4 x (4320 + 36) = 17424 of the first piece.
    EXPECT_EQ(StripPixel(first, 17423), (Rgba{255, 204, 51, 255}));
    EXPECT_EQ(StripPixel(first, 17424), (Rgba{51, 102, 153, 255}));
    EXPECT_EQ(StripPixel(second, 0), (Rgba{51, 102, 153, 255}));
  }
  // Seen in the document: the grown crop box's bottom edge is covered end to end.
  for (int side : {2, 3}) {
    const std::optional<Rect> bounds = edgehost::bounds(*strips[side]);
    ASSERT_TRUE(bounds);
    EXPECT_FLOAT_EQ(float(side == 2 ? bounds->left : bounds->right), side == 2 ? -36.0f : 8676.0f);
  }
}

// ---- progress and cancel ----

TEST_F(StretchedEdge, EachTileReportsIntoItsShareOfTheCapturesWidth) {
  Open(Bands(1600, 10, {}, false));
  const telvar_el::IllustratorArtCreator creator;
  std::vector<std::pair<int, double>> updates; // tile, value
  TestProgress progress([&](double p) {
    updates.emplace_back(Rasterizations() - 1, p);
    return false;
  });
  creator.CreateRenderedArt(
      telvar_fl::RenderedArt(R(0, 0, 1500, 0.25), R(0, 0, 6000, 36), telvar_fl::Matrix(), 288), &progress);
  ASSERT_EQ(Rasterizations(), 4);
  ASSERT_FALSE(updates.empty());
  std::set<int> tiles;
  for (const auto& [tile, value] : updates) {
    tiles.insert(tile);
    EXPECT_GE(value, 0.25 * tile - 1e-12) << tile;
    EXPECT_LE(value, 0.25 * (tile + 1) + 1e-12) << tile;
  }
  EXPECT_EQ(tiles.size(), 4u) << "every tile reports";
  EXPECT_GT(updates.back().second, 0.75);
}

// A host that also calls the progress procedure before it knows how much work there is (with a
// total of 0, then a negative one) and then rasterizes as the stand-in does.
std::vector<int> gAnswersWithoutTotal;
AIErr RasterizeAskingWithoutATotal(AIArtSet set, const AIRasterizeSettings* settings,
                                   const AIRealRect* bounds, AIPaintOrder placement, AIArtHandle reference,
                                   AIArtHandle* raster, AIRasterizeProgressProc progress) {
  for (long total : {0L, -3L}) gAnswersWithoutTotal.push_back(progress(1, total));
  return gHostRasterize->Rasterize(set, settings, bounds, placement, reference, raster, progress);
}

TEST_F(StretchedEdge, AProgressCallWithoutATotalReportsNothingAndLetsTheWorkGoOn) {
  const auto run = [&](TestProgress* progress) {
    Open(Bands(1600, 10, {}, false));
    const telvar_el::IllustratorArtCreator creator;
    creator.CreateRenderedArt(
        telvar_fl::RenderedArt(R(0, 0, 1500, 0.25), R(0, 0, 6000, 36), telvar_fl::Matrix(), 288), progress);
    return StripLines(Doc());
  };
  TestProgress plain;
  const std::vector<std::vector<Rgba>> expected = run(&plain);
  ASSERT_EQ(expected.size(), 1u);

  TestProgress asked;
  std::vector<std::vector<Rgba>> got;
  gAnswersWithoutTotal.clear();
  {
    const RasterizeReplaced asking(RasterizeAskingWithoutATotal);
    got = run(&asked);
  }
  EXPECT_EQ(gAnswersWithoutTotal, std::vector<int>(8, 1)) << "two calls in each of the four tiles";
  EXPECT_EQ(asked.values, plain.values);
  EXPECT_EQ(got, expected);
}

TEST_F(StretchedEdge, ACancelInTheSecondTileEndsWithoutAThirdAndLeavesNothingBehind) {
  Open(Bands(1600, 10, {}, false));
  const telvar_el::IllustratorArtCreator creator;
  const Document withLayer = Doc();
  const auto live = Live();
  TestProgress progress([&](double) { return Rasterizations() == 2; });
  // The host answers an error code for the work it stopped; the piece still ends as a cancel.
  EXPECT_THROW(creator.CreateRenderedArt(
                   telvar_fl::RenderedArt(R(0, 0, 1500, 0.25), R(0, 0, 6000, 36), telvar_fl::Matrix(), 288),
                   &progress),
               telvar_fl::CancelledException);
  EXPECT_EQ(Rasterizations(), 2);
  EXPECT_EQ(RasterCount(Doc()), 0) << "neither the tile raster nor the unfinished strip stays";
  EXPECT_EQ(Live(), live);
  EXPECT_EQ(host.staleHandleCount(), 0u);
  // The bleed sublayer the piece made stays; the run's undo takes it back.
  EXPECT_NE(Sublayer(Doc(), "Bleed"), nullptr);

  // The callback's state is cleared: the next piece runs to its end.
  TestProgress quiet;
  creator.CreateRenderedArt(
      telvar_fl::RenderedArt(R(0, 0, 1500, 0.25), R(0, 0, 6000, 36), telvar_fl::Matrix(), 288), &quiet);
  EXPECT_EQ(Strips(Doc()).size(), 1u);
}

TEST_F(StretchedEdge, ACancelAtEveryUpdateLeavesTheDocumentAsItWasWithNoHostObjectAlive) {
  const Document original = EdgeDocument();
  Open(original);
  Execute(Stretched());
  const std::size_t updates = edgehost::Progress().values.size();
  ASSERT_GT(updates, 4u);
  for (std::size_t at = 1; at <= updates + 1; ++at) {
    SCOPED_TRACE(at);
    Open(original);
    edgehost::BeginUndoableChanges();
    edgehost::ClearProgress();
    edgehost::CancelAtTest(int(at));
    EXPECT_NO_THROW(telvar_el::Execute(Stretched(), nullptr));
    if (at <= updates) {
      EXPECT_EQ(Document::describeDifference(Doc(), original), "");
      EXPECT_TRUE(Doc() == original);
    }
    for (const auto& kind : Live()) EXPECT_EQ(kind.second, 0u) << kind.first;
    EXPECT_TRUE(host.alerts().empty());
  }
}

TEST_F(StretchedEdge, AnotherFailureOfTheProgressChainReachesTheCallerAfterTheHostReturned) {
  Open(Bands(1600, 10, {}, false));
  const telvar_el::IllustratorArtCreator creator;
  const auto live = Live();
  TestProgress failing([](double) -> bool { throw std::runtime_error("progress failed"); });
  EXPECT_THROW(
      creator.CreateRenderedArt(
          telvar_fl::RenderedArt(R(0, 0, 1500, 0.25), R(0, 0, 6000, 36), telvar_fl::Matrix(), 288), &failing),
      std::runtime_error);
  EXPECT_EQ(Rasterizations(), 1);
  EXPECT_EQ(RasterCount(Doc()), 0);
  EXPECT_EQ(Live(), live);
}

// ---- failed host calls ----

TEST_F(StretchedEdge, AFailedHostCallRaisesItsCodeAndLeavesNoTileStripSetOrBlock) {
  struct Case {
    const char* suite;
    int index;
    int skip; // calls that succeed first
  };
  const Case cases[] = {
      {kAIArtSetSuite, 0, 0},    {kAIArtSetSuite, 0, 1},    {kAIArtSetSuite, 7, 0}, {kAIArtSetSuite, 12, 0},
      {kAILayerSuite, 12, 0},    {kAIDocumentSuite, 32, 0}, {kAIArtSuite, 0, 0},    {kAIRasterizeSuite, 1, 0},
      {kAIRasterizeSuite, 1, 1}, {kAIRasterSuite, 0, 1},    {kAIRasterSuite, 1, 0}, {kAIBlockSuite, 0, 1},
      {kAIRasterSuite, 8, 0},    {kAIRasterSuite, 9, 2},    {kAIArtSuite, 1, 1},    {kAIBlockSuite, 1, 0},
      {kAIRasterSuite, 5, 0},    {kAIArtSuite, 2, 0},       {kAIArtSetSuite, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.suite) + " #" + std::to_string(c.index) + " after " + std::to_string(c.skip));
    Open(Bands(1600, 10, {}, false));
    const telvar_el::IllustratorArtCreator creator;
    TestProgress progress;
    // A block whose release an earlier case failed is still counted.
    const std::size_t setsBefore = host.liveCount("artSet"), blocksBefore = host.liveCount("block");
    host.failFunction(c.suite, c.index, kCantHappenErr, c.skip, 1);
    try {
      creator.CreateRenderedArt(
          telvar_fl::RenderedArt(R(0, 0, 1500, 0.25), R(0, 0, 6000, 36), telvar_fl::Matrix(), 288),
          &progress);
      ADD_FAILURE() << "no exception";
    } catch (const telvar_aip::AIException& e) {
      EXPECT_EQ(long(e.error), long(kCantHappenErr));
    }
    host.clearFailures();
    // A release refused by the host is the one object that may stay.
    const bool removalFailed = std::string(c.suite) == kAIArtSuite && c.index == 1;
    EXPECT_EQ(RasterCount(Doc()), removalFailed ? 1 : 0);
    const bool releaseFailed = std::string(c.suite) == kAIArtSetSuite && c.index == 1;
    const bool blockFailed = std::string(c.suite) == kAIBlockSuite && c.index == 1;
    EXPECT_EQ(host.liveCount("artSet"), setsBefore + (releaseFailed ? 1u : 0u));
    EXPECT_EQ(host.liveCount("block"), blocksBefore + (blockFailed ? 1u : 0u));
    EXPECT_EQ(host.staleHandleCount(), 0u);
    host.clearCallLog();
  }
}

} // namespace
