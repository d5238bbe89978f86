/*
 * Checks the two fills that build bleed from boxes captured along the trim edges: reflected bands
 * held in DuplicatedArt and stretched slivers held in RenderedArt. Each test runs the whole
 * generator on the shared example trim and compares boxes and matrices by index, so the order of
 * the pieces is part of what is tested. Marks and grommets are off, which leaves the sequence
 * holding only fill pieces.
 */
#include "engine_test_support.h"

using namespace enginetest;

namespace {

// One expected band: the box captured from the trim edge inwards and the reflection that carries
// it outside.
struct MirrorCase {
  Rect capture;
  Matrix m;
};

// Checking the size of the whole sequence as well as the filtered list proves that no other kind
// of art was emitted. A failed size assertion leaves only this helper; the calling test carries
// on.
void ExpectMirrors(const GeneratedArtSequence& seq, const std::vector<MirrorCase>& expected, bool rasterize) {
  auto pieces = OfKind<DuplicatedArt>(seq);
  ASSERT_EQ(pieces.size(), expected.size());
  ASSERT_EQ(seq.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Rect& c = expected[i].capture;
    const Matrix& m = expected[i].m;
    EXPECT_TRUE(RectIs(pieces[i]->CaptureBox(), c.Left(), c.Bottom(), c.Right(), c.Top())) << i;
    EXPECT_TRUE(MatrixIs(pieces[i]->Transformation(), m.A(), m.B(), m.C(), m.D(), m.Tx(), m.Ty())) << i;
    EXPECT_EQ(pieces[i]->Resolution(), 300.0) << i;
    EXPECT_EQ(pieces[i]->Rasterize(), rasterize) << i;
  }
}

} // namespace

TEST(MirroredBleedTest, EightBandsInOrderWithReflections) {
  // Reflecting about an edge at e maps x to 2e - x, so each translation is twice the edge
  // coordinate. The left edge at 100 sends 100..109 to 91..100, and the top edge at 992 sends
  // 956..992 to 992..1028. Corners reflect on both axes.
  const std::vector<MirrorCase> expected = {
      {R(100, 200, 109, 992), Matrix(-1, 0, 0, 1, 200, 0)},      // left
      {R(685, 200, 712, 992), Matrix(-1, 0, 0, 1, 1424, 0)},     // right
      {R(100, 200, 712, 218), Matrix(1, 0, 0, -1, 0, 400)},      // bottom
      {R(100, 200, 109, 218), Matrix(-1, 0, 0, -1, 200, 400)},   // bottom-left
      {R(685, 200, 712, 218), Matrix(-1, 0, 0, -1, 1424, 400)},  // bottom-right
      {R(100, 956, 712, 992), Matrix(1, 0, 0, -1, 0, 1984)},     // top
      {R(100, 956, 109, 992), Matrix(-1, 0, 0, -1, 200, 1984)},  // top-left
      {R(685, 956, 712, 992), Matrix(-1, 0, 0, -1, 1424, 1984)}, // top-right
  };
  FinishingParameters p = ExampleBleed(BleedParameters::MIRRORED);
  ExpectMirrors(Generate(ExampleTrim(), p), expected, false);
  p.bleed.Rasterize = true;
  ExpectMirrors(Generate(ExampleTrim(), p), expected, true);

  // Each band lands in the bleed just outside its trim edge.
  const GeneratedArtSequence seq = Generate(ExampleTrim(), p);
  EXPECT_TRUE(RectIs(seq[0]->BBox(), 91, 200, 100, 992));
  EXPECT_TRUE(RectIs(seq[7]->BBox(), 712, 992, 739, 1028));
}

// A corner needs both of its sides, so losing one side removes three of the eight bands while the
// others keep their order.
TEST(MirroredBleedTest, SidesWithoutBleedDropTheirBandsAndCorners) {
  FinishingParameters p = ExampleBleed(BleedParameters::MIRRORED);
  p.bleed.LeftOffset = 0; // enabled, nothing to fill
  ExpectMirrors(Generate(ExampleTrim(), p),
                {{R(685, 200, 712, 992), Matrix(-1, 0, 0, 1, 1424, 0)},
                 {R(100, 200, 712, 218), Matrix(1, 0, 0, -1, 0, 400)},
                 {R(685, 200, 712, 218), Matrix(-1, 0, 0, -1, 1424, 400)},
                 {R(100, 956, 712, 992), Matrix(1, 0, 0, -1, 0, 1984)},
                 {R(685, 956, 712, 992), Matrix(-1, 0, 0, -1, 1424, 1984)}},
                false);

  p = ExampleBleed(BleedParameters::MIRRORED);
  // The bottom offset stays at 18, so the flag alone has to switch the side off.
  p.bleed.AddBottomBleed = false;
  ExpectMirrors(Generate(ExampleTrim(), p),
                {{R(100, 200, 109, 992), Matrix(-1, 0, 0, 1, 200, 0)},
                 {R(685, 200, 712, 992), Matrix(-1, 0, 0, 1, 1424, 0)},
                 {R(100, 956, 712, 992), Matrix(1, 0, 0, -1, 0, 1984)},
                 {R(100, 956, 109, 992), Matrix(-1, 0, 0, -1, 200, 1984)},
                 {R(685, 956, 712, 992), Matrix(-1, 0, 0, -1, 1424, 1984)}},
                false);
}

