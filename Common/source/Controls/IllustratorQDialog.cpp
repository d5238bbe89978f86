#include "IllustratorQDialog.h"

#include <QKeyEvent>
#include <QSizePolicy>

#include "CocoaHelper.h"

namespace telvar {
namespace plugin {

IllustratorMacDialog::IllustratorMacDialog(QWidget* parent, std::string resourcePath, std::string stringsFile)
    : QMacNativeWidget(parent), result(0), stringTable(), resourcePath(resourcePath) {
  if (parent) setParent(parent);
  setSizePolicy(QSizePolicy());
  stringTable.LoadFile(stringsFile);
}

IllustratorMacDialog::~IllustratorMacDialog() = default;

bool IllustratorMacDialog::getResult() {
  return result == 1;
}

QString IllustratorMacDialog::getString(std::string key) {
  const std::string text = stringTable.GetString(key);
  return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

void IllustratorMacDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    CocoaHelper::SetStopModal();
    close();
    return;
  }
  QMacNativeWidget::keyPressEvent(event);
}

} // namespace plugin
} // namespace telvar
