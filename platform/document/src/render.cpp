#include "edgehost/render.h"

#include "dashes.h"
#include "far_art.h"
#include "paint.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "edgehost/document_io.h"
#include "edgehost/files.h"

namespace edgehost {

namespace {

QPainterPath outline(const Art& path) {
  QPainterPath out;
  const auto& s = path.segments;
  if (s.empty()) return out;
  out.moveTo(s[0].p.x, s[0].p.y);
  for (std::size_t i = 1; i < s.size(); ++i)
    out.cubicTo(s[i - 1].out.x, s[i - 1].out.y, s[i].in.x, s[i].in.y, s[i].p.x, s[i].p.y);
  if (path.closed) {
    if (s.size() > 1) out.cubicTo(s.back().out.x, s.back().out.y, s[0].in.x, s[0].in.y, s[0].p.x, s[0].p.y);
    out.closeSubpath();
  }
  out.setFillRule(path.style.evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
  return out;
}

// The outline to paint, closed for a fill when `close` asks (see far_art.h for `margin`).
QPainterPath outlineOnPicture(const Art& path, const QPainter& p, bool close, double margin) {
  if (auto far = clippedFarArt(path, p, close, margin)) return *far;
  QPainterPath shape = outline(path);
  if (close) shape.closeSubpath();
  return shape;
}

std::optional<QColor> qcolor(const Color& c, const Palette& palette) {
  auto rgb = palette(c);
  if (!rgb) return std::nullopt;
  auto clamp = [](double v) { return std::min(1.0, std::max(0.0, v)); };
  return QColor::fromRgbF(clamp((*rgb)[0]), clamp((*rgb)[1]), clamp((*rgb)[2]));
}

int channelsOf(int space) {
  return space == 0 ? 1 : space == 1 ? 3 : 4;
}

// The colour of one raster pixel: its channels before the alpha, as a colour of its space.
Color pixelColor(int own, const std::uint8_t* p, int channels) {
  auto f = [&](int i) { return i < channels ? p[i] / 255.0 : 0.0; };
  if (own == 1) return Color::gray(f(0));
  if (own == 3) return Color::rgb(f(0), f(1), f(2));
  return Color::cmyk(f(0), f(1), f(2), f(3));
}

// The raster as a picture, each pixel converted the way the palette converts colours.
QImage rasterImage(const Art& art, const Palette& palette) {
  const RasterRecord& r = art.raster;
  int w = r.columns(), h = r.rows();
  if (w <= 0 || h <= 0 || r.byteWidth <= 0) return {};
  if (art.pixels.size() < std::size_t(h) * std::size_t(r.byteWidth)) return {};
  QImage img(w, h, QImage::Format_ARGB32);
  int bpp = r.bitsPerPixel;
  int channels = bpp / 8;
  int own = channelsOf(r.colorSpace);
  auto opaque = [&palette](const Color& color) {
    std::array<double, 3> rgb = palette(color).value_or(std::array<double, 3>{1, 1, 1});
    return qRgb(int(std::lround(rgb[0] * 255)), int(std::lround(rgb[1] * 255)),
                int(std::lround(rgb[2] * 255)));
  };
  if (bpp == 1) {
    // A bitmap's set bits are black, the others white.
    const QRgb black = opaque(Color::gray(0)), white = opaque(Color::gray(1));
    for (int y = 0; y < h; ++y) {
      const std::uint8_t* row = art.pixels.data() + std::size_t(y) * r.byteWidth;
      QRgb* out = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < w; ++x) out[x] = row[x / 8] & (0x80 >> (x % 8)) ? black : white;
    }
    return img;
  }
  // A pixel's colour is a function of its colour bytes alone (at most four), so each colour is
  // converted once: pictures repeat their colours, a stretched strip in long runs.
  const int colourBytes = std::min(own, channels);
  std::unordered_map<std::uint32_t, QRgb> converted;
  constexpr std::size_t kMostColours = 1 << 16; // past this many, the rest are converted as they come
  std::uint32_t lastKey = 0;
  QRgb last = 0;
  bool haveLast = false;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = art.pixels.data() + std::size_t(y) * r.byteWidth;
    QRgb* out = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* p = row + std::size_t(x) * channels;
      std::uint32_t key = 0;
      for (int i = 0; i < colourBytes; ++i) key = key << 8 | p[i];
      if (!haveLast || key != lastKey) {
        auto known = converted.find(key);
        if (known != converted.end()) {
          last = known->second;
        } else {
          last = opaque(pixelColor(own, p, channels));
          if (converted.size() < kMostColours) converted.emplace(key, last);
        }
        lastKey = key;
        haveLast = true;
      }
      const int alpha = channels > own ? p[own] : 255;
      out[x] = (last & 0x00ffffffu) | (std::uint32_t(alpha) << 24);
    }
  }
  return img;
}

