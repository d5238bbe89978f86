// The host's colour record and colour-conversion values.
#pragma once

#include "sdk/Types.h"

typedef int16_t AIColorTag;
enum : int16_t {
  kGrayColor = 0,
  kFourColor = 1, // cyan, magenta, yellow, black
  kPattern = 2,
  kCustomColor = 3, // a named colour at a tint
  kGradient = 4,
  kThreeColor = 5, // red, green, blue
  kNoneColor = 6   // no paint
};

struct AIGrayColorStyle {
  AIReal gray;
};
struct AIFourColorStyle {
  AIReal cyan, magenta, yellow, black;
};
struct AIThreeColorStyle {
  AIReal red, green, blue;
};
struct AICustomColorStyle {
  AICustomColorHandle color;
  AIReal tint;
};
struct AIPatternStyle {
  AIPatternHandle pattern;
};
struct AIGradientStyle {
  AIGradientHandle gradient;
};

union AIColorUnion {
  AIGrayColorStyle g;
  AIFourColorStyle f;
  AIThreeColorStyle rgb;
  AICustomColorStyle c;
  AIPatternStyle p;
  AIGradientStyle b;
};

// A kind code followed by the values of that kind, each from 0 to 1.
struct AIColor {
  AIColorTag kind;
  AIColorUnion c;
};

// Colour spaces of the colour conversion, with 1, 3 and 4 values.
typedef int32_t AIColorConversionSpace;
enum : int32_t { kAIColorConvGraySpace = 1, kAIColorConvRGBSpace = 2, kAIColorConvCMYKSpace = 4 };
typedef AIReal AISampleComponent;

struct AIColorConvertOptions {
  int32_t purpose; // 0: the default purpose
};
