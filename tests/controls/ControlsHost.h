// A live stand-in host under the controls: its suites in the plug-in's globals, the string tables
// pointed at the bundle's resource files.
#ifndef CONTROLS_HOST_H
#define CONTROLS_HOST_H

#include <gtest/gtest.h>

#include "Localization.h"
#include "edgehost/Host.h"
#include "framework/SuiteTables.h"

class HostedControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        telvar::locale::Localization::SetBasePath(EDGELOFT_RESOURCES "/");
        ASSERT_EQ(edgesdk::AcquireSuites(host.basicSuite()), 0);
    }
    void TearDown() override
    {
        edgesdk::ReleaseSuites();
        telvar::locale::Localization::SetBasePath("");
    }

    edgehost::Host host;
};

#endif
