// The rules the dialog keeps while the user works it: the OK button, the bleed sides under their
// lock, the fill type, the display units, the grommet modes and pair locks, and how it ends.
#include <NativeWindow.h>

#include "DialogFixture.h"

namespace {

using telvar_fl::FinishingParameters;

// English values with every lock open, so that each side keeps its own values.
FinishingParameters Unlocked() {
  // The page is given in points, 72 to the inch, so this is 8.5 by 11 inches. Tests that need the
  // offsets to hit their upper bound build a smaller page instead.
  FinishingParameters p = dialog_test::FactoryParameters("en", 612, 792);
  p.bleed.Locked = false;
  p.grommet.TopBottomLocked = false;
  p.grommet.LeftRightLocked = false;
  return p;
}

// This array and the next run in parallel: the same index names the check box and the offset field
// of one side, and the lock tests walk both with one counter.
const char* const kBleedChecks[] = {"topBleedCheck", "bottomBleedCheck", "leftBleedCheck", "rightBleedCheck"};
const char* const kBleedEdits[] = {"topBleedEdit", "bottomBleedEdit", "leftBleedEdit", "rightBleedEdit"};

// ---- OK ----

struct OkCase {
  const char* name;
  bool bleedTop;
  // In points, as the parameters hold it, not in the inches the field shows.
  double topOffset;
  bool grommetLeft;
  bool marks;
  bool enabled;
};

// These cases look at the button as it stands right after the dialog is built; the test after them
// changes the controls of an open dialog.
class OkRule : public DialogTest, public ::testing::WithParamInterface<OkCase> {};

// OK needs a checked bleed side whose offset is above zero, or a checked grommet side. Marks count
// for nothing by themselves, which is why they are on in the cases that must fail.
TEST_P(OkRule, NeedsABleedSideWithRoomOrAGrommetSide) {
  const OkCase c = GetParam();
  FinishingParameters p = Unlocked();
  p.bleed.AddTopBleed = c.bleedTop;
  // With the other three sides off, the top side alone decides whether there is any bleed.
  p.bleed.AddBottomBleed = p.bleed.AddLeftBleed = p.bleed.AddRightBleed = false;
  p.bleed.TopOffset = c.topOffset;
  p.bleed.AddFoldMarks = p.bleed.AddTrimMarks = p.bleed.AddCornerMarks = c.marks;
  p.grommet.Top.add = p.grommet.Bottom.add = p.grommet.Right.add = false;
  p.grommet.Left.add = c.grommetLeft;
  Make(p);
  EXPECT_EQ(Button("okButton")->isEnabled(), c.enabled) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OkRule,
    ::testing::Values(OkCase{"a checked side with no offset", true, 0.0, false, true, false},
                      OkCase{"an offset on an unchecked side", false, 72.0, false, true, false},
                      OkCase{"a checked side with an offset", true, 0.01, false, false, true},
                      OkCase{"one grommet side alone", false, 0.0, true, false, true},
                      OkCase{"marks alone", false, 0.0, false, true, false}));

// Each step changes one control and checks the button at once, so the order matters: every
// expectation builds on the state the steps before it left.
TEST_F(DialogTest, OkFollowsTheOffsetTypedTheSideClickedAndTheTrimMarksBox) {
  FinishingParameters p = Unlocked();
  p.bleed.AddBottomBleed = p.bleed.AddLeftBleed = p.bleed.AddRightBleed = false;
  p.grommet.Top.add = p.grommet.Bottom.add = p.grommet.Left.add = p.grommet.Right.add = false;
  Make(p);
  ASSERT_TRUE(Button("okButton")->isEnabled());
  // The top side stays checked here; the zero offset alone takes the bleed away.
  Type(Field("topBleedEdit"), "0");
  EXPECT_FALSE(Button("okButton")->isEnabled());
  Click(Check("topGrommetsCheck"));
  EXPECT_TRUE(Button("okButton")->isEnabled());
  Click(Check("topGrommetsCheck"));
  // The second grommet click has already removed the last reason to enable OK, and a change of the
  // marks must not bring it back.
  Click(Check("trimMarksCheck"));
  EXPECT_FALSE(Button("okButton")->isEnabled());
  Type(Field("topBleedEdit"), "0.5 in");
  EXPECT_TRUE(Button("okButton")->isEnabled());
  // The offset of half an inch stays in the field, but it belongs to an unchecked side now and no
  // longer counts.
  Click(Check("topBleedCheck"));
  EXPECT_FALSE(Button("okButton")->isEnabled());
}

// ---- bleed sides and their lock ----

struct LockCase {
  const char* field;
  const char* typed;
  // The expected values are in inches, the unit in which value() answers, whatever unit was typed.
  double top, bottom, left, right;
};

class LockedBleed : public DialogTest, public ::testing::WithParamInterface<LockCase> {};

// A trim box 2 inches wide and 5 tall: the left and right offsets go up to 2, top and bottom to 5.
TEST_P(LockedBleed, ATypedOffsetReachesEverySideClampedInTheOrderOfTheNesting) {
  // The outcome depends on the field typed in. Four inches in the top field end as 2 on all sides,
  // since the bound of the narrow sides comes back to the top. In the bottom field they stay 4 for
  // top and bottom, and just left and right are cut to 2. Updating the sides in another order
  // would change these numbers.
  const LockCase c = GetParam();
  FinishingParameters p = dialog_test::FactoryParameters("en", 144, 360);
  Make(p);
  // The factory values come with the bleed lock closed; without it a typed offset would stay on
  // its own side and the case would test nothing.
  ASSERT_TRUE(Lock("bleedLock")->locked);
  Type(Field(c.field), QString::fromLatin1(c.typed));
  EXPECT_DOUBLE_EQ(Field("topBleedEdit")->value(), c.top);
  EXPECT_DOUBLE_EQ(Field("bottomBleedEdit")->value(), c.bottom);
  EXPECT_DOUBLE_EQ(Field("leftBleedEdit")->value(), c.left);
  EXPECT_DOUBLE_EQ(Field("rightBleedEdit")->value(), c.right);
}

// A bare number is read in the unit on display, here inches, while a number with a unit is
// converted: 9 pt is 9 / 72 = 0.125 in, and 2.54 cm is 1 in.
INSTANTIATE_TEST_SUITE_P(Typed, LockedBleed,
                         ::testing::Values(LockCase{"topBleedEdit", "4 in", 2, 2, 2, 2},
                                           LockCase{"bottomBleedEdit", "4 in", 4, 4, 2, 2},
                                           LockCase{"leftBleedEdit", "0.125", 0.125, 0.125, 0.125, 0.125},
                                           LockCase{"rightBleedEdit", "9 pt", 0.125, 0.125, 0.125, 0.125},
                                           LockCase{"topBleedEdit", "2.54 cm", 1, 1, 1, 1}));

TEST_F(DialogTest, LockingCopiesTheTopSideAndUnlockingChangesNothing) {
  FinishingParameters p = dialog_test::FactoryParameters("en", 144, 360);
  p.bleed.Locked = false;
  p.bleed.AddBottomBleed = false;
  Make(p);
  // Four inches fit the top side, whose bound is 5, but not the left and right ones, so the copy
  // made by the lock has to be clamped.
  Type(Field("topBleedEdit"), "4");
  Type(Field("leftBleedEdit"), "0.5");
  ASSERT_DOUBLE_EQ(Field("bottomBleedEdit")->value(), 1.0) << "unlocked: the sides are apart";

  ClickLock(Lock("bleedLock"));
  ASSERT_TRUE(Lock("bleedLock")->locked);
  // The top's 4 is copied, cut to 2 by the narrow sides, and ends as 2 at the top as well. The 0.5
  // typed on the left is lost.
  for (const char* edit : kBleedEdits) EXPECT_DOUBLE_EQ(Field(edit)->value(), 2.0) << edit;
  // The check marks are copied too: the bottom side was off and comes on, and its field with it.
  for (const char* check : kBleedChecks) EXPECT_TRUE(Check(check)->isChecked()) << check;
  EXPECT_TRUE(Field("bottomBleedEdit")->isEnabled());

  ClickLock(Lock("bleedLock"));
  ASSERT_FALSE(Lock("bleedLock")->locked);
  // Opening the lock does not bring back the 4, the 0.5 or the bottom's 1 that stood there before.
  for (const char* edit : kBleedEdits) EXPECT_DOUBLE_EQ(Field(edit)->value(), 2.0) << edit;
  Type(Field("leftBleedEdit"), "0.5");
  EXPECT_DOUBLE_EQ(Field("topBleedEdit")->value(), 2.0);
}

// The clicks go to two different sides, left and then bottom, to show that any partner can lead,
// not just the top one that locking copies from.
TEST_F(DialogTest, UnderTheLockASideClickSetsAllFourSidesAndTheirFields) {
  Make(English());
  Click(Check("leftBleedCheck"));
  for (int side = 0; side < 4; ++side) {
    EXPECT_FALSE(Check(kBleedChecks[side])->isChecked()) << kBleedChecks[side];
    EXPECT_FALSE(Field(kBleedEdits[side])->isEnabled()) << kBleedEdits[side];
  }
  Click(Check("bottomBleedCheck"));
  for (int side = 0; side < 4; ++side)
    EXPECT_TRUE(Field(kBleedEdits[side])->isEnabled()) << kBleedEdits[side];

  // Without the lock a click is the side's own.
  ClickLock(Lock("bleedLock"));
  // All four sides were on after the click before, so this one turns off the right side and must
  // leave its neighbours alone.
  Click(Check("rightBleedCheck"));
  EXPECT_FALSE(Field("rightBleedEdit")->isEnabled());
  EXPECT_TRUE(Field("leftBleedEdit")->isEnabled());
}

struct FillCase {
  // The position in the fill type box: 0 is the solid fill, which needs a colour, and 1 the
  // mirrored one, which can be rasterized. The other two need neither control.
  int index;
  bool colourShown;
  bool rasterizeShown;
};

class FillType : public DialogTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillType, ShowsTheColourForSolidBleedAndTheRasterizeBoxForMirroredOnly) {
  const FillCase c = GetParam();
  FinishingParameters p = English();
  // Both the box and the colour get a state that can be told from a default, so that a control
  // that loses it while hidden is noticed.
  p.bleed.Rasterize = true;
  p.bleed.FillColor = telvar_fl::Color(telvar_fl::Color::RGB, {0.5, 0, 1});
  Make(p);
  Choose(Combo("fillTypeCombo"), c.index);
  QTColorButton* colour = Find<QTColorButton>("bleedColorButton");
  // isHidden() tells whether the control itself was hidden. isVisible() would not do, since the
  // dialog is not on screen in this test and its children would all answer false.
  EXPECT_EQ(!colour->isHidden(), c.colourShown);
  EXPECT_EQ(!Check("rasterizeCheck")->isHidden(), c.rasterizeShown);
  EXPECT_TRUE(colour->isEnabled()) << "enabled while some side is on, shown or not";
  EXPECT_TRUE(Check("rasterizeCheck")->isEnabled());
  EXPECT_TRUE(Check("rasterizeCheck")->isChecked()) << "each keeps its state";
  EXPECT_EQ(colour->getColor().components, (std::vector<double>{0.5, 0, 1}));

