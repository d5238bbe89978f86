// The real bundle through the host: start-up, its failures, messages, shutdown and reload.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>

#include "edgehost/Host.h"

namespace {

// A code that is unlike the host's named errors shows that it was passed through unchanged. It is
// built from four characters, which is how the alerts print it.
const ASErr kRefused = EDGE_FOURCC('N', 'O', 'P', 'E');

// The bundle is loaded here but not started. Each test calls startup() itself, so that it can
// first set a locale, a refusal or a failing function, all of which must be in place before
// start-up runs.
struct Started : ::testing::Test {
  void SetUp() override { host.loadBundle(EDGELOFT_BUNDLE_PATH); }
  edgehost::Host host;
};

using Startup = Started;

TEST_F(Startup, AddsBothMenuItemsTheCommandKeyTheNotifierTheTimerAndTheAction) {
  ASSERT_EQ(host.startup(), kNoErr);
  EXPECT_TRUE(host.alerts().empty());

  auto groups = host.menuGroups();
  // Two groups exist before the plug-in starts, so its own two submenus are found at positions 2
  // and 3, in the order in which they were made.
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[2].name, "TELVARPluginsEdit");
  EXPECT_EQ(groups[3].name, "TELVARPluginsHelp");

  auto submenu = host.findMenuItem("Ardeno Plug-ins");
  ASSERT_TRUE(submenu);
  // Each plug-in submenu hangs on an item in one of the host's groups, and the command itself sits
  // in the new group. That is why the item's group here is the host's, while the command below has
  // the plug-in's.
  EXPECT_EQ(submenu->group, "Edit");
  EXPECT_EQ(submenu->submenu, "TELVARPluginsEdit");
  auto edit = host.findMenuItem("Edgeloft Print Finishing\u2026");
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->group, "TELVARPluginsEdit");
  EXPECT_EQ(edit->cmdChar, 'U');
  EXPECT_EQ(edit->modifiers, 2);
  auto helpMenu = host.findMenuItem("Ardeno Plug-ins Help");
  ASSERT_TRUE(helpMenu);
  EXPECT_EQ(helpMenu->group, "Help Menu");
  auto help = host.findMenuItem("Edgeloft Help\u2026");
  ASSERT_TRUE(help);
  EXPECT_EQ(help->group, "TELVARPluginsHelp");
  EXPECT_EQ(help->cmdChar, 0);

  auto notifiers = host.notifiers();
  ASSERT_EQ(notifiers.size(), 2u);
  EXPECT_EQ(notifiers[0].name, "Edgeloft App Started Notifier");
  EXPECT_EQ(notifiers[1].name, "Edgeloft AI Application Shutdown Notifier");
  EXPECT_EQ(notifiers[1].type, "AI Application Shutdown Notifier");
  auto timers = host.timers();
  ASSERT_EQ(timers.size(), 1u);
  EXPECT_EQ(timers[0].name, "Dialog Close Timer");
  EXPECT_EQ(timers[0].period, 60);

  auto action = host.findActionEvent("TELVAR_Edgeloft");
  ASSERT_TRUE(action);
  EXPECT_EQ(action->localizedName, "Edgeloft");
  EXPECT_EQ(action->version, 1);
  EXPECT_EQ(host.liveCount("actionType"), 0u) << "the parameter type is deleted after registering";
  EXPECT_TRUE(host.unexpectedCalls().empty());
}

