// Attributes, names, layer lock and contents, clip groups, rectangle rules, opacity masks and
// art styles, through the host's suites as the mirrored bleed calls them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ai/UnicodeString.h"
#include "edgehost/Host.h"
#include "edgehost/HostDocument.h"
#include "edgehost/document_io.h"
#include "framework/SuiteTables.h"
#include "suites/ArtStyleSuites.h"
#include "suites/ArtSuite.h"
#include "suites/GroupMaskSuites.h"
#include "suites/LayerSuite.h"
#include "suites/RealMathSuite.h"
#include "suites/TransformArtSuite.h"
#include "suites/UndoSuite.h"

using namespace edgehost;

namespace {

// Layer "Art" holds a named path, a raster, a locked sublayer "Sub" with a group, a path with an
// opacity mask and a path with an appearance; "Hidden" is a hidden, locked layer; "Empty" holds
// only an empty sublayer.
const char* kDocument = R"(<edgehost-document version="1">
  <artboard width="100" height="100"/>
  <layer title="Art" current="true">
    <path name="Frame" closed="true"><seg x="0" y="0"/><seg x="10" y="0"/><seg x="10" y="10"/></path>
    <raster space="gray" bits="8" bounds="0 0 1 1" matrix="1 0 0 1 0 1">AA==</raster>
    <layer title="Sub" locked="true"><group/></layer>
    <path name="Masked" closed="true">
      <opacity-mask><path><seg x="0" y="0"/><seg x="4" y="4"/></path></opacity-mask>
      <fill><gray level="0"/></fill><seg x="0" y="0"/><seg x="10" y="0"/><seg x="10" y="10"/>
    </path>
    <path name="Styled" closed="true" opacity="0.5">
      <appearance>
        <effect when="before" dx="2"/>
        <stroke width="3"><gray level="0"/></stroke><fill><gray level="1"/></fill>
        <effect when="after" dy="-2"/>
      </appearance>
      <fill><gray level="0.5"/></fill><seg x="0" y="0"/><seg x="10" y="0"/><seg x="10" y="10"/>
    </path>
  </layer>
  <layer title="Hidden" visible="false" locked="true"/>
  <layer title="Empty"><layer title="Inner"/></layer>
</edgehost-document>)";

// Before a test runs, SetUp fetches the suites from a fresh host and opens a newly parsed
// kDocument, so no change carries over to the next test. Tests act through the suite pointers and
// check the outcome in the document model, reached with ArtOf and LayerOf. The art accessors find
// their art by position, so they depend on the order of elements in kDocument.
class ArtDetails : public ::testing::Test {
 protected:
  void SetUp() override {
    // ai::UnicodeString works through this global suite pointer, so it has to be set before a test
    // makes or passes a name. The cast is needed because the global points to a non-const suite
    // while the host hands out const tables.
    sAIUnicodeString = const_cast<AIUnicodeStringSuite*>(
        static_cast<const AIUnicodeStringSuite*>(host.suiteTable(kAIUnicodeStringSuite)));
    art_ = static_cast<const AIArtSuite*>(host.suiteTable(kAIArtSuite));
    layer_ = static_cast<const AILayerSuite*>(host.suiteTable(kAILayerSuite));
    group_ = static_cast<const AIGroupSuite*>(host.suiteTable(kAIGroupSuite));
    mask_ = static_cast<const AIMaskSuite*>(host.suiteTable(kAIMaskSuite));
    style_ = static_cast<const AIArtStyleSuite*>(host.suiteTable(kAIArtStyleSuite));
    parser_ = static_cast<const AIArtStyleParserSuite*>(host.suiteTable(kAIArtStyleParserSuite));
    undo_ = static_cast<const AIUndoSuite*>(host.suiteTable(kAIUndoSuite));
    OpenDocument(parseDocument(kDocument));
  }
  void TearDown() override {
    CloseDocument();
    // The global would otherwise keep pointing at a table obtained from this test's host, which
    // goes away with the fixture.
    sAIUnicodeString = nullptr;
  }
  // Looks the document up at the time of the call, so it is valid only between OpenDocument and
  // CloseDocument.
  Document& D() { return *CurrentDocument(); }
  // Layers are indexed in file order: 0 is "Art", 1 is "Hidden" and 2 is "Empty".
  Art* ArtLayer() { return D().layerAt(0); }
  // The indices 0 to 4 here and below follow the order of children in layer "Art". Art placed on
  // top shifts them by one, so a test that adds some must fetch its handles first and keep them.
  AIArtHandle Path() { return ArtHandle(ArtLayer()->children()[0].get()); }
  AIArtHandle Raster() { return ArtHandle(ArtLayer()->children()[1].get()); }
  Art* Sub() { return ArtLayer()->children()[2].get(); }
  AIArtHandle Masked() { return ArtHandle(ArtLayer()->children()[3].get()); }
  AIArtHandle Styled() { return ArtHandle(ArtLayer()->children()[4].get()); }
  // A handle whose art has been disposed.
  AIArtHandle Stale() {
    // Makes a path on top of the current layer and disposes it at once. The children are then back
    // at their old indices and the document equals its earlier state, which lets tests call this
    // between a saved copy and the comparison with it.
    AIArtHandle gone = nullptr;
    EXPECT_EQ(art_->NewArt(kPathArt, kPlaceAboveAll, nullptr, &gone), kNoErr);
    EXPECT_EQ(art_->DisposeArt(gone), kNoErr);
    return gone;
  }
  // The EXPECT does not end the test: after a failed call the failure is recorded and the name is
  // returned as it stands. A null isDefault is passed on as it is, since the suite takes the flag
  // as optional.
  std::string Name(AIArtHandle art, ASBoolean* isDefault = nullptr) {
    ai::UnicodeString name;
    EXPECT_EQ(art_->GetArtName(art, name, isDefault), kNoErr);
    return name.as_UTF8();
  }

