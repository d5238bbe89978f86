// Host-independent geometry of the host art creator: the grommet drawing, the
// fitting of that drawing onto the unit square, and the search for a free layer
// title. Kept apart from the host calls so it can be checked without a host.
#pragma once

#include <cmath>
#include <cstddef>

namespace telvar_el {
namespace geometry {

// One shape of the grommet drawing, centred on the origin in the drawing's own
// units. Circles have width == height == the diameter; bars are axis-aligned
// rectangles. `ink` shapes take the grommet colour, the others are white.
struct GrommetShape {
  enum Kind { Circle, Bar };
  Kind kind;
  float width;
  float height;
  bool ink;
};

// Bottom to top: a white disc, a ring in the grommet colour from diameter 68 to
// 54 with a white centre, and a cross in the grommet colour whose arms end
// halfway across the ring.
constexpr GrommetShape kGrommetShapes[] = {
    {GrommetShape::Circle, 72.0f, 72.0f, false}, {GrommetShape::Circle, 68.0f, 68.0f, true},
    {GrommetShape::Circle, 54.0f, 54.0f, false}, {GrommetShape::Bar, 61.0f, 8.0f, true},
    {GrommetShape::Bar, 8.0f, 61.0f, true},
};
constexpr std::size_t kGrommetShapeCount = sizeof(kGrommetShapes) / sizeof(kGrommetShapes[0]);

// Six single-precision values a, b, c, d, tx, ty: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct FloatMatrix {
  float a, b, c, d, tx, ty;
};

// The two steps that bring a drawing with the given bounds exactly onto the unit
// square (0, 0)-(1, 1): first a translation of its left-bottom corner to the
// origin, then a scale by the reciprocal of its size, computed in single
// precision. Answers false, leaving the matrices untouched, when the bounds are
// empty, inverted or not finite: there is no scale that would fit them, and the
// reciprocal would be infinite.
inline bool UnitSquareFit(float left, float top, float right, float bottom, FloatMatrix* translate,
                          FloatMatrix* scale) {
  const float width = right - left;
  const float height = top - bottom;
  if (!(std::isfinite(left) && std::isfinite(top) && std::isfinite(right) && std::isfinite(bottom)))
    return false;
  if (!(width > 0.0f && height > 0.0f) || !std::isfinite(width) || !std::isfinite(height)) return false;
  const float sx = 1.0f / width;
  const float sy = 1.0f / height;
  if (!std::isfinite(sx) || !std::isfinite(sy)) return false;
  *translate = FloatMatrix{1.0f, 0.0f, 0.0f, 1.0f, -left, -bottom};
  *scale = FloatMatrix{sx, 0.0f, 0.0f, sy, 0.0f, 0.0f};
  return true;
}

// The number of the first free title among title, title~1, title~2, ...:
// `taken(n)` tells whether candidate n (0 for the bare title) is already a
// title. With `count` titles in the document at most `count` candidates can be
// taken, so the search ends after at most count + 1 questions.
template <class IsTaken>
unsigned long FirstFreeTitleNumber(unsigned long count, IsTaken taken) {
  for (unsigned long n = 0; n < count; ++n)
    if (!taken(n)) return n;
  return count;
}

} // namespace geometry
} // namespace telvar_el
