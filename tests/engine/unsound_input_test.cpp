/*
 * Feeds NaN, infinities and invalid scales to Generate and checks that the art stays finite.
 * Parameters start from a setup with marks and grommets switched on, one value is spoiled, and the
 * generated pieces are inspected through their text form or as LineArt. A spoiled length is
 * compared with a second run in which the same field is 0, so the result must be the same art and
 * not merely finite art. The last test checks that the caller's parameters are left as they were.
 */
#include <cmath>
#include <limits>
#include <sstream>

#include "engine_test_support.h"

using namespace enginetest;

namespace {

const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// True when the text form of every piece holds only finite numbers.
bool AllFinite(const GeneratedArtSequence& seq) {
  for (const auto& piece : seq) {
    std::ostringstream os;
    piece->StreamOut(os);
    const std::string s = os.str();
    // Streams print such doubles as "nan", "inf" or "-inf", so a search for the two words covers
    // both signs.
    if (s.find("nan") != std::string::npos || s.find("inf") != std::string::npos) return false;
    if (const LineArt* l = dynamic_cast<const LineArt*>(piece.get())) {
      // Thickness is tested as a number because zero and negative values are finite and would pass
      // the text search.
      if (!std::isfinite(l->Thickness()) || l->Thickness() <= 0) return false;
    }
  }
  return true;
}

FinishingParameters Everything(int fillStyle) {
  FinishingParameters p = ExampleBleed(fillStyle);
  p.bleed.AddTrimMarks = p.bleed.AddFoldMarks = p.bleed.AddCornerMarks = true;
  // The four insets differ, so a mix-up of sides would change the generated positions.
  GrommetMarkParameters& g = p.grommet;
  g.TopInset = 10;
  g.BottomInset = 20;
  g.LeftInset = 30;
  g.RightInset = 40;
  for (auto* side : {&g.Top, &g.Bottom, &g.Left, &g.Right}) {
    side->add = true;
    side->style = GrommetMarkParameters::SPACING;
    side->spacing = 100;
  }
  return p;
}

std::string Text(const GeneratedArtSequence& seq) {
  std::ostringstream os;
  // One piece per line in sequence order, so equal texts mean the same printed pieces in the same
  // order.
  for (const auto& piece : seq) piece->StreamOut(os) << "\n";
  return os.str();
}

} // namespace

// A non-finite offset, inset, size or spacing counts as 0.
TEST(NonFiniteLengthTest, CountsAsZero) {
  // Lambdas without captures convert to these plain function pointers. Both setters must touch the
  // same field, or the comparison with the zero run means nothing.
  struct Case {
    const char* name;
    void (*set)(FinishingParameters*, double);
    void (*zero)(FinishingParameters*);
  };
  const Case cases[] = {
      {"left offset", [](FinishingParameters* p, double v) { p->bleed.LeftOffset = v; },
       [](FinishingParameters* p) { p->bleed.LeftOffset = 0; }},
      {"top offset", [](FinishingParameters* p, double v) { p->bleed.TopOffset = v; },
       [](FinishingParameters* p) { p->bleed.TopOffset = 0; }},
      {"bottom offset", [](FinishingParameters* p, double v) { p->bleed.BottomOffset = v; },
       [](FinishingParameters* p) { p->bleed.BottomOffset = 0; }},
      {"right offset", [](FinishingParameters* p, double v) { p->bleed.RightOffset = v; },
       [](FinishingParameters* p) { p->bleed.RightOffset = 0; }},
      {"top inset", [](FinishingParameters* p, double v) { p->grommet.TopInset = v; },
       [](FinishingParameters* p) { p->grommet.TopInset = 0; }},
      {"bottom inset", [](FinishingParameters* p, double v) { p->grommet.BottomInset = v; },
       [](FinishingParameters* p) { p->grommet.BottomInset = 0; }},
      {"left inset", [](FinishingParameters* p, double v) { p->grommet.LeftInset = v; },
       [](FinishingParameters* p) { p->grommet.LeftInset = 0; }},
      {"right inset", [](FinishingParameters* p, double v) { p->grommet.RightInset = v; },
       [](FinishingParameters* p) { p->grommet.RightInset = 0; }},
      {"size", [](FinishingParameters* p, double v) { p->grommet.Size = v; },
       [](FinishingParameters* p) { p->grommet.Size = 0; }},
      {"left spacing", [](FinishingParameters* p, double v) { p->grommet.Left.spacing = v; },
       [](FinishingParameters* p) { p->grommet.Left.spacing = 0; }},
  };
  // NONE is left out here; with 3 styles, 2 grommet placements, 10 fields and 3 bad values the
  // loops make 180 comparisons.
  for (int style : {BleedParameters::COLORED, BleedParameters::MIRRORED, BleedParameters::DUPLICATED}) {
    // Grommets in bleed double the insets to find the row lines.
    for (bool reverse : {false, true}) {
      for (const Case& c : cases) {
        for (double bad : {kNan, kInf, -kInf}) {
          FinishingParameters p = Everything(style);
          p.grommet.Reverse = reverse;
          c.set(&p, bad);
          const GeneratedArtSequence seq = Generate(ExampleTrim(), p);
          EXPECT_TRUE(AllFinite(seq)) << c.name << " " << bad << " style " << style << " reverse " << reverse;
          // Built afresh rather than copied from p, so that it differs from the spoiled parameters
          // in the one field alone.
          FinishingParameters zero = Everything(style);
          zero.grommet.Reverse = reverse;
          c.zero(&zero);
          EXPECT_EQ(Text(seq), Text(Generate(ExampleTrim(), zero))) << c.name << " " << bad;
        }
      }
    }
  }
}

