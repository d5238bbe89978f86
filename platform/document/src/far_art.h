// Art far past the picture. Qt rasterises in fixed point: a path that reaches far beyond the
// picture (art at ±1e308 is finite, so valid) overflows there and is not drawn at all, and Qt's
// paths drop points from 1e128 on. Such a path is flattened and clipped to the picture, grown by a
// margin wider than its stroke reaches so that the cut edges stay out of sight, in double
// precision before Qt sees it.
#pragma once

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <optional>

#include "edgehost/document.h"

namespace edgehost {

// The path's outline clipped to what the painter's device shows, grown by `margin` document units,
// closed for a fill when `close` asks; nullopt while the path stays within reach of the device
// (then its own outline is the one to paint).
std::optional<QPainterPath> clippedFarArt(const Art& path, const QPainter& p, bool close, double margin);

// The part of the segment from a to b inside the window; nullopt when none is. endCut: b lies
// outside, so the part ends on the window's edge.
struct SegmentCut {
  QPointF from, to;
  bool endCut;
};
std::optional<SegmentCut> clipSegment(const QPointF& a, const QPointF& b, const QRectF& window);

// Whether a point in device pixels lies within what Qt's fixed point holds with room to spare.
bool withinReach(const QPointF& device);

// What the painter's device shows, in document units, grown by `margin` and a few pixels; nullopt
// when the painter has no device or its transform cannot be undone.
std::optional<QRectF> pictureWindow(const QPainter& p, double margin);

// The path's outline as one polygon: straight segments exactly, curves in 64 steps, overflow-free
// however far the points lie. Closed (the last point repeats the first) when the path is closed
// or `close` asks for it.
QPolygonF flattenedOutline(const Art& path, bool close);

} // namespace edgehost
