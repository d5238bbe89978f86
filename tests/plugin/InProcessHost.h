// A host in this process whose suites fill the plug-in's suite globals, for plug-in pieces that
// no host message reaches directly.
#pragma once

#include <gtest/gtest.h>

#include "AdobeUtils.h"
#include "EdgeloftSuites.h"
#include "Localization.h"
#include "edgehost/Host.h"

class InProcessHost : public ::testing::Test {
 protected:
  void SetUp() override {
    host.attachEntryPoint(nullptr, EDGELOFT_BUNDLE_PATH);
    ASSERT_EQ(edgesdk::AcquireSuites(host.basicSuite()), kNoErr);
    sPluginRef = host.pluginRef();
    telvar::locale::Localization::SetLocale(telvar::locale::Locale("en"));
    telvar::locale::Localization::SetBasePath(std::string(EDGELOFT_BUNDLE_PATH) + "/Contents/Resources/");
  }
  void TearDown() override {
    edgesdk::ReleaseSuites();
    sPluginRef = nullptr;
  }
  edgehost::Host host;
};
