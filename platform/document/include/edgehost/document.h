// The stand-in host's document model: artboard, crop box, colour model, custom colours, and one
// tree of art in which every layer is a group (the layer's art group) that carries the layer's
// title and flags. A sublayer's group sits among the children of its parent layer's group,
// interleaved with that layer's art, so placing art "below" a sublayer's group lands it in the
// parent layer, and copying a layer's group copies its sublayers with it.
//
// Children are kept front to back: children()[0] is the topmost object of a group, and the
// document's top-level layers are the children of a hidden root group, index 0 the topmost layer.
//
// Every object has an id that a copy of the document keeps, so a snapshot restored after a change
// answers to the same ids as before it, and the host's handles can be ids.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace edgehost {

struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point& o) const { return x == o.x && y == o.y; }
  bool operator!=(const Point& o) const { return !(*this == o); }
};

// Document points, y growing upward: (left, bottom) to (right, top).
struct Rect {
  double left = 0;
  double bottom = 0;
  double right = 0;
  double top = 0;
  double width() const { return right - left; }
  double height() const { return top - bottom; }
  Rect united(const Rect& o) const;
  bool operator==(const Rect& o) const {
    return left == o.left && bottom == o.bottom && right == o.right && top == o.top;
  }
  bool operator!=(const Rect& o) const { return !(*this == o); }
};

// Maps (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Point map(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // This matrix first, then m.
  Matrix then(const Matrix& m) const;
  bool operator==(const Matrix& o) const {
    return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
  }
  bool operator!=(const Matrix& o) const { return !(*this == o); }
};

enum class ColorModel : int { Gray = 0, RGB = 1, CMYK = 2 };

enum class ColorKind : int { None, Gray, RGB, CMYK, Custom };

// Components are fractions. Gray is a level of light: 0 black, 1 white. A custom colour is named
// by `name` (defined in the document's custom colours) and carries its tint in v[0].
struct Color {
  ColorKind kind = ColorKind::None;
  std::array<double, 4> v{};
  std::string name;

  static Color none() { return {}; }
  static Color gray(double level) { return {ColorKind::Gray, {level, 0, 0, 0}, {}}; }
  static Color rgb(double r, double g, double b) { return {ColorKind::RGB, {r, g, b, 0}, {}}; }
  static Color cmyk(double c, double m, double y, double k) { return {ColorKind::CMYK, {c, m, y, k}, {}}; }
  static Color custom(std::string name, double tint) {
    return {ColorKind::Custom, {tint, 0, 0, 0}, std::move(name)};
  }
  // Number of meaningful entries of v for the kind.
  int componentCount() const;
  // Compares the kind, the meaningful components and, for custom colours, the name.
  bool operator==(const Color& o) const;
  bool operator!=(const Color& o) const { return !(*this == o); }
};

// A named colour of the document; `process` is its full-strength gray, RGB or CMYK value.
struct CustomColor {
  std::string name;
  Color process;
  bool operator==(const CustomColor& o) const { return name == o.name && process == o.process; }
};

// Cap codes: 0 butt, 1 round, 2 projecting. Join codes: 0 miter, 1 round, 2 bevel.
struct StrokeStyle {
  Color color;
  bool overprint = false;
  double width = 1;
  std::vector<double> dash; // empty: solid
  double dashOffset = 0;
  int cap = 0;
  int join = 0;
  double miterLimit = 10;
  bool operator==(const StrokeStyle& o) const;
  bool operator!=(const StrokeStyle& o) const { return !(*this == o); }
};

struct FillStyle {
  Color color;
  bool overprint = false;
  bool operator==(const FillStyle& o) const { return color == o.color && overprint == o.overprint; }
  bool operator!=(const FillStyle& o) const { return !(*this == o); }
};

struct PathStyle {
  bool fillPaint = false;
  bool strokePaint = false;
  FillStyle fill;
  StrokeStyle stroke;
  bool clip = false;
  bool lockClip = false;
  bool evenOdd = false;
  double resolution = 800;
  bool operator==(const PathStyle& o) const;
  bool operator!=(const PathStyle& o) const { return !(*this == o); }
};

