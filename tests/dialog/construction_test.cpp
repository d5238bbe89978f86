// The finishing dialog as it is built: its slots, its controls with their texts, ranges and first
// values, the keyboard focus order, and the strings it reads in every language.
#include <QApplication>
#include <QLayout>
#include <QMetaMethod>

#include <cmath>
#include <limits>
#include <vector>

#include "DialogFixture.h"

namespace {

// The dialog's private slots as the meta-object lists them. The meta-object holds each class's
// methods in declaration order and keeps parameter names too, so adding, moving or renaming a slot
// or its parameter in the class breaks this list.
TEST(FinishDialogMeta, DeclaresItsTwentyNineSlotsInOrderWithTheirParameterNames) {
  const char* const expected[] = {"okayClicked()",
                                  "cancelClicked()",
                                  "topBleedClicked()",
                                  "bottomBleedClicked()",
                                  "leftBleedClicked()",
                                  "rightBleedClicked()",
                                  "bleedTypeChanged(int index)",
                                  "bleedColorClicked()",
                                  "bleedValueChanged(double value)",
                                  "addTrimMarksClicked()",
                                  "grommetsColorClicked()",
                                  "topGrommetsClicked()",
                                  "bottomGrommetsClicked()",
                                  "leftGrommetsClicked()",
                                  "rightGrommetsClicked()",
                                  "topGrommetsUnitsChanged(int index)",
                                  "bottomGrommetsUnitsChanged(int index)",
                                  "leftGrommetsUnitsChanged(int index)",
                                  "rightGrommetsUnitsChanged(int index)",
                                  "topGrommetsValueChanged(double value)",
                                  "bottomGrommetsValueChanged(double value)",
                                  "leftGrommetsValueChanged(double value)",
                                  "rightGrommetsValueChanged(double value)",
                                  "grommetSizeChanged(double value)",
                                  "bleedLockClicked()",
                                  "leftRightLockClicked()",
                                  "topBottomLockClicked()",
                                  "displayUnitsChanged(int value)",
                                  "saveDefaultsClicked()"};
  const QMetaObject& meta = FinishDialog::staticMetaObject;
  EXPECT_STREQ(meta.className(), "FinishDialog");
  EXPECT_EQ(meta.propertyCount(), meta.propertyOffset()) << "no properties of its own";
  // methodCount() includes inherited methods and methodOffset() is the index of the first one the
  // class declares itself, so the difference is the dialog's own share. The check is fatal because
  // the loop below indexes both the meta-object and the expected array up to 29.
  ASSERT_EQ(meta.methodCount() - meta.methodOffset(), 29);
  for (int i = 0; i < 29; ++i) {
    const QMetaMethod slot = meta.method(meta.methodOffset() + i);
    // Rebuilds the signature as name, type and parameter name, for example "bleedTypeChanged(" +
    // "int" + " " + "index" + ")". No comma is put between parameters, which is enough while no
    // slot takes more than one.
    QByteArray shown = slot.name() + "(";
    for (int p = 0; p < slot.parameterCount(); ++p)
      shown += QByteArray(QMetaType::typeName(slot.parameterType(p))) + " " + slot.parameterNames()[p];
    shown += ")";
    EXPECT_EQ(shown, QByteArray(expected[i])) << "slot " << i;
    EXPECT_EQ(slot.methodType(), QMetaMethod::Slot) << expected[i];
    EXPECT_EQ(slot.access(), QMetaMethod::Private) << expected[i];
  }
  // The colour picker's modal class has a meta-object under its own name but adds no signals or
  // slots, so its method count equals its offset.
  EXPECT_STREQ(ColorPickerModal::staticMetaObject.className(), "ColorPickerModal");
  EXPECT_EQ(ColorPickerModal::staticMetaObject.methodCount(),
            ColorPickerModal::staticMetaObject.methodOffset());
}

// The factory values of a language, shown in the units the host's rulers use.
struct FactoryCase {
  // Chooses the host's locale, the string table and the factory values. FactoryParameters knows
  // only English and metric values, so "fr" starts from the same lengths as "de".
  const char* language;
  // The unit of the host's rulers, which decides how the same stored points are written: 40 mm
  // reads "40,000 mm" for German and "4,000 cm" for French.
  telvar_fl::units rulerType;
  const char* offset;
  const char* size;
  const char* spacing;
  const char* inset;
};

// Joins the live host and control finders of DialogTest with a parameter. WithParamInterface is
// used because the fixture already has its test base through DialogTest.
class FactoryConstruction : public DialogTest, public ::testing::WithParamInterface<FactoryCase> {};

// Builds the dialog from untouched factory values and checks the result in one pass: texts,
// ranges, visibility, locks and language. Texts are in the ruler's unit, while minimum(),
// maximum() and value() stay in inches whatever the language.
TEST_P(FactoryConstruction, ShowsTheFactoryValuesWithTheirRangesStatesAndLocks) {
  const FactoryCase c = GetParam();
  // Comes before Make so that the dialog is built under the case's number format and string table.
  // TearDown sets English again for the next test.
  SetLanguage(c.language);
  telvar_fl::FinishingParameters p = dialog_test::FactoryParameters(c.language, 612, 792);
  p.rulerType = c.rulerType;
  Make(p);
  dialog->show(); // the texts take the dialog's three decimals when first shown

  for (const char* name : {"topBleedEdit", "bottomBleedEdit", "leftBleedEdit", "rightBleedEdit"}) {
    EXPECT_EQ(Text(Field(name)), QString::fromUtf8(c.offset)) << name;
    EXPECT_TRUE(
        Check(name == std::string("topBleedEdit") ? "topBleedCheck" : "bottomBleedCheck")->isChecked());
  }
  EXPECT_EQ(Text(Field("grommetSizeEdit")), QString::fromUtf8(c.size));
  for (const char* side : {"top", "bottom", "left", "right"}) {
    const std::string s(side);
    EXPECT_EQ(Text(Field((s + "GrommetsValueEdit").c_str())), QString::fromUtf8(c.spacing)) << side;
    EXPECT_EQ(Text(Field((s + "GrommetsInsetEdit").c_str())), QString::fromUtf8(c.inset)) << side;
    // In spacing mode the value field holds a length, which is why its text above carries a unit
    // mark such as "12.000 in".
    EXPECT_EQ(Combo((s + "GrommetsUnitsCombo").c_str())->currentIndex(), 1) << "spacing mode";
    EXPECT_TRUE(Check((s + "GrommetsCheck").c_str())->isChecked());
    EXPECT_TRUE(Field((s + "GrommetsValueEdit").c_str())->isEnabled());
  }

  // Ranges in inches: the offsets to the trim box, the rest as built.
  EXPECT_DOUBLE_EQ(Field("topBleedEdit")->maximum(), 11.0);
  // Top and bottom are bounded by the page height, 792 / 72 = 11 inches, and left and right by its
  // width, 612 / 72 = 8.5. The German and French cases expect the same numbers although their
  // fields show millimetres and centimetres.
  EXPECT_DOUBLE_EQ(Field("bottomBleedEdit")->maximum(), 11.0);
  EXPECT_DOUBLE_EQ(Field("leftBleedEdit")->maximum(), 8.5);
  EXPECT_DOUBLE_EQ(Field("rightBleedEdit")->maximum(), 8.5);
  EXPECT_DOUBLE_EQ(Field("topBleedEdit")->minimum(), 0.0);
  // 4 / 72 is 0.0555... without end. Kept to 12 decimals it is off by less than 1e-12, too far for
  // EXPECT_DOUBLE_EQ but well within the 1e-11 allowed here.
  EXPECT_NEAR(Field("grommetSizeEdit")->minimum(), 4.0 / 72.0, 1e-11) << "12 decimals kept";
  EXPECT_DOUBLE_EQ(Field("grommetSizeEdit")->maximum(), 20.0);
  // The smallest spacing is the size of one grommet, so this bound follows the parameters: 27 / 72
  // = 0.375 inches in English and 12 / 25.4, about 0.472 inches, in the metric languages.
  EXPECT_NEAR(Field("topGrommetsValueEdit")->minimum(), p.grommet.Size / 72.0, 1e-11);
  EXPECT_DOUBLE_EQ(Field("topGrommetsValueEdit")->maximum(), 1000.0);
  EXPECT_DOUBLE_EQ(Field("leftGrommetsInsetEdit")->maximum(), 20.0);
  EXPECT_EQ(Find<QSpinBox>("scaleSpin")->minimum(), 1);
  EXPECT_EQ(Find<QSpinBox>("scaleSpin")->maximum(), 36);
  EXPECT_EQ(Find<QSpinBox>("scaleSpin")->value(), 1);

  // Mirrored bleed: the rasterize box shows, the colour does not; every lock starts locked.
  EXPECT_EQ(Combo("fillTypeCombo")->currentIndex(), 1);
  // isHidden() tells whether the control itself was hidden, whatever the state of its parents, so
  // it shows the choice made for the fill type and not merely whether the window is on screen.
  EXPECT_FALSE(Check("rasterizeCheck")->isHidden());
  EXPECT_TRUE(Find<QTColorButton>("bleedColorButton")->isHidden());
  EXPECT_FALSE(Check("rasterizeCheck")->isChecked());
  EXPECT_TRUE(Lock("bleedLock")->locked);
  EXPECT_TRUE(Lock("topBottomLock")->locked);
  EXPECT_TRUE(Lock("leftRightLock")->locked);
  EXPECT_TRUE(Button("okButton")->isEnabled());
  // Entry 4 follows the host's rulers, so it is the current one in all three languages even though
  // the fields show three different units.
  EXPECT_EQ(Combo("unitsCombo")->currentIndex(), 4) << "the host's units";
  EXPECT_FALSE(Check("setAsDefaultCheck")->isChecked());
  EXPECT_TRUE(Check("setAsDefaultCheck")->font().bold());

  // Texts from the dialog's own table, in the language of the host.
  dialog->show();
  // A second table read under the locale set above gives the expected texts, so rewording a
  // translation needs no change here. A key missing from the table would look alike on both sides;
  // EveryKeyTheDialogReadsIsInEveryLanguage covers that case.
  telvar::locale::Localization strings;
  strings.LoadFile("strings.xml");
  EXPECT_EQ(dialog->windowTitle(), QString::fromStdString(strings.GetString("plugin_title")));
  EXPECT_EQ(Button("cancelButton")->text(), QString::fromStdString(strings.GetString("cancel")));
  EXPECT_EQ(Find<QLabel>("insetsLabel")->text(), QString::fromStdString(strings.GetString("insets_colon")));
  EXPECT_EQ(Combo("fillTypeCombo")->itemText(2), QString::fromStdString(strings.GetString("duplicate")));
  EXPECT_FALSE(dialog->windowIcon().isNull());
}

// German and French write a decimal comma and no thousands separator, so "1000,000 mm" is one
// thousand millimetres with three decimals. The language codes serve as test names, which must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Languages, FactoryConstruction,
    ::testing::Values(
        FactoryCase{"en", telvar_fl::INCHES, "1.000 in", "0.375 in", "12.000 in", "0.500 in"},
        FactoryCase{"de", telvar_fl::MILLIMETERS, "40,000 mm", "12,000 mm", "1000,000 mm", "20,000 mm"},
        FactoryCase{"fr", telvar_fl::CENTIMETERS, "4,000 cm", "1,200 cm", "100,000 cm", "2,000 cm"}),
    [](const ::testing::TestParamInfo<FactoryCase>& info) { return std::string(info.param.language); });

