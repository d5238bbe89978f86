// Transforming art by a matrix.
#include "DocumentSuites.h"
#include "suites/TransformArtSuite.h"

namespace edgehost {
namespace {

// Option bits of this host: 0x1 moves the objects (path points, raster matrices; a group with
// all it holds); 0x10 also multiplies stroke widths and dashes by the line scale. Other bits are
// accepted and change nothing here (this host has no patterns or gradients). An opacity mask is
// art of its own: it moves only when its art is transformed.
constexpr int32_t kTransformObjects = 0x1;
constexpr int32_t kTransformLineWidths = 0x10;

AIErr TransformArt(AIArtHandle art, const AIRealMatrix* matrix, AIReal lineScale, int32_t flags) {
  EDGEHOST_ENTER(kAITransformArtSuite, 0);
  Art* a = ArtOf(art);
  if (AIErr e = CheckHandle(art, a)) return e;
  if (!matrix) return kBadParameterErr;
  Matrix m{matrix->a, matrix->b, matrix->c, matrix->d, matrix->tx, matrix->ty};
  for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty})
    if (!Finite(v)) return kBadParameterErr;
  if ((flags & kTransformLineWidths) && !Finite(lineScale)) return kBadParameterErr;
  if (flags & kTransformObjects) transform(*a, m, (flags & kTransformLineWidths) != 0, lineScale);
  return kNoErr;
}

} // namespace
} // namespace edgehost

EDGEHOST_SUITE(AITransformArtSuite, kAITransformArtSuite) {
  suite.TransformArt = edgehost::TransformArt;
}
