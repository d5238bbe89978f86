// The wrapper classes over the host's string, file path, locale and number-format suites.
#include <utility>
#include <vector>

#include "ai/Error.h"
#include "ai/FilePath.h"
#include "ai/Locale.h"
#include "ai/NumberFormat.h"
#include "ai/UnicodeString.h"
#include "framework/SuiteTables.h"

namespace {

// A suite the wrappers cannot work without: one the plug-in did not acquire is an error to the
// caller, not a crash.
template <class Suite>
Suite* Need(Suite* suite) {
  if (suite == nullptr) throw ai::Error(kSuiteNotFoundErr);
  return suite;
}

AIUnicodeStringSuite* Strings() {
  return Need(sAIUnicodeString);
}

AIUnicodeStringHandle NewHandle(const char* bytes, std::size_t count, AICharacterEncoding encoding) {
  AIUnicodeStringHandle handle = nullptr;
  ai::check_ai_error(Strings()->NewString(bytes, static_cast<int32_t>(count), encoding, &handle));
  return handle;
}

} // namespace

namespace ai {

UnicodeString::UnicodeString(const std::string& text, AICharacterEncoding encoding)
    : handle_(NewHandle(text.data(), text.size(), encoding)) {}

UnicodeString::UnicodeString(const char* text, AICharacterEncoding encoding)
    : UnicodeString(std::string(text ? text : ""), encoding) {}

UnicodeString::UnicodeString(const UnicodeString& other) {
  if (other.handle_ != nullptr) check_ai_error(Strings()->CopyString(other.handle_, &handle_));
}

UnicodeString::UnicodeString(UnicodeString&& other) noexcept : handle_(other.handle_) {
  other.handle_ = nullptr;
}

UnicodeString& UnicodeString::operator=(const UnicodeString& other) {
  if (this != &other) {
    UnicodeString copy(other);
    std::swap(handle_, copy.handle_);
  }
  return *this;
}

UnicodeString& UnicodeString::operator=(UnicodeString&& other) noexcept {
  std::swap(handle_, other.handle_);
  return *this;
}

UnicodeString::~UnicodeString() {
  if (handle_ != nullptr && sAIUnicodeString != nullptr) sAIUnicodeString->DisposeString(handle_);
}

UnicodeString UnicodeString::FromUTF8(const std::string& text) {
  return UnicodeString(text, kAIUTF8CharacterEncoding);
}

std::string UnicodeString::getInStdString(AICharacterEncoding encoding) const {
  if (handle_ == nullptr) return std::string();
  int32_t length = 0;
  check_ai_error(Strings()->GetBytes(handle_, encoding, nullptr, 0, &length));
  std::string text(static_cast<std::size_t>(length), '\0');
  if (length > 0) check_ai_error(Strings()->GetBytes(handle_, encoding, &text[0], length, &length));
  return text;
}

std::string UnicodeString::as_UTF8() const {
  return getInStdString(kAIUTF8CharacterEncoding);
}

std::size_t UnicodeString::length() const {
  if (handle_ == nullptr) return 0;
  int32_t length = 0;
  check_ai_error(Strings()->GetLength(handle_, &length));
  return static_cast<std::size_t>(length);
}

bool UnicodeString::empty() const {
  return length() == 0;
}

UnicodeString& UnicodeString::append(const UnicodeString& other) {
  if (other.handle_ == nullptr) return *this;
  if (handle_ == nullptr) return *this = other;
  check_ai_error(Strings()->Append(handle_, other.handle_));
  return *this;
}

int UnicodeString::compare(const UnicodeString& other) const {
  if (handle_ == nullptr && other.handle_ == nullptr) return 0;
  int32_t result = 0;
  check_ai_error(Strings()->Compare(handle_, other.handle_, &result));
  return result;
}

// --- file paths ---

namespace {
AIFilePathSuite* Paths() {
  return Need(sAIFilePath);
}
} // namespace

FilePath::FilePath(const SPPlatformFileReference& location) {
  check_ai_error(Paths()->NewFromPlatformReference(&location, &handle_));
}

FilePath::FilePath(const FilePath& other) {
  if (other.handle_ != nullptr) check_ai_error(Paths()->CopyPath(other.handle_, &handle_));
}

FilePath& FilePath::operator=(const FilePath& other) {
  if (this != &other) {
    FilePath copy(other);
    std::swap(handle_, copy.handle_);
  }
  return *this;
}

FilePath::~FilePath() {
  if (handle_ != nullptr && sAIFilePath != nullptr) sAIFilePath->DisposePath(handle_);
}

UnicodeString FilePath::GetDirectory(bool displayName) const {
  UnicodeString out;
  check_ai_error(Paths()->GetDirectory(handle_, displayName ? 1 : 0, out));
  return out;
}

UnicodeString FilePath::GetFullPath() const {
  UnicodeString out;
  check_ai_error(Paths()->GetFullPath(handle_, out));
  return out;
}

// --- locales and number formats ---

namespace {
AIStringFormatUtilsSuite* Formats() {
  return Need(sAIStringFormatUtils);
}
} // namespace

AILocaleID Locale::getApplicationLocaleID() {
  AILocaleID id = kAINoLocaleID;
  check_ai_error(Formats()->GetApplicationLocaleID(&id));
  return id;
}

std::string Locale::getLocale(AILocaleID id) {
  char name[256] = {};
  check_ai_error(Formats()->GetLocaleName(id, name, static_cast<int32_t>(sizeof name)));
  name[sizeof name - 1] = '\0';
  return std::string(name);
}

NumberFormat::NumberFormat(AILocaleID locale) {
  check_ai_error(Formats()->NewNumberFormat(locale, &handle_));
}

NumberFormat::~NumberFormat() {
  if (handle_ != nullptr && sAIStringFormatUtils != nullptr)
    sAIStringFormatUtils->DisposeNumberFormat(handle_);
}

} // namespace ai
