// The rasterize suite called the way the plug-in calls it: the art of a layer's set drawn into a
// new raster art, its grid, matrix, channels and pixels read back through the raster suite, a
// progress procedure that stops it, and what it refuses.
#include <gtest/gtest.h>

#include "edgehost/Host.h"
#include "edgehost/HostDocument.h"
#include "edgehost/document_io.h"
#include "suites/ArtSetSuite.h"
#include "suites/ArtSuite.h"
#include "suites/LayerSuite.h"
#include "suites/RasterSuite.h"
#include "suites/RasterizeSuite.h"

using namespace edgehost;

namespace {

// A 4 x 2 pt page: a red bar over the left half, a raster of one blue pixel per point on the
// right half's top row.
const char* kPage = R"(<edgehost-document version="1">
  <artboard width="4" height="2"/>
  <layer title="Art">
    <raster space="rgb" bits="24" bounds="0 0 1 2" matrix="1 0 0 1 2 2">AAD/AAD/</raster>
    <path closed="true"><fill><rgb r="1" g="0" b="0"/></fill>
      <seg x="0" y="0"/><seg x="2" y="0"/><seg x="2" y="2"/><seg x="0" y="2"/></path>
  </layer>
</edgehost-document>)";

// What the progress procedure heard, and from which call on it answers 0 (0: never).
std::vector<std::pair<long, long>> gHeard;
std::size_t gStopAt = 0;

ASBoolean Heard(long current, long total) {
  gHeard.emplace_back(current, total);
  return gStopAt && gHeard.size() >= gStopAt ? 0 : 1;
}

// A procedure that removes this art from the document when it is first called.
const AIArtSuite* gArt = nullptr;
AIArtHandle gRemove = nullptr;

ASBoolean RemovesArt(long, long) {
  if (gRemove) gArt->DisposeArt(gRemove);
  gRemove = nullptr;
  return 1;
}

AIRasterizeSettings Settings(int32_t type, float ppi) {
  AIRasterizeSettings s{};
  s.type = type;
  s.resolution = ppi;
  s.antialiasing = 0;
  s.options = 1;
  s.preserveSpotColors = 1;
  return s;
}

class RasterizeSuite : public ::testing::Test {
 protected:
  void SetUp() override {
    rasterize_ = static_cast<const AIRasterizeSuite*>(host.suiteTable(kAIRasterizeSuite));
    raster_ = static_cast<const AIRasterSuite*>(host.suiteTable(kAIRasterSuite));
    sets_ = static_cast<const AIArtSetSuite*>(host.suiteTable(kAIArtSetSuite));
    art_ = static_cast<const AIArtSuite*>(host.suiteTable(kAIArtSuite));
    layers_ = static_cast<const AILayerSuite*>(host.suiteTable(kAILayerSuite));
    OpenDocument(parseDocument(kPage));
    AILayerHandle layer = nullptr;
    EXPECT_EQ(layers_->GetNthLayer(0, &layer), kNoErr);
    EXPECT_EQ(sets_->NewArtSet(&set_), kNoErr);
    EXPECT_EQ(sets_->LayerArtSet(layer, set_), kNoErr);
    gHeard.clear();
    gStopAt = 0;
  }
  void TearDown() override {
    if (set_) {
      EXPECT_EQ(sets_->DisposeArtSet(&set_), kNoErr);
    }
    EXPECT_EQ(host.liveCount("artSet"), 0u);
    CloseDocument();
  }
  AIErr Run(int32_t type, float ppi, AIRealRect area, AIArtHandle* made,
            AIRasterizeProgressProc progress = Heard) {
    AIRasterizeSettings s = Settings(type, ppi);
    return rasterize_->Rasterize(set_, &s, &area, kPlaceAboveAll, nullptr, made, progress);
  }

  Host host;
  const AIRasterizeSuite* rasterize_;
  const AIRasterSuite* raster_;
  const AIArtSetSuite* sets_;
  const AIArtSuite* art_;
  const AILayerSuite* layers_;
  AIArtSet set_ = nullptr;
};

