/*
 * Runs GenerateArt as a whole and checks what it appends, in which order, and when it reports
 * progress or stops on a cancel. The coloured fill is tested here in detail, since its strips show
 * directly how side flags and offsets shape the outer bleed box. The last tests cover the settings
 * that decide whether bleed and marks appear at all, down to the 1/65535 tolerance. Most
 * expectations are kind strings, which check count and order together.
 */
#include <cmath>
#include <limits>

#include "engine_test_support.h"

using namespace enginetest;

namespace {

class RecordingProgress : public ProgressCallback {
 public:
  // The cancel position counts calls from 1; the default 0 never cancels.
  explicit RecordingProgress(int cancelAtCall = 0) : m_cancelAt(cancelAtCall) {}
  bool ReportProgressCheckForCancel(const double& p) override {
    // The value is stored before the answer is worked out, so the report that cancels is also in
    // the list.
    seen.push_back(p);
    return m_cancelAt > 0 && static_cast<int>(seen.size()) == m_cancelAt;
  }
  std::vector<double> seen;

 private:
  int m_cancelAt;
};

// With left and bottom at 0, the bleed box's left and bottom are just the negated offsets, with no
// rounding from a subtraction.
const Rect kLetter = R(0, 0, 612, 792);

FinishingParameters ColoredLetter() {
  FinishingParameters p = NoGrommets();
  p.bleed.LeftOffset = 9;
  p.bleed.BottomOffset = 18;
  p.bleed.RightOffset = 27;
  p.bleed.TopOffset = 36;
  p.bleed.FillStyle = BleedParameters::COLORED;
  p.bleed.FillColor = Color(Color::CMYK, {0, 1, 0, 0});
  p.bleed.AddTrimMarks = p.bleed.AddFoldMarks = p.bleed.AddCornerMarks = false;
  return p;
}

} // namespace

// The 0.8 report separates bleed and marks from grommets, and 1.0 follows the grommets. The exact
// comparison also proves that no further reports come in between.
TEST(GenerateArtTest, OrderIsBleedMarksGrommetsAndProgressGoesZeroEightOne) {
  FinishingParameters p = ExampleBleed(BleedParameters::COLORED);
  p.bleed.AddTrimMarks = p.bleed.AddFoldMarks = p.bleed.AddCornerMarks = true;
  p.grommet.Top.add = true;
  p.grommet.Top.style = GrommetMarkParameters::NUMBER;
  p.grommet.Top.number = 3;
  GeneratedArtSequence seq;
  RecordingProgress progress;
  GenerateArt(ExampleTrim(), p, &seq, &progress);
  // 4 strips, 4 trim, 4 fold, 4 corner marks, 2 corner grommets and 1 interior grommet.
  EXPECT_EQ(Kinds(seq), "PPPPLLLLLLLLLLLLGGG");
  EXPECT_EQ(progress.seen, (std::vector<double>{0.0, 0.8, 1.0}));
}

TEST(GenerateArtTest, GrommetsOnlyWithoutBleedAndTheSameWithNullProgress) {
  FinishingParameters p = NoGrommets();
  // The top offset set next must have no effect, because a side needs its flag as well as an
  // offset.
  p.bleed.AddTopBleed = p.bleed.AddBottomBleed = p.bleed.AddLeftBleed = p.bleed.AddRightBleed = false;
  p.bleed.TopOffset = 36;
  p.grommet.Left.add = true;
  p.grommet.Left.style = GrommetMarkParameters::NUMBER;
  p.grommet.Left.number = 4;
  GeneratedArtSequence seq;
  RecordingProgress progress;
  GenerateArt(ExampleTrim(), p, &seq, &progress);
  EXPECT_EQ(Kinds(seq), "GGGG");
  EXPECT_EQ(progress.seen, (std::vector<double>{0.0, 0.8, 1.0}));

  // The second run passes null progress; comparing the pointed-to pieces checks their values
  // rather than their identity.
  GeneratedArtSequence again = Generate(ExampleTrim(), p);
  ASSERT_EQ(again.size(), seq.size());
  for (std::size_t i = 0; i < seq.size(); ++i) EXPECT_TRUE(*again[i] == *seq[i]);
}

TEST(GenerateArtTest, AppendsWithoutClearing) {
  GeneratedArtSequence seq;
  seq.push_back(RefCountedPtr<GeneratedArt>(new PathArt(R(0, 0, 1, 1), Color())));
  // The single path already in the sequence stays first and the four strips follow it.
  GenerateArt(kLetter, ColoredLetter(), &seq, nullptr);
  EXPECT_EQ(Kinds(seq), "PPPPP");
  EXPECT_TRUE(RectIs(seq[0]->BBox(), 0, 0, 1, 1));
}