  // The suite pointers below are borrowed from this host's tables and are not released. TearDown
  // closes the document before the host is destroyed.
  Host host;
  const AIArtSuite* art_;
  const AILayerSuite* layer_;
  const AIGroupSuite* group_;
  const AIMaskSuite* mask_;
  const AIArtStyleSuite* style_;
  const AIArtStyleParserSuite* parser_;
  const AIUndoSuite* undo_;
};

} // namespace

TEST_F(ArtDetails, AttributesAreReadAndSetUnderTheirMask) {
  AIArtHandle path = Path();
  int32_t value = -1;
  // The second argument is the mask, the third the values. Locked is in both and gets set, hidden
  // is in the mask alone and gets cleared, and the clip bit lies outside the mask and is ignored,
  // which leaves kArtLocked.
  ASSERT_EQ(art_->SetArtUserAttr(path, kArtLocked | kArtHidden, kArtLocked | kArtIsClipMask), kNoErr);
  EXPECT_EQ(ArtOf(path)->attributes, std::uint32_t(kArtLocked)) << "bits outside the mask stay";
  ASSERT_EQ(art_->GetArtUserAttr(path, kArtLocked | kArtHidden | kArtIsClipMask, &value), kNoErr);
  EXPECT_EQ(value, kArtLocked);
  // Reading answers just the bits asked for: the path is locked, but a mask of kArtHidden yields
  // 0.
  ASSERT_EQ(art_->GetArtUserAttr(path, kArtHidden, &value), kNoErr);
  EXPECT_EQ(value, 0);
  // With both bits in the mask and one in the value, a single call sets the clip bit and clears
  // the lock. Reading with -1, a mask of all ones, then shows that no other bit is left.
  ASSERT_EQ(art_->SetArtUserAttr(path, kArtIsClipMask | kArtLocked, kArtIsClipMask), kNoErr);
  ASSERT_EQ(art_->GetArtUserAttr(path, -1, &value), kNoErr);
  EXPECT_EQ(value, kArtIsClipMask);

  // A full copy taken after the successful calls, so the comparison at the end covers just the
  // refused ones.
  const Document before = D();
  struct Refused {
    const char* what;
    AIErr answer;
    AIErr expected;
  };
  // The calls run while this table is built, in the order written, since a braced list is
  // evaluated from left to right. The loop below merely compares the stored answers. Null art and
  // a missing answer pointer give kBadParameterErr, a handle to disposed art gives
  // kStaleHandleErr.
  const Refused refused[] = {
      {"an attribute this host does not have", art_->SetArtUserAttr(path, 0x8, 0x8), kBadParameterErr},
      {"selection", art_->SetArtUserAttr(path, kArtSelected, kArtSelected), kBadParameterErr},
      {"a raster as clip path", art_->SetArtUserAttr(Raster(), kArtIsClipMask, kArtIsClipMask),
       kBadParameterErr},
      {"null art, set", art_->SetArtUserAttr(nullptr, kArtLocked, 0), kBadParameterErr},
      {"null art, get", art_->GetArtUserAttr(nullptr, kArtLocked, &value), kBadParameterErr},
      {"no place for the answer", art_->GetArtUserAttr(path, kArtLocked, nullptr), kBadParameterErr},
      {"stale art, set", art_->SetArtUserAttr(Stale(), kArtLocked, 0), kStaleHandleErr},
      {"stale art, get", art_->GetArtUserAttr(Stale(), kArtLocked, &value), kStaleHandleErr},
  };
  for (const Refused& c : refused) EXPECT_EQ(c.answer, c.expected) << c.what;
  EXPECT_EQ(Document::describeDifference(D(), before), "");
}

