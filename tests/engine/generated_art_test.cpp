/*
 * Pins down how the five kinds of generated art store, compare and print what they are given, and
 * how RefCountedPtr shares and deletes them. The accessor tests check stored values and the
 * bounding boxes derived from them, the equality tests show which fields count and how closely,
 * and the text tests fix the exact narrow and wide output of StreamOut. The last two tests use a
 * subclass that counts live objects, so deletion is observed through a plain int rather than
 * through the pointer itself.
 */
#include <sstream>

#include <gtest/gtest.h>

#include "TELVAR_GeneratedArt.h"

using namespace telvar_fl;

namespace {

// The tests accept a shift of kTol and reject one of 2 * kTol, so the tolerance inside operator==
// must lie at or above the first and below the second.
const double kTol = 1.0 / 65535.0;

std::string Narrow(const GeneratedArt& art) {
  std::ostringstream os;
  art.StreamOut(os);
  return os.str();
}

std::wstring Wide(const GeneratedArt& art) {
  std::wostringstream os;
  art.StreamOut(os);
  return os.str();
}

Rect R(double l, double b, double r, double t) {
  return Rect(Point(l, b), Point(r, t));
}

void ExpectRect(const Rect& r, double l, double b, double rt, double t) {
  EXPECT_DOUBLE_EQ(r.Left(), l);
  EXPECT_DOUBLE_EQ(r.Bottom(), b);
  EXPECT_DOUBLE_EQ(r.Right(), rt);
  EXPECT_DOUBLE_EQ(r.Top(), t);
}

// All four components are 1, yet StreamOut is expected to write it as three zeros, the same text
// as for a default Color().
const Color kCmykBlack(Color::CMYK, {1, 1, 1, 1});

} // namespace

TEST(GeneratedArtAccessorsTest, ReturnWhatWasGiven) {
  PathArt path(R(1, 2, 3, 4), kCmykBlack);
  ExpectRect(path.BBox(), 1, 2, 3, 4);
  EXPECT_EQ(path.FillColor().space, Color::CMYK);
  EXPECT_EQ(path.FillColor().components.size(), 4u);

  LineArt line(Point(10, 5), Point(2, 8), 0.25, kCmykBlack);
  EXPECT_EQ(line.Point1().x, 10);
  EXPECT_EQ(line.Point2().y, 8);
  EXPECT_EQ(line.Thickness(), 0.25);
  EXPECT_EQ(line.FillColor().space, Color::CMYK);
  ExpectRect(line.BBox(), 2, 5, 10, 8);

  PlacedPDFArt placed(Matrix(20, 0, 0, 20, 120, 972), Color(Color::GRAY, {0.5}));
  ExpectRect(placed.BBox(), 120, 972, 140, 992);
  EXPECT_EQ(placed.Color().space, Color::GRAY);
  EXPECT_EQ(placed.Transformation().Tx(), 120);

  // The matrix acts on the capture box, not the render box: x runs from 9 * 100 + 91 = 991 to 9 *
  // 100.25 + 91 = 993.25, and y from 0.25 * 200 + 992 = 1042 to 0.25 * 992 + 992 = 1240.
  RenderedArt rendered(R(100, 200, 100.25, 992), R(0, 0, 36, 3168), Matrix(9, 0, 0, 0.25, 91, 992), 288);
  ExpectRect(rendered.CaptureBox(), 100, 200, 100.25, 992);
  ExpectRect(rendered.RenderBox(), 0, 0, 36, 3168);
  EXPECT_EQ(rendered.Resolution(), 288);
  // The capture box mapped by the matrix: the left bleed strip.
  ExpectRect(rendered.BBox(), 991, 1042, 993.25, 1240);

  // The -1 mirrors x, so the left edge 100 lands at 200 - 100 = 100 and the right edge 109 at 91;
  // BBox has to swap them to keep Left below Right.
  DuplicatedArt dup(R(100, 200, 109, 992), Matrix(-1, 0, 0, 1, 200, 0), 300, true);
  ExpectRect(dup.CaptureBox(), 100, 200, 109, 992);
  ExpectRect(dup.BBox(), 91, 200, 100, 992);
  EXPECT_EQ(dup.Resolution(), 300);
  EXPECT_TRUE(dup.Rasterize());
  EXPECT_FALSE(DuplicatedArt(R(0, 0, 1, 1), Matrix(), 300, false).Rasterize());
}