// An appearance of this host's own, beyond a path's own fill and stroke. Paint fields are extra
// fills and strokes, painted over the path's own fill and stroke, each over the one before. An
// effect makes an offset copy: the art drawn again moved by (dx, dy), under the art itself. An
// effect before the paint copies the outline, so each paint field paints all copies before the
// next field; an effect after the paint copies the painted result. Paint fields belong to paths;
// effects can be on any art but a layer's art group.
struct Effect {
  double dx = 0, dy = 0;
  bool operator==(const Effect& o) const { return dx == o.dx && dy == o.dy; }
  bool operator!=(const Effect& o) const { return !(*this == o); }
};

struct PaintField {
  bool isStroke = false; // a stroke (`stroke`), else a fill (`fill`)
  FillStyle fill;
  StrokeStyle stroke;
  bool operator==(const PaintField& o) const {
    return isStroke == o.isStroke && (isStroke ? stroke == o.stroke : fill == o.fill);
  }
  bool operator!=(const PaintField& o) const { return !(*this == o); }
};

struct Appearance {
  std::vector<Effect> before;
  std::vector<PaintField> paint;
  std::vector<Effect> after;
  bool empty() const { return before.empty() && paint.empty() && after.empty(); }
  bool operator==(const Appearance& o) const {
    return before == o.before && paint == o.paint && after == o.after;
  }
  bool operator!=(const Appearance& o) const { return !(*this == o); }
};

// What the host calls an art style: the art's opacity and its appearance (a path's own fill and
// stroke are its path style, not part of this).
struct ArtStyle {
  double opacity = 1;
  Appearance appearance;
  bool operator==(const ArtStyle& o) const { return opacity == o.opacity && appearance == o.appearance; }
  bool operator!=(const ArtStyle& o) const { return !(*this == o); }
};

// One anchor with its two control points. The curve from segment i to segment i+1 runs through
// p[i], out[i], in[i+1], p[i+1]; a closed path also runs from the last segment back to the first.
struct Segment {
  Point p;
  Point in;
  Point out;
  bool corner = false;
  static Segment straight(Point at, bool corner = true) { return {at, at, at, corner}; }
  bool operator==(const Segment& o) const {
    return p == o.p && in == o.in && out == o.out && corner == o.corner;
  }
  bool operator!=(const Segment& o) const { return !(*this == o); }
};

// Raster colour spaces: 0 gray, 1 RGB, 2 CMYK. The channel count is bitsPerPixel / 8; a channel
// beyond the space's own (1, 3 or 4) is alpha and comes last. 1 bit per pixel is a bitmap whose
// set bits are black. Pixel rows run top to bottom, `byteWidth` bytes each.
struct RasterRecord {
  int flags = 0;
  int top = 0, left = 0, bottom = 0, right = 0; // pixels: rows top..bottom, columns left..right
  int byteWidth = 0;
  int colorSpace = 1;
  int bitsPerPixel = 32;
  int extra = 0;
  int rows() const { return bottom - top; }
  int columns() const { return right - left; }
  bool operator==(const RasterRecord& o) const;
  bool operator!=(const RasterRecord& o) const { return !(*this == o); }
};

enum class ArtType : int { Group = 1, Path = 2, Raster = 9 };

// Bits of Art::attributes (the host's art attribute bits).
enum : std::uint32_t {
  kAttrSelected = 0x1,
  kAttrLocked = 0x2,
  kAttrHidden = 0x4,
  kAttrClipPath = 0x1000, // the member of a clip group that clips the others
};

struct LayerInfo {
  std::string title;
  bool visible = true;
  bool locked = false;
  bool printed = true;
  bool operator==(const LayerInfo& o) const {
    return title == o.title && visible == o.visible && locked == o.locked && printed == o.printed;
  }
};

using ObjectId = std::uint64_t;

class Document;
class Art;