// For the art group of a layer, the hidden bit is the opposite of the layer's visible flag and the
// locked bit is its locked flag. Both reading and writing go through to the layer.
TEST_F(ArtDetails, OnALayersArtGroupHiddenAndLockedAreTheLayersOwn) {
  AIArtHandle hidden = ArtHandle(D().layerAt(1));
  int32_t value = 0;
  // The clip bit is asked for as well and has to come back clear, so the answer is exactly hidden
  // plus locked.
  ASSERT_EQ(art_->GetArtUserAttr(hidden, kArtHidden | kArtLocked | kArtIsClipMask, &value), kNoErr);
  EXPECT_EQ(value, kArtHidden | kArtLocked);

  // Clearing both bits turns visible from false to true and locked from true to false, while the
  // attributes field of the group stays 0. Storing the bits there too would give two states that
  // could disagree.
  ASSERT_EQ(art_->SetArtUserAttr(hidden, kArtLocked | kArtHidden, 0), kNoErr);
  EXPECT_TRUE(D().layerAt(1)->layer().visible);
  EXPECT_FALSE(D().layerAt(1)->layer().locked);
  EXPECT_EQ(D().layerAt(1)->attributes, 0u) << "the group keeps none of its own";
  EXPECT_EQ(art_->SetArtUserAttr(hidden, kArtIsClipMask, kArtIsClipMask), kBadParameterErr);

  // Layer 17: editable is unlocked.
  AILayerHandle sub = LayerHandle(Sub());
  // The flag is the inverse of the lock: 1 unlocks "Sub" and 0 locks it again, and the lock is
  // then readable as kArtLocked on the layer's art group.
  ASSERT_EQ(layer_->SetLayerEditable(sub, 1), kNoErr);
  EXPECT_FALSE(Sub()->layer().locked);
  ASSERT_EQ(layer_->SetLayerEditable(sub, 0), kNoErr);
  ASSERT_EQ(art_->GetArtUserAttr(ArtHandle(Sub()), kArtLocked, &value), kNoErr);
  EXPECT_EQ(value, kArtLocked);
  EXPECT_EQ(layer_->SetLayerEditable(nullptr, 1), kBadParameterErr);
  // Handles are checked by kind. A live handle of the wrong kind counts as stale, unlike null,
  // which is a bad parameter.
  EXPECT_EQ(layer_->SetLayerEditable(reinterpret_cast<AILayerHandle>(Path()), 1), kStaleHandleErr)
      << "an art handle is not a layer handle";
}

TEST_F(ArtDetails, NamesAreKeptByCopiesAndUndoAndALayerGroupIsNamedByItsTitle) {
  // Starts at a value that is neither 0 nor 1, so a call that leaves the flag unwritten fails the
  // check.
  ASBoolean isDefault = 7;
  EXPECT_EQ(Name(Path(), &isDefault), "Frame");
  EXPECT_EQ(isDefault, 0);
  // Unnamed art answers an empty name and sets the default flag; there is no error for a missing
  // name.
  EXPECT_EQ(Name(Raster(), &isDefault), "");
  EXPECT_EQ(isDefault, 1);
  EXPECT_EQ(Name(ArtHandle(Sub())), "Sub");
  EXPECT_EQ(Name(Path(), nullptr), "Frame") << "the default-name flag is optional";

  // Marks the state that UndoChanges goes back to further down. The renames, copies and blanking
  // that follow are taken back together.
  BeginUndoableChanges();
  AIArtHandle path = Path(), sub = ArtHandle(Sub()); // copies on top move the children along
  // 95 letters plus a two-byte character make 96 characters in 97 bytes. The name has to come back
  // whole, so neither a cut at a byte limit nor a lost last character would pass.
  std::string longName(95, 'x');
  longName += "\xC3\xBC"; // ü: the name is UTF-8 inside
  ASSERT_EQ(art_->SetArtName(path, ai::UnicodeString::FromUTF8(longName)), kNoErr);
  EXPECT_EQ(Name(path), longName);
  ASSERT_EQ(art_->SetArtName(sub, ai::UnicodeString::FromUTF8("Renamed")), kNoErr);
  EXPECT_EQ(ArtOf(sub)->layer().title, "Renamed");

  AIArtHandle copy = nullptr;
  ASSERT_EQ(art_->DuplicateArt(path, kPlaceAboveAll, nullptr, &copy), kNoErr);
  EXPECT_EQ(Name(copy), longName);
  AIArtHandle layerCopy = nullptr;
  // Duplicating the group of a layer makes a plain group, not a second layer. A plain group has no
  // title, so the text has to move into its name.
  ASSERT_EQ(art_->DuplicateArt(sub, kPlaceAboveAll, nullptr, &layerCopy), kNoErr);
  EXPECT_FALSE(ArtOf(layerCopy)->isLayer());
  EXPECT_EQ(Name(layerCopy), "Renamed") << "the copy of a layer's group takes the title as its name";

  // Blanking a name for the time of a copy, as the mirrored bleed does with long names.
  ASSERT_EQ(art_->SetArtName(path, ai::UnicodeString()), kNoErr);
  // Setting an empty name is the same as having none: the default flag is 1 again, as for the
  // raster above.
  EXPECT_EQ(Name(path, &isDefault), "");
  EXPECT_EQ(isDefault, 1);

  ASSERT_EQ(undo_->UndoChanges(), kNoErr);
  // The path had the long name and then an empty one, and undo skips both and restores the name
  // from before BeginUndoableChanges. The handles taken earlier still lead to their art
  // afterwards.
  EXPECT_EQ(Name(path), "Frame");
  EXPECT_EQ(ArtOf(sub)->layer().title, "Sub");

  ai::UnicodeString scratch;
  EXPECT_EQ(art_->GetArtName(nullptr, scratch, &isDefault), kBadParameterErr);
  EXPECT_EQ(art_->SetArtName(nullptr, scratch), kBadParameterErr);
  EXPECT_EQ(art_->GetArtName(Stale(), scratch, &isDefault), kStaleHandleErr);
  EXPECT_EQ(art_->SetArtName(Stale(), scratch), kStaleHandleErr);
}

