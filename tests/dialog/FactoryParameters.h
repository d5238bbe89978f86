// The parameters the menu command hands the dialog before any saved default: the factory values
// of the host's language over a trim box of the given size.
#pragma once

#include <string>

#include "TELVAR_FinishingParameters.h"

namespace dialog_test {

inline telvar_fl::FinishingParameters FactoryParameters(const std::string& language, double widthPoints,
                                                        double heightPoints) {
  const bool english = language == "en";
  const double offset = english ? 72.0 : 40.0 / 25.4 * 72.0;
  const double size = english ? 27.0 : 12.0 / 25.4 * 72.0;
  const double spacing = english ? 864.0 : 1000.0 / 25.4 * 72.0;
  const double inset = english ? 36.0 : 20.0 / 25.4 * 72.0;
  telvar_fl::FinishingParameters p;
  p.bleed.TopOffset = p.bleed.BottomOffset = p.bleed.LeftOffset = p.bleed.RightOffset = offset;
  p.grommet.Size = size;
  for (auto* side : {&p.grommet.Top, &p.grommet.Bottom, &p.grommet.Left, &p.grommet.Right})
    side->spacing = spacing;
  p.grommet.TopInset = p.grommet.BottomInset = p.grommet.LeftInset = p.grommet.RightInset = inset;
  p.width = widthPoints;
  p.height = heightPoints;
  return p;
}

} // namespace dialog_test
