// The host's colour picker as the plug-in calls it: Paint Style function 25 over a colour record.
#include <ColorPicker.h>

#include <gtest/gtest.h>

#include "ControlsHost.h"
#include "EdgeloftSuites.h"
#include "suites/PaintStyleSuite.h"

namespace {

// Answers the host's colour picker from a script instead of a user and checks what the plug-in's
// call leaves in the colour record. Each call takes the next scripted answer, and LastStart()
// tells which colour the picker opened with. The script outlives a test, so it is cleared both
// before and after each one.
class PaintStylePicker : public HostedControls {
 protected:
  void SetUp() override {
    HostedControls::SetUp();
    color_picker::ClearScript();
  }
  void TearDown() override {
    color_picker::ClearScript();
    HostedControls::TearDown();
  }
};

TEST_F(PaintStylePicker, AnAcceptedColourFillsTheRecordInItsKind) {
  color_picker::Script({"rgb 0.2 0.4 0.6", "gray 0.25", "cmyk 1 0.5 0 0.25", "pattern", "none"});
  AIColor c{};
  c.kind = kThreeColor;
  c.c.rgb = {1, 0, 0};
  ASSERT_TRUE(sAIPaintStyle->DisplayColorPicker(&c));
  EXPECT_EQ(c.kind, kThreeColor);
  EXPECT_FLOAT_EQ(c.c.rgb.red, 0.2f);
  EXPECT_FLOAT_EQ(c.c.rgb.green, 0.4f);
  EXPECT_FLOAT_EQ(c.c.rgb.blue, 0.6f);
  EXPECT_EQ(color_picker::LastStart(), QColor(255, 0, 0));

  // The same record goes in again, so each call starts from the colour the previous one stored.
  ASSERT_TRUE(sAIPaintStyle->DisplayColorPicker(&c));
  EXPECT_EQ(c.kind, kGrayColor);
  EXPECT_FLOAT_EQ(c.c.g.gray, 0.25f);
  EXPECT_EQ(color_picker::LastStart(), QColor(51, 102, 153)) << "started from the last choice";

  ASSERT_TRUE(sAIPaintStyle->DisplayColorPicker(&c));
  EXPECT_EQ(c.kind, kFourColor);
  EXPECT_FLOAT_EQ(c.c.f.cyan, 1.0f);
  EXPECT_FLOAT_EQ(c.c.f.black, 0.25f);
  // 0.25 * 255 = 63.75, which rounds to 64.
  EXPECT_EQ(color_picker::LastStart(), QColor(64, 64, 64)) << "gray is a level of light";

  ASSERT_TRUE(sAIPaintStyle->DisplayColorPicker(&c));
  EXPECT_EQ(c.kind, kPattern);
  // Green is (1 - 0.5) * (1 - 0.25) * 255 = 95.6, hence 96; blue is 0.75 * 255 = 191.25, hence
  // 191.
  EXPECT_EQ(color_picker::LastStart(), QColor(0, 96, 191)) << "CMYK shown by the naive conversion";
  ASSERT_TRUE(sAIPaintStyle->DisplayColorPicker(&c));
  EXPECT_EQ(c.kind, kNoneColor);
  EXPECT_EQ(host.callCount(kAIPaintStyleSuite, 25), 5);
  EXPECT_TRUE(host.unexpectedCalls().empty());
}

TEST_F(PaintStylePicker, CustomColoursStartAsTheDocumentShowsThemAndCanBePicked) {
  OpenDocumentWithCustomColours();
  // The name may contain spaces; the last word is the tint.
  color_picker::Script({"custom Pale Green 0.3", "custom Unknown Ink 1"});
  AIColor c{};
  c.kind = kCustomColor;
  c.c.c.color = edgehost::CustomColorHandle("Spot Red");
  c.c.c.tint = 0.5f;
  ASSERT_TRUE(sAIPaintStyle->DisplayColorPicker(&c));
  // The tint counts in the start colour: this is pure red half way to white, with 127.5 rounded to
  // 128.
  EXPECT_EQ(color_picker::LastStart(), QColor(255, 128, 128));
  EXPECT_EQ(c.kind, kCustomColor);
  EXPECT_EQ(c.c.c.color, edgehost::CustomColorHandle("Pale Green"));
  EXPECT_FLOAT_EQ(c.c.c.tint, 0.3f);

  // A name the document does not define cannot be chosen.
  EXPECT_FALSE(sAIPaintStyle->DisplayColorPicker(&c));
  EXPECT_EQ(c.c.c.color, edgehost::CustomColorHandle("Pale Green"));
}

TEST_F(PaintStylePicker, CancelAnswersFalseAndLeavesTheRecord) {
  color_picker::Script({"cancel"});
  AIColor c{};
  c.kind = kFourColor;
  c.c.f = {0.1f, 0.2f, 0.3f, 0.4f};
  EXPECT_FALSE(sAIPaintStyle->DisplayColorPicker(&c));
  EXPECT_EQ(c.kind, kFourColor);
  EXPECT_FLOAT_EQ(c.c.f.cyan, 0.1f);
  EXPECT_FLOAT_EQ(c.c.f.black, 0.4f);
  EXPECT_FALSE(sAIPaintStyle->DisplayColorPicker(nullptr));
}

} // namespace
