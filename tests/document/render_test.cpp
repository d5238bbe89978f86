#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>
#include <sched.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "edgehost/document_io.h"
#include "edgehost/render.h"
#include "picture_support.h"

using namespace edgehost;
using test::box;

namespace {

// A 20 by 10 point page:
//   x 0..5 red (CMYK 0 1 1 0), x 5..10 bottom half a custom cyan at half tint, the rest gray;
//   x 10..15 bottom half green through a clip group; a 2 by 2 raster at x 15..17, top rows;
//   a black 2-point stroke along y = 8 from x 18 to 20; a hidden layer of blue over everything.
Document testDocument() {
  Document doc;
  doc.artboardSize = {20, 10};
  doc.customColors = {{"Ink", Color::cmyk(1, 0, 0, 0)}};
  Art* layer = doc.layerAt(0);
  box(doc, layer, {0, 0, 20, 10}, Color::gray(0.5));
  box(doc, layer, {0, 0, 5, 10}, Color::cmyk(0, 1, 1, 0));
  box(doc, layer, {5, 0, 10, 5}, Color::custom("Ink", 0.5));

  Art* clip = doc.newArt(ArtType::Group, Placement::InsideTop, layer);
  clip->clipGroup = true;
  box(doc, clip, {0, 0, 20, 5}, Color::rgb(0, 1, 0));
  Art* cp = box(doc, clip, {10, 0, 15, 10}, Color::rgb(1, 0, 1));
  cp->attributes = kAttrClipPath;

  Art* r = doc.newArt(ArtType::Raster, Placement::InsideTop, layer);
  r->raster.bottom = 2;
  r->raster.right = 2;
  r->raster.bitsPerPixel = 24;
  r->raster.byteWidth = 6;
  r->rasterMatrix = {1, 0, 0, 1, 15, 10};
  r->pixels = {255, 255, 255, 0, 0, 0, /* row 2 */ 255, 0, 0, 0, 0, 255};

  Art* line = doc.newArt(ArtType::Path, Placement::InsideTop, layer);
  line->segments = {Segment::straight({18, 8}), Segment::straight({20, 8})};
  line->style.strokePaint = true;
  line->style.stroke.width = 2;
  line->style.stroke.color = Color::cmyk(0, 0, 0, 1);

  Art* hidden = doc.insertLayer(nullptr, Placement::AboveAll);
  hidden->layer().visible = false;
  box(doc, hidden, {0, 0, 20, 10}, Color::rgb(0, 0, 1));
  return doc;
}

class Render : public test::PictureTest {};

} // namespace

TEST_F(Render, PaintsFillsClipsRastersAndStrokesAtExactPixels) {
  QImage img = renderImage(testDocument(), exact());
  ASSERT_EQ(img.width(), 20);
  ASSERT_EQ(img.height(), 10);
  expectPixel(img, 2, 5, 255, 0, 0);      // CMYK red
  expectPixel(img, 7, 2, 128, 128, 128);  // gray above the custom box
  expectPixel(img, 7, 7, 128, 255, 255);  // custom cyan at half tint
  expectPixel(img, 12, 7, 0, 255, 0);     // green inside the clip
  expectPixel(img, 17, 7, 128, 128, 128); // green clipped away
  expectPixel(img, 12, 2, 128, 128, 128); // clip path itself unpainted
  expectPixel(img, 15, 0, 255, 255, 255); // raster row 0: white, black
  expectPixel(img, 16, 0, 0, 0, 0);
  expectPixel(img, 15, 1, 255, 0, 0); // raster row 1: red, blue
  expectPixel(img, 16, 1, 0, 0, 255);
  expectPixel(img, 17, 0, 128, 128, 128);
  expectPixel(img, 19, 1, 0, 0, 0); // stroke from y 7 to 9
  expectPixel(img, 19, 2, 0, 0, 0);
  expectPixel(img, 19, 3, 128, 128, 128);
  expectPixel(img, 19, 0, 128, 128, 128);
}

