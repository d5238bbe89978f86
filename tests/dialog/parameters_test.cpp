// The parameters in and out of the dialog: what it loads, what OK writes back, damaged stored
// values, text typed and not confirmed, and the colour choice through the host's picker.
#include <QApplication>
#include <QColorDialog>

#include <cmath>
#include <limits>

#include "DialogFixture.h"
#include "suites/PaintStyleSuite.h"
#include "suites/UnicodeStringSuite.h"

namespace {

using telvar_fl::BleedParameters;
using telvar_fl::FinishingParameters;
using telvar_fl::GrommetMarkParameters;

// Lengths come back through the fields' twelve decimals of an inch.
constexpr double kPrecision = 1e-9;

// A set with every member away from its default.
FinishingParameters Varied() {
  // Starts from the factory set so members not assigned below still hold valid values. Several
  // values are picked in relation to each other, and the tests rely on that, so a change here can
  // move expectations further down.
  FinishingParameters p = dialog_test::FactoryParameters("en", 612, 792);
  p.bleed.AddTopBleed = true;
  p.bleed.AddBottomBleed = false;
  p.bleed.AddLeftBleed = true;
  p.bleed.AddRightBleed = false;
  p.bleed.TopOffset = 9.0;
  // 33.333... has no finite decimal form, so a dialog that wrote back the rounded text it displays
  // would miss the later comparison by far more than kPrecision.
  p.bleed.BottomOffset = 100.0 / 3.0;
  p.bleed.LeftOffset = 18.0;
  p.bleed.RightOffset = 0.0;
  p.bleed.FillStyle = BleedParameters::COLORED;
  p.bleed.FillColor = telvar_fl::Color(telvar_fl::Color::CMYK, {0.1, 0.2, 0.3, 0.4});
  p.bleed.AddFoldMarks = false;
  p.bleed.AddTrimMarks = true;
  p.bleed.AddCornerMarks = true;
  p.bleed.Locked = false;
  p.bleed.Rasterize = false;
  GrommetMarkParameters& g = p.grommet;
  g.Size = 30.0;
  g.Color = telvar_fl::Color(telvar_fl::Color::CUSTOM, {0.5}, "Spot Red");
  g.TopInset = 10.0;
  g.BottomInset = 20.0;
  // The left and right insets differ although that pair is locked below; the round trip expects 30
  // and 40 back, so loading a locked pair must not level its insets.
  g.LeftInset = 30.0;
  g.RightInset = 40.0;
  // Top and bottom are unlocked because their placements differ; with the lock on, loading one
  // side would copy it onto the other.
  g.TopBottomLocked = false;
  g.LeftRightLocked = true;
  // The style decides which of the last two values is live. Top uses the count 7, so its spacing
  // of 300 comes back as 0; Bottom uses the spacing 500, so its count of 9 comes back as 2.
  g.Top = {true, GrommetMarkParameters::NUMBER, 300.0, 7};
  g.Bottom = {false, GrommetMarkParameters::SPACING, 500.0, 9};
  // Left and Right are identical, so the copying done for a locked pair cannot alter either of
  // them.
  g.Left = {true, GrommetMarkParameters::SPACING, 144.0, 4};
  g.Right = {true, GrommetMarkParameters::SPACING, 144.0, 4};
  g.Reverse = true;
  // A fractional scale shows what a whole-number box does to it: 2.5 is written back as 2.
  p.scale = 2.5;
  p.units = telvar_fl::MILLIMETERS;
  p.useDefaultUnits = false;
  p.rulerType = telvar_fl::POINTS;
  return p;
}

// Style and count are compared exactly, while the spacing gets a tolerance because it passes
// through a field in inches. The side text is added to each failure, since the same helper checks
// all four sides.
void ExpectPlacement(const GrommetMarkParameters::GrommetPlacement& got, bool add, int style, double spacing,
                     std::uint32_t number, const char* side) {
  EXPECT_EQ(got.add, add) << side;
  EXPECT_EQ(got.style, style) << side;
  EXPECT_NEAR(got.spacing, spacing, kPrecision) << side;
  EXPECT_EQ(got.number, number) << side;
}

TEST_F(DialogTest, OkWritesBackEveryMemberAsLoadedButTheInactiveValuesAndTheScalesFraction) {
  FinishingParameters p = Varied();
  // The document with the custom colours is opened before the dialog is built, because the set's
  // grommet colour is the custom colour "Spot Red".
  OpenDocumentWithCustomColours();
  Make(p);
  Click(Button("okButton"));
  // Stops the test when OK did not finish the dialog; the checks after this would then only report
  // values that were not written.
  ASSERT_TRUE(dialog->getResult());

  const BleedParameters& b = params.bleed;
  EXPECT_TRUE(b.AddTopBleed);
  EXPECT_FALSE(b.AddBottomBleed);
  EXPECT_TRUE(b.AddLeftBleed);
  EXPECT_FALSE(b.AddRightBleed);
  EXPECT_NEAR(b.TopOffset, 9.0, kPrecision);
  EXPECT_NEAR(b.BottomOffset, 100.0 / 3.0, kPrecision) << "not cut to the decimals shown";
  EXPECT_NEAR(b.LeftOffset, 18.0, kPrecision);
  EXPECT_EQ(b.RightOffset, 0.0);
  EXPECT_EQ(b.FillStyle, BleedParameters::COLORED);
  EXPECT_EQ(b.FillColor.space, telvar_fl::Color::CMYK);
  EXPECT_EQ(b.FillColor.components, (std::vector<double>{0.1, 0.2, 0.3, 0.4}));
  EXPECT_FALSE(b.AddFoldMarks);
  EXPECT_TRUE(b.AddTrimMarks);
  EXPECT_TRUE(b.AddCornerMarks);
  EXPECT_FALSE(b.Locked);
  EXPECT_FALSE(b.Rasterize);

  const GrommetMarkParameters& g = params.grommet;
  EXPECT_NEAR(g.Size, 30.0, kPrecision);
  EXPECT_EQ(g.Color.space, telvar_fl::Color::CUSTOM);
  EXPECT_EQ(g.Color.name, "Spot Red");
  EXPECT_EQ(g.Color.components, (std::vector<double>{0.5}));
  EXPECT_NEAR(g.TopInset, 10.0, kPrecision);
  EXPECT_NEAR(g.BottomInset, 20.0, kPrecision);
  EXPECT_NEAR(g.LeftInset, 30.0, kPrecision);
  EXPECT_NEAR(g.RightInset, 40.0, kPrecision);
  EXPECT_FALSE(g.TopBottomLocked);
  EXPECT_TRUE(g.LeftRightLocked);
  ExpectPlacement(g.Top, true, GrommetMarkParameters::NUMBER, 0.0, 7, "top: a count, no spacing");
  ExpectPlacement(g.Bottom, false, GrommetMarkParameters::SPACING, 500.0, 2, "bottom: a spacing, count 2");
  ExpectPlacement(g.Left, true, GrommetMarkParameters::SPACING, 144.0, 2, "left");
  ExpectPlacement(g.Right, true, GrommetMarkParameters::SPACING, 144.0, 2, "right");
  EXPECT_TRUE(g.Reverse);

  EXPECT_EQ(params.scale, 2.0) << "the box holds whole numbers";
  EXPECT_EQ(params.units, telvar_fl::MILLIMETERS);
  EXPECT_FALSE(params.useDefaultUnits);
  EXPECT_EQ(params.width, 612.0);
  EXPECT_EQ(params.height, 792.0);
  EXPECT_EQ(params.rulerType, telvar_fl::POINTS);
}

// One row per entry of the units box: the index to choose, then the unit and the default flag
// expected after OK.
struct UnitsOut {
  int index;
  telvar_fl::units units;
  bool useDefaultUnits;
};

class UnitsWrittenBack : public DialogTest, public ::testing::WithParamInterface<UnitsOut> {};

TEST_P(UnitsWrittenBack, TheHostsUnitsKeepTheStoredUnitAnyOtherChoiceReplacesIt) {
  // The stored unit matters for the last row: index 4 sets the default flag and must leave
  // millimetres in place, whereas index 0 must replace them with inches.
  FinishingParameters p = Varied(); // millimetres, not the host's
  Make(p);
  Choose(Combo("unitsCombo"), GetParam().index);
  Click(Button("okButton"));
  EXPECT_EQ(params.units, GetParam().units);
  EXPECT_EQ(params.useDefaultUnits, GetParam().useDefaultUnits);
}

INSTANTIATE_TEST_SUITE_P(Choices, UnitsWrittenBack,
                         ::testing::Values(UnitsOut{0, telvar_fl::INCHES, false},
                                           UnitsOut{1, telvar_fl::CENTIMETERS, false},
                                           UnitsOut{2, telvar_fl::MILLIMETERS, false},
                                           UnitsOut{3, telvar_fl::POINTS, false},
                                           UnitsOut{4, telvar_fl::MILLIMETERS, true}));

// Stored values outside the fields' ranges load clamped and come back clamped.
TEST_F(DialogTest, OutOfRangeValuesComeBackClampedAndRasterizeOnlyWithMirroredBleed) {
  // Each field that gets a bad value here is the live one for its side: Top and Left hold a count,
  // Bottom and Right a spacing. An inactive value would be replaced on OK and show nothing about
  // clamping.
  FinishingParameters p = Varied();
  p.grommet.LeftRightLocked = false; // each side its own
  p.bleed.TopOffset = 10000.0;
  p.bleed.LeftOffset = -5.0;
  // No fill type has this number, so the box falls back to its first entry, which OK then writes
  // as COLORED.
  p.bleed.FillStyle = 7;
  p.grommet.Size = 1.0;
  p.grommet.TopInset = 2000.0;
  p.grommet.BottomInset = -1.0;
  p.grommet.Top.number = 1;
  p.grommet.Left = {true, GrommetMarkParameters::NUMBER, 0.0, 5000};
  p.grommet.Right.spacing = 200000.0;
  // The lower bound of a spacing is the grommet size after its own clamping: size 1 becomes 4, and
  // the spacing of 0.5 is then raised to that 4.
  p.grommet.Bottom.spacing = 0.5;
  Make(p);
  EXPECT_EQ(Combo("fillTypeCombo")->currentIndex(), 0);
  Click(Button("okButton"));
  // The upper bounds are whole inches at 72 points each: 792 is 11 inches, 1440 is 20 and 72000 is
  // 1000.
  EXPECT_NEAR(params.bleed.TopOffset, 792.0, kPrecision);
  EXPECT_EQ(params.bleed.LeftOffset, 0.0);
  EXPECT_EQ(params.bleed.FillStyle, BleedParameters::COLORED);
  EXPECT_NEAR(params.grommet.Size, 4.0, kPrecision);
  EXPECT_NEAR(params.grommet.TopInset, 1440.0, kPrecision);
  EXPECT_EQ(params.grommet.BottomInset, 0.0);
  EXPECT_EQ(params.grommet.Top.number, 2u);
  EXPECT_EQ(params.grommet.Left.number, 1000u);
  EXPECT_NEAR(params.grommet.Right.spacing, 72000.0, kPrecision);
  EXPECT_NEAR(params.grommet.Bottom.spacing, 4.0, kPrecision) << "raised to the size";

  // A fresh set drops the damaged values. Rasterize is stored as true with a fill type other than
  // mirrored, so the box loads unchecked, and choosing mirrored afterwards does not bring the
  // stored value back.
  p = Varied();
  p.bleed.FillStyle = BleedParameters::NONE;
  p.bleed.Rasterize = true;
  Make(p);
  EXPECT_FALSE(Check("rasterizeCheck")->isChecked());
  Choose(Combo("fillTypeCombo"), BleedParameters::MIRRORED);
  EXPECT_FALSE(Check("rasterizeCheck")->isChecked());
  // isHidden tells whether the widget itself was hidden. isVisible would also be false merely
  // because the dialog has not been shown.
  EXPECT_FALSE(Check("rasterizeCheck")->isHidden());
  Click(Button("okButton"));
  EXPECT_FALSE(params.bleed.Rasterize);
  EXPECT_EQ(params.bleed.FillStyle, BleedParameters::MIRRORED);

  // Rasterize is still true in p from the previous step. With mirrored fill the box loads checked,
  // and switching to another fill type must not clear it.
  p.bleed.FillStyle = BleedParameters::MIRRORED;
  Make(p);
  Choose(Combo("fillTypeCombo"), BleedParameters::DUPLICATED);
  Click(Button("okButton"));
  EXPECT_TRUE(params.bleed.Rasterize) << "read whatever the fill type";
}

// A locked pair stored with different styles: loading one side copies it onto the other, and
// the count a side then takes is never below 2, nor written back below 2.
TEST_F(DialogTest, ALockedPairStoredWithDifferentStylesNeverShowsOrWritesACountBelowTwo) {
  // Both counts below the minimum of 2 are tried, zero included.
  for (std::uint32_t stored : {0u, 1u}) {
    FinishingParameters p = English(); // pairs locked, spacing 12 in, size 0.375 in
    // Only the second side of each pair is changed, so the sides disagree when the dialog loads
    // them.
    p.grommet.Bottom.style = GrommetMarkParameters::NUMBER;
    p.grommet.Bottom.number = stored;
    p.grommet.Right.style = GrommetMarkParameters::NUMBER;
    p.grommet.Right.number = stored;
    Make(p);
    for (const char* name : {"topGrommetsValueEdit", "bottomGrommetsValueEdit", "leftGrommetsValueEdit",
                             "rightGrommetsValueEdit"}) {
      QTInchEdit* field = Field(name);
      // A field that shows a spacing has length bounds, so the count checks apply only to fields
      // currently in count mode.
      if (field->displayUnit() != telvar_fl::COUNT) continue;
      EXPECT_DOUBLE_EQ(field->minimum(), 2.0) << name;
      EXPECT_GE(field->value(telvar_fl::COUNT), 2) << name;
    }
    Click(Button("okButton"));
    for (const GrommetMarkParameters::GrommetPlacement* side :
         {&params.grommet.Top, &params.grommet.Bottom, &params.grommet.Left, &params.grommet.Right})
      EXPECT_GE(side->number, 2u) << "stored " << stored;
    // Bottom's style is the one that survives: loading it copies NUMBER onto Top, which was stored
    // with the other style.
    EXPECT_EQ(params.grommet.Bottom.style, GrommetMarkParameters::NUMBER);
    EXPECT_EQ(params.grommet.Top.style, params.grommet.Bottom.style) << "the pair agrees after the load";
    EXPECT_EQ(params.grommet.Top.number, params.grommet.Bottom.number);
  }
}

// Stored lengths that are not finite load as a spin box clamps them: an infinite one as its
// field's largest or smallest value; one that is not a number as its smallest, never its largest.
struct DamagedCase {
  // The name becomes the suffix of the test's name, so it must be unique and use only letters,
  // digits and underscores; hence "minus_inf".
  double value;
  const char* name;
  bool largest; // loads as the field's maximum, else its minimum
};

class DamagedLength : public DialogTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedLength, LoadsAsTheFieldsBound) {
  const DamagedCase& c = GetParam();
  FinishingParameters p = Varied();
  // Without the lock, the damaged Left spacing cannot be overwritten by the intact 144 stored for
  // Right.
  p.grommet.LeftRightLocked = false;
  p.bleed.TopOffset = c.value;
  p.grommet.Size = c.value;
  p.grommet.LeftInset = c.value;
  p.grommet.Left.spacing = c.value;
  p.grommet.Bottom.spacing = c.value;
  Make(p);
  for (const char* name : {"topBleedEdit", "grommetSizeEdit", "leftGrommetsInsetEdit",
                           "leftGrommetsValueEdit", "bottomGrommetsValueEdit"}) {
    QTInchEdit* field = Field(name);
    // Compares with the field's own bounds, which are not fixed for spacings because their minimum
    // follows the size. The absolute checks below pin the actual numbers.
    EXPECT_NEAR(field->value(), c.largest ? field->maximum() : field->minimum(), 1e-11) << name;
  }
  // The size ranges from 4 points, about 0.0556 inch, to 20 inches. An infinite size therefore
  // raises the spacing's minimum to 20 inches, still below its maximum of 1000.
  const double size = c.largest ? 20.0 : 4.0 / 72.0; // inches
  EXPECT_NEAR(Field("grommetSizeEdit")->value(), size, 1e-11);
  EXPECT_NEAR(Field("leftGrommetsValueEdit")->minimum(), size, 1e-11) << "the size as clamped";
  if (!c.largest) {
    EXPECT_EQ(Field("topBleedEdit")->value(), 0.0);
    EXPECT_EQ(Field("leftGrommetsInsetEdit")->value(), 0.0);
  }
  Click(Button("okButton"));
  EXPECT_TRUE(std::isfinite(params.bleed.TopOffset));
  EXPECT_TRUE(std::isfinite(params.grommet.Bottom.spacing));
  // An infinite spacing comes back as 1000 inches, 72000 points; the other two cases come back as
  // the smallest size, 4 points.
  EXPECT_NEAR(params.grommet.Left.spacing, c.largest ? 1000.0 * 72.0 : 4.0, kPrecision);
}

