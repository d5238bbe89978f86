// What the document file's reader and writer share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "edgehost/document.h"

namespace edgehost {
namespace document_format {

const char* const kRootName = "edgehost-document";
const int kFormatVersion = 1;

// The base64 alphabet of a raster's pixels.
const char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Elements nested deeper are refused, as libxml2 refuses them by default: reading, drawing and
// comparing a document go down its levels one call at a time.
constexpr int kMostLevels = 256;

// The most bytes one text in a document file may hold (a raster's pixels in base64): a quarter of
// the document limit, as reading it holds the text about three times over.
inline std::uint64_t mostTextBytes(std::uint64_t fileLimit) {
  return fileLimit / 4;
}

// A dash pattern of more lengths is refused; the host's suites set at most six.
constexpr std::size_t kMostDashLengths = 256;

// What is out of range in a colour or a stroke, or nullptr: the reader refuses such a value at its
// line and the writer does not write one, so that whatever the host saves it reads again.
inline const char* colorProblem(const Color& c) {
  for (int i = 0; i < c.componentCount(); ++i)
    if (!(c.v[std::size_t(i)] >= 0 && c.v[std::size_t(i)] <= 1))
      return c.kind == ColorKind::Custom ? "a tint runs from 0 to 1" : "a colour component runs from 0 to 1";
  return nullptr;
}

inline const char* strokeProblem(const StrokeStyle& s) {
  if (!(s.width >= 0)) return "a stroke width must not be negative";
  if (!(s.miterLimit >= 0)) return "a miter limit must not be negative";
  if (s.cap < 0 || s.cap > 2) return "a cap is 0 (butt), 1 (round) or 2 (projecting)";
  if (s.join < 0 || s.join > 2) return "a join is 0 (miter), 1 (round) or 2 (bevel)";
  if (s.dash.size() > kMostDashLengths) return "a dash pattern has at most 256 lengths";
  for (double d : s.dash)
    if (!(d >= 0)) return "a dash length must not be negative";
  return nullptr;
}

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
