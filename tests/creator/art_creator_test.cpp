// The host art creator through the stand-in host: the layer tree, coloured bleed,
// marks, grommets and the crop box, as a run leaves them in the document.
#include <cmath>
#include <limits>

#include "AIException.h"
#include "IllustratorArtCreator.h"
#include "TELVAR_GeneratedArt.h"
#include "creator_support.h"

namespace {

using namespace creator_test;
using edgehost::Art;
using edgehost::Color;
using edgehost::Document;
using edgehost::Point;
using edgehost::Rect;
using edgehost::Segment;

class ArtCreator : public HostRun {};

// ---- the layer tree ----

TEST_F(ArtCreator, ARunMakesItsLayerOnTopWithSublayersInReverseOrderOfFirstUse) {
  Open(Poster());
  // Strips, marks and grommets are all switched on, so that each of the three sublayers is needed.
  telvar_el::IllustratorFinishingParameters p = ColouredBleed();
  p.bleed.AddTrimMarks = true;
  p.grommet.Top.add = true;
  p.grommet.Top.style = telvar_fl::GrommetMarkParameters::NUMBER;
  p.grommet.Top.number = 2;
  Execute(p);

  EXPECT_EQ(TopTitles(Doc()), (std::vector<std::string>{"Edgeloft", "Layer 1"}));
  EXPECT_EQ(Titles(SubLayers(Doc().layerAt(0))), (std::vector<std::string>{"Grommets", "Marks", "Bleed"}));
  // The finishing layer holds nothing but its sublayers; the user's layer is untouched.
  EXPECT_EQ(Doc().layerAt(0)->children().size(), 3u);
  // The single path is the poster's own art.
  EXPECT_EQ(Paths(Doc().layerAt(1)).size(), 1u);
}

TEST_F(ArtCreator, LaterRunsTakeTheFirstFreeTitle) {
  struct Case {
    std::vector<std::string> existing; // titles of top-level layers besides "Layer 1"
    std::string expected;
  };
  // The plain title wins whenever it is free, even if a numbered one exists. Otherwise the lowest
  // free number is taken, so a gap is filled: with the plain title and ~2 present the answer is
  // ~1, not ~3.
  const Case cases[] = {
      {{}, "Edgeloft"},
      {{"Edgeloft"}, "Edgeloft~1"},
      {{"Edgeloft", "Edgeloft~2"}, "Edgeloft~1"},
      {{"Edgeloft~1"}, "Edgeloft"},
      {{"Edgeloft", "Edgeloft~1", "Edgeloft~2"}, "Edgeloft~3"},
  };
  for (const Case& c : cases) {
    Document doc = Poster();
    for (const std::string& title : c.existing)
      doc.insertLayer(nullptr, edgehost::Placement::AboveAll)->layer().title = title;
    Open(doc);
    // Constructing the creator is enough to make the finishing layer; nothing is drawn here.
    const telvar_el::IllustratorArtCreator creator;
    EXPECT_EQ(Doc().layerAt(0)->layer().title, c.expected);
    // The two extra layers are "Layer 1" and the one just made.
    EXPECT_EQ(Doc().layerCount(), int(c.existing.size()) + 2);
  }
}

TEST_F(ArtCreator, TwoRunsGiveTwoLayersTheNewerOnTop) {
  Open(Poster());
  Execute(ColouredBleed());
  // The document is not reopened between the runs, so the second must find the first one's title
  // taken.
  Execute(Nothing());
  EXPECT_EQ(TopTitles(Doc()), (std::vector<std::string>{"Edgeloft~1", "Edgeloft", "Layer 1"}));
  // A run that draws nothing still leaves its empty layer.
  EXPECT_TRUE(Doc().layerAt(0)->children().empty());
}

// ---- coloured bleed ----

void ExpectBox(const Art* path, const Rect& r) {
  ASSERT_EQ(path->type(), edgehost::ArtType::Path);
  EXPECT_TRUE(path->closed);
  const Point corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
  ASSERT_EQ(path->segments.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(path->segments[i].p, corners[i]) << i;
    EXPECT_EQ(path->segments[i].out, corners[i]) << i;
    // The incoming handle sits on the previous corner, (i + 3) % 4, which is 3 for i = 0. That
    // corner's outgoing handle sits there too, so both control points of an edge coincide with its
    // start and the edge is straight.
    EXPECT_EQ(path->segments[i].in, corners[(i + 3) % 4]) << i;
    EXPECT_TRUE(path->segments[i].corner) << i;
  }
}

TEST_F(ArtCreator, EachBleedStripIsAFilledUnstrokedRectangleOnTopOfTheOnesBefore) {
  // Pairs the colour given to the engine with the one the document must hold, so the colour model
  // has to survive as well as the values.
  const struct {
    telvar_fl::Color engine;
    Color document;
  } colours[] = {
      {telvar_fl::Color(telvar_fl::Color::CMYK, {0, 0.5, 1, 0}), Color::cmyk(0, 0.5, 1, 0)},
      {telvar_fl::Color(telvar_fl::Color::RGB, {0.25, 0.5, 0.75}), Color::rgb(0.25, 0.5, 0.75)},
      {telvar_fl::Color(telvar_fl::Color::GRAY, {0.5}), Color::gray(0.5)},
  };
  for (const auto& colour : colours) {
    Open(Poster());
    Execute(ColouredBleed(colour.engine));
    EXPECT_EQ(Titles(SubLayers(Doc().layerAt(0))), std::vector<std::string>{"Bleed"});
    const std::vector<const Art*> strips = Paths(Sublayer(Doc(), "Bleed"));
    ASSERT_EQ(strips.size(), 4u);
    // Made left, right, bottom, top; the last made lies on top.
    ExpectBox(strips[3], {91, 182, 100, 1028});
    // The offsets are 9 left, 18 bottom, 27 right and 36 top, so this strip runs from 712 to 712 +
    // 27 = 739. Side strips span the full grown height and the others the full grown width, so
    // they overlap in the corners and the stacking order decides which one shows there.
    ExpectBox(strips[2], {712, 182, 739, 1028});
    ExpectBox(strips[1], {91, 182, 739, 200});
    ExpectBox(strips[0], {91, 992, 739, 1028});
    for (const Art* strip : strips) {
      // The whole style is compared at the end, so a field not set here must match the default of
      // PathStyle.
      edgehost::PathStyle style;
      style.fillPaint = true;
      style.strokePaint = false;
      style.fill.color = colour.document;
      style.fill.overprint = false;
      // The stroke carries the fill's colour although it is not painted.
      style.stroke.color = colour.document;
      style.stroke.overprint = false;
      style.stroke.width = 0;
      style.stroke.dash.clear();
      style.stroke.cap = 0;
      style.stroke.join = 0;
      style.stroke.miterLimit = 0;
      style.clip = style.lockClip = style.evenOdd = false;
      style.resolution = 2400;
      EXPECT_EQ(strip->style, style);
    }
  }
}

TEST_F(ArtCreator, ABleedInACustomColourKeepsTheColourAndItsTint) {
  Document doc = Poster();
  // The ink has to be defined before the document is opened, because the run refers to it by name
  // only.
  doc.customColors.push_back({"Signal Orange", Color::cmyk(0, 0.6, 1, 0)});
  Open(doc);
  Execute(ColouredBleed(telvar_fl::Color(telvar_fl::Color::CUSTOM, {0.4}, "Signal Orange")));
  for (const Art* strip : Paths(Sublayer(Doc(), "Bleed")))
    EXPECT_EQ(strip->style.fill.color, Color::custom("Signal Orange", 0.4f));
}

// ---- marks ----

struct Line {
  Point from, to;
};

// Both strokes must follow the same open two-point path. The white one is solid and lies below, so
// it shows through the gaps of the black dashes.
void ExpectMark(const Art* black, const Art* white, const Line& line, double width) {
  for (const Art* path : {black, white}) {
    ASSERT_EQ(path->type(), edgehost::ArtType::Path);
    EXPECT_FALSE(path->closed);
    ASSERT_EQ(path->segments.size(), 2u);
    EXPECT_EQ(path->segments[0], Segment::straight(line.from, false));
    EXPECT_EQ(path->segments[1], Segment::straight(line.to, false));
  }
  edgehost::PathStyle style;
  style.fillPaint = false;
  style.strokePaint = true;
  style.fill.color = Color::none();
  style.stroke.color = Color::cmyk(0, 0, 0, 0);
  style.stroke.width = width;
  style.stroke.dash.clear();
  style.stroke.cap = 0;
  style.stroke.join = 0;
  style.stroke.miterLimit = 10;
  style.resolution = 800;
  EXPECT_EQ(white->style, style);
  // Continues from the white stroke's style, so the two may differ only in the colour and dash set
  // here.
  style.stroke.color = Color::cmyk(0, 0, 0, 1);
  style.stroke.dash = {4, 4};
  style.stroke.dashOffset = 0;
  EXPECT_EQ(black->style, style);
}

TEST_F(ArtCreator, EachMarkIsASolidWhiteStrokeUnderABlackOneDashedFourOnFourOff) {
  struct Case {
    double scale;
    double width;
  };
  // The width is 0.25 divided by the scale, so scale 2 gives 0.125.
  for (const Case c : {Case{1, 0.25}, Case{2, 0.125}}) {
    Open(Poster());
    telvar_el::IllustratorFinishingParameters p = ColouredBleed();
    // No strips are drawn, which leaves "Marks" as the only sublayer, but the bleed offsets still
    // place the lines.
    p.bleed.FillStyle = telvar_fl::BleedParameters::NONE;
    p.bleed.FillColor = telvar_fl::Color(telvar_fl::Color::RGB, {1, 0, 0}); // not the marks' colour
    p.bleed.AddTrimMarks = true;
    p.scale = c.scale;
    Execute(p);
    EXPECT_EQ(Titles(SubLayers(Doc().layerAt(0))), std::vector<std::string>{"Marks"});
    const std::vector<const Art*> paths = Paths(Sublayer(Doc(), "Marks"));
    ASSERT_EQ(paths.size(), 8u);
    // Lines are inset by half their width so that the stroke's outer edge falls on the grown box.
    // At scale 1 the top line is centred on 1028 - 0.125 = 1027.875 and covers 1027.75 to 1028.
    const double h = c.width / 2;
    // In the order they are made: top, right, bottom, left.
    const Line lines[4] = {{{91, 1028 - h}, {739, 1028 - h}},
                           {{739 - h, 1028}, {739 - h, 182}},
                           {{91, 182 + h}, {739, 182 + h}},
                           {{91 + h, 1028}, {91 + h, 182}}};
    // Front to back: the last line's black and white strokes first.
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      ExpectMark(paths[2 * (3 - i)], paths[2 * (3 - i) + 1], lines[i], c.width);
    }
  }
}