INSTANTIATE_TEST_SUITE_P(
    Values, DamagedLength,
    ::testing::Values(DamagedCase{std::numeric_limits<double>::quiet_NaN(), "nan", false},
                      DamagedCase{std::numeric_limits<double>::infinity(), "inf", true},
                      DamagedCase{-std::numeric_limits<double>::infinity(), "minus_inf", false}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return info.param.name; });

TEST_F(DialogTest, AHugeStoredCountShowsTheLargestCount) {
  FinishingParameters p = Varied();
  // Larger than a signed 32-bit integer can hold. Converted to one before clamping it would
  // typically turn into -294967296 and load as the minimum 2 instead of 1000.
  p.grommet.Top.number = 4000000000u;
  Make(p);
  EXPECT_EQ(Field("topGrommetsValueEdit")->value(telvar_fl::COUNT), 1000);
  // Goes to the other entry and back, so the count restored by the switch is checked as well as
  // the one first loaded.
  Choose(Combo("topGrommetsUnitsCombo"), 1);
  Choose(Combo("topGrommetsUnitsCombo"), 0);
  EXPECT_EQ(Field("topGrommetsValueEdit")->value(telvar_fl::COUNT), 1000);
}

// Text typed and not confirmed (no Return, no change of focus) counts on OK, and runs the rules
// as leaving the field would.
TEST_F(DialogTest, OkConfirmsTypedTextFirst) {
  Make(English()); // the bleed lock on
  dialog->show();
  // A quarter inch is 18 points, and the bleed lock must carry it to all four sides although only
  // the left one was typed.
  TypePending(Field("leftBleedEdit"), "0.25");
  // A typed unit overrides the field's inches: 2 cm is 2 / 2.54 * 72, about 56.69 points.
  TypePending(Field("rightGrommetsInsetEdit"), "2 cm");
  TypePending(Find<QSpinBox>("scaleSpin"), "3");
  Click(Button("okButton"));
  ASSERT_TRUE(dialog->getResult());
  for (double offset :
       {params.bleed.TopOffset, params.bleed.BottomOffset, params.bleed.LeftOffset, params.bleed.RightOffset})
    EXPECT_NEAR(offset, 18.0, kPrecision) << "the lock's rule ran";
  EXPECT_NEAR(params.grommet.RightInset, 2.0 / 2.54 * 72.0, kPrecision);
  EXPECT_EQ(params.scale, 3.0);
}

