#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/SAX2.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <initializer_list>
#include <sstream>

#include "edgehost/document_io.h"
#include "format.h"

namespace edgehost {

namespace {

using namespace document_format;

// ------------------------------------------------------------------------------------------
// Base64, independent of the C locale (a Qt application changes it).

// The pixels from their base64, or what is wrong with it: whitespace may come anywhere, and the
// text is whole groups of four characters, the last padded with "=".
const char* fromBase64(const char* text, std::size_t size, std::vector<std::uint8_t>& out) {
  static const auto values = [] {
    std::array<std::int8_t, 256> v;
    v.fill(-1);
    for (int i = 0; i < 64; ++i) v[static_cast<unsigned char>(kB64[i])] = std::int8_t(i);
    return v;
  }();
  out.reserve(size / 4 * 3);
  std::uint32_t acc = 0;
  int bits = 0;
  std::size_t symbols = 0;
  std::size_t pad = 0;
  for (const char* at = text; at != text + size; ++at) {
    const char ch = *at;
    if (ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t') continue;
    if (ch == '=') {
      ++pad;
      continue;
    }
    const int value = values[static_cast<unsigned char>(ch)];
    if (value < 0 || pad) return "the raster's pixels are not valid base64";
    ++symbols;
    acc = (acc << 6) | std::uint32_t(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(std::uint8_t((acc >> bits) & 0xff));
    }
  }
  if ((symbols + pad) % 4 != 0 || pad > 2)
    return "the raster's base64 is not whole groups of four characters";
  return nullptr;
}

// ------------------------------------------------------------------------------------------
// Reading

// Reads the file's elements into the document as libxml2's parser makes them. The large parts of
// a file, layers and groups, are read one member at a time: a layer or group once its start tag
// has come, any other member once it has ended, and then freed, so only the member being read is
// held as a tree (a path with its segments, a raster with its pixels): libxml2's tree of a whole
// file takes some twenty times the file's size. libxml2's own stream reader is not used: it feeds
// its parser in small pieces and rescans a start tag for each piece past 10 MB.
class Reader {
 public:
  explicit Reader(Document& doc) : doc_(doc) {}

  // The root element, its start tag alone; its members follow through started and ended.
  void readRoot(xmlNode* root) {
    if (std::strcmp(name(root), kRootName) != 0)
      fail(root, std::string("the root element must be <") + kRootName + ">");
    allow(root, {"version", "color-model"});
    long version = integer(root, "version", kFormatVersion);
    if (version != kFormatVersion) fail(root, "unsupported format version " + std::to_string(version));
    std::string model = text(root, "color-model", "rgb");
    if (model == "gray")
      doc_.colorModel = ColorModel::Gray;
    else if (model == "rgb")
      doc_.colorModel = ColorModel::RGB;
    else if (model == "cmyk")
      doc_.colorModel = ColorModel::CMYK;
    else
      fail(root, "unknown colour model " + quotedPrefix(model));

    // The default document's layer goes once the file's own are read.
    placeholder_ = doc_.layerAt(0);
    eachChild(root, true, [this](xmlNode* n, bool streamed) {
      std::string what = name(n);
      if (what == "artboard") {
        if (sawArtboard_) fail(n, "a document has one <artboard>");
        leaf(n);
        allow(n, {"width", "height", "origin-x", "origin-y"});
        doc_.artboardSize = {number(n, "width"), number(n, "height")};
        if (doc_.artboardSize.x <= 0 || doc_.artboardSize.y <= 0)
          fail(n, "the artboard needs a size above 0");
        doc_.rulerOrigin = {number(n, "origin-x", 0), number(n, "origin-y", 0)};
        sawArtboard_ = true;
      } else if (what == "crop-box") {
        if (sawCropBox_) fail(n, "a document has one <crop-box>");
        sawCropBox_ = true;
        leaf(n);
        doc_.cropBox = rect(n);
      } else if (what == "custom-color") {
        allow(n, {"name"});
        CustomColor c;
        c.name = text(n, "name");
        if (doc_.findCustomColor(c.name))
          fail(n, "custom colour " + quotedPrefix(c.name) + " is defined twice");
        c.process = colorChild(n, false);
        if (c.process.kind == ColorKind::None) fail(n, "a custom colour needs a gray, rgb or cmyk value");
        doc_.customColors.push_back(c);
      } else if (what == "layer") {
        readLayer(n, streamed, nullptr);
      } else {
        fail(n, "unexpected " + tag(what) + " in the document");
      }
    });
  }

  // After the root element's end.
  void finish(xmlNode* root) {
    if (!sawArtboard_) fail(root, "the document has no <artboard>");
    if (doc_.layerCount() == 1) fail(root, "the document has no <layer>");
    doc_.remove(placeholder_);
    for (auto& check : customChecks_) check();
    for (const auto& layer : doc_.root().children()) checkCopies(*layer, 1);
    if (current_) doc_.setCurrentLayer(current_);
  }

  // An element has started: the root, or a layer or group among the members of the one being
  // read, is read now; any other element when it ends.
  void started(xmlNode* n) {
    if (!rootSeen_) {
      rootSeen_ = true;
      readRoot(n);
    } else if (!open_.empty() && n->parent == open_.back().node) {
      dropText(open_.back().node);
      if (streamsItsMembers(n)) open_.back().each(n, true);
    }
  }

  // An element has ended. Answers whether it is read and can go.
  bool ended(xmlNode* n) {
    if (open_.empty()) return false;
    if (n == open_.back().node) {
      dropText(n);
      open_.pop_back();
      if (open_.empty()) {
        finish(n);
        return false; // the root, freed with libxml2's document
      }
      return true;
    }
    if (n->parent != open_.back().node) return false; // inside a member still being made
    open_.back().each(n, false);
    return true;
  }

 private:
  static bool element(xmlNode* n) { return n->type == XML_ELEMENT_NODE; }
  static const char* name(xmlNode* n) { return reinterpret_cast<const char*>(n->name); }

  // "<name>", a long name cut short.
  static std::string tag(const std::string& name) {
    const std::string q = quotedPrefix(name);
    return "<" + q.substr(1, q.find('"', 1) - 1) + ">" + q.substr(q.find('"', 1) + 1);
  }

  // Only a raster holds text, its pixels: text anywhere else is a fault, whitespace is not.
  static void noText(xmlNode* k, xmlNode* parent) {
    if ((k->type != XML_TEXT_NODE && k->type != XML_CDATA_SECTION_NODE) || xmlIsBlankNode(k)) return;
    std::string text = k->content ? reinterpret_cast<const char*>(k->content) : "";
    text.erase(0, text.find_first_not_of(" \t\r\n"));
    text.erase(text.find_last_not_of(" \t\r\n") + 1);
    fail(k, "unexpected text " + quotedPrefix(text) + " in " + tag(name(parent)));
  }

  // Calls each(child) for the elements inside n, in order, refusing text between them.
  template <class Each>
  static void eachElement(xmlNode* n, Each&& each) {
    for (xmlNode* k = n->children; k; k = k->next) {
      if (element(k))
        each(k);
      else
        noText(k, n);
    }
  }

  // An element that holds nothing.
  static void leaf(xmlNode* n) {
    eachElement(n, [n](xmlNode* k) { fail(k, "unexpected " + tag(name(k)) + " in " + tag(name(n))); });
  }

  [[noreturn]] static void fail(xmlNode* n, const std::string& what) {
    failAt(n ? xmlGetLineNo(n) : 0, what);
  }
  [[noreturn]] static void failAt(long line, const std::string& what) {
    throw DocumentFileError("line " + std::to_string(line) + ": " + what);
  }

  // Layers and groups are read member by member as they come; any other element whole.
  static bool streamsItsMembers(xmlNode* n) {
    return std::strcmp(name(n), "layer") == 0 || std::strcmp(name(n), "group") == 0;
  }

  // Calls each(child, streamed) for every element inside n, in order. With streamed, n is an
  // element whose start tag alone has come, and its children are still to come, through started
  // and ended: a layer or group as its start tag alone (streamed true: its members are still to
  // come in turn), any other element as a whole tree, gone once each returns.
  template <class Each>
  void eachChild(xmlNode* n, bool streamed, Each&& each) {
    if (!streamed) {
      eachElement(n, [&](xmlNode* k) { each(k, false); });
      return;
    }
    open_.push_back({n, std::forward<Each>(each)});
  }

  // The text read so far between the members of n, whitespace or refused, goes.
  static void dropText(xmlNode* n) {
    for (xmlNode* k = n->children; k;) {
      xmlNode* next = k->next;
      if (!element(k)) {
        noText(k, n);
        xmlUnlinkNode(k);
        xmlFreeNode(k);
      }
      k = next;
    }
  }

  struct Open {
    xmlNode* node;
    std::function<void(xmlNode*, bool)> each;
  };
  std::vector<Open> open_; // the root, layers and groups being read, innermost last
  bool rootSeen_ = false;
  bool sawArtboard_ = false, sawCropBox_ = false;
  Art* placeholder_ = nullptr;

 private:
  static void allow(xmlNode* n, std::initializer_list<const char*> names) {
    allowList(n, std::vector<const char*>(names));
  }

  static void allowList(xmlNode* n, const std::vector<const char*>& names) {
    for (xmlAttr* a = n->properties; a; a = a->next) {
      bool known = false;
      for (const char* k : names)
        known = known || std::strcmp(k, reinterpret_cast<const char*>(a->name)) == 0;
      if (!known)
        fail(n, "unknown attribute " + quotedPrefix(reinterpret_cast<const char*>(a->name)) + " on " +
                    tag(name(n)));
    }
  }

  static std::optional<std::string> attr(xmlNode* n, const char* key) {
    xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(key));
    if (!v) return std::nullopt;
    std::string s(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return s;
  }

  static std::string text(xmlNode* n, const char* key, std::optional<std::string> fallback = {}) {
    auto v = attr(n, key);
    if (v) return *v;
    if (fallback) return *fallback;
    fail(n, std::string("<") + name(n) + "> needs the attribute \"" + key + "\"");
  }

  static double parseNumber(xmlNode* n, const std::string& s, const char* key) {
    double v = 0;
    const char* b = s.data();
    const char* e = b + s.size();
    while (b < e && *b == ' ') ++b;
    if (b < e && *b == '+' && !(b + 1 < e && b[1] == '-')) ++b; // "+-1" stays refused
    auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc() || r.ptr != e || !std::isfinite(v))
      fail(n, std::string("\"") + key + "\" is not a finite number: " + quotedPrefix(s));
    return v;
  }

  static double number(xmlNode* n, const char* key, std::optional<double> fallback = {}) {
    auto v = attr(n, key);
    if (!v) {
      if (fallback) return *fallback;
      fail(n, std::string("<") + name(n) + "> needs the attribute \"" + key + "\"");
    }
    return parseNumber(n, *v, key);
  }

  static long integer(xmlNode* n, const char* key, std::optional<long> fallback = {}) {
    double v = number(n, key, fallback ? std::optional<double>(double(*fallback)) : std::nullopt);
    if (v != std::floor(v) || std::abs(v) > 2147483647.0)
      fail(n, std::string("\"") + key + "\" must be a whole number");
    return static_cast<long>(v);
  }

  static std::vector<double> numbers(xmlNode* n, const char* key, std::size_t count) {
    std::vector<double> out;
    std::string s = text(n, key);
    std::istringstream in(s);
    std::string word;
    while (in >> word) out.push_back(parseNumber(n, word, key));
    if (count && out.size() != count)
      fail(n, std::string("\"") + key + "\" needs " + std::to_string(count) + " numbers");
    return out;
  }

  static bool flag(xmlNode* n, const char* key, bool fallback) {
    auto v = attr(n, key);
    if (!v) return fallback;
    if (*v == "true" || *v == "1") return true;
    if (*v == "false" || *v == "0") return false;
    fail(n, std::string("\"") + key + "\" must be true or false");
  }

  static Rect rect(xmlNode* n) {
    allow(n, {"left", "bottom", "right", "top"});
    Rect r{number(n, "left"), number(n, "bottom"), number(n, "right"), number(n, "top")};
    if (r.right < r.left || r.top < r.bottom)
      fail(n, "the box's right and top must not be below its left and bottom");
    return r;
  }

  Color color(xmlNode* n, bool customAllowed) {
    leaf(n);
    const Color c = colorValue(n, customAllowed);
    if (const char* problem = colorProblem(c)) fail(n, problem);
    return c;
  }

  Color colorValue(xmlNode* n, bool customAllowed) {
    std::string what = name(n);
    if (what == "none") {
      allow(n, {});
      return Color::none();
    }
    if (what == "gray") {
      allow(n, {"level"});
      return Color::gray(number(n, "level"));
    }
    if (what == "rgb") {
      allow(n, {"r", "g", "b"});
      return Color::rgb(number(n, "r"), number(n, "g"), number(n, "b"));
    }
    if (what == "cmyk") {
      allow(n, {"c", "m", "y", "k"});
      return Color::cmyk(number(n, "c"), number(n, "m"), number(n, "y"), number(n, "k"));
    }
    if (what == "custom" && customAllowed) {
      allow(n, {"name", "tint"});
      Color c = Color::custom(text(n, "name"), number(n, "tint", 1));
      // Custom colours may be defined after their first use; check once all are read.
      customChecks_.push_back([this, line = long(xmlGetLineNo(n)), c] {
        if (!doc_.findCustomColor(c.name))
          failAt(line, "custom colour " + quotedPrefix(c.name) + " is not defined");
      });
      return c;
    }
    fail(n, "unexpected " + tag(what) + " where a colour belongs");
  }

  // The one colour element inside n, or none when there is none.
  Color colorChild(xmlNode* n, bool customAllowed) {
    Color c;
    bool seen = false;
    eachElement(n, [&](xmlNode* k) {
      if (seen) fail(k, tag(name(n)) + " holds one colour");
      c = color(k, customAllowed);
      seen = true;
    });
    return c;
  }

  void readLayer(xmlNode* n, bool streamed, Art* parent) {
    allow(n, {"title", "visible", "locked", "printed", "current", "clip"});
    Art* layer = parent ? doc_.insertLayer(parent, Placement::InsideBottom)
                        : doc_.insertLayer(doc_.layerAt(doc_.layerCount() - 1), Placement::Below);
    LayerInfo& info = layer->layer();
    info.title = text(n, "title", std::string());
    info.visible = flag(n, "visible", true);
    info.locked = flag(n, "locked", false);
    info.printed = flag(n, "printed", true);
    layer->clipGroup = flag(n, "clip", false);
    if (flag(n, "current", false)) {
      if (current_) fail(n, "only one layer can be current");
      current_ = layer;
    }
    readMembers(n, streamed, layer);
  }

  void readMembers(xmlNode* n, bool streamed, Art* group) {
    eachChild(n, streamed, [this, group](xmlNode* k, bool streamedChild) {
      std::string what = name(k);
      if (what == "layer") {
        if (!group->isLayer()) fail(k, "a <layer> can only be inside another <layer>");
        readLayer(k, streamedChild, group);
      } else if (what == "opacity-mask" || what == "appearance") {
        if (group->isLayer() || group->maskOwner())
          fail(k, "<" + what + "> belongs to a group, path or raster");
        readExtra(k, group);
      } else if (what == "group") {
        allow(k, {"clip", "hidden", "locked", "clip-path", "name", "opacity"});
        Art* g = doc_.newArt(ArtType::Group, Placement::InsideBottom, group);
        g->clipGroup = flag(k, "clip", false);
        readCommon(k, g);
        readMembers(k, streamedChild, g);
      } else if (what == "path") {
        readPath(k, doc_.newArt(ArtType::Path, Placement::InsideBottom, group));
      } else if (what == "raster") {
        readRaster(k, doc_.newArt(ArtType::Raster, Placement::InsideBottom, group));
      } else {
        fail(k, "unexpected " + tag(what) + " in a layer or group");
      }
    });
  }

  // What every art element may carry: its attributes, its name and its opacity.
  static void readCommon(xmlNode* n, Art* art) {
    std::uint32_t a = 0;
    if (flag(n, "hidden", false)) a |= kAttrHidden;
    if (flag(n, "locked", false)) a |= kAttrLocked;
    if (flag(n, "clip-path", false)) a |= kAttrClipPath;
    art->attributes = a;
    art->name = text(n, "name", std::string());
    art->opacity = number(n, "opacity", 1);
    if (art->opacity < 0 || art->opacity > 1) fail(n, "\"opacity\" runs from 0 to 1");
  }

  // Offset copies multiply what lies under them, nested appearances multiply again: a file may
  // not ask for more than this many copies of any one object, so that drawing it stays quick.
  static constexpr double kMostCopies = 4096;

  void checkCopies(const Art& art, double copies) {
    const Appearance& ap = art.appearance;
    copies *= double(ap.before.size() + 1) * double(ap.after.size() + 1) * double(ap.paint.size() + 1);
    if (copies > kMostCopies)
      throw DocumentFileError("an appearance asks for more than " + std::to_string(long(kMostCopies)) +
                              " copies of one object, nested ones included");
    for (const auto& child : art.children()) checkCopies(*child, copies);
    if (art.opacityMask()) checkCopies(*art.opacityMask(), copies);
  }

  // An <opacity-mask> or <appearance> of art, one of each.
  void readExtra(xmlNode* n, Art* art) {
    allow(n, {});
    if (std::strcmp(name(n), "opacity-mask") == 0) {
      if (art->opacityMask()) fail(n, "art has one <opacity-mask>");
      readMembers(n, false, doc_.addOpacityMask(art));
      return;
    }
    if (!art->appearance.empty()) fail(n, "art has one <appearance>");
    Appearance& ap = art->appearance;
    eachElement(n, [&](xmlNode* k) {
      std::string what = name(k);
      if (what == "effect") {
        leaf(k);
        allow(k, {"when", "dx", "dy"});
        std::string when = text(k, "when");
        if (when != "before" && when != "after") fail(k, "an effect comes \"before\" or \"after\" the paint");
        (when == "before" ? ap.before : ap.after).push_back({number(k, "dx", 0), number(k, "dy", 0)});
      } else if (what == "fill" || what == "stroke") {
        if (art->type() != ArtType::Path) fail(k, "only a path has paint fields");
        PaintField f;
        f.isStroke = what == "stroke";
        if (f.isStroke)
          readStroke(k, f.stroke, {});
        else
          readFill(k, f.fill, {});
        ap.paint.push_back(f);
      } else {
        fail(k, "unexpected " + tag(what) + " in an appearance");
      }
    });
    if (ap.empty()) fail(n, "an <appearance> holds effects or paint fields");
  }

  void readFill(xmlNode* k, FillStyle& f, std::initializer_list<const char*> more) {
    std::vector<const char*> names{"overprint"};
    names.insert(names.end(), more);
    allowList(k, names);
    f.overprint = flag(k, "overprint", false);
    f.color = colorChild(k, true);
  }

  void readStroke(xmlNode* k, StrokeStyle& s, std::initializer_list<const char*> more) {
    std::vector<const char*> names{"overprint", "width", "dash", "dash-offset", "cap", "join", "miter"};
    names.insert(names.end(), more);
    allowList(k, names);
    s.overprint = flag(k, "overprint", false);
    s.width = number(k, "width", s.width);
    if (attr(k, "dash")) s.dash = numbers(k, "dash", 0);
    s.dashOffset = number(k, "dash-offset", 0);
    s.cap = int(integer(k, "cap", 0));
    s.join = int(integer(k, "join", 0));
    s.miterLimit = number(k, "miter", s.miterLimit);
    if (const char* problem = strokeProblem(s)) fail(k, problem);
    s.color = colorChild(k, true);
  }

  void readPath(xmlNode* n, Art* path) {
    allow(n, {"closed", "even-odd", "clip", "lock-clip", "resolution", "hidden", "locked", "clip-path",
              "name", "opacity"});
    readCommon(n, path);
    path->closed = flag(n, "closed", false);
    PathStyle& st = path->style;
    st.evenOdd = flag(n, "even-odd", false);
    st.clip = flag(n, "clip", false);
    st.lockClip = flag(n, "lock-clip", false);
    st.resolution = number(n, "resolution", PathStyle().resolution);
    bool fillSeen = false, strokeSeen = false;
    eachElement(n, [&](xmlNode* k) {
      std::string what = name(k);
      if (what == "seg") {
        leaf(k);
        allow(k, {"x", "y", "in-x", "in-y", "out-x", "out-y", "corner"});
        Segment s;
        s.p = {number(k, "x"), number(k, "y")};
        s.in = {number(k, "in-x", s.p.x), number(k, "in-y", s.p.y)};
        s.out = {number(k, "out-x", s.p.x), number(k, "out-y", s.p.y)};
        s.corner = flag(k, "corner", false);
        path->segments.push_back(s);
      } else if (what == "fill") {
        if (fillSeen) fail(k, "a path has one <fill>");
        fillSeen = true;
        st.fillPaint = flag(k, "paint", true);
        readFill(k, st.fill, {"paint"});
      } else if (what == "stroke") {
        if (strokeSeen) fail(k, "a path has one <stroke>");
        strokeSeen = true;
        st.strokePaint = flag(k, "paint", true);
        readStroke(k, st.stroke, {"paint"});
      } else if (what == "opacity-mask" || what == "appearance") {
        readExtra(k, path);
      } else {
        fail(k, "unexpected " + tag(what) + " in a path");
      }
    });
  }

  static int spaceCode(xmlNode* n, const std::string& s) {
    if (s == "gray") return 0;
    if (s == "rgb") return 1;
    if (s == "cmyk") return 2;
    fail(n, "unknown raster colour space " + quotedPrefix(s));
  }

  void readRaster(xmlNode* n, Art* raster) {
    allow(n, {"space", "bits", "bounds", "byte-width", "flags", "extra", "matrix", "hidden", "locked",
              "clip-path", "name", "opacity"});
    readCommon(n, raster);
    RasterRecord& r = raster->raster;
    r.colorSpace = spaceCode(n, text(n, "space"));
    r.bitsPerPixel = int(integer(n, "bits"));
    if (r.bitsPerPixel != 1 && (r.bitsPerPixel % 8 != 0 || r.bitsPerPixel < 8 || r.bitsPerPixel > 40))
      fail(n, "\"bits\" must be 1 or a whole number of bytes per pixel up to 5");
    std::vector<double> b = numbers(n, "bounds", 4);
    for (double v : b)
      if (v != std::floor(v) || v < 0 || v > 32767) fail(n, "raster bounds are whole pixels from 0 to 32767");
    r.top = int(b[0]);
    r.left = int(b[1]);
    r.bottom = int(b[2]);
    r.right = int(b[3]);
    if (r.rows() < 0 || r.columns() < 0) fail(n, "raster bounds run top, left, bottom, right");
    long natural = r.bitsPerPixel == 1 ? (r.columns() + 7) / 8 : long(r.columns()) * (r.bitsPerPixel / 8);
    r.byteWidth = int(integer(n, "byte-width", natural));
    if (r.byteWidth < natural) fail(n, "\"byte-width\" is too small for a row of pixels");
    r.flags = int(integer(n, "flags", 0));
    r.extra = int(integer(n, "extra", 0));
    std::vector<double> m = numbers(n, "matrix", 6);
    raster->rasterMatrix = {m[0], m[1], m[2], m[3], m[4], m[5]};
    // The raster's own text, not that of its opacity mask; read where it lies when it is one piece,
    // as it is when the host wrote it.
    std::vector<const char*> pieces;
    for (xmlNode* k = n->children; k; k = k->next)
      if ((k->type == XML_TEXT_NODE || k->type == XML_CDATA_SECTION_NODE) && k->content)
        pieces.push_back(reinterpret_cast<const char*>(k->content));
    std::string joined;
    if (pieces.size() > 1)
      for (const char* piece : pieces) joined += piece;
    const char* data = pieces.size() == 1 ? pieces[0] : joined.c_str();
    if (const char* problem = fromBase64(data, std::strlen(data), raster->pixels)) fail(n, problem);
    std::size_t want = std::size_t(r.rows()) * std::size_t(r.byteWidth);
    if (raster->pixels.size() != want)
      fail(n, "the raster holds " + std::to_string(raster->pixels.size()) +
                  " bytes of pixels, its bounds need " + std::to_string(want));
    for (xmlNode* k = n->children; k; k = k->next) {
      if (!element(k)) continue;
      if (std::strcmp(name(k), "opacity-mask") != 0 && std::strcmp(name(k), "appearance") != 0)
        fail(k, "a raster holds only its pixels, an opacity mask and an appearance");
      readExtra(k, raster);
    }
  }

  Document& doc_;
  Art* current_ = nullptr;
  std::vector<std::function<void()>> customChecks_;
};

std::string controlsEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else if (u < 0x20 || u == 0x7F) {
      const char* const hex = "0123456789ABCDEF";
      out += std::string("\\x") + hex[u >> 4] + hex[u & 0xF];
    } else
      out += c;
  }
  return out;
}

} // namespace

