// Mirrored bleed over artwork that holds transparency and thin lines. With the rasterize option on
// the bands keep the opaque vectors as they are and carry the transparent art as flattened images.
// The action block has no key for the option, so the runs here set it in the parameters.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>

#include "creator_support.h"
#include "mirrored_support.h"
#include "edgehost/document_io.h"
#include "edgehost/render.h"

namespace {

using namespace creator_test;
using edgehost::Art;
using edgehost::ArtType;
using edgehost::Color;
using edgehost::Document;
using edgehost::Placement;
using edgehost::Rect;

// An RGB poster: an opaque background and left strip, a half-transparent blue pane over the strip
// at the left edge, and at the bottom edge a green box faded by a mask of a white and a gray box.
Document TransparentPoster() {
  Document doc;
  doc.artboardSize = {812, 1192};
  doc.cropBox = Rect{kLeft, kBottom, kRight, kTop};
  Art* layer = doc.layerAt(0);
  Box(doc, layer, {kLeft, kBottom, kRight, kTop}, Color::rgb(0.9, 0.8, 0.6), "Background");
  Box(doc, layer, {100, 200, 104, 992}, Color::rgb(1, 0, 0), "Left");
  Box(doc, layer, {100, 500, 106, 520}, Color::rgb(0, 0, 1), "Glass")->opacity = 0.5;
  Art* faded = Box(doc, layer, {300, 200, 320, 206}, Color::rgb(0, 0.6, 0), "Faded");
  Art* mask = doc.addOpacityMask(faded);
  Box(doc, mask, {300, 200, 310, 206}, Color::gray(1));
  Box(doc, mask, {310, 200, 320, 206}, Color::gray(0.5));
  return doc;
}

// The objects of that name under the art.
std::vector<const Art*> Named(const Art* art, const std::string& name) {
  std::vector<const Art*> out;
  Walk(art, [&](const Art* a) {
    if (edgehost::nameOf(*a) == name) out.push_back(a);
  });
  return out;
}

bool Near(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 &&
         std::abs(qBlue(a) - qBlue(b)) <= 2;
}

class MirroredFlattening : public HostRun {
 protected:
  // `held`: art objects that the test itself keeps outside the host's document.
  void ExpectNothingLeftInTheHost(long held = 0) {
    for (const char* kind : {"string", "block", "artSet", "styleParser"})
      EXPECT_EQ(host.liveCount(kind), 0u) << kind;
    EXPECT_EQ(edgehost::ArtOutsideTheDocument(), held);
  }
};

TEST_F(MirroredFlattening, BandsKeepOpaqueVectorsAndCarryTransparentArtAsOpaqueImages) {
  Open(TransparentPoster());
  Execute(MirroredParams(true));
  ASSERT_TRUE(host.alerts().empty());
  EXPECT_EQ(host.staleHandleCount(), 0u);
  ExpectNothingLeftInTheHost();

  const std::vector<const Art*> bands = Bands(Doc());
  ASSERT_EQ(bands.size(), 8u);
  for (std::size_t i = 0; i < bands.size(); ++i) {
    SCOPED_TRACE(i);
    const Art* band = bands[i];
    ASSERT_TRUE(band->clipGroup);
    ASSERT_FALSE(band->children().empty());
    EXPECT_TRUE(band->children().front()->attributes & edgehost::kAttrClipPath);
    EXPECT_EQ(edgehost::bounds(*band->children().front()), std::optional<Rect>(kPlaces[i]));
    for (const auto& member : band->children())
      EXPECT_NE(edgehost::nameOf(*member), "Layer 1") << "the copies are gone";
    Walk(band, [&](const Art* a) {
      EXPECT_EQ(a->opacity, 1) << edgehost::nameOf(*a);
      EXPECT_EQ(a->opacityMask(), nullptr) << edgehost::nameOf(*a);
    });
    // Opaque vectors stay paths; everything of the band lies at its place in the bleed.
    for (const Art* background : Named(band, "Background")) EXPECT_EQ(background->type(), ArtType::Path);
  }

  // The left band: the strip, mirrored, is still a path; the pane is an image over its mirror.
  const std::vector<const Art*> left = Named(bands[0], "Left");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]->type(), ArtType::Path);
  EXPECT_EQ(edgehost::bounds(*left[0]), std::optional<Rect>(Rect{96, 200, 100, 992}));
  const std::vector<const Art*> glass = Named(bands[0], "Glass");
  ASSERT_EQ(glass.size(), 1u);
  EXPECT_EQ(glass[0]->type(), ArtType::Raster);
  const Rect glassArea = edgehost::bounds(*glass[0]).value_or(Rect{});
  EXPECT_TRUE(Within(Rect{94, 500, 100, 520}, glassArea));
  EXPECT_TRUE(Within(glassArea, Rect{93, 499, 100, 521})) << "over the pane, grown at most to a pixel";
  // The bottom band carries the masked box as an image (cut to the band, so without its name),
  // and the other bands show neither.
  EXPECT_TRUE(Named(bands[2], "Faded").empty());
  std::vector<Rect> images;
  Walk(bands[2], [&](const Art* a) {
    if (a->type() == ArtType::Raster) images.push_back(edgehost::bounds(*a).value_or(Rect{}));
  });
  ASSERT_EQ(images.size(), 1u);
  EXPECT_TRUE(Within(Rect{300, 194, 320, 200}, images[0]));
  EXPECT_TRUE(Within(images[0], Rect{299, 193, 321, 201})) << "over the box, grown at most to a pixel";
  for (std::size_t i : {1, 3, 4, 5, 6, 7})
    Walk(bands[i], [&](const Art* a) { EXPECT_NE(a->type(), ArtType::Raster) << "band " << i; });

  // The user's art keeps its transparency.
  const Art* user = Doc().layerAt(1);
  ASSERT_EQ(edgehost::nameOf(*user), "Layer 1");
  EXPECT_EQ(Named(user, "Glass").at(0)->opacity, 0.5);
  EXPECT_NE(Named(user, "Faded").at(0)->opacityMask(), nullptr);

  // The bleed shows the transparent art as it looks inside the trim, reflected.
  edgehost::RenderOptions options;
  options.antialias = false;
  const QImage image = edgehost::renderImage(Doc(), options);
  auto pixelAt = [&](double x, double y) { return image.pixel(int(x - 91), int(1028 - y)); };
  struct Point {
    double x, y, mx, my;
  };
  const Point mirrored[] = {
      {97.5, 510.5, 102.5, 510.5},  // the pane over the strip
      {95.5, 510.5, 104.5, 510.5},  // the pane over the background
      {305.5, 196.5, 305.5, 203.5}, // the box under the white of its mask
      {315.5, 196.5, 315.5, 203.5}, // under the gray
  };
  for (const Point& p : mirrored)
    EXPECT_TRUE(Near(pixelAt(p.x, p.y), pixelAt(p.mx, p.my)))
        << p.x << ", " << p.y << ": " << QColor(pixelAt(p.x, p.y)).name().toStdString() << " against "
        << QColor(pixelAt(p.mx, p.my)).name().toStdString();
  EXPECT_FALSE(Near(pixelAt(305.5, 196.5), pixelAt(315.5, 196.5))) << "the mask shows in the bleed";
}

