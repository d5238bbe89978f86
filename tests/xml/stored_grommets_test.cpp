// Counts and spacings come from a stored document unchecked; whatever they hold, a run with them
// must end promptly with a defined set of grommets.

#include <string>

#include <gtest/gtest.h>

#include "TELVAR_FinishingEngine.h"
#include "TELVAR_FinishingParameters.h"

using namespace telvar_fl;

namespace {

struct StoredSide {
  const char* attributes;
  std::size_t grommets; // on a letter page with all four sides enabled and no bleed
};

TEST(StoredGrommets, AnyStoredCountOrSpacingGivesAPromptDefinedRun) {
  const StoredSide cases[] = {
      {"style='NUMBER' number='0'", 4},
      {"style='NUMBER' number='1'", 4},
      {"style='NUMBER' number='4294967295'", 4},
      {"style='NUMBER' number='1e30'", 4},
      {"style='NUMBER' number='abc'", 4}, // keeps the constructor's 2
      {"style='NUMBER' number='4'", 4 + 4 * 2},
      {"style='SPACING' spacing='0'", 4},
      {"style='SPACING' spacing='abc'", 4},
      {"style='SPACING' spacing='-5'", 4},
      {"style='SPACING' spacing='1e-300'", 4},
      {"style='SPACING' spacing='Infinity'", 4},
      {"style='SPACING' spacing='100'", 4 + 2 * 5 + 2 * 7},
  };
  const Rect trim(Point(0, 0), Point(612, 792));
  for (const StoredSide& c : cases) {
    SCOPED_TRACE(c.attributes);
    std::string side = std::string(" add='true' ") + c.attributes + "/>";
    std::string text = "<GrommetParameters><Top" + side + "<Bottom" + side + "<Left" + side + "<Right" +
                       side + "<Size>abc</Size></GrommetParameters>";
    FinishingParameters params;
    params.bleed.AddTopBleed = params.bleed.AddBottomBleed = false;
    params.bleed.AddLeftBleed = params.bleed.AddRightBleed = false;
    params.grommet = GrommetMarkParameters::FromXML(text);
    GeneratedArtSequence art;
    GenerateArt(trim, params, &art, nullptr);
    std::size_t grommets = 0;
    for (const auto& piece : art)
      grommets += dynamic_cast<const PlacedPDFArt*>(piece.get()) != nullptr ? 1 : 0;
    EXPECT_EQ(grommets, c.grommets);
    EXPECT_EQ(grommets, art.size());
  }
}

} // namespace
