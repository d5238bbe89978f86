// The open document and what the document suites keep beside it.
#include <optional>
#include <unordered_map>

#include "DocumentSuites.h"

namespace edgehost {

namespace {

const char* const kArtKind = "art";
const char* const kLayerKind = "layer";
const char* const kCustomColorKind = "customColor";
const char* const kDocumentKind = "document";
const char* const kMaskKind = "mask";

struct DocumentState {
  std::unique_ptr<Document> document;
  std::optional<Document> snapshot;
  void* documentHandle = nullptr;
  std::unordered_map<ObjectId, void*> artHandles;
  std::unordered_map<ObjectId, void*> layerHandles;
  std::unordered_map<ObjectId, void*> maskHandles; // by the masked art's id
  std::unordered_map<std::string, void*> colorHandles;
  ProgressRecord progress;
  int cancelAt = 0;
};

DocumentState& State() {
  return Host::current().extension<DocumentState>();
}

// Handles whose objects are gone are disposed, so the host answers them as stale.
void DropDeadHandles(std::unordered_map<ObjectId, void*>& handles, const char* kind, const Document* doc) {
  for (auto it = handles.begin(); it != handles.end();) {
    if (!doc || !doc->find(it->first)) {
      DisposeObject(it->second, kind);
      it = handles.erase(it);
    } else {
      ++it;
    }
  }
}

void DropAllHandles(DocumentState& s) {
  DropDeadHandles(s.artHandles, kArtKind, nullptr);
  DropDeadHandles(s.layerHandles, kLayerKind, nullptr);
  DropDeadHandles(s.maskHandles, kMaskKind, nullptr);
  for (auto& [name, handle] : s.colorHandles) DisposeObject(handle, kCustomColorKind);
  s.colorHandles.clear();
  if (s.documentHandle) DisposeObject(s.documentHandle, kDocumentKind);
  s.documentHandle = nullptr;
}

void* HandleFor(std::unordered_map<ObjectId, void*>& handles, const char* kind, ObjectId id) {
  auto it = handles.find(id);
  if (it != handles.end()) return it->second;
  void* h = NewObject(kind, std::make_shared<ObjectId>(id));
  handles.emplace(id, h);
  return h;
}

Art* ObjectOf(const void* handle, const char* kind) {
  DocumentState& s = State();
  if (!handle || !s.document) return nullptr;
  auto id = LookupObject(handle, kind);
  if (!id) return nullptr;
  return s.document->find(*static_cast<ObjectId*>(id.get()));
}

} // namespace

void OpenDocument(std::unique_ptr<Document> document) {
  CloseDocument();
  DocumentState& s = State();
  s.document = std::move(document);
  s.snapshot = *s.document;
  s.documentHandle = NewObject(kDocumentKind, std::make_shared<int>(0));
}

Document* CurrentDocument() {
  return State().document.get();
}

void CloseDocument() {
  DocumentState& s = State();
  DropAllHandles(s);
  s.document.reset();
  s.snapshot.reset();
}

void BeginUndoableChanges() {
  DocumentState& s = State();
  if (s.document) s.snapshot = *s.document;
}

bool UndoChanges() {
  DocumentState& s = State();
  if (!s.document || !s.snapshot) return false;
  *s.document = *s.snapshot;
  ForgetDeadHandles();
  return true;
}

AIArtHandle ArtHandle(const Art* art) {
  if (!art) return nullptr;
  return reinterpret_cast<AIArtHandle>(HandleFor(State().artHandles, kArtKind, art->id()));
}

AILayerHandle LayerHandle(const Art* layer) {
  if (!layer || !layer->isLayer()) return nullptr;
  return reinterpret_cast<AILayerHandle>(HandleFor(State().layerHandles, kLayerKind, layer->id()));
}

Art* ArtOf(AIArtHandle art) {
  return ObjectOf(art, kArtKind);
}

Art* LayerOf(AILayerHandle layer) {
  Art* a = ObjectOf(layer, kLayerKind);
  return a && a->isLayer() ? a : nullptr;
}

AIMaskRef MaskHandle(const Art* art) {
  if (!art || !art->opacityMask()) return nullptr;
  return reinterpret_cast<AIMaskRef>(HandleFor(State().maskHandles, kMaskKind, art->id()));
}

Art* MaskOwnerOf(AIMaskRef mask) {
  Art* a = ObjectOf(mask, kMaskKind);
  return a && a->opacityMask() ? a : nullptr;
}

AICustomColorHandle CustomColorHandle(const std::string& name) {
  DocumentState& s = State();
  auto it = s.colorHandles.find(name);
  if (it != s.colorHandles.end()) return reinterpret_cast<AICustomColorHandle>(it->second);
  void* h = NewObject(kCustomColorKind, std::make_shared<std::string>(name));
  s.colorHandles.emplace(name, h);
  return reinterpret_cast<AICustomColorHandle>(h);
}

const CustomColor* CustomColorOf(AICustomColorHandle color) {
  DocumentState& s = State();
  if (!color || !s.document) return nullptr;
  auto name = LookupObject(color, kCustomColorKind);
  if (!name) return nullptr;
  return s.document->findCustomColor(*static_cast<std::string*>(name.get()));
}

long ArtOutsideTheDocument() {
  DocumentState& s = State();
  long held = 0;
  // Each document's objects and its hidden root.
  if (s.document) held += long(s.document->objectCount()) + 1;
  if (s.snapshot) held += long(s.snapshot->objectCount()) + 1;
  return liveArtCount() - held;
}

AIDocumentHandle DocumentHandle() {
  return reinterpret_cast<AIDocumentHandle>(State().documentHandle);
}

const ProgressRecord& Progress() {
  return State().progress;
}

void ClearProgress() {
  State().progress = ProgressRecord();
}

void CancelAtTest(int n) {
  State().cancelAt = n;
}

ProgressRecord& MutableProgress() {
  return State().progress;
}

void ForgetDeadHandles() {
  DocumentState& s = State();
  DropDeadHandles(s.artHandles, kArtKind, s.document.get());
  DropDeadHandles(s.layerHandles, kLayerKind, s.document.get());
  // A mask's handle goes with its art, and with the mask when the art loses it.
  for (auto it = s.maskHandles.begin(); it != s.maskHandles.end();) {
    const Art* owner = s.document ? s.document->find(it->first) : nullptr;
    if (!owner || !owner->opacityMask()) {
      DisposeObject(it->second, kMaskKind);
      it = s.maskHandles.erase(it);
    } else {
      ++it;
    }
  }
}

bool CancelRequested() {
  DocumentState& s = State();
  return s.cancelAt > 0 && s.progress.cancelTests >= s.cancelAt;
}

} // namespace edgehost