TEST_F(Startup, AcquiresTheBasicSuitesThenTheFortyTwoOfItsTableInOrder) {
  // The order is part of the expectation: six basic suites come first and the table's 42 follow. A
  // suite added to the plug-in's table needs a row at the same place here and a new count below.
  const std::vector<std::pair<std::string, int32_t>> expected = {
      {"SP Access Suite", 3},
      {"SP Plug-ins Suite", 4},
      {"AI Notifier Suite", 1002},
      {"AI Context Suite", 1004},
      {"ADM Basic Suite", 10},
      {"AI String Format Utils Suite", 1001},
      {"AI Menu Suite", 1008},
      {"AI Unicode String Suite", 1006},
      {"SP Blocks Suite", 2},
      {"AI Preference Suite", 1004},
      {"AI Folders Suite", 1003},
      {"AI Art Set Suite", 1006},
      {"AI Art Suite", 1013},
      {"AI Placed Suite", 1006},
      {"AI Real Math Suite", 1001},
      {"AI Raster Suite", 1008},
      {"AI Rasterize Suite", 1007},
      {"AI Document Suite", 1010},
      {"AI Layer Suite", 1011},
      {"AI Layer List", 1002},
      {"AI Transform Art Suite", 1001},
      {"AI File Path Suite", 1002},
      {"AI Path Suite", 1007},
      {"AI Path Style Suite", 1009},
      {"AI User Suite", 1008},
      {"AI Action Manager Suite", 1003},
      {"AI Timer Suite", 1003},
      {"AI Swatch List Suite", 1005},
      {"AI Custom Color Suite", 1006},
      {"AI Shape Construction Suite", 1004},
      {"AI Group Suite", 1003},
      {"AI Mask Suite", 1003},
      {"AI Mask Flattener Suite", 1003},
      {"AI Block Suite", 1002},
      {"AI Document View Suite", 1009},
      {"AI Undo Suite", 1004},
      {"AI Symbol Suite", 1004},
      {"AI Art Style Suite", 1004},
      {"AI Art Style Parser Suite", 1004},
      {"AI Dictionary Suite", 1006},
      {"AI Dictionary Iterator Suite", 1001},
      {"AI Live Effect Suite", 1004},
      {"AI Paint Style Suite", 1007},
      {"AI Color Conversion Suite", 1008},
      {"AI Crop Area Suite", 1001},
      {"AI Document List Suite", 1005},
      {"SP Interface Suite", 2},
      {"SP Runtime Suite", 5},
  };
  ASSERT_EQ(expected.size(), 6u + 42u);
  ASSERT_EQ(host.startup(), kNoErr);
  // The host answers a suite only at its own version, so each acquisition names the version too.
  auto served = host.suiteNames();
  const std::vector<std::string>& log = host.acquireLog();
  // The loop indexes the log by position, so a start-up that stopped early must end the test here
  // and not read past the end.
  ASSERT_GE(log.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(log[i], expected[i].first) << i;
    // The acquisition log holds names without versions, so the version is looked up in the list of
    // suites the host serves.
    auto it = std::find_if(served.begin(), served.end(),
                           [&](const auto& s) { return s.first == expected[i].first; });
    ASSERT_NE(it, served.end()) << expected[i].first;
    EXPECT_EQ(it->second, expected[i].second) << expected[i].first;
  }
  for (std::size_t i = expected.size(); i < log.size(); ++i)
    EXPECT_EQ(log[i], "AI Menu Suite") << "only the submenu helper acquires more";
}

TEST_F(Startup, RunsItsStepsInOrder) {
  ASSERT_EQ(host.startup(), kNoErr);
  // The position in the call log of the first call of a suite function after `from`.
  const auto& calls = host.callLog();
  // Each search starts where the previous one ended, so the chain proves the order and not just
  // that the calls happened. When nothing is found it returns the size of the log, which makes the
  // later searches fail too instead of reading out of range.
  auto at = [&](const char* suite, int index, std::size_t from) {
    for (std::size_t i = from; i < calls.size(); ++i)
      if (calls[i].suite == suite && calls[i].index == index) return i;
    ADD_FAILURE() << suite << " #" << index << " not called after " << from;
    return calls.size();
  };
  std::size_t name = at(kSPPluginsSuite, 12, 0);
  std::size_t startedNotifier = at(kAINotifierSuite, 0, name);
  std::size_t firstItem = at(kAIMenuSuite, 0, startedNotifier);
  std::size_t commandKey = at(kAIMenuSuite, 27, firstItem);
  // This looks for the same suite function as the first item. Only the starting point after the
  // command key makes it find the help menu's call instead of the Edit menu's.
  std::size_t helpItem = at(kAIMenuSuite, 0, commandKey);
  std::size_t shutdownNotifier = at(kAINotifierSuite, 0, helpItem);
  std::size_t timer = at(kAITimerSuite, 0, shutdownNotifier);
  std::size_t newType = at(kAIActionManagerSuite, 13, timer);
  std::size_t firstKey = at(kAIActionManagerSuite, 18, newType);
  std::size_t registered = at(kAIActionManagerSuite, 0, firstKey);
  // The result is not needed, since the search itself reports a failure if the call does not
  // follow the registration.
  at(kAIActionManagerSuite, 14, registered);
  EXPECT_EQ(host.callCount(kAIActionManagerSuite, 18), 44);
}

