// Running the host executable from a test, and a scratch folder for what it writes.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace hostapptest {

struct Result {
  int status;
  std::string output;
};

// A shell command line and its exit status; what it writes to stdout is the output.
inline Result RunShell(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  char buffer[512];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
  int status = pipe ? ::pclose(pipe) : -1;
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// `args` come quoted as the shell wants them; what the host writes to stderr is part of the output.
// `environment` holds "NAME=value" settings (quoted likewise) for the host's process, or "-u NAME"
// to remove one.
inline Result RunHost(const std::string& args, const std::string& environment = std::string()) {
  return RunShell("env " + environment + " '" + EDGELOFT_HOST_APP + "' " + args + " 2>&1");
}

inline std::string Sample(const char* name) {
  return std::string(EDGELOFT_SAMPLES_DIR) + "/" + name;
}

// A folder named by `prefix` and the process, made before each test and removed after it.
class ScratchFolderTest : public ::testing::Test {
 protected:
  explicit ScratchFolderTest(std::string prefix) : prefix_(std::move(prefix)) {}
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / (prefix_ + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Out(const std::string& name) { return (dir_ / name).string(); }
  // The text of a file in the folder; "" when there is none.
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::filesystem::path dir_;

 private:
  std::string prefix_;
};

} // namespace hostapptest