  // With no side on the whole fill and marks column is disabled.
  Click(Check("topBleedCheck"));
  // One click was enough to turn off all four sides, because these parameters have the bleed lock
  // closed.
  for (const char* name : {"fillTypeLabel", "marksLabel"})
    EXPECT_FALSE(Find<QLabel>(name)->isEnabled()) << name;
  for (const char* name : {"foldMarksCheck", "trimMarksCheck", "cornerMarksCheck", "rasterizeCheck"})
    EXPECT_FALSE(Check(name)->isEnabled()) << name;
  EXPECT_FALSE(Combo("fillTypeCombo")->isEnabled());
  EXPECT_FALSE(colour->isEnabled());
  // Hiding follows the fill type and enabling follows the sides; neither may disturb the other.
  EXPECT_EQ(!colour->isHidden(), c.colourShown);
}

INSTANTIATE_TEST_SUITE_P(Types, FillType,
                         ::testing::Values(FillCase{0, true, false}, FillCase{1, false, true},
                                           FillCase{2, false, false}, FillCase{3, false, false}));

// ---- display units ----

TEST_F(DialogTest, UnitsChangeEveryLengthFieldsTextAndNoValueNorACount) {
  FinishingParameters p = Unlocked();
  p.rulerType = telvar_fl::POINTS;
  // Values that do not fit three decimals in the other units. Shown in inches, 7.3 pt reads 0.101,
  // and that text read back would give 7.272 pt, so a field that took its value from its text
  // would fail here.
  p.bleed.TopOffset = 7.3;
  p.bleed.RightOffset = 100.0 / 3.0;
  p.grommet.Size = 27.1;
  p.grommet.LeftInset = 13.7;
  p.grommet.Bottom.spacing = 100.3;
  // The right side is in count mode, so its value field is left out of the list of lengths below
  // and checked by itself.
  p.grommet.Right.style = telvar_fl::GrommetMarkParameters::NUMBER;
  p.grommet.Right.number = 7;
  Make(p);
  dialog->show();

  const char* const lengths[] = {
      "topBleedEdit",         "bottomBleedEdit",         "leftBleedEdit",           "rightBleedEdit",
      "grommetSizeEdit",      "topGrommetsValueEdit",    "bottomGrommetsValueEdit", "leftGrommetsValueEdit",
      "topGrommetsInsetEdit", "bottomGrommetsInsetEdit", "leftGrommetsInsetEdit",   "rightGrommetsInsetEdit"};
  std::vector<double> before;
  std::vector<QString> textsBefore;
  for (const char* name : lengths) {
    before.push_back(Field(name)->value());
    textsBefore.push_back(Text(Field(name)));
  }
  struct Step {
    int index;
    const char* mark;
  };
  // The last two entries both show points. Ending there brings the display back to the unit the
  // dialog opened with, which the comparison of the texts after the loop relies on.
  for (const Step step : {Step{0, " in"}, Step{1, " cm"}, Step{2, " mm"}, Step{3, " pt"}, Step{4, " pt"}}) {
    Choose(Combo("unitsCombo"), step.index);
    for (std::size_t i = 0; i < std::size(lengths); ++i) {
      // Compared exactly, without the tolerance of EXPECT_DOUBLE_EQ, so that no rounding can creep
      // in over the changes of unit.
      EXPECT_EQ(Field(lengths[i])->value(), before[i]) << lengths[i] << " after index " << step.index;
      EXPECT_TRUE(Text(Field(lengths[i])).endsWith(QLatin1String(step.mark)))
          << lengths[i] << ": " << Text(Field(lengths[i])).toStdString();
    }
    EXPECT_EQ(Text(Field("rightGrommetsValueEdit")), QStringLiteral("7 ")) << "a count keeps its display";
  }
  for (std::size_t i = 0; i < std::size(lengths); ++i) EXPECT_EQ(Text(Field(lengths[i])), textsBefore[i]);
  EXPECT_EQ(Text(Field("topBleedEdit")), QStringLiteral("7.300 pt"));
  Choose(Combo("unitsCombo"), 0);
  EXPECT_EQ(Text(Field("topBleedEdit")), QStringLiteral("0.101 in"));
  Choose(Combo("unitsCombo"), 2);
  // A third of 100 points is 33.333 pt, and 33.333 / 72 * 25.4 gives 11.759 mm.
  EXPECT_EQ(Text(Field("rightBleedEdit")), QStringLiteral("11.759 mm"));
}

