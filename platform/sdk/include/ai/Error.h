#pragma once

#include <exception>

#include "sdk/Types.h"

namespace ai {

// A failed host call, carrying the host's code.
class Error : public std::exception {
 public:
  explicit Error(long code) noexcept : code_(code) {}
  long Code() const noexcept { return code_; }
  operator long() const noexcept { return code_; }
  const char* what() const noexcept override { return "host error"; }

 private:
  long code_;
};

// Raises ai::Error for a nonzero host answer.
inline void check_ai_error(ASErr code) {
  if (code != kNoErr) throw Error(code);
}

} // namespace ai
