// PNG files of rendered pictures, made for a person to look at. Every row is filtered by the row
// above it ("up"): drawn art and its smoothed edges repeat down the rows more than along them, so
// that one subtraction a byte leaves rows that deflate smaller than those of libpng's choice among
// the five filters. The rows are then deflated all at once at libdeflate's middle level, which on
// them is quicker than zlib's fastest level and compresses better than its default.
#include <libdeflate.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <future>
#include <limits>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "edgehost/render.h"

namespace edgehost {

namespace {

constexpr int kLevel = 6;
// PNG readers take chunks up to 2^31 - 1 bytes; smaller ones keep any reader's buffers small.
constexpr std::size_t kChunkData = std::size_t(1) << 20;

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
  std::uint32_t crc = std::uint32_t(libdeflate_crc32(0, head + 4, 4));
  if (size > 0) {
    out.append(reinterpret_cast<const char*>(data), int(size));
    crc = std::uint32_t(libdeflate_crc32(crc, data, size));
  }
  unsigned char tail[4];
  putBigEndian(tail, crc);
  out.append(reinterpret_cast<const char*>(tail), 4);
}

// Each byte of `a` less the same byte of `b`, modulo 256, in one word.
inline std::uint32_t byteDifferences(std::uint32_t a, std::uint32_t b) {
  constexpr std::uint32_t kHigh = 0x80808080u;
  return ((a | kHigh) - (b & ~kHigh)) ^ ((a ^ ~b) & kHigh);
}

// Rows [from, to) of the ARGB words into `out` as PNG's "up" rows of red, green, blue (and alpha
// when kAlpha) bytes, each after its filter byte; `above` is the row before `from`. Without alpha
// it stops at the first row that is not opaque everywhere, raises `translucent` and answers false,
// so that the opacity test is the filtering pass itself: a picture over a page is read once.
template <bool kAlpha>
bool filterBand(const QImage& argb, int from, int to, const QRgb* above, unsigned char* out,
                std::atomic<bool>& translucent) {
  const int width = argb.width();
  for (int y = from; y < to; ++y) {
    if (!kAlpha && translucent.load(std::memory_order_relaxed)) return false;
    const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    *out++ = 2;
    std::uint32_t alphas = 0xffffffffu;
    for (int x = 0; x < width; ++x, out += kAlpha ? 4 : 3) {
      const std::uint32_t d = byteDifferences(line[x], above[x]);
      out[0] = static_cast<unsigned char>(d >> 16);
      out[1] = static_cast<unsigned char>(d >> 8);
      out[2] = static_cast<unsigned char>(d);
      if (kAlpha) out[3] = static_cast<unsigned char>(d >> 24);
      alphas &= line[x];
    }
    if (!kAlpha && (alphas >> 24) != 0xffu) {
      translucent = true;
      return false;
    }
    above = line;
  }
  return true;
}

// Every row, as filterBand has it, in bands of a million pixels or more on up to four threads: the
// pass mostly waits on memory, for the picture's words and the rows' fresh pages, and threads wait
// for it together.
template <bool kAlpha>
bool filterRows(const QImage& argb, unsigned char* rows) {
  const int width = argb.width(), height = argb.height();
  const std::size_t rowBytes = std::size_t(width) * (kAlpha ? 4 : 3) + 1;
  const std::vector<QRgb> zeros(std::size_t(width), 0); // PNG's row above the first
  const long long pixels = (long long)width * height;
  const int threads = int(std::max(1u, std::min(4u, std::thread::hardware_concurrency())));
  const int bands = int(std::clamp<long long>(pixels / 1'000'000, 1, std::min(threads, height)));
  std::atomic<bool> translucent{false};
  auto band = [&](int i) {
    const int from = int((long long)height * i / bands), to = int((long long)height * (i + 1) / bands);
    const QRgb* above =
        from == 0 ? zeros.data() : reinterpret_cast<const QRgb*>(argb.constScanLine(from - 1));
    return filterBand<kAlpha>(argb, from, to, above, rows + std::size_t(from) * rowBytes, translucent);
  };
  std::vector<std::future<bool>> others; // each waits for its thread when it goes
  std::vector<int> here{0};
  for (int i = 1; i < bands; ++i) {
    try {
      others.push_back(std::async(std::launch::async, band, i));
    } catch (const std::system_error&) {
      here.push_back(i); // no thread to be had: this one does it
    }
  }
  bool whole = true;
  for (int i : here) whole = band(i) && whole;
  for (std::future<bool>& f : others) whole = f.get() && whole;
  return whole;
}

struct CompressorFree {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

} // namespace

QByteArray encodePng(const QImage& image) {
  if (image.isNull()) throw RenderError("there is no picture to encode");
  // Straight (not premultiplied) ARGB words; a picture that is opaque everywhere, as one over a
  // page is, goes without alpha.
  const QImage argb = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32
                          ? image
                          : image.convertToFormat(QImage::Format_ARGB32);
  const std::size_t width = std::size_t(argb.width()), height = std::size_t(argb.height());
  // Left as they come: every byte is written before it is read.
  std::size_t rowsSize = (width * 3 + 1) * height;
  std::unique_ptr<unsigned char[]> rows(new unsigned char[rowsSize]);
  const bool opaque = filterRows<false>(argb, rows.get());
  if (!opaque) {
    rows.reset();
    rowsSize = (width * 4 + 1) * height;
    rows.reset(new unsigned char[rowsSize]);
    filterRows<true>(argb, rows.get());
  }

  const std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(
      libdeflate_alloc_compressor(kLevel));
  if (!compressor) throw std::bad_alloc();
  const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), rowsSize);
  const std::unique_ptr<unsigned char[]> deflated(new unsigned char[bound]);
  const std::size_t deflatedSize =
      libdeflate_zlib_compress(compressor.get(), rows.get(), rowsSize, deflated.get(), bound);
  if (deflatedSize == 0) throw RenderError("the picture could not be compressed");
  rows.reset();

  const std::size_t chunks = (deflatedSize + kChunkData - 1) / kChunkData;
  const std::size_t fileSize = 8 + 25 + chunks * 12 + deflatedSize + 12;
  if (fileSize > std::size_t(std::numeric_limits<int>::max()))
    throw RenderError("the picture is too large for one PNG file");
  QByteArray out;
  out.reserve(int(fileSize));
  out.append("\x89PNG\r\n\x1a\n", 8);
  unsigned char header[13];
  putBigEndian(header, std::uint32_t(width));
  putBigEndian(header + 4, std::uint32_t(height));
  header[8] = 8;               // bits a channel
  header[9] = opaque ? 2 : 6;  // RGB or RGBA
  header[10] = header[11] = 0; // deflate, the five filters
  header[12] = 0;              // no interlace
  chunk(out, "IHDR", header, sizeof header);
  for (std::size_t at = 0; at < deflatedSize; at += kChunkData)
    chunk(out, "IDAT", deflated.get() + at, std::min(kChunkData, deflatedSize - at));
  chunk(out, "IEND", nullptr, 0);
  return out;
}

} // namespace edgehost
