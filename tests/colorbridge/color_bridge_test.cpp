// The colour bridge against recording stand-ins for the custom colour and colour
// conversion suites, with the host's own strings underneath.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "AITelvarColorConversion.h"
#include "EdgeloftSuites.h"
#include "ai/UnicodeString.h"
#include "edgehost/Host.h"
#include "edgetest/InProcessHost.h"

namespace {

using telvar_fl::Color;

// What the stand-in suites saw.
struct Calls {
  std::vector<std::string> lookedUp;      // names asked for by function 8
  std::vector<AICustomColorHandle> named; // handles asked for their name, function 4
  struct Tint {
    AICustomColorHandle handle;
    AIReal tint;
  };
  std::vector<Tint> tinted; // function 16
  struct Conversion {
    int32_t source;
    std::vector<AIReal> values;
    int32_t destination;
    int32_t purpose;
  };
  std::vector<Conversion> conversions; // colour conversion function 2
  // Sums the calls of all four fakes, so 0 shows that the bridge asked neither suite for anything.
  int total() const { return int(lookedUp.size() + named.size() + tinted.size() + conversions.size()); }
} gCalls;

// Turns a small number into a handle. The fakes only compare handles and never follow them, so the
// value need not point to anything.
AICustomColorHandle HandleOf(int n) {
  return reinterpret_cast<AICustomColorHandle>(static_cast<std::uintptr_t>(n));
}

// The document's custom colours: "Spot Red" is CMYK 0, 1, 1, 0, "Pale Green" RGB 0.5, 1, 0.5.
const std::map<std::string, AICustomColorHandle> kCustomColors = {{"Spot Red", HandleOf(11)},
                                                                  {"Pale Green", HandleOf(12)}};

// The reverse of FakeGetByName: searches the map by handle. The call is recorded before the
// search, so a failed one counts too. A handle that is not in the map, null included, gives an
// error and leaves name alone.
AIErr FakeGetName(AICustomColorHandle color, ai::UnicodeString& name) {
  gCalls.named.push_back(color);
  for (const auto& entry : kCustomColors)
    if (entry.second == color) {
      name = ai::UnicodeString::FromUTF8(entry.first);
      return kNoErr;
    }
  return kBadParameterErr;
}

AIErr FakeGetByName(const ai::UnicodeString& name, AICustomColorHandle* color) {
  const std::string text = name.as_UTF8();
  gCalls.lookedUp.push_back(text);
  auto found = kCustomColors.find(text);
  // An unknown name leaves *color unwritten, so the null handle the tests expect for it has to
  // come from the bridge.
  if (found == kCustomColors.end()) return kBadParameterErr;
  *color = found->second;
  return kNoErr;
}

AIErr FakeTintedProcess(AICustomColorHandle color, AIReal tint, int32_t* space, AIReal values[4]) {
  gCalls.tinted.push_back({color, tint});
  if (color == HandleOf(11)) {
    *space = kAIColorConvCMYKSpace;
    // The tint scales the inks, starting from none: Spot Red at tint 0.5 gives 0, 0.5, 0.5, 0.
    const AIReal cmyk[4] = {0.0f, tint, tint, 0.0f};
    std::memcpy(values, cmyk, sizeof(cmyk));
    return kNoErr;
  }
  if (color == HandleOf(12)) {
    *space = kAIColorConvRGBSpace;
    // In RGB an unprinted channel is 1, so red and blue fall from 1 at tint 0 to 0.5 at tint 1; a
    // tint of 0.5 gives 0.75, 1, 0.75. The fourth value only fills the array, since four are
    // copied.
    const AIReal rgb[4] = {1 - 0.5f * tint, 1.0f, 1 - 0.5f * tint, 0.0f};
    std::memcpy(values, rgb, sizeof(rgb));
    return kNoErr;
  }
  return kBadParameterErr; // fills nothing
}

// Answers recognisable values: the first source value, then 0.25 and 0.75; an RGB
// source is passed through.
AIErr FakeConvert(AIColorConversionSpace srcSpace, const AISampleComponent* src,
                  AIColorConversionSpace dstSpace, AISampleComponent* dst,
                  const AIColorConvertOptions* options, ASBoolean* inGamut) {
  // Gray has one value, RGB three, and every other space is taken to have four. The count limits
  // how much is read from src, which may hold no more than its space needs.
  const int count = srcSpace == kAIColorConvGraySpace ? 1 : srcSpace == kAIColorConvRGBSpace ? 3 : 4;
  // A purpose of -1 records a call without options, which keeps it apart from options whose
  // purpose is 0.
  gCalls.conversions.push_back(
      {srcSpace, std::vector<AIReal>(src, src + count), dstSpace, options ? options->purpose : -1});
  if (srcSpace == kAIColorConvRGBSpace) {
    for (int i = 0; i < 3; ++i) dst[i] = src[i];
  } else {
    // Passing on the first source value lets a test see that its own colour went through the
    // conversion.
    dst[0] = src[0];
    dst[1] = 0.25f;
    dst[2] = 0.75f;
  }
  *inGamut = false;
  return kNoErr;
}

// Puts the fakes in place of the two global suite pointers for the length of one test. The base
// class sets up before the pointers are saved and tears down after they are restored, so neither
// step of the host runs against the fakes.
class ColorBridge : public edgetest::InProcessHost {
 protected:
  void SetUp() override {
    gCalls = Calls();
    edgetest::InProcessHost::SetUp();
    savedCustom = sAICustomColor;
    savedConversion = sAIColorConversion;
    // Every entry not filled in below stays null, so a bridge that used another function of these
    // suites would hit a null pointer instead of passing unnoticed.
    std::memset(&custom, 0, sizeof custom);
    std::memset(&conversion, 0, sizeof conversion);
    custom.GetCustomColorName = FakeGetName;
    custom.GetCustomColorByName = FakeGetByName;
    custom.GetCustomColorTintedProcess = FakeTintedProcess;
    conversion.ConvertSampleColor = FakeConvert;
    sAICustomColor = &custom;
    sAIColorConversion = &conversion;
  }
  void TearDown() override {
    sAICustomColor = savedCustom;
    sAIColorConversion = savedConversion;
    edgetest::InProcessHost::TearDown();
  }

