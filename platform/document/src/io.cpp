/*
 * Reads and writes documents as XML. loadDocument brings the file into memory and parseDocument
 * goes over it twice: checkWellFormed builds nothing and refuses broken XML or a DTD, then Reader
 * pulls elements from a libxml2 stream into a new Document. Saving runs the other way: Writer
 * walks the document, XmlText turns its calls into text, and replaceFileWith puts the pieces into
 * a temporary file that takes the old one's place at the end. Reader and Writer share element
 * names, attribute names and defaults, because Writer leaves out many values that Reader would
 * fill in by itself.
 */
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlreader.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <set>
#include <sstream>

#include "edgehost/document_io.h"

namespace edgehost {

namespace {

// Writer opens the file with this tag and readRoot refuses any other, so changing it makes earlier
// files unreadable.
const char* const kRootName = "edgehost-document";
// Larger files are refused before they are read.
constexpr std::size_t kMostFileBytes = 512u * 1024 * 1024;
// The one version readRoot accepts. A root element without a version counts as this one too, so
// raising the number changes how such files are taken.
const int kFormatVersion = 1;

// ------------------------------------------------------------------------------------------
// Numbers and base64, independent of the C locale (a Qt application changes it).

std::string num(double v) {
  // Without a precision, to_chars gives the shortest digits that read back as the same double, so
  // saving and loading does not drift. That form fits well within 64 characters, which is why the
  // result's error code is not looked at.
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// An int converts equally well to double and to long, so callers with an int cast it to long to
// pick this overload.
std::string num(long v) {
  return std::to_string(v);
}

mode_t currentUmask() {
  const mode_t mask = ::umask(0); // the only way to read it is to set it
  ::umask(mask);
  return mask;
}

const char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string toBase64(const std::vector<std::uint8_t>& data) {
  std::string out;
  // Four characters for three bytes, rounded up, and a line break for every 57 bytes: 100 bytes
  // reserve 136 + 1 + 2 = 139 characters.
  out.reserve((data.size() + 2) / 3 * 4 + data.size() / 57 + 2);
  std::size_t line = 0;
  for (std::size_t i = 0; i < data.size(); i += 3) {
    // Three bytes form 24 bits, cut into four groups of six. Missing bytes stay zero and their
    // characters become '=': the single byte 0x4D gives 19 and 16, written as "TQ==".
    std::uint32_t n = std::uint32_t(data[i]) << 16;
    if (i + 1 < data.size()) n |= std::uint32_t(data[i + 1]) << 8;
    if (i + 2 < data.size()) n |= data[i + 2];
    out += kB64[(n >> 18) & 63];
    out += kB64[(n >> 12) & 63];
    out += i + 1 < data.size() ? kB64[(n >> 6) & 63] : '=';
    out += i + 2 < data.size() ? kB64[n & 63] : '=';
    // 19 groups make a line of 76 characters. The second test keeps a break from following the
    // last group, as with exactly 57 bytes.
    if (++line == 19 && i + 3 < data.size()) {
      out += '\n';
      line = 0;
    }
  }
  return out;
}

// Appends the decoded bytes to out and answers false for text that is not base64. It does not
// check that the last group is complete; readRaster compares the number of bytes with what the
// bounds need.
bool fromBase64(const std::string& text, std::vector<std::uint8_t>& out) {
  std::uint32_t acc = 0;
  int bits = 0;
  int pad = 0;
  for (char ch : text) {
    if (ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t') continue;
    if (ch == '=') {
      ++pad;
      continue;
    }
    if (pad) return false; // data after padding
    const char* p = std::strchr(kB64, ch);
    // strchr also finds the string's terminator, so a NUL character has to be refused by a test of
    // its own.
    if (!p || ch == '\0') return false;
    // Old bits may fall off the top of acc, as no more than the lowest 12 are still needed. For
    // "TQ==" it holds 19 * 64 + 16 = 1232 after two characters; shifting out the 4 spare bits
    // gives 77, which is 0x4D.
    acc = (acc << 6) | std::uint32_t(p - kB64);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(std::uint8_t((acc >> bits) & 0xff));
    }
  }
  return pad <= 2;
}

// ------------------------------------------------------------------------------------------
// Reading

// Reads the file's elements into the document. The large parts of a file, layers and groups, come
// from the stream one member at a time, and only the member being read is held as a tree (a path
// with its segments, a raster with its pixels): libxml2's tree of a whole file takes some twenty
// times the file's size.
class Reader {
 public:
  // Both are borrowed and must outlive the reader. doc has to be a fresh Document that still holds
  // its default layer, as readRoot treats layer 0 as a placeholder.
  Reader(Document& doc, xmlTextReaderPtr stream) : doc_(doc), stream_(stream) {}

  // root is the stream's current node, the start of the root element.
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

    // The default document's layer goes; the file lists its own.
    Art* placeholder = doc_.layerAt(0);
    // The artboard and at least one layer are required, but elements may come in whatever order,
    // so their absence shows only after the last child.
    bool sawArtboard = false;
    eachChild(root, true, [&](xmlNode* n, bool streamed) {
      std::string what = name(n);
      if (what == "artboard") {
        allow(n, {"width", "height", "origin-x", "origin-y"});
        doc_.artboardSize = {number(n, "width"), number(n, "height")};
        if (doc_.artboardSize.x <= 0 || doc_.artboardSize.y <= 0)
          fail(n, "the artboard needs a size above 0");
        doc_.rulerOrigin = {number(n, "origin-x", 0), number(n, "origin-y", 0)};
        sawArtboard = true;
      } else if (what == "crop-box") {
        doc_.cropBox = rect(n);
      } else if (what == "custom-color") {
        allow(n, {"name"});
        CustomColor c;
        c.name = text(n, "name");
        if (doc_.findCustomColor(c.name))
          fail(n, "custom colour " + quotedPrefix(c.name) + " is defined twice");
        // Custom colours are not allowed as the value, so a definition cannot lead to another
        // definition or back to itself.
        c.process = colorChild(n, false);
        if (c.process.kind == ColorKind::None) fail(n, "a custom colour needs a gray, rgb or cmyk value");
        doc_.customColors.push_back(c);
      } else if (what == "layer") {
        readLayer(n, streamed, nullptr);
      } else {
        fail(n, "unexpected <" + what + "> in the document");
      }
    });
    if (!sawArtboard) fail(root, "the document has no <artboard>");
    // The count of 1 is the placeholder, which is still in place here.
    if (doc_.layerCount() == 1) fail(root, "the document has no <layer>");
    // Removed only now because readLayer places each top layer below the last one there, and the
    // first layer of the file needs the placeholder to be placed against.
    doc_.remove(placeholder);
    // The order matters: every <custom-color> has been read by now, so a name that is still
    // unknown is a real error.
    for (auto& check : customChecks_) check();
    for (const auto& layer : doc_.root().children()) checkCopies(*layer, 1);
    // When no layer was marked current, the document's own choice stands. Set after the
    // placeholder's removal, so that the removal cannot change it.
    if (current_) doc_.setCurrentLayer(current_);
  }

 private:
  static bool element(xmlNode* n) { return n->type == XML_ELEMENT_NODE; }
  static const char* name(xmlNode* n) { return reinterpret_cast<const char*>(n->name); }

  [[noreturn]] static void fail(xmlNode* n, const std::string& what) {
    failAt(n ? xmlGetLineNo(n) : 0, what);
  }
  [[noreturn]] static void failAt(long line, const std::string& what) {
    throw DocumentFileError("line " + std::to_string(line) + ": " + what);
  }

  // Layers and groups are read from the stream member by member; any other element whole.
  static bool streamsItsMembers(xmlNode* n) {
    // The two kinds of element that can grow with the whole document. An element named here must
    // be read through eachChild by its handler, or its members would turn up as its parent's.
    return std::strcmp(name(n), "layer") == 0 || std::strcmp(name(n), "group") == 0;
  }

  // Calls each(child, streamed) for every element inside n, in order. With streamed, n is the
  // stream's current element and its children come from the stream: a layer or group as its start
  // tag alone (streamed true: its members are still to come, through eachChild on it), any other
  // element as a whole tree, gone once each returns.
  template <class Each>
  void eachChild(xmlNode* n, bool streamed, Each&& each) {
    if (!streamed) {
      for (xmlNode* k = n->children; k; k = k->next)
        if (element(k)) each(k, false);
      return;
    }
    // An empty element such as <layer/> has no end tag in the stream. Reading on would take what
    // follows it for its children.
    if (xmlTextReaderIsEmptyElement(stream_) == 1) return;
    const int depth = xmlTextReaderDepth(stream_);
    int status = xmlTextReaderRead(stream_);
    for (;;) {
      // 0 means the input ended inside n and a negative status means an error; streamError words
      // both.
      if (status != 1) throw streamError();
      const int type = xmlTextReaderNodeType(stream_);
      // The depth tells n's own end tag from those of streamed children, which lie one level
      // deeper.
      if (type == XML_READER_TYPE_END_ELEMENT && xmlTextReaderDepth(stream_) == depth) return;
      if (type != XML_READER_TYPE_ELEMENT) {
        status = xmlTextReaderRead(stream_);
        continue;
      }
      xmlNode* k = xmlTextReaderCurrentNode(stream_);
      if (streamsItsMembers(k)) {
        each(k, true);
        // The handler has left the stream on k's end tag, or on k itself when k is empty. One step
        // moves past either of them.
        status = xmlTextReaderRead(stream_);
      } else {
        // Builds k's complete subtree. The nodes belong to the stream and go when it moves on, so
        // handlers must copy what they want to keep.
        xmlNode* whole = xmlTextReaderExpand(stream_);
        if (!whole) throw streamError();
        each(whole, false);
        // Next skips the subtree that has just been handled, where Read would step into it and
        // deliver its elements again.
        status = xmlTextReaderNext(stream_);
      }
    }
  }

 public:
  // What the stream stopped at: libxml2's first error with its line, or the file's early end.
  DocumentFileError streamError() const {
    // No stored error means the stream simply ran out, and the line is then given as 0. libxml2
    // ends its messages with a line break, which is trimmed so that the text can stand inside a
    // longer one.
    const xmlError* e = firstError_.get();
    std::string msg = e && e->message ? e->message : "the file ends before the document does";
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
    return DocumentFileError("line " + std::to_string(e ? e->line : 0) + ": " + msg);
  }
  // Matches how keepFirstError makes the object: xmlResetError frees the strings inside it, and
  // delete frees the struct, which came from new.
  struct ErrorFree {
    void operator()(xmlError* e) const {
      xmlResetError(e);
      delete e;
    }
  };
  // Public because keepFirstError, a plain callback for libxml2, fills it. It stays null as long
  // as no error has been reported.
  std::unique_ptr<xmlError, ErrorFree> firstError_;

 private:
  static void allow(xmlNode* n, std::initializer_list<const char*> names) {
    allowList(n, std::vector<const char*>(names));
  }

  // An attribute outside the list is an error and not ignored, so a misspelt name cannot silently
  // fall back to a default. A new attribute must be added to its element's list as well as read.
  static void allowList(xmlNode* n, const std::vector<const char*>& names) {
    for (xmlAttr* a = n->properties; a; a = a->next) {
      bool known = false;
      for (const char* k : names)
        known = known || std::strcmp(k, reinterpret_cast<const char*>(a->name)) == 0;
      if (!known)
        fail(n, std::string("unknown attribute \"") + reinterpret_cast<const char*>(a->name) + "\" on <" +
                    name(n) + ">");
    }
  }

  // Nothing means that the attribute is absent, which is different from an empty value. libxml2
  // allocates the value it returns, so it is copied and then released with xmlFree.
  static std::optional<std::string> attr(xmlNode* n, const char* key) {
    xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(key));
    if (!v) return std::nullopt;
    std::string s(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return s;
  }

  // Without a fallback the attribute is required. The same holds for number and integer.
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
    if (b < e && *b == '+') ++b;
    // from_chars ignores the locale but takes no leading spaces or plus sign, so these are skipped
    // first. It must use up the whole text: "1,5" stops at the comma and is refused. "inf" and
    // "nan" do parse, which is why isfinite is asked as well.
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
    // The value is read as a double, so "2e3" passes as 2000. The limit keeps it within a 32-bit
    // int, which callers rely on when they cast the result.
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
    // A count of 0 accepts a list of whatever length, even an empty one, as a dash pattern needs.
    if (count && out.size() != count)
      fail(n, std::string("\"") + key + "\" needs " + std::to_string(count) + " numbers");
    return out;
  }