// The captured width follows the offset even past the opposite edge: 1000 from the left edge at
// 100 reaches 1100, although the trim ends at 712.
TEST(MirroredBleedTest, CaptureBoxesAreNotClampedToTheTrim) {
  FinishingParameters p = ExampleBleed(BleedParameters::MIRRORED);
  p.bleed.AddBottomBleed = p.bleed.AddRightBleed = p.bleed.AddTopBleed = false;
  p.bleed.LeftOffset = 1000;
  ExpectMirrors(Generate(ExampleTrim(), p), {{R(100, 200, 1100, 992), Matrix(-1, 0, 0, 1, 200, 0)}}, false);
}

TEST(DuplicatedBleedTest, FourStretchedSlivers) {
  struct Case {
    Rect capture, render;
    Matrix m;
  };
  // Each capture is a sliver 0.25 pt thick, one pixel at 288 per inch. Render boxes hold the
  // strip's size at four pixels per point, so the 9 by 792 left strip gives 36 by 3168. Side
  // strips keep to the trim height, while bottom and top run from 91 to 739 and so fill the
  // corners.
  const Case expected[] = {
      {R(100, 200, 100.25, 992), R(0, 0, 36, 3168), Matrix(9, 0, 0, 0.25, 91, 992)},
      {R(711.75, 200, 712, 992), R(0, 0, 108, 3168), Matrix(27, 0, 0, 0.25, 712, 992)},
      {R(91, 200, 739, 200.25), R(0, 0, 2592, 72), Matrix(0.25, 0, 0, 18, 91, 200)},
      {R(91, 991.75, 739, 992), R(0, 0, 2592, 144), Matrix(0.25, 0, 0, 36, 91, 1028)},
  };
  const GeneratedArtSequence seq = Generate(ExampleTrim(), ExampleBleed(BleedParameters::DUPLICATED));
  auto strips = OfKind<RenderedArt>(seq);
  ASSERT_EQ(strips.size(), 4u);
  ASSERT_EQ(seq.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    const Case& e = expected[i];
    EXPECT_TRUE(RectIs(strips[i]->CaptureBox(), e.capture.Left(), e.capture.Bottom(), e.capture.Right(),
                       e.capture.Top()))
        << i;
    EXPECT_TRUE(
        RectIs(strips[i]->RenderBox(), e.render.Left(), e.render.Bottom(), e.render.Right(), e.render.Top()))
        << i;
    EXPECT_TRUE(MatrixIs(strips[i]->Transformation(), e.m.A(), e.m.B(), e.m.C(), e.m.D(), e.m.Tx(), e.m.Ty()))
        << i;
    EXPECT_EQ(strips[i]->Resolution(), 288.0);
  }
  // The matrix's translation is the top-left corner of the destination strip; the render box
  // mapped by a pixel-to-document view of the matrix covers the strip.
  const Matrix& left = strips[0]->Transformation();
  EXPECT_DOUBLE_EQ(left.A() * 1, 9);      // one pixel stretched over the 9 pt bleed
  EXPECT_DOUBLE_EQ(left.D() * 3168, 792); // 3168 rows of 0.25 pt span the trim height
}

// With no left bleed the top strip starts at the trim's 100 instead of 91, which makes it 739 -
// 100 = 639 pt wide.
TEST(DuplicatedBleedTest, WithoutLeftAndBottomOnlyRightAndTopFromTheTrimsLeft) {
  FinishingParameters p = ExampleBleed(BleedParameters::DUPLICATED);
  p.bleed.LeftOffset = 0;
  p.bleed.BottomOffset = 0;
  const GeneratedArtSequence seq = Generate(ExampleTrim(), p);
  auto strips = OfKind<RenderedArt>(seq);
  ASSERT_EQ(strips.size(), 2u);
  EXPECT_TRUE(MatrixIs(strips[0]->Transformation(), 27, 0, 0, 0.25, 712, 992));
  EXPECT_TRUE(RectIs(strips[1]->CaptureBox(), 100, 991.75, 739, 992));
  EXPECT_TRUE(RectIs(strips[1]->RenderBox(), 0, 0, 4 * 639, 144));
  EXPECT_TRUE(MatrixIs(strips[1]->Transformation(), 0.25, 0, 0, 36, 100, 1028));
}
