// The owners of the creator's own host objects: each releases its art set, block or art however
// the work ends, and a release on the way on raises a failure like any host call.
#include <stdexcept>

#include "AIException.h"
#include "IllustratorHostObjects.h"
#include "creator_support.h"

namespace {

using namespace creator_test;

class HostObjects : public HostRun {
 protected:
  std::size_t ArtCount() const { return edgehost::CurrentDocument()->layerAt(0)->children().size(); }
};

TEST_F(HostObjects, EachOwnerReleasesItsObjectWhenAnExceptionLeavesTheWork) {
  Open(Poster());
  const std::size_t art = ArtCount();
  try {
    telvar_el::ScopedArtSet set;
    telvar_el::ScopedBlock block(64);
    telvar_el::TemporaryArt raster;
    TELVAR_AI_CALL(sAIArt->NewArt(kRasterArt, kPlaceAboveAll, nullptr, raster.Receive()));
    EXPECT_EQ(host.liveCount("artSet"), 1u);
    EXPECT_EQ(host.liveCount("block"), 1u);
    EXPECT_EQ(ArtCount(), art + 1);
    throw std::runtime_error("stop");
  } catch (const std::runtime_error&) {}
  EXPECT_EQ(host.liveCount("artSet"), 0u);
  EXPECT_EQ(host.liveCount("block"), 0u);
  EXPECT_EQ(ArtCount(), art);
  EXPECT_EQ(host.staleHandleCount(), 0u);
}

TEST_F(HostObjects, ReleasedArtStaysInTheDocumentAndDisposedObjectsAreNotReleasedTwice) {
  Open(Poster());
  const std::size_t art = ArtCount();
  {
    telvar_el::TemporaryArt kept;
    TELVAR_AI_CALL(sAIArt->NewArt(kRasterArt, kPlaceAboveAll, nullptr, kept.Receive()));
    telvar_el::TemporaryArt moved(std::move(kept));
    EXPECT_EQ(kept.get(), nullptr);
    EXPECT_NE(moved.Release(), nullptr);

    telvar_el::ScopedArtSet set;
    set.Dispose();
    set.Dispose();
    telvar_el::ScopedBlock block(8);
    block.Dispose();
  }
  EXPECT_EQ(ArtCount(), art + 1);
  EXPECT_EQ(host.liveCount("artSet"), 0u);
  EXPECT_EQ(host.liveCount("block"), 0u);
  EXPECT_EQ(host.staleHandleCount(), 0u);
}

TEST_F(HostObjects, AFailedMakeOrReleaseRaisesTheHostsCode) {
  Open(Poster());
  host.failFunction(kAIArtSetSuite, 0, kCantHappenErr);
  EXPECT_THROW(telvar_el::ScopedArtSet(), telvar_aip::AIException);
  host.clearFailures();

  // A release on the path that goes on raises; the owner holds nothing afterwards.
  telvar_el::ScopedBlock block(16);
  void* const memory = block.get();
  host.failFunction(kAIBlockSuite, 1, kCantHappenErr);
  try {
    block.Dispose();
    ADD_FAILURE() << "no exception";
  } catch (const telvar_aip::AIException& e) {
    EXPECT_EQ(e.error, ai::Error(kCantHappenErr));
  }
  EXPECT_EQ(block.get(), nullptr);
  host.clearFailures();
  // The host kept the block it refused to release; the test gives it back.
  EXPECT_EQ(host.liveCount("block"), 1u);
  EXPECT_EQ(sAIBlock->DisposeBlock(memory), kNoErr);
}

} // namespace
