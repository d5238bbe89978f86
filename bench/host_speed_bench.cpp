// How the stand-in host's cost grows with the work: a finishing by its grommets, saving and
// reading by the document's objects and bytes. Each benchmark reports ratios measured in the same
// run, so the figures hold on a busy machine:
// - Finishing/grommets: the action played back through the host on the bundled poster, with a
//   thousand and then a hundred thousand grommets in four rows. "exponent" is how the time grows
//   with the grommets (1 linear; the target is at most 1.05), beside the cost of each grommet, and
//   that of the first large run in the process, which waits for the system's fresh memory.
// - Save/objects: the large finished document written as a document file, per object, beside
//   writing the same bytes to the file at once ("save/write").
// - Read/bytes: the file read back; the most memory it held at once, against the file's size.
// The host's PNG files have a benchmark of their own, png_bench.cpp.
#include <benchmark/benchmark.h>
#include <libxml/xmlmemory.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "DocumentCommands.h"
#include "HostSession.h"
#include "edgehost/document_io.h"

// ---- Memory held, counted for every allocation of the process (C++ and libxml2) ----

namespace {

std::atomic<long long> gHeld{0};
std::atomic<long long> gMostHeld{0};

void Took(void* p) {
  if (!p) return;
  const long long now = gHeld += static_cast<long long>(malloc_usable_size(p));
  long long most = gMostHeld;
  while (now > most && !gMostHeld.compare_exchange_weak(most, now)) {}
}
void Gave(void* p) {
  if (p) gHeld -= static_cast<long long>(malloc_usable_size(p));
}

void* CountedMalloc(std::size_t n) {
  void* p = std::malloc(n);
  Took(p);
  return p;
}
void CountedFree(void* p) {
  Gave(p);
  std::free(p);
}
void* CountedRealloc(void* p, std::size_t n) {
  Gave(p);
  void* q = std::realloc(p, n);
  Took(q ? q : p);
  return q;
}
char* CountedStrdup(const char* s) {
  char* p = strdup(s);
  Took(p);
  return p;
}

// Starts counting the most memory held from what is held now; answers that level.
long long ResetMostHeld() {
  gMostHeld = gHeld.load();
  return gHeld;
}

} // namespace

void* operator new(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  Took(p);
  return p;
}
void operator delete(void* p) noexcept {
  CountedFree(p);
}
void operator delete(void* p, std::size_t) noexcept {
  CountedFree(p);
}

