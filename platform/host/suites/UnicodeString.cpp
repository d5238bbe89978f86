// Host strings, held as UTF-8; both host encodings are UTF-8.
#include <algorithm>

#include "../src/HostImpl.h"

namespace edgehost {
namespace {

// Both encodings name the same bytes, so callers check the encoding and then copy without
// converting.
bool KnownEncoding(AICharacterEncoding encoding) {
  return encoding == kAIPlatformCharacterEncoding || encoding == kAIUTF8CharacterEncoding;
}

// UTF-16 code units of UTF-8 text; a byte that starts no sequence counts as one unit.
int32_t Utf16Length(const std::string& text) {
  int32_t units = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // Bytes of the form 10xxxxxx continue a character whose first byte was already counted, so
    // they add nothing.
    if ((c & 0xC0) == 0x80) continue;
    // A first byte from 0xF0 up begins a four-byte character, which UTF-16 writes as a surrogate
    // pair. So C3 A9 counts 1 and F0 9F 98 80 counts 2.
    units += c >= 0xF0 ? 2 : 1;
  }
  return units;
}

// The pointer leads to the host's own string, not to a copy: SetBytes and Append change the text
// by writing through it.
std::string* Text(AIUnicodeStringHandle string, AIErr& error) {
  return FindObject<std::string>(string, kStringKind, error);
}

// The same for the calls that read a null handle as the empty string.
const std::string* TextOrEmpty(AIUnicodeStringHandle string, AIErr& error) {
  // Static, so the pointer stays valid after the return, and const, because all null handles share
  // this one string. Calls that write use Text instead.
  static const std::string empty;
  if (string == nullptr) {
    error = kNoErr;
    return &empty;
  }
  return Text(string, error);
}

// `byteCount` bytes, or up to the terminating NUL when the count is negative; no bytes, no text.
std::string BytesText(const char* bytes, int32_t byteCount) {
  if (bytes == nullptr) return std::string();
  return byteCount < 0 ? std::string(bytes) : std::string(bytes, static_cast<std::size_t>(byteCount));
}

AIErr NewStringFrom(const char* bytes, int32_t byteCount, AICharacterEncoding encoding,
                    AIUnicodeStringHandle* string) {
  EDGEHOST_ENTER(kAIUnicodeStringSuite, 0);
  // Null bytes pass with a count of zero or below, and then make a real handle to an empty string,
  // not a null handle.
  if (string == nullptr || !KnownEncoding(encoding) || (bytes == nullptr && byteCount > 0))
    return kBadParameterErr;
  *string = edgehost::NewString(BytesText(bytes, byteCount));
  return kNoErr;
}

AIErr DisposeString(AIUnicodeStringHandle string) {
  EDGEHOST_ENTER(kAIUnicodeStringSuite, 1);
  return DisposeUnlessNull(string, kStringKind);
}

AIErr CopyString(AIUnicodeStringHandle string, AIUnicodeStringHandle* copy) {
  EDGEHOST_ENTER(kAIUnicodeStringSuite, 2);
  if (copy == nullptr) return kBadParameterErr;
  // A null handle copies to a null handle and counts as success; any other copy is a new string
  // with a handle of its own.
  if (string == nullptr) {
    *copy = nullptr;
    return kNoErr;
  }
  AIErr error;
  std::string* text = Text(string, error);
  if (text == nullptr) return error;
  *copy = edgehost::NewString(*text);
  return kNoErr;
}

AIErr GetBytes(AIUnicodeStringHandle string, AICharacterEncoding encoding, char* buffer, int32_t size,
               int32_t* length) {
  EDGEHOST_ENTER(kAIUnicodeStringSuite, 3);
  // A negative size must be refused here, since the cast to size_t below would turn it into a huge
  // one.
  if (!KnownEncoding(encoding) || size < 0) return kBadParameterErr;
  AIErr error;
  const std::string* text = TextOrEmpty(string, error);
  if (text == nullptr) return error;
  // The length is that of the whole text even when the buffer is smaller: for 5 bytes and a size
  // of 3, the length is 5 and 3 bytes are copied. A null buffer just asks for the length. No
  // terminating NUL is added.
  if (length != nullptr) *length = static_cast<int32_t>(text->size());
  if (buffer != nullptr)
    std::memcpy(buffer, text->data(), std::min<std::size_t>(text->size(), static_cast<std::size_t>(size)));
  return kNoErr;
}

AIErr GetLength(AIUnicodeStringHandle string, int32_t* length) {
  EDGEHOST_ENTER(kAIUnicodeStringSuite, 4);
  if (length == nullptr) return kBadParameterErr;
  AIErr error;
  const std::string* text = TextOrEmpty(string, error);
  if (text == nullptr) return error;
  *length = Utf16Length(*text);
  return kNoErr;
}

AIErr Compare(AIUnicodeStringHandle a, AIUnicodeStringHandle b, int32_t* result) {
  EDGEHOST_ENTER(kAIUnicodeStringSuite, 5);
  if (result == nullptr) return kBadParameterErr;
  AIErr error;
  const std::string* ta = TextOrEmpty(a, error);
  if (ta == nullptr) return error;
  const std::string* tb = TextOrEmpty(b, error);
  if (tb == nullptr) return error;
  // compare promises only the sign of its result, so it is brought down to -1, 0 or 1 below.
  int c = ta->compare(*tb); // UTF-8 byte order is code point order
  *result = c < 0 ? -1 : c > 0 ? 1 : 0;
  return kNoErr;
}

AIErr SetBytes(AIUnicodeStringHandle string, const char* bytes, int32_t byteCount,
               AICharacterEncoding encoding) {
  EDGEHOST_ENTER(kAIUnicodeStringSuite, 6);
  if (!KnownEncoding(encoding) || (bytes == nullptr && byteCount > 0)) return kBadParameterErr;
  AIErr error;
  std::string* text = Text(string, error);
  // Null cannot stand for the empty string here, as there would be no object to hold the new text.
  if (text == nullptr) return string ? error : kBadParameterErr;
  *text = BytesText(bytes, byteCount);
  return kNoErr;
}

AIErr Append(AIUnicodeStringHandle a, AIUnicodeStringHandle b) {
  EDGEHOST_ENTER(kAIUnicodeStringSuite, 7);
  AIErr error;
  std::string* ta = Text(a, error);
  if (ta == nullptr) return a ? error : kBadParameterErr;
  // A null b adds nothing, but a has already been checked, so a bad target is still reported.
  if (b == nullptr) return kNoErr;
  std::string* tb = Text(b, error);
  if (tb == nullptr) return error;
  // The temporary copy keeps the source apart from the target when a and b are the same handle:
  // "ab" becomes "abab".
  ta->append(std::string(*tb));
  return kNoErr;
}

} // namespace
} // namespace edgehost

EDGEHOST_SUITE(AIUnicodeStringSuite, kAIUnicodeStringSuite) {
  using namespace edgehost;
  suite.NewString = NewStringFrom;
  suite.DisposeString = DisposeString;
  suite.CopyString = CopyString;
  suite.GetBytes = GetBytes;
  suite.GetLength = GetLength;
  suite.Compare = Compare;
  suite.SetBytes = SetBytes;
  suite.Append = Append;
}
