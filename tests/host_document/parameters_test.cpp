// The host executable's parameter files: names to the action's keys, units, and clear errors.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "DocumentCommands.h"

using edgehost::app::ReadParameters;

namespace {

// ctest runs these tests as separate processes at the same time, and other builds may
// run them too: each test writes a file of its own, named after the process and the test.
std::string WriteFile(const std::string& text) {
  // current_test_info() is null unless a test is running, so this helper can be called from a
  // test's body but not while a global is initialized.
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // Each call within one test gives the same path, so a second call replaces the first file. A
  // loop must be done with one file before it writes the next.
  auto path = std::filesystem::temp_directory_path() /
              ("edgehost-params-" + std::to_string(::getpid()) + "-" + test->name() + ".txt");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before a reader opens it.
  std::ofstream(path) << text;
  return path.string();
}

// The index counts up from the first key, so 43 looks up 0xAAAAAAD5. A missing key is recorded as
// a failure and answered with a zeroed value, so the test goes on to its other checks instead of
// reading through null.
const edgehost::ActionValue& At(const edgehost::ActionValueBlock& b, uint32_t index) {
  const edgehost::ActionValue* v = b.find(0xAAAAAAAA + index);
  EXPECT_TRUE(v) << index;
  static edgehost::ActionValue none{};
  return v ? *v : none;
}

} // namespace

TEST(HostParameters, NamesMapToTheActionKeysWithTheirTypes) {
  std::string file = WriteFile(
      "# comment\n"
      "bleed_add_top = true   # trailing comment\n"
      "bleed_top_offset = 0.125in\n"
      "bleed_left_offset = 3mm\n"
      "bleed_right_offset = 1cm\n"
      "bleed_bottom_offset = 9\n"
      "\n"
      "bleed_fill_style = 2\n"
      "grommet_top_number = 7\n"
      "grommet_reverse = no\n"
      "scale = 2.5\n");
  // Settings take the same name = value form as the lines of a file, with or without spaces around
  // the sign.
  auto b = ReadParameters({file}, {"bleed_add_top=false", "bleed_fill_color_3 = 1"});
  EXPECT_EQ(At(b, 0).type, actionTypeBool);
  EXPECT_FALSE(At(b, 0).boolean); // --set comes after the file
  EXPECT_EQ(At(b, 7).type, actionTypeReal);
  // 0.125 in is 0.125 * 72 = 9 points, which a float holds exactly, so plain equality works. The
  // metric lengths below, such as 3 mm at about 8.504 points, are rounded and need a tolerance.
  EXPECT_EQ(At(b, 7).real, 9.0f);
  EXPECT_FLOAT_EQ(At(b, 4).real, float(3 * 72 / 25.4));
  EXPECT_FLOAT_EQ(At(b, 6).real, float(72 / 2.54));
  EXPECT_EQ(At(b, 5).real, 9.0f);
  EXPECT_EQ(At(b, 9).type, actionTypeInteger);
  EXPECT_EQ(At(b, 9).integer, 2);
  EXPECT_EQ(At(b, 13).real, 1.0f);
  EXPECT_EQ(At(b, 41).integer, 7);
  EXPECT_EQ(At(b, 42).type, actionTypeBool);
  EXPECT_EQ(At(b, 43).real, 2.5f);
  EXPECT_FALSE(b.find(0xAAAAAAAA + 8)); // not named, not in the block
  std::filesystem::remove(file);
}

