/*
 * Measures and transforms art, and supplies basic outlines and colour conversions. bounds walks an
 * art tree through addArt, which gathers points in an Extent, so a curve counts by where it turns
 * and not by where its handles lie. paintedBounds builds on bounds and adds what strokes and
 * appearances reach beyond the outline. transform changes art in place and goes down through
 * groups. displayRGB asks processColor first, so a custom colour is looked up and tinted before it
 * is converted.
 */
#include <algorithm>
#include <cmath>

#include "edgehost/document.h"

namespace edgehost {

namespace {

// A box that grows by points. r means nothing until any is true, which lets callers tell art
// without points from a box of zero size.
struct Extent {
  bool any = false;
  Rect r;
  void add(Point p) {
    if (!any) {
      r = {p.x, p.y, p.x, p.y};
      any = true;
    } else {
      r.left = std::min(r.left, p.x);
      r.right = std::max(r.right, p.x);
      r.bottom = std::min(r.bottom, p.y);
      r.top = std::max(r.top, p.y);
    }
  }
  void add(const Rect& o) {
    add(Point{o.left, o.bottom});
    add(Point{o.right, o.top});
  }
};

double cubicAt(double p0, double p1, double p2, double p3, double t) {
  double u = 1 - t;
  return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

// Parameters in (0, 1) where one coordinate of the cubic has a turning point.
void turningPoints(double p0, double p1, double p2, double p3, std::vector<double>& out) {
  // Derivative / 3: a t^2 + b t + c
  double a = -p0 + 3 * p1 - 3 * p2 + p3;
  double b = 2 * (p0 - 2 * p1 + p2);
  double c = p1 - p0;
  auto keep = [&](double t) {
    if (t > 0 && t < 1) out.push_back(t);
  };
  // Without a squared term the derivative is a line with one root. For 0, 1, 1, 0: a = 0, b = -2,
  // c = 1, so t = 0.5, where cubicAt gives 0.75; the box ends there and not at the handles' 1.
  if (std::abs(a) < 1e-12) {
    if (std::abs(b) > 1e-12) keep(-c / b);
    return;
  }
  double disc = b * b - 4 * a * c;
  if (disc < 0) return;
  double sq = std::sqrt(disc);
  keep((-b + sq) / (2 * a));
  keep((-b - sq) / (2 * a));
}

void addCurve(Extent& e, Point p0, Point p1, Point p2, Point p3) {
  // p0 is left to the caller, which has added it already, as the first point or as the end of the
  // curve before.
  e.add(p3);
  if (p0 == p1 && p2 == p3) return;
  std::vector<double> ts;
  turningPoints(p0.x, p1.x, p2.x, p3.x, ts);
  turningPoints(p0.y, p1.y, p2.y, p3.y, ts);
  // Turning points of x and y are pooled. Each one yields a point on the curve itself, so one that
  // matters for a single axis cannot widen the other wrongly.
  for (double t : ts) e.add(Point{cubicAt(p0.x, p1.x, p2.x, p3.x, t), cubicAt(p0.y, p1.y, p2.y, p3.y, t)});
}

void addArt(Extent& e, const Art& art) {
  if (art.attributes & kAttrHidden) return;
  if (art.isLayer() && !art.layer().visible) return;
  switch (art.type()) {
    case ArtType::Path: {
      const auto& s = art.segments;
      if (s.empty()) return;
      e.add(s[0].p);
      for (std::size_t i = 1; i < s.size(); ++i) addCurve(e, s[i - 1].p, s[i - 1].out, s[i].in, s[i].p);
      if (art.closed && s.size() > 1) addCurve(e, s.back().p, s.back().out, s[0].in, s[0].p);
      return;
    }
    case ArtType::Raster: {
      const RasterRecord& r = art.raster;
      if (r.rows() <= 0 || r.columns() <= 0) return;
      const Matrix& m = art.rasterMatrix;
      // All four corners, as the matrix may turn the raster. v counts rows downwards, hence the
      // minus: with a = d = 1, b = c = 0 and ty = 20, rows 0 to 2 run from y = 20 down to 18.
      for (int u : {r.left, r.right})
        for (int v : {r.top, r.bottom}) e.add(Point{m.a * u - m.c * v + m.tx, m.b * u - m.d * v + m.ty});
      return;
    }
    case ArtType::Group: {
      // The first clip path found settles the group's extent, even when it is hidden and so adds
      // nothing. Without one, the members count as in a plain group.
      if (art.clipGroup) {
        for (const auto& child : art.children())
          if (child->attributes & kAttrClipPath) {
            Extent clip;
            addArt(clip, *child);
            if (clip.any) e.add(clip.r);
            return;
          }
      }
      for (const auto& child : art.children()) addArt(e, *child);
      return;
    }
  }
}

} // namespace

std::optional<Rect> bounds(const Art& art) {
  Extent e;
  addArt(e, art);
  if (!e.any) return std::nullopt;
  return e.r;
}

std::optional<Rect> paintedBounds(const Art& art) {
  if (art.attributes & kAttrHidden) return std::nullopt;
  if (art.isLayer() && !art.layer().visible) return std::nullopt;
  if (!art.appearance.empty()) return paintedBounds(*expandedAppearance(art));
  // Members are measured one by one so that their own strokes and appearances count. A clip group
  // goes on to bounds instead, which takes its clip path's outline.
  if (art.type() == ArtType::Group && !art.clipGroup) {
    Extent e;
    for (const auto& child : art.children())
      if (auto r = paintedBounds(*child)) e.add(*r);
    if (!e.any) return std::nullopt;
    return e.r;
  }
  std::optional<Rect> r = bounds(art);
  const PathStyle& st = art.style;
  // A clip path paints nothing of its own: it covers its outline, for the art it clips.
  const bool clips = st.clip || (art.attributes & kAttrClipPath);
  if (r && art.type() == ArtType::Path && st.strokePaint && !clips) {
    // A miter tip lies at most miterLimit half widths from its corner: width 2 and limit 4 reach
    // 4. The floor of 1.5 covers a projecting cap, whose corners lie about 1.41 half widths from
    // the line's end.
    double reach = st.stroke.width / 2 * std::max(1.5, st.stroke.join == 0 ? st.stroke.miterLimit : 1.0);
    *r = {r->left - reach, r->bottom - reach, r->right + reach, r->top + reach};
  }
  return r;
}

void transform(Art& art, const Matrix& m, bool scaleLines, double lineScale) {
  // Offsets are directions: they turn and scale with the art but do not move.
  for (auto* effects : {&art.appearance.before, &art.appearance.after})
    for (Effect& e : *effects) {
      // Both results are worked out from the old offset before it is overwritten. tx and ty are
      // left out: a quarter turn makes (1, 0) into (0, 1) wherever the art moves.
      Point p{m.a * e.dx + m.c * e.dy, m.b * e.dx + m.d * e.dy};
      e = {p.x, p.y};
    }
  if (scaleLines)
    for (PaintField& f : art.appearance.paint) {
      f.stroke.width *= lineScale;
      for (double& d : f.stroke.dash) d *= lineScale;
      f.stroke.dashOffset *= lineScale;
    }
  switch (art.type()) {
    case ArtType::Path:
      for (Segment& s : art.segments) {
        s.p = m.map(s.p);
        s.in = m.map(s.in);
        s.out = m.map(s.out);
      }
      if (scaleLines) {
        art.style.stroke.width *= lineScale;
        for (double& d : art.style.stroke.dash) d *= lineScale;
        art.style.stroke.dashOffset *= lineScale;
      }
      break;
    case ArtType::Raster:
      art.rasterMatrix = art.rasterMatrix.then(m);
      break;
    case ArtType::Group:
      for (const auto& child : art.children()) transform(*child, m, scaleLines, lineScale);
      break;
  }
}

std::vector<Segment> ovalSegments(const Rect& box, bool reversed) {
  // Four quarter arcs; the control distance that makes a cubic closest to a circular quarter.
  const double k = 0.5522847498307936;
  double cx = (box.left + box.right) / 2, cy = (box.bottom + box.top) / 2;
  double rx = box.width() / 2, ry = box.height() / 2;
  // Clockwise from the top: top, right, bottom, left.
  std::vector<Segment> s = {
      {{cx, cy + ry}, {cx - k * rx, cy + ry}, {cx + k * rx, cy + ry}, false},
      {{cx + rx, cy}, {cx + rx, cy + k * ry}, {cx + rx, cy - k * ry}, false},
      {{cx, cy - ry}, {cx + k * rx, cy - ry}, {cx - k * rx, cy - ry}, false},
      {{cx - rx, cy}, {cx - rx, cy - k * ry}, {cx - rx, cy + k * ry}, false},
  };
  // The top point stays first and the others change order, giving top, left, bottom, right. Travel
  // is then the other way, so the handle that led out of a point now leads into it.
  if (reversed) {
    std::reverse(s.begin() + 1, s.end());
    for (Segment& seg : s) std::swap(seg.in, seg.out);
  }
  return s;
}

std::vector<Segment> rectSegments(const Rect& box, bool reversed) {
  std::vector<Segment> s = {Segment::straight({box.left, box.top}), Segment::straight({box.right, box.top}),
                            Segment::straight({box.right, box.bottom}),
                            Segment::straight({box.left, box.bottom})};
  if (reversed) std::reverse(s.begin() + 1, s.end());
  return s;
}

std::optional<Color> processColor(const Color& color, const Document* document) {
  if (color.kind == ColorKind::None) return std::nullopt;
  if (color.kind != ColorKind::Custom) return color;
  const CustomColor* custom = document ? document->findCustomColor(color.name) : nullptr;
  if (!custom || custom->process.kind == ColorKind::Custom || custom->process.kind == ColorKind::None)
    return std::nullopt;
  double t = color.v[0];
  Color tinted = custom->process;
  // A tint thins ink towards 0 but moves light towards white at 1. At tint 0.5, a CMYK component
  // of 0.8 becomes 0.4, and a gray of 0.2 becomes 1 - 0.5 * 0.8 = 0.6.
  for (int i = 0; i < 4; ++i) {
    if (tinted.kind == ColorKind::CMYK)
      tinted.v[i] *= t;
    else
      tinted.v[i] = 1 - t * (1 - tinted.v[i]);
  }
  return tinted;
}

std::optional<std::array<double, 3>> displayRGB(const Color& color, const Document* document) {
  std::optional<Color> process = processColor(color, document);
  if (!process) return std::nullopt;
  const auto& v = process->v;
  switch (process->kind) {
    case ColorKind::Gray:
      return std::array<double, 3>{v[0], v[0], v[0]};
    case ColorKind::RGB:
      return std::array<double, 3>{v[0], v[1], v[2]};
    case ColorKind::CMYK:
      // Black darkens what each ink lets through, with no colour profile involved: c = 0.2 and k =
      // 0.5 give red 0.8 * 0.5 = 0.4.
      return std::array<double, 3>{(1 - v[0]) * (1 - v[3]), (1 - v[1]) * (1 - v[3]), (1 - v[2]) * (1 - v[3])};
    default:
      return std::nullopt;
  }
}

} // namespace edgehost