TEST(GenerateArtTest, CancellationLeavesThePiecesSoFar) {
  FinishingParameters p = ColoredLetter();
  // The top grommets are requested so that their absence after the cancel proves the generator
  // stopped before making them.
  p.grommet.Top.add = true;
  GeneratedArtSequence seq;
  RecordingProgress cancelAtSecond(2);
  // Cancelling throws but does not roll back: pieces already appended stay in the caller's
  // sequence. A caller that wants all or nothing has to discard them itself.
  EXPECT_THROW(GenerateArt(kLetter, p, &seq, &cancelAtSecond), CancelledException);
  EXPECT_EQ(Kinds(seq), "PPPP"); // the bleed, made before the 0.8 report

  GeneratedArtSequence none;
  // The first report, 0.0, comes before any art is made, so cancelling there leaves the sequence
  // empty.
  RecordingProgress cancelAtFirst(1);
  EXPECT_THROW(GenerateArt(kLetter, p, &none, &cancelAtFirst), CancelledException);
  EXPECT_TRUE(none.empty());
}

TEST(ColoredBleedTest, FourStripsCoverTheCornersTwice) {
  GeneratedArtSequence seq = Generate(kLetter, ColoredLetter());
  auto paths = OfKind<PathArt>(seq);
  ASSERT_EQ(paths.size(), 4u);
  // The outer box is -9, -18, 639, 828. Side strips take its full height and bottom and top strips
  // its full width, so the lower-left corner from (-9, -18) to (0, 0) lies in both the first and
  // the third strip.
  EXPECT_TRUE(RectIs(paths[0]->BBox(), -9, -18, 0, 828));
  EXPECT_TRUE(RectIs(paths[1]->BBox(), 612, -18, 639, 828));
  EXPECT_TRUE(RectIs(paths[2]->BBox(), -9, -18, 639, 0));
  EXPECT_TRUE(RectIs(paths[3]->BBox(), -9, 792, 639, 828));
  for (const PathArt* a : paths) {
    EXPECT_EQ(a->FillColor().space, Color::CMYK);
    EXPECT_EQ(a->FillColor().components, (std::vector<double>{0, 1, 0, 0}));
  }
}

TEST(ColoredBleedTest, SideSelectionAndNegativeOffsets) {
  struct Case {
    const char* name;
    bool left, bottom, right, top;
    double leftOffset;
    double rightOffset;
    std::vector<Rect> strips;
  };
  // A negative offset on an enabled side gives no strip of its own but still moves the outer box:
  // -5 on the left puts its edge at 5, where the bottom and top strips then begin. A disabled side
  // keeps the trim edge whatever its offset, so "left only" ignores the 27 on the right.
  const Case cases[] = {
      {"left off",
       false,
       true,
       true,
       true,
       9,
       27,
       {R(612, -18, 639, 828), R(0, -18, 639, 0), R(0, 792, 639, 828)}},
      {"left inward",
       true,
       true,
       true,
       true,
       -5,
       10,
       {R(612, -18, 622, 828), R(5, -18, 622, 0), R(5, 792, 622, 828)}},
      {"left inward, only right", true, false, true, false, -5, 10, {R(612, 0, 622, 792)}},
      {"left only", true, false, false, false, 9, 27, {R(-9, 0, 0, 792)}},
  };
  for (const Case& c : cases) {
    FinishingParameters p = ColoredLetter();
    p.bleed.AddLeftBleed = c.left;
    p.bleed.AddBottomBleed = c.bottom;
    p.bleed.AddRightBleed = c.right;
    p.bleed.AddTopBleed = c.top;
    p.bleed.LeftOffset = c.leftOffset;
    p.bleed.RightOffset = c.rightOffset;
    const GeneratedArtSequence seq = Generate(kLetter, p);
    auto paths = OfKind<PathArt>(seq);
    ASSERT_EQ(paths.size(), c.strips.size()) << c.name;
    for (std::size_t i = 0; i < paths.size(); ++i) {
      const Rect& e = c.strips[i];
      EXPECT_TRUE(RectIs(paths[i]->BBox(), e.Left(), e.Bottom(), e.Right(), e.Top())) << c.name << " " << i;
    }
  }
}

