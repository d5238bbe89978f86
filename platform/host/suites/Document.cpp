// The document's setup, crop box, ruler origin and colour model.
#include "DocumentSuites.h"
#include "suites/CropAreaSuite.h"
#include "suites/DocumentSuite.h"

namespace edgehost {
namespace {

// Succeeds whether or not a crop box is set, so a caller that must tell the two cases apart needs
// GetCropAreaCount.
AIErr GetDocumentCropBox(AIRealRect* cropBox) {
  EDGEHOST_ENTER(kAIDocumentSuite, 7);
  Document* doc = CurrentDocument();
  if (!doc) return kCantHappenErr;
  if (!cropBox) return kBadParameterErr;
  *cropBox = ToHostRect(doc->pageBox()); // without a crop area: the artboard
  return kNoErr;
}

// The document is written only after every check has passed, so a refused box leaves the earlier
// one in force.
AIErr SetDocumentCropBox(const AIRealRect* cropBox) {
  EDGEHOST_ENTER(kAIDocumentSuite, 8);
  Document* doc = CurrentDocument();
  if (!doc) return kCantHappenErr;
  if (!cropBox) return kBadParameterErr;
  Rect r = FromHostRect(*cropBox);
  // A box with an edge that is not a number would make every later measurement meaningless.
  if (!Finite(r.left) || !Finite(r.right) || !Finite(r.top) || !Finite(r.bottom)) return kBadParameterErr;
  // The edges may come in either order and are sorted here, so the stored box has left <= right
  // and bottom <= top. A box given with left 200 and right 50 is kept as 50 to 200.
  doc->cropBox = Rect{std::min(r.left, r.right), std::min(r.bottom, r.top), std::max(r.left, r.right),
                      std::max(r.bottom, r.top)};
  return kNoErr;
}

AIErr GetDocumentSetup(AIDocumentSetup* setup) {
  EDGEHOST_ENTER(kAIDocumentSuite, 13);
  Document* doc = CurrentDocument();
  if (!doc) return kCantHappenErr;
  if (!setup) return kBadParameterErr;
  *setup = AIDocumentSetup{};
  // The size is the artboard's, not the crop box's: SetDocumentCropBox does not change what is
  // answered here.
  setup->width = static_cast<AIReal>(doc->artboardSize.x);
  setup->height = static_cast<AIReal>(doc->artboardSize.y);
  setup->showPlacedImages = 1;
  setup->outputResolution = 800;
  setup->useDefaultScreen = 1;
  return kNoErr;
}

// Unlike the other calls of this suite, this one succeeds with no document open and then answers a
// null handle.
AIErr GetDocument(AIDocumentHandle* document) {
  EDGEHOST_ENTER(kAIDocumentSuite, 22);
  if (!document) return kBadParameterErr;
  *document = DocumentHandle();
  return kNoErr;
}

AIErr GetDocumentRulerOrigin(AIRealPoint* origin) {
  EDGEHOST_ENTER(kAIDocumentSuite, 26);
  Document* doc = CurrentDocument();
  if (!doc) return kCantHappenErr;
  if (!origin) return kBadParameterErr;
  *origin = ToHostPoint(doc->rulerOrigin);
  return kNoErr;
}

// The model's enum value goes out as a plain number, so renumbering that enum would change what
// plug-ins read.
AIErr GetDocumentColorModel(int16_t* colorModel) {
  EDGEHOST_ENTER(kAIDocumentSuite, 32);
  Document* doc = CurrentDocument();
  if (!doc) return kCantHappenErr;
  if (!colorModel) return kBadParameterErr;
  *colorModel = static_cast<int16_t>(doc->colorModel);
  return kNoErr;
}

// Answers 1 with a crop box set and -1 without one, never 0, so a caller must not take a nonzero
// count for a crop area.
AIErr GetCropAreaCount(int32_t* count) {
  EDGEHOST_ENTER(kAICropAreaSuite, 0);
  Document* doc = CurrentDocument();
  if (!doc) return kCantHappenErr;
  if (!count) return kBadParameterErr;
  *count = doc->cropBox ? 1 : -1;
  return kNoErr;
}

} // namespace
} // namespace edgehost

EDGEHOST_SUITE(AIDocumentSuite, kAIDocumentSuite) {
  using namespace edgehost;
  suite.GetDocumentCropBox = GetDocumentCropBox;
  suite.SetDocumentCropBox = SetDocumentCropBox;
  suite.GetDocumentSetup = GetDocumentSetup;
  suite.GetDocument = GetDocument;
  suite.GetDocumentRulerOrigin = GetDocumentRulerOrigin;
  suite.GetDocumentColorModel = GetDocumentColorModel;
}

EDGEHOST_SUITE(AICropAreaSuite, kAICropAreaSuite) {
  suite.GetCount = edgehost::GetCropAreaCount;
}
