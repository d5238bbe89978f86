// The handlers of the plug-in's work: the menu command, the help item, the menu update, action
// playback and the recording of a run.
#include <QApplication>

#include <memory>
#include <string>

#include "AIException.h"
#include "CocoaHelper.h"
#include "Edgeloft.h"
#include "EdgeloftSuites.h"
#include "FinishDialog.h"
#include "IllustratorFinishingParameters.h"
#include "SystemCommand.h"
#include "TELVAR_FinishingFunctions.h"

namespace {

// The factory lengths in points: whole inches for English, round millimetres for every other
// language.
struct FactoryLengths {
  double bleedOffset;
  double grommetSize;
  double grommetSpacing;
  double grommetInset;
};
constexpr FactoryLengths kInchFactoryLengths{72.0, 27.0, 864.0, 36.0};
constexpr FactoryLengths kMetricFactoryLengths{113.38582677165356, 34.01574803149607, 2834.645669291339,
                                               56.69291338582678};

void SetFactoryValues(telvar_fl::FinishingParameters& parameters, const std::string& language) {
  const FactoryLengths& f = language == "en" ? kInchFactoryLengths : kMetricFactoryLengths;
  telvar_fl::BleedParameters& bleed = parameters.bleed;
  bleed.TopOffset = bleed.BottomOffset = bleed.LeftOffset = bleed.RightOffset = f.bleedOffset;
  telvar_fl::GrommetMarkParameters& grommet = parameters.grommet;
  grommet.Size = f.grommetSize;
  for (auto* side : {&grommet.Top, &grommet.Bottom, &grommet.Left, &grommet.Right})
    side->spacing = f.grommetSpacing; // whatever the side's style
  grommet.TopInset = grommet.BottomInset = grommet.LeftInset = grommet.RightInset = f.grommetInset;
}

// The document scale divides the physical lengths; counts, colours, flags and styles stay. A
// scale that is not a number is not 1 either, and divides too.
void DivideLengthsByScale(double scale, telvar_fl::BleedParameters& bleed,
                          telvar_fl::GrommetMarkParameters& grommet) {
  if (scale == 1.0) return;
  for (double* length :
       {&bleed.TopOffset, &bleed.BottomOffset, &bleed.LeftOffset, &bleed.RightOffset, &grommet.Size,
        &grommet.TopInset, &grommet.BottomInset, &grommet.LeftInset, &grommet.RightInset})
    *length /= scale;
  for (auto* side : {&grommet.Top, &grommet.Bottom, &grommet.Left, &grommet.Right})
    if (side->style == telvar_fl::GrommetMarkParameters::SPACING) side->spacing /= scale;
}

// The run's own parameters: the bleed and grommets as the document gets them, with the scale
// they were divided by; the rest keeps its defaults.
telvar_el::IllustratorFinishingParameters RunParameters(const telvar_fl::FinishingParameters& parameters) {
  telvar_fl::BleedParameters bleed = parameters.bleed;
  telvar_fl::GrommetMarkParameters grommet = parameters.grommet;
  DivideLengthsByScale(parameters.scale, bleed, grommet);
  telvar_el::IllustratorFinishingParameters run;
  run.SetBleedParameters(bleed);
  run.SetGrommetMarkParameters(grommet);
  run.scale = parameters.scale;
  return run;
}

void Alert(const std::string& text) {
  if (sADMBasic != nullptr) sADMBasic->ErrorAlert(text.c_str());
}

} // namespace

namespace telvar {
namespace plugin {

ASErr Edgeloft::GoMenuItem(AIMenuMessage* message) {
  // An item that could not be made is null: a message for a null item is for neither.
  AIMenuItemHandle item = message->menuItem;
  if (item == nullptr) return kNoErr;
  if (item == editMenuItem)
    RunFinishingCommand(message);
  else if (item == helpMenuItem)
    OpenHelpPage();
  return kNoErr;
}

void Edgeloft::RunFinishingCommand(AIMenuMessage* message) {
  const std::string resourcePath = LoadStrings(&message->d);
  telvar_fl::FinishingParameters parameters;
  SetFactoryValues(parameters, telvar::locale::Localization::GetLocale().language);
  LoadPreferences(&parameters);
  // The trim size always comes from the document, never from the saved defaults.
  const telvar_fl::Rect trim = telvar_el::ArtTrimBox();
  parameters.width = trim.Right() - trim.Left();
  parameters.height = trim.Top() - trim.Bottom();

  MakeQtApplication();
  const std::string title = getString("plugin_title").getInStdString(kAIUTF8CharacterEncoding);
  bool saveAsDefault = false;
  // Deleted through its virtual destructor however the command ends, also when saving the
  // defaults, the run or the recording fails.
  std::unique_ptr<FinishDialog> dialog(new FinishDialog(nullptr, resourcePath, &parameters, &saveAsDefault));
  CocoaHelper::StartModalWindow(dialog.get(), title);
  if (!dialog->getResult()) return; // Cancel or Escape: nothing saved, run or recorded

  if (saveAsDefault) SavePreferences(&parameters); // as edited, before the scale divides them
  const telvar_el::IllustratorFinishingParameters run = RunParameters(parameters);
  telvar_el::Execute(run, &message->d); // a cancel is undone there and still recorded below
  RecordFinishAction(run);
}

void Edgeloft::MakeQtApplication() {
  QCoreApplication* existing = QCoreApplication::instance();
  if (existing == nullptr) {
    // The plug-in attribute counts only before the application object is made; Qt warns when it
    // is set later, and it would change nothing then.
    QCoreApplication::setAttribute(Qt::AA_PluginApplication, true);
    qtApplication = new QApplication(qtArgumentCount, nullptr);
    return;
  }
  // Another kind of application object would abort the process at the dialog's first widget.
  if (qobject_cast<QApplication*>(existing) == nullptr) {
    Alert("The finishing dialog cannot open: this application's Qt application object (" +
          std::string(existing->metaObject()->className()) + ") cannot show widgets.");
    throw ai::Error(kCantHappenErr);
  }
}

void Edgeloft::OpenHelpPage() {
  const std::string address = LoadHelpAddress();
  // The command's own result is not waited for: it only has to start.
  const std::string failure = StartSystemCommand("open", address);
  if (!failure.empty()) Alert("The help page " + address + " could not be opened: " + failure + ".");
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