std::string quotedPrefix(const std::string& text) {
  // Characters as shown, an escape counting as wide as it shows, so that control bytes cannot
  // make a message four times as long as a plain value would.
  constexpr std::size_t kShown = 40;
  std::string shown = controlsEscaped(text);
  if (shown.size() <= kShown) return "\"" + shown + "\"";
  for (std::size_t cut = std::min(text.size(), kShown);; --cut) {
    if (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) continue; // whole UTF-8 characters
    shown = controlsEscaped(text.substr(0, cut));
    if (shown.size() <= kShown) break;
  }
  return "\"" + shown + "...\" (" + std::to_string(text.size()) + " bytes)";
}

namespace {

struct ParserFree {
  void operator()(xmlParserCtxt* c) const { xmlFreeParserCtxt(c); }
};

// A text handed to libxml2 in pieces of its asking: libxml2 would copy a whole text given at
// once into a buffer of its own, and takes its size as an int.
struct Pieces {
  const char* text;
  std::size_t size;
  std::size_t at = 0;

  static int read(void* context, char* buffer, int room) {
    auto& p = *static_cast<Pieces*>(context);
    const std::size_t n = std::min(p.size - p.at, std::size_t(room));
    std::memcpy(buffer, p.text + p.at, n);
    p.at += n;
    return int(n);
  }
};

// libxml2's own check of the whole file, building nothing: a file that is not well-formed XML is
// refused for that first, wherever its fault lies, with libxml2's words for it; a DTD is refused
// as soon as it begins.
// What the check finds beyond libxml2's own faults.
struct Check {
  bool dtd = false;
  int depth = 0;
  long deepAt = 0; // the line of an element nested too deep
  std::uint64_t mostText = 0;
  std::uint64_t text = 0; // the bytes of the text being read
  long longTextAt = 0;    // the line of a text that is too long

