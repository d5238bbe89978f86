// Any file loaded as a string table: never a crash, leak or stall, and every lookup answers.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "Localization.h"

namespace {

std::string folder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/edgeloft-fuzz-strings-XXXXXX";
  if (mkdtemp(pattern) == nullptr) std::abort();
  folder = std::string(pattern) + "/";
  telvar::locale::Localization::SetBasePath(folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using telvar::locale::Locale;
  using telvar::locale::Localization;
  {
    std::ofstream file(folder + "strings.xml", std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  // The first byte picks how specific the locale is, so every level of lookup is reached.
  const Locale locales[] = {Locale("en"), Locale("de"), Locale("de", "AT"), Locale("de", "AT", "Tirol"),
                            Locale("fr", "CA")};
  Localization::SetLocale(locales[size > 0 ? data[0] % 5 : 0]);

  Localization table;
  table.LoadFile("strings.xml");
  for (const char* key : {"ok", "bleed", "a", "x", "plugin_name"}) {
    if (table.GetString(key).empty()) std::abort(); // a lookup of a key always answers some text
  }
  table.GetString(""); // an entry without key is kept under the empty key
  table.LoadFile("strings.xml");
  table.LoadFile("missing.xml");
  table.GetString("ok");
  return 0;
}
