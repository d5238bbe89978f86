/*
 * Turns a trim rectangle and finishing parameters into an ordered list of art pieces: bleed first,
 * then trim, fold and corner marks, then grommets. GenerateArt works from a cleaned copy of the
 * parameters and passes one output list through the generators, which only append to it. The bleed
 * and mark generators recompute the bleed rectangle E from the same trim and offsets, so their
 * edges agree without shared state. Nothing is drawn here; the list only describes the pieces.
 */
#include "TELVAR_FinishingEngine.h"

#include <cmath>
#include <vector>

#include "TELVAR_GrommetPlacementFunctions.h"

namespace telvar_fl {

namespace {

const double kMirroredResolution = 300.0;
// This resolution, the sliver thickness and the render box factor belong together: at 288 pixels
// per inch a sliver of 0.25 point is exactly one pixel (0.25 / 72 * 288 = 1), and 288 / 72 is the
// factor 4. Changing one alone breaks the strip arithmetic in AppendStrip and Stretch.
const double kDuplicatedResolution = 288.0;
const double kSliverThickness = 0.25;
const double kRenderBoxFactor = 4.0;
const double kPointsPerInch = 72.0;
const double kMarkThickness = 0.25;

// A non-finite length would carry NaN or infinity into every piece built from it.
double FiniteOr0(double length) {
  return std::isfinite(length) ? length : 0.0;
}

// The parameters as the generators see them: every non-finite length counts as 0.
FinishingParameters Sanitized(const FinishingParameters& params) {
  // Works on a copy, so the caller's settings stay as given. Negative lengths pass through
  // unchanged. The scale is not handled here because 0 is no usable divisor; MarkThickness
  // substitutes 1.
  FinishingParameters p(params);
  BleedParameters& b = p.bleed;
  b.LeftOffset = FiniteOr0(b.LeftOffset);
  b.BottomOffset = FiniteOr0(b.BottomOffset);
  b.RightOffset = FiniteOr0(b.RightOffset);
  b.TopOffset = FiniteOr0(b.TopOffset);
  GrommetMarkParameters& g = p.grommet;
  g.Size = FiniteOr0(g.Size);
  g.TopInset = FiniteOr0(g.TopInset);
  g.BottomInset = FiniteOr0(g.BottomInset);
  g.LeftInset = FiniteOr0(g.LeftInset);
  g.RightInset = FiniteOr0(g.RightInset);
  for (GrommetMarkParameters::GrommetPlacement* side : {&g.Top, &g.Bottom, &g.Left, &g.Right}) {
    side->spacing = FiniteOr0(side->spacing);
  }
  return p;
}

void Append(GeneratedArtSequence* out, GeneratedArt* piece) {
  RefCountedPtr<GeneratedArt> pointer(piece);
  out->push_back(pointer);
}

Rect FromCornerAndSize(double left, double bottom, double width, double height) {
  return Rect(Point(left, bottom), Point(left + width, bottom + height));
}

// How far E reaches past the trim on each side. With a trim from x = 0 to 100 and E from -9 to
// 100, left is 9 and right is 0; users of these widths skip a side that is not above 0.
struct SideWidths {
  SideWidths(const Rect& trim, const Rect& e)
      : left(trim.Left() - e.Left()),
        right(e.Right() - trim.Right()),
        bottom(trim.Bottom() - e.Bottom()),
        top(e.Top() - trim.Top()) {}
  double left;
  double right;
  double bottom;
  double top;
};

// The mark thickness divides by the scale; a scale that is not a finite number above zero (no
// valid input: the dialog offers 1 to 36) counts as 1.
double MarkThickness(double scale) {
  if (!std::isfinite(scale) || !(scale > 0.0)) scale = 1.0;
  return kMarkThickness / scale;
}

// ---- bleed

void GenerateColoredBleed(const Rect& trim, const BleedParameters& bleed, GeneratedArtSequence* out) {
  const Rect e = BleedRect(trim, bleed);
  if (Near(e, trim)) return;
  const SideWidths w(trim, e);
  const double fullHeight = e.Top() - e.Bottom();
  const double fullWidth = e.Right() - e.Left();
  // Left and right rectangles take E's full height, top and bottom its full width, so no corner is
  // left open. Where two adjoining sides have bleed, their rectangles overlap there in the same
  // colour.
  if (w.left > 0)
    Append(out, new PathArt(FromCornerAndSize(e.Left(), e.Bottom(), w.left, fullHeight), bleed.FillColor));
  if (w.right > 0)
    Append(out,
           new PathArt(FromCornerAndSize(trim.Right(), e.Bottom(), w.right, fullHeight), bleed.FillColor));
  if (w.bottom > 0)
    Append(out, new PathArt(FromCornerAndSize(e.Left(), e.Bottom(), fullWidth, w.bottom), bleed.FillColor));
  if (w.top > 0)
    Append(out, new PathArt(FromCornerAndSize(e.Left(), trim.Top(), fullWidth, w.top), bleed.FillColor));
}

// A reflection through c: translate c to the origin, scale, translate back.
Matrix Reflection(const Point& c, double sx, double sy) {
  // The point c stays fixed, which depends on the order of the steps: with c.x = 10 and sx = -1, x
  // = 13 becomes 3, then -3, then 7.
  Matrix m;
  m.ConcatByTranslation(-c.x, -c.y);
  m.ConcatByScale(sx, sy);
  m.ConcatByTranslation(c.x, c.y);
  return m;
}

// Each side takes the band just inside the trim edge, as wide as the bleed, and flips it over that
// edge: with the trim's left at 0 and a bleed of 9, x from 0 to 9 lands on 0 to -9.
void GenerateMirroredBleed(const Rect& trim, const BleedParameters& bleed, GeneratedArtSequence* out) {
  const Rect e = BleedRect(trim, bleed);
  if (Near(e, trim)) return;
  const SideWidths w(trim, e);
  const bool rasterize = bleed.Rasterize && bleed.FillStyle == BleedParameters::MIRRORED;

  const double l = trim.Left();
  const double b = trim.Bottom();
  const double r = trim.Right();
  const double t = trim.Top();
  auto add = [&](const Rect& capture, const Point& c, double sx, double sy) {
    Append(out, new DuplicatedArt(capture, Reflection(c, sx, sy), kMirroredResolution, rasterize));
  };
  // Capture boxes are not clamped to the trim: a bleed wider than the trim reaches past it.
  if (w.left > 0) add(Rect(Point(l, b), Point(l + w.left, t)), Point(l, b), -1, 1);
  if (w.right > 0) add(Rect(Point(r - w.right, b), Point(r, t)), Point(r, b), -1, 1);
  if (w.bottom > 0) {
    add(Rect(Point(l, b), Point(r, b + w.bottom)), Point(l, b), 1, -1);
    // The side bands are only as long as the trim, so the corner needs its own piece, flipped in
    // both axes about the trim corner: (l + 2, b + 3) lands on (l - 2, b - 3).
    if (w.left > 0) add(Rect(Point(l, b), Point(l + w.left, b + w.bottom)), Point(l, b), -1, -1);
    if (w.right > 0) add(Rect(Point(r - w.right, b), Point(r, b + w.bottom)), Point(r, b), -1, -1);
  }
  if (w.top > 0) {
    add(Rect(Point(l, t - w.top), Point(r, t)), Point(l, t), 1, -1);
    if (w.left > 0) add(Rect(Point(l, t - w.top), Point(l + w.left, t)), Point(l, t), -1, -1);
    if (w.right > 0) add(Rect(Point(r - w.right, t - w.top), Point(r, t)), Point(r, t), -1, -1);
  }
}

// Describes one strip stretched from a sliver of the edge; tx and ty are the strip's top left
// corner. For a left strip 9 wide and 100 high the render box is 36 by 400, and the matrix scales
// x by 0.25 * 36 = 9 and y by 0.25, so one sliver pixel becomes 9 points wide and 400 rows cover
// 100 points.
void AppendStrip(GeneratedArtSequence* out, const Rect& capture, double width, double height, double scaleX,
                 double scaleY, double tx, double ty) {
  Rect render(Point(0, 0), Point(0, 0));
  render.SetNormalized(Point(0, 0), Point(kRenderBoxFactor * width, kRenderBoxFactor * height));
  Matrix m;
  m.ConcatByScale(kSliverThickness, kSliverThickness);
  m.ConcatByScale(scaleX, scaleY);
  m.ConcatByTranslation(tx, ty);
  Append(out, new RenderedArt(capture, render, m, kDuplicatedResolution));
}

double Stretch(double width) {
  return width / kPointsPerInch * kDuplicatedResolution;
}

void GenerateDuplicatedBleed(const Rect& trim, const BleedParameters& bleed, GeneratedArtSequence* out) {
  const Rect e = BleedRect(trim, bleed);
  if (Near(e, trim)) return;
  const SideWidths w(trim, e);
  const double trimWidth = trim.Right() - trim.Left();
  const double trimHeight = trim.Top() - trim.Bottom();
  const double bleedWidth = e.Right() - e.Left();

  if (w.left > 0) {
    AppendStrip(out, FromCornerAndSize(trim.Left(), trim.Bottom(), kSliverThickness, trimHeight), w.left,
                trimHeight, Stretch(w.left), 1, trim.Left() - w.left, trim.Bottom() + trimHeight);
  }
  if (w.right > 0) {
    AppendStrip(
        out, FromCornerAndSize(trim.Right() - kSliverThickness, trim.Bottom(), kSliverThickness, trimHeight),
        w.right, trimHeight, Stretch(w.right), 1, trim.Left() + trimWidth, trim.Bottom() + trimHeight);
  }
  if (w.bottom > 0) {
    // Corners have no pieces of their own: the top and bottom slivers run the full width of E,
    // over the ground of the side strips, which come earlier in the list.
    AppendStrip(out, FromCornerAndSize(e.Left(), trim.Bottom(), bleedWidth, kSliverThickness), bleedWidth,
                w.bottom, 1, Stretch(w.bottom), e.Left(), trim.Bottom());
  }
  if (w.top > 0) {
    AppendStrip(out, FromCornerAndSize(e.Left(), trim.Top() - kSliverThickness, bleedWidth, kSliverThickness),
                bleedWidth, w.top, 1, Stretch(w.top), e.Left(), e.Top());
  }
}

void GenerateBleed(const Rect& trim, const BleedParameters& bleed, GeneratedArtSequence* out) {
  if (!BleedActive(bleed)) return;
  switch (bleed.FillStyle) {
    case BleedParameters::MIRRORED:
      GenerateMirroredBleed(trim, bleed, out);
      break;
    case BleedParameters::DUPLICATED:
      GenerateDuplicatedBleed(trim, bleed, out);
      break;
    case BleedParameters::COLORED:
      GenerateColoredBleed(trim, bleed, out);
      break;
    default: // NONE, and values outside the known styles
      break;
  }
}

// ---- marks

void AppendLine(GeneratedArtSequence* out, const Point& p1, const Point& p2, double thickness,
                const telvar_fl::Color& color) {
  Append(out, new LineArt(p1, p2, thickness, color));
}

void GenerateTrimMarks(const Rect& trim, const FinishingParameters& params, GeneratedArtSequence* out) {
  const BleedParameters bleed(params.bleed);
  if (!BleedActive(bleed) || !bleed.AddTrimMarks) return;
  const double t = MarkThickness(params.scale);
  // Lines are centred half a thickness inside E, so the stroke's outer edge falls on E: at scale 1
  // and e.Top() = 109 the line runs at 108.875 and covers 108.75 to 109.
  const double h = t * 0.5;
  // No unchanged test and no per-side condition: the outline of E is always drawn.
  const Rect e = BleedRect(trim, bleed);
  const telvar_fl::Color& c = bleed.FillColor;
  AppendLine(out, Point(e.Left(), e.Top() - h), Point(e.Right(), e.Top() - h), t, c);
  AppendLine(out, Point(e.Right() - h, e.Top()), Point(e.Right() - h, e.Bottom()), t, c);
  AppendLine(out, Point(e.Left(), e.Bottom() + h), Point(e.Right(), e.Bottom() + h), t, c);
  AppendLine(out, Point(e.Left() + h, e.Top()), Point(e.Left() + h, e.Bottom()), t, c);
}

void GenerateFoldMarks(const Rect& trim, const FinishingParameters& params, GeneratedArtSequence* out) {
  const BleedParameters bleed(params.bleed);
  if (!BleedActive(bleed) || !bleed.AddFoldMarks) return;
  const Rect e = BleedRect(trim, bleed);
  if (Near(e, trim)) return;
  const SideWidths w(trim, e);
  const double t = MarkThickness(params.scale);
  const double h = t * 0.5;
  const telvar_fl::Color& c = bleed.FillColor;
  // Fold lines shift outward instead, so the stroke lies in the bleed and only touches the trim:
  // with trim.Top() = 100 and scale 1 it covers 100 to 100.25.
  if (w.top > 0) AppendLine(out, Point(e.Left(), trim.Top() + h), Point(e.Right(), trim.Top() + h), t, c);
  if (w.bottom > 0)
    AppendLine(out, Point(e.Left(), trim.Bottom() - h), Point(e.Right(), trim.Bottom() - h), t, c);
  if (w.left > 0) AppendLine(out, Point(trim.Left() - h, e.Top()), Point(trim.Left() - h, e.Bottom()), t, c);
  if (w.right > 0)
    AppendLine(out, Point(trim.Right() + h, e.Top()), Point(trim.Right() + h, e.Bottom()), t, c);
}

// A corner gets its mark only when both adjoining sides have bleed. With the trim corner at (0,
// 100), left 9 and top 18, the line runs from (-9, 91) to (18, 118); each end moves equally in x
// and y, so unequal widths keep the angle.
void GenerateCornerMarks(const Rect& trim, const FinishingParameters& params, GeneratedArtSequence* out) {
  const BleedParameters bleed(params.bleed);
  if (!BleedActive(bleed) || !bleed.AddCornerMarks) return;
  const Rect e = BleedRect(trim, bleed);
  if (Near(e, trim)) return;
  const SideWidths w(trim, e);
  const double t = MarkThickness(params.scale);
  const telvar_fl::Color& c = bleed.FillColor;
  // Diagonals at 45 degrees from the vertical bleed edge through the trim corner.
  if (w.top > 0 && w.left > 0)
    AppendLine(out, Point(e.Left(), trim.Top() - w.left), Point(trim.Left() + w.top, e.Top()), t, c);
  if (w.top > 0 && w.right > 0)
    AppendLine(out, Point(e.Right(), trim.Top() - w.right), Point(trim.Right() - w.top, e.Top()), t, c);
  if (w.bottom > 0 && w.left > 0)
    AppendLine(out, Point(e.Left(), trim.Bottom() + w.left), Point(trim.Left() + w.bottom, e.Bottom()), t, c);
  if (w.bottom > 0 && w.right > 0)
    AppendLine(out, Point(e.Right(), trim.Bottom() + w.right), Point(trim.Right() - w.bottom, e.Bottom()), t,
               c);
}

// ---- grommets

void GeneratePlacedPDF(const Point& centre, double size, telvar_fl::Color colour, GeneratedArtSequence* out) {
  // The art is scaled as a unit square, then moved so that its middle sits on the centre: size 36
  // at (100, 50) gives an offset of (82, 32). Scaling last would multiply the offset too.
  Matrix m;
  m.ConcatByScale(size, size);
  m.ConcatByTranslation(centre.x - size * 0.5, centre.y - size * 0.5);
  Append(out, new PlacedPDFArt(m, colour));
}

void InteriorPositions(const GrommetMarkParameters::GrommetPlacement& side, double start, double end,
                       std::vector<double>* positions) {
  // Asks only for centres between the ends, since the caller places the end grommets itself: a
  // number of 5 asks for 3. A style that is neither leaves the list untouched.
  if (side.style == GrommetMarkParameters::SPACING) {
    ComputeGrommetCentersBySpacing(start, end, side.spacing, positions);
  } else if (side.style == GrommetMarkParameters::NUMBER) {
    // The number counts the two end grommets; below 2 there is no interior to fill.
    if (side.number >= 2) ComputeGrommetCentersByNumber(start, end, side.number - 2, positions);
  }
}

void GenerateGrommetMarks(const Rect& trim, const GrommetMarkParameters& grommet, GeneratedArtSequence* out) {
  const bool top = grommet.Top.add;
  const bool bottom = grommet.Bottom.add;
  const bool left = grommet.Left.add;
  const bool right = grommet.Right.add;
  if (!top && !bottom && !left && !right) return;

  Rect inset(trim);
  inset.Expand(-grommet.LeftInset, -grommet.BottomInset, -grommet.RightInset, -grommet.TopInset);
  const double il = inset.Left();
  const double ib = inset.Bottom();
  const double ir = inset.Right();
  const double it = inset.Top();

  // The line each row sits on.
  double topY = it;
  double bottomY = ib;
  double leftX = il;
  double rightX = ir;
  if (grommet.Reverse) {
    // Twice the inset carries the row from inside the trim edge to the same distance outside it:
    // with the edge at 100 and an inset of 6, 94 becomes 106.
    topY = it + 2 * grommet.TopInset;
    bottomY = ib - 2 * grommet.BottomInset;
    leftX = il - 2 * grommet.LeftInset;
    rightX = ir + 2 * grommet.RightInset;
  }

  const double size = grommet.Size;
  auto place = [&](double x, double y) { GeneratePlacedPDF(Point(x, y), size, grommet.Color, out); };

  if (!grommet.Reverse) {
    // Neighbouring rows share their corner grommet.
    if (top || left) place(il, it);
    if (top || right) place(ir, it);
    if (bottom || left) place(il, ib);
    if (bottom || right) place(ir, ib);
  } else {
    // With insets above zero, reversed rows no longer share corner points, so each side places
    // both of its own ends.
    if (top) {
      place(il, topY);
      place(ir, topY);
    }
    if (bottom) {
      place(il, bottomY);
      place(ir, bottomY);
    }
    if (left) {
      place(leftX, it);
      place(leftX, ib);
    }
    if (right) {
      place(rightX, it);
      place(rightX, ib);
    }
  }

  std::vector<double> positions;
  if (top) {
    positions.clear();
    InteriorPositions(grommet.Top, il, ir, &positions);
    for (double x : positions) place(x, topY);
  }
  if (bottom) {
    // The four rows share this list, and InteriorPositions may add nothing, so without clearing it
    // the previous row's centres would be placed again on this line.
    positions.clear();
    InteriorPositions(grommet.Bottom, il, ir, &positions);
    for (double x : positions) place(x, bottomY);
  }
  if (left) {
    positions.clear();
    InteriorPositions(grommet.Left, ib, it, &positions);
    for (double y : positions) place(leftX, y);
  }
  if (right) {
    positions.clear();
    InteriorPositions(grommet.Right, ib, it, &positions);
    for (double y : positions) place(rightX, y);
  }
}

} // namespace

void GenerateArt(const Rect& trim, const FinishingParameters& given, GeneratedArtSequence* out,
                 ProgressCallback* progress) {
  const FinishingParameters params = Sanitized(given);
  if (progress) progress->UpdateProgress(0.0);
  // Pieces are appended and `out` is not cleared first. CreateArtSequence keeps the list's order,
  // so marks are made after the bleed they lie on.
  GenerateBleed(trim, params.bleed, out);
  if (progress) progress->UpdateProgress(0.8);
  GenerateTrimMarks(trim, params, out);
  GenerateFoldMarks(trim, params, out);
  GenerateCornerMarks(trim, params, out);
  GenerateGrommetMarks(trim, params.grommet, out);
  if (progress) progress->UpdateProgress(1.0);
}

} // namespace telvar_fl
