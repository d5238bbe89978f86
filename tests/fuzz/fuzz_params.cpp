// Any text read as a --params file, and each of its lines as a --set: never a crash, leak or
// stall; a file that reads gives a block of declared keys with values the action can hold.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "DocumentCommands.h"

namespace {

std::string file;

// The action declares 44 keys, numbered from 0xAAAAAAAA.
void RequireSound(const edgehost::ActionValueBlock& block) {
  for (const auto& [key, value] : block.values) {
    if (key < 0xAAAAAAAAu || key >= 0xAAAAAAAAu + 44) {
      std::fprintf(stderr, "key 0x%08X is not one of the action's\n", key);
      std::abort();
    }
    if (value.type == actionTypeReal && !std::isfinite(value.real)) {
      std::fprintf(stderr, "key 0x%08X holds %g\n", key, double(value.real));
      std::abort();
    }
  }
}

// A message names the file and line and quotes a bad value in part, however long the line is.
void RequireShort(const std::string& message) {
  if (message.size() > file.size() + 200) {
    std::fprintf(stderr, "a message of %zu characters: %.200s...\n", message.size(), message.c_str());
    std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/edgeloft-fuzz-params-XXXXXX";
  int fd = mkstemp(pattern);
  if (fd < 0) std::abort();
  close(fd);
  file = pattern;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  try {
    RequireSound(edgehost::app::ReadParameters({file}, {}));
  } catch (const std::runtime_error& e) {
    RequireShort(e.what());
  }
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    try {
      RequireSound(edgehost::app::ReadParameters({}, {line}));
    } catch (const std::runtime_error& e) {
      RequireShort(e.what());
    }
  }
  return 0;
}
