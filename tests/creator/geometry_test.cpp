// The host-free geometry of the art creator: fitting the grommet drawing onto the unit
// square, and the search for a free layer title.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "IllustratorArtGeometry.h"

namespace {

using telvar_el::geometry::FloatMatrix;
using telvar_el::geometry::UnitSquareFit;

struct P {
  float x, y;
};
P Apply(const FloatMatrix& m, P p) {
  return {m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty};
}

TEST(UnitSquareFit, BringsTheDrawingsBoundsExactlyOntoTheUnitSquare) {
  struct Case {
    float left, top, right, bottom;
  };
  const Case cases[] = {{-36, 36, 36, -36}, {10, 30, 14, 22}, {-0.5f, 0.25f, 0.5f, -0.25f}};
  for (const Case& c : cases) {
    FloatMatrix translate{}, scale{};
    ASSERT_TRUE(UnitSquareFit(c.left, c.top, c.right, c.bottom, &translate, &scale));
    const P lb = Apply(scale, Apply(translate, {c.left, c.bottom}));
    const P rt = Apply(scale, Apply(translate, {c.right, c.top}));
    EXPECT_FLOAT_EQ(lb.x, 0);
    EXPECT_FLOAT_EQ(lb.y, 0);
    EXPECT_FLOAT_EQ(rt.x, 1);
    EXPECT_FLOAT_EQ(rt.y, 1);
  }
}

TEST(UnitSquareFit, RefusesBoundsWithoutAreaOrNotFinite) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float left, top, right, bottom;
  };
  const Case cases[] = {
      {0, 0, 0, 0},                       // no bounds at all
      {-36, 36, -36, -36},                // no width
      {-36, 36, 36, 36},                  // no height
      {36, 36, -36, -36},                 // inverted
      {-inf, 36, 36, -36},                // infinite
      {nan, 36, 36, -36},                 // not a number
      {-1e-45f, 1e-45f, 1e-45f, -1e-45f}, // a reciprocal that overflows
  };
  for (const Case& c : cases) {
    FloatMatrix translate{2, 2, 2, 2, 2, 2}, scale{3, 3, 3, 3, 3, 3};
    EXPECT_FALSE(UnitSquareFit(c.left, c.top, c.right, c.bottom, &translate, &scale))
        << c.left << " " << c.top << " " << c.right << " " << c.bottom;
    EXPECT_EQ(translate.a, 2);
    EXPECT_EQ(scale.a, 3);
  }
}

TEST(FirstFreeTitleNumber, AnswersTheSmallestFreeNumberAndAsksNoFurther) {
  struct Case {
    std::set<unsigned long> taken; // 0 is the bare title
    unsigned long count;           // layers in the document
    unsigned long expected;
  };
  const Case cases[] = {
      {{}, 0, 0},        // an empty document
      {{}, 3, 0},        // the bare title is free
      {{0}, 1, 1},       // T taken: T~1
      {{0, 2}, 2, 1},    // T and T~2 taken: T~1
      {{1}, 3, 0},       // T~1 taken but not T: T
      {{0, 1, 2}, 3, 3}, // every candidate the layers can hold is taken
  };
  for (const Case& c : cases) {
    std::vector<unsigned long> asked;
    const unsigned long n = telvar_el::geometry::FirstFreeTitleNumber(c.count, [&](unsigned long k) {
      asked.push_back(k);
      return c.taken.count(k) > 0;
    });
    EXPECT_EQ(n, c.expected);
    EXPECT_LE(asked.size(), c.count);
  }
}

} // namespace
