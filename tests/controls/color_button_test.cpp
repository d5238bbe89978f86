// The colour swatch button: what it paints, enabled and disabled, and the colour it holds.
#include "QTColorButton.h"

#include <QImage>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "ControlsHost.h"
#include "suites/ColorConversionSuite.h"
#include "suites/UnicodeStringSuite.h"

namespace {

using telvar_fl::Color;

// Renders the swatch button off screen and reads single pixels to see its fill, its frame and its
// unpainted edge, then checks the colour it hands back and its clicks. Picture converts the grab
// to 32-bit RGB, so that a pixel compares directly with qRgb, whose alpha is full. The fixture
// supplies a host because colours other than RGB are converted there at paint time; tests with
// custom colours open their document first.
QImage Picture(QWidget& w) {
  return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

class ColorButton : public HostedControls {};

TEST_F(ColorButton, PaintsTheSwatchInsideTwoUnpaintedPixelsAtEachEdge) {
  QTColorButton button(Color(Color::RGB, {0.5, 0, 1}), nullptr);
  button.resize(80, 20);
  const QImage p = Picture(button);
  // The expected edge colour is taken from the button's own palette, so the test holds under any
  // style or theme.
  const QRgb background = button.palette().color(button.backgroundRole()).rgb();

  EXPECT_EQ(p.pixel(40, 10), qRgb(128, 0, 255)) << "0.5 * 255 + 0.5 = 128";
  // At 80 by 20 the black frame is one pixel thick and runs from 2 to 77 across and from 2 to 17
  // down; the fill starts at 3.
  for (QPoint corner :
       {QPoint(2, 2), QPoint(77, 2), QPoint(2, 17), QPoint(77, 17), QPoint(40, 2), QPoint(2, 10)})
    EXPECT_EQ(p.pixel(corner), qRgb(0, 0, 0)) << corner.x() << "," << corner.y();
  EXPECT_EQ(p.pixel(3, 3), qRgb(128, 0, 255));
  EXPECT_EQ(p.pixel(76, 16), qRgb(128, 0, 255));
  for (QPoint outside :
       {QPoint(1, 1), QPoint(0, 10), QPoint(78, 10), QPoint(79, 19), QPoint(40, 18), QPoint(40, 1)})
    EXPECT_EQ(p.pixel(outside), background) << outside.x() << "," << outside.y();
}

TEST_F(ColorButton, DisabledPaintsLightGrayWhateverItsColour) {
  QTColorButton button(Color(Color::RGB, {1, 0, 0}), nullptr);
  button.resize(40, 20);
  button.setEnabled(false);
  const QImage p = Picture(button);
  // Fill and frame both change when disabled: no red is left, and the frame goes from black to mid
  // gray.
  EXPECT_EQ(p.pixel(20, 10), qRgb(232, 232, 232));
  EXPECT_EQ(p.pixel(2, 2), qRgb(128, 128, 128));
  EXPECT_EQ(p.pixel(37, 17), qRgb(128, 128, 128));
}

TEST_F(ColorButton, HoldsTheColourGivenWithNameAndSpaceAndShowsItAtOnce) {
  QTColorButton button(Color(), nullptr);
  button.resize(30, 20);
  EXPECT_EQ(Picture(button).pixel(15, 10), qRgb(0, 0, 0)) << "RGB black by default";

  const Color green(Color::RGB, {0.2, 0.6, 0.4}, "Leaf");
  button.setColor(green);
  const Color held = button.getColor();
  EXPECT_EQ(held.components, green.components);
  EXPECT_EQ(held.name, "Leaf");
  EXPECT_EQ(held.space, Color::RGB);
  // 0.2, 0.6 and 0.4 times 255 are 51, 153 and 102. The name stays with the RGB colour but has no
  // effect on the fill.
  EXPECT_EQ(Picture(button).pixel(15, 10), qRgb(51, 153, 102));
}

TEST_F(ColorButton, TakesNoFocusAndClicksLikeAButton) {
  QTColorButton button(Color(), nullptr);
  button.resize(30, 20);
  EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
  QSignalSpy clicks(&button, &QPushButton::clicked);
  QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(15, 10));
  EXPECT_EQ(clicks.count(), 1);
}

TEST_F(ColorButton, OtherSpacesArePaintedAsTheHostConvertsThem) {
  OpenDocumentWithCustomColours();
  // Fills are the converted channels times 255, rounded. CMYK 1, 0.5, 0, 0.25 gives green 0.5 *
  // 0.75 = 0.375, so 96, and blue 0.75, so 191. Pale Green at half tint has red 1 - 0.5 * 0.5 =
  // 0.75, again 191.
  struct {
    Color color;
    QRgb fill;
  } cases[] = {
      {Color(Color::GRAY, {0.25}), qRgb(64, 64, 64)},                 // a level of light
      {Color(Color::CMYK, {1, 0.5, 0, 0.25}), qRgb(0, 96, 191)},      // ink over white
      {Color(Color::CUSTOM, {0.5}, "Spot Red"), qRgb(255, 128, 128)}, // its process colour at the tint
      {Color(Color::CUSTOM, {0.5}, "Pale Green"), qRgb(191, 255, 191)},
  };
  for (const auto& c : cases) {
    QTColorButton button(c.color, nullptr);
    button.resize(30, 20);
    EXPECT_EQ(Picture(button).pixel(15, 10), c.fill) << c.color.name << " space " << c.color.space;
    EXPECT_EQ(button.getColor().space, c.color.space) << "the button keeps the colour, not its RGB";
  }
  // Arithmetic inside the button alone would give the same pixels but leave this count at zero.
  EXPECT_GT(host.callCount(kAIColorConversionSuite, 2), 0);
  EXPECT_TRUE(host.unexpectedCalls().empty());
}

TEST_F(ColorButton, ACustomColourTheHostCannotResolveGivesADefinedSwatch) {
  OpenDocumentWithCustomColours();
  QTColorButton button(Color(Color::CUSTOM, {0.7}, "No Such Ink"), nullptr);
  button.resize(30, 20);
  const QImage first = Picture(button);
  EXPECT_EQ(first.pixel(15, 10), qRgb(0, 0, 0)) << "the bridge's answer for what the host cannot resolve";
  EXPECT_EQ(Picture(button), first) << "the same every time";

  // Without any document the host knows no custom colour at all.
  edgehost::CloseDocument();
  EXPECT_EQ(Picture(button).pixel(15, 10), qRgb(0, 0, 0));
}

TEST_F(ColorButton, AFailingHostCallNeverEscapesIntoQt) {
  OpenDocumentWithCustomColours();
  QTColorButton button(Color(Color::CUSTOM, {0.5}, "Spot Red"), nullptr);
  button.resize(30, 20);
  // The name's host string cannot be made: the wrapper throws inside the paint.
  host.failFunction(kAIUnicodeStringSuite, 0, kCantHappenErr);
  const QImage p = Picture(button);
  // The failure has to last until the grab is done, because the painting happens inside it.
  host.clearFailures();
  // White fill with the frame still drawn shows that the paint ran to its end; Qt does not support
  // exceptions that leave an event handler.
  EXPECT_EQ(p.pixel(15, 10), qRgb(255, 255, 255)) << "a swatch of no colour";
  EXPECT_EQ(p.pixel(2, 2), qRgb(0, 0, 0));
}

TEST_F(ColorButton, ComponentsOutsideTheRangeAreHeldAtItsEnds) {
  QTColorButton button(Color(Color::RGB, {1.5, -0.25, 0.5}), nullptr);
  button.resize(30, 20);
  // Without the limits 1.5 would scale to 383, more than a colour byte holds.
  EXPECT_EQ(Picture(button).pixel(15, 10), qRgb(255, 0, 128));
}

} // namespace
