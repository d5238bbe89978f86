/*
 * Holds a document's tree of art and the operations that change it. Layers hang under a root
 * group, other art under layers, and an opacity mask's group under the art that owns it, outside
 * any member list. Moves and insertions go through detach and insert, which keep the parent links
 * and the byId_ table in step, so that an id leads to its object while it is in the tree. A
 * refused change throws DocumentError. Copies made by clone carry the ids of their source, so they
 * need renumber before they join the same document. Comparison at the end goes by content, not by
 * ids.
 */
#include "edgehost/document.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <sstream>

namespace edgehost {

namespace {

// Counted in Art's constructor and destructor, so roots, mask groups and detached pieces count
// too; atomic, so that documents on several threads do not lose counts.
std::atomic<long> gLiveArt{0};
std::atomic<long> gLiveDocuments{0};

// The walk starts at art itself, so an object counts as inside itself; the placement checks rely
// on that. Null art is inside nothing.
bool isInside(const Art* art, const Art* ancestor) {
  for (const Art* a = art; a; a = a->container())
    if (a == ancestor) return true;
  return false;
}

} // namespace

long liveArtCount() {
  return gLiveArt;
}
long liveDocumentCount() {
  return gLiveDocuments;
}

// The vertical axis points up, so bottom takes the smaller value and top the larger: (0, 0, 10,
// 10) with (5, -5, 20, 8) gives (0, -5, 20, 10) in the order left, bottom, right, top.
Rect Rect::united(const Rect& o) const {
  return {std::min(left, o.left), std::min(bottom, o.bottom), std::max(right, o.right), std::max(top, o.top)};
}

// This matrix acts first and m second, and the order matters: a move by 10 in x followed by a
// scale of 2 gives tx = 20, the scale followed by the move gives tx = 10.
Matrix Matrix::then(const Matrix& m) const {
  Matrix r;
  r.a = a * m.a + b * m.c;
  r.b = a * m.b + b * m.d;
  r.c = c * m.a + d * m.c;
  r.d = c * m.b + d * m.d;
  r.tx = tx * m.a + ty * m.c + m.tx;
  r.ty = tx * m.b + ty * m.d + m.ty;
  return r;
}

int Color::componentCount() const {
  switch (kind) {
    case ColorKind::None:
      return 0;
    case ColorKind::Gray:
      return 1;
    case ColorKind::RGB:
      return 3;
    case ColorKind::CMYK:
      return 4;
    case ColorKind::Custom:
      return 1;
  }
  return 0;
}

// Compares just the components the kind uses, so values left in v from another kind do not make
// equal colours differ. The name counts for custom colours alone.
bool Color::operator==(const Color& o) const {
  if (kind != o.kind) return false;
  for (int i = 0; i < componentCount(); ++i)
    if (v[i] != o.v[i]) return false;
  return kind != ColorKind::Custom || name == o.name;
}

bool StrokeStyle::operator==(const StrokeStyle& o) const {
  return color == o.color && overprint == o.overprint && width == o.width && dash == o.dash &&
         dashOffset == o.dashOffset && cap == o.cap && join == o.join && miterLimit == o.miterLimit;
}

bool PathStyle::operator==(const PathStyle& o) const {
  return fillPaint == o.fillPaint && strokePaint == o.strokePaint && fill == o.fill && stroke == o.stroke &&
         clip == o.clip && lockClip == o.lockClip && evenOdd == o.evenOdd && resolution == o.resolution;
}

bool RasterRecord::operator==(const RasterRecord& o) const {
  return flags == o.flags && top == o.top && left == o.left && bottom == o.bottom && right == o.right &&
         byteWidth == o.byteWidth && colorSpace == o.colorSpace && bitsPerPixel == o.bitsPerPixel &&
         extra == o.extra;
}

// ---------------------------------------------------------------------------------------------
// Art

Art::Art(ArtType type) : type_(type) {
  ++gLiveArt;
}
Art::~Art() {
  --gLiveArt;
}

// The answer is -1 for art without a parent: the root, a mask's group or a detached piece.
// Otherwise it takes constant time, as the member knows its slot.
int Art::indexInParent() const {
  if (!parent_) return -1;
  return static_cast<int>(parent_->children_.indexOf(*this));
}

// ---------------------------------------------------------------------------------------------
// GroupMembers

GroupMembers::~GroupMembers() = default;

// slot_ counts from the start of the storage, free room in front included: with head_ at 4, a
// member in slot 6 has index 2. The member must belong to this list, which is not checked, and
// whatever moves a member between slots must update its slot_.
std::size_t GroupMembers::indexOf(const Art& member) const {
  return member.slot_ - head_;
}

// Room in front as large as the members, so that putting art in front costs constant time on
// average, as appending does.
void GroupMembers::makeRoomInFront() {
  // Ten members get 20 slots and sit in slots 10 to 19, with head_ at 10; the minimum of 4 keeps
  // tiny groups from growing at each insertion in front.
  const std::size_t room = std::max<std::size_t>(4, size());
  Storage grown(room + size());
  for (std::size_t i = 0; i < size(); ++i) {
    grown[room + i] = std::move(slots_[head_ + i]);
    grown[room + i]->slot_ = room + i;
  }
  slots_ = std::move(grown);
  head_ = room;
}

// Takes an index from 0 to size() and shifts the shorter side. With head_ 4, six members and at 2,
// the members in slots 4 and 5 move to 3 and 4, head_ becomes 3 and the new one takes slot 5.
void GroupMembers::insert(std::size_t at, std::unique_ptr<Art> art) {
  const std::size_t n = size();
  // The second condition is for a single member, where n / 2 is 0: without it, putting art in
  // front of one member would shift that member back instead of using the front room. An empty
  // list appends.
  if (at < n / 2 || (at == 0 && n > 0)) { // the members in front of it move one slot forward
    if (head_ == 0) makeRoomInFront();
    // Front to back, so that each member moves into a slot already vacated; the other branch runs
    // from the back for the same reason.
    for (std::size_t i = head_; i < head_ + at; ++i) {
      slots_[i - 1] = std::move(slots_[i]);
      slots_[i - 1]->slot_ = i - 1;
    }
    --head_;
  } else { // those behind it move one slot back
    slots_.emplace_back();
    for (std::size_t i = slots_.size() - 1; i > head_ + at; --i) {
      slots_[i] = std::move(slots_[i - 1]);
      slots_[i]->slot_ = i;
    }
  }
  art->slot_ = head_ + at;
  slots_[head_ + at] = std::move(art);
}

// Requires an index below size(). The gap closes from the shorter side: the front members move one
// slot back and head_ advances, or those behind move forward and the last slot goes. The art
// returned keeps its old slot_, which means nothing until insert sets it again.
std::unique_ptr<Art> GroupMembers::take(std::size_t at) {
  const std::size_t n = size();
  std::unique_ptr<Art> art = std::move(slots_[head_ + at]);
  if (at < n / 2) {
    for (std::size_t i = head_ + at; i > head_; --i) {
      slots_[i] = std::move(slots_[i - 1]);
      slots_[i]->slot_ = i;
    }
    ++head_;
  } else {
    for (std::size_t i = head_ + at; i + 1 < slots_.size(); ++i) {
      slots_[i] = std::move(slots_[i + 1]);
      slots_[i]->slot_ = i;
    }
    slots_.pop_back();
  }
  // An emptied list starts over at slot 0, so that room left behind by members taken from the
  // front does not linger.
  if (empty()) {
    slots_.clear();
    head_ = 0;
  }
  return art;
}

// A deep copy with mask and members, whose links point within the copy; the copy's top has no
// parent or owner yet. Ids and layer state are kept, which copying a whole document needs, while
// duplicate replaces both.
std::unique_ptr<Art> Art::clone() const {
  auto copy = std::make_unique<Art>(type_);
  copy->id_ = id_;
  copy->layer_ = layer_;
  copy->attributes = attributes;
  copy->clipGroup = clipGroup;
  copy->name = name;
  copy->opacity = opacity;
  copy->appearance = appearance;
  if (mask_) {
    copy->mask_ = mask_->clone();
    copy->mask_->owner_ = copy.get();
  }
  copy->segments = segments;
  copy->closed = closed;
  copy->style = style;
  copy->raster = raster;
  copy->rasterMatrix = rasterMatrix;
  copy->pixels = pixels;
  for (const auto& child : children_) {
    copy->children_.push_back(child->clone());
    copy->children_.back()->parent_ = copy.get();
  }
  return copy;
}

const std::string& nameOf(const Art& art) {
  return art.isLayer() ? art.layer().title : art.name;
}

// Clearing the name of a mask's group is accepted, as it has none anyway.
void setNameOf(Art& art, const std::string& name) {
  if (art.maskOwner() && !name.empty()) throw DocumentError("an opacity mask's group has no name");
  (art.isLayer() ? art.layer().title : art.name) = name;
}

// A layer keeps its state in its LayerInfo, not in attributes; visible is the inverse of the
// hidden bit. A layer therefore reports no clip path bit.
std::uint32_t attributesOf(const Art& art) {
  if (!art.isLayer()) return art.attributes;
  std::uint32_t a = 0;
  if (!art.layer().visible) a |= kAttrHidden;
  if (art.layer().locked) a |= kAttrLocked;
  return a;
}

// Bits outside mask keep their state and those bits of value are ignored: on locked art, mask
// hidden with value 0 shows the art and leaves it locked. The checks look at the resulting set and
// come before the first write, so a refusal changes nothing.
void setAttributesOf(Art& art, std::uint32_t mask, std::uint32_t value) {
  const std::uint32_t settable = kAttrLocked | kAttrHidden | kAttrClipPath;
  if (mask & ~settable) throw DocumentError("only the locked, hidden and clip path attributes can be set");
  std::uint32_t next = (attributesOf(art) & ~mask) | (value & mask);
  if ((next & kAttrClipPath) && (art.isLayer() || art.type() == ArtType::Raster))
    throw DocumentError("a layer's art group or a raster cannot be a clip path");
  // Refuses a change only; setting a mask's group to what it already has passes.
  if (art.maskOwner() && next != art.attributes)
    throw DocumentError("an opacity mask's group has no attributes of its own");
  if (art.isLayer()) {
    art.layer().visible = !(next & kAttrHidden);
    art.layer().locked = next & kAttrLocked;
  } else {
    art.attributes = next;
  }
}

// Layers that hold nothing but empty layers count as empty, while a plain group counts as art even
// without members.
bool layerHasArt(const Art& layer) {
  for (const auto& child : layer.children())
    if (!child->isLayer() || layerHasArt(*child)) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------
// Document

Document::Document() : root_(std::make_unique<Art>(ArtType::Group)) {
  ++gLiveDocuments;
  // The root must exist by now, as insert puts the layer in it. A document starts with one layer
  // because new art needs one to land on.
  Art* layer = insertLayer(nullptr, Placement::AboveAll);
  layer->layer().title = "Layer 1";
}

Document::Document(const Document& other)
    : artboardSize(other.artboardSize),
      rulerOrigin(other.rulerOrigin),
      cropBox(other.cropBox),
      colorModel(other.colorModel),
      customColors(other.customColors),
      root_(other.root_->clone()),
      nextId_(other.nextId_),
      current_(other.current_) {
  ++gLiveDocuments;
  // The cloned tree has the same ids at other addresses, so the table is rebuilt from the copy;
  // current_ can be copied as it is because it is an id. The root is not indexed, so find does not
  // answer it and checkAlive refuses it as a reference.
  byId_.resize(other.byId_.size());
  for (const auto& child : root_->children_) index(child.get());
}

Document& Document::operator=(const Document& other) {
  if (this == &other) return *this;
  artboardSize = other.artboardSize;
  rulerOrigin = other.rulerOrigin;
  cropBox = other.cropBox;
  colorModel = other.colorModel;
  customColors = other.customColors;
  // Deletes the old tree, so pointers to this document's former art dangle from here on, those in
  // byId_ included until the table is cleared and filled again below.
  root_ = other.root_->clone();
  nextId_ = other.nextId_;
  current_ = other.current_;
  byId_.assign(other.byId_.size(), nullptr);
  objectCount_ = 0;
  for (const auto& child : root_->children_) index(child.get());
  return *this;
}

Document::~Document() {
  --gLiveDocuments;
}

// Ids are direct indices into byId_. Growth at least doubles the table, so id 100 in a table of
// 100 gives 200 entries and a run of new ids costs constant time on average. An entry already
// filled is replaced without being counted twice.
void Document::index(Art* art) {
  if (art->id_ >= byId_.size()) byId_.resize(std::max<std::size_t>(art->id_ + 1, byId_.size() * 2));
  if (!byId_[art->id_]) ++objectCount_;
  byId_[art->id_] = art;
  for (const auto& child : art->children_) index(child.get());
  if (art->mask_) index(art->mask_.get());
}

// Takes the whole subtree out of the table, masks included. It has to run while the subtree still
// exists, since it walks it to find the ids.
void Document::unindex(const Art* art) {
  if (art->id_ < byId_.size() && byId_[art->id_]) {
    byId_[art->id_] = nullptr;
    --objectCount_;
  }
  for (const auto& child : art->children_) unindex(child.get());
  if (art->mask_) unindex(art->mask_.get());
}

// Must come before the tree is indexed: the table is keyed by id, and a later change would leave
// entries under the old ones.
void Document::renumber(Art* art) {
  art->id_ = nextId_++;
  for (const auto& child : art->children_) renumber(child.get());
  if (art->mask_) renumber(art->mask_.get());
}

// Compares the pointer and not just the id, because a copied document has different art under the
// same ids. It reads the id from the object, so art must point to an object that still exists.
void Document::checkAlive(const Art* art, const char* what) const {
  if (!art) throw DocumentError(std::string("no ") + what);
  if (find(art->id_) != art) throw DocumentError(std::string(what) + " is not in this document");
}

// The ruler origin is the zero point of document coordinates, measured from the artboard's
// bottom-left corner: a 612 x 792 artboard with its origin at (100, 50) runs from (-100, -50) to
// (512, 742).
Rect Document::artboard() const {
  return {-rulerOrigin.x, -rulerOrigin.y, -rulerOrigin.x + artboardSize.x, -rulerOrigin.y + artboardSize.y};
}

Rect Document::pageBox() const {
  return cropBox ? *cropBox : artboard();
}

// The pointer leads into customColors and holds only until that list changes.
const CustomColor* Document::findCustomColor(const std::string& name) const {
  for (const auto& c : customColors)
    if (c.name == name) return &c;
  return nullptr;
}

// Counts top layers alone, not layers within layers; insert lets nothing but layers into the root,
// so its member count is the answer. Index 0 is the topmost.
int Document::layerCount() const {
  return static_cast<int>(root_->children_.size());
}

Art* Document::layerAt(int index) const {
  if (index < 0 || index >= layerCount()) return nullptr;
  return root_->children_[index].get();
}

Art* Document::firstChildLayer(const Art* layer) {
  if (!layer) return nullptr;
  for (const auto& child : layer->children_)
    if (child->isLayer()) return child.get();
  return nullptr;
}

// Steps over plain art that lies between sublayers, and stays within one parent.
Art* Document::nextLayer(const Art* layer) {
  if (!layer || !layer->parent_) return nullptr;
  const GroupMembers& kids = layer->parent_->children_;
  for (std::size_t i = kids.indexOf(*layer) + 1; i < kids.size(); ++i)
    if (kids[i]->isLayer()) return kids[i].get();
  return nullptr;
}

// The search starts above art, so for a layer it answers the layer around it, and null for a top
// layer.
Art* Document::parentLayer(const Art* art) {
  for (Art* a = art ? art->container() : nullptr; a; a = a->container())
    if (a->isLayer()) return a;
  return nullptr;
}

// Since current_ is an id, removing the current layer needs no repair: find answers null and the
// topmost layer stands in. Moving the layer keeps its id, so it stays current.
Art* Document::currentLayer() const {
  Art* current = find(current_);
  if (current && current->isLayer()) return current;
  return layerAt(0);
}

void Document::setCurrentLayer(Art* layer) {
  checkAlive(layer, "layer");
  if (!layer->isLayer()) throw DocumentError("not a layer");
  current_ = layer->id_;
}

Art* Document::find(ObjectId id) const {
  return id < byId_.size() ? byId_[id] : nullptr;
}

std::size_t Document::objectCount() const {
  return objectCount_;
}

// Where art may go: a layer's group lives in the root or in another layer's group; other art
// lives in a layer's group or in a plain group under one, never in the root.
void Document::insert(std::unique_ptr<Art> art, Placement placement, Art* reference) {
  // Index 0 is the front of a group. For a reference at index 3, Above inserts at 3 and pushes the
  // reference back, and Below inserts at 4. The art belongs to this call: if a check throws, it is
  // destroyed.
  Art* parent = nullptr;
  std::size_t at = 0;
  switch (placement) {
    case Placement::AboveAll:
      if (art->isLayer()) {
        parent = root_.get();
      } else {
        parent = currentLayer();
        if (!parent) throw DocumentError("the document has no layer to put art on");
      }
      at = 0;
      break;
    case Placement::Above:
    case Placement::Below:
      checkAlive(reference, "reference object");
      parent = reference->parent_;
      at = static_cast<std::size_t>(reference->indexInParent()) + (placement == Placement::Below ? 1 : 0);
      break;
    case Placement::InsideTop:
    case Placement::InsideBottom:
      checkAlive(reference, "reference object");
      if (!reference->isGroup()) throw DocumentError("the reference object is not a group");
      parent = reference;
      at = placement == Placement::InsideTop ? 0 : reference->children_.size();
      break;
    default:
      throw DocumentError("unknown placement code " + std::to_string(static_cast<int>(placement)));
  }
  // Reached when the reference is a mask's group and so has no parent. Its index of -1 went into
  // at above, but this throw comes before at is used.
  if (!parent) throw DocumentError("an opacity mask's group has no place beside it");
  if (art->isLayer()) {
    if (parent != root_.get() && !parent->isLayer())
      throw DocumentError("a layer can only be placed among layers");
  } else if (parent == root_.get()) {
    throw DocumentError("art can only be placed inside a layer");
  }
  if (isInside(parent, art.get())) throw DocumentError("an object cannot be placed inside itself");
  art->parent_ = parent;
  Art* raw = art.get();
  // The link to the parent is set before this and the table filled after it; raw is needed because
  // the move empties art.
  parent->children_.insert(at, std::move(art));
  index(raw);
}

// Requires art with a parent, so not a mask's group. The subtree keeps its ids and can be inserted
// again, but it is deleted if the caller drops the result.
std::unique_ptr<Art> Document::detach(Art* art) {
  std::unique_ptr<Art> owned = art->parent_->children_.take(art->parent_->children_.indexOf(*art));
  unindex(art);
  art->parent_ = nullptr;
  return owned;
}

Art* Document::insertLayer(Art* reference, Placement placement) {
  if (placement != Placement::AboveAll) {
    checkAlive(reference, "reference layer");
    if (!reference->isLayer()) throw DocumentError("the reference is not a layer");
  }
  auto layer = std::make_unique<Art>(ArtType::Group);
  // Has to be set before insert, which picks the placement rules by whether the art is a layer.
  layer->layer_ = LayerInfo{};
  layer->id_ = nextId_++;
  Art* raw = layer.get();
  insert(std::move(layer), placement, reference);
  return raw;
}

Art* Document::newArt(ArtType type, Placement placement, Art* reference) {
  if (type != ArtType::Group && type != ArtType::Path && type != ArtType::Raster)
    throw DocumentError("unknown art type");
  auto art = std::make_unique<Art>(type);
  art->id_ = nextId_++;
  Art* raw = art.get();
  insert(std::move(art), placement, reference);
  return raw;
}

void Document::reorder(Art* art, Placement placement, Art* reference) {
  checkAlive(art, "art");
  if (art->owner_) throw DocumentError("an opacity mask's group stays with its art");
  bool noReference = placement == Placement::AboveAll;
  if (!noReference) checkAlive(reference, "reference object");
  if (reference == art) throw DocumentError("an object cannot be placed relative to itself");
  if (reference && isInside(reference, art)) throw DocumentError("an object cannot be placed inside itself");
  // Check the target before the object leaves its place, so a refused move changes nothing.
  {
    // These checks repeat those of insert because insert owns what it is given: a throw there,
    // after detach, would delete the art being moved.
    Art* parent = nullptr;
    if (noReference)
      parent = art->isLayer() ? root_.get() : currentLayer();
    else if (placement == Placement::Above || placement == Placement::Below)
      parent = reference->parent_;
    else if (placement == Placement::InsideTop || placement == Placement::InsideBottom)
      parent = reference->isGroup() ? reference : nullptr;
    if (!parent) throw DocumentError("bad placement for this reference");
    if (art->isLayer() ? (parent != root_.get() && !parent->isLayer()) : parent == root_.get())
      throw DocumentError("this object cannot be placed there");
    if (isInside(parent, art)) throw DocumentError("an object cannot be placed inside itself");
  }
  // The index is worked out after the art has left, so no correction is needed within one group:
  // moving A below C in A, B, C leaves B, C, where C has index 1, and A goes in at 2.
  std::unique_ptr<Art> owned = detach(art);
  insert(std::move(owned), placement, reference);
}

Art* Document::duplicate(const Art* art, Placement placement, Art* reference) {
  checkAlive(art, "art");
  std::unique_ptr<Art> copy = art->clone();
  // The copy of a layer becomes a plain group, so it must be placed inside a layer; asking for it
  // directly above a top layer is refused, as the root takes layers only.
  unlayer(copy.get());
  // The clone still has the ids of its source; indexing it so would make them lead to the copy.
  renumber(copy.get());
  Art* raw = copy.get();
  insert(std::move(copy), placement, reference);
  return raw;
}

// Carries the layer's flags and title over to the plain group, for layers at any depth. Masks are
// not visited, as insert lets no layer into a mask's group.
void Document::unlayer(Art* a) {
  if (a->layer_) {
    if (!a->layer_->visible) a->attributes |= kAttrHidden;
    if (a->layer_->locked) a->attributes |= kAttrLocked;
    a->name = a->layer_->title;
    a->layer_.reset();
  }
  for (const auto& child : a->children_) unlayer(child.get());
}

void Document::remove(Art* art) {
  checkAlive(art, "art");
  // A mask's group has no parent to be detached from: its owner drops it, after its ids have left
  // the table.
  if (Art* owner = art->owner_) {
    unindex(art);
    owner->mask_.reset();
    return;
  }
  // Concerns top layers only, whatever they hold; a layer inside another can go even when it is
  // the last one there.
  if (art->isLayer() && art->parent_ == root_.get() && layerCount() == 1)
    throw DocumentError("a document keeps at least one layer");
  detach(art); // the returned owner deletes the subtree
}

Art* Document::addOpacityMask(Art* art) {
  checkAlive(art, "art");
  if (art->isLayer()) throw DocumentError("a layer's art group has no opacity mask");
  if (art->owner_) throw DocumentError("an opacity mask's group has no opacity mask");
  // A mask the art already has is replaced: its ids leave the table here and the next line deletes
  // it, so pointers to it end. The new group is empty and is indexed by hand, as it does not pass
  // through insert.
  if (art->mask_) unindex(art->mask_.get());
  art->mask_ = std::make_unique<Art>(ArtType::Group);
  art->mask_->owner_ = art;
  art->mask_->id_ = nextId_++;
  index(art->mask_.get());
  return art->mask_.get();
}

// For a tree built outside the document: its ids, whatever they were, are replaced throughout
// before insert puts it in the table.
Art* Document::adopt(std::unique_ptr<Art> tree, Placement placement, Art* reference) {
  renumber(tree.get());
  Art* raw = tree.get();
  insert(std::move(tree), placement, reference);
  return raw;
}

// Callers must go on with the art returned: when there is an appearance to expand, art is deleted
// and a group with new ids takes its place in the stack.
Art* Document::expandAppearance(Art* art) {
  checkAlive(art, "art");
  if (art->appearance.empty()) return art;
  if (art->owner_) throw DocumentError("an opacity mask's group cannot be expanded");
  if (art->attributes & kAttrClipPath) {
    // A clip path paints nothing and clips by its outline alone, whatever its appearance: plain,
    // it is itself without one (offset copies of it would clip more).
    art->appearance = {};
    return art;
  }
  std::unique_ptr<Art> group = expandedAppearance(*art);
  group->name = art->name;
  group->attributes = art->attributes;
  group->opacity = art->opacity;
  // Placed while art is still there to serve as the reference; removing art afterwards leaves the
  // group at its position.
  Art* placed = adopt(std::move(group), Placement::Above, art);
  // Must happen before remove, which would delete the mask along with art. Moving the pointer
  // leaves the mask's objects at their addresses, so their table entries stay right.
  if (art->mask_) { // the mask keeps its ids: it is the same mask, now on the group
    placed->mask_ = std::move(art->mask_);
    placed->mask_->owner_ = placed;
  }
  remove(art);
  return placed;
}

// For a path the group gets one member per paint field, before effect and after effect, with the
// unmoved art counted as one more of each: a fill and a stroke with one before effect give 2 x 2 x
// 1 = 4 members. A path without any paint gives an empty group. Name, attributes, opacity and mask
// are left for the caller to put on the group.
std::unique_ptr<Art> expandedAppearance(const Art& art) {
  auto group = std::make_unique<Art>(ArtType::Group);
  auto add = [&](std::unique_ptr<Art> a) {
    a->parent_ = group.get();
    group->children_.insert(0, std::move(a)); // each on top of the last
  };
  // A plain copy of art: no name, attributes, opacity, appearance or mask, and, for a path, only
  // the paint of the given field.
  auto plain = [&](const PaintField* field) {
    std::unique_ptr<Art> c = art.clone();
    // Only the copy's top is stripped; its members keep their own settings. Opacity left here
    // would count twice, once on each copy and again on the group.
    c->name.clear();
    c->attributes = 0;
    c->opacity = 1;
    c->appearance = {};
    c->mask_.reset();
    if (field && art.type() == ArtType::Path) {
      c->style.fillPaint = !field->isStroke;
      c->style.strokePaint = field->isStroke;
      if (field->isStroke)
        c->style.stroke = field->stroke;
      else
        c->style.fill = field->fill;
    }
    return c;
  };
  auto moved = [](std::unique_ptr<Art> a, const Effect& e) {
    // Offsets add up when two are applied in turn: (2, 0) before and (0, -3) after put the copy at
    // (2, -3). Unmoved art skips the transform, so its coordinates stay as they are.
    if (e.dx != 0 || e.dy != 0) transform(*a, Matrix{1, 0, 0, 1, e.dx, e.dy});
    return a;
  };
  const Appearance& ap = art.appearance;
  std::vector<Effect> before(ap.before), after(ap.after);
  before.push_back({}); // the art itself, over its copies
  after.push_back({});
  std::vector<PaintField> fields;
  if (art.type() == ArtType::Path) {
    // Built in place: a braced temporary would be copied, its unused half and all.
    if (art.style.fillPaint) fields.emplace_back().fill = art.style.fill;
    if (art.style.strokePaint) {
      PaintField& f = fields.emplace_back();
      f.isStroke = true;
      f.stroke = art.style.stroke;
    }
    fields.insert(fields.end(), ap.paint.begin(), ap.paint.end());
  }
  // Back to front, since add puts each piece on top: an after effect repeats the whole stack of
  // fields, a before effect each field by itself. With one before effect the order is moved fill,
  // fill, moved stroke, stroke.
  for (const Effect& a : after) {
    if (art.type() != ArtType::Path) {
      for (const Effect& b : before) add(moved(moved(plain(nullptr), b), a));
      continue;
    }
    for (const PaintField& f : fields)
      for (const Effect& b : before) add(moved(moved(plain(&f), b), a));
  }
  return group;
}

ArtStyle styleOf(const Art& art) {
  return {art.opacity, art.appearance};
}

void setStyleOf(Art& art, const ArtStyle& style) {
  // Written as a negated range so that a NaN opacity fails too. All checks precede the two
  // assignments at the end, so a refused style leaves the art as it was.
  if (!(style.opacity >= 0 && style.opacity <= 1)) throw DocumentError("an opacity runs from 0 to 1");
  const Appearance& ap = style.appearance;
  // The default style is let through, so resetting a layer or a mask's group does not throw.
  if (art.isLayer() && style != ArtStyle{}) throw DocumentError("a layer's art group has no style");
  if (art.maskOwner() && style != ArtStyle{}) throw DocumentError("an opacity mask's group has no style");
  if (!ap.paint.empty() && art.type() != ArtType::Path) throw DocumentError("only paths take paint fields");
  for (const auto* effects : {&ap.before, &ap.after})
    for (const Effect& e : *effects)
      if (!std::isfinite(e.dx) || !std::isfinite(e.dy))
        throw DocumentError("an effect's offset is not finite");
  for (const PaintField& f : ap.paint)
    if (!std::isfinite(f.stroke.width) || !std::isfinite(f.stroke.miterLimit) ||
        !std::isfinite(f.stroke.dashOffset))
      throw DocumentError("a paint field's stroke is not finite");
  art.opacity = style.opacity;
  art.appearance = ap;
}

// ---------------------------------------------------------------------------------------------
// Equality

namespace {

// Gives the member indices from the root down: "object /0/2" is the third member of the top layer.
// The walk stops at a mask's group, which has no parent, so positions in a mask count from that
// group.
std::string where(const Art& art) {
  std::ostringstream s;
  std::vector<int> path;
  for (const Art* a = &art; a->parent(); a = a->parent()) path.push_back(a->indexInParent());
  s << "object /";
  for (auto it = path.rbegin(); it != path.rend(); ++it) s << *it << (it + 1 == path.rend() ? "" : "/");
  return s.str();
}

// Answers the first difference found, or an empty text when there is none. Ids are left out, so a
// document built anew with the same content compares equal.
std::string compareArt(const Art& a, const Art& b) {
  auto differs = [&](const char* what) { return where(a) + ": " + what + " differs"; };
  // Comes first because the switch below goes by a's type alone and reads the same fields from
  // both.
  if (a.type() != b.type()) return differs("type");
  if (a.isLayer() != b.isLayer()) return differs("being a layer");
  if (a.isLayer() && !(a.layer() == b.layer())) return differs("layer title or flags");
  if (a.attributes != b.attributes) return differs("attributes");
  if (a.name != b.name) return differs("name");
  if (a.opacity != b.opacity) return differs("opacity");
  if (a.appearance != b.appearance) return differs("appearance");
  if (bool(a.opacityMask()) != bool(b.opacityMask())) return differs("having an opacity mask");
  if (a.opacityMask()) {
    std::string d = compareArt(*a.opacityMask(), *b.opacityMask());
    // The owner's position goes in front, as the inner text only counts from the mask's group:
    // "object /0/2 opacity mask: object /1: name differs".
    if (!d.empty()) return where(a) + " opacity mask: " + d;
  }
  switch (a.type()) {
    case ArtType::Group:
      if (a.clipGroup != b.clipGroup) return differs("clip flag");
      if (a.children().size() != b.children().size()) return differs("number of members");
      for (std::size_t i = 0; i < a.children().size(); ++i) {
        std::string d = compareArt(*a.children()[i], *b.children()[i]);
        if (!d.empty()) return d;
      }
      break;
    case ArtType::Path:
      if (a.segments != b.segments) return differs("segments");
      if (a.closed != b.closed) return differs("closed flag");
      if (a.style != b.style) return differs("path style");
      break;
    case ArtType::Raster:
      if (a.raster != b.raster) return differs("raster record");
      if (a.rasterMatrix != b.rasterMatrix) return differs("raster matrix");
      if (a.pixels != b.pixels) return differs("pixels");
      break;
  }
  return {};
}

} // namespace

std::string Document::describeDifference(const Document& a, const Document& b) {
  if (a.artboardSize != b.artboardSize) return "artboard size differs";
  if (a.rulerOrigin != b.rulerOrigin) return "ruler origin differs";
  if (a.cropBox != b.cropBox) return "crop box differs";
  if (a.colorModel != b.colorModel) return "colour model differs";
  if (a.customColors != b.customColors) return "custom colours differ";
  std::string d = compareArt(*a.root_, *b.root_);
  if (!d.empty()) return d;
  const Art* ca = a.currentLayer();
  const Art* cb = b.currentLayer();
  // Compared by position, as ids may differ between equal documents. Both sides are resolved by
  // currentLayer, so a document that falls back to its top layer equals one where that layer was
  // chosen.
  if ((ca ? where(*ca) : "") != (cb ? where(*cb) : "")) return "current layer differs";
  return {};
}

bool Document::operator==(const Document& other) const {
  return describeDifference(*this, other).empty();
}

} // namespace edgehost
