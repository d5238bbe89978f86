// The host executable's document commands, run as a person runs them.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "edgehost/document_io.h"
#include "host_app_support.h"

namespace {

using hostapptest::Result;
using hostapptest::RunHost;
using hostapptest::Sample;

class HostApp : public hostapptest::ScratchFolderTest {
 protected:
  HostApp() : ScratchFolderTest("edgehost-app-") {}
};

} // namespace

TEST_F(HostApp, OpensSavesAndRendersADocument) {
  // No action is run: the bundle is loaded, but the document goes straight from opening to saving
  // and drawing, so what is saved must equal the sample.
  Result r = RunHost("-q --open '" + Sample("label-cmyk.xml") + "' --save '" + Out("label.xml") +
                     "' --png '" + Out("label.png") + "' --ppi 144 --pdf '" + Out("label.pdf") + "' '" +
                     EDGELOFT_BUNDLE_PATH + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("rendered " + Out("label.png") + " (576 by 432 pixels at 144 ppi)"),
            std::string::npos)
      << r.output;
  auto original = edgehost::loadDocument(Sample("label-cmyk.xml"));
  auto saved = edgehost::loadDocument(Out("label.xml"));
  EXPECT_EQ(edgehost::Document::describeDifference(*saved, *original), "");
  QImage png(QString::fromStdString(Out("label.png")));
  // The page is 288 by 216 points, and 144 ppi gives two pixels a point.
  ASSERT_EQ(png.size(), QSize(576, 432));
  // The custom orange at full tint (CMYK 0 0.55 1 0) in the middle of the ring, left of the hole.
  QRgb ring = png.pixel(2 * 82, 432 - 2 * 108);
  // The pixel is the page point (82, 108). Page heights count from the bottom and image rows from
  // the top, hence 432 - 216 = 216. The green value is 255 * (1 - 0.55) = 114.75, about 115.
  EXPECT_EQ(qRed(ring), 255);
  EXPECT_NEAR(qGreen(ring), 115, 1);
  EXPECT_EQ(qBlue(ring), 0);
  // A part of the page, at a high resolution: the raster's top-left pixel (black) at 6 points a pixel.
  r = RunHost("-q --open '" + Sample("label-cmyk.xml") + "' --png '" + Out("detail.png") +
              "' --ppi 720 --area 200,178,212,190 '" + EDGELOFT_BUNDLE_PATH + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  QImage detail(QString::fromStdString(Out("detail.png")));
  // The area is 12 by 12 points, and 720 ppi gives ten pixels a point.
  ASSERT_EQ(detail.size(), QSize(120, 120));
  // A raster pixel of 6 points covers 60 image pixels, so (30, 30) is the middle of the first one
  // and (90, 30) the middle of its right neighbour, clear of the edge between them.
  EXPECT_EQ(detail.pixel(30, 30), qRgb(0, 0, 0));
  EXPECT_EQ(detail.pixel(90, 30), qRgb(255, 115, 0)); // CMYK 0, 140/255, 1, 0
  std::ifstream pdf(Out("label.pdf"), std::ios::binary);
  std::stringstream text;
  text << pdf.rdbuf();
  // The PDF page is measured in points, so the 144 ppi of the picture does not change it.
  EXPECT_NE(text.str().find("/MediaBox [0 0 288.000000 216.000000]"), std::string::npos);
}

TEST_F(HostApp, BadDocumentsAndOptionsAreClearErrors) {
  // The height is left out, so the error has to name that attribute.
  std::ofstream(Out("bad.xml"))
      << "<edgehost-document version=\"1\"><artboard width=\"1\"/></edgehost-document>";
  struct Case {
    std::string args;
    int status;
    const char* says;
  };
  // Numbers must be used up entirely, so 72dpi and 3x are refused although they begin well. An
  // area of 5,0,1,1 has four numbers, but its right edge lies left of its left one.
  const Case cases[] = {
      {"--open '" + Out("bad.xml") + "'", 2, "needs the attribute \"height\""},
      {"--open '" + Out("missing.xml") + "'", 2, "cannot open"},
      {"--finish", 2, "--finish needs a document"},
      {"--ppi 0", 2, "--ppi takes a number above 0"},
      {"--ppi 72dpi", 2, "--ppi takes a number above 0"},
      {"--cancel-at x", 2, "--cancel-at takes a number from 1"},
      {"--cancel-at 3x", 2, "--cancel-at takes a number from 1"},
      {"--area 1,2,3", 2, "--area takes LEFT,BOTTOM,RIGHT,TOP"},
      {"--area 5,0,1,1", 2, "--area takes LEFT,BOTTOM,RIGHT,TOP"},
      {"--png '" + Out("x.png") + "'", 2, "no document is open"},
      {"--open '" + Sample("poster.xml") + "' --png /nonexistent/x.png", 2,
       "--png: cannot write /nonexistent/x.png: the folder /nonexistent does not exist"},
      {"--open '" + Sample("poster.xml") + "' --finish --set bleed=9", 2, "no parameter named \"bleed\""},
  };
  for (const Case& c : cases) {
    Result r = RunHost("-q " + c.args + " '" + EDGELOFT_BUNDLE_PATH + "'");
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output;
    // The text may stand anywhere in the output, so the cases give just the part of the message
    // that matters.
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
  }
}
