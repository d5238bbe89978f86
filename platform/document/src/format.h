// What the document file's reader and writer share.
#pragma once

#include <cstdint>
#include <string>

namespace edgehost {
namespace document_format {

const char* const kRootName = "edgehost-document";
const int kFormatVersion = 1;

// The base64 alphabet of a raster's pixels.
const char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// "larger than 8 GiB, the most the host reads", for a file of more than limit bytes.
inline std::string largerThanTheHostReads(std::uint64_t limit) {
  const char* const units[] = {"bytes", "KiB", "MiB", "GiB", "TiB"};
  int unit = 0;
  std::uint64_t amount = limit;
  while (unit < 4 && amount >= 1024 && amount % 1024 == 0) {
    amount /= 1024;
    ++unit;
  }
  return "larger than " + std::to_string(amount) + " " + units[unit] + ", the most the host reads";
}

} // namespace document_format
} // namespace edgehost
