#pragma once

#include "TELVAR_GeneratedArt.h"
#include "TELVAR_Progress.h"

namespace telvar_fl {

// Turns each kind of generated art into output. Every Create operation must accept a null
// progress pointer and raises failures as exceptions.
class AbstractArtCreator {
 public:
  AbstractArtCreator();
  virtual ~AbstractArtCreator();

  virtual void SetMediaBox(const Rect& box) const = 0;
  virtual void CreateLineArt(const LineArt& art, ProgressCallback* progress) const = 0;
  virtual void CreatePathArt(const PathArt& art, ProgressCallback* progress) const = 0;
  virtual void CreatePlacedPDFArt(const PlacedPDFArt& art, ProgressCallback* progress) const = 0;
  virtual void CreateRenderedArt(const RenderedArt& art, ProgressCallback* progress) const = 0;
  virtual void CreateDuplicatedArt(const DuplicatedArt& art, ProgressCallback* progress) const = 0;

  // Hands each piece, in order, to the operation of its kind and spreads the progress evenly
  // over the pieces. Only rendered and duplicated art, whose creation is long, get a callback
  // of their own. Never sets the media box.
  void CreateArtSequence(const GeneratedArtSequence& sequence, ProgressCallback* progress) const;
};

} // namespace telvar_fl
