// PNG files of rendered pictures, made for a person to look at. Each row takes the one of PNG's
// five filters that leaves its bytes nearest zero, as libpng chooses, so that drawn art and
// photographs both come out small. The rows are deflated at zlib's default level in bands on a
// few threads, each band a deflate stream of its own that ends on a byte boundary, so that the
// bands one after another are the one stream PNG has (as pigz does); each band holds one row at a
// time, and the bands are copied once, into the file.
#include <sched.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <future>
#include <limits>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "edgehost/render.h"

namespace edgehost {

namespace {

constexpr int kLevel = 6;
// PNG readers take chunks up to 2^31 - 1 bytes; smaller ones keep any reader's buffers small.
constexpr std::size_t kChunkData = std::size_t(1) << 20;
// A band costs a thread and its start of an empty window; below this it is not worth one.
constexpr long long kPixelsPerBand = 1 << 18;
constexpr unsigned kMostBands = 4;
// How many rows of a kind in a row (the same as the row above, or not) make the deflater change
// its strategy to suit them.
constexpr int kRowsToSwitch = 8;

void putBigEndian(unsigned char* to, std::uint32_t v) {
  to[0] = static_cast<unsigned char>(v >> 24);
  to[1] = static_cast<unsigned char>(v >> 16);
  to[2] = static_cast<unsigned char>(v >> 8);
  to[3] = static_cast<unsigned char>(v);
}

// A chunk: its length, type and data, then the CRC of type and data.
void chunk(QByteArray& out, const char* type, const unsigned char* data, std::size_t size) {
  unsigned char head[8];
  putBigEndian(head, std::uint32_t(size));
  std::memcpy(head + 4, type, 4);
  out.append(reinterpret_cast<const char*>(head), 8);
  uLong crc = crc32(crc32(0, nullptr, 0), head + 4, 4);
  if (size > 0) {
    out.append(reinterpret_cast<const char*>(data), int(size));
    crc = crc32(crc, data, uInt(size));
  }
  unsigned char tail[4];
  putBigEndian(tail, std::uint32_t(crc));
  out.append(reinterpret_cast<const char*>(tail), 4);
}

// The low byte of a filtered value's distance from zero, read as a signed byte: the usual measure
// of how well a filter has done on a row, as the smaller sum deflates the smaller on most
// pictures. In 16 bits, so that the compiler measures many bytes at once.
inline std::uint16_t distance(int v) {
  const std::uint16_t low = std::uint16_t(v & 0xff);
  return std::min<std::uint16_t>(low, std::uint16_t(256 - low));
}

// Of left, above and above-left, the one nearest left + above - above-left.
inline unsigned char paeth(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  return static_cast<unsigned char>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

enum Filter : unsigned char { kNone, kSub, kUp, kAverage, kPaeth };

// The bytes of `row` less those `predict` makes of the bytes to the left, above and above-left
// (0 left of the first pixel), `bpp` bytes a pixel, into `out`.
template <typename Predict>
void predictRow(const unsigned char* row, const unsigned char* above, std::size_t n, std::size_t bpp,
                unsigned char* out, Predict predict) {
  for (std::size_t i = 0; i < bpp && i < n; ++i)
    out[i] = static_cast<unsigned char>(row[i] - predict(0, above[i], 0));
  for (std::size_t i = bpp; i < n; ++i)
    out[i] = static_cast<unsigned char>(row[i] - predict(row[i - bpp], above[i], above[i - bpp]));
}

// The bytes of `row` filtered by `filter` against the row above into `out`.
void filterRow(Filter filter, const unsigned char* row, const unsigned char* above, std::size_t n,
               std::size_t bpp, unsigned char* out) {
  switch (filter) {
    case kNone:
      std::memcpy(out, row, n);
      break;
    case kSub:
      predictRow(row, above, n, bpp, out, [](int a, int, int) { return a; });
      break;
    case kUp:
      predictRow(row, above, n, bpp, out, [](int, int b, int) { return b; });
      break;
    case kAverage:
      predictRow(row, above, n, bpp, out, [](int a, int b, int) { return (a + b) >> 1; });
      break;
    case kPaeth:
      predictRow(row, above, n, bpp, out, paeth);
      break;
  }
}

struct Choice {
  Filter filter;
  std::uint64_t sum; // of the distances of its bytes
};

// The filter whose bytes for the row have the smallest sum of distances from zero. A row the
// same as the one above, as most of drawn art is, is all zeros by "up" and is not measured.
Choice bestFilter(const unsigned char* row, const unsigned char* above, std::size_t n, std::size_t bpp) {
  if (std::memcmp(row, above, n) == 0) return {kUp, 0};
  std::uint64_t sums[5] = {};
  for (std::size_t i = 0; i < bpp && i < n; ++i) {
    sums[kNone] += distance(row[i]);
    sums[kSub] += distance(row[i]);
    sums[kUp] += distance(row[i] - above[i]);
    sums[kAverage] += distance(row[i] - (above[i] >> 1));
    sums[kPaeth] += distance(row[i] - above[i]);
  }
  // In 16-bit lanes, paeth's choice written out, with sums of at most 256 distances of at most
  // 128, which fit 16 bits.
  for (std::size_t start = bpp; start < n; start += 256) {
    const std::size_t end = std::min(n, start + 256);
    std::uint16_t none = 0, sub = 0, up = 0, average = 0, paethSum = 0;
    for (std::size_t i = start; i < end; ++i) {
      const std::int16_t x = row[i], a = row[i - bpp], b = above[i], c = above[i - bpp];
      const std::int16_t pa = std::int16_t(std::abs(b - c)), pb = std::int16_t(std::abs(a - c)),
                         pc = std::int16_t(std::abs(a + b - 2 * c));
      const std::int16_t predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      none = std::uint16_t(none + distance(x));
      sub = std::uint16_t(sub + distance(x - a));
      up = std::uint16_t(up + distance(x - b));
      average = std::uint16_t(average + distance(x - ((a + b) >> 1)));
      paethSum = std::uint16_t(paethSum + distance(x - predicted));
    }
    sums[kNone] += none;
    sums[kSub] += sub;
    sums[kUp] += up;
    sums[kAverage] += average;
    sums[kPaeth] += paethSum;
  }
  const std::uint64_t* best = std::min_element(sums, sums + 5);
  return {Filter(best - sums), *best};
}

// The red, green, blue (and alpha when kAlpha) bytes of a row of ARGB words; false when kAlpha is
// false and a pixel of the row is not opaque.
template <bool kAlpha>
bool rowBytes(const QRgb* line, int width, unsigned char* out) {
  std::uint32_t alphas = 0xffffffffu;
  for (int x = 0; x < width; ++x, out += kAlpha ? 4 : 3) {
    const QRgb p = line[x];
    out[0] = static_cast<unsigned char>(p >> 16);
    out[1] = static_cast<unsigned char>(p >> 8);
    out[2] = static_cast<unsigned char>(p);
    if (kAlpha) out[3] = static_cast<unsigned char>(p >> 24);
    alphas &= p;
  }
  return kAlpha || (alphas >> 24) == 0xffu;
}

struct Deflater {
  z_stream z{};
  bool open = false;
  ~Deflater() {
    if (open) deflateEnd(&z);
  }
};

// A band's deflated rows, and the Adler-32 sum and length of its rows before deflating.
struct Band {
  std::string deflated;
  uLong adler = adler32(0, nullptr, 0);
  std::size_t bytes = 0;
};

// Rows [from, to) of the ARGB words as PNG rows of red, green, blue (and alpha when kAlpha)
// bytes, each after the filter that suits it best, deflated into `band`: the last band ends the
// deflate stream, any other ends on a sync flush, byte-aligned. Without alpha it stops at the
// first row that is not opaque everywhere, raises `translucent` and answers false, so that the
// opacity test is the filtering pass itself: a picture over a page is read once.
template <bool kAlpha>
bool deflateBand(const QImage& argb, int from, int to, bool last, Band& band,
                 std::atomic<bool>& translucent) {
  const int width = argb.width();
  constexpr std::size_t bpp = kAlpha ? 4 : 3;
  const std::size_t n = std::size_t(width) * bpp;
  std::vector<unsigned char> row(n), above(n, 0), filtered(n + 1); // PNG's row above the first is 0
  // The row above a band's first is read here too; whether it is opaque is its own band's test.
  if (from > 0)
    rowBytes<kAlpha>(reinterpret_cast<const QRgb*>(argb.constScanLine(from - 1)), width, above.data());
  Deflater d;
  if (deflateInit2(&d.z, kLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::bad_alloc();
  d.open = true;
  int strategy = Z_DEFAULT_STRATEGY, run = kRowsToSwitch - 1; // the first row sets it
  unsigned char deflated[1 << 16];
  for (int y = from; y < to; ++y) {
    if (!kAlpha && translucent.load(std::memory_order_relaxed)) return false;
    if (!rowBytes<kAlpha>(reinterpret_cast<const QRgb*>(argb.constScanLine(y)), width, row.data())) {
      translucent = true;
      return false;
    }
    const Choice choice = bestFilter(row.data(), above.data(), n, bpp);
    filtered[0] = choice.filter;
    filterRow(choice.filter, row.data(), above.data(), n, bpp, filtered.data() + 1);
    // Filtered rows that are not all zero deflate smaller when zlib keeps to longer matches, as
    // libpng has it; runs of rows the same as the one above (flat colour) the other way. A change
    // of strategy ends zlib's block, so it waits for a run of rows of the other kind.
    const bool busy = choice.sum > 0;
    run = busy == (strategy == Z_FILTERED) ? 0 : run + 1;
    if (run == kRowsToSwitch) {
      strategy = busy ? Z_FILTERED : Z_DEFAULT_STRATEGY;
      run = 0;
      int answer;
      do {
        d.z.next_out = deflated;
        d.z.avail_out = sizeof deflated;
        answer = deflateParams(&d.z, kLevel, strategy);
        if (answer == Z_STREAM_ERROR) throw RenderError("the picture could not be compressed");
        band.deflated.append(reinterpret_cast<const char*>(deflated), sizeof deflated - d.z.avail_out);
      } while (answer == Z_BUF_ERROR);
    }
    row.swap(above);
    band.adler = adler32(band.adler, filtered.data(), uInt(n + 1));
    band.bytes += n + 1;
    d.z.next_in = filtered.data();
    d.z.avail_in = uInt(n + 1);
    const int mode = y + 1 < to ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
    do {
      d.z.next_out = deflated;
      d.z.avail_out = sizeof deflated;
      if (deflate(&d.z, mode) == Z_STREAM_ERROR) throw RenderError("the picture could not be compressed");
      band.deflated.append(reinterpret_cast<const char*>(deflated), sizeof deflated - d.z.avail_out);
    } while (d.z.avail_out == 0);
  }
  return true;
}

// The cores this thread may run on: fewer than the machine has when the process is confined to
// some of them (taskset, a container's CPU set).
unsigned usableCores() {
  unsigned cores = std::thread::hardware_concurrency();
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const int count = CPU_COUNT(&allowed);
    if (count > 0 && (cores == 0 || unsigned(count) < cores)) cores = unsigned(count);
  }
  return cores;
}

// Every row, as deflateBand has them, in bands of rows on up to four threads, one after another
// in `bands`. Answers false when the picture is not opaque everywhere and kAlpha is false.
template <bool kAlpha>
bool deflateRows(const QImage& argb, std::vector<Band>& bands) {
  const int height = argb.height();
  const long long pixels = (long long)argb.width() * height;
  const unsigned cores = std::max(1u, std::min(kMostBands, usableCores()));
  const int count =
      int(std::clamp<long long>(pixels / kPixelsPerBand, 1, std::min<long long>(cores, height)));
  bands.assign(std::size_t(count), Band{});
  std::atomic<bool> translucent{false};
  auto run = [&](int i) {
    const int from = int((long long)height * i / count), to = int((long long)height * (i + 1) / count);
    return deflateBand<kAlpha>(argb, from, to, i + 1 == count, bands[std::size_t(i)], translucent);
  };
  bool whole = true;
  {
    std::vector<std::future<bool>> others; // each waits for its thread when it goes
    std::vector<int> here{0};
    for (int i = 1; i < count; ++i) {
      try {
        others.push_back(std::async(std::launch::async, run, i));
      } catch (const std::system_error&) {
        here.push_back(i); // no thread to be had: this one does it
      }
    }
    for (int i : here) whole = run(i) && whole;
    for (std::future<bool>& f : others) whole = f.get() && whole;
  }
  return whole;
}

// Writes the zlib stream, made of zlib's header, the bands and the sum of them all, into `out`
// as IDAT chunks of kChunkData bytes (the last shorter), each band copied straight into its
// place and then let go.
class ImageData {
 public:
  ImageData(QByteArray& out, std::size_t size) : out_(out), left_(size) {}
  void put(const unsigned char* data, std::size_t size) {
    while (size > 0) {
      if (room_ == 0) {
        room_ = std::min(kChunkData, left_);
        unsigned char head[8];
        putBigEndian(head, std::uint32_t(room_));
        std::memcpy(head + 4, "IDAT", 4);
        out_.append(reinterpret_cast<const char*>(head), 8);
        crc_ = crc32(crc32(0, nullptr, 0), head + 4, 4);
      }
      const std::size_t take = std::min(size, room_);
      out_.append(reinterpret_cast<const char*>(data), int(take));
      crc_ = crc32(crc_, data, uInt(take));
      data += take;
      size -= take;
      room_ -= take;
      left_ -= take;
      if (room_ == 0) {
        unsigned char tail[4];
        putBigEndian(tail, std::uint32_t(crc_));
        out_.append(reinterpret_cast<const char*>(tail), 4);
      }
    }
  }

 private:
  QByteArray& out_;
  std::size_t left_, room_ = 0;
  uLong crc_ = 0;
};

} // namespace

QByteArray encodePng(const QImage& image) {
  if (image.isNull()) throw RenderError("there is no picture to encode");
  // Straight (not premultiplied) ARGB words; a picture that is opaque everywhere, as one over a
  // page is, goes without alpha.
  const QImage argb = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32
                          ? image
                          : image.convertToFormat(QImage::Format_ARGB32);
  std::vector<Band> bands;
  const bool opaque = deflateRows<false>(argb, bands);
  if (!opaque) deflateRows<true>(argb, bands);

  // zlib's header for a 32 KiB window at the default level, the bands, and the sum of them all.
  const unsigned char zlibHeader[2] = {0x78, 0x9c};
  std::size_t streamSize = sizeof zlibHeader + 4;
  uLong adler = adler32(0, nullptr, 0);
  for (const Band& band : bands) {
    streamSize += band.deflated.size();
    adler = adler32_combine(adler, band.adler, z_off_t(band.bytes));
  }
  unsigned char sum[4];
  putBigEndian(sum, std::uint32_t(adler));

  const std::size_t chunks = (streamSize + kChunkData - 1) / kChunkData;
  const std::size_t fileSize = 8 + 25 + chunks * 12 + streamSize + 12;
  if (fileSize > std::size_t(std::numeric_limits<int>::max()))
    throw RenderError("the picture is too large for one PNG file");
  QByteArray out;
  out.reserve(int(fileSize));
  out.append("\x89PNG\r\n\x1a\n", 8);
  unsigned char header[13];
  putBigEndian(header, std::uint32_t(argb.width()));
  putBigEndian(header + 4, std::uint32_t(argb.height()));
  header[8] = 8;               // bits a channel
  header[9] = opaque ? 2 : 6;  // RGB or RGBA
  header[10] = header[11] = 0; // deflate, the five filters
  header[12] = 0;              // no interlace
  chunk(out, "IHDR", header, sizeof header);
  ImageData data(out, streamSize);
  data.put(zlibHeader, sizeof zlibHeader);
  for (Band& band : bands) {
    data.put(reinterpret_cast<const unsigned char*>(band.deflated.data()), band.deflated.size());
    std::string().swap(band.deflated);
  }
  data.put(sum, sizeof sum);
  chunk(out, "IEND", nullptr, 0);
  return out;
}

} // namespace edgehost
