/*
 * Paints chosen art of a document into the pixels of a new raster, with an alpha channel after the
 * colour channels. rasterize checks the area and resolution, sizes the grid with pixelCount and
 * narrows the art with artReaching. It then works down the grid in bands, painting each band once
 * for each pass through paintChosenArt and copying the painted red, green and blue into the raster
 * channels that the pass names. Document points run upwards and raster rows downwards, so band
 * bounds and transforms are measured from the area's top.
 */
#include "edgehost/rasterize.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <new>

#include "paint.h"

namespace edgehost {

namespace {

// Rows drawn at a time: the progress procedure hears from the work between bands.
constexpr long kBandRows = 256;

// Weighs red, green and blue into one luminance, so pure red gives 0.3. CMYK is first turned into
// RGB, each ink's remainder dimmed by black: full black alone gives 0.
double grayOf(const Color& process) {
  const auto& v = process.v;
  if (process.kind == ColorKind::Gray) return v[0];
  double r = v[0], g = v[1], b = v[2];
  if (process.kind == ColorKind::CMYK)
    r = (1 - v[0]) * (1 - v[3]), g = (1 - v[1]) * (1 - v[3]), b = (1 - v[2]) * (1 - v[3]);
  return 0.3 * r + 0.59 * g + 0.11 * b;
}

// Cyan, magenta, yellow and black of a process colour, by the host's naive conversion.
std::array<double, 4> inksOf(const Color& process) {
  const auto& v = process.v;
  if (process.kind == ColorKind::CMYK) return {v[0], v[1], v[2], v[3]};
  if (process.kind == ColorKind::Gray) return {0, 0, 0, 1 - v[0]};
  // Black is what the brightest component lacks, and the other inks are measured within the rest.
  // RGB (0.5, 0.25, 0) gives k = 0.5, then c = 0, m = 0.5 and y = 1.
  double k = 1 - std::max({v[0], v[1], v[2]});
  double w = 1 - k;
  // Black has no brightness left to divide by, so it becomes black ink alone.
  if (!(w > 0)) return {0, 0, 0, 1};
  return {(w - v[0]) / w, (w - v[1]) / w, (w - v[2]) / w, k};
}

using Channels = std::array<double, 3>;

// One painting pass: how a colour is painted, and which raster channel each painted red, green,
// blue lands in (-1: none).
struct Pass {
  // The same function type as Palette, so it goes to paintChosenArt as it is; nullopt leaves the
  // colour unpainted.
  std::function<std::optional<Channels>(const Color&)> paint;
  std::array<int, 3> channel;
};

// The passes refer to the document rather than copy it, so they must not outlive it.
std::vector<Pass> passesFor(ColorModel colors, const Document& doc) {
  auto through = [&doc](auto convert) {
    return [&doc, convert](const Color& c) -> std::optional<Channels> {
      std::optional<Color> process = processColor(c, &doc);
      if (!process) return std::nullopt;
      return convert(*process);
    };
  };
  switch (colors) {
    case ColorModel::Gray:
      // The gray is painted as all three components, but only red is read back.
      return {{through([](const Color& c) {
                 double g = grayOf(c);
                 return Channels{g, g, g};
               }),
               {0, -1, -1}}};
    case ColorModel::RGB:
      return {{displayPalette(doc), {0, 1, 2}}};
    case ColorModel::CMYK:
      // Painting the inks as light keeps them exact: c, m, y in one pass, k in another.
      return {{through([](const Color& c) {
                 auto i = inksOf(c);
                 return Channels{i[0], i[1], i[2]};
               }),
               {0, 1, 2}},
              {through([](const Color& c) {
                 // Black takes a pass of its own because a picture carries three colour
                 // components; it lands in channel 3.
                 double k = inksOf(c)[3];
                 return Channels{k, k, k};
               }),
               {3, -1, -1}}};
  }
  return {};
}

// Counts the colour channels without alpha, so the result is also the index of the alpha channel.
int ownChannels(ColorModel colors) {
  return colors == ColorModel::Gray ? 1 : colors == ColorModel::RGB ? 3 : 4;
}

} // namespace

// A part of a pixel counts as a whole one, and the result is at least 1. The tolerance comes off
// before rounding up, so that floating-point noise just above a whole number does not add a pixel:
// 72 points at 300 ppi stay 300.
long pixelCount(double extentInPoints, double ppi) {
  return std::max(1L, long(std::ceil(extentInPoints * ppi / 72.0 - kPixelCountTolerance)));
}

// Answers indices into `chosen`, in its order, rather than the art itself.
std::vector<std::size_t> artReaching(const std::vector<const Art*>& chosen, const Rect& area, double ppi) {
  std::vector<std::size_t> out;
  for (double v : {area.left, area.bottom, area.right, area.top, ppi})
    if (!std::isfinite(v)) return out; // no area: nothing reaches it
  const double pixel = 72.0 / ppi;
  // Puts swapped edges in order and widens the area by a pixel on each side: at 72 ppi, 0 to 100
  // becomes -1 to 101.
  const Rect a{std::min(area.left, area.right) - pixel, std::min(area.bottom, area.top) - pixel,
               std::max(area.left, area.right) + pixel, std::max(area.bottom, area.top) + pixel};
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    const std::optional<Rect> r = paintedBounds(*chosen[i]);
    // Art without painted bounds is left out, and so is art that merely touches the widened edge.
    if (r && r->left < a.right && a.left < r->right && r->bottom < a.top && a.bottom < r->top)
      out.push_back(i);
  }
  return out;
}

