// The application's locale and its number format: a decimal comma for the languages that write
// one, a point otherwise, and never digit grouping.
#include <charconv>
#include <cmath>
#include <set>

#include "../src/HostImpl.h"

namespace edgehost {
namespace {

// Looked up anew at each call and not kept, so the calls follow whichever host is current.
Host::Impl& H() {
  return Host::current().impl();
}

char DecimalSeparatorFor(const std::string& localeName) {
  static const std::set<std::string> comma = {
      "bg", "ca", "cs", "da", "de", "el", "es", "et", "fi", "fr", "hr", "hu", "id", "it", "lt", "lv",
      "nb", "nl", "nn", "no", "pl", "pt", "ro", "ru", "sk", "sl", "sr", "sv", "tr", "uk", "vi"};
  // Only the language part decides: "de_DE" and "de-AT" both give "de" and so a comma. A name with
  // neither mark is taken whole, since substr accepts npos as its length.
  std::string language = localeName.substr(0, localeName.find_first_of("_-"));
  return comma.count(language) ? ',' : '.';
}

AIErr GetApplicationLocaleID(AILocaleID* id) {
  EDGEHOST_ENTER(kAIStringFormatUtilsSuite, 0);
  if (id == nullptr) return kBadParameterErr;
  *id = H().localeID;
  return kNoErr;
}

AIErr GetLocaleName(AILocaleID id, char* buffer, int32_t size) {
  EDGEHOST_ENTER(kAIStringFormatUtilsSuite, 1);
  if (buffer == nullptr || size <= 0) return kBadParameterErr;
  const std::string* name = H().localeName(id);
  if (name == nullptr) return kBadParameterErr;
  // The terminating NUL has to fit too: a name of 5 characters needs a size of 6. A shorter buffer
  // is refused and left untouched, never filled with a cut name.
  if (name->size() + 1 > static_cast<std::size_t>(size)) return kBadParameterErr;
  std::memcpy(buffer, name->c_str(), name->size() + 1);
  return kNoErr;
}

AIErr NewNumberFormat(AILocaleID id, AINumberFormatHandle* format) {
  EDGEHOST_ENTER(kAIStringFormatUtilsSuite, 2);
  if (format == nullptr) return kBadParameterErr;
  auto object = std::make_shared<NumberFormatObject>();
  const std::string* name = H().localeName(id);
  // An unknown locale is no error here, unlike in GetLocaleName: the format is made all the same,
  // with a point.
  object->decimalSeparator = name ? DecimalSeparatorFor(*name) : '.';
  *format = NewHandle<AINumberFormatHandle>(kNumberFormatKind, object);
  return kNoErr;
}

AIErr DisposeNumberFormat(AINumberFormatHandle format) {
  EDGEHOST_ENTER(kAIStringFormatUtilsSuite, 3);
  return DisposeObject(format, kNumberFormatKind) ? kNoErr : kStaleHandleErr;
}

AIErr NumberToString(AINumberFormatHandle format, double value, int32_t precision, ASBoolean,
                     ai::UnicodeString& out) {
  EDGEHOST_ENTER(kAIStringFormatUtilsSuite, 8);
  NumberFormatObject* f = Lookup<NumberFormatObject>(format, kNumberFormatKind);
  // A null handle is a bad parameter, while one that is set but finds no format is stale.
  // StringToNumber makes the same distinction.
  if (f == nullptr) return format ? kStaleHandleErr : kBadParameterErr;
  if (precision < 0 || precision > 20) return kBadParameterErr;
  std::string text;
  // Values that are not finite get fixed words, which the precision and the separator do not
  // touch.
  if (std::isnan(value)) {
    text = "NaN";
  } else if (std::isinf(value)) {
    text = value < 0 ? "-inf" : "inf";
  } else {
    // Large enough for the longest result: a sign, 309 digits before the point, the point and 20
    // decimals make 331 characters.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    if (result.ec != std::errc()) return kCantHappenErr;
    text.assign(buffer, result.ptr);
    // to_chars writes a point whatever the locale, so it is exchanged afterwards: 2.5 at precision
    // 2 becomes "2.50", then "2,50" for a comma format.
    for (char& c : text)
      if (c == '.') c = f->decimalSeparator;
  }
  return SetStringText(out, text);
}

AIErr StringToNumber(AINumberFormatHandle format, const ai::UnicodeString& string, double* value) {
  EDGEHOST_ENTER(kAIStringFormatUtilsSuite, 11);
  if (value == nullptr) return kBadParameterErr;
  NumberFormatObject* f = Lookup<NumberFormatObject>(format, kNumberFormatKind);
  if (f == nullptr) return format ? kStaleHandleErr : kBadParameterErr;
  std::string text = StringText(string);
  std::size_t begin = text.find_first_not_of(" \t");
  std::size_t end = text.find_last_not_of(" \t");
  // Text that is empty or all blanks stops here, before begin and end are used as positions.
  if (begin == std::string::npos) return kBadParameterErr;
  text = text.substr(begin, end - begin + 1);
  // Sign, digits, at most one separator (the locale's, or a point: there is no grouping to
  // confuse it with), digits; at least one digit.
  std::string plain;
  bool digit = false, separator = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if ((c == '-' || c == '+') && i == 0) {
      // A plus is accepted but dropped, because from_chars does not take a leading one.
      if (c == '-') plain += c;
    } else if (c >= '0' && c <= '9') {
      plain += c;
      digit = true;
    } else if ((c == f->decimalSeparator || c == '.') && !separator) {
      plain += '.';
      separator = true;
    } else {
      return kBadParameterErr;
    }
  }
  if (!digit) return kBadParameterErr;
  double parsed = 0;
  auto result = std::from_chars(plain.data(), plain.data() + plain.size(), parsed);
  // A number out of the range of double fails here, and *value is written only after every test
  // has passed.
  if (result.ec != std::errc() || result.ptr != plain.data() + plain.size()) return kBadParameterErr;
  *value = parsed;
  return kNoErr;
}

} // namespace
} // namespace edgehost

EDGEHOST_SUITE(AIStringFormatUtilsSuite, kAIStringFormatUtilsSuite) {
  using namespace edgehost;
  suite.GetApplicationLocaleID = GetApplicationLocaleID;
  suite.GetLocaleName = GetLocaleName;
  suite.NewNumberFormat = NewNumberFormat;
  suite.DisposeNumberFormat = DisposeNumberFormat;
  suite.NumberToString = NumberToString;
  suite.StringToNumber = StringToNumber;
}
