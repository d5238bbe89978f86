// The host executable's count of what a plug-in made for a while and has not released: after a
// finished run, whether it ended well or was cancelled, nothing is left.
#include <gtest/gtest.h>

#include <string>

#include "host_app_support.h"

namespace {

using hostapptest::Sample;

hostapptest::Result Finish(const std::string& extra) {
  return hostapptest::RunHost("-q --open '" + Sample("poster.xml") + "' --params '" +
                              Sample("finishing.params") + "' --finish --live-objects " + extra + " '" +
                              EDGELOFT_BUNDLE_PATH + "'");
}

const char* kNothingAlive =
    "live host objects: 0 art sets, 0 memory blocks, 0 style parsers, 0 art outside the document\n";

TEST(LiveObjectsApp, AFinishedOrCancelledRunLeavesNothingAliveForEachFillStyle) {
  for (const char* style : {"0", "1", "2", "3"})
    for (const char* cancel : {"", "--cancel-at 2"}) {
      hostapptest::Result r = Finish(std::string("--set bleed_fill_style=") + style + " " + cancel);
      EXPECT_NE(r.output.find(kNothingAlive), std::string::npos) << style << " " << cancel << "\n"
                                                                 << r.output;
    }
}

TEST(LiveObjectsApp, WithoutTheOptionNothingIsCounted) {
  hostapptest::Result r = hostapptest::RunHost("-q '" + std::string(EDGELOFT_BUNDLE_PATH) + "'");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("live host objects"), std::string::npos);
  r = hostapptest::RunHost("-q --live-objects '" + std::string(EDGELOFT_BUNDLE_PATH) + "'");
  EXPECT_NE(r.output.find(kNothingAlive), std::string::npos) << r.output;
}

} // namespace
