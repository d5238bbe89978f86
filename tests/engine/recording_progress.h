#pragma once

#include <vector>

#include "TELVAR_Progress.h"

namespace enginetest {

// Records every value its hook sees and answers "cancel" from a given call on (1-based).
class RecordingProgress : public telvar_fl::ProgressCallback {
 public:
  explicit RecordingProgress(int cancelFromCall = 0) : m_cancelFrom(cancelFromCall) {}
  bool ReportProgressCheckForCancel(const double& p) override {
    seen.push_back(p);
    return m_cancelFrom > 0 && static_cast<int>(seen.size()) >= m_cancelFrom;
  }
  std::vector<double> seen;

 private:
  int m_cancelFrom;
};

} // namespace enginetest
