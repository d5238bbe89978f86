/*
 * Turns a document into indented XML, returned as one string or streamed into a file that is being
 * replaced. Writer walks the art tree and chooses the elements and attributes, while XmlText
 * handles the syntax and keeps a stack of the elements still open. The text only grows at its end,
 * so each element must receive its attributes first, then any text, then its children. Many
 * attributes are left out when they hold their default. A value found unwritable throws
 * DocumentFileError, which abandons the whole output.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "edgehost/document_io.h"
#include "edgehost/files.h"
#include "format.h"

namespace edgehost {

namespace {

using namespace document_format;

// ------------------------------------------------------------------------------------------
// Numbers and base64, independent of the C locale (a Qt application changes it).

std::string num(double v) {
  char buf[64];
  // Without a format argument, to_chars gives the shortest text that reads back as the same
  // double, so 0.1 becomes "0.1". It adds no terminating zero, hence the string is built from
  // r.ptr.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Integer callers cast to long: an int converts equally well to double and to long, so the
// overload would be ambiguous. The same holds for the numeric set overloads below.
std::string num(long v) {
  return std::to_string(v);
}

std::string toBase64(const std::vector<std::uint8_t>& data) {
  std::string out;
  // Four characters for every three bytes begun, plus room for the line breaks, so the string need
  // not grow while it is filled.
  out.reserve((data.size() + 2) / 3 * 4 + data.size() / 57 + 2);
  std::size_t line = 0;
  for (std::size_t i = 0; i < data.size(); i += 3) {
    // Each group of up to three bytes is packed into 24 bits with absent bytes left zero, then cut
    // into four 6-bit indices. A lone last byte 0xFF gives 0xFF0000, so indices 63 and 48,
    // followed by two '=' signs.
    std::uint32_t n = std::uint32_t(data[i]) << 16;
    if (i + 1 < data.size()) n |= std::uint32_t(data[i + 1]) << 8;
    if (i + 2 < data.size()) n |= data[i + 2];
    out += kB64[(n >> 18) & 63];
    out += kB64[(n >> 12) & 63];
    out += i + 1 < data.size() ? kB64[(n >> 6) & 63] : '=';
    out += i + 2 < data.size() ? kB64[n & 63] : '=';
    // 19 groups make a line of 76 characters from 57 bytes. The second test keeps a break from
    // ending the text: 57 bytes give one line without a break, 58 give a second line of four
    // characters.
    if (++line == 19 && i + 3 < data.size()) {
      out += '\n';
      line = 0;
    }
  }
  return out;
}

// ------------------------------------------------------------------------------------------
// Writing

// What the reader would refuse is not written: the document is not saved.
[[noreturn]] void unreadable(const std::string& problem) {
  throw DocumentFileError("the document cannot be saved as the host reads it: " + problem);
}

// The file's text, written straight into one string the way libxml2 formats a tree (the format
// the host has always written): two spaces a level (at most 30 levels), an empty element as
// <tag/>, and nothing added inside an element that holds text. Attributes come before an
// element's contents. A large document is written in one pass, with no tree of its own to build.
class XmlText {
 public:
  struct Node {
    // The element's index in open_, with the root at 0. A Node is only a position, so it is usable
    // just while its element is still open; once a sibling has taken that depth, the old Node
    // denotes the sibling.
    std::size_t depth;
  };

  // With a sink, the text goes to it in pieces as it is written, and finish answers "".
  using Sink = std::function<void(const char* bytes, std::size_t size)>;
  explicit XmlText(const char* rootTag, Sink sink = {}) : sink_(std::move(sink)) {
    out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    open(rootTag, true);
  }
  Node root() const { return {0}; }

  // Adding under a parent closes whatever is open below it, so callers never close elements
  // themselves. With root, layer and path open at depths 0, 1 and 2, adding to the layer closes
  // the path and puts the new element at depth 2.
  Node add(Node parent, const char* tag) {
    closeDownTo(parent.depth);
    Open& p = open_.back();
    startContents(p);
    if (p.formatInside) indent(open_.size());
    // The flag is inherited, so everything below an element with text stays unformatted. It is
    // passed by value because open may reallocate open_, after which p must not be used.
    open(tag, p.formatInside);
    return {parent.depth + 1};
  }

  // An attribute of the element just added, before anything inside it.
  void set(Node, const char* key, const char* value, std::size_t size) {
    // The node argument is not consulted: the attribute goes at the end of the text. Set after a
    // child was added, it would land in or behind that child instead.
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
    // Cleared before the start tag is ended, or startContents would put a line break in front of
    // the text. Even an empty text ends the start tag, so the element then closes with </tag> and
    // not as />.
    e.formatInside = false;
    startContents(e);
    out_ += text; // base64 only: nothing to escape
  }

  std::string finish() {
    while (!open_.empty()) closeLast();
    // The root has no parent to supply its line break, so it is added here. The stack is now
    // empty, and nothing more may be added.
    out_ += '\n';
    if (sink_) spill();
    return std::move(out_);
  }

 private:
  struct Open {
    // Held as a pointer and read again for the end tag, so the string must outlive the element;
    // Writer passes literals and constants.
    const char* tag;
    bool pending;      // its start tag still takes attributes
    bool formatInside; // its contents go on lines of their own, indented
  };

  void open(const char* tag, bool formatted) {
    if (open_.size() == std::size_t(kMostLevels))
      unreadable("elements are nested more than " + std::to_string(kMostLevels) + " deep");
    out_ += '<';
    out_ += tag;
    open_.push_back({tag, true, formatted});
  }

  // The first content of an element ends its start tag; later calls find pending false and do
  // nothing.
  void startContents(Open& e) {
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
    // Copied because the entry is popped at once. After the pop, the stack size equals this
    // element's own depth, which lines the end tag up with its start tag.
    const Open e = open_.back();
    open_.pop_back();
    if (e.pending) {
      out_ += "/>";
    } else {
      if (e.formatInside) indent(open_.size());
      out_ += "</";
      out_ += e.tag;
      out_ += '>';
    }
    // The break after an element belongs to its parent's contents, so the parent's flag decides.
    if (!open_.empty() && open_.back().formatInside) out_ += '\n';
    // The size is looked at only when an element closes, so kPiece is a threshold and not a
    // maximum: a raster's base64 text is buffered whole before it goes out.
    if (sink_ && out_.size() >= kPiece) spill();
  }

  void spill() {
    // The sink must use the bytes during the call, since the buffer is cleared and refilled
    // afterwards.
    sink_(out_.data(), out_.size());
    out_.clear();
  }

  void escape(const char* v, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      switch (v[i]) {
        // Line breaks and tabs are written as character references because an XML parser turns raw
        // ones in an attribute value into spaces.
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

class Writer {
 public:
  using Node = XmlText::Node;

  explicit Writer(XmlText::Sink sink = {}) : x_(kRootName, std::move(sink)) {}

  Node add(Node parent, const char* tag) { return x_.add(parent, tag); }
  template <class V>
  void set(Node n, const char* key, const V& v) {
    x_.set(n, key, v);
  }
  // Flags are written as words.
  void setFlag(Node n, const char* key, bool v) { x_.set(n, key, v ? "true" : "false"); }

  void color(Node parent, const Color& c) {
    // Checked before the colour's element is added. A colour of kind None adds no element, so a
    // fill without colour has no child.
    if (const char* problem = colorProblem(c)) unreadable(problem);
    switch (c.kind) {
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

  // Sets attributes only, so it must run before extras, text or children are written for the same
  // element.
  void common(Node n, const Art& art) {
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
      // The mask's children go straight into the element; the mask art gets none of its own. The
      // this-> is needed because the parameter art hides the method.
      for (const auto& k : mask->children()) this->art(m, *k);
    }
    const Appearance& ap = art.appearance;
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

  // The caller has added the element and may have set attributes on it already. The colour comes
  // last because it is a child element, as in stroke.
  void fill(Node f, const FillStyle& fill) {
    if (fill.overprint) setFlag(f, "overprint", true);
    color(f, fill.color);
  }

  void stroke(Node k, const StrokeStyle& s) {
    const StrokeStyle def;
    if (const char* problem = strokeProblem(s)) unreadable(problem);
    if (s.overprint) setFlag(k, "overprint", true);
    set(k, "width", s.width);
    if (!s.dash.empty()) {
      std::string d;
      // The lengths are joined by single spaces: 4 and 2.5 become "4 2.5".
      for (double v : s.dash) d += (d.empty() ? "" : " ") + num(v);
      set(k, "dash", d);
    }
    if (s.dashOffset != 0) set(k, "dash-offset", s.dashOffset);
    if (s.cap) set(k, "cap", long(s.cap));
    if (s.join) set(k, "join", long(s.join));
    if (s.miterLimit != def.miterLimit) set(k, "miter", s.miterLimit);
    color(k, s.color);
  }

  void art(Node parent, const Art& a) {
    if (a.isLayer()) {
      Node n = add(parent, "layer");
      const LayerInfo& info = a.layer();
      set(n, "title", info.title);
      if (!info.visible) setFlag(n, "visible", false);
      if (info.locked) setFlag(n, "locked", true);
      if (!info.printed) setFlag(n, "printed", false);
      // Matched by address; a null current_ marks no layer.
      if (&a == current_) setFlag(n, "current", true);
      if (a.clipGroup) setFlag(n, "clip", true);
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
    // A fill that is switched off but differs from the default is still written, with
    // paint="false", so its settings are kept. Only one that is both off and default is left out.
    // The stroke follows the same rule.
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
      // A handle lying on its anchor is left out. If only one coordinate differs, both are
      // written: anchor (10, 20) with out (15, 20) gives out-x 15 and out-y 20, and no in
      // attributes.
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
    // Must come before the lookup, as the value indexes spaces.
    if (r.colorSpace < 0 || r.colorSpace > 2)
      throw DocumentFileError("a raster has the unknown colour space " + std::to_string(r.colorSpace));
    Node n = add(parent, "raster");
    set(n, "space", spaces[r.colorSpace]);
    set(n, "bits", long(r.bitsPerPixel));
    set(n, "bounds",
        num(long(r.top)) + " " + num(long(r.left)) + " " + num(long(r.bottom)) + " " + num(long(r.right)));
    // Bytes in a row without padding: 10 columns take 2 bytes at 1 bit, rounded up, and 30 at 24
    // bits. The row width is written only when it differs.
    long natural = r.bitsPerPixel == 1 ? (r.columns() + 7) / 8 : long(r.columns()) * (r.bitsPerPixel / 8);
    if (r.byteWidth != natural) set(n, "byte-width", long(r.byteWidth));
    if (r.flags) set(n, "flags", long(r.flags));
    if (r.extra) set(n, "extra", long(r.extra));
    const Matrix& m = a.rasterMatrix;
    set(n, "matrix",
        num(m.a) + " " + num(m.b) + " " + num(m.c) + " " + num(m.d) + " " + num(m.tx) + " " + num(m.ty));
    common(n, a);
    const std::string pixels = toBase64(a.pixels);
    const std::uint64_t mostText = mostTextBytes(documentFileLimit());
    // The limit applies to the encoded text with its line breaks, which is about a third larger
    // than the pixels themselves.
    if (pixels.size() > mostText)
      unreadable("a raster's pixels are " + largerThanTheHostReads(mostText) + " in one text");
    x_.text(n, pixels); // the pixels first, then the mask and appearance
    extras(n, a);
  }

  std::string write(const Document& doc) {
    // Set before any layer is written, since art compares against it. A Writer serves one
    // document: its root is opened on construction and closed by finish.
    current_ = doc.currentLayer();
    const Node root = x_.root();
    set(root, "version", long(kFormatVersion));
    // Indexed by the numeric value of colorModel, so the order here must follow that enum.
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
    for (const CustomColor& c : doc.customColors) {
      Node n = add(root, "custom-color");
      set(n, "name", c.name);
      color(n, c.process);
    }
    // The root art gets no element of its own; its children sit directly under the XML root.
    for (const auto& layer : doc.root().children()) art(root, *layer);
    return x_.finish();
  }

 private:
  XmlText x_;
  const Art* current_ = nullptr;
};

} // namespace

std::string serializeDocument(const Document& document) {
  // With no sink the whole text is gathered and returned. The limit on the total size is applied
  // in saveDocument, not here.
  return Writer().write(document);
}

void saveDocument(const Document& document, const std::string& path) {
  // Written to the file as it is made: a large document's text is never held whole.
  // The bytes are counted as they go: past the reader's limit the save fails, its temporary file
  // goes, and the old file stays as it was.
  const std::uint64_t limit = documentFileLimit();
  replaceFileWith(path, [&](const ByteSink& put) {
    std::uint64_t written = 0;
    Writer([&](const char* bytes, std::size_t size) {
      // Counted before the piece is passed on, so the one that crosses the limit is never put. A
      // text of exactly the limit is accepted.
      written += size;
      if (written > limit)
        throw DocumentFileError("cannot save " + path + ": the document would be " +
                                largerThanTheHostReads(limit));
      put(bytes, size);
    }).write(document);
  });
}

} // namespace edgehost