TEST_F(RasterizeSuite, TheSetIsDrawnIntoANewRasterPlacedAsAskedWithExactPixels) {
  AIArtHandle made = nullptr;
  ASSERT_EQ(Run(kRasterizeARGB, 144, AIRealRect{0, 2, 4, 0}, &made), kNoErr);
  const Art* raster = ArtOf(made);
  ASSERT_NE(raster, nullptr);
  EXPECT_EQ(CurrentDocument()->layerAt(0)->children()[0].get(), raster); // on top of the current layer

  AIRasterRecord record{};
  ASSERT_EQ(raster_->GetRasterInfo(made, &record), kNoErr);
  EXPECT_EQ(record.bounds.top, 0);
  EXPECT_EQ(record.bounds.left, 0);
  EXPECT_EQ(record.bounds.bottom, 4);
  EXPECT_EQ(record.bounds.right, 8);
  EXPECT_EQ(record.colorSpace, kRGBColorSpace);
  EXPECT_EQ(record.bitsPerPixel, 32);
  EXPECT_EQ(record.byteWidth, 32);
  AIRealMatrix m{};
  ASSERT_EQ(raster_->GetRasterMatrix(made, &m), kNoErr);
  EXPECT_EQ(m.a, 0.5f);
  EXPECT_EQ(m.d, 0.5f);
  EXPECT_EQ(m.tx, 0.0f);
  EXPECT_EQ(m.ty, 2.0f);

  // Red on the left; blue in the right half's top row of 2 x 2 pixel blocks; transparent below.
  auto pixel = [&](int u, int v) {
    const std::uint8_t* p = raster->pixels.data() + v * 32 + u * 4;
    return std::vector<int>(p, p + 4);
  };
  for (int v = 0; v < 4; ++v)
    for (int u = 0; u < 8; ++u) {
      std::vector<int> want = u < 4   ? std::vector<int>{255, 0, 0, 255}
                              : v < 2 ? std::vector<int>{0, 0, 255, 255}
                                      : std::vector<int>{0, 0, 0, 0};
      EXPECT_EQ(pixel(u, v), want) << u << ", " << v;
    }
  EXPECT_FALSE(gHeard.empty());
  EXPECT_EQ(gHeard.back(), (std::pair<long, long>{4, 4}));
}

TEST_F(RasterizeSuite, ChannelsFollowTheTypeAndTheGridTheResolution) {
  struct Case {
    int32_t type;
    int16_t space, bits;
  };
  for (const Case& c :
       {Case{kRasterizeAGrayscale, kGrayColorSpace, 16}, Case{kRasterizeARGB, kRGBColorSpace, 32},
        Case{kRasterizeACMYK, kCMYKColorSpace, 40}}) {
    // A tall sliver: 0.25 by 375 pt at 288 ppi is 1 by 1500 pixels, single-precision edges or not.
    AIArtHandle made = nullptr;
    ASSERT_EQ(Run(c.type, 288, AIRealRect{91.3f, 1000, 91.55f, 625}, &made), kNoErr) << c.type;
    AIRasterRecord record{};
    ASSERT_EQ(raster_->GetRasterInfo(made, &record), kNoErr);
    EXPECT_EQ(record.colorSpace, c.space) << c.type;
    EXPECT_EQ(record.bitsPerPixel, c.bits) << c.type;
    EXPECT_EQ(record.bounds.right, 1) << c.type;
    EXPECT_EQ(record.bounds.bottom, 1500) << c.type;
    AIRealMatrix m{};
    ASSERT_EQ(raster_->GetRasterMatrix(made, &m), kNoErr);
    EXPECT_EQ(m.a, 0.25f);
    EXPECT_EQ(m.tx, 91.3f);
    EXPECT_EQ(m.ty, 1000.0f);
    ASSERT_EQ(art_->DisposeArt(made), kNoErr);
  }
  AIArtHandle made = nullptr;
  EXPECT_EQ(Run(3, 72, AIRealRect{0, 2, 4, 0}, &made), kBadParameterErr); // no alpha channel: not kept
}

TEST_F(RasterizeSuite, AProgressProcedureThatAnswers0StopsTheWorkAndNothingIsMade) {
  Document before = *CurrentDocument();
  gStopAt = 2;
  AIArtHandle made = reinterpret_cast<AIArtHandle>(1);
  // 600 rows: the procedure hears of the work before the second band and stops it there.
  EXPECT_EQ(Run(kRasterizeACMYK, 72 * 300, AIRealRect{0, 2, 0.1f, 0}, &made), kCanceledErr);
  EXPECT_EQ(gHeard.size(), 2u);
  EXPECT_EQ(gHeard[0], (std::pair<long, long>{0, 600}));
  EXPECT_EQ(made, reinterpret_cast<AIArtHandle>(1));
  EXPECT_EQ(*CurrentDocument(), before) << Document::describeDifference(*CurrentDocument(), before);

  // Without a procedure the work runs to the end.
  EXPECT_EQ(Run(kRasterizeACMYK, 72 * 300, AIRealRect{0, 2, 0.1f, 0}, &made, nullptr), kNoErr);
  EXPECT_NE(ArtOf(made), nullptr);
}

