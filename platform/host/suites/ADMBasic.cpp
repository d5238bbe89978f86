// The error alert and the host clock.
#include <cstdio>

#include "../src/HostImpl.h"

namespace edgehost {
namespace {

void ErrorAlert(const char* text) {
  Note(kADMBasicSuite, 3);
  Alert(text ? text : "");
}

uint64_t GetTickMilliseconds() {
  Note(kADMBasicSuite, 10);
  return Host::current().clockMilliseconds();
}

} // namespace
} // namespace edgehost

EDGEHOST_SUITE(ADMBasicSuite, kADMBasicSuite) {
  suite.ErrorAlert = edgehost::ErrorAlert;
  suite.GetTickMilliseconds = edgehost::GetTickMilliseconds;
}
