#pragma once

#include "sdk/Suite.h"

namespace ai {
class UnicodeString;
}

#define kAIMenuSuite "AI Menu Suite"
#define kAIMenuSuiteVersion 1008

typedef int32_t AIMenuItemOption;
typedef int32_t AIMenuGroupOption;

// What an added item is and where it goes.
struct AIPlatformAddMenuItemDataUS {
  const char* groupName;             // the menu group that receives the item
  const ai::UnicodeString& itemText; // its title
};

// Modifier bits of a command key.
enum : int16_t {
  kMenuItemCmdShiftModifier = 1,
  kMenuItemCmdOptionModifier = 2,
  kMenuItemCmdControlModifier = 4
};

struct AIMenuSuite {
  // 0: adds an item; name may be null (the host makes one up); *item receives it.
  AIErr (*AddMenuItem)(SPPluginRef self, const char* name, AIPlatformAddMenuItemDataUS* data,
                       AIMenuItemOption options, AIMenuItemHandle* item);
  SuiteTrap gap1[10];
  // 11, 12: enables or disables an item.
  AIErr (*EnableItem)(AIMenuItemHandle item);
  AIErr (*DisableItem)(AIMenuItemHandle item);
  SuiteTrap gap13[6];
  // 19: makes a new group the submenu of an item.
  AIErr (*AddMenuGroupAsSubMenu)(const char* name, AIMenuGroupOption options, AIMenuItemHandle item,
                                 AIMenuGroup* group);
  // 20: a group's name (owned by the host, valid while the group lives).
  AIErr (*GetMenuGroupName)(AIMenuGroup group, const char** name);
  SuiteTrap gap21[3];
  // 24, 25: the number of menu groups, and the group at an index from 0.
  AIErr (*CountMenuGroups)(int32_t* count);
  AIErr (*GetNthMenuGroup)(int32_t index, AIMenuGroup* group);
  SuiteTrap gap26[1];
  // 27: sets an item's command key and modifier bits.
  AIErr (*SetItemCmd)(AIMenuItemHandle item, char cmdChar, int16_t modifiers);
};
EDGE_PIN(AIMenuSuite, AddMenuItem, 0);
EDGE_PIN(AIMenuSuite, EnableItem, 11);
EDGE_PIN(AIMenuSuite, DisableItem, 12);
EDGE_PIN(AIMenuSuite, AddMenuGroupAsSubMenu, 19);
EDGE_PIN(AIMenuSuite, GetMenuGroupName, 20);
EDGE_PIN(AIMenuSuite, CountMenuGroups, 24);
EDGE_PIN(AIMenuSuite, GetNthMenuGroup, 25);
EDGE_PIN(AIMenuSuite, SetItemCmd, 27);
EDGE_SUITE_SIZE(AIMenuSuite);
