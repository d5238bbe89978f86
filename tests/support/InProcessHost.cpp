/*
 * Connects the plug-in to an in-process host before a test and disconnects it afterwards, and lets
 * the test replace and reach the open document.
 */
#include "edgetest/InProcessHost.h"

#include "AdobeUtils.h"
#include "EdgeloftSuites.h"
#include "Localization.h"
#include "edgehost/HostDocument.h"

namespace edgetest {

std::string BundlePath() {
  return EDGELOFT_BUNDLE_PATH;
}

std::string ResourceFolder() {
  return BundlePath() + "/Contents/Resources/";
}

void InProcessHost::SetUp() {
  host.attachEntryPoint(nullptr, BundlePath());
  // A failure returns from SetUp at once, so the reference and the string tables stay unset.
  ASSERT_EQ(edgesdk::AcquireSuites(host.basicSuite()), kNoErr);
  sPluginRef = host.pluginRef();
  telvar::locale::Localization::SetLocale(telvar::locale::Locale("en"));
  telvar::locale::Localization::SetBasePath(ResourceFolder());
}

void InProcessHost::TearDown() {
  edgehost::CloseDocument();
  edgesdk::ReleaseSuites();
  sPluginRef = nullptr;
  telvar::locale::Localization::SetBasePath("");
}

edgehost::Document& InProcessHost::Open(const edgehost::Document& document) {
  // The host gets a copy, so a test must change the returned document, not its own.
  return Open(std::make_unique<edgehost::Document>(document));
}

edgehost::Document& InProcessHost::Open(std::unique_ptr<edgehost::Document> document) {
  edgehost::OpenDocument(std::move(document));
  return Doc();
}

edgehost::Document& InProcessHost::Doc() {
  return *edgehost::CurrentDocument();
}

} // namespace edgetest
