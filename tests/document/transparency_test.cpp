// Opacity, opacity masks and appearances in the model, the file and the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cmath>
#include <limits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "edgehost/document_io.h"
#include "edgehost/render.h"
#include "picture_support.h"

using namespace edgehost;
using test::box;

namespace {

// Pixel rows in the checks count down from the top of the picture, while the art's y runs up from
// the bottom. On a page 10 points high at one pixel per point, pixel row 0 therefore shows y 9 to
// 10.
class Transparency : public test::PictureTest {};

// A 20 by 10 page: a red box over the whole page, masked by a white box over its left half and
// a gray one over x 10..15; a blue box at half opacity over x 15..20 on top.
Document maskedDocument() {
  Document doc;
  doc.artboardSize = {20, 10};
  Art* layer = doc.layerAt(0);
  // Each box goes in on top of the ones before it and index 0 is the topmost child. The tests rely
  // on this order: they reach the blue box as children()[0] and this red one as children()[1].
  Art* red = box(doc, layer, {0, 0, 20, 10}, Color::rgb(1, 0, 0));
  red->name = "Masked";
  // Where neither mask box lies, at x 15..20, the mask lets nothing through, so the red box
  // vanishes there and only the blue one shows. That makes three cases across the page: full, half
  // and no red.
  Art* mask = doc.addOpacityMask(red);
  box(doc, mask, {0, 0, 10, 10}, Color::gray(1));
  box(doc, mask, {10, 0, 15, 10}, Color::gray(0.5));
  Art* blue = box(doc, layer, {15, 0, 20, 10}, Color::rgb(0, 0, 1));
  blue->opacity = 0.5;
  return doc;
}

// A path with its own fill and stroke, an extra stroke, and an offset copy before and after the
// paint: 3 paint fields, each on 2 outlines, the whole painted twice.
Document styledDocument() {
  Document doc;
  doc.artboardSize = {40, 40};
  // The fill, stroke and extra field give 3 paints. The offset before the paint doubles the
  // outlines to 2, and the offset after it doubles the painted result, so 3 x 2 x 2 = 12 painted
  // pieces. ExpansionDrawsWhatTheAppearanceDraws counts on that number, so a change here changes
  // its expectations too.
  Art* p = box(doc, doc.layerAt(0), {5, 5, 15, 15}, Color::rgb(1, 1, 0));
  p->style.strokePaint = true;
  p->style.stroke.width = 2;
  p->style.stroke.color = Color::rgb(0, 0, 1);
  PaintField extra;
  extra.isStroke = true;
  extra.stroke.width = 0.5;
  extra.stroke.color = Color::gray(0);
  p->appearance.paint = {extra};
  p->appearance.before = {{10, 0}};
  p->appearance.after = {{0, 20}};
  p->name = "Styled";
  // An opacity below 1 on overlapping pieces shows whether an expansion fades the art once as a
  // whole or each piece by itself; the latter would darken the overlaps.
  p->opacity = 0.75;
  return doc;
}

} // namespace