TEST_F(DialogTest, TypedTextThatEndsTheLastActiveSideLeavesOkUndone) {
  FinishingParameters p = English();
  // With all grommet sides off, only the bleed keeps OK available. The bleed is locked, so the
  // zero typed below reaches all four sides and leaves none active.
  p.grommet.Top.add = p.grommet.Bottom.add = p.grommet.Left.add = p.grommet.Right.add = false;
  Make(p);
  TypePending(Field("topBleedEdit"), "0");
  // The click first confirms the typed zero, which disables the button, and the dialog must then
  // stay open instead of finishing with the old state.
  Click(Button("okButton"));
  EXPECT_FALSE(dialog->getResult());
  EXPECT_FALSE(Button("okButton")->isEnabled());
  EXPECT_EQ(params.bleed.TopOffset, 72.0) << "nothing written";
}

// ---- colour choice ----

class ColourChoice : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    OpenDocumentWithCustomColours();
    FinishingParameters p = Varied(); // coloured bleed in CMYK, grommets in "Spot Red"
    Make(p);
  }
  // A running total of the host's calls to one function of the paint style suite, used as the
  // number of pickers opened. A test that needs the calls of a single click takes the difference.
  int Picks() { return host.callCount(kAIPaintStyleSuite, 25); }
  // No shield is left, and nothing but the dialog's own window (when it runs in one) is modal.
  void ExpectShieldGone() {
    EXPECT_TRUE(dialog->findChildren<ColorPickerModal*>().isEmpty());
    native_ui::Window* window = native_ui::ModalWindow();
    // With no modal window running, the expected active modal widget is null, so a leftover shield
    // or picker fails here either way.
    EXPECT_EQ(QApplication::activeModalWidget(), window ? window->QtWindow() : nullptr);
  }
};

