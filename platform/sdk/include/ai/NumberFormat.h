#pragma once

#include "sdk/Types.h"

namespace ai {

// A host number format for a locale; passed to the string-format suite.
class NumberFormat {
 public:
  explicit NumberFormat(AILocaleID locale);
  NumberFormat(const NumberFormat&) = delete;
  NumberFormat& operator=(const NumberFormat&) = delete;
  ~NumberFormat();

  AINumberFormatHandle handle() const noexcept { return handle_; }
  operator AINumberFormatHandle() const noexcept { return handle_; }

 private:
  AINumberFormatHandle handle_ = nullptr;
};

} // namespace ai