TEST_F(Startup, DeclaresTheFortyFourKeysWithNumbersTypesAndLabels) {
  ASSERT_EQ(host.startup(), kNoErr);
  auto action = host.findActionEvent("TELVAR_Edgeloft");
  ASSERT_TRUE(action);
  ASSERT_EQ(action->keys.size(), 44u);
  // The type of each key, by index: b bool, r real, l long.
  const std::string types = "bbbbrrrrblrrrrbbbrrrrrbrlrlbrlrlbrlrlbrlrlbr";
  ASSERT_EQ(types.size(), 44u);
  for (std::size_t i = 0; i < 44; ++i) {
    const auto& key = action->keys[i];
    // Key numbers run on without gaps from the first one. Index 43 gives 0xAAAAAAAA + 0x2B =
    // 0xAAAAAAD5, the value checked after the loop.
    EXPECT_EQ(key.key, 0xAAAAAAAAu + i) << i;
    ActionParamTypeID type = types[i] == 'b'   ? actionTypeBool
                             : types[i] == 'r' ? actionTypeReal
                                               : actionTypeInteger;
    EXPECT_EQ(key.type, type) << i;
    EXPECT_TRUE(key.show) << i;
    // The length is checked first because subtracting 2 from a shorter name's unsigned size would
    // wrap. Three characters also mean that something stands before the colon and the space.
    ASSERT_GE(key.name.size(), 3u);
    EXPECT_EQ(key.name.substr(key.name.size() - 2), ": ") << key.name;
    EXPECT_EQ(key.name.find("[key="), std::string::npos) << key.name;
  }
  EXPECT_EQ(action->keys[43].key, 0xAAAAAAD5u);
}

TEST_F(Startup, TitlesAndLabelsFollowTheHostLanguage) {
  // The locale has to be set before start-up, because the titles and labels are handed to the host
  // as finished texts while the plug-in starts.
  host.setLocale("de_DE");
  ASSERT_EQ(host.startup(), kNoErr);
  EXPECT_TRUE(host.findMenuItem("Edgeloft-Druckweiterverarbeitung\u2026"));
  EXPECT_TRUE(host.findMenuItem("Hilfe zu Ardeno-Zusatzmodulen"));
  EXPECT_TRUE(host.findMenuItem("Ardeno Plug-ins")) << "the Edit submenu's title is fixed";
  auto action = host.findActionEvent("TELVAR_Edgeloft");
  ASSERT_TRUE(action);
  EXPECT_EQ(action->keys[0].name, "Beschnitt oben: ");
  EXPECT_EQ(action->keys[43].name, "Ma\u00DFstab: ");
}

// The name begins with the German code, yet the German table is not used: a name has to have the
// expected length before its language part counts.
TEST_F(Startup, ALocaleNameOfAnotherLengthFallsBackToEnglishTexts) {
  host.setLocale("de"); // two characters: no language at all, so the English fallback
  ASSERT_EQ(host.startup(), kNoErr);
  EXPECT_TRUE(host.findMenuItem("Edgeloft Print Finishing\u2026"));
}

