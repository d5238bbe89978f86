#include "dashes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "far_art.h"

namespace edgehost {

namespace {

struct Pattern {
  std::vector<double> ends; // where each entry ends, from the pattern's start: on, off, on, ...
  double length = 0;
};

// Entries as Qt took them: none shorter than a thousandth of a point, an odd count repeated.
Pattern patternOf(const StrokeStyle& s) {
  std::vector<double> entries;
  for (double d : s.dash) entries.push_back(std::max(d, 1e-3));
  if (entries.size() % 2) entries.insert(entries.end(), entries.begin(), entries.end());
  Pattern out;
  for (double e : entries) out.ends.push_back(out.length += e);
  return out;
}

// Where a phase from 0 up to `length` moves by twice `halfDistance` (at least 0) along a pattern
// of that length. Halves keep a distance near the largest double from overflowing.
double advance(double phase, double halfDistance, double length) {
  return std::fmod(phase + std::fmod(2 * std::fmod(halfDistance, length), length), length);
}

// A pattern shorter than this many device pixels is drawn as a solid line, and so is one that the
// stroke's reach holds more than kMostPatterns times: such dashes cost time without showing. Both
// depend on the art and the resolution alone, not on how much of the page the picture shows, so
// every picture of the page draws the stroke alike; together they bound the patterns laid along
// a segment by the picture's diagonal in pixels over kShortestPattern, plus kMostPatterns.
constexpr double kShortestPattern = 0.25;
constexpr double kMostPatterns = 100000;

// The least factor by which the transform stretches a length: its smaller singular value.
double leastStretch(const QTransform& t) {
  const double a = t.m11(), b = t.m12(), c = t.m21(), d = t.m22();
  const double sum = a * a + b * b + c * c + d * d, det = std::abs(a * d - b * c);
  const double most = std::sqrt((sum + std::sqrt(std::max(0.0, sum * sum - 4 * det * det))) / 2);
  return most > 0 ? det / most : 0;
}

double dot(const QPointF& a, const QPointF& b) {
  return a.x() * b.x() + a.y() * b.y();
}

} // namespace

std::optional<QPainterPath> dashedOutline(const Art& path, const QPainter& p, double margin) {
  const Pattern pattern = patternOf(path.style.stroke);
  const std::optional<QRectF> window = pictureWindow(p, margin);
  if (pattern.ends.empty() || !window || !(pattern.length > 0) || !std::isfinite(pattern.length))
    return std::nullopt;
  const QTransform toDevice = p.combinedTransform();
  if (!(leastStretch(toDevice) * pattern.length >= kShortestPattern) ||
      margin / pattern.length > kMostPatterns)
    return std::nullopt;
  const QPolygonF line = flattenedOutline(path, false);

  QPainterPath out;
  // The offset is how far into the pattern the path starts.
  double phase = std::fmod(path.style.stroke.dashOffset, pattern.length);
  if (phase < 0) phase += pattern.length;
  if (!(phase >= 0 && phase < pattern.length)) phase = 0;
  bool onAtEnd = false; // the last dash made reaches the end of the segment before
  for (int i = 1; i < line.size(); ++i) {
    const QPointF a = line[i - 1], b = line[i];
    const QPointF half = b / 2 - a / 2;
    const double halfLength = std::hypot(half.x(), half.y());
    const double startPhase = phase;
    phase = advance(phase, halfLength, pattern.length);
    if (!(halfLength > 0)) continue;
    const std::optional<SegmentCut> seen = clipSegment(a, b, *window);
    if (!seen) {
      onAtEnd = false;
      continue;
    }
    const QPointF u = half / halfLength;
    // The point the dashes are counted from, and the pattern's phase there. A segment within
    // Qt's reach counts from its start; a far one from the point nearest the document's origin,
    // which every picture finds alike, where the start would be too far for the fractions that
    // place a dash.
    QPointF anchor = a;
    double anchorPhase = startPhase;
    double segStart = 0, segEnd = 2 * halfLength;
    const bool near = withinReach(toDevice.map(a)) && withinReach(toDevice.map(b));
    if (!near) {
      const double halfAlong = std::clamp(-(a.x() / 2 * u.x() + a.y() / 2 * u.y()), 0.0, halfLength);
      anchor = halfAlong == halfLength ? b : a + u * (2 * halfAlong);
      anchorPhase = advance(startPhase, halfAlong, pattern.length);
      segStart = dot(seen->from - anchor, u);
      segEnd = dot(seen->to - anchor, u);
    }
    const double seenStart = dot(seen->from - anchor, u), seenEnd = dot(seen->to - anchor, u);
    // Pattern n starts at n lengths less the anchor's phase, each found from n alone so that
    // every picture places it alike; the first is the one that can reach the part seen.
    bool reachedEnd = false;
    for (double n = std::floor((seenStart + anchorPhase) / pattern.length);; ++n) {
      const double base = n * pattern.length - anchorPhase;
      if (base > seenEnd) break;
      for (std::size_t k = 0; k < pattern.ends.size(); k += 2) {
        const double on = k == 0 ? base : base + pattern.ends[k - 1];
        const double off = base + pattern.ends[k];
        const double from = std::max(on, segStart);
        const double to = std::min(off, segEnd);
        if (!(to > from) || off < seenStart || on > seenEnd) continue;
        const QPointF start = from == 0 && near ? a : anchor + u * from;
        const QPointF end = to == segEnd && near ? b : anchor + u * to;
        if (on <= segStart && onAtEnd && near && !out.isEmpty() && out.currentPosition() == start)
          out.lineTo(end);
        else {
          out.moveTo(start);
          out.lineTo(end);
        }
        reachedEnd = off >= segEnd;
      }
    }
    onAtEnd = reachedEnd;
  }
  return out;
}

} // namespace edgehost
