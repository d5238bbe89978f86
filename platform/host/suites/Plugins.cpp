// The plug-ins suite: the plug-in's file reference and its name.
#include "../src/HostImpl.h"

namespace edgehost {
namespace {

constexpr std::size_t kMaxPluginNameBytes = 256;

SPErr GetPluginFileReference(SPPluginRef plugin, SPPlatformFileReference* file) {
  EDGEHOST_ENTER(kSPPluginsSuite, 8);
  Host::Impl& h = Host::current().impl();
  if (plugin == nullptr || file == nullptr) return kBadParameterErr;
  if (plugin != h.ref || Lookup<int>(plugin, kPluginKind) == nullptr) return kStaleHandleErr;
  const std::string& path = h.locationOverridden ? h.location : h.bundle;
  if (path.size() >= sizeof file->path) return kCantHappenErr;
  std::memset(file->path, 0, sizeof file->path);
  std::memcpy(file->path, path.data(), path.size());
  return kNoErr;
}

SPErr SetPluginName(SPPluginRef plugin, const char* name) {
  EDGEHOST_ENTER(kSPPluginsSuite, 12);
  Host::Impl& h = Host::current().impl();
  if (plugin == nullptr || name == nullptr) return kBadParameterErr;
  if (plugin != h.ref) return kStaleHandleErr;
  std::size_t n = ::strnlen(name, kMaxPluginNameBytes);
  if (n == kMaxPluginNameBytes) return kBadParameterErr;
  h.pluginName.assign(name, n);
  return kNoErr;
}

} // namespace
} // namespace edgehost

EDGEHOST_SUITE(SPPluginsSuite, kSPPluginsSuite) {
  suite.GetPluginFileReference = edgehost::GetPluginFileReference;
  suite.SetPluginName = edgehost::SetPluginName;
}
