#include "AdobeUtils.h"

#include "ai/FilePath.h"
#include "ai/Locale.h"
#include "ai/NumberFormat.h"
#include "ai/UnicodeString.h"
#include "framework/SuiteTables.h"

SPPluginRef sPluginRef = nullptr;

namespace telvar {
namespace plugin {

telvar::locale::Locale SDKUtil::GetLocale(SPMessageData*) {
  if (sAIStringFormatUtils == nullptr) return telvar::locale::Locale("en");
  AILocaleID id = ai::Locale::getApplicationLocaleID();
  if (id == kAINoLocaleID || id == kAIInvalidLocaleID) return telvar::locale::Locale("en");
  std::string name = ai::Locale::getLocale(id);
  if (name.size() != 5) return telvar::locale::Locale("", "");
  return telvar::locale::Locale(name.substr(0, 2), name.substr(3, 2));
}

std::string SDKUtil::GetPath(SPMessageData*) {
  if (sSPPlugins == nullptr || sPluginRef == nullptr) return std::string();
  SPPlatformFileReference location{};
  if (sSPPlugins->GetPluginFileReference(sPluginRef, &location) != kNoErr) return std::string();
  ai::FilePath path(location);
  return path.GetDirectory(false).getInStdString(kAIPlatformCharacterEncoding);
}

std::string SDKUtil::DoubleToString(double value, int precision) {
  if (sAIStringFormatUtils == nullptr) return std::string();
  ai::NumberFormat format(ai::Locale::getApplicationLocaleID());
  ai::UnicodeString text;
  sAIStringFormatUtils->NumberToString(format, value, precision, 0, text); // answer ignored
  return text.getInStdString(kAIUTF8CharacterEncoding);
}

double SDKUtil::StringToDouble(std::string text) {
  if (sAIStringFormatUtils == nullptr) return 0.0;
  ai::NumberFormat format(ai::Locale::getApplicationLocaleID());
  ai::UnicodeString string(text, kAIPlatformCharacterEncoding);
  double result = 0.0;
  ASErr error = sAIStringFormatUtils->StringToNumber(format, string, &result);
  if (error == kBadParameterErr) return 0.0;
  return result;
}

} // namespace plugin
} // namespace telvar
