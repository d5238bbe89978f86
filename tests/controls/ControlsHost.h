// A live stand-in host under the controls: its suites in the plug-in's globals, the string tables
// pointed at the bundle's resource files.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Localization.h"
#include "edgehost/Host.h"
#include "edgehost/HostDocument.h"
#include "framework/SuiteTables.h"

class HostedControls : public ::testing::Test {
 protected:
  void SetUp() override {
    telvar::locale::Localization::SetBasePath(EDGELOFT_RESOURCES "/");
    // The shared table over "commonstrings.xml" loads once per process, from the base folder
    // of that moment: load it from the bundle's files now, before a test moves the folder.
    telvar::locale::CommonLocalizer::GetString("unit_inches");
    ASSERT_EQ(edgesdk::AcquireSuites(host.basicSuite()), 0);
  }
  void TearDown() override {
    edgesdk::ReleaseSuites();
    telvar::locale::Localization::SetBasePath("");
  }

  // Opens a document that defines the custom colours "Spot Red" (CMYK 0, 1, 1, 0) and
  // "Pale Green" (RGB 0.5, 1, 0.5).
  void OpenDocumentWithCustomColours() {
    auto doc = std::make_unique<edgehost::Document>();
    doc->customColors.push_back({"Spot Red", edgehost::Color::cmyk(0, 1, 1, 0)});
    doc->customColors.push_back({"Pale Green", edgehost::Color::rgb(0.5, 1, 0.5)});
    edgehost::OpenDocument(std::move(doc));
  }

  edgehost::Host host;
};