TEST(GeneratedArtEqualityTest, PathArtComparesRectanglesWithinToleranceOnly) {
  PathArt a(R(0, 0, 1, 1), Color());
  EXPECT_TRUE(a == PathArt(R(0, 0, 1, 1), kCmykBlack));
  EXPECT_TRUE(a == PathArt(R(kTol, 0, 1, 1), Color()));
  EXPECT_FALSE(a == PathArt(R(2 * kTol, 0, 1, 1), Color()));
  EXPECT_TRUE(a != PathArt(R(0, 0, 1, 1 + 2 * kTol), Color()));
  // Through the base interface.
  const GeneratedArt& base = a;
  EXPECT_TRUE(base == PathArt(R(0, 0, 1, 1), kCmykBlack));
  EXPECT_FALSE(base != PathArt(R(0, 0, 1, 1), kCmykBlack));
}

// All five pieces have the bounding box (0, 0)-(1, 1), so the kind alone has to keep them apart.
// The 25 ordered pairs cover both argument orders, and pairing a piece with itself checks that it
// equals itself.
TEST(GeneratedArtEqualityTest, DifferentKindsNeverCompareEqual) {
  PathArt path(R(0, 0, 1, 1), Color());
  LineArt line(Point(0, 0), Point(1, 1), 1, Color());
  // Braces are needed: with parentheses, placed(Matrix(), Color()) would declare a function rather
  // than a variable.
  PlacedPDFArt placed{Matrix(), Color()};
  DuplicatedArt dup(R(0, 0, 1, 1), Matrix(), 300, false);
  RenderedArt rendered(R(0, 0, 1, 1), R(0, 0, 1, 1), Matrix(), 300);
  const GeneratedArt* all[] = {&path, &line, &placed, &dup, &rendered};
  for (const GeneratedArt* x : all) {
    for (const GeneratedArt* y : all) {
      EXPECT_EQ(*x == *y, x == y);
      EXPECT_EQ(*x != *y, x != y);
    }
  }
}

TEST(GeneratedArtEqualityTest, WhatEachKindCompares) {
  // Lines: end points only, not thickness nor colour.
  LineArt line(Point(0, 0), Point(5, 5), 1, Color());
  EXPECT_TRUE(line == LineArt(Point(kTol, 0), Point(5, 5 - kTol), 9, kCmykBlack));
  EXPECT_FALSE(line == LineArt(Point(5, 5), Point(0, 0), 1, Color()));
  // Placed art: the matrix only.
  PlacedPDFArt placed(Matrix(20, 0, 0, 20, 1, 1), Color());
  EXPECT_TRUE(placed == PlacedPDFArt(Matrix(20, 0, 0, 20, 1 + kTol, 1), kCmykBlack));
  EXPECT_FALSE(placed == PlacedPDFArt(Matrix(20, 0, 0, 20, 1, 1 + 3 * kTol), Color()));
  // Rendered art: resolutions exactly equal.
  RenderedArt rendered(R(0, 0, 1, 1), R(0, 0, 4, 4), Matrix(), 288);
  EXPECT_TRUE(rendered == RenderedArt(R(0, 0, 1, 1), R(0, 0, 4, 4 + kTol), Matrix(), 288));
  // A difference of 1e-9 is far below kTol, so a tolerant comparison of resolutions would fail
  // here.
  EXPECT_FALSE(rendered == RenderedArt(R(0, 0, 1, 1), R(0, 0, 4, 4), Matrix(), 288 + 1e-9));
  EXPECT_FALSE(rendered == RenderedArt(R(0, 0, 1, 1), R(0, 0, 5, 4), Matrix(), 288));
  EXPECT_FALSE(rendered == RenderedArt(R(0, 0, 1, 1), R(0, 0, 4, 4), Matrix(2, 0, 0, 1, 0, 0), 288));
  // Duplicated art: the rasterize flag does not take part.
  DuplicatedArt dup(R(0, 0, 1, 1), Matrix(-1, 0, 0, 1, 0, 0), 300, true);
  EXPECT_TRUE(dup == DuplicatedArt(R(0, 0, 1, 1), Matrix(-1, 0, 0, 1, 0, 0), 300, false));
  EXPECT_FALSE(dup == DuplicatedArt(R(0, 0, 1, 1), Matrix(-1, 0, 0, 1, 0, 0), 300.5, true));
  EXPECT_FALSE(dup == DuplicatedArt(R(0, 0, 1, 2), Matrix(-1, 0, 0, 1, 0, 0), 300, true));
}

