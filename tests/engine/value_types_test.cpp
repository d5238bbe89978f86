/*
 * Pins down the small value types: rectangle and matrix arithmetic, tolerant and exact equality,
 * text output, and the defaults of the parameter structs. Expected numbers are written out by
 * hand, and argument values are mostly distinct so that swapped components show up. The two stream
 * helpers and ExpectRect carry the repeated checks. Each test builds its own objects, so the tests
 * share no state and can run in any order.
 */
#include <cmath>
#include <limits>
#include <sstream>

#include <gtest/gtest.h>

#include "TELVAR_FinishingParameters.h"

using namespace telvar_fl;

namespace {

// A fresh stream per call keeps the default format, six significant digits, whatever was printed
// before.
template <typename T>
std::string Narrow(const T& v) {
  std::ostringstream os;
  os << v;
  return os.str();
}

template <typename T>
std::wstring Wide(const T& v) {
  std::wostringstream os;
  os << v;
  return os.str();
}

// Expected values go left, bottom, right, top, the same order in which Expand takes its amounts.
void ExpectRect(const Rect& r, double l, double b, double rt, double t) {
  EXPECT_DOUBLE_EQ(r.Left(), l);
  EXPECT_DOUBLE_EQ(r.Bottom(), b);
  EXPECT_DOUBLE_EQ(r.Right(), rt);
  EXPECT_DOUBLE_EQ(r.Top(), t);
}

} // namespace

TEST(FixedPointToleranceTest, IsOneOver65535) {
  EXPECT_EQ(FixedPointTolerance, 1.0 / 65535.0);
  EXPECT_DOUBLE_EQ(FixedPointTolerance, 1.5259021896696422e-05);
}

TEST(RectTest, ExpandStoresWhatItIsGivenEvenWhenInverted) {
  Rect r(Point(0, 0), Point(100, 50));
  r.Expand(10, 20, 30, 40);
  ExpectRect(r, -10, -20, 130, 90);

  Rect s(Point(0, 0), Point(10, 10));
  // Negative amounts move the edges inward: left becomes 0 + 8 = 8 and right 10 - 8 = 2, with no
  // reordering afterwards.
  s.Expand(-8, -8, -8, -8);
  ExpectRect(s, 8, 8, 2, 2); // left above right, as stored
}

TEST(RectTest, AddPointOnlyGrows) {
  Rect r(Point(0, 0), Point(10, 10));
  r.AddPoint(Point(5, 5));
  ExpectRect(r, 0, 0, 10, 10);
  r.AddPoint(Point(-3, 12));
  ExpectRect(r, -3, 0, 10, 12);
  r.AddPoint(Point(20, -7));
  ExpectRect(r, -3, -7, 20, 12);
}

TEST(RectTest, SetNormalizedOrdersCorners) {
  // The starting corners lie far outside the new ones, so a result that merged old and new instead
  // of replacing would fail.
  Rect r(Point(99, 99), Point(-99, -99));
  r.SetNormalized(Point(10, 20), Point(0, 5));
  ExpectRect(r, 0, 5, 10, 20);
}

TEST(MatrixTest, DefaultIsIdentity) {
  Matrix m;
  EXPECT_EQ(m.A(), 1);
  EXPECT_EQ(m.B(), 0);
  EXPECT_EQ(m.C(), 0);
  EXPECT_EQ(m.D(), 1);
  EXPECT_EQ(m.Tx(), 0);
  EXPECT_EQ(m.Ty(), 0);
  Point p = m.Transform(Point(3, -4));
  EXPECT_EQ(p.x, 3);
  EXPECT_EQ(p.y, -4);
}

TEST(MatrixTest, TransformUsesColumnLayout) {
  // Six different primes make a swapped coefficient visible. x uses a, c and tx: 2 + 50 + 11 = 63;
  // y uses b, d and ty: 3 + 70 + 13 = 86.
  Matrix m(2, 3, 5, 7, 11, 13);
  Point p = m.Transform(Point(1, 10));
  EXPECT_DOUBLE_EQ(p.x, 2 * 1 + 5 * 10 + 11);
  EXPECT_DOUBLE_EQ(p.y, 3 * 1 + 7 * 10 + 13);
}

