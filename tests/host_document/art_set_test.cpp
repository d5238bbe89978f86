// Art sets through their suite: a layer's direct members in stacking order, as a snapshot, and
// handles of their own kind that are counted while alive.
#include <gtest/gtest.h>

#include "edgehost/Host.h"
#include "edgehost/HostDocument.h"
#include "edgehost/document_io.h"
#include "suites/ArtSetSuite.h"
#include "suites/ArtSuite.h"
#include "suites/LayerSuite.h"

using namespace edgehost;

namespace {

// Layer "Art" holds, front to back: a path, the sublayer "Sub" (with a path of its own), a group.
const char* kLayers = R"(<edgehost-document version="1">
  <artboard width="100" height="100"/>
  <layer title="Empty"/>
  <layer title="Art" current="true">
    <path><seg x="0" y="0"/><seg x="1" y="1"/></path>
    <layer title="Sub"><path><seg x="2" y="2"/><seg x="3" y="3"/></path></layer>
    <group><path><seg x="4" y="4"/><seg x="5" y="5"/></path></group>
  </layer>
</edgehost-document>)";

// Opens a fresh document for each test, in which layer 0 is empty and layer 1 has three direct
// members. Both the empty and the filled case can thus be tried without building art first.
class ArtSets : public ::testing::Test {
 protected:
  void SetUp() override {
    sets_ = static_cast<const AIArtSetSuite*>(host.suiteTable(kAIArtSetSuite));
    art_ = static_cast<const AIArtSuite*>(host.suiteTable(kAIArtSuite));
    layers_ = static_cast<const AILayerSuite*>(host.suiteTable(kAILayerSuite));
    OpenDocument(parseDocument(kLayers));
  }
  void TearDown() override { CloseDocument(); }

  // On failure the EXPECT is recorded and null is returned, so the test goes on with a null layer.
  AILayerHandle Layer(int index) {
    AILayerHandle layer = nullptr;
    EXPECT_EQ(layers_->GetNthLayer(index, &layer), kNoErr);
    return layer;
  }
  std::vector<AIArtHandle> Contents(AIArtSet set) {
    // If counting fails and leaves the -1 in place, the loop makes no turn and the result is
    // empty.
    int32_t count = -1;
    EXPECT_EQ(sets_->CountArtSet(set, &count), kNoErr);
    std::vector<AIArtHandle> out;
    for (int32_t i = 0; i < count; ++i) {
      AIArtHandle art = nullptr;
      EXPECT_EQ(sets_->IndexArtSet(set, i, &art), kNoErr);
      out.push_back(art);
    }
    return out;
  }
  // The expected contents, read from the model in child order. Comparing them with a set relies on
  // ArtHandle giving the same handle for the same art.
  std::vector<AIArtHandle> HandlesOf(const Art& group) {
    std::vector<AIArtHandle> out;
    for (const auto& child : group.children()) out.push_back(ArtHandle(child.get()));
    return out;
  }

  Host host;
  const AIArtSetSuite* sets_;
  const AIArtSuite* art_;
  const AILayerSuite* layers_;
};

TEST_F(ArtSets, ALayersSetHoldsItsDirectMembersInStackingOrderSublayersAsOneMember) {
  AIArtSet set = nullptr;
  ASSERT_EQ(sets_->NewArtSet(&set), kNoErr);
  EXPECT_EQ(host.liveCount("artSet"), 1u);
  EXPECT_TRUE(Contents(set).empty());

  ASSERT_EQ(sets_->LayerArtSet(Layer(1), set), kNoErr);
  const Art& layer = *CurrentDocument()->layerAt(1);
  std::vector<AIArtHandle> members = Contents(set);
  ASSERT_EQ(members.size(), 3u);
  // Compares the order as well as the members: path, sublayer, group from front to back. The paths
  // inside the sublayer and the group do not appear.
  EXPECT_EQ(members, HandlesOf(layer));
  AIArtType type = 0;
  ASSERT_EQ(art_->GetArtType(members[1], &type), kNoErr);
  EXPECT_EQ(type, kGroupArt); // the sublayer's group, not its path
  EXPECT_TRUE(layer.children()[1]->isLayer());

  ASSERT_EQ(sets_->LayerArtSet(Layer(0), set), kNoErr); // filling again replaces the contents
  EXPECT_TRUE(Contents(set).empty());

  // Disposal takes the address of the handle so that it can reset the caller's variable to null,
  // which guards against using it again by mistake.
  ASSERT_EQ(sets_->DisposeArtSet(&set), kNoErr);
  EXPECT_EQ(set, nullptr);
  EXPECT_EQ(host.liveCount("artSet"), 0u);
}