TEST_F(Startup, WithoutAPluginFolderNothingIsReadFromTheWorkingDirectory) {
  // A working directory that holds a bundle's resources, as if the host had been started
  // beside a copy of the plug-in.
  namespace fs = std::filesystem;
  // The process number in the folder's name keeps test processes that run at the same time out of
  // each other's way.
  fs::path scratch = fs::temp_directory_path() / ("edgeloft-cwd-" + std::to_string(::getpid()));
  fs::path resources = scratch / "Edgeloft.aip/Contents/Resources";
  fs::create_directories(resources);
  // This copy is the bait. If the plug-in fell back to a relative path when its folder is unknown,
  // it would find these strings and the menu would show real titles.
  fs::copy_file(fs::path(EDGELOFT_BUNDLE_PATH) / "Contents/Resources/strings.xml", resources / "strings.xml",
                fs::copy_options::overwrite_existing);
  fs::path before = fs::current_path();
  fs::current_path(scratch);

  host.setPluginFileReference(""); // the host cannot say where the plug-in lies
  // The answer is kept and checked later. A failing assertion leaves the test at once, which would
  // skip the two lines below and leave the process in the scratch folder for the tests that
  // follow.
  ASErr answer = host.startup();
  fs::current_path(before);
  fs::remove_all(scratch);
  ASSERT_EQ(answer, kNoErr);
  // The titles show the table's keys: no strings were found anywhere.
  EXPECT_TRUE(host.findMenuItem("edit_menu_hallmere_mac"));
  EXPECT_TRUE(host.findMenuItem("help_hallmere_elipses_mac"));
  EXPECT_FALSE(host.findMenuItem("Edgeloft Print Finishing\u2026"));
}

struct RefusedSuite : ::testing::TestWithParam<const char*> {};

// The host is created in the test body, because this fixture carries just the parameter. Whichever
// suite is refused, the suites already acquired have to be given back: when the last one is
// refused that means 47 of them, when the second is refused just one.
TEST_P(RefusedSuite, EndsStartupWithTheHostCodeDeletingTheObject) {
  edgehost::Host host;
  host.loadBundle(EDGELOFT_BUNDLE_PATH);
  host.refuseSuite(GetParam());
  EXPECT_EQ(host.startup(), kSuiteNotFoundErr);
  EXPECT_EQ(host.pluginGlobals(), nullptr);
  for (const auto& suite : host.suiteNames()) EXPECT_EQ(host.heldCount(suite.first), 0) << suite.first;
  EXPECT_EQ(host.liveCount("string"), 0u);
}

// The names are spread over the acquisition order: the second and fifth are basic suites, and the
// seventh, eleventh, twenty-sixth and forty-eighth come from the table.
INSTANTIATE_TEST_SUITE_P(Required, RefusedSuite,
                         ::testing::Values("SP Plug-ins Suite", "ADM Basic Suite", "AI Menu Suite",
                                           "AI Folders Suite", "AI Action Manager Suite",
                                           "SP Runtime Suite"));

TEST_F(Startup, AFailingCommandKeyCallEndsStartupWithItsCode) {
  host.failFunction(kAIMenuSuite, 27, kRefused);
  EXPECT_EQ(host.startup(), kRefused);
  EXPECT_EQ(host.pluginGlobals(), nullptr);
  // The timer is added after both menus, so an empty list shows that start-up stopped at the
  // failing call.
  EXPECT_EQ(host.timers().size(), 0u) << "no later step ran";
  ASSERT_EQ(host.alerts().size(), 1u) << "the framework reports the code";
  EXPECT_NE(host.alerts()[0].find("'NOPE'"), std::string::npos);
}

TEST_F(Startup, AnItemThatCouldNotBeAddedGetsTheCommandKeyCallWithANullItem) {
  // The last argument is the number of calls that still succeed before the failure begins.
  host.failFunction(kAIMenuSuite, 0, kRefused, 1); // the submenu item is made, the item is not
  // The failed insertion does not end start-up by itself. The empty handle is passed on to the
  // command key call, and it is that call's error which comes back, not the code planted above.
  EXPECT_EQ(host.startup(), kBadParameterErr) << "the host refuses the null item";
  EXPECT_EQ(host.pluginGlobals(), nullptr);
  EXPECT_EQ(host.callCount(kAIMenuSuite, 27), 1);
}

