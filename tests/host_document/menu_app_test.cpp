// The host executable's menu command options: preferences kept between runs, the menu item as a
// menu bar offers it, and the step a menu run records.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "edgehost/document_io.h"
#include "host_app_support.h"

namespace {

using hostapptest::Result;
using hostapptest::Sample;

// The item is chosen by its exact text, and the ellipsis is one character, not three full stops.
const char* kFinishItem = "Edgeloft Print Finishing…";

// Shares its name with the support function but adds -q and the bundle; the environment goes to
// the host's process alone.
Result RunHost(const std::string& args, const std::string& environment = std::string()) {
  return hostapptest::RunHost("-q " + args + " '" + EDGELOFT_BUNDLE_PATH + "'", environment);
}

bool Has(const std::string& output, const std::string& text) {
  return output.find(text) != std::string::npos;
}

class MenuApp : public hostapptest::ScratchFolderTest {
 protected:
  MenuApp() : ScratchFolderTest("edgehost-menu-") {}
  // The finishing command on the poster, its dialog answered by `script`.
  Result Menu(const std::string& script, const std::string& more = std::string(),
              const char* item = kFinishItem, const std::string& environment = std::string()) {
    // Replaces the script of an earlier call in the same test, and is closed at the end of the
    // statement, before the host reads it.
    std::ofstream(Out("script.txt")) << script;
    return RunHost("--open '" + Sample("poster.xml") + "' --dialog-script '" + Out("script.txt") + "' " +
                       more + " --menu '" + item + "'",
                   environment);
  }
  // A dump line of the dialog, from its name to the end of the line.
  std::string Dumped(const std::string& name) {
    const std::string dump = Read("dump.txt");
    // The newline before and the blank after make the name match as a whole word at the start of a
    // line, so a longer name with the same beginning is not taken for it.
    std::size_t at = dump.find("\n" + name + " ");
    // This answer holds none of the expected values, so the caller's check fails and prints which
    // control was missing.
    if (at == std::string::npos) return "(no " + name + ")";
    // With the newline found at 10 and the next at 40, the line starts at 11 and is 40 - 10 - 1 =
    // 29 characters long. A last line without a newline is returned to its end.
    return dump.substr(at + 1, dump.find('\n', at + 1) - at - 1);
  }
};

// Fill type 0 is the coloured fill. A dialog script has to end by closing the dialog, and here OK
// does it.
const char* kColouredOk = "choose fillTypeCombo 0\nclick okButton\n";

} // namespace

TEST_F(MenuApp, PreferencesPersistInTheirFileAndTheCommandLineSeedsThem) {
  const std::string prefs = " --prefs '" + Out("prefs.txt") + "'";
  // The doubled backslash reaches the host as a backslash and an n, since the shell leaves single
  // quotes alone; the host reads the two as a line break.
  Result r = RunHost(prefs + " --pref rulerType=int:2 --pref 'TELVAR_Edgeloft/Note=string:two\\nlines'" +
                     " --pref TELVAR_Edgeloft/Scale=real:0.1");
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string saved = Read("prefs.txt");
  // The newlines on both sides make this a whole line, so a value of 20 or a longer key would not
  // pass.
  EXPECT_NE(saved.find("\nrulerType=int:2\n"), std::string::npos) << saved;
  // The line break is written back as its escape, which keeps the preference on one line of the
  // file.
  EXPECT_NE(saved.find("\nTELVAR_Edgeloft/Note=string:two\\nlines\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\nTELVAR_Edgeloft/Scale=real:0.1\n"), std::string::npos) << "exact, C locale\n"
                                                                                 << saved;

  // Loaded again, a seed replaces what the file held, and the rest stays.
  r = RunHost(prefs + " --pref rulerType=int:3");
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string again = Read("prefs.txt");
  EXPECT_NE(again.find("\nrulerType=int:3\n"), std::string::npos) << again;
  EXPECT_NE(again.find("\nTELVAR_Edgeloft/Note=string:two\\nlines\n"), std::string::npos) << again;
}

