// Owners of the host objects the art creator makes for its own use while it builds a piece of
// bleed: art sets, memory blocks and art that is only wanted for a moment (or only once it is
// finished). Each releases its object however the work ends, a cancel or a failed host call
// included, so that no set or block outlives the piece and no half-made art stays in the user's
// layers.
//
// Two ways to let go: Dispose() releases the object now and raises a failed release as a
// telvar_aip::AIException, for the path that goes on; the destructor releases what is still held
// without looking at the host's answer, since it runs while another exception may be on its way.
#pragma once

#include <cstddef>
#include <utility>

#include "AIException.h"
#include "EdgeloftSuites.h"

namespace telvar_el {

// A new, empty art set of the host. The set never owns the art it lists.
class ScopedArtSet {
 public:
  ScopedArtSet() { TELVAR_AI_CALL(sAIArtSet->NewArtSet(&set)); }
  ~ScopedArtSet() {
    if (set != nullptr) sAIArtSet->DisposeArtSet(&set);
  }
  ScopedArtSet(const ScopedArtSet&) = delete;
  ScopedArtSet& operator=(const ScopedArtSet&) = delete;

  AIArtSet get() const { return set; }
  void Dispose() {
    AIArtSet held = set;
    set = nullptr;
    if (held != nullptr) TELVAR_AI_CALL(sAIArtSet->DisposeArtSet(&held));
  }

 private:
  AIArtSet set = nullptr;
};

// A host memory block of the given size in bytes.
class ScopedBlock {
 public:
  explicit ScopedBlock(std::size_t size) { TELVAR_AI_CALL(sAIBlock->AllocateBlock(size, &block)); }
  ~ScopedBlock() {
    if (block != nullptr) sAIBlock->DisposeBlock(block);
  }
  ScopedBlock(const ScopedBlock&) = delete;
  ScopedBlock& operator=(const ScopedBlock&) = delete;

  void* get() const { return block; }
  void Dispose() {
    void* held = block;
    block = nullptr;
    if (held != nullptr) TELVAR_AI_CALL(sAIBlock->DisposeBlock(held));
  }

 private:
  void* block = nullptr;
};

// Art of the document that is removed again unless it is released: a raster made only to read
// pixels from, or a piece not yet complete. Null until it holds art.
class TemporaryArt {
 public:
  TemporaryArt() = default;
  explicit TemporaryArt(AIArtHandle art) : art(art) {}
  ~TemporaryArt() {
    if (art != nullptr) sAIArt->DisposeArt(art);
  }
  TemporaryArt(TemporaryArt&& other) noexcept : art(std::exchange(other.art, nullptr)) {}
  TemporaryArt& operator=(TemporaryArt&& other) noexcept {
    std::swap(art, other.art);
    return *this;
  }
  TemporaryArt(const TemporaryArt&) = delete;
  TemporaryArt& operator=(const TemporaryArt&) = delete;

  AIArtHandle get() const { return art; }
  // Where a host call writes the handle of the art it makes; art held before is removed first,
  // and art the host makes even though it then answers an error is removed all the same.
  AIArtHandle* Receive() {
    Dispose();
    return &art;
  }
  // The art stays in the document, which owns it from now on.
  AIArtHandle Release() { return std::exchange(art, nullptr); }
  void Dispose() {
    AIArtHandle held = std::exchange(art, nullptr);
    if (held != nullptr) TELVAR_AI_CALL(sAIArt->DisposeArt(held));
  }

 private:
  AIArtHandle art = nullptr;
};

} // namespace telvar_el
