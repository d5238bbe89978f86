#pragma once

namespace telvar_fl {

// Ends a cancelled run; thrown by value, caught by reference.
class CancelledException {
 public:
  CancelledException();
  CancelledException(const CancelledException& other);
  virtual ~CancelledException();
};

// A progress sink from 0 to 1 that never goes back and learns from the same call whether the user
// wants to stop.
class ProgressCallback {
 public:
  ProgressCallback();
  virtual ~ProgressCallback();

  // Stores the larger of the stored and the given progress (within 0 to 1), asks the hook, and
  // throws CancelledException at the first update whose hook answers "cancel". Later updates
  // still ask the hook but return quietly.
  void UpdateProgress(const double& p);

  // True means "cancel".
  virtual bool ReportProgressCheckForCancel(const double& progress) = 0;

  bool cancelled;
  double progress;
};

// Maps its own 0 to 1 onto [start, end] of a parent, which must outlive it and is not owned.
class ScopedProgressCallback : public ProgressCallback {
 public:
  ScopedProgressCallback(const double& start, const double& end, ProgressCallback* parent);
  ~ScopedProgressCallback() override;

  // A cancellation thrown by the parent becomes a "cancel" answer here.
  bool ReportProgressCheckForCancel(const double& p) override;

  double start;
  double range;
  ProgressCallback* parent;
};

} // namespace telvar_fl