TEST(MatrixTest, ConcatenationsApplyAfterTheExistingTransform) {
  Matrix m(2, 3, 5, 7, 11, 13);
  // The x factor multiplies a, c and tx, the y factor b, d and ty. The translation is scaled as
  // well (11 * 10 = 110), which is what applying the scale last means.
  m.ConcatByScale(10, 100);
  EXPECT_DOUBLE_EQ(m.A(), 20);
  EXPECT_DOUBLE_EQ(m.B(), 300);
  EXPECT_DOUBLE_EQ(m.C(), 50);
  EXPECT_DOUBLE_EQ(m.D(), 700);
  EXPECT_DOUBLE_EQ(m.Tx(), 110);
  EXPECT_DOUBLE_EQ(m.Ty(), 1300);

  // A translation applied last adds to tx and ty and leaves the other coefficients alone.
  m.ConcatByTranslation(-1, 2);
  EXPECT_DOUBLE_EQ(m.A(), 20);
  EXPECT_DOUBLE_EQ(m.D(), 700);
  EXPECT_DOUBLE_EQ(m.Tx(), 109);
  EXPECT_DOUBLE_EQ(m.Ty(), 1302);

  // S(T(p)): translate first, then scale.
  Matrix t;
  // The origin goes to (1, 1) and then to (2, 3); the opposite order would leave it at (1, 1).
  t.ConcatByTranslation(1, 1);
  t.ConcatByScale(2, 3);
  Point p = t.Transform(Point(0, 0));
  EXPECT_DOUBLE_EQ(p.x, 2);
  EXPECT_DOUBLE_EQ(p.y, 3);
}

TEST(MatrixTest, EqualityIsWithinToleranceBoundsIncluded) {
  struct Case {
    int component;
    double delta;
    bool equal;
  };
  // The tolerance is about 1.526e-5, so 1e-5 counts as equal and 2e-5 does not, in either
  // direction.
  const Case cases[] = {
      {0, 0.0, true},
      {4, FixedPointTolerance, true},
      {4, -FixedPointTolerance, true},
      {4, FixedPointTolerance * 1.001, false},
      {0, 2e-5, false},
      {1, -2e-5, false},
      {2, 1e-5, true},
      {3, 1e-3, false},
      {5, -1e-3, false},
  };
  for (const Case& c : cases) {
    Matrix base(1, 0, 0, 1, 100, 0);
    Matrix other = base;
    // The order must match the component numbers in the table: 0 to 3 are a to d, 4 is tx and 5 is
    // ty.
    double* fields[] = {&other.a, &other.b, &other.c, &other.d, &other.tx, &other.ty};
    *fields[c.component] += c.delta;
    // Compare the stored difference, as the operator does.
    EXPECT_EQ(other == base, c.equal) << "component " << c.component << " delta " << c.delta;
  }
  Matrix n;
  // Comparisons with NaN are false, so a NaN component can never lie within the bounds.
  n.ty = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(n == Matrix());
}

TEST(MatrixTest, TxDifferingByExactlyTheToleranceIsEqual) {
  // Both matrices start with tx at 0, so the difference is exactly the tolerance, without the
  // rounding that a base of 100 brings in.
  Matrix a;
  Matrix b;
  b.tx = FixedPointTolerance; // 0 - tolerance lies on the bound
  EXPECT_TRUE(a == b);
  b.tx = FixedPointTolerance + 1e-12;
  EXPECT_FALSE(a == b);
}

TEST(TransformRectTest, GivesNormalizedBoundingBox) {
  Rect r(Point(10, 20), Point(30, 60));
  ExpectRect(Transform(r, Matrix(-1, 0, 0, 1, 0, 0)), -30, 20, -10, 60);
  // Flipping y swaps the edges: 5 - 60 = -55 becomes the bottom and 5 - 20 = -15 the top.
  ExpectRect(Transform(r, Matrix(1, 0, 0, -1, 5, 5)), 15, -55, 35, -15);
  // A quarter turn: (x, y) -> (-y, x).
  ExpectRect(Transform(r, Matrix(0, 1, -1, 0, 0, 0)), -60, 10, -20, 30);
  // An inverted input comes out normalized as well.
  ExpectRect(Transform(Rect(Point(5, 5), Point(1, 1)), Matrix()), 1, 1, 5, 5);
}

TEST(MaxTest, TieGivesTheFirstArgument) {
  long a = 3;
  long b = 3;
  // The values are equal, so the addresses tell which argument came back. This also shows that Max
  // returns a reference and not a copy.
  EXPECT_EQ(&Max(a, b), &a);
  long c = 4;
  EXPECT_EQ(&Max(a, c), &c);
  EXPECT_EQ(&Max(c, a), &c);
}

