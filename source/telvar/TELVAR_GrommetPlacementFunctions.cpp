#include "TELVAR_GrommetPlacementFunctions.h"

#include <cmath>

namespace telvar_fl {

// The dialog allows 2 to 1000 grommets per side (998 interior) and spacings down to the grommet
// size, at least 4 pt, both divided by the document scale (at most 36) while the page stays as
// drawn. On the host's largest page side, 16383 pt, that is at most 16383 * 36 / 4 = 147,447
// intervals. 150,000 covers every setting the dialog can make and keeps a run of four such rows
// to some hundred megabytes of generated art.
const std::uint32_t MaxInteriorGrommetsPerRow = 150000;

namespace {

std::uint32_t ToCount(double value) {
  if (!(value > 0.0)) return 0;
  if (value > 4294967295.0) return 4294967295u;
  return static_cast<std::uint32_t>(value);
}

void AppendSteps(double start, double step, std::uint32_t count, std::vector<double>* centres) {
  for (std::uint32_t i = 1; i <= count; ++i) centres->push_back(start + static_cast<double>(i) * step);
}

} // namespace

void ComputeGrommetCentersByNumber(double start, double end, unsigned int number,
                                   std::vector<double>* centres) {
  if (number == 0 || number > MaxInteriorGrommetsPerRow) return;
  const std::uint32_t intervals = static_cast<std::uint32_t>(number) + 1u;
  const double step = (end - start) / static_cast<double>(intervals);
  AppendSteps(start, step, number, centres);
}

void ComputeGrommetCentersBySpacing(double start, double end, double spacing, std::vector<double>* centres) {
  const double length = end - start;
  if (!std::isfinite(length) || !(spacing > 0.0)) return;
  if (spacing > length) return;

  const double x = length / spacing;
  const std::uint32_t fewer = ToCount(std::floor(x));
  const std::uint32_t more = ToCount(std::ceil(x));
  // spacing <= length gives x >= 1, so neither count is 0.
  const double wide = length / static_cast<double>(fewer);
  const double narrow = length / static_cast<double>(more);

  std::uint32_t count = more - 1u;
  double step = narrow;
  if (spacing - narrow > wide - spacing) {
    count = fewer - 1u;
    step = wide;
  }
  if (count == 0 || count > MaxInteriorGrommetsPerRow) return;
  AppendSteps(start, step, count, centres);
}

} // namespace telvar_fl