TEST(HostParameters, BadLinesSayWhereAndWhy) {
  struct Case {
    std::string text;
    const char* reason;
  };
  // The second case starts with an empty line, so ":2:" shows that blank lines are counted. 1e39
  // fits a double but not a float, whose largest value is about 3.4e38; 1e308 in times 72 is past
  // the range of a double as well.
  const Case cases[] = {
      {"bleed = 9\n", ":1: no parameter named \"bleed\""},
      {"\nbleed_add_top = maybe\n", ":2: bleed_add_top takes true or false"},
      {"bleed_top_offset = 9 ft\n", "unknown unit \"ft\""},
      {"bleed_top_offset = nan\n", "is not a number"},
      {"grommet_top_number = 2.5\n", "takes a whole number"},
      {"grommet_top_number = 2\r5\n", "takes a whole number, not \"2\\r5\""},
      {"trim_marks\n", "expected name = value"},
      // The block holds single precision; past its range a length would arrive as infinity.
      {"bleed_top_offset = 1e39\n", "bleed_top_offset is out of range"},
      {"bleed_top_offset = 1e308in\n", "is out of range"},
  };
  for (const Case& c : cases) {
    std::string file = WriteFile(c.text);
    try {
      ReadParameters({file}, {});
      ADD_FAILURE() << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
    std::filesystem::remove(file);
  }
  EXPECT_THROW(ReadParameters({"/nonexistent/params"}, {}), std::runtime_error);
  // A setting without an equals sign is refused, even when its name is a known one.
  EXPECT_THROW(ReadParameters({}, {"scale"}), std::runtime_error);
}

TEST(HostParameters, AWrittenBlockReadsBackToTheSameValuesBitForBit) {
  edgehost::ActionValueBlock block;
  block.set(0xAAAAAAAA + 0, actionTypeBool).boolean = true;                    // bleed_add_top
  // Neither this length nor the 1e-7 below is exact in single precision, so the file must carry
  // enough digits to give back the same float. Six fixed decimals would turn 1e-7 into 0.
  block.set(0xAAAAAAAA + 7, actionTypeReal).real = AIReal(113.38582677165356); // bleed_top_offset
  block.set(0xAAAAAAAA + 4, actionTypeReal).real = AIReal(1e-7);               // bleed_left_offset
  block.set(0xAAAAAAAA + 9, actionTypeInteger).integer = 3;                    // bleed_fill_style
  block.set(0xAAAAAAAA + 43, actionTypeReal).real = 2;                         // scale
  block.set(0x12345678, actionTypeReal).real = 1;                              // no such key
  std::string file = WriteFile("");
  edgehost::app::WriteParameters(block, file, "a step");
  edgehost::ActionValueBlock back = ReadParameters({file}, {});
  // Six values were set, but 0x12345678 has no parameter name to be written under, so five come
  // back.
  ASSERT_EQ(back.values.size(), 5u);
  EXPECT_TRUE(At(back, 0).boolean);
  EXPECT_EQ(At(back, 7).real, AIReal(113.38582677165356));
  EXPECT_EQ(At(back, 4).real, AIReal(1e-7));
  EXPECT_EQ(At(back, 9).integer, 3);
  EXPECT_EQ(At(back, 43).real, 2);
  std::ifstream in(file);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "# a step");
  EXPECT_THROW(edgehost::app::WriteParameters(block, "/nonexistent/step.params", "x"), std::runtime_error);
}

TEST(HostParameters, ALongBadValueIsQuotedInPart) {
  // Control characters show as escapes four times their size: the part shown is bounded as shown.
  struct Long {
    std::string text, shownStart;
  };
  // The sevens are all digits, but the number is far too large for an integer. Each 0x01 byte is
  // shown as four characters, so the 1,000 bytes would take 4,000 if quoted whole.
  for (const Long& value : {Long{std::string(10'000'000, '7'), "\"7777777777"},
                            Long{std::string(1'000, '\x01'), "\"\\x01\\x01\\x01"}}) {
    // The size reported is that of the raw value, not of its escaped form: 1000 bytes for the
    // second one.
    const std::string size = "(" + std::to_string(value.text.size()) + " bytes)";
    std::string file = WriteFile("grommet_top_number = " + value.text + "\n");
    // The long text comes in three ways: as a value in a file, as a value in a setting, and as the
    // name in a setting.
    for (const auto& [files, settings] :
         {std::pair<std::vector<std::string>, std::vector<std::string>>{{file}, {}},
          {{}, {"grommet_top_number=" + value.text}},
          {{}, {value.text + "=1"}}}) {
      try {
        ReadParameters(files, settings);
        ADD_FAILURE() << "a value of " << size << " was read";
      } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        // The path's length is part of the limit because an error about a file may name it, and
        // the temporary folder differs between machines.
        EXPECT_LT(message.size(), file.size() + 200) << message.substr(0, 300);
        EXPECT_NE(message.find(value.shownStart), std::string::npos) << message.substr(0, 300);
        EXPECT_NE(message.find(size), std::string::npos) << message.substr(0, 300);
      }
    }
    std::filesystem::remove(file);
  }
}

TEST(HostParameters, AFolderIsNoParameterFile) {
  try {
    // On Linux a folder can be opened as a file stream that then yields no text, so without a
    // check of its own it would pass for an empty file.
    ReadParameters({std::filesystem::temp_directory_path().string()}, {});
    ADD_FAILURE() << "a folder was read as an empty parameter file";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("is a folder"), std::string::npos) << e.what();
  }
}
