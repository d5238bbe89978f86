// What the host refuses to read and to write, and what it reads however large.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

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

// The limit holds for the bytes as they come, whatever size a file gives: an endless device and a
// file that holds more than its size says stop at the limit, as a text past it does.
TEST(DocumentFileLimit, BytesPastTheLimitAreRefusedAsTheyCome) {
  const FileLimit limit(100);
  for (const char* path : {"/dev/zero", "/proc/self/maps"}) {
    const std::string got = loadError(path);
    EXPECT_NE(got.find(std::string(path) + ": the document file is larger than 100 bytes"), std::string::npos)
        << got;
  }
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
