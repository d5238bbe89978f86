// The open document and what the document suites keep beside it.
#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

#include "DocumentSuites.h"

namespace edgehost {

namespace {

// The kind given when a handle is made must be given again to look it up or dispose it. A layer's
// art handle and its layer handle carry the same object id and differ by kind.
const char* const kArtKind = "art";
const char* const kLayerKind = "layer";
const char* const kCustomColorKind = "customColor";
const char* const kDocumentKind = "document";
const char* const kMaskKind = "mask";

// One kind of handle by object id. A document hands its ids out in order from 1, so they sit in
// an array by id: a handle is found with one look however large the document.
class HandlesById {
 public:
  // An id past the end of the array simply has no handle yet, so callers need not check the range.
  void* find(ObjectId id) const { return id < slots_.size() ? slots_[id] : nullptr; }
  void set(ObjectId id, void* handle) {
    // Doubling keeps repeated growth cheap, and id + 1 covers a jump past the doubled size. With 8
    // slots, id 10 grows the array to 16 and id 40 to 41.
    if (id >= slots_.size()) slots_.resize(std::max<std::size_t>(id + 1, 2 * slots_.size()));
    slots_[id] = handle;
  }
  // Disposes the handle of id, when there is one, so that it answers as stale.
  void drop(ObjectId id, const char* kind) {
    if (void* handle = find(id)) {
      DisposeObject(handle, kind);
      slots_[id] = nullptr;
    }
  }
  // One past the highest id that can have a slot here, not a count of handles: slots may be empty.
  std::size_t end() const { return slots_.size(); }