  static Check& of(void* context) {
    return *static_cast<Check*>(static_cast<xmlParserCtxt*>(context)->_private);
  }
  static long line(void* context) {
    const xmlParserCtxt* c = static_cast<xmlParserCtxt*>(context);
    return c->input ? c->input->line : 0;
  }
  static void stop(void* context, long& at) {
    at = line(context);
    xmlStopParser(static_cast<xmlParserCtxt*>(context));
  }
  static void characters(void* context, const xmlChar*, int size) {
    Check& c = of(context);
    c.text += std::uint64_t(size);
    if (c.text > c.mostText && !c.longTextAt) stop(context, c.longTextAt);
  }
};

// libxml2's own check of the whole file, building nothing: a file that is not well-formed XML is
// refused for that first, wherever its fault lies, with libxml2's words for it; a DTD is refused
// as soon as it begins. As libxml2 reads with XML_PARSE_HUGE, the bounds on nesting and on one
// text are the host's own here: the nesting libxml2 allows by default, and a text set by the
// document limit rather than libxml2's 10 MB (a photo of 1,700 by 1,700 pixels takes 11.6 MB).
void checkWellFormed(const char* xml, std::size_t size, int options) {
  std::unique_ptr<xmlParserCtxt, ParserFree> ctxt(xmlNewParserCtxt());
  if (!ctxt) throw DocumentFileError("out of memory");
  Check check;
  check.mostText = mostTextBytes(documentFileLimit());
  xmlSAXHandler sax{};
  sax.initialized = XML_SAX2_MAGIC;
  sax.internalSubset = [](void* c, const xmlChar*, const xmlChar*, const xmlChar*) {
    Check::of(c).dtd = true;
    xmlStopParser(static_cast<xmlParserCtxt*>(c));
  };
  sax.startElementNs = [](void* c, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int,
                          int, const xmlChar**) {
    Check& check = Check::of(c);
    check.text = 0;
    if (++check.depth > kMostLevels && !check.deepAt) Check::stop(c, check.deepAt);
  };
  sax.endElementNs = [](void* c, const xmlChar*, const xmlChar*, const xmlChar*) {
    Check& check = Check::of(c);
    check.text = 0;
    --check.depth;
  };
  sax.characters = Check::characters;
  sax.cdataBlock = Check::characters;
  *ctxt->sax = sax;
  ctxt->_private = &check;
  ctxt->replaceEntities = 0;
  Pieces pieces{xml, size};
  xmlDoc* nothing =
      xmlCtxtReadIO(ctxt.get(), Pieces::read, nullptr, &pieces, "document.xml", "UTF-8", options);
  if (nothing) xmlFreeDoc(nothing); // no handler makes a tree; this is for safety only
  if (check.dtd) throw DocumentFileError("a document file must not have a DTD");
  if (check.deepAt)
    throw DocumentFileError("line " + std::to_string(check.deepAt) + ": elements are nested more than " +
                            std::to_string(kMostLevels) + " deep");
  if (check.longTextAt)
    throw DocumentFileError("line " + std::to_string(check.longTextAt) + ": a text is " +
                            largerThanTheHostReads(check.mostText) + " in one piece");
  if (!ctxt->wellFormed) {
    const xmlError* e = xmlCtxtGetLastError(ctxt.get());
    std::string msg = e && e->message ? e->message : "not well-formed XML";
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
    throw DocumentFileError("line " + std::to_string(e ? e->line : 0) + ": " + msg);
  }
}

// The second reading, once the text is known to be well-formed: libxml2 builds the tree as it
// parses, and the reader takes each member from it as it comes and frees it.
void readWellFormed(Document& doc, const char* xml, std::size_t size, int options) {
  std::unique_ptr<xmlParserCtxt, ParserFree> ctxt(xmlNewParserCtxt());
  if (!ctxt) throw DocumentFileError("out of memory");
  struct Reading {
    Reader reader;
    std::exception_ptr failure; // thrown in a handler, thrown again once libxml2 has returned
  } reading{Reader(doc), nullptr};
  xmlSAXHandler sax{};
  xmlSAXVersion(&sax, 2);
  sax.startElementNs = [](void* c, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                          int namespaces, const xmlChar** namespaceList, int attributes, int defaulted,
                          const xmlChar** attributeList) {
    auto* context = static_cast<xmlParserCtxt*>(c);
    xmlSAX2StartElementNs(c, localName, prefix, uri, namespaces, namespaceList, attributes, defaulted,
                          attributeList);
    auto& r = *static_cast<Reading*>(context->_private);
    if (r.failure || !context->node) return;
    try {
      r.reader.started(context->node);
    } catch (...) {
      r.failure = std::current_exception();
      xmlStopParser(context);
    }
  };
  sax.endElementNs = [](void* c, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri) {
    auto* context = static_cast<xmlParserCtxt*>(c);
    xmlNode* n = context->node;
    xmlSAX2EndElementNs(c, localName, prefix, uri);
    auto& r = *static_cast<Reading*>(context->_private);
    if (r.failure || !n) return;
    try {
      if (r.reader.ended(n)) {
        xmlUnlinkNode(n);
        xmlFreeNode(n);
      }
    } catch (...) {
      r.failure = std::current_exception();
      xmlStopParser(context);
    }
  };
  *ctxt->sax = sax;
  ctxt->_private = &reading;
  ctxt->replaceEntities = 0;
  ctxt->linenumbers = 1;
  Pieces pieces{xml, size};
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> tree(
      xmlCtxtReadIO(ctxt.get(), Pieces::read, nullptr, &pieces, "document.xml", "UTF-8", options),
      &xmlFreeDoc);
  if (reading.failure) std::rethrow_exception(reading.failure);
  if (!ctxt->wellFormed || !tree) { // the check before has passed: this is for safety only
    const xmlError* e = xmlCtxtGetLastError(ctxt.get());
    throw DocumentFileError("line " + std::to_string(e ? e->line : 0) + ": " +
                            (e && e->message ? e->message : "the file cannot be read"));
  }
}

constexpr std::uint64_t kDefaultFileLimit = std::uint64_t(8) << 30;
std::atomic<std::uint64_t> fileLimit{kDefaultFileLimit};

} // namespace