  // The fallback serves only for an absent attribute; a word other than the four accepted ones is
  // an error.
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
    // Equal sides pass, so a box of zero width or height is accepted; a box that is turned over is
    // not.
    if (r.right < r.left || r.top < r.bottom)
      fail(n, "the box's right and top must not be below its left and bottom");
    return r;
  }

  Color color(xmlNode* n, bool customAllowed) {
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
        // Runs at the end of readRoot, when the element's node is gone. That is why the line
        // number and the colour were captured by value.
        if (!doc_.findCustomColor(c.name))
          failAt(line, "custom colour " + quotedPrefix(c.name) + " is not defined");
      });
      return c;
    }
    fail(n, "unexpected <" + what + "> where a colour belongs");
  }

  // The one colour element inside n, or none when there is none.
  Color colorChild(xmlNode* n, bool customAllowed) {
    Color c;
    bool seen = false;
    for (xmlNode* k = n->children; k; k = k->next) {
      if (!element(k)) continue;
      // Reported at the second colour's own line. An element without a colour is fine and means
      // none, which is also how Writer stores it.
      if (seen) fail(k, std::string("<") + name(n) + "> holds one colour");
      c = color(k, customAllowed);
      seen = true;
    }
    return c;
  }

  void readLayer(xmlNode* n, bool streamed, Art* parent) {
    allow(n, {"title", "visible", "locked", "printed", "current", "clip"});
    // A null parent means a layer of the document itself. Both placements put the new layer under
    // those already read, so the file's order, front to back, becomes the stacking order.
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
    // Serves layers, groups and opacity masks alike. New members go in at the bottom, which keeps
    // the order of the file. A mask is read with streamed false, as it was expanded together with
    // the art that owns it.
    eachChild(n, streamed, [&](xmlNode* k, bool streamedChild) {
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
        // The group joins the document before its attributes are checked. A failure further on
        // needs no undoing, because parseDocument then drops the whole document.
        Art* g = doc_.newArt(ArtType::Group, Placement::InsideBottom, group);
        g->clipGroup = flag(k, "clip", false);
        // The group's attributes are read before its members, as readMembers may move the stream
        // on to the group's end tag.
        readCommon(k, g);
        readMembers(k, streamedChild, g);
      } else if (what == "path") {
        readPath(k, doc_.newArt(ArtType::Path, Placement::InsideBottom, group));
      } else if (what == "raster") {
        readRaster(k, doc_.newArt(ArtType::Raster, Placement::InsideBottom, group));
      } else {
        fail(k, "unexpected <" + what + "> in a layer or group");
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
    // NaN and infinity were refused by number, so two comparisons cover the range.
    if (art->opacity < 0 || art->opacity > 1) fail(n, "\"opacity\" runs from 0 to 1");
  }

  // Offset copies multiply what lies under them, nested appearances multiply again: a file may
  // not ask for more than this many copies of any one object, so that drawing it stays quick.
  static constexpr double kMostCopies = 4096;

  void checkCopies(const Art& art, double copies) {
    const Appearance& ap = art.appearance;
    // Copies multiply down the tree. Seven effects before the paint and three paint fields count
    // as 8 * 1 * 4 = 32; a second such level inside makes 1024, and a third, at 32768, is over the
    // limit. A double holds the product, so large counts cannot wrap round.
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
      // addOpacityMask makes the mask's own art, and the element's children become its members.
      // Writer::extras writes just those children for the same reason.
      readMembers(n, false, doc_.addOpacityMask(art));
      return;
    }
    // An earlier <appearance> cannot have been empty, as the check at the end of this method
    // refuses that, so a non-empty one means a second element.
    if (!art->appearance.empty()) fail(n, "art has one <appearance>");
    Appearance& ap = art->appearance;
    for (xmlNode* k = n->children; k; k = k->next) {
      if (!element(k)) continue;
      std::string what = name(k);
      if (what == "effect") {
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
        // Paint fields keep the file's order, with fills and strokes mixed in one list. Effects
        // before and after the paint have lists of their own, so their place among the fields does
        // not matter.
        ap.paint.push_back(f);
      } else {
        fail(k, "unexpected <" + what + "> in an appearance");
      }
    }
    if (ap.empty()) fail(n, "an <appearance> holds effects or paint fields");
  }

  void readFill(xmlNode* k, FillStyle& f, std::initializer_list<const char*> more) {
    // more holds attributes that only some callers allow: readPath adds "paint", while paint
    // fields in an appearance take none.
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
    // An absent width or miter limit keeps the value that s came with. For the miter limit Writer
    // counts on this and leaves the default out.
    s.width = number(k, "width", s.width);
    // Asked for first because numbers requires the attribute. Without it the pattern stays as it
    // was in s.
    if (attr(k, "dash")) s.dash = numbers(k, "dash", 0);
    s.dashOffset = number(k, "dash-offset", 0);
    s.cap = int(integer(k, "cap", 0));
    s.join = int(integer(k, "join", 0));
    s.miterLimit = number(k, "miter", s.miterLimit);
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
    for (xmlNode* k = n->children; k; k = k->next) {
      if (!element(k)) continue;
      std::string what = name(k);
      if (what == "seg") {
        allow(k, {"x", "y", "in-x", "in-y", "out-x", "out-y", "corner"});
        Segment s;
        s.p = {number(k, "x"), number(k, "y")};
        // A missing handle coordinate falls back to the point's own, so a corner between straight
        // sides needs just x and y.
        s.in = {number(k, "in-x", s.p.x), number(k, "in-y", s.p.y)};
        s.out = {number(k, "out-x", s.p.x), number(k, "out-y", s.p.y)};
        s.corner = flag(k, "corner", false);
        path->segments.push_back(s);
      } else if (what == "fill") {
        if (fillSeen) fail(k, "a path has one <fill>");
        fillSeen = true;
        // The element's presence means that the fill is painted. With paint="false" its colour and
        // overprint are kept although nothing is painted. The stroke works the same way.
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
        fail(k, "unexpected <" + what + "> in a path");
      }
    }
  }

  static int spaceCode(xmlNode* n, const std::string& s) {
    // The codes are the positions of these names in the spaces table of Writer::raster; both must
    // change together.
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
    // Accepts 1, 8, 16, 24, 32 and 40 bits. The row size below divides by 8, which comes out even
    // for all but the 1-bit case.
    if (r.bitsPerPixel != 1 && (r.bitsPerPixel % 8 != 0 || r.bitsPerPixel < 8 || r.bitsPerPixel > 40))
      fail(n, "\"bits\" must be 1 or a whole number of bytes per pixel up to 5");
    std::vector<double> b = numbers(n, "bounds", 4);
    for (double v : b)
      if (v != std::floor(v) || v < 0 || v > 32767) fail(n, "raster bounds are whole pixels from 0 to 32767");
    // The attribute's order is top, left, bottom, right, unlike the left, bottom, right, top of a
    // box.
    r.top = int(b[0]);
    r.left = int(b[1]);
    r.bottom = int(b[2]);
    r.right = int(b[3]);
    if (r.rows() < 0 || r.columns() < 0) fail(n, "raster bounds run top, left, bottom, right");
    // The fewest bytes a row can take: 10 columns need (10 + 7) / 8 = 2 bytes at 1 bit, and 30
    // bytes at 24 bits. A larger byte-width is accepted and leaves spare bytes at the end of each
    // row.
    long natural = r.bitsPerPixel == 1 ? (r.columns() + 7) / 8 : long(r.columns()) * (r.bitsPerPixel / 8);
    r.byteWidth = int(integer(n, "byte-width", natural));
    if (r.byteWidth < natural) fail(n, "\"byte-width\" is too small for a row of pixels");
    r.flags = int(integer(n, "flags", 0));
    r.extra = int(integer(n, "extra", 0));
    std::vector<double> m = numbers(n, "matrix", 6);
    raster->rasterMatrix = {m[0], m[1], m[2], m[3], m[4], m[5]};
    // The text may come as several nodes, with a mask or an appearance between them, so the pieces
    // are joined before decoding.
    std::string data; // the raster's own text, not that of its opacity mask
    for (xmlNode* k = n->children; k; k = k->next)
      if (k->type == XML_TEXT_NODE && k->content) data += reinterpret_cast<const char*>(k->content);
    if (!fromBase64(data, raster->pixels)) fail(n, "the raster's pixels are not valid base64");
    // Multiplied as size_t, because rows times byteWidth can go beyond an int.
    std::size_t want = std::size_t(r.rows()) * std::size_t(r.byteWidth);
    // The count must match exactly, so that code which finds a pixel by row and byteWidth stays
    // inside the vector.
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
  xmlTextReaderPtr stream_;
  // The layer marked current in the file, or null until one is seen. It also serves to refuse a
  // second one.
  Art* current_ = nullptr;
  // One check for each use of a custom colour, run by readRoot once the definitions are complete.
  std::vector<std::function<void()>> customChecks_;
};

// ------------------------------------------------------------------------------------------
// Writing

// The file's text, written straight into one string the way libxml2 formats a tree (the format
// the host has always written): two spaces a level (at most 30 levels), an empty element as
// <tag/>, and nothing added inside an element that holds text. Attributes come before an
// element's contents. A large document is written in one pass, with no tree of its own to build.
class XmlText {
 public:
  // A place on the path of open elements, not a lasting handle: the root is 0 and its children are
  // 1. It is good until something is added to one of its ancestors; after that, the same depth may
  // belong to another element.
  struct Node {
    std::size_t depth;
  };

  // With a sink, the text goes to it in pieces as it is written, and finish answers "".
  using Sink = std::function<void(const char* bytes, std::size_t size)>;
  explicit XmlText(const char* rootTag, Sink sink = {}) : sink_(std::move(sink)) {
    out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    open(rootTag, true);
  }
  Node root() const { return {0}; }

  Node add(Node parent, const char* tag) {
    // Adding to a parent finishes whatever was still open beneath it. Callers therefore need no
    // closing call, but must write the document strictly in order.
    closeDownTo(parent.depth);
    Open& p = open_.back();
    startContents(p);
    // The number of open elements is the new element's level: with the root alone open, its child
    // is indented by two spaces.
    if (p.formatInside) indent(open_.size());
    // The parent's flag passes down, so everything under an element with text stays on one line.
    // It is passed by value; the reference p may dangle once open has grown the vector.
    open(tag, p.formatInside);
    return {parent.depth + 1};
  }

  // An attribute of the element just added, before anything inside it.
  void set(Node, const char* key, const char* value, std::size_t size) {
    out_ += ' ';
    out_ += key;
    out_ += "=\"";
    escape(value, size);
    out_ += '"';
  }
  void set(Node n, const char* key, const std::string& value) { set(n, key, value.data(), value.size()); }
  void set(Node n, const char* key, const char* value) { set(n, key, value, std::strlen(value)); }
  void set(Node n, const char* key, double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    set(n, key, buf, std::size_t(r.ptr - buf));
  }
  void set(Node n, const char* key, long v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    set(n, key, buf, std::size_t(r.ptr - buf));
  }

  // Text of the element just added, before any element inside it; it and everything under it are
  // then written without line breaks or indentation.
  void text(Node, const std::string& text) {
    Open& e = open_.back();
    // Must come before startContents, which would otherwise put a line break in front of the text.
    e.formatInside = false;
    startContents(e);
    out_ += text; // base64 only: nothing to escape
  }

  std::string finish() {
    while (!open_.empty()) closeLast();
    // Closing the root adds no line break, as no parent is left to ask for one, so the file's last
    // one is added here.
    out_ += '\n';
    if (sink_) spill();
    return std::move(out_);
  }

 private:
  struct Open {
    // Kept as a pointer until the end tag is written, so the tag's text must live that long. The
    // callers here pass literals.
    const char* tag;
    bool pending;      // its start tag still takes attributes
    bool formatInside; // its contents go on lines of their own, indented
  };

  void open(const char* tag, bool formatted) {
    // The start tag is left without its '>' so that set can still append attributes. startContents
    // or closeLast finishes it later.
    out_ += '<';
    out_ += tag;
    open_.push_back({tag, true, formatted});
  }

  void startContents(Open& e) {
    // The '>' is written at the first content only; later children find pending already cleared.
    if (!e.pending) return;
    out_ += '>';
    if (e.formatInside) out_ += '\n';
    e.pending = false;
  }

  void indent(std::size_t level) { out_.append(2 * std::min<std::size_t>(level, 30), ' '); }

  void closeDownTo(std::size_t depth) {
    while (open_.size() > depth + 1) closeLast();
  }

  void closeLast() {
    // A copy, as pop_back destroys the entry. After it, open_.size() is the element's own level,
    // so the end tag lines up with the start tag.
    const Open e = open_.back();
    open_.pop_back();
    if (e.pending) {
      // Nothing was ever written inside, so the start tag itself is closed.
      out_ += "/>";
    } else {
      if (e.formatInside) indent(open_.size());
      out_ += "</";
      out_ += e.tag;
      out_ += '>';
    }
    if (!open_.empty() && open_.back().formatInside) out_ += '\n';
    // The size is looked at only when an element closes, so a piece can be much larger than
    // kPiece: a raster's base64 is added as a whole. Sinks must take pieces of whatever size.
    if (sink_ && out_.size() >= kPiece) spill();
  }

  void spill() {
    sink_(out_.data(), out_.size());
    out_.clear();
  }

  void escape(const char* v, std::size_t size) {
    // An XML parser turns raw line breaks and tabs in an attribute into spaces, so these go out as
    // character references to survive the round trip. Other bytes pass unchanged, so the value has
    // to be UTF-8 already.
    for (std::size_t i = 0; i < size; ++i) {
      switch (v[i]) {
        case '\n':
          out_ += "&#10;";
          break;
        case '\r':
          out_ += "&#13;";
          break;
        case '\t':
          out_ += "&#9;";
          break;
        case '"':
          out_ += "&quot;";
          break;
        case '<':
          out_ += "&lt;";
          break;
        case '>':
          out_ += "&gt;";
          break;
        case '&':
          out_ += "&amp;";
          break;
        default:
          out_ += v[i];
      }
    }
  }

  static constexpr std::size_t kPiece = std::size_t(1) << 20;
  Sink sink_;
  std::string out_;
  std::vector<Open> open_;
};

// Knows which elements and attributes stand for a document and leaves syntax and layout to
// XmlText. What it leaves out must equal the fallback in Reader, so a default changed on one side
// must change on the other. Attributes have to be set before a child is added.
class Writer {
 public:
  using Node = XmlText::Node;

  explicit Writer(XmlText::Sink sink = {}) : x_(kRootName, std::move(sink)) {}

  Node add(Node parent, const char* tag) { return x_.add(parent, tag); }
  template <class V>
  void set(Node n, const char* key, const V& v) {
    x_.set(n, key, v);
  }
  void setFlag(Node n, const char* key, bool v) { x_.set(n, key, v ? "true" : "false"); }

  void color(Node parent, const Color& c) {
    switch (c.kind) {
      // An element without a colour child is read back as none.
      case ColorKind::None:
        break;
      case ColorKind::Gray: {
        Node n = add(parent, "gray");
        set(n, "level", c.v[0]);
        break;
      }
      case ColorKind::RGB: {
        Node n = add(parent, "rgb");
        set(n, "r", c.v[0]);
        set(n, "g", c.v[1]);
        set(n, "b", c.v[2]);
        break;
      }
      case ColorKind::CMYK: {
        Node n = add(parent, "cmyk");
        set(n, "c", c.v[0]);
        set(n, "m", c.v[1]);
        set(n, "y", c.v[2]);
        set(n, "k", c.v[3]);
        break;
      }
      case ColorKind::Custom: {
        Node n = add(parent, "custom");
        set(n, "name", c.name);
        set(n, "tint", c.v[0]);
        break;
      }
    }
  }

  void common(Node n, const Art& art) {
    // Only what differs from readCommon's fallbacks is written: flags that are set, a name that is
    // not empty, an opacity other than 1.
    const std::uint32_t a = art.attributes;
    if (a & kAttrHidden) setFlag(n, "hidden", true);
    if (a & kAttrLocked) setFlag(n, "locked", true);
    if (a & kAttrClipPath) setFlag(n, "clip-path", true);
    if (!art.name.empty()) set(n, "name", art.name);
    if (art.opacity != 1) set(n, "opacity", art.opacity);
  }

  // The opacity mask and the appearance, as the first children of art's element.
  void extras(Node n, const Art& art) {
    if (const Art* mask = art.opacityMask()) {
      Node m = add(n, "opacity-mask");
      // The mask's own art gets no element; its children stand directly inside <opacity-mask>.
      for (const auto& k : mask->children()) this->art(m, *k);
    }
    const Appearance& ap = art.appearance;
    // An empty <appearance> would be refused on reading, so none is written.
    if (ap.empty()) return;
    Node a = add(n, "appearance");
    for (const Effect& e : ap.before) effect(a, "before", e);
    for (const PaintField& f : ap.paint) {
      if (f.isStroke)
        stroke(add(a, "stroke"), f.stroke);
      else
        fill(add(a, "fill"), f.fill);
    }
    for (const Effect& e : ap.after) effect(a, "after", e);
  }

  void effect(Node parent, const char* when, const Effect& e) {
    Node n = add(parent, "effect");
    set(n, "when", when);
    if (e.dx != 0) set(n, "dx", e.dx);
    if (e.dy != 0) set(n, "dy", e.dy);
  }

  void fill(Node f, const FillStyle& fill) {
    if (fill.overprint) setFlag(f, "overprint", true);
    color(f, fill.color);
  }

  void stroke(Node k, const StrokeStyle& s) {
    const StrokeStyle def;
    if (s.overprint) setFlag(k, "overprint", true);
    set(k, "width", s.width);
    if (!s.dash.empty()) {
      std::string d;
      // Lengths are separated by single spaces, as in "4 2", and Reader::numbers splits them at
      // white space.
      for (double v : s.dash) d += (d.empty() ? "" : " ") + num(v);
      set(k, "dash", d);
    }
    if (s.dashOffset != 0) set(k, "dash-offset", s.dashOffset);
    if (s.cap) set(k, "cap", long(s.cap));
    if (s.join) set(k, "join", long(s.join));
    // Compared with a default StrokeStyle, the same source from which readStroke takes its
    // fallback.
    if (s.miterLimit != def.miterLimit) set(k, "miter", s.miterLimit);
    color(k, s.color);
  }

  void art(Node parent, const Art& a) {
    // Layers come first because a.type() does not tell them apart from groups here. They have a
    // title and flags of their own and no mask or appearance, which the reader refuses on a layer.
    if (a.isLayer()) {
      Node n = add(parent, "layer");
      const LayerInfo& info = a.layer();
      set(n, "title", info.title);
      if (!info.visible) setFlag(n, "visible", false);
      if (info.locked) setFlag(n, "locked", true);
      if (!info.printed) setFlag(n, "printed", false);
      if (&a == current_) setFlag(n, "current", true);
      if (a.clipGroup) setFlag(n, "clip", true);
      // Children are written front to back, the order in which readMembers rebuilds them.
      for (const auto& k : a.children()) art(n, *k);
      return;
    }
    switch (a.type()) {
      case ArtType::Group: {
        Node n = add(parent, "group");
        if (a.clipGroup) setFlag(n, "clip", true);
        common(n, a);
        extras(n, a);
        for (const auto& k : a.children()) art(n, *k);
        break;
      }
      case ArtType::Path:
        path(parent, a);
        break;
      case ArtType::Raster:
        raster(parent, a);
        break;
    }
  }

  void path(Node parent, const Art& a) {
    Node n = add(parent, "path");
    const PathStyle& st = a.style;
    const PathStyle def;
    if (a.closed) setFlag(n, "closed", true);
    if (st.evenOdd) setFlag(n, "even-odd", true);
    if (st.clip) setFlag(n, "clip", true);
    if (st.lockClip) setFlag(n, "lock-clip", true);
    if (st.resolution != def.resolution) set(n, "resolution", st.resolution);
    common(n, a);
    extras(n, a);
    // An unpainted fill is still written when it differs from the default, with paint="false", so
    // that its settings are not lost. An unpainted default one leaves no element. Strokes follow
    // the same rule.
    if (st.fillPaint || st.fill != def.fill) {
      Node f = add(n, "fill");
      if (!st.fillPaint) setFlag(f, "paint", false);
      fill(f, st.fill);
    }
    if (st.strokePaint || st.stroke != def.stroke) {
      Node k = add(n, "stroke");
      if (!st.strokePaint) setFlag(k, "paint", false);
      stroke(k, st.stroke);
    }
    for (const Segment& s : a.segments) {
      Node k = add(n, "seg");
      set(k, "x", s.p.x);
      set(k, "y", s.p.y);
      // A handle resting on its point is left out, and the reader puts it back there. Exact
      // comparison is right: a handle that is off by the smallest amount is written.
      if (s.in != s.p) {
        set(k, "in-x", s.in.x);
        set(k, "in-y", s.in.y);
      }
      if (s.out != s.p) {
        set(k, "out-x", s.out.x);
        set(k, "out-y", s.out.y);
      }
      if (s.corner) setFlag(k, "corner", true);
    }
  }

  void raster(Node parent, const Art& a) {
    const RasterRecord& r = a.raster;
    static const char* const spaces[] = {"gray", "rgb", "cmyk"};
    // Checked before the code is used as an index below. The throw reaches replaceFileWith, which
    // removes the temporary file, so a failed save leaves an existing regular file as it was.
    if (r.colorSpace < 0 || r.colorSpace > 2)
      throw DocumentFileError("a raster has the unknown colour space " + std::to_string(r.colorSpace));
    Node n = add(parent, "raster");
    set(n, "space", spaces[r.colorSpace]);
    set(n, "bits", long(r.bitsPerPixel));
    set(n, "bounds",
        num(long(r.top)) + " " + num(long(r.left)) + " " + num(long(r.bottom)) + " " + num(long(r.right)));
    // The same formula as in Reader::readRaster; byte-width is written when rows are not of that
    // size.
    long natural = r.bitsPerPixel == 1 ? (r.columns() + 7) / 8 : long(r.columns()) * (r.bitsPerPixel / 8);
    if (r.byteWidth != natural) set(n, "byte-width", long(r.byteWidth));
    if (r.flags) set(n, "flags", long(r.flags));
    if (r.extra) set(n, "extra", long(r.extra));
    const Matrix& m = a.rasterMatrix;
    set(n, "matrix",
        num(m.a) + " " + num(m.b) + " " + num(m.c) + " " + num(m.d) + " " + num(m.tx) + " " + num(m.ty));
    common(n, a);
    x_.text(n, toBase64(a.pixels)); // the pixels first, then the mask and appearance
    extras(n, a);
  }

  std::string write(const Document& doc) {
    // Set before the walk, as art compares each layer with it to mark the current one.
    current_ = doc.currentLayer();
    const Node root = x_.root();
    set(root, "version", long(kFormatVersion));
    // Indexed by ColorModel's value, so the names must stand in the order of that enum.
    static const char* const models[] = {"gray", "rgb", "cmyk"};
    set(root, "color-model", models[int(doc.colorModel)]);
    Node ab = add(root, "artboard");
    set(ab, "width", doc.artboardSize.x);
    set(ab, "height", doc.artboardSize.y);
    if (doc.rulerOrigin.x != 0) set(ab, "origin-x", doc.rulerOrigin.x);
    if (doc.rulerOrigin.y != 0) set(ab, "origin-y", doc.rulerOrigin.y);
    if (doc.cropBox) {
      Node c = add(root, "crop-box");
      set(c, "left", doc.cropBox->left);
      set(c, "bottom", doc.cropBox->bottom);
      set(c, "right", doc.cropBox->right);
      set(c, "top", doc.cropBox->top);
    }
    // Definitions go before the layers that use them, although the reader would accept them later
    // too.
    for (const CustomColor& c : doc.customColors) {
      Node n = add(root, "custom-color");
      set(n, "name", c.name);
      color(n, c.process);
    }
    for (const auto& layer : doc.root().children()) art(root, *layer);
    return x_.finish();
  }

 private:
  XmlText x_;
  const Art* current_ = nullptr;
};

} // namespace