TEST_F(ColourChoice, AnAcceptedColourChangesTheButtonAtOnceAndTheParametersOnlyOnOk) {
  // The answers are used in order, one per picker, so the clicks below must keep this order: bleed
  // first, then grommets.
  color_picker::Script({"rgb 0.2 0.4 0.6", "custom Pale Green 0.3"});
  Click(Find<QTColorButton>("bleedColorButton"));
  const telvar_fl::Color bleed = Find<QTColorButton>("bleedColorButton")->getColor();
  EXPECT_EQ(bleed.space, telvar_fl::Color::RGB);
  // An assertion, because the next line indexes into the components.
  ASSERT_EQ(bleed.components.size(), 3u);
  EXPECT_NEAR(bleed.components[1], 0.4, 1e-6);
  // Each channel is (1 - ink) * (1 - black) * 255. For CMYK 0.1, 0.2, 0.3, 0.4 that gives 137.7,
  // 122.4 and 107.1, rounded to 138, 122 and 107.
  EXPECT_EQ(color_picker::LastStart(), QColor(138, 122, 107)) << "started from the button's CMYK colour";
  EXPECT_EQ(params.bleed.FillColor.space, telvar_fl::Color::CMYK);

  Click(Find<QTColorButton>("grommetsColorButton"));
  const telvar_fl::Color grommet = Find<QTColorButton>("grommetsColorButton")->getColor();
  EXPECT_EQ(grommet.space, telvar_fl::Color::CUSTOM);
  EXPECT_EQ(grommet.name, "Pale Green");
  // At tint 0.5 green and blue lie halfway to white, 127.5 rounded to 128, while red stays at 255.
  EXPECT_EQ(color_picker::LastStart(), QColor(255, 128, 128)) << "Spot Red at half tint";
  EXPECT_EQ(Picks(), 2);
  ExpectShieldGone();

  Click(Button("okButton"));
  EXPECT_EQ(params.bleed.FillColor.space, telvar_fl::Color::RGB);
  EXPECT_EQ(params.grommet.Color.name, "Pale Green");
  EXPECT_TRUE(host.alerts().empty());
}

