/*
 * Shared fixtures and checks for tests of the finishing engine. A test takes a trim and a
 * parameter builder, passes both through Generate, then either reads the sequence as a string of
 * kind letters or filters it by kind and compares geometry. The comparisons accept differences
 * below 1e-9, so rounding in the engine's arithmetic does not fail a test.
 */
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TELVAR_FinishingEngine.h"

namespace enginetest {

using namespace telvar_fl;

inline Rect R(double l, double b, double r, double t) {
  return Rect(Point(l, b), Point(r, t));
}

// The trim of most worked examples, and its offsets left 9, bottom 18, right 27, top 36.
inline Rect ExampleTrim() {
  return R(100, 200, 712, 992);
}

// Clears only the four add flags; a test that wants grommets turns a side back on afterwards.
inline FinishingParameters NoGrommets() {
  FinishingParameters p;
  for (auto* side : {&p.grommet.Top, &p.grommet.Bottom, &p.grommet.Left, &p.grommet.Right}) side->add = false;
  return p;
}

// The style is a plain int, so tests can also pass values outside the known styles. Marks are off
// to leave only the fill in the result.
inline FinishingParameters ExampleBleed(int fillStyle) {
  FinishingParameters p = NoGrommets();
  p.bleed.LeftOffset = 9;
  p.bleed.BottomOffset = 18;
  p.bleed.RightOffset = 27;
  p.bleed.TopOffset = 36;
  p.bleed.FillStyle = fillStyle;
  p.bleed.AddTrimMarks = false;
  p.bleed.AddFoldMarks = false;
  p.bleed.AddCornerMarks = false;
  return p;
}

inline GeneratedArtSequence Generate(const Rect& trim, const FinishingParameters& p) {
  GeneratedArtSequence seq;
  GenerateArt(trim, p, &seq, nullptr);
  return seq;
}

// The pointers are borrowed from the sequence, so it must stay alive and keep its pieces while
// they are used. Classes derived from Kind match too.
template <typename Kind>
std::vector<const Kind*> OfKind(const GeneratedArtSequence& seq) {
  std::vector<const Kind*> result;
  for (const auto& piece : seq) {
    if (const Kind* k = dynamic_cast<const Kind*>(piece.get())) result.push_back(k);
  }
  return result;
}

// The pointers would outlive a temporary sequence.
template <typename Kind>
std::vector<const Kind*> OfKind(GeneratedArtSequence&&) = delete;

// One letter per piece, in order: P path, L line, G grommet, R rendered, D duplicated.
inline std::string Kinds(const GeneratedArtSequence& seq) {
  // A null or unrecognised piece becomes '?', so the string has one letter for each element and
  // its length equals the sequence size.
  std::string s;
  for (const auto& piece : seq) {
    const GeneratedArt* a = piece.get();
    if (dynamic_cast<const PathArt*>(a))
      s += 'P';
    else if (dynamic_cast<const LineArt*>(a))
      s += 'L';
    else if (dynamic_cast<const PlacedPDFArt*>(a))
      s += 'G';
    else if (dynamic_cast<const RenderedArt*>(a))
      s += 'R';
    else if (dynamic_cast<const DuplicatedArt*>(a))
      s += 'D';
    else
      s += '?';
  }
  return s;
}

// A NaN coordinate fails every comparison and so reports a mismatch. The message prints 17 digits,
// enough to show differences near the tolerance.
inline ::testing::AssertionResult RectIs(const Rect& r, double l, double b, double rt, double t) {
  const double tol = 1e-9;
  if (std::abs(r.Left() - l) < tol && std::abs(r.Bottom() - b) < tol && std::abs(r.Right() - rt) < tol &&
      std::abs(r.Top() - t) < tol)
    return ::testing::AssertionSuccess();
  std::ostringstream os;
  os.precision(17);
  os << r;
  return ::testing::AssertionFailure() << "rect is " << os.str();
}

inline ::testing::AssertionResult MatrixIs(const Matrix& m, double a, double b, double c, double d, double tx,
                                           double ty) {
  const double tol = 1e-9;
  if (std::abs(m.A() - a) < tol && std::abs(m.B() - b) < tol && std::abs(m.C() - c) < tol &&
      std::abs(m.D() - d) < tol && std::abs(m.Tx() - tx) < tol && std::abs(m.Ty() - ty) < tol)
    return ::testing::AssertionSuccess();
  std::ostringstream os;
  os.precision(17);
  os << m;
  return ::testing::AssertionFailure() << "matrix is " << os.str();
}

struct LineCase {
  double x1, y1, x2, y2;
};

// Endpoints are compared in order, so a line drawn the other way round fails. Thickness must match
// exactly.
inline void ExpectLines(const std::vector<const LineArt*>& lines, const std::vector<LineCase>& expected,
                        double thickness) {
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(lines[i]->Point1().x, expected[i].x1, 1e-9) << "line " << i;
    EXPECT_NEAR(lines[i]->Point1().y, expected[i].y1, 1e-9) << "line " << i;
    EXPECT_NEAR(lines[i]->Point2().x, expected[i].x2, 1e-9) << "line " << i;
    EXPECT_NEAR(lines[i]->Point2().y, expected[i].y2, 1e-9) << "line " << i;
    EXPECT_EQ(lines[i]->Thickness(), thickness) << "line " << i;
  }
}

} // namespace enginetest
