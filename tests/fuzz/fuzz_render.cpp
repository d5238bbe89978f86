// Any document that reads, rendered at a small resolution: never a crash, leak or stall, and the
// picture has the size asked for or the renderer refuses it with a RenderError.

#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "edgehost/document_io.h"
#include "edgehost/render.h"

namespace {

// At most this many pixels along the longer side of the page, so every input renders quickly.
constexpr double kSide = 48;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "fuzz_render";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv); // lives as long as the process
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::unique_ptr<edgehost::Document> doc;
  try {
    doc = edgehost::parseDocument(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const edgehost::DocumentFileError&) {
    return 0;
  }
  const edgehost::Rect page = doc->pageBox();
  edgehost::RenderOptions options;
  const double longer = std::max(page.width(), page.height());
  options.ppi = longer > 0 && std::isfinite(longer) ? 72 * kSide / longer : 72;
  options.maxPixels = 4096;
  // Every other input without antialiasing, the mode the tests compare pixels in.
  options.antialias = size % 2 == 0;
  try {
    QImage image = edgehost::renderImage(*doc, options);
    if (image.isNull() || long(image.width()) * image.height() > options.maxPixels) {
      std::fprintf(stderr, "rendered %d by %d pixels, at most %ld allowed\n", image.width(), image.height(),
                   options.maxPixels);
      std::abort();
    }
  } catch (const edgehost::RenderError&) {}
  return 0;
}
