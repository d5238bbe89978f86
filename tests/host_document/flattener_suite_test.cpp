// The mask flattener suite called the way the mirrored bleed calls it: a band group in a set,
// flattened into itself at the bottom, its copies removed afterwards; what it refuses, and the
// report of a failure.
#include <gtest/gtest.h>

#include "edgehost/Host.h"
#include "edgehost/HostDocument.h"
#include "edgehost/document_io.h"
#include "suites/ArtSetSuite.h"
#include "suites/ArtSuite.h"
#include "suites/GroupMaskSuites.h"

using namespace edgehost;

namespace {

// A 20 by 10 pt page; the band group holds an opaque red box over x 0..10 and a blue box at half
// opacity over x 5..15 above it.
const char* kPage = R"(<edgehost-document version="1">
  <artboard width="20" height="10"/>
  <layer title="Band">
    <group>
      <path closed="true" opacity="0.5"><fill><rgb r="0" g="0" b="1"/></fill>
        <seg x="5" y="0"/><seg x="15" y="0"/><seg x="15" y="10"/><seg x="5" y="10"/></path>
      <path closed="true"><fill><rgb r="1" g="0" b="0"/></fill>
        <seg x="0" y="0"/><seg x="10" y="0"/><seg x="10" y="10"/><seg x="0" y="10"/></path>
    </group>
  </layer>
</edgehost-document>)";

// A new host for each test, with its suite tables and one open document. The suites work on the
// current document, so the page has to be open before they are called.
class FlattenerSuite : public ::testing::Test {
 protected:
  void SetUp() override {
    sets_ = static_cast<const AIArtSetSuite*>(host.suiteTable(kAIArtSetSuite));
    art_ = static_cast<const AIArtSuite*>(host.suiteTable(kAIArtSuite));
    flattener_ = static_cast<const AIMaskFlattenerSuite*>(host.suiteTable(kAIMaskFlattenerSuite));
    OpenDocument(parseDocument(kPage));
    options_.flags = 0x10210;
    options_.balance = 100;
    // In pixels per inch: at 1200 a pixel is 72 / 1200 = 0.06 points wide.
    options_.rasterResolution = 1200;
    options_.meshResolution = 300;
  }
  // The refusal test has closed the document itself by the time this runs, so closing has to work
  // with none open as well.
  void TearDown() override { CloseDocument(); }
  // Looked up anew in the current document at each call; the tree owns the group, and the pointer
  // is good as long as the group stays in it.
  Art* Band() { return CurrentDocument()->layerAt(0)->children()[0].get(); }
  // The caller owns the set and has to dispose of it, or the live count at the end of the tests is
  // not 0. The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
  AIArtSet SetOf(AIArtHandle member) {
    AIArtSet set = nullptr;
    EXPECT_EQ(sets_->NewArtSet(&set), kNoErr);
    EXPECT_EQ(sets_->AddArtToArtSet(set, member), kNoErr);
    return set;
  }

  Host host;
  const AIArtSetSuite* sets_;
  const AIArtSuite* art_;
  const AIMaskFlattenerSuite* flattener_;
  // Zeroed first, so that the fields SetUp leaves alone have a known value.
  AIFlatteningOptions options_{};
};

} // namespace

TEST_F(FlattenerSuite, TheBandKeepsItsVectorsAndOnlyTheTransparentBoxBecomesARaster) {
  AIArtHandle band = ArtHandle(Band());
  // Children run from the top down, so the blue box is child 0 and the red one child 1. Their
  // handles are kept to dispose of both once the flattened art is in place.
  AIArtHandle blue = ArtHandle(Band()->children()[0].get());
  AIArtHandle red = ArtHandle(Band()->children()[1].get());
  AIArtSet set = SetOf(band);
  // The band is both the set's member and the place for the result: the flattened art goes in
  // beneath the two boxes it was made from.
  ASSERT_EQ(flattener_->FlattenArt(set, &options_, kPlaceInsideOnBottom, band), kNoErr);
  // Disposing of the set leaves its member alone: the band and its boxes are still used below.
  ASSERT_EQ(sets_->DisposeArtSet(&set), kNoErr);
  EXPECT_EQ(host.liveCount("artSet"), 0u);
  // As the mirrored bleed does: the copies go, the flattened art stays.
  ASSERT_EQ(art_->DisposeArt(blue), kNoErr);
  ASSERT_EQ(art_->DisposeArt(red), kNoErr);

  ASSERT_EQ(Band()->children().size(), 1u);
  // What is left is a group that holds a copy of the band, which in turn holds the raster over the
  // path, in the stacking order of the boxes they replace.
  const Art& flat = *Band()->children()[0];
  ASSERT_EQ(flat.children().size(), 1u);
  const Art& copy = *flat.children()[0];
  ASSERT_EQ(copy.children().size(), 2u);
  const Art& raster = *copy.children()[0];
  ASSERT_EQ(raster.type(), ArtType::Raster);
  // The blue box's half opacity is now in the raster's pixels; kept on the object as well it would
  // count twice.
  EXPECT_EQ(raster.opacity, 1);
  EXPECT_EQ(copy.children()[1]->type(), ArtType::Path) << "the opaque box stays a vector";
  // The page is small: 1200 pixels per inch as asked, 10 points over 167 pixels.
  EXPECT_EQ(raster.raster.columns(), 167);
  // 10 points at 1200 pixels per inch are 166.67 pixels, rounded up to 167. The pixel size stays
  // exactly 72 / 1200 and is not stretched to 10 / 167.
  EXPECT_EQ(raster.rasterMatrix.a, 72.0 / 1200);
}

