// The finishing command and the help item through the host, with the real bundle loaded in this
// process and the finishing dialog worked by QTest from inside its modal loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "DialogScript.h"
#include "edgehost/Host.h"
#include "edgehost/HostDocument.h"
#include "edgehost/document_io.h"

namespace {

namespace fs = std::filesystem;
using edgehost::app::DialogWatch;

// Drives the plug-in's two menu items as a user would and checks what reaches the document, the
// preferences, the recorded steps and the system's "open". For the finishing command, Choose arms
// a watch, sends the menu message and lets a callback work the dialog inside its modal loop; the
// message returns once the dialog has ended, so results are read after Choose. For the help item,
// a shell script placed first on PATH stands in for "open" and talks to the test through files in
// a temporary directory. The application object, PATH and the progress settings are process-wide,
// so tests put back what they change there.
const char* kFinishItem = "Edgeloft Print Finishing\u2026";
const char* kHelpItem = "Edgeloft Help\u2026";
const char* kPrefix = "TELVAR_Edgeloft";

edgehost::Preference Integer(int32_t value) {
  edgehost::Preference p;
  p.type = edgehost::Preference::Integer;
  p.integer = value;
  return p;
}

edgehost::Preference Text(const std::string& text) {
  edgehost::Preference p;
  p.type = edgehost::Preference::String;
  p.text = text;
  return p;
}

// The object name and the class T must both match, so a control that has changed its class counts
// as missing too. The default T suits callers that need no more than a target for key events.
template <class T = QWidget>
T* Control(QWidget* window, const char* name) {
  T* control = window->findChild<T*>(QString::fromLatin1(name));
  EXPECT_TRUE(control) << name;
  return control;
}

// Select all, type, Return: as a person enters a value.
void Enter(QWidget* window, const char* name, const QString& text) {
  QDoubleSpinBox* field = Control<QDoubleSpinBox>(window, name);
  field->setFocus();
  // Typed text would otherwise be inserted into the value already there.
  field->selectAll();
  QTest::keyClicks(field, text);
  QTest::keyClick(field, Qt::Key_Return);
}

// QAbstractButton covers push buttons and check boxes alike. On a check box a click toggles, so
// the result depends on its state before.
void Click(QWidget* window, const char* name) {
  QAbstractButton* button = Control<QAbstractButton>(window, name);
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

// The coloured bleed, then OK.
void ColouredOk(QWidget* window) {
  edgehost::app::RunDialogCommand(window, {1, "choose", "fillTypeCombo", "0"});
  Click(window, "okButton");
}

// Finishing dialogs alive in the process, shown or not.
int LiveDialogs() {
  int count = 0;
  // The dialog's class lives in the bundle and its header is not included here, so it is
  // recognised by its meta-object's class name. allWidgets also lists hidden widgets, which
  // catches a dialog that was closed but not deleted.
  for (QWidget* w : QApplication::allWidgets())
    count += std::string(w->metaObject()->className()) == "FinishDialog";
  return count;
}

// Each test gets a new host with the bundle started and the sample poster open. The Qt application
// object is not part of the fixture and can outlast a test.
class MenuCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    host.loadBundle(EDGELOFT_BUNDLE_PATH);
    ASSERT_EQ(host.startup(), kNoErr);
    edgehost::OpenDocument(edgehost::loadDocument(std::string(EDGELOFT_SAMPLES_DIR) + "/poster.xml"));
  }
  void TearDown() override {
    // Needed when a test leaves early: the armed callback holds a pointer to this fixture.
    DialogWatch::Disarm();
    host.shutdown();
  }
  // Chooses the finishing command; `work` gets the dialog's window once it shows.
  ASErr Choose(std::function<void(QWidget*)> work) {
    // Reset on each call, so that a second Choose in one test cannot pass on the first one's
    // dialog.
    shown = false;
    DialogWatch::Arm([this, work](QWidget* window) {
      shown = true;
      work(window);
    });
    // Blocks for as long as the dialog is open, with `work` called from inside. `work` therefore
    // has to end the dialog, or this call does not return.
    ASErr answer = host.goMenuItem(host.findMenuItem(kFinishItem)->handle);
    DialogWatch::Disarm();
    return answer;
  }
  // Nothing saved gives nullopt, which a test can tell from a saved but empty text.
  std::optional<std::string> Saved(const char* key) {
    auto p = host.preference(kPrefix, key);
    if (!p) return std::nullopt;
    return p->type == edgehost::Preference::String ? p->text : std::to_string(p->real);
  }
  // Takes the index of a parameter key, counted from the same base as in the action block tests.
  // Integers come back as float, so one helper serves styles, counts and lengths. A missing step
  // throws from at(); a missing key fails the test and gives -1.
  float Recorded(std::size_t step, uint32_t index) {
    const edgehost::ActionValue* v = host.recordedSteps().at(step).values.find(0xAAAAAAAA + index);
    EXPECT_TRUE(v) << index;
    return v ? (v->type == actionTypeInteger ? float(v->integer) : v->real) : -1;
  }
  edgehost::Host host;
  bool shown = false;
};

} // namespace