TEST(GeneratedArtTextTest, NarrowForms) {
  EXPECT_EQ(Narrow(PathArt(R(-9, -18, 0, 828), kCmykBlack)),
            "Path Art: BBox=[(-9, -18)-(0, 828)] Color=[ 0 0 0 ]");
  // Six significant digits are the stream's default, so 1027.875 is written as 1027.88. The
  // thickness 0.25 does not appear in the text.
  EXPECT_EQ(Narrow(LineArt(Point(91, 1027.875), Point(739, 1027.875), 0.25, kCmykBlack)),
            "Line Art: Point1=(91, 1027.88) Point2=(739, 1027.88) Color=[ 0 0 0 ]");
  EXPECT_EQ(Narrow(PlacedPDFArt(Matrix(20, 0, 0, 20, 120, 972), kCmykBlack)),
            "Placed PDF Art: Transformation=[ 20 0 0 20 120 972 ] BBox=[(120, 972)-(140, 992)]");
  EXPECT_EQ(
      Narrow(RenderedArt(R(100, 200, 100.25, 992), R(0, 0, 36, 3168), Matrix(9, 0, 0, 0.25, 91, 992), 288)),
      "Rendered Art: Transformation=[ 9 0 0 0.25 91 992 ] Capture Box=[(100, 200)-(100.25, 992)]"
      " Render Box=[(0, 0)-(36, 3168)] BBox=[(991, 1042)-(993.25, 1240)] Resolution=288");
  EXPECT_EQ(Narrow(DuplicatedArt(R(100, 200, 109, 992), Matrix(-1, 0, 0, 1, 200, 0), 300, true)),
            "Duplicated Art: Transformation=[ -1 0 0 1 200 0 ] Capture Box=[(100, 200)-(109, 992)]"
            " BBox=[(91, 200)-(100, 992)] Resolution=300 Rasterize=1");
}

TEST(GeneratedArtTextTest, WideFormsWriteRectanglesWithoutBrackets) {
  EXPECT_EQ(Wide(PathArt(R(0, 0, 1, 2), kCmykBlack)), L"Path Art: BBox=(0, 0)-(1, 2) Color=[ 0 0 0 ]");
  EXPECT_EQ(Wide(LineArt(Point(1, 2), Point(3, 4), 1, Color())),
            L"Line Art: Point1=(1, 2) Point2=(3, 4) Color=[ 0 0 0 ]");
  EXPECT_EQ(Wide(PlacedPDFArt(Matrix(20, 0, 0, 20, 120, 972), Color())),
            L"Placed PDF Art: Transformation=[ 20 0 0 20 120 972 ] BBox=(120, 972)-(140, 992)");
  EXPECT_EQ(Wide(RenderedArt(R(0, 0, 1, 1), R(0, 0, 4, 4), Matrix(), 288)),
            L"Rendered Art: Transformation=[ 1 0 0 1 0 0 ] Capture Box=(0, 0)-(1, 1)"
            L" Render Box=(0, 0)-(4, 4) BBox=(0, 0)-(1, 1) Resolution=288");
  EXPECT_EQ(Wide(DuplicatedArt(R(0, 0, 1, 1), Matrix(), 300, false)),
            L"Duplicated Art: Transformation=[ 1 0 0 1 0 0 ] Capture Box=(0, 0)-(1, 1)"
            L" BBox=(0, 0)-(1, 1) Resolution=300 Rasterize=0");
}