TEST_F(MirroredFlattening, ACancelAtAnyUpdateLeavesTheDocumentAsItWasWithNothingLeftInTheHost) {
  Open(TransparentPoster());
  const Document before = Doc();
  const long held = edgehost::ArtOutsideTheDocument();
  Execute(MirroredParams(true));
  const int updates = edgehost::Progress().cancelTests;
  ASSERT_GT(updates, 8);
  for (int at = 1; at <= updates; ++at) {
    SCOPED_TRACE(at);
    Open(before);
    edgehost::BeginUndoableChanges();
    edgehost::ClearProgress();
    edgehost::CancelAtTest(at);
    EXPECT_NO_THROW(telvar_el::Execute(MirroredParams(true), nullptr));
    EXPECT_EQ(Document::describeDifference(Doc(), before), "");
    ExpectNothingLeftInTheHost(held);
  }
}

} // namespace

TEST_F(MirroredFlattening, BandsOverTransparentArtReloadEqualAndRenderTheSameEitherWay) {
  for (const bool rasterize : {false, true}) {
    SCOPED_TRACE(rasterize ? "flattened" : "expanded");
    Open(TransparentPoster());
    telvar_el::IllustratorFinishingParameters p = MirroredParams(true);
    p.bleed.Rasterize = rasterize;
    Execute(p);
    ASSERT_TRUE(host.alerts().empty());
    ExpectNothingLeftInTheHost();
    if (!rasterize) {
      // Live transparency stays, and the whole of the mask is mirrored with its box.
      const std::vector<const Art*> faded = Named(Bands(Doc()).at(2), "Faded");
      ASSERT_EQ(faded.size(), 1u);
      ASSERT_NE(faded[0]->opacityMask(), nullptr);
      EXPECT_EQ(faded[0]->opacityMask()->children().size(), 2u);
      EXPECT_EQ(edgehost::bounds(*faded[0]->opacityMask()), std::optional<Rect>(Rect{300, 194, 320, 200}));
      EXPECT_EQ(Named(Bands(Doc()).at(0), "Glass").at(0)->opacity, 0.5);
    }
    const std::unique_ptr<Document> reloaded = edgehost::parseDocument(edgehost::serializeDocument(Doc()));
    EXPECT_EQ(Document::describeDifference(*reloaded, Doc()), "");
    edgehost::RenderOptions options;
    options.antialias = false;
    EXPECT_TRUE(edgehost::renderImage(*reloaded, options) == edgehost::renderImage(Doc(), options));
  }
}
TEST_F(MirroredFlattening, AStraightRuleAcrossATrimEdgeGoesOnMirroredInTheBleed) {
  // Its bounds have no height: it still meets the band it crosses.
  for (const bool rasterize : {false, true}) {
    SCOPED_TRACE(rasterize ? "flattened" : "expanded");
    Document doc = TransparentPoster();
    Art* rule = doc.newArt(ArtType::Path, Placement::InsideTop, doc.layerAt(0));
    rule->segments = {edgehost::Segment::straight({90, 600}), edgehost::Segment::straight({300, 600})};
    rule->style.strokePaint = true;
    rule->style.stroke.width = 4;
    rule->style.stroke.color = Color::rgb(0, 0, 0);
    rule->name = "Rule";
    Open(doc);
    telvar_el::IllustratorFinishingParameters p = MirroredParams(true);
    p.bleed.Rasterize = rasterize;
    Execute(p);
    const std::vector<const Art*> mirrored = Named(Bands(Doc()).at(0), "Rule");
    ASSERT_EQ(mirrored.size(), 1u);
    EXPECT_EQ(edgehost::bounds(*mirrored[0]), std::optional<Rect>(Rect{-100, 600, 110, 600}));
    edgehost::RenderOptions options;
    options.antialias = false;
    const QImage image = edgehost::renderImage(Doc(), options);
    EXPECT_EQ(QColor(image.pixel(int(95.5 - 91), int(1028 - 600.5))), QColor(0, 0, 0));
  }
}
