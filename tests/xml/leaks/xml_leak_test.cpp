// Counts every byte libxml2 allocates: reading and writing documents, good or bad, and loading
// string tables must give all of it back.

#include <string>

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlmemory.h>

#include "Localization.h"
#include "TELVAR_FinishingParameters.h"
#include "xmlutils.h"

namespace {

// libxml2's counting allocator must be installed before its first allocation.
const bool counting = [] {
  // xmlMemSetup takes the free, malloc, realloc and strdup functions in that order. The
  // initializer of this constant runs before main, so the parser setup on the next line already
  // allocates through the counting functions.
  xmlMemSetup(xmlMemFree, xmlMemMalloc, xmlMemRealloc, xmlMemoryStrdup);
  xmlInitParser();
  return true;
}();

void EveryKindOfUse() {
  using namespace telvar_fl;
  const std::string texts[] = {
      BleedParameters::GetXML(BleedParameters()),
      GrommetMarkParameters::GetXML(GrommetMarkParameters()),
      "<BleedParameters><FillColor><Color name='x' tint='2' cs='custom'/></FillColor>"
      "</BleedParameters>",
      "<GrommetParameters><Top number='-3' style='NUMBER' spacing='abc'/></GrommetParameters>",
      "<!DOCTYPE r [<!ENTITY e \"true\">]><BleedParameters><Locked>&e;</Locked>"
      "</BleedParameters>",
      "<!DOCTYPE r [<!ENTITY e SYSTEM \"/etc/hostname\">]><r>&e;</r>",
      "<!DOCTYPE r [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]><r>&a;</r>",
      "<unclosed>",
      "",
  };
  testing::internal::CaptureStderr();
  for (const std::string& text : texts) {
    // Both readers get each text, whatever its root element, so the paths for a foreign root and
    // for a failed parse must free their memory too.
    BleedParameters b = BleedParameters::FromXML(text);
    GrommetMarkParameters g = GrommetMarkParameters::FromXML(text);
    BleedParameters::FromXML(BleedParameters::GetXML(b));
    GrommetMarkParameters::FromXML(GrommetMarkParameters::GetXML(g));
  }
  // Parse messages are expected here, so the captured text is dropped.
  testing::internal::GetCapturedStderr();

  telvar::locale::Localization::SetBasePath(EDGELOFT_LOCALE_FIXTURES "/");
  for (const char* locale : {"en", "de"}) {
    telvar::locale::Localization::SetLocale(telvar::locale::Locale(locale, "AT", "Tirol"));
    telvar::locale::Localization table;
    // basic.xml comes again at the end, so loading a file into a table that has already loaded it
    // is measured as well.
    for (const char* file : {"basic.xml", "countries.xml", "entities.xml", "outside.xml", "malformed.xml",
                             "missing.xml", "basic.xml"})
      table.LoadFile(file);
    table.GetString("a");
  }
}

TEST(XmlMemory, NothingIsLeftAllocated) {
  ASSERT_TRUE(counting);
  EveryKindOfUse(); // the first round may set up libxml2's process-wide tables
  const int before = xmlMemUsed();
  // Three rounds multiply a leak: 40 bytes lost per round would show as 120 above the baseline.
  for (int round = 0; round < 3; ++round) EveryKindOfUse();
  EXPECT_EQ(xmlMemUsed(), before);
}

} // namespace
