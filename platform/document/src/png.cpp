// PNG files of rendered pictures, made for a person to look at: each row filtered by its left
// neighbour and deflated at zlib's fastest level. That is several times quicker than Qt's writer,
// which tries every filter on every row and compresses hard, for files a little larger.
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "edgehost/render.h"

namespace edgehost {

namespace {

void putBigEndian(std::string& out, std::uint32_t v) {
  const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  out.append(bytes, 4);
}

// A chunk: its length, type and data, then the CRC of type and data.
void chunk(std::string& out, const char* type, const char* data, std::size_t size) {
  putBigEndian(out, std::uint32_t(size));
  const std::size_t start = out.size();
  out.append(type, 4);
  out.append(data, size);
  const auto* crcFrom = reinterpret_cast<const Bytef*>(out.data() + start);
  putBigEndian(out, std::uint32_t(crc32(crc32(0, nullptr, 0), crcFrom, uInt(size + 4))));
}

struct Deflater {
  z_stream z{};
  bool open = false;
  ~Deflater() {
    if (open) deflateEnd(&z);
  }
};

} // namespace

QByteArray encodePng(const QImage& image) {
  if (image.isNull()) throw RenderError("there is no picture to encode");
  // Straight (not premultiplied) ARGB words, turned into PNG's red, green, blue (and alpha) bytes
  // row by row; a picture that is opaque everywhere, as one over a page is, goes without alpha.
  const QImage argb = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32
                          ? image
                          : image.convertToFormat(QImage::Format_ARGB32);
  bool opaque = true;
  for (int y = 0; y < argb.height() && opaque; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x) opaque = opaque && qAlpha(line[x]) == 255;
  }
  const std::size_t channels = opaque ? 3 : 4;
  const std::uint32_t width = std::uint32_t(argb.width()), height = std::uint32_t(argb.height());
  const std::size_t rowBytes = std::size_t(width) * channels;

  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  putBigEndian(header, width);
  putBigEndian(header, height);
  header += char(8);              // bits a channel
  header += char(opaque ? 2 : 6); // RGB or RGBA
  header += std::string(3, '\0'); // deflate, adaptive filters, no interlace
  chunk(out, "IHDR", header.data(), header.size());

  Deflater d;
  if (deflateInit2(&d.z, 1, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) throw std::bad_alloc();
  d.open = true;
  std::string row(rowBytes + 1, '\0');
  std::string idat(std::size_t(1) << 20, '\0');
  row[0] = 1; // filter "sub": each byte less the same channel of the pixel to its left
  auto flush = [&](int mode) {
    do {
      d.z.next_out = reinterpret_cast<Bytef*>(idat.data());
      d.z.avail_out = uInt(idat.size());
      const int status = deflate(&d.z, mode);
      if (status == Z_STREAM_ERROR) throw RenderError("the picture could not be compressed");
      const std::size_t made = idat.size() - d.z.avail_out;
      if (made > 0) chunk(out, "IDAT", idat.data(), made);
    } while (d.z.avail_out == 0);
  };
  for (std::uint32_t y = 0; y < height; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(int(y)));
    auto* filtered = reinterpret_cast<unsigned char*>(row.data()) + 1;
    QRgb left = 0; // the pixel left of the first counts as zero
    for (std::uint32_t x = 0; x < width; ++x, filtered += channels) {
      const QRgb p = line[x];
      filtered[0] = static_cast<unsigned char>(qRed(p) - qRed(left));
      filtered[1] = static_cast<unsigned char>(qGreen(p) - qGreen(left));
      filtered[2] = static_cast<unsigned char>(qBlue(p) - qBlue(left));
      if (!opaque) filtered[3] = static_cast<unsigned char>(qAlpha(p) - qAlpha(left));
      left = p;
    }
    d.z.next_in = reinterpret_cast<Bytef*>(row.data());
    d.z.avail_in = uInt(row.size());
    flush(Z_NO_FLUSH);
  }
  flush(Z_FINISH);
  chunk(out, "IEND", "", 0);
  return QByteArray(out.data(), int(out.size()));
}

} // namespace edgehost