namespace {

using benchclock::Clock;
using benchclock::Seconds;
using benchhost::HostSession;

// The bundled finishing with four rows of grommets, `perRow` on each (corners shared).
edgehost::ActionValueBlock Finishing(int perRow) {
  std::vector<std::string> rows;
  for (const char* side : {"top", "bottom", "left", "right"})
    rows.push_back(std::string("grommet_") + side + "_spacing_style = 1");
  edgehost::ActionValueBlock block =
      edgehost::app::ReadParameters({EDGELOFT_SAMPLES "/finishing.params"}, rows);
  // Rows longer than the dialog's 1000 grommets are past what a parameter file may ask: the
  // counts go into the block itself, under the keys the reader gives their names.
  for (const char* side : {"top", "bottom", "left", "right"})
    for (const auto& [key, value] :
         edgehost::app::ReadParameters({}, {std::string("grommet_") + side + "_number = 2"}).values)
      block.set(key, value.type).integer = perRow;
  return block;
}

int GrommetsOf(int perRow) {
  return 4 * perRow - 4;
}

// Seconds of one finishing of the poster through the host's action message; the finished
// document stays open.
double FinishOnce(HostSession& session, const edgehost::Document& poster, int perRow, bool& failed) {
  edgehost::OpenDocument(std::make_unique<edgehost::Document>(poster));
  AIActionParamValueRef block = session.host.newValueBlock(Finishing(perRow));
  session.host.clearCallLog();
  const Clock::time_point start = Clock::now();
  const ASErr answer = session.host.doAction(block, kDialogOff);
  const double seconds = Seconds(Clock::now() - start);
  session.host.disposeValueBlock(block);
  failed = answer != kNoErr || !session.host.alerts().empty();
  return seconds;
}

std::unique_ptr<edgehost::Document> Poster() {
  return edgehost::loadDocument(EDGELOFT_SAMPLES "/poster.xml");
}

const int kSmallRow = 251;   // 1,000 grommets
const int kLargeRow = 25001; // 100,000 grommets

void FinishingByGrommets(benchmark::State& state) {
  HostSession session;
  if (!session.ok) {
    state.SkipWithError("the plug-in did not start");
    return;
  }
  const std::unique_ptr<edgehost::Document> poster = Poster();
  double small = 0, large = 0, firstLarge = 0;
  for (auto _ : state) {
    bool failed = false;
    // Each size once before it is timed: the first run of a large one in a process spends much
    // of its time having the system give it fresh memory (reported apart, as "first"), which is
    // the memory's cost, not the finishing's. The fastest of a few short runs is the one the
    // busy machine disturbed least.
    double fastest = 1e9;
    for (int i = 0; i < 6 && !failed; ++i) {
      const double seconds = FinishOnce(session, *poster, kSmallRow, failed);
      if (i > 0) fastest = std::min(fastest, seconds);
    }
    const double first = failed ? 0 : FinishOnce(session, *poster, kLargeRow, failed);
    edgehost::CloseDocument();
    const double big = failed ? 0 : FinishOnce(session, *poster, kLargeRow, failed);
    if (failed) {
      state.SkipWithError("the finishing failed");
      break;
    }
    small += fastest;
    large += big;
    firstLarge += first;
    state.SetIterationTime(fastest + big);
    edgehost::CloseDocument();
  }
  const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  const double perSmall = small / n / GrommetsOf(kSmallRow), perLarge = large / n / GrommetsOf(kLargeRow);
  state.counters["us_per_grommet_1k"] = perSmall * 1e6;
  state.counters["us_per_grommet_100k"] = perLarge * 1e6;
  state.counters["us_per_grommet_100k_first"] = firstLarge / n / GrommetsOf(kLargeRow) * 1e6;
  state.counters["exponent"] =
      std::log((large / n) / (small / n)) / std::log(double(GrommetsOf(kLargeRow)) / GrommetsOf(kSmallRow));
}

// The poster finished with 100,000 grommets, made once for the save and read benchmarks.
const edgehost::Document& LargeDocument() {
  static const std::unique_ptr<edgehost::Document> finished = [] {
    HostSession session;
    bool failed = false;
    FinishOnce(session, *Poster(), kLargeRow, failed);
    auto copy = std::make_unique<edgehost::Document>(*edgehost::CurrentDocument());
    return copy;
  }();
  return *finished;
}

const std::string kFile = EDGELOFT_BENCH_OUT "/host-speed-large.xml";

void SaveByObjects(benchmark::State& state) {
  const edgehost::Document& doc = LargeDocument();
  double saving = 0, writing = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    edgehost::saveDocument(doc, kFile);
    const Clock::time_point saved = Clock::now();
    // The reference: the same bytes written to the same file in one piece.
    std::string text;
    {
      std::ifstream in(kFile, std::ios::binary);
      text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const Clock::time_point read = Clock::now();
    {
      std::ofstream out(kFile, std::ios::binary);
      out.write(text.data(), static_cast<long>(text.size()));
    }
    const Clock::time_point written = Clock::now();
    bytes = text.size();
    saving += Seconds(saved - start);
    writing += Seconds(written - read);
    state.SetIterationTime(Seconds(saved - start));
  }
  const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  const double objects = double(doc.objectCount());
  state.counters["objects"] = objects;
  state.counters["us_per_object"] = saving / n / objects * 1e6;
  state.counters["bytes_per_object"] = double(bytes) / objects;
  state.counters["save/write"] = writing > 0 ? saving / writing : 0;
}

void ReadByBytes(benchmark::State& state) {
  edgehost::saveDocument(LargeDocument(), kFile);
  std::ifstream in(kFile, std::ios::binary | std::ios::ate);
  const double fileBytes = double(in.tellg());
  double most = 0, reading = 0;
  for (auto _ : state) {
    const long long before = ResetMostHeld();
    const Clock::time_point start = Clock::now();
    std::unique_ptr<edgehost::Document> doc = edgehost::loadDocument(kFile);
    const double seconds = Seconds(Clock::now() - start);
    most = std::max(most, double(gMostHeld - before));
    reading += seconds;
    state.SetIterationTime(seconds);
    if (*doc != LargeDocument()) {
      state.SkipWithError("the document read back differs");
      break;
    }
  }
  const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["file_MB"] = fileBytes / 1e6;
  state.counters["memory/file"] = most / fileBytes;
  state.counters["us_per_object"] = reading / n / double(LargeDocument().objectCount()) * 1e6;
  std::remove(kFile.c_str());
}

} // namespace

BENCHMARK(FinishingByGrommets)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SaveByObjects)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReadByBytes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  // Before libxml2 allocates anything, so that its memory is counted too.
  xmlMemSetup(CountedFree, CountedMalloc, CountedRealloc, CountedStrdup);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
