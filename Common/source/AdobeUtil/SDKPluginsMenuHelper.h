// Adds a menu item to a named submenu of plug-in commands, making the submenu when no group of
// that name exists yet (whichever plug-in of the family starts first makes it).
#pragma once

#include "ai/UnicodeString.h"
#include "sdk/Messages.h"
#include "suites/MenuSuite.h"

class SDKPluginsMenuHelper {
 public:
  SDKPluginsMenuHelper() = default;
  virtual ~SDKPluginsMenuHelper() = default;

  // The host's code of the first failure, or 0. On success the new item is stored through item;
  // on failure *item is left as it was. Nothing added is taken back.
  ASErr AddPluginsMenuItem(SPInterfaceMessage* message, char* hostMenuGroup, char* pluginsMenuGroup,
                           const ai::UnicodeString& pluginsMenuTitle, const ai::UnicodeString& itemTitle,
                           AIMenuItemHandle* item);

 private:
  ASErr AddItem(SPInterfaceMessage* message, char* hostMenuGroup, char* pluginsMenuGroup,
                const ai::UnicodeString& pluginsMenuTitle, const ai::UnicodeString& itemTitle,
                AIMenuItemHandle* item);

  AIMenuSuite* menuSuite_ = nullptr; // held during one call only
};