// Multiplies every pixel of a premultiplied picture by a factor from 0 to 1.
void fade(QImage& img, const std::function<double(int x, int y)>& factor) {
  for (int y = 0; y < img.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      double f = factor(x, y);
      if (f >= 1) continue;
      QRgb c = row[x];
      auto m = [f](int v) { return int(std::lround(v * f)); };
      row[x] = qRgba(m(qRed(c)), m(qGreen(c)), m(qBlue(c)), m(qAlpha(c)));
    }
  }
}

// The member of a clip group that clips the others; null for other art.
const Art* clipMember(const Art& art) {
  if (art.clipGroup)
    for (const auto& k : art.children())
      if (k->attributes & kAttrClipPath) return k.get();
  return nullptr;
}

class Painter {
 public:
  // layerScale: pixels per device unit of the pictures that transparent art is composed in (1 for
  // a picture, more for a PDF page, whose units are points). The palette paints the colours; an
  // opacity mask's luminance is always taken from the display colours.
  // memo: where chosen art, painted bounds and converted rasters are kept for the palette, null
  // for none; area (only with a memo): art that misses it is left out, null to paint everything.
  Painter(QPainter& p, const Document& doc, const Palette& palette, double layerScale = 1,
          ChosenArt* memo = nullptr, const Rect* area = nullptr)
      : p_(p), doc_(doc), palette_(palette), layerScale_(layerScale), memo_(memo), area_(area) {}

  void paintChildren(const Art& group) {
    // Front to back in the tree: paint the bottom member first.
    const auto& kids = group.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      if (reaches(**it)) paint(**it);
  }

  // Paints each chosen object under group with what it holds, bottom first in stacking order,
  // clipped by the clip groups it sits in as the whole page would clip it.
  // Paints the chosen art that reaches the area, bottom first, each clipped by the clip groups
  // it sits in as the whole page would clip it.
  void paintChosen() {
    for (const ChosenArt::Item& item : memo_->items) {
      if (!reaches(*item.art)) continue;
      if (item.clips.empty()) {
        paint(*item.art);
        continue;
      }
      p_.save();
      for (const Art* clip : item.clips) clipTo(*clip);
      paint(*item.art);
      p_.restore();
    }
  }

  void paint(const Art& art) {
    if (art.attributes & kAttrHidden) return;
    if (art.isLayer() && !art.layer().visible) return;
    if (art.opacity < 1 || art.opacityMask())
      transparent(art);
    else
      content(art);
  }

 private:
  // The art itself, without its opacity and opacity mask.
  void content(const Art& art) {
    if (!art.appearance.empty()) {
      // The expansion lives only for this call: nothing of it may be kept by address.
      Painter plain(p_, doc_, palette_, layerScale_);
      plain.paintChildren(*expandedAppearance(art));
      return;
    }
    switch (art.type()) {
      case ArtType::Group:
        group(art);
        break;
      case ArtType::Path:
        path(art);
        break;
      case ArtType::Raster:
        raster(art);
        break;
    }
  }

