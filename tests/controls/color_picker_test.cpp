// The host's colour picker: scripted answers for tests, the real colour dialog otherwise.
#include <ColorPicker.h>

#include <QApplication>
#include <QColorDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using color_picker::Answer;

// Checks how a text becomes a color_picker::Answer and where Pick gets its answers from. A table
// of Case rows drives ParseAnswer. The ColorPicker tests then drive Pick with queued texts, with
// the EDGELOFT_COLOR_PICKER variable and, when neither is there, with the real QColorDialog.
// Script and variable outlive a single test, so the fixture clears both before and after each one.
struct Case {
  const char* text;
  bool valid;
  Answer::Kind kind;
  // Components in the order the text gives them; for a custom colour v0 is the tint. Places a form
  // does not use are 0 and are compared too, so a valid text must leave them at zero.
  double v0, v1, v2, v3;
};

class PickerAnswerText : public ::testing::TestWithParam<Case> {};

TEST_P(PickerAnswerText, Reads) {
  const Case c = GetParam();
  Answer a;
  ASSERT_EQ(color_picker::ParseAnswer(c.text, &a), c.valid) << c.text;
  // For a refused text only the refusal counts; the kind and zeros in its row are never compared.
  if (!c.valid) return;
  EXPECT_EQ(a.kind, c.kind);
  EXPECT_DOUBLE_EQ(a.values[0], c.v0);
  EXPECT_DOUBLE_EQ(a.values[1], c.v1);
  EXPECT_DOUBLE_EQ(a.values[2], c.v2);
  EXPECT_DOUBLE_EQ(a.values[3], c.v3);
}

// Blanks and commas both separate numbers, and their count must fit the form: rgb with two or with
// four is refused. A custom colour needs both name and tint, so either one alone is refused. In
// #0080ff the green byte is 0x80 = 128, hence 128 / 255.
INSTANTIATE_TEST_SUITE_P(Forms, PickerAnswerText,
                         ::testing::Values(Case{"cancel", true, Answer::Cancelled, 0, 0, 0, 0},
                                           Case{"#ff0000", true, Answer::Rgb, 1, 0, 0, 0},
                                           Case{"#0080ff", true, Answer::Rgb, 0, 128 / 255.0, 1, 0},
                                           Case{"rgb 0.2 0.4 0.6", true, Answer::Rgb, 0.2, 0.4, 0.6, 0},
                                           Case{"rgb 0.2,0.4,0.6", true, Answer::Rgb, 0.2, 0.4, 0.6, 0},
                                           Case{"gray 0.25", true, Answer::Gray, 0.25, 0, 0, 0},
                                           Case{"cmyk 1 0.5 0 0.25", true, Answer::Cmyk, 1, 0.5, 0, 0.25},
                                           Case{"custom Spot 0.3", true, Answer::Custom, 0.3, 0, 0, 0},
                                           Case{"custom Spot", false, Answer::Cancelled, 0, 0, 0, 0},
                                           Case{"custom 0.3", false, Answer::Cancelled, 0, 0, 0, 0},
                                           Case{"pattern", true, Answer::Pattern, 0, 0, 0, 0},
                                           Case{"gradient", true, Answer::Gradient, 0, 0, 0, 0},
                                           Case{"none", true, Answer::None, 0, 0, 0, 0},
                                           Case{"rgb 0.2 0.4", false, Answer::Cancelled, 0, 0, 0, 0},
                                           Case{"rgb 0.2 0.4 0.6 0.8", false, Answer::Cancelled, 0, 0, 0, 0},
                                           Case{"#zzzzzz", false, Answer::Cancelled, 0, 0, 0, 0},
                                           Case{"blue", false, Answer::Cancelled, 0, 0, 0, 0},
                                           Case{"", false, Answer::Cancelled, 0, 0, 0, 0}));

class ColorPicker : public ::testing::Test {
 protected:
  void SetUp() override {
    // A variable inherited from the shell would answer in place of the dialog that the last test
    // waits for.
    unsetenv("EDGELOFT_COLOR_PICKER");
    color_picker::ClearScript();
  }
  void TearDown() override {
    unsetenv("EDGELOFT_COLOR_PICKER");
    color_picker::ClearScript();
  }
};

TEST(PickerAnswer, ACustomColoursNameMayHoldBlanks) {
  Answer a;
  // The last word is the tint; what stands between it and the keyword is the name, inner blanks
  // included.
  ASSERT_TRUE(color_picker::ParseAnswer("custom Pantone Warm Red 0.5", &a));
  EXPECT_EQ(a.kind, Answer::Custom);
  EXPECT_EQ(a.name, "Pantone Warm Red");
  EXPECT_DOUBLE_EQ(a.values[0], 0.5);
}

TEST_F(ColorPicker, QueuedAnswersComeFirstThenTheEnvironmentsListWithItsLastRepeating) {
  // Semicolons separate the list's answers. With two texts queued ahead of it, the five picks give
  // Rgb, Cancelled, Gray, Cancelled, Cancelled.
  setenv("EDGELOFT_COLOR_PICKER", "gray 0.5;cancel", 1);
  color_picker::Script({"#00ff00", "not an answer"});
  // The count is compared with its value at this point, as earlier tests in the process may have
  // picked already.
  const int before = color_picker::PickCount();

  Answer a = color_picker::Pick(QColor(10, 20, 30), "t");
  EXPECT_EQ(a.kind, Answer::Rgb);
  // The start colour is recorded although a scripted answer never shows it to anyone.
  EXPECT_EQ(color_picker::LastStart(), QColor(10, 20, 30));
  EXPECT_EQ(color_picker::Pick(Qt::red, "t").kind, Answer::Cancelled) << "unreadable script cancels";
  a = color_picker::Pick(Qt::red, "t");
  EXPECT_EQ(a.kind, Answer::Gray);
  EXPECT_DOUBLE_EQ(a.values[0], 0.5);
  EXPECT_EQ(color_picker::Pick(Qt::red, "t").kind, Answer::Cancelled);
  EXPECT_EQ(color_picker::Pick(Qt::red, "t").kind, Answer::Cancelled) << "the last answer repeats";
  EXPECT_EQ(color_picker::PickCount(), before + 5);
}

TEST_F(ColorPicker, UnscriptedPickShowsTheColourDialogAndReturnsThePersonsChoice) {
  bool sawDialog = false;
  QColor startShown;
  // The timer is armed before Pick because Pick does not return until the dialog closes; it fires
  // inside the dialog's own event loop.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    sawDialog = true;
    startShown = dialog->currentColor();
    dialog->setCurrentColor(QColor(0, 0, 255));
    dialog->accept();
  });
  const Answer a = color_picker::Pick(QColor(255, 128, 0), "Colour");
  ASSERT_TRUE(sawDialog);
  EXPECT_EQ(startShown, QColor(255, 128, 0));
  EXPECT_EQ(a.kind, Answer::Rgb);
  // The start colour has blue 0, so a blue of 1 can only come from the choice made in the dialog.
  EXPECT_DOUBLE_EQ(a.values[2], 1.0);

  QTimer::singleShot(0, [&] {
    if (auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) dialog->reject();
  });
  EXPECT_EQ(color_picker::Pick(QColor(255, 128, 0), "Colour").kind, Answer::Cancelled);
}

} // namespace
