/*
 * Implements the pieces of finishing artwork as values fixed at construction, with their bounding
 * boxes, comparisons and diagnostic text. A comparison through the base class goes to
 * SameKindAndEqual, which checks the dynamic type and hands over to the overload for that kind.
 * Text output goes from either StreamOut overload to one shared template per kind, so the narrow
 * and wide forms keep the same labels and order. Boxes of the pieces that carry a matrix are not
 * stored but computed by Transform on request.
 */
#include "TELVAR_GeneratedArt.h"

#include <string>

namespace telvar_fl {

namespace {

// Narrow texts written to either kind of stream, widened character by character.
std::ostream& Text(std::ostream& os, const char* text) {
  return os << text;
}

// The step through unsigned char keeps bytes above 127 positive: where char is signed, a byte of
// 0xE9 would otherwise widen from -23 instead of 233.
std::wostream& Text(std::wostream& os, const char* text) {
  for (; *text; ++text) os << static_cast<wchar_t>(static_cast<unsigned char>(*text));
  return os;
}

// The colour text of a default colour; the pieces print it in place of their own colour.
template <typename Stream>
Stream& DefaultColorText(Stream& os) {
  const telvar_fl::Color color;
  Text(os, "[ ");
  for (double component : color.components) {
    os << component;
    Text(os, " ");
  }
  Text(os, "]");
  return os;
}

// Only the labels pass through Text; the rectangle uses the stream's own operator. The unit square
// therefore reads [(0, 0)-(1, 1)] on a narrow stream and (0, 0)-(1, 1) on a wide one.
template <typename Stream>
Stream& WritePath(Stream& os, const Rect& bbox) {
  Text(os, "Path Art:");
  Text(os, " BBox=");
  os << bbox;
  Text(os, " Color=");
  return DefaultColorText(os);
}

template <typename Stream>
Stream& WriteLine(Stream& os, const Point& p1, const Point& p2) {
  Text(os, "Line Art:");
  Text(os, " Point1=");
  os << p1;
  Text(os, " Point2=");
  os << p2;
  Text(os, " Color=");
  return DefaultColorText(os);
}

template <typename Stream>
Stream& WritePlaced(Stream& os, const Matrix& m, const Rect& bbox) {
  Text(os, "Placed PDF Art: Transformation=");
  os << m;
  Text(os, " BBox=");
  os << bbox;
  return os;
}

// Takes the whole piece and reads it through its public accessors, as its members are private. The
// BBox printed is derived from the transformation and capture box printed before it, which lets a
// reader check one against the other.
template <typename Stream>
Stream& WriteRendered(Stream& os, const RenderedArt& art) {
  Text(os, "Rendered Art: Transformation=");
  os << art.Transformation();
  Text(os, " Capture Box=");
  os << art.CaptureBox();
  Text(os, " Render Box=");
  os << art.RenderBox();
  Text(os, " BBox=");
  os << art.BBox();
  Text(os, " Resolution=");
  os << art.Resolution();
  return os;
}

template <typename Stream>
Stream& WriteDuplicated(Stream& os, const DuplicatedArt& art) {
  Text(os, "Duplicated Art: Transformation=");
  os << art.Transformation();
  Text(os, " Capture Box=");
  os << art.CaptureBox();
  Text(os, " BBox=");
  os << art.BBox();
  Text(os, " Resolution=");
  os << art.Resolution();
  Text(os, " Rasterize=");
  // A bool prints as 1 or 0 unless the caller has set boolalpha on the stream.
  os << art.Rasterize();
  return os;
}

// The space a placed symbol is defined in before its matrix is applied. It is built during static
// initialization, so PlacedPDFArt::BBox must not be called from another file's static
// initializers.
const Rect kUnitSquare(Point(0, 0), Point(1, 1));

// Art of another kind is never equal; art of the same kind compares as that kind does.
template <typename Art>
bool SameKindAndEqual(const Art& art, const GeneratedArt& other) {
  // The pointer form of the cast yields null for another kind instead of throwing. The call below
  // then has an argument of the exact type Art, so overload resolution picks the kind's own
  // comparison and does not come back here.
  const Art* same = dynamic_cast<const Art*>(&other);
  return same ? art.operator==(*same) : false;
}

} // namespace

// Virtual, so destroying a piece through a GeneratedArt pointer also runs the destructor of its
// actual kind.
GeneratedArt::~GeneratedArt() = default;

// ---- PathArt

PathArt::PathArt(const Rect& rectangle, const telvar_fl::Color& fillColor)
    : m_rectangle(rectangle), m_fillColor(fillColor) {}

Rect PathArt::BBox() const {
  return m_rectangle;
}
telvar_fl::Color PathArt::FillColor() const {
  return m_fillColor;
}

bool PathArt::operator==(const GeneratedArt& other) const {
  return SameKindAndEqual(*this, other);
}

// Defined as the negation of the matching equality, so the two cannot disagree. The other kinds
// follow the same pattern, and a changed equality needs no second edit here.
bool PathArt::operator!=(const GeneratedArt& other) const {
  return !this->operator==(other);
}

bool PathArt::operator==(const PathArt& other) const {
  return Near(m_rectangle, other.m_rectangle);
}

bool PathArt::operator!=(const PathArt& other) const {
  return !this->operator==(other);
}

std::ostream& PathArt::StreamOut(std::ostream& os) const {
  return WritePath(os, BBox());
}
std::wostream& PathArt::StreamOut(std::wostream& os) const {
  return WritePath(os, BBox());
}

// ---- LineArt

LineArt::LineArt(const Point& point1, const Point& point2, double thickness, const telvar_fl::Color& color)
    : m_point1(point1), m_point2(point2), m_thickness(thickness), m_color(color) {}

// The end points may come in any order, so the box is sorted: a line from (10, 5) to (2, 5) gives
// (2, 5)-(10, 5). A horizontal or vertical line has a box of zero height or width, because the
// thickness is not counted.
Rect LineArt::BBox() const {
  Rect r(m_point1, m_point1);
  r.SetNormalized(m_point1, m_point2);
  return r;
}

Point LineArt::Point1() const {
  return m_point1;
}
Point LineArt::Point2() const {
  return m_point2;
}
double LineArt::Thickness() const {
  return m_thickness;
}
telvar_fl::Color LineArt::FillColor() const {
  return m_color;
}

bool LineArt::operator==(const GeneratedArt& other) const {
  return SameKindAndEqual(*this, other);
}

bool LineArt::operator!=(const GeneratedArt& other) const {
  return !this->operator==(other);
}

// Points are compared in the order given at construction, so a line and the same line drawn
// backwards are different.
bool LineArt::operator==(const LineArt& other) const {
  return Near(m_point1.x, other.m_point1.x) && Near(m_point1.y, other.m_point1.y) &&
         Near(m_point2.x, other.m_point2.x) && Near(m_point2.y, other.m_point2.y);
}

bool LineArt::operator!=(const LineArt& other) const {
  return !this->operator==(other);
}

std::ostream& LineArt::StreamOut(std::ostream& os) const {
  return WriteLine(os, m_point1, m_point2);
}
std::wostream& LineArt::StreamOut(std::wostream& os) const {
  return WriteLine(os, m_point1, m_point2);
}

// ---- PlacedPDFArt

PlacedPDFArt::PlacedPDFArt(const Matrix& transformation, telvar_fl::Color color)
    : m_transformation(transformation), m_color(color) {}

// With the matrix (20, 0, 0, 20, 90, 40) the unit square becomes (90, 40)-(110, 60), a grommet 20
// points wide.
Rect PlacedPDFArt::BBox() const {
  return Transform(kUnitSquare, m_transformation);
}
telvar_fl::Color PlacedPDFArt::Color() const {
  return m_color;
}
// Refers to the piece's own member, so the reference is valid only while the piece lives. The box
// and matrix accessors of the two kinds below work the same way.
const Matrix& PlacedPDFArt::Transformation() const {
  return m_transformation;
}

bool PlacedPDFArt::operator==(const GeneratedArt& other) const {
  return SameKindAndEqual(*this, other);
}

bool PlacedPDFArt::operator!=(const GeneratedArt& other) const {
  return !this->operator==(other);
}

bool PlacedPDFArt::operator==(const PlacedPDFArt& other) const {
  return m_transformation == other.m_transformation;
}

bool PlacedPDFArt::operator!=(const PlacedPDFArt& other) const {
  return !this->operator==(other);
}

std::ostream& PlacedPDFArt::StreamOut(std::ostream& os) const {
  return WritePlaced(os, m_transformation, BBox());
}

std::wostream& PlacedPDFArt::StreamOut(std::wostream& os) const {
  return WritePlaced(os, m_transformation, BBox());
}

// ---- RenderedArt

RenderedArt::RenderedArt(const Rect& captureBox, const Rect& renderBox, const Matrix& transformation,
                         const double& resolution)
    : m_captureBox(captureBox),
      m_renderBox(renderBox),
      m_transformation(transformation),
      m_resolution(resolution) {}

// The box is the destination in the bleed, not the source. A sliver (0, 0)-(1, 50) under (9, 0, 0,
// 1, -9, 0) covers (-9, 0)-(0, 50). The render box is in pixels and takes no part.
Rect RenderedArt::BBox() const {
  return Transform(m_captureBox, m_transformation);
}
const Rect& RenderedArt::CaptureBox() const {
  return m_captureBox;
}
const Rect& RenderedArt::RenderBox() const {
  return m_renderBox;
}
const Matrix& RenderedArt::Transformation() const {
  return m_transformation;
}
double RenderedArt::Resolution() const {
  return m_resolution;
}

bool RenderedArt::operator==(const GeneratedArt& other) const {
  return SameKindAndEqual(*this, other);
}

bool RenderedArt::operator!=(const GeneratedArt& other) const {
  return !this->operator==(other);
}

// Boxes and matrix compare within the tolerance, but the resolution must match exactly: 300 and
// 300.00001 make two pieces different.
bool RenderedArt::operator==(const RenderedArt& other) const {
  return Near(m_captureBox, other.m_captureBox) && Near(m_renderBox, other.m_renderBox) &&
         m_transformation == other.m_transformation && m_resolution == other.m_resolution;
}

bool RenderedArt::operator!=(const RenderedArt& other) const {
  return !this->operator==(other);
}

std::ostream& RenderedArt::StreamOut(std::ostream& os) const {
  return WriteRendered(os, *this);
}
std::wostream& RenderedArt::StreamOut(std::wostream& os) const {
  return WriteRendered(os, *this);
}

// ---- DuplicatedArt

DuplicatedArt::DuplicatedArt(const Rect& captureBox, const Matrix& transformation, const double& resolution,
                             bool rasterize)
    : m_captureBox(captureBox),
      m_transformation(transformation),
      m_resolution(resolution),
      m_rasterize(rasterize ? 1.0 : 0.0) {}

// A mirroring matrix swaps left and right or bottom and top, and Transform sorts them again: (0,
// 0)-(9, 50) under (-1, 0, 0, 1, 0, 0) gives (-9, 0)-(0, 50).
Rect DuplicatedArt::BBox() const {
  return Transform(m_captureBox, m_transformation);
}
const Rect& DuplicatedArt::CaptureBox() const {
  return m_captureBox;
}
const Matrix& DuplicatedArt::Transformation() const {
  return m_transformation;
}
double DuplicatedArt::Resolution() const {
  return m_resolution;
}
// The constructor stores exactly 1.0 or 0.0, so the comparison with zero needs no tolerance.
bool DuplicatedArt::Rasterize() const {
  return m_rasterize != 0.0;
}

bool DuplicatedArt::operator==(const GeneratedArt& other) const {
  return SameKindAndEqual(*this, other);
}

bool DuplicatedArt::operator!=(const GeneratedArt& other) const {
  return !this->operator==(other);
}

// As with RenderedArt, the resolution is compared exactly and the geometry within the tolerance.
bool DuplicatedArt::operator==(const DuplicatedArt& other) const {
  return Near(m_captureBox, other.m_captureBox) && m_transformation == other.m_transformation &&
         m_resolution == other.m_resolution;
}

bool DuplicatedArt::operator!=(const DuplicatedArt& other) const {
  return !this->operator==(other);
}

std::ostream& DuplicatedArt::StreamOut(std::ostream& os) const {
  return WriteDuplicated(os, *this);
}
std::wostream& DuplicatedArt::StreamOut(std::wostream& os) const {
  return WriteDuplicated(os, *this);
}

} // namespace telvar_fl