std::string quotedPrefix(const std::string& text) {
  constexpr std::size_t kShown = 40;
  if (text.size() <= kShown) return "\"" + text + "\"";
  // Cutting at byte 40 could split a character, so the cut moves back over continuation bytes. If
  // a two-byte character starts at byte 39, text[40] is its second byte and the cut becomes 39,
  // leaving the character out whole.
  std::size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut; // whole UTF-8 characters
  return "\"" + text.substr(0, cut) + "...\" (" + std::to_string(text.size()) + " bytes)";
}

namespace {

struct StreamFree {
  void operator()(xmlTextReader* r) const { xmlFreeTextReader(r); }
};
struct ParserFree {
  void operator()(xmlParserCtxt* c) const { xmlFreeParserCtxt(c); }
};

// The first error is the fault; what libxml2 reports after it follows from it. Warnings are not.
void keepFirstError(void* reader, xmlErrorPtr error) {
  Reader& r = *static_cast<Reader*>(reader);
  if (r.firstError_ || error->level == XML_ERR_WARNING) return;
  // The struct starts zeroed because xmlCopyError frees the strings it finds in its target. The
  // copy is needed as libxml2 may reuse its own error after the callback.
  r.firstError_.reset(new xmlError{});
  xmlCopyError(error, r.firstError_.get());
}

// libxml2's own check of the whole file, building nothing: a file that is not well-formed XML is
// refused for that first, wherever its fault lies, with libxml2's words for it; a DTD is refused
// as soon as it begins.
void checkWellFormed(const std::string& xml, int options) {
  std::unique_ptr<xmlParserCtxt, ParserFree> ctxt(xmlNewParserCtxt());
  if (!ctxt) throw DocumentFileError("out of memory");
  bool dtd = false;
  // With no handlers set, the parser calls nothing that would build a tree. The one set below is
  // called when a DOCTYPE begins.
  xmlSAXHandler sax{};
  sax.initialized = XML_SAX2_MAGIC;
  sax.internalSubset = [](void* c, const xmlChar*, const xmlChar*, const xmlChar*) {
    auto* context = static_cast<xmlParserCtxt*>(c);
    *static_cast<bool*>(context->_private) = true;
    xmlStopParser(context);
  };
  *ctxt->sax = sax;
  // The way for the handler, which captures nothing, to reach dtd. It must be set before parsing
  // starts.
  ctxt->_private = &dtd;
  ctxt->replaceEntities = 0;
  // Fed in pieces: libxml2 would copy the whole text into an input buffer of its own.
  struct Pieces {
    const std::string& text;
    std::size_t at = 0;
  } pieces{xml};
  auto read = [](void* context, char* buffer, int room) {
    auto& p = *static_cast<Pieces*>(context);
    // Hands over what is left, at most the room offered; 0 at the end of the text tells libxml2
    // that the input is finished. As n is no larger than room, it fits in the int returned.
    const std::size_t n = std::min(p.text.size() - p.at, std::size_t(room));
    std::memcpy(buffer, p.text.data() + p.at, n);
    p.at += n;
    return int(n);
  };
  xmlDoc* nothing = xmlCtxtReadIO(ctxt.get(), read, nullptr, &pieces, "document.xml", "UTF-8", options);
  if (nothing) xmlFreeDoc(nothing); // no handler makes a tree; this is for safety only
  // Asked before wellFormed, so that a stopped parse is reported as a DTD and not as broken XML.
  if (dtd) throw DocumentFileError("a document file must not have a DTD");
  if (!ctxt->wellFormed) {
    const xmlError* e = xmlCtxtGetLastError(ctxt.get());
    std::string msg = e && e->message ? e->message : "not well-formed XML";
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
    throw DocumentFileError("line " + std::to_string(e ? e->line : 0) + ": " + msg);
  }
}

} // namespace

