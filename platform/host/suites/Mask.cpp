// Opacity masks: the mask of art and the mask's art, which is art of the document like any other
// (reachable by the art suite's walk and moved by the transform suite) but no child of anything.
#include "DocumentSuites.h"
#include "suites/GroupMaskSuites.h"

namespace edgehost {
namespace {

AIErr GetMask(AIArtHandle art, AIMaskRef* mask) {
  EDGEHOST_ENTER(kAIMaskSuite, 2);
  Art* a = ArtOf(art);
  if (AIErr e = CheckHandle(art, a, mask)) return e;
  *mask = MaskHandle(a);
  return kNoErr;
}

// Answers art, not an error code: null for a null or stale mask.
AIArtHandle GetArt(AIMaskRef mask) {
  Note(kAIMaskSuite, 12);
  Art* owner = MaskOwnerOf(mask);
  return owner ? ArtHandle(owner->opacityMask()) : nullptr;
}

} // namespace
} // namespace edgehost

EDGEHOST_SUITE(AIMaskSuite, kAIMaskSuite) {
  using namespace edgehost;
  suite.GetMask = GetMask;
  suite.GetArt = GetArt;
}