// String functions are called from inside wrapper objects, which have no return value for an
// error. The code still has to reach the host as the answer, with all suites given back.
TEST_F(Startup, AHostErrorInsideAWrapperEndsStartupWithItsCode) {
  host.failFunction(kAIUnicodeStringSuite, 0, kOutOfMemoryErr);
  EXPECT_EQ(host.startup(), kOutOfMemoryErr);
  EXPECT_EQ(host.pluginGlobals(), nullptr);
  for (const auto& suite : host.suiteNames()) EXPECT_EQ(host.heldCount(suite.first), 0) << suite.first;
}

TEST_F(Startup, AFailureWhileDeclaringKeysDeletesTheParameterTypeToo) {
  // Ten keys are declared and the eleventh fails, so the parameter type exists half filled at that
  // moment and has to be deleted on the way out.
  host.failFunction(kAIActionManagerSuite, 18, kRefused, 10);
  EXPECT_EQ(host.startup(), kRefused);
  EXPECT_EQ(host.liveCount("actionType"), 0u);
  EXPECT_TRUE(host.actionEvents().empty());
  // The same host is started a second time, so the first failure has to be lifted before the next
  // is set. This time all the keys are declared and the registration itself fails.
  host.clearFailures();
  host.clearAlerts();
  host.failFunction(kAIActionManagerSuite, 0, kRefused);
  EXPECT_EQ(host.startup(), kRefused);
  EXPECT_EQ(host.liveCount("actionType"), 0u);
}

TEST_F(Startup, AHostWithoutTheActionManagerStartsWithoutAnAction) {
  // The acquisition succeeds here but yields a null pointer. That is not the same as a refusal,
  // which ends start-up for this very suite in the parameterized test above.
  host.answerNullSuite(kAIActionManagerSuite);
  ASSERT_EQ(host.startup(), kNoErr);
  EXPECT_TRUE(host.actionEvents().empty());
  EXPECT_TRUE(host.findMenuItem("Edgeloft Print Finishing\u2026"));
  EXPECT_EQ(host.shutdown(), kNoErr);
}

using Messages = Started;

TEST_F(Messages, TimerAndNotifiersAnswerZeroWithoutAction) {
  ASSERT_EQ(host.startup(), kNoErr);
  // Start-up fills the log with its own calls. It is emptied so that the check at the end speaks
  // of the three messages alone.
  host.clearCallLog();
  EXPECT_EQ(host.goTimer(host.timers().at(0).handle), kNoErr);
  EXPECT_EQ(host.notify(kAIApplicationStartedNotifier), kNoErr);
  EXPECT_EQ(host.notify(kAIApplicationShutdownNotifier), kNoErr);
  EXPECT_TRUE(host.alerts().empty());
  EXPECT_TRUE(host.callLog().empty()) << "no host call for any of them";
}

TEST_F(Messages, AFailedHostCallShowsTheExceptionAlertAndAnswersItsCode) {
  ASSERT_EQ(host.startup(), kNoErr);
  host.freezeClock();
  host.failFunction(kAIMenuSuite, 12, kRefused); // disabling the command, with no document open
  auto edit = host.findMenuItem("Edgeloft Print Finishing\u2026");
  ASSERT_TRUE(edit);
  EXPECT_EQ(host.updateMenuItem(edit->handle), kRefused);
  ASSERT_EQ(host.alerts().size(), 2u)
      << "the exception, then the framework's report; the entry's is held back";
  // The line number and the leading folders are left open, because they change with edits and with
  // the build location. The code and the file name are fixed.
  std::regex exception("Exception: err=" + std::to_string(kRefused) +
                       ", line=[0-9]+, file='.*EdgeloftCommands\\.cpp'");
  EXPECT_TRUE(std::regex_match(host.alerts()[0], exception)) << host.alerts()[0];
  EXPECT_NE(host.alerts()[1].find("'NOPE'"), std::string::npos) << host.alerts()[1];
}