  AICustomColorSuite custom;
  AIColorConversionSuite conversion;
  AICustomColorSuite* savedCustom = nullptr;
  AIColorConversionSuite* savedConversion = nullptr;
};

// Widens the floats, because the bridge answers in doubles that have been through AIReal.
// double(0.3f) is not equal to 0.3, so an exact comparison needs an expectation that made the same
// trip.
std::vector<double> Floats(std::initializer_list<float> values) {
  return std::vector<double>(values.begin(), values.end());
}

// The comparisons can be exact because each double is only narrowed to the nearest float, without
// any arithmetic: 0.3 must arrive as 0.3f.
TEST_F(ColorBridge, ToAIColorWritesEachSpaceAsItsKindNarrowedButOtherwiseUnchanged) {
  const AIColor gray = telvar_fl::ToAIColor(Color(Color::GRAY, {0.3}));
  EXPECT_EQ(gray.kind, kGrayColor);
  EXPECT_EQ(gray.c.g.gray, 0.3f);

  const AIColor rgb = telvar_fl::ToAIColor(Color(Color::RGB, {0.2, 0.4, 0.6}));
  EXPECT_EQ(rgb.kind, kThreeColor);
  EXPECT_EQ(rgb.c.rgb.red, 0.2f);
  EXPECT_EQ(rgb.c.rgb.green, 0.4f);
  EXPECT_EQ(rgb.c.rgb.blue, 0.6f);

  const AIColor cmyk = telvar_fl::ToAIColor(Color(Color::CMYK, {1, 0.5, 0, 0.25}));
  EXPECT_EQ(cmyk.kind, kFourColor);
  EXPECT_EQ(cmyk.c.f.cyan, 1.0f);
  EXPECT_EQ(cmyk.c.f.magenta, 0.5f);
  EXPECT_EQ(cmyk.c.f.yellow, 0.0f);
  EXPECT_EQ(cmyk.c.f.black, 0.25f);

  // Nothing is clamped.
  const AIColor wild = telvar_fl::ToAIColor(Color(Color::RGB, {1.5, -0.25, 7}));
  EXPECT_EQ(wild.c.rgb.red, 1.5f);
  EXPECT_EQ(wild.c.rgb.green, -0.25f);
  EXPECT_EQ(wild.c.rgb.blue, 7.0f);
  EXPECT_EQ(gCalls.total(), 0) << "process colours need no host call";
}

// Goes both ways: out, the name becomes a handle through FakeGetByName; back, the handle becomes a
// name through FakeGetName. The tint travels inside the colour record.
TEST_F(ColorBridge, ACustomColourIsLookedUpByNameAndKeepsItsTint) {
  const AIColor spot = telvar_fl::ToAIColor(Color(Color::CUSTOM, {0.3}, "Spot Red"));
  EXPECT_EQ(spot.kind, kCustomColor);
  EXPECT_EQ(spot.c.c.color, HandleOf(11));
  EXPECT_EQ(spot.c.c.tint, 0.3f);
  EXPECT_EQ(gCalls.lookedUp, std::vector<std::string>{"Spot Red"});

  const Color back = telvar_fl::FromAIColor(spot);
  EXPECT_EQ(back.space, Color::CUSTOM);
  EXPECT_EQ(back.name, "Spot Red");
  EXPECT_EQ(back.components, Floats({0.3f}));

  // A name the host does not know: kind 3 with a null handle, the tint kept.
  const AIColor unknown = telvar_fl::ToAIColor(Color(Color::CUSTOM, {0.6}, "Nowhere Blue"));
  EXPECT_EQ(unknown.kind, kCustomColor);
  EXPECT_EQ(unknown.c.c.color, nullptr);
  EXPECT_EQ(unknown.c.c.tint, 0.6f);
  // ... and back: a custom colour without a name.
  const Color nameless = telvar_fl::FromAIColor(unknown);
  // FakeGetName refuses the null handle, yet the space and the tint must survive.
  EXPECT_EQ(nameless.space, Color::CUSTOM);
  EXPECT_EQ(nameless.name, "");
  EXPECT_EQ(nameless.components, Floats({0.6f}));
}

TEST_F(ColorBridge, FromAIColorReadsEveryKindAndAnswersRGBBlackForTheRest) {
  AIColor record{};
  record.kind = kGrayColor;
  record.c.g.gray = 0.75f;
  Color gray = telvar_fl::FromAIColor(record);
  EXPECT_EQ(gray.space, Color::GRAY);
  EXPECT_EQ(gray.components, Floats({0.75f}));

  // The kinds share one union, so the record is cleared before each new kind to keep values of the
  // last one from showing through.
  record = AIColor{};
  record.kind = kThreeColor;
  record.c.rgb = {0.2f, 0.4f, 0.6f};
  Color rgb = telvar_fl::FromAIColor(record);
  EXPECT_EQ(rgb.space, Color::RGB);
  EXPECT_EQ(rgb.components, Floats({0.2f, 0.4f, 0.6f}));
  EXPECT_EQ(rgb.name, "");

  record = AIColor{};
  record.kind = kFourColor;
  record.c.f = {0.1f, 0.2f, 0.3f, 0.4f};
  Color cmyk = telvar_fl::FromAIColor(record);
  EXPECT_EQ(cmyk.space, Color::CMYK);
  EXPECT_EQ(cmyk.components, Floats({0.1f, 0.2f, 0.3f, 0.4f}));

  // None of these tags carries gray, RGB, CMYK or custom values. Each must still give a complete
  // colour with three zero components, not an empty list.
  for (AIColorTag kind :
       {AIColorTag(kPattern), AIColorTag(kGradient), AIColorTag(kNoneColor), AIColorTag(42)}) {
    record = AIColor{};
    record.kind = kind;
    const Color black = telvar_fl::FromAIColor(record);
    EXPECT_EQ(black.space, Color::RGB) << kind;
    EXPECT_EQ(black.components, std::vector<double>({0, 0, 0})) << kind;
    EXPECT_EQ(black.name, "") << kind;
  }
  EXPECT_EQ(gCalls.total(), 0);
}

// Comparing with the original doubles rules out a detour through AIReal, since double(0.1f)
// differs from 0.1. The kept name points the same way: a converted colour comes back without one,
// as the next test checks.
TEST_F(ColorBridge, AnRGBColourIsAnsweredAsItIsWithoutAskingTheHost) {
  const Color named(Color::RGB, {0.1, 0.2, 0.3}, "kept");
  const Color answer = telvar_fl::GetRGBColor(named);
  EXPECT_EQ(answer.components, named.components);
  EXPECT_EQ(answer.name, "kept");
  EXPECT_EQ(answer.space, Color::RGB);
  EXPECT_EQ(gCalls.total(), 0);
}

TEST_F(ColorBridge, GetRGBColorConvertsGrayCMYKAndCustomThroughTheHost) {
  struct Case {
    Color color;
    int32_t source;
    std::vector<AIReal> values;
  };
  // The values are what the conversion must receive. Gray and CMYK go in as they are; the custom
  // colours go in already tinted, in the space FakeTintedProcess reports for them, so Pale Green
  // is passed to the conversion although it is RGB.
  const Case cases[] = {
      {Color(Color::GRAY, {0.4}), kAIColorConvGraySpace, {0.4f}},
      {Color(Color::CMYK, {0.1, 0.2, 0.3, 0.4}), kAIColorConvCMYKSpace, {0.1f, 0.2f, 0.3f, 0.4f}},
      {Color(Color::CUSTOM, {0.5}, "Spot Red"), kAIColorConvCMYKSpace, {0.0f, 0.5f, 0.5f, 0.0f}},
      {Color(Color::CUSTOM, {0.5}, "Pale Green"), kAIColorConvRGBSpace, {0.75f, 1.0f, 0.75f}},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so the count below refers to one colour, and after the loop the
    // record holds the last case alone.
    gCalls = Calls();
    const Color answer = telvar_fl::GetRGBColor(c.color);
    SCOPED_TRACE(c.color.space);
    ASSERT_EQ(gCalls.conversions.size(), 1u);
    EXPECT_EQ(gCalls.conversions[0].source, c.source);
    EXPECT_EQ(gCalls.conversions[0].values, c.values);
    EXPECT_EQ(gCalls.conversions[0].destination, kAIColorConvRGBSpace);
    EXPECT_EQ(gCalls.conversions[0].purpose, 0);
    EXPECT_EQ(answer.space, Color::RGB);
    EXPECT_EQ(answer.name, "");
    ASSERT_EQ(answer.components.size(), 3u);
    // FakeConvert hands on the first source value, so the red of the answer is that float widened
    // to double.
    EXPECT_EQ(answer.components[0], double(c.values[0]));
  }
  // The custom colour's tint reaches the host's tint-to-process call.
  ASSERT_EQ(gCalls.tinted.size(), 1u);
  // Handle 12 is Pale Green, the last of the cases.
  EXPECT_EQ(gCalls.tinted[0].handle, HandleOf(12));
  EXPECT_EQ(gCalls.tinted[0].tint, 0.5f);
}

TEST_F(ColorBridge, ACustomColourTheHostCannotResolveShowsAsBlack) {
  // Two steps fail in turn: the name lookup finds nothing, which leaves a null handle, and the
  // tint call made with that handle returns an error and fills nothing.
  const Color answer = telvar_fl::GetRGBColor(Color(Color::CUSTOM, {0.8}, "Nowhere Blue"));
  ASSERT_EQ(gCalls.tinted.size(), 1u);
  EXPECT_EQ(gCalls.tinted[0].handle, nullptr);
  EXPECT_EQ(answer.space, Color::RGB);
  EXPECT_EQ(answer.name, "");
  // For a gray or CMYK source FakeConvert would answer 0.25 and 0.75 in the last two places, so
  // three zeros show that no such result got through.
  EXPECT_EQ(answer.components, std::vector<double>({0, 0, 0}));
}

// Checks that the bridge does not read past the end of a short component list, first with one
// value of three, then with none of four.
TEST_F(ColorBridge, AColourShortOfComponentsReadsTheMissingOnesAsZero) {
  Color shortRGB(Color::RGB, {0.5});
  const AIColor rgb = telvar_fl::ToAIColor(shortRGB);
  EXPECT_EQ(rgb.c.rgb.red, 0.5f);
  EXPECT_EQ(rgb.c.rgb.green, 0.0f);
  EXPECT_EQ(rgb.c.rgb.blue, 0.0f);

  Color emptyCMYK(Color::CMYK, {});
  const AIColor cmyk = telvar_fl::ToAIColor(emptyCMYK);
  EXPECT_EQ(cmyk.kind, kFourColor);
  EXPECT_EQ(cmyk.c.f.black, 0.0f);
  const Color converted = telvar_fl::GetRGBColor(emptyCMYK);
  // The conversion must still answer a full RGB colour. Only the size is compared, as the values
  // would be the fixed ones of FakeConvert.
  EXPECT_EQ(converted.components.size(), 3u);
}

} // namespace
