// The host's Unicode string, as the plug-in sees it: the one host string it owns.
//
// Layout guarantee the host relies on: the object is standard layout and holds exactly one
// AIUnicodeStringHandle, null for the empty string. A suite function that fills an
// ai::UnicodeString& writes the text into that handle, or stores a new handle when it is null.
#pragma once

#include <string>

#include "ai/Error.h"
#include "sdk/Types.h"

namespace ai {

class UnicodeString {
 public:
  UnicodeString() noexcept = default;
  // Text in a host encoding (0 and 1 are both UTF-8 in this host).
  explicit UnicodeString(const std::string& text,
                         AICharacterEncoding encoding = kAIPlatformCharacterEncoding);
  UnicodeString(const char* text, AICharacterEncoding encoding = kAIPlatformCharacterEncoding);
  UnicodeString(const UnicodeString& other);
  UnicodeString(UnicodeString&& other) noexcept;
  UnicodeString& operator=(const UnicodeString& other);
  UnicodeString& operator=(UnicodeString&& other) noexcept;
  ~UnicodeString();

  static UnicodeString FromUTF8(const std::string& text);

  std::string as_UTF8() const;
  std::string getInStdString(AICharacterEncoding encoding) const;
  // Length in UTF-16 code units.
  std::size_t length() const;
  bool empty() const;
  UnicodeString& append(const UnicodeString& other);
  int compare(const UnicodeString& other) const;
  bool operator==(const UnicodeString& other) const { return compare(other) == 0; }
  bool operator!=(const UnicodeString& other) const { return compare(other) != 0; }

  AIUnicodeStringHandle handle() const noexcept { return handle_; }

 private:
  AIUnicodeStringHandle handle_ = nullptr;
};

} // namespace ai

// The host side reaches the handle through this, never through the member functions.
inline AIUnicodeStringHandle* EdgeStringSlot(ai::UnicodeString& s) noexcept {
  return reinterpret_cast<AIUnicodeStringHandle*>(&s);
}
inline AIUnicodeStringHandle EdgeStringHandle(const ai::UnicodeString& s) noexcept {
  return *reinterpret_cast<const AIUnicodeStringHandle*>(&s);
}
