// A stretched-edge finishing of the bundled poster and banner through the stand-in host, beside
// the host's own render of the same finished document to PNG at 300 pixels per inch, and beside a
// plain loop that copies each strip's line of pixels across the bleed pixels it stretches over.
// All are timed in the same iteration; the counters give the finishing's time as a share of the
// render's ("finish/render") and as a multiple of the loop's ("edge_loop_ratio"), so the figures
// do not depend on the machine's speed. A second benchmark finishes banners of two lengths in one
// run: "growth_4x" is the longer one's time over the shorter one's, 4 for a linear cost. Ratios
// set the fastest run of each beside each other.
#include <benchmark/benchmark.h>

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "AdobeUtils.h"
#include "EdgeloftSuites.h"
#include "IllustratorFinishingParameters.h"
#include "Localization.h"
#include "TELVAR_FinishingFunctions.h"
#include "edgehost/Host.h"
#include "edgehost/HostDocument.h"
#include "edgehost/document_io.h"
#include "edgehost/render.h"

namespace {

using benchclock::Clock;
using benchclock::Seconds;

// The engine captures the stretched edge at this many pixels per inch.
constexpr double kCaptureResolution = 288;

// One host with the plug-in linked in, as the in-process tests have it.
class HostSession {
 public:
  HostSession() {
    host.attachEntryPoint(nullptr, EDGELOFT_BUNDLE_PATH);
    ok = edgesdk::AcquireSuites(host.basicSuite()) == kNoErr;
    sPluginRef = host.pluginRef();
    telvar::locale::Localization::SetLocale(telvar::locale::Locale("en"));
    telvar::locale::Localization::SetBasePath(EDGELOFT_BUNDLE_PATH "/Contents/Resources/");
  }
  ~HostSession() {
    edgehost::CloseDocument();
    edgesdk::ReleaseSuites();
    sPluginRef = nullptr;
  }
  edgehost::Host host;
  bool ok = false;
};

// Stretched edge on every side, with the trim, fold and corner marks.
telvar_el::IllustratorFinishingParameters StretchedEdge(double bleedPoints) {
  telvar_el::IllustratorFinishingParameters p;
  telvar_fl::BleedParameters& b = p.bleed;
  b.AddTopBleed = b.AddBottomBleed = b.AddLeftBleed = b.AddRightBleed = true;
  b.LeftOffset = b.BottomOffset = b.RightOffset = b.TopOffset = bleedPoints;
  b.FillStyle = telvar_fl::BleedParameters::DUPLICATED;
  b.AddTrimMarks = b.AddFoldMarks = b.AddCornerMarks = true;
  p.grommet.Top.add = p.grommet.Bottom.add = p.grommet.Left.add = p.grommet.Right.add = false;
  return p;
}

// The crop box to PNG at the resolution, in bands of rows when the whole would be above the
// renderer's size limit (the banner at 300 ppi is about 400 million pixels): the same pixels and
// the same encoding, without one picture too large to hold.
void RenderPng(const edgehost::Document& doc, double ppi, const std::string& path) {
  const edgehost::Rect box =
      doc.cropBox.value_or(edgehost::Rect{0, 0, doc.artboardSize.x, doc.artboardSize.y});
  edgehost::RenderOptions options;
  options.ppi = ppi;
  const double pixelsWide = std::ceil(box.width() * ppi / 72);
  const double rowsPerBand = std::max(1.0, std::floor(double(options.maxPixels) / pixelsWide));
  const double bandPoints = rowsPerBand * 72 / ppi;
  for (double top = box.top; top > box.bottom; top -= bandPoints) {
    options.area = edgehost::Rect{box.left, std::max(box.bottom, top - bandPoints), box.right, top};
    edgehost::renderPng(doc, path, options);
  }
}

// The bleed as a plain edge extension would make it: each strip's line of pixels copied across
// as many pixels as the strip is stretched over at its capture resolution, into buffers made
// beforehand. Answers the seconds the copying took.
double EdgeLoop(const edgehost::Document& doc, double ppi) {
  struct Band {
    const edgehost::Art* strip;
    std::vector<std::uint8_t> pixels;
    long across;
  };
  std::vector<Band> bands;
  std::function<void(const edgehost::Art&)> collect = [&](const edgehost::Art& art) {
    if (art.type() == edgehost::ArtType::Raster) {
      const bool tall = art.raster.columns() == 1;
      const double points = std::abs(tall ? art.rasterMatrix.a : art.rasterMatrix.d);
      const long across = std::max(1L, std::lround(points * ppi / 72));
      bands.push_back(Band{&art, std::vector<std::uint8_t>(art.pixels.size() * std::size_t(across)), across});
    }
    for (const auto& child : art.children()) collect(*child);
  };
  collect(doc.root());
  const Clock::time_point start = Clock::now();
  for (Band& band : bands) {
    const edgehost::Art& strip = *band.strip;
    const std::size_t pixel = std::size_t(strip.raster.bitsPerPixel / 8);
    const std::uint8_t* line = strip.pixels.data();
    std::uint8_t* out = band.pixels.data();
    if (strip.raster.columns() == 1) { // a column: each pixel across a row of the band
      for (int v = 0; v < strip.raster.rows(); ++v)
        for (long u = 0; u < band.across; ++u, out += pixel) std::memcpy(out, line + v * pixel, pixel);
    } else { // a row: the whole line into every row of the band
      for (long v = 0; v < band.across; ++v, out += strip.pixels.size())
        std::memcpy(out, line, strip.pixels.size());
    }
    benchmark::DoNotOptimize(band.pixels.data());
  }
  benchmark::ClobberMemory();
  return Seconds(Clock::now() - start);
}

void FinishAndRender(benchmark::State& state, const std::string& sample, double bleedPoints) {
  HostSession session;
  if (!session.ok) {
    state.SkipWithError("the host's suites could not be acquired");
    return;
  }
  const std::unique_ptr<edgehost::Document> original =
      edgehost::loadDocument(std::string(EDGELOFT_SAMPLES "/") + sample + ".xml");
  const telvar_el::IllustratorFinishingParameters parameters = StretchedEdge(bleedPoints);
  const std::string png = std::string(EDGELOFT_BENCH_OUT "/") + sample + "-stretched-300ppi.png";
  double finishing = 0, rendering = 0;
  // The ratio sets the fastest of each beside each other: a busy machine slows some runs.
  double fastestFinishing = HUGE_VAL, fastestLoop = HUGE_VAL;
  for (auto _ : state) {
    edgehost::OpenDocument(std::make_unique<edgehost::Document>(*original));
    edgehost::BeginUndoableChanges();
    edgehost::ClearProgress();
    const Clock::time_point start = Clock::now();
    telvar_el::Execute(parameters, nullptr);
    const Clock::time_point finished = Clock::now();
    for (int k = 0; k < 5; ++k)
      fastestLoop = std::min(fastestLoop, EdgeLoop(*edgehost::CurrentDocument(), kCaptureResolution));
    const Clock::time_point looped = Clock::now();
    RenderPng(*edgehost::CurrentDocument(), 300, png);
    const Clock::time_point rendered = Clock::now();
    if (!session.host.alerts().empty()) {
      state.SkipWithError(session.host.alerts().front().c_str());
      break;
    }
    finishing += Seconds(finished - start);
    fastestFinishing = std::min(fastestFinishing, Seconds(finished - start));
    rendering += Seconds(rendered - looped);
    state.SetIterationTime(Seconds(finished - start));
  }
  std::remove(png.c_str());
  const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["finish_s"] = finishing / n;
  state.counters["render300_s"] = rendering / n;
  state.counters["finish/render"] = rendering > 0 ? finishing / rendering : 0;
  state.counters["edge_loop_ratio"] = fastestLoop > 0 ? fastestFinishing / fastestLoop : 0;
}

// A banner 36 inches high and `inches` long: a background, and a row of triangles along its top
// and its bottom edge, one every 5 inches, as the bundled banner has them.
edgehost::Document LongBanner(double inches) {
  edgehost::Document doc;
  const double length = inches * 72, height = 36 * 72;
  doc.artboardSize = {length, height};
  doc.cropBox = edgehost::Rect{0, 0, length, height};
  edgehost::Art* layer = doc.layerAt(0);
  auto shape = [&](std::vector<edgehost::Segment> segments, const edgehost::Color& colour) {
    edgehost::Art* art = doc.newArt(edgehost::ArtType::Path, edgehost::Placement::InsideTop, layer);
    art->segments = std::move(segments);
    art->closed = true;
    art->style.fillPaint = true;
    art->style.fill.color = colour;
  };
  shape(edgehost::rectSegments(*doc.cropBox, false), edgehost::Color::rgb(0.1, 0.3, 0.6));
  for (double x = 0; x + 360 <= length; x += 360)
    for (double edge : {0.0, height}) {
      const double tip = edge == 0 ? 200 : height - 200;
      shape({edgehost::Segment::straight({x, edge}), edgehost::Segment::straight({x + 180, tip}),
             edgehost::Segment::straight({x + 360, edge})},
            edgehost::Color::rgb(1, 0.8, 0.2));
    }
  return doc;
}

// The time of a stretched finishing grows with the edge's length, not faster: banners of 500 and
// 2,000 inches, each finished once in the same run.
void LongerEdges(benchmark::State& state) {
  HostSession session;
  if (!session.ok) {
    state.SkipWithError("the host's suites could not be acquired");
    return;
  }
  const double shortInches = 500, longInches = 2000;
  const edgehost::Document shorter = LongBanner(shortInches), longer = LongBanner(longInches);
  const telvar_el::IllustratorFinishingParameters parameters = StretchedEdge(36);
  auto finish = [&](const edgehost::Document& doc) {
    edgehost::OpenDocument(std::make_unique<edgehost::Document>(doc));
    edgehost::BeginUndoableChanges();
    edgehost::ClearProgress();
    const Clock::time_point start = Clock::now();
    telvar_el::Execute(parameters, nullptr);
    return Seconds(Clock::now() - start);
  };
  // The fastest finishing of each length: a busy machine slows some runs.
  double shortTime = HUGE_VAL, longTime = HUGE_VAL;
  for (auto _ : state) {
    const double s = finish(shorter), l = finish(longer);
    if (!session.host.alerts().empty()) {
      state.SkipWithError(session.host.alerts().front().c_str());
      break;
    }
    shortTime = std::min(shortTime, s);
    longTime = std::min(longTime, l);
    state.SetIterationTime(s + l);
  }
  state.counters["finish500in_s"] = shortTime;
  state.counters["finish2000in_s"] = longTime;
  state.counters["growth_4x"] = shortTime > 0 ? longTime / shortTime : 0;
}

} // namespace

BENCHMARK_CAPTURE(FinishAndRender, poster, "poster", 9.0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(FinishAndRender, banner, "banner", 36.0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK(LongerEdges)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