// The members of a group, front to back, in one array with room kept in front of the first. Each
// member knows its slot, so finding where a member stands and putting art at either end cost the
// same however many siblings it has; art put between two members moves those on the shorter
// side. Only the document model changes them (Art::children() hands out a const view).
class GroupMembers {
 public:
  using Storage = std::vector<std::unique_ptr<Art>>;
  using const_iterator = Storage::const_iterator;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  GroupMembers() = default;
  GroupMembers(const GroupMembers&) = delete;
  GroupMembers& operator=(const GroupMembers&) = delete;
  ~GroupMembers();

  std::size_t size() const { return slots_.size() - head_; }
  bool empty() const { return size() == 0; }
  const std::unique_ptr<Art>& operator[](std::size_t i) const { return slots_[head_ + i]; }
  const std::unique_ptr<Art>& front() const { return slots_[head_]; }
  const std::unique_ptr<Art>& back() const { return slots_.back(); }
  const_iterator begin() const { return slots_.begin() + static_cast<long>(head_); }
  const_iterator end() const { return slots_.end(); }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

  // Where a member stands (0 in front); the art must be one of these members.
  std::size_t indexOf(const Art& member) const;
  void insert(std::size_t at, std::unique_ptr<Art> art);
  void push_back(std::unique_ptr<Art> art) { insert(size(), std::move(art)); }
  std::unique_ptr<Art> take(std::size_t at);

 private:
  void makeRoomInFront();
  Storage slots_; // [0, head_) empty, then the members
  std::size_t head_ = 0;
};

// One object of the art tree. Which members matter depends on the type: groups have children,
// a clip flag and (for a layer's art group) the layer; paths have segments, closed flag and
// style; rasters have their record, matrix and pixels. The tree is changed through Document.
class Art {
 public:
  explicit Art(ArtType type);
  Art(const Art&) = delete;
  Art& operator=(const Art&) = delete;
  ~Art();

  ArtType type() const { return type_; }
  ObjectId id() const { return id_; }
  Art* parent() const { return parent_; }
  bool isLayer() const { return layer_.has_value(); }
  bool isGroup() const { return type_ == ArtType::Group; }

  const GroupMembers& children() const { return children_; }
  int indexInParent() const;

  // Layer (only for a layer's art group).
  LayerInfo& layer() { return *layer_; }
  const LayerInfo& layer() const { return *layer_; }

  std::uint32_t attributes = 0;
  bool clipGroup = false; // group; a layer's art group can be one too
  // Transparency: opacity from 0 to 1, and the appearance (not on a layer's art group).
  double opacity = 1;
  Appearance appearance;
  // The art's own name, "" when it has none. A layer's art group is named by its layer's title
  // instead (see nameOf); its copy, a plain group, takes the title as its name.
  std::string name;

  std::vector<Segment> segments; // path
  bool closed = false;
  PathStyle style;

  RasterRecord raster; // raster
  Matrix rasterMatrix;
  std::vector<std::uint8_t> pixels;

  // The opacity mask: a group of art whose luminance sets this art's opacity (white opaque, black
  // and where the mask draws nothing transparent), or null. Its art is art of the document, found
  // by id like any other, but it is no child of anything: the mask group has no parent and no
  // siblings, and its owner is the art it masks. Moving the art does not move its mask.
  const Art* opacityMask() const { return mask_.get(); }
  Art* opacityMask() { return mask_.get(); }
  Art* maskOwner() const { return owner_; } // for the mask group, the art it masks; else null
  // The group or art this lies in: its parent, or for a mask group the art it masks.
  Art* container() const { return parent_ ? parent_ : owner_; }

  // Deep copy with the same ids (layer information and opacity mask kept).
  std::unique_ptr<Art> clone() const;

 private:
  friend class Document;
  friend class TransparencyFlattener;
  friend std::unique_ptr<Art> expandedAppearance(const Art& art);
  ArtType type_;
  ObjectId id_ = 0;
  Art* parent_ = nullptr;
  Art* owner_ = nullptr;
  std::unique_ptr<Art> mask_;
  std::optional<LayerInfo> layer_;
  GroupMembers children_;
  std::size_t slot_ = 0; // in the parent's GroupMembers, which keeps it
  friend class GroupMembers;
};

