// The transparency flattener: the art of a set with its transparency flattened, placed as asked
// (the work itself is the document model's flattenTransparency()), and the report of a failure.
#include <string>

#include "ArtSets.h"
#include "DocumentSuites.h"
#include "edgehost/flatten.h"
#include "suites/GroupMaskSuites.h"

namespace edgehost {
namespace {

// Only the raster resolution counts here: the flags, the balance of rasters against vectors and
// the mesh resolution are accepted as they come (opaque vectors always stay vectors).
AIErr FlattenArt(AIArtSet set, const AIFlatteningOptions* options, AIPaintOrder paintOrder,
                 AIArtHandle reference) {
  EDGEHOST_ENTER(kAIMaskFlattenerSuite, 0);
  Document* doc = CurrentDocument();
  if (!doc) return kCantHappenErr;
  if (!options) return kBadParameterErr;
  const std::vector<AIArtHandle>* members = ArtSetMembers(set);
  if (AIErr e = CheckHandle(set, members)) return e;
  std::vector<Art*> art;
  for (AIArtHandle member : *members) {
    Art* a = ArtOf(member);
    if (!a) return kStaleHandleErr; // a member removed since the set was filled
    art.push_back(a);
  }
  Art* ref;
  if (AIErr e = PlacementReference(reference, paintOrder, ref)) return e;
  FlattenOptions flatten;
  flatten.ppi = options->rasterResolution;
  return Guarded([&] {
    flattenTransparency(*doc, art, static_cast<Placement>(paintOrder), ref, flatten);
    return kNoErr;
  });
}

// A host code as its four characters when they are printable, else as a number.
std::string CodeText(AIErr error) {
  char c[5] = {char((error >> 24) & 0xff), char((error >> 16) & 0xff), char((error >> 8) & 0xff),
               char(error & 0xff), 0};
  for (int i = 0; i < 4; ++i)
    if (c[i] < 0x20 || c[i] > 0x7e) return std::to_string(error);
  return std::string("'") + c + "'";
}

AIErr ReportError(AIErr error) {
  EDGEHOST_ENTER(kAIMaskFlattenerSuite, 5);
  if (error == kNoErr) return kNoErr; // nothing went wrong
  Alert("The transparency of the artwork could not be flattened (error " + CodeText(error) + ").");
  return kNoErr;
}

} // namespace
} // namespace edgehost

EDGEHOST_SUITE(AIMaskFlattenerSuite, kAIMaskFlattenerSuite) {
  using namespace edgehost;
  suite.FlattenArt = FlattenArt;
  suite.ReportError = ReportError;
}
