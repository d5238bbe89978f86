/*
 * Supplies the point, rectangle and matrix arithmetic that the finishing pieces are built on, with
 * tolerant comparison and text output. A rectangle is two corners that its constructor takes as
 * given; SetNormalized and Transform sort them by starting from a single point and growing with
 * AddPoint. Matrix changes are appended after the existing mapping, so the order of the Concat
 * calls matters.
 */
#include "TELVAR_Geometry.h"

namespace telvar_fl {

const double FixedPointTolerance = 1.0 / 65535.0;

Point::Point(double x_, double y_) : x(x_), y(y_) {}

std::ostream& Point::StreamOut(std::ostream& os) const {
  return os << "(" << x << ", " << y << ")";
}

std::wostream& Point::StreamOut(std::wostream& os) const {
  return os << L"(" << x << L", " << y << L")";
}

Rect::Rect(const Point& lb, const Point& rt) : leftBottom(lb), rightTop(rt) {}

// Positive amounts move an edge outwards, negative ones inwards. Nothing stops edges from
// crossing: a width of 10 with -6 on both sides ends with left 6 beyond right.
void Rect::Expand(const double& left, const double& bottom, const double& right, const double& top) {
  leftBottom.x -= left;
  leftBottom.y -= bottom;
  rightTop.x += right;
  rightTop.y += top;
}

void Rect::AddPoint(const Point& p) {
  if (p.x < leftBottom.x) leftBottom.x = p.x;
  if (p.y < leftBottom.y) leftBottom.y = p.y;
  if (p.x > rightTop.x) rightTop.x = p.x;
  if (p.y > rightTop.y) rightTop.y = p.y;
}

// Both corners are reset to p first, otherwise the old extent would survive, since AddPoint only
// grows.
void Rect::SetNormalized(const Point& p, const Point& q) {
  leftBottom = p;
  rightTop = p;
  AddPoint(q);
}

std::ostream& Rect::StreamOut(std::ostream& os) const {
  os << "[";
  leftBottom.StreamOut(os);
  os << "-";
  rightTop.StreamOut(os);
  return os << "]";
}

Matrix::Matrix() : a(1), b(0), c(0), d(1), tx(0), ty(0) {}

Matrix::Matrix(double a_, double b_, double c_, double d_, double tx_, double ty_)
    : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

Point Matrix::Transform(const Point& p) const {
  return Point(a * p.x + c * p.y + tx, b * p.x + d * p.y + ty);
}

void Matrix::ConcatByScale(double sx, double sy) {
  // The full product M * S with S = (sx, 0, 0, sy, 0, 0); the zero terms vanish.
  const double na = a * sx + b * 0.0;
  const double nb = a * 0.0 + b * sy;
  const double nc = c * sx + d * 0.0;
  const double nd = c * 0.0 + d * sy;
  const double ntx = tx * sx + ty * 0.0;
  const double nty = tx * 0.0 + ty * sy;
  // Assigned only after the products are done, because nb still needs the old a and nty the old
  // tx.
  a = na;
  b = nb;
  c = nc;
  d = nd;
  tx = ntx;
  ty = nty;
}

// The shift is not scaled by the matrix. From the identity, scaling by 2 and then moving by 10
// takes x = 1 to 12; the reverse order gives 22.
void Matrix::ConcatByTranslation(double dx, double dy) {
  tx += dx;
  ty += dy;
}

// The tolerance is absolute and inclusive, and NaN is near nothing, itself included. Nearness does
// not chain: 0 is near 0.00001 and that is near 0.00002, but 0 is not near 0.00002.
bool Near(double a, double b) {
  const double difference = a - b;
  return difference >= -FixedPointTolerance && difference <= FixedPointTolerance;
}

bool Near(const Rect& a, const Rect& b) {
  return Near(a.Left(), b.Left()) && Near(a.Bottom(), b.Bottom()) && Near(a.Right(), b.Right()) &&
         Near(a.Top(), b.Top());
}

bool Matrix::operator==(const Matrix& o) const {
  return Near(a, o.a) && Near(b, o.b) && Near(c, o.c) && Near(d, o.d) && Near(tx, o.tx) && Near(ty, o.ty);
}

std::ostream& Matrix::StreamOut(std::ostream& os) const {
  return os << "[ " << a << " " << b << " " << c << " " << d << " " << tx << " " << ty << " ]";
}

std::wostream& Matrix::StreamOut(std::wostream& os) const {
  return os << L"[ " << a << L" " << b << L" " << c << L" " << d << L" " << tx << L" " << ty << L" ]";
}

// Two opposite corners are not enough under rotation: at 45 degrees those of the unit square land
// on one vertical line, and the other two supply the width.
Rect Transform(const Rect& r, const Matrix& m) {
  const Point first = m.Transform(r.leftBottom);
  Rect result(first, first);
  result.AddPoint(m.Transform(r.rightTop));
  result.AddPoint(m.Transform(Point(r.Right(), r.Bottom())));
  result.AddPoint(m.Transform(Point(r.Left(), r.Top())));
  return result;
}

std::ostream& operator<<(std::ostream& os, const Point& p) {
  return p.StreamOut(os);
}
std::wostream& operator<<(std::wostream& os, const Point& p) {
  return p.StreamOut(os);
}
std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return r.StreamOut(os);
}

std::wostream& operator<<(std::wostream& os, const Rect& r) {
  // The wide form carries no brackets.
  return os << r.leftBottom << L"-" << r.rightTop;
}

std::ostream& operator<<(std::ostream& os, const Matrix& m) {
  return m.StreamOut(os);
}
std::wostream& operator<<(std::wostream& os, const Matrix& m) {
  return m.StreamOut(os);
}

} // namespace telvar_fl
