#include "AITelvarColorConversion.h"

#include <cstddef>

#include "EdgeloftSuites.h"
#include "ai/UnicodeString.h"

namespace {

// A colour is meant to hold as many components as its space names. One read from
// elsewhere (saved defaults, say) may hold fewer; a missing component reads as 0
// rather than past the end of the list.
AIReal Component(const telvar_fl::Color& color, std::size_t index) {
  return index < color.components.size() ? static_cast<AIReal>(color.components[index]) : 0.0f;
}

// The host's handle of the custom colour of that name; null when the host knows no
// such colour. The host's answer code is not looked at: a failed lookup leaves null.
AICustomColorHandle CustomColorByName(const std::string& name) {
  AICustomColorHandle handle = nullptr;
  const ai::UnicodeString hostName(name, kAIPlatformCharacterEncoding);
  sAICustomColor->GetCustomColorByName(hostName, &handle);
  return handle;
}

} // namespace

namespace telvar_fl {

AIColor ToAIColor(telvar_fl::Color color) {
  AIColor result{};
  switch (color.space) {
    case telvar_fl::Color::GRAY:
      result.kind = kGrayColor;
      result.c.g.gray = Component(color, 0);
      break;
    case telvar_fl::Color::RGB:
      result.kind = kThreeColor;
      result.c.rgb.red = Component(color, 0);
      result.c.rgb.green = Component(color, 1);
      result.c.rgb.blue = Component(color, 2);
      break;
    case telvar_fl::Color::CMYK:
      result.kind = kFourColor;
      result.c.f.cyan = Component(color, 0);
      result.c.f.magenta = Component(color, 1);
      result.c.f.yellow = Component(color, 2);
      result.c.f.black = Component(color, 3);
      break;
    case telvar_fl::Color::CUSTOM:
      result.kind = kCustomColor;
      result.c.c.color = CustomColorByName(color.name);
      result.c.c.tint = Component(color, 0);
      break;
    default:
      // No space of the engine's: nothing to paint with.
      result.kind = kNoneColor;
      break;
  }
  return result;
}

telvar_fl::Color FromAIColor(AIColor color) {
  telvar_fl::Color result(telvar_fl::Color::RGB, {0.0, 0.0, 0.0});
  switch (color.kind) {
    case kGrayColor:
      result = telvar_fl::Color(telvar_fl::Color::GRAY, {color.c.g.gray});
      break;
    case kThreeColor:
      result =
          telvar_fl::Color(telvar_fl::Color::RGB, {color.c.rgb.red, color.c.rgb.green, color.c.rgb.blue});
      break;
    case kFourColor:
      result = telvar_fl::Color(telvar_fl::Color::CMYK,
                                {color.c.f.cyan, color.c.f.magenta, color.c.f.yellow, color.c.f.black});
      break;
    case kCustomColor: {
      ai::UnicodeString name;
      sAICustomColor->GetCustomColorName(color.c.c.color, name);
      result = telvar_fl::Color(telvar_fl::Color::CUSTOM, {color.c.c.tint},
                                name.getInStdString(kAIUTF8CharacterEncoding));
      break;
    }
    default:
      break;
  }
  return result;
}

telvar_fl::Color GetRGBColor(telvar_fl::Color color) {
  if (color.space == telvar_fl::Color::RGB) return color;

  // Black in RGB stands for anything the host cannot resolve: a custom colour it
  // does not know, or a space the engine does not have.
  int32_t sourceSpace = kAIColorConvRGBSpace;
  AISampleComponent source[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  switch (color.space) {
    case telvar_fl::Color::GRAY:
      sourceSpace = kAIColorConvGraySpace;
      source[0] = Component(color, 0);
      break;
    case telvar_fl::Color::CMYK:
      sourceSpace = kAIColorConvCMYKSpace;
      for (std::size_t i = 0; i < 4; ++i) source[i] = Component(color, i);
      break;
    case telvar_fl::Color::CUSTOM: {
      const AICustomColorHandle handle = CustomColorByName(color.name);
      sAICustomColor->GetCustomColorTintedProcess(handle, Component(color, 0), &sourceSpace, source);
      break;
    }
    default:
      break;
  }

  AISampleComponent rgb[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  const AIColorConvertOptions options{0};
  ASBoolean inGamut = true;
  sAIColorConversion->ConvertSampleColor(sourceSpace, source, kAIColorConvRGBSpace, rgb, &options, &inGamut);
  return telvar_fl::Color(telvar_fl::Color::RGB, {rgb[0], rgb[1], rgb[2]});
}

} // namespace telvar_fl