TEST_F(ArtCreator, TrimFoldAndCornerMarksAllGoToTheMarksSublayer) {
  Open(Poster());
  telvar_el::IllustratorFinishingParameters p = ColouredBleed();
  p.bleed.AddTrimMarks = p.bleed.AddFoldMarks = p.bleed.AddCornerMarks = true;
  Execute(p);
  EXPECT_EQ(Titles(SubLayers(Doc().layerAt(0))), (std::vector<std::string>{"Marks", "Bleed"}));
  const std::vector<const Art*> paths = Paths(Sublayer(Doc(), "Marks"));
  // Twelve lines with two strokes each. The corner mark checked below is a diagonal through the
  // trim corner (712, 200): it starts at 200 + 27 = 227 on the right edge 739 and ends at 712 - 18
  // = 694 on the bottom edge 182. Unlike the trim lines it has no half-width inset.
  ASSERT_EQ(paths.size(), 24u);
  // The topmost pair is the last corner mark, bottom-right.
  ExpectMark(paths[0], paths[1], {{739, 227}, {694, 182}}, 0.25);
}

TEST_F(ArtCreator, AMarkOfZeroLengthAndThicknessStillGivesBothStrokes) {
  Open(Poster());
  const telvar_el::IllustratorArtCreator creator;
  // Calls the creator directly, with both ends on one point and width 0. The pair must keep its
  // two anchors and its usual colours, and the default colour passed in must not reach the
  // strokes.
  creator.CreateLineArt(
      telvar_fl::LineArt(telvar_fl::Point(5, 6), telvar_fl::Point(5, 6), 0, telvar_fl::Color()), nullptr);
  const std::vector<const Art*> paths = Paths(Sublayer(Doc(), "Marks"));
  ASSERT_EQ(paths.size(), 2u);
  ExpectMark(paths[0], paths[1], {{5, 6}, {5, 6}}, 0);
}

