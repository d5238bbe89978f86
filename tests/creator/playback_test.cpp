// Action playback through the real bundle: the host hands the plug-in a parameter
// block and the finishing appears in the document, without a dialog and unrecorded.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "edgehost/Host.h"
#include "suites/ActionManagerSuite.h"
#include "suites/LayerSuite.h"
#include "suites/PluginsSuite.h"
#include "suites/PreferenceSuite.h"
#include "edgehost/HostDocument.h"
#include "edgehost/document.h"

namespace {

using edgehost::ActionValueBlock;
using edgehost::Art;
using edgehost::Document;

constexpr ActionParamKeyID Key(int index) {
  return 0xAAAAAAAAu + index;
}

void SetBool(ActionValueBlock& block, int index, bool v) {
  block.set(Key(index), actionTypeBool).boolean = v;
}
void SetReal(ActionValueBlock& block, int index, AIReal v) {
  block.set(Key(index), actionTypeReal).real = v;
}
void SetLong(ActionValueBlock& block, int index, int32_t v) {
  block.set(Key(index), actionTypeInteger).integer = v;
}

// Coloured bleed on all four sides (left 9, bottom 18, right 27, top 36) in RGB,
// trim marks, and the top row of grommets by number 3, as a recorded step holds them.
ActionValueBlock RecordedFinishing() {
  ActionValueBlock block;
  for (int i = 0; i < 4; ++i) SetBool(block, i, true);
  SetReal(block, 4, 9);
  SetReal(block, 5, 18);
  SetReal(block, 6, 27);
  SetReal(block, 7, 36);
  SetLong(block, 9, 0); // coloured
  SetReal(block, 10, 0.25f);
  SetReal(block, 11, 0.5f);
  SetReal(block, 12, 0.75f);
  SetBool(block, 14, false);
  SetBool(block, 15, true); // trim marks
  SetBool(block, 16, false);
  SetReal(block, 17, 20);
  SetReal(block, 18, 0);
  SetReal(block, 19, 1);
  SetReal(block, 20, 1);
  SetReal(block, 21, 0);
  SetBool(block, 22, false);
  SetReal(block, 23, 0);
  SetBool(block, 27, false);
  SetReal(block, 28, 0);
  SetBool(block, 32, false);
  SetReal(block, 33, 0);
  SetBool(block, 37, true);
  SetReal(block, 38, 10);
  SetLong(block, 39, 1); // by number
  SetLong(block, 41, 3);
  SetBool(block, 42, false);
  SetReal(block, 43, 1);
  return block;
}

class Playback : public ::testing::Test {
 protected:
  void SetUp() override {
    host.loadBundle(EDGELOFT_BUNDLE_PATH);
    ASSERT_EQ(host.startup(), kNoErr);
    auto doc = std::make_unique<Document>();
    doc->artboardSize = {812, 1192};
    doc->cropBox = edgehost::Rect{100, 200, 712, 992};
    edgehost::OpenDocument(std::move(doc));
  }
  void TearDown() override {
    edgehost::CloseDocument();
    host.shutdown();
  }
  Document& Doc() { return *edgehost::CurrentDocument(); }