// The scale box shows whole numbers from 1 to 36; a damaged saved scale shows what its clamped,
// truncated value gives.
struct ScaleCase {
  // The scale as stored in the parameters, a double that may hold a fraction, an infinity or NaN.
  double scale;
  int shown;
};

class ScaleShown : public DialogTest, public ::testing::WithParamInterface<ScaleCase> {};

// The clamp has to come before the conversion to a whole number: 3e9 is above the largest 32-bit
// int, and converting such a double, or NaN, is undefined in C++.
TEST_P(ScaleShown, TruncatedAndHeldWithinTheBoxsRange) {
  telvar_fl::FinishingParameters p = English();
  p.scale = GetParam().scale;
  Make(p);
  EXPECT_EQ(Find<QSpinBox>("scaleSpin")->value(), GetParam().shown) << GetParam().scale;
}

// 2.9 gives 2, so the fraction is dropped and not rounded, while 0.5 is raised to 1. Both
// infinities land on the nearer end of the range. NaN compares false with everything, so it has no
// nearer end; it is expected to give 1.
INSTANTIATE_TEST_SUITE_P(Values, ScaleShown,
                         ::testing::Values(ScaleCase{1.0, 1}, ScaleCase{0.5, 1}, ScaleCase{2.9, 2},
                                           ScaleCase{50.0, 36}, ScaleCase{-5.0, 1},
                                           ScaleCase{std::numeric_limits<double>::quiet_NaN(), 1},
                                           ScaleCase{std::numeric_limits<double>::infinity(), 36},
                                           ScaleCase{-std::numeric_limits<double>::infinity(), 1},
                                           ScaleCase{1e300, 36}, ScaleCase{3e9, 36}));