TEST_F(ArtDetails, ALayerHoldsArtWhenSomethingOtherThanALayerLiesAtAnyDepth) {
  struct Case {
    int layer;
    // "Empty" contains a sublayer and still counts as having no art, because layers themselves do
    // not count. "Hidden" has no children at all.
    bool hasArt;
  } cases[] = {{0, true}, {1, false}, {2, false}};
  for (const Case& c : cases) {
    AIBoolean hasArt = 9;
    ASSERT_EQ(layer_->LayerHasArt(LayerHandle(D().layerAt(c.layer)), &hasArt), kNoErr);
    EXPECT_EQ(hasArt != 0, c.hasArt) << D().layerAt(c.layer)->layer().title;
  }
  // An empty group is art; so is art in a sublayer.
  Art* inner = D().layerAt(2)->children()[0].get();
  // Added straight through the document model, two levels below the layer asked about, so the
  // answer has to come from a search through sublayers.
  D().newArt(ArtType::Group, Placement::InsideTop, inner);
  AIBoolean hasArt = 0;
  ASSERT_EQ(layer_->LayerHasArt(LayerHandle(D().layerAt(2)), &hasArt), kNoErr);
  EXPECT_TRUE(hasArt);

  EXPECT_EQ(layer_->LayerHasArt(nullptr, &hasArt), kBadParameterErr);
  EXPECT_EQ(layer_->LayerHasArt(LayerHandle(inner), nullptr), kBadParameterErr);
  BeginUndoableChanges();
  AILayerHandle gone = nullptr;
  // Undoing the insertion takes the new layer away, which leaves its handle stale. This is how the
  // test gets a stale layer handle, since Stale() makes one for art.
  ASSERT_EQ(layer_->InsertLayer(nullptr, kPlaceAboveAll, &gone), kNoErr);
  ASSERT_EQ(undo_->UndoChanges(), kNoErr);
  EXPECT_EQ(layer_->LayerHasArt(gone, &hasArt), kStaleHandleErr);
}

TEST_F(ArtDetails, AnyGroupALayersArtGroupIncludedCanClip) {
  AIArtHandle layerGroup = ArtHandle(ArtLayer());
  AIArtHandle plain = ArtHandle(Sub()->children()[0].get());
  // The group of layer "Art" and the empty group in "Sub" go through the same steps: not clipped
  // at first, then clipped after the call. Starting at 9 shows that the first answer is really
  // written.
  for (AIArtHandle g : {layerGroup, plain}) {
    AIBoolean clipped = 9;
    ASSERT_EQ(group_->GetGroupClipped(g, &clipped), kNoErr);
    EXPECT_FALSE(clipped);
    ASSERT_EQ(group_->SetGroupClipped(g, 1), kNoErr);
    ASSERT_EQ(group_->GetGroupClipped(g, &clipped), kNoErr);
    EXPECT_TRUE(clipped);
  }
  // Checks the model itself, so a getter and setter that merely agreed with one another would not
  // be enough.
  EXPECT_TRUE(ArtLayer()->clipGroup);
  ASSERT_EQ(group_->SetGroupClipped(plain, 0), kNoErr);
  EXPECT_FALSE(Sub()->children()[0]->clipGroup);

  AIBoolean clipped = 0;
  // Clipping belongs to groups. Other art is refused as a bad parameter, although its handle is
  // alive.
  EXPECT_EQ(group_->GetGroupClipped(Path(), &clipped), kBadParameterErr) << "a path is no group";
  EXPECT_EQ(group_->SetGroupClipped(Path(), 1), kBadParameterErr);
  EXPECT_EQ(group_->GetGroupClipped(nullptr, &clipped), kBadParameterErr);
  EXPECT_EQ(group_->GetGroupClipped(layerGroup, nullptr), kBadParameterErr);
  EXPECT_EQ(group_->SetGroupClipped(nullptr, 1), kBadParameterErr);
  EXPECT_EQ(group_->GetGroupClipped(Stale(), &clipped), kStaleHandleErr);
  EXPECT_EQ(group_->SetGroupClipped(Stale(), 1), kStaleHandleErr);
}

