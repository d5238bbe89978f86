// Rendering of a document for a person to look at: PNG through QImage, PDF through QPdfWriter.
#pragma once

#include <QImage>
#include <optional>
#include <stdexcept>
#include <string>

#include "edgehost/document.h"

namespace edgehost {

class RenderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RenderOptions {
  double ppi = 72;                  // pixels per inch (72 points)
  std::optional<Rect> area;         // document area to show; default the crop box, else the artboard
  bool antialias = true;            // off gives exact pixels for tests
  unsigned background = 0xffffffff; // ARGB under everything
  long maxPixels = 60'000'000;      // larger pictures are refused, not allocated
};

// Paints the visible art of the document: hidden layers and hidden objects are left out, clip
// groups clip to their clip path, CMYK is shown by a naive conversion.
QImage renderImage(const Document& document, const RenderOptions& options = {});
// The picture as a PNG file's bytes, 8 bits a channel, RGB when it is opaque everywhere, else
// RGBA; for drawn art no larger than Qt's writer makes, and several times faster, deflated in
// bands of rows on up to four threads.
QByteArray encodePng(const QImage& image);
// Writes as replaceFile does (document_io.h); answers the picture's size in pixels.
QSize renderPng(const Document& document, const std::string& path, const RenderOptions& options = {});
// Written as replaceFile does. One page of the crop box (else the artboard), in points, with the paths kept
// as vectors.
void renderPdf(const Document& document, const std::string& path);

} // namespace edgehost