TEST_F(ArtSets, ASetIsASnapshotThatLaterChangesDoNotTouch) {
  AIArtSet set = nullptr;
  ASSERT_EQ(sets_->NewArtSet(&set), kNoErr);
  ASSERT_EQ(sets_->LayerArtSet(Layer(1), set), kNoErr);
  std::vector<AIArtHandle> before = Contents(set);

  AIArtHandle added = nullptr;
  ASSERT_EQ(art_->NewArt(kPathArt, kPlaceAboveAll, nullptr, &added), kNoErr); // on top of "Art"
  // Disposes the group, the last of the three members. The set does not own its art, so this
  // succeeds while the set still lists the handle.
  ASSERT_EQ(art_->DisposeArt(before[2]), kNoErr);
  EXPECT_EQ(Contents(set), before); // neither the new path nor the loss of the group shows
  AIArtType type = 0;
  EXPECT_EQ(art_->GetArtType(before[2], &type), kStaleHandleErr); // the member's handle is stale

  ASSERT_EQ(sets_->AddArtToArtSet(set, added), kNoErr); // appended at the end
  std::vector<AIArtHandle> after = Contents(set);
  // Three handles from the snapshot plus the new one. The stale handle of the disposed group still
  // takes up a place, so code that walks a set must expect such members.
  ASSERT_EQ(after.size(), 4u);
  EXPECT_EQ(after.back(), added);
  ASSERT_EQ(sets_->DisposeArtSet(&set), kNoErr);
}

TEST_F(ArtSets, NullStaleAndForeignHandlesAndIndicesOutOfRangeAreRefused) {
  AIArtSet set = nullptr, other = nullptr;
  ASSERT_EQ(sets_->NewArtSet(&set), kNoErr);
  ASSERT_EQ(sets_->NewArtSet(&other), kNoErr);
  EXPECT_EQ(host.liveCount("artSet"), 2u);
  EXPECT_EQ(sets_->NewArtSet(nullptr), kBadParameterErr);

  int32_t count = 7;
  EXPECT_EQ(sets_->CountArtSet(nullptr, &count), kBadParameterErr);
  EXPECT_EQ(sets_->CountArtSet(set, nullptr), kBadParameterErr);
  // A refused count leaves the caller's variable alone. IndexArtSet below behaves differently and
  // resets its answer to null.
  EXPECT_EQ(count, 7);
  AIArtHandle art = reinterpret_cast<AIArtHandle>(1);
  // The set is still empty, so index 0 is already out of range.
  EXPECT_EQ(sets_->IndexArtSet(set, 0, &art), kBadParameterErr);
  EXPECT_EQ(art, nullptr);
  EXPECT_EQ(sets_->IndexArtSet(set, -1, &art), kBadParameterErr);
  EXPECT_EQ(sets_->LayerArtSet(nullptr, set), kBadParameterErr);
  EXPECT_EQ(sets_->LayerArtSet(Layer(1), nullptr), kBadParameterErr);
  EXPECT_EQ(sets_->AddArtToArtSet(set, nullptr), kBadParameterErr);

  // A layer's handle is not an art set, nor is an art handle, nor a set's handle a layer.
  std::size_t staleBefore = host.staleHandleCount();
  // Handles of different kinds are all pointers, so a cast gets them past the compiler and the
  // host has to tell them apart at run time. A wrong kind is answered and counted like a stale
  // handle.
  EXPECT_EQ(sets_->CountArtSet(reinterpret_cast<AIArtSet>(Layer(1)), &count), kStaleHandleErr);
  EXPECT_EQ(sets_->LayerArtSet(reinterpret_cast<AILayerHandle>(set), other), kStaleHandleErr);
  EXPECT_EQ(sets_->AddArtToArtSet(set, reinterpret_cast<AIArtHandle>(other)), kStaleHandleErr);
  EXPECT_GT(host.staleHandleCount(), staleBefore);
  EXPECT_EQ(Contents(set).size(), 0u);

  // Disposal sets the variable it is given to null, so a copy is needed to keep the old handle for
  // the stale checks.
  AIArtSet gone = other;
  ASSERT_EQ(sets_->DisposeArtSet(&other), kNoErr);
  EXPECT_EQ(sets_->CountArtSet(gone, &count), kStaleHandleErr);
  EXPECT_EQ(sets_->AddArtToArtSet(gone, ArtHandle(CurrentDocument()->layerAt(1))), kStaleHandleErr);
  EXPECT_EQ(sets_->DisposeArtSet(&gone), kStaleHandleErr); // released twice
  AIArtSet none = nullptr;
  EXPECT_EQ(sets_->DisposeArtSet(&none), kNoErr); // nothing to release
  // A null set is nothing to release and succeeds, but a null address leaves no variable to read
  // or reset and is refused.
  EXPECT_EQ(sets_->DisposeArtSet(nullptr), kBadParameterErr);

  ASSERT_EQ(sets_->DisposeArtSet(&set), kNoErr);
  EXPECT_EQ(host.liveCount("artSet"), 0u);
}

TEST_F(ArtSets, AFailedCallAnswersTheInjectedCodeAndLeavesTheSetAsItWas) {
  AIArtSet set = nullptr;
  ASSERT_EQ(sets_->NewArtSet(&set), kNoErr);
  // Makes the suite function selected by this number, here LayerArtSet, answer the given code.
  // Other functions of the suite keep working, as Contents shows below.
  host.failFunction(kAIArtSetSuite, 7, kCantHappenErr);
  EXPECT_EQ(sets_->LayerArtSet(Layer(1), set), kCantHappenErr);
  // Layer 1 has three members, so an empty set shows that the failing call did not fill it, even
  // in part.
  EXPECT_TRUE(Contents(set).empty());
  host.clearFailures();
  ASSERT_EQ(sets_->DisposeArtSet(&set), kNoErr);
}

} // namespace
