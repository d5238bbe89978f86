/*
 * Checks where grommets are placed, both by calling the two centre-computing functions directly
 * and by running the whole generator. GrommetExample builds the parameters, Generate turns them
 * and a trim rectangle into art, and Centres reads the grommet centres back from the matrices for
 * ExpectCentres to compare. The order is checked too: the ends of the rows come first, then the
 * interior grommets of the top, bottom, left and right rows. The guard tests at the end fix what
 * happens with settings that are invalid or ask for too many grommets.
 */
#include <cmath>
#include <limits>

#include "TELVAR_GrommetPlacementFunctions.h"
#include "engine_test_support.h"

using namespace enginetest;

namespace {

typedef GrommetMarkParameters::GrommetPlacement Placement;

struct Centre {
  double x, y;
};

// Switches the bleed off, so that the sequence holds grommets alone, and gives each side its own
// inset, so that swapped sides show in the result. With a trim of (100, 200)-(712, 992) the rows
// lie at x = 100 + 30 = 130 and 712 - 40 = 672, and at y = 992 - 10 = 982 and 200 + 20 = 220.
FinishingParameters GrommetExample(bool top, bool bottom, bool left, bool right) {
  FinishingParameters p = NoGrommets();
  p.bleed.AddTopBleed = p.bleed.AddBottomBleed = p.bleed.AddLeftBleed = p.bleed.AddRightBleed = false;
  GrommetMarkParameters& g = p.grommet;
  g.TopInset = 10;
  g.BottomInset = 20;
  g.LeftInset = 30;
  g.RightInset = 40;
  g.Top.add = top;
  g.Bottom.add = bottom;
  g.Left.add = left;
  g.Right.add = right;
  for (Placement* side : {&g.Top, &g.Bottom, &g.Left, &g.Right}) {
    side->style = GrommetMarkParameters::NUMBER;
    // Counts the whole row including its two ends, so 3 leaves one interior grommet.
    side->number = 3;
  }
  return p;
}

// A grommet is the unit square scaled to size with its lower-left corner moved to (Tx, Ty), so the
// centre lies half a size further on: Tx 120 with size 20 gives 130. Art of other kinds is
// skipped, so a stray line or path goes unnoticed here.
std::vector<Centre> Centres(const GeneratedArtSequence& seq, double size = 20) {
  std::vector<Centre> result;
  for (const PlacedPDFArt* g : OfKind<PlacedPDFArt>(seq)) {
    const Matrix& m = g->Transformation();
    EXPECT_EQ(m.A(), size);
    EXPECT_EQ(m.D(), size);
    EXPECT_EQ(m.B(), 0);
    EXPECT_EQ(m.C(), 0);
    result.push_back({m.Tx() + size / 2, m.Ty() + size / 2});
  }
  return result;
}

void ExpectCentres(const GeneratedArtSequence& seq, const std::vector<Centre>& expected, double size = 20) {
  const std::vector<Centre> got = Centres(seq, size);
  // Leaves this helper before the loop can index past the shorter list; the calling test still
  // goes on.
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, expected[i].x, 1e-3) << "grommet " << i;
    EXPECT_NEAR(got[i].y, expected[i].y, 1e-3) << "grommet " << i;
  }
}

std::vector<double> BySpacing(double start, double end, double spacing) {
  std::vector<double> v;
  ComputeGrommetCentersBySpacing(start, end, spacing, &v);
  return v;
}

std::vector<double> ByNumber(double start, double end, unsigned int number) {
  std::vector<double> v;
  ComputeGrommetCentersByNumber(start, end, number, &v);
  return v;
}

} // namespace

// The step is (end - start) / (number + 1), so 12 / 4 = 3 gives 3, 6, 9. Here number counts
// interior positions only, unlike the field of the same name in a placement.
TEST(GrommetPlacementTest, ByNumberAppendsEqualSteps) {
  EXPECT_EQ(ByNumber(0, 10, 0), std::vector<double>{});
  EXPECT_EQ(ByNumber(0, 10, 1), std::vector<double>{5});
  EXPECT_EQ(ByNumber(0, 12, 3), (std::vector<double>{3, 6, 9}));
  EXPECT_EQ(ByNumber(12, 0, 3), (std::vector<double>{9, 6, 3})); // runs backwards
  std::vector<double> v{42};
  ComputeGrommetCentersByNumber(0, 4, 1, &v);
  EXPECT_EQ(v, (std::vector<double>{42, 2})); // appends, never clears
}