TEST_F(Transparency, AMasksArtBelongsToTheDocumentButIsNoChild) {
  Document doc = maskedDocument();
  Art* red = doc.layerAt(0)->children()[1].get();
  Art* mask = red->opacityMask();
  ASSERT_TRUE(mask);
  EXPECT_EQ(mask->parent(), nullptr);
  // The mask group has an owner in place of a parent: parent() is null and indexInParent() is -1.
  // Code that climbs with parent() alone stops at the mask, and has to go on through maskOwner()
  // to reach the layer, as parentLayer() is expected to do for the leaf below.
  EXPECT_EQ(mask->maskOwner(), red);
  EXPECT_EQ(mask->indexInParent(), -1);
  const Art* leaf = mask->children()[0].get();
  EXPECT_EQ(doc.find(leaf->id()), leaf);
  EXPECT_EQ(Document::parentLayer(leaf), doc.layerAt(0));

  // A snapshot answers to the same ids and is equal; a copy of the art copies its mask anew.
  Document snapshot = doc;
  // An assigned document keeps the ids, so the leaf can be looked up in the snapshot by the id it
  // has in the original. duplicate() further down is the opposite case: the copy lives in the same
  // document, so its mask's art needs new ids to keep find() unambiguous.
  EXPECT_EQ(Document::describeDifference(snapshot, doc), "");
  EXPECT_TRUE(snapshot.find(leaf->id())->container()->maskOwner());
  Art* copy = doc.duplicate(red, Placement::Above, red);
  ASSERT_TRUE(copy->opacityMask());
  EXPECT_NE(copy->opacityMask()->children()[0]->id(), leaf->id());
  EXPECT_EQ(copy->opacityMask()->maskOwner(), copy);
  // The snapshot's own leaf is emptied and then compared with a freshly built document. The
  // difference has to name the opacity mask, which shows that the comparison goes down into masks
  // and not just into children.
  snapshot.layerAt(0)->children()[1]->opacityMask()->children()[0]->segments.clear();
  EXPECT_NE(Document::describeDifference(snapshot, maskedDocument()).find("opacity mask"), std::string::npos);

  // Refused: moving the mask group, placing beside it, putting the art inside its own mask.
  EXPECT_THROW(doc.reorder(mask, Placement::InsideTop, doc.layerAt(0)), DocumentError);
  EXPECT_THROW(doc.newArt(ArtType::Path, Placement::Above, mask), DocumentError);
  // This move would make the art a descendant of a mask that it owns itself, a loop in ownership.
  EXPECT_THROW(doc.reorder(red, Placement::InsideTop, mask), DocumentError);
  // Neither a layer nor a mask group can carry a mask, although art inside a mask may have one of
  // its own.
  EXPECT_THROW(doc.addOpacityMask(doc.layerAt(0)), DocumentError);
  EXPECT_THROW(doc.addOpacityMask(mask), DocumentError);

  // Moving the art leaves its mask; removing the mask group takes the mask away.
  Rect maskBounds = *bounds(*mask);
  // The matrix moves the art 5 points to the right. The bounds were copied beforehand because the
  // comparison needs the mask's place before the move.
  transform(*red, Matrix{1, 0, 0, 1, 5, 0});
  EXPECT_EQ(*bounds(*mask), maskBounds);
  std::size_t before = doc.objectCount();
  // The id has to be copied out before the removal, as leaf points to freed art afterwards and
  // can't be asked for it.
  const ObjectId leafId = leaf->id(); // the leaf goes with the mask
  doc.remove(mask);
  EXPECT_FALSE(red->opacityMask());
  // The three objects that go are the mask group and its two boxes; the red box stays and merely
  // loses its mask.
  EXPECT_EQ(doc.objectCount(), before - 3);
  EXPECT_EQ(doc.find(leafId), nullptr);
}

TEST_F(Transparency, OpacityAndMaskFadeTheArtOverWhatLiesBelow) {
  QImage img = renderImage(maskedDocument(), exact());
  expectPixel(img, 5, 5, 255, 0, 0);      // under white: opaque
  // The mask's gray of 0.5 leaves red at half strength over white, so green and blue come to 255 x
  // 0.5, rounded to 128.
  expectPixel(img, 12, 5, 255, 128, 128); // under gray 0.5: half
  expectPixel(img, 16, 5, 128, 128, 255); // the mask draws nothing here; the blue is half
  Document doc = maskedDocument();
  // With the blue box at opacity 0, the pixel shows what the mask does alone at x 16: the white
  // background, with no trace of red.
  doc.layerAt(0)->children()[0]->opacity = 0;
  img = renderImage(doc, exact());
  expectPixel(img, 16, 5, 255, 255, 255);
}