  edgehost::Host host;
};

std::vector<std::string> SubTitles(const Art* layer) {
  std::vector<std::string> out;
  for (const auto& child : layer->children())
    if (child->isLayer()) out.push_back(child->layer().title);
  return out;
}

const Art* Sub(const Art* layer, const std::string& title) {
  for (const auto& child : layer->children())
    if (child->isLayer() && child->layer().title == title) return child.get();
  return nullptr;
}

TEST_F(Playback, PlaysTheRecordedFinishingWithoutADialogAndRecordsNothing) {
  host.setRecording(true);
  const AIActionParamValueRef value = host.newValueBlock(RecordedFinishing());
  host.clearCallLog();
  // The host asks for the dialog; playback never shows it.
  EXPECT_EQ(host.doAction(value, kDialogOn), kNoErr);
  host.disposeValueBlock(value);
  ASSERT_GT(host.callCount(kAILayerSuite, 6), 0) << "the run's host calls are in the log";
  // Neither the saved defaults nor the plug-in's folder (for the locale and strings) are
  // asked for, and the host's recording is not even looked at.
  for (const edgehost::CallRecord& call : host.callLog()) {
    EXPECT_NE(call.suite, kAIPreferenceSuite) << call.index;
    EXPECT_FALSE(call.suite == kSPPluginsSuite && call.index == 8);
    EXPECT_FALSE(call.suite == kAIActionManagerSuite && (call.index == 24 || call.index == 26)) << call.index;
  }

  ASSERT_EQ(Doc().layerCount(), 2);
  const Art* finishing = Doc().layerAt(0);
  EXPECT_EQ(finishing->layer().title, "Edgeloft");
  EXPECT_EQ(SubTitles(finishing), (std::vector<std::string>{"Grommets", "Marks", "Bleed"}));
  std::size_t strips = 0;
  for (const auto& child : Sub(finishing, "Bleed")->children()) {
    ++strips;
    EXPECT_EQ(child->style.fill.color, edgehost::Color::rgb(0.25, 0.5, 0.75));
  }
  EXPECT_EQ(strips, 4u);
  EXPECT_EQ(Sub(finishing, "Marks")->children().size(), 8u);
  EXPECT_EQ(SubTitles(Sub(finishing, "Grommets")).size(), 3u);
  ASSERT_TRUE(Doc().cropBox.has_value());
  EXPECT_EQ(*Doc().cropBox, (edgehost::Rect{91, 182, 739, 1028}));

  EXPECT_TRUE(host.recordedSteps().empty());
  EXPECT_TRUE(host.alerts().empty());
  EXPECT_TRUE(host.unexpectedCalls().empty());
}

TEST_F(Playback, ARecordedScaleIsNotAppliedAgain) {
  ActionValueBlock block = RecordedFinishing();
  SetReal(block, 43, 2); // the lengths were divided when recorded
  const AIActionParamValueRef value = host.newValueBlock(block);
  EXPECT_EQ(host.doAction(value), kNoErr);
  host.disposeValueBlock(value);
  ASSERT_TRUE(Doc().cropBox.has_value());
  EXPECT_EQ(*Doc().cropBox, (edgehost::Rect{91, 182, 739, 1028}));
  // The scale thins the marks only.
  const Art* marks = Sub(Doc().layerAt(0), "Marks");
  ASSERT_FALSE(marks->children().empty());
  EXPECT_EQ(marks->children()[0]->style.stroke.width, 0.125);
}

TEST_F(Playback, ACancelledPlaybackLeavesTheDocumentAsItWas) {
  const Document before = Doc();
  edgehost::CancelAtTest(3);
  const AIActionParamValueRef value = host.newValueBlock(RecordedFinishing());
  EXPECT_EQ(host.doAction(value), kNoErr);
  host.disposeValueBlock(value);
  EXPECT_EQ(Document::describeDifference(Doc(), before), "");
}

TEST_F(Playback, AnUnexpectedFailureReachesTheHostAsItsCode) {
  // Every new host string fails once the run has begun drawing: the wrapper's error,
  // not a host call of the plug-in's own.
  host.failFunction(kAIUnicodeStringSuite, 0, kOutOfMemoryErr);
  const AIActionParamValueRef value = host.newValueBlock(RecordedFinishing());
  EXPECT_EQ(host.doAction(value), kOutOfMemoryErr);
  host.clearFailures();
  host.disposeValueBlock(value);
  ASSERT_FALSE(host.alerts().empty());
  EXPECT_EQ(host.alerts()[0], "Caught unknown exception during telvar_el::Execute !");
}

} // namespace

namespace {

TEST_F(Playback, ABleedTooWideForTheDocumentIsRefusedAndChangesNothing) {
  const Document before = Doc();
  ActionValueBlock block = RecordedFinishing();
  SetReal(block, 7, std::numeric_limits<AIReal>::infinity()); // top offset
  const AIActionParamValueRef value = host.newValueBlock(block);
  EXPECT_EQ(host.doAction(value), kBadParameterErr);
  host.disposeValueBlock(value);
  EXPECT_EQ(Document::describeDifference(Doc(), before), "");
  ASSERT_FALSE(host.alerts().empty());
  EXPECT_EQ(host.alerts()[0].rfind("Exception: err=", 0), 0u) << host.alerts()[0];
}

} // namespace