TEST_F(Render, ResolutionAndAreaChooseThePicture) {
  Document doc = testDocument();
  QImage img = renderImage(doc, exact(144));
  ASSERT_EQ(img.size(), QSize(40, 20));
  expectPixel(img, 32, 1, 0, 0, 0); // raster pixel (1, 0) is 2 by 2 device pixels now
  expectPixel(img, 33, 1, 0, 0, 0);
  expectPixel(img, 34, 1, 128, 128, 128);

  doc.cropBox = Rect{10, 0, 20, 10};
  img = renderImage(doc, exact());
  ASSERT_EQ(img.size(), QSize(10, 10));
  expectPixel(img, 2, 7, 0, 255, 0);

  RenderOptions wide = exact();
  wide.area = Rect{-5, -5, 25, 15};
  img = renderImage(doc, wide);
  ASSERT_EQ(img.size(), QSize(30, 20));
  expectPixel(img, 1, 1, 255, 255, 255); // outside the artwork: the background
  expectPixel(img, 7, 10, 255, 0, 0);

  RenderOptions huge = exact(1e6);
  EXPECT_THROW(renderImage(doc, huge), RenderError);
  RenderOptions empty = exact();
  empty.area = Rect{0, 0, 0, 10};
  EXPECT_THROW(renderImage(doc, empty), RenderError);
}

TEST_F(Render, DashedStrokeLeavesGaps) {
  Document doc;
  doc.artboardSize = {16, 4};
  Art* line = doc.newArt(ArtType::Path, Placement::AboveAll, nullptr);
  line->segments = {Segment::straight({0, 2}), Segment::straight({16, 2})};
  line->style.strokePaint = true;
  line->style.stroke.width = 2;
  line->style.stroke.color = Color::gray(0);
  line->style.stroke.dash = {4, 4};
  QImage img = renderImage(doc, exact());
  for (int x : {0, 3, 8, 11}) expectPixel(img, x, 2, 0, 0, 0);
  for (int x : {4, 7, 12, 15}) expectPixel(img, x, 2, 255, 255, 255);
}

TEST_F(Render, PdfPageIsTheCropBoxWithVectors) {
  Document doc = testDocument();
  doc.cropBox = Rect{-9, -9, 29, 19};
  auto path =
      std::filesystem::temp_directory_path() / ("edgehost-render-" + std::to_string(::getpid()) + ".pdf");
  renderPdf(doc, path.string());
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::string pdf = s.str();
  EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
  EXPECT_NE(pdf.find("/MediaBox [0 0 38.000000 28.000000]"), std::string::npos);
  // Paths stay vectors: the one image of the page is the document's own 2 by 2 raster.
  std::size_t images = 0;
  for (std::size_t at = pdf.find("/Subtype /Image"); at != std::string::npos;
       at = pdf.find("/Subtype /Image", at + 1))
    ++images;
  EXPECT_EQ(images, 1u);
  EXPECT_NE(pdf.find("/Width 2\n"), std::string::npos);
  EXPECT_NE(pdf.find("/Height 2\n"), std::string::npos);
  std::filesystem::remove(path);

  auto png =
      std::filesystem::temp_directory_path() / ("edgehost-render-" + std::to_string(::getpid()) + ".png");
  renderPng(doc, png.string(), exact());
  QImage back(QString::fromStdString(png.string()));
  EXPECT_EQ(back.size(), QSize(38, 28));
  std::filesystem::remove(png);
  EXPECT_THROW(renderPng(doc, "/nonexistent/x.png", exact()), RenderError);
}

TEST_F(Render, AClippedLayerClipsItsArtAndItsSublayers) {
  Document doc;
  doc.artboardSize = {20, 10};
  Art* layer = doc.layerAt(0);
  layer->clipGroup = true;
  Art* sub = doc.insertLayer(layer, Placement::InsideTop);
  box(doc, sub, {0, 0, 20, 10}, Color::rgb(0, 0, 1));
  box(doc, layer, {0, 5, 20, 10}, Color::rgb(1, 0, 0));
  Art* clip = box(doc, layer, {5, 0, 15, 10}, Color::rgb(0, 1, 0));
  clip->attributes = kAttrClipPath;
  QImage img = renderImage(doc, exact());
  expectPixel(img, 2, 2, 255, 255, 255); // outside the clip: nothing
  expectPixel(img, 17, 7, 255, 255, 255);
  expectPixel(img, 7, 2, 255, 0, 0);  // the layer's own art, top half
  expectPixel(img, 7, 7, 0, 0, 255);  // the sublayer's, bottom half
  expectPixel(img, 14, 7, 0, 0, 255); // the clip path itself is not painted
}

