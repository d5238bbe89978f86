// The host's progress bar as the engine's progress sink, for the length of one run.
#pragma once

#include <string>

#include "TELVAR_Progress.h"

namespace telvar_el {

class IllustratorProgressCallback : public telvar_fl::ProgressCallback {
 public:
  // Shows the host's progress bar, titled with the plug-in's localised name.
  IllustratorProgressCallback();
  // Ends the host's progress bar.
  ~IllustratorProgressCallback() override;

  // True when the user cancelled; otherwise moves the bar to the progress in whole
  // percent (truncated) and lets the host refresh.
  bool ReportProgressCheckForCancel(const double& progress) override;
};

// The key's UTF-8 text from this unit's own table of "strings.xml", loaded on the
// first call and kept until the plug-in is unloaded.
std::string Localized(std::string key);

} // namespace telvar_el