// Rectangles are given as left, top, right, bottom with y growing upwards, so top is normally the
// larger number. The table drives three functions at once: overlap, containment and intersection
// have to agree on what counts as a common part.
TEST_F(ArtDetails, RectanglesOverlapWithACommonPartOfPositiveAreaOrALineThroughTheInside) {
  auto* math = static_cast<const AIRealMathSuite*>(host.suiteTable(kAIRealMathSuite));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    // Containment accepts shared edges, so a rectangle lies inside itself. Zero-size bounds are
    // inside nothing, even at the centre of the other rectangle. Lines count when they run through
    // the interior, not along an edge or up to it.
    AIRealRect a, b; // left, top, right, bottom
    bool overlap, aInsideB;
  } cases[] = {
      {"crossing", {0, 10, 10, 0}, {5, 20, 15, 5}, true, false},
      {"the same", {0, 10, 10, 0}, {0, 10, 10, 0}, true, true},
      {"inside with an equal edge", {0, 10, 5, 0}, {0, 10, 10, 0}, true, true},
      {"edges the other way", {10, 0, 0, 10}, {5, 20, 15, 5}, true, false},
      {"touching along an edge", {10, 10, 20, 0}, {0, 10, 10, 0}, false, false},
      {"touching at a corner", {10, 20, 20, 10}, {0, 10, 10, 0}, false, false},
      {"apart", {30, 40, 40, 30}, {0, 10, 10, 0}, false, false},
      {"empty art's bounds inside", {0, 0, 0, 0}, {-5, 5, 5, -5}, false, false},
      {"a line without height across", {-5, 2, 15, 2}, {0, 10, 10, 0}, true, false},
      {"a line without width down through", {4, 15, 4, -5}, {0, 10, 10, 0}, true, false},
      {"a line along an edge", {-5, 10, 15, 10}, {0, 10, 10, 0}, false, false},
      {"a line that ends at an edge", {10, 5, 20, 5}, {0, 10, 10, 0}, false, false},
      {"two lines crossing at a point", {-5, 2, 15, 2}, {4, 15, 4, -5}, false, false},
      {"a point inside", {4, 4, 4, 4}, {0, 10, 10, 0}, false, false},
      {"not a number", {nan, 10, 10, 0}, {0, 10, 10, 0}, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bool(math->AIRealRectOverlap(&c.a, &c.b)), c.overlap) << c.what;
    // Overlap must not depend on the order of its arguments, so the pair is tried both ways.
    EXPECT_EQ(bool(math->AIRealRectOverlap(&c.b, &c.a)), c.overlap) << c.what;
    EXPECT_EQ(bool(math->AIRealRectInAIRealRect(&c.a, &c.b)), c.aInsideB) << c.what;
    // Filled with ones so that the zeros expected after a failed intersection must have been
    // written by the call.
    AIRealRect common{1, 1, 1, 1};
    EXPECT_EQ(bool(math->AIRealRectIntersect(&c.a, &c.b, &common)), c.overlap) << c.what;
    if (!c.overlap) {
      EXPECT_EQ(common.left, 0) << c.what;
      EXPECT_EQ(common.top, 0) << c.what;
      EXPECT_EQ(common.right, 0) << c.what;
      EXPECT_EQ(common.bottom, 0) << c.what;
    }
  }
  const AIRealRect a{0, 10, 10, 0}, b{5, 20, 15, 5};
  AIRealRect common{};
  // The result takes the inner edge on each side: left is the larger of 0 and 5, top the smaller
  // of 10 and 20, right the smaller of 10 and 15, bottom the larger of 0 and 5. That gives 5, 10,
  // 10, 5.
  ASSERT_TRUE(math->AIRealRectIntersect(&a, &b, &common));
  EXPECT_EQ(common.left, 5);
  EXPECT_EQ(common.top, 10);
  EXPECT_EQ(common.right, 10);
  EXPECT_EQ(common.bottom, 5);
  // The common part of a line and what it crosses is the piece of the line inside.
  const AIRealRect rule{-5, 2, 15, 2};
  // The line runs from x -5 to 15 at height 2 and is cut to 0 to 10. Its top and bottom both stay
  // 2, so a result without height still counts as a success.
  ASSERT_TRUE(math->AIRealRectIntersect(&rule, &a, &common));
  EXPECT_EQ(common.left, 0);
  EXPECT_EQ(common.top, 2);
  EXPECT_EQ(common.right, 10);
  EXPECT_EQ(common.bottom, 2);
  EXPECT_FALSE(math->AIRealRectInAIRealRect(&a, nullptr));
}

