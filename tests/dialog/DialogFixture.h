// A finishing dialog built over a live stand-in host, with the controls found by their member
// names and the user's actions (clicks, choices, typing) as Qt delivers them.
#pragma once

#include <ColorPicker.h>
#include <NativeWindow.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "CocoaHelper.h"
#include "ControlsHost.h"
#include "ModalRun.h"
#include "FactoryParameters.h"
#include "FinishDialog.h"
#include "Localization.h"
#include "QTColorButton.h"
#include "QTInchEdit.h"
#include "QTLockControl.h"
#include "edgetest/InProcessHost.h"

// Texts in test messages as text.
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

class DialogTest : public HostedControls {
 protected:
  void SetUp() override {
    HostedControls::SetUp();
    SetLanguage("en");
    color_picker::ClearScript();
  }
  void TearDown() override {
    dialog.reset();
    color_picker::ClearScript();
    SetLanguage("en");
    HostedControls::TearDown();
  }

  // The host's locale (and with it its number format) and the string tables' language.
  void SetLanguage(const std::string& language) {
    host.setLocale(language == "en" ? "en_US" : language == "de" ? "de_DE" : "fr_FR");
    telvar::locale::Localization::SetLocale(telvar::locale::Locale(language));
  }

  // The English factory values over a letter page (8.5 by 11 inches).
  static telvar_fl::FinishingParameters English() { return dialog_test::FactoryParameters("en", 612, 792); }

  FinishDialog& Make(const telvar_fl::FinishingParameters& p) {
    dialog.reset();
    params = p;
    saveAsDefault = false;
    dialog = std::make_unique<FinishDialog>(nullptr, edgetest::ResourceFolder(), &params, &saveAsDefault);
    return *dialog;
  }

  template <class T>
  T* Find(const char* name) {
    T* found = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  QTInchEdit* Field(const char* name) { return Find<QTInchEdit>(name); }
  QCheckBox* Check(const char* name) { return Find<QCheckBox>(name); }
  QComboBox* Combo(const char* name) { return Find<QComboBox>(name); }
  QTLockControl* Lock(const char* name) { return Find<QTLockControl>(name); }
  QPushButton* Button(const char* name) { return Find<QPushButton>(name); }

  // A click as the user makes it: the state toggles, then clicked() is emitted.
  static void Click(QAbstractButton* button) { button->click(); }
  // A choice in a list: activated(int) fires also when the item was already current.
  static void Choose(QComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }
  // Text typed over the field's text and confirmed with Return.
  static void Type(QAbstractSpinBox* field, const QString& text) {
    TypePending(field, text);
    QTest::keyClick(field, Qt::Key_Return);
  }
  // Text typed and not yet confirmed.
  static void TypePending(QAbstractSpinBox* field, const QString& text) {
    field->selectAll();
    QTest::keyClicks(field, text);
  }
  // A click on the chain; a lock takes clicks only once it has been painted.
  static void ClickLock(QTLockControl* lock) {
    if (lock->hitRect.isNull()) lock->grab();
    QTest::mouseClick(lock, Qt::LeftButton, Qt::NoModifier, lock->hitRect.center());
  }
  // Runs the dialog in the native modal window with the user's actions from inside the loop;
  // fails instead of hanging.
  static void RunModal(FinishDialog* dialog, std::function<void()> actions) {
    QTimer::singleShot(0, std::move(actions));
    edgetest::RunModalOrFail(dialog, "Edgeloft");
  }
  static QString Text(QAbstractSpinBox* field) { return field->findChild<QLineEdit*>()->text(); }

  telvar_fl::FinishingParameters params;
  bool saveAsDefault = false;
  std::unique_ptr<FinishDialog> dialog;
};