TEST_F(Transparency, ExpansionDrawsWhatTheAppearanceDraws) {
  Document doc = styledDocument();
  Art* styled = doc.layerAt(0)->children()[0].get();
  // expandedAppearance() returns a separate tree and leaves the document as it is, so the picture
  // taken further down still shows the styled original. expandAppearance() on the document is the
  // call that replaces the art.
  auto plain = expandedAppearance(*styled);
  ASSERT_EQ(plain->children().size(), 12u);
  // The bottom member: the own fill on the copied outline, in the copy after the paint.
  const Art& bottom = *plain->children().back();
  EXPECT_TRUE(bottom.style.fillPaint);
  EXPECT_FALSE(bottom.style.strokePaint);
  // The box at 5..15 moves by (10, 0) for the copied outline and then by (0, 20) for the copy of
  // the paint, giving x 15..25 and y 25..35.
  EXPECT_EQ(*bounds(bottom), (Rect{15, 25, 25, 35}));
  // The top member: the extra stroke on the outline itself.
  const Art& top = *plain->children().front();
  EXPECT_TRUE(top.style.strokePaint);
  EXPECT_EQ(top.style.stroke.width, 0.5);
  EXPECT_EQ(*bounds(top), (Rect{5, 5, 15, 15}));
  for (const auto& k : plain->children()) EXPECT_TRUE(k->appearance.empty());
  // The outlines together cover x 5..25 and y 5..35. Half the stroke width, 1 point, times the
  // mitre limit of 10 adds 10 points on each side, hence -5..35 and -5..45. The bounds allow for
  // the longest possible mitre, not for the corners actually drawn.
  EXPECT_EQ(*paintedBounds(*styled), (Rect{-5, -5, 35, 45})) << "a 2-point stroke at a mitre limit of 10";

  QImage styledPicture = renderImage(doc, exact());
  // The art is replaced by a group with another id, so its id is saved first and styled must not
  // be used after the call.
  ObjectId old = styled->id();
  Art* group = doc.expandAppearance(styled);
  EXPECT_EQ(doc.find(old), nullptr);
  EXPECT_EQ(group->name, "Styled");
  EXPECT_EQ(group->opacity, 0.75);
  EXPECT_TRUE(group->appearance.empty());
  EXPECT_EQ(renderImage(doc, exact()), styledPicture);
  EXPECT_EQ(doc.expandAppearance(group), group) << "plain art stays";

  // Mirroring turns the offsets with the art.
  Document mirrored = styledDocument();
  // The matrix maps x to 40 - x. An offset is a direction, so only the mirroring applies to it and
  // not the shift by 40: (10, 0) becomes (-10, 0), while the vertical offset stays the same.
  transform(*mirrored.layerAt(0)->children()[0], Matrix{-1, 0, 0, 1, 40, 0});
  EXPECT_EQ(mirrored.layerAt(0)->children()[0]->appearance.before[0], (Effect{-10, 0}));
  EXPECT_EQ(mirrored.layerAt(0)->children()[0]->appearance.after[0], (Effect{0, 20}));
}

