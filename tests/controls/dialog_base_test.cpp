// The dialog base: its result, its own string table, and Escape ending it as cancelled.
#include "CocoaHelper.h"
#include "IllustratorQDialog.h"
#include "Localization.h"
#include "QTInchEdit.h"

#include <NativeWindow.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

#include "ControlsHost.h"
#include "ModalRun.h"

namespace {

// A derived dialog as the plug-in makes them: OK sets the result and ends the loop.
class SampleDialog : public telvar::plugin::IllustratorMacDialog {
 public:
  // Both fields get the dialog as their parent, so Qt deletes them with it.
  SampleDialog(QWidget* parent, const std::string& folder, const std::string& file)
      : IllustratorMacDialog(parent, folder, file), field(new QLineEdit(this)), length(new QTInchEdit(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(field);
    layout->addWidget(length);
  }
  // The result is set before the loop is told to stop, since callers read getResult as soon as the
  // modal call returns.
  void Ok() {
    result = 1;
    CocoaHelper::SetStopModal();
  }
  void Cancel() {
    result = 0;
    CocoaHelper::SetStopModal();
  }
  // Opens the inherited resourcePath to the tests, which cannot reach it from outside the class.
  const std::string& Folder() const { return resourcePath; }
  QLineEdit* field;
  QTInchEdit* length;
};

// Gives each test a temporary folder holding a small string table and makes it the base folder,
// with English as the language. The German part has no "ok" entry, so that the fallback to English
// can be seen.
class DialogBase : public HostedControls {
 protected:
  void SetUp() override {
    // Has to come first: it loads the shared table from the bundle, and the temporary folder set
    // below has no such file.
    HostedControls::SetUp();
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("dialogstrings.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<resource>\n"
        "  <language name=\"en\"><res key=\"title\">Finishing</res>"
        "<res key=\"ok\">OK</res></language>\n"
        "  <language name=\"de\"><res key=\"title\">Veredelung \xC3\xBC\xE2\x80\x93</res></language>\n"
        "</resource>\n");
    // Closing writes out what is still buffered, so a dialog made later reads the whole table.
    file.close();
    folder = QDir::toNativeSeparators(dir.path()).toStdString() + "/";
    telvar::locale::Localization::SetBasePath(folder);
    telvar::locale::Localization::SetLocale(telvar::locale::Locale("en"));
  }
  void TearDown() override {
    // The language belongs to the process, not to a dialog; a test that ends in German would pass
    // it on to the next.
    telvar::locale::Localization::SetLocale(telvar::locale::Locale("en"));
    HostedControls::TearDown();
  }

  // Runs the dialog modally with f called from inside the loop; fails instead of hanging.
  void Run(SampleDialog& dialog, std::function<void()> f) {
    // The call below blocks until the loop ends, so f is queued first and runs at the loop's first
    // turn.
    QTimer::singleShot(0, std::move(f));
    edgetest::RunModalOrFail(&dialog, "Dialog");
  }

