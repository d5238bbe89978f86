#include "TELVAR_FinishingFunctions.h"

#include <cmath>

#include "AIException.h"
#include "EdgeloftSuites.h"
#include "IllustratorArtCreator.h"
#include "IllustratorFinishingParameters.h"
#include "IllustratorProgressCallback.h"
#include "TELVAR_Assert.h"
#include "TELVAR_FinishingEngine.h"
#include "TELVAR_GeneratedArt.h"
#include "TELVAR_Progress.h"

namespace {

// Each edge fits the document's single precision as a finite value.
bool FitsDocument(const telvar_fl::Rect& box) {
  const float edges[4] = {static_cast<float>(box.Left()), static_cast<float>(box.Bottom()),
                          static_cast<float>(box.Right()), static_cast<float>(box.Top())};
  for (float edge : edges)
    if (!std::isfinite(edge)) return false;
  return true;
}

} // namespace

namespace telvar_el {

telvar_fl::Rect ArtTrimBox() {
  int32_t count = 0;
  TELVAR_AI_CALL(sAICropArea->GetCount(&count));
  if (count == -1) {
    // No crop area: the artboard, which lies at the negated ruler origin.
    AIRealPoint origin;
    origin.h = 0.0f;
    origin.v = 0.0f;
    sAIDocument->GetDocumentRulerOrigin(&origin);
    AIDocumentSetup setup{};
    TELVAR_AI_CALL(sAIDocument->GetDocumentSetup(&setup));
    const double left = -static_cast<double>(origin.h);
    const double bottom = -static_cast<double>(origin.v);
    return telvar_fl::Rect(telvar_fl::Point(left, bottom),
                           telvar_fl::Point(left + setup.width, bottom + setup.height));
  }
  AIRealRect crop{};
  TELVAR_AI_CALL(sAIDocument->GetDocumentCropBox(&crop));
  const float width = crop.right - crop.left;
  const float height = crop.top - crop.bottom;
  const double left = crop.left;
  const double bottom = crop.bottom;
  return telvar_fl::Rect(
      telvar_fl::Point(left, bottom),
      telvar_fl::Point(left + static_cast<double>(width), bottom + static_cast<double>(height)));
}

void Execute(const IllustratorFinishingParameters& parameters, SPMessageData*) {
  const telvar_fl::FinishingParameters& finishing = parameters;
  try {
    IllustratorProgressCallback progress;
    const telvar_fl::Rect trim = ArtTrimBox();
    telvar_fl::GeneratedArtSequence sequence;
    telvar_fl::GenerateArt(trim, finishing, &sequence, nullptr);

    // A crop box the document cannot hold is refused before anything is changed.
    const bool active = telvar_fl::BleedActive(finishing.bleed);
    const telvar_fl::Rect media = telvar_fl::BleedRect(trim, finishing.bleed);
    if (active && !FitsDocument(media)) TELVAR_AI_CALL(kBadParameterErr);

    IllustratorArtCreator creator;
    if (active) creator.SetMediaBox(media);

    telvar_fl::ScopedProgressCallback creation(0.2, 1.0, &progress);
    creator.CreateArtSequence(sequence, &creation);
    // Leaving the block ends, in order, the scoped progress, the creator (its layers
    // and art stay in the document), the sequence and the host's progress bar.
  } catch (const telvar_fl::CancelledException&) {
    TELVAR_AI_CALL(sAIUndo->UndoChanges());
  } catch (const telvar_fl::AssertFailureException&) {
    throw;
  } catch (const telvar_aip::AIException&) {
    throw;
  } catch (...) {
    sADMBasic->ErrorAlert("Caught unknown exception during telvar_el::Execute !");
    throw;
  }
}

} // namespace telvar_el
