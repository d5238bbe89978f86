// Art sets: ordered lists of art handles that the plug-in fills and reads by index. A set is a
// snapshot; art made or removed later does not change it. Live sets count as "artSet" objects.
#include "ArtSets.h"
#include "DocumentSuites.h"
#include "suites/ArtSetSuite.h"

namespace edgehost {

namespace {

struct ArtSetObject {
  std::vector<AIArtHandle> members;
};

// The members behind a handle, with the answer a call gives for a null or stale one.
std::vector<AIArtHandle>* Members(AIArtSet set, AIErr& error) {
  ArtSetObject* object = nullptr;
  if (set) object = Lookup<ArtSetObject>(set, kArtSetKind);
  error = CheckHandle(set, object);
  return object ? &object->members : nullptr;
}

AIErr NewArtSet(AIArtSet* set) {
  EDGEHOST_ENTER(kAIArtSetSuite, 0);
  if (!set) return kBadParameterErr;
  *set = NewHandle<AIArtSet>(kArtSetKind, std::make_shared<ArtSetObject>());
  return kNoErr;
}

AIErr DisposeArtSet(AIArtSet* set) {
  EDGEHOST_ENTER(kAIArtSetSuite, 1);
  if (!set) return kBadParameterErr;
  if (!*set) return kNoErr; // nothing to release
  if (!DisposeObject(*set, kArtSetKind)) return kStaleHandleErr;
  *set = nullptr;
  return kNoErr;
}

AIErr CountArtSet(AIArtSet set, int32_t* count) {
  EDGEHOST_ENTER(kAIArtSetSuite, 2);
  AIErr error;
  std::vector<AIArtHandle>* members = Members(set, error);
  if (error) return error;
  if (!count) return kBadParameterErr;
  *count = static_cast<int32_t>(members->size());
  return kNoErr;
}

AIErr IndexArtSet(AIArtSet set, int32_t index, AIArtHandle* art) {
  EDGEHOST_ENTER(kAIArtSetSuite, 3);
  AIErr error;
  std::vector<AIArtHandle>* members = Members(set, error);
  if (error) return error;
  if (!art) return kBadParameterErr;
  if (index < 0 || static_cast<std::size_t>(index) >= members->size()) {
    *art = nullptr;
    return kBadParameterErr;
  }
  *art = (*members)[static_cast<std::size_t>(index)];
  return kNoErr;
}

// The set's contents become the direct members of the layer's art group, front to back; a
// sublayer is one member (its group), not its contents.
AIErr LayerArtSet(AILayerHandle layer, AIArtSet set) {
  EDGEHOST_ENTER(kAIArtSetSuite, 7);
  if (!CurrentDocument()) return kCantHappenErr;
  AIErr error;
  std::vector<AIArtHandle>* members = Members(set, error);
  if (error) return error;
  Art* group = LayerOf(layer);
  if (AIErr e = CheckHandle(layer, group)) return e;
  members->clear();
  for (const auto& child : group->children()) members->push_back(ArtHandle(child.get()));
  return kNoErr;
}

AIErr AddArtToArtSet(AIArtSet set, AIArtHandle art) {
  EDGEHOST_ENTER(kAIArtSetSuite, 12);
  AIErr error;
  std::vector<AIArtHandle>* members = Members(set, error);
  if (error) return error;
  if (AIErr e = CheckHandle(art, ArtOf(art))) return e;
  members->push_back(art);
  return kNoErr;
}

} // namespace

const std::vector<AIArtHandle>* ArtSetMembers(AIArtSet set) {
  AIErr error;
  return Members(set, error);
}

} // namespace edgehost

EDGEHOST_SUITE(AIArtSetSuite, kAIArtSetSuite) {
  using namespace edgehost;
  suite.NewArtSet = NewArtSet;
  suite.DisposeArtSet = DisposeArtSet;
  suite.CountArtSet = CountArtSet;
  suite.IndexArtSet = IndexArtSet;
  suite.LayerArtSet = LayerArtSet;
  suite.AddArtToArtSet = AddArtToArtSet;
}
