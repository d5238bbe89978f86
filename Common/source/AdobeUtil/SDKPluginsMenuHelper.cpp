#include "SDKPluginsMenuHelper.h"

#include <cstring>

ASErr SDKPluginsMenuHelper::AddPluginsMenuItem(SPInterfaceMessage* message, char* hostMenuGroup,
                                               char* pluginsMenuGroup,
                                               const ai::UnicodeString& pluginsMenuTitle,
                                               const ai::UnicodeString& itemTitle, AIMenuItemHandle* item) {
  SPBasicSuite* basic = message->d.basic;
  if (menuSuite_ == nullptr) {
    const void* suite = nullptr;
    ASErr error = basic->AcquireSuite(kAIMenuSuite, kAIMenuSuiteVersion, &suite);
    if (error != kNoErr) return error;
    menuSuite_ = static_cast<AIMenuSuite*>(const_cast<void*>(suite));
  }
  ASErr error = kNoErr;
  if (menuSuite_ != nullptr) {
    try {
      error = AddItem(message, hostMenuGroup, pluginsMenuGroup, pluginsMenuTitle, itemTitle, item);
    } catch (...) {
      basic->ReleaseSuite(kAIMenuSuite, kAIMenuSuiteVersion);
      menuSuite_ = nullptr;
      throw;
    }
  }
  // Also when the host delivered no suite: the acquisition itself succeeded and is given back.
  basic->ReleaseSuite(kAIMenuSuite, kAIMenuSuiteVersion);
  menuSuite_ = nullptr;
  return error;
}

ASErr SDKPluginsMenuHelper::AddItem(SPInterfaceMessage* message, char* hostMenuGroup, char* pluginsMenuGroup,
                                    const ai::UnicodeString& pluginsMenuTitle,
                                    const ai::UnicodeString& itemTitle, AIMenuItemHandle* item) {
  int32_t count = 0;
  ASErr error = menuSuite_->CountMenuGroups(&count);
  if (error != kNoErr) return error;
  bool found = false;
  for (int32_t i = 0; i < count && !found; ++i) {
    AIMenuGroup group = nullptr;
    error = menuSuite_->GetNthMenuGroup(i, &group);
    if (error != kNoErr) return error;
    const char* name = nullptr;
    error = menuSuite_->GetMenuGroupName(group, &name);
    if (error != kNoErr) return error;
    found = name != nullptr && std::strcmp(name, pluginsMenuGroup) == 0;
  }
  if (!found) {
    AIPlatformAddMenuItemDataUS submenuData{hostMenuGroup, pluginsMenuTitle};
    AIMenuItemHandle submenuItem = nullptr;
    error = menuSuite_->AddMenuItem(message->d.self, nullptr, &submenuData, 0, &submenuItem);
    if (error != kNoErr) return error;
    AIMenuGroup group = nullptr;
    error = menuSuite_->AddMenuGroupAsSubMenu(pluginsMenuGroup, 1, submenuItem, &group);
    if (error != kNoErr) return error;
  }
  AIPlatformAddMenuItemDataUS itemData{pluginsMenuGroup, itemTitle};
  AIMenuItemHandle added = nullptr;
  error = menuSuite_->AddMenuItem(message->d.self, nullptr, &itemData, 1, &added);
  if (error != kNoErr) return error;
  *item = added;
  return kNoErr;
}