TEST(GeneratedArtTextTest, FollowsTheStreamsFormatAndReturnsIt) {
  std::ostringstream os;
  os << std::boolalpha;
  os.precision(2);
  // Precision 2 shortens 1.125 to 1.1 and turns 300 into 3e+02, because the default float format
  // changes to an exponent once the integer part has more digits than the precision. The bar lands
  // at the end because StreamOut returns the same stream.
  DuplicatedArt(R(0, 0, 1.125, 1), Matrix(), 300, true).StreamOut(os) << "|";
  EXPECT_EQ(os.str(),
            "Duplicated Art: Transformation=[ 1 0 0 1 0 0 ] Capture Box=[(0, 0)-(1.1, 1)]"
            " BBox=[(0, 0)-(1.1, 1)] Resolution=3e+02 Rasterize=true|");
}

namespace {

// Counts live instances so a test can see exactly when a piece is deleted.
class CountedArt : public PlacedPDFArt {
 public:
  // telvar_fl::Color has to be qualified, since inside this class the plain name finds the
  // inherited member function Color(). The counter must outlive the object, as the destructor
  // writes through it.
  explicit CountedArt(int* live) : PlacedPDFArt(Matrix(), telvar_fl::Color()), m_live(live) { ++*m_live; }
  ~CountedArt() override { --*m_live; }

 private:
  int* m_live;
};

} // namespace

TEST(RefCountedPtrTest, LastReleaseDeletesOnce) {
  int live = 0;
  {
    RefCountedPtr<GeneratedArt> a(new CountedArt(&live));
    EXPECT_EQ(live, 1);
    {
      RefCountedPtr<GeneratedArt> b(a);
      RefCountedPtr<GeneratedArt> c;
      c = b;
      EXPECT_EQ(c.get(), a.get());
      EXPECT_EQ(live, 1);
    }
    EXPECT_EQ(live, 1);
    const RefCountedPtr<GeneratedArt>& alias = a; // the same pointer under another name
    a = alias;                                    // self-assignment keeps the piece
    EXPECT_EQ(live, 1);
    EXPECT_NE(a.get(), nullptr);
    GeneratedArtSequence seq;
    // The sequence stores the piece twice and each entry counts as an owner, so after a is emptied
    // it takes both pop_back and clear to delete it.
    seq.push_back(a);
    seq.push_back(a);
    a = RefCountedPtr<GeneratedArt>();
    EXPECT_EQ(live, 1);
    EXPECT_EQ(a.get(), nullptr);
    seq.pop_back();
    EXPECT_EQ(live, 1);
    seq.clear();
    EXPECT_EQ(live, 0);
  }
  EXPECT_EQ(live, 0);
}

TEST(RefCountedPtrTest, AssignmentReleasesTheOldPieceAndNullHoldsNothing) {
  int live = 0;
  RefCountedPtr<GeneratedArt> a(new CountedArt(&live));
  RefCountedPtr<GeneratedArt> b(new CountedArt(&live));
  EXPECT_EQ(live, 2);
  // Overwriting a releases its old piece at once, taking live from 2 to 1; a and b then share the
  // second one.
  a = b;
  EXPECT_EQ(live, 1);
  EXPECT_EQ((*a).BBox().Right(), 1);
  EXPECT_EQ(a->BBox().Top(), 1);

  RefCountedPtr<GeneratedArt> null(nullptr);
  RefCountedPtr<GeneratedArt> copy(null);
  EXPECT_EQ(copy.get(), nullptr);
  copy = null;
  EXPECT_EQ(copy.get(), nullptr);
}
