// Mirrored bleed through the stand-in host: the bands a run leaves in the document, what each
// band copies, cleans and clips, its progress and its cancel.
#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <QImage>

#include "../engine/recording_progress.h"
#include "AIException.h"
#include "IllustratorArtCreator.h"
#include "TELVAR_GeneratedArt.h"
#include "creator_support.h"
#include "mirrored_support.h"
#include "edgehost/document_io.h"
#include "edgehost/raster.h"
#include "edgehost/render.h"

namespace {

using namespace creator_test;
using edgehost::Art;
using edgehost::ArtType;
using edgehost::Color;
using edgehost::Document;
using edgehost::Placement;
using edgehost::Rect;

// An RGB document of the usual trim whose artwork tells every edge and corner apart: a background
// over the whole trim, a strip of its own colour inside each edge and a square in two corners.
Document PosterLike() {
  Document doc;
  doc.artboardSize = {812, 1192};
  doc.cropBox = Rect{kLeft, kBottom, kRight, kTop};
  Art* layer = doc.layerAt(0);
  Box(doc, layer, {kLeft, kBottom, kRight, kTop}, Color::rgb(0.9, 0.8, 0.6), "Background");
  Box(doc, layer, {100, 200, 104, 992}, Color::rgb(1, 0, 0), "Left");
  Box(doc, layer, {700, 200, 712, 992}, Color::rgb(0, 0.6, 0), "Right");
  Box(doc, layer, {100, 200, 712, 210}, Color::rgb(0, 0, 1), "Bottom");
  Box(doc, layer, {100, 980, 712, 992}, Color::rgb(1, 1, 0), "Top");
  Box(doc, layer, {100, 200, 103, 205}, Color::rgb(0, 0, 0), "Low corner");
  Box(doc, layer, {706, 986, 712, 992}, Color::rgb(1, 0, 1), "High corner");
  return doc;
}

// The names of a band's members under its clip path, top first.
std::vector<std::string> Members(const Art* band) {
  std::vector<std::string> names;
  for (std::size_t i = 1; i < band->children().size(); ++i)
    names.push_back(edgehost::nameOf(*band->children()[i]));
  return names;
}

std::vector<std::string> NamesUnder(const Art* art) {
  std::vector<std::string> names;
  Walk(art, [&](const Art* a) {
    if (!edgehost::nameOf(*a).empty()) names.push_back(edgehost::nameOf(*a));
  });
  return names;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The reflections of the bands, in the order of kPlaces.
const edgehost::Matrix kMirrors[8] = {
    {-1, 0, 0, 1, 200, 0},     {-1, 0, 0, 1, 1424, 0}, {1, 0, 0, -1, 0, 400},     {-1, 0, 0, -1, 200, 400},
    {-1, 0, 0, -1, 1424, 400}, {1, 0, 0, -1, 0, 1984}, {-1, 0, 0, -1, 200, 1984}, {-1, 0, 0, -1, 1424, 1984},
};

// An upright image of 1-point pixels with its top-left corner at (left, top), every pixel and
// channel a value of its own (every third pixel set in a 1-bit image). Its bounds start at the
// given first row and column.
Art* Image(Document& doc, Art* layer, double left, double top, int columns, int rows, int bits, int space,
           const std::string& name, int firstRow = 0, int firstColumn = 0) {
  Art* art = doc.newArt(ArtType::Raster, Placement::InsideTop, layer);
  edgehost::RasterRecord record;
  record.top = firstRow;
  record.left = firstColumn;
  record.bottom = firstRow + rows;
  record.right = firstColumn + columns;
  record.bitsPerPixel = bits;
  record.colorSpace = space;
  record.byteWidth = int(edgehost::naturalByteWidth(record));
  edgehost::applyRasterRecord(*art, record);
  art->rasterMatrix = {1, 0, 0, 1, left, top};
  art->name = name;
  const int channels = edgehost::channelCount(record);
  for (int v = 0; v < rows; ++v)
    for (int u = 0; u < columns; ++u) {
      if (bits == 1) {
        if ((v + u * u) % 3 == 0) art->pixels[v * record.byteWidth + u / 8] |= std::uint8_t(0x80 >> (u % 8));
        continue;
      }
      for (int c = 0; c < channels; ++c)
        art->pixels[v * record.byteWidth + u * channels + c] = std::uint8_t(v * 31 + u * 7 + c * 13 + 1);
    }
  return art;
}

// Pixel (u, v) of an image, counted from its first row and column, as the bytes of its channels
// (or its one bit).
std::vector<int> PixelOf(const Art& image, int u, int v) {
  const edgehost::RasterRecord& r = image.raster;
  if (r.bitsPerPixel == 1) return {(image.pixels[v * r.byteWidth + u / 8] >> (7 - u % 8)) & 1};
  const int channels = edgehost::channelCount(r);
  std::vector<int> out;
  for (int c = 0; c < channels; ++c) out.push_back(image.pixels[v * r.byteWidth + u * channels + c]);
  return out;
}

// The document box an image's pixels cover.
Rect PixelArea(const Art& image) {
  return edgehost::bounds(image).value_or(Rect{});
}

// A layer that meets the left band only through a hidden sublayer: once that has gone from the
// copy, nothing of the copy lies in the band, and the copy goes as a whole while the band's own
// group stays.
Document MeetsTheBandsOnlyWhenHidden() {
  Document doc;
  doc.cropBox = Rect{kLeft, kBottom, kRight, kTop};
  Art* hidden = doc.insertLayer(doc.layerAt(0), Placement::InsideTop);
  hidden->layer().visible = false;
  Box(doc, hidden, {100, 500, 108, 510}, Color::rgb(0, 1, 1), "In a hidden sublayer");
  Box(doc, doc.layerAt(0), {300, 500, 400, 600}, Color::rgb(0, 0, 1), "Far");
  return doc;
}

class MirroredBleed : public HostRun {
 protected:
  std::map<std::string, std::size_t> Live() const {
    std::map<std::string, std::size_t> live;
    for (const char* kind : {"string", "block", "artSet", "styleParser"}) live[kind] = host.liveCount(kind);
    return live;
  }
};

// ---- the bands ----

TEST_F(MirroredBleed, EightBandsInTheirOrderEachAClipGroupOverItsPlaceInTheBleed) {
  Open(PosterLike());
  Execute(MirroredParams());
  ASSERT_TRUE(host.alerts().empty());
  const std::vector<const Art*> bands = Bands(Doc());
  ASSERT_EQ(bands.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const Art* band = bands[i];
    EXPECT_EQ(band->layer().title, "<Group>");
    EXPECT_TRUE(band->clipGroup);
    ASSERT_FALSE(band->children().empty());
    const Art& clip = *band->children().front();
    ASSERT_EQ(clip.type(), ArtType::Path);
    EXPECT_EQ(edgehost::attributesOf(clip) & edgehost::kAttrClipPath, edgehost::kAttrClipPath);
    EXPECT_TRUE(clip.style.clip);
    EXPECT_FALSE(clip.style.fillPaint);
    EXPECT_FALSE(clip.style.strokePaint);
    EXPECT_EQ(edgehost::bounds(clip), std::optional<Rect>(kPlaces[i]));
    // Under the clip, the copy of the one layer that meets the band.
    EXPECT_EQ(Members(band), (std::vector<std::string>{"Layer 1"}));
  }
  EXPECT_EQ(Doc().cropBox, std::optional<Rect>(Rect{91, 182, 739, 1028}));
}

TEST_F(MirroredBleed, TheBleedShowsTheArtworksMirrorImageAtEveryEdgeAndCorner) {
  Open(PosterLike());
  Execute(MirroredParams());
  edgehost::RenderOptions options;
  options.antialias = false;
  const QImage image = edgehost::renderImage(Doc(), options);
  ASSERT_EQ(image.width(), 648);
  ASSERT_EQ(image.height(), 846);
  // Pixel (i, j) shows the document point (91.5 + i, 1027.5 - j); across each trim edge the
  // bleed repeats what lies inside it, reflected.
  auto pixelAt = [&](double x, double y) { return image.pixel(int(x - 91), int(1028 - y)); };
  int compared = 0;
  for (int j = 0; j < image.height(); ++j)
    for (int i = 0; i < image.width(); ++i) {
      const double x = 91.5 + i, y = 1027.5 - j;
      const bool inTrim = x > kLeft && x < kRight && y > kBottom && y < kTop;
      if (inTrim) continue;
      const double mx = x < kLeft ? 2 * kLeft - x : x > kRight ? 2 * kRight - x : x;
      const double my = y < kBottom ? 2 * kBottom - y : y > kTop ? 2 * kTop - y : y;
      ASSERT_EQ(QColor(image.pixel(i, j)).name(), QColor(pixelAt(mx, my)).name())
          << "bleed point " << x << ", " << y << " against " << mx << ", " << my;
      ++compared;
    }
  EXPECT_EQ(compared, 648 * 846 - 612 * 792);
  // And it is the artwork that shows there: the left strip's red just outside the left edge.
  EXPECT_EQ(QColor(pixelAt(98.5, 600.5)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(pixelAt(93.5, 600.5)), QColor(pixelAt(106.5, 600.5)));
}

TEST_F(MirroredBleed, ASavedMirroredDocumentReloadsEqualAndRendersTheSame) {
  Document doc = PosterLike();
  Image(doc, doc.layerAt(0), 95, 508, 20, 8, 24, 1, "Across the left edge");
  Open(doc);
  Execute(MirroredParams());
  const std::unique_ptr<Document> reloaded = edgehost::parseDocument(edgehost::serializeDocument(Doc()));
  EXPECT_EQ(Document::describeDifference(*reloaded, Doc()), "");
  edgehost::RenderOptions options;
  options.antialias = false;
  EXPECT_TRUE(edgehost::renderImage(*reloaded, options) == edgehost::renderImage(Doc(), options));
}

TEST_F(MirroredBleed, ABandThatMeetsNoArtworkStillGetsItsClipPath) {
  Document doc = PosterLike();
  Art* layer = doc.layerAt(0);
  while (!layer->children().empty()) doc.remove(layer->children().front().get());
  Box(doc, layer, {300, 400, 500, 800}, Color::rgb(0, 0, 1), "Middle");
  Open(doc);
  Execute(MirroredParams());
  const std::vector<const Art*> bands = Bands(Doc());
  ASSERT_EQ(bands.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    ASSERT_EQ(bands[i]->children().size(), 1u) << i;
    EXPECT_EQ(edgehost::bounds(*bands[i]->children().front()), std::optional<Rect>(kPlaces[i])) << i;
  }
}

// ---- what a band gathers ----

TEST_F(MirroredBleed, HiddenLayersNeverTakePartAndEarlierBandsOnlyWhenTheyOverlap) {
  Document doc = PosterLike();
  Art* ghost = doc.insertLayer(nullptr, Placement::AboveAll);
  ghost->layer().title = "Ghost";
  ghost->layer().visible = false;
  Box(doc, ghost, {kLeft, kBottom, kRight, kTop}, Color::rgb(0, 1, 1), "Ghost art");
  Open(doc);
  // The bands of the usual offsets only touch the capture boxes of the later ones.
  Execute(MirroredParams());
  for (const Art* band : Bands(Doc())) {
    EXPECT_EQ(Members(band), (std::vector<std::string>{"Layer 1"}));
    EXPECT_FALSE(Contains(NamesUnder(band), "Ghost art"));
  }

  // A right offset wider than the trim: the right band's capture box reaches over the left band.
  Open(PosterLike());
  telvar_el::IllustratorFinishingParameters p = MirroredParams();
  p.bleed.AddTopBleed = p.bleed.AddBottomBleed = false;
  p.bleed.RightOffset = 700;
  Execute(p);
  const std::vector<const Art*> bands = Bands(Doc());
  ASSERT_EQ(bands.size(), 2u);
  EXPECT_EQ(Members(bands[0]), (std::vector<std::string>{"Layer 1"}));
  EXPECT_EQ(Members(bands[1]), (std::vector<std::string>{"Edgeloft", "Layer 1"}));
}

TEST_F(MirroredBleed, LongNamesAreBlankedForTheCopyAndGivenBack) {
  for (const std::size_t length : {std::size_t(94), std::size_t(95)}) {
    SCOPED_TRACE(length);
    const std::string title(length, 'n');
    Document doc = PosterLike();
    doc.layerAt(0)->layer().title = title;
    Open(doc);
    Execute(MirroredParams());
    EXPECT_EQ(Doc().layerAt(1)->layer().title, title);
    for (const Art* band : Bands(Doc()))
      EXPECT_EQ(Members(band), (std::vector<std::string>{length == 94 ? title : ""}));
  }
}

TEST_F(MirroredBleed, AFailedCopyStillGivesTheLongNameBack) {
  const std::string title(120, 'n');
  Document doc = PosterLike();
  doc.layerAt(0)->layer().title = title;
  Open(doc);
  host.failFunction(kAIArtSuite, 3, kCantHappenErr);
  EXPECT_THROW(Execute(MirroredParams()), telvar_aip::AIException);
  EXPECT_EQ(Doc().layerAt(1)->layer().title, title);
}

TEST_F(MirroredBleed, HiddenArtStaysOutAndLockedArtIsCopiedUnlocked) {
  Document doc = PosterLike();
  Art* layer = doc.layerAt(0);
  Box(doc, layer, {100, 500, 108, 510}, Color::rgb(0, 1, 1), "Hidden")->attributes |= edgehost::kAttrHidden;
  Art* hiddenGroup = doc.newArt(ArtType::Group, Placement::InsideTop, layer);
  hiddenGroup->name = "Hidden group";
  hiddenGroup->attributes |= edgehost::kAttrHidden;
  Box(doc, hiddenGroup, {100, 520, 108, 530}, Color::rgb(0, 1, 1), "Visible in hidden");
  Box(doc, layer, {100, 540, 108, 550}, Color::rgb(0.5, 0, 0.5), "Locked")->attributes |=
      edgehost::kAttrLocked;
  Open(doc);
  Execute(MirroredParams());
  const Art* left = Bands(Doc()).at(0);
  const std::vector<std::string> names = NamesUnder(left);
  EXPECT_FALSE(Contains(names, "Hidden"));
  EXPECT_FALSE(Contains(names, "Hidden group"));
  EXPECT_FALSE(Contains(names, "Visible in hidden"));
  ASSERT_TRUE(Contains(names, "Locked"));
  Walk(left, [](const Art* a) {
    EXPECT_EQ(edgehost::attributesOf(*a) & edgehost::kAttrLocked, 0u) << edgehost::nameOf(*a);
  });
  bool originalLocked = false;
  Walk(Doc().layerAt(1), [&](const Art* a) {
    if (edgehost::nameOf(*a) == "Locked") originalLocked = edgehost::attributesOf(*a) & edgehost::kAttrLocked;
  });
  EXPECT_TRUE(originalLocked);
}

TEST_F(MirroredBleed, AClipGroupWhoseClipMissesTheBandGoesWholeAndOneThatMeetsItKeepsWhatMeetsBoth) {
  Document doc = PosterLike();
  Art* layer = doc.layerAt(0);
  // The left band captures x 100 to 109.
  Art* missing = doc.newArt(ArtType::Group, Placement::InsideTop, layer);
  missing->name = "Clip elsewhere";
  missing->clipGroup = true;
  Box(doc, missing, {50, 300, 300, 400}, Color::rgb(0, 1, 1), "Under a far clip");
  Box(doc, missing, {200, 300, 300, 400}, Color::none(), "Far clip")->attributes |= edgehost::kAttrClipPath;
  Art* meeting = doc.newArt(ArtType::Group, Placement::InsideTop, layer);
  meeting->name = "Clip here";
  meeting->clipGroup = true;
  Box(doc, meeting, {105, 500, 130, 600}, Color::rgb(0, 1, 1), "Meets clip and band");
  Box(doc, meeting, {120, 500, 140, 600}, Color::rgb(0, 1, 1), "Meets the clip only");
  Box(doc, meeting, {95, 500, 150, 600}, Color::none(), "Near clip")->attributes |= edgehost::kAttrClipPath;
  Open(doc);
  Execute(MirroredParams());
  const std::vector<std::string> names = NamesUnder(Bands(Doc()).at(0));
  EXPECT_FALSE(Contains(names, "Clip elsewhere"));
  EXPECT_FALSE(Contains(names, "Under a far clip"));
  EXPECT_TRUE(Contains(names, "Clip here"));
  EXPECT_TRUE(Contains(names, "Near clip"));
  EXPECT_TRUE(Contains(names, "Meets clip and band"));
  EXPECT_FALSE(Contains(names, "Meets the clip only"));
  // An object that only reaches into the band stays, for the clip to cut.
  EXPECT_TRUE(Contains(names, "Background"));
  EXPECT_FALSE(Contains(names, "Right"));
}

TEST_F(MirroredBleed, ABandWhoseCopiesAllEndOutsideKeepsItsGroupAndOnlyTheClipPath) {
  Open(MeetsTheBandsOnlyWhenHidden());
  Execute(MirroredParams());
  EXPECT_TRUE(host.alerts().empty());
  EXPECT_EQ(host.staleHandleCount(), 0u);
  for (const Art* band : Bands(Doc())) {
    EXPECT_TRUE(band->clipGroup);
    EXPECT_EQ(band->children().size(), 1u) << "only the clip path";
  }
}

TEST_F(MirroredBleed, LiveAppearancesAreExpandedAndOpacityMasksMirroredWithTheirArt) {
  Document doc = PosterLike();
  Art* layer = doc.layerAt(0);
  Art* shadowed = Box(doc, layer, {100, 600, 106, 620}, Color::rgb(0, 0, 0), "Shadowed");
  shadowed->appearance.after.push_back(edgehost::Effect{2, -2});
  Art* masked = Box(doc, layer, {100, 700, 108, 720}, Color::rgb(0, 0, 0), "Masked");
  Box(doc, doc.addOpacityMask(masked), {101, 705, 104, 715}, Color::rgb(1, 1, 1), "Mask");
  Open(doc);
  Execute(MirroredParams());
  const Art* left = Bands(Doc()).at(0);
  const Art* shadow = nullptr;
  const Art* mask = nullptr;
  Walk(left, [&](const Art* a) {
    EXPECT_TRUE(a->appearance.empty()) << edgehost::nameOf(*a) << " keeps a live appearance";
    if (edgehost::nameOf(*a) == "Shadowed") shadow = a;
    if (edgehost::nameOf(*a) == "Masked") mask = a->opacityMask();
  });
  ASSERT_NE(shadow, nullptr);
  EXPECT_TRUE(shadow->isGroup()) << "the appearance became plain art";
  // The shadow lay 2 points right of the box and is mirrored with it: 2 points to its left.
  EXPECT_EQ(edgehost::bounds(*shadow), std::optional<Rect>(Rect{92, 598, 100, 620}));
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(edgehost::bounds(*mask), std::optional<Rect>(Rect{96, 705, 99, 715}));
}

TEST_F(MirroredBleed, ABandAsksTheHostInTheOrderOfItsSteps) {
  Document doc = PosterLike();
  Art* ghost = doc.insertLayer(nullptr, Placement::AboveAll);
  ghost->layer().visible = false;
  Box(doc, ghost, {100, 300, 108, 310}, Color::rgb(0, 1, 1), "Ghost art");
  Box(doc, doc.layerAt(1), {100, 600, 106, 620}, Color::rgb(0, 0, 0), "Shadowed")
      ->appearance.after.push_back(edgehost::Effect{2, -2});
  Open(doc);
  const telvar_el::IllustratorArtCreator creator;
  host.clearCallLog();
  creator.CreateDuplicatedArt(telvar_fl::DuplicatedArt(telvar_fl::Rect({100, 200}, {109, 992}),
                                                       telvar_fl::Matrix(-1, 0, 0, 1, 200, 0), 300, false),
                              nullptr);
  using Call = std::pair<std::string, int>;
  std::vector<Call> log;
  for (const edgehost::CallRecord& call : host.callLog()) log.emplace_back(call.suite, call.index);
  auto only = [&](std::vector<Call>::const_iterator from, std::vector<Call>::const_iterator to,
                  const std::vector<Call>& kinds) {
    std::vector<Call> out;
    std::copy_if(from, to, std::back_inserter(out),
                 [&](const Call& c) { return std::find(kinds.begin(), kinds.end(), c) != kinds.end(); });
    return out;
  };

  // Gathering, up to the band sublayer: every layer is asked for its art group, the hidden one
  // too, and every art for its bounds, groups too; the layer that meets the band is taken.
  const Call layer{kAILayerSuite, 1}, visible{kAILayerSuite, 12}, group{kAIArtSuite, 4}, type{kAIArtSuite, 6},
      bounds{kAIArtSuite, 13}, clipped{kAIGroupSuite, 0}, append{kAIArtSetSuite, 12};
  const auto sublayer = std::find(log.cbegin(), log.cend(), Call{kAILayerSuite, 6});
  ASSERT_NE(sublayer, log.cend());
  EXPECT_EQ(only(log.cbegin(), sublayer, {layer, visible, group, type, bounds, clipped, append}),
            (std::vector<Call>{
                layer, visible, group, type, bounds, clipped, // this run's, still empty
                layer, visible, group,                        // the hidden one
                layer, visible, group, type, bounds, clipped, // the artwork's, by its members:
                type, bounds, append,                         // "Shadowed" on top meets the band
            }));

  // Each leaf's three counts are asked, whichever answers first.
  EXPECT_GT(host.callCount(kAIArtStyleParserSuite, 5), 0);
  EXPECT_EQ(host.callCount(kAIArtStyleParserSuite, 6), host.callCount(kAIArtStyleParserSuite, 5));
  EXPECT_EQ(host.callCount(kAIArtStyleParserSuite, 7), host.callCount(kAIArtStyleParserSuite, 5));

  // After the mirroring: the gathered set goes, the leaves' set is made and counted, and only then
  // are the clip path's bounds taken and the leaves looked at.
  const auto mirrored = std::find(log.crbegin(), log.crend(), Call{kAITransformArtSuite, 0}).base();
  const Call newSet{kAIArtSetSuite, 0}, disposeSet{kAIArtSetSuite, 1}, count{kAIArtSetSuite, 2},
      member{kAIArtSetSuite, 3};
  const std::vector<Call> after = only(mirrored, log.cend(), {newSet, disposeSet, count, bounds, member});
  ASSERT_GE(after.size(), 5u);
  EXPECT_EQ(std::vector<Call>(after.begin(), after.begin() + 5),
            (std::vector<Call>{disposeSet, newSet, count, bounds, member}));
}

// ---- images trimmed to the clip ----

TEST_F(MirroredBleed, ImagesThatReachOutOfABandAreCutToItsPixelsWithTheFirstPixelOnTheRightCorner) {
  struct Depth {
    const char* what;
    int bits, space;
  };
  for (const Depth& depth : {Depth{"RGB", 24, 1}, Depth{"CMYK", 32, 2}, Depth{"1 bit", 1, 0}}) {
    SCOPED_TRACE(depth.what);
    Document doc = PosterLike();
    Art* layer = doc.layerAt(0);
    const int b = depth.bits, sp = depth.space;
    Image(doc, layer, 95, 508, 20, 8, b, sp, "Across the left edge");
    Image(doc, layer, 300, 970, 8, 20, b, sp, "Across the top edge");
    Image(doc, layer, 95, 1000, 20, 20, b, sp, "Over the top-left corner", 2, 3);
    Image(doc, layer, 101, 700, 4, 4, b, sp, "Inside the left band");
    std::vector<const Art*> sources;
    for (const auto& child : layer->children())
      if (child->type() == ArtType::Raster) sources.push_back(child.get());
    Open(doc);
    Execute(MirroredParams());
    ASSERT_TRUE(host.alerts().empty());

    const std::vector<const Art*> bands = Bands(Doc());
    ASSERT_EQ(bands.size(), 8u);
    std::map<std::string, int> trimmedIn; // band kind: images cut
    for (int i = 0; i < 8; ++i) {
      const edgehost::Matrix& m = kMirrors[i];
      Walk(bands[i], [&](const Art* image) {
        if (image->type() != ArtType::Raster) return;
        const Rect area = PixelArea(*image);
        if (edgehost::nameOf(*image) == "Inside the left band") {
          EXPECT_EQ(i, 0);
          EXPECT_EQ(image->pixels, sources[0]->pixels) << "an image inside its band stays as it is";
          EXPECT_EQ(area, (Rect{95, 696, 99, 700}));
          return;
        }
        EXPECT_EQ(edgehost::nameOf(*image), "") << "only cut images are left of those reaching out";
        EXPECT_TRUE(Within(area, kPlaces[i])) << i;
        EXPECT_EQ(image->raster.top, 0);
        EXPECT_EQ(image->raster.left, 0);
        EXPECT_EQ(image->raster.byteWidth,
                  b == 1 ? image->raster.columns() / 8 + 1 : image->raster.columns() * (b / 8));
        // The first pixel's corner on the overlap's right and top (left and right bands), left and
        // bottom (top and bottom bands), or right and bottom (corners).
        const edgehost::Matrix& rm = image->rasterMatrix;
        EXPECT_EQ(rm.tx, m.a < 0 ? area.right : area.left) << i;
        EXPECT_EQ(rm.ty, m.d < 0 ? area.bottom : area.top) << i;
        // Each pixel shows the source pixel its reflection comes from.
        for (int v = 0; v < image->raster.rows(); ++v)
          for (int u = 0; u < image->raster.columns(); ++u) {
            // Pixels lie at their matrix times (column, -row), counted in their own bounds.
            const edgehost::Point centre{rm.a * (u + 0.5) + rm.tx, rm.ty - rm.d * (v + 0.5)};
            const edgehost::Point from = m.map(centre);
            const Art* source = nullptr;
            for (const Art* s : sources)
              if (Within(Rect{from.x, from.y, from.x, from.y}, PixelArea(*s))) source = s;
            ASSERT_NE(source, nullptr) << i << ": pixel " << u << ", " << v;
            const int su = int(from.x - source->rasterMatrix.tx) - source->raster.left;
            const int sv = int(source->rasterMatrix.ty - from.y) - source->raster.top;
            ASSERT_EQ(PixelOf(*image, u, v), PixelOf(*source, su, sv)) << i << ": pixel " << u << ", " << v;
          }
        ++trimmedIn[std::to_string(i)];
      });
    }
    // The left and the top-left images in the left band, the corner one in the top-left corner, the
    // top and the corner ones in the top band.
    EXPECT_EQ(trimmedIn, (std::map<std::string, int>{{"0", 2}, {"5", 2}, {"6", 1}}));
  }
}

// A cut image could not carry the opacity mask over (a style holds none): it would show unmasked,
// solid where the trim shows it faded or not at all. A masked image stays whole under the clip.
TEST_F(MirroredBleed, AMaskedImageThatReachesOutStaysWholeWithItsMaskUnderTheClip) {
  Document doc = PosterLike();
  Art* layer = doc.layerAt(0);
  Art* masked = Image(doc, layer, 95, 508, 20, 8, 24, 1, "Masked across the left edge");
  Art* mask = doc.addOpacityMask(masked);
  Box(doc, mask, {95, 500, 115, 508}, Color::gray(0.5));
  const std::vector<std::uint8_t> pixels = masked->pixels;
  Open(doc);
  Execute(MirroredParams());
  ASSERT_TRUE(host.alerts().empty());

  const std::vector<const Art*> bands = Bands(Doc());
  ASSERT_EQ(bands.size(), 8u);
  std::vector<const Art*> copies;
  Walk(bands[0], [&](const Art* a) {
    if (a->type() == ArtType::Raster) copies.push_back(a);
  });
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(edgehost::nameOf(*copies[0]), "Masked across the left edge");
  EXPECT_EQ(copies[0]->pixels, pixels);
  ASSERT_NE(copies[0]->opacityMask(), nullptr);
  EXPECT_EQ(edgehost::bounds(*copies[0]->opacityMask()), std::optional<Rect>(Rect{85, 500, 105, 508}));
}

TEST_F(MirroredBleed, TurnedAndFlippedImagesThatReachOutAreMadeUprightBeforeTheMirroring) {
  Document doc = PosterLike();
  Art* layer = doc.layerAt(0);
  const double pi = std::acos(-1.0);
  auto turned = [&](double angle, double left, double top, const std::string& name) {
    Art* image = Image(doc, layer, left, top, 10, 10, 24, 1, name);
    image->rasterMatrix = {std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), left, top};
  };
  turned(pi / 6, 95, 520, "Turned, reaching out");
  turned(pi / 2 - 1e-9, 103, 560, "Turned a hair short of a quarter, reaching out");
  Art* small = Image(doc, layer, 101, 600, 4, 4, 24, 1, "Turned, inside");
  small->rasterMatrix = {std::cos(0.2), std::sin(0.2), -std::sin(0.2), std::cos(0.2), 102, 600};
  Image(doc, layer, 114, 640, 10, 10, 24, 1, "Flipped, reaching out")->rasterMatrix = {-1, 0, 0, 1, 114, 640};
  Image(doc, layer, 107, 680, 4, 4, 24, 1, "Flipped, inside")->rasterMatrix = {-1, 0, 0, 1, 107, 680};
  Open(doc);
  Execute(MirroredParams());
  ASSERT_TRUE(host.alerts().empty());

  std::vector<std::string> kept;
  int upright = 0;
  Walk(Bands(Doc()).at(0), [&](const Art* image) {
    if (image->type() != ArtType::Raster) return;
    const edgehost::Matrix& m = image->rasterMatrix;
    if (!edgehost::nameOf(*image).empty()) {
      kept.push_back(edgehost::nameOf(*image));
      return;
    }
    // Made upright, one new pixel per source pixel, then mirrored: rows run along the band.
    EXPECT_EQ(m.b, 0);
    EXPECT_EQ(m.c, 0);
    EXPECT_NEAR(m.a, -1, 1e-3);
    EXPECT_NEAR(m.d, 1, 1e-3);
    ++upright;
  });
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"Flipped, inside", "Turned, inside"}));
  EXPECT_EQ(upright, 3);
}

