// Art far past the picture. Qt rasterises in fixed point: a path that reaches far beyond the
// picture (art at ±1e308 is finite, so valid) overflows there and is not drawn at all, and Qt's
// paths drop points from 1e128 on. Such a path is flattened and clipped to the picture, grown by a
// margin wider than its stroke reaches so that the cut edges stay out of sight, in double
// precision before Qt sees it.
#pragma once

#include <QPainter>
#include <QPainterPath>
#include <optional>

#include "edgehost/document.h"

namespace edgehost {

// The path's outline clipped to what the painter's device shows, grown by `margin` document units,
// closed for a fill when `close` asks; nullopt while the path stays within reach of the device
// (then its own outline is the one to paint).
std::optional<QPainterPath> clippedFarArt(const Art& path, const QPainter& p, bool close, double margin);

} // namespace edgehost