// ---- grommet modes ----

TEST_F(DialogTest, ASideSwitchesBetweenCountAndSpacingKeepingBothAndTheUnit) {
  FinishingParameters p = Unlocked();
  // The side opens in spacing mode, so this count is not on display until the mode changes.
  p.grommet.Top.number = 5;
  Make(p);
  dialog->show();
  QComboBox* mode = Combo("topGrommetsUnitsCombo");
  QTInchEdit* value = Field("topGrommetsValueEdit");
  ASSERT_EQ(Text(value), QStringLiteral("12.000 in"));

  // Index 0 of the mode box is the count and 1 the spacing. The one field serves both, so its
  // text, range and unit have to change together.
  Choose(mode, 0);
  EXPECT_EQ(Text(value), QStringLiteral("5 "));
  EXPECT_DOUBLE_EQ(value->minimum(), 2.0);
  EXPECT_DOUBLE_EQ(value->maximum(), 1000.0);
  Type(value, "1");
  EXPECT_EQ(Text(value), QStringLiteral("2 ")) << "below the range";
  Type(value, "5000");
  EXPECT_EQ(Text(value), QStringLiteral("1000 ")) << "above the range";
  // A fraction is cut off, not rounded: 6.9 becomes 6.
  Type(value, "6.9");
  EXPECT_EQ(value->value(telvar_fl::COUNT), 6);

  Choose(mode, 1);
  EXPECT_EQ(Text(value), QStringLiteral("12.000 in"));
  // The least spacing is the size of a grommet, 27 points or 0.375 in, so the count's lower bound
  // of 2 must not stay behind.
  EXPECT_NEAR(value->minimum(), 27.0 / 72.0, 1e-11);
  Choose(mode, 0);
  EXPECT_EQ(Text(value), QStringLiteral("6 ")) << "the count kept while the spacing showed";

  // Choosing the count again keeps the unit the spacing is shown in.
  Choose(mode, 0);
  // Had the second choice of the count stored the field's present unit as the one to return to,
  // the spacing would now come back without its inches.
  Choose(mode, 1);
  EXPECT_EQ(Text(value), QStringLiteral("12.000 in"));
  Choose(Combo("unitsCombo"), 1);
  EXPECT_EQ(Text(value), QStringLiteral("30.480 cm")) << "the units box reaches the field again";

  // In count mode the field keeps its count through a change of units, then shows the new unit.
  Choose(mode, 0);
  // The spacing was last shown in centimetres. The new unit arrives while the count is on display,
  // so it has to be remembered for the switch back.
  Choose(Combo("unitsCombo"), 2);
  EXPECT_EQ(Text(value), QStringLiteral("6 "));
  Choose(mode, 1);
  EXPECT_EQ(Text(value), QStringLiteral("304.800 mm"));
  EXPECT_EQ(Text(Field("bottomGrommetsValueEdit")), QStringLiteral("304.800 mm")) << "its neighbour too";
}

