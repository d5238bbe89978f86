// The host's colour picker (Paint Style function 25): a Qt colour dialog over the starting colour,
// or the answer a test scripted (platform/qt/include/ColorPicker.h).
#include <algorithm>

#include <ColorPicker.h>

#include "edgehost/SuiteImpl.h"
#include "suites/PaintStyleSuite.h"

namespace {

int Channel(double c) { return static_cast<int>(std::clamp(c, 0.0, 1.0) * 255.0 + 0.5); }

// The starting colour as the dialog shows it: gray as a level of light, CMYK by the naive
// conversion; any other paint starts from white.
QColor StartingColor(const AIColor& color)
{
  switch (color.kind) {
  case kGrayColor: {
    const int g = Channel(color.c.g.gray);
    return QColor(g, g, g);
  }
  case kThreeColor:
    return QColor(Channel(color.c.rgb.red), Channel(color.c.rgb.green), Channel(color.c.rgb.blue));
  case kFourColor: {
    const double k = 1.0 - color.c.f.black;
    return QColor(Channel((1.0 - color.c.f.cyan) * k), Channel((1.0 - color.c.f.magenta) * k),
                  Channel((1.0 - color.c.f.yellow) * k));
  }
  default:
    return QColor(255, 255, 255);
  }
}

AIReal Real(double v) { return static_cast<AIReal>(v); }

ASBoolean DisplayColorPicker(AIColor* color)
{
  edgehost::Note(kAIPaintStyleSuite, 25);
  if (color == nullptr)
    return false;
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
    chosen.c.f = {Real(answer.values[0]), Real(answer.values[1]), Real(answer.values[2]), Real(answer.values[3])};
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

EDGEHOST_SUITE(AIPaintStyleSuite, kAIPaintStyleSuite) { suite.DisplayColorPicker = DisplayColorPicker; }
