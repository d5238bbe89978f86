// Layers: the top-level list, sublayers through their parent's art group, titles, lock and
// whether they hold art.
#include "DocumentSuites.h"
#include "suites/LayerSuite.h"

namespace edgehost {
namespace {

AIErr CountLayers(int32_t* count) {
  EDGEHOST_ENTER(kAILayerSuite, 0);
  Document* doc = CurrentDocument();
  if (!doc) return kCantHappenErr;
  if (!count) return kBadParameterErr;
  *count = doc->layerCount();
  return kNoErr;
}

AIErr GetNthLayer(int32_t index, AILayerHandle* layer) {
  EDGEHOST_ENTER(kAILayerSuite, 1);
  Document* doc = CurrentDocument();
  if (!doc) return kCantHappenErr;
  if (!layer) return kBadParameterErr;
  Art* l = doc->layerAt(index);
  if (!l) return kBadParameterErr;
  *layer = LayerHandle(l);
  return kNoErr;
}

AIErr GetNextLayer(AILayerHandle layer, AILayerHandle* next) {
  EDGEHOST_ENTER(kAILayerSuite, 5);
  Art* l = LayerOf(layer);
  if (AIErr e = CheckHandle(layer, l, next)) return e;
  *next = LayerHandle(Document::nextLayer(l));
  return kNoErr;
}

AIErr InsertLayer(AILayerHandle reference, AIPaintOrder paintOrder, AILayerHandle* layer) {
  EDGEHOST_ENTER(kAILayerSuite, 6);
  Document* doc = CurrentDocument();
  if (!doc) return kCantHappenErr;
  if (!layer) return kBadParameterErr;
  Art* ref = nullptr;
  if (reference) {
    ref = LayerOf(reference);
    if (!ref) return kStaleHandleErr;
  }
  return Guarded([&] {
    *layer = LayerHandle(doc->insertLayer(ref, static_cast<Placement>(paintOrder)));
    return kNoErr;
  });
}

AIErr GetLayerTitle(AILayerHandle layer, ai::UnicodeString& title) {
  EDGEHOST_ENTER(kAILayerSuite, 8);
  Art* l = LayerOf(layer);
  if (AIErr e = CheckHandle(layer, l)) return e;
  return SetStringText(title, l->layer().title);
}

AIErr SetLayerTitle(AILayerHandle layer, const ai::UnicodeString& title) {
  EDGEHOST_ENTER(kAILayerSuite, 9);
  Art* l = LayerOf(layer);
  if (AIErr e = CheckHandle(layer, l)) return e;
  l->layer().title = StringText(title);
  return kNoErr;
}

AIErr GetLayerVisible(AILayerHandle layer, AIBoolean* visible) {
  EDGEHOST_ENTER(kAILayerSuite, 12);
  Art* l = LayerOf(layer);
  if (AIErr e = CheckHandle(layer, l, visible)) return e;
  *visible = l->layer().visible ? 1 : 0;
  return kNoErr;
}

AIErr SetLayerEditable(AILayerHandle layer, AIBoolean editable) {
  EDGEHOST_ENTER(kAILayerSuite, 17);
  Art* l = LayerOf(layer);
  if (AIErr e = CheckHandle(layer, l)) return e;
  l->layer().locked = !editable;
  return kNoErr;
}

AIErr LayerHasArt(AILayerHandle layer, AIBoolean* hasArt) {
  EDGEHOST_ENTER(kAILayerSuite, 25);
  Art* l = LayerOf(layer);
  if (AIErr e = CheckHandle(layer, l, hasArt)) return e;
  *hasArt = layerHasArt(*l) ? 1 : 0;
  return kNoErr;
}

AIErr GetLayerFirstChild(AILayerHandle layer, AILayerHandle* child) {
  EDGEHOST_ENTER(kAILayerSuite, 34);
  Art* l = LayerOf(layer);
  if (AIErr e = CheckHandle(layer, l, child)) return e;
  *child = LayerHandle(Document::firstChildLayer(l));
  return kNoErr;
}

} // namespace
} // namespace edgehost

EDGEHOST_SUITE(AILayerSuite, kAILayerSuite) {
  using namespace edgehost;
  suite.CountLayers = CountLayers;
  suite.GetNthLayer = GetNthLayer;
  suite.GetNextLayer = GetNextLayer;
  suite.InsertLayer = InsertLayer;
  suite.GetLayerTitle = GetLayerTitle;
  suite.SetLayerTitle = SetLayerTitle;
  suite.GetLayerVisible = GetLayerVisible;
  suite.SetLayerEditable = SetLayerEditable;
  suite.LayerHasArt = LayerHasArt;
  suite.GetLayerFirstChild = GetLayerFirstChild;
}