std::unique_ptr<Document> parseDocument(const std::string& xml) {
  // Also keeps the length within an int, which the conversion for xmlReaderForMemory below depends
  // on.
  if (xml.size() > kMostFileBytes) throw DocumentFileError("the document file is too large");
  xmlInitParser();
  // Entities are never substituted and nothing is loaded from outside, whatever the process's
  // libxml2 defaults are; libxml2's own messages go into the error text, not to standard error.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  // Comes before the document is built, so a syntax error near the end of the file is reported
  // ahead of a wrong value near its start.
  checkWellFormed(xml, options);
  // The check above read the text as UTF-8 whatever it declares, and up to a NUL byte after the
  // root element, where libxml2's reading of a whole text stops; the stream reads it the same.
  const std::size_t end = std::min(xml.size(), xml.find('\0'));
  std::unique_ptr<xmlTextReader, StreamFree> stream(
      xmlReaderForMemory(xml.data(), int(end), "document.xml", "UTF-8", options | XML_PARSE_IGNORE_ENC));
  if (!stream) throw DocumentFileError("out of memory");
  // Owned here until the reading has succeeded; an exception destroys the half-built document.
  auto doc = std::make_unique<Document>();
  Reader reader(*doc, stream.get());
  // Set before the first read, so that the first error of the stream is caught too.
  xmlTextReaderSetStructuredErrorHandler(stream.get(), keepFirstError, &reader);
  try {
    int status = xmlTextReaderRead(stream.get());
    // Comments and processing instructions may stand before the root element and are skipped.
    while (status == 1 && xmlTextReaderNodeType(stream.get()) != XML_READER_TYPE_ELEMENT)
      status = xmlTextReaderRead(stream.get());
    if (status == 0 && !reader.firstError_) throw DocumentFileError("the file holds no document");
    if (status != 1) throw reader.streamError();
    reader.readRoot(xmlTextReaderCurrentNode(stream.get()));
    // The stream is read to its end, so that an error after the root element still fails the load.
    while ((status = xmlTextReaderRead(stream.get())) == 1) {}
    if (status != 0) throw reader.streamError();
  } catch (const DocumentError& e) {
    // Refusals by Document itself leave as DocumentFileError too, so that the one catch in
    // loadDocument can put the path in front of them.
    throw DocumentFileError(e.what());
  }
  return doc;
}