TEST_F(MenuApp, BadPreferencesAreClearErrorsAndLeaveTheFileAsItWas) {
  struct Case {
    std::string pref;
    const char* says;
  };
  // The cases go from the form as a whole to the key, the type and the value. 2,5 is refused
  // because the decimal sign is a point whatever the locale, and inf because it is not a number
  // one can write with digits.
  const Case cases[] = {
      {"rulerType", "expected [PREFIX/]KEY=TYPE:VALUE"},
      {"rulerType=2", "expected [PREFIX/]KEY=TYPE:VALUE"},
      {"TELVAR_Edgeloft/=int:2", "a preference needs a key"},
      {"rulerType=long:2", "unknown type \"long\""},
      {"rulerType=int:2.5", "int takes a whole number"},
      {"rulerType=int:2\r", "int takes a whole number, not \"2\\r\""}, // a stray CR before CR LF
      {"Scale=real:2,5", "real takes a number with a decimal point"},
      {"Scale=real:inf", "real takes a number with a decimal point"},
      {"On=bool:yes", "bool takes true or false"},
      {"Text=string:a\\q", "unknown escape \\q"},
  };
  for (const Case& c : cases) {
    Result r = RunHost("--pref '" + c.pref + "'");
    EXPECT_EQ(r.status, 2) << c.pref << "\n" << r.output;
    // The preference is repeated as it was given, before the reason.
    EXPECT_NE(r.output.find("--pref " + c.pref + ": " + c.says), std::string::npos) << r.output;
  }
  std::ofstream(Out("prefs.txt")) << "# kept\nrulerType=int:2\nScale=real:x\n";
  Result r = RunHost("--prefs '" + Out("prefs.txt") + "'");
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find(Out("prefs.txt") + ":3: real takes a number"), std::string::npos) << r.output;
  // The good line before the bad one does not lead to a partial save: even the comment is still
  // there.
  EXPECT_EQ(Read("prefs.txt"), "# kept\nrulerType=int:2\nScale=real:x\n");
}

TEST_F(MenuApp, APreferencesFileIsReadAsAPersonWritesIt) {
  struct Case {
    const char* text;
    const char* saved; // the line as the host writes it back
  };
  // Blanks around the key, its prefix, the type and a bool value are dropped, and so is the CR of
  // a Windows line end. After string: blanks belong to the value, so the two words keep theirs on
  // both sides.
  const Case cases[] = {
      {"# Windows\r\nrulerType=int:2\r\n", "\nrulerType=int:2\n"},
      {"TELVAR_Edgeloft/Scale = real:2.5\n", "\nTELVAR_Edgeloft/Scale=real:2.5\n"},
      {"\t TELVAR_Edgeloft / Locked\t= bool: true \r\n", "\nTELVAR_Edgeloft/Locked=bool:true\n"},
      {"  # indented\r\n \r\nNote = string: two words \r\n", "\nNote=string: two words \n"},
      {"\xEF\xBB\xBFrulerType=int:2\n", "\nrulerType=int:2\n"}, // an editor's byte order mark
  };
  for (const Case& c : cases) {
    std::ofstream(Out("prefs.txt")) << c.text;
    Result r = RunHost("--prefs '" + Out("prefs.txt") + "'");
    EXPECT_EQ(r.status, 0) << c.text << "\n" << r.output;
    // A status of 0 is not enough: a line skipped as unreadable would be missing from the file
    // written back.
    EXPECT_TRUE(Has(Read("prefs.txt"), c.saved)) << c.text << "\n" << Read("prefs.txt");
  }
}

