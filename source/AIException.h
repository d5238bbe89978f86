// The exception of a failed host call, and the rule that raises it.
#pragma once

#include <string>

#include "ai/Error.h"
#include "sdk/Types.h"

namespace telvar_aip {

// A host call answered a nonzero code: the code, and where in the plug-in the call was made.
// Thrown and caught by value.
class AIException {
 public:
  AIException(const ai::Error& error, const std::string& file, int line)
      : error(error), file(file), line(line) {}

  ai::Error error;
  std::string file;
  int line;
};

// The text the host's error alert shows for a failed host call.
inline std::string AlertText(const AIException& e) {
  return "Exception: err=" + std::to_string(e.error.Code()) + ", line=" + std::to_string(e.line) +
         ", file='" + e.file + "'";
}

inline void RaiseIfHostError(ASErr code, const char* file, int line) {
  if (code != kNoErr) throw AIException(ai::Error(code), file, line);
}

} // namespace telvar_aip

// Every host call whose answer the plug-in tests goes through this: a nonzero answer is raised at
// once as a telvar_aip::AIException with this source file and line.
#define TELVAR_AI_CALL(call) ::telvar_aip::RaiseIfHostError((call), __FILE__, __LINE__)