TEST_F(Messages, ShutdownReleasesEverySuiteInOrderAndLeavesNoHostObject) {
  ASSERT_EQ(host.startup(), kNoErr);
  std::vector<std::string> table(host.acquireLog().end() - 48, host.acquireLog().end());
  // The menu helper acquires and releases the menu suite twice during start-up.
  std::size_t released = host.releaseLog().size();
  // The number of earlier releases was noted just above, so the comparison covers what shutdown
  // itself releases.
  ASSERT_EQ(host.shutdown(), kNoErr);
  EXPECT_EQ(host.pluginGlobals(), nullptr);
  std::vector<std::string> order(host.releaseLog().begin() + static_cast<long>(released),
                                 host.releaseLog().end());
  std::vector<std::string> expected = host.acquireLog();
  // The menu suite is taken out of both lists because the helper acquired it more often than
  // shutdown releases it, and the lists could not match otherwise.
  expected.erase(std::remove(expected.begin(), expected.end(), "AI Menu Suite"), expected.end());
  order.erase(std::remove(order.begin(), order.end(), "AI Menu Suite"), order.end());
  // Suites are given back in the order in which they were acquired, not in reverse. Both lists run
  // from the access suite to the runtime suite.
  EXPECT_EQ(order, expected);
  EXPECT_EQ(order.front(), "SP Access Suite");
  EXPECT_EQ(order.back(), "SP Runtime Suite");
  for (const auto& suite : host.suiteNames()) EXPECT_EQ(host.heldCount(suite.first), 0) << suite.first;
  EXPECT_EQ(host.liveCount("string"), 0u);
  EXPECT_EQ(host.liveCount("filePath"), 0u);
  EXPECT_EQ(host.liveCount("numberFormat"), 0u);
}

TEST_F(Messages, ReloadRestoresThePluginAndItsSuites) {
  ASSERT_EQ(host.startup(), kNoErr);
  auto edit = host.findMenuItem("Edgeloft Print Finishing\u2026");
  ASSERT_TRUE(edit);
  // The address is remembered to prove that reload hands back the same object and does not build a
  // new one.
  void* object = host.pluginGlobals();
  EXPECT_EQ(host.unload(), kNoErr);
  // Unloading gives up the suites while the object stays alive, so reload has to acquire them
  // again before a message may use them.
  EXPECT_EQ(host.heldCount(kAIMenuSuite), 0);
  EXPECT_EQ(host.reload(), kNoErr);
  EXPECT_EQ(host.pluginGlobals(), object);
  EXPECT_EQ(host.heldCount(kAIMenuSuite), 1);
  // The object still knows its items: the command is disabled without a document.
  EXPECT_EQ(host.updateMenuItem(edit->handle), kNoErr);
  EXPECT_FALSE(host.findMenuItem("Edgeloft Print Finishing\u2026")->enabled);
  EXPECT_EQ(host.goTimer(host.timers().at(0).handle), kNoErr);
  EXPECT_EQ(host.shutdown(), kNoErr);
  EXPECT_EQ(host.heldCount(kAIMenuSuite), 0);
}

TEST_F(Messages, AReloadThatCannotAcquireEverySuiteLeavesThePluginUntouchedUntilOneCan) {
  ASSERT_EQ(host.startup(), kNoErr);
  auto edit = host.findMenuItem("Edgeloft Print Finishing\u2026");
  ASSERT_TRUE(edit);
  EXPECT_EQ(host.unload(), kNoErr);
  host.refuseSuite(kAIDocumentSuite);
  EXPECT_EQ(host.reload(), kSuiteNotFoundErr);
  host.clearCallLog();
  // The menu update would need the document suite: it does not reach the plug-in.
  EXPECT_EQ(host.updateMenuItem(edit->handle), kNoErr);
  EXPECT_TRUE(host.callLog().empty());
  EXPECT_TRUE(host.findMenuItem("Edgeloft Print Finishing\u2026")->enabled);

  // This also lifts the refusal set above, so the second attempt can complete and the same update
  // now disables the command.
  host.clearFailures();
  EXPECT_EQ(host.reload(), kNoErr);
  EXPECT_EQ(host.updateMenuItem(edit->handle), kNoErr);
  EXPECT_FALSE(host.findMenuItem("Edgeloft Print Finishing\u2026")->enabled) << "no document: disabled";
  EXPECT_EQ(host.shutdown(), kNoErr);
  for (const auto& suite : host.suiteNames()) EXPECT_EQ(host.heldCount(suite.first), 0) << suite.first;
}

} // namespace
