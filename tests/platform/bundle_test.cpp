// The real bundle, loaded with dlopen through the host.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "edgehost/Host.h"

namespace {

// Follows one full life of the bundle and compares the host's log of acquired suites with its log
// of released ones.
TEST(Bundle, LoadsStartsAndShutsDownReleasingEverySuiteInOrder) {
  edgehost::Host host;
  host.loadBundle(EDGELOFT_BUNDLE_PATH);
  EXPECT_EQ(host.bundlePath(), std::string(EDGELOFT_BUNDLE_PATH));
  ASSERT_EQ(host.startup(), kNoErr);
  EXPECT_NE(host.pluginGlobals(), nullptr);
  EXPECT_EQ(host.pluginName(), "Edgeloft");
  // Six basic suites, then the plug-in's 42; the menus acquire the menu suite again for a while.
  ASSERT_GE(host.acquireLog().size(), 48u);
  // Positions 0 to 5 are the basic suites, 6 is the first of the plug-in's table and 47 its last.
  // Later entries are repeats and are cut off.
  std::vector<std::string> tables(host.acquireLog().begin(), host.acquireLog().begin() + 48);
  EXPECT_EQ(tables[0], "SP Access Suite");
  EXPECT_EQ(tables[6], "AI Menu Suite");
  EXPECT_EQ(tables[47], "SP Runtime Suite");
  std::size_t releasedBefore = host.releaseLog().size();
  ASSERT_EQ(host.shutdown(), kNoErr);
  EXPECT_EQ(host.pluginGlobals(), nullptr);
  // Only releases made during shutdown count here, because the menu suite's temporary use is
  // logged earlier. They are expected in the order of acquisition, not reversed.
  std::vector<std::string> released(host.releaseLog().begin() + static_cast<long>(releasedBefore),
                                    host.releaseLog().end());
  EXPECT_EQ(released, tables);
  for (const auto& suite : host.suiteNames()) EXPECT_EQ(host.heldCount(suite.first), 0) << suite.first;
  EXPECT_TRUE(host.unexpectedCalls().empty());
}

TEST(Bundle, EveryRequiredSuiteRefusedEndsStartup) {
  edgehost::Host host;
  host.loadBundle(EDGELOFT_BUNDLE_PATH);
  // Refusing the last entry means the suites before it are already held, so the zero counts below
  // prove that a late failure gives them back.
  host.refuseSuite("SP Runtime Suite"); // the last of the table, called by no code
  EXPECT_EQ(host.startup(), kSuiteNotFoundErr);
  EXPECT_EQ(host.pluginGlobals(), nullptr);
  for (const auto& suite : host.suiteNames()) EXPECT_EQ(host.heldCount(suite.first), 0) << suite.first;
}

TEST(Bundle, ExportsOnlyItsEntryPoint) {
  // nm lists the dynamic symbols the binary defines, and awk keeps the third column, the name.
  // Comparing the whole output makes one extra export fail the test.
  std::string command = std::string("nm -D --defined-only '") + EDGELOFT_BUNDLE_PATH +
                        "/Contents/MacOS/Edgeloft' | awk '{print $3}'";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  ::pclose(pipe);
  EXPECT_EQ(output, "PluginMain\n");
}

TEST(Bundle, HostExecutableAnswersUsageAndLoadErrors) {
  // The arguments go to the shell as they are, so callers quote paths themselves. std::system
  // returns a wait status, from which WEXITSTATUS takes the exit code.
  auto run = [](const std::string& args) {
    std::string command = std::string("'") + EDGELOFT_HOST_APP + "' " + args + " >/dev/null 2>&1";
    int status = std::system(command.c_str());
    return WEXITSTATUS(status);
  };
  // The codes expected are 0 for success, 2 for wrong usage or an unknown menu item, and 3 for a
  // bundle that cannot be loaded.
  EXPECT_EQ(run("--help"), 0);
  EXPECT_EQ(run(""), 2);
  EXPECT_EQ(run("--bogus x"), 2);
  EXPECT_EQ(run("/no/such/Thing.aip"), 3);
  EXPECT_EQ(run(std::string("'") + EDGELOFT_BUNDLE_PATH + "'"), 0);
  EXPECT_EQ(run(std::string("--menu 'No such item' '") + EDGELOFT_BUNDLE_PATH + "'"), 2);
}

TEST(Bundle, HostExecutableListsWhatThePluginRegistered) {
  // Error output is merged into the pipe, so the search for "unexpected call" at the end covers
  // both streams.
  std::string command = std::string("'") + EDGELOFT_HOST_APP + "' --timer 'Dialog Close Timer' '" +
                        EDGELOFT_BUNDLE_PATH + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  EXPECT_EQ(WEXITSTATUS(::pclose(pipe)), 0) << output;
  // Each text may stand anywhere in the output; their order is not checked.
  for (const char* line : {
           "menu item: \"Edgeloft Print Finishing\u2026\" in TELVARPluginsEdit, enabled, key U (modifiers "
           "2)\n",
           "menu item: \"Edgeloft Help\u2026\" in TELVARPluginsHelp, enabled\n",
           "notifier: \"Edgeloft AI Application Shutdown Notifier\" for AI Application Shutdown Notifier\n",
           "timer: \"Dialog Close Timer\" every 60 ticks\n",
           "action: TELVAR_Edgeloft \"Edgeloft\" version 1, 44 parameter keys\n",
           "  key 0xAAAAAAD5 real \"Scale: \"\n",
           "timer Dialog Close Timer: 0\n",
       })
    EXPECT_NE(output.find(line), std::string::npos) << line << "\n---\n" << output;
  EXPECT_EQ(output.find("unexpected call"), std::string::npos) << output;
}

} // namespace
