// The host's dialog script against a window of plain Qt controls with object names, run inside
// the window's own event loop as the host runs it inside a plug-in's modal loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <fstream>
#include <chrono>
#include <memory>
#include <sstream>
#include <thread>

#include "DialogScript.h"
#include "host_app_support.h"

namespace {

using edgehost::app::DialogOutcome;
using edgehost::app::DialogScript;
using edgehost::app::DialogWatch;
using edgehost::app::ReadDialogScript;

// Takes a click only where it last painted its mark, as the plug-in's lock control does: a click
// before the window is on the screen and painted misses it.
class PaintedMark : public QWidget {
 public:
  explicit PaintedMark(QWidget* parent) : QWidget(parent) { setMinimumSize(20, 20); }
  int clicks = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).drawRect(rect().adjusted(0, 0, -1, -1));
    mark = rect();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (mark.contains(event->pos())) ++clicks;
  }

 private:
  QRect mark;
};

// A window that ends its loop when OK is clicked or the window is closed, like a modal dialog.
class TestWindow : public QWidget {
 public:
  TestWindow() {
    auto* layout = new QVBoxLayout(this);
    length = new QDoubleSpinBox(this);
    length->setObjectName("lengthEdit");
    length->setRange(0, 100);
    length->setDecimals(3);
    length->setKeyboardTracking(false); // the value counts once Return or the focus leaving commits it
    side = new QCheckBox("Top", this);
    side->setObjectName("sideCheck");
    style = new QComboBox(this);
    style->setObjectName("styleCombo");
    style->addItems({"number", "spacing"});
    ok = new QPushButton("OK", this);
    ok->setObjectName("okButton");
    hidden = new QPushButton("Hidden", this);
    hidden->setObjectName("hiddenButton");
    hidden->hide();
    name = new QLineEdit(this);
    name->setObjectName("nameEdit");
    layout->addWidget(name);
    mark = new PaintedMark(this);
    mark->setObjectName("markControl");
    for (QWidget* w : std::initializer_list<QWidget*>{length, side, style, ok, mark}) layout->addWidget(w);
    // A button with a label over it, in one cell, and one squeezed to nothing.
    auto* cell = new QGridLayout;
    auto* covered = new QPushButton("Covered", this);
    covered->setObjectName("coveredButton");
    cell->addWidget(covered, 0, 0);
    auto* cover = new QLabel("over it", this);
    cover->setObjectName("coverLabel");
    cover->setAutoFillBackground(true);
    cell->addWidget(cover, 0, 0);
    layout->addLayout(cell);
    auto* flat = new QPushButton("Flat", this);
    flat->setObjectName("flatButton");
    flat->setFixedSize(0, 0);
    layout->addWidget(flat);
    QObject::connect(ok, &QPushButton::clicked, [this] {
      okClicked = true;
      hide();
      loop.quit();
    });
    QObject::connect(style, QOverload<int>::of(&QComboBox::activated),
                     [this](int i) { activated.push_back(i); });
    QObject::connect(side, &QCheckBox::clicked, [this] { ++sideClicks; });
    QObject::connect(length, QOverload<double>::of(&QDoubleSpinBox::valueChanged),
                     [this](double) { ++lengthChanges; });
  }
  // Shows the window and runs its loop until OK or a close ends it.
  void Run() {
    show();
    loop.exec();
  }
  QDoubleSpinBox* length;
  QCheckBox* side;
  QComboBox* style;
  QPushButton* ok;
  QPushButton* hidden;
  QLineEdit* name;
  PaintedMark* mark;
  QEventLoop loop;
  bool okClicked = false;
  bool closed = false;
  int sideClicks = 0;
  int lengthChanges = 0;
  std::vector<int> activated;

 protected:
  // As the plug-in's dialogs do: Escape that no control uses ends the dialog.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape) close();
  }
  void closeEvent(QCloseEvent* event) override {
    closed = true;
    loop.quit();
    event->accept();
  }
};

class DialogScriptTest : public hostapptest::ScratchFolderTest {
 protected:
  DialogScriptTest() : ScratchFolderTest("edgehost-dialog-script-") {}
  void SetUp() override {
    ScratchFolderTest::SetUp();
    if (!QApplication::instance()) app = std::make_unique<QApplication>(argc, argv);
    DialogWatch::SetWatchdogSeconds(0.3);
  }
  void TearDown() override {
    DialogWatch::Disarm();
    ScratchFolderTest::TearDown();
  }
  DialogScript Script(const std::string& text) {
    std::ofstream(Out("script.txt")) << text;
    return ReadDialogScript(Out("script.txt"));
  }
  // Runs the script on a fresh window and answers what became of it.
  DialogOutcome RunScript(const std::string& text, TestWindow& window) {
    DialogWatch::ArmScript(Script(text));
    window.Run();
    return DialogWatch::Disarm();
  }
  int argc = 1;
  char name[8] = "test";
  char* argv[2] = {name, nullptr};
  std::unique_ptr<QApplication> app;
};

} // namespace

