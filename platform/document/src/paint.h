// Painting inside the document library, shared by the renderer and the rasterizer.
#pragma once

#include <QPainter>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "edgehost/document.h"

namespace edgehost {

// The device colour (0..1 RGB) a colour is painted in; nullopt paints nothing. The renderer's
// palette is the display colour; the rasterizer paints gray levels or ink passes through it.
using Palette = std::function<std::optional<std::array<double, 3>>(const Color&)>;

// The display colours of the document's colours (displayRGB); the palette keeps the document.
Palette displayPalette(const Document& document);

// Paints each chosen object of the document with what it holds (hidden objects left out), bottom
// first in the document's stacking order whatever the order of `chosen`, through the painter's
// transform from document points.
void paintChosenArt(QPainter& p, const Document& document, const std::vector<const Art*>& chosen,
                    const Palette& palette);

} // namespace edgehost
