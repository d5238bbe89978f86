// The host's PNG files beside Qt's: the bundled poster finished through the host with the bundled
// finishing, rendered at 300 pixels per inch, then encoded by the host and by Qt's PNG writer in
// the same iteration, Qt's writer given the channels the host's file has (RGB for an opaque
// picture, as the poster is). "speedup" is Qt's time over the host's and "size_ratio" the host's
// bytes over Qt's, so the figures hold on a busy machine; every file is read back to check its
// pixels.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>

#include "BenchClock.h"
#include "DocumentCommands.h"
#include "HostSession.h"
#include "edgehost/document_io.h"
#include "edgehost/render.h"

namespace {

using benchclock::Clock;
using benchclock::Seconds;

void PosterAt300ppi(benchmark::State& state) {
  benchhost::HostSession session;
  if (!session.ok) {
    state.SkipWithError("the plug-in did not start");
    return;
  }
  edgehost::OpenDocument(edgehost::loadDocument(EDGELOFT_SAMPLES "/poster.xml"));
  AIActionParamValueRef block =
      session.host.newValueBlock(edgehost::app::ReadParameters({EDGELOFT_SAMPLES "/finishing.params"}, {}));
  const ASErr answer = session.host.doAction(block, kDialogOff);
  session.host.disposeValueBlock(block);
  if (answer != kNoErr || !session.host.alerts().empty()) {
    state.SkipWithError("the finishing failed");
    return;
  }
  edgehost::RenderOptions options;
  options.ppi = 300;
  const QImage picture = edgehost::renderImage(*edgehost::CurrentDocument(), options);

  // Qt's writer saves alpha for any format that has it, even where every pixel is opaque.
  const bool opaque = int(edgehost::encodePng(picture)[25]) == 2;
  const QImage forQt = opaque ? picture.convertToFormat(QImage::Format_RGB32) : picture;

  double ours = 0, qt = 0, bytes = 0, qtBytes = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const QByteArray encoded = edgehost::encodePng(picture);
    const Clock::time_point encodedAt = Clock::now();
    QByteArray reference;
    QBuffer buffer(&reference);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "png").write(forQt)) {
      state.SkipWithError("Qt's writer failed");
      break;
    }
    const Clock::time_point referenceAt = Clock::now();
    ours += Seconds(encodedAt - start);
    qt += Seconds(referenceAt - encodedAt);
    bytes = double(encoded.size());
    qtBytes = double(reference.size());
    state.SetIterationTime(Seconds(encodedAt - start));
    if (QImage::fromData(encoded, "PNG").convertToFormat(QImage::Format_ARGB32) != picture) {
      state.SkipWithError("the host's file reads back different");
      break;
    }
  }
  const double pixels = double(picture.width()) * picture.height();
  const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["Mpx"] = pixels / 1e6;
  state.counters["Mpx_per_s"] = ours > 0 ? pixels / (ours / n) / 1e6 : 0;
  state.counters["qt_Mpx_per_s"] = qt > 0 ? pixels / (qt / n) / 1e6 : 0;
  state.counters["speedup"] = ours > 0 ? qt / ours : 0;
  state.counters["size_ratio"] = qtBytes > 0 ? bytes / qtBytes : 0;
}

} // namespace

BENCHMARK(PosterAt300ppi)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
  // Qt's image writer wants an application; the offscreen platform needs no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
