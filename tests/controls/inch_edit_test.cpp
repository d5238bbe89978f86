// The length field: its text in each unit through the host's number format, its reading of typed
// text, counts, the unit menu, and keyboard tracking.
#include "QTInchEdit.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "ControlsHost.h"
#include "suites/StringFormatUtilsSuite.h"

namespace {

using telvar_fl::units;

// Drives the length field from both sides: values set in code and read as text, and texts typed in
// and read as values. The value is held in inches whatever unit is shown; setDisplayType rewrites
// the text, and a typed number is converted by its mark or, without one, by the field's unit. A
// count is a plain number that is not converted. Type ends with Return because the value does not
// follow single keys. Two parameterised suites run the tables of shown and typed texts, and later
// tests cover locale, menu and host failure.
class InchEdit : public HostedControls {
 protected:
  // Types a text into the field as a user would and confirms it with Return.
  static void Type(QTInchEdit& edit, const QString& text) {
    edit.selectAll();
    QTest::keyClicks(&edit, text);
    QTest::keyClick(&edit, Qt::Key_Return);
  }
  static QString Shown(QTInchEdit& edit) { return edit.findChild<QLineEdit*>()->text(); }
};

TEST_F(InchEdit, StartsAtZeroInchesWithOneDecimalInARangeToAHundred) {
  QTInchEdit edit(nullptr);
  EXPECT_EQ(Shown(edit), QStringLiteral("0.0 in"));
  EXPECT_EQ(edit.minimum(), 0.0);
  EXPECT_EQ(edit.maximum(), 100.0);
  EXPECT_EQ(edit.value(), 0.0);
  EXPECT_FALSE(edit.keyboardTracking());
  // setDecimals sets the places shown, while decimals() tells the places at which the spin box
  // rounds its value. With few of them a length typed in millimetres would lose precision in
  // inches.
  EXPECT_EQ(edit.decimals(), 12) << "the value keeps far more precision than it shows";
}

// The unit is an int so that a row can also hold a number that is no named unit. The step is the
// one expected after the unit is chosen, in inches.
struct UnitText {
  int unit;
  double inches;
  const char* shown;
  double step;
};

class InchEditText : public InchEdit, public ::testing::WithParamInterface<UnitText> {};

TEST_P(InchEditText, ShowsTheValueInTheUnitWithItsMark) {
  const UnitText t = GetParam();
  QTInchEdit edit(nullptr);
  edit.setDecimals(3);
  // A starting step that no named unit uses: those replace it with one of their own units in
  // inches, such as 1 / 25.4 for a millimetre, and the unknown unit keeps it.
  edit.setSingleStep(0.5);
  edit.setValue(t.inches);
  // Comes after the decimals and the value because it redraws the text; setDecimals alone would
  // leave the old one standing.
  edit.setDisplayType(static_cast<units>(t.unit));
  EXPECT_EQ(Shown(edit), QString::fromUtf8(t.shown));
  EXPECT_EQ(edit.textFromValue(t.inches), QString::fromUtf8(t.shown));
  EXPECT_DOUBLE_EQ(edit.singleStep(), t.step);
  EXPECT_DOUBLE_EQ(edit.value(), t.inches) << "the unit never changes the value";
}

// Inches times the unit's factor, with three places: 2.5 * 25.4 = 63.500. The count 4.9 is cut to
// 4, not rounded to 5, and has a blank after it but no mark.
INSTANTIATE_TEST_SUITE_P(Units, InchEditText,
                         ::testing::Values(UnitText{telvar_fl::INCHES, 2.5, "2.500 in", 1.0},
                                           UnitText{telvar_fl::MILLIMETERS, 1.0, "25.400 mm", 1 / 25.4},
                                           UnitText{telvar_fl::MILLIMETERS, 2.5, "63.500 mm", 1 / 25.4},
                                           UnitText{telvar_fl::POINTS, 1.0, "72.000 pt", 1 / 72.0},
                                           UnitText{telvar_fl::CENTIMETERS, 1.0, "2.540 cm", 1 / 2.54},
                                           UnitText{telvar_fl::COUNT, 4.9, "4 ", 1.0},
                                           UnitText{
                                               3, 1.25, "1.250 in",
                                               0.5})); // a unit without a mark of its own: inches, step kept

TEST_F(InchEdit, DecimalsShowAtTheNextRedraw) {
  QTInchEdit edit(nullptr);
  edit.setValue(1.0 / 3);
  EXPECT_EQ(Shown(edit), QStringLiteral("0.3 in"));
  edit.setDecimals(4);
  // The text still has one place, since nothing has redrawn it. Choosing a unit does, even the one
  // already set.
  EXPECT_EQ(Shown(edit), QStringLiteral("0.3 in"));
  edit.setDisplayType(telvar_fl::INCHES);
  EXPECT_EQ(Shown(edit), QStringLiteral("0.3333 in"));
}

// The inches are what valueFromText reads, before the field's range is applied.
struct Typed {
  int unit;
  const char* text;
  double inches;
};

class InchEditTyping : public InchEdit, public ::testing::WithParamInterface<Typed> {};

TEST_P(InchEditTyping, ReadsTheFirstNumberInTheUnitOfItsMark) {
  const Typed t = GetParam();
  QTInchEdit edit(nullptr);
  // The minimum of 0.5 tells reading from bounding: "-3" is read as -3, and the field's value then
  // becomes 0.5.
  edit.setRange(0.5, 100);
  edit.setDisplayType(static_cast<units>(t.unit));
  EXPECT_NEAR(edit.valueFromText(QString::fromUtf8(t.text)), t.inches, 1e-12);
  Type(edit, QString::fromUtf8(t.text));
  // The tolerance is needed because the field rounds to 12 places: 5 / 2.54 = 1.968503937007874 is
  // held as 1.968503937008.
  EXPECT_NEAR(edit.value(), std::max(0.5, t.inches), 1e-12) << t.text;
  // "5 cm" typed into an inch field is shown again as "2.0 in", while the value stays near 1.9685.
  EXPECT_EQ(Shown(edit), edit.textFromValue(edit.value())) << "shown again in the field's own unit";
}

// Marks are read in either case, with or without a blank before them, and with letters after them,
// as in "cms" and "pts"; "points" does not start with "pt" and so is no mark. A mark wins over the
// field's unit: "2 In" in a millimetre field is 2 inches, while "12.7" with a quote mark is 12.7 /
// 25.4 = 0.5.
INSTANTIATE_TEST_SUITE_P(
    Texts, InchEditTyping,
    ::testing::Values(Typed{telvar_fl::INCHES, "5 cm", 5 / 2.54}, Typed{telvar_fl::INCHES, "5cm", 5 / 2.54},
                      Typed{telvar_fl::INCHES, "5 CM", 5 / 2.54}, Typed{telvar_fl::INCHES, "5 cms", 5 / 2.54},
                      Typed{telvar_fl::INCHES, "25.4mm", 1.0}, Typed{telvar_fl::INCHES, "36 pts", 0.5},
                      Typed{telvar_fl::INCHES, "7 points", 7.0},    // no mark: the field's own unit
                      Typed{telvar_fl::MILLIMETERS, "12.7\"", 0.5}, // quote marks select nothing
                      Typed{telvar_fl::MILLIMETERS, "25.4'", 1.0}, Typed{telvar_fl::MILLIMETERS, "2 In", 2.0},
                      Typed{telvar_fl::POINTS, "144", 2.0}, Typed{telvar_fl::CENTIMETERS, "5.08", 2.0},
                      Typed{telvar_fl::INCHES, "x3.5", 3.5}, // the first match, not at the start
                      Typed{telvar_fl::INCHES, "about 2 in or so", 2.0},
                      Typed{telvar_fl::INCHES, ".75", 0.75},
                      Typed{telvar_fl::INCHES, "1,5", 0.0}, // the host's point locale takes no comma: 0
                      Typed{telvar_fl::INCHES, "-3", -3.0}, // bounded to the minimum
                      Typed{telvar_fl::INCHES, "abc", 0.0}, // no digit: 0, bounded to the minimum
                      Typed{telvar_fl::INCHES, "", 0.0}, Typed{3, "2", 2.0}));

TEST_F(InchEdit, ACommaLocaleWritesAndReadsADecimalComma) {
  host.setLocale("de_DE");
  QTInchEdit edit(nullptr);
  edit.setDecimals(3);
  edit.setValue(1.0);
  edit.setDisplayType(telvar_fl::MILLIMETERS);
  EXPECT_EQ(Shown(edit), QStringLiteral("25,400 mm"));
  // The comma is read as the decimal sign, so this is 2.54 / 2.54 = 1 inch, and the field shows it
  // in millimetres again.
  Type(edit, QStringLiteral("2,54 cm"));
  EXPECT_NEAR(edit.value(), 1.0, 1e-12);
  EXPECT_EQ(Shown(edit), QStringLiteral("25,400 mm"));
  Type(edit, QStringLiteral("12,7"));
  EXPECT_NEAR(edit.value(), 0.5, 1e-12);
  Type(edit, QStringLiteral("2.54 cm"));
  EXPECT_NEAR(edit.value(), 1.0, 1e-12) << "this host also reads a point under a comma locale";
}

TEST_F(InchEdit, ACountIsReadWholeAndShownTruncated) {
  QTInchEdit edit(nullptr);
  edit.setRange(2, 1000);
  edit.setDisplayType(telvar_fl::COUNT);
  Type(edit, QStringLiteral("4.9"));
  // The typed fraction is kept in the value; only the text and value(COUNT) cut it to 4.
  EXPECT_DOUBLE_EQ(edit.value(), 4.9);
  EXPECT_EQ(Shown(edit), QStringLiteral("4 "));
  EXPECT_EQ(edit.value(telvar_fl::COUNT), 4);
  Type(edit, QStringLiteral("12 cm"));
  EXPECT_DOUBLE_EQ(edit.value(), 12) << "a count knows no unit";
  Type(edit, QStringLiteral("none"));
  EXPECT_DOUBLE_EQ(edit.value(), 2) << "no digit: 0, bounded to the minimum";
}

TEST_F(InchEdit, ValuesInAndOutOfEachUnit) {
  QTInchEdit edit(nullptr);
  // Setting in a unit divides by its factor and reading multiplies: 2.54 cm is stored as 1 inch
  // and reads as 72 points.
  edit.setValue(telvar_fl::CENTIMETERS, 2.54);
  EXPECT_DOUBLE_EQ(edit.value(), 1.0);
  EXPECT_DOUBLE_EQ(edit.value(telvar_fl::POINTS), 72.0);
  EXPECT_DOUBLE_EQ(edit.value(telvar_fl::MILLIMETERS), 25.4);
  EXPECT_DOUBLE_EQ(edit.value(telvar_fl::CENTIMETERS), 2.54);
  EXPECT_DOUBLE_EQ(edit.value(telvar_fl::INCHES), 1.0);
  edit.setValue(telvar_fl::MILLIMETERS, 12.7);
  EXPECT_DOUBLE_EQ(edit.value(), 0.5);
  edit.setValue(telvar_fl::POINTS, 36);
  EXPECT_DOUBLE_EQ(edit.value(), 0.5);
  edit.setValue(telvar_fl::COUNT, 7.5);
  EXPECT_DOUBLE_EQ(edit.value(), 7.5);
  // Cut towards zero, not rounded: 7.5 gives 7, although the stored value keeps the half.
  EXPECT_EQ(edit.value(telvar_fl::COUNT), 7);
  edit.setValue(static_cast<units>(3), 3);
  EXPECT_DOUBLE_EQ(edit.value(static_cast<units>(3)), 3) << "a unit without a factor gives inches";
  // The field still has its first range of 0 to 100, so 500 stops at 100.
  edit.setValue(500);
  EXPECT_DOUBLE_EQ(edit.value(), 100) << "bounded to the range";
}

TEST_F(InchEdit, TheUnitMenuSwitchesOnlyThisField) {
  QTInchEdit edit(nullptr), other(nullptr);
  edit.setValue(1.0);
  other.setValue(1.0);
  QMenu* menu = edit.findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  const QList<QAction*> actions = menu->actions();
  ASSERT_EQ(actions.size(), 4);
  const char* texts[] = {"Inches", "Centimeters", "Millimeters", "Points"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(actions[i]->text(), QString::fromUtf8(texts[i]));
    EXPECT_TRUE(actions[i]->shortcut().isEmpty());
    EXPECT_FALSE(actions[i]->isCheckable());
  }
  const char* shown[] = {"1.0 in", "2.5 cm", "25.4 mm", "72.0 pt"};
  // Goes backwards because the field starts in inches: triggering that entry first would pass even
  // if it did nothing.
  for (int i : {3, 2, 1, 0}) {
    actions[i]->trigger();
    EXPECT_EQ(Shown(edit), QString::fromUtf8(shown[i]));
  }
  // Puts the field in millimetres for the typing below, where 50.8 / 25.4 = 2 inches.
  actions[2]->trigger();
  EXPECT_EQ(Shown(other), QStringLiteral("1.0 in"));
  Type(edit, QStringLiteral("50.8"));
  EXPECT_DOUBLE_EQ(edit.value(), 2.0) << "typed numbers without a mark are in the menu's unit";
}

TEST_F(InchEdit, RightClickShowsTheMenuExceptOnACount) {
  QTInchEdit edit(nullptr);
  edit.resize(100, 24);
  QMenu* menu = edit.findChild<QMenu*>();
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), edit.mapToGlobal(QPoint(5, 5)));
  QCoreApplication::sendEvent(&edit, &click);
  EXPECT_TRUE(menu->isVisible());
  // Hidden again so that the last check can tell a menu that was not opened from one left over.
  menu->hide();

  // A count has no unit to choose, so the same click must now open nothing.
  edit.setDisplayType(telvar_fl::COUNT);
  QContextMenuEvent again(QContextMenuEvent::Mouse, QPoint(5, 5), edit.mapToGlobal(QPoint(5, 5)));
  QCoreApplication::sendEvent(&edit, &again);
  EXPECT_FALSE(menu->isVisible());
}