  QTemporaryDir dir;
  std::string folder;
};

TEST_F(DialogBase, StartsCancelledWithItsFolderAndNoQtParentOfItsOwn) {
  SampleDialog dialog(nullptr, folder, "dialogstrings.xml");
  EXPECT_FALSE(dialog.getResult());
  EXPECT_EQ(dialog.Folder(), folder);
  EXPECT_EQ(dialog.parentWidget(), nullptr);
  EXPECT_EQ(dialog.sizePolicy(), QSizePolicy());
  QWidget parent;
  SampleDialog child(&parent, folder, "dialogstrings.xml");
  EXPECT_EQ(child.parentWidget(), &parent);
}

TEST_F(DialogBase, StringsComeFromItsOwnTableLoadedForEachDialog) {
  SampleDialog english(nullptr, folder, "dialogstrings.xml");
  EXPECT_EQ(english.getString("title"), QStringLiteral("Finishing"));
  // A key that a loaded table lacks comes back in brackets; with no table at all, as for
  // nothere.xml, the bare key comes back.
  EXPECT_EQ(english.getString("missing"), QStringLiteral("[key=missing]"));

  // The language changes at the next dialog, not in one already made.
  telvar::locale::Localization::SetLocale(telvar::locale::Locale("de"));
  SampleDialog german(nullptr, folder, "dialogstrings.xml");
  EXPECT_EQ(german.getString("title"), QString::fromUtf8("Veredelung \xC3\xBC\xE2\x80\x93"));
  EXPECT_EQ(german.getString("ok"), QStringLiteral("OK")) << "English fallback";
  // The dialog made before the switch still answers in English, because it keeps the table it
  // loaded when it was made.
  EXPECT_EQ(english.getString("title"), QStringLiteral("Finishing"));
}

TEST_F(DialogBase, MissingStringsFileStillOpensAndAnswersKeys) {
  SampleDialog dialog(nullptr, folder, "nothere.xml");
  EXPECT_EQ(dialog.getString("title"), QStringLiteral("title"));
  Run(dialog, [&] { dialog.Ok(); });
  EXPECT_TRUE(dialog.getResult());
}

TEST_F(DialogBase, EscapeAnywhereEndsTheDialogAsCancelledAlsoAfterChanges) {
  // Runs once with the plain line edit and once with the length field, as each handles keys in its
  // own way and could keep Escape to itself.
  for (int child = 0; child < 2; ++child) {
    SampleDialog dialog(nullptr, folder, "dialogstrings.xml");
    // The cast gives both branches a common type; the two widget classes have none that the
    // conditional operator would find.
    QWidget* target = child == 0 ? static_cast<QWidget*>(dialog.field) : dialog.length;
    bool ended = false;
    Run(dialog, [&] {
      target->setFocus();
      // Leaves unconfirmed text in the field, so that Escape is tried on a dialog with changes.
      QTest::keyClicks(target, "12");
      QTest::keyClick(target, Qt::Key_Escape); // reaches the dialog from a child
      // Read while still inside the call from the loop, so it shows that Escape itself hid the
      // dialog, not the clean-up afterwards.
      ended = dialog.isHidden();
    });
    EXPECT_TRUE(ended) << "child " << child;
    EXPECT_FALSE(dialog.getResult());
    EXPECT_EQ(native_ui::ModalDepth(), 0);
  }
}

TEST_F(DialogBase, ClosingTheWindowFromTheWindowManagerEndsTheDialogAsCancelled) {
  SampleDialog dialog(nullptr, folder, "dialogstrings.xml");
  // Compared again after the run to show that the native window made for the dialog is gone.
  const int windowsBefore = native_ui::Window::LiveCount();
  bool accepted = false;
  Run(dialog, [&] {
    QTest::keyClicks(dialog.field, "changed");
    native_ui::Window* window = native_ui::ModalWindow();
    // A failed assertion leaves only this lambda; the loop then goes on until the watchdog stops
    // it after ten seconds.
    ASSERT_NE(window, nullptr);
    QCloseEvent close;
    // Sent to the window's handle, where a close request from the window system arrives, and not
    // by a call to close().
    QCoreApplication::sendEvent(window->QtWindow()->windowHandle(), &close);
    accepted = close.isAccepted();
  });
  EXPECT_TRUE(accepted);
  EXPECT_FALSE(dialog.getResult());
  EXPECT_EQ(native_ui::ModalDepth(), 0);
  EXPECT_EQ(native_ui::Window::LiveCount(), windowsBefore);
  // The dialog is on the stack: if it were still a child of the native window, deleting that
  // window would delete it as well.
  EXPECT_EQ(dialog.parentWidget(), nullptr) << "the dialog is still the caller's to delete";
}

TEST_F(DialogBase, OkAnswersTrueAndCancelFalse) {
  SampleDialog dialog(nullptr, folder, "dialogstrings.xml");
  Run(dialog, [&] { dialog.Ok(); });
  EXPECT_TRUE(dialog.getResult());

  SampleDialog cancelled(nullptr, folder, "dialogstrings.xml");
  Run(cancelled, [&] { cancelled.Cancel(); });
  EXPECT_FALSE(cancelled.getResult());
}

TEST_F(DialogBase, OtherKeysDoNotEndTheLoop) {
  SampleDialog dialog(nullptr, folder, "dialogstrings.xml");
  // Starts at -1, which is no possible depth, so a lambda that never ran cannot pass for a loop
  // still running.
  int depthAfterKeys = -1;
  Run(dialog, [&] {
    QTest::keyClick(&dialog, Qt::Key_A);
    QTest::keyClick(&dialog, Qt::Key_Return);
    QTest::keyClick(dialog.field, Qt::Key_B);
    // Lets anything the keys may have queued take effect before the depth is read.
    QCoreApplication::processEvents();
    depthAfterKeys = native_ui::ModalDepth();
    EXPECT_EQ(dialog.field->text(), QStringLiteral("b"));
    // None of the keys ends the loop, so the test has to do it.
    dialog.Ok();
  });
  EXPECT_EQ(depthAfterKeys, 1);
  EXPECT_TRUE(dialog.getResult());
}

} // namespace
