/*
 * Drives the progress callbacks through a recording hook and compares what reaches it with
 * expected lists. UpdateProgress adjusts a value and hands it to ReportProgressCheckForCancel; a
 * scoped callback first maps its own 0 to 1 onto a slice of its parent. A cancel answer becomes a
 * single CancelledException per callback object, so the order of updates within a test matters.
 * The last test swaps the static AssertHandler instance and has to put it back to null.
 */
#include <limits>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "TELVAR_Assert.h"
#include "TELVAR_Progress.h"
#include "recording_progress.h"

using namespace telvar_fl;

namespace {

using enginetest::RecordingProgress;

// Fails with something other than CancelledException, to tell a broken hook apart from a
// cancelling one.
class ThrowingProgress : public ProgressCallback {
 public:
  bool ReportProgressCheckForCancel(const double&) override { throw std::runtime_error("host"); }
};

} // namespace

TEST(ProgressTest, NeverGoesBackAndIsClamped) {
  struct Case {
    std::vector<double> updates;
    std::vector<double> seen;
  };
  // A value that would go back, or NaN, still reaches the hook, but as the highest value so far:
  // 0.5 then 0.3 is seen as 0.5, 0.5.
  const Case cases[] = {
      {{0.5, 0.3}, {0.5, 0.5}},
      {{1.7}, {1.0}},
      {{-0.2}, {0.0}},
      {{0.2, 0.2, 0.9, 1.0}, {0.2, 0.2, 0.9, 1.0}},
      {{0.4, std::numeric_limits<double>::quiet_NaN()}, {0.4, 0.4}},
  };
  for (const Case& c : cases) {
    RecordingProgress sink;
    EXPECT_FALSE(sink.cancelled);
    EXPECT_EQ(sink.progress, 0.0);
    for (double u : c.updates) sink.UpdateProgress(u);
    EXPECT_EQ(sink.seen, c.seen);
    EXPECT_EQ(sink.progress, c.seen.back());
    EXPECT_FALSE(sink.cancelled);
  }
}

TEST(ProgressTest, CancellationThrowsOnceThenUpdatesReturnQuietly) {
  // Cancel is answered from the third call on, so the later updates get that answer too and still
  // must not throw.
  RecordingProgress sink(3);
  sink.UpdateProgress(0.1);
  sink.UpdateProgress(0.2);
  EXPECT_THROW(sink.UpdateProgress(0.3), CancelledException);
  EXPECT_TRUE(sink.cancelled);
  EXPECT_NO_THROW(sink.UpdateProgress(0.4));
  EXPECT_NO_THROW(sink.UpdateProgress(0.4));
  EXPECT_TRUE(sink.cancelled);
  EXPECT_EQ(sink.seen, (std::vector<double>{0.1, 0.2, 0.3, 0.4, 0.4}));
}

TEST(ScopedProgressTest, MapsOntoTheParentsSlice) {
  RecordingProgress parent;
  // The second argument is the slice's end, not its length: 0.5 lands on 0.2 + 0.5 * 0.8 = 0.6.
  ScopedProgressCallback scoped(0.2, 1.0, &parent);
  EXPECT_EQ(scoped.start, 0.2);
  EXPECT_DOUBLE_EQ(scoped.range, 0.8);
  EXPECT_EQ(scoped.parent, &parent);
  EXPECT_EQ(scoped.progress, 0.0);
  scoped.UpdateProgress(0.5);
  ASSERT_EQ(parent.seen.size(), 1u);
  EXPECT_DOUBLE_EQ(parent.seen[0], 0.6);
  EXPECT_EQ(scoped.progress, 0.5);
  scoped.UpdateProgress(2.0); // clamped to 1 before mapping
  EXPECT_DOUBLE_EQ(parent.seen[1], 1.0);
}

TEST(ScopedProgressTest, WithoutParentNeverCancels) {
  ScopedProgressCallback scoped(0.0, 1.0, nullptr);
  for (double p : {0.0, 0.5, 1.0, 1.0}) EXPECT_NO_THROW(scoped.UpdateProgress(p));
  EXPECT_FALSE(scoped.cancelled);
  EXPECT_EQ(scoped.progress, 1.0);
}

TEST(ScopedProgressTest, ParentsCancellationIsThrownAgainOnceBelowIt) {
  RecordingProgress parent(2);
  // 0.0 maps to 0.5 and 1.0 to 0.75, so the second scoped update is also the parent's second call,
  // where it starts to cancel.
  ScopedProgressCallback scoped(0.5, 0.75, &parent);
  scoped.UpdateProgress(0.0);
  // The parent throws at its second update; the scoped callback catches it as a cancel answer
  // and throws its own.
  EXPECT_THROW(scoped.UpdateProgress(1.0), CancelledException);
  EXPECT_TRUE(parent.cancelled);
  EXPECT_TRUE(scoped.cancelled);
  EXPECT_EQ(parent.seen, (std::vector<double>{0.5, 0.75}));
  // Both have thrown their one exception.
  EXPECT_NO_THROW(scoped.UpdateProgress(1.0));
  EXPECT_NO_THROW(parent.UpdateProgress(1.0));

  // A scoped callback made after its parent threw learns nothing of the cancellation.
  ScopedProgressCallback late(0.0, 1.0, &parent);
  EXPECT_NO_THROW(late.UpdateProgress(0.5));
  EXPECT_FALSE(late.cancelled);
}

TEST(ScopedProgressTest, OtherExceptionsPassThrough) {
  ThrowingProgress parent;
  ScopedProgressCallback scoped(0.0, 1.0, &parent);
  EXPECT_THROW(scoped.UpdateProgress(0.5), std::runtime_error);
  EXPECT_FALSE(scoped.cancelled);
}

TEST(AssertHandlerTest, NoReporterUntilOneIsInstalled) {
  EXPECT_EQ(AssertHandler::m_pInstance, nullptr);
  struct Recorder : AssertHandler {
    void Report(const std::string& message) const override { last = message; }
    mutable std::string last;
  } recorder;
  AssertHandler::m_pInstance = &recorder;
  AssertHandler::m_pInstance->Report("x < y");
  EXPECT_EQ(recorder.last, "x < y");
  // The pointer is static and recorder is local, so without this reset it would dangle once the
  // test returns.
  AssertHandler::m_pInstance = nullptr;
  AssertHandler base;
  EXPECT_NO_THROW(base.Report("ignored"));
  EXPECT_THROW(throw AssertFailureException(), AssertFailureException);
}
