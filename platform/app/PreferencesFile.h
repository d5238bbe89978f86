// The host's preferences kept in a file between runs of the host executable, and single
// preferences given on its command line.
//
// One preference a line, as --pref takes it: "[PREFIX/]KEY=TYPE:VALUE", TYPE one of bool (true or
// false), int, real or string; no prefix is the host's own preferences. In the file a string's
// backslash, newline, carriage return and tab are written \\, \n, \r and \t, and '#' starts a
// comment line. Spaces and tabs around the prefix, the key, the type and a value that is not a
// string are left out, and a line may end in CR LF.
#pragma once

#include <string>

#include "edgehost/Host.h"

namespace edgehost {
namespace app {

struct PreferenceSetting {
  std::string prefix; // "" for the host's own
  std::string key;
  Preference value;
};

// Throws std::runtime_error saying what is wrong with the text.
PreferenceSetting ParsePreferenceSetting(const std::string& text);
std::string PreferenceSettingText(const std::string& prefix, const std::string& key, const Preference& value);

// Sets every preference the file holds; a file that does not exist holds none. Throws
// std::runtime_error "FILE:LINE: ..." for a bad line, before any preference is set, and for a file
// that is not a regular one or is past kMostTextFileBytes.
void LoadPreferencesFile(Host& host, const std::string& file);
// Writes every preference of the host, replacing the file only once the whole text is written
// (replaceFileWith); a target that is not a regular file is refused.
void SavePreferencesFile(const Host& host, const std::string& file);

} // namespace app
} // namespace edgehost
