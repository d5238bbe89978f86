// A string table without the plug-in's keys: the run still makes its layers and bar,
// titled as the table answers for missing keys. A process of its own, since the
// tables are loaded once.
#include "creator_support.h"

namespace {

using namespace creator_test;

class MissingStrings : public HostRun {
 protected:
  void SetUp() override {
    HostRun::SetUp();
    telvar::locale::Localization::SetBasePath(EDGELOFT_MISSING_KEYS "/");
  }
};

TEST_F(MissingStrings, LayersAndProgressShowTheMissingKeys) {
  Open(Poster());
  telvar_el::IllustratorFinishingParameters p = ColouredBleed();
  p.bleed.AddTrimMarks = true;
  Execute(p);
  EXPECT_EQ(edgehost::Progress().text, "[key=plugin_name]");
  Execute(Nothing());
  EXPECT_EQ(TopTitles(Doc()),
            (std::vector<std::string>{"[key=plugin_name]~1", "[key=plugin_name]", "Layer 1"}));
  EXPECT_EQ(Titles(SubLayers(Doc().layerAt(1))), (std::vector<std::string>{"[key=marks]", "[key=bleed]"}));
}

} // namespace
