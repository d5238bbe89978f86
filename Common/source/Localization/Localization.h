#pragma once

// Localised texts by key. One resource file holds every language:
//
//   <resource>
//     <language name="en"> <res key="ok">OK</res> ...
//       <country name="GB"> <res key="..">..</res> <variant name=".."> ... </variant> </country>
//     </language>
//   </resource>
//
// A table takes the entries of the current locale's most specific element (variant, else country,
// else language; no level inherits from another) and falls back to the English language element.

#include <cstddef>
#include <map>
#include <string>

#include <boost/shared_ptr.hpp>
#include <libxml/tree.h>

#include "xmlutils.h"

namespace telvar {
namespace locale {

class Locale {
 public:
  Locale(std::string language, std::string country = std::string(), std::string variant = std::string());

  std::string language; // for example "en"
  std::string country;  // for example "CH"; may be empty
  std::string variant;  // may be empty
};

class Localization {
 public:
  // The folder put before every resource file name from now on; it must end with a separator.
  // A folder that does not fit the base-folder buffer is not taken: tables then load nothing
  // until a folder that fits is set.
  static void SetBasePath(std::string folder);
  // Replaces the current locale; loaded tables keep their strings until their next LoadFile.
  static void SetLocale(Locale locale);
  static Locale GetLocale();

  Localization();
  ~Localization();
  Localization(const Localization&) = delete;
  Localization& operator=(const Localization&) = delete;

  // Loads the base folder followed by name and fills both tables. A missing or unusable file
  // answers false and leaves the strings of the last good load in force.
  bool LoadFile(std::string name);
  // Fills both tables from the loaded document; false when there is none.
  bool LoadStrings();
  // Adds the entries ("res" children) of a language, country or variant element to table; the
  // first entry of a key wins.
  void LoadLocale(std::map<std::string, std::string>& table, xmlNode* element);

  // The key's text in UTF-8: the locale's, else the English one, else "[key=" key "]"; an empty
  // text counts as missing. A table that holds no strings at all answers the key itself.
  std::string GetString(std::string key);

  static constexpr std::size_t kBasePathSize = 1024;

 private:
  static boost::shared_ptr<Locale> localeInstance_;
  static char basePath_[kBasePathSize];
  static bool basePathRefused_;

  telvar::plugins::xml::DocOwner document_;
  std::map<std::string, std::string> localeStrings_;
  std::map<std::string, std::string> defaultStrings_;
};

// A table over one resource file that loads it on its first lookup, with the base folder and
// locale in force at that moment, and keeps those strings from then on (a file missing then gives
// the key forms for good). A unit that wants its own table holds one as a function-local static.
class LazyStringTable {
 public:
  explicit LazyStringTable(std::string name);
  LazyStringTable(const LazyStringTable&) = delete;
  LazyStringTable& operator=(const LazyStringTable&) = delete;

  std::string GetString(std::string key);

 private:
  std::string name_;
  bool loaded_ = false;
  Localization table_;
};

// Texts shared by the controls, from "commonstrings.xml", loaded once on first use with the base
// folder and locale in force at that moment, and kept until the plug-in is unloaded.
class CommonLocalizer {
 public:
  static std::string GetString(std::string key);
};

} // namespace locale
} // namespace telvar
