/*
 * Walks a list of generated pieces and sends each to the virtual operation for its concrete type,
 * found by `dynamic_cast`. The order and the progress arithmetic stay in this base class, while
 * derived creators supply the output; an exception from one of them ends the walk and leaves later
 * pieces undone.
 */
#include "TELVAR_AbstractArtCreator.h"

namespace telvar_fl {

AbstractArtCreator::AbstractArtCreator() = default;
AbstractArtCreator::~AbstractArtCreator() = default;

void AbstractArtCreator::CreateArtSequence(const GeneratedArtSequence& sequence,
                                           ProgressCallback* progress) const {
  if (sequence.empty()) return;
  const double n = static_cast<double>(sequence.size());
  const double share = 1.0 / n;

  for (std::size_t i = 0; i < sequence.size(); ++i) {
    // With four pieces the third owns 0.5 to 0.75; a null or unrecognised piece creates nothing
    // yet still advances progress to its end.
    const double start = share * static_cast<double>(i);
    const double end = share * static_cast<double>(i + 1);
    ScopedProgressCallback scoped(start, end, progress);

    const GeneratedArt* piece = sequence[i].get();
    if (piece) {
      if (const LineArt* line = dynamic_cast<const LineArt*>(piece)) {
        CreateLineArt(*line, nullptr);
      } else if (const PathArt* path = dynamic_cast<const PathArt*>(piece)) {
        CreatePathArt(*path, nullptr);
      } else if (const PlacedPDFArt* placed = dynamic_cast<const PlacedPDFArt*>(piece)) {
        CreatePlacedPDFArt(*placed, nullptr);
      } else if (const RenderedArt* rendered = dynamic_cast<const RenderedArt*>(piece)) {
        CreateRenderedArt(*rendered, &scoped);
      } else if (const DuplicatedArt* duplicated = dynamic_cast<const DuplicatedArt*>(piece)) {
        CreateDuplicatedArt(*duplicated, &scoped);
      }
    }
    if (progress) progress->UpdateProgress(end);
  }
}

} // namespace telvar_fl
