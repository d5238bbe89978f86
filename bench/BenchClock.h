// The clock of the benchmarks that time the pieces of one iteration themselves, to set a piece
// beside its reference in the same run.
#pragma once

#include <chrono>

namespace benchclock {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

} // namespace benchclock
