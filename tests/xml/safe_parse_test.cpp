// Outside text must never make the plug-in read another file or the network, or expand into
// unbounded work, whatever another component of the process set in libxml2's globals.

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>
#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/xmlsave.h>

#include "xmlutils.h"

namespace xml = telvar::plugins::xml;

namespace {

// Feeds documents to the reader and checks for either a null result or the exact parsed text. The
// parameterized cases run twice, with libxml2's globals untouched and with LibxmlGlobals switching
// them; that guard is created first in each case, so its settings cover the parse and are undone
// on leaving. ScratchFolder supplies the files that hostile documents point at, and they carry
// this marker, so finding it in parsed content proves that an outside file was read.
const char kSecret[] = "SECRET-8d1c";

// One folder per process (ctest runs the cases of this program side by side), removed at exit.
struct ScratchFolder {
  // The path ends in a slash, so callers append a bare file name to it.
  ScratchFolder() : path(testing::TempDir() + "edgeloft_safe_parse_" + std::to_string(getpid()) + "/") {
    std::filesystem::create_directories(path);
    std::ofstream(path + "secret.txt") << kSecret;
    // A document that loads this DTD and uses &leak; would show the marker in its content.
    std::ofstream(path + "secret.dtd") << "<!ENTITY leak \"" << kSecret << "\">";
  }
  ~ScratchFolder() {
    // With an error_code, remove_all reports a failed removal there instead of throwing; an
    // exception leaving a destructor would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

std::string SecretDir() {
  // The static is built on the first call and shared by the later ones, so the files exist before
  // any path to them is handed out.
  static ScratchFolder folder;
  return folder.path;
}

std::string Repeat(const std::string& part, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += part;
  return out;
}

// Settings that another library in the host process might have made: entity substitution, DTD
// loading and validation on, blanks dropped.
class LibxmlGlobals {
 public:
  // Each old value is kept for the destructor: the libxml2 functions return the previous setting,
  // while the two plain variables must be read before they are overwritten.
  explicit LibxmlGlobals(bool hostile) : hostile_(hostile) {
    if (!hostile_) return;
    substitute_ = xmlSubstituteEntitiesDefault(1);
    loadDtd_ = xmlLoadExtDtdDefaultValue;
    xmlLoadExtDtdDefaultValue = XML_DETECT_IDS | XML_COMPLETE_ATTRS;
    validate_ = xmlDoValidityCheckingDefaultValue;
    xmlDoValidityCheckingDefaultValue = 1;
    // Zero makes the parser drop whitespace-only nodes, which the blanks test below would notice.
    blanks_ = xmlKeepBlanksDefault(0);
    pedantic_ = xmlPedanticParserDefault(1);
  }
  // Restoring here also covers a failed ASSERT, which returns from the test early; otherwise the
  // settings would leak into the next test.
  ~LibxmlGlobals() {
    if (!hostile_) return;
    xmlSubstituteEntitiesDefault(substitute_);
    xmlLoadExtDtdDefaultValue = loadDtd_;
    xmlDoValidityCheckingDefaultValue = validate_;
    xmlKeepBlanksDefault(blanks_);
    xmlPedanticParserDefault(pedantic_);
  }

 private:
  bool hostile_;
  int substitute_ = 0, loadDtd_ = 0, validate_ = 0, blanks_ = 1, pedantic_ = 0;
};

std::string ContentOf(xmlDocPtr doc) {
  return xml::getContent(xmlDocGetRootElement(doc));
}

TEST(SafeParseFixture, HostileGlobalsReallyMakePlainParsingReadFiles) {
  // Shows that the hostile settings below are the real danger the reader has to withstand.
  LibxmlGlobals hostile(true);
  std::string text = "<!DOCTYPE r [<!ENTITY e SYSTEM \"file://" + SecretDir() + "secret.txt\">]><r>&e;</r>";
  // xmlParseDoc takes no options, so it goes by the globals set above.
  xmlDocPtr doc = xmlParseDoc(reinterpret_cast<const xmlChar*>(text.c_str()));
  ASSERT_NE(doc, nullptr);
  // The marker is expected here; without it, the hostile runs of the other tests would prove
  // nothing.
  EXPECT_NE(ContentOf(doc).find(kSecret), std::string::npos);
  xmlFreeDoc(doc);
}

struct RefusedCase {
  const char* name;
  std::string text;
};

class SafeParse : public testing::TestWithParam<bool> {};

TEST_P(SafeParse, RefusesDocumentsThatReachOutOrExpandWithoutBound) {
  LibxmlGlobals globals(GetParam());
  const std::string dir = SecretDir();
  std::string laughs = "<!DOCTYPE r [<!ENTITY l0 \"lollollollol\">";
  // Each level holds ten references to the one before: l0 is 12 characters, l1 gives 120, and l9
  // would give 12 billion from under a kilobyte of text.
  for (int i = 1; i <= 9; ++i)
    laughs +=
        "<!ENTITY l" + std::to_string(i) + " \"" + Repeat("&l" + std::to_string(i - 1) + ";", 10) + "\">";
  laughs += "]><r>&l9;</r>";
  // One flat entity, no nesting: 10000 uses of 100000 characters make a billion from about 150 kB,
  // so a limit on depth alone would not stop it.
  const std::string big = "<!DOCTYPE r [<!ENTITY big \"" + std::string(100000, 'x') + "\">]>";
  // Some rows are refused although nothing bad would show in the content: the unused DTD, and the
  // internal parameter entity, which touches no file. The many small references expand to fewer
  // characters than they take to write, so output size alone does not explain that refusal. The
  // oversized text passes the limit by the 7 bytes of its tags.
  const RefusedCase cases[] = {
      {"external entity", "<!DOCTYPE r [<!ENTITY e SYSTEM \"file://" + dir + "secret.txt\">]><r>&e;</r>"},
      {"external entity, relative", "<!DOCTYPE r [<!ENTITY e SYSTEM \"" + dir + "secret.txt\">]><r>&e;</r>"},
      {"external entity over the network",
       "<!DOCTYPE r [<!ENTITY e SYSTEM \"http://127.0.0.1:9/x\">]><r>&e;</r>"},
      {"external DTD", "<!DOCTYPE r SYSTEM \"file://" + dir + "secret.dtd\"><r>&leak;</r>"},
      {"external DTD, unused", "<!DOCTYPE r SYSTEM \"file://" + dir + "secret.dtd\"><r>x</r>"},
      {"public DTD", "<!DOCTYPE r PUBLIC \"-//X//Y\" \"file://" + dir + "secret.dtd\"><r/>"},
      {"external parameter entity",
       "<!DOCTYPE r [<!ENTITY % p SYSTEM \"file://" + dir + "secret.dtd\"> %p;]><r>&leak;</r>"},
      {"internal parameter entity", "<!DOCTYPE r [<!ENTITY % p \"<!ENTITY q 'x'>\"> %p;]><r>&q;</r>"},
      {"entity loop", "<!DOCTYPE r [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]><r>&a;</r>"},
      {"self reference", "<!DOCTYPE r [<!ENTITY a \"x&a;\">]><r>&a;</r>"},
      {"billion laughs", laughs},
      {"repeated large entity in text", big + "<r>" + Repeat("&big;", 10000) + "</r>"},
      {"repeated large entity in attribute", big + "<r a=\"" + Repeat("&big;", 10000) + "\"/>"},
      {"many small references", "<!DOCTYPE r [<!ENTITY s \"s\">]><r a=\"" + Repeat("&s;", 100000) + "\"/>"},
      {"empty text", ""},
      {"not XML", "BleedParameters"},
      {"unclosed root", "<BleedParameters><AddTopBleed>true</AddTopBleed>"},
      {"two roots", "<a/><b/>"},
      {"undefined entity", "<r>&nope;</r>"},
      {"bad encoding", std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>\xff\xfe</r>")},
      {"unknown encoding", "<?xml version=\"1.0\" encoding=\"x-none\"?><r/>"},
      {"oversized text", "<r>" + std::string(xml::kMaxDocumentBytes, 'x') + "</r>"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Capture starts before the parse and must be ended in every round, since gtest allows one
    // stderr capture at a time.
    testing::internal::CaptureStderr();
    xmlDocPtr doc = xml::ReadXMLText(c.text);
    std::string content = doc != nullptr ? ContentOf(doc) : std::string();
    std::string errors = testing::internal::GetCapturedStderr();
    // EXPECT rather than ASSERT, so that after a failure the document is still freed and the
    // remaining cases run.
    EXPECT_EQ(doc, nullptr) << "content: " << content.substr(0, 80);
    EXPECT_EQ(content.find(kSecret), std::string::npos);
    EXPECT_EQ(errors, "") << "libxml2's messages stay quiet";
    xmlFreeDoc(doc);
  }
}

TEST_P(SafeParse, KeepsInternalEntitiesBlanksAndPlainDtds) {
  LibxmlGlobals globals(GetParam());
  const std::string text =
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE resource [\n"
      "  <!ELEMENT resource ANY>\n"
      "  <!ENTITY app \"Edgeloft\">\n"
      "  <!ENTITY both \"&app; &amp; &app;\">\n"
      "]>\n"
      "<resource><a>  &both;  </a><b>   </b><c a=\"&app;\"/>"
      "<d><i>x</i> <i>y</i></d></resource>";
  xmlDocPtr doc = xml::ReadXMLText(text);
  ASSERT_NE(doc, nullptr);
  // Entities nest here: &both; brings in &app; twice around an ampersand, and the two blanks on
  // either side survive.
  EXPECT_EQ(xml::getContent(xml::GetXMLNodePtr(doc, "/resource/a")), "  Edgeloft & Edgeloft  ");
  EXPECT_EQ(xml::getContent(xml::GetXMLNodePtr(doc, "/resource/b")), "   ");
  EXPECT_EQ(xml::getAttribute(xml::GetXMLNodePtr(doc, "/resource/c"), "a"), "Edgeloft");
  EXPECT_EQ(xml::getContent(xml::GetXMLNodePtr(doc, "/resource/d")), "x y")
      << "a blank between two elements is text like any other";
  std::string value;
  EXPECT_TRUE(xml::GetXMLValue(doc, "/resource/a", value));
  EXPECT_EQ(value, "  Edgeloft & Edgeloft  ");
  xmlFreeDoc(doc);
}

TEST_P(SafeParse, FilesAreReadWithTheSameRules) {
  LibxmlGlobals globals(GetParam());
  const std::string dir = SecretDir();
  const std::string path = dir + "outside.xml";
  // The relative name resolves against this document's own folder, where secret.txt does exist, so
  // a null result is not due to a missing file. The temporary stream closes at the end of the
  // statement, before the read.
  std::ofstream(path) << "<!DOCTYPE r [<!ENTITY e SYSTEM \"secret.txt\">]><r>&e;</r>";
  EXPECT_EQ(xml::ReadXMLFile(path), nullptr);
  EXPECT_EQ(xml::ReadXMLFile(dir + "missing.xml"), nullptr);
  EXPECT_EQ(xml::ReadXMLFile(dir), nullptr);

  // A file in a wide encoding holds NUL bytes and still reads.
  const std::string wide = dir + "wide.xml";
  {
    // Binary mode keeps the bytes as written, and the enclosing block closes the stream before the
    // file is read.
    std::ofstream out(wide, std::ios::binary);
    out << '\xff' << '\xfe'; // UTF-16LE byte order mark
    for (char ch : std::string("<r>")) out << ch << '\0';
    out << '\xe4' << '\0'; // a-umlaut
    for (char ch : std::string("</r>")) out << ch << '\0';
  }
  xmlDocPtr doc = xml::ReadXMLFile(wide);
  ASSERT_NE(doc, nullptr);
  // The UTF-16 unit E4 00 comes back as the two UTF-8 bytes of the same letter.
  EXPECT_EQ(ContentOf(doc), "\xc3\xa4");
  xmlFreeDoc(doc);
}

TEST_P(SafeParse, LargePlainDocumentsStillParse) {
  LibxmlGlobals globals(GetParam());
  // About 3.4 MB (200000 times 17 bytes) without any entity: the limits that stop expansion must
  // not catch sheer size below kMaxDocumentBytes.
  std::string text = "<r>" + Repeat("<e a=\"1\">text</e>", 200000) + "<last>yes</last></r>";
  xmlDocPtr doc = xml::ReadXMLText(text);
  ASSERT_NE(doc, nullptr);
  std::string value;
  EXPECT_TRUE(xml::GetXMLValue(doc, "/r/last", value));
  EXPECT_EQ(value, "yes");
  xmlFreeDoc(doc);
}

TEST(SafeParse, TextEndsAtItsFirstNul) {
  std::string text("<r>a</r>");
  // Appended as a single char, because a NUL inside a literal would end the string there. What
  // follows is ignored, not refused as content after the root.
  text += '\0';
  text += "garbage";
  xmlDocPtr doc = xml::ReadXMLText(text);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(ContentOf(doc), "a");
  xmlFreeDoc(doc);
}

INSTANTIATE_TEST_SUITE_P(DefaultAndHostileGlobals, SafeParse, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           // Becomes the last part of the test name, so a failure shows which
                           // globals were in force.
                           return info.param ? std::string("HostileGlobals") : std::string("DefaultGlobals");
                         });

} // namespace