// The units box and the mark every length field shows, by the caller's choice.
struct UnitsCase {
  // When true the rulers' unit is shown and the saved unit below has no effect; when false it is
  // the other way round.
  bool useDefaultUnits;
  // Held as a plain int, like the ruler type, so that a case can also pass a number that is none
  // of the four named units.
  int units;
  int rulerType;
  int index;
  // The mark starts with a space, so the comparison with the end of the text also checks the gap
  // between number and unit.
  const char* mark;
};

class UnitsShown : public DialogTest, public ::testing::WithParamInterface<UnitsCase> {};

TEST_P(UnitsShown, FirstIndexAndMarks) {
  const UnitsCase c = GetParam();
  telvar_fl::FinishingParameters p = English();
  p.useDefaultUnits = c.useDefaultUnits;
  // The saved unit is an enum field and needs the cast, while the ruler type is assigned as an
  // int.
  p.units = static_cast<telvar_fl::units>(c.units);
  p.rulerType = c.rulerType;
  Make(p);
  dialog->show();
  EXPECT_EQ(Combo("unitsCombo")->currentIndex(), c.index);
  for (const char* name :
       {"topBleedEdit", "grommetSizeEdit", "rightGrommetsValueEdit", "leftGrommetsInsetEdit"})
    EXPECT_TRUE(Text(Field(name)).endsWith(QString::fromLatin1(c.mark)))
        << name << ": " << Text(Field(name)).toStdString();
}