TEST_F(MirroredBleed, TheRasterizeOptionFlattensEachBandInPlaceOfItsCopies) {
  Open(PosterLike());
  Execute(MirroredParams(true));
  ASSERT_TRUE(host.alerts().empty());
  const std::vector<const Art*> bands = Bands(Doc());
  ASSERT_EQ(bands.size(), 8u);
  for (const Art* band : bands) {
    EXPECT_EQ(edgehost::bounds(*band->children().front()), edgehost::bounds(*band));
    EXPECT_GT(band->children().size(), 1u) << "the flattened art";
    EXPECT_FALSE(Contains(Members(band), "Layer 1")) << "the copies are gone";
  }
  edgehost::RenderOptions options;
  options.antialias = false;
  const QImage flattened = edgehost::renderImage(Doc(), options);
  Open(PosterLike());
  Execute(MirroredParams());
  EXPECT_TRUE(flattened == edgehost::renderImage(Doc(), options)) << "the flattened bands show the same";
}

TEST_F(MirroredBleed, FlatteningDisposesOnlyTheCopiesStillThereAndRaisesWhenItCannotGatherTheBand) {
  // The copy of the layer goes as outside art before the flattening.
  Open(MeetsTheBandsOnlyWhenHidden());
  EXPECT_NO_THROW(Execute(MirroredParams(true)));
  EXPECT_EQ(host.staleHandleCount(), 0u);
  EXPECT_TRUE(host.alerts().empty());

  // A band whose group cannot be put in the flattener's set, or whose set cannot be counted, is an
  // error, not an empty band. The gathering appends and counts once first.
  for (const int function : {12, 2}) {
    SCOPED_TRACE(function);
    Open(PosterLike());
    const telvar_el::IllustratorArtCreator creator;
    host.failFunction(kAIArtSetSuite, function, kCantHappenErr, 1, 1);
    EXPECT_THROW(creator.CreateDuplicatedArt(
                     telvar_fl::DuplicatedArt(telvar_fl::Rect({100, 200}, {109, 992}),
                                              telvar_fl::Matrix(-1, 0, 0, 1, 200, 0), 300, true),
                     nullptr),
                 telvar_aip::AIException);
    const Art* band = Bands(Doc()).at(0);
    ASSERT_EQ(band->children().size(), 1u) << "no clip path yet";
    EXPECT_EQ(edgehost::nameOf(*band->children().front()), "Layer 1") << "the copy stays";
    EXPECT_EQ(host.liveCount("artSet"), 0u);
    host.clearFailures();
  }
}

