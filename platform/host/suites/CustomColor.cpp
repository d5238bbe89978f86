// The document's custom colours by name, and their process values at a tint.
#include "DocumentSuites.h"
#include "suites/CustomColorSuite.h"

namespace edgehost {
namespace {

AIErr GetCustomColorName(AICustomColorHandle color, ai::UnicodeString& name) {
  EDGEHOST_ENTER(kAICustomColorSuite, 4);
  const CustomColor* c = CustomColorOf(color);
  if (AIErr e = CheckHandle(color, c)) return e;
  return SetStringText(name, c->name);
}

AIErr GetCustomColorByName(const ai::UnicodeString& name, AICustomColorHandle* color) {
  EDGEHOST_ENTER(kAICustomColorSuite, 8);
  Document* doc = CurrentDocument();
  if (!doc) return kCantHappenErr;
  if (!color) return kBadParameterErr;
  const CustomColor* c = doc->findCustomColor(StringText(name));
  if (!c) return kBadParameterErr; // no colour of that name: the handle is left as it was
  *color = CustomColorHandle(c->name);
  return kNoErr;
}

// Ink colours scale toward no ink, RGB and gray (levels of light) toward white.
AIErr GetCustomColorTintedProcess(AICustomColorHandle color, AIReal tint, int32_t* space, AIReal values[4]) {
  EDGEHOST_ENTER(kAICustomColorSuite, 16);
  if (!space || !values) return kBadParameterErr;
  const CustomColor* c = CustomColorOf(color);
  if (!c) {
    // Still a defined answer for a caller that does not look at the code: black.
    *space = kAIColorConvGraySpace;
    values[0] = values[1] = values[2] = values[3] = 0;
    return color ? kStaleHandleErr : kBadParameterErr;
  }
  const Color& p = c->process;
  double t = tint;
  values[0] = values[1] = values[2] = values[3] = 0;
  switch (p.kind) {
    case ColorKind::CMYK:
      *space = kAIColorConvCMYKSpace;
      for (int i = 0; i < 4; ++i) values[i] = static_cast<AIReal>(p.v[i] * t);
      break;
    case ColorKind::RGB:
      *space = kAIColorConvRGBSpace;
      for (int i = 0; i < 3; ++i) values[i] = static_cast<AIReal>(1 - t * (1 - p.v[i]));
      break;
    case ColorKind::Gray:
      *space = kAIColorConvGraySpace;
      values[0] = static_cast<AIReal>(1 - t * (1 - p.v[0]));
      break;
    default:
      *space = kAIColorConvGraySpace;
      return kCantHappenErr;
  }
  return kNoErr;
}

} // namespace
} // namespace edgehost

EDGEHOST_SUITE(AICustomColorSuite, kAICustomColorSuite) {
  using namespace edgehost;
  suite.GetCustomColorName = GetCustomColorName;
  suite.GetCustomColorByName = GetCustomColorByName;
  suite.GetCustomColorTintedProcess = GetCustomColorTintedProcess;
}