// ---- grommets ----

void ExpectNear(const Rect& got, const Rect& want, double tolerance = 1e-3) {
  EXPECT_NEAR(got.left, want.left, tolerance);
  EXPECT_NEAR(got.bottom, want.bottom, tolerance);
  EXPECT_NEAR(got.right, want.right, tolerance);
  EXPECT_NEAR(got.top, want.top, tolerance);
}

// The order is left, bottom, right, top: a 20 by 20 box around (130, 982) is {120, 972, 140, 992}.
Rect Centred(Point c, double w, double h) {
  return {c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2};
}

// Three circles and a cross, bottom to top, fitted onto the grommet's square.
void ExpectGrommet(const Art* layer, Point centre, double size, const Color& ink) {
  EXPECT_EQ(layer->layer().title, "<Grommet>");
  const std::vector<const Art*> shapes = Paths(layer);
  ASSERT_EQ(shapes.size(), 5u);
  EXPECT_EQ(layer->children().size(), 5u);
  // The sizes below are in 72nds of the grommet's side. For size 20 the outer circle is 20 across
  // and a bar 61 * 20 / 72, about 16.9, long.
  const double unit = size / 72;
  const struct {
    double w, h;
    bool ink;
    std::size_t segments;
  } want[5] = {{8, 61, true, 4}, {61, 8, true, 4}, {54, 54, false, 4}, {68, 68, true, 4}, {72, 72, false, 4}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const std::optional<Rect> box = edgehost::bounds(*shapes[i]);
    // The box is optional and is dereferenced next, so an empty one has to stop the helper here.
    ASSERT_TRUE(box.has_value());
    ExpectNear(*box, Centred(centre, want[i].w * unit, want[i].h * unit));
    EXPECT_TRUE(shapes[i]->closed);
    edgehost::PathStyle style;
    style.fillPaint = true;
    style.strokePaint = false;
    // White is always RGB, even when the ink is CMYK.
    style.fill.color = want[i].ink ? ink : Color::rgb(1, 1, 1);
    style.stroke.color = Color::none();
    style.stroke.width = 0;
    style.stroke.miterLimit = 0;
    style.resolution = 300;
    EXPECT_EQ(shapes[i]->style, style);
  }
  // The circles are circles: every anchor lies on the rim.
  for (int i = 2; i < 5; ++i)
    for (const Segment& s : shapes[i]->segments)
      EXPECT_NEAR(std::hypot(s.p.x - centre.x, s.p.y - centre.y), want[i].w * unit / 2, 1e-3);
}

