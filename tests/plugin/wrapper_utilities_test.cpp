// In-process: the message wrapper's answers and alerts, the assertion reporter, the host
// utilities and the plug-ins submenu helper, over the host's suites.
#include <functional>
#include <stdexcept>

#include "AIException.h"
#include "AdobeUtils.h"
#include "Edgeloft.h"
#include "EdgeloftSuites.h"
#include "SDKPluginsMenuHelper.h"
#include "TELVAR_Assert.h"
#include "edgetest/InProcessHost.h"

namespace {

using edgetest::InProcessHost;

// The handler is replaced, while the message wrapper around it is the real one. A test picks what
// the handler throws or returns and then looks at what Message makes of it.
class ThrowingEdgeloft : public telvar::plugin::Edgeloft {
 public:
  using Edgeloft::Edgeloft;
  ASErr GoMenuItem(AIMenuMessage*) override {
    handler();
    return answer;
  }
  // The default does nothing, but it has to be there: calling an empty std::function throws, and
  // the wrapper would turn that into an error code in tests that set just the answer.
  std::function<void()> handler = [] {};
  ASErr answer = kNoErr;
};

using MessageWrapper = InProcessHost;

// One row gives what the handler throws, the code Message must answer and the exact sequence of
// alerts. An empty list means that no alert may appear.
struct WrapperCase {
  const char* what;
  std::function<void()> raise;
  ASErr answer;
  std::vector<std::string> alerts; // "*X" means: contains X
};

TEST_F(MessageWrapper, TurnsEveryExceptionIntoACodeWithTheRightAlerts) {
  const std::string framework = "*could not complete";
  std::vector<WrapperCase> cases = {
      {"host exception",
       [] { throw telvar_aip::AIException(ai::Error(5), "a", 12); },
       5,
       {"Exception: err=5, line=12, file='a'", framework + " the operation: error 5."}},
      {"ai::Error PARM", [] { throw ai::Error(kBadParameterErr); }, kBadParameterErr, {"*'PARM'"}},
      {"assertion", [] { throw telvar_fl::AssertFailureException(); }, kCantHappenErr, {"*'CANT'"}},
      {"unknown", [] { throw std::runtime_error("?"); }, kCantHappenErr, {"*'CANT'"}},
      {"unknown of no class", [] { throw 42; }, kCantHappenErr, {"*'CANT'"}},
      {"nothing", [] {}, kNoErr, {}},
  };
  host.freezeClock();
  for (const WrapperCase& c : cases) {
    // Alerts pile up in the host, so they are dropped before each case to make the count below
    // belong to that case.
    host.clearAlerts();
    ThrowingEdgeloft plugin(host.pluginRef());
    plugin.handler = c.raise;
    AIMenuMessage message{};
    message.d.self = host.pluginRef();
    // Arrays are used so that Message receives writable copies, which string literals would not
    // be.
    char caller[] = kCallerAIMenu, selector[] = kSelectorAIGoMenuItem;
    EXPECT_EQ(plugin.Message(caller, selector, &message), c.answer) << c.what;
    // The sizes have to agree before the loop, which uses one index for both lists.
    ASSERT_EQ(host.alerts().size(), c.alerts.size()) << c.what;
    for (std::size_t i = 0; i < c.alerts.size(); ++i) {
      if (c.alerts[i][0] == '*') {
        EXPECT_NE(host.alerts()[i].find(c.alerts[i].substr(1)), std::string::npos)
            << c.what << ": " << host.alerts()[i];
      } else {
        EXPECT_EQ(host.alerts()[i], c.alerts[i]) << c.what;
      }
    }
    EXPECT_EQ(sPluginRef, host.pluginRef()) << "the wrapper stores the message's reference";
  }
}

TEST_F(MessageWrapper, AnswersOfTheHandlerPassOrTurnIntoZero) {
  ThrowingEdgeloft plugin(host.pluginRef());
  AIMenuMessage message{};
  char caller[] = kCallerAIMenu, selector[] = kSelectorAIGoMenuItem;
  // An unhandled message is not an error for the host: the answer becomes zero and no alert is
  // shown. The second code is passed on and reported, so one alert is the total for both calls.
  plugin.answer = kUnhandledMsgErr;
  EXPECT_EQ(plugin.Message(caller, selector, &message), kNoErr);
  plugin.answer = EDGE_FOURCC('X', 'Y', 'Z', 'W');
  EXPECT_EQ(plugin.Message(caller, selector, &message), EDGE_FOURCC('X', 'Y', 'Z', 'W'));
  EXPECT_EQ(host.alerts().size(), 1u);
}

TEST_F(MessageWrapper, StartupInstallsTheAssertionReporterThatShowsAHostAlert) {
  // The reporter is a static pointer that outlives a single test. Clearing it first means that a
  // pointer found later was installed by this start-up.
  telvar_fl::AssertHandler::m_pInstance = nullptr;
  sSPBasic = host.basicSuite();
  ThrowingEdgeloft plugin(host.pluginRef());
  SPInterfaceMessage message{};
  message.d.self = host.pluginRef();
  message.d.basic = host.basicSuite();
  EXPECT_EQ(plugin.StartupPlugin(&message), kNoErr);
  ASSERT_NE(telvar_fl::AssertHandler::m_pInstance, nullptr);
  telvar_fl::AssertHandler::m_pInstance->Report("the grommets do not fit");
  // This guards the next line, since back() on an empty list is undefined.
  ASSERT_FALSE(host.alerts().empty());
  EXPECT_EQ(host.alerts().back(), "the grommets do not fit");
}

using Reload = InProcessHost;

TEST_F(Reload, KeepsTheObjectsHandlesAndEmptiesItsStringTable) {
  telvar::plugin::Edgeloft plugin(host.pluginRef());
  SPInterfaceMessage message{};
  message.d.self = host.pluginRef();
  message.d.basic = host.basicSuite();
  // The table is filled first so that the reload has something to empty. The same lookup gives
  // "Edgeloft" before and the key "plugin_name" afterwards, because a missing entry is answered
  // with its key.
  plugin.LoadStrings(&message.d);
  ASSERT_EQ(plugin.getString("plugin_name").as_UTF8(), "Edgeloft");
  // These handles are invented numbers. They serve for comparison alone and must not reach a host
  // call that would use them.
  plugin.editMenuItem = reinterpret_cast<AIMenuItemHandle>(0x10);
  plugin.helpMenuItem = reinterpret_cast<AIMenuItemHandle>(0x20);
  plugin.shutdownNotifier = reinterpret_cast<AINotifierHandle>(0x30);
  plugin.qtArgumentCount = 3;

  FixupReload(&plugin);
  EXPECT_EQ(plugin.getString("plugin_name").as_UTF8(), "plugin_name")
      << "an empty table, filled again at the next command";
  EXPECT_EQ(plugin.editMenuItem, reinterpret_cast<AIMenuItemHandle>(0x10));
  EXPECT_EQ(plugin.helpMenuItem, reinterpret_cast<AIMenuItemHandle>(0x20));
  EXPECT_EQ(plugin.shutdownNotifier, reinterpret_cast<AINotifierHandle>(0x30));
  EXPECT_EQ(plugin.qtArgumentCount, 3);
  EXPECT_EQ(plugin.qtApplication, nullptr);
  EXPECT_EQ(plugin.GetPluginRef(), host.pluginRef());
  EXPECT_STREQ(plugin.GetPluginName(), "Edgeloft");
  // Its handlers still answer through the base class.
  Plugin* base = &plugin;
  // Calling through the base pointer uses virtual dispatch, so this shows that the object still
  // reaches its own handlers after the reload. The item 0x99 is not the stored 0x10, so the
  // handler returns without doing anything.
  AIMenuMessage menu{};
  menu.menuItem = reinterpret_cast<AIMenuItemHandle>(0x99);
  EXPECT_EQ(base->UpdateMenuItem(&menu), kNoErr) << "not the edit item: nothing to do";
}

using HostUtilities = InProcessHost;

TEST_F(HostUtilities, LocaleFromTheHostsLocaleName) {
  // A name is split only when it has five characters: the first two are the language and the last
  // two the country, whatever stands between them, so "enXUS" gives en and US. An empty name means
  // English, and the other lengths tried leave both parts empty.
  struct Case {
    const char* name;
    const char* language;
    const char* country;
  } cases[] = {
      {"", "en", ""}, {"de_CH", "de", "CH"}, {"enXUS", "en", "US"}, {"de", "", ""}, {"zh_Hant", "", ""},
  };
  for (const Case& c : cases) {
    host.setLocale(c.name);
    telvar::locale::Locale locale = telvar::plugin::SDKUtil::GetLocale(nullptr);
    EXPECT_EQ(locale.language, c.language) << c.name;
    EXPECT_EQ(locale.country, c.country) << c.name;
    EXPECT_EQ(locale.variant, "") << c.name;
  }
  host.setLocaleID(kAIInvalidLocaleID);
  EXPECT_EQ(telvar::plugin::SDKUtil::GetLocale(nullptr).language, "en");
}

TEST_F(HostUtilities, PathIsTheFolderThatHoldsTheBundle) {
  std::string bundle = edgetest::BundlePath();
  // Adding 1 to the position keeps the final slash, so a file name can be appended directly. With
  // the reference set below, the folder is "/Applications/Host/Plug-ins/".
  EXPECT_EQ(telvar::plugin::SDKUtil::GetPath(nullptr), bundle.substr(0, bundle.rfind('/') + 1));
  host.setPluginFileReference("/Applications/Host/Plug-ins/Edgeloft.aip");
  EXPECT_EQ(telvar::plugin::SDKUtil::GetPath(nullptr), "/Applications/Host/Plug-ins/");
  // A failing lookup is not thrown on to the caller. It gives an empty path, and so does a missing
  // plug-in reference, so callers have to check for that.
  host.failFunction(kSPPluginsSuite, 8, kCantHappenErr);
  EXPECT_EQ(telvar::plugin::SDKUtil::GetPath(nullptr), "");
  host.clearFailures();
  sPluginRef = nullptr;
  EXPECT_EQ(telvar::plugin::SDKUtil::GetPath(nullptr), "");
  EXPECT_EQ(host.liveCount("filePath"), 0u);
}

TEST_F(HostUtilities, NumbersInTheHostsNumberFormat) {
  using telvar::plugin::SDKUtil;
  EXPECT_EQ(SDKUtil::DoubleToString(2.5, 3), "2.500");
  EXPECT_EQ(SDKUtil::StringToDouble("63.5"), 63.5);
  host.setLocale("de_DE");
  // Text follows the host's language in both directions: 2.5 is written with a comma under the
  // German locale, and "2,25" is read back as 2.25.
  EXPECT_EQ(SDKUtil::DoubleToString(2.5, 3), "2,500");
  EXPECT_EQ(SDKUtil::StringToDouble("2,25"), 2.25);
  EXPECT_EQ(SDKUtil::StringToDouble("abc"), 0.0) << "the host rejects it";
  EXPECT_EQ(SDKUtil::StringToDouble(""), 0.0);
  // The counts are taken after a rejected text and an empty one as well, so the format and string
  // objects have to be released on those paths too.
  EXPECT_EQ(host.liveCount("numberFormat"), 0u);
  EXPECT_EQ(host.liveCount("string"), 0u);

  // The suite pointer is a global that the utilities use, so it is put aside and restored at the
  // end. The checks in between do not stop the test, so the restoring line is reached even when
  // one of them fails.
  AIStringFormatUtilsSuite* formats = sAIStringFormatUtils;
  sAIStringFormatUtils = nullptr;
  EXPECT_EQ(SDKUtil::DoubleToString(2.5, 3), "");
  EXPECT_EQ(SDKUtil::StringToDouble("2,5"), 0.0);
  // The host is still set to German here. The answer is English because the name cannot be asked
  // for without the suite.
  EXPECT_EQ(SDKUtil::GetLocale(nullptr).language, "en");
  sAIStringFormatUtils = formats;
}

using PluginsMenuHelper = InProcessHost;

TEST_F(PluginsMenuHelper, MakesTheSubmenuOnceAndAddsItemsToIt) {
  SPInterfaceMessage message{};
  message.d.self = host.pluginRef();
  message.d.basic = host.basicSuite();
  // The third name differs from the second in case alone, which is enough to get a submenu of its
  // own.
  char edit[] = "Edit", group[] = "TELVARPluginsEdit", other[] = "telvarpluginsedit";
  AIMenuItemHandle first = nullptr, second = nullptr, third = nullptr;
  SDKPluginsMenuHelper helper;
  EXPECT_EQ(helper.AddPluginsMenuItem(&message, edit, group, ai::UnicodeString("Ardeno Plug-ins"),
                                      ai::UnicodeString("One"), &first),
            kNoErr);
  EXPECT_EQ(helper.AddPluginsMenuItem(&message, edit, group, ai::UnicodeString("Ardeno Plug-ins"),
                                      ai::UnicodeString("Two"), &second),
            kNoErr);
  EXPECT_NE(first, nullptr);
  EXPECT_NE(second, nullptr);
  auto groups = host.menuGroups();
  ASSERT_EQ(groups.size(), 3u) << "one submenu for both items";
  EXPECT_EQ(host.findMenuItem("Two")->group, "TELVARPluginsEdit");
  int submenus = 0;
  // The comparison adds 1 for each match, so the sum is the number of items that carry the
  // submenu's title.
  for (const auto& item : host.menuItems()) submenus += item.title == "Ardeno Plug-ins";
  EXPECT_EQ(submenus, 1);
  EXPECT_EQ(helper.AddPluginsMenuItem(&message, edit, other, ai::UnicodeString("x"),
                                      ai::UnicodeString("Three"), &third),
            kNoErr);
  EXPECT_EQ(host.menuGroups().size(), 4u) << "names are compared exactly";
  EXPECT_EQ(host.heldCount(kAIMenuSuite), 1) << "only the plug-in table's acquisition is left";
}

TEST_F(PluginsMenuHelper, AFailureLeavesTheCallersHandleAndReleasesTheSuite) {
  SPInterfaceMessage message{};
  message.d.self = host.pluginRef();
  message.d.basic = host.basicSuite();
  char help[] = "Help Menu", group[] = "TELVARPluginsHelp";
  // The handle starts with a recognizable value, which shows that the helper writes to it on
  // success alone. A caller must not take a non-null handle as proof that the item was added.
  AIMenuItemHandle item = reinterpret_cast<AIMenuItemHandle>(0x5);
  const ASErr code = EDGE_FOURCC('F', 'A', 'I', 'L');
  host.failFunction(kAIMenuSuite, 0, code, 1); // the submenu is made, the item is not
  SDKPluginsMenuHelper helper;
  EXPECT_EQ(helper.AddPluginsMenuItem(&message, help, group, ai::UnicodeString("Help"),
                                      ai::UnicodeString("Item"), &item),
            code);
  EXPECT_EQ(item, reinterpret_cast<AIMenuItemHandle>(0x5));
  EXPECT_EQ(host.menuGroups().size(), 3u) << "the submenu made stays";
  EXPECT_EQ(host.heldCount(kAIMenuSuite), 1);

  // A refusal and a null suite are answered differently: the refusal returns the host's code,
  // while the null suite counts as success with nothing added. In both cases the caller's handle
  // stays as it was.
  host.refuseSuite(kAIMenuSuite);
  EXPECT_EQ(helper.AddPluginsMenuItem(&message, help, group, ai::UnicodeString("Help"),
                                      ai::UnicodeString("Item"), &item),
            kSuiteNotFoundErr);
  // The refusal has to be lifted first, or the acquisition would fail before the null suite could
  // be handed out.
  host.clearFailures();
  host.answerNullSuite(kAIMenuSuite);
  EXPECT_EQ(helper.AddPluginsMenuItem(&message, help, group, ai::UnicodeString("Help"),
                                      ai::UnicodeString("Item"), &item),
            kNoErr);
  EXPECT_EQ(item, reinterpret_cast<AIMenuItemHandle>(0x5)) << "no suite: nothing added";
  // The one acquisition left belongs to the plug-in's table, so the helper kept none of its own
  // after the failed, the refused and the null attempt.
  EXPECT_EQ(host.heldCount(kAIMenuSuite), 1);
}

} // namespace
