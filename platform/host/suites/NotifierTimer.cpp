// Notifiers and timers: kept so the host can deliver their messages.
#include "../src/HostImpl.h"

namespace edgehost {
namespace {

AIErr AddNotifier(SPPluginRef self, const char* name, const char* type, AINotifierHandle* notifier) {
  EDGEHOST_ENTER(kAINotifierSuite, 0);
  if (name == nullptr || type == nullptr) return kBadParameterErr;
  auto info = std::make_shared<NotifierInfo>(NotifierInfo{nullptr, name, type});
  info->handle = NewHandle<AINotifierHandle>(kNotifierKind, info);
  Host::current().impl().notifiers.push_back(info->handle);
  if (notifier != nullptr) *notifier = info->handle;
  return kNoErr;
}

AIErr AddTimer(SPPluginRef self, const char* name, int32_t period, AITimerHandle* timer) {
  EDGEHOST_ENTER(kAITimerSuite, 0);
  if (name == nullptr || period < 0) return kBadParameterErr;
  auto info = std::make_shared<TimerInfo>(TimerInfo{nullptr, name, period});
  info->handle = NewHandle<AITimerHandle>(kTimerKind, info);
  Host::current().impl().timers.push_back(info->handle);
  if (timer != nullptr) *timer = info->handle;
  return kNoErr;
}

} // namespace
} // namespace edgehost

EDGEHOST_SUITE(AINotifierSuite, kAINotifierSuite) {
  suite.AddNotifier = edgehost::AddNotifier;
}

EDGEHOST_SUITE(AITimerSuite, kAITimerSuite) {
  suite.AddTimer = edgehost::AddTimer;
}
