// Shows one of each control in a small dialog inside the native modal window and saves a picture
// of the window: controls_showcase OUT.png [--keep-open]
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

#include <NativeWindow.h>

#include <cstdio>
#include <string>

#include "CocoaHelper.h"
#include "IllustratorQDialog.h"
#include "Localization.h"
#include "QTColorButton.h"
#include "QTInchEdit.h"
#include "QTLockControl.h"
#include "edgehost/Host.h"
#include "edgehost/HostDocument.h"
#include "framework/SuiteTables.h"

namespace {

// Builds a dialog with length fields, lock controls and colour swatches, runs it in the native
// modal window and saves a grab of that window. Before the dialog exists, main prepares what the
// controls rely on: the application, a host with an open document, the folder of the string tables
// and the suites. A timer takes the picture from inside the modal loop and then ends the loop.
// With --keep-open there is no timer and no picture.
class Showcase : public telvar::plugin::IllustratorMacDialog {
 public:
  Showcase() : IllustratorMacDialog(nullptr, EDGELOFT_RESOURCES "/", "strings.xml") {
    auto* grid = new QGridLayout(this);
    auto* inches = new QTInchEdit(this);
    inches->setDecimals(3);
    inches->setValue(0.125);
    auto* millimetres = new QTInchEdit(this);
    millimetres->setDecimals(3);
    // setValue takes inches whatever the field shows: the same 0.125 reads as 3.175 mm here and as
    // 9 pt in the next field.
    millimetres->setValue(0.125);
    millimetres->setDisplayType(telvar_fl::MILLIMETERS);
    auto* points = new QTInchEdit(this);
    points->setDecimals(3);
    points->setValue(0.125);
    points->setDisplayType(telvar_fl::POINTS);
    auto* count = new QTInchEdit(this);
    count->setRange(2, 1000);
    count->setDisplayType(telvar_fl::COUNT);
    count->setValue(6);

    auto* open = new QTLockControl(this);
    open->setFixedSize(20, 56);
    auto* locked = new QTLockControl(this);
    locked->setFixedSize(20, 56);
    locked->locked = true;
    auto* right = new QTLockControl(this);
    right->setFixedSize(20, 56);
    right->setDirection(QTLockControl::GlyphRight);
    right->locked = true;

    auto* cmyk = new QTColorButton(telvar_fl::Color(telvar_fl::Color::CMYK, {0, 0.6, 1, 0}), this);
    cmyk->setFixedSize(60, 22);
    // The name must match the custom colour that main puts in the document; an unknown one is
    // painted black.
    auto* spot = new QTColorButton(telvar_fl::Color(telvar_fl::Color::CUSTOM, {0.5}, "Spot Blue"), this);
    spot->setFixedSize(60, 22);
    auto* disabled = new QTColorButton(telvar_fl::Color(telvar_fl::Color::RGB, {0.2, 0.6, 0.3}), this);
    disabled->setFixedSize(60, 22);
    disabled->setEnabled(false);

    grid->addWidget(new QLabel(QStringLiteral("Inches")), 0, 0);
    grid->addWidget(inches, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Millimetres")), 1, 0);
    grid->addWidget(millimetres, 1, 1);
    // Spans two rows, so that the lock stands beside the pair of fields it would join.
    grid->addWidget(open, 0, 2, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Points")), 2, 0);
    grid->addWidget(points, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Count")), 3, 0);
    grid->addWidget(count, 3, 1);
    grid->addWidget(locked, 2, 2, 2, 1);
    grid->addWidget(right, 0, 3, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Colours")), 4, 0);
    auto* swatches = new QHBoxLayout;
    swatches->addWidget(cmyk);
    swatches->addWidget(spot);
    swatches->addWidget(disabled);
    grid->addLayout(swatches, 4, 1, 1, 3);
    // Keeps the dialog at the size its layout asks for, so it cannot be resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);
  }
};

} // namespace

int main(int argc, char** argv) {
  // The output path is required even with --keep-open, which is read only as the second argument.
  if (argc < 2) {
    std::fprintf(stderr, "usage: controls_showcase OUT.png [--keep-open]\n");
    return 2;
  }
  QApplication app(argc, argv);
  const std::string out = argv[1];
  const bool keepOpen = argc > 2 && std::string(argv[2]) == "--keep-open";

  edgehost::Host host;
  auto doc = std::make_unique<edgehost::Document>();
  doc->customColors.push_back({"Spot Blue", edgehost::Color::cmyk(1, 0.6, 0, 0)});
  edgehost::OpenDocument(std::move(doc));
  telvar::locale::Localization::SetBasePath(EDGELOFT_RESOURCES "/");
  // The controls reach the host through these suites, so they are acquired before any control is
  // made.
  if (edgesdk::AcquireSuites(host.basicSuite()) != 0) return 1;

  bool saved = false;
  {
    // The dialog lives in an inner block so that it is destroyed before the suites are released.
    Showcase dialog;
    if (!keepOpen) {
      // Armed before the modal call, which blocks; the 300 ms leave time for the window to appear.
      QTimer::singleShot(300, [&] {
        if (native_ui::Window* window = native_ui::ModalWindow())
          saved = window->QtWindow()->grab().save(QString::fromStdString(out));
        // Runs even if no window was found or the save failed; otherwise the program would never
        // end. The failure shows in the exit code, as saved stays false.
        CocoaHelper::SetStopModal();
      });
    }
    CocoaHelper::StartModalWindow(&dialog, "Edgeloft \xE2\x80\x93 controls");
  }
  edgesdk::ReleaseSuites();
  return keepOpen || saved ? 0 : 1;
}
