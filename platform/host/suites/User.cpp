// The progress bar and the user's cancel, recorded for tests; a test can have the user cancel.
#include "DocumentSuites.h"
#include "suites/UserSuite.h"

namespace edgehost {
namespace {

// Answers a boolean and not an AIErr, so the call is recorded with Note. Each poll is counted,
// whether or not a cancel was requested.
AIBoolean Cancel() {
  Note(kAIUserSuite, 0);
  ++MutableProgress().cancelTests;
  return CancelRequested() ? 1 : 0;
}

AIErr UpdateProgress(int32_t current, int32_t max) {
  EDGEHOST_ENTER(kAIUserSuite, 1);
  ProgressRecord& p = MutableProgress();
  // The two lists grow together, so entries at the same index belong to one call: 3 of 10, then 10
  // of 10, leaves values 3, 10 and maxima 10, 10.
  p.values.push_back(current);
  p.maxima.push_back(max);
  return kNoErr;
}

AIErr SetProgressText(const ai::UnicodeString& text) {
  EDGEHOST_ENTER(kAIUserSuite, 2);
  ProgressRecord& p = MutableProgress();
  p.text = StringText(text);
  p.shown = true;
  return kNoErr;
}

AIErr CloseProgress() {
  EDGEHOST_ENTER(kAIUserSuite, 3);
  ProgressRecord& p = MutableProgress();
  // The text and the recorded values stay after closing, and a close is counted even when no bar
  // was shown.
  p.shown = false;
  ++p.closes;
  return kNoErr;
}

AIErr AppIdle() {
  EDGEHOST_ENTER(kAIUserSuite, 15);
  ++MutableProgress().idles;
  return kNoErr;
}

} // namespace
} // namespace edgehost

EDGEHOST_SUITE(AIUserSuite, kAIUserSuite) {
  using namespace edgehost;
  suite.Cancel = Cancel;
  suite.UpdateProgress = UpdateProgress;
  suite.SetProgressText = SetProgressText;
  suite.CloseProgress = CloseProgress;
  suite.AppIdle = AppIdle;
}
