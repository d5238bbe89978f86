#pragma once

#include <string>

#include "sdk/Types.h"

namespace ai {

// The host's locales by id.
class Locale {
 public:
  // kAINoLocaleID or kAIInvalidLocaleID when the application has none.
  static AILocaleID getApplicationLocaleID();
  // The locale's name, e.g. "en_US".
  static std::string getLocale(AILocaleID id);
};

} // namespace ai