TEST_F(ArtDetails, AMasksArtIsReachedThroughItsMaskAndMovedByTransformArt) {
  AIMaskRef mask = nullptr;
  ASSERT_EQ(mask_->GetMask(Masked(), &mask), kNoErr);
  ASSERT_NE(mask, nullptr);
  AIMaskRef again = nullptr;
  ASSERT_EQ(mask_->GetMask(Masked(), &again), kNoErr);
  // Asking twice gives the same handle, so callers may compare mask handles to tell whether they
  // mean the same mask.
  EXPECT_EQ(again, mask);
  AIArtHandle group = mask_->GetArt(mask);
  ASSERT_EQ(ArtOf(group), ArtOf(Masked())->opacityMask());
  AIArtType type = 0;
  ASSERT_EQ(art_->GetArtType(group, &type), kNoErr);
  EXPECT_EQ(type, kGroupArt);
  // The sibling starts as a non-null dummy, so the null expected below has to be written by the
  // call.
  AIArtHandle leaf = nullptr, sibling = reinterpret_cast<AIArtHandle>(1);
  ASSERT_EQ(art_->GetArtFirstChild(group, &leaf), kNoErr);
  ASSERT_EQ(art_->GetArtSibling(group, &sibling), kNoErr);
  EXPECT_EQ(sibling, nullptr) << "the mask's group is no one's child";
  AILayerHandle layer = nullptr;
  ASSERT_EQ(art_->GetLayerOfArt(leaf, &layer), kNoErr);
  // Art inside a mask has no layer of its own above it; the answer is the layer of the art that
  // carries the mask.
  EXPECT_EQ(LayerOf(layer), ArtLayer());

  auto* transform = static_cast<const AITransformArtSuite*>(host.suiteTable(kAITransformArtSuite));
  // Maps x to 20 - x and keeps y. The mask's path spans 0 to 4 in both directions, so it lands on
  // x 16 to 20 with y unchanged.
  const AIRealMatrix flip{-1, 0, 0, 1, 20, 0};
  ASSERT_EQ(transform->TransformArt(leaf, &flip, 1, 0x4F), kNoErr);
  EXPECT_EQ(*bounds(*ArtOf(leaf)), (Rect{16, 0, 20, 4}));
  // The same flip applied twice would bring the mask's path back to x 0 to 4. That it stays at 16
  // to 20 shows that the second call did not reach it.
  ASSERT_EQ(transform->TransformArt(Masked(), &flip, 1, 0x4F), kNoErr);
  EXPECT_EQ(*bounds(*ArtOf(leaf)), (Rect{16, 0, 20, 4})) << "moving the art leaves its mask";

  AIMaskRef none = reinterpret_cast<AIMaskRef>(1);
  // Art without a mask is not an error: the call succeeds and overwrites the dummy with null.
  ASSERT_EQ(mask_->GetMask(Path(), &none), kNoErr);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(mask_->GetArt(nullptr), nullptr);
  EXPECT_EQ(mask_->GetMask(nullptr, &none), kBadParameterErr);
  EXPECT_EQ(mask_->GetMask(Masked(), nullptr), kBadParameterErr);
  EXPECT_EQ(mask_->GetMask(Stale(), &none), kStaleHandleErr);

  // The mask goes with its art: its handle is stale then.
  std::size_t stale = host.staleHandleCount();
  ASSERT_EQ(art_->DisposeArt(Masked()), kNoErr);
  // GetArt returns a handle and no error code, so a stale mask looks the same as a null one here.
  // The host's count of stale uses is what tells them apart.
  EXPECT_EQ(mask_->GetArt(mask), nullptr);
  EXPECT_GT(host.staleHandleCount(), stale);
}