TEST_F(MenuApp, TheCommandIsDisabledWithoutADocumentAndAMenuDoesNotChooseIt) {
  // No document is opened here, so the item exists but cannot be chosen.
  Result r = RunHost(std::string("--menu '") + kFinishItem + "'");
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find(std::string("menu item \"") + kFinishItem + "\" is disabled: it cannot be chosen"),
            std::string::npos)
      << r.output;
  r = RunHost("--menu 'No such item'");
  EXPECT_EQ(r.status, 2) << r.output;
  r = RunHost("--save-steps '" + Out("step.params") + "'");
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("--save-steps needs --record"), std::string::npos) << r.output;
  std::ofstream(Out("script.txt")) << "click okButton\npress cancelButton\n";
  r = RunHost("--dialog-script '" + Out("script.txt") + "'");
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find(Out("script.txt") + ":2: unknown command \"press\""), std::string::npos)
      << r.output;
}

TEST_F(MenuApp, TheScriptedDialogOpensOnTheFactoryValuesOfTheHostLanguage) {
  struct Case {
    const char* options;
    const char* item;
    const char* offset; // the top bleed field
    const char* size;   // the grommet size field
  };
  // The German factory values are round in millimetres: 40 mm / 25.4 = 1.575 in and 12 mm / 25.4 =
  // 0.472 in. The last case sets the ruler units so that the same lengths are shown as
  // millimetres. The item's text changes with the locale too, so each case brings its own.
  const Case cases[] = {
      {"--locale en_US", kFinishItem, "value=1 text=\"1.000 in\"", "value=0.375 text=\"0.375 in\""},
      {"--locale de_DE", "Edgeloft-Druckweiterverarbeitung…", "text=\"1,575 in\"", "text=\"0,472 in\""},
      {"--locale de_DE --pref rulerType=int:1", "Edgeloft-Druckweiterverarbeitung…", "text=\"40,000 mm\"",
       "text=\"12,000 mm\""},
  };
  for (const Case& c : cases) {
    // The dump comes before anything is typed, so it shows the values the dialog opened with;
    // Cancel then leaves the document alone.
    Result r = Menu("dump " + Out("dump.txt") + "\nclick cancelButton\n", c.options, c.item);
    ASSERT_EQ(r.status, 0) << c.options << "\n" << r.output;
    EXPECT_TRUE(Has(Dumped("topBleedEdit"), c.offset)) << c.options << "\n" << Dumped("topBleedEdit");
    EXPECT_TRUE(Has(Dumped("grommetSizeEdit"), c.size)) << c.options << "\n" << Dumped("grommetSizeEdit");
    EXPECT_TRUE(Has(Dumped("bleedLock"), " checked=1 ")) << "the sides start locked\n" << Dumped("bleedLock");
    EXPECT_TRUE(Has(r.output, "document: unchanged")) << r.output;
  }
}

TEST_F(MenuApp, SavedDefaultsReplaceTheFactoryValuesInTheNextProcess) {
  const std::string prefs = "--prefs '" + Out("prefs.txt") + "'";
  // The tick box alone saves nothing: the values are written when OK closes the dialog.
  Result r = Menu(std::string("type topBleedEdit 0.5\nclick setAsDefaultCheck\n") + kColouredOk, prefs);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(Has(Read("prefs.txt"), "TELVAR_Edgeloft/BleedParams=string:")) << Read("prefs.txt");
  // A second process with the same file: the value it shows can come only from there.
  r = Menu("dump " + Out("dump.txt") + "\nclick cancelButton\n", prefs);
  ASSERT_EQ(r.status, 0) << r.output;
  // The factory value would be 1. The blank after 0.5 keeps a longer number such as 0.55 from
  // matching.
  EXPECT_TRUE(Has(Dumped("topBleedEdit"), "value=0.5 ")) << Dumped("topBleedEdit");
  EXPECT_TRUE(Has(Dumped("fillTypeCombo"), "index=0 ")) << Dumped("fillTypeCombo");
}