TEST_F(DialogTest, TheGrommetSizeRaisesSpacingsAndNeverLowersThem) {
  FinishingParameters p = Unlocked();
  p.grommet.Size = 18.0;          // 0.25 in
  p.grommet.Top.spacing = 36.0;   // 0.5 in
  p.grommet.Left.spacing = 144.0; // 2 in
  p.grommet.Right.style = telvar_fl::GrommetMarkParameters::NUMBER;
  p.grommet.Right.number = 3;
  Make(p);
  // The top spacing of 0.5 in is now less than a grommet and is raised to 1 in; the left one, at 2
  // in, has room enough and stays.
  Type(Field("grommetSizeEdit"), "1 in");
  EXPECT_DOUBLE_EQ(Field("topGrommetsValueEdit")->value(), 1.0);
  EXPECT_DOUBLE_EQ(Field("topGrommetsValueEdit")->minimum(), 1.0);
  EXPECT_DOUBLE_EQ(Field("leftGrommetsValueEdit")->value(), 2.0);
  EXPECT_DOUBLE_EQ(Field("rightGrommetsValueEdit")->value(), 3.0) << "a count is no spacing";
  // A smaller size lowers the bound to 0.25 in, but the top spacing stays at the 1 in it was
  // raised to.
  Type(Field("grommetSizeEdit"), "0.25 in");
  EXPECT_DOUBLE_EQ(Field("topGrommetsValueEdit")->value(), 1.0);
  EXPECT_DOUBLE_EQ(Field("topGrommetsValueEdit")->minimum(), 0.25);
  // The raised spacing is the one remembered.
  Choose(Combo("topGrommetsUnitsCombo"), 0);
  Choose(Combo("topGrommetsUnitsCombo"), 1);
  // The detour through the count makes the field fetch the stored spacing; a stale one would show
  // as 0.5.
  EXPECT_DOUBLE_EQ(Field("topGrommetsValueEdit")->value(), 1.0);
}

