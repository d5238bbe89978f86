// Every host call of a full run failed in turn, and the run cancelled at every progress update,
// for each fill style, through the real bundle: no crash, the failure shown with the host's code,
// no host object of the run left alive, no stale handle used, and a document as it was or holding
// only what a failed run keeps (its finishing layer, part made, and the grown crop box).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "edgehost/Host.h"
#include "edgehost/HostDocument.h"
#include "edgehost/document.h"
#include "edgehost/document_io.h"
#include "sdk/AllSuites.h"

namespace {

using edgehost::ActionValueBlock;
using edgehost::Document;

// The kinds of host object a run makes and must give back.
const char* const kRunKinds[] = {"artSet", "block", "styleParser", "string", "filePath", "numberFormat"};

// The host functions that release an object, and its kind: when one of them fails, the host keeps
// the object it was asked to release, and the plug-in cannot do better than to let it go.
const std::map<std::pair<std::string, int>, std::string>& Releases() {
  static const std::map<std::pair<std::string, int>, std::string> releases{
      {{kAIArtSetSuite, 1}, "artSet"},        {{kAIArtStyleParserSuite, 1}, "styleParser"},
      {{kAIBlockSuite, 1}, "block"},          {{kSPBlocksSuite, 1}, "block"},
      {{kAIFilePathSuite, 1}, "filePath"},    {{kAIStringFormatUtilsSuite, 3}, "numberFormat"},
      {{kAIUnicodeStringSuite, 1}, "string"}, {{kAIArtSuite, 1}, "art"}};
  return releases;
}

// The calls of the mirrored bleed whose results the plug-in's rules ignore, going on with its work:
// the name query, the disposal of hidden and outside objects, the unlocking, appending to and
// counting an art set, the expansion of a style, and the flattener's error report.
bool ResultIgnored(const std::string& suite, int index) {
  static const std::set<std::pair<std::string, int>> ignored{
      {kAIArtSuite, 34},   {kAIArtSuite, 1},       {kAIArtSuite, 8},          {kAIArtSetSuite, 12},
      {kAIArtSetSuite, 2}, {kAIArtStyleSuite, 25}, {kAIMaskFlattenerSuite, 5}};
  return ignored.count({suite, index}) > 0;
}

void Set(ActionValueBlock& block, int index, bool v) {
  block.set(0xAAAAAAAAu + index, actionTypeBool).boolean = v;
}
void Set(ActionValueBlock& block, int index, double v) {
  block.set(0xAAAAAAAAu + index, actionTypeReal).real = AIReal(v);
}
void Set(ActionValueBlock& block, int index, int v) {
  block.set(0xAAAAAAAAu + index, actionTypeInteger).integer = v;
}

// Bleed of 9 points on every side in the given style, every mark, and two grommets on the top row.
ActionValueBlock Finishing(int fillStyle) {
  ActionValueBlock block;
  for (int i = 0; i < 4; ++i) Set(block, i, true);
  for (int i = 4; i < 8; ++i) Set(block, i, 9.0);
  Set(block, 9, fillStyle);
  for (int i = 10; i < 13; ++i) Set(block, i, 0.5);
  for (int i = 14; i < 17; ++i) Set(block, i, true);
  Set(block, 17, 12.0);
  for (int i = 18; i < 22; ++i) Set(block, i, i == 21 ? 1.0 : 0.0);
  for (int row = 0; row < 4; ++row) {
    const int first = 22 + 5 * row;
    Set(block, first, row == 3); // the top row only
    Set(block, first + 1, 18.0);
    Set(block, first + 2, 1); // by number
    Set(block, first + 3, 0.0);
    Set(block, first + 4, 2);
  }
  Set(block, 42, false);
  Set(block, 43, 1.0);
  return block;
}

struct Style {
  int code;
  const char* name;
};

class Sweep : public ::testing::TestWithParam<Style> {
 protected:
  static void SetUpTestSuite() {
    host_ = new edgehost::Host;
    host_->loadBundle(EDGELOFT_BUNDLE_PATH);
    ASSERT_EQ(host_->startup(), kNoErr);
    label_ = edgehost::loadDocument(std::string(EDGELOFT_SAMPLES_DIR) + "/label-cmyk.xml").release();
  }
  static void TearDownTestSuite() {
    edgehost::CloseDocument();
    host_->shutdown();
    delete host_;
    delete label_;
  }

