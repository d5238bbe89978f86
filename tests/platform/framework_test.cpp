// The plug-in framework in-process: PluginMain, suite acquisition, routing, error reports.
#include <gtest/gtest.h>

#include <stdexcept>

#include "ai/Error.h"
#include "edgehost/Host.h"
#include "framework/Plugin.h"

namespace {

// The framework creates the plug-in through AllocatePlugin, so a test cannot hand it state
// directly. This global carries the counts out and the wanted answers and failures in.
struct Counters {
  int alive = 0;
  int fixups = 0;
  int postStartups = 0;
  int notifies = 0;
  ASErr menuAnswer = kNoErr;
  bool shutdownThrows = false;
  bool reloadThrows = false;
  enum { None, HostError, Other } menuThrows = None;
} gCounters;

// A plug-in that counts its calls and fails on demand. The count of living objects shows whether
// the framework deleted it.
class TestPlugin : public Plugin {
 public:
  explicit TestPlugin(SPPluginRef ref) : Plugin(ref) {
    SetPluginName("Tester");
    ++gCounters.alive;
  }
  ~TestPlugin() override { --gCounters.alive; }
  ASErr ShutdownPlugin(SPInterfaceMessage* message) override {
    // The base class does its shutdown work first, so the exception arrives after that and tests
    // only how the error is passed on.
    ASErr error = Plugin::ShutdownPlugin(message);
    if (gCounters.shutdownThrows) throw ai::Error(kOutOfMemoryErr);
    return error;
  }
  ASErr PostStartupPlugin() override {
    ++gCounters.postStartups;
    return kNoErr;
  }
  ASErr Notify(AINotifierMessage*) override {
    ++gCounters.notifies;
    return kNoErr;
  }
  ASErr GoMenuItem(AIMenuMessage*) override {
    if (gCounters.menuThrows == Counters::HostError) throw ai::Error(kBadParameterErr);
    if (gCounters.menuThrows == Counters::Other) throw std::runtime_error("boom");
    return gCounters.menuAnswer;
  }
};

class Framework : public ::testing::Test {
 protected:
  void SetUp() override {
    // The counters outlive a test, so they are reset before the host can create a plug-in.
    gCounters = Counters();
    host.attachEntryPoint(PluginMain, "/opt/plugins/Tester.aip");
  }
  edgehost::Host host;
};

TEST_F(Framework, StartupAcquiresBasicSuitesGivesTheNameAndAddsItsNotifier) {
  ASSERT_EQ(host.startup(), kNoErr);
  EXPECT_EQ(gCounters.alive, 1);
  EXPECT_EQ(host.pluginName(), "Tester");
  std::vector<std::string> basics = {"SP Access Suite",  "SP Plug-ins Suite", "AI Notifier Suite",
                                     "AI Context Suite", "ADM Basic Suite",   "AI String Format Utils Suite"};
  EXPECT_EQ(host.acquireLog(), basics);
  ASSERT_EQ(host.notifiers().size(), 1u);
  EXPECT_EQ(host.notifiers()[0].name, "Tester App Started Notifier");
  EXPECT_EQ(host.notifiers()[0].type, kAIApplicationStartedNotifier);

  // One notification reaches both PostStartupPlugin and Notify, so each count goes up by one.
  EXPECT_EQ(host.notify(kAIApplicationStartedNotifier), kNoErr);
  EXPECT_EQ(gCounters.postStartups, 1);
  EXPECT_EQ(gCounters.notifies, 1);

  EXPECT_EQ(host.shutdown(), kNoErr);
  EXPECT_EQ(gCounters.alive, 0);
  EXPECT_EQ(host.pluginGlobals(), nullptr);
  EXPECT_EQ(host.releaseLog(), basics);
  for (const auto& name : basics) EXPECT_EQ(host.heldCount(name), 0) << name;
}

TEST_F(Framework, ARefusedSuiteEndsStartupWithTheHostCodeAndDeletesTheObject) {
  // This is the fifth of the six basic suites, so four are already held when startup fails.
  host.refuseSuite(kADMBasicSuite);
  EXPECT_EQ(host.startup(), kSuiteNotFoundErr);
  EXPECT_EQ(gCounters.alive, 0);
  EXPECT_EQ(host.pluginGlobals(), nullptr);
  // What was acquired before the refusal is given back.
  EXPECT_EQ(host.heldCount(kSPAccessSuiteName), 0);
  EXPECT_EQ(host.heldCount(kAINotifierSuite), 0);
}

TEST_F(Framework, ASuiteAnsweredWithoutATableIsNoFailure) {
  // The host answers success with a null table. That still counts as an acquisition and has to be
  // released, which the last check confirms.
  host.answerNullSuite(kAINotifierSuite);
  EXPECT_EQ(host.startup(), kNoErr);
  EXPECT_EQ(gCounters.alive, 1);
  EXPECT_TRUE(host.notifiers().empty()) << "no notifier suite, no notifier";
  EXPECT_EQ(host.shutdown(), kNoErr);
  EXPECT_EQ(host.heldCount(kAINotifierSuite), 0);
}

TEST_F(Framework, ErrorsAreReportedOnceWithinFiveSeconds) {
  // A frozen clock moves only through advanceClock, which makes the limit exact: at 4999 ms the
  // repeat is silent, at 5000 ms it is shown again. The silent report in between does not restart
  // the wait. The caller gets the error code each time; only the alert is held back.
  host.freezeClock();
  ASSERT_EQ(host.startup(), kNoErr);
  gCounters.menuAnswer = EDGE_FOURCC('A', 'B', 'C', 'D');
  EXPECT_EQ(host.goMenuItem(nullptr), EDGE_FOURCC('A', 'B', 'C', 'D'));
  ASSERT_EQ(host.alerts().size(), 1u);
  EXPECT_NE(host.alerts()[0].find("'ABCD'"), std::string::npos) << host.alerts()[0];
  host.advanceClock(4999);
  EXPECT_EQ(host.goMenuItem(nullptr), EDGE_FOURCC('A', 'B', 'C', 'D'));
  EXPECT_EQ(host.alerts().size(), 1u) << "the same code again within 5 seconds";
  host.advanceClock(1);
  EXPECT_EQ(host.goMenuItem(nullptr), EDGE_FOURCC('A', 'B', 'C', 'D'));
  EXPECT_EQ(host.alerts().size(), 2u);
  gCounters.menuAnswer = EDGE_FOURCC('E', 'F', 'G', 'H');
  EXPECT_EQ(host.goMenuItem(nullptr), EDGE_FOURCC('E', 'F', 'G', 'H'));
  EXPECT_EQ(host.alerts().size(), 3u) << "another code";
  // This code means that the plug-in did not handle the message, so it becomes kNoErr and raises
  // no alert.
  gCounters.menuAnswer = kUnhandledMsgErr;
  EXPECT_EQ(host.goMenuItem(nullptr), kNoErr);
  EXPECT_EQ(host.alerts().size(), 3u);
}

TEST_F(Framework, NoExceptionLeavesTheEntryPoint) {
  ASSERT_EQ(host.startup(), kNoErr);
  // An ai::Error keeps its own code on the way out, while any other exception, having none,
  // becomes kCantHappenErr.
  gCounters.menuThrows = Counters::HostError;
  EXPECT_EQ(host.goMenuItem(nullptr), kBadParameterErr);
  gCounters.menuThrows = Counters::Other;
  EXPECT_EQ(host.goMenuItem(nullptr), kCantHappenErr);
}

TEST_F(Framework, ShutdownAndReloadAnswerCodesInsteadOfExceptions) {
  ASSERT_EQ(host.startup(), kNoErr);
  // The failed reload leaves the plug-in object in place, so the shutdown that follows still has
  // something to delete.
  gCounters.reloadThrows = true;
  EXPECT_EQ(host.reload(), kCantHappenErr);
  gCounters.shutdownThrows = true;
  EXPECT_EQ(host.shutdown(), kOutOfMemoryErr);
  EXPECT_EQ(gCounters.alive, 0) << "the object is deleted all the same";
  EXPECT_EQ(host.pluginGlobals(), nullptr);
  EXPECT_EQ(host.heldCount(kADMBasicSuite), 0);
}

TEST_F(Framework, UnhandledMessagesAnswerZero) {
  ASSERT_EQ(host.startup(), kNoErr);
  EXPECT_EQ(host.updateMenuItem(nullptr), kNoErr);
  EXPECT_EQ(host.goTimer(nullptr), kNoErr);
  EXPECT_EQ(host.doAction(nullptr), kNoErr);
  // Neither the caller nor the selector is one the framework knows, and even so the answer is zero
  // and no alert appears.
  SPMessageData odd{};
  EXPECT_EQ(host.send("Some Caller", "Some Selector", &odd), kNoErr);
  EXPECT_TRUE(host.alerts().empty());
}

TEST_F(Framework, ReloadFixesTheObjectUpAndAcquiresTheSuitesAgain) {
  ASSERT_EQ(host.startup(), kNoErr);
  // Unloading gives the suites back but keeps the object; reloading takes them again and calls
  // FixupReload once instead of allocating a second plug-in.
  EXPECT_EQ(host.unload(), kNoErr);
  EXPECT_EQ(host.heldCount(kSPPluginsSuite), 0);
  EXPECT_EQ(host.reload(), kNoErr);
  EXPECT_EQ(gCounters.fixups, 1);
  EXPECT_EQ(host.heldCount(kSPPluginsSuite), 1);
  EXPECT_EQ(host.notify(kAIApplicationStartedNotifier), kNoErr);
  EXPECT_EQ(gCounters.notifies, 1) << "still the same plug-in object";
  EXPECT_EQ(host.shutdown(), kNoErr);
  EXPECT_EQ(gCounters.alive, 0);
}

} // namespace

// This function and FixupReload stand outside the unnamed namespace because the framework calls
// them by name, which needs external linkage.
Plugin* AllocatePlugin(SPPluginRef ref) {
  return new TestPlugin(ref);
}

void FixupReload(Plugin*) {
  // Counted before the throw, so a failing call is counted too.
  ++gCounters.fixups;
  if (gCounters.reloadThrows) throw std::runtime_error("cannot fix up");
}