TEST_F(ArtCreator, EachGrommetIsThreeCirclesAndACrossInItsOwnSublayerAtItsPlace) {
  Open(Poster());
  telvar_el::IllustratorFinishingParameters p = Nothing();
  p.grommet.Size = 20;
  p.grommet.Color = telvar_fl::Color(telvar_fl::Color::CMYK, {0, 1, 1, 0});
  // The insets are measured from the trim edges to the grommet's centre: x is 100 + 30 = 130 and
  // 712 - 40 = 672, y is 992 - 10 = 982. The third grommet sits midway, at (130 + 672) / 2 = 401.
  p.grommet.TopInset = 10;
  p.grommet.LeftInset = 30;
  p.grommet.RightInset = 40;
  p.grommet.Top.add = true;
  p.grommet.Top.style = telvar_fl::GrommetMarkParameters::NUMBER;
  p.grommet.Top.number = 3;
  Execute(p);

  EXPECT_EQ(Titles(SubLayers(Doc().layerAt(0))), std::vector<std::string>{"Grommets"});
  const std::vector<const Art*> grommets = SubLayers(Sublayer(Doc(), "Grommets"));
  ASSERT_EQ(grommets.size(), 3u);
  EXPECT_EQ(Sublayer(Doc(), "Grommets")->children().size(), 3u);
  // Made top-left, top-right, then the one between; the last made on top.
  const Color ink = Color::cmyk(0, 1, 1, 0);
  ExpectGrommet(grommets[2], {130, 982}, 20, ink);
  ExpectGrommet(grommets[1], {672, 982}, 20, ink);
  ExpectGrommet(grommets[0], {401, 982}, 20, ink);
}