TEST_F(ArtDetails, AStyleIsParsedCountedMadeAgainAndGivenToOtherArt) {
  AIArtStyleHandle style = nullptr;
  ASSERT_EQ(style_->GetArtStyle(Styled(), &style), kNoErr);
  AIStyleParser parser = nullptr;
  ASSERT_EQ(parser_->NewParser(&parser), kNoErr);
  EXPECT_EQ(host.liveCount("styleParser"), 1u);
  // The counting functions return a plain number, so a parser that has parsed nothing simply
  // reports 0.
  EXPECT_EQ(parser_->CountPaintFields(parser), 0) << "nothing parsed yet";
  ASSERT_EQ(parser_->ParseStyle(parser, style), kNoErr);
  EXPECT_EQ(parser_->CountPreEffects(parser), 1);
  EXPECT_EQ(parser_->CountPostEffects(parser), 1);
  // The appearance has one stroke and one fill, which makes 2. The path's own gray fill lies
  // outside the appearance and would make it 3.
  EXPECT_EQ(parser_->CountPaintFields(parser), 2) << "the extra stroke and fill, not the own fill";
  AIArtStyleHandle made = nullptr;
  ASSERT_EQ(parser_->CreateNewStyle(parser, &made), kNoErr);
  // The parser was not changed after parsing, so the style it makes equals the one parsed, and
  // equal styles share a handle.
  EXPECT_EQ(made, style) << "one handle per style";

  // Plain art parses to nothing; a raster takes a style without paint fields, and its opacity.
  AIArtStyleHandle plain = nullptr;
  ASSERT_EQ(style_->GetArtStyle(Raster(), &plain), kNoErr);
  // The parser is used a second time. Its earlier counts of 1, 1 and 2 have to be replaced, not
  // added to, for the sum to be 0.
  ASSERT_EQ(parser_->ParseStyle(parser, plain), kNoErr);
  EXPECT_EQ(parser_->CountPreEffects(parser) + parser_->CountPostEffects(parser) +
                parser_->CountPaintFields(parser),
            0);
  EXPECT_EQ(style_->SetArtStyle(Raster(), style), kBadParameterErr) << "paint fields on a raster";
  ArtStyle effectsOnly = styleOf(*ArtOf(Styled()));
  // Leaves the two effects and the opacity but drops the extra stroke and fill, the part a raster
  // refuses. The result goes onto the plain path first, just to get a style handle for it.
  effectsOnly.appearance.paint.clear();
  setStyleOf(*ArtOf(Path()), effectsOnly);
  AIArtStyleHandle shifted = nullptr;
  ASSERT_EQ(style_->GetArtStyle(Path(), &shifted), kNoErr);
  ASSERT_EQ(style_->SetArtStyle(Raster(), shifted), kNoErr);
  EXPECT_EQ(styleOf(*ArtOf(Raster())), effectsOnly);
  // The 0.5 was the opacity of the "Styled" path. It travels as part of the style, through the
  // path and on to the raster.
  EXPECT_EQ(ArtOf(Raster())->opacity, 0.5);

  struct Refused {
    const char* what;
    AIErr answer;
    AIErr expected;
  };
  AIArtStyleHandle out = nullptr;
  AIStyleParser gone = nullptr;
  // Made and disposed up front so that the table below has a stale parser handle to work with.
  ASSERT_EQ(parser_->NewParser(&gone), kNoErr);
  ASSERT_EQ(parser_->DisposeParser(gone), kNoErr);
  // As in the first test, the calls run while the table is built. The style refused for the layer
  // is the one the raster just took, so the refusal is due to the layer and not to paint fields.
  const Refused refused[] = {
      {"style of null art", style_->GetArtStyle(nullptr, &out), kBadParameterErr},
      {"style of stale art", style_->GetArtStyle(Stale(), &out), kStaleHandleErr},
      {"no place for the style", style_->GetArtStyle(Path(), nullptr), kBadParameterErr},
      {"a null style given", style_->SetArtStyle(Path(), nullptr), kBadParameterErr},
      {"a style given to stale art", style_->SetArtStyle(Stale(), style), kStaleHandleErr},
      {"an art handle as style", style_->SetArtStyle(Path(), reinterpret_cast<AIArtStyleHandle>(Path())),
       kStaleHandleErr},
      {"a style given to a layer", style_->SetArtStyle(ArtHandle(ArtLayer()), shifted), kBadParameterErr},
      {"no place for a parser", parser_->NewParser(nullptr), kBadParameterErr},
      {"a null parser parses", parser_->ParseStyle(nullptr, style), kBadParameterErr},
      {"a disposed parser parses", parser_->ParseStyle(gone, style), kStaleHandleErr},
      {"a null style parsed", parser_->ParseStyle(parser, nullptr), kBadParameterErr},
      {"a disposed parser makes a style", parser_->CreateNewStyle(gone, &out), kStaleHandleErr},
      {"no place for the made style", parser_->CreateNewStyle(parser, nullptr), kBadParameterErr},
      {"a parser disposed twice", parser_->DisposeParser(gone), kStaleHandleErr},
  };
  for (const Refused& c : refused) EXPECT_EQ(c.answer, c.expected) << c.what;
  // Counting has no way to report an error, so a disposed or null parser answers 0.
  EXPECT_EQ(parser_->CountPaintFields(gone), 0);
  EXPECT_EQ(parser_->CountPreEffects(nullptr), 0);
  EXPECT_EQ(parser_->DisposeParser(nullptr), kNoErr) << "nothing to dispose";
  ASSERT_EQ(parser_->DisposeParser(parser), kNoErr);
  // Confirms that both parsers were released; the refused second disposal must not have upset the
  // count.
  EXPECT_EQ(host.liveCount("styleParser"), 0u);
}