// Art at ±1e308 is finite, so valid, but far past what Qt's fixed-point rasteriser holds.
TEST_F(Render, ArtFarPastThePictureIsDrawnWhereItMeetsIt) {
  constexpr double kFar = 1e308;
  Document doc;
  doc.artboardSize = {20, 10};
  Art* layer = doc.layerAt(0);
  box(doc, layer, {-kFar, -kFar, kFar, 5}, Color::rgb(1, 0, 0)); // the lower half, and far beyond

  Art* line = doc.newArt(ArtType::Path, Placement::InsideTop, layer); // across the upper half
  line->segments = {Segment::straight({-kFar, 8}), Segment::straight({kFar, 8})};
  line->style.strokePaint = true;
  line->style.stroke.width = 2;
  line->style.stroke.color = Color::rgb(0, 0, 1);

  Art* clip = doc.newArt(ArtType::Group, Placement::InsideTop, layer); // clips x 15..20 and beyond
  clip->clipGroup = true;
  box(doc, clip, {0, 0, 20, 10}, Color::rgb(0, 1, 0));
  Art* clipPath = box(doc, clip, {15, -kFar, kFar, kFar}, Color::gray(0));
  clipPath->attributes |= kAttrClipPath;

  for (double ppi : {72.0, 300.0}) {
    SCOPED_TRACE(ppi);
    const double k = ppi / 72;
    QImage img = renderImage(doc, exact(ppi));
    expectPixel(img, int(2 * k), int(8 * k), 255, 0, 0);  // the fill, from the left edge
    expectPixel(img, int(12 * k), int(6 * k), 255, 0, 0); // up to y 5
    expectPixel(img, int(12 * k), int(4 * k), 255, 255, 255);
    expectPixel(img, int(1 * k), int(2 * k), 0, 0, 255); // the line from the left edge
    expectPixel(img, int(14 * k), int(2.5 * k), 0, 0, 255);
    expectPixel(img, int(17 * k), int(5 * k), 0, 255, 0); // inside the clip
  }
}

TEST_F(Render, APictureTooLargeForAnyIntegerIsRefusedInWords) {
  Document doc;
  doc.cropBox = Rect{0, 0, 1e308, 1e308};
  try {
    renderImage(doc, exact());
    FAIL() << "no error";
  } catch (const RenderError& e) {
    EXPECT_EQ(std::string(e.what()),
              "the picture would be 1e+308 by 1e+308 pixels; choose a lower resolution");
  }
}

namespace {

// A picture of the format, each pixel's straight ARGB word from `pixel`.
QImage pictureOf(int w, int h, QImage::Format format, const std::function<QRgb(int, int)>& pixel) {
  QImage img(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, pixel(x, y));
  return img.convertToFormat(format);
}

QImage noise(int w, int h, bool opaque, QImage::Format format = QImage::Format_ARGB32) {
  unsigned seed = 12345;
  return pictureOf(w, h, format, [&](int, int) {
    seed = seed * 1103515245u + 12345u;
    const unsigned alpha = opaque ? 255u : (seed >> 24) & 0xff;
    return (alpha << 24) | ((seed >> 4) & 0xffffff);
  });
}

// The types of a PNG file's chunks in order, walking their lengths; empty when a length runs past
// the end.
std::vector<std::string> chunkTypes(const QByteArray& png) {
  std::vector<std::string> types;
  for (int at = 8; at + 12 <= png.size();) {
    const auto* p = reinterpret_cast<const unsigned char*>(png.constData()) + at;
    const long long length = (long long)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3];
    if (at + 12 + length > png.size()) return {};
    types.emplace_back(png.constData() + at + 4, 4);
    at += int(12 + length);
  }
  return types;
}

} // namespace