 private:
  std::vector<void*> slots_;
};

// Kept as an extension of the current host, so each host has its own document, handles and
// progress. The handle tables hold ids or names rather than pointers into the document, which lets
// the document's contents be replaced while handles live on.
struct DocumentState {
  std::unique_ptr<Document> document;
  std::optional<Document> snapshot;
  void* documentHandle = nullptr;
  HandlesById artHandles;
  HandlesById layerHandles;
  HandlesById maskHandles; // by the masked art's id
  std::unordered_map<std::string, void*> colorHandles;
  ProgressRecord progress;
  int cancelAt = 0;
};

DocumentState& State() {
  return Host::current().extension<DocumentState>();
}

// The handles of id are disposed when its object is gone (a mask's when its art is gone or has no
// mask any more), so the host answers them as stale.
void ForgetIfDead(DocumentState& s, ObjectId id) {
  // With no document open art is null, so all three kinds of handle are dropped.
  const Art* art = s.document ? s.document->find(id) : nullptr;
  if (!art) {
    s.artHandles.drop(id, kArtKind);
    s.layerHandles.drop(id, kLayerKind);
  }
  if (!art || !art->opacityMask()) s.maskHandles.drop(id, kMaskKind);
}

void ForgetAllDeadHandles(DocumentState& s) {
  // The three arrays grow independently, so the loop runs to the longest; find and drop accept ids
  // beyond the shorter ones.
  const std::size_t end = std::max({s.artHandles.end(), s.layerHandles.end(), s.maskHandles.end()});
  for (ObjectId id = 0; id < end; ++id) ForgetIfDead(s, id);
}

void DropAllHandles(DocumentState& s) {
  const std::size_t end = std::max({s.artHandles.end(), s.layerHandles.end(), s.maskHandles.end()});
  for (ObjectId id = 0; id < end; ++id) {
    s.artHandles.drop(id, kArtKind);
    s.layerHandles.drop(id, kLayerKind);
    s.maskHandles.drop(id, kMaskKind);
  }
  for (auto& [name, handle] : s.colorHandles) DisposeObject(handle, kCustomColorKind);
  s.colorHandles.clear();
  if (s.documentHandle) DisposeObject(s.documentHandle, kDocumentKind);
  s.documentHandle = nullptr;
}

// Reuses the handle an id already has, so an object keeps one handle of each kind and plug-ins can
// compare handles for equality. A new one is made only on first request or after a drop.
void* HandleFor(HandlesById& handles, const char* kind, ObjectId id) {
  if (void* h = handles.find(id)) return h;
  void* h = NewObject(kind, std::make_shared<ObjectId>(id));
  handles.set(id, h);
  return h;
}

// Resolves in two steps, handle to id and id to object. Null comes back for a null or stale
// handle, one of another kind, a closed document or an object that is gone. The pointer should not
// be kept across changes to the document; the handle may be.
Art* ObjectOf(const void* handle, const char* kind) {
  DocumentState& s = State();
  if (!handle || !s.document) return nullptr;
  auto* id = Lookup<ObjectId>(handle, kind);
  if (!id) return nullptr;
  return s.document->find(*id);
}

} // namespace

void OpenDocument(std::unique_ptr<Document> document) {
  // Closing first makes the previous document's handles stale, so none of them can resolve by id
  // to an object of the new document.
  CloseDocument();
  DocumentState& s = State();
  s.document = std::move(document);
  // An initial snapshot lets UndoChanges work before any call to BeginUndoableChanges. The
  // document must not be null, as it is copied here.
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

// Replaces the single snapshot, so there is one level of undo: earlier states can no longer be
// reached.
void BeginUndoableChanges() {
  DocumentState& s = State();
  if (s.document) s.snapshot = *s.document;
}

bool UndoChanges() {
  DocumentState& s = State();
  if (!s.document || !s.snapshot) return false;
  *s.document = *s.snapshot;
  // Must follow the restore, since handles are tested against the restored contents: those of art
  // made after the snapshot go stale. The snapshot stays, so another undo returns to the same
  // state.
  ForgetDeadHandles();
  return true;
}

const Document* UndoSnapshot() {
  DocumentState& s = State();
  return s.document && s.snapshot ? &*s.snapshot : nullptr;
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

// The layer test is repeated on lookup, though LayerHandle makes handles only for layers, so
// callers can rely on getting a layer or null.
Art* LayerOf(AILayerHandle layer) {
  Art* a = ObjectOf(layer, kLayerKind);
  return a && a->isLayer() ? a : nullptr;
}

AIMaskRef MaskHandle(const Art* art) {
  if (!art || !art->opacityMask()) return nullptr;
  return reinterpret_cast<AIMaskRef>(HandleFor(State().maskHandles, kMaskKind, art->id()));
}

// Answers the art that carries the mask, not the mask's own group, because mask handles are kept
// under the masked art's id.
Art* MaskOwnerOf(AIMaskRef mask) {
  Art* a = ObjectOf(mask, kMaskKind);
  return a && a->opacityMask() ? a : nullptr;
}

// Colours are keyed by name, and asking twice for a name gives the same handle. ForgetDeadHandles
// leaves these alone: a handle whose colour is missing finds nothing, but works again if a colour
// of that name returns.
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
  auto* name = Lookup<std::string>(color, kCustomColorKind);
  if (!name) return nullptr;
  return s.document->findCustomColor(*name);
}

// Counts live art that neither the document nor its snapshot accounts for. With 5 objects in each,
// held is 6 + 6 = 12, so 14 live art objects give 2.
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

// Resets the record, including the count of cancel tests, but keeps the threshold set by
// CancelAtTest.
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
  ForgetAllDeadHandles(State());
}

namespace {

// Masks are walked as well as children, since a mask's group is not among the children of the art
// it masks.
void CollectIds(const Art& art, std::vector<ObjectId>& ids) {
  ids.push_back(art.id());
  for (const auto& child : art.children()) CollectIds(*child, ids);
  if (const Art* mask = art.opacityMask()) CollectIds(*mask, ids);
}

} // namespace

// Call this before removing or replacing the art, then pass the ids to ForgetDeadHandles
// afterwards; once the art is gone its tree can no longer be walked. The mask's owner is included
// because its mask handle dies if this art was the mask.
std::vector<ObjectId> IdsUnder(const Art& art) {
  std::vector<ObjectId> ids;
  CollectIds(art, ids);
  if (const Art* owner = art.maskOwner()) ids.push_back(owner->id());
  return ids;
}

// Checks just the listed ids, sparing a small edit the pass over every slot. Ids whose objects are
// still alive keep their handles, so listing too many does no harm.
void ForgetDeadHandles(const std::vector<ObjectId>& ids) {
  DocumentState& s = State();
  for (ObjectId id : ids) ForgetIfDead(s, id);
}

bool CancelRequested() {
  DocumentState& s = State();
  // A threshold of 0 or less never cancels. With 3, the answer turns true once three tests are
  // recorded and stays true until the progress is cleared or the threshold changes.
  return s.cancelAt > 0 && s.progress.cancelTests >= s.cancelAt;
}

} // namespace edgehost