// In the first case the saved centimetres are ignored, the box stands at 4 and the fields show the
// rulers' points. In the fourth the roles are swapped: the saved points win over millimetre rulers
// and the box stands at 3. An unnamed 3 gives inch marks from either source.
INSTANTIATE_TEST_SUITE_P(
    Choices, UnitsShown,
    ::testing::Values(UnitsCase{true, telvar_fl::CENTIMETERS, telvar_fl::POINTS, 4, " pt"},
                      UnitsCase{true, telvar_fl::POINTS, telvar_fl::MILLIMETERS, 4, " mm"},
                      UnitsCase{true, telvar_fl::POINTS, 3, 4, " in"},
                      UnitsCase{false, telvar_fl::POINTS, telvar_fl::MILLIMETERS, 3, " pt"},
                      UnitsCase{false, 3, telvar_fl::MILLIMETERS, 3, " in"},
                      UnitsCase{false, telvar_fl::MILLIMETERS, telvar_fl::INCHES, 2, " mm"},
                      UnitsCase{false, telvar_fl::CENTIMETERS, telvar_fl::INCHES, 1, " cm"},
                      UnitsCase{false, telvar_fl::INCHES, telvar_fl::POINTS, 0, " in"}));

// Tests and the host's dialog scripts find the controls by their member names.
TEST_F(DialogTest, EveryControlAndLayoutCarriesItsMembersNameOnce) {
  Make(English());
  dialog->show();
  QStringList names;
  // The dialog and its three containers are searched one level deep only. A recursive search for
  // widgets would also bring in the inner parts Qt makes for itself, such as the line edit inside
  // a spin box.
  for (QObject* holder :
       std::initializer_list<QObject*>{dialog.get(), Find<QWidget>("bleedGroup"),
                                       Find<QWidget>("grommetsGroup"), Find<QWidget>("additionalWidget")}) {
    for (QObject* child : holder->children()) {
      // Children that are neither widgets nor layouts, such as helper objects, need no name.
      if (!child->isWidgetType() && !qobject_cast<QLayout*>(child)) continue;
      EXPECT_FALSE(child->objectName().isEmpty())
          << child->metaObject()->className() << " in " << holder->objectName().toStdString();
      names << child->objectName();
    }
  }
  // A layout nested in another layout is a child of that layout and not of the widget, so the loop
  // above misses it. This search is recursive and finds the outer layouts a second time, hence the
  // removal of duplicates.
  for (QLayout* layout : dialog->findChildren<QLayout*>()) names << layout->objectName();
  names.removeDuplicates();
  // Since duplicates are gone, two controls sharing a name also lower the total below 70. A new
  // control or layout must be counted here.
  EXPECT_EQ(names.size(), 57 + 13) << "57 controls and 13 layouts: "
                                   << names.join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(dialog->findChildren<QWidget*>(QStringLiteral("rightGrommetsInsetLabel")).size(), 1);
  EXPECT_EQ(dialog->findChildren<QLayout*>(QStringLiteral("fillLayout")).size(), 1);
}