TEST(TextFormTest, NarrowForms) {
  EXPECT_EQ(Narrow(Point(72, 36)), "(72, 36)");
  EXPECT_EQ(Narrow(Rect(Point(0, 0), Point(612, 792))), "[(0, 0)-(612, 792)]");
  EXPECT_EQ(Narrow(Matrix()), "[ 1 0 0 1 0 0 ]");
  // Default stream formatting rounds to six significant digits and switches to an exponent for
  // very small or large numbers, so 1234567 loses its last digit.
  EXPECT_EQ(Narrow(Matrix(0.5, -1, 2.25, 1e-7, 1234567, -0.125)), "[ 0.5 -1 2.25 1e-07 1.23457e+06 -0.125 ]");
  EXPECT_EQ(Narrow(Point(1.0 / 3, -2.5)), "(0.333333, -2.5)");
}

TEST(TextFormTest, WideFormsAndTheBracketlessWideRect) {
  EXPECT_EQ(Wide(Point(72, 36)), L"(72, 36)");
  // Unlike the narrow form, this one has no square brackets; the two forms must not be assumed to
  // match.
  EXPECT_EQ(Wide(Rect(Point(0, 0), Point(612, 792))), L"(0, 0)-(612, 792)");
  EXPECT_EQ(Wide(Matrix()), L"[ 1 0 0 1 0 0 ]");
}

TEST(TextFormTest, FollowsTheStreamsFormat) {
  std::ostringstream os;
  os.precision(3);
  // The point sets no format of its own: precision and fixed come from the stream and apply to
  // both coordinates.
  os << std::fixed << Point(1, 2.5);
  EXPECT_EQ(os.str(), "(1.000, 2.500)");
  std::ostringstream s;
  // StreamOut returns the stream, which is what lets the "!" be chained.
  Point(1, 2).StreamOut(s) << "!";
  EXPECT_EQ(s.str(), "(1, 2)!");
}

TEST(ColorTest, DefaultIsRgbBlack) {
  Color c;
  EXPECT_EQ(c.space, Color::RGB);
  EXPECT_EQ(c.components, (std::vector<double>{0, 0, 0}));
  EXPECT_TRUE(c.name.empty());
}

