// Shared by the tests of mirrored bleed through the stand-in host: its parameters, the places of
// its bands, artwork boxes and readers of the bands a run leaves.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "creator_support.h"

namespace creator_test {

// The band places of the trim (100, 200)-(712, 992) with offsets left 9, bottom 18, right 27,
// top 36, in the order the bands are made.
inline const edgehost::Rect kPlaces[8] = {
    {91, 200, 100, 992},  {712, 200, 739, 992},  {100, 182, 712, 200}, {91, 182, 100, 200},
    {712, 182, 739, 200}, {100, 992, 712, 1028}, {91, 992, 100, 1028}, {712, 992, 739, 1028},
};

// Mirrored bleed with those offsets; the rasterize option has no key in the action block, so only
// a run in this process can set it.
inline telvar_el::IllustratorFinishingParameters MirroredParams(bool rasterize = false) {
  telvar_el::IllustratorFinishingParameters p = ColouredBleed();
  p.bleed.FillStyle = telvar_fl::BleedParameters::MIRRORED;
  p.bleed.Rasterize = rasterize;
  return p;
}

// A closed, filled rectangle path on top of the layer (or group), named.
inline edgehost::Art* Box(edgehost::Document& doc, edgehost::Art* container, const edgehost::Rect& r,
                          const edgehost::Color& colour, const std::string& name = "") {
  edgehost::Art* art = doc.newArt(edgehost::ArtType::Path, edgehost::Placement::InsideTop, container);
  art->segments = edgehost::rectSegments(r, false);
  art->closed = true;
  art->style.fillPaint = true;
  art->style.fill.color = colour;
  art->name = name;
  return art;
}

// The "<Group>" sublayers of the run's bleed sublayer, in the order they were made.
inline std::vector<const edgehost::Art*> Bands(const edgehost::Document& doc) {
  const edgehost::Art* bleed = Sublayer(doc, "Bleed");
  if (bleed == nullptr) return {};
  std::vector<const edgehost::Art*> bands = SubLayers(bleed);
  std::reverse(bands.begin(), bands.end());
  return bands;
}

// Every object under the art, at any depth.
inline void Walk(const edgehost::Art* art, const std::function<void(const edgehost::Art*)>& visit) {
  for (const auto& child : art->children()) {
    visit(child.get());
    Walk(child.get(), visit);
  }
}

inline bool Within(const edgehost::Rect& inner, const edgehost::Rect& outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.bottom >= outer.bottom &&
         inner.top <= outer.top;
}

} // namespace creator_test
