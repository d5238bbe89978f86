// Numbers as the host executable prints and writes them: always with a decimal point and never
// grouped, whatever the process's C locale says (creating a Qt application sets it from the
// environment, so printf's %g would start writing decimal commas mid-run).
#pragma once

#include <charconv>
#include <string>
#include <system_error>

namespace edgehost {
namespace app {

// As printf's "%g" writes it in the C locale: six significant digits.
inline std::string ShortNumber(double value) {
  char text[64];
  auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
  return r.ec == std::errc() ? std::string(text, r.ptr) : std::string("?");
}

// The shortest text that reads back as exactly the same double.
inline std::string ExactNumber(double value) {
  char text[64];
  auto r = std::to_chars(text, text + sizeof text, value);
  return r.ec == std::errc() ? std::string(text, r.ptr) : std::string("?");
}

} // namespace app
} // namespace edgehost
