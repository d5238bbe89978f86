/*
 * Loads small fixture tables and then the plug-in's own resource files through Localization, and
 * compares the text that comes back for given keys. The locale and the base folder are static
 * settings shared by the whole process, so a test sets them before LoadFile, and GetString then
 * answers from what that load stored. A text comes from the best matching language element, else
 * from English, else as a [key=...] marker; a table without strings answers the bare key. The
 * ResourceFiles tests also read the XML directly, because the fallback would hide a missing entry.
 */
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>
#include <libxml/xpath.h>

#include "Localization.h"
#include "xmlutils.h"

using telvar::locale::Locale;
using telvar::locale::Localization;

namespace {

// The macro is a string literal joined to "/" at compile time. The slash has to be there because
// the base folder and the file name are joined without a separator.
const std::string kFixtures = EDGELOFT_LOCALE_FIXTURES "/";
const std::string kResources = EDGELOFT_RESOURCES "/";

// One folder per process (ctest runs the cases of this program side by side), removed at exit.
struct Scratch {
  // Only the name is composed here; a test that needs the folder creates it. The closing slash
  // lets callers append names directly.
  Scratch() : path(testing::TempDir() + "edgeloft_locale_" + std::to_string(getpid()) + "/") {}
  ~Scratch() {
    // The error_code overload reports failure through its argument instead of throwing, which
    // matters in a destructor, where an escaping exception would end the program. A folder that
    // was never created is no problem either.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

std::string ScratchFolder() {
  // Built on the first call and destroyed at program exit, so all cases of one process share the
  // folder and it is removed once.
  static Scratch scratch;
  return scratch.path;
}

// Gives each case an English locale and the fixture folder, and puts neutral settings back
// afterwards, also when an ASSERT ended the case early.
class StringTable : public testing::Test {
 protected:
  void SetUp() override {
    Localization::SetLocale(Locale("en"));
    Localization::SetBasePath(kFixtures);
  }
  void TearDown() override {
    Localization::SetLocale(Locale("en"));
    Localization::SetBasePath("");
  }
};

TEST_F(StringTable, LocaleStartsEnglishAndIsCopied) {
  Locale l = Localization::GetLocale();
  EXPECT_EQ(l.language, "en");
  EXPECT_EQ(l.country, "");
  EXPECT_EQ(l.variant, "");
  Localization::SetLocale(Locale("de", "AT", "Tirol"));
  // Changing the returned object must not reach the stored locale, which is read again below.
  l.language = "changed";
  Locale now = Localization::GetLocale();
  EXPECT_EQ(now.language, "de");
  EXPECT_EQ(now.country, "AT");
  EXPECT_EQ(now.variant, "Tirol");
}

TEST_F(StringTable, LanguageEntriesWithEnglishFallbackAndMissingKeys) {
  Localization::SetLocale(Locale("de"));
  Localization table;
  ASSERT_TRUE(table.LoadFile("basic.xml"));
  EXPECT_EQ(table.GetString("a"), "Ä");
  EXPECT_EQ(table.GetString("b"), "[key=b]") << "an empty English text counts as missing";
  EXPECT_EQ(table.GetString("c"), "[key=c]");
  EXPECT_EQ(table.GetString("spaced"), "  two sides  ") << "from the English element";
  EXPECT_EQ(table.GetString("twice"), "erst") << "the first entry of a key wins";
  EXPECT_EQ(table.GetString(""), "no key") << "an entry without key is kept under the empty key";
}

TEST_F(StringTable, EnglishLocaleFillsBothTablesFromTheEnglishElement) {
  Localization table;
  // With an English locale the matching element and the fallback are the same one, so "twice"
  // gives "first" here and "erst" under "de".
  ASSERT_TRUE(table.LoadFile("basic.xml"));
  EXPECT_EQ(table.GetString("a"), "A");
  EXPECT_EQ(table.GetString("twice"), "first");
  EXPECT_EQ(table.GetString("spaced"), "  two sides  ");
  EXPECT_EQ(table.GetString("mixed"), "xboldy");
}

// One row: a locale and the texts expected for the keys x, y and z.
struct LocaleCase {
  Locale locale;
  std::string x, y, z;
};

TEST_F(StringTable, MostSpecificElementWinsAndLevelsDoNotInherit) {
  // Follow de_AT_Wien: no element has that variant, so the de_AT element is taken; it gives y, x
  // falls back to English, and z is in neither and becomes a marker. The rows with an apostrophe
  // expect such a name to match nothing while the load still succeeds.
  const LocaleCase cases[] = {
      {Locale("de"), "Deutsch x", "Deutsch y", "[key=z]"},
      // The country element stands alone: x comes from English, not from the language.
      {Locale("de", "AT"), "English x", "Österreich y", "[key=z]"},
      {Locale("de", "AT", "Tirol"), "English x", "English y", "Tirol z"},
      {Locale("de", "AT", "Wien"), "English x", "Österreich y", "[key=z]"},
      {Locale("de", "CH"), "Deutsch x", "Deutsch y", "[key=z]"},
      {Locale("ja", "JP"), "English x", "English y", "[key=z]"},
      {Locale("", ""), "English x", "English y", "[key=z]"},
      {Locale("de", "A'T"), "Deutsch x", "Deutsch y", "[key=z]"},
      {Locale("d'e"), "English x", "English y", "[key=z]"},
  };
  for (const LocaleCase& c : cases) {
    SCOPED_TRACE(c.locale.language + "_" + c.locale.country + "_" + c.locale.variant);
    Localization::SetLocale(c.locale);
    Localization table;
    ASSERT_TRUE(table.LoadFile("countries.xml"));
    EXPECT_EQ(table.GetString("x"), c.x);
    EXPECT_EQ(table.GetString("y"), c.y);
    EXPECT_EQ(table.GetString("z"), c.z);
  }
}

TEST_F(StringTable, TableWithoutStringsAnswersTheKeyItself) {
  // Without a document LoadStrings fails, and GetString gives the key itself instead of the
  // [key=...] marker of a loaded table.
  Localization never;
  EXPECT_EQ(never.GetString("ok"), "ok");
  EXPECT_FALSE(never.LoadStrings());

  Localization::SetLocale(Locale("de"));
  Localization neither;
  // A readable file that yields no strings still counts as loaded, yet its table answers like one
  // that was never loaded.
  EXPECT_TRUE(neither.LoadFile("neither.xml"));
  EXPECT_EQ(neither.GetString("ok"), "ok");

  Localization missing;
  EXPECT_FALSE(missing.LoadFile("no-such-file.xml"));
  EXPECT_EQ(missing.GetString("ok"), "ok");
}

TEST_F(StringTable, FailedLoadKeepsTheLastGoodStrings) {
  Localization table;
  ASSERT_TRUE(table.LoadFile("basic.xml"));
  // An absent file and an unparsable one fail in different ways, so the old strings are checked
  // after each of them.
  EXPECT_FALSE(table.LoadFile("no-such-file.xml"));
  EXPECT_EQ(table.GetString("a"), "A");
  EXPECT_FALSE(table.LoadFile("malformed.xml"));
  EXPECT_EQ(table.GetString("a"), "A");
  EXPECT_FALSE(table.LoadStrings()) << "the failed load dropped the document";
  EXPECT_EQ(table.GetString("a"), "A");
}

TEST_F(StringTable, ChangingTheLocaleWaitsForTheNextLoad) {
  Localization table;
  ASSERT_TRUE(table.LoadFile("basic.xml"));
  // SetLocale does not touch tables that are already filled; the second LoadFile below is what
  // switches this one to German.
  Localization::SetLocale(Locale("de"));
  EXPECT_EQ(table.GetString("a"), "A");
  ASSERT_TRUE(table.LoadFile("basic.xml"));
  EXPECT_EQ(table.GetString("a"), "Ä");
}

TEST_F(StringTable, EntitiesInsideTheFileAndNothingOutsideIt) {
  Localization table;
  ASSERT_TRUE(table.LoadFile("entities.xml"));
  EXPECT_EQ(table.GetString("about"), "About Edgeloft & more");

  // The file names another file as an entity: it is refused, not followed.
  EXPECT_FALSE(table.LoadFile("outside.xml"));
  EXPECT_EQ(table.GetString("about"), "About Edgeloft & more");
  // The table above still had strings from its earlier load. A fresh one shows that the refused
  // file contributes nothing, since it answers the bare key.
  Localization fresh;
  EXPECT_FALSE(fresh.LoadFile("outside.xml"));
  EXPECT_EQ(fresh.GetString("ok"), "ok");
}

TEST_F(StringTable, FileInAnotherEncodingGivesUtf8) {
  const std::string dir = ScratchFolder() + "latin1/";
  std::filesystem::create_directories(dir);
  // FC and DF are ü and ß in ISO-8859-1. The literal is split after \xdf because the following e
  // would otherwise be read as a further hex digit. The temporary stream closes at the end of the
  // statement, so the file is complete before it is loaded.
  std::ofstream(dir + "latin1.xml", std::ios::binary)
      << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
         "<resource><language name=\"en\"><res key=\"k\">Gr\xfc\xdf"
         "e</res></language>"
         "</resource>";
  Localization::SetBasePath(dir);
  Localization table;
  ASSERT_TRUE(table.LoadFile("latin1.xml"));
  EXPECT_EQ(table.GetString("k"),
            "Gr\xc3\xbc\xc3\x9f"
            "e");
}

TEST_F(StringTable, NameIsAppendedToTheBaseFolderAsItIs) {
  // This base has no closing slash, so "basic.xml" would be glued to the folder's own name, while
  // "/basic.xml" supplies the separator itself.
  Localization::SetBasePath(EDGELOFT_LOCALE_FIXTURES);
  Localization table;
  EXPECT_FALSE(table.LoadFile("basic.xml")) << "no separator is added";
  EXPECT_TRUE(table.LoadFile("/basic.xml"));
  Localization::SetBasePath("");
  EXPECT_TRUE(table.LoadFile(kFixtures + "basic.xml"));
}

// A folder of exactly the given length (ending with '/') that holds a copy of basic.xml.
std::string FolderOfLength(std::size_t length) {
  // The length must be greater than that of this starting path; otherwise the loop does not run
  // and the result is too long. The callers assert the final size.
  std::string dir = ScratchFolder() + "long/";
  while (dir.size() < length) {
    // Each step adds a component and its separator, never leaving a single byte to fill.
    std::size_t room = length - dir.size();
    // With 250 bytes to fill the steps are 100, 75 and 75. A component has at most 99 letters plus
    // its slash, well below the usual limit of 255 bytes for a file name.
    std::size_t step = room > 200 ? 100 : room > 100 ? room / 2 : room;
    dir += std::string(step - 1, 'd') + "/";
  }
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(kFixtures + "basic.xml", dir + "basic.xml",
                             std::filesystem::copy_options::overwrite_existing);
  return dir;
}

TEST_F(StringTable, BaseFolderThatDoesNotFitIsNotTakenAndNothingOverflows) {
  const std::string fits = FolderOfLength(Localization::kBasePathSize - 1);
  ASSERT_EQ(fits.size(), 1023u);
  Localization::SetBasePath(fits);
  Localization table;
  EXPECT_TRUE(table.LoadFile("basic.xml"));

  // The file really exists in this folder, so the failed load below comes from the refused length.
  // The previous folder does not stay in force either, as basic.xml would load from there.
  const std::string tooLong = FolderOfLength(Localization::kBasePathSize);
  ASSERT_EQ(tooLong.size(), 1024u);
  Localization::SetBasePath(tooLong);
  Localization other;
  EXPECT_FALSE(other.LoadFile("basic.xml")) << "a cut-short folder would name another place";
  EXPECT_EQ(other.GetString("a"), "a");

  Localization::SetBasePath(std::string(100000, 'x') + "/");
  EXPECT_FALSE(other.LoadFile("basic.xml"));

  Localization::SetBasePath(kFixtures);
  EXPECT_TRUE(other.LoadFile("basic.xml")) << "a folder that fits is taken again";
  EXPECT_EQ(other.GetString("a"), "A");
}

// ---- the bundle's own resource files ----

const std::vector<std::string>& PluginKeys() {
  // Built once and handed out by reference. The four unit names also occur in kCommonKeys, because
  // both resource files carry them.
  static const std::vector<std::string> keys = {
      // plug-in object, menus, progress and layers
      "plugin_name", "plugin_title", "edit_menu_hallmere_mac", "help_ardeno", "help_hallmere_elipses_mac",
      "bleed", "grommets", "marks",
      // finishing dialog
      "ok", "cancel", "set_as_default", "top_colon", "bottom_colon", "left_colon", "right_colon",
      "marks_colon", "add_fold_marks", "add_trim_marks", "add_corner_marks", "fill_type", "colored",
      "mirrored", "duplicate", "none", "rasterize_bleed", "size_colon", "color_colon", "grommets_in_bleed",
      "number_of_grommets", "approx_spacing", "insets_colon", "scale_colon", "scale_ratio", "units_colon",
      "unit_inches", "unit_cm", "unit_mm", "unit_points", "illustrator_default",
      // action parameter labels
      "bleed_add_top", "bleed_add_bottom", "bleed_add_left", "bleed_add_right", "bleed_left_offset",
      "bleed_bottom_offset", "bleed_right_offset", "bleed_top_offset", "fill_bleed", "bleed_fill_style",
      "bleed_fill_color_0", "bleed_fill_color_1", "bleed_fill_color_2", "bleed_fill_color_3", "fold_marks",
      "trim_marks", "corner_marks", "grommet_size", "grommet_color_0", "grommet_color_1", "grommet_color_2",
      "grommet_color_3", "add_left_grommets", "grommet_left_inset", "grommet_left_spacing_style",
      "grommet_left_spacing", "grommet_left_number", "add_bottom_grommets", "grommet_bottom_inset",
      "grommet_bottom_spacing_style", "grommet_bottom_spacing", "grommet_bottom_number", "add_right_grommets",
      "grommet_right_inset", "grommet_right_spacing_style", "grommet_right_spacing", "grommet_right_number",
      "add_top_grommets", "grommet_top_inset", "grommet_top_spacing_style", "grommet_top_spacing",
      "grommet_top_number", "grommet_reverse", "scale"};
  return keys;
}

const std::vector<std::string> kCommonKeys = {"unit_inches", "unit_cm", "unit_mm", "unit_points"};

// Collects the keys of one language element straight from the XML, reporting empty texts and
// repeated keys on the way.
std::set<std::string> KeysOfLanguage(const std::string& file, const std::string& language) {
  std::set<std::string> keys;
  xmlDocPtr doc = telvar::plugins::xml::ReadXMLFile(kResources + file);
  EXPECT_NE(doc, nullptr) << file;
  // EXPECT_NE records the failure but does not leave the function, so the null document needs its
  // own return.
  if (doc == nullptr) return keys;
  xmlNode* element = telvar::plugins::xml::GetXMLNodePtr(doc, "/resource/language[@name='" + language + "']");
  EXPECT_NE(element, nullptr) << file << " " << language;
  xmlXPathObjectPtr entries = telvar::plugins::xml::GetXMLNodes(element, "res");
  // libxml2 may leave nodesetval null when nothing matched, so it is tested before the count is
  // read.
  if (entries != nullptr && entries->nodesetval != nullptr) {
    for (int i = 0; i < entries->nodesetval->nodeNr; ++i) {
      xmlNode* res = entries->nodesetval->nodeTab[i];
      std::string key = telvar::plugins::xml::getAttribute(res, "key");
      EXPECT_FALSE(telvar::plugins::xml::getContent(res).empty()) << file << " " << key;
      EXPECT_TRUE(keys.insert(key).second) << "duplicate " << key << " in " << language;
    }
  }
  // The result refers to nodes owned by the document, so it is released first.
  xmlXPathFreeObject(entries);
  xmlFreeDoc(doc);
  return keys;
}

TEST(ResourceFiles, EveryLanguageHoldsExactlyTheKeysThePlugInReads) {
  const std::set<std::string> plugin(PluginKeys().begin(), PluginKeys().end());
  const std::set<std::string> common(kCommonKeys.begin(), kCommonKeys.end());
  // A name listed twice would collapse in the set and lower this count.
  EXPECT_EQ(plugin.size(), 83u);
  for (const char* language : {"en", "fr", "de"}) {
    SCOPED_TRACE(language);
    // Comparing whole sets catches a missing key as well as a leftover one.
    EXPECT_EQ(KeysOfLanguage("strings.xml", language), plugin);
    EXPECT_EQ(KeysOfLanguage("commonstrings.xml", language), common);
  }
}

struct Expected {
  Locale locale;
  const char* bleed;
  const char* grommets;
  const char* unitCm;
};

TEST(ResourceFiles, HostLocalesPickTheirLanguage) {
  const Expected cases[] = {
      {Locale("en", "US"), "Bleed", "Grommets", "Centimeters"},
      {Locale("en", "GB"), "Bleed", "Grommets", "Centimetres"},
      {Locale("fr", "FR"), "Fond perdu", "Œillets", "Centimètres"},
      {Locale("fr", "CA"), "Fond perdu", "Œillets", "Centimètres"},
      {Locale("de", "DE"), "Beschnitt", "Ösen", "Zentimeter"},
      {Locale("de", "CH"), "Beschnitt", "Ösen", "Zentimeter"},
      {Locale("it", "IT"), "Bleed", "Grommets", "Centimeters"},
      {Locale("", ""), "Bleed", "Grommets", "Centimeters"},
  };
  // This test has no fixture, so it sets the shared settings itself and resets them at the end.
  Localization::SetBasePath(kResources);
  for (const Expected& c : cases) {
    SCOPED_TRACE(c.locale.language + "_" + c.locale.country);
    Localization::SetLocale(c.locale);
    Localization strings;
    ASSERT_TRUE(strings.LoadFile("strings.xml"));
    EXPECT_EQ(strings.GetString("bleed"), c.bleed);
    EXPECT_EQ(strings.GetString("grommets"), c.grommets);
    EXPECT_EQ(strings.GetString("unit_cm"), c.unitCm);
    EXPECT_EQ(strings.GetString("plugin_name"), "Edgeloft");
    // rfind with position 0 can only match at the start, so this asks whether the text begins with
    // the missing-key marker.
    for (const std::string& key : PluginKeys())
      EXPECT_EQ(strings.GetString(key).rfind("[key=", 0), std::string::npos) << key;
    Localization common;
    ASSERT_TRUE(common.LoadFile("commonstrings.xml"));
    EXPECT_EQ(common.GetString("unit_cm"), c.unitCm);
  }
  Localization::SetLocale(Locale("en"));
  Localization::SetBasePath("");
}

} // namespace
