/*
 * Gives the bleed and grommet settings their starting values and answers two questions about a
 * bleed: whether it is in force, and which rectangle trim and bleed cover together. Both answers
 * pair a side's flag with its offset, so a switched-off side counts as zero whatever its offset
 * holds.
 */
#include "TELVAR_FinishingParameters.h"

namespace telvar_fl {

// The sides start switched on but with zero offsets, so BleedActive is false for a fresh object.
BleedParameters::BleedParameters()
    : AddTopBleed(true),
      AddBottomBleed(true),
      AddLeftBleed(true),
      AddRightBleed(true),
      LeftOffset(0.0),
      BottomOffset(0.0),
      RightOffset(0.0),
      TopOffset(0.0),
      FillStyle(MIRRORED),
      FillColor(telvar_fl::Color::RGB, {1.0, 1.0, 1.0}),
      AddFoldMarks(true),
      AddTrimMarks(true),
      AddCornerMarks(false),
      Locked(true),
      Rasterize(false) {}

BleedParameters::~BleedParameters() = default;

// One side is enough: top 9 and left -3, both on, still give true.
bool BleedActive(const BleedParameters& b) {
  return (b.AddTopBleed && b.TopOffset > 0.0) || (b.AddBottomBleed && b.BottomOffset > 0.0) ||
         (b.AddLeftBleed && b.LeftOffset > 0.0) || (b.AddRightBleed && b.RightOffset > 0.0);
}

Rect BleedRect(const Rect& trim, const BleedParameters& b) {
  Rect e(trim);
  // Expand takes left, bottom, right, top, not the order of the flags. Trim (0, 0)-(100, 50) with
  // left and top on at 9, bottom off at 9 and right 0 becomes (-9, 0)-(100, 59).
  e.Expand(b.AddLeftBleed ? b.LeftOffset : 0.0, b.AddBottomBleed ? b.BottomOffset : 0.0,
           b.AddRightBleed ? b.RightOffset : 0.0, b.AddTopBleed ? b.TopOffset : 0.0);
  return e;
}

GrommetMarkParameters::GrommetMarkParameters()
    : Size(20.0),
      Color(telvar_fl::Color::CMYK, {1.0, 1.0, 1.0, 1.0}),
      TopInset(0.0),
      BottomInset(0.0),
      LeftInset(0.0),
      RightInset(0.0),
      LeftRightLocked(true),
      TopBottomLocked(true),
      Top(),
      Bottom(),
      Left(),
      Right(),
      Reverse(false) {}

// A new field must be added to this list as well: the defaulted assignment picks it up by itself,
// but a copy made here would leave it default-initialized.
GrommetMarkParameters::GrommetMarkParameters(const GrommetMarkParameters& o)
    : Size(o.Size),
      Color(o.Color),
      TopInset(o.TopInset),
      BottomInset(o.BottomInset),
      LeftInset(o.LeftInset),
      RightInset(o.RightInset),
      LeftRightLocked(o.LeftRightLocked),
      TopBottomLocked(o.TopBottomLocked),
      Top(o.Top),
      Bottom(o.Bottom),
      Left(o.Left),
      Right(o.Right),
      Reverse(o.Reverse) {}

GrommetMarkParameters::~GrommetMarkParameters() = default;

FinishingParameters::~FinishingParameters() = default;

} // namespace telvar_fl
