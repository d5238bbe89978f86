// In-process: the user's saved defaults in the host's preferences.
#include "AIException.h"
#include "Edgeloft.h"
#include "edgetest/InProcessHost.h"

namespace {

using edgetest::InProcessHost;

using edgehost::Preference;
using telvar_fl::Color;

// The plug-in's own keys are stored under this prefix. The ruler type is the exception: it belongs
// to the host and is looked up with an empty prefix.
const char* kPrefix = "TELVAR_Edgeloft";

// The type tag matters as much as the text, because the loader treats a value with the wrong tag
// as if nothing were saved.
Preference Text(const std::string& text) {
  Preference p;
  p.type = Preference::String;
  p.text = text;
  return p;
}

Preference Integer(int32_t value) {
  Preference p;
  p.type = Preference::Integer;
  p.integer = value;
  return p;
}

// The plug-in object is built with a null reference, because these tests call LoadPreferences and
// SavePreferences directly and never send it a message. The stored values live in the host object
// that the base fixture supplies.
class Preferences : public InProcessHost {
 protected:
  // Factory values as the menu command sets them before loading.
  static telvar_fl::FinishingParameters Factory() {
    // These numbers let a test see where a loaded value came from: 72 and 27 mean the caller's
    // value was kept, while a default-constructed model means the stored text was tried and could
    // not be parsed.
    telvar_fl::FinishingParameters p;
    p.bleed.LeftOffset = p.bleed.RightOffset = p.bleed.TopOffset = p.bleed.BottomOffset = 72;
    p.grommet.Size = 27;
    return p;
  }
  telvar::plugin::Edgeloft plugin{nullptr};
};

TEST_F(Preferences, NothingSavedLeavesEveryValue) {
  telvar_fl::FinishingParameters p = Factory();
  // The structure is filled before the load because LoadPreferences overwrites just what it finds.
  // With an empty store, the caller's units and ruler type must survive, and so must the scale of
  // 1.0 and the default-units flag that the constructor set.
  p.units = telvar_fl::INCHES;
  p.rulerType = 0;
  plugin.LoadPreferences(&p);
  EXPECT_EQ(p.bleed.LeftOffset, 72);
  EXPECT_EQ(p.grommet.Size, 27);
  EXPECT_EQ(p.scale, 1.0);
  EXPECT_EQ(p.units, telvar_fl::INCHES);
  EXPECT_TRUE(p.useDefaultUnits);
  EXPECT_EQ(p.rulerType, 0);
}

TEST_F(Preferences, SaveThenLoadGivesTheValuesBack) {
  telvar_fl::FinishingParameters saved = Factory();
  saved.bleed.AddLeftBleed = true;
  // This offset has more digits than the XML form keeps, so the round trip is lossy: it comes back
  // as 113.38583, and the check below compares with that rounded value.
  saved.bleed.LeftOffset = 113.38582677165356;
  saved.bleed.FillStyle = telvar_fl::BleedParameters::MIRRORED;
  saved.bleed.FillColor = Color(Color::CUSTOM, {0.3}, "Gold");
  saved.bleed.Rasterize = true;
  saved.grommet.Top.style = telvar_fl::GrommetMarkParameters::NUMBER;
  saved.grommet.Top.number = 12;
  saved.grommet.Reverse = true;
  saved.scale = 2.5;
  saved.units = telvar_fl::CENTIMETERS;
  saved.useDefaultUnits = false;
  plugin.SavePreferences(&saved);
  EXPECT_EQ(host.preference(kPrefix, "Scale")->real, 2.5);
  // Units are stored as the enumerator's number, so CENTIMETERS appears as 4. Renumbering the
  // enumeration would change the meaning of preferences already saved.
  EXPECT_EQ(host.preference(kPrefix, "Units")->integer, 4);
  EXPECT_NE(host.preference(kPrefix, "BleedParams")->text.find("<BleedParameters>"), std::string::npos)
      << host.preference(kPrefix, "BleedParams")->text;
  EXPECT_FALSE(host.preference("", "rulerType")) << "never written";

  // Loading starts from a plain model instead of Factory(), so the values checked below have to
  // come from the store and cannot be left over from the structure that was saved.
  telvar_fl::FinishingParameters loaded;
  plugin.LoadPreferences(&loaded);
  EXPECT_TRUE(loaded.bleed.AddLeftBleed);
  EXPECT_EQ(loaded.bleed.LeftOffset, 113.38583) << "eight significant digits in the XML form";
  EXPECT_EQ(loaded.bleed.FillStyle, telvar_fl::BleedParameters::MIRRORED);
  EXPECT_EQ(loaded.bleed.FillColor.name, "Gold");
  EXPECT_TRUE(loaded.bleed.Rasterize);
  EXPECT_EQ(loaded.grommet.Top.number, 12u);
  EXPECT_TRUE(loaded.grommet.Reverse);
  EXPECT_EQ(loaded.scale, 2.5);
  EXPECT_EQ(loaded.units, telvar_fl::CENTIMETERS);
  EXPECT_FALSE(loaded.useDefaultUnits);
}

// Both settings start at 2 and a rejected number must leave them there. A stored 3 gives 3, while
// a stored 5 gives 2. The number 2 itself is not among the cases, since taking it would look the
// same as ignoring it.
TEST_F(Preferences, OnlyUnitsAndRulerTypesFromOneToFourAreTaken) {
  struct Case {
    int32_t stored;
    bool taken;
  } cases[] = {{0, false}, {1, true}, {3, true}, {4, true}, {5, false}, {10, false}, {-1, false}};
  for (const Case& c : cases) {
    host.setPreference(kPrefix, "Units", Integer(c.stored));
    host.setPreference("", "rulerType", Integer(c.stored));
    // A new structure for each case keeps a number accepted in one round from showing up as the
    // result of the next.
    telvar_fl::FinishingParameters p;
    p.units = telvar_fl::POINTS;
    p.rulerType = 2;
    plugin.LoadPreferences(&p);
    EXPECT_EQ(static_cast<int>(p.units), c.taken ? c.stored : 2) << c.stored;
    EXPECT_EQ(p.rulerType, c.taken ? c.stored : 2) << c.stored;
  }
}

// A missing text and a damaged one end differently. With no text the caller's factory values stay,
// but a text that is present and cannot be parsed replaces its whole group with the model's
// defaults.
TEST_F(Preferences, ADamagedTextGivesTheDefaultsWithTheMessage) {
  telvar_fl::FinishingParameters saved = Factory();
  saved.bleed.AddTopBleed = true;
  plugin.SavePreferences(&saved);
  // This overwrites the good grommet text written by the save just above and cuts it off inside
  // the Size element. The bleed text from the same save stays intact, so the two groups can be
  // told apart.
  host.setPreference(kPrefix, "GrommetParams", Text("<GrommetParameters><Size>3"));
  telvar_fl::FinishingParameters p = Factory();
  // The parser's complaint goes to the error stream and is not thrown, so the stream is captured
  // around the load alone.
  testing::internal::CaptureStderr();
  plugin.LoadPreferences(&p);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Error: unable to parse xmlStr\"\n"), std::string::npos) << err;
  telvar_fl::GrommetMarkParameters defaults;
  EXPECT_EQ(p.grommet.Size, defaults.Size) << "the model's defaults, not the factory values";
  EXPECT_EQ(p.grommet.Color.components, defaults.Color.components);
  EXPECT_EQ(p.grommet.TopInset, 0.0);
  EXPECT_TRUE(p.bleed.AddTopBleed) << "the bleed comes from its own key";
}