TEST_F(MenuApp, ASavedValueOfAnotherTypeOpensTheDialogOnTheFactoryValueAndTheNextSaveReplacesIt) {
  const std::string prefs = "--prefs '" + Out("prefs.txt") + "'";
  // An int where the plug-in keeps a real.
  std::ofstream(Out("prefs.txt")) << "TELVAR_Edgeloft/Scale=int:2\n";
  Result r = Menu("dump " + Out("dump.txt") + "\nclick setAsDefaultCheck\n" + kColouredOk, prefs);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_FALSE(Has(r.output, "alert:")) << r.output;
  // The dump was made before OK, so it shows what the dialog made of the wrong type: the factory
  // scale of 1, not the 2 in the file.
  EXPECT_TRUE(Has(Dumped("scaleSpin"), "value=1 ")) << Dumped("scaleSpin");
  // The key now has the type the plug-in writes, so the next run can read it.
  EXPECT_TRUE(Has(Read("prefs.txt"), "\nTELVAR_Edgeloft/Scale=real:1\n")) << Read("prefs.txt");
}

TEST_F(MenuApp, TheRecordedStepPlaysBackInAnotherProcessToAnEqualDocument) {
  // Scale 2 halves the lengths in the step; playing it back does not halve them again.
  Result r = Menu(std::string("type scaleSpin 2\n") + kColouredOk,
                  "--record --save-steps '" + Out("step.params") + "' --save '" + Out("menu.xml") + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(Has(r.output, "menu Edgeloft Print Finishing…: 0\nprogress: \"Edgeloft\"")) << r.output;
  EXPECT_TRUE(Has(r.output, "document: 3 top-level layers (was 2)")) << r.output;
  // The factory bleed of 1 in is 72 points, and scale 2 makes it 36: the crop box runs from -36 to
  // 612 + 36 = 648 and 792 + 36 = 828.
  EXPECT_TRUE(Has(r.output, "crop box -36, -36 to 648, 828")) << r.output;
  EXPECT_TRUE(Has(r.output, "recorded steps: 1\nsaved recorded step 0 to " + Out("step.params"))) << r.output;
  const std::string step = Read("step.params");
  // The step holds the length already divided by the scale, next to the scale itself. Were it
  // divided again at playback, the bleed would be 18 points and the documents would differ.
  EXPECT_TRUE(Has(step, "\nbleed_top_offset = 36\n")) << step;
  EXPECT_TRUE(Has(step, "\nscale = 2\n")) << step;

  // Played back through --finish, without the menu or a dialog, so the step file alone has to
  // carry the settings.
  r = RunHost("--open '" + Sample("poster.xml") + "' --params '" + Out("step.params") +
              "' --finish --save '" + Out("played.xml") + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  auto menu = edgehost::loadDocument(Out("menu.xml"));
  auto played = edgehost::loadDocument(Out("played.xml"));
  EXPECT_EQ(edgehost::Document::describeDifference(*played, *menu), "");
}

// Recorded lengths are divided by the scale: a step from the dialog's far ends plays back all
// the same, the smallest grommet at the largest scale too.
TEST_F(MenuApp, AStepRecordedAtTheEndsOfTheDialogsRangesPlaysBack) {
  // The first script types far more than the fields take, such as 100 in for a bleed that may be
  // 11 in at most. The second goes to the low ends, at the largest scale.
  const char* scripts[] = {
      "type topBleedEdit 100\ntype grommetSizeEdit 100\ntype topGrommetsInsetEdit 100\n"
      "type bottomGrommetsValueEdit 5000\nchoose leftGrommetsUnitsCombo 0\ntype leftGrommetsValueEdit 5000\n",
      "type scaleSpin 36\ntype grommetSizeEdit 0\ntype rightGrommetsValueEdit 0\n"
      "choose topGrommetsUnitsCombo 0\ntype topGrommetsValueEdit 0\n",
  };
  for (const char* script : scripts) {
    Result r = Menu(std::string(script) + kColouredOk,
                    "--record --save-steps '" + Out("step.params") + "' --save '" + Out("menu.xml") + "'");
    ASSERT_EQ(r.status, 0) << script << "\n" << r.output;
    r = RunHost("--open '" + Sample("poster.xml") + "' --params '" + Out("step.params") +
                "' --finish --save '" + Out("played.xml") + "'");
    // A parameter outside its range ends a run with status 2, so 0 means that the recorded values
    // are within the limits a parameter file has to keep.
    ASSERT_EQ(r.status, 0) << script << "\n" << Read("step.params") << r.output;
    EXPECT_EQ(edgehost::Document::describeDifference(*edgehost::loadDocument(Out("played.xml")),
                                                     *edgehost::loadDocument(Out("menu.xml"))),
              "");
  }
}

TEST_F(MenuApp, CancelEscapeAndCloseChangeNothingAndRecordNothing) {
  for (const char* end : {"click cancelButton", "key Escape", "close"}) {
    // A value is changed and the default box ticked first, so there is something to lose in each
    // of the three ways out.
    Result r = Menu(std::string("type topBleedEdit 2\nclick setAsDefaultCheck\n") + end + "\n",
                    "--record --prefs '" + Out("prefs.txt") + "'");
    EXPECT_EQ(r.status, 0) << end << "\n" << r.output;
    // The item still answers 0: leaving the dialog is not an error. The three lines are matched
    // together, so nothing may be reported between them.
    EXPECT_TRUE(Has(r.output, "menu Edgeloft Print Finishing…: 0\ndocument: unchanged\nrecorded steps: 0"))
        << end << "\n"
        << r.output;
    // The file is shared by the three runs, so a key saved by one of them would fail the later
    // ones as well.
    EXPECT_FALSE(Has(Read("prefs.txt"), "TELVAR_Edgeloft")) << end << "\n" << Read("prefs.txt");
  }
}

TEST_F(MenuApp, ACancelInTheProgressIsUndoneAndStillRecorded) {
  Result r = Menu(kColouredOk, "--record --cancel-at 1");
  ASSERT_EQ(r.status, 0) << r.output;
  // OK had already been clicked, so the step is recorded although the run was undone; leaving the
  // dialog by Cancel records none.
  EXPECT_TRUE(Has(r.output, "cancelled at update 1\ndocument: unchanged\nrecorded steps: 1")) << r.output;
}

TEST_F(MenuApp, WithoutADisplayTheDialogIsRefusedUnlessAScriptAnswersIt) {
  // A platform that draws to memory, one that needs a display and has none, one pointed at a
  // display by number, and no platform named at all. Each string is put before the host's command,
  // where -u removes a variable.
  const char* environments[] = {"QT_QPA_PLATFORM=offscreen",
                                "-u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb",
                                "DISPLAY=:9871 QT_QPA_PLATFORM=xcb", "-u DISPLAY -u QT_QPA_PLATFORM"};
  for (const char* environment : environments) {
    Result r =
        RunHost("--open '" + Sample("poster.xml") + "' --record --menu '" + kFinishItem + "'", environment);
    EXPECT_EQ(r.status, 2) << environment << "\n" << r.output;
    EXPECT_TRUE(Has(r.output, "opened a dialog, and there is no display to show it on")) << r.output;
    // Refusing the dialog counts as a run that did not happen: no change and no step.
    EXPECT_TRUE(Has(r.output, "document: unchanged\nrecorded steps: 0")) << r.output;
  }
}

TEST_F(MenuApp, AScriptThatFailsOrLeavesTheDialogOpenIsAClearFailure) {
  Result r = Menu("click topBleedCheck\n");
  EXPECT_EQ(r.status, 2) << r.output;
  // No line of the script is wrong, so the message names the file without a line number; a bad
  // control name below gets one.
  EXPECT_TRUE(Has(r.output, Out("script.txt") + ": the script ended and left the dialog open")) << r.output;
  EXPECT_TRUE(Has(r.output, "document: unchanged")) << r.output;
  r = Menu("click noSuchButton\n");
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_TRUE(Has(r.output, Out("script.txt") + ":1: click noSuchButton: no control of that name"))
      << r.output;
}

TEST_F(MenuApp, TheScriptsFirstClickReachesItsControl) {
  // The factory values lock the four bleed sides together: unlocked first, the top is typed alone.
  Result r =
      Menu("click bleedLock\ntype topBleedEdit 0.5\ndump " + Out("dump.txt") + "\nclick cancelButton\n");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(Has(Dumped("topBleedEdit"), "value=0.5 ")) << Dumped("topBleedEdit");
  // The bottom side tells whether the first click arrived: with the lock still on, it would have
  // followed the top to 0.5.
  EXPECT_TRUE(Has(Dumped("bottomBleedEdit"), "value=1 ")) << Dumped("bottomBleedEdit");
  EXPECT_TRUE(Has(Dumped("bleedLock"), " checked=0 ")) << Dumped("bleedLock");
}

TEST_F(MenuApp, TheHelpItemHandsTheAddressToOpenAsOneArgument) {
  std::filesystem::create_directories(Out("bin"));
  std::ofstream(Out("bin/open")) << "#!/bin/sh\nexec >/dev/null 2>&1\nprintf '%s\\n' \"$#\" \"$@\" > '"
                                 << Out("args.tmp") << "'\nmv '" << Out("args.tmp") << "' '" << Out("args")
                                 << "'\n";
  std::filesystem::permissions(Out("bin/open"), std::filesystem::perms::owner_all);
  // Blanks, a semicolon, a command substitution and quotes: a shell would split or run parts of
  // this. It must not hold a single quote, which would end the quoting of the option below.
  const std::string address = "https://example.com/edgeloft help?a=1&b=2;c $(touch x) \"q\"";
  Result r = RunHost("--pref 'TELVAR_Edgeloft/HelpAddress=string:" + address + "' --menu 'Edgeloft Help…'",
                     "PATH='" + Out("bin") + ":" + std::getenv("PATH") + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  // The host may end before the command has written its file, so the test waits for it, up to 200
  // * 25 ms = 5 seconds.
  for (int i = 0; i < 200 && !std::filesystem::exists(Out("args")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  // A count of 1 with the address unchanged shows that it was passed whole.
  EXPECT_EQ(Read("args"), "1\n" + address + "\n");
  EXPECT_FALSE(std::filesystem::exists(Out("x")));

  // PATH names a folder that was not made, so there is no open command to find. The item still
  // ends with status 0, and the alert tells the user.
  r = RunHost("--menu 'Edgeloft Help…'", "PATH='" + Out("empty") + "'");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(Has(r.output,
                  "alert: The help page https://www.ardeno.com/edgeloft/help could not be opened: the "
                  "command \"open\" was not found."))
      << r.output;
}

TEST_F(MenuApp, TheHostsOwnNumbersKeepTheirPointAfterQtTookTheCLocaleFromTheEnvironment) {
  Result r = Menu("dump " + Out("dump.txt") + "\n" + kColouredOk,
                  "--locale de_DE --record --save-steps '" + Out("step.params") + "'",
                  "Edgeloft-Druckweiterverarbeitung…", "LC_ALL=de_DE.UTF-8");
  ASSERT_EQ(r.status, 0) << r.output;
  // 40 mm is 113.386 points, so the box reaches 612 + 113.386 = 725.386 and 792 + 113.386 =
  // 905.386. With the German locale in force these would be printed with decimal commas, which
  // could not be told from the commas between the numbers.
  EXPECT_TRUE(Has(r.output, "crop box -113.386, -113.386 to 725.386, 905.386")) << r.output;
  EXPECT_TRUE(Has(Dumped("topBleedEdit"), "value=1.57480314")) << Dumped("topBleedEdit");
  EXPECT_TRUE(Has(Dumped("topBleedEdit"), "text=\"1,575 in\"")) << "the plug-in's own format\n"
                                                                << Dumped("topBleedEdit");
  // A decimal comma here would make a step file that cannot be played back as a number.
  EXPECT_TRUE(Has(Read("step.params"), "\nbleed_top_offset = 113.385826")) << Read("step.params");
}