TEST_F(ColourChoice, ACancelledPickerOrCancelledDialogChangesNothing) {
  // The cancel goes to the grommet button and the gray to the bleed button. The second pick is
  // accepted, so cancelling the dialog afterwards has a changed button colour to discard.
  color_picker::Script({"cancel", "gray 0.5"});
  Click(Find<QTColorButton>("grommetsColorButton"));
  EXPECT_EQ(Find<QTColorButton>("grommetsColorButton")->getColor().name, "Spot Red");
  Click(Find<QTColorButton>("bleedColorButton"));
  EXPECT_EQ(Find<QTColorButton>("bleedColorButton")->getColor().space, telvar_fl::Color::GRAY);
  ExpectShieldGone();
  Click(Button("cancelButton"));
  EXPECT_EQ(params.bleed.FillColor.space, telvar_fl::Color::CMYK);
  EXPECT_FALSE(dialog->getResult());
}

TEST_F(ColourChoice, APatternComesBackAsBlack) {
  color_picker::Script({"pattern"});
  Click(Find<QTColorButton>("bleedColorButton"));
  const telvar_fl::Color c = Find<QTColorButton>("bleedColorButton")->getColor();
  EXPECT_EQ(c.space, telvar_fl::Color::RGB);
  EXPECT_EQ(c.components, (std::vector<double>{0, 0, 0}));
}