TEST_F(Preferences, ATextThatFillsTheBufferIsNotReadPastItsEnd) {
  // 4096 bytes: the host fills the whole buffer and writes no terminating zero.
  std::string text = "<BleedParameters>" + std::string(4096, ' ');
  // The opening tag has 17 characters, so the string is 4113 long before it is cut to exactly the
  // buffer's 4096.
  text.resize(4096);
  host.setPreference(kPrefix, "BleedParams", Text(text));
  telvar_fl::FinishingParameters p = Factory();
  testing::internal::CaptureStderr();
  plugin.LoadPreferences(&p);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Error: unable to parse xmlStr"), std::string::npos)
      << "4095 bytes read: no whole document";
  telvar_fl::BleedParameters defaults;
  EXPECT_EQ(p.bleed.LeftOffset, defaults.LeftOffset);
}

TEST_F(Preferences, AWholeDocumentOfTheBuffersSizeIsReadAsItsFirst4095Bytes) {
  // A valid bleed text of exactly 4096 bytes: the host fills the buffer, the plug-in takes one
  // byte less and so sees no complete document.
  telvar_fl::BleedParameters stored;
  // The offset 123 differs from the factory's 72, so finding it after a load proves that the
  // stored text was really parsed.
  stored.LeftOffset = 123;
  std::string text = telvar_fl::BleedParameters::GetXML(stored);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  // The last closing tag is the root's. Padding inserted in front of it keeps the document well
  // formed and leaves the tag's final bracket as the very last byte, the one that is lost when
  // 4095 bytes are read.
  std::size_t close = text.rfind("</");
  ASSERT_NE(close, std::string::npos);
  // This has to hold before the padding is computed: the subtraction is unsigned and would wrap to
  // a huge length if the text were already longer than 4096.
  ASSERT_LT(text.size(), 4096u);
  text.insert(close, std::string(4096 - text.size(), ' '));
  ASSERT_EQ(text.size(), 4096u);
  ASSERT_EQ(telvar_fl::BleedParameters::FromXML(text).LeftOffset, 123) << "the whole text is a document";

  host.setPreference(kPrefix, "BleedParams", Text(text));
  telvar_fl::FinishingParameters p = Factory();
  testing::internal::CaptureStderr();
  plugin.LoadPreferences(&p);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Error: unable to parse xmlStr"), std::string::npos);
  EXPECT_EQ(p.bleed.LeftOffset, telvar_fl::BleedParameters().LeftOffset);

  // The position still points at the first padding space, so one space goes and the markup is
  // untouched.
  text.erase(close, 1); // 4095 bytes fit with their terminating zero
  host.setPreference(kPrefix, "BleedParams", Text(text));
  plugin.LoadPreferences(&p);
  EXPECT_EQ(p.bleed.LeftOffset, 123);
}

