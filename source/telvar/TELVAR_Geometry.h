#pragma once

// Points, rectangles and affine matrices in document points (72 per inch), y growing upward.

#include <ostream>

namespace telvar_fl {

// Tolerance of every tolerant geometric comparison in the engine: one step of 16.16 fixed point.
extern const double FixedPointTolerance;

class Point {
 public:
  Point(double x, double y);

  std::ostream& StreamOut(std::ostream& os) const;
  std::wostream& StreamOut(std::wostream& os) const;

  double x;
  double y;
};

// Two corners, (left, bottom) and (right, top). Plain construction and Expand store what they are
// given; only SetNormalized, AddPoint and Transform keep left <= right and bottom <= top.
class Rect {
 public:
  Rect(const Point& leftBottom, const Point& rightTop);

  double Left() const { return leftBottom.x; }
  double Bottom() const { return leftBottom.y; }
  double Right() const { return rightTop.x; }
  double Top() const { return rightTop.y; }

  // Grows each side outward by its amount; negative amounts shrink (and may invert) the rectangle.
  void Expand(const double& left, const double& bottom, const double& right, const double& top);
  // Grows the rectangle just enough to hold p.
  void AddPoint(const Point& p);
  // Makes the smallest rectangle holding both points.
  void SetNormalized(const Point& p, const Point& q);

  std::ostream& StreamOut(std::ostream& os) const;

  Point leftBottom;
  Point rightTop;
};

// Maps (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
class Matrix {
 public:
  Matrix();
  Matrix(double a, double b, double c, double d, double tx, double ty);

  double A() const { return a; }
  double B() const { return b; }
  double C() const { return c; }
  double D() const { return d; }
  double Tx() const { return tx; }
  double Ty() const { return ty; }

  Point Transform(const Point& p) const;
  // Both apply after the transform the matrix already holds.
  void ConcatByScale(double sx, double sy);
  void ConcatByTranslation(double dx, double dy);

  // Equal when every coefficient differs by at most FixedPointTolerance.
  bool operator==(const Matrix& other) const;

  std::ostream& StreamOut(std::ostream& os) const;
  std::wostream& StreamOut(std::wostream& os) const;

  double a;
  double b;
  double c;
  double d;
  double tx;
  double ty;
};

// Bounding box of r mapped by m.
Rect Transform(const Rect& r, const Matrix& m);

// The engine's tolerant comparisons: values at most FixedPointTolerance apart; a NaN is near
// nothing. Rectangles are near when each of their four sides is.
bool Near(double a, double b);
bool Near(const Rect& a, const Rect& b);

std::ostream& operator<<(std::ostream& os, const Point& p);
std::wostream& operator<<(std::wostream& os, const Point& p);
std::ostream& operator<<(std::ostream& os, const Rect& r);
std::wostream& operator<<(std::wostream& os, const Rect& r);
std::ostream& operator<<(std::ostream& os, const Matrix& m);
std::wostream& operator<<(std::wostream& os, const Matrix& m);

// A tie gives the first argument.
template <typename T>
const T& Max(const T& a, const T& b) {
  return (a < b) ? b : a;
}

} // namespace telvar_fl
