// The host executable's menu command options: preferences kept between runs, the menu item as a
// menu bar offers it, and the step a menu run records.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "host_app_support.h"

namespace {

using hostapptest::Result;
using hostapptest::Sample;

const char* kFinishItem = "Edgeloft Print Finishing…";

Result RunHost(const std::string& args) {
  return hostapptest::RunHost("-q " + args + " '" + EDGELOFT_BUNDLE_PATH + "'");
}

class MenuApp : public hostapptest::ScratchFolderTest {
 protected:
  MenuApp() : ScratchFolderTest("edgehost-menu-") {}
  std::string Read(const std::string& name) {
    std::ifstream in(Out(name));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

} // namespace

TEST_F(MenuApp, PreferencesPersistInTheirFileAndTheCommandLineSeedsThem) {
  const std::string prefs = " --prefs '" + Out("prefs.txt") + "'";
  Result r = RunHost(prefs + " --pref rulerType=int:2 --pref 'TELVAR_Edgeloft/Note=string:two\\nlines'" +
                     " --pref TELVAR_Edgeloft/Scale=real:0.1");
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string saved = Read("prefs.txt");
  EXPECT_NE(saved.find("\nrulerType=int:2\n"), std::string::npos) << saved;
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
  const Case cases[] = {
      {"rulerType", "expected [PREFIX/]KEY=TYPE:VALUE"},
      {"rulerType=2", "expected [PREFIX/]KEY=TYPE:VALUE"},
      {"TELVAR_Edgeloft/=int:2", "a preference needs a key"},
      {"rulerType=long:2", "unknown type \"long\""},
      {"rulerType=int:2.5", "int takes a whole number"},
      {"Scale=real:2,5", "real takes a number with a decimal point"},
      {"Scale=real:inf", "real takes a number with a decimal point"},
      {"On=bool:yes", "bool takes true or false"},
      {"Text=string:a\\q", "unknown escape \\q"},
  };
  for (const Case& c : cases) {
    Result r = RunHost("--pref '" + c.pref + "'");
    EXPECT_EQ(r.status, 2) << c.pref << "\n" << r.output;
    EXPECT_NE(r.output.find("--pref " + c.pref + ": " + c.says), std::string::npos) << r.output;
  }
  std::ofstream(Out("prefs.txt")) << "# kept\nrulerType=int:2\nScale=real:x\n";
  Result r = RunHost("--prefs '" + Out("prefs.txt") + "'");
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find(Out("prefs.txt") + ":3: real takes a number"), std::string::npos) << r.output;
  EXPECT_EQ(Read("prefs.txt"), "# kept\nrulerType=int:2\nScale=real:x\n");
}

TEST_F(MenuApp, TheCommandIsDisabledWithoutADocumentAndAMenuDoesNotChooseIt) {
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