TEST(ColorTest, EqualityComparesComponentListsOnly) {
  struct Case {
    Color a;
    Color b;
    bool equal;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Space and name are ignored, so a gray and a custom color with the same component are equal,
  // and so are two empty lists. Components are compared without tolerance: 1e-17 differs from 0,
  // and NaN differs from itself.
  const Case cases[] = {
      {Color(Color::GRAY, {0.5}), Color(Color::CUSTOM, {0.5}, "Spot"), true},
      {Color(), Color(Color::CMYK, {0, 0, 0, 0}), false},
      {Color(Color::RGB, {1, 0, 0}), Color(Color::RGB, {1, 0, 0}, "other name"), true},
      {Color(Color::RGB, {1, 0, 0}), Color(Color::RGB, {1, 0, 1e-17}), false},
      {Color(Color::GRAY, {nan}), Color(Color::GRAY, {nan}), false},
      {Color(Color::GRAY, {}), Color(Color::CUSTOM, {}), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal) << Narrow(c.a.components.size());
    EXPECT_EQ(c.a != c.b, !c.equal);
  }
}

TEST(ColorTest, CopyAndAssignmentCopyEverything) {
  Color a(Color::CUSTOM, {0.25}, "Pantone 123");
  Color b(a);
  // Starts as RGB black with an empty name, so space, name and components all have to be
  // overwritten by the assignment.
  Color c;
  c = a;
  for (const Color* x : {&b, &c}) {
    EXPECT_EQ(x->space, Color::CUSTOM);
    EXPECT_EQ(x->name, "Pantone 123");
    EXPECT_EQ(x->components, std::vector<double>{0.25});
  }
}

TEST(UnitsTest, Values) {
  EXPECT_EQ(INCHES, 0);
  EXPECT_EQ(MILLIMETERS, 1);
  EXPECT_EQ(POINTS, 2);
  EXPECT_EQ(CENTIMETERS, 4);
  EXPECT_EQ(COUNT, 10);
  // 3 falls in the gap between POINTS and CENTIMETERS. The cast is well defined because an
  // enumerator of 10 makes the enum's range reach at least 15, so code that switches on units can
  // meet a value without a name.
  units u = static_cast<units>(3); // carried by saved defaults, no enumerator
  EXPECT_EQ(static_cast<int>(u), 3);
}

TEST(ParameterDefaultsTest, Bleed) {
  BleedParameters b;
  EXPECT_TRUE(b.AddTopBleed && b.AddBottomBleed && b.AddLeftBleed && b.AddRightBleed);
  EXPECT_EQ(b.LeftOffset, 0.0);
  EXPECT_EQ(b.BottomOffset, 0.0);
  EXPECT_EQ(b.RightOffset, 0.0);
  EXPECT_EQ(b.TopOffset, 0.0);
  // The default is the mirrored style, not the enumerator with value 0, so a zero-filled struct is
  // not the same as a default one.
  EXPECT_EQ(b.FillStyle, BleedParameters::MIRRORED);
  EXPECT_EQ(b.FillColor.space, Color::RGB);
  EXPECT_EQ(b.FillColor.components, (std::vector<double>{1, 1, 1}));
  EXPECT_TRUE(b.FillColor.name.empty());
  EXPECT_TRUE(b.AddFoldMarks);
  EXPECT_TRUE(b.AddTrimMarks);
  EXPECT_FALSE(b.AddCornerMarks);
  EXPECT_TRUE(b.Locked);
  EXPECT_FALSE(b.Rasterize);
  EXPECT_EQ(BleedParameters::COLORED, 0);
  EXPECT_EQ(BleedParameters::DUPLICATED, 2);
  EXPECT_EQ(BleedParameters::NONE, 3);
}

TEST(ParameterDefaultsTest, Grommet) {
  GrommetMarkParameters g;
  EXPECT_EQ(g.Size, 20.0);
  // The member Color has the same name as its type; after g. it is the member, while Color::CMYK
  // still names the type's enumerator.
  EXPECT_EQ(g.Color.space, Color::CMYK);
  EXPECT_EQ(g.Color.components, (std::vector<double>{1, 1, 1, 1}));
  EXPECT_EQ(g.TopInset + g.BottomInset + g.LeftInset + g.RightInset, 0.0);
  EXPECT_TRUE(g.LeftRightLocked);
  EXPECT_TRUE(g.TopBottomLocked);
  EXPECT_FALSE(g.Reverse);
  for (const auto* side : {&g.Top, &g.Bottom, &g.Left, &g.Right}) {
    EXPECT_TRUE(side->add);
    // A default side is switched on and set to SPACING with a spacing of 0, while number already
    // holds 2 although this style is not NUMBER.
    EXPECT_EQ(side->style, GrommetMarkParameters::SPACING);
    EXPECT_EQ(side->spacing, 0.0);
    EXPECT_EQ(side->number, 2u);
  }
  EXPECT_EQ(GrommetMarkParameters::TOP, 0);
  EXPECT_EQ(GrommetMarkParameters::BOTTOM, 1);
  EXPECT_EQ(GrommetMarkParameters::LEFT, 2);
  EXPECT_EQ(GrommetMarkParameters::RIGHT, 3);
  EXPECT_EQ(GrommetMarkParameters::NUMBER, 1);
}

TEST(ParameterDefaultsTest, FinishingAndMemberwiseCopy) {
  FinishingParameters f;
  EXPECT_EQ(f.scale, 1.0);
  EXPECT_EQ(f.width, 0.0);
  EXPECT_EQ(f.height, 0.0);
  EXPECT_EQ(f.units, INCHES);
  EXPECT_EQ(f.rulerType, 0);
  EXPECT_TRUE(f.useDefaultUnits);

  // One value is changed at each level of nesting: the bleed, the grommet color, one grommet side
  // and the outer struct. A copy that skipped a level would keep a default there.
  f.bleed.TopOffset = 9;
  f.grommet.Color = Color(Color::GRAY, {0.5});
  f.grommet.Left.number = 7;
  f.scale = 2;
  FinishingParameters g(f);
  // Default-constructed first, so that the next line exercises assignment while g covers the copy
  // constructor.
  FinishingParameters h;
  h = f;
  for (const FinishingParameters* x : {&g, &h}) {
    EXPECT_EQ(x->bleed.TopOffset, 9);
    EXPECT_EQ(x->grommet.Color.space, Color::GRAY);
    EXPECT_EQ(x->grommet.Left.number, 7u);
    EXPECT_EQ(x->scale, 2);
  }
}