std::uint64_t documentFileLimit() {
  return fileLimit.load();
}

std::uint64_t setDocumentFileLimit(std::uint64_t bytes) {
  return fileLimit.exchange(bytes);
}

std::unique_ptr<Document> parseDocument(const std::string& xml) {
  if (xml.size() > documentFileLimit())
    throw DocumentFileError("the document is " + largerThanTheHostReads(documentFileLimit()));
  xmlInitParser();
  // Entities are never substituted and nothing is loaded from outside, whatever the process's
  // libxml2 defaults are; libxml2's own messages go into the error text, not to standard error.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE;
  // A UTF-8 byte order mark is left out: libxml2 takes it for text when told the encoding.
  const std::size_t start = xml.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  checkWellFormed(xml.data() + start, xml.size() - start, options);
  auto doc = std::make_unique<Document>();
  try {
    readWellFormed(*doc, xml.data() + start, xml.size() - start, options);
  } catch (const DocumentError& e) {
    throw DocumentFileError(e.what());
  }
  return doc;
}

std::unique_ptr<Document> loadDocument(const std::string& path) {
  struct File {
    int fd;
    ~File() {
      if (fd >= 0) ::close(fd);
    }
  } const file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  const int fd = file.fd;
  if (fd < 0) throw DocumentFileError("cannot open " + path + ": " + std::strerror(errno));
  // The file's bytes once, in a string of their size: a large file is not held twice. The limit
  // holds for the bytes as they come, whatever size the file gave: a device or a growing file
  // stops there.
  const std::uint64_t limit = documentFileLimit();
  auto tooLarge = [&] {
    return DocumentFileError(path + ": the document file is " + largerThanTheHostReads(limit));
  };
  std::string text;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    if (std::uint64_t(info.st_size) > limit) throw tooLarge();
    text.reserve(std::size_t(info.st_size));
  }
  char chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw DocumentFileError("cannot read " + path + ": " + std::strerror(errno));
    if (n == 0) break;
    if (text.size() + std::uint64_t(n) > limit) throw tooLarge();
    text.append(chunk, std::size_t(n));
  }
  try {
    return parseDocument(text);
  } catch (const DocumentFileError& e) {
    throw DocumentFileError(path + ": " + e.what());
  }
}

} // namespace edgehost
