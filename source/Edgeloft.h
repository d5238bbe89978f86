// The plug-in object: created by the framework when the host starts the plug-in.
#pragma once

#include "framework/Plugin.h"

namespace telvar {
namespace plugin {

class Edgeloft : public Plugin {
public:
  explicit Edgeloft(SPPluginRef reference);
  ~Edgeloft() override;

  // Makes a plug-in object whose code was reloaded an Edgeloft again.
  static void FixupVTable(Edgeloft* plugin);
};

} // namespace plugin
} // namespace telvar
