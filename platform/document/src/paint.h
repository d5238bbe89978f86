// Painting inside the document library, shared by the renderer and the rasterizer.
#pragma once

#include <QImage>
#include <QPainter>
#include <array>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "edgehost/document.h"

namespace edgehost {

// The device colour (0..1 RGB) a colour is painted in; nullopt paints nothing. The renderer's
// palette is the display colour; the rasterizer paints gray levels or ink passes through it.
using Palette = std::function<std::optional<std::array<double, 3>>(const Color&)>;

// The display colours of the document's colours (displayRGB); the palette keeps the document.
Palette displayPalette(const Document& document);

// What one rasterization keeps from one band of rows to the next, so that the same work is not
// done again for each band: the chosen art in the order it is painted, where each chosen object
// paints, and each raster's pixels as a picture converted by the pass's palette (one memo a
// palette).
struct ChosenArt {
  ChosenArt(const Document& document, const std::vector<const Art*>& art);
  // A chosen object of the document's tree (none inside another chosen one) with the clip members
  // of the clip groups around it, outermost first.
  struct Item {
    const Art* art;
    std::vector<const Art*> clips;
  };
  std::vector<Item> items; // bottom first in the stacking order
  std::unordered_map<const Art*, std::optional<Rect>> painted;
  std::unordered_map<const Art*, QImage> rasters;
};

// Paints each chosen object of the document with what it holds (hidden objects left out), bottom
// first in the document's stacking order whatever the order of `chosen`, clipped by the clip groups
// around it, through the painter's transform from document points. Art whose painted bounds miss
// `area` (document points) is left out: it cannot reach the picture.
void paintChosenArt(QPainter& p, const Document& document, ChosenArt& chosen, const Palette& palette,
                    const Rect& area);

} // namespace edgehost