// A host wrapper that throws inside the slot: before the picker (the custom colour's name cannot
// be made) or after it (the picked custom colour's name cannot be read). The slot keeps the
// colour, takes the shield down and shows the error.
struct FailureCase {
  // stringFunction selects the function of the string suite that fails, and picks is how many
  // pickers open despite it: 0 when the failure comes first, 1 when it comes after the pick.
  const char* name;
  int stringFunction;
  int picks;
};

class FailingColourChoice : public ColourChoice, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailingColourChoice, KeepsTheColourEndsTheShieldAndShowsTheError) {
  const FailureCase c = GetParam();
  // When the failure comes before the picker this answer is not used, which is why the script is
  // cleared before the second click.
  color_picker::Script({"custom Pale Green 0.3"});
  const int before = Picks();
  // The failure is armed just before the click and cleared right after it, so it hits only this
  // slot and the later pick can succeed.
  host.failFunction(kAIUnicodeStringSuite, c.stringFunction, kBadParameterErr);
  Click(Find<QTColorButton>("grommetsColorButton"));
  host.clearFailures();
  EXPECT_EQ(Picks() - before, c.picks);
  EXPECT_EQ(Find<QTColorButton>("grommetsColorButton")->getColor().name, "Spot Red");
  ExpectShieldGone();
  // Exactly one alert is required, and the assertion also guards the access to the first element
  // below.
  ASSERT_EQ(host.alerts().size(), 1u);
  EXPECT_NE(host.alerts()[0].find("err=" + std::to_string(kBadParameterErr)), std::string::npos)
      << host.alerts()[0];