// Placement of a new or moved object relative to a reference object.
enum class Placement : int {
  Above = 1,        // just above the reference, in the same group
  Below = 2,        // just below the reference, in the same group
  InsideTop = 3,    // inside the reference group, above its other contents
  InsideBottom = 4, // inside the reference group, below its other contents
  AboveAll = 5,     // no reference: on top of the current layer (art) or of all layers (layer)
};

// A refused change: a bad placement or reference, or an object of the wrong kind.
class DocumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Document {
 public:
  // An empty US-letter RGB document with one layer "Layer 1" and no crop box.
  Document();
  // Snapshot: a deep copy that keeps every id.
  Document(const Document& other);
  Document& operator=(const Document& other);
  ~Document();

  // Object by object: setup, custom colours, the whole layer and art tree, the current layer.
  // Ids are not compared. describeDifference answers the first difference in words, or "".
  bool operator==(const Document& other) const;
  bool operator!=(const Document& other) const { return !(*this == other); }
  static std::string describeDifference(const Document& a, const Document& b);

  // Setup. The artboard runs from the negated ruler origin over its size.
  Point artboardSize{612, 792};
  Point rulerOrigin{0, 0};
  std::optional<Rect> cropBox;
  ColorModel colorModel = ColorModel::RGB;
  std::vector<CustomColor> customColors;
  Rect artboard() const;
  // The crop box when there is one, else the artboard.
  Rect pageBox() const;
  const CustomColor* findCustomColor(const std::string& name) const;

  // Layers.
  const Art& root() const { return *root_; }
  int layerCount() const;
  Art* layerAt(int index) const;                 // top-level, 0 = topmost; null when out of range
  static Art* firstChildLayer(const Art* layer); // null when none
  static Art* nextLayer(const Art* layer);       // next sibling layer, null after the last
  static Art* parentLayer(const Art* art);       // the layer whose group holds art, null at top
  Art* insertLayer(Art* reference, Placement placement);
  Art* currentLayer() const;
  void setCurrentLayer(Art* layer);

  // Art. Objects are found by id; a removed object's id is never found again.
  Art* find(ObjectId id) const;
  Art* newArt(ArtType type, Placement placement, Art* reference);
  void reorder(Art* art, Placement placement, Art* reference);
  // A copy of art and everything under it, with new ids; copies of layer groups become plain
  // groups that take the layer's hidden and locked state as attributes.
  Art* duplicate(const Art* art, Placement placement, Art* reference);
  void remove(Art* art); // also removes a layer with everything on it; a mask group, its mask
  // Gives art an empty opacity mask (replacing one it has) and answers the mask group; a layer's
  // art group and a mask group are refused.
  Art* addOpacityMask(Art* art);
  // Replaces art that has an appearance by a plain group in its place that draws the same (see
  // expandedAppearance), with art's name, attributes, opacity and opacity mask; answers the group,
  // or art itself when it has no appearance. The art itself leaves the document, except a clip
  // path, which clips by its outline alone: it only loses its appearance and is answered.
  Art* expandAppearance(Art* art);
  // Puts a tree made outside the document (no ids) into it with new ids; answers its top.
  Art* adopt(std::unique_ptr<Art> tree, Placement placement, Art* reference);
  // Number of objects in the tree, layer groups included, the root not.
  std::size_t objectCount() const;

 private:
  friend class TransparencyFlattener;
  // Turns the layer groups of a tree outside the document into plain groups that keep how the
  // layers showed: hidden and locked as attributes, the title as the name.
  static void unlayer(Art* tree);
  void insert(std::unique_ptr<Art> art, Placement placement, Art* reference);
  std::unique_ptr<Art> detach(Art* art);
  void index(Art* art);
  void unindex(const Art* art);
  void renumber(Art* art);
  void checkAlive(const Art* art, const char* what) const;