  // One run on a fresh copy of the label; answers the host's answer.
  ASErr Run(int cancelAt = 0) {
    edgehost::OpenDocument(std::make_unique<Document>(*label_));
    host_->clearAlerts();
    host_->clearCallLog();
    for (const char* kind : kRunKinds) live_[kind] = host_->liveCount(kind);
    loose_ = edgehost::ArtOutsideTheDocument();
    stale_ = host_->staleHandleCount();
    edgehost::ClearProgress();
    edgehost::CancelAtTest(cancelAt);
    // Past the framework's five seconds, so that each failure is shown, not taken for a repeat.
    host_->advanceClock(10'000);
    const AIActionParamValueRef value = host_->newValueBlock(Finishing(GetParam().code));
    const ASErr answer = host_->doAction(value);
    host_->disposeValueBlock(value);
    edgehost::CancelAtTest(0);
    return answer;
  }

  // What every run must leave, however it ended; `kept` is the kind of which the host kept one
  // object because its release failed.
  void ExpectNothingLeftBehind(const std::string& kept = std::string()) {
    for (const char* kind : kRunKinds)
      EXPECT_EQ(host_->liveCount(kind), live_[kind] + (kept == kind)) << kind;
    EXPECT_LE(edgehost::ArtOutsideTheDocument(), loose_ + (kept == "art"));
    EXPECT_EQ(host_->staleHandleCount(), stale_);
    EXPECT_TRUE(host_->unexpectedCalls().empty());
  }

  // The document as it was, or as it was but for a finishing layer on top and the crop box; and
  // where the host refused to remove art (`keptArt`), but for that one object.
  std::string WhatAFailedRunMayNotLeave(bool keptArt) const {
    Document left = *edgehost::CurrentDocument();
    // Its title may be what failed to be set.
    if (left.layerCount() == label_->layerCount() + 1) left.remove(left.layerAt(0));
    left.cropBox = label_->cropBox;
    const std::string difference = Document::describeDifference(left, *label_);
    if (difference.empty() || !keptArt) return difference;
    std::vector<edgehost::ObjectId> ids;
    std::function<void(const edgehost::Art&)> collect = [&](const edgehost::Art& art) {
      for (const auto& child : art.children()) {
        if (!child->isLayer()) ids.push_back(child->id());
        collect(*child);
      }
    };
    collect(left.root());
    for (edgehost::ObjectId id : ids) {
      Document less = left;
      less.remove(less.find(id));
      if (less == *label_) return "";
    }
    return difference;
  }

  static edgehost::Host* host_;
  static Document* label_;
  std::map<std::string, std::size_t> live_;
  long loose_ = 0;
  std::size_t stale_ = 0;
};

edgehost::Host* Sweep::host_ = nullptr;
Document* Sweep::label_ = nullptr;

TEST_P(Sweep, EveryHostCallOfARunFailedInTurnIsShownWithItsCodeAndLeavesNothingBehind) {
  ASSERT_EQ(Run(), kNoErr) << (host_->alerts().empty() ? "" : host_->alerts()[0]);
  const Document finished = *edgehost::CurrentDocument();
  const std::vector<edgehost::CallRecord> calls = host_->callLog();
  ASSERT_GT(calls.size(), 20u);

  std::map<std::pair<std::string, int>, int> seen; // earlier calls of the same function
  int failed = 0, noEffect = 0, ignored = 0;
  for (const edgehost::CallRecord& call : calls) {
    const int skip = seen[{call.suite, call.index}]++;
    SCOPED_TRACE(call.suite + " #" + std::to_string(call.index) + " call " + std::to_string(skip + 1));
    host_->failFunction(call.suite, call.index, kCantHappenErr, skip, 1);
    const ASErr answer = Run();
    host_->clearFailures();
    const auto release = Releases().find({call.suite, call.index});
    ExpectNothingLeftBehind(release == Releases().end() ? std::string() : release->second);
    if (answer == kNoErr && *edgehost::CurrentDocument() == finished) {
      ++noEffect; // a function that answers a boolean cannot fail
      continue;
    }
    if (answer == kNoErr && ResultIgnored(call.suite, call.index)) {
      ++ignored;
      continue;
    }
    ++failed;
    EXPECT_EQ(answer, kCantHappenErr);
    bool shown = false;
    for (const std::string& alert : host_->alerts())
      shown =
          shown || alert.find("1128353364") != std::string::npos || alert.find("'CANT'") != std::string::npos;
    EXPECT_TRUE(shown) << (host_->alerts().empty() ? "no alert" : host_->alerts()[0]);
    EXPECT_EQ(WhatAFailedRunMayNotLeave(release != Releases().end() && release->second == "art"), "");
  }
  RecordProperty("calls", int(calls.size()));
  EXPECT_GT(failed, noEffect + ignored);
}

TEST_P(Sweep, ACancelAtEveryProgressUpdateLeavesTheDocumentAsItWas) {
  ASSERT_EQ(Run(), kNoErr);
  const int tests = edgehost::Progress().cancelTests;
  ASSERT_GT(tests, 2);
  for (int at = 1; at <= tests; ++at) {
    SCOPED_TRACE("cancelled at " + std::to_string(at));
    EXPECT_EQ(Run(at), kNoErr);
    ExpectNothingLeftBehind();
    EXPECT_EQ(Document::describeDifference(*edgehost::CurrentDocument(), *label_), "");
  }
}

INSTANTIATE_TEST_SUITE_P(EachFillStyle, Sweep,
                         ::testing::Values(Style{0, "Coloured"}, Style{1, "Mirrored"}, Style{2, "Stretched"},
                                           Style{3, "None"}),
                         [](const ::testing::TestParamInfo<Style>& info) {
                           return std::string(info.param.name);
                         });

} // namespace