  // Art with an opacity below 1 or an opacity mask is painted alone into a picture of its own,
  // faded there by its opacity and its mask's luminance, and that picture is put on the page.
  void transparent(const Art& art) {
    auto extent = paintedBounds(art);
    if (!extent) return;
    const QTransform toDevice = p_.transform();
    QRectF device = toDevice.mapRect(QRectF(extent->left, extent->bottom, extent->width(), extent->height()));
    QRectF page(0, 0, p_.device()->width(), p_.device()->height());
    device = device.adjusted(-1, -1, 1, 1).intersected(page);
    if (device.isEmpty()) return;
    // A PDF page gets its layers at a finer grain, but never larger than a picture may be.
    double k = layerScale_;
    const double most = 16e6;
    if (device.width() * device.height() * k * k > most)
      k = std::sqrt(most / (device.width() * device.height()));
    QRect pixels(0, 0, int(std::ceil(device.width() * k)), int(std::ceil(device.height() * k)));
    if (pixels.width() < 1 || pixels.height() < 1) return;
    const QTransform toLayer =
        toDevice * QTransform::fromTranslate(-device.left(), -device.top()) * QTransform::fromScale(k, k);
    auto layer = [&](const Art& what, bool asMask, QColor under) {
      QImage img(pixels.size(), QImage::Format_ARGB32_Premultiplied);
      img.fill(under);
      QPainter lp(&img);
      lp.setRenderHints(p_.renderHints());
      lp.setTransform(toLayer);
      Palette display = displayPalette(doc_);
      Painter inner(lp, doc_, asMask ? display : palette_, 1, asMask ? nullptr : memo_);
      if (asMask)
        inner.paintChildren(what);
      else
        inner.content(what);
      lp.end();
      return img;
    };
    QImage img = layer(art, false, Qt::transparent);
    if (const Art* mask = art.opacityMask()) {
      QImage lum = layer(*mask, true, Qt::black);
      fade(img, [&](int x, int y) {
        QRgb m = lum.pixel(x, y);
        return art.opacity * (0.3 * qRed(m) + 0.59 * qGreen(m) + 0.11 * qBlue(m)) / 255.0;
      });
    } else {
      fade(img, [&](int, int) { return art.opacity; });
    }
    p_.save();
    p_.setTransform(QTransform());
    p_.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p_.drawImage(QRectF(device.left(), device.top(), pixels.width() / k, pixels.height() / k), img);
    p_.restore();
  }

  // Narrows the painter's clip by the clip member's shape.
  void clipTo(const Art& clip) {
    QPainterPath shape = clip.type() == ArtType::Path ? outlineOnPicture(clip, p_, true, 0) : QPainterPath();
    if (clip.type() == ArtType::Group) {
      // A clipping group clips by the union of its paths.
      std::function<void(const Art&)> collect = [&](const Art& a) {
        if (a.type() == ArtType::Path) shape.addPath(outlineOnPicture(a, p_, true, 0));
        for (const auto& k : a.children()) collect(*k);
      };
      collect(clip);
    }
    p_.setClipPath(shape, Qt::IntersectClip);
  }

  void group(const Art& art) {
    const Art* clip = clipMember(art);
    if (!clip) {
      paintChildren(art);
      return;
    }
    p_.save();
    clipTo(*clip);
    const auto& kids = art.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      if (it->get() != clip && reaches(**it)) paint(**it);
    p_.restore();
  }

