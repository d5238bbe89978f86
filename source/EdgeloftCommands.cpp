// The handlers of the plug-in's work: the menu command, the menu update, action playback and the
// recording of a run.
#include "AIException.h"
#include "Edgeloft.h"
#include "EdgeloftSuites.h"
#include "IllustratorFinishingParameters.h"
#include "TELVAR_FinishingFunctions.h"

namespace telvar {
namespace plugin {

ASErr Edgeloft::GoMenuItem(AIMenuMessage*) {
  return kUnhandledMsgErr;
}

ASErr Edgeloft::UpdateMenuItem(AIMenuMessage* message) {
  if (message->menuItem != editMenuItem) return kNoErr; // the help item is never disabled
  AIDocumentHandle document = nullptr;
  ASErr error = sAIDocument->GetDocument(&document);
  if (error == kNoErr && document != nullptr)
    TELVAR_AI_CALL(sAIMenu->EnableItem(message->menuItem));
  else
    TELVAR_AI_CALL(sAIMenu->DisableItem(message->menuItem));
  return kNoErr;
}

// Playback runs the recorded step as it stands: its lengths were divided by the scale
// when it was recorded. Whatever the host asks, no dialog is shown, and nothing is
// read from or written to the preferences, reloaded or recorded.
ASErr Edgeloft::GoAction(DoActionMessage* message) {
  const telvar_el::IllustratorFinishingParameters parameters(message->param);
  telvar_el::Execute(parameters, &message->d);
  return kNoErr;
}

void Edgeloft::RecordFinishAction(const telvar_el::IllustratorFinishingParameters& parameters) {
  if (sAIActionManager == nullptr || !sAIActionManager->InRecordMode()) return;
  AIActionParamValueRef value = nullptr;
  TELVAR_AI_CALL(sAIActionManager->AINewActionParamValue(&value));
  try {
    parameters.LoadActionParameterBlock(value);
    TELVAR_AI_CALL(sAIActionManager->RecordActionEvent(kActionName, 1, value));
  } catch (...) {
    sAIActionManager->AIDeleteActionParamValue(value); // ours on every path
    throw;
  }
  TELVAR_AI_CALL(sAIActionManager->AIDeleteActionParamValue(value));
}

} // namespace plugin
} // namespace telvar