TEST_F(Preferences, AValueOfAnotherTypeIsTakenAsNothingSavedAndTheNextSaveReplacesIt) {
  Preference real;
  real.type = Preference::Real;
  real.real = 2;
  Preference boolean;
  boolean.type = Preference::Boolean;
  boolean.boolean = false;
  struct Case {
    const char* prefix;
    const char* key;
    // The stored values are tempting to convert. Integer 2 for the scale would become 2.0 and the
    // text "4" would become centimeters, yet the test expects 1.0 and inches, because a wrong type
    // is ignored and not converted.
    Preference stored; // not the key's own type
  } cases[] = {
      {kPrefix, "BleedParams", Integer(1)}, {kPrefix, "GrommetParams", real},
      {kPrefix, "Scale", Integer(2)},       {kPrefix, "Units", Text("4")},
      {kPrefix, "UseDefaultUnits", real},   {"", "rulerType", boolean},
  };
  // Apart from the offsets and the grommet size, each value set here differs from what Factory()
  // gives, for example scale 4 against 1, so a kept value and a loaded one cannot be confused.
  telvar_fl::FinishingParameters saved = Factory();
  saved.bleed.Rasterize = true;
  saved.grommet.Reverse = true;
  saved.scale = 4;
  saved.units = telvar_fl::CENTIMETERS;
  saved.useDefaultUnits = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Saving again at the top of each round repairs the store. The previous round ended by saving
    // a structure in which one key had fallen back to its factory value.
    plugin.SavePreferences(&saved);
    // The save does not write the ruler type, so the test has to plant it. It comes before the
    // mistyped value so that the last case can overwrite it.
    host.setPreference("", "rulerType", Integer(3));
    host.setPreference(c.prefix, c.key, c.stored);
    telvar_fl::FinishingParameters p = Factory();
    ASSERT_NO_THROW(plugin.LoadPreferences(&p));
    const std::string key = c.key;
    // The key's factory value, and every other key's saved one.
    EXPECT_EQ(p.bleed.Rasterize, key != "BleedParams");
    EXPECT_EQ(p.bleed.LeftOffset, 72);
    EXPECT_EQ(p.grommet.Reverse, key != "GrommetParams");
    EXPECT_EQ(p.grommet.Size, 27) << "the factory value, not the model's default";
    EXPECT_EQ(p.scale, key == "Scale" ? 1.0 : 4.0);
    EXPECT_EQ(p.units, key == "Units" ? telvar_fl::INCHES : telvar_fl::CENTIMETERS);
    EXPECT_EQ(p.useDefaultUnits, key == "UseDefaultUnits");
    EXPECT_EQ(p.rulerType, key == "rulerType" ? 0 : 3);

    if (key == "rulerType") continue; // the host's own: never written
    plugin.SavePreferences(&p);
    EXPECT_NE(host.preference(c.prefix, c.key)->type, c.stored.type) << "replaced by the save";
  }
}

TEST_F(Preferences, AFailingPreferenceCallRaises) {
  telvar_fl::FinishingParameters p = Factory();
  // A call that fails outright is not treated like a missing or mistyped value: it raises, and the
  // caller has to be ready for that.
  host.failFunction(kAIPreferenceSuite, 4, EDGE_FOURCC('P', 'R', 'E', 'F'));
  EXPECT_THROW(plugin.LoadPreferences(&p), telvar_aip::AIException);
  host.clearFailures();
  // This failure strikes partway through the save, after the scale has been written and before the
  // units. Nothing is rolled back, so a failed save leaves a mixture of new and old keys.
  host.failFunction(kAIPreferenceSuite, 3, EDGE_FOURCC('P', 'R', 'E', 'F'));
  EXPECT_THROW(plugin.SavePreferences(&p), telvar_aip::AIException);
  EXPECT_TRUE(host.preference(kPrefix, "Scale")) << "what was saved before stays saved";
  EXPECT_FALSE(host.preference(kPrefix, "Units"));
}

} // namespace
