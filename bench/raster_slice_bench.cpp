// The host's raster suite copying a slice between a raster and a tile in a host block, beside a
// plain memcpy of the same bytes. Both are timed in the same iteration; the counters give pixels
// per second of each and the suite's time as a multiple of memcpy's ("suite/memcpy"), so the
// figure does not depend on the machine's speed. The slices are those the stretched-edge bleed
// copies: a whole 1500 x 1500 tile, its first row and its first column, in CMYK with alpha.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "BenchClock.h"
#include "edgehost/Host.h"
#include "edgehost/HostDocument.h"
#include "edgehost/raster.h"
#include "suites/ArtSuite.h"
#include "suites/BlockSuite.h"
#include "suites/RasterSuite.h"

namespace {

using benchclock::Clock;
using benchclock::Seconds;
constexpr int kChannels = 5;
constexpr int kSide = 1500;

// rows x columns of a 1500 x 1500 CMYK raster read into (or, writing, from) a tile of that size.
void SliceCopy(benchmark::State& state, bool writing) {
  const int rows = int(state.range(0)), columns = int(state.range(1));
  edgehost::Host host;
  edgehost::OpenDocument(std::make_unique<edgehost::Document>());
  auto raster = static_cast<const AIRasterSuite*>(host.suiteTable(kAIRasterSuite));
  auto art = static_cast<const AIArtSuite*>(host.suiteTable(kAIArtSuite));
  auto blocks = static_cast<const AIBlockSuite*>(host.suiteTable(kAIBlockSuite));

  AIArtHandle image = nullptr;
  AIRasterRecord record{};
  record.bounds = {0, 0, kSide, kSide};
  record.byteWidth = kSide * kChannels;
  record.colorSpace = kCMYKColorSpace;
  record.bitsPerPixel = 8 * kChannels;
  if (art->NewArt(kRasterArt, kPlaceAboveAll, nullptr, &image) || raster->SetRasterInfo(image, &record)) {
    state.SkipWithError("no raster");
    return;
  }
  const std::size_t bytes = std::size_t(rows) * std::size_t(columns) * kChannels;
  AITile tile{};
  if (blocks->AllocateBlock(bytes, &tile.data)) {
    state.SkipWithError("no block");
    return;
  }
  tile.bounds = {0, 0, rows, columns, 0, kChannels};
  tile.rowBytes = columns * kChannels;
  tile.colBytes = kChannels;
  for (int i = 0; i < kMaxChannels; ++i) tile.channelInterleave[i] = int16_t(i);
  const AISlice slice = tile.bounds;
  // The reference moves the same rows of bytes between two buffers of the same layout.
  std::vector<std::uint8_t> from(std::size_t(kSide) * kSide * kChannels, 7), to(bytes);

  double suite = 0, reference = 0;
  for (auto _ : state) {
    Clock::time_point t0 = Clock::now();
    AIErr e = writing ? raster->SetRasterTile(image, &slice, &tile, &slice)
                      : raster->GetRasterTile(image, &slice, &tile, &slice);
    Clock::time_point t1 = Clock::now();
    for (int r = 0; r < rows; ++r)
      std::memcpy(to.data() + std::size_t(r) * std::size_t(tile.rowBytes),
                  from.data() + std::size_t(r) * std::size_t(record.byteWidth), std::size_t(tile.rowBytes));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    Clock::time_point t2 = Clock::now();
    if (e) {
      state.SkipWithError("the copy was refused");
      break;
    }
    suite += Seconds(t1 - t0);
    reference += Seconds(t2 - t1);
  }
  const double pixels = double(rows) * double(columns) * double(state.iterations());
  state.counters["suite_px/s"] = suite > 0 ? pixels / suite : 0;
  state.counters["memcpy_px/s"] = reference > 0 ? pixels / reference : 0;
  state.counters["suite/memcpy"] = reference > 0 ? suite / reference : 0;
  state.SetItemsProcessed(int64_t(pixels));
  blocks->DisposeBlock(tile.data);
  edgehost::CloseDocument();
}

void ReadSlice(benchmark::State& state) {
  SliceCopy(state, false);
}
void WriteSlice(benchmark::State& state) {
  SliceCopy(state, true);
}

} // namespace

BENCHMARK(ReadSlice)->Args({kSide, kSide})->Args({1, kSide})->Args({kSide, 1})->ArgNames({"rows", "columns"});
BENCHMARK(WriteSlice)
    ->Args({kSide, kSide})
    ->Args({1, kSide})
    ->Args({kSide, 1})
    ->ArgNames({"rows", "columns"});

BENCHMARK_MAIN();
