// The paint of a path.
#include "DocumentSuites.h"
#include "suites/PathStyleSuite.h"

namespace edgehost {
namespace {

AIErr SetPathStyle(AIArtHandle art, const AIPathStyle* style) {
  EDGEHOST_ENTER(kAIPathStyleSuite, 1);
  Art* a = ArtOf(art);
  if (AIErr e = CheckHandle(art, a)) return e;
  if (a->type() != ArtType::Path || !style) return kBadParameterErr;
  PathStyle out;
  out.fillPaint = style->fillPaint != 0;
  out.strokePaint = style->strokePaint != 0;
  if (AIErr e = FromHostColor(style->fill.color, out.fill.color)) return e;
  out.fill.overprint = style->fill.overprint != 0;
  const AIStrokeStyle& s = style->stroke;
  if (AIErr e = FromHostColor(s.color, out.stroke.color)) return e;
  out.stroke.overprint = s.overprint != 0;
  out.stroke.width = s.width;
  if (s.dash.length < 0 || s.dash.length > kMaxDashComponents) return kBadParameterErr;
  out.stroke.dash.assign(s.dash.array, s.dash.array + s.dash.length);
  // The offset only means something for a dashed line; a solid one keeps 0.
  out.stroke.dashOffset = s.dash.length ? s.dash.offset : 0;
  out.stroke.cap = s.cap;
  out.stroke.join = s.join;
  out.stroke.miterLimit = s.miterLimit;
  out.clip = style->clip != 0;
  out.lockClip = style->lockClip != 0;
  out.evenOdd = style->evenodd != 0;
  out.resolution = style->resolution;
  bool finite = Finite(out.stroke.width) && Finite(out.stroke.dashOffset) && Finite(out.stroke.miterLimit) &&
                Finite(out.resolution);
  for (double d : out.stroke.dash) finite = finite && Finite(d);
  if (!finite) return kBadParameterErr;
  a->style = out;
  return kNoErr;
}

} // namespace
} // namespace edgehost

EDGEHOST_SUITE(AIPathStyleSuite, kAIPathStyleSuite) {
  suite.SetPathStyle = edgehost::SetPathStyle;
}
