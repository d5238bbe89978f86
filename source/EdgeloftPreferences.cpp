// The user's saved defaults in the host's preferences, under the plug-in's prefix.
#include <cstring>
#include <string>

#include "AIException.h"
#include "Edgeloft.h"
#include "EdgeloftSuites.h"

namespace {

constexpr const char* kPrefix = "TELVAR_Edgeloft";
constexpr std::size_t kTextBufferSize = 4096;

// Every read here passes a key and a variable, so the host's "bad parameter" can only mean that
// the key holds a value of another type (a preferences file edited by hand, another version).
// Nothing in the plug-in could mend it, as saving is behind the dialog: it is taken as nothing
// saved, so the factory value holds and the next "Save as defaults" replaces it. Any other error
// still raises.
bool StoredAsAsked(AIErr error) {
  if (error == kBadParameterErr) return false;
  TELVAR_AI_CALL(error);
  return true;
}

// The stored value of the key, or `fallback` when there is none of that type.
template <typename T>
T Read(AIErr (*read)(const char*, const char*, T*), const char* prefix, const char* key, T fallback) {
  T value = fallback;
  return StoredAsAsked(read(prefix, key, &value)) ? value : fallback;
}

// The stored text: the bytes before the first zero, at most one byte less than the buffer, also
// when the host filled the buffer to its last byte.
std::string ReadText(const char* key) {
  char buffer[kTextBufferSize];
  std::memset(buffer, 0, sizeof buffer);
  if (!StoredAsAsked(sAIPreference->GetStringPreference(kPrefix, key, buffer, kTextBufferSize))) return {};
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

  parameters->scale = Read(sAIPreference->GetRealPreference, kPrefix, "Scale", parameters->scale);

  int32_t units = Read(sAIPreference->GetIntegerPreference, kPrefix, "Units", int32_t{-1});
  if (KnownUnits(units)) parameters->units = static_cast<telvar_fl::units>(units);

  ASBoolean useDefaultUnits = Read(sAIPreference->GetBooleanPreference, kPrefix, "UseDefaultUnits",
                                   static_cast<ASBoolean>(parameters->useDefaultUnits));
  parameters->useDefaultUnits = useDefaultUnits != 0;

  int32_t rulerType = Read(sAIPreference->GetIntegerPreference, nullptr, "rulerType", int32_t{-1});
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
