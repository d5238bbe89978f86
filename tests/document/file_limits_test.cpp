// What the host refuses to read and to write, and what it reads however large.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <thread>

#include "edgehost/document_io.h"

using namespace edgehost;

namespace {

// A document file limit for one test, the host's own again after it.
struct FileLimit {
  explicit FileLimit(std::uint64_t bytes) : old(setDocumentFileLimit(bytes)) {}
  ~FileLimit() { setDocumentFileLimit(old); }
  FileLimit(const FileLimit&) = delete;
  FileLimit& operator=(const FileLimit&) = delete;
  std::uint64_t old;
};

// A folder of its own for one test, gone after it.
struct Folder {
  Folder()
      : path(std::filesystem::temp_directory_path() / ("edgehost-limits-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path);
  }
  ~Folder() { std::filesystem::remove_all(path); }
  std::string file(const char* name) const { return (path / name).string(); }
  std::size_t count() const {
    return std::size_t(
        std::distance(std::filesystem::directory_iterator(path), std::filesystem::directory_iterator()));
  }
  std::filesystem::path path;
};

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string loadError(const std::string& path) {
  try {
    loadDocument(path);
  } catch (const DocumentFileError& e) {
    return e.what();
  }
  return "";
}

// A document of some thousand bytes that grows by a path at a time.
Document documentWithPaths(int paths) {
  Document doc;
  for (int i = 0; i < paths; ++i) {
    Art* p = doc.newArt(ArtType::Path, Placement::AboveAll, nullptr);
    p->segments = rectSegments({double(i), 0.5, i + 1.25, 3}, false);
  }
  return doc;
}

} // namespace

// Whatever the host saves it opens again: a save that would pass the reader's limit fails before
// it replaces the old file and leaves nothing beside it; one that just fits reads back.
TEST(DocumentFileLimit, ASaveTheReaderWouldRefuseFailsAndKeepsTheOldFile) {
  Folder folder;
  const std::string path = folder.file("doc.xml");
  const Document small = documentWithPaths(1);
  const Document larger = documentWithPaths(40); // written in more than one piece
  const std::string smallText = serializeDocument(small);
  const FileLimit limit(serializeDocument(larger).size() - 1);

  saveDocument(small, path);
  ASSERT_EQ(contents(path), smallText);
  try {
    saveDocument(larger, path);
    FAIL() << "a document past the limit was saved";
  } catch (const DocumentFileError& e) {
    EXPECT_NE(std::string(e.what()).find("the most the host reads"), std::string::npos) << e.what();
  }
  EXPECT_EQ(contents(path), smallText) << "the refused save changed the old file";
  EXPECT_EQ(folder.count(), 1u) << "the refused save left a temporary file";

  setDocumentFileLimit(serializeDocument(larger).size());
  saveDocument(larger, path);
  EXPECT_EQ(Document::describeDifference(*loadDocument(path), larger), "");
}

// The limit holds for the bytes as they come, whatever size a file gives: an endless pipe and a
// file that holds more than its size says stop at the limit, as a text past it does.
TEST(DocumentFileLimit, BytesPastTheLimitAreRefusedAsTheyCome) {
  const FileLimit limit(100);
  Folder folder;
  const std::string pipe = folder.file("endless");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::thread writer([&pipe] {
    sigset_t quiet;
    sigemptyset(&quiet);
    sigaddset(&quiet, SIGPIPE); // a closed pipe ends the writing with EPIPE, not the process
    pthread_sigmask(SIG_BLOCK, &quiet, nullptr);
    const int fd = ::open(pipe.c_str(), O_WRONLY);
    const std::string spaces(4096, ' ');
    while (fd >= 0 && ::write(fd, spaces.data(), spaces.size()) > 0) {}
    if (fd >= 0) ::close(fd);
  });
  const std::string fromPipe = loadError(pipe);
  writer.join();
  for (const auto& [path, got] :
       {std::pair{pipe, fromPipe}, std::pair{std::string("/proc/self/maps"), loadError("/proc/self/maps")}})
    EXPECT_NE(got.find(path + ": the document file is larger than 100 bytes"), std::string::npos) << got;

  std::string text = serializeDocument(Document());
  setDocumentFileLimit(text.size());
  EXPECT_NO_THROW(parseDocument(text));
  text += ' ';
  try {
    parseDocument(text);
    FAIL() << "a text past the limit was read";
  } catch (const DocumentFileError& e) {
    EXPECT_NE(std::string(e.what()).find("larger than"), std::string::npos) << e.what();
  }
}

namespace {

// The text of a document whose third line is body.
std::string onLineThree(const std::string& body) {
  return "<edgehost-document version=\"1\">\n<artboard width=\"10\" height=\"10\"/>\n" + body +
         "\n<layer title=\"last\"/></edgehost-document>";
}

std::string parseError(const std::string& xml) {
  try {
    parseDocument(xml);
  } catch (const DocumentFileError& e) {
    return e.what();
  }
  return "";
}

std::string strokeWith(const std::string& attributes) {
  return "<layer><path><stroke " + attributes + "><gray level=\"0\"/></stroke></path></layer>";
}

std::string raster(const char* pixels) { // gray with alpha: two bytes
  return std::string("<layer><raster space=\"gray\" bits=\"16\" bounds=\"0 0 1 1\" matrix=\"1 0 0 1 0 0\">") +
         pixels + "</raster></layer>";
}

} // namespace

// A value outside its range, a second element of a kind a document has one of, text where no
// text belongs and pixels that are not whole base64 are refused at their line, naming the fault.
TEST(DocumentFileValues, ValuesOutOfRangeAreRefusedWithTheirLine) {
  std::string dashes = "0";
  for (int i = 0; i < 256; ++i) dashes += " 1";
  struct Case {
    std::string body;
    const char* reason;
  };
  const Case cases[] = {
      {"<layer><path><fill><gray level=\"1.5\"/></fill></path></layer>", "colour component runs from 0 to 1"},
      {"<layer><path><fill><gray level=\"-0.1\"/></fill></path></layer>",
       "colour component runs from 0 to 1"},
      {"<layer><path><fill><rgb r=\"0\" g=\"1.0000001\" b=\"0\"/></fill></path></layer>",
       "colour component runs from 0 to 1"},
      {"<layer><path><fill><cmyk c=\"0\" m=\"0\" y=\"0\" k=\"2\"/></fill></path></layer>",
       "colour component runs from 0 to 1"},
      {"<custom-color name=\"A\"><rgb r=\"2\" g=\"0\" b=\"0\"/></custom-color>",
       "colour component runs from 0 to 1"},
      {"<custom-color name=\"A\"><gray level=\"1\"/></custom-color>"
       "<layer><path><fill><custom name=\"A\" tint=\"1.5\"/></fill></path></layer>",
       "tint runs from 0 to 1"},
      {"<layer><path><fill><custom name=\"A\" tint=\"-1\"/></fill></path></layer>", "tint runs from 0 to 1"},
      {strokeWith("width=\"-1\""), "stroke width must not be negative"},
      {strokeWith("miter=\"-0.5\""), "miter limit must not be negative"},
      {strokeWith("cap=\"3\""), "a cap is 0 (butt), 1 (round) or 2 (projecting)"},
      {strokeWith("join=\"-1\""), "a join is 0 (miter), 1 (round) or 2 (bevel)"},
      {strokeWith("dash=\"4 -1\""), "dash length must not be negative"},
      {strokeWith("dash=\"" + dashes + "\""), "at most 256 lengths"},
      {"<layer><path><appearance><stroke width=\"-2\"/></appearance></path></layer>",
       "stroke width must not be negative"},
      {"<layer><path><seg x=\"+-1\" y=\"0\"/></path></layer>", "\"x\" is not a finite number: \"+-1\""},
      {"<artboard width=\"20\" height=\"20\"/>", "a document has one <artboard>"},
      {"<crop-box left=\"0\" bottom=\"0\" right=\"1\" top=\"1\"/><crop-box left=\"0\" bottom=\"0\" "
       "right=\"1\" "
       "top=\"1\"/>",
       "a document has one <crop-box>"},
      {"stray<layer/>", "unexpected text \"stray\" in <edgehost-document>"},
      {"<layer> a b <path/></layer>", "unexpected text \"a b\" in <layer>"},
      {"<layer><group><![CDATA[x]]></group></layer>", "unexpected text \"x\" in <group>"},
      {"<layer><path>x<seg x=\"0\" y=\"0\"/></path></layer>", "unexpected text \"x\" in <path>"},
      {"<layer><path><seg x=\"0\" y=\"0\">1</seg></path></layer>", "unexpected text \"1\" in <seg>"},
      {"<layer><path><seg x=\"0\" y=\"0\"><gray level=\"1\"/></seg></path></layer>",
       "unexpected <gray> in <seg>"},
      {"<layer><path><fill>red<gray level=\"1\"/></fill></path></layer>",
       "unexpected text \"red\" in <fill>"},
      {"<layer><path><fill><gray level=\"1\">1</gray></fill></path></layer>",
       "unexpected text \"1\" in <gray>"},
      {"<crop-box left=\"0\" bottom=\"0\" right=\"1\" top=\"1\">box</crop-box>",
       "unexpected text \"box\" in <crop-box>"},
      {"<layer><path><appearance><effect when=\"after\"><seg x=\"0\" "
       "y=\"0\"/></effect></appearance></path></layer>",
       "unexpected <seg> in <effect>"},
      {raster("AAA"), "not whole groups of four characters"},
      {raster("AAA=="), "not whole groups of four characters"},
      {raster("AAAAA==="), "not whole groups of four characters"},
      {raster("AA=A"), "not valid base64"},
  };
  for (const Case& c : cases) {
    const std::string got = parseError(onLineThree(c.body));
    EXPECT_EQ(got.rfind("line 3: ", 0), 0u) << c.body << "\n  gave: " << got;
    EXPECT_NE(got.find(c.reason), std::string::npos) << c.body << "\n  gave: " << got;
  }
}

// Every value at the ends of its range reads, and saves as it read.
TEST(DocumentFileValues, ValuesAtTheEndsOfTheirRangesRead) {
  std::string dashes = "0";
  for (int i = 1; i < 256; ++i) dashes += " 1";
  const std::string xml = onLineThree(
      "<custom-color name=\"A\"><cmyk c=\"0\" m=\"1\" y=\"0\" k=\"1\"/></custom-color>\n"
      "<layer>\n<!-- a comment is not text -->\n"
      "<path><fill><custom name=\"A\" tint=\"0\"/></fill>"
      "<stroke width=\"0\" miter=\"0\" cap=\"2\" join=\"2\" dash=\"" +
      dashes +
      "\"><rgb r=\"0\" g=\"1\" b=\"+1\"/></stroke></path>\n"
      "<path><stroke width=\"1e300\" miter=\"1e300\" cap=\"1\" join=\"1\"><gray level=\"1\"/></stroke>"
      "<seg x=\"+1\" y=\"-0\"/></path>\n"
      "<raster space=\"gray\" bits=\"16\" bounds=\"0 0 1 2\" matrix=\"1 0 0 1 0 0\"> AAAA\nAA== </raster>\n"
      "</layer>");
  std::unique_ptr<Document> doc;
  ASSERT_NO_THROW(doc = parseDocument(xml)) << parseError(xml);
  const Art& path = *doc->layerAt(0)->children()[0];
  EXPECT_EQ(path.style.stroke.dash.size(), 256u);
  EXPECT_EQ(path.style.stroke.color, Color::rgb(0, 1, 1));
  EXPECT_EQ(Document::describeDifference(*parseDocument(serializeDocument(*doc)), *doc), "");
}

// What the reader refuses the writer does not write: such a save fails and leaves the old file.
TEST(DocumentFileValues, ADocumentTheReaderWouldRefuseIsNotSaved) {
  Folder folder;
  const std::string path = folder.file("doc.xml");
  saveDocument(Document(), path);
  const std::string old = contents(path);
  const FileLimit limit(40000); // a text of 10,000 bytes at most
  const std::function<void(Document&, Art&)> faults[] = {
      [](Document&, Art& p) { p.style.fill.color = Color::gray(1.5); },
      [](Document&, Art& p) { p.style.stroke.color = Color::rgb(0, -1, 0); },
      [](Document&, Art& p) { p.style.stroke.width = -1; },
      [](Document&, Art& p) { p.style.stroke.cap = 3; },
      [](Document&, Art& p) { p.style.stroke.dash.assign(257, 1.0); },
      [](Document&, Art& p) {
        PaintField f;
        f.isStroke = true;
        f.stroke.miterLimit = -1;
        p.appearance.paint.push_back(f);
      },
      [](Document& doc, Art&) { // 257 levels with the root and the layer
        Art* group = doc.newArt(ArtType::Group, Placement::AboveAll, nullptr);
        for (int level = 3; level < 257; ++level)
          group = doc.newArt(ArtType::Group, Placement::InsideTop, group);
      },
      [](Document& doc, Art&) {
        Art* r = doc.newArt(ArtType::Raster, Placement::AboveAll, nullptr);
        r->raster.right = 2000;
        r->raster.bottom = 1;
        r->raster.byteWidth = 8000;
        r->pixels.assign(8000, 0); // 10,668 bytes of base64
      },
  };
  for (const auto& fault : faults) {
    Document doc;
    Art* p = doc.newArt(ArtType::Path, Placement::AboveAll, nullptr);
    p->style.fillPaint = p->style.strokePaint = true;
    fault(doc, *p);
    try {
      saveDocument(doc, path);
      ADD_FAILURE() << "saved:\n" << contents(path).substr(0, 2000);
    } catch (const DocumentFileError& e) {
      EXPECT_NE(std::string(e.what()).find("cannot be saved"), std::string::npos) << e.what();
    }
    EXPECT_EQ(contents(path), old);
    EXPECT_EQ(folder.count(), 1u);
  }
}

// Nesting and the length of one text have bounds of their own: libxml2's default nesting, and a
// text of a quarter of the document limit.
TEST(DocumentFileValues, NestingAndLongTextsStopAtTheirBounds) {
  auto nested = [](int levels) { // with the root
    std::string open = "<layer>", close = "</layer>";
    for (int level = 3; level <= levels; ++level) {
      open += "<group>";
      close = "</group>" + close;
    }
    return onLineThree(open + close);
  };
  EXPECT_NO_THROW(parseDocument(nested(256)));
  EXPECT_EQ(parseError(nested(257)), "line 3: elements are nested more than 256 deep");

  const FileLimit limit(4000);
  const std::string pixels(1000, 'A'); // 750 bytes
  auto rasterOf = [](const std::string& text) {
    return onLineThree("<layer><raster space=\"gray\" bits=\"8\" bounds=\"0 0 1 " +
                       std::to_string(text.size() / 4 * 3) + "\" matrix=\"1 0 0 1 0 0\">" + text +
                       "</raster></layer>");
  };
  EXPECT_NO_THROW(parseDocument(rasterOf(pixels)));
  EXPECT_EQ(parseError(rasterOf(pixels + "AAAA")),
            "line 3: a text is larger than 1000 bytes, the most the host reads in one piece");
}

// Good documents read, and read again equal once saved: a file that starts with a UTF-8 byte
// order mark, a photo of 1,700 by 1,700 RGB pixels, and a title of millions of characters.
TEST(DocumentFileValues, LargeAndMarkedDocumentsRead) {
  Document photo;
  Art* r = photo.newArt(ArtType::Raster, Placement::AboveAll, nullptr);
  r->raster.right = r->raster.bottom = 1700;
  r->raster.bitsPerPixel = 24;
  r->raster.byteWidth = 1700 * 3;
  r->pixels.resize(std::size_t(1700) * 1700 * 3);
  for (std::size_t i = 0; i < r->pixels.size(); ++i) r->pixels[i] = std::uint8_t(i * 7 + i / 5100);
  Document titled;
  titled.layerAt(0)->layer().title = std::string(12'000'000, 'T') + " \xC3\x96";

  Folder folder;
  const std::string path = folder.file("doc.xml");
  for (const Document* doc : {&photo, &titled}) {
    saveDocument(*doc, path);
    std::unique_ptr<Document> back;
    ASSERT_NO_THROW(back = loadDocument(path)) << loadError(path);
    EXPECT_EQ(Document::describeDifference(*back, *doc), "");
  }
  const std::string marked = "\xEF\xBB\xBF" + serializeDocument(titled);
  std::unique_ptr<Document> back;
  ASSERT_NO_THROW(back = parseDocument(marked)) << parseError(marked);
  EXPECT_EQ(Document::describeDifference(*back, titled), "");
  EXPECT_EQ(Document::describeDifference(*parseDocument(serializeDocument(*back)), titled), "");
}
