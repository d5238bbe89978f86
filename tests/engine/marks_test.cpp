/*
 * Checks the trim, fold and corner marks, which the generator draws as LineArt around a trim with
 * bleed. MarksOnly switches each kind on separately, Lines picks the lines out of the generated
 * sequence, and ExpectLines compares them with tables of expected lines. The example offsets grow
 * the trim (100, 200)-(712, 992) to the rectangle called E here, (91, 182)-(739, 1028).
 */
#include <limits>

#include "engine_test_support.h"

using namespace enginetest;

namespace {

FinishingParameters MarksOnly(bool trim, bool fold, bool corner) {
  FinishingParameters p = ExampleBleed(BleedParameters::NONE);
  p.bleed.AddTrimMarks = trim;
  p.bleed.AddFoldMarks = fold;
  p.bleed.AddCornerMarks = corner;
  p.bleed.FillColor = Color(Color::GRAY, {0.25});
  return p;
}

std::vector<const LineArt*> Lines(const GeneratedArtSequence& seq) {
  return OfKind<LineArt>(seq);
}

// Lines along the edges of E, moved inwards by half the thickness: 1028 - 0.25 / 2 = 1027.875. The
// order is top, right, bottom, left.
const std::vector<LineCase> kTrimMarks = {{91, 1027.875, 739, 1027.875},
                                          {738.875, 1028, 738.875, 182},
                                          {91, 182.125, 739, 182.125},
                                          {91.125, 1028, 91.125, 182}};
// Lines along the trim's edges, moved outwards by half the thickness (992 + 0.125) and reaching to
// the edges of E; the order is top, bottom, left, right.
const std::vector<LineCase> kFoldMarks = {{91, 992.125, 739, 992.125},
                                          {91, 199.875, 739, 199.875},
                                          {99.875, 1028, 99.875, 182},
                                          {712.125, 1028, 712.125, 182}};
// Diagonals at 45 degrees through the trim corners. Each leg is the sum of the two offsets that
// meet there: top left 9 + 36 = 45, so the line goes from (91, 1028 - 45) to (91 + 45, 1028).
const std::vector<LineCase> kCornerMarks = {
    {91, 983, 136, 1028}, {739, 965, 676, 1028}, {91, 209, 118, 182}, {739, 227, 694, 182}};

} // namespace

TEST(MarksTest, WorkedExampleEachKindAlone) {
  const GeneratedArtSequence trim = Generate(ExampleTrim(), MarksOnly(true, false, false));
  ExpectLines(Lines(trim), kTrimMarks, 0.25);
  const GeneratedArtSequence fold = Generate(ExampleTrim(), MarksOnly(false, true, false));
  ExpectLines(Lines(fold), kFoldMarks, 0.25);
  const GeneratedArtSequence corner = Generate(ExampleTrim(), MarksOnly(false, false, true));
  ExpectLines(Lines(corner), kCornerMarks, 0.25);
}

TEST(MarksTest, AllKindsInOrderInTheFillColourWhateverTheStyle) {
  std::vector<LineCase> all = kTrimMarks;
  all.insert(all.end(), kFoldMarks.begin(), kFoldMarks.end());
  all.insert(all.end(), kCornerMarks.begin(), kCornerMarks.end());
  for (int style : {BleedParameters::COLORED, BleedParameters::MIRRORED, BleedParameters::DUPLICATED,
                    BleedParameters::NONE}) {
    FinishingParameters p = MarksOnly(true, true, true);
    p.bleed.FillStyle = style;
    const GeneratedArtSequence seq = Generate(ExampleTrim(), p);
    auto lines = Lines(seq);
    ExpectLines(lines, all, 0.25);
    for (const LineArt* l : lines) {
      EXPECT_EQ(l->FillColor().space, Color::GRAY);
      EXPECT_EQ(l->FillColor().components, std::vector<double>{0.25});
    }
  }
}