TEST_F(ArtCreator, AGrommetFollowsAMirroringOrShearingMatrixAfterTheUnitSquare) {
  Open(Poster());
  const telvar_el::IllustratorArtCreator creator;
  // Mirrors x and shears: the unit square goes to the parallelogram spanned by
  // (-40, 0) and (10, 40) from (300, 300).
  const telvar_fl::Matrix m(-40, 0, 10, 40, 300, 300);
  creator.CreatePlacedPDFArt(telvar_fl::PlacedPDFArt(m, telvar_fl::Color()), nullptr);
  const Art* grommet = SubLayers(Sublayer(Doc(), "Grommets")).at(0);
  const std::vector<const Art*> shapes = Paths(grommet);
  ASSERT_EQ(shapes.size(), 5u);
  // The outer circle's top anchor sits at the middle of the unit square's top edge.
  const Art* outer = shapes[4];
  auto map = [&](double u, double v) { return Point{-40 * u + 10 * v + 300, 40 * v + 300}; };
  bool foundTop = false, foundBottom = false;
  // The anchors are searched rather than indexed, so the test does not depend on where the path
  // starts or which way it runs. The wanted points are (290, 340) for the top and (280, 300) for
  // the bottom.
  for (const Segment& s : outer->segments) {
    const Point top = map(0.5, 1), bottom = map(0.5, 0);
    foundTop |= std::hypot(s.p.x - top.x, s.p.y - top.y) < 1e-3;
    foundBottom |= std::hypot(s.p.x - bottom.x, s.p.y - bottom.y) < 1e-3;
  }
  EXPECT_TRUE(foundTop);
  EXPECT_TRUE(foundBottom);
}

// ---- the crop box ----

