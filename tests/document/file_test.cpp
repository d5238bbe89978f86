#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "edgehost/document_io.h"

using namespace edgehost;

namespace {

// Something of everything the format holds, with values that need all their digits.
Document richDocument() {
  Document doc;
  doc.colorModel = ColorModel::CMYK;
  doc.artboardSize = {792.5, 612.25};
  doc.rulerOrigin = {-0.1, 3e-7};
  doc.cropBox = Rect{-9, -9.000001, 801.5, 621.25};
  doc.customColors = {{"Pantone \"Orange\" & <co>", Color::cmyk(0, 0.6, 1, 0)},
                      {"Teal", Color::rgb(0, 0.5, 0.5)},
                      {"Silver", Color::gray(0.75)}};
  Art* art = doc.layerAt(0);
  art->layer().title = "Artwork ~ ü";
  Art* hidden = doc.insertLayer(art, Placement::Below);
  hidden->layer() = {"Hidden", false, true, false};
  Art* sub = doc.insertLayer(art, Placement::InsideTop);
  sub->layer().title = "Sub";
  sub->clipGroup = true; // a clipped layer
  Art* subsub = doc.insertLayer(sub, Placement::InsideTop);
  subsub->layer().title = "";

  Art* p = doc.newArt(ArtType::Path, Placement::Below, sub);
  p->segments = {{{0.1, 0.2}, {0.1, 0.2}, {10.3, 0.2}, true},
                 {{100, 1.0 / 3}, {90, 50}, {100, 1.0 / 3}, false},
                 {{50, 80}, {60, 80}, {40, 80}, false}};
  p->closed = true;
  p->style.fillPaint = true;
  p->style.fill.color = Color::custom("Pantone \"Orange\" & <co>", 0.3);
  p->style.fill.overprint = true;
  p->style.strokePaint = true;
  p->style.stroke = {Color::cmyk(0, 0, 0, 1), true, 0.5, {4, 4, 1.5}, 2, 1, 2, 4};
  p->style.evenOdd = true;
  p->style.resolution = 2400;
  p->name = "Frame \"1\" & <ü>";

  Art* open = doc.newArt(ArtType::Path, Placement::InsideBottom, art);
  open->segments = {Segment::straight({1, 1}, false), Segment::straight({2, 2}, false)};
  open->style.strokePaint = true;
  open->style.stroke.color = Color::gray(0);
  open->style.stroke.width = 0;
  Art* unpainted = doc.newArt(ArtType::Path, Placement::InsideBottom, art);
  unpainted->style.fill.color = Color::rgb(1, 0, 0); // a colour kept with paint off
  unpainted->style.stroke.dash = {3};

  Art* clip = doc.newArt(ArtType::Group, Placement::InsideTop, subsub);
  clip->clipGroup = true;
  clip->attributes = kAttrLocked;
  clip->name = "Clip";
  Art* cp = doc.newArt(ArtType::Path, Placement::InsideTop, clip);
  cp->segments = rectSegments({0, 0, 5, 5}, false);
  cp->closed = true;
  cp->attributes = kAttrClipPath;
  cp->style.clip = true;
  cp->style.lockClip = true;
  Art* r = doc.newArt(ArtType::Raster, Placement::InsideBottom, clip);
  r->raster = {3, 0, 0, 2, 3, 16, 2, 40, 7}; // CMYK with alpha, one spare byte per row
  r->rasterMatrix = {0.25, 0, 0, -0.25, 10.5, 20};
  for (int i = 0; i < 32; ++i) r->pixels.push_back(std::uint8_t(i * 37));
  Art* bits = doc.newArt(ArtType::Raster, Placement::InsideBottom, clip);
  bits->raster = {0, 0, 0, 1, 9, 2, 0, 1, 0};
  bits->pixels = {0xa5, 0x80};
  bits->attributes = kAttrHidden;
  Art* empty = doc.newArt(ArtType::Group, Placement::InsideBottom, clip);
  (void)empty;
  doc.setCurrentLayer(sub);
  return doc;
}

std::string sample(const char* name) {
  return std::string(EDGELOFT_SAMPLES_DIR) + "/" + name;
}

std::string parseError(const std::string& xml) {
  try {
    parseDocument(xml);
  } catch (const DocumentFileError& e) {
    return e.what();
  }
  return "";
}

const char* kMinimal = R"(<edgehost-document version="1">
  <artboard width="100" height="50"/>
  <layer title="L"/>
</edgehost-document>)";

} // namespace

TEST(DocumentFile, RoundTripIsExact) {
  Document doc = richDocument();
  std::string text = serializeDocument(doc);
  auto back = parseDocument(text);
  EXPECT_EQ(Document::describeDifference(*back, doc), "") << text;
  EXPECT_EQ(serializeDocument(*back), text);
}

