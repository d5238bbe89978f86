// Art objects: making, moving, copying and disposing art, the art group of a layer, the tree walk,
// bounds, attributes and names.
#include "DocumentSuites.h"
#include "suites/ArtSuite.h"

namespace edgehost {
namespace {

bool KnownType(AIArtType type) {
  return type == kGroupArt || type == kPathArt || type == kRasterArt;
}

AIErr NewArt(AIArtType type, AIPaintOrder paintOrder, AIArtHandle reference, AIArtHandle* art) {
  EDGEHOST_ENTER(kAIArtSuite, 0);
  Document* doc = CurrentDocument();
  if (!doc) return kCantHappenErr;
  if (!art || !KnownType(type)) return kBadParameterErr;
  Art* ref;
  if (AIErr e = PlacementReference(reference, paintOrder, ref)) return e;
  return Guarded([&] {
    *art = ArtHandle(doc->newArt(static_cast<ArtType>(type), static_cast<Placement>(paintOrder), ref));
    return kNoErr;
  });
}

AIErr DisposeArt(AIArtHandle art) {
  EDGEHOST_ENTER(kAIArtSuite, 1);
  Document* doc = CurrentDocument();
  if (!doc) return kCantHappenErr;
  Art* a = ArtOf(art);
  if (AIErr e = CheckHandle(art, a)) return e;
  if (a->isLayer()) return kBadParameterErr; // a layer's group goes with its layer only
  return Guarded([&] {
    const std::vector<ObjectId> gone = IdsUnder(*a);
    doc->remove(a);
    ForgetDeadHandles(gone);
    return kNoErr;
  });
}

AIErr ReorderArt(AIArtHandle art, AIPaintOrder paintOrder, AIArtHandle reference) {
  EDGEHOST_ENTER(kAIArtSuite, 2);
  Document* doc = CurrentDocument();
  if (!doc) return kCantHappenErr;
  Art* a = ArtOf(art);
  if (AIErr e = CheckHandle(art, a)) return e;
  if (a->isLayer()) return kBadParameterErr; // layers move through the layer suite
  Art* ref;
  if (AIErr e = PlacementReference(reference, paintOrder, ref)) return e;
  return Guarded([&] {
    doc->reorder(a, static_cast<Placement>(paintOrder), ref);
    return kNoErr;
  });
}

AIErr DuplicateArt(AIArtHandle art, AIPaintOrder paintOrder, AIArtHandle reference, AIArtHandle* copy) {
  EDGEHOST_ENTER(kAIArtSuite, 3);
  Document* doc = CurrentDocument();
  if (!doc) return kCantHappenErr;
  Art* a = ArtOf(art);
  if (AIErr e = CheckHandle(art, a, copy)) return e;
  Art* ref;
  if (AIErr e = PlacementReference(reference, paintOrder, ref)) return e;
  return Guarded([&] {
    *copy = ArtHandle(doc->duplicate(a, static_cast<Placement>(paintOrder), ref));
    return kNoErr;
  });
}

AIErr GetFirstArtOfLayer(AILayerHandle layer, AIArtHandle* group) {
  EDGEHOST_ENTER(kAIArtSuite, 4);
  Art* l = LayerOf(layer);
  if (AIErr e = CheckHandle(layer, l, group)) return e;
  *group = ArtHandle(l); // the layer's art group is the layer's own node of the tree
  return kNoErr;
}

AIErr GetLayerOfArt(AIArtHandle art, AILayerHandle* layer) {
  EDGEHOST_ENTER(kAIArtSuite, 5);
  Art* a = ArtOf(art);
  if (AIErr e = CheckHandle(art, a, layer)) return e;
  *layer = LayerHandle(a->isLayer() ? a : Document::parentLayer(a));
  return kNoErr;
}

AIErr GetArtType(AIArtHandle art, AIArtType* type) {
  EDGEHOST_ENTER(kAIArtSuite, 6);
  Art* a = ArtOf(art);
  if (AIErr e = CheckHandle(art, a, type)) return e;
  *type = static_cast<AIArtType>(a->type());
  return kNoErr;
}

AIErr GetArtUserAttr(AIArtHandle art, int32_t mask, int32_t* attributes) {
  EDGEHOST_ENTER(kAIArtSuite, 7);
  Art* a = ArtOf(art);
  if (AIErr e = CheckHandle(art, a, attributes)) return e;
  *attributes = static_cast<int32_t>(attributesOf(*a) & static_cast<std::uint32_t>(mask));
  return kNoErr;
}

AIErr SetArtUserAttr(AIArtHandle art, int32_t mask, int32_t attributes) {
  EDGEHOST_ENTER(kAIArtSuite, 8);
  Art* a = ArtOf(art);
  if (AIErr e = CheckHandle(art, a)) return e;
  return Guarded([&] {
    setAttributesOf(*a, static_cast<std::uint32_t>(mask), static_cast<std::uint32_t>(attributes));
    return kNoErr;
  });
}

AIErr GetArtFirstChild(AIArtHandle art, AIArtHandle* child) {
  EDGEHOST_ENTER(kAIArtSuite, 10);
  Art* a = ArtOf(art);
  if (AIErr e = CheckHandle(art, a, child)) return e;
  *child = a->children().empty() ? nullptr : ArtHandle(a->children().front().get());
  return kNoErr;
}

AIErr GetArtSibling(AIArtHandle art, AIArtHandle* sibling) {
  EDGEHOST_ENTER(kAIArtSuite, 11);
  Art* a = ArtOf(art);
  if (AIErr e = CheckHandle(art, a, sibling)) return e;
  *sibling = nullptr;
  if (Art* parent = a->parent()) {
    std::size_t next = static_cast<std::size_t>(a->indexInParent()) + 1;
    // The top-level layers' groups are not art of anything: no siblings among them. The root
    // lies in nothing; a mask's group, which has no parent either, lies in the art it masks.
    if (parent->container() && next < parent->children().size())
      *sibling = ArtHandle(parent->children()[next].get());
  }
  return kNoErr;
}

AIErr GetArtBounds(AIArtHandle art, AIRealRect* bounds) {
  EDGEHOST_ENTER(kAIArtSuite, 13);
  Art* a = ArtOf(art);
  if (AIErr e = CheckHandle(art, a, bounds)) return e;
  // Where the art paints, strokes included, as an application's art bounds are: what meets an
  // area by its paint is found by them. Art with nothing in it has no extent: a zero rectangle.
  *bounds = ToHostRect(edgehost::paintedBounds(*a).value_or(Rect{}));
  return kNoErr;
}

AIErr SetArtName(AIArtHandle art, const ai::UnicodeString& name) {
  EDGEHOST_ENTER(kAIArtSuite, 33);
  Art* a = ArtOf(art);
  if (AIErr e = CheckHandle(art, a)) return e;
  return Guarded([&] {
    setNameOf(*a, StringText(name));
    return kNoErr;
  });
}

// Art without a name of its own answers the empty string as its default name.
AIErr GetArtName(AIArtHandle art, ai::UnicodeString& name, ASBoolean* isDefaultName) {
  EDGEHOST_ENTER(kAIArtSuite, 34);
  Art* a = ArtOf(art);
  if (AIErr e = CheckHandle(art, a)) return e;
  const std::string& text = nameOf(*a);
  if (isDefaultName) *isDefaultName = text.empty() ? 1 : 0;
  return SetStringText(name, text);
}

} // namespace
} // namespace edgehost

EDGEHOST_SUITE(AIArtSuite, kAIArtSuite) {
  using namespace edgehost;
  suite.NewArt = NewArt;
  suite.DisposeArt = DisposeArt;
  suite.ReorderArt = ReorderArt;
  suite.DuplicateArt = DuplicateArt;
  suite.GetFirstArtOfLayer = GetFirstArtOfLayer;
  suite.GetLayerOfArt = GetLayerOfArt;
  suite.GetArtType = GetArtType;
  suite.GetArtUserAttr = GetArtUserAttr;
  suite.SetArtUserAttr = SetArtUserAttr;
  suite.GetArtFirstChild = GetArtFirstChild;
  suite.GetArtSibling = GetArtSibling;
  suite.GetArtBounds = GetArtBounds;
  suite.SetArtName = SetArtName;
  suite.GetArtName = GetArtName;
}