// The PNG bytes read back through Qt's reader to the same pixels, RGB exactly when the picture is
// opaque everywhere: single pixels, rows and columns, rows of a length that is no round number,
// pictures that turn out not to be opaque at their first or only at their last pixel, one wholly
// transparent (its colours kept, as PNG's alpha is straight), pictures in other formats, noise
// that fills several compressed chunks, and pictures deflated in bands joined into one stream.
TEST_F(Render, EncodedPngReadsBackToTheSamePixels) {
  const auto opaqueBut = [](int w, int h, int atX, int atY) {
    return pictureOf(w, h, QImage::Format_ARGB32, [=](int x, int y) {
      return x == atX && y == atY ? qRgba(10, 20, 30, 254) : qRgb(x * 5, y * 3, (x + y) & 0xff);
    });
  };
  const struct {
    const char* name;
    QImage picture;
    bool alpha;
  } cases[] = {
      {"the test page rendered", renderImage(testDocument(), exact(144)), false},
      {"one opaque pixel", noise(1, 1, true), false},
      {"one translucent pixel", noise(1, 1, false), true},
      {"a column", noise(1, 7, true), false},
      {"a translucent row", noise(9, 1, false), true},
      {"rows of 333 pixels", noise(333, 5, true), false},
      {"rows of 333 translucent pixels", noise(333, 5, false), true},
      {"opaque but its last pixel", opaqueBut(50, 40, 49, 39), true},
      {"opaque but its first pixel", opaqueBut(50, 40, 0, 0), true},
      {"opaque but the last pixel of its first row", opaqueBut(50, 40, 49, 0), true},
      {"wholly transparent",
       pictureOf(40, 30, QImage::Format_ARGB32, [](int x, int) { return qRgba(x, 200, 7, 0); }), true},
      {"opaque, without an alpha channel", noise(31, 17, true, QImage::Format_RGB32), false},
      {"premultiplied", noise(31, 17, false, QImage::Format_ARGB32_Premultiplied), true},
      {"three bytes a pixel", noise(31, 17, true, QImage::Format_RGB888), false},
      {"opaque noise", noise(700, 500, true), false},
      {"translucent noise", noise(600, 500, false), true},
      // Large enough to be deflated in bands, and of a height the bands do not divide evenly.
      {"opaque noise in bands", noise(1100, 1001, true), false},
      {"translucent noise in bands", noise(1100, 1001, false), true},
      {"one colour in bands",
       pictureOf(1100, 1001, QImage::Format_ARGB32, [](int, int) { return qRgb(9, 99, 199); }), false},
      {"opaque in bands but its last pixel", opaqueBut(1100, 1001, 1099, 1000), true},
      {"opaque in bands but its first pixel", opaqueBut(1100, 1001, 0, 0), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray png = encodePng(c.picture);
    ASSERT_GT(png.size(), 25);
    EXPECT_EQ(int(png[25]), c.alpha ? 6 : 2) << "the colour type";
    const std::vector<std::string> types = chunkTypes(png);
    ASSERT_GE(types.size(), 3u);
    EXPECT_EQ(types.front(), "IHDR");
    EXPECT_EQ(types.back(), "IEND");
    const QImage back = QImage::fromData(png, "PNG");
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.hasAlphaChannel(), c.alpha);
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), c.picture.convertToFormat(QImage::Format_ARGB32));
  }
  // Noise barely compresses, so its file holds more than one chunk of image data.
  const std::vector<std::string> types = chunkTypes(encodePng(noise(700, 500, true)));
  EXPECT_GT(std::count(types.begin(), types.end(), "IDAT"), 1);
  EXPECT_THROW(encodePng(QImage()), RenderError);
}

// The bands a picture's stream was deflated in: every band but the last ends on zlib's sync
// mark, an empty stored block, whose bytes 00 00 ff ff the stream of one flat colour holds nowhere
// else.
int deflatedBands(const QByteArray& png) {
  QByteArray stream;
  for (int at = 8; at + 12 <= png.size();) {
    const auto* p = reinterpret_cast<const unsigned char*>(png.constData()) + at;
    const int length = int((unsigned)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]);
    if (std::string(png.constData() + at + 4, 4) == "IDAT") stream.append(png.constData() + at + 8, length);
    at += 12 + length;
  }
  return 1 + int(stream.count(QByteArray("\x00\x00\xff\xff", 4)));
}

