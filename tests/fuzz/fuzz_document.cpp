// Any text read as a host document: never a crash, leak or stall, and a document that reads
// writes back as a file that reads again into an equal document, written the same way again.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "edgehost/document_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<edgehost::Document> first;
  try {
    first = edgehost::parseDocument(text);
  } catch (const edgehost::DocumentFileError&) {
    return 0; // refused with its line: what a bad file should get
  }
  const std::string written = edgehost::serializeDocument(*first);
  std::unique_ptr<edgehost::Document> second;
  try {
    second = edgehost::parseDocument(written);
  } catch (const edgehost::DocumentFileError& e) {
    std::fprintf(stderr, "the written document does not read back: %s\n%s\n", e.what(), written.c_str());
    std::abort();
  }
  if (*first != *second) {
    std::fprintf(stderr, "the document read back differs: %s\n",
                 edgehost::Document::describeDifference(*first, *second).c_str());
    std::abort();
  }
  if (edgehost::serializeDocument(*second) != written) {
    std::fprintf(stderr, "the document is written differently the second time\n");
    std::abort();
  }
  return 0;
}
