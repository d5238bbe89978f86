// The dashes of a dashed stroke, laid out by the host itself rather than by Qt: Qt's dasher starts
// the pattern anew where it clips a path to the picture, so that a picture of part of the page
// would show dashes elsewhere than the whole picture does.
#pragma once

#include <QPainter>
#include <QPainterPath>
#include <optional>

#include "edgehost/document.h"

namespace edgehost {

// The dashes of the path's stroke (its pattern and offset in document units) as open pieces of
// its outline, to be stroked with a solid pen of the same width, caps and joins. The pattern runs
// along the whole path in double precision, so a dash lies where it lies whatever part of the page
// the painter shows; only dashes within `margin` of what it shows are made. A dash that turns a
// corner of the path keeps its join there. A stretch of the path far past the picture is cut to
// the picture as clippedFarArt() cuts it, its dashes counted from a point of it that does not
// depend on the picture. nullopt: draw the stroke solid (a pattern shorter than a quarter of a
// device pixel, or than the margin over 100,000, or one without length).
std::optional<QPainterPath> dashedOutline(const Art& path, const QPainter& p, double margin);

} // namespace edgehost
