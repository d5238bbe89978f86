#include "far_art.h"

#include <QPaintDevice>
#include <algorithm>
#include <cmath>
#include <vector>

namespace edgehost {

namespace {

// Points between two others are formed as a·(1 − t) + b·t and differences from halves, so that
// nothing overflows on the way, however near the largest double the coordinates are.

constexpr double kReach = 1e6; // device pixels; Qt's fixed point holds about 3e7

QPointF between(const QPointF& a, const QPointF& b, double t) {
  return {a.x() * (1 - t) + b.x() * t, a.y() * (1 - t) + b.y() * t};
}

} // namespace

QPolygonF flattenedOutline(const Art& path, bool close) {
  const auto& s = path.segments;
  QPolygonF out;
  if (s.empty()) return out;
  auto add = [&](const Segment& from, const Segment& to) {
    const QPointF p0(from.p.x, from.p.y), p1(from.out.x, from.out.y), p2(to.in.x, to.in.y),
        p3(to.p.x, to.p.y);
    if (p1 == p0 && p2 == p3) {
      out << p3;
      return;
    }
    for (int i = 1; i <= 64; ++i) {
      const double t = i / 64.0;
      const QPointF a = between(p0, p1, t), b = between(p1, p2, t), c = between(p2, p3, t);
      out << between(between(a, b, t), between(b, c, t), t);
    }
  };
  out << QPointF(s[0].p.x, s[0].p.y);
  for (std::size_t i = 1; i < s.size(); ++i) add(s[i - 1], s[i]);
  if (path.closed && s.size() > 1) add(s.back(), s[0]);
  if ((path.closed || close) && out.last() != out.first()) out << out.first();
  return out;
}

namespace {

// Where the segment from a to b, which crosses the line `axis` (0 x, 1 y) = edge, meets it.
QPointF crossing(const QPointF& a, const QPointF& b, int axis, double edge) {
  const double ca = axis == 0 ? a.x() : a.y(), cb = axis == 0 ? b.x() : b.y();
  QPointF p = between(a, b, (edge / 2 - ca / 2) / (cb / 2 - ca / 2));
  (axis == 0 ? p.rx() : p.ry()) = edge;
  return p;
}

// Sutherland and Hodgman: the part of a closed polygon inside the window, winding kept.
QPolygonF clipPolygon(QPolygonF polygon, const QRectF& window) {
  struct Edge {
    int axis;
    double value;
    bool keepAbove;
  };
  const Edge edges[] = {{0, window.left(), true},
                        {0, window.right(), false},
                        {1, window.top(), true},
                        {1, window.bottom(), false}};
  for (const Edge& e : edges) {
    auto inside = [&e](const QPointF& q) {
      const double v = e.axis == 0 ? q.x() : q.y();
      return e.keepAbove ? v >= e.value : v <= e.value;
    };
    QPolygonF out;
    for (int i = 0; i < polygon.size(); ++i) {
      const QPointF& here = polygon[i];
      const QPointF& before = polygon[(i + polygon.size() - 1) % polygon.size()];
      if (inside(here) != inside(before)) out << crossing(before, here, e.axis, e.value);
      if (inside(here)) out << here;
    }
    polygon = out;
  }
  return polygon;
}

// Liang and Barsky: the pieces of an open polyline inside the window.
std::vector<QPolygonF> clipPolyline(const QPolygonF& line, const QRectF& window) {
  std::vector<QPolygonF> pieces;
  QPolygonF piece;
  auto endPiece = [&] {
    if (piece.size() > 1) pieces.push_back(piece);
    piece.clear();
  };
  for (int i = 1; i < line.size(); ++i) {
    const std::optional<SegmentCut> cut = clipSegment(line[i - 1], line[i], window);
    if (!cut) {
      endPiece();
      continue;
    }
    if (piece.isEmpty() || piece.last() != cut->from) {
      endPiece();
      piece << cut->from;
    }
    piece << cut->to;
    if (cut->endCut) endPiece();
  }
  endPiece();
  return pieces;
}

} // namespace

// An end cut by an edge is put on the edge exactly: along a line of 1e308 a fraction cannot find
// a picture 20 points wide.
std::optional<SegmentCut> clipSegment(const QPointF& a, const QPointF& b, const QRectF& window) {
  const int axes[4] = {0, 0, 1, 1};
  const double edges[4] = {window.left(), window.right(), window.top(), window.bottom()};
  const double dx = b.x() / 2 - a.x() / 2, dy = b.y() / 2 - a.y() / 2;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x() / 2 - window.left() / 2, window.right() / 2 - a.x() / 2,
                       a.y() / 2 - window.top() / 2, window.bottom() / 2 - a.y() / 2};
  double t0 = 0, t1 = 1;
  int cut0 = -1, cut1 = -1; // the edge that cut each end, if any
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return std::nullopt;
      continue;
    }
    const double r = q[k] / p[k];
    if (p[k] < 0 && r > t0) t0 = r, cut0 = k;
    if (p[k] > 0 && r < t1) t1 = r, cut1 = k;
    if (t0 > t1) return std::nullopt;
  }
  return SegmentCut{cut0 < 0 ? a : crossing(a, b, axes[cut0], edges[cut0]),
                    cut1 < 0 ? b : crossing(a, b, axes[cut1], edges[cut1]), cut1 >= 0};
}

bool withinReach(const QPointF& device) {
  return std::abs(device.x()) < kReach && std::abs(device.y()) < kReach;
}

std::optional<QRectF> pictureWindow(const QPainter& p, double margin) {
  bool invertible = false;
  const QTransform back = p.combinedTransform().inverted(&invertible);
  if (!invertible || !p.device()) return std::nullopt;
  const QRectF device(0, 0, p.device()->width(), p.device()->height());
  const double pixel = back.mapRect(QRectF(0, 0, 1, 1)).width();
  const double grow = margin + 4 * pixel;
  return back.mapRect(device).adjusted(-grow, -grow, grow, grow);
}

std::optional<QPainterPath> clippedFarArt(const Art& path, const QPainter& p, bool close, double margin) {
  // Qt itself drops points from 1e128 on, so the reach is measured on the segments.
  double left = HUGE_VAL, right = -HUGE_VAL, bottom = HUGE_VAL, top = -HUGE_VAL;
  for (const Segment& s : path.segments)
    for (const Point& q : {s.p, s.in, s.out}) {
      left = std::min(left, q.x), right = std::max(right, q.x);
      bottom = std::min(bottom, q.y), top = std::max(top, q.y);
    }
  const QTransform toDevice = p.combinedTransform();
  const QRectF reach = toDevice.mapRect(QRectF(QPointF(left, bottom), QPointF(right, top)));
  if (withinReach(reach.topLeft()) && withinReach(reach.bottomRight())) return std::nullopt;
  const std::optional<QRectF> window = pictureWindow(p, margin);
  if (!window) return QPainterPath();
  QPainterPath out;
  out.setFillRule(path.style.evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
  const QPolygonF polygon = flattenedOutline(path, close);
  if (path.closed || close) {
    const QPolygonF inside = clipPolygon(polygon, *window);
    if (inside.size() > 2) {
      out.addPolygon(inside);
      out.closeSubpath();
    }
  } else {
    for (const QPolygonF& piece : clipPolyline(polygon, *window)) out.addPolygon(piece);
  }
  return out;
}

} // namespace edgehost