TEST(NonFiniteLengthTest, InfiniteOffsetDoesNotActivateTheBleed) {
  FinishingParameters p = Everything(BleedParameters::COLORED);
  // With the other offsets at 0 and the grommets off, the infinite top offset is the one thing
  // left that could produce art; an empty kinds string shows that it did not.
  p.bleed.LeftOffset = p.bleed.BottomOffset = p.bleed.RightOffset = 0;
  p.bleed.TopOffset = kInf;
  for (auto* side : {&p.grommet.Top, &p.grommet.Bottom, &p.grommet.Left, &p.grommet.Right}) side->add = false;
  EXPECT_EQ(Kinds(Generate(ExampleTrim(), p)), "");
}

// The mark thickness divides by the scale; a scale that is not a finite number above zero counts as 1.
TEST(ScaleTest, InvalidScaleCountsAsOne) {
  struct Case {
    double scale;
    double thickness;
  };
  // Valid scales give 0.25 / scale, so 2 gives 0.125 and 0.5 gives 0.5. The rest, negative zero
  // included, fall back to 0.25.
  const Case cases[] = {
      {1, 0.25},    {2, 0.125}, {36, 0.25 / 36}, {0.5, 0.5},   {0, 0.25},
      {-0.0, 0.25}, {-2, 0.25}, {kNan, 0.25},    {kInf, 0.25}, {-kInf, 0.25},
  };
  for (const Case& c : cases) {
    FinishingParameters p = Everything(BleedParameters::NONE);
    p.scale = c.scale;
    const GeneratedArtSequence seq = Generate(ExampleTrim(), p);
    auto lines = OfKind<LineArt>(seq);
    // ASSERT, not EXPECT, because lines[0] is read below and must exist.
    ASSERT_EQ(lines.size(), 12u) << c.scale;
    EXPECT_TRUE(AllFinite(seq)) << c.scale;
    for (const LineArt* l : lines) EXPECT_DOUBLE_EQ(l->Thickness(), c.thickness) << c.scale;
    // The trim marks' half offset follows the thickness.
    EXPECT_DOUBLE_EQ(lines[0]->Point1().y, 1028 - c.thickness / 2) << c.scale;
  }
}

TEST(GenerateArtTest, ReadsParametersWithoutChangingThem) {
  FinishingParameters p = Everything(BleedParameters::MIRRORED);
  // NaN and scale 0 are both values that generation replaces with a default, so writing the
  // replacement back into the parameters would show here.
  p.bleed.LeftOffset = kNan;
  p.scale = 0;
  const FinishingParameters before = p;
  Generate(ExampleTrim(), p);
  // NaN is unequal to itself, so a comparison with the saved copy could not succeed.
  EXPECT_TRUE(std::isnan(p.bleed.LeftOffset));
  EXPECT_EQ(p.scale, before.scale);
}
