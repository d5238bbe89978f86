// In-process: the action's parameter block over the host's action manager.
#include <cmath>
#include <limits>

#include "AIException.h"
#include "Edgeloft.h"
#include "EdgeloftSuites.h"
#include "IllustratorFinishingParameters.h"
#include "TELVAR_FinishingEngine.h"
#include "edgetest/InProcessHost.h"

namespace {

using edgetest::InProcessHost;

using telvar_el::IllustratorFinishingParameters;
using telvar_fl::Color;
using Grommets = telvar_fl::GrommetMarkParameters;

// Carries finishing parameters into the host's action value block and back, and checks what a
// recorded action keeps of them. Keys are consecutive numbers from 0xAAAAAAAA, so a test names a
// key by its index, as in Key(43) for the scale. Several tests fill a block, from an edited
// parameter set or by hand, build a second set from it and compare fields. The later ones make
// host calls fail or withhold the plug-in's reference, then count live host objects to see that
// what was made is deleted. The suite globals used here are filled between the base fixture's
// SetUp and TearDown.
constexpr ActionParamKeyID Key(int index) {
  return 0xAAAAAAAAu + static_cast<ActionParamKeyID>(index);
}

// Edited feeds the round trip, the failing call and the recording tests, so a value changed there
// also changes the numbers those tests expect.
class ActionBlock : public InProcessHost {
 protected:
  // The run's parameters of a dialog with everything changed from the defaults.
  static IllustratorFinishingParameters Edited() {
    IllustratorFinishingParameters p;
    telvar_fl::BleedParameters& b = p.bleed;
    b.AddTopBleed = b.AddBottomBleed = b.AddLeftBleed = b.AddRightBleed = true;
    // 40 mm in points, 40 * 72 / 25.4. It has no exact float, so it reads back as
    // 113.38582611083984 and shows the pass through single precision; 9, 0.5 and 72 are exact
    // floats and come back equal.
    b.LeftOffset = 113.38582677165356;
    b.BottomOffset = 9;
    b.RightOffset = 0.5;
    b.TopOffset = 72;
    b.FillStyle = telvar_fl::BleedParameters::COLORED;
    // The four components take keys 10 to 13. The name has no key and reads back empty.
    b.FillColor = Color(Color::CMYK, {0.1, 0.2, 0.3, 0.4}, "Spot");
    b.AddFoldMarks = true;
    b.AddTrimMarks = false;
    b.AddCornerMarks = true;
    // Locked and Rasterize are set against their defaults, so that reading the defaults back
    // proves they have no key.
    b.Locked = false;
    b.Rasterize = true;
    Grommets& g = p.grommet;
    g.Size = 27;
    g.Color = Color(Color::RGB, {0.2, 0.4, 0.6});
    g.LeftInset = 36;
    g.BottomInset = 1;
    g.RightInset = 2;
    g.TopInset = 3;
    g.LeftRightLocked = g.TopBottomLocked = false;
    // The order is add, style, spacing, number. The field that the style does not use is filled as
    // well, such as the spacing 99 of a side by number, so that the test can see it dropped and
    // read back as 0.
    g.Top = {true, Grommets::NUMBER, 99.0, 7};
    g.Left = {true, Grommets::SPACING, 864.0, 9};
    g.Bottom = {false, Grommets::NUMBER, 5.0, 5};
    g.Right = {true, Grommets::SPACING, 100.123456789, 2};
    g.Reverse = true;
    p.scale = 2.5;
    // Width and units have no key either; they read back as 0 and inches.
    p.width = 612;
    p.units = telvar_fl::CENTIMETERS;
    return p;
  }