TEST_F(DialogTest, AFolderWithoutTheIconGivesAWindowWithoutAnIcon) {
  params = English();
  // Built as a local over the fixture's parameters, which outlive it; the fixture's own dialog
  // stays empty. Nothing can exist below /dev/null, so the icon cannot be found, and that must not
  // keep the dialog from being usable.
  FinishDialog withoutIcon(nullptr, "/dev/null/", &params, &saveAsDefault);
  EXPECT_TRUE(withoutIcon.windowIcon().isNull());
  EXPECT_TRUE(withoutIcon.findChild<QPushButton*>(QStringLiteral("okButton"))->isEnabled());
}

// The factory offset is 72 points, or 1 inch. With a width of 0 the left and right fields have a
// maximum of 0 and pull that inch down to 0, while top and bottom keep theirs.
TEST_F(DialogTest, ATrimBoxWithoutWidthOrHeightGivesItsSidesNoRoom) {
  telvar_fl::FinishingParameters p = English();
  p.width = 0;
  Make(p);
  EXPECT_DOUBLE_EQ(Field("leftBleedEdit")->maximum(), 0.0);
  EXPECT_DOUBLE_EQ(Field("rightBleedEdit")->value(), 0.0);
  EXPECT_DOUBLE_EQ(Field("topBleedEdit")->value(), 1.0);
  // Starts from fresh values so that the width is back to 612 points; otherwise the left field
  // would still be held at 0 and the last check would fail.
  p = English();
  p.height = 0;
  Make(p);
  EXPECT_DOUBLE_EQ(Field("topBleedEdit")->maximum(), 0.0);
  EXPECT_DOUBLE_EQ(Field("bottomBleedEdit")->maximum(), 0.0);
  EXPECT_DOUBLE_EQ(Field("leftBleedEdit")->value(), 1.0);
}