// Language and units are separate choices. de_DE without a ruler type gets metric amounts shown in
// inches, 40 mm as about 1.575 in, and "fr" gets metric amounts under the English title. The
// field's value() stays in inches even when its text ends in "mm", so both de_DE cases expect the
// same numbers.
TEST_F(MenuCommand, TheFactoryValuesFollowTheHostLanguageAndTheRulerUnits) {
  struct Case {
    const char* locale;
    int rulerType;                       // -1: the host keeps none
    double offset, size, spacing, inset; // inches
    const char* unit;
    const char* title; // the window's, in the language of this run
  };
  const double mm = 1 / 25.4;
  const char* english = "Edgeloft Print Finishing";
  const char* german = "Edgeloft \u2013 Druckweiterverarbeitung";
  const Case cases[] = {
      {"en_US", -1, 1, 0.375, 12, 0.5, "in", english},
      {"de_DE", -1, 40 * mm, 12 * mm, 1000 * mm, 20 * mm, "in", german},
      {"de_DE", 1, 40 * mm, 12 * mm, 1000 * mm, 20 * mm, "mm", german},
      {"fr", -1, 40 * mm, 12 * mm, 1000 * mm, 20 * mm, "in", english}, // not five characters: no language
  };
  for (const Case& c : cases) {
    host.setLocale(c.locale);
    // One host serves all the cases, so a ruler type set by the case before has to be erased.
    if (c.rulerType >= 0)
      host.setPreference("", "rulerType", Integer(c.rulerType));
    else
      host.erasePreference("", "rulerType");
    ASSERT_EQ(Choose([&](QWidget* w) {
                EXPECT_EQ(w->windowTitle().toStdString(), c.title) << c.locale;
                EXPECT_NEAR(Control<QDoubleSpinBox>(w, "topBleedEdit")->value(), c.offset, 1e-9) << c.locale;
                EXPECT_NEAR(Control<QDoubleSpinBox>(w, "grommetSizeEdit")->value(), c.size, 1e-9) << c.locale;
                EXPECT_NEAR(Control<QDoubleSpinBox>(w, "leftGrommetsValueEdit")->value(), c.spacing, 1e-9);
                EXPECT_NEAR(Control<QDoubleSpinBox>(w, "rightGrommetsInsetEdit")->value(), c.inset, 1e-9);
                EXPECT_TRUE(Control<QDoubleSpinBox>(w, "topBleedEdit")->text().endsWith(c.unit))
                    << c.locale << " " << Control<QDoubleSpinBox>(w, "topBleedEdit")->text().toStdString();
                // Cancelling saves no defaults, so the next case sees factory values again.
                Click(w, "cancelButton");
              }),
              kNoErr);
    // The expectations above sit in the callback; without this check a dialog that never showed
    // would pass.
    EXPECT_TRUE(shown) << c.locale;
  }
}