TEST(MarksTest, ScaleTwoHalvesThicknessAndOffsets) {
  FinishingParameters p = MarksOnly(true, true, true);
  // Thickness becomes 0.25 / 2 = 0.125 and the shift 0.0625; E and the corner marks stay as they
  // were.
  p.scale = 2;
  const GeneratedArtSequence seq = Generate(ExampleTrim(), p);
  ExpectLines(Lines(seq),
              {{91, 1027.9375, 739, 1027.9375},
               {738.9375, 1028, 738.9375, 182},
               {91, 182.0625, 739, 182.0625},
               {91.0625, 1028, 91.0625, 182},
               {91, 992.0625, 739, 992.0625},
               {91, 199.9375, 739, 199.9375},
               {99.9375, 1028, 99.9375, 182},
               {712.0625, 1028, 712.0625, 182},
               {91, 983, 136, 1028},
               {739, 965, 676, 1028},
               {91, 209, 118, 182},
               {739, 227, 694, 182}},
              0.125);
}

TEST(MarksTest, SidesWithoutBleed) {
  FinishingParameters p = MarksOnly(true, true, true);
  // Without left bleed E starts at the trim's edge, x = 100. A corner mark needs bleed on both
  // sides that meet there, so the two left ones go.
  p.bleed.AddLeftBleed = false;
  const GeneratedArtSequence leftOff = Generate(ExampleTrim(), p);
  ExpectLines(Lines(leftOff),
              {// trim marks along E, the left one just inside the trim's left edge
               {100, 1027.875, 739, 1027.875},
               {738.875, 1028, 738.875, 182},
               {100, 182.125, 739, 182.125},
               {100.125, 1028, 100.125, 182},
               // fold marks: no left one
               {100, 992.125, 739, 992.125},
               {100, 199.875, 739, 199.875},
               {712.125, 1028, 712.125, 182},
               // corner marks: the right ones only
               {739, 965, 676, 1028},
               {739, 227, 694, 182}},
              0.25);

  p = MarksOnly(true, true, true);
  // An offset of 0 acts like a side switched off: three fold marks and the two bottom corner marks
  // remain. The groups begin at index 0, 4 and 7.
  p.bleed.TopOffset = 0;
  const GeneratedArtSequence topZero = Generate(ExampleTrim(), p);
  auto lines = Lines(topZero);
  ASSERT_EQ(lines.size(), 4u + 3u + 2u);
  EXPECT_DOUBLE_EQ(lines[0]->Point1().y, 992 - 0.125);
  EXPECT_DOUBLE_EQ(lines[4]->Point1().y, 199.875); // the first fold mark is the bottom one
  EXPECT_DOUBLE_EQ(lines[7]->Point1().y, 209);     // corner marks start at bottom-left
}

TEST(MarksTest, NothingWithoutActiveBleedWhateverTheFlags) {
  FinishingParameters p = MarksOnly(true, true, true);
  p.bleed.LeftOffset = p.bleed.BottomOffset = p.bleed.RightOffset = p.bleed.TopOffset = 0;
  EXPECT_EQ(Kinds(Generate(ExampleTrim(), p)), "");
  p = MarksOnly(true, true, true);
  p.bleed.AddLeftBleed = p.bleed.AddBottomBleed = p.bleed.AddRightBleed = p.bleed.AddTopBleed = false;
  EXPECT_EQ(Kinds(Generate(ExampleTrim(), p)), "");

  // Only the top side, by a hair: trim marks along E, nothing else.
  p = MarksOnly(true, true, true);
  p.bleed.AddLeftBleed = p.bleed.AddBottomBleed = p.bleed.AddRightBleed = false;
  // Even a millionth makes the bleed active, and then all four trim marks are drawn, on the sides
  // without bleed too. No top fold mark is expected at this offset, though AddFoldMarks is set.
  p.bleed.TopOffset = 0.000001;
  const GeneratedArtSequence hair = Generate(ExampleTrim(), p);
  ExpectLines(Lines(hair),
              {{100, 992.000001 - 0.125, 712, 992.000001 - 0.125},
               {711.875, 992.000001, 711.875, 200},
               {100, 200.125, 712, 200.125},
               {100.125, 992.000001, 100.125, 200}},
              0.25);
}