// A process confined to one core deflates on one thread, in one band; one with more deflates a
// large picture in several.
TEST_F(Render, EncodedPngTakesNoMoreThreadsThanTheCoresItMayRunOn) {
  const QImage flat = pictureOf(1100, 1001, QImage::Format_RGB32, [](int, int) { return qRgb(9, 99, 199); });
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  if (CPU_COUNT(&allowed) > 1) {
    EXPECT_GT(deflatedBands(encodePng(flat)), 1);
  }
  int first = 0;
  while (!CPU_ISSET(first, &allowed)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const QByteArray confined = encodePng(flat);
  ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
  EXPECT_EQ(deflatedBands(confined), 1);
  EXPECT_EQ(QImage::fromData(confined, "PNG").convertToFormat(QImage::Format_RGB32), flat);
}

// Smooth gradients with grain on them, as a photograph has: deterministic, and opaque.
QImage photographLike(int w, int h) {
  unsigned seed = 777;
  return pictureOf(w, h, QImage::Format_RGB32, [&](int x, int y) {
    const auto channel = [&](double smooth) {
      seed = seed * 1103515245u + 12345u;
      const int grain = int((seed >> 16) % 13) - 6;
      return std::clamp(int(smooth) + grain, 0, 255);
    };
    return qRgb(channel(128 + 100 * std::sin(x * 0.011 + y * 0.004)), channel(60 + 0.25 * (x + y)),
                channel(128 + 90 * std::cos(std::hypot(x - w / 3.0, y - h / 2.0) * 0.02)));
  });
}

// The host's files are no larger than Qt's writer makes of the same channels (RGB for an opaque
// picture: given a format with alpha, Qt's writer keeps alpha even where all is opaque), which
// tries every filter on every row and deflates at zlib's default level: drawn art, the pictures
// the host renders, and a photograph-like picture, on which one filter for every row loses.
TEST_F(Render, EncodedPngIsNoLargerThanQtsWriterMakesOfTheSameChannels) {
  const std::unique_ptr<Document> poster = loadDocument(EDGELOFT_SAMPLES_DIR "/poster.xml");
  const auto rendered = [&](double ppi) {
    RenderOptions options;
    options.ppi = ppi;
    return renderImage(*poster, options);
  };
  const struct {
    const char* name;
    QImage picture;
  } cases[] = {
      {"the poster at 50 ppi", rendered(50)},
      {"the poster at 150 ppi", rendered(150)},
      {"a photograph-like picture", photographLike(720, 480)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray ours = encodePng(c.picture);
    ASSERT_EQ(int(ours[25]), 2) << "an opaque picture is saved as RGB";
    QByteArray qt;
    QBuffer buffer(&qt);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(QImageWriter(&buffer, "png").write(c.picture.convertToFormat(QImage::Format_RGB32)));
    EXPECT_LE(ours.size(), qt.size());
  }
}

// A picture of part of the page is that part of the whole picture, pixel for pixel: a dash keeps
// its place along the path wherever the picture starts, near and far art alike.
TEST_F(Render, APictureOfPartOfThePageIsThatPartOfTheWholePicture) {
  constexpr double kFar = 1e300;
  struct Case {
    const char* what;
    double pageWidth; // 10 pt high
    std::vector<Segment> segments;
    double width;
    std::vector<double> dash;
    std::vector<double> froms; // where each part starts, to the page's right edge
  };
  const Case cases[] = {
      {"a thin dashed line",
       100,
       {Segment::straight({0, 5}), Segment::straight({100, 5})},
       0.5,
       {4, 4},
       {37, 61}},
      {"a dashed slant",
       100,
       {Segment::straight({2, 1}), Segment::straight({98, 9})},
       1,
       {3, 2, 1, 2},
       {37, 61}},
      {"a dashed line from far away",
       100,
       {Segment::straight({-kFar, 5}), Segment::straight({100, 5})},
       0.5,
       {4, 4},
       {37, 61}},
      // A pattern far shorter than a pixel along a line that the whole picture shows many more
      // patterns of than a small part does.
      {"a long line with a very short pattern",
       2000,
       {Segment::straight({0, 5}), Segment::straight({2000, 5})},
       2,
       {0.009, 0.009},
       {1900}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Document doc;
    doc.artboardSize = {c.pageWidth, 10};
    Art* line = doc.newArt(ArtType::Path, Placement::InsideTop, doc.layerAt(0));
    line->segments = c.segments;
    line->style.strokePaint = true;
    line->style.stroke.width = c.width;
    line->style.stroke.color = Color::gray(0);
    line->style.stroke.dash = c.dash;
    for (double ppi : {72.0, 144.0, 288.0}) {
      SCOPED_TRACE(ppi);
      const double k = ppi / 72;
      const QImage whole = renderImage(doc, exact(ppi));
      for (double from : c.froms) {
        RenderOptions part = exact(ppi);
        part.area = Rect{from, 0, c.pageWidth, 10};
        const QImage piece = renderImage(doc, part);
        ASSERT_EQ(piece.height(), whole.height());
        const int shift = int(std::lround(from * k));
        int differ = 0;
        for (int y = 0; y < piece.height(); ++y)
          for (int x = 0; x < piece.width(); ++x) differ += piece.pixel(x, y) != whole.pixel(x + shift, y);
        EXPECT_EQ(differ, 0) << "from x = " << from;
      }
    }
  }
}