RasterContent rasterize(const Document& document, const std::vector<const Art*>& chosen, const Rect& area,
                        const RasterizeOptions& options) {
  for (double v : {area.left, area.bottom, area.right, area.top})
    if (!std::isfinite(v)) throw DocumentError("the area to rasterize has an edge that is not a number");
  Rect a{std::min(area.left, area.right), std::min(area.bottom, area.top), std::max(area.left, area.right),
         std::max(area.bottom, area.top)};
  if (!(a.width() > 0 && a.height() > 0)) throw DocumentError("the area to rasterize has no width or height");
  double ppi = options.ppi;
  if (!(ppi > 0) || !std::isfinite(ppi)) throw DocumentError("the resolution must be above 0");
  long columns = pixelCount(a.width(), ppi), rows = pixelCount(a.height(), ppi);
  if (columns > 32767 || rows > 32767)
    throw DocumentError("a raster of " + std::to_string(columns) + " by " + std::to_string(rows) +
                        " pixels is beyond the 32767 its bounds hold");
  // Multiplied as doubles, so the product cannot overflow an integer before it is compared.
  if (double(columns) * double(rows) > double(options.maxPixels)) throw std::bad_alloc();

  const int own = ownChannels(options.colors), channels = own + 1;
  RasterContent out;
  RasterRecord& r = out.record;
  r.bottom = int(rows);
  r.right = int(columns);
  r.colorSpace = int(options.colors);
  r.bitsPerPixel = 8 * channels;
  r.byteWidth = int(columns) * channels;
  // A pixel is 72 / ppi points wide, 0.24 at 300 ppi, and the grid starts at the area's top left
  // corner. As pixel counts round up, the grid may reach a little past the right and bottom edges.
  out.matrix = {72.0 / ppi, 0, 0, 72.0 / ppi, a.left, a.top};
  out.pixels.assign(std::size_t(rows) * std::size_t(r.byteWidth), 0);

  const double scale = ppi / 72.0;
  const std::vector<Pass> passes = passesFor(options.colors, document);
  std::vector<const Art*> reaching;
  for (std::size_t i : artReaching(chosen, a, ppi)) reaching.push_back(chosen[i]);
  // One memo for each pass, at the same index, kept outside the band loop so that later bands
  // reuse it.
  std::vector<ChosenArt> memos(passes.size(), ChosenArt(document, reaching));
  for (long top = 0; top < rows; top += kBandRows) {
    // Called before each band with the rows already finished. Answering false throws, so the
    // caller gets no partial raster.
    if (options.progress && !options.progress(top, rows))
      throw RasterizeStopped("the rasterization was stopped");
    const long bandRows = std::min(kBandRows, rows - top);
    // The band in document points, a pixel wider all round: art that misses it is left out.
    const double pixel = 72.0 / ppi;
    // At 72 ppi with the area's top at 1000, rows 256 to 511 cover 744 down to 488, and the band
    // runs from 745 to 487.
    const Rect band{a.left - pixel, a.top - double(top + bandRows + 1) * pixel, a.right + pixel,
                    a.top - double(top - 1) * pixel};
    for (std::size_t k = 0; k < passes.size(); ++k) {
      const Pass& pass = passes[k];
      QImage picture(int(columns), int(bandRows), QImage::Format_ARGB32_Premultiplied);
      // A new QImage has undefined contents, so without this unpainted pixels would hold garbage.
      picture.fill(Qt::transparent);
      QPainter p(&picture);
      p.setRenderHint(QPainter::Antialiasing, options.antialias);
      // Document points, y up, onto this band of the grid, y down, rows counted from the area's top.
      p.setTransform(QTransform(scale, 0, 0, -scale, -scale * a.left, scale * a.top - double(top)));
      paintChosenArt(p, document, memos[k], pass.paint, band);
      p.end();
      for (long y = 0; y < bandRows; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(int(y)));
        std::uint8_t* row = out.pixels.data() + std::size_t(top + y) * std::size_t(r.byteWidth);
        for (long x = 0; x < columns; ++x) {
          // The raster holds straight colour beside its alpha, while the picture's is multiplied
          // by it. A fully transparent pixel comes out as 0 in every channel.
          QRgb px = qUnpremultiply(line[x]);
          std::uint8_t* pixel = row + std::size_t(x) * std::size_t(channels);
          const int painted[3] = {qRed(px), qGreen(px), qBlue(px)};
          for (int i = 0; i < 3; ++i)
            if (pass.channel[std::size_t(i)] >= 0)
              pixel[pass.channel[std::size_t(i)]] = std::uint8_t(painted[i]);
          // Every pass writes alpha, so with CMYK the black pass has the last word.
          pixel[own] = std::uint8_t(qAlpha(px));
        }
      }
    }
  }
  // Reports the finished count once more; even here an answer of false discards the result.
  if (options.progress && !options.progress(rows, rows))
    throw RasterizeStopped("the rasterization was stopped");
  return out;
}

} // namespace edgehost
