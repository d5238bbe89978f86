// Shows the finishing dialog over the factory values of a language inside the native modal window
// and saves a picture of the window: dialog_showcase OUT.png [en|de] [--keep-open]
// (docs/finish-dialog-en.png and docs/finish-dialog-de.png were made with it under xvfb-run).
#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include <NativeWindow.h>

#include <cstdio>
#include <memory>
#include <string>

#include "CocoaHelper.h"
#include "FactoryParameters.h"
#include "FinishDialog.h"
#include "Localization.h"
#include "edgehost/Host.h"
#include "edgehost/HostDocument.h"
#include "framework/SuiteTables.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: dialog_showcase OUT.png [en|de] [--keep-open]\n");
    return 2;
  }
  QApplication app(argc, argv);
  const std::string out = argv[1];
  const std::string language = argc > 2 ? argv[2] : "en";
  const bool keepOpen = argc > 3 && std::string(argv[3]) == "--keep-open";

  edgehost::Host host;
  host.setLocale(language == "en" ? "en_US" : language + "_" + (language == "de" ? "DE" : "FR"));
  edgehost::OpenDocument(std::make_unique<edgehost::Document>());
  telvar::locale::Localization::SetBasePath(EDGELOFT_RESOURCES "/");
  telvar::locale::Localization::SetLocale(telvar::locale::Locale(language));
  if (edgesdk::AcquireSuites(host.basicSuite()) != 0) return 1;

  // A letter page; the English values in inches, the others in millimetres.
  telvar_fl::FinishingParameters parameters = dialog_test::FactoryParameters(language, 612, 792);
  if (language != "en") parameters.rulerType = telvar_fl::MILLIMETERS;
  bool saveAsDefault = false;
  bool saved = false;
  {
    FinishDialog dialog(nullptr, EDGELOFT_RESOURCES "/", &parameters, &saveAsDefault);
    if (!keepOpen) {
      QTimer::singleShot(300, [&] {
        if (native_ui::Window* window = native_ui::ModalWindow())
          saved = window->QtWindow()->grab().save(QString::fromStdString(out));
        CocoaHelper::SetStopModal();
      });
    }
    CocoaHelper::StartModalWindow(&dialog, dialog.getString("plugin_title").toStdString());
  }
  edgesdk::ReleaseSuites();
  return keepOpen || saved ? 0 : 1;
}
