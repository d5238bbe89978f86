// The host's side of the engine's art creator: every piece of generated art becomes
// artwork of the current document, on a new top-level finishing layer of its own.
#pragma once

#include "TELVAR_AbstractArtCreator.h"
#include "sdk/Types.h"

namespace telvar_el {

class IllustratorArtCreator : public telvar_fl::AbstractArtCreator {
 public:
  // Inserts a new top-level layer above all others, titled with the plug-in's name,
  // or with the name followed by "~" and the smallest number that no top-level layer has.
  IllustratorArtCreator();
  // Leaves every layer and piece of art in the document, which owns them.
  ~IllustratorArtCreator() override;

  // Sets the document's crop box. A rectangle with an edge that is not a finite
  // single-precision value is refused with an error and never reaches the document.
  void SetMediaBox(const telvar_fl::Rect& box) const override;

  // A mark: a solid white stroke under a black stroke dashed 4 on, 4 off.
  void CreateLineArt(const telvar_fl::LineArt& art, telvar_fl::ProgressCallback* progress) const override;
  // Coloured bleed: a filled, unstroked rectangle in the bleed sublayer.
  void CreatePathArt(const telvar_fl::PathArt& art, telvar_fl::ProgressCallback* progress) const override;
  // A grommet: three circles and a cross in a sublayer of its own.
  void CreatePlacedPDFArt(const telvar_fl::PlacedPDFArt& art,
                          telvar_fl::ProgressCallback* progress) const override;
  // Stretched-edge bleed: the document's visible art inside the capture box, rasterized in tiles
  // of at most 1500 pixels, keeps its outermost line of pixels, which becomes a strip on top of
  // the bleed sublayer, stretched by the piece's matrix over the render box. A strip longer than
  // 32767 pixels is made of several rasters side by side. A capture box without area or a render
  // box under one pixel makes nothing. Each tile reports into its share of the capture's width;
  // a cancel raises telvar_fl::CancelledException. On a cancel or a failure no tile raster, strip,
  // art set or block of this piece is left behind.
  void CreateRenderedArt(const telvar_fl::RenderedArt& art,
                         telvar_fl::ProgressCallback* progress) const override;
  // Mirrored bleed: a new "<Group>" sublayer on top of the bleed sublayer, made a clip group whose
  // clip path lies over the band's place in the bleed, holding a mirrored copy of the visible
  // artwork that meets the capture box (earlier bands included), cleaned of hidden art, unlocked,
  // expanded (or flattened with the rasterize flag), its images cut to the clip. Progress runs to
  // half while the artwork is copied and on to the end while its images are cut.
  void CreateDuplicatedArt(const telvar_fl::DuplicatedArt& art,
                           telvar_fl::ProgressCallback* progress) const override;

 private:
  AILayerHandle topLayer;
};

} // namespace telvar_el
