#include "Edgeloft.h"

#include <new>

namespace telvar {
namespace plugin {

Edgeloft::Edgeloft(SPPluginRef reference) : Plugin(reference)
{
  SetPluginName("Edgeloft");
}

Edgeloft::~Edgeloft() = default;

void Edgeloft::FixupVTable(Edgeloft* plugin)
{
  FrameworkState state = plugin->SaveFrameworkState();
  new (plugin) Edgeloft(state.pluginRef);
  plugin->RestoreFrameworkState(state);
}

} // namespace plugin
} // namespace telvar

Plugin* AllocatePlugin(SPPluginRef reference)
{
  return new (std::nothrow) telvar::plugin::Edgeloft(reference);
}

void FixupReload(Plugin* plugin)
{
  telvar::plugin::Edgeloft::FixupVTable(static_cast<telvar::plugin::Edgeloft*>(plugin));
}