  void path(const Art& art) {
    const PathStyle& st = art.style;
    if (st.clip || (art.attributes & kAttrClipPath))
      return; // a clip path outside a clip group paints nothing
    if (art.segments.empty()) return;
    // An open path fills as if closed.
    if (st.fillPaint && (art.closed || art.segments.size() > 2))
      if (auto c = qcolor(st.fill.color, palette_)) p_.fillPath(outlineOnPicture(art, p_, true, 0), *c);
    const StrokeStyle& s = st.stroke;
    if (st.strokePaint && s.width > 0) {
      auto c = qcolor(s.color, palette_);
      if (!c) return;
      QPen pen(*c, s.width);
      pen.setCapStyle(s.cap == 1 ? Qt::RoundCap : s.cap == 2 ? Qt::SquareCap : Qt::FlatCap);
      pen.setJoinStyle(s.join == 1 ? Qt::RoundJoin : s.join == 2 ? Qt::BevelJoin : Qt::MiterJoin);
      pen.setMiterLimit(s.miterLimit);
      // A miter reaches out by half the width times the miter limit at most.
      const double reach = s.width * std::max(1.0, s.miterLimit);
      if (!s.dash.empty())
        if (std::optional<QPainterPath> dashes = dashedOutline(art, p_, reach)) {
          p_.strokePath(*dashes, pen);
          return;
        }
      p_.strokePath(outlineOnPicture(art, p_, false, reach), pen);
    }
  }

  void raster(const Art& art) {
    QImage converted;
    const QImage* image = &converted;
    if (memo_) {
      auto known = memo_->rasters.find(&art);
      if (known == memo_->rasters.end())
        known = memo_->rasters.emplace(&art, rasterImage(art, palette_)).first;
      image = &known->second;
    } else {
      converted = rasterImage(art, palette_);
    }
    const QImage& img = *image;
    if (img.isNull()) return;
    const Matrix& m = art.rasterMatrix;
    const RasterRecord& r = art.raster;
    // Pixel column u, row v (rows counted downward) lies at m applied to (u, -v).
    QTransform pixelToDoc(m.a, m.b, -m.c, -m.d, m.tx, m.ty);
    p_.save();
    p_.setTransform(QTransform::fromTranslate(r.left, r.top) * pixelToDoc * p_.transform());
    p_.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p_.drawImage(QPointF(0, 0), img);
    p_.restore();
  }

  // Whether art can paint inside the area the painter was given (always without one): the
  // rasterizer draws long strips in many small pieces, and each piece would otherwise draw, and
  // convert the pixels of, every object of the page.
  bool reaches(const Art& art) {
    if (!area_) return true;
    auto known = memo_->painted.find(&art);
    if (known == memo_->painted.end()) known = memo_->painted.emplace(&art, paintedBounds(art)).first;
    const std::optional<Rect>& r = known->second;
    return r && r->left < area_->right && area_->left < r->right && r->bottom < area_->top &&
           area_->bottom < r->top;
  }

  QPainter& p_;
  const Document& doc_;
  const Palette& palette_;
  double layerScale_;
  ChosenArt* memo_;
  const Rect* area_;
};

void paintDocument(QPainter& p, const Document& doc, const Rect& area, double scale, double layerScale = 1) {
  // Document points, y up, onto the device, y down.
  p.setTransform(QTransform(scale, 0, 0, -scale, -scale * area.left, scale * area.top));
  Palette display = displayPalette(doc);
  Painter painter(p, doc, display, layerScale);
  painter.paintChildren(doc.root());
}

} // namespace

Palette displayPalette(const Document& document) {
  return [&document](const Color& c) { return displayRGB(c, &document); };
}

ChosenArt::ChosenArt(const Document& document, const std::vector<const Art*>& art) {
  const std::unordered_set<const Art*> chosen(art.begin(), art.end());
  std::unordered_map<const Art*, const Art*> clips; // clip group -> its clip member, found once
  struct Placed {
    std::vector<std::size_t> where; // the index in each group from the root down
    Item item;
  };
  std::vector<Placed> placed;
  std::unordered_set<const Art*> seen;
  for (const Art* a : art) {
    if (!seen.insert(a).second) continue;
    Placed p{{}, {a, {}}};
    bool inside = false;
    const Art* node = a;
    for (const Art* up = a->parent(); up; node = up, up = up->parent()) {
      if (chosen.count(up)) inside = true; // painted with what holds it
      p.where.push_back(std::size_t(node->indexInParent()));
      auto known = clips.find(up);
      if (known == clips.end()) known = clips.emplace(up, clipMember(*up)).first;
      if (known->second) p.item.clips.push_back(known->second);
    }
    if (inside || node != &document.root()) continue; // not drawn on its own, or not in the page
    std::reverse(p.where.begin(), p.where.end());
    std::reverse(p.item.clips.begin(), p.item.clips.end());
    placed.push_back(std::move(p));
  }
  // Members run front to back, so the bottom one is the one with the larger index where two
  // paths part.
  std::sort(placed.begin(), placed.end(), [](const Placed& x, const Placed& y) {
    return std::lexicographical_compare(x.where.begin(), x.where.end(), y.where.begin(), y.where.end(),
                                        std::greater<std::size_t>());
  });
  for (Placed& p : placed) items.push_back(std::move(p.item));
}

