// Rectangle and matrix arithmetic. Rectangles are taken normalised (either edge order works);
// rectangles that only touch do not overlap.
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

AIBoolean Overlap(const AIRealRect* a, const AIRealRect* b) {
  Note(kAIRealMathSuite, 30);
  if (a == nullptr || b == nullptr) return 0;
  Box p = Normal(*a), q = Normal(*b);
  return p.left < q.right && q.left < p.right && p.bottom < q.top && q.bottom < p.top;
}

AIBoolean Intersect(const AIRealRect* a, const AIRealRect* b, AIRealRect* common) {
  Note(kAIRealMathSuite, 31);
  if (a == nullptr || b == nullptr || common == nullptr) return 0;
  Box p = Normal(*a), q = Normal(*b);
  AIRealRect c{std::max(p.left, q.left), std::min(p.top, q.top), std::min(p.right, q.right),
               std::max(p.bottom, q.bottom)};
  bool meet = c.left < c.right && c.bottom < c.top;
  *common = meet ? c : AIRealRect{0, 0, 0, 0};
  return meet;
}

AIBoolean Inside(const AIRealRect* inner, const AIRealRect* outer) {
  Note(kAIRealMathSuite, 32);
  if (inner == nullptr || outer == nullptr) return 0;
  Box i = Normal(*inner), o = Normal(*outer);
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