  // Gives the caller a host value that it must hand to host.disposeValueBlock when done; the
  // fixture's TearDown does not do it.
  AIActionParamValueRef Written(const IllustratorFinishingParameters& p) {
    AIActionParamValueRef value = nullptr;
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this helper
    // has to return one.
    EXPECT_EQ(sAIActionManager->AINewActionParamValue(&value), kNoErr);
    p.LoadActionParameterBlock(value);
    return value;
  }
};

// Recorded steps and the other tests find a parameter by its index, so the order declared here is
// fixed: a key put in the middle would shift the later ones, and Key(43) would no longer be the
// scale. The table samples indices for their type, and for their label where one is given.
TEST_F(ActionBlock, DeclaresFortyFourKeysInOrder) {
  AIActionParamTypeRef type = nullptr;
  ASSERT_EQ(sAIActionManager->AINewActionParamType(&type), kNoErr);
  IllustratorFinishingParameters::DefineActionParameters(type);
  ASSERT_EQ(sAIActionManager->RegisterActionEvent("T", "T", 1, 0, nullptr, nullptr, nullptr, type), kNoErr);
  // The type is deleted before the check, so the keys below come from the event the host keeps.
  sAIActionManager->AIDeleteActionParamType(type);
  auto keys = host.findActionEvent("T")->keys;
  // ASSERT, since the loop below indexes up to 43.
  ASSERT_EQ(keys.size(), 44u);
  struct Expected {
    int index;
    ActionParamTypeID type;
    const char* label;
  } expected[] = {
      {0, actionTypeBool, "Bleed top: "}, {8, actionTypeBool, nullptr},     {9, actionTypeInteger, nullptr},
      {13, actionTypeReal, nullptr},      {24, actionTypeInteger, nullptr}, {26, actionTypeInteger, nullptr},
      {42, actionTypeBool, nullptr},      {43, actionTypeReal, "Scale: "},
  };
  for (const Expected& e : expected) {
    EXPECT_EQ(keys[e.index].key, Key(e.index));
    EXPECT_EQ(keys[e.index].type, e.type) << e.index;
    if (e.label) {
      EXPECT_EQ(keys[e.index].name, e.label);
    }
  }
}

TEST_F(ActionBlock, WritesWhatThePartCarriesAndReadsItBackInSinglePrecision) {
  IllustratorFinishingParameters edited = Edited();
  AIActionParamValueRef value = Written(edited);
  edgehost::ActionValueBlock block = host.valueBlock(value);
  EXPECT_EQ(block.find(Key(8)), nullptr) << "fill_bleed is never written";
  ASSERT_NE(block.find(Key(13)), nullptr) << "a four-component fill colour";
  EXPECT_EQ(block.find(Key(21)), nullptr) << "a three-component grommet colour";
  EXPECT_EQ(block.find(Key(29)), nullptr) << "a side without grommets writes only its add key";
  EXPECT_EQ(block.find(Key(41))->integer, 7);
  EXPECT_EQ(block.find(Key(40)), nullptr) << "a side by number writes no spacing";
  EXPECT_EQ(block.find(Key(26)), nullptr) << "a side by spacing writes no number";
  // From 44 keys, eight are left out: 8 (fill_bleed), 21 (fourth grommet component), 26 and 36
  // (counts of the left and right sides by spacing), 40 (spacing of the top side by number) and 29
  // to 31 (style, spacing and count of the bottom side, which is off). The bottom inset, key 28,
  // is still written and reads back as 1 below.
  EXPECT_EQ(block.values.size(), 36u);

  IllustratorFinishingParameters read(value);
  const telvar_fl::BleedParameters& b = read.bleed;
  EXPECT_TRUE(b.AddTopBleed && b.AddBottomBleed && b.AddLeftBleed && b.AddRightBleed);
  EXPECT_EQ(b.LeftOffset, 113.38582611083984);
  EXPECT_EQ(b.BottomOffset, 9);
  EXPECT_EQ(b.RightOffset, 0.5);
  EXPECT_EQ(b.TopOffset, 72);
  EXPECT_EQ(b.FillStyle, telvar_fl::BleedParameters::COLORED);
  EXPECT_EQ(b.FillColor.space, Color::CMYK);
  // The float literals widen to double, so the comparison is exact: 0.1f is the value the block
  // held, 0.1 is not.
  EXPECT_EQ(b.FillColor.components, (std::vector<double>{0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_EQ(b.FillColor.name, "") << "names are not carried";
  EXPECT_TRUE(b.AddFoldMarks);
  EXPECT_FALSE(b.AddTrimMarks);
  EXPECT_TRUE(b.AddCornerMarks);
  EXPECT_TRUE(b.Locked) << "not carried: the default";
  EXPECT_FALSE(b.Rasterize) << "not carried: the default";

  const Grommets& g = read.grommet;
  EXPECT_EQ(g.Size, 27);
  EXPECT_EQ(g.Color.space, Color::RGB);
  EXPECT_EQ(g.Color.components, (std::vector<double>{0.2f, 0.4f, 0.6f}));
  EXPECT_EQ(g.LeftInset, 36);
  EXPECT_EQ(g.BottomInset, 1);
  EXPECT_EQ(g.RightInset, 2);
  EXPECT_EQ(g.TopInset, 3);
  EXPECT_TRUE(g.LeftRightLocked && g.TopBottomLocked);
  EXPECT_TRUE(g.Top.add);
  EXPECT_EQ(g.Top.style, Grommets::NUMBER);
  EXPECT_EQ(g.Top.number, 7u);
  EXPECT_EQ(g.Top.spacing, 0.0) << "a side by number plays back without spacing";
  EXPECT_EQ(g.Left.spacing, 864);
  EXPECT_EQ(g.Left.number, 0u) << "a side by spacing plays back without count";
  EXPECT_FALSE(g.Bottom.add);
  // With key 29 absent the style reads as SPACING, and the 5 and 5 set in Edited are gone.
  EXPECT_EQ(g.Bottom.style, Grommets::SPACING);
  EXPECT_EQ(g.Bottom.spacing, 0.0);
  EXPECT_EQ(g.Bottom.number, 0u);
  EXPECT_EQ(g.Right.spacing, static_cast<double>(100.123456789f));
  EXPECT_TRUE(g.Reverse);
  EXPECT_EQ(read.scale, 2.5);
  EXPECT_EQ(read.width, 0.0) << "not carried";
  EXPECT_EQ(read.units, telvar_fl::INCHES) << "not carried";
  host.disposeValueBlock(value);
}

// Three or four components survive the round trip; a single one, gray or custom, does not and
// reads back as the default. The last two columns hold those defaults: RGB {1, 1, 1} for the bleed
// and CMYK {1, 1, 1, 1} for the grommets. In the third case the mirrored style drops a
// three-component bleed colour, while the grommet colour does not depend on the style.
TEST_F(ActionBlock, ColoursFollowTheCountOfComponentsNotTheirSpace) {
  struct Case {
    const char* what;
    int fillStyle;
    Color bleed;
    Color grommet;
    Color bleedBack;
    Color grommetBack;
  } cases[] = {
      {"gray", 0, Color(Color::GRAY, {0.5}), Color(Color::GRAY, {0.5}), Color(Color::RGB, {1, 1, 1}),
       Color(Color::CMYK, {1, 1, 1, 1})},
      {"custom", 0, Color(Color::CUSTOM, {0.3}, "Gold"), Color(Color::CUSTOM, {0.3}, "Gold"),
       Color(Color::RGB, {1, 1, 1}), Color(Color::CMYK, {1, 1, 1, 1})},
      {"mirrored style", telvar_fl::BleedParameters::MIRRORED, Color(Color::RGB, {0.25, 0.5, 0.75}),
       Color(Color::CMYK, {0, 0.5, 1, 0}), Color(Color::RGB, {1, 1, 1}), Color(Color::CMYK, {0, 0.5, 1, 0})},
  };
  for (const Case& c : cases) {
    IllustratorFinishingParameters p;
    p.bleed.FillStyle = c.fillStyle;
    p.bleed.FillColor = c.bleed;
    p.grommet.Color = c.grommet;
    AIActionParamValueRef value = Written(p);
    IllustratorFinishingParameters read(value);
    EXPECT_EQ(read.bleed.FillColor.space, c.bleedBack.space) << c.what;
    EXPECT_EQ(read.bleed.FillColor.components, c.bleedBack.components) << c.what;
    EXPECT_EQ(read.grommet.Color.space, c.grommetBack.space) << c.what;
    EXPECT_EQ(read.grommet.Color.components, c.grommetBack.components) << c.what;
    host.disposeValueBlock(value);
  }
}

TEST_F(ActionBlock, ColourKeysAreReadOnlyForTheColouredStyle) {
  edgehost::ActionValueBlock block;
  block.set(Key(9), actionTypeInteger).integer = telvar_fl::BleedParameters::DUPLICATED;
  // Without key 13 this would be a three-component colour for the coloured style. Under DUPLICATED
  // the 0.5 values are passed over and the default {1, 1, 1} stays.
  for (int k = 10; k <= 12; ++k) block.set(Key(k), actionTypeReal).real = 0.5f;
  AIActionParamValueRef value = host.newValueBlock(block);
  IllustratorFinishingParameters read(value);
  EXPECT_EQ(read.bleed.FillStyle, telvar_fl::BleedParameters::DUPLICATED);
  EXPECT_EQ(read.bleed.FillColor.components, (std::vector<double>{1, 1, 1}));
  host.disposeValueBlock(value);
}

// Absent keys do not bring back the dialog's factory values: flags read as false, offsets and the
// grommet size as 0. An absent scale reads as 1, which leaves sizes as they are.
TEST_F(ActionBlock, AnEmptyBlockGivesNothingToMake) {
  AIActionParamValueRef value = host.newValueBlock();
  IllustratorFinishingParameters read(value);
  const telvar_fl::BleedParameters& b = read.bleed;
  EXPECT_FALSE(b.AddTopBleed || b.AddBottomBleed || b.AddLeftBleed || b.AddRightBleed);
  EXPECT_EQ(b.LeftOffset + b.BottomOffset + b.RightOffset + b.TopOffset, 0.0);
  EXPECT_FALSE(b.AddFoldMarks || b.AddTrimMarks || b.AddCornerMarks);
  EXPECT_EQ(read.grommet.Size, 0.0);
  EXPECT_FALSE(read.grommet.Top.add || read.grommet.Bottom.add || read.grommet.Left.add ||
               read.grommet.Right.add);
  EXPECT_EQ(read.scale, 1.0);
  host.disposeValueBlock(value);
}

TEST_F(ActionBlock, AHostileBlockReadsAsItStandsAndStillGivesAPromptRun) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  edgehost::ActionValueBlock block;
  for (int k = 0; k < 4; ++k) block.set(Key(k), actionTypeBool).boolean = true;
  block.set(Key(4), actionTypeReal).real = nan;
  block.set(Key(5), actionTypeReal).real = inf;
  block.set(Key(6), actionTypeReal).real = -inf;
  block.set(Key(7), actionTypeReal).real = 1e30f;
  block.set(Key(9), actionTypeInteger).integer = 77; // no such fill style
  block.set(Key(14), actionTypeBool).boolean = true;
  block.set(Key(17), actionTypeReal).real = nan;
  // A side's five keys run add, inset, style, spacing, count. For the left side, which starts at
  // 22, that makes 24 the style and 26 the count; the bottom side starts at 27.
  for (int side : {22, 27}) { // left and bottom by number, with negative counts
    block.set(Key(side), actionTypeBool).boolean = true;
    block.set(Key(side + 2), actionTypeInteger).integer = Grommets::NUMBER;
    block.set(Key(side + 4), actionTypeInteger).integer = -1;
  }
  // Key 34, the style of this side, is left out and reads as spacing.
  block.set(Key(32), actionTypeBool).boolean = true; // right by spacing of minus infinity
  block.set(Key(35), actionTypeReal).real = -inf;
  block.set(Key(37), actionTypeBool).boolean = true; // top in an unknown style
  block.set(Key(39), actionTypeInteger).integer = -5;
  // Present with the value 0, so it must read as 0 and not as the 1 of an absent key.
  block.set(Key(43), actionTypeReal).real = 0;
  AIActionParamValueRef value = host.newValueBlock(block);
  IllustratorFinishingParameters read(value);
  EXPECT_TRUE(std::isnan(read.bleed.LeftOffset));
  EXPECT_EQ(read.bleed.FillStyle, 77);
  // The signed -1 turns into the unsigned count 4294967295; the reader does not clamp it.
  EXPECT_EQ(read.grommet.Left.number, 0xFFFFFFFFu) << "the 32-bit pattern passes unchanged";
  EXPECT_EQ(read.scale, 0.0);

  // The other odd values stay in place while the scale changes. No clock is read here: a count of
  // 4294967295 worked off one by one would show as a call that does not come back.
  for (double scale : {0.0, std::nan(""), -3.0}) {
    read.scale = scale;
    telvar_fl::GeneratedArtSequence art;
    telvar_fl::Rect trim(telvar_fl::Point(0, 0), telvar_fl::Point(720, 360));
    EXPECT_NO_THROW(telvar_fl::GenerateArt(trim, read, &art, nullptr));
  }
  host.disposeValueBlock(value);
}

TEST_F(ActionBlock, AFailingHostCallRaisesWithThisUnitsPosition) {
  host.failFunction(kAIActionManagerSuite, 40, EDGE_FOURCC('F', 'U', 'L', 'L'));
  AIActionParamValueRef value = host.newValueBlock();
  try {
    Edited().LoadActionParameterBlock(value);
    FAIL() << "no exception";
  } catch (const telvar_aip::AIException& e) {
    EXPECT_EQ(e.error.Code(), EDGE_FOURCC('F', 'U', 'L', 'L'));
    // The position must be in the parameters' own source file, so that the exception tells which
    // host call failed.
    EXPECT_NE(e.file.find("IllustratorFinishingParameters.cpp"), std::string::npos) << e.file;
    EXPECT_GT(e.line, 0);
  }
  // Keys 0 to 3, the bleed flags, go in first. The failing function is first reached at key 4, the
  // left offset, which leaves four values. Nothing is rolled back, and the block still belongs to
  // the caller.
  EXPECT_EQ(host.valueBlock(value).values.size(), 4u) << "the keys written before the failure stay";
  host.disposeValueBlock(value);
}

TEST_F(ActionBlock, WithoutAPluginReferenceNoActionIsRegisteredAndTheTypeIsDeleted) {
  telvar::plugin::Edgeloft plugin(host.pluginRef());
  SPInterfaceMessage message{};
  message.d.self = nullptr;
  message.d.basic = host.basicSuite();
  EXPECT_EQ(plugin.AddAction(&message), kNoErr);
  EXPECT_TRUE(host.actionEvents().empty());
  // No events and no live types would also be the result if AddAction returned at once; this count
  // shows that it did call into the suite.
  EXPECT_EQ(host.callCount(kAIActionManagerSuite, 13), 1);
  EXPECT_EQ(host.liveCount("actionType"), 0u) << "the type made for nothing is given back";
}

TEST_F(ActionBlock, RecordingReleasesItsValueOnEveryPath) {
  telvar::plugin::Edgeloft plugin(host.pluginRef());
  plugin.RecordFinishAction(Edited());
  EXPECT_TRUE(host.recordedSteps().empty()) << "the host is not recording";

  // The fixture starts no plug-in, so the event is registered by hand under the name that
  // RecordFinishAction uses. Its type declares no keys; the values checked below come from the
  // recorded block itself.
  AIActionParamTypeRef type = nullptr;
  sAIActionManager->AINewActionParamType(&type);
  sAIActionManager->RegisterActionEvent("TELVAR_Edgeloft", "Edgeloft", 1, 0, nullptr, nullptr, nullptr, type);
  sAIActionManager->AIDeleteActionParamType(type);
  host.setRecording(true);
  plugin.RecordFinishAction(Edited());
  ASSERT_EQ(host.recordedSteps().size(), 1u);
  EXPECT_EQ(host.recordedSteps()[0].eventName, "TELVAR_Edgeloft");
  EXPECT_EQ(host.recordedSteps()[0].dialogStatus, 1);
  EXPECT_EQ(host.recordedSteps()[0].values.find(Key(43))->real, 2.5f);
  EXPECT_EQ(host.liveCount("actionValue"), 0u);

  host.failFunction(kAIActionManagerSuite, 24, EDGE_FOURCC('F', 'U', 'L', 'L'));
  EXPECT_THROW(plugin.RecordFinishAction(Edited()), telvar_aip::AIException);
  EXPECT_EQ(host.liveCount("actionValue"), 0u) << "deleted although recording failed";
  // With the earlier failure cleared, the next exception can come only from filling the value,
  // before recording is reached.
  host.clearFailures();
  host.failFunction(kAIActionManagerSuite, 38, EDGE_FOURCC('F', 'U', 'L', 'L')); // writing a count
  EXPECT_THROW(plugin.RecordFinishAction(Edited()), telvar_aip::AIException);
  EXPECT_EQ(host.liveCount("actionValue"), 0u);
  // Still the one step from the successful call; neither failure added another.
  EXPECT_EQ(host.recordedSteps().size(), 1u);
}

} // namespace