TEST(BleedActivityTest, WhichSettingsProduceBleedAndMarks) {
  struct Case {
    const char* name;
    int fillStyle;
    bool top, others;
    double topOffset, otherOffsets;
    const char* kinds;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Twelve lines are four each of trim, fold and corner marks. Styles without a fill, unknown
  // numbers included, still produce them, so marks depend on the active sides and not on the
  // style.
  const Case cases[] = {
      // Active, but E is within the tolerance of the trim: only the trim marks.
      {"tiny top offset", BleedParameters::COLORED, true, false, 0.000001, 0, "LLLL"},
      {"enabled side with zero offset", BleedParameters::COLORED, true, false, 0, 0, ""},
      {"all sides off", BleedParameters::COLORED, false, false, 36, 36, ""},
      {"negative offsets only", BleedParameters::COLORED, true, true, -5, -5, ""},
      {"not a number", BleedParameters::COLORED, true, false, nan, 0, ""},
      {"none still marks", BleedParameters::NONE, true, true, 36, 9, "LLLLLLLLLLLL"},
      {"unknown style", 7, true, true, 36, 9, "LLLLLLLLLLLL"},
      {"negative style", -1, true, true, 36, 9, "LLLLLLLLLLLL"},
      {"coloured", BleedParameters::COLORED, true, true, 36, 9, "PPPPLLLLLLLLLLLL"},
      {"mirrored", BleedParameters::MIRRORED, true, true, 36, 9, "DDDDDDDDLLLLLLLLLLLL"},
      {"duplicated", BleedParameters::DUPLICATED, true, true, 36, 9, "RRRRLLLLLLLLLLLL"},
  };
  for (const Case& c : cases) {
    FinishingParameters p = NoGrommets();
    p.bleed.FillStyle = c.fillStyle;
    p.bleed.AddTrimMarks = p.bleed.AddFoldMarks = p.bleed.AddCornerMarks = true;
    p.bleed.AddTopBleed = c.top;
    p.bleed.AddBottomBleed = p.bleed.AddLeftBleed = p.bleed.AddRightBleed = c.others;
    p.bleed.TopOffset = c.topOffset;
    p.bleed.BottomOffset = p.bleed.LeftOffset = p.bleed.RightOffset = c.otherOffsets;
    EXPECT_EQ(Kinds(Generate(ExampleTrim(), p)), c.kinds) << c.name;
  }
}

// 1/70000 is about 0.0000143, just under the tolerance of 1/65535, about 0.0000153. ExampleBleed
// turns the marks off, so any letter could only come from a fill.
TEST(BleedActivityTest, OffsetsBelowTheToleranceGiveNoBleedOfAnyStyle) {
  for (int style : {BleedParameters::COLORED, BleedParameters::MIRRORED, BleedParameters::DUPLICATED}) {
    FinishingParameters p = ExampleBleed(style);
    p.bleed.LeftOffset = p.bleed.BottomOffset = p.bleed.RightOffset = p.bleed.TopOffset = 1.0 / 70000;
    EXPECT_EQ(Kinds(Generate(ExampleTrim(), p)), "") << style;
  }
}

TEST(BleedActivityTest, UnchangedTestIncludesTheToleranceItself) {
  // A trim at the origin, so E.left is exactly minus the offset and the difference is exact.
  struct Case {
    double leftOffset;
    const char* kinds;
  };
  // The second row has five lines: four trim marks and one fold mark. No corner mark appears, as
  // only the left side has bleed.
  const Case cases[] = {
      {1.0 / 65535, "LLLL"},   // on the bound: unchanged, so only the trim marks
      {2.0 / 65535, "PLLLLL"}, // beyond it: a left strip and a left fold mark as well
  };
  for (const Case& c : cases) {
    FinishingParameters p = ColoredLetter();
    p.bleed.AddTopBleed = p.bleed.AddBottomBleed = p.bleed.AddRightBleed = false;
    p.bleed.LeftOffset = c.leftOffset;
    p.bleed.AddTrimMarks = p.bleed.AddFoldMarks = p.bleed.AddCornerMarks = true;
    EXPECT_EQ(Kinds(Generate(kLetter, p)), c.kinds) << c.leftOffset;
  }
  for (int style : {BleedParameters::MIRRORED, BleedParameters::DUPLICATED}) {
    FinishingParameters p = ColoredLetter();
    p.bleed.FillStyle = style;
    // Only left and bottom are used because both edges lie at 0, where the bound is met exactly;
    // at 612 or 792 the sum would be rounded.
    p.bleed.LeftOffset = p.bleed.BottomOffset = 1.0 / 65535;
    p.bleed.AddTopBleed = p.bleed.AddRightBleed = false;
    EXPECT_EQ(Kinds(Generate(kLetter, p)), "") << style;
  }
}