  std::unique_ptr<Art> root_;
  // Ids are handed out in order and never again, so the objects are found by id in an array:
  // one look for a handle's object, however large the document.
  std::vector<Art*> byId_;
  std::size_t objectCount_ = 0;
  ObjectId nextId_ = 1;
  ObjectId current_ = 0;
};

// The name the host shows for art: a layer's title for a layer's art group, else the art's name.
// An opacity mask's group stands for the mask and has no name, attributes, style or clipping of
// its own (the file has no place for them): setting one is refused (DocumentError).
const std::string& nameOf(const Art& art);
void setNameOf(Art& art, const std::string& name);

// The attributes as the host answers them. On a layer's art group, hidden and locked are the
// layer's own visibility and lock (the group keeps no attributes of its own) and it is never a
// clip path. setAttributesOf changes the bits under the mask to those of value; it refuses
// (DocumentError, nothing changes) a bit other than locked, hidden and clip path, and the clip path
// bit on a layer's art group or a raster.
std::uint32_t attributesOf(const Art& art);
void setAttributesOf(Art& art, std::uint32_t mask, std::uint32_t value);

// Whether the layer holds any art: an object other than a layer at any depth (the art of its
// sublayers counts, empty sublayers do not).
bool layerHasArt(const Art& layer);

// Geometric bounds: the exact extent of the curves (control points only where the curve reaches
// them), of a raster's transformed pixel area, of a group's members; a clip group's bounds are its
// clip path's. Empty groups, hidden members and paths without segments add nothing; an object
// with nothing in it has no bounds.
std::optional<Rect> bounds(const Art& art);

// Plain art, made outside any document, that draws what art's appearance draws: a group whose
// members are copies of art (for a path, one path per paint field, its own fill and stroke first),
// moved by each effect's offset, in the order the appearance paints them. The copies keep no
// name, attribute, opacity or mask: those stay with whoever takes art's place. Art without an
// appearance gives a group holding one copy of it.
std::unique_ptr<Art> expandedAppearance(const Art& art);

// The style of art as the host's art style suites see it, and setting it: refused (DocumentError)
// for a layer's art group with anything but the plain style, for paint fields on art that is not
// a path, and for an opacity outside 0..1 or a number that is not finite.
ArtStyle styleOf(const Art& art);
void setStyleOf(Art& art, const ArtStyle& style);

// Where art paints, at least: its bounds grown by its strokes (half the width, times the miter
// limit for mitred joins, at least 1.5 for projecting caps) and covering what its appearance
// draws; a clip path's are its outline's, and a clip group's its clip path's. For pictures,
// flattening and whatever must not miss art that paints somewhere; none when art paints nothing
// visible.
std::optional<Rect> paintedBounds(const Art& art);

// Moves every path point and raster matrix under art by m. Stroke widths and dash lengths are
// multiplied by lineScale when scaleLines is set. Effect offsets turn with the art (the linear
// part of m), extra strokes scale like the art's own. Opacity masks stay where they are.
void transform(Art& art, const Matrix& m, bool scaleLines = false, double lineScale = 1);

// Closed outlines as segment lists, the way the host's shape tools make them, starting at the
// top (oval) or the top-left corner (rectangle) and running clockwise unless reversed.
std::vector<Segment> ovalSegments(const Rect& box, bool reversed);
std::vector<Segment> rectSegments(const Rect& box, bool reversed);

// Display colour (0..1 RGB) of a colour in the document; CMYK is converted naively
// (r = (1 - c)(1 - k) ...), a custom colour through its process colour at the tint (CMYK and gray
// components scaled toward no ink, RGB toward white). A custom colour the document does not know,
// and none, answer nullopt.
std::optional<std::array<double, 3>> displayRGB(const Color& color, const Document* document);
// The gray, RGB or CMYK colour a colour is made of: itself, or a custom colour's process colour at
// its tint (scaled as for the display colour). None and unknown custom colours answer nullopt.
std::optional<Color> processColor(const Color& color, const Document* document);

// Objects alive now, for leak checks.
long liveArtCount();
long liveDocumentCount();

} // namespace edgehost