TEST_F(MenuCommand, OkSavesTheDefaultsAsEditedAndRunsAndRecordsThemDividedByTheScale) {
  host.setRecording(true);
  // A copy of the document, since the run changes the current one in place.
  const edgehost::Document before = *edgehost::CurrentDocument();
  int topCount = 0;
  ASSERT_EQ(Choose([&](QWidget* w) {
              // Top (and with the lock, bottom) grommets by count; the sides keep the spacing.
              edgehost::app::RunDialogCommand(w, {1, "choose", "topGrommetsUnitsCombo", "0"});
              // Read here because the dialog is gone once Choose returns. After the change of
              // units the field holds a count and not a length.
              topCount = int(Control<QDoubleSpinBox>(w, "topGrommetsValueEdit")->value());
              QSpinBox* scale = Control<QSpinBox>(w, "scaleSpin");
              scale->selectAll();
              QTest::keyClicks(scale, "2");
              QTest::keyClick(scale, Qt::Key_Return);
              Click(w, "setAsDefaultCheck");
              ColouredOk(w);
            }),
            kNoErr);
  ASSERT_TRUE(shown);
  EXPECT_EQ(LiveDialogs(), 0);
  EXPECT_EQ(edgehost::CurrentDocument()->layerCount(), before.layerCount() + 1);

  ASSERT_EQ(host.recordedSteps().size(), 1u);
  // The factory lengths in points, divided by the scale of 2: 1 in is 72 and gives 36, the 0.375
  // in size 27 gives 13.5, the 0.5 in inset 36 gives 18, and the 12 in spacing 864 gives 432.
  // Styles and counts are not lengths and stay whole.
  EXPECT_EQ(Recorded(0, 4), 36.0f) << "bleed_left_offset halved";
  EXPECT_EQ(Recorded(0, 7), 36.0f) << "bleed_top_offset halved";
  EXPECT_EQ(Recorded(0, 17), 13.5f) << "grommet_size halved";
  EXPECT_EQ(Recorded(0, 23), 18.0f) << "grommet_left_inset halved";
  EXPECT_EQ(Recorded(0, 25), 432.0f) << "grommet_left_spacing (by spacing) halved";
  EXPECT_EQ(Recorded(0, 39), 1.0f) << "grommet_top_spacing_style: by number";
  EXPECT_EQ(Recorded(0, 41), float(topCount)) << "grommet_top_number: a count is not halved";
  EXPECT_EQ(Recorded(0, 43), 2.0f) << "scale";

  EXPECT_EQ(host.preference(kPrefix, "Scale")->real, 2.0);
  const std::string bleed = *Saved("BleedParams");
  EXPECT_NE(bleed.find("72"), std::string::npos) << "the saved defaults are the unhalved values\n" << bleed;
  // 36 is the halved offset; finding it would mean that the defaults were saved after the
  // division, and a later dialog would open with them already halved.
  EXPECT_EQ(bleed.find("36"), std::string::npos) << bleed;
}

// Each way out comes after an edited offset and a ticked "set as default", so there is something
// to lose. The host is kept through the loop, so a step or preference left by one way out also
// fails the next.
TEST_F(MenuCommand, CancelEscapeAndAWindowCloseChangeNothingSaveNothingAndRecordNothing) {
  host.setRecording(true);
  const edgehost::Document before = *edgehost::CurrentDocument();
  const std::function<void(QWidget*)> ends[] = {
      [](QWidget* w) { Click(w, "cancelButton"); },
      [](QWidget* w) { QTest::keyClick(Control(w, "topBleedEdit"), Qt::Key_Escape); },
      [](QWidget* w) { w->close(); },
  };
  for (const auto& end : ends) {
    ASSERT_EQ(Choose([&](QWidget* w) {
                Enter(w, "topBleedEdit", "2");
                Click(w, "setAsDefaultCheck");
                end(w);
              }),
              kNoErr);
    EXPECT_TRUE(shown);
    EXPECT_EQ(edgehost::Document::describeDifference(*edgehost::CurrentDocument(), before), "");
    EXPECT_TRUE(host.recordedSteps().empty());
    EXPECT_FALSE(Saved("BleedParams"));
    EXPECT_EQ(LiveDialogs(), 0);
  }
}

TEST_F(MenuCommand, ACancelInTheProgressIsUndoneAndTheStepStillRecorded) {
  host.setRecording(true);
  const edgehost::Document before = *edgehost::CurrentDocument();
  // Clears what earlier runs counted, so that the cancelTests check below speaks for this run.
  edgehost::ClearProgress();
  edgehost::CancelAtTest(1);
  // A cancel by the user is not an error, so the command still answers kNoErr.
  ASSERT_EQ(Choose(ColouredOk), kNoErr);
  // The setting belongs to the process and not to this host; left on, it would cancel runs in
  // later tests.
  edgehost::CancelAtTest(0);
  EXPECT_GE(edgehost::Progress().cancelTests, 1);
  EXPECT_EQ(edgehost::Document::describeDifference(*edgehost::CurrentDocument(), before), "");
  EXPECT_EQ(host.recordedSteps().size(), 1u);
}

