#include "edgehost/flatten.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "edgehost/rasterize.h"

namespace edgehost {

namespace {

bool contains(const Art* outer, const Art* inner) {
  for (const Art* a = inner; a; a = a->container())
    if (a == outer) return true;
  return false;
}

bool transparentItself(const Art& art) {
  return art.opacity < 1 || art.opacityMask();
}

bool holdsTransparency(const Art& art) {
  for (const auto& child : art.children())
    if (transparentItself(*child) || holdsTransparency(*child)) return true;
  return false;
}

// Offset copies of an appearance would copy a raster made for one place only: such art goes whole.
bool transparent(const Art& art) {
  return transparentItself(art) || (!art.appearance.empty() && holdsTransparency(art));
}

// The largest resolution at which an area stays within the pixel cap and the 16-bit raster sides.
double capFor(const Rect& area, long maxPixels) {
  double w = std::max(area.width(), 1e-9), h = std::max(area.height(), 1e-9);
  double byPixels = 72 * std::sqrt(double(maxPixels) / (w * h));
  double bySide = 32767 * 72 / std::max(w, h);
  return std::min(byPixels, bySide);
}

} // namespace

// Builds the flattened copy outside the document first, so that nothing it makes is seen while
// the members are drawn, then places it whole.
class TransparencyFlattener {
 public:
  TransparencyFlattener(Document& doc, std::vector<const Art*> members, double ppi, long maxPixels)
      : doc_(doc), members_(std::move(members)), ppi_(ppi), maxPixels_(maxPixels) {}

  std::unique_ptr<Art> run() {
    auto group = std::make_unique<Art>(ArtType::Group);
    for (const Art* m : members_)
      if (auto copy = flattened(*m)) append(*group, std::move(copy));
    return group;
  }

  int rasterized() const { return rasterized_; }

 private:
  static void append(Art& group, std::unique_ptr<Art> child) {
    child->parent_ = &group;
    group.children_.push_back(std::move(child));
  }

  std::unique_ptr<Art> flattened(const Art& art) {
    const bool hidden = (art.attributes & kAttrHidden) || (art.isLayer() && !art.layer().visible);
    if (!hidden && !(art.attributes & kAttrClipPath)) {
      if (transparent(art)) return raster(art);
      if (art.isGroup() && holdsTransparency(art)) return shell(art);
    }
    std::unique_ptr<Art> copy = art.clone();
    Document::unlayer(copy.get());
    return copy;
  }

  // An opaque group that holds transparent art: the group itself, with its members flattened.
  std::unique_ptr<Art> shell(const Art& art) {
    auto g = std::make_unique<Art>(ArtType::Group);
    g->clipGroup = art.clipGroup;
    g->attributes = art.attributes;
    g->name = art.name;
    g->appearance = art.appearance;
    if (art.isLayer()) {
      if (art.layer().locked) g->attributes |= kAttrLocked;
      g->name = art.layer().title;
    }
    for (const auto& child : art.children())
      if (auto copy = flattened(*child)) append(*g, std::move(copy));
    return g;
  }

  // What the members paint below x, as whole objects: everything under a member that lies below
  // x's place in the stacking order.
  std::vector<const Art*> below(const Art* x) const {
    std::vector<const Art*> out;
    for (auto it = members_.rbegin(); it != members_.rend(); ++it) {
      const Art* node = *it;
      if (!contains(node, x)) {
        out.push_back(node);
        continue;
      }
      while (node != x) {
        const auto& kids = node->children();
        const Art* next = nullptr;
        for (auto k = kids.rbegin(); k != kids.rend(); ++k) {
          if (contains(k->get(), x)) {
            next = k->get();
            break;
          }
          out.push_back(k->get());
        }
        node = next;
      }
      break;
    }
    return out;
  }