TEST(GrommetPlacementTest, BySpacingTakesTheNearestIntervalAndMoreOnATie) {
  // count is the number of interior positions, one less than the number of intervals. firstStep is
  // the interval really used, so position i must lie at (i + 1) * firstStep; it is 0 where nothing
  // is placed.
  struct Case {
    double length, spacing;
    std::size_t count;
    double firstStep;
  };
  const Case cases[] = {
      {542, 100, 4, 108.4},     // 5 intervals: 100 - 90.333 > 108.4 - 100
      {762, 100, 7, 95.25},     // 8 intervals: 100 - 95.25 is not above 108.857 - 100
      {542, 200, 2, 542.0 / 3}, // 3 intervals of 180.667
      {612, 255, 2, 204},       // the tie: 204 and 306 are equally far from 255
      {542, 542, 0, 0},         // one interval
      {542, 543, 0, 0},         // longer than the row
      {600, 100, 5, 100},       // exact
      {-100, 10, 0, 0},         // negative row length
  };
  for (const Case& c : cases) {
    const std::vector<double> v = BySpacing(0, c.length, c.spacing);
    ASSERT_EQ(v.size(), c.count) << c.length << " / " << c.spacing;
    for (std::size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], (i + 1) * c.firstStep, 1e-9);
  }
  EXPECT_EQ(BySpacing(0, 612, 255), (std::vector<double>{204, 408}));
}

TEST(GrommetMarksTest, ByNumberThreeOnEverySide) {
  // Each corner comes once, though two rows meet there. The single interior grommet sits at the
  // middle of its row: (130 + 672) / 2 = 401 across and (220 + 982) / 2 = 601 up.
  ExpectCentres(
      Generate(ExampleTrim(), GrommetExample(true, true, true, true)),
      {{130, 982}, {672, 982}, {130, 220}, {672, 220}, {401, 982}, {401, 220}, {130, 601}, {672, 601}});
}

TEST(GrommetMarksTest, ReverseGivesEachRowItsOwnEndsOutsideTheTrim) {
  FinishingParameters p = GrommetExample(true, true, true, true);
  // Reverse moves the rows out of the trim by the same insets: y = 992 + 10 = 1002 and 200 - 20 =
  // 180, x = 100 - 30 = 70 and 712 + 40 = 752. Positions along each row stay as they were, so no
  // two rows meet and all eight ends are placed.
  p.grommet.Reverse = true;
  ExpectCentres(Generate(ExampleTrim(), p), {{130, 1002},
                                             {672, 1002},
                                             {130, 180},
                                             {672, 180},
                                             {70, 982},
                                             {70, 220},
                                             {752, 982},
                                             {752, 220},
                                             {401, 1002},
                                             {401, 180},
                                             {70, 601},
                                             {752, 601}});
}

TEST(GrommetMarksTest, SideSelections) {
  // The entries below follow this field order, and centres lists the grommets in the order they
  // are generated. Four by number on the top row means two interior ones, at steps of (672 - 130)
  // / 3 = 180.667.
  struct Case {
    const char* name;
    bool reverse;
    bool top, bottom, left, right;
    unsigned number;
    std::vector<Centre> centres;
  };
  const Case cases[] = {
      {"top by four",
       false,
       true,
       false,
       false,
       false,
       4,
       {{130, 982}, {672, 982}, {310.667, 982}, {491.333, 982}}},
      {"left by two", false, false, false, true, false, 2, {{130, 982}, {130, 220}}},
      {"top and right share a corner",
       false,
       true,
       false,
       false,
       true,
       2,
       {{130, 982}, {672, 982}, {672, 220}}},
      // Grommets in bleed: each row has its own two ends on its own line, nothing is shared.
      {"in bleed, top and right",
       true,
       true,
       false,
       false,
       true,
       2,
       {{130, 1002}, {672, 1002}, {752, 982}, {752, 220}}},
      {"in bleed, left by three", true, false, false, true, false, 3, {{70, 982}, {70, 220}, {70, 601}}},
      {"none", false, false, false, false, false, 3, {}},
  };
  for (const Case& c : cases) {
    FinishingParameters p = GrommetExample(c.top, c.bottom, c.left, c.right);
    p.grommet.Reverse = c.reverse;
    for (Placement* side : {&p.grommet.Top, &p.grommet.Bottom, &p.grommet.Left, &p.grommet.Right})
      side->number = c.number;
    SCOPED_TRACE(c.name);
    ExpectCentres(Generate(ExampleTrim(), p), c.centres);
  }
}

