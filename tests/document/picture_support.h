// What the document tests that draw pictures share: a filled box, a Qt application for the
// painting, exact (unsmoothed) rendering and a pixel check.
#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "edgehost/render.h"

namespace edgehost::test {

// A closed rectangle filled with the colour, on top inside `into`.
inline Art* box(Document& doc, Art* into, Rect r, Color fill) {
  Art* a = doc.newArt(ArtType::Path, Placement::InsideTop, into);
  a->segments = rectSegments(r, false);
  a->closed = true;
  a->style.fillPaint = true;
  a->style.fill.color = fill;
  return a;
}

class PictureTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "document_tests";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
  }
  // Without antialiasing, so every pixel is drawn or not, in its exact colour.
  static RenderOptions exact(double ppi = 72) {
    RenderOptions o;
    o.ppi = ppi;
    o.antialias = false;
    return o;
  }
  static void expectPixel(const QImage& img, int x, int y, int r, int g, int b) {
    QRgb p = img.pixel(x, y);
    EXPECT_NEAR(qRed(p), r, 1) << "at " << x << "," << y;
    EXPECT_NEAR(qGreen(p), g, 1) << "at " << x << "," << y;
    EXPECT_NEAR(qBlue(p), b, 1) << "at " << x << "," << y;
  }
};

} // namespace edgehost::test