TEST_F(DialogTest, ALockedPairFollowsItsPartnerButKeepsItsOwnInset) {
  FinishingParameters p = English(); // both pairs locked
  // Given to the top side alone, so a 4 at the bottom can only have come across the lock.
  p.grommet.Top.number = 4;
  Make(p);
  dialog->show();
  Click(Check("topGrommetsCheck"));
  EXPECT_FALSE(Check("bottomGrommetsCheck")->isChecked());
  EXPECT_FALSE(Combo("bottomGrommetsUnitsCombo")->isEnabled());
  EXPECT_FALSE(Field("bottomGrommetsValueEdit")->isEnabled());
  Click(Check("topGrommetsCheck"));
  EXPECT_TRUE(Check("bottomGrommetsCheck")->isChecked());
  EXPECT_TRUE(Combo("bottomGrommetsUnitsCombo")->isEnabled());
  EXPECT_TRUE(Field("bottomGrommetsValueEdit")->isEnabled());

  Choose(Combo("topGrommetsUnitsCombo"), 0);
  EXPECT_EQ(Combo("bottomGrommetsUnitsCombo")->currentIndex(), 0);
  EXPECT_EQ(Text(Field("bottomGrommetsValueEdit")), QStringLiteral("4 "));
  EXPECT_DOUBLE_EQ(Field("bottomGrommetsValueEdit")->minimum(), 2.0);
  // The lock works both ways: a value typed in the bottom row reaches the top one.
  Type(Field("bottomGrommetsValueEdit"), "9");
  EXPECT_EQ(Text(Field("topGrommetsValueEdit")), QStringLiteral("9 "));

  Choose(Combo("topGrommetsUnitsCombo"), 1);
  EXPECT_EQ(Text(Field("bottomGrommetsValueEdit")), QStringLiteral("12.000 in"));
  // The range has to travel with the mode, or the bottom would keep the count's minimum of 2 and
  // refuse spacings the top accepts.
  EXPECT_EQ(Field("bottomGrommetsValueEdit")->minimum(), Field("topGrommetsValueEdit")->minimum());

  // Insets are outside the pair lock, so the bottom keeps its own half inch.
  Type(Field("topGrommetsInsetEdit"), "2");
  EXPECT_DOUBLE_EQ(Field("bottomGrommetsInsetEdit")->value(), 0.5);
  EXPECT_EQ(Text(Field("leftGrommetsValueEdit")), QStringLiteral("12.000 in")) << "the other pair is apart";
}

