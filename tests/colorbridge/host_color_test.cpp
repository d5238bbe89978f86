// The colour bridge over the host's own custom colours and colour conversion.
#include <gtest/gtest.h>

#include <memory>

#include "AITelvarColorConversion.h"
#include "EdgeloftSuites.h"
#include "edgehost/Host.h"
#include "edgehost/HostDocument.h"
#include "edgehost/document.h"
#include "edgetest/InProcessHost.h"

namespace {

using telvar_fl::Color;

// Sends colours between the plug-in's Color and the host's AIColor and checks what comes back. The
// fixture opens a document with one CMYK and one RGB custom colour, since a custom colour is found
// by its name in the open document. One test makes the round trip through ToAIColor and
// FromAIColor; the other compares GetRGBColor's answers for gray, CMYK and custom colours.
class HostColorBridge : public edgetest::InProcessHost {
 protected:
  void SetUp() override {
    edgetest::InProcessHost::SetUp();
    auto doc = std::make_unique<edgehost::Document>();
    doc->customColors.push_back({"Signal Orange", edgehost::Color::cmyk(0, 0.6, 1, 0)});
    doc->customColors.push_back({"Sky", edgehost::Color::rgb(0.2, 0.6, 1)});
    Open(std::move(doc));
  }
};

void ExpectRGB(const Color& c, double r, double g, double b) {
  EXPECT_EQ(c.space, Color::RGB);
  EXPECT_EQ(c.name, "");
  ASSERT_EQ(c.components.size(), 3u);
  EXPECT_NEAR(c.components[0], r, 1e-6);
  EXPECT_NEAR(c.components[1], g, 1e-6);
  EXPECT_NEAR(c.components[2], b, 1e-6);
}

TEST_F(HostColorBridge, ACustomColourCrossesToTheHostAndBackByName) {
  const AIColor record = telvar_fl::ToAIColor(Color(Color::CUSTOM, {0.3}, "Signal Orange"));
  EXPECT_EQ(record.kind, kCustomColor);
  EXPECT_NE(record.c.c.color, nullptr);
  const Color back = telvar_fl::FromAIColor(record);
  EXPECT_EQ(back.space, Color::CUSTOM);
  EXPECT_EQ(back.name, "Signal Orange");
  // The tint passes through single precision on the way, so 0.3 returns as double(0.3f); a
  // comparison with the double 0.3 would fail.
  EXPECT_EQ(back.components, std::vector<double>{double(0.3f)});
  EXPECT_EQ(host.staleHandleCount(), 0u);
}

TEST_F(HostColorBridge, GetRGBColorShowsEachSpaceAsTheHostConvertsIt) {
  ExpectRGB(telvar_fl::GetRGBColor(Color(Color::GRAY, {0.25})), 0.25, 0.25, 0.25);
  ExpectRGB(telvar_fl::GetRGBColor(Color(Color::CMYK, {0, 0, 0, 0})), 1, 1, 1);
  // A channel is (1 - ink) * (1 - black): green is 0.5 * 0.5 = 0.25, blue 1 * 0.5 = 0.5.
  ExpectRGB(telvar_fl::GetRGBColor(Color(Color::CMYK, {1, 0.5, 0, 0.5})), 0, 0.25, 0.5);
  // Custom colours at their tint: ink toward none, light toward white.
  ExpectRGB(telvar_fl::GetRGBColor(Color(Color::CUSTOM, {0.5}, "Signal Orange")), 1, 0.7, 0.5);
  // Here a channel is 1 - tint * (1 - c): 0.2 gives 0.6, 0.6 gives 0.8.
  ExpectRGB(telvar_fl::GetRGBColor(Color(Color::CUSTOM, {0.5}, "Sky")), 0.6, 0.8, 1);
  // One the document does not have shows as black.
  ExpectRGB(telvar_fl::GetRGBColor(Color(Color::CUSTOM, {1}, "Nowhere Blue")), 0, 0, 0);
}

} // namespace