std::vector<const Art*> artReliedOn(const std::vector<const Art*>& chosen) {
  std::vector<const Art*> out;
  std::unordered_set<const Art*> seen;
  for (const Art* a : chosen)
    for (const Art* up = a->parent(); up && up->parent(); up = up->parent()) {
      if (!seen.insert(up).second) break; // what holds it was taken with an earlier object
      out.push_back(up);
      if (const Art* clip = clipMember(*up)) out.push_back(clip);
    }
  return out;
}

void paintChosenArt(QPainter& p, const Document& document, ChosenArt& chosen, const Palette& palette,
                    const Rect& area) {
  Painter painter(p, document, palette, 1, &chosen, &area);
  painter.paintChosen();
}

namespace {

// A size already checked in floating point, which may be far past any integer type.
std::string pixelCount(double n) {
  char text[32];
  std::snprintf(text, sizeof text, n < 1e15 ? "%.0f" : "%.3g", n);
  return text;
}

// Files for a person to look at: written like the document, so a failed write leaves no part.
void writePicture(const std::string& path, const QByteArray& bytes) {
  try {
    replaceFileWith(path, [&](const ByteSink& put) { put(bytes.constData(), std::size_t(bytes.size())); });
  } catch (const DocumentFileError& e) {
    throw RenderError(e.what());
  }
}

} // namespace

QImage renderImage(const Document& document, const RenderOptions& options) {
  Rect area = options.area ? *options.area : document.pageBox();
  if (!(options.ppi > 0) || !std::isfinite(options.ppi)) throw RenderError("the resolution must be above 0");
  double scale = options.ppi / 72.0;
  double w = std::ceil(area.width() * scale - 1e-9), h = std::ceil(area.height() * scale - 1e-9);
  if (!(w >= 1 && h >= 1)) throw RenderError("the area to render is empty");
  if (w * h > double(options.maxPixels))
    throw RenderError("the picture would be " + pixelCount(w) + " by " + pixelCount(h) +
                      " pixels; choose a lower resolution");
  QImage img(int(w), int(h), QImage::Format_ARGB32);
  img.fill(QColor::fromRgba(options.background));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, options.antialias);
  paintDocument(p, document, area, scale);
  p.end();
  return img;
}

QSize renderPng(const Document& document, const std::string& path, const RenderOptions& options) {
  const QImage img = renderImage(document, options);
  writePicture(path, encodePng(img));
  return img.size();
}

void renderPdf(const Document& document, const std::string& path) {
  Rect page = document.pageBox();
  if (!(page.width() > 0 && page.height() > 0)) throw RenderError("the page is empty");
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter pdf(&buffer);
  pdf.setResolution(72);
  pdf.setPageSize(
      QPageSize(QSizeF(page.width(), page.height()), QPageSize::Point, QString(), QPageSize::ExactMatch));
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  pdf.setCreator("edgeloft-host");
  QPainter p;
  if (!p.begin(&pdf)) throw RenderError("cannot write " + path);
  p.setRenderHint(QPainter::Antialiasing, true);
  paintDocument(p, document, page, 1.0, 300.0 / 72); // transparent art at 300 pixels per inch
  if (!p.end()) throw RenderError("cannot write " + path);
  writePicture(path, bytes);
}

} // namespace edgehost