TEST(GrommetMarksTest, BySpacingHundredOnEverySide) {
  FinishingParameters p = GrommetExample(true, true, true, true);
  for (Placement* side : {&p.grommet.Top, &p.grommet.Bottom, &p.grommet.Left, &p.grommet.Right}) {
    side->style = GrommetMarkParameters::SPACING;
    side->spacing = 100;
  }
  const GeneratedArtSequence seq = Generate(ExampleTrim(), p);
  const std::vector<Centre> c = Centres(seq);
  // Four corners, then 4 interior grommets for the top, 4 for the bottom, 7 for the left and 7 for
  // the right, so the groups begin at index 4, 8, 12 and 19. The side rows take 762 / 8 = 95.25 as
  // their step.
  ASSERT_EQ(c.size(), 4u + 4 + 4 + 7 + 7);
  const double topX[] = {238.4, 346.8, 455.2, 563.6};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(c[4 + i].x, topX[i], 1e-9);
    EXPECT_EQ(c[4 + i].y, 982);
    EXPECT_NEAR(c[8 + i].x, topX[i], 1e-9);
    EXPECT_EQ(c[8 + i].y, 220);
  }
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(c[12 + i].x, 130);
    // Interior grommets on the left run upwards from the bottom end, although the top end of the
    // row is listed first.
    EXPECT_NEAR(c[12 + i].y, 220 + (i + 1) * 95.25, 1e-9);
    EXPECT_EQ(c[19 + i].x, 672);
  }
  EXPECT_NEAR(c[12].y, 315.25, 1e-9);
  EXPECT_NEAR(c[18].y, 886.75, 1e-9);
}

TEST(GrommetMarksTest, SpacingTieTakesMoreIntervals) {
  FinishingParameters p = GrommetExample(true, false, false, false);
  p.grommet.TopInset = p.grommet.BottomInset = p.grommet.LeftInset = p.grommet.RightInset = 0;
  p.grommet.Top.style = GrommetMarkParameters::SPACING;
  p.grommet.Top.spacing = 255;
  ExpectCentres(Generate(ExampleTrim(), p), {{100, 992}, {712, 992}, {304, 992}, {508, 992}});
  p.grommet.Top.spacing = 612; // equal to the row: no interior
  ExpectCentres(Generate(ExampleTrim(), p), {{100, 992}, {712, 992}});
}

TEST(GrommetMarksTest, ColourSizeAndMatrix) {
  FinishingParameters p = GrommetExample(false, false, true, false);
  p.grommet.Left.number = 2;
  p.grommet.Size = 12;
  p.grommet.Color = Color(Color::CUSTOM, {0.7}, "Spot");
  const GeneratedArtSequence seq = Generate(ExampleTrim(), p);
  auto grommets = OfKind<PlacedPDFArt>(seq);
  ASSERT_EQ(grommets.size(), 2u);
  // The centre (130, 982) less half the size 12 gives (124, 976).
  EXPECT_TRUE(MatrixIs(grommets[0]->Transformation(), 12, 0, 0, 12, 124, 976));
  EXPECT_TRUE(RectIs(grommets[0]->BBox(), 124, 976, 136, 988));
  EXPECT_EQ(grommets[0]->Color().name, "Spot");
  EXPECT_EQ(grommets[0]->Color().space, Color::CUSTOM);
  // The size is used as given; the scale does not touch it.
  p.scale = 4;
  const GeneratedArtSequence scaled = Generate(ExampleTrim(), p);
  EXPECT_TRUE(MatrixIs(OfKind<PlacedPDFArt>(scaled)[0]->Transformation(), 12, 0, 0, 12, 124, 976));
}

TEST(GrommetMarksTest, UnknownStyleAndCrossedInsets) {
  FinishingParameters p = GrommetExample(true, false, false, false);
  p.grommet.Top.style = 5;
  ExpectCentres(Generate(ExampleTrim(), p), {{130, 982}, {672, 982}});

  // Insets of 400 on a trim 612 wide: the row runs from 500 back to 312.
  p = GrommetExample(true, false, false, false);
  p.grommet.LeftInset = p.grommet.RightInset = 400;
  // The row is -188 long. By number it is still divided, at steps of -188 / 3 = -62.667, while by
  // spacing a negative length gives no interior positions.
  p.grommet.Top.number = 4;
  const Rect trim = R(100, 200, 712, 992);
  ExpectCentres(Generate(trim, p), {{500, 982}, {312, 982}, {437.333, 982}, {374.667, 982}});
  p.grommet.Top.style = GrommetMarkParameters::SPACING;
  p.grommet.Top.spacing = 50;
  ExpectCentres(Generate(trim, p), {{500, 982}, {312, 982}});
}

