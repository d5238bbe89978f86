// Groups: whether a group clips. Any group, a layer's art group included, can be a clip group; it
// is clipped by its member that carries the clip path attribute.
#include "DocumentSuites.h"
#include "suites/GroupMaskSuites.h"

namespace edgehost {
namespace {

AIErr GroupOf(AIArtHandle handle, Art*& group) {
  group = ArtOf(handle);
  if (AIErr e = CheckHandle(handle, group)) return e;
  return group->isGroup() ? kNoErr : kBadParameterErr;
}

AIErr GetGroupClipped(AIArtHandle group, AIBoolean* clipped) {
  EDGEHOST_ENTER(kAIGroupSuite, 0);
  Art* g;
  if (AIErr e = GroupOf(group, g)) return e;
  if (!clipped) return kBadParameterErr;
  *clipped = g->clipGroup ? 1 : 0;
  return kNoErr;
}

AIErr SetGroupClipped(AIArtHandle group, AIBoolean clipped) {
  EDGEHOST_ENTER(kAIGroupSuite, 1);
  Art* g;
  if (AIErr e = GroupOf(group, g)) return e;
  if (g->maskOwner() && clipped) return kBadParameterErr; // a mask's group stands for the mask
  g->clipGroup = clipped != 0;
  return kNoErr;
}

} // namespace
} // namespace edgehost

EDGEHOST_SUITE(AIGroupSuite, kAIGroupSuite) {
  using namespace edgehost;
  suite.GetGroupClipped = GetGroupClipped;
  suite.SetGroupClipped = SetGroupClipped;
}
