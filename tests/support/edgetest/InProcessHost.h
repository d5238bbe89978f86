// One stand-in host in this process, with the plug-in linked in: the fixture for tests of the
// plug-in's pieces that no host message reaches, or reaches too coarsely.
//
// Use: link the test to `edgeloft_test_host` (it brings the plug-in and the host), derive the
// fixture from `edgetest::InProcessHost`, and call its SetUp first and its TearDown last where the
// fixture has its own:
//
//   class Swatch : public edgetest::InProcessHost {};
//   TEST_F(Swatch, ...) { Open(MyDocument()); ...; EXPECT_EQ(host.callCount(kAIArtSuite, 3), 1); }
//
// SetUp gives the plug-in its reference as if loaded from the built bundle, fills the plug-in's
// suite globals from this host's suites, and points the string tables at the bundle's resource
// files with the English locale. TearDown closes a document a test left open, releases the suites
// and clears the reference and the tables' folder, so that the next test in the process starts
// from the same state. One fixture object, so one Host, lives at a time.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "edgehost/Host.h"
#include "edgehost/document.h"

namespace edgetest {

// The built bundle folder, "…/Edgeloft.aip".
std::string BundlePath();
// The bundle's resource folder, with the trailing separator the string tables want.
std::string ResourceFolder();

class InProcessHost : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes a copy of the document (or the document itself) the host's open one, closing another,
  // and answers the open document.
  edgehost::Document& Open(const edgehost::Document& document);
  edgehost::Document& Open(std::unique_ptr<edgehost::Document> document);
  // The open document; a test that calls it has opened one.
  edgehost::Document& Doc();

  edgehost::Host host;
};

} // namespace edgetest
