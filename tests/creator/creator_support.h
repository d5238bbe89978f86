// Shared by the tests that run the finishing in-process against the stand-in host: the documents
// and parameters they start from, a run as a message makes it, and readers of the layer tree.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EdgeloftSuites.h"
#include "IllustratorFinishingParameters.h"
#include "Localization.h"
#include "TELVAR_FinishingFunctions.h"
#include "edgehost/Host.h"
#include "edgehost/HostDocument.h"
#include "edgehost/document.h"
#include "edgetest/InProcessHost.h"

namespace creator_test {

// The trim box of most tests, and the bleed the engine's own examples use with it.
constexpr double kLeft = 100, kBottom = 200, kRight = 712, kTop = 992;

inline edgehost::Document Poster() {
  edgehost::Document doc;
  doc.artboardSize = {812, 1192};
  doc.cropBox = edgehost::Rect{kLeft, kBottom, kRight, kTop};
  doc.colorModel = edgehost::ColorModel::CMYK;
  edgehost::Art* art = doc.newArt(edgehost::ArtType::Path, edgehost::Placement::AboveAll, nullptr);
  art->segments = edgehost::rectSegments({kLeft, kBottom, kRight, kTop}, false);
  art->closed = true;
  art->style.fillPaint = true;
  art->style.fill.color = edgehost::Color::cmyk(0.2, 0.6, 0, 0);
  return doc;
}

// No bleed side, no marks and no grommets: a run that draws nothing.
inline telvar_el::IllustratorFinishingParameters Nothing() {
  telvar_el::IllustratorFinishingParameters p;
  p.bleed.AddTopBleed = p.bleed.AddBottomBleed = p.bleed.AddLeftBleed = p.bleed.AddRightBleed = false;
  p.bleed.AddTrimMarks = p.bleed.AddFoldMarks = p.bleed.AddCornerMarks = false;
  p.grommet.Top.add = p.grommet.Bottom.add = p.grommet.Left.add = p.grommet.Right.add = false;
  return p;
}

// Coloured bleed of left 9, bottom 18, right 27, top 36 in the given colour; no marks, no grommets.
inline telvar_el::IllustratorFinishingParameters ColouredBleed(
    const telvar_fl::Color& colour = telvar_fl::Color(telvar_fl::Color::CMYK, {0, 0.5, 1, 0})) {
  telvar_el::IllustratorFinishingParameters p = Nothing();
  p.bleed.AddTopBleed = p.bleed.AddBottomBleed = p.bleed.AddLeftBleed = p.bleed.AddRightBleed = true;
  p.bleed.LeftOffset = 9;
  p.bleed.BottomOffset = 18;
  p.bleed.RightOffset = 27;
  p.bleed.TopOffset = 36;
  p.bleed.FillStyle = telvar_fl::BleedParameters::COLORED;
  p.bleed.FillColor = colour;
  return p;
}

class HostRun : public edgetest::InProcessHost {
 protected:
  // A run as a message would make it: the host takes its undo snapshot first.
  void Execute(const telvar_el::IllustratorFinishingParameters& p) {
    edgehost::BeginUndoableChanges();
    edgehost::ClearProgress();
    telvar_el::Execute(p, nullptr);
  }
};

inline std::vector<const edgehost::Art*> SubLayers(const edgehost::Art* layer) {
  std::vector<const edgehost::Art*> out;
  for (const auto& child : layer->children())
    if (child->isLayer()) out.push_back(child.get());
  return out;
}

inline std::vector<const edgehost::Art*> Paths(const edgehost::Art* layer) {
  std::vector<const edgehost::Art*> out;
  for (const auto& child : layer->children())
    if (child->type() == edgehost::ArtType::Path) out.push_back(child.get());
  return out;
}

inline std::vector<std::string> Titles(const std::vector<const edgehost::Art*>& layers) {
  std::vector<std::string> out;
  for (const edgehost::Art* layer : layers) out.push_back(layer->layer().title);
  return out;
}

inline std::vector<std::string> TopTitles(const edgehost::Document& doc) {
  std::vector<std::string> out;
  for (int i = 0; i < doc.layerCount(); ++i) out.push_back(doc.layerAt(i)->layer().title);
  return out;
}

// The sublayer of that title of the topmost finishing layer.
inline const edgehost::Art* Sublayer(const edgehost::Document& doc, const std::string& title) {
  for (const edgehost::Art* layer : SubLayers(doc.layerAt(0)))
    if (layer->layer().title == title) return layer;
  return nullptr;
}

} // namespace creator_test
