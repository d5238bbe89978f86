// A stretched-edge finishing of the bundled poster and banner through the stand-in host, beside
// the host's own render of the same finished document to PNG at 300 pixels per inch. Both halves
// are timed in the same iteration; the counters give the finishing's time as a share of the
// render's ("finish/render"), so the figure does not depend on the machine's speed.
#include <benchmark/benchmark.h>

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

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
  for (auto _ : state) {
    edgehost::OpenDocument(std::make_unique<edgehost::Document>(*original));
    edgehost::BeginUndoableChanges();
    edgehost::ClearProgress();
    const Clock::time_point start = Clock::now();
    telvar_el::Execute(parameters, nullptr);
    const Clock::time_point finished = Clock::now();
    RenderPng(*edgehost::CurrentDocument(), 300, png);
    const Clock::time_point rendered = Clock::now();
    if (!session.host.alerts().empty()) {
      state.SkipWithError(session.host.alerts().front().c_str());
      break;
    }
    finishing += Seconds(finished - start);
    rendering += Seconds(rendered - finished);
    state.SetIterationTime(Seconds(finished - start));
  }
  std::remove(png.c_str());
  const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["finish_s"] = finishing / n;
  state.counters["render300_s"] = rendering / n;
  state.counters["finish/render"] = rendering > 0 ? finishing / rendering : 0;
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

BENCHMARK_MAIN();