TEST_F(ArtCreator, TheCropBoxGrowsByTheEnabledSidesOfAnActiveBleed) {
  struct Case {
    const char* what;
    bool top, bottom, left, right;
    double offsets[4]; // left, bottom, right, top
    Rect expected;
  };
  // Only an enabled side moves, and a positive offset moves it outwards: left 100 - 9 = 91. An
  // offset on a disabled side is ignored. A negative one pulls the edge in, so -5 gives 105.
  const Case cases[] = {
      {"all sides", true, true, true, true, {9, 18, 27, 36}, {91, 182, 739, 1028}},
      {"top on at 0, left on at 9", true, false, true, false, {9, 0, 0, 0}, {91, 200, 712, 992}},
      {"left off at 9 only", false, false, false, false, {9, 0, 0, 0}, {kLeft, kBottom, kRight, kTop}},
      {"all on at 0", true, true, true, true, {0, 0, 0, 0}, {kLeft, kBottom, kRight, kTop}},
      {"left inward", true, false, true, true, {-5, 0, 10, 0}, {105, 200, 722, 992}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(Poster());
    telvar_el::IllustratorFinishingParameters p = Nothing();
    // The box must grow even though no strip is painted.
    p.bleed.FillStyle = telvar_fl::BleedParameters::NONE;
    p.bleed.AddTopBleed = c.top;
    p.bleed.AddBottomBleed = c.bottom;
    p.bleed.AddLeftBleed = c.left;
    p.bleed.AddRightBleed = c.right;
    p.bleed.LeftOffset = c.offsets[0];
    p.bleed.BottomOffset = c.offsets[1];
    p.bleed.RightOffset = c.offsets[2];
    p.bleed.TopOffset = c.offsets[3];
    Execute(p);
    ASSERT_TRUE(Doc().cropBox.has_value());
    EXPECT_EQ(*Doc().cropBox, c.expected);
    // A later run measures the grown box as its trim box.
    const telvar_fl::Rect trim = telvar_el::ArtTrimBox();
    EXPECT_EQ(trim.Left(), c.expected.left);
    EXPECT_EQ(trim.Top(), c.expected.top);
  }
}

TEST_F(ArtCreator, WithoutACropAreaTheTrimBoxIsTheArtboardAtTheNegatedRulerOrigin) {
  Document doc = Poster();
  doc.cropBox.reset();
  // Negating the origin puts the left-bottom corner at (50, 60); adding the artboard's size gives
  // 50 + 612 = 662 and 60 + 792 = 852.
  doc.rulerOrigin = {-50, -60};
  doc.artboardSize = {612, 792};
  Open(doc);
  const telvar_fl::Rect trim = telvar_el::ArtTrimBox();
  EXPECT_EQ(trim.Left(), 50);
  EXPECT_EQ(trim.Bottom(), 60);
  EXPECT_EQ(trim.Right(), 662);
  EXPECT_EQ(trim.Top(), 852);

  Execute(ColouredBleed());
  ASSERT_TRUE(Doc().cropBox.has_value());
  // The run gives the document a crop box it did not have: the artboard grown by the usual
  // offsets, such as 50 - 9 = 41 and 852 + 36 = 888.
  EXPECT_EQ(*Doc().cropBox, (Rect{41, 42, 689, 888}));
}

TEST_F(ArtCreator, TheCropBoxIsMeasuredInTheDocumentsSinglePrecision) {
  // Width and height are taken in single precision before they are added to the
  // left-bottom corner: the far edges need not come back as the document's own floats.
  Document doc = Poster();
  doc.cropBox = Rect{0.1, 0.7, 1000.3, 700.9};
  Open(doc);
  const float left = 0.1f, bottom = 0.7f, right = 1000.3f, top = 700.9f;
  // Storing the differences as float rounds them to single precision here. The sums checked below
  // are made in double, with no second rounding, which is why exact comparison is right.
  const float width = right - left, height = top - bottom;
  const telvar_fl::Rect trim = telvar_el::ArtTrimBox();
  EXPECT_EQ(trim.Left(), double(left));
  EXPECT_EQ(trim.Bottom(), double(bottom));
  EXPECT_EQ(trim.Right(), double(left) + double(width));
  EXPECT_EQ(trim.Top(), double(bottom) + double(height));
  ASSERT_NE(double(left) + double(width), double(right)) << "the case tells the two ways apart";
}

TEST_F(ArtCreator, AnArtboardWhoseRulerOriginCannotBeReadLiesAtTheOrigin) {
  Document doc = Poster();
  doc.cropBox.reset();
  // A non-zero origin makes the fallback visible: had it been read, the box would start at (50,
  // 60) instead of (0, 0).
  doc.rulerOrigin = {-50, -60};
  doc.artboardSize = {612, 792};
  Open(doc);
  host.failFunction(kAIDocumentSuite, 26, kCantHappenErr);
  const telvar_fl::Rect trim = telvar_el::ArtTrimBox();
  EXPECT_EQ(trim.Left(), 0);
  EXPECT_EQ(trim.Bottom(), 0);
  EXPECT_EQ(trim.Right(), 612);
  EXPECT_EQ(trim.Top(), 792);
  // The first failure is lifted so that the exception below can come only from the size.
  host.clearFailures();
  // The artboard's size is needed: a failure there raises.
  host.failFunction(kAIDocumentSuite, 13, kCantHappenErr);
  EXPECT_THROW(telvar_el::ArtTrimBox(), telvar_aip::AIException);
  host.clearFailures();
}

TEST_F(ArtCreator, ACropBoxWithAnEdgeTheDocumentCannotHoldNeverReachesIt) {
  Open(Poster());
  // A copy, taken before anything touches the document, to compare with at the end.
  const Document before = Doc();
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  {
    const telvar_el::IllustratorArtCreator creator;
    // Infinity and NaN are refused, and so is -1e39: it is finite as a double but beyond the
    // largest float, about 3.4e38.
    for (const telvar_fl::Rect& bad :
         {telvar_fl::Rect(telvar_fl::Point(0, 0), telvar_fl::Point(inf, 10)),
          telvar_fl::Rect(telvar_fl::Point(nan, 0), telvar_fl::Point(10, 10)),
          telvar_fl::Rect(telvar_fl::Point(0, -1e39), telvar_fl::Point(10, 10))}) {
      // Written out instead of EXPECT_THROW because the error code is checked too.
      try {
        creator.SetMediaBox(bad);
        ADD_FAILURE() << "a non-finite crop box was taken";
      } catch (const telvar_aip::AIException& e) {
        EXPECT_EQ(e.error.Code(), kBadParameterErr);
      }
      EXPECT_EQ(Doc().cropBox, before.cropBox);
    }
  }
  // Through a run, a bleed too wide for the document fails before anything changes.
  edgehost::UndoChanges();
  telvar_el::IllustratorFinishingParameters p = ColouredBleed();
  p.bleed.TopOffset = 1e39;
  EXPECT_THROW(Execute(p), telvar_aip::AIException);
  // An empty description means no difference, so the failed run must not leave a finishing layer
  // behind either.
  EXPECT_EQ(Document::describeDifference(Doc(), before), "");
}

// ---- host failures ----

TEST_F(ArtCreator, AFailedShapeConstructionRaisesAtThatCall) {
  // The second circle, or the second bar, is refused.
  const struct {
    int index;
    int movedBefore;
  } cases[] = {{3, 1}, {7, 4}};
  for (const auto& c : cases) {
    const int index = c.index;
    Open(Poster());
    host.clearCallLog();
    // Lets one call through and fails the next one once, so the failure falls on the second shape
    // of its kind.
    host.failFunction(kAIShapeConstructionSuite, index, kOutOfMemoryErr, /*skip*/ 1, /*times*/ 1);
    const telvar_el::IllustratorArtCreator creator;
    // Counted after construction, so moves made while the creator set itself up do not enter the
    // difference.
    const int moved = host.callCount(kAIArtSuite, 2);
    try {
      creator.CreatePlacedPDFArt(telvar_fl::PlacedPDFArt(telvar_fl::Matrix(), telvar_fl::Color()), nullptr);
      ADD_FAILURE() << "the failure went unnoticed";
    } catch (const telvar_aip::AIException& e) {
      EXPECT_EQ(e.error.Code(), kOutOfMemoryErr);
      // The recorded source file shows that the error was raised where the creator made the call.
      EXPECT_NE(e.file.find("IllustratorArtCreator.cpp"), std::string::npos) << e.file;
    }
    // Only the shapes made before the failure were moved; no call saw a null handle.
    EXPECT_EQ(host.callCount(kAIArtSuite, 2) - moved, c.movedBefore);
    EXPECT_EQ(host.staleHandleCount(), 0u);
    host.clearFailures();
  }
}

} // namespace