// Fails one step at a time, in the order in which OK goes through them: save, run, record. The
// host's code must come back unchanged as the menu command's answer, and the dialog must be gone
// in each case.
TEST_F(MenuCommand, AFailureInSavingRunningOrRecordingStillDeletesTheDialog) {
  host.setRecording(true);
  struct Case {
    const char* suite;
    int function;
    const char* what;
  };
  const Case cases[] = {
      {"AI Preference Suite", 11, "saving the defaults"},
      {"AI Layer Suite", 6, "the run"},
      {"AI Action Manager Suite", 24, "the recording"},
  };
  const ASErr failure = EDGE_FOURCC('F', 'A', 'I', 'L');
  for (const Case& c : cases) {
    // Failures stay armed until cleared; without this the second case would still stop at saving.
    host.clearFailures();
    host.failFunction(c.suite, c.function, failure);
    EXPECT_EQ(Choose([](QWidget* w) {
                // Saving happens on request, so without this tick the first case would not reach
                // the failing call.
                Click(w, "setAsDefaultCheck");
                ColouredOk(w);
              }),
              failure)
        << c.what;
    EXPECT_TRUE(shown) << c.what;
    EXPECT_TRUE(host.recordedSteps().empty()) << c.what << ": a run that failed is not recorded";
    EXPECT_EQ(LiveDialogs(), 0) << c.what;
    // A modal widget left behind would keep input from the host's windows.
    EXPECT_TRUE(QApplication::topLevelWidgets().empty() || !QApplication::activeModalWidget()) << c.what;
  }
}

// Qt allows one application object in a process, so the second run has to find and reuse the first
// one's. The attribute is read by Qt while that object is constructed, which is why it must be set
// before.
TEST_F(MenuCommand, TwoRunsShareOneApplicationObjectMadeAsAPlugInApplication) {
  ASSERT_EQ(Choose([](QWidget* w) { Click(w, "cancelButton"); }), kNoErr);
  QCoreApplication* first = QCoreApplication::instance();
  ASSERT_TRUE(qobject_cast<QApplication*>(first));
  EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_PluginApplication));
  ASSERT_EQ(Choose([](QWidget* w) { Click(w, "cancelButton"); }), kNoErr);
  EXPECT_TRUE(shown);
  EXPECT_EQ(QCoreApplication::instance(), first);
}

TEST_F(MenuCommand, AnApplicationObjectThatCannotShowWidgetsIsRefusedWithAnAlert) {
  // QCoreApplication keeps references to argc and argv, so both are declared before it and outlive
  // it. No other application object may exist when it is made.
  int argc = 1;
  char name[] = "host";
  char* argv[] = {name, nullptr};
  QCoreApplication::setAttribute(Qt::AA_PluginApplication, false); // as an earlier test may have left it
  QCoreApplication app(argc, argv);
  const edgehost::Document before = *edgehost::CurrentDocument();
  EXPECT_EQ(Choose([](QWidget*) {}), kCantHappenErr);
  EXPECT_FALSE(shown);
  ASSERT_FALSE(host.alerts().empty());
  EXPECT_NE(host.alerts()[0].find("cannot show widgets"), std::string::npos) << host.alerts()[0];
  // The plug-in must neither replace nor delete an application object it did not make.
  EXPECT_EQ(QCoreApplication::instance(), &app);
  EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_PluginApplication))
      << "set only before an application is made";
  EXPECT_EQ(*edgehost::CurrentDocument(), before);
}

// ---- the help item ----

namespace {

// A stand-in for the system's "open", first on PATH: it writes its argument count and arguments,
// then waits for the test to say "go" before it ends, so the test sees whether the plug-in waited.
class HelpItem : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's directory.
    dir = fs::temp_directory_path() / ("edgeloft-help-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The standard streams are let go first, so the script does not hold the test's output open.
    // Arguments are written to args.tmp and then renamed, so "args" appears complete and a waiting
    // test cannot read half of it. The wait for "go" ends after 200 rounds of 0.05 s, about 10
    // seconds, so a script that gets no answer still ends.
    std::ofstream(dir / "open") << "#!/bin/sh\nexec >/dev/null 2>&1 </dev/null\n"
                                << "printf '%s\\n' \"$#\" > '" << (dir / "args.tmp").string() << "'\n"
                                << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '"
                                << (dir / "args.tmp").string() << "'\n"
                                << "mv '" << (dir / "args.tmp").string() << "' '" << (dir / "args").string()
                                << "'\n"
                                << "n=0; while [ ! -e '" << (dir / "go").string()
                                << "' ] && [ $n -lt 200 ]; do sleep 0.05; n=$((n+1)); done\n"
                                << "touch '" << (dir / "ended").string() << "'\n";
    fs::permissions(dir / "open", fs::perms::owner_all);
    // Startup is left to the tests, because one of them has to arm a failure before it.
    host.loadBundle(EDGELOFT_BUNDLE_PATH);
  }
  void TearDown() override {
    host.shutdown();
    ::setenv("PATH", oldPath.c_str(), 1);
    fs::remove_all(dir);
  }
  void WithStandIn() { ::setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1); }
  // The script runs in another process, so its files are polled for: 200 tries of 25 ms, about 5
  // seconds, then whatever the last look finds.
  bool WaitFor(const char* name) {
    for (int i = 0; i < 200 && !fs::exists(dir / name); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return fs::exists(dir / name);
  }
  std::string Arguments() {
    std::ifstream in(dir / "args");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  ASErr ChooseHelp() { return host.goMenuItem(host.findMenuItem(kHelpItem)->handle); }
  fs::path dir;
  std::string oldPath;
  edgehost::Host host;
};

} // namespace