TEST_F(DialogTest, LockingAPairCopiesTheTopOrLeftRowAndUnlockingChangesNothing) {
  FinishingParameters p = Unlocked();
  // The two rows differ in mode, value and check mark, so that each part of the copy can be seen.
  p.grommet.Top.style = telvar_fl::GrommetMarkParameters::NUMBER;
  p.grommet.Top.number = 8;
  p.grommet.Bottom.add = false;
  p.grommet.Left.spacing = 432.0;
  p.grommet.Right.spacing = 72.0;
  Make(p);
  dialog->show();

  ClickLock(Lock("topBottomLock"));
  EXPECT_TRUE(Check("bottomGrommetsCheck")->isChecked());
  EXPECT_TRUE(Field("bottomGrommetsValueEdit")->isEnabled());
  EXPECT_EQ(Combo("bottomGrommetsUnitsCombo")->currentIndex(), 0);
  EXPECT_EQ(Text(Field("bottomGrommetsValueEdit")), QStringLiteral("8 "));
  EXPECT_DOUBLE_EQ(Field("bottomGrommetsValueEdit")->minimum(), 2.0);

  ClickLock(Lock("leftRightLock"));
  // The left's 432 points are 6 in and replace the right's 72 points, or 1 in.
  EXPECT_DOUBLE_EQ(Field("rightGrommetsValueEdit")->value(), 6.0);
  EXPECT_EQ(Text(Field("rightGrommetsValueEdit")), QStringLiteral("6.000 in"));

  ClickLock(Lock("leftRightLock"));
  Type(Field("leftGrommetsValueEdit"), "3");
  EXPECT_DOUBLE_EQ(Field("rightGrommetsValueEdit")->value(), 6.0);
  // Switched back, the partner shows what it had before the copy replaced it.
  Choose(Combo("bottomGrommetsUnitsCombo"), 1);
  // The top and bottom pair is still locked, so choosing the spacing in the bottom row switches
  // the top row back from its count of 8 as well.
  EXPECT_EQ(Text(Field("topGrommetsValueEdit")), QStringLiteral("12.000 in"));
}

TEST_F(DialogTest, WithNoGrommetSideTheSharedGrommetControlsAreDisabled) {
  FinishingParameters p = Unlocked();
  p.grommet.Top.add = p.grommet.Bottom.add = p.grommet.Left.add = p.grommet.Right.add = false;
  Make(p);
  for (const char* name :
       {"grommetSizeEdit", "topGrommetsInsetEdit", "bottomGrommetsInsetEdit", "leftGrommetsInsetEdit",
        "rightGrommetsInsetEdit", "topGrommetsValueEdit", "rightGrommetsValueEdit"})
    EXPECT_FALSE(Field(name)->isEnabled()) << name;
  for (const char* name : {"topGrommetsUnitsCombo", "leftGrommetsUnitsCombo"})
    EXPECT_FALSE(Combo(name)->isEnabled());
  EXPECT_FALSE(Find<QTColorButton>("grommetsColorButton")->isEnabled());
  EXPECT_FALSE(Check("grommetsInBleedCheck")->isEnabled());
  EXPECT_FALSE(Find<QLabel>("grommetSizeLabel")->isEnabled());
  // The inset labels stay enabled even with their fields disabled, unlike the label of the grommet
  // size.
  EXPECT_TRUE(Find<QLabel>("insetsLabel")->isEnabled());
  EXPECT_TRUE(Find<QLabel>("topGrommetsInsetLabel")->isEnabled());
  EXPECT_TRUE(Button("okButton")->isEnabled()) << "the bleed alone";

  Click(Check("rightGrommetsCheck"));
  // Any one side brings back the shared controls, and the insets of all sides are among them, so
  // the top inset is enabled though the top side is off. A value field still needs its own side.
  EXPECT_TRUE(Field("topGrommetsInsetEdit")->isEnabled());
  EXPECT_TRUE(Field("grommetSizeEdit")->isEnabled());
  EXPECT_TRUE(Field("rightGrommetsValueEdit")->isEnabled());
  EXPECT_FALSE(Field("leftGrommetsValueEdit")->isEnabled());
}