TEST_F(DialogScriptTest, BadLinesAreRefusedWithTheirFileAndLineBeforeAnythingRuns) {
  struct Case {
    const char* line;
    const char* says;
  };
  const Case cases[] = {
      {"press okButton", ":2: unknown command \"press\""},
      {"choose styleCombo", ":2: choose takes a control name and an item index from 0"},
      {"choose styleCombo one", ":2: choose takes a control name and an item index from 0"},
      {"key Space", ":2: unknown key \"Space\""},
      {"click", ":2: click needs a control name"},
      {"dump", ":2: dump needs a file"},
      {"close now", ":2: close takes nothing more"},
  };
  for (const Case& c : cases) {
    try {
      Script(std::string("# a comment, then the line\n") + c.line + "\n");
      ADD_FAILURE() << c.line << " was taken";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(Out("script.txt") + c.says), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(ReadDialogScript(Out("missing.txt")), std::runtime_error);
  // A byte order mark an editor puts first is no part of the first command.
  DialogScript marked;
  ASSERT_NO_THROW(marked = Script("\xEF\xBB\xBF"
                                  "click okButton\n"));
  EXPECT_EQ(marked.commands.at(0).verb, "click");
}

TEST_F(DialogScriptTest, TypesClicksChoosesAndDumpsAsAUserWould) {
  TestWindow window;
  window.style->setCurrentIndex(1);
  DialogOutcome outcome = RunScript(
      "type lengthEdit 2.5\n"
      "click sideCheck\n"
      "choose styleCombo 1\n"
      "choose styleCombo 0\n"
      "dump " +
          Out("dump.txt") +
          "\n"
          "screenshot " +
          Out("window.png") + "\nclick okButton\n",
      window);
  EXPECT_TRUE(outcome.shown);
  EXPECT_EQ(outcome.failure, "");
  EXPECT_TRUE(window.okClicked);
  EXPECT_EQ(window.length->value(), 2.5);
  EXPECT_EQ(window.lengthChanges, 1) << "select all, type, then Return commits one new value";
  EXPECT_TRUE(window.side->isChecked());
  EXPECT_EQ(window.sideClicks, 1);
  EXPECT_EQ(window.activated, (std::vector<int>{1, 0})) << "choosing the current item is a choice too";
  const std::string dump = Read("dump.txt");
  EXPECT_NE(
      dump.find("lengthEdit QDoubleSpinBox enabled=1 shown=1 checked=- index=- value=2.5 text=\"2.500\""),
      std::string::npos)
      << dump;
  EXPECT_NE(dump.find("sideCheck QCheckBox enabled=1 shown=1 checked=1 index=- value=- text=\"Top\""),
            std::string::npos)
      << dump;
  EXPECT_NE(dump.find("styleCombo QComboBox enabled=1 shown=1 checked=- index=0 value=- text=\"number\""),
            std::string::npos)
      << dump;
  EXPECT_NE(dump.find("hiddenButton QPushButton enabled=1 shown=0"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("qt_"), std::string::npos) << "Qt's own named parts are left out\n" << dump;
  EXPECT_FALSE(QImage(QString::fromStdString(Out("window.png"))).isNull());
}

TEST_F(DialogScriptTest, TheFirstCommandWorksTheWindowAsItShowsOnTheScreen) {
  TestWindow window;
  DialogOutcome outcome = RunScript("click markControl\nclick okButton\n", window);
  EXPECT_EQ(outcome.failure, "");
  EXPECT_EQ(window.mark->clicks, 1);
}

TEST_F(DialogScriptTest, EscapeGoesToTheFocusAndCloseIsTheWindowManagers) {
  {
    TestWindow window;
    DialogOutcome outcome = RunScript("close\n", window);
    EXPECT_TRUE(window.closed);
    EXPECT_FALSE(window.okClicked);
    EXPECT_EQ(outcome.failure, "");
  }
  {
    // The spin box has no use for Escape: it reaches the window, which closes as a dialog does.
    TestWindow window;
    DialogWatch::Arm([&window](QWidget* w) {
      window.length->setFocus();
      EXPECT_EQ(edgehost::app::RunDialogCommand(w, {1, "key", "Escape", ""}), "");
    });
    window.Run();
    EXPECT_TRUE(DialogWatch::Disarm().shown);
    EXPECT_TRUE(window.closed);
  }
}

TEST_F(DialogScriptTest, AControlItCannotWorkStopsTheScriptAndClosesTheWindow) {
  struct Case {
    const char* script;
    const char* says;
  };
  const Case cases[] = {
      {"click noSuchButton\nclick okButton\n", ":1: click noSuchButton: no control of that name"},
      {"click hiddenButton\n", ":1: click hiddenButton: the control is hidden"},
      {"type sideCheck 3\n", ":1: type sideCheck: cannot type into a QCheckBox"},
      {"choose styleCombo 2\n", ":1: choose styleCombo: has no item 2 (2 items)"},
      {"click coveredButton\n",
       ":1: click coveredButton: the click does not reach it: its centre lies under coverLabel"},
      {"click flatButton\n", ":1: click flatButton: the click does not reach it: it has no size"},
      {"click okButton\ndump x.txt\n", ":2: the dialog had closed before this command"},
  };
  for (const Case& c : cases) {
    TestWindow window;
    DialogOutcome outcome = RunScript(c.script, window);
    EXPECT_NE(outcome.failure.find(Out("script.txt") + c.says), std::string::npos) << c.script << "\n"
                                                                                   << outcome.failure;
  }
  TestWindow window;
  window.ok->setEnabled(false);
  DialogOutcome outcome = RunScript("click okButton\n", window);
  EXPECT_NE(outcome.failure.find(":1: click okButton: the control is disabled"), std::string::npos);
  EXPECT_TRUE(window.closed);
  EXPECT_FALSE(window.okClicked);
}

TEST_F(DialogScriptTest, TheWatchdogClosesAWindowTheScriptLeavesOpen) {
  TestWindow window;
  DialogOutcome outcome = RunScript("click sideCheck\n", window);
  EXPECT_TRUE(window.closed);
  EXPECT_EQ(outcome.failure, Out("script.txt") + ": the script ended and left the dialog open");
}

TEST_F(DialogScriptTest, TheWatchdogAlsoClosesAWindowThatACommandOpenedAndLeftOpen) {
  TestWindow window;
  QObject::connect(window.side, &QCheckBox::clicked, [&window] {
    QDialog picker(&window); // as the host's colour picker runs over the dialog
    picker.exec();
  });
  DialogOutcome outcome = RunScript("click sideCheck\nclick okButton\n", window);
  EXPECT_EQ(outcome.failure, Out("script.txt") + ":1: the command opened a window that was left open");
  EXPECT_TRUE(window.closed);
  EXPECT_FALSE(window.okClicked);
}

TEST_F(DialogScriptTest, ALongTextIsTypedWholeAndTheWatchdogStopsTypingThatRunsPastIt) {
  {
    // Two million characters: key by key, each relaying out the text so far, this never ended.
    // The watchdog waits long here, so that a slow build does not stop the typing either.
    DialogWatch::SetWatchdogSeconds(60);
    std::string text(2'000'000, 'x');
    text.replace(0, 3, "abc");
    TestWindow window;
    DialogOutcome outcome = RunScript("type nameEdit " + text + "\nclick okButton\n", window);
    DialogWatch::SetWatchdogSeconds(0.3);
    EXPECT_EQ(outcome.failure, "");
    EXPECT_EQ(window.name->text().toStdString(), text.substr(0, window.name->maxLength()));
  }
  {
    TestWindow window;
    int keys = 0;
    QObject::connect(window.name, &QLineEdit::textEdited, [&keys] {
      ++keys;
      std::this_thread::sleep_for(std::chrono::milliseconds(10)); // a slow slot behind every key
    });
    DialogOutcome outcome =
        RunScript("type nameEdit " + std::string(999, '7') + "\nclick okButton\n", window);
    EXPECT_EQ(outcome.failure,
              Out("script.txt") + ":1: type nameEdit: stopped by the watchdog, still typing past its time");
    EXPECT_LT(keys, 999);
    EXPECT_FALSE(window.okClicked);
    EXPECT_TRUE(window.closed);
  }
}

TEST_F(DialogScriptTest, ARefusalClosesTheWindowAtOnce) {
  TestWindow window;
  DialogWatch::ArmRefusal();
  window.Run();
  DialogOutcome outcome = DialogWatch::Disarm();
  EXPECT_TRUE(outcome.shown);
  EXPECT_TRUE(outcome.refused);
  EXPECT_TRUE(window.closed);
}

// The plug-in makes the application only inside its command: the watch armed before still sees
// the window.
TEST(DialogWatchBeforeTheApplication, SeesAWindowOfAnApplicationMadeLater) {
  ASSERT_EQ(QApplication::instance(), nullptr);
  DialogWatch::ArmRefusal();
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  TestWindow window;
  window.Run();
  EXPECT_TRUE(DialogWatch::Disarm().refused);
  EXPECT_TRUE(window.closed);
}
