// The host's colour picker (Paint Style function 25): a Qt colour dialog over the starting colour,
// or the answer a test scripted (platform/qt/include/ColorPicker.h).
#include <algorithm>

#include <ColorPicker.h>

#include "DocumentSuites.h"
#include "suites/PaintStyleSuite.h"

namespace edgehost {
namespace {

int Channel(double c) {
  return static_cast<int>(std::clamp(c, 0.0, 1.0) * 255.0 + 0.5);
}

// The starting colour as the document shows it; a paint that is no plain colour, or a custom colour
// the document does not know, starts from white.
QColor StartingColor(const AIColor& color) {
  Color start;
  if (FromHostColor(color, start) == kNoErr) {
    if (const auto rgb = displayRGB(start, CurrentDocument()))
      return QColor(Channel((*rgb)[0]), Channel((*rgb)[1]), Channel((*rgb)[2]));
  }
  return QColor(255, 255, 255);
}

AIReal Real(double v) {
  return static_cast<AIReal>(v);
}

ASBoolean DisplayColorPicker(AIColor* color) {
  Note(kAIPaintStyleSuite, 25);
  if (color == nullptr) return false;
  const color_picker::Answer answer =
      color_picker::Pick(StartingColor(*color), QStringLiteral("Color Picker"));
  AIColor chosen{};
  switch (answer.kind) {
    case color_picker::Answer::Cancelled:
      return false;
    case color_picker::Answer::Rgb:
      chosen.kind = kThreeColor;
      chosen.c.rgb = {Real(answer.values[0]), Real(answer.values[1]), Real(answer.values[2])};
      break;
    case color_picker::Answer::Gray:
      chosen.kind = kGrayColor;
      chosen.c.g.gray = Real(answer.values[0]);
      break;
    case color_picker::Answer::Cmyk:
      chosen.kind = kFourColor;
      chosen.c.f = {Real(answer.values[0]), Real(answer.values[1]), Real(answer.values[2]),
                    Real(answer.values[3])};
      break;
    case color_picker::Answer::Custom:
      // A name the document does not define cannot be picked: the user is taken to have cancelled.
      if (!CurrentDocument() || !CurrentDocument()->findCustomColor(answer.name)) return false;
      chosen.kind = kCustomColor;
      chosen.c.c.color = CustomColorHandle(answer.name);
      chosen.c.c.tint = Real(answer.values[0]);
      break;
    case color_picker::Answer::Pattern:
      chosen.kind = kPattern;
      break;
    case color_picker::Answer::Gradient:
      chosen.kind = kGradient;
      break;
    case color_picker::Answer::None:
      chosen.kind = kNoneColor;
      break;
  }
  *color = chosen;
  return true;
}

} // namespace
} // namespace edgehost

EDGEHOST_SUITE(AIPaintStyleSuite, kAIPaintStyleSuite) {
  suite.DisplayColorPicker = edgehost::DisplayColorPicker;
}