// ---- how the dialog ends ----

class Ending : public DialogTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // Must be called while the dialog runs modally, since the last way looks up the current modal
  // window. A word other than the three does nothing and so leaves the dialog open.
  void End(const std::string& how) {
    if (how == "escape") {
      // The key goes to a child control, not to the dialog, so it has to travel up from there as
      // it does when the user has the focus in a box.
      QTest::keyClick(Check("foldMarksCheck"), Qt::Key_Escape);
    } else if (how == "cancel") {
      Click(Button("cancelButton"));
    } else if (how == "window manager") {
      // Closes the Qt window directly, past the dialog's own buttons.
      native_ui::ModalWindow()->QtWindow()->close();
    }
  }
};

TEST_P(Ending, WithoutOkWritesNothingAndAnswersFalse) {
  const std::string how = GetParam();
  const FinishingParameters before = English();
  Make(before);
  // The edits cover the bleed, the marks, the units and the scale, so that there is something to
  // throw away in each part compared below.
  RunModal(dialog.get(), [&] {
    Type(Field("topBleedEdit"), "0.25");
    Click(Check("cornerMarksCheck"));
    Choose(Combo("unitsCombo"), 2);
    Find<QSpinBox>("scaleSpin")->setValue(4);
    End(how);
  });
  EXPECT_FALSE(dialog->getResult()) << how;
  // Comparing the XML covers each value it writes in one go, not just the ones edited here.
  EXPECT_EQ(telvar_fl::BleedParameters::GetXML(params.bleed),
            telvar_fl::BleedParameters::GetXML(before.bleed));
  EXPECT_EQ(telvar_fl::GrommetMarkParameters::GetXML(params.grommet),
            telvar_fl::GrommetMarkParameters::GetXML(before.grommet));
  EXPECT_EQ(params.scale, before.scale);
  EXPECT_EQ(params.units, before.units);
  EXPECT_EQ(params.useDefaultUnits, before.useDefaultUnits);
  EXPECT_FALSE(saveAsDefault);
  // However it was closed, the dialog must not remain counted as modal.
  EXPECT_EQ(native_ui::ModalDepth(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, Ending, ::testing::Values("escape", "cancel", "window manager"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           // GoogleTest allows no spaces in a test name, so "window manager"
                           // becomes "window_manager".
                           std::string name = info.param;
                           for (char& ch : name)
                             if (ch == ' ') ch = '_';
                           return name;
                         });

TEST_F(DialogTest, OkEndsTheLoopAnsweringTrue) {
  Make(English());
  RunModal(dialog.get(), [&] { Click(Button("okButton")); });
  EXPECT_TRUE(dialog->getResult());
}

// This flag is the exception to the rule that nothing is written without OK: each click reaches
// the caller's variable at once.
TEST_F(DialogTest, TheSaveAsDefaultBoxWritesTheFlagAtEachClickAlsoWhenCancelled) {
  Make(English());
  Click(Check("setAsDefaultCheck"));
  EXPECT_TRUE(saveAsDefault);
  Click(Check("setAsDefaultCheck"));
  EXPECT_FALSE(saveAsDefault);
  // The flag is false when the loop starts, so the true found after it comes from the click made
  // just before Cancel.
  RunModal(dialog.get(), [&] {
    Click(Check("setAsDefaultCheck"));
    Click(Button("cancelButton"));
  });
  EXPECT_TRUE(saveAsDefault);
  EXPECT_FALSE(dialog->getResult());
}

} // namespace