  // The dialog goes on working.
  color_picker::ClearScript();
  color_picker::Script({"gray 0.25"});
  Click(Find<QTColorButton>("grommetsColorButton"));
  EXPECT_EQ(Find<QTColorButton>("grommetsColorButton")->getColor().space, telvar_fl::Color::GRAY);
}

INSTANTIATE_TEST_SUITE_P(Where, FailingColourChoice,
                         ::testing::Values(FailureCase{"before_the_picker", 0, 0},
                                           FailureCase{"after_the_picker", 3, 1}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(ColourChoice, WhileThePickerIsUpTheShieldHoldsTheDialogAndGoesAfter) {
  // Without this variable a real QColorDialog opens instead of a scripted answer, so there is a
  // moment at which the shield can be observed.
  unsetenv("EDGELOFT_COLOR_PICKER");
  bool shielded = false;
  RunModal(dialog.get(), [&] {
    // Must be queued before the click: the click does not return while the picker runs its own
    // event loop, and the zero timer fires inside that loop.
    QTimer::singleShot(0, [&] {
      auto* picker = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      const QList<ColorPickerModal*> shields = dialog->findChildren<ColorPickerModal*>();
      // The shield must be a single modal child that counts as visible yet has a maximum size of 0
      // by 0, so it blocks the dialog without covering anything.
      shielded = shields.size() == 1 && shields[0]->isVisible() && shields[0]->isModal() &&
                 shields[0]->maximumSize() == QSize(0, 0);
      // Rejecting the picker ends its loop and lets the click return; otherwise the test would
      // hang there.
      if (picker) picker->reject();
    });
    Click(Find<QTColorButton>("bleedColorButton"));
    ExpectShieldGone();
    EXPECT_EQ(native_ui::ModalDepth(), 1) << "the dialog's own loop still runs";
    // Ends the dialog's own modal loop, so that RunModal returns and the checks after it run.
    Click(Button("cancelButton"));
  });
  // Checked out here because the flag is set in a nested callback. It also stays false if the
  // timer found no shield.
  EXPECT_TRUE(shielded);
  EXPECT_EQ(Find<QTColorButton>("bleedColorButton")->getColor().space, telvar_fl::Color::CMYK);
}

} // namespace
