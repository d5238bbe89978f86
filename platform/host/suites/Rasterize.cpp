// Rasterizing the art of a set into a new raster art of the document (the drawing itself is the
// document model's rasterize(); the rules are in platform/README.md).
#include "ArtSets.h"
#include "DocumentSuites.h"
#include "edgehost/rasterize.h"
#include "suites/RasterizeSuite.h"

namespace edgehost {
namespace {

AIErr ColorsOf(int32_t type, ColorModel& colors) {
  switch (type) {
    case kRasterizeAGrayscale:
      colors = ColorModel::Gray;
      return kNoErr;
    case kRasterizeARGB:
      colors = ColorModel::RGB;
      return kNoErr;
    case kRasterizeACMYK:
      colors = ColorModel::CMYK;
      return kNoErr;
    default:
      return kBadParameterErr;
  }
}

AIErr Rasterize(AIArtSet set, const AIRasterizeSettings* settings, const AIRealRect* bounds,
                AIPaintOrder paintOrder, AIArtHandle reference, AIArtHandle* raster,
                AIRasterizeProgressProc progress) {
  EDGEHOST_ENTER(kAIRasterizeSuite, 1);
  Document* doc = CurrentDocument();
  if (!doc) return kCantHappenErr;
  if (!settings || !bounds || !raster) return kBadParameterErr;
  const std::vector<AIArtHandle>* members = ArtSetMembers(set);
  if (AIErr e = CheckHandle(set, members)) return e;
  std::vector<AIArtHandle> handles = *members; // the set may be released while the work runs
  std::vector<const Art*> chosen;
  for (AIArtHandle member : handles) {
    const Art* art = ArtOf(member);
    if (!art) return kStaleHandleErr; // a member removed since the set was filled
    chosen.push_back(art);
  }
  RasterizeOptions options;
  if (AIErr e = ColorsOf(settings->type, options.colors)) return e;
  options.ppi = settings->resolution;
  if (options.ppi > 0) {
    // Only what can reach the rectangle is drawn, and so watched while the work runs.
    std::vector<AIArtHandle> reachingHandles;
    std::vector<const Art*> reaching;
    for (std::size_t i : artReaching(chosen, FromHostRect(*bounds), options.ppi)) {
      reachingHandles.push_back(handles[i]);
      reaching.push_back(chosen[i]);
    }
    handles.swap(reachingHandles);
    chosen.swap(reaching);
  }
  options.antialias = settings->antialiasing != 0;
  Art* ref;
  if (AIErr e = PlacementReference(reference, paintOrder, ref)) return e;
  // The progress procedure is plug-in code that may change the document: the work stops when
  // anything it draws or relies on (the groups around the art, their clip members) has gone.
  std::vector<const Art*> watched = chosen;
  if (progress)
    for (const Art* art : artReliedOn(chosen)) {
      watched.push_back(art);
      handles.push_back(ArtHandle(art));
    }
  bool lost = false;
  auto intact = [&] {
    if (CurrentDocument() != doc) return false;
    for (std::size_t i = 0; i < handles.size(); ++i)
      if (ArtOf(handles[i]) != watched[i]) return false;
    return true;
  };
  if (progress)
    options.progress = [&](long done, long total) {
      bool goOn = progress(done, total) != 0;
      lost = !intact();
      return goOn && !lost;
    };
  return Guarded([&]() -> AIErr {
    RasterContent content;
    try {
      content = rasterize(*doc, chosen, FromHostRect(*bounds), options);
    } catch (const RasterizeStopped&) {
      return lost ? kStaleHandleErr : kCanceledErr; // nothing was made
    }
    if (AIErr e = PlacementReference(reference, paintOrder, ref)) return e; // it may have gone too
    Art* made = doc->newArt(ArtType::Raster, static_cast<Placement>(paintOrder), ref);
    made->raster = content.record;
    made->rasterMatrix = content.matrix;
    made->pixels = std::move(content.pixels);
    *raster = ArtHandle(made);
    return kNoErr;
  });
}

} // namespace
} // namespace edgehost

EDGEHOST_SUITE(AIRasterizeSuite, kAIRasterizeSuite) {
  suite.Rasterize = edgehost::Rasterize;
}
