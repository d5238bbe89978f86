// The in-process host under the controls, with the shared table of the controls' texts loaded
// from the bundle's files.
#pragma once

#include <memory>

#include "Localization.h"
#include "edgehost/Host.h"
#include "edgehost/HostDocument.h"
#include "edgetest/InProcessHost.h"
#include "framework/SuiteTables.h"

class HostedControls : public edgetest::InProcessHost {
 protected:
  void SetUp() override {
    edgetest::InProcessHost::SetUp();
    // The shared table over "commonstrings.xml" loads once per process, from the base folder
    // of that moment: load it from the bundle's files now, before a test moves the folder.
    telvar::locale::CommonLocalizer::GetString("unit_inches");
  }

  // Opens a document that defines the custom colours "Spot Red" (CMYK 0, 1, 1, 0) and
  // "Pale Green" (RGB 0.5, 1, 0.5).
  void OpenDocumentWithCustomColours() {
    auto doc = std::make_unique<edgehost::Document>();
    doc->customColors.push_back({"Spot Red", edgehost::Color::cmyk(0, 1, 1, 0)});
    doc->customColors.push_back({"Pale Green", edgehost::Color::rgb(0.5, 1, 0.5)});
    Open(std::move(doc));
  }
};