TEST_F(RasterizeSuite, TooLargeEmptyAndStaleRequestsAreRefusedWithClearCodes) {
  std::size_t objects = CurrentDocument()->objectCount();
  AIArtHandle made = nullptr;
  EXPECT_EQ(Run(kRasterizeARGB, 288, AIRealRect{0, 2000, 2000, 0}, &made),
            kOutOfMemoryErr); // 64 million pixels
  EXPECT_EQ(Run(kRasterizeARGB, 72, AIRealRect{0, 1, 40000, 0}, &made), kBadParameterErr); // past 16 bits
  EXPECT_EQ(Run(kRasterizeARGB, 72, AIRealRect{0, 2, 0, 0}, &made), kBadParameterErr);     // no width
  EXPECT_EQ(Run(kRasterizeARGB, 0, AIRealRect{0, 2, 4, 0}, &made), kBadParameterErr);
  EXPECT_TRUE(gHeard.empty());

  AIRasterizeSettings s = Settings(kRasterizeARGB, 72);
  AIRealRect area = AIRealRect{0, 2, 4, 0};
  EXPECT_EQ(rasterize_->Rasterize(nullptr, &s, &area, kPlaceAboveAll, nullptr, &made, Heard),
            kBadParameterErr);
  EXPECT_EQ(rasterize_->Rasterize(set_, nullptr, &area, kPlaceAboveAll, nullptr, &made, Heard),
            kBadParameterErr);
  EXPECT_EQ(rasterize_->Rasterize(set_, &s, &area, kPlaceAboveAll, nullptr, nullptr, Heard),
            kBadParameterErr);
  EXPECT_EQ(rasterize_->Rasterize(set_, &s, &area, kPlaceBelow, nullptr, &made, Heard), kBadParameterErr);

  // A member removed since the set was filled, and a set released already, are stale.
  AIArtHandle first = nullptr;
  ASSERT_EQ(sets_->IndexArtSet(set_, 0, &first), kNoErr);
  ASSERT_EQ(art_->DisposeArt(first), kNoErr);
  EXPECT_EQ(Run(kRasterizeARGB, 72, AIRealRect{0, 2, 4, 0}, &made), kStaleHandleErr);
  AIArtSet gone = set_;
  ASSERT_EQ(sets_->DisposeArtSet(&set_), kNoErr);
  EXPECT_EQ(rasterize_->Rasterize(gone, &s, &area, kPlaceAboveAll, nullptr, &made, Heard), kStaleHandleErr);
  EXPECT_EQ(CurrentDocument()->objectCount(), objects - 1); // only the removed member is gone
}

TEST_F(RasterizeSuite, ArtRemovedByTheProgressProcedureStopsTheWorkAsStale) {
  // A 4 x 400 pt page (two bands of rows at 72 ppi) with a clip group: a path over x 2..4 clips
  // a red bar over x 0..4.
  const char* clipped = R"(<edgehost-document version="1">
    <artboard width="4" height="400"/>
    <layer title="Art">
      <group clip="true">
        <path closed="true" clip-path="true">
          <seg x="2" y="0"/><seg x="4" y="0"/><seg x="4" y="400"/><seg x="2" y="400"/></path>
        <path closed="true"><fill><rgb r="1" g="0" b="0"/></fill>
          <seg x="0" y="0"/><seg x="4" y="0"/><seg x="4" y="400"/><seg x="0" y="400"/></path>
      </group>
    </layer>
  </edgehost-document>)";
  struct Case {
    const char* what;
    const char* page;        // null: the fixture's page, rasterized with its whole layer
    std::vector<int> chosen; // with a page of its own: the one object rasterized, by indices
    std::vector<int> gone;   // from the layer down; the object the procedure removes
    AIRealRect area;
  };
  const Case cases[] = {
      {"a member of the set", nullptr, {}, {1}, {0, 2, 4, 0}},
      {"the clip path of a clip group the member sits in", clipped, {0, 1}, {0, 0}, {0, 400, 4, 0}},
  };
  auto at = [](const std::vector<int>& path) {
    const Art* art = CurrentDocument()->layerAt(0);
    for (int i : path) art = art->children()[std::size_t(i)].get();
    return ArtHandle(art);
  };
  gArt = art_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.page) {
      ASSERT_EQ(sets_->DisposeArtSet(&set_), kNoErr);
      OpenDocument(parseDocument(c.page));
      ASSERT_EQ(sets_->NewArtSet(&set_), kNoErr);
      ASSERT_EQ(sets_->AddArtToArtSet(set_, at(c.chosen)), kNoErr);
    }
    gRemove = at(c.gone);
    std::size_t objects = CurrentDocument()->objectCount();
    AIArtHandle made = nullptr;
    EXPECT_EQ(Run(kRasterizeARGB, 72, c.area, &made, RemovesArt), kStaleHandleErr);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(CurrentDocument()->objectCount(), objects - 1); // the art went, and nothing was made
  }
}

} // namespace
