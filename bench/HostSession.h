// One stand-in host with the plug-in linked in and started, as the executable has it, for the
// benchmarks that play the finishing action through the host.
#pragma once

#include "edgehost/Host.h"
#include "edgehost/HostDocument.h"
#include "framework/Plugin.h"

namespace benchhost {

class HostSession {
 public:
  HostSession() {
    host.attachEntryPoint(PluginMain, EDGELOFT_BUNDLE_PATH);
    ok = host.startup() == kNoErr;
  }
  ~HostSession() {
    edgehost::CloseDocument();
    host.shutdown();
  }
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;
  edgehost::Host host;
  bool ok = false;
};

} // namespace benchhost
