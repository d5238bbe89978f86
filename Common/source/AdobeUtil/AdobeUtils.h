// What the plug-in asks the host for as plain values: its locale, the plug-in folder, and numbers
// in the host's number format.
#pragma once

#include <string>

#include "Localization.h"
#include "sdk/Messages.h"

// The host's reference to this plug-in; written at creation and at every message.
extern SPPluginRef sPluginRef;

namespace telvar {
namespace plugin {

class SDKUtil {
 public:
  // The application's locale; "en" when the host has none.
  static telvar::locale::Locale GetLocale(SPMessageData* message);
  // The folder that holds the plug-in bundle, ending with a separator; "" when the host cannot say.
  static std::string GetPath(SPMessageData* message);
  static std::string DoubleToString(double value, int precision);
  // 0.0 for a text the host reads as no number.
  static double StringToDouble(std::string text);
};

} // namespace plugin
} // namespace telvar