TEST_F(ArtDetails, ExpandingAnAppearanceLeavesPlainArtInItsPlace) {
  AIArtHandle styled = Styled();
  const Art* before = ArtOf(styled);
  // Counted before the expansion, because that call removes the styled path and leaves this
  // pointer dangling.
  const std::size_t members = expandedAppearance(*before)->children().size();
  ASSERT_EQ(style_->ExpandArtStyle(styled), kNoErr);
  AIArtType type = 0;
  EXPECT_EQ(art_->GetArtType(styled, &type), kStaleHandleErr) << "the styled path is gone";
  // The group takes over the old path's index among the children, along with its name and opacity,
  // so the stacking order is kept.
  const Art* group = ArtLayer()->children()[4].get();
  EXPECT_EQ(group->type(), ArtType::Group);
  EXPECT_EQ(group->name, "Styled");
  EXPECT_EQ(group->opacity, 0.5);
  EXPECT_EQ(group->children().size(), members);
  // The appearance's stroke and fill plus the path's own fill make 3 fields. The effect before
  // painting doubles the outlines and the effect after it doubles the result: 3 x 2 x 2 = 12.
  EXPECT_EQ(members, 12u) << "3 paint fields on 2 outlines, painted twice";

  const Document plain = D();
  // Art without an appearance is a success without change, also for the group of a layer, so a
  // caller can expand everything without checking first.
  ASSERT_EQ(style_->ExpandArtStyle(Path()), kNoErr);
  ASSERT_EQ(style_->ExpandArtStyle(ArtHandle(ArtLayer())), kNoErr);
  EXPECT_EQ(Document::describeDifference(D(), plain), "") << "plain art stays as it is";
  EXPECT_EQ(style_->ExpandArtStyle(nullptr), kBadParameterErr);
  EXPECT_EQ(style_->ExpandArtStyle(Stale()), kStaleHandleErr);
}

TEST_F(ArtDetails, TheMembersOfAMasksGroupAreWalkedOneAfterAnother) {
  Art* masked = ArtOf(Masked());
  // InsideBottom puts the new path after the one the document already has in the mask, so the
  // expected walk is the old path and then this one.
  Art* second = D().newArt(ArtType::Path, Placement::InsideBottom, masked->opacityMask());
  second->segments = rectSegments({5, 5, 6, 6}, false);
  AIMaskRef mask = nullptr;
  ASSERT_EQ(mask_->GetMask(Masked(), &mask), kNoErr);
  AIArtHandle child = nullptr;
  ASSERT_EQ(art_->GetArtFirstChild(mask_->GetArt(mask), &child), kNoErr);
  std::vector<const Art*> walked;
  while (child) {
    walked.push_back(ArtOf(child));
    // The same variable is passed as the art to ask about and as the place for the answer, so the
    // suite has to read it before writing. Null after the last member ends the loop.
    ASSERT_EQ(art_->GetArtSibling(child, &child), kNoErr);
  }
  EXPECT_EQ(walked, (std::vector<const Art*>{masked->opacityMask()->children()[0].get(), second}));
}

// The mask's group can be reached as art, but these properties cannot be set on it. The refusal
// depends on the change asked for, not on the call: the same four functions succeed when they
// would change nothing.
TEST_F(ArtDetails, AMasksGroupTakesNoNameAttributesStyleOrClippingOfItsOwn) {
  AIMaskRef mask = nullptr;
  ASSERT_EQ(mask_->GetMask(Masked(), &mask), kNoErr);
  const AIArtHandle group = mask_->GetArt(mask);
  AIArtStyleHandle faded = nullptr;
  // Comes from the path with an appearance and half opacity, so it differs from what the mask's
  // group has.
  ASSERT_EQ(style_->GetArtStyle(Styled(), &faded), kNoErr);
  const Document before = D();
  struct Refused {
    const char* what;
    AIErr answer;
  };
  const Refused refused[] = {
      {"a name", art_->SetArtName(group, ai::UnicodeString("Ramp"))},
      {"hidden", art_->SetArtUserAttr(group, kArtHidden, kArtHidden)},
      {"a style", style_->SetArtStyle(group, faded)},
      {"clipping", group_->SetGroupClipped(group, true)},
  };
  for (const Refused& c : refused) EXPECT_EQ(c.answer, kBadParameterErr) << c.what;
  EXPECT_EQ(Document::describeDifference(D(), before), "");
  // What leaves it as it is, as walks that unlock or rename everything do, goes through.
  AIArtStyleHandle plain = nullptr;
  // The plain path has neither paint nor opacity set, so its style matches the group's present
  // state and giving it is no change.
  ASSERT_EQ(style_->GetArtStyle(Path(), &plain), kNoErr);
  EXPECT_EQ(art_->SetArtName(group, ai::UnicodeString("")), kNoErr);
  EXPECT_EQ(art_->SetArtUserAttr(group, kArtLocked, 0), kNoErr);
  EXPECT_EQ(style_->SetArtStyle(group, plain), kNoErr);
  EXPECT_EQ(group_->SetGroupClipped(group, false), kNoErr);
  EXPECT_EQ(Document::describeDifference(D(), before), "");
}