TEST_F(DialogTest, TabMovesThroughTheThirtySixControlsInOrderAndNeverReachesAColourOrALock) {
  const std::vector<std::string> chain = {"topBleedCheck",
                                          "topBleedEdit",
                                          "bottomBleedCheck",
                                          "bottomBleedEdit",
                                          "leftBleedCheck",
                                          "leftBleedEdit",
                                          "rightBleedCheck",
                                          "rightBleedEdit",
                                          "fillTypeCombo",
                                          "rasterizeCheck",
                                          "foldMarksCheck",
                                          "trimMarksCheck",
                                          "cornerMarksCheck",
                                          "topGrommetsCheck",
                                          "topGrommetsUnitsCombo",
                                          "topGrommetsValueEdit",
                                          "topGrommetsInsetEdit",
                                          "bottomGrommetsCheck",
                                          "bottomGrommetsUnitsCombo",
                                          "bottomGrommetsValueEdit",
                                          "bottomGrommetsInsetEdit",
                                          "leftGrommetsCheck",
                                          "leftGrommetsUnitsCombo",
                                          "leftGrommetsValueEdit",
                                          "leftGrommetsInsetEdit",
                                          "rightGrommetsCheck",
                                          "rightGrommetsUnitsCombo",
                                          "rightGrommetsValueEdit",
                                          "rightGrommetsInsetEdit",
                                          "grommetSizeEdit",
                                          "grommetsInBleedCheck",
                                          "scaleSpin",
                                          "unitsCombo",
                                          "setAsDefaultCheck",
                                          "okButton",
                                          "cancelButton"};
  Make(English()); // every side on: every control of the chain enabled, the rasterize box shown
  dialog->show();
  dialog->activateWindow();
  // Qt reports a focus widget only while one of the application's windows is active. The wait is
  // fatal because the loop below sends its keys to that widget.
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
  Check("topBleedCheck")->setFocus(Qt::TabFocusReason);

  // The control that holds the focus: a field's inner line edit stands for the field.
  auto focused = [] {
    // Climbs from the focused widget to the nearest one with a name, and gives an empty string
    // when nothing has the focus.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
      if (!w->objectName().isEmpty()) return w->objectName().toStdString();
    }
    return std::string();
  };
  std::vector<std::string> visited = {focused()};
  // The first control already has the focus, so 35 presses of Tab visit the 36 entries.
  for (std::size_t i = 1; i < chain.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited.push_back(focused());
  }
  // Comparing the whole path proves that no other control is stopped at on the way, and a failure
  // prints both sequences. The two policies below show that a colour button and a lock refuse the
  // focus by themselves.
  EXPECT_EQ(visited, chain);
  EXPECT_EQ(Find<QTColorButton>("grommetsColorButton")->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(Lock("bleedLock")->focusPolicy(), Qt::NoFocus);
}

// Every text the dialog shows has an entry in every language of the bundle's table.
TEST_F(DialogTest, EveryKeyTheDialogReadsIsInEveryLanguage) {
  // Kept by hand: a text newly read by the dialog is checked only once its key is added here.
  const char* const keys[] = {"plugin_title",
                              "ok",
                              "cancel",
                              "set_as_default",
                              "bleed",
                              "top_colon",
                              "bottom_colon",
                              "left_colon",
                              "right_colon",
                              "marks_colon",
                              "add_fold_marks",
                              "add_trim_marks",
                              "add_corner_marks",
                              "fill_type",
                              "colored",
                              "mirrored",
                              "duplicate",
                              "none",
                              "rasterize_bleed",
                              "grommets",
                              "size_colon",
                              "color_colon",
                              "grommets_in_bleed",
                              "number_of_grommets",
                              "approx_spacing",
                              "insets_colon",
                              "scale_colon",
                              "scale_ratio",
                              "units_colon",
                              "unit_inches",
                              "unit_cm",
                              "unit_mm",
                              "unit_points",
                              "illustrator_default"};
  // English is tried both without a country and as "GB", since a locale is made of a language and
  // a country.
  for (const telvar::locale::Locale& locale :
       {telvar::locale::Locale("en"), telvar::locale::Locale("en", "GB"), telvar::locale::Locale("fr"),
        telvar::locale::Locale("de")}) {
    const std::string language = locale.language + "_" + locale.country;
    // Set before the table is loaded, as SetLanguage does before Make. The host's locale is left
    // alone because no numbers are formatted here; TearDown brings English back.
    telvar::locale::Localization::SetLocale(locale);
    telvar::locale::Localization strings;
    ASSERT_TRUE(strings.LoadFile("strings.xml"));
    for (const char* key : keys) {
      const std::string text = strings.GetString(key);
      EXPECT_FALSE(text.empty()) << language << ": " << key;
      // A text that is not empty may still be the "[key=" placeholder instead of a translation, so
      // both checks are needed.
      EXPECT_EQ(text.find("[key="), std::string::npos) << language << ": " << key;
    }
  }
}

} // namespace
