// Rectangle and matrix arithmetic. Rectangles are taken normalised (either edge order works).
// Two rectangles overlap when their common part has a width and a height above 0, or when one of
// them is a line (no height, or no width) that runs through the other's inside for a length above
// 0: the bounds of a straight rule are such a line, and it must meet what it crosses. Touching is
// not overlapping, and a point (such as the (0, 0, 0, 0) bounds of empty art) overlaps nothing.
// The common part is answered only when they overlap, else (0, 0, 0, 0). One lies inside another
// when none of its edges lies outside the other's, equal edges allowed; a rectangle without area
// lies inside nothing, and nothing lies inside it.
#include <algorithm>
#include <cmath>

#include "../src/HostImpl.h"

namespace edgehost {
namespace {

struct Box {
  AIReal left, bottom, right, top;
};

Box Normal(const AIRealRect& r) {
  return Box{std::min(r.left, r.right), std::min(r.bottom, r.top), std::max(r.left, r.right),
             std::max(r.bottom, r.top)};
}

// NaN edges make every comparison false, so such a rectangle has no area either.
bool HasArea(const Box& b) {
  return b.left < b.right && b.bottom < b.top;
}

Box Common(const Box& p, const Box& q) {
  return Box{std::max(p.left, q.left), std::max(p.bottom, q.bottom), std::min(p.right, q.right),
             std::min(p.top, q.top)};
}

// Along one axis: the two spans share a length above 0; or one is a single value lying strictly
// within the other (a line's thin side through the other's inside).
bool Share(AIReal lo1, AIReal hi1, AIReal lo2, AIReal hi2) {
  return std::max(lo1, lo2) < std::min(hi1, hi2);
}
bool Pierce(AIReal lo1, AIReal hi1, AIReal lo2, AIReal hi2) {
  return (lo1 == hi1 && lo2 < lo1 && lo1 < hi2) || (lo2 == hi2 && lo1 < lo2 && lo2 < hi1);
}

// A rectangle with an edge that is not a number meets nothing (std::min and std::max would pass
// such an edge over in one order of their arguments).
bool Meet(const Box& p, const Box& q) {
  for (const Box& b : {p, q})
    if (!(b.left <= b.right && b.bottom <= b.top)) return false;
  const bool acrossX = Share(p.left, p.right, q.left, q.right);
  const bool acrossY = Share(p.bottom, p.top, q.bottom, q.top);
  return (acrossX && acrossY) || (acrossX && Pierce(p.bottom, p.top, q.bottom, q.top)) ||
         (acrossY && Pierce(p.left, p.right, q.left, q.right));
}

AIBoolean Overlap(const AIRealRect* a, const AIRealRect* b) {
  Note(kAIRealMathSuite, 30);
  if (a == nullptr || b == nullptr) return 0;
  return Meet(Normal(*a), Normal(*b));
}

AIBoolean Intersect(const AIRealRect* a, const AIRealRect* b, AIRealRect* common) {
  Note(kAIRealMathSuite, 31);
  if (a == nullptr || b == nullptr || common == nullptr) return 0;
  Box p = Normal(*a), q = Normal(*b), c = Common(p, q);
  bool meet = Meet(p, q);
  *common = meet ? AIRealRect{c.left, c.top, c.right, c.bottom} : AIRealRect{0, 0, 0, 0};
  return meet;
}

AIBoolean Inside(const AIRealRect* inner, const AIRealRect* outer) {
  Note(kAIRealMathSuite, 32);
  if (inner == nullptr || outer == nullptr) return 0;
  Box i = Normal(*inner), o = Normal(*outer);
  if (!HasArea(i) || !HasArea(o)) return 0;
  return i.left >= o.left && i.right <= o.right && i.bottom >= o.bottom && i.top <= o.top;
}

void ConcatTranslate(AIRealMatrix* m, AIReal dx, AIReal dy) {
  Note(kAIRealMathSuite, 43);
  if (m == nullptr) return;
  m->tx += dx;
  m->ty += dy;
}

// The matrix as a rotation by the angle, then scales: the horizontal scale is the length of the
// first column, the vertical one carries the sign of the determinant, so a flip shows as a
// negative scale or as an angle of pi.
void GetScale(const AIRealMatrix* m, AIReal* h, AIReal* v) {
  Note(kAIRealMathSuite, 62);
  if (m == nullptr) return;
  AIReal sx = std::sqrt(m->a * m->a + m->b * m->b);
  AIReal det = m->a * m->d - m->b * m->c;
  if (h) *h = sx;
  if (v) *v = sx != 0 ? det / sx : std::sqrt(m->c * m->c + m->d * m->d);
}

void GetRotate(const AIRealMatrix* m, AIReal* angle) {
  Note(kAIRealMathSuite, 63);
  if (m == nullptr || angle == nullptr) return;
  *angle = std::atan2(m->b, m->a);
}

} // namespace
} // namespace edgehost

EDGEHOST_SUITE(AIRealMathSuite, kAIRealMathSuite) {
  using namespace edgehost;
  suite.AIRealRectOverlap = Overlap;
  suite.AIRealRectIntersect = Intersect;
  suite.AIRealRectInAIRealRect = Inside;
  suite.AIRealMatrixConcatTranslate = ConcatTranslate;
  suite.AIRealMatrixGetScale = GetScale;
  suite.AIRealMatrixGetRotate = GetRotate;
}