TEST_F(HelpItem, TheAddressReachesOpenAsOneArgumentAndTheItemReturnsAtOnceLeavingNoZombie) {
  ASSERT_EQ(host.startup(), kNoErr);
  WithStandIn();
  // Spaces, quotes, a semicolon, $(...) and backticks would be split or run by a shell. The
  // expected count of 1 and the unchanged text show that the address was passed on directly.
  const std::string address = "file:///tmp/help me/a&b;c $(touch x) `id` 'q' \"d\".html";
  host.setPreference(kPrefix, "HelpAddress", Text(address));
  EXPECT_EQ(ChooseHelp(), kNoErr);
  // The script cannot end before "go" is written below. Had the item waited for it, the script
  // would have run to its time limit and "ended" would be there.
  EXPECT_FALSE(fs::exists(dir / "ended")) << "the item returned before open ended";
  ASSERT_TRUE(WaitFor("args"));
  EXPECT_EQ(Arguments(), "1\n" + address + "\n");
  EXPECT_TRUE(host.alerts().empty());
  std::ofstream(dir / "go") << "";
  ASSERT_TRUE(WaitFor("ended"));
  // touch is the script's last command; this leaves its process time to exit after the file
  // appears.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  int status = 0;
  errno = 0;
  // -1 with ECHILD means that this process has no children at all. A 0 would be a child still
  // running, and a process id one that had ended without being waited for.
  EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1) << "open is no child of the host's process";
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(HelpItem, WithoutASavedAddressTheDefaultPageOpens) {
  ASSERT_EQ(host.startup(), kNoErr);
  WithStandIn();
  EXPECT_EQ(ChooseHelp(), kNoErr);
  ASSERT_TRUE(WaitFor("args"));
  EXPECT_EQ(Arguments(), "1\nhttps://www.ardeno.com/edgeloft/help\n");
  // Lets the script finish before TearDown removes its directory.
  std::ofstream(dir / "go") << "";
  EXPECT_TRUE(WaitFor("ended"));
}

TEST_F(HelpItem, WithoutOpenTheUserGetsAnAlertNamingIt) {
  ASSERT_EQ(host.startup(), kNoErr);
  ::setenv("PATH", dir.string().c_str(), 1);
  fs::remove(dir / "open");
  EXPECT_EQ(ChooseHelp(), kNoErr);
  ASSERT_EQ(host.alerts().size(), 1u);
  EXPECT_NE(host.alerts()[0].find("the command \"open\" was not found"), std::string::npos)
      << host.alerts()[0];
}

TEST_F(HelpItem, AnAddressThatOpenWouldTakeForAnOptionIsRefusedWithAnAlert) {
  ASSERT_EQ(host.startup(), kNoErr);
  WithStandIn();
  host.setPreference(kPrefix, "HelpAddress", Text("-a/Applications/Utilities/Terminal.app"));
  EXPECT_EQ(ChooseHelp(), kNoErr);
  // A file that should not appear cannot be waited for, so a script started by mistake gets 200 ms
  // to write it.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(dir / "args")) << Arguments();
  ASSERT_EQ(host.alerts().size(), 1u);
  EXPECT_NE(host.alerts()[0].find("\"open\" would take it for an option"), std::string::npos)
      << host.alerts()[0];
}

TEST_F(HelpItem, WhenTheHelpItemCouldNotBeMadeAMessageForANullItemOpensNothing) {
  // The fourth item made is the help item; its failure leaves the plug-in started without it.
  host.failFunction("AI Menu Suite", 0, EDGE_FOURCC('F', 'A', 'I', 'L'), 3, 1);
  // A help item that cannot be made does not fail the startup.
  ASSERT_EQ(host.startup(), kNoErr);
  ASSERT_FALSE(host.findMenuItem(kHelpItem));
  WithStandIn();
  // With no help item made, a stored handle that is still null would equal the null in this
  // message; a bare comparison of the two would open the help page.
  EXPECT_EQ(host.goMenuItem(nullptr), kNoErr);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(dir / "args"));
  EXPECT_TRUE(host.alerts().empty());
}
