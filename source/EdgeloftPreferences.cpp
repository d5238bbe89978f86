// The user's saved defaults in the host's preferences, under the plug-in's prefix.
#include <cstring>
#include <string>

#include "AIException.h"
#include "Edgeloft.h"
#include "EdgeloftSuites.h"

namespace {

constexpr const char* kPrefix = "TELVAR_Edgeloft";
constexpr std::size_t kTextBufferSize = 4096;

// The stored text: the bytes before the first zero, at most one byte less than the buffer, also
// when the host filled the buffer to its last byte.
std::string ReadText(const char* key) {
  char buffer[kTextBufferSize];
  std::memset(buffer, 0, sizeof buffer);
  TELVAR_AI_CALL(sAIPreference->GetStringPreference(kPrefix, key, buffer, kTextBufferSize));
  return std::string(buffer, ::strnlen(buffer, kTextBufferSize - 1));
}

void WriteText(const char* key, const std::string& text) {
  TELVAR_AI_CALL(
      sAIPreference->PutStringPreference(kPrefix, key, text.data(), static_cast<uint32_t>(text.size())));
}

bool KnownUnits(int32_t value) {
  return value >= 1 && value <= 4;
}

} // namespace

namespace telvar {
namespace plugin {

void Edgeloft::LoadPreferences(telvar_fl::FinishingParameters* parameters) {
  std::string bleed = ReadText("BleedParams");
  if (!bleed.empty()) parameters->bleed = telvar_fl::BleedParameters::FromXML(bleed);

  std::string grommet = ReadText("GrommetParams");
  if (!grommet.empty()) parameters->grommet = telvar_fl::GrommetMarkParameters::FromXML(grommet);

  double scale = parameters->scale;
  TELVAR_AI_CALL(sAIPreference->GetRealPreference(kPrefix, "Scale", &scale));
  parameters->scale = scale;

  int32_t units = -1;
  TELVAR_AI_CALL(sAIPreference->GetIntegerPreference(kPrefix, "Units", &units));
  if (KnownUnits(units)) parameters->units = static_cast<telvar_fl::units>(units);

  ASBoolean useDefaultUnits = parameters->useDefaultUnits ? 1 : 0;
  TELVAR_AI_CALL(sAIPreference->GetBooleanPreference(kPrefix, "UseDefaultUnits", &useDefaultUnits));
  parameters->useDefaultUnits = useDefaultUnits != 0;

  int32_t rulerType = -1;
  TELVAR_AI_CALL(sAIPreference->GetIntegerPreference(nullptr, "rulerType", &rulerType));
  if (KnownUnits(rulerType)) parameters->rulerType = rulerType;
}

void Edgeloft::SavePreferences(telvar_fl::FinishingParameters* parameters) {
  WriteText("BleedParams", telvar_fl::BleedParameters::GetXML(parameters->bleed));
  WriteText("GrommetParams", telvar_fl::GrommetMarkParameters::GetXML(parameters->grommet));
  TELVAR_AI_CALL(sAIPreference->PutRealPreference(kPrefix, "Scale", parameters->scale));
  TELVAR_AI_CALL(
      sAIPreference->PutIntegerPreference(kPrefix, "Units", static_cast<int32_t>(parameters->units)));
  TELVAR_AI_CALL(
      sAIPreference->PutBooleanPreference(kPrefix, "UseDefaultUnits", parameters->useDefaultUnits ? 1 : 0));
}

std::string Edgeloft::LoadHelpAddress() {
  std::string address = ReadText("HelpAddress");
  return address.empty() ? std::string(kDefaultHelpAddress) : address;
}

} // namespace plugin
} // namespace telvar
