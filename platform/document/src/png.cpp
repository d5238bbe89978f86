// PNG files of rendered pictures, made for a person to look at. Every row is filtered by the row
// above it ("up"): drawn art and its smoothed edges repeat down the rows more than along them, so
// that one subtraction a byte leaves rows that deflate smaller than those of libpng's choice among
// the five filters. The rows are deflated at zlib's default level in bands on a few threads, each
// band a deflate stream of its own that ends on a byte boundary, so that the bands one after
// another are the one stream PNG has (as pigz does); each band holds one row at a time.
#include <sched.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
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

// Each byte of `a` less the same byte of `b`, modulo 256, in one word.
inline std::uint32_t byteDifferences(std::uint32_t a, std::uint32_t b) {
  constexpr std::uint32_t kHigh = 0x80808080u;
  return ((a | kHigh) - (b & ~kHigh)) ^ ((a ^ ~b) & kHigh);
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

// Rows [from, to) of the ARGB words as PNG's "up" rows of red, green, blue (and alpha when
// kAlpha) bytes, each after its filter byte, deflated into `band`: the last band ends the deflate
// stream, any other ends on a sync flush, byte-aligned. Without alpha it stops at the first row
// that is not opaque everywhere, raises `translucent` and answers false, so that the opacity test
// is the filtering pass itself: a picture over a page is read once.
template <bool kAlpha>
bool deflateBand(const QImage& argb, int from, int to, bool last, Band& band,
                 std::atomic<bool>& translucent) {
  const int width = argb.width();
  const std::size_t rowBytes = std::size_t(width) * (kAlpha ? 4 : 3) + 1;
  std::vector<unsigned char> row(rowBytes);
  std::vector<QRgb> zeros; // PNG's row above the first
  const QRgb* above = nullptr;
  if (from == 0) {
    zeros.assign(std::size_t(width), 0);
    above = zeros.data();
  } else {
    above = reinterpret_cast<const QRgb*>(argb.constScanLine(from - 1));
  }
  Deflater d;
  if (deflateInit2(&d.z, kLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::bad_alloc();
  d.open = true;
  unsigned char deflated[1 << 16];
  for (int y = from; y < to; ++y) {
    if (!kAlpha && translucent.load(std::memory_order_relaxed)) return false;
    const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    unsigned char* out = row.data();
    *out++ = 2;
    std::uint32_t alphas = 0xffffffffu;
    for (int x = 0; x < width; ++x, out += kAlpha ? 4 : 3) {
      const std::uint32_t diff = byteDifferences(line[x], above[x]);
      out[0] = static_cast<unsigned char>(diff >> 16);
      out[1] = static_cast<unsigned char>(diff >> 8);
      out[2] = static_cast<unsigned char>(diff);
      if (kAlpha) out[3] = static_cast<unsigned char>(diff >> 24);
      alphas &= line[x];
    }
    if (!kAlpha && (alphas >> 24) != 0xffu) {
      translucent = true;
      return false;
    }
    above = line;
    band.adler = adler32(band.adler, row.data(), uInt(rowBytes));
    band.bytes += rowBytes;
    d.z.next_in = row.data();
    d.z.avail_in = uInt(rowBytes);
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

// The zlib stream of every row, as deflateBand has them, in bands of rows on up to four threads:
// one thread alone deflates about three times as fast as Qt's writer. Answers false, with nothing
// in `stream`, when the picture is not opaque everywhere and kAlpha is false.
template <bool kAlpha>
bool deflateRows(const QImage& argb, std::string& stream) {
  const int height = argb.height();
  const long long pixels = (long long)argb.width() * height;
  const unsigned cores = std::max(1u, std::min(kMostBands, usableCores()));
  const int count =
      int(std::clamp<long long>(pixels / kPixelsPerBand, 1, std::min<long long>(cores, height)));
  std::vector<Band> bands(std::size_t(count), Band{});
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
  if (!whole) return false;

  // zlib's header for a 32 KiB window at the default level, the bands, and the sum of them all.
  stream.assign("\x78\x9c", 2);
  uLong adler = adler32(0, nullptr, 0);
  for (const Band& band : bands) {
    stream += band.deflated;
    adler = adler32_combine(adler, band.adler, z_off_t(band.bytes));
  }
  unsigned char sum[4];
  putBigEndian(sum, std::uint32_t(adler));
  stream.append(reinterpret_cast<const char*>(sum), 4);
  return true;
}

} // namespace

QByteArray encodePng(const QImage& image) {
  if (image.isNull()) throw RenderError("there is no picture to encode");
  // Straight (not premultiplied) ARGB words; a picture that is opaque everywhere, as one over a
  // page is, goes without alpha.
  const QImage argb = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32
                          ? image
                          : image.convertToFormat(QImage::Format_ARGB32);
  std::string stream;
  const bool opaque = deflateRows<false>(argb, stream);
  if (!opaque) deflateRows<true>(argb, stream);

  const std::size_t chunks = (stream.size() + kChunkData - 1) / kChunkData;
  const std::size_t fileSize = 8 + 25 + chunks * 12 + stream.size() + 12;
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
  const auto* data = reinterpret_cast<const unsigned char*>(stream.data());
  for (std::size_t at = 0; at < stream.size(); at += kChunkData)
    chunk(out, "IDAT", data + at, std::min(kChunkData, stream.size() - at));
  chunk(out, "IEND", nullptr, 0);
  return out;
}

} // namespace edgehost
