#include "Localization.h"

#include <cstring>
#include <utility>

#include <libxml/xpath.h>

#include "xmlutils.h"

namespace telvar {
namespace locale {

namespace xml = telvar::plugins::xml;

Locale::Locale(std::string language, std::string country, std::string variant)
    : language(std::move(language)), country(std::move(country)), variant(std::move(variant)) {}

boost::shared_ptr<Locale> Localization::localeInstance_(new Locale("en"));
char Localization::basePath_[Localization::kBasePathSize] = {};
bool Localization::basePathRefused_ = false;

void Localization::SetBasePath(std::string folder) {
  std::memset(basePath_, 0, sizeof basePath_);
  // Cut short, the folder would name some other place; rather load nothing than the wrong file.
  basePathRefused_ = folder.size() >= sizeof basePath_;
  if (!basePathRefused_) std::memcpy(basePath_, folder.data(), folder.size());
}

void Localization::SetLocale(Locale locale) {
  localeInstance_.reset(new Locale(std::move(locale)));
}

Locale Localization::GetLocale() {
  return localeInstance_ ? *localeInstance_ : Locale("en");
}

Localization::Localization() = default;

Localization::~Localization() = default;

bool Localization::LoadFile(std::string name) {
  std::string path = std::string(basePath_) + name;
  document_.reset();
  if (!basePathRefused_) document_.reset(xml::ReadXMLFile(path));
  return LoadStrings();
}

bool Localization::LoadStrings() {
  if (document_ == nullptr) return false;
  localeStrings_.clear();
  defaultStrings_.clear();

  if (xmlNode* english = xml::GetXMLNodePtr(document_.get(), "/resource/language[@name='en']"))
    LoadLocale(defaultStrings_, english);

  Locale current = GetLocale();
  const std::string language = "/resource/language[@name='" + current.language + "']";
  const std::string country = language + "/country[@name='" + current.country + "']";
  const std::string variant = country + "/variant[@name='" + current.variant + "']";
  xmlNode* element = nullptr;
  for (const std::string* query : {&variant, &country, &language}) {
    element = xml::GetXMLNodePtr(document_.get(), *query);
    if (element != nullptr) break;
  }
  if (element != nullptr) LoadLocale(localeStrings_, element);
  return true;
}

void Localization::LoadLocale(std::map<std::string, std::string>& table, xmlNode* element) {
  const xml::XPathObjectOwner entries(xml::GetXMLNodes(element, "res"));
  if (entries == nullptr || entries->nodesetval == nullptr) return;
  for (int i = 0; i < entries->nodesetval->nodeNr; ++i) {
    xmlNode* entry = entries->nodesetval->nodeTab[i];
    table.emplace(xml::getAttribute(entry, "key"), xml::getContent(entry));
  }
}

std::string Localization::GetString(std::string key) {
  if (localeStrings_.empty() && defaultStrings_.empty()) return key;
  std::string text;
  auto found = localeStrings_.find(key);
  if (found != localeStrings_.end()) text = found->second;
  if (text.empty()) {
    found = defaultStrings_.find(key);
    if (found != defaultStrings_.end()) text = found->second;
  }
  if (text.empty()) text = "[key=" + key + "]";
  return text;
}

LazyStringTable::LazyStringTable(std::string name) : name_(std::move(name)) {}

std::string LazyStringTable::GetString(std::string key) {
  if (!loaded_) {
    loaded_ = true;
    table_.LoadFile(name_);
  }
  return table_.GetString(std::move(key));
}

std::string CommonLocalizer::GetString(std::string key) {
  static LazyStringTable table("commonstrings.xml");
  return table.GetString(std::move(key));
}

} // namespace locale
} // namespace telvar
