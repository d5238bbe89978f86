// Path segments and the closed flag.
#include "DocumentSuites.h"
#include "suites/PathSuite.h"

namespace edgehost {
namespace {

Art* PathOf(AIArtHandle art, AIErr& error) {
  Art* a = ArtOf(art);
  error = a     ? (a->type() == ArtType::Path ? kNoErr : kBadParameterErr)
          : art ? kStaleHandleErr
                : kBadParameterErr;
  return error ? nullptr : a;
}

// Segments from segNumber on are replaced; a run past the end lengthens the path, so a new path
// takes its segments in one call. A start past the end would leave a hole and is refused.
AIErr SetPathSegments(AIArtHandle path, int16_t segNumber, int16_t count, const AIPathSegment segments[]) {
  EDGEHOST_ENTER(kAIPathSuite, 4);
  AIErr error;
  Art* p = PathOf(path, error);
  if (error) return error;
  if (segNumber < 0 || count < 0 || (count > 0 && !segments)) return kBadParameterErr;
  if (static_cast<std::size_t>(segNumber) > p->segments.size()) return kBadParameterErr;
  for (int i = 0; i < count; ++i) {
    const AIPathSegment& s = segments[i];
    for (float v : {s.p.h, s.p.v, s.in.h, s.in.v, s.out.h, s.out.v})
      if (!Finite(v)) return kBadParameterErr;
  }
  std::size_t end = static_cast<std::size_t>(segNumber) + static_cast<std::size_t>(count);
  if (end > p->segments.size()) p->segments.resize(end);
  for (int i = 0; i < count; ++i) {
    const AIPathSegment& s = segments[i];
    p->segments[static_cast<std::size_t>(segNumber + i)] =
        Segment{FromHostPoint(s.p), FromHostPoint(s.in), FromHostPoint(s.out), s.corner != 0};
  }
  return kNoErr;
}

AIErr SetPathClosed(AIArtHandle path, AIBoolean closed) {
  EDGEHOST_ENTER(kAIPathSuite, 7);
  AIErr error;
  Art* p = PathOf(path, error);
  if (error) return error;
  p->closed = closed != 0;
  return kNoErr;
}

} // namespace
} // namespace edgehost

EDGEHOST_SUITE(AIPathSuite, kAIPathSuite) {
  using namespace edgehost;
  suite.SetPathSegments = SetPathSegments;
  suite.SetPathClosed = SetPathClosed;
}
