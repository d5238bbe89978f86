/*
 * Keeps a run's progress between 0 and 1 and turns a cancel answer into an exception.
 * UpdateProgress stores the value, then asks the virtual hook; in a scoped callback that hook
 * calls the parent's UpdateProgress, so updates climb the chain. The parent's exception is caught
 * on the way back, and the scoped callback then throws its own.
 */
#include "TELVAR_Progress.h"

#include "TELVAR_Geometry.h"

namespace telvar_fl {

CancelledException::CancelledException() = default;
CancelledException::CancelledException(const CancelledException&) = default;
CancelledException::~CancelledException() = default;

ProgressCallback::ProgressCallback() : cancelled(false), progress(0.0) {}

ProgressCallback::~ProgressCallback() = default;

void ProgressCallback::UpdateProgress(const double& p) {
  // Remembered before the hook runs, so the throw below happens only on the change to cancelled.
  const bool wasCancelled = cancelled;

  // A NaN never wins the comparison, so it leaves the progress as it was.
  double value = Max(progress, p);
  if (value < 0.0) value = 0.0;
  if (value > 1.0) value = 1.0;
  progress = value;

  const bool answer = ReportProgressCheckForCancel(progress);
  cancelled = cancelled || answer;
  if (cancelled && !wasCancelled) throw CancelledException();
}

ScopedProgressCallback::ScopedProgressCallback(const double& start_, const double& end,
                                               ProgressCallback* parent_)
    : start(start_), range(end - start_), parent(parent_) {}

ScopedProgressCallback::~ScopedProgressCallback() = default;

bool ScopedProgressCallback::ReportProgressCheckForCancel(const double& p) {
  if (!parent) return false;
  try {
    // With start 0.5 and end 0.75 the range is 0.25, so a p of 0.4 reaches the parent as 0.6.
    parent->UpdateProgress(start + p * range);
  } catch (const CancelledException&) {
    return true;
  }
  return false;
}

} // namespace telvar_fl
