// The small text files a person writes for the host executable (parameter files, preferences,
// dialog scripts), read as one place so that each reads them alike.
#pragma once

#include <string>

#include "edgehost/files.h"

namespace edgehost {
namespace app {

// The file's text without the UTF-8 byte order mark that some editors put first: it would
// otherwise stick to the first line's name or command.
inline std::string ReadTextFile(const std::string& file) {
  std::string text = readRegularFile(file, kMostTextFileBytes);
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  return text;
}

} // namespace app
} // namespace edgehost
