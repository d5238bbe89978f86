// Runs a plug-in dialog in the native modal window the way the menu command does; a loop that
// nothing ends fails the test instead of hanging it.
#pragma once

#include <NativeWindow.h>
#include <QMacNativeWidget.h>

#include <QTimer>

#include <gtest/gtest.h>

#include <string>

#include "CocoaHelper.h"

namespace edgetest {

inline void RunModalOrFail(QMacNativeWidget* widget, const std::string& title) {
  QTimer watchdog;
  watchdog.setSingleShot(true);
  bool hung = false;
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    hung = true;
    native_ui::StopModal();
  });
  watchdog.start(10000);
  CocoaHelper::StartModalWindow(widget, title);
  EXPECT_FALSE(hung) << "the modal loop did not end";
}

} // namespace edgetest