std::unique_ptr<Document> loadDocument(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DocumentFileError("cannot open " + path);
  // The file's bytes once, in a string of their size: a large file is not held twice.
  std::string text;
  in.seekg(0, std::ios::end);
  // -1 when the position cannot be told. Then neither test below applies, and parseDocument still
  // checks the size of the text.
  const std::streamoff size = in.tellg();
  if (size > std::streamoff(kMostFileBytes))
    throw DocumentFileError(path + ": the document file is too large");
  if (size > 0) text.reserve(std::size_t(size));
  in.clear();
  in.seekg(0, std::ios::beg);
  // The last read usually falls short and sets the fail bit, so the loop also asks gcount and
  // keeps those remaining bytes.
  char chunk[1 << 16];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) text.append(chunk, std::size_t(in.gcount()));
  // The end of the file sets other bits; bad means that reading itself failed and the text may be
  // cut short.
  if (in.bad()) throw DocumentFileError("cannot read " + path);
  try {
    return parseDocument(text);
  } catch (const DocumentFileError& e) {
    throw DocumentFileError(path + ": " + e.what());
  }
}

std::string serializeDocument(const Document& document) {
  // Without a sink the whole text gathers in memory and is returned.
  return Writer().write(document);
}

namespace {

// replaceFile's work, with the bytes from produce, which hands them to its argument in pieces.
void replaceFileWith(const std::string& name, const std::function<void(const XmlText::Sink&)>& produce) {
  // Returns the exception for the caller to throw. It takes the error number as an argument
  // because cleaning up can change errno.
  auto failed = [&name](int error) {
    return DocumentFileError("cannot write " + name + ": " + std::strerror(error));
  };
  // Through a symbolic link the file it names is replaced, not the link.
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(name.c_str(), nullptr), &std::free);
  // realpath fails for a file that does not exist yet; the name is then used as given.
  const std::string path = resolved ? resolved.get() : name;
  struct stat target {};
  const bool exists = ::stat(path.c_str(), &target) == 0;
  // A device or a pipe (/dev/full, /dev/stdout) is written in place: it cannot be replaced.
  const bool inPlace = exists && !S_ISREG(target.st_mode);
  // The temporary file lies beside its target, as rename does not work across file systems.
  // mkstemp replaces the six X in temp with the name it chose, so later steps use temp and not the
  // pattern.
  std::string temp = inPlace ? path : path + ".XXXXXX";
  const int fd = inPlace ? ::open(path.c_str(), O_WRONLY | O_CLOEXEC) : ::mkstemp(temp.data());
  if (fd < 0) throw failed(errno);
  auto abandon = [&](int error) {
    ::close(fd);
    if (!inPlace) ::unlink(temp.c_str());
    return failed(error);
  };
  // A new file under umask 022 gets 0666 & ~022 = 0644. A device or pipe written in place keeps
  // its mode.
  if (!inPlace) {
    // mkstemp makes the file private; the result gets the old file's mode, or the usual one.
    mode_t mode = exists ? target.st_mode & 07777 : 0666 & ~currentUmask();
    if (::fchmod(fd, mode) != 0) throw abandon(errno);
  }
  // Tells the catch below that put has already closed fd and removed the temporary file. Closing
  // twice could hit a descriptor that has been handed out again.
  bool abandoned = false;
  auto put = [&](const char* bytes, std::size_t size) {
    // write may take fewer bytes than offered, so the loop goes on from where it stopped. An
    // interrupted call is tried again.
    for (std::size_t done = 0; done < size;) {
      const ssize_t n = ::write(fd, bytes + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        abandoned = true;
        // A write that takes nothing sets no errno, so EIO stands in for it.
        throw abandon(n < 0 ? errno : EIO);
      }
      done += std::size_t(n);
    }
  };
  try {
    produce(put);
  } catch (...) {
    if (!abandoned) { // the bytes could not be made: nothing of them stays
      ::close(fd);
      if (!inPlace) ::unlink(temp.c_str());
    }
    throw;
  }
  // Some file systems report a failed write only on close. The old file is replaced after this has
  // succeeded, so until then it is still complete.
  if (::close(fd) != 0) {
    const int error = errno;
    if (!inPlace) ::unlink(temp.c_str());
    throw failed(error);
  }
  // rename puts the new file in the old one's place in one step: others opening the path find the
  // old contents or the new, not a mixture.
  if (!inPlace && std::rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    throw failed(error);
  }
}

} // namespace

void replaceFile(const std::string& name, const std::string& bytes) {
  // Empty bytes leave an empty file, as put then has nothing to write.
  replaceFileWith(name, [&](const XmlText::Sink& put) { put(bytes.data(), bytes.size()); });
}

void saveDocument(const Document& document, const std::string& path) {
  // Written to the file as it is made: a large document's text is never held whole.
  replaceFileWith(path, [&](const XmlText::Sink& put) { Writer(put).write(document); });
}

} // namespace edgehost
