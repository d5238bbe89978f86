// Any stored text fed to both parameter readers: never a crash, leak or stall, and whatever was
// read writes back as a document that reads again.

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

#include <libxml/tree.h>

#include "TELVAR_FinishingParameters.h"
#include "xmlutils.h"

namespace {

void RequireReadable(const std::string& written) {
  xmlDocPtr doc = telvar::plugins::xml::ReadXMLText(written);
  if (doc == nullptr) {
    std::fprintf(stderr, "written document does not read back:\n%s\n", written.c_str());
    std::abort();
  }
  xmlFreeDoc(doc);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::cerr.rdbuf(nullptr); // the readers' parse-failure message, once per input
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  telvar_fl::BleedParameters bleed = telvar_fl::BleedParameters::FromXML(text);
  const std::string bleedXml = telvar_fl::BleedParameters::GetXML(bleed);
  RequireReadable(bleedXml);
  telvar_fl::BleedParameters::FromXML(bleedXml);

  telvar_fl::GrommetMarkParameters grommets = telvar_fl::GrommetMarkParameters::FromXML(text);
  const std::string grommetXml = telvar_fl::GrommetMarkParameters::GetXML(grommets);
  RequireReadable(grommetXml);
  telvar_fl::GrommetMarkParameters::FromXML(grommetXml);
  return 0;
}