// The text as the host has always written it, byte for byte: escapes in attributes, an empty
// element closed at once, a raster's pixels and what follows them in its element on one line, and
// indentation that stops growing after 30 levels.
TEST(DocumentFile, WrittenTextKeepsTheHostsFormatByteForByte) {
  Document doc;
  doc.layerAt(0)->layer().title = "Tab\tquote\" <&> line\nend\r \xC3\x96sen";
  Art* group = doc.newArt(ArtType::Group, Placement::AboveAll, nullptr);
  Art* raster = doc.newArt(ArtType::Raster, Placement::InsideTop, group);
  raster->raster.right = raster->raster.bottom = 1;
  raster->raster.byteWidth = 4;
  raster->pixels = {1, 2, 3, 4};
  doc.newArt(ArtType::Group, Placement::InsideTop, doc.addOpacityMask(raster));
  EXPECT_EQ(
      serializeDocument(doc),
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<edgehost-document version=\"1\" color-model=\"rgb\">\n"
      "  <artboard width=\"612\" height=\"792\"/>\n"
      "  <layer title=\"Tab&#9;quote&quot; &lt;&amp;&gt; line&#10;end&#13; \xC3\x96sen\" current=\"true\">\n"
      "    <group>\n"
      "      <raster space=\"rgb\" bits=\"32\" bounds=\"0 0 1 1\" matrix=\"1 0 0 1 0 "
      "0\">AQIDBA==<opacity-mask>"
      "<group/></opacity-mask></raster>\n"
      "    </group>\n"
      "  </layer>\n"
      "</edgehost-document>\n");

  Art* deep = group;
  for (int i = 0; i < 40; ++i) deep = doc.newArt(ArtType::Group, Placement::InsideBottom, deep);
  std::istringstream lines(serializeDocument(doc));
  std::size_t widest = 0;
  for (std::string line; std::getline(lines, line);) widest = std::max(widest, line.find_first_not_of(' '));
  EXPECT_EQ(widest, 60u);
}

TEST(DocumentFile, SavedFileLoadsBackAndNumbersIgnoreTheCLocale) {
  Document doc = richDocument();
  auto path =
      std::filesystem::temp_directory_path() / ("edgehost-roundtrip-" + std::to_string(::getpid()) + ".xml");
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = old ? old : "C";
  bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  saveDocument(doc, path.string());
  auto back = loadDocument(path.string());
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(Document::describeDifference(*back, doc), "") << "comma locale: " << comma;
  std::filesystem::remove(path);
}

