#include "IllustratorProgressCallback.h"

#include "EdgeloftSuites.h"
#include "Localization.h"
#include "ai/UnicodeString.h"

namespace telvar_el {

// This unit's own table, loaded on the first lookup of the plug-in's life.
std::string Localized(std::string key) {
  static telvar::locale::LazyStringTable strings("strings.xml");
  return strings.GetString(std::move(key));
}

// The host's answers are not looked at here: a bar that cannot be shown, moved or
// ended must not stop the run.
IllustratorProgressCallback::IllustratorProgressCallback() {
  const ai::UnicodeString text(Localized("plugin_name"), kAIPlatformCharacterEncoding);
  sAIUser->SetProgressText(text);
}

IllustratorProgressCallback::~IllustratorProgressCallback() {
  sAIUser->CloseProgress();
}

bool IllustratorProgressCallback::ReportProgressCheckForCancel(const double& progress) {
  if (sAIUser->Cancel()) return true;
  sAIUser->UpdateProgress(static_cast<int32_t>(100.0 * progress), 100);
  sAIUser->AppIdle();
  return false;
}

} // namespace telvar_el