TEST_F(FlattenerSuite, RefusedRequestsChangeNothing) {
  AIArtHandle band = ArtHandle(Band());
  AIArtSet set = SetOf(band);
  // A copy of the document, not a pointer to it, so that it keeps the state from before the calls.
  const Document before = *CurrentDocument();
  AIFlatteningOptions zero = options_;
  zero.rasterResolution = 0;
  AIArtHandle gone = nullptr;
  // A path made just to be disposed of after it has joined a set: the set then has a member that
  // no longer exists, and the document is back to what it was.
  ASSERT_EQ(art_->NewArt(kPathArt, kPlaceAboveAll, nullptr, &gone), kNoErr);
  AIArtSet withGone = SetOf(gone);
  ASSERT_EQ(art_->DisposeArt(gone), kNoErr);
  AIArtSet disposed = SetOf(band);
  ASSERT_EQ(sets_->DisposeArtSet(&disposed), kNoErr);
  AIArtSet stale = SetOf(band);
  // Disposing takes the variable's address and may change it, so the old handle is kept in a
  // second variable for the call that has to refuse it.
  AIArtSet copyOfStale = stale;
  ASSERT_EQ(sets_->DisposeArtSet(&stale), kNoErr);
  // The calls run while this table is being filled, in the order of its rows; the loop below just
  // compares the answers.
  struct Refused {
    const char* what;
    AIErr answer;
    AIErr expected;
  } refused[] = {
      {"no options", flattener_->FlattenArt(set, nullptr, kPlaceInsideOnBottom, band), kBadParameterErr},
      {"a null set", flattener_->FlattenArt(nullptr, &options_, kPlaceInsideOnBottom, band),
       kBadParameterErr},
      {"a disposed set", flattener_->FlattenArt(copyOfStale, &options_, kPlaceInsideOnBottom, band),
       kStaleHandleErr},
      {"a member gone since", flattener_->FlattenArt(withGone, &options_, kPlaceInsideOnBottom, band),
       kStaleHandleErr},
      {"a resolution of 0", flattener_->FlattenArt(set, &zero, kPlaceInsideOnBottom, band), kBadParameterErr},
      {"no reference", flattener_->FlattenArt(set, &options_, kPlaceInsideOnBottom, nullptr),
       kBadParameterErr},
      {"a stale reference", flattener_->FlattenArt(set, &options_, kPlaceInsideOnBottom, gone),
       kStaleHandleErr},
      {"inside a path",
       flattener_->FlattenArt(set, &options_, kPlaceInsideOnBottom, ArtHandle(Band()->children()[1].get())),
       kBadParameterErr},
  };
  for (const Refused& c : refused) EXPECT_EQ(c.answer, c.expected) << c.what;
  // One comparison after all the refused calls is enough, since a change by one of them would
  // still be there.
  EXPECT_EQ(Document::describeDifference(*CurrentDocument(), before), "");
  ASSERT_EQ(sets_->DisposeArtSet(&set), kNoErr);
  // A set whose member is gone can still be disposed of normally.
  ASSERT_EQ(sets_->DisposeArtSet(&withGone), kNoErr);
  EXPECT_EQ(host.liveCount("artSet"), 0u);

  // An injected failure answers its code; the report shows it to the user.
  host.failFunction(kAIMaskFlattenerSuite, 0, kOutOfMemoryErr, 0, 1);
  AIArtSet again = SetOf(band);
  // The same request succeeds in the test above, so the error can come only from the injected
  // failure.
  AIErr failed = flattener_->FlattenArt(again, &options_, kPlaceInsideOnBottom, band);
  EXPECT_EQ(failed, kOutOfMemoryErr);
  ASSERT_EQ(sets_->DisposeArtSet(&again), kNoErr);
  EXPECT_EQ(flattener_->ReportError(kNoErr), kNoErr);
  EXPECT_TRUE(host.alerts().empty()) << "nothing to report";
  // The answer says whether the report was made, not what it reported, so it is kNoErr for a
  // failure too.
  EXPECT_EQ(flattener_->ReportError(failed), kNoErr);
  ASSERT_EQ(host.alerts().size(), 1u);
  EXPECT_NE(host.alerts()[0].find("'!MEM'"), std::string::npos) << host.alerts()[0];
  EXPECT_EQ(flattener_->ReportError(-7), kNoErr);
  // Alerts add up, so this is the second one. The code is shown as a number here, where the one
  // before appeared as four characters.
  EXPECT_NE(host.alerts()[1].find("-7"), std::string::npos) << host.alerts()[1];

  CloseDocument();
  // With a document open a null set is a bad parameter; without one the answer is kCantHappenErr,
  // so the missing document is noticed first.
  EXPECT_EQ(flattener_->FlattenArt(nullptr, &options_, kPlaceAboveAll, nullptr), kCantHappenErr);
}