// A saved file is the serialized text, also when it is written in pieces as it is made; a save
// that cannot be made leaves the old file as it was and nothing beside it.
TEST(DocumentFile, SavedFileIsTheTextWrittenInPiecesOrLeavesTheOldFile) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("edgehost-pieces-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "doc.xml").string();
  Document doc = richDocument();
  for (int i = 0; i < 12000; ++i) { // several megabytes of text
    Art* p = doc.newArt(ArtType::Path, Placement::AboveAll, nullptr);
    p->segments = rectSegments({double(i), 0.5, i + 1.25, 3}, false);
  }
  saveDocument(doc, path);
  std::ifstream in(path, std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_GT(saved.size(), 2u << 20);
  EXPECT_TRUE(saved == serializeDocument(doc)) << "the saved file differs from the text";

  Art* bad = doc.newArt(ArtType::Raster, Placement::AboveAll, nullptr);
  bad->raster.colorSpace = 7;
  EXPECT_THROW(saveDocument(doc, path), DocumentFileError);
  std::ifstream again(path, std::ios::binary);
  const std::string kept((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(kept == saved) << "a failed save changed the file";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()),
            1);
  std::filesystem::remove_all(folder);
}

// Read as a stream, a file reads as libxml2 reads a whole text: NUL bytes after the root element
// end it, a declared encoding does not change how the UTF-8 text reads, and a warning about the
// XML version refuses nothing. (Found by fuzzing the stream.)
TEST(DocumentFile, AStreamedFileReadsAsAWholeTextDoes) {
  const std::string body = std::string(kMinimal) + "\n";
  const std::string declared[] = {
      body + std::string(5, '\0'),
      "<?xml version=\"1.0\" encoding=\"UTF-7\"?>\n" + body,
      "<?xml version=\"1.\"?>\n" + body,
  };
  for (const std::string& text : declared) {
    std::unique_ptr<Document> doc;
    ASSERT_NO_THROW(doc = parseDocument(text)) << text;
    EXPECT_EQ(Document::describeDifference(*doc, *parseDocument(kMinimal)), "") << text;
  }
}

TEST(DocumentFile, MinimalFileHasItsDefaults) {
  auto doc = parseDocument(kMinimal);
  EXPECT_EQ(doc->colorModel, ColorModel::RGB);
  EXPECT_EQ(doc->artboard(), (Rect{0, 0, 100, 50}));
  EXPECT_FALSE(doc->cropBox);
  ASSERT_EQ(doc->layerCount(), 1);
  EXPECT_EQ(doc->layerAt(0)->layer().title, "L");
  EXPECT_TRUE(doc->layerAt(0)->layer().visible);
}

TEST(DocumentFile, BadFilesAreRefusedWithAReason) {
  auto wrap = [](const std::string& body, const std::string& head = "") {
    return head + "<edgehost-document version=\"1\"><artboard width=\"10\" height=\"10\"/>" + body +
           "</edgehost-document>";
  };
  struct Case {
    std::string xml;
    const char* reason;
  };
  const Case cases[] = {
      {"<edgehost-document", "line 1"},
      {"<other/>", "root element"},
      {wrap("<layer/>", "<!DOCTYPE edgehost-document [<!ENTITY e \"x\">]>"), "DTD"},
      {wrap("<layer title=\"&e;\"/>"), "line 1"},
      {wrap("<layer title=\"a\"/>", "<!DOCTYPE edgehost-document SYSTEM \"file:///etc/passwd\">"), "DTD"},
      {"<edgehost-document version=\"1\"><layer/></edgehost-document>", "no <artboard>"},
      {wrap(""), "no <layer>"},
      {wrap("<layer><circle/></layer>"), "unexpected <circle>"},
      {wrap("<layer><path colour=\"red\"/></layer>"), "unknown attribute \"colour\""},
      {wrap("<layer><path><seg x=\"1\"/></path></layer>"), "needs the attribute \"y\""},
      {wrap("<layer><path><seg x=\"1,5\" y=\"0\"/></path></layer>"), "not a finite number"},
      {wrap("<layer><path><seg x=\"nan\" y=\"0\"/></path></layer>"), "not a finite number"},
      {wrap("<layer><path><seg x=\"1e999\" y=\"0\"/></path></layer>"), "not a finite number"},
      {wrap("<crop-box left=\"0\" bottom=\"0\" right=\"inf\" top=\"1\"/><layer/>"), "not a finite number"},
      {wrap("<crop-box left=\"5\" bottom=\"0\" right=\"1\" top=\"1\"/><layer/>"), "right and top"},
      {wrap("<layer><path><fill><custom name=\"Nope\"/></fill></path></layer>"), "\"Nope\" is not defined"},
      {wrap("<layer><path><fill><rgb r=\"1\" g=\"0\" b=\"0\"/><gray level=\"1\"/></fill></path></layer>"),
       "one colour"},
      {wrap("<custom-color name=\"A\"><gray level=\"1\"/></custom-color>"
            "<custom-color name=\"A\"><gray level=\"0\"/></custom-color><layer/>"),
       "defined twice"},
      {wrap("<layer><raster space=\"rgb\" bits=\"24\" bounds=\"0 0 1 2\" matrix=\"1 0 0 1 0 "
            "0\">AAAA</raster></layer>"),
       "need 6"},
      {wrap("<layer><raster space=\"rgb\" bits=\"24\" bounds=\"0 0 1 1\" matrix=\"1 0 0 1 0 "
            "0\">A!AA</raster></layer>"),
       "base64"},
      {wrap("<layer><raster space=\"hsv\" bits=\"24\" bounds=\"0 0 1 1\" matrix=\"1 0 0 1 0 "
            "0\">AAAA</raster></layer>"),
       "colour space"},
      {wrap("<layer><raster space=\"rgb\" bits=\"24\" bounds=\"0 0 99999 1\" matrix=\"1 0 0 1 0 "
            "0\"/></layer>"),
       "0 to 32767"},
      {wrap("<layer><group><layer/></group></layer>"), "only be inside another <layer>"},
      {wrap("<layer clip=\"maybe\"/>"), "true or false"},
      {wrap("<layer name=\"x\"/>"), "unknown attribute \"name\""},
      {wrap("<layer current=\"true\"/><layer current=\"yes\"/>"), "true or false"},
      {"<edgehost-document version=\"2\"/>", "version 2"},
      // A file is read as it streams by, but one that is not well-formed XML is refused for that,
      // even where a fault of meaning comes first.
      {"<edgehost-document version=\"1\"><artboard width=\"10\" height=\"10\"/><layer><circle/></layer>\n"
       "<layer>\n<path>\n",
       "line 4: Premature end of data"},
      {"<other>\n<a></b>", "Premature end of data in tag other"},
  };
  for (const Case& c : cases) {
    std::string got = parseError(c.xml);
    EXPECT_NE(got.find(c.reason), std::string::npos) << c.xml << "\n  gave: " << got;
  }
}

TEST(DocumentFile, ALongBadValueIsQuotedInPart) {
  // A value of a million digits comes back as its first few, with its size.
  const std::string digits(1'000'000, '7');
  const std::string head = "<edgehost-document version=\"1\"><artboard width=\"10\" height=\"10\"/>";
  for (const std::string& body :
       {"<layer><path><seg x=\"" + digits + "\" y=\"0\"/></path></layer>",
        "<layer><path><fill><custom name=\"" + digits + "\"/></fill></path></layer>"}) {
    std::string got = parseError(head + body + "</edgehost-document>");
    EXPECT_LT(got.size(), 200u) << got.substr(0, 300);
    EXPECT_NE(got.find("\"7777777777"), std::string::npos) << got.substr(0, 300);
  }
}

TEST(DocumentFile, EntitiesStayUnexpandedEvenWhenTheProcessAsksForSubstitution) {
  int old = xmlSubstituteEntitiesDefault(1);
  std::string got = parseError(
      "<!DOCTYPE edgehost-document [<!ENTITY t \"stolen\">]><edgehost-document version=\"1\">"
      "<artboard width=\"1\" height=\"1\"/><layer title=\"&t;\"/></edgehost-document>");
  xmlSubstituteEntitiesDefault(old);
  EXPECT_NE(got.find("DTD"), std::string::npos) << got;
}

TEST(DocumentFile, MissingFileIsAClearError) {
  try {
    loadDocument("/nonexistent/doc.xml");
    FAIL();
  } catch (const DocumentFileError& e) {
    EXPECT_NE(std::string(e.what()).find("cannot open /nonexistent/doc.xml"), std::string::npos);
  }
  EXPECT_THROW(saveDocument(Document(), "/nonexistent/doc.xml"), DocumentFileError);
}

TEST(DocumentFile, SamplesLoadAndRoundTrip) {
  for (const char* name : {"poster.xml", "banner.xml", "label-cmyk.xml"}) {
    SCOPED_TRACE(name);
    auto doc = loadDocument(sample(name));
    EXPECT_TRUE(doc->cropBox);
    EXPECT_GE(doc->objectCount(), 5u);
    auto back = parseDocument(serializeDocument(*doc));
    EXPECT_EQ(Document::describeDifference(*back, *doc), "");
  }
}

namespace {

// The XML examples of the format's README, in order.
std::vector<std::string> readmeExamples() {
  std::ifstream in(std::string(EDGELOFT_SAMPLES_DIR) + "/../platform/document/README.md");
  std::stringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  std::vector<std::string> out;
  for (auto begin = text.find("```xml\n"); begin != std::string::npos; begin = text.find("```xml\n", begin)) {
    begin += 7;
    auto end = text.find("```", begin);
    out.push_back(text.substr(begin, end - begin));
    begin = end + 3;
  }
  return out;
}

} // namespace

TEST(DocumentFile, EveryReadmeExampleReadsAndRoundTrips) {
  auto examples = readmeExamples();
  ASSERT_GE(examples.size(), 2u);
  for (const std::string& xml : examples) {
    auto doc = parseDocument(xml);
    auto back = parseDocument(serializeDocument(*doc));
    EXPECT_EQ(Document::describeDifference(*back, *doc), "") << xml;
  }
}

TEST(DocumentFile, ReadmeBandExampleIsAClippedLayerWithNamedArt) {
  auto doc = parseDocument(readmeExamples().at(1));
  const Art* band = Document::firstChildLayer(Document::firstChildLayer(doc->layerAt(0)));
  ASSERT_TRUE(band);
  EXPECT_EQ(band->layer().title, "<Group>");
  EXPECT_TRUE(band->clipGroup);
  EXPECT_EQ(band->children()[0]->attributes, std::uint32_t(kAttrClipPath));
  EXPECT_EQ(band->children()[1]->name, "Artwork");
  EXPECT_EQ(band->children()[1]->children()[0]->name, "Sky");
  EXPECT_EQ(*bounds(*band), (Rect{-9, 0, 0, 100})) << "a clip group's bounds are its clip path's";
}

TEST(DocumentFile, ReadmeExampleIsAValidDocument) {
  std::ifstream in(std::string(EDGELOFT_SAMPLES_DIR) + "/../platform/document/README.md");
  std::stringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  auto begin = text.find("```xml\n");
  ASSERT_NE(begin, std::string::npos);
  begin += 7;
  auto end = text.find("```", begin);
  auto doc = parseDocument(text.substr(begin, end - begin));
  ASSERT_EQ(doc->layerCount(), 2);
  EXPECT_EQ(doc->colorModel, ColorModel::CMYK);
  const Art& raster = *doc->layerAt(0)->children()[1];
  EXPECT_EQ(raster.pixels, (std::vector<std::uint8_t>{255, 0, 0, 0, 0, 255}));
  EXPECT_EQ(*bounds(raster), (Rect{288, 396, 360, 432}));
}
