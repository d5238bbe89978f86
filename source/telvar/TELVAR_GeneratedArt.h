#pragma once

// The engine's output: one immutable piece per item of finishing artwork. Which piece serves which
// bleed fill style: COLORED gives PathArt strips; MIRRORED gives DuplicatedArt, the artwork copied
// and mirrored into the bleed; DUPLICATED gives RenderedArt, an edge sliver rasterized and
// stretched across the bleed (the stretched edge). Marks are LineArt, grommets PlacedPDFArt.

#include <ostream>
#include <vector>

#include "TELVAR_Color.h"
#include "TELVAR_Geometry.h"
#include "TELVAR_RefCountedPtr.h"

namespace telvar_fl {

class GeneratedArt {
 public:
  virtual ~GeneratedArt();
  virtual Rect BBox() const = 0;
  // False for pieces of another kind; otherwise the kind's own tolerant comparison.
  virtual bool operator==(const GeneratedArt& other) const = 0;
  virtual bool operator!=(const GeneratedArt& other) const = 0;
  // One line of diagnostics, without a line end.
  virtual std::ostream& StreamOut(std::ostream& os) const = 0;
  virtual std::wostream& StreamOut(std::wostream& os) const = 0;
};

// A filled rectangle without stroke (coloured bleed).
class PathArt : public GeneratedArt {
 public:
  PathArt(const Rect& rectangle, const telvar_fl::Color& fillColor);

  Rect BBox() const override;
  bool operator==(const GeneratedArt& other) const override;
  bool operator!=(const GeneratedArt& other) const override;
  std::ostream& StreamOut(std::ostream& os) const override;
  std::wostream& StreamOut(std::wostream& os) const override;

  virtual telvar_fl::Color FillColor() const;
  // Compares the rectangles only.
  virtual bool operator==(const PathArt& other) const;
  virtual bool operator!=(const PathArt& other) const;

 private:
  Rect m_rectangle;
  telvar_fl::Color m_fillColor;
};

// A straight line of a given thickness (trim, fold and corner marks).
class LineArt : public GeneratedArt {
 public:
  LineArt(const Point& point1, const Point& point2, double thickness, const telvar_fl::Color& color);

  Rect BBox() const override;
  bool operator==(const GeneratedArt& other) const override;
  bool operator!=(const GeneratedArt& other) const override;
  std::ostream& StreamOut(std::ostream& os) const override;
  std::wostream& StreamOut(std::wostream& os) const override;

  virtual Point Point1() const;
  virtual Point Point2() const;
  virtual double Thickness() const;
  virtual telvar_fl::Color FillColor() const;
  // Compares the end points only.
  virtual bool operator==(const LineArt& other) const;
  virtual bool operator!=(const LineArt& other) const;

 private:
  Point m_point1;
  Point m_point2;
  double m_thickness;
  telvar_fl::Color m_color;
};

// One grommet symbol; the matrix maps the unit square onto the grommet's square.
class PlacedPDFArt : public GeneratedArt {
 public:
  PlacedPDFArt(const Matrix& transformation, telvar_fl::Color color);

  Rect BBox() const override;
  bool operator==(const GeneratedArt& other) const override;
  bool operator!=(const GeneratedArt& other) const override;
  std::ostream& StreamOut(std::ostream& os) const override;
  std::wostream& StreamOut(std::wostream& os) const override;

  virtual telvar_fl::Color Color() const;
  virtual const Matrix& Transformation() const;
  // Compares the matrices only.
  virtual bool operator==(const PlacedPDFArt& other) const;
  virtual bool operator!=(const PlacedPDFArt& other) const;

 private:
  Matrix m_transformation;
  telvar_fl::Color m_color;
};

// A sliver of artwork to rasterize at the resolution and stretch across the bleed by the matrix;
// the render box is the destination strip's size in pixels.
class RenderedArt : public GeneratedArt {
 public:
  RenderedArt(const Rect& captureBox, const Rect& renderBox, const Matrix& transformation,
              const double& resolution);

  Rect BBox() const override;
  bool operator==(const GeneratedArt& other) const override;
  bool operator!=(const GeneratedArt& other) const override;
  std::ostream& StreamOut(std::ostream& os) const override;
  std::wostream& StreamOut(std::wostream& os) const override;

  virtual const Rect& CaptureBox() const;
  virtual const Rect& RenderBox() const;
  virtual const Matrix& Transformation() const;
  virtual double Resolution() const;
  virtual bool operator==(const RenderedArt& other) const;
  virtual bool operator!=(const RenderedArt& other) const;

 private:
  Rect m_captureBox;
  Rect m_renderBox;
  Matrix m_transformation;
  double m_resolution;
};

// A band of artwork copied, clipped to the capture box and mirrored into the bleed by the matrix.
class DuplicatedArt : public GeneratedArt {
 public:
  DuplicatedArt(const Rect& captureBox, const Matrix& transformation, const double& resolution,
                bool rasterize);

  Rect BBox() const override;
  bool operator==(const GeneratedArt& other) const override;
  bool operator!=(const GeneratedArt& other) const override;
  std::ostream& StreamOut(std::ostream& os) const override;
  std::wostream& StreamOut(std::wostream& os) const override;

  virtual const Rect& CaptureBox() const;
  virtual const Matrix& Transformation() const;
  virtual double Resolution() const;
  virtual bool Rasterize() const;
  // The rasterize flag does not take part.
  virtual bool operator==(const DuplicatedArt& other) const;
  virtual bool operator!=(const DuplicatedArt& other) const;

 private:
  Rect m_captureBox;
  Matrix m_transformation;
  double m_resolution;
  double m_rasterize; // 1.0 or 0.0
};

typedef std::vector<RefCountedPtr<GeneratedArt> > GeneratedArtSequence;

} // namespace telvar_fl
