// Conversion between gray, RGB and CMYK, by the same naive formulas the rendering uses.
#include <algorithm>

#include "DocumentSuites.h"
#include "suites/ColorConversionSuite.h"

namespace edgehost {
namespace {

// The number of values a colour in this space takes, and so the least length of the array a caller
// passes for it. Zero stands for an unsupported space, which ConvertSampleColor refuses before it
// touches either array.
int ValueCount(AIColorConversionSpace space) {
  switch (space) {
    case kAIColorConvGraySpace:
      return 1;
    case kAIColorConvRGBSpace:
      return 3;
    case kAIColorConvCMYKSpace:
      return 4;
    default:
      return 0;
  }
}

AIErr ConvertSampleColor(AIColorConversionSpace srcSpace, const AISampleComponent* srcColor,
                         AIColorConversionSpace dstSpace, AISampleComponent* dstColor,
                         const AIColorConvertOptions* options, ASBoolean* inGamut) {
  EDGEHOST_ENTER(kAIColorConversionSuite, 2);
  if (!srcColor || !dstColor || !ValueCount(srcSpace) || !ValueCount(dstSpace)) return kBadParameterErr;
  // Through RGB: gray is a level of light, CMYK is ink over white.
  double r, g, b;
  const AISampleComponent* s = srcColor;
  if (srcSpace == kAIColorConvGraySpace) {
    r = g = b = s[0];
  } else if (srcSpace == kAIColorConvRGBSpace) {
    r = s[0], g = s[1], b = s[2];
  } else {
    // Each ink takes away its share of the light and black dims all three channels. Inks 0.5, 0, 0
    // with black 0.2 give r = 0.5 * 0.8 = 0.4 and g = b = 0.8.
    r = (1.0 - s[0]) * (1.0 - s[3]);
    g = (1.0 - s[1]) * (1.0 - s[3]);
    b = (1.0 - s[2]) * (1.0 - s[3]);
  }
  if (dstSpace == kAIColorConvRGBSpace) {
    dstColor[0] = static_cast<AIReal>(r);
    dstColor[1] = static_cast<AIReal>(g);
    dstColor[2] = static_cast<AIReal>(b);
  } else if (dstSpace == kAIColorConvGraySpace) {
    // Gray to gray takes the value itself, so the weighted sum cannot round it. Pure red (1, 0, 0)
    // becomes 0.3.
    dstColor[0] =
        static_cast<AIReal>(srcSpace == kAIColorConvGraySpace ? s[0] : 0.3 * r + 0.59 * g + 0.11 * b);
  } else if (srcSpace == kAIColorConvCMYKSpace) {
    // Copied as given: a trip through RGB would lose how the darkness was split between black and
    // the other inks.
    std::copy(s, s + 4, dstColor);
  } else {
    // Black takes the darkness all three channels share, and the inks are measured against the
    // light that remains. RGB 0.8, 0.4, 0.2 gives k = 0.2, w = 0.8 and inks 0, 0.5, 0.75. For
    // black w is 0, and the test avoids a division by zero.
    double k = 1 - std::max({r, g, b});
    double w = 1 - k;
    dstColor[0] = static_cast<AIReal>(w > 0 ? (w - r) / w : 0);
    dstColor[1] = static_cast<AIReal>(w > 0 ? (w - g) / w : 0);
    dstColor[2] = static_cast<AIReal>(w > 0 ? (w - b) / w : 0);
    dstColor[3] = static_cast<AIReal>(k);
  }
  if (inGamut) *inGamut = 1;
  return kNoErr;
}

} // namespace
} // namespace edgehost

EDGEHOST_SUITE(AIColorConversionSuite, kAIColorConversionSuite) {
  suite.ConvertSampleColor = edgehost::ConvertSampleColor;
}