// ---- progress and cancel ----

TEST_F(MirroredBleed, BothPhasesReportAtTheStepOfTheGatheredGroups) {
  struct Case {
    int groups, step;
  };
  for (const Case& c : {Case{19, 1}, Case{20, 2}, Case{35, 3}}) {
    SCOPED_TRACE(c.groups);
    Document doc;
    doc.cropBox = Rect{kLeft, kBottom, kRight, kTop};
    for (int i = 1; i < c.groups; ++i) doc.insertLayer(nullptr, Placement::AboveAll);
    for (int i = 0; i < c.groups; ++i) Box(doc, doc.layerAt(i), {95, 300, 105, 400}, Color::rgb(0, 0, 1));
    Open(doc);
    const telvar_el::IllustratorArtCreator creator;
    enginetest::RecordingProgress progress;
    creator.CreateDuplicatedArt(telvar_fl::DuplicatedArt(telvar_fl::Rect({100, 200}, {109, 992}),
                                                         telvar_fl::Matrix(-1, 0, 0, 1, 200, 0), 300, false),
                                &progress);
    std::size_t leaves = 0;
    Walk(Bands(Doc()).at(0), [&](const Art* a) { leaves += !a->isGroup(); });
    ASSERT_EQ(leaves, std::size_t(c.groups) + 1) << "a copy of each box and the clip path";

    std::vector<double> expected;
    for (int i = 0; i < c.groups; i += c.step) expected.push_back(0.5 * i / c.groups);
    for (std::size_t k = 0; k < leaves; k += c.step) expected.push_back(0.5 + 0.5 * k / leaves);
    ASSERT_EQ(progress.seen.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_DOUBLE_EQ(progress.seen[i], expected[i]) << i;
  }
}

TEST_F(MirroredBleed, ACancelAtAnyUpdateLeavesTheDocumentAsItWasWithNothingLeftInTheHost) {
  // With images to cut and one to make upright, so that blocks and rasterizations are under way.
  Document doc = PosterLike();
  Image(doc, doc.layerAt(0), 95, 508, 20, 8, 24, 1, "Across the left edge");
  Image(doc, doc.layerAt(0), 114, 640, 10, 10, 32, 2, "Flipped")->rasterMatrix = {-1, 0, 0, 1, 114, 640};
  for (const bool rasterize : {false, true}) {
    SCOPED_TRACE(rasterize ? "flattened" : "expanded");
    Open(doc);
    const Document before = Doc();
    Execute(MirroredParams(rasterize));
    const int updates = edgehost::Progress().cancelTests;
    ASSERT_GT(updates, 8);
    for (int at = 1; at <= updates; ++at) {
      SCOPED_TRACE(at);
      Open(before);
      edgehost::BeginUndoableChanges();
      edgehost::ClearProgress();
      edgehost::CancelAtTest(at);
      EXPECT_NO_THROW(telvar_el::Execute(MirroredParams(rasterize), nullptr));
      EXPECT_EQ(Document::describeDifference(Doc(), before), "");
      for (const auto& kind : Live()) EXPECT_EQ(kind.second, 0u) << kind.first;
    }
  }
}

TEST_F(MirroredBleed, AFailedHostCallLeavesNoSetBlockOrHalfMadeArtBehind) {
  struct Case {
    const char* suite;
    int function;
  };
  // The last three fail with a style parser at work (expanding a leaf, and giving a cut image the
  // old one's appearance) and with a cut image made whose pixels are not yet read.
  const Case cases[] = {
      {kAIArtSetSuite, 12},   {kAIArtSuite, 3},    {kAIShapeConstructionSuite, 6},
      {kAIPathStyleSuite, 1}, {kAIRasterSuite, 1}, {kAIRasterSuite, 8},
      {kAIRasterSuite, 9},    {kAIRasterSuite, 5}, {kAIArtStyleParserSuite, 2},
      {kAIArtStyleSuite, 6},  {kAIBlockSuite, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.suite) + " " + std::to_string(c.function));
    Document doc = PosterLike();
    Image(doc, doc.layerAt(0), 95, 508, 20, 8, 24, 1, "Across the left edge");
    Open(doc);
    const std::size_t userArt = Doc().layerAt(0)->children().size();
    host.failFunction(c.suite, c.function, kCantHappenErr, 0, 1);
    EXPECT_THROW(Execute(MirroredParams()), telvar_aip::AIException);
    for (const auto& kind : Live()) EXPECT_EQ(kind.second, 0u) << kind.first;
    // The user's layer has what it had; no image half cut is left in any band.
    EXPECT_EQ(Doc().layerAt(1)->children().size(), userArt);
    for (const Art* band : Bands(Doc()))
      Walk(band, [](const Art* a) {
        if (a->type() == ArtType::Raster) {
          EXPECT_NE(edgehost::nameOf(*a), "") << "a new image was left";
        }
      });
  }
}

} // namespace