TEST(GrommetMarksTest, DoNotDependOnTheBleed) {
  FinishingParameters p = GrommetExample(true, false, false, false);
  p.bleed = BleedParameters();
  p.bleed.FillStyle = BleedParameters::COLORED;
  p.bleed.TopOffset = 36;
  EXPECT_EQ(Kinds(Generate(ExampleTrim(), p)), "PLLLLLGGG");
}

// Settings the dialog never makes must still end promptly: such a row keeps its end grommets and
// gets no interior grommets.
TEST(GrommetGuardTest, InvalidOrHugePlacementsGiveEndGrommetsOnly) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    int style;
    double spacing;
    std::uint32_t number;
  };
  // In each case the field that the style does not use holds an ordinary value. Numbers 0 and 1
  // matter because taking the two ends off such an unsigned value would wrap to about four
  // billion. The cases just over the bound both ask for 150,001 interior grommets: 150,002
  // intervals, or 150,003 less the two ends.
  const Case cases[] = {
      {"spacing zero", GrommetMarkParameters::SPACING, 0, 2},
      {"spacing negative", GrommetMarkParameters::SPACING, -10, 2},
      {"spacing not a number", GrommetMarkParameters::SPACING, nan, 2},
      {"spacing infinite", GrommetMarkParameters::SPACING, inf, 2},
      {"spacing minus infinity", GrommetMarkParameters::SPACING, -inf, 2},
      {"spacing tiny", GrommetMarkParameters::SPACING, 1e-300, 2},
      {"spacing denormal", GrommetMarkParameters::SPACING, 5e-324, 2},
      {"spacing just over the bound", GrommetMarkParameters::SPACING, 542.0 / 150002, 2},
      {"number zero", GrommetMarkParameters::NUMBER, 100, 0},
      {"number one", GrommetMarkParameters::NUMBER, 100, 1},
      {"number two", GrommetMarkParameters::NUMBER, 100, 2},
      {"number at the 32-bit limit", GrommetMarkParameters::NUMBER, 100, 4294967295u},
      {"number near the 32-bit limit", GrommetMarkParameters::NUMBER, 100, 4294967294u},
      {"number just over the bound", GrommetMarkParameters::NUMBER, 100, 150003},
  };
  for (const Case& c : cases) {
    FinishingParameters p = GrommetExample(true, false, false, false);
    p.grommet.Top.style = c.style;
    p.grommet.Top.spacing = c.spacing;
    p.grommet.Top.number = c.number;
    const GeneratedArtSequence seq = Generate(ExampleTrim(), p);
    SCOPED_TRACE(c.name);
    ExpectCentres(seq, {{130, 982}, {672, 982}});
  }
}

TEST(GrommetGuardTest, DefaultParametersPlaceOnlyTheFourCorners) {
  // Every side on, by spacing 0.
  FinishingParameters p;
  p.bleed.AddTopBleed = p.bleed.AddBottomBleed = p.bleed.AddLeftBleed = p.bleed.AddRightBleed = false;
  // The centres sit on the corners of the trim itself, so the default insets are 0. ExpectCentres
  // also fixes the default grommet size at 20.
  ExpectCentres(Generate(R(0, 0, 612, 792), p), {{0, 792}, {612, 792}, {0, 0}, {612, 0}});
}

TEST(GrommetGuardTest, TheBoundItselfIsStillPlaced) {
  EXPECT_EQ(MaxInteriorGrommetsPerRow, 150000u);
  EXPECT_EQ(ByNumber(0, 1, MaxInteriorGrommetsPerRow).size(), 150000u);
  EXPECT_TRUE(ByNumber(0, 1, MaxInteriorGrommetsPerRow + 1).empty());
  // 150,001 intervals of exactly 1 give 150,000 interior positions.
  EXPECT_EQ(BySpacing(0, 150001, 1).size(), 150000u);
  // One position too many yields an empty row, not one cut off at the bound.
  EXPECT_TRUE(BySpacing(0, 150002, 1).empty());
  // A whole row by number, at the bound, through the generator.
  FinishingParameters p = GrommetExample(true, false, false, false);
  p.grommet.Top.number = MaxInteriorGrommetsPerRow + 2;
  EXPECT_EQ(Generate(ExampleTrim(), p).size(), 2u + 150000u);
}

// Infinity or NaN in a row end or in the spacing must give no positions. Comparisons with NaN are
// false, so a guard that merely rejects values out of range lets it through.
TEST(GrommetGuardTest, PlacementFunctionsRejectNonFiniteRows) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(BySpacing(0, inf, 10).empty());
  EXPECT_TRUE(BySpacing(nan, 10, 1).empty());
  EXPECT_TRUE(BySpacing(0, 100, nan).empty());
}