  std::unique_ptr<Art> raster(const Art& x) {
    std::optional<Rect> area = paintedBounds(x);
    if (!area || !(area->width() > 0 && area->height() > 0)) return nullptr;
    RasterizeOptions o;
    o.colors = doc_.colorModel;
    o.ppi = std::min(ppi_, capFor(*area, maxPixels_));
    o.maxPixels = maxPixels_ + maxPixels_ / 16; // room for the rounding up to whole pixels
    std::vector<const Art*> chosen = below(&x);
    chosen.push_back(&x);
    RasterContent look = rasterize(doc_, chosen, *area, o);
    RasterContent shape = coverage(x, *area, o);
    const int own = look.record.bitsPerPixel / 8 - 1;
    const bool inks = doc_.colorModel == ColorModel::CMYK;
    for (std::size_t at = 0; at < look.pixels.size(); at += std::size_t(own + 1)) {
      std::uint8_t* p = look.pixels.data() + at;
      if (shape.pixels[at + std::size_t(own)] == 0) {
        std::fill(p, p + own + 1, std::uint8_t(0));
        continue;
      }
      // Over paper: white light, or no ink.
      const double a = p[own] / 255.0;
      for (int i = 0; i < own; ++i) p[i] = std::uint8_t(std::lround(p[i] * a + (inks ? 0 : 255 * (1 - a))));
      p[own] = 255;
    }
    auto out = std::make_unique<Art>(ArtType::Raster);
    out->raster = look.record;
    out->rasterMatrix = look.matrix;
    out->pixels = std::move(look.pixels);
    out->name = x.name;
    out->attributes = x.attributes & kAttrLocked;
    ++rasterized_;
    return out;
  }

  // Where x paints at all: x drawn alone, fully opaque and without its mask.
  RasterContent coverage(const Art& x, const Rect& area, const RasterizeOptions& o) {
    Art& art = const_cast<Art&>(x); // put back before this returns, however it returns
    struct Restore {
      Art& art;
      double opacity;
      std::unique_ptr<Art> mask;
      ~Restore() {
        art.opacity = opacity;
        art.mask_ = std::move(mask);
      }
    } restore{art, art.opacity, std::move(art.mask_)};
    art.opacity = 1;
    return rasterize(doc_, {&x}, area, o);
  }

  Document& doc_;
  std::vector<const Art*> members_; // front to back in the stacking order, none inside another
  double ppi_;
  long maxPixels_;
  int rasterized_ = 0;
};

double flatteningResolution(const Document& document, const FlattenOptions& options) {
  if (!(options.ppi > 0) || !std::isfinite(options.ppi) || options.maxPixels <= 0)
    throw DocumentError("the flattening resolution must be above 0");
  return std::min(options.ppi, capFor(document.pageBox(), options.maxPixels));
}

FlattenResult flattenTransparency(Document& document, const std::vector<Art*>& members, Placement placement,
                                  Art* reference, const FlattenOptions& options) {
  FlattenResult result;
  result.ppi = flatteningResolution(document, options);
  // Stacking order of the whole document, front to back, to sort the members by.
  std::unordered_map<const Art*, std::size_t> order;
  struct Walk {
    static void run(const Art& a, std::unordered_map<const Art*, std::size_t>& order) {
      order.emplace(&a, order.size());
      for (const auto& k : a.children()) run(*k, order);
    }
  };
  Walk::run(document.root(), order);
  std::vector<const Art*> chosen;
  for (const Art* m : members) {
    if (!m || document.find(m->id()) != m) throw DocumentError("a member is not art of this document");
    if (!order.count(m)) throw DocumentError("an opacity mask's art cannot be flattened alone");
    chosen.push_back(m);
  }
  std::sort(chosen.begin(), chosen.end(), [&](const Art* a, const Art* b) { return order[a] < order[b]; });
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  chosen.erase(std::remove_if(chosen.begin(), chosen.end(),
                              [&](const Art* m) {
                                for (const Art* other : chosen)
                                  if (other != m && contains(other, m)) return true;
                                return false;
                              }),
               chosen.end());
  if (chosen.empty()) return result;
  TransparencyFlattener flattener(document, chosen, result.ppi, options.maxPixels);
  std::unique_ptr<Art> group = flattener.run();
  result.rasterized = flattener.rasterized();
  result.group = document.adopt(std::move(group), placement, reference);
  return result;
}

} // namespace edgehost
