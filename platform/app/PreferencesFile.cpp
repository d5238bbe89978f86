/*
 * Turns preferences into lines of text and back, both for a single setting and for a whole file.
 * Loading parses the file into a list and hands it to the host after the last line has parsed.
 * Saving formats what the host holds with the same one-line writer that serves single settings.
 * Parser and writer mirror each other through the escape pair and the type names, so a change on
 * one side needs its counterpart on the other.
 */
#include "PreferencesFile.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "Numbers.h"
#include "TextFile.h"
#include "edgehost/document_io.h"
#include "edgehost/files.h"

namespace edgehost {
namespace app {

namespace {

// Keeps a string on one line: a bare newline would end the preference early for getline, and a
// carriage return at the end would be dropped by the loader. Doubling the backslash makes C:\new
// come back as itself, not with a newline in it.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// One pass, in which a backslash consumes the character after it: backslash, backslash, n gives a
// backslash and an n, not a newline.
std::string Unescaped(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) throw std::runtime_error("a string ends in a lone backslash");
    switch (text[i]) {
      case '\\':
        out += '\\';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      default:
        throw std::runtime_error(std::string("unknown escape \\") + text[i] + " in a string");
    }
  }
  return out;
}

// Spaces and tabs a person puts around a name or a number.
std::string Trimmed(const std::string& text) {
  const std::size_t b = text.find_first_not_of(" \t");
  // Without this return a blank text would hand substr a start of npos, which throws.
  if (b == std::string::npos) return std::string();
  return text.substr(b, text.find_last_not_of(" \t") - b + 1);
}

// from_chars reports success even when it stops early, so the end pointer is compared too: "12x"
// yields 12 and is refused. It skips no leading space, accepts no plus sign and ignores the C
// locale.
template <class T>
bool Whole(const std::string& text, T& value) {
  auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size();
}

} // namespace

PreferenceSetting ParsePreferenceSetting(const std::string& text) {
  const std::size_t eq = text.find('=');
  // Searched from the equals sign on, so a key may hold a colon and a value may hold both signs:
  // a/b=string:x=1:2 gives prefix a, key b and the text x=1:2.
  const std::size_t colon = eq == std::string::npos ? eq : text.find(':', eq);
  if (colon == std::string::npos) throw std::runtime_error("expected [PREFIX/]KEY=TYPE:VALUE");
  PreferenceSetting s;
  const std::string name = text.substr(0, eq);
  // The first slash ends the prefix; a later one stays in the key.
  const std::size_t slash = name.find('/');
  if (slash != std::string::npos) s.prefix = Trimmed(name.substr(0, slash));
  s.key = Trimmed(slash == std::string::npos ? name : name.substr(slash + 1));
  if (s.key.empty()) throw std::runtime_error("a preference needs a key");
  const std::string type = Trimmed(text.substr(eq + 1, colon - eq - 1));
  // A string is kept as it stands, its spaces too; a number or a flag is read without them.
  const std::string value = type == "string" ? text.substr(colon + 1) : Trimmed(text.substr(colon + 1));
  Preference& p = s.value;
  if (type == "bool") {
    p.type = Preference::Boolean;
    if (value != "true" && value != "false") throw std::runtime_error("bool takes true or false");
    p.boolean = value == "true";
  } else if (type == "int") {
    p.type = Preference::Integer;
    if (!Whole(value, p.integer))
      throw std::runtime_error("int takes a whole number, not " + quotedPrefix(value));
  } else if (type == "real") {
    p.type = Preference::Real;
    // from_chars also reads "inf" and "nan", hence the second test.
    if (!Whole(value, p.real) || !std::isfinite(p.real))
      throw std::runtime_error("real takes a number with a decimal point, not " + quotedPrefix(value));
  } else if (type == "string") {
    p.type = Preference::String;
    p.text = Unescaped(value);
  } else {
    throw std::runtime_error("unknown type " + quotedPrefix(type) + " (bool, int, real or string)");
  }
  return s;
}

std::string PreferenceSettingText(const std::string& prefix, const std::string& key,
                                  const Preference& value) {
  std::string text = (prefix.empty() ? std::string() : prefix + "/") + key + "=";
  switch (value.type) {
    case Preference::Boolean:
      return text + "bool:" + (value.boolean ? "true" : "false");
    case Preference::Integer:
      return text + "int:" + std::to_string(value.integer);
    case Preference::Real:
      return text + "real:" + ExactNumber(value.real);
    case Preference::String:
      return text + "string:" + Escaped(value.text);
  }
  return text;
}

void LoadPreferencesFile(Host& host, const std::string& file) {
  std::error_code none;
  if (!std::filesystem::exists(file, none)) return; // none kept yet: the file is made at exit
  std::istringstream in(ReadTextFile(file));
  std::vector<PreferenceSetting> settings;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // A file written on Windows ends its lines in CR LF; a CR in a string is written escaped.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The trimmed copy serves only to spot blank and comment lines; the parser gets the line
    // itself, because trailing spaces belong to a string value.
    const std::string first = Trimmed(line);
    if (first.empty() || first[0] == '#') continue;
    try {
      settings.push_back(ParsePreferenceSetting(line));
    } catch (const std::exception& e) {
      throw std::runtime_error(file + ":" + std::to_string(number) + ": " + e.what());
    }
  }
  for (const PreferenceSetting& s : settings) host.setPreference(s.prefix, s.key, s.value);
}

void SavePreferencesFile(const Host& host, const std::string& file) {
  std::string text = "# The stand-in host's preferences: [PREFIX/]KEY=TYPE:VALUE, one a line\n";
  for (const auto& [where, value] : host.preferences())
    text += PreferenceSettingText(where.first, where.second, value) + "\n";
  // Read back at the next start: only ever a regular file.
  replaceFileWith(
      file, [&](const ByteSink& put) { put(text.data(), text.size()); }, NonRegularTarget::refused);
}

} // namespace app
} // namespace edgehost
