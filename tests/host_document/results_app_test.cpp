// What the host executable writes after a run: nothing after a failed one, never a result over a
// file it reads or over another result, and no part of a picture that could not be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host_app_support.h"

namespace fs = std::filesystem;

namespace {

using hostapptest::Result;
using hostapptest::Sample;

std::string Bundle() {
  return std::string(" '") + EDGELOFT_BUNDLE_PATH + "'";
}

Result RunHost(const std::string& args) {
  return hostapptest::RunHost("-q " + args + Bundle());
}

// The same, under a file size limit of `blocks` (of 512 bytes, as sh counts them).
Result RunHostWithFileLimit(int blocks, const std::string& args) {
  return hostapptest::RunShell("ulimit -f " + std::to_string(blocks) + "; '" + EDGELOFT_HOST_APP + "' -q " +
                               args + Bundle() + " 2>&1");
}

class Results : public hostapptest::ScratchFolderTest {
 protected:
  Results() : ScratchFolderTest("edgehost-results-") {}
  // The poster as the user's own file in the scratch folder.
  std::string UsersPoster() {
    fs::copy_file(Sample("poster.xml"), Out("poster.xml"));
    return Out("poster.xml");
  }
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

bool Says(const Result& r, const std::string& text) {
  return r.output.find(text) != std::string::npos;
}

} // namespace

TEST_F(Results, AFailedRunWritesNothingAndSaysSo) {
  const std::string poster = UsersPoster();
  const std::string before = Read("poster.xml");
  // The sixth path made fails: the finishing layer and the grown crop box are in the document.
  Result r = RunHost("--open '" + poster + "' --params '" + Sample("finishing.params") +
                     "' --finish --fail-call 'AI Path Suite#4+5' --save '" + poster + "' --png '" +
                     Out("poster.png") + "' --pdf '" + Out("poster.pdf") + "'");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_TRUE(Says(r, "finishing: 1128353364 ('CANT')")) << r.output;
  EXPECT_TRUE(Says(r, "crop box -9, -9 to 621, 801")) << r.output;
  EXPECT_TRUE(Says(r, "the run failed: nothing is written")) << r.output;
  EXPECT_FALSE(Says(r, "saved ")) << r.output;
  EXPECT_FALSE(Says(r, "rendered ")) << r.output;
  EXPECT_EQ(Read("poster.xml"), before);
  EXPECT_EQ(Files(), std::vector<std::string>{"poster.xml"});
}

TEST_F(Results, AResultOverAFileTheRunReadsOrOverAnotherResultIsRefusedBeforeItRuns) {
  const std::string poster = UsersPoster();
  const std::string before = Read("poster.xml");
  fs::copy_file(Sample("finishing.params"), Out("finishing.params"));
  fs::create_symlink(poster, Out("link.xml"));
  struct Case {
    std::string options;
    std::string reason;
  };
  const Case cases[] = {
      {"--png '" + poster + "'", "--png " + poster + " would write over the file of --open"},
      {"--pdf '" + Out("link.xml") + "'", "would write over the file of --open"},
      {"--png '" + Out("picture") + "' --pdf '" + Out("./picture") + "'",
       "--png and --pdf name the same file"},
      {"--save '" + Out("finishing.params") + "'", "would write over the file of --params"},
      {"--record --save-steps '" + Out("poster.png") + "' --png '" + Out("poster.png") + "'",
       "--png and --save-steps name the same file"},
  };
  for (const Case& c : cases) {
    Result r =
        RunHost("--open '" + poster + "' --params '" + Out("finishing.params") + "' --finish " + c.options);
    EXPECT_EQ(r.status, 2) << c.options << "\n" << r.output;
    EXPECT_TRUE(Says(r, c.reason)) << c.options << "\n" << r.output;
    EXPECT_FALSE(Says(r, "finishing:")) << r.output;
  }
  EXPECT_EQ(Read("poster.xml"), before);
  EXPECT_EQ(Files(), (std::vector<std::string>{"finishing.params", "link.xml", "poster.xml"}));

  // Saving the finished document over the file it came from is what --save is for.
  Result saved = RunHost("--open '" + poster + "' --params '" + Out("finishing.params") +
                         "' --finish --save '" + Out("link.xml") + "'");
  EXPECT_EQ(saved.status, 0) << saved.output;
  EXPECT_NE(Read("poster.xml"), before);
}

TEST_F(Results, AFolderGivenAsParameterFileIsRefused) {
  Result r = RunHost("--open '" + Sample("poster.xml") + "' --params '" + dir_.string() + "' --finish");
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_TRUE(Says(r, "is a folder")) << r.output;
}

TEST_F(Results, APictureThatCannotBeWrittenFailsAndLeavesNoPartOfIt) {
  for (const char* option : {"--png", "--pdf"}) {
    SCOPED_TRACE(option);
    Result full = RunHost("--open '" + Sample("poster.xml") + "' " + option + " /dev/full");
    EXPECT_EQ(full.status, 1) << full.output;
    EXPECT_TRUE(Says(full, "cannot write /dev/full: No space left on device")) << full.output;
    EXPECT_FALSE(Says(full, "rendered")) << full.output;

    // Past the file size limit: the old picture stays whole and no part of the new one is left.
    std::ofstream(Out("picture")) << "the old picture";
    Result limited = RunHostWithFileLimit(
        1, "--open '" + Sample("poster.xml") + "' " + option + " '" + Out("picture") + "'");
    EXPECT_EQ(limited.status, 1) << limited.output;
    EXPECT_TRUE(Says(limited, "cannot write " + Out("picture") + ": File too large")) << limited.output;
    EXPECT_EQ(Read("picture"), "the old picture");
    EXPECT_EQ(Files(), std::vector<std::string>{"picture"});
  }
}