TEST_F(Transparency, ExpandingAClipPathKeepsWhatItClips) {
  // A clip group over a red page whose clip path, a box over x 0..10, carries an offset copy.
  Document doc;
  doc.artboardSize = {40, 10};
  Art* group = doc.newArt(ArtType::Group, Placement::InsideTop, doc.layerAt(0));
  group->clipGroup = true;
  box(doc, group, {0, 0, 40, 10}, Color::rgb(1, 0, 0));
  Art* clip = box(doc, group, {0, 0, 10, 10}, Color::none());
  clip->attributes = kAttrClipPath;
  clip->name = "Clip";
  // The offset copy would cover x 20..30, and pixel 25 below probes just that range. It stays
  // white because a clip path's appearance adds nothing to the area it lets through.
  clip->appearance.after = {{20, 0}};
  const QImage clipped = renderImage(doc, exact());
  EXPECT_EQ(QColor(clipped.pixel(5, 5)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(clipped.pixel(25, 5)), QColor(255, 255, 255)) << "a clip path clips by its outline";

  Art* plain = doc.expandAppearance(clip);
  // The result has to stay a single path with the clip flag, unlike other styled art, which
  // becomes a group. Otherwise the clip group would lose its clip path and show red across all 40
  // points.
  EXPECT_EQ(plain->type(), ArtType::Path);
  EXPECT_TRUE(plain->appearance.empty());
  EXPECT_EQ(plain->attributes, kAttrClipPath);
  EXPECT_EQ(plain->name, "Clip");
  EXPECT_EQ(renderImage(doc, exact()), clipped);
  // The group's bounds are those of the clip path, not of the red box that reaches to x 40.
  EXPECT_EQ(bounds(*group), std::optional<Rect>(Rect{0, 0, 10, 10}));
}

TEST_F(Transparency, StylesAreSetOnlyWhereTheyFit) {
  Document doc = styledDocument();
  Art* path = doc.layerAt(0)->children()[0].get();
  Art* raster = doc.newArt(ArtType::Raster, Placement::AboveAll, nullptr);
  ArtStyle style = styleOf(*path);
  EXPECT_THROW(setStyleOf(*raster, style), DocumentError) << "paint fields on a raster";
  // Without the paint fields, the opacity of 0.75 and both offsets remain, and a raster accepts
  // those.
  style.appearance.paint.clear();
  setStyleOf(*raster, style);
  EXPECT_EQ(styleOf(*raster), style);
  // NaN compares false with everything, so a check written as "below 0 or above 1" would let it
  // through; it needs a case of its own.
  for (double opacity : {-0.1, 1.5, std::nan("")}) {
    ArtStyle bad;
    bad.opacity = opacity;
    EXPECT_THROW(setStyleOf(*path, bad), DocumentError) << opacity;
  }
  ArtStyle far;
  far.appearance.after = {{std::numeric_limits<double>::infinity(), 0}};
  EXPECT_THROW(setStyleOf(*path, far), DocumentError);
  // A layer refuses a style with opacity and offsets but accepts the default one, so setting a
  // plain style works on a layer too.
  EXPECT_THROW(setStyleOf(*doc.layerAt(0), style), DocumentError);
  setStyleOf(*doc.layerAt(0), ArtStyle{});
}

TEST_F(Transparency, TheFileKeepsOpacityMasksAndAppearances) {
  Document doc = maskedDocument();
  Document styled = styledDocument();
  // The clone brings its opacity, offsets and extra stroke from another document, and the fill
  // field added next makes the file hold both kinds of paint field.
  Art* path = doc.adopt(styled.layerAt(0)->children()[0]->clone(), Placement::AboveAll, nullptr);
  path->appearance.paint.push_back(PaintField{false, {Color::gray(0.5), true}, {}});
  Art* raster = doc.newArt(ArtType::Raster, Placement::AboveAll, nullptr);
  raster->raster = {0, 0, 0, 1, 2, 2, 0, 8, 0};
  raster->pixels = {0, 255};
  raster->appearance.after = {{1.5, -2}};
  box(doc, doc.addOpacityMask(raster), {0, 0, 1, 1}, Color::gray(1));
  Art* group = doc.newArt(ArtType::Group, Placement::AboveAll, nullptr);
  group->opacity = 0.25;
  group->appearance.before = {{3, 4}};
  box(doc, doc.addOpacityMask(group), {0, 0, 1, 1}, Color::gray(0.5));
  box(doc, group, {0, 0, 2, 2}, Color::rgb(0, 1, 0));

  std::string text = serializeDocument(doc);
  auto back = parseDocument(text);
  EXPECT_EQ(Document::describeDifference(*back, doc), "") << text;
  // Writing the parsed document again must give the same text, which also catches losses in the
  // file that describeDifference() might not report.
  EXPECT_EQ(serializeDocument(*back), text);
  EXPECT_EQ(renderImage(*back, exact()), renderImage(doc, exact()));
}

TEST_F(Transparency, TheReaderRefusesBadTransparency) {
  // The body is the only part that varies, so a refusal comes from the body and not from the
  // document around it.
  auto wrap = [](const std::string& body) {
    return "<edgehost-document version=\"1\"><artboard width=\"10\" height=\"10\"/><layer>" + body +
           "</layer></edgehost-document>";
  };
  struct Case {
    std::string xml;
    const char* reason;
  } cases[] = {
      {wrap("<path opacity=\"1.5\"/>"), "runs from 0 to 1"},
      {wrap("<path opacity=\"nan\"/>"), "not a finite number"},
      {wrap("<group opacity=\"-0\"/><path opacity=\"-0.5\"/>"), "runs from 0 to 1"},
      {wrap("<path><appearance><effect when=\"during\"/></appearance></path>"), "\"before\" or \"after\""},
      {wrap("<path><appearance><effect when=\"after\" dx=\"inf\"/></appearance></path>"), "not a finite"},
      {wrap("<path><appearance><effect when=\"after\" size=\"2\"/></appearance></path>"),
       "unknown attribute \"size\""},
      {wrap("<path><appearance/></path>"), "holds effects or paint fields"},
      {wrap("<path><appearance><glow/></appearance></path>"), "unexpected <glow>"},
      {wrap("<group><appearance><fill/></appearance></group>"), "only a path has paint fields"},
      {wrap("<path><appearance><stroke paint=\"false\"/></appearance></path>"),
       "unknown attribute \"paint\""},
      {wrap("<path><opacity-mask/><opacity-mask/></path>"), "one <opacity-mask>"},
      {wrap("<path><opacity-mask><layer/></opacity-mask></path>"), "only be inside another <layer>"},
      {wrap("<path><opacity-mask><path><opacity-mask/></path><opacity-mask/></opacity-mask></path>"),
       "belongs to a group, path or raster"},
      {wrap("<opacity-mask/>"), "belongs to a group, path or raster"},
      {wrap(
           "<raster space=\"gray\" bits=\"8\" bounds=\"0 0 1 1\" matrix=\"1 0 0 1 0 0\">AA==<seg/></raster>"),
       "only its pixels"},
  };
  for (const Case& c : cases) {
    // If the parser accepts the file, got stays empty and the search for the reason fails, so a
    // missing error is reported as well as a wrong one.
    std::string got;
    try {
      parseDocument(c.xml);
    } catch (const DocumentFileError& e) {
      got = e.what();
    }
    EXPECT_NE(got.find(c.reason), std::string::npos) << c.xml << "\n  gave: " << got;
  }
}

TEST_F(Transparency, APdfPageCarriesMaskedArtAsAPicture) {
  Document doc = maskedDocument();
  // The process id in the name keeps test processes running at the same time from overwriting each
  // other's file.
  auto path = std::filesystem::temp_directory_path() /
              ("edgehost-transparency-" + std::to_string(::getpid()) + ".pdf");
  renderPdf(doc, path.string());
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::filesystem::remove(path);
  std::string pdf = s.str();
  // Each transparent object is a picture at 300 pixels per inch over its extent on the page.
  EXPECT_NE(pdf.find("/Width 84\n/Height 42\n"), std::string::npos) << "the masked box: the whole page";
  // 5 points alone would make 20.8 pixels, so 21; the margin brings the width to 25.
  EXPECT_NE(pdf.find("/Width 25\n/Height 42\n"), std::string::npos) << "the blue box: 5 points and a margin";
}

TEST_F(Transparency, ABandWithAClippedLayerNamesAMaskAndAnAppearanceSavesAndReloadsAsItWas) {
  std::ifstream readme(std::string(EDGELOFT_SAMPLES_DIR) + "/../platform/document/README.md");
  std::stringstream text;
  text << readme.rdbuf();
  std::string all = text.str();
  // The inner search finds the first fenced XML example and the outer one starts just past it, so
  // this is the second example; 7 is the length of the fence line with its newline. Another XML
  // example placed earlier in the README would make this test read the wrong one.
  auto begin = all.find("```xml\n", all.find("```xml\n") + 1) + 7;
  auto doc = parseDocument(all.substr(begin, all.find("```", begin) - begin));
  Art* band = Document::firstChildLayer(Document::firstChildLayer(doc->layerAt(0)));
  ASSERT_TRUE(band && band->clipGroup);
  const Art& sky = *band->children()[1]->children()[0];
  ASSERT_TRUE(sky.opacityMask());
  EXPECT_EQ(sky.name, "Sky");
  ASSERT_FALSE(band->children()[1]->children()[1]->appearance.empty());

  auto path =
      std::filesystem::temp_directory_path() / ("edgehost-band-" + std::to_string(::getpid()) + ".xml");
  saveDocument(*doc, path.string());
  auto back = loadDocument(path.string());
  std::filesystem::remove(path);
  EXPECT_EQ(Document::describeDifference(*back, *doc), "");
  RenderOptions band4x;
  band4x.ppi = 288;
  // The area starts at x = -20, so in the picture at one pixel per point below, pixel column 15
  // lies at x -5 to -4 and column 25 at x 5 to 6.
  band4x.area = Rect{-20, 0, 10, 100};
  QImage picture = renderImage(*doc, band4x);
  EXPECT_EQ(renderImage(*back, band4x), picture);
  // The picture is written for viewing only when the variable names a directory; the test's result
  // does not depend on it.
  if (const char* out = std::getenv("EDGEHOST_TEST_PICTURES")) picture.save(QString(out) + "/band.png");

  RenderOptions at1 = exact();
  at1.area = band4x.area;
  QImage exactPicture = renderImage(*back, at1);
  expectPixel(exactPicture, 5, 5, 255, 255, 255);   // left of the clip: nothing
  expectPixel(exactPicture, 15, 5, 51, 128, 230);   // the sky's top, opaque
  // Halfway between the sky's colour (51, 128, 230) and white: (51 + 255) / 2 = 153, and likewise
  // 191 and 242.
  expectPixel(exactPicture, 15, 40, 153, 191, 242); // its bottom at half opacity
  expectPixel(exactPicture, 25, 50, 255, 255, 255); // right of the band: clipped away
}

TEST_F(Transparency, AFileMayAskForAtMost4096CopiesOfOneObject) {
  std::string effects; // 8 by 8 copies
  // Seven offsets and the original make 8 copies before the paint, and the same again after it, so
  // one level gives 8 x 8 = 64.
  for (int i = 0; i < 7; ++i) effects += R"(<effect when="before" dx="1"/><effect when="after" dy="1"/>)";
  const std::string level = "<appearance>" + effects + "</appearance>";
  // Both groups carry the 64 copies and they multiply: 64 x 64 = 4096 for the path inside, exactly
  // the limit. Anything the path's own appearance adds goes over it.
  auto file = [&](const std::string& pathAppearance) {
    return R"(<edgehost-document version="1"><artboard width="10" height="10"/><layer><group>)" + level +
           "<group>" + level + "<path>" + pathAppearance + R"(<seg x="0" y="0"/></path></group></group>)" +
           "</layer></edgehost-document>";
  };
  EXPECT_NO_THROW(parseDocument(file(""))) << "two levels of 64 copies: 4096";
  try {
    // One extra stroke makes 2 x 4096 = 8192. The refusal comes from parsing, before anything is
    // expanded or drawn.
    parseDocument(file(R"(<appearance><stroke width="1"/></appearance>)"));
    FAIL() << "a paint field more doubles them";
  } catch (const DocumentFileError& e) {
    EXPECT_NE(std::string(e.what()).find("more than 4096 copies"), std::string::npos) << e.what();
  }
}
