// A run through the stand-in host: the host's progress bar, the cancel at any update
// with its undo, and the way failures leave the run.
#include <algorithm>

#include "AIException.h"
#include "IllustratorProgressCallback.h"
#include "ai/Error.h"
#include "creator_support.h"

namespace {

using namespace creator_test;
using edgehost::Document;

const char kUnknownAlert[] = "Caught unknown exception during telvar_el::Execute !";

class Execution : public HostRun {
 protected:
  // Every kind of host object the plug-in makes, for leak checks.
  std::map<std::string, std::size_t> Live() const {
    std::map<std::string, std::size_t> live;
    for (const char* kind : {"string", "actionType", "actionValue", "block"})
      live[kind] = host.liveCount(kind);
    return live;
  }
};

TEST_F(Execution, TheBarRunsFromTwentyToAHundredPercentOverTheArtInWholePercent) {
  Open(Poster());
  Execute(ColouredBleed()); // four strips, nothing else
  const edgehost::ProgressRecord& progress = edgehost::Progress();
  EXPECT_EQ(progress.text, "Edgeloft");
  EXPECT_EQ(progress.values, (std::vector<int>{40, 60, 80, 100}));
  EXPECT_EQ(progress.maxima, (std::vector<int>{100, 100, 100, 100}));
  EXPECT_EQ(progress.cancelTests, 4) << "the cancel test is asked at every update";
  EXPECT_EQ(progress.idles, 4);
  EXPECT_EQ(progress.closes, 1);
  EXPECT_FALSE(progress.shown);
}

TEST_F(Execution, ARunWithoutArtShowsAndClosesTheBarWithoutUpdates) {
  Open(Poster());
  Execute(Nothing());
  EXPECT_TRUE(edgehost::Progress().values.empty());
  EXPECT_EQ(edgehost::Progress().closes, 1);
}

TEST_F(Execution, TheHostProgressTruncatesToWholePercentAndSendsNothingOnACancel) {
  Open(Poster());
  edgehost::ClearProgress();
  {
    telvar_el::IllustratorProgressCallback progress;
    EXPECT_TRUE(edgehost::Progress().shown);
    for (double p : {0.2049, 0.999, 1.0}) EXPECT_FALSE(progress.ReportProgressCheckForCancel(p));
    EXPECT_EQ(edgehost::Progress().values, (std::vector<int>{20, 99, 100}));
    edgehost::CancelAtTest(4);
    EXPECT_TRUE(progress.ReportProgressCheckForCancel(0.5));
    EXPECT_EQ(edgehost::Progress().values.size(), 3u) << "no update for a cancelled call";
  }
  EXPECT_FALSE(edgehost::Progress().shown);
  EXPECT_EQ(edgehost::Progress().closes, 1);
}

// A cancel at the first, a middle and the last update takes back everything the run did:
// layers, art and the crop box.
TEST_F(Execution, ACancelAtAnyUpdateLeavesTheDocumentAsItWas) {
  // Also a document without a crop area, which the run gives one before the first update.
  Document artboardOnly = Poster();
  artboardOnly.cropBox.reset();
  std::vector<std::pair<Document, int>> cases;
  for (const Document& doc : {Poster(), artboardOnly})
    for (int at : {1, 6, 12}) cases.emplace_back(doc, at);
  for (const auto& [doc, at] : cases) {
    SCOPED_TRACE(at);
    SCOPED_TRACE(doc.cropBox ? "with a crop box" : "without a crop area");
    Open(doc);
    const Document before = Doc();
    const auto live = Live();
    telvar_el::IllustratorFinishingParameters p = ColouredBleed();
    p.bleed.AddTrimMarks = true; // four strips and four marks
    p.grommet.Top.add = true;    // and four grommets
    p.grommet.Top.style = telvar_fl::GrommetMarkParameters::NUMBER;
    p.grommet.Top.number = 4;
    edgehost::BeginUndoableChanges();
    edgehost::ClearProgress();
    edgehost::CancelAtTest(at);
    EXPECT_NO_THROW(telvar_el::Execute(p, nullptr));
    EXPECT_EQ(Document::describeDifference(Doc(), before), "");
    EXPECT_TRUE(Doc() == before);
    EXPECT_EQ(edgehost::Progress().values.size(), std::size_t(at - 1));
    EXPECT_FALSE(edgehost::Progress().shown);
    EXPECT_EQ(host.callCount(kAIUndoSuite, 1), 1);
    EXPECT_EQ(Live(), live) << "nothing the run made in the host is left behind";
    for (const auto& kind : Live()) EXPECT_EQ(kind.second, 0u) << kind.first;
    EXPECT_TRUE(host.alerts().empty());
    host.clearCallLog();
  }
}

TEST_F(Execution, AnUnexpectedFailureDuringTheArtIsShownAndPassedOn) {
  Open(Poster());
  const telvar_el::IllustratorFinishingParameters p = ColouredBleed();
  // Find how many host strings a run makes before its first piece of art, then let the
  // next one fail: the wrapper of host strings raises its own kind of error.
  host.clearCallLog();
  Execute(p);
  int strings = 0;
  for (const edgehost::CallRecord& call : host.callLog()) {
    if (call.suite == kAIArtSuite && call.index == 0) break;
    strings += call.suite == kAIUnicodeStringSuite && call.index == 0;
  }
  edgehost::UndoChanges();
  const Document before = Doc();
  const auto live = Live();

  host.clearCallLog();
  host.clearAlerts();
  host.failFunction(kAIUnicodeStringSuite, 0, kOutOfMemoryErr, strings + 1, 1);
  try {
    Execute(p);
    ADD_FAILURE() << "the failure went unnoticed";
  } catch (const telvar_aip::AIException&) {
    ADD_FAILURE() << "a string failure is not a host call of the run's own";
  } catch (const ai::Error& e) {
    EXPECT_EQ(e.Code(), kOutOfMemoryErr);
  }
  EXPECT_EQ(host.alerts(), std::vector<std::string>{kUnknownAlert});
  // The bar was closed before the alert came up.
  const std::vector<edgehost::CallRecord>& log = host.callLog();
  auto closed = std::find_if(log.begin(), log.end(), [](const edgehost::CallRecord& c) {
    return c.suite == kAIUserSuite && c.index == 3;
  });
  auto alerted = std::find_if(log.begin(), log.end(), [](const edgehost::CallRecord& c) {
    return c.suite == kADMBasicSuite && c.index == 3;
  });
  ASSERT_NE(closed, log.end());
  ASSERT_NE(alerted, log.end());
  EXPECT_LT(closed - log.begin(), alerted - log.begin());
  EXPECT_EQ(host.callCount(kAIUndoSuite, 1), 0) << "only a cancel is undone";
  EXPECT_EQ(Live(), live);
  EXPECT_NE(Document::describeDifference(Doc(), before), "") << "the art made before stays";
}

TEST_F(Execution, AFailedHostCallPassesOnWithoutTheUnknownAlert) {
  Open(Poster());
  host.failFunction(kAIPathSuite, 4, kCantHappenErr, 2, 1);
  try {
    Execute(ColouredBleed());
    ADD_FAILURE() << "the failure went unnoticed";
  } catch (const telvar_aip::AIException& e) {
    EXPECT_EQ(e.error.Code(), kCantHappenErr);
    EXPECT_NE(e.file.find("IllustratorArtCreator.cpp"), std::string::npos);
    EXPECT_GT(e.line, 0);
  }
  EXPECT_TRUE(host.alerts().empty());
  EXPECT_EQ(edgehost::Progress().closes, 1);
}

TEST_F(Execution, AFailureMeasuringTheTrimBoxChangesNothing) {
  Open(Poster());
  const Document before = Doc();
  host.failFunction(kAICropAreaSuite, 0, kCantHappenErr);
  EXPECT_THROW(Execute(ColouredBleed()), telvar_aip::AIException);
  EXPECT_EQ(Document::describeDifference(Doc(), before), "");
  EXPECT_EQ(edgehost::Progress().closes, 1);
}

// The factory values for English: mirrored bleed of an inch on every side, trim and fold marks,
// grommets by spacing half an inch in.
TEST_F(Execution, TheFactoryValuesRunWithMirroredBleed) {
  Open(Poster());
  telvar_el::IllustratorFinishingParameters p;
  ASSERT_EQ(p.bleed.FillStyle, telvar_fl::BleedParameters::MIRRORED);
  p.bleed.LeftOffset = p.bleed.BottomOffset = p.bleed.RightOffset = p.bleed.TopOffset = 72;
  p.grommet.Size = 27;
  p.grommet.TopInset = p.grommet.BottomInset = p.grommet.LeftInset = p.grommet.RightInset = 36;
  for (telvar_fl::GrommetMarkParameters::GrommetPlacement* side :
       {&p.grommet.Top, &p.grommet.Bottom, &p.grommet.Left, &p.grommet.Right})
    side->spacing = 864;
  EXPECT_NO_THROW(Execute(p));
  EXPECT_TRUE(host.alerts().empty());
  EXPECT_EQ(Doc().cropBox, std::optional<edgehost::Rect>(edgehost::Rect{28, 128, 784, 1064}));
  const edgehost::Art* bleed = Sublayer(Doc(), "Bleed");
  ASSERT_NE(bleed, nullptr);
  EXPECT_EQ(SubLayers(bleed).size(), 8u) << "one band per side and corner";
}

} // namespace
