// Throughput of the finishing engine on a large banner: generation, and the walk of an art
// creator over the generated pieces.

#include <benchmark/benchmark.h>

#include "TELVAR_AbstractArtCreator.h"
#include "TELVAR_FinishingEngine.h"

using namespace telvar_fl;

namespace {

// Times two stages separately and then together: GenerateArt filling a sequence of pieces from a
// trim box and parameters, and CreateArtSequence handing such a sequence to a creator. All three
// benchmarks share one banner, so their figures can be set side by side. The creator draws nothing
// and only adds up coordinates, which keeps the cost of real output out of the timings. Lengths
// are in units of 72 to the inch, so the trim is 8640 by 2592.
const double kInch = 72.0;

// 10 ft by 3 ft.
Rect BannerTrim() {
  return Rect(Point(0, 0), Point(120 * kInch, 36 * kInch));
}

// Every side on with 1 in of bleed, all marks, grommets every 2 in, 0.5 in from the edge.
FinishingParameters BannerParameters(int fillStyle) {
  FinishingParameters p;
  BleedParameters& b = p.bleed;
  b.LeftOffset = b.BottomOffset = b.RightOffset = b.TopOffset = kInch;
  b.FillStyle = fillStyle;
  b.FillColor = Color(Color::CMYK, {0, 0, 0, 1});
  b.AddTrimMarks = b.AddFoldMarks = b.AddCornerMarks = true;
  GrommetMarkParameters& g = p.grommet;
  g.Size = 0.375 * kInch;
  g.TopInset = g.BottomInset = g.LeftInset = g.RightInset = 0.5 * kInch;
  // The four sides are changed in place through pointers into p. A spacing of 2 in is 144 units,
  // against a grommet size of 27.
  for (GrommetMarkParameters::GrommetPlacement* side : {&g.Top, &g.Bottom, &g.Left, &g.Right}) {
    side->add = true;
    side->style = GrommetMarkParameters::SPACING;
    side->spacing = 2 * kInch;
  }
  return p;
}

// Consumes each piece by reading what a real creator would read.
class TallyCreator : public AbstractArtCreator {
 public:
  void SetMediaBox(const Rect&) const override {}
  void CreateLineArt(const LineArt& a, ProgressCallback*) const override {
    Take(a.Point1().x + a.Point2().y);
  }
  void CreatePathArt(const PathArt& a, ProgressCallback*) const override { Take(a.BBox().Right()); }
  void CreatePlacedPDFArt(const PlacedPDFArt& a, ProgressCallback*) const override {
    Take(a.Transformation().Tx());
  }
  void CreateRenderedArt(const RenderedArt& a, ProgressCallback* p) const override {
    Take(a.RenderBox().Right());
    // Reports this piece as complete; the callback may be null, so it is tested first.
    if (p) p->UpdateProgress(1.0);
  }
  void CreateDuplicatedArt(const DuplicatedArt& a, ProgressCallback* p) const override {
    Take(a.CaptureBox().Left());
    if (p) p->UpdateProgress(1.0);
  }

  // Mutable because the overrides are const. It is never reset, so it keeps growing across
  // iterations.
  mutable double sum = 0;

 private:
  void Take(double v) const { sum += v; }
};

class NullProgress : public ProgressCallback {
 public:
  // Answers false every time, so a run is never cancelled part way.
  bool ReportProgressCheckForCancel(const double&) override { return false; }
};

void SetPieceCounters(benchmark::State& state, std::size_t piecesPerIteration) {
  // A rate counter is divided by the elapsed time, so it needs the total over all iterations: 500
  // pieces in 10 iterations go in as 5000.
  const double pieces = static_cast<double>(piecesPerIteration) * static_cast<double>(state.iterations());
  state.counters["pieces"] = static_cast<double>(piecesPerIteration);
  state.counters["pieces_per_second"] = benchmark::Counter(pieces, benchmark::Counter::kIsRate);
}

void BM_GenerateArt(benchmark::State& state) {
  const Rect trim = BannerTrim();
  const FinishingParameters params = BannerParameters(static_cast<int>(state.range(0)));
  std::size_t pieces = 0;
  for (auto _ : state) {
    // Built anew in each iteration, so growing and freeing the sequence is part of the measured
    // time.
    GeneratedArtSequence seq;
    GenerateArt(trim, params, &seq, nullptr);
    pieces = seq.size();
    benchmark::DoNotOptimize(seq.data());
  }
  SetPieceCounters(state, pieces);
}
BENCHMARK(BM_GenerateArt)
    ->ArgName("fill_style")
    ->Arg(BleedParameters::COLORED)
    ->Arg(BleedParameters::MIRRORED)
    ->Arg(BleedParameters::DUPLICATED);

void BM_CreateArtSequence(benchmark::State& state) {
  GeneratedArtSequence seq;
  // Generated once ahead of the loop, which leaves only the walk timed.
  GenerateArt(BannerTrim(), BannerParameters(BleedParameters::MIRRORED), &seq, nullptr);
  const TallyCreator creator;
  for (auto _ : state) {
    NullProgress progress;
    creator.CreateArtSequence(seq, &progress);
    benchmark::DoNotOptimize(creator.sum);
  }
  SetPieceCounters(state, seq.size());
}
BENCHMARK(BM_CreateArtSequence);

void BM_GenerateAndCreate(benchmark::State& state) {
  const Rect trim = BannerTrim();
  const FinishingParameters params = BannerParameters(BleedParameters::MIRRORED);
  const TallyCreator creator;
  std::size_t pieces = 0;
  for (auto _ : state) {
    GeneratedArtSequence seq;
    // Unlike BM_GenerateArt, which passes null, generation reports progress here, so this time
    // also holds the cost of those calls. Each stage gets its own callback object.
    NullProgress generation;
    GenerateArt(trim, params, &seq, &generation);
    NullProgress creation;
    creator.CreateArtSequence(seq, &creation);
    pieces = seq.size();
    benchmark::DoNotOptimize(creator.sum);
  }
  SetPieceCounters(state, pieces);
}
BENCHMARK(BM_GenerateAndCreate);

} // namespace

BENCHMARK_MAIN();