TEST_F(InchEdit, TheValueChangesWhenTheTextIsConfirmedNotAtEachKey) {
  QTInchEdit edit(nullptr);
  edit.show();
  // The string form names the double overload; in Qt 5 valueChanged also exists with a text
  // argument, which would make the plain member pointer ambiguous.
  QSignalSpy changes(&edit, SIGNAL(valueChanged(double)));
  edit.selectAll();
  QTest::keyClicks(&edit, QStringLiteral("12 mm"));
  EXPECT_EQ(changes.count(), 0);
  EXPECT_EQ(edit.value(), 0.0);
  QTest::keyClick(&edit, Qt::Key_Return);
  // Stops the test if no signal came, since the next line reads the first entry.
  ASSERT_EQ(changes.count(), 1);
  EXPECT_NEAR(changes.at(0).at(0).toDouble(), 12 / 25.4, 1e-12);
  // 12 / 25.4 is about 0.472, shown as 0.5 with one place.
  EXPECT_EQ(Shown(edit), QStringLiteral("0.5 in"));
}

TEST_F(InchEdit, AFailingHostCallNeverEscapesIntoQt) {
  QTInchEdit edit(nullptr);
  // The value is set before the failure starts, so that keeping it can be told from a new reading:
  // "5 cm" would give about 1.97, not 2.
  edit.setValue(2.0);
  edit.setDisplayType(telvar_fl::MILLIMETERS);
  // The host cannot say its locale: the number format wrapper throws inside the field.
  host.failFunction(kAIStringFormatUtilsSuite, 0, kCantHappenErr);
  EXPECT_EQ(edit.textFromValue(1.0), QStringLiteral("25.4 mm")) << "shown in the neutral format";
  EXPECT_DOUBLE_EQ(edit.valueFromText(QStringLiteral("5 cm")), 2.0) << "the value is kept";
  Type(edit, QStringLiteral("5 cm"));
  EXPECT_DOUBLE_EQ(edit.value(), 2.0);
  host.clearFailures();
  Type(edit, QStringLiteral("5.08 cm"));
  EXPECT_DOUBLE_EQ(edit.value(), 2.0);
  // "5.08 cm" is 2 inches, the same as the value kept; this text moves the value and so shows that
  // typing is read again once the host answers.
  Type(edit, QStringLiteral("1 in"));
  EXPECT_DOUBLE_EQ(edit.value(), 1.0);
}

} // namespace
