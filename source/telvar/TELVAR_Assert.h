#pragma once

#include <string>

namespace telvar_fl {

// The replaceable assertion reporter. The plug-in installs its own at start-up; until then
// m_pInstance is null. The base reports nothing.
class AssertHandler {
 public:
  virtual void Report(const std::string& message) const;

  static AssertHandler* m_pInstance;
};

// Raised when an assertion fails; caught by the plug-in's message wrapper.
class AssertFailureException {};

} // namespace telvar_fl
