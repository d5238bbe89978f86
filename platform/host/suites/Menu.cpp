// Menus: the host's groups "Edit" and "Help Menu" and whatever plug-ins add.
#include "../src/HostImpl.h"

namespace edgehost {
namespace {

Host::Impl& H() {
  return Host::current().impl();
}

MenuGroupInfo* FindGroup(const std::string& name) {
  for (AIMenuGroup handle : H().groups)
    if (auto* group = Lookup<MenuGroupInfo>(handle, kMenuGroupKind))
      if (group->name == name) return group;
  return nullptr;
}

AIErr AddMenuItem(SPPluginRef self, const char* name, AIPlatformAddMenuItemDataUS* data,
                  AIMenuItemOption options, AIMenuItemHandle* item) {
  EDGEHOST_ENTER(kAIMenuSuite, 0);
  if (data == nullptr || data->groupName == nullptr || item == nullptr) return kBadParameterErr;
  if (FindGroup(data->groupName) == nullptr) return kBadParameterErr;
  auto info = std::make_shared<MenuItemInfo>();
  info->name = name ? name : "item " + std::to_string(++H().unnamedItems);
  info->group = data->groupName;
  info->title = StringText(data->itemText);
  info->options = options;
  info->enabled = true;
  info->cmdChar = 0;
  info->modifiers = 0;
  info->handle = NewHandle<AIMenuItemHandle>(kMenuItemKind, info);
  H().items.push_back(info->handle);
  *item = info->handle;
  return kNoErr;
}

MenuItemInfo* Item(AIMenuItemHandle item, AIErr& error) {
  return FindGivenObject<MenuItemInfo>(item, kMenuItemKind, error);
}

AIErr EnableItem(AIMenuItemHandle item) {
  EDGEHOST_ENTER(kAIMenuSuite, 11);
  AIErr error;
  if (MenuItemInfo* info = Item(item, error)) info->enabled = true;
  return error;
}

AIErr DisableItem(AIMenuItemHandle item) {
  EDGEHOST_ENTER(kAIMenuSuite, 12);
  AIErr error;
  if (MenuItemInfo* info = Item(item, error)) info->enabled = false;
  return error;
}

AIErr AddMenuGroupAsSubMenu(const char* name, AIMenuGroupOption options, AIMenuItemHandle item,
                            AIMenuGroup* group) {
  EDGEHOST_ENTER(kAIMenuSuite, 19);
  if (name == nullptr || group == nullptr) return kBadParameterErr;
  AIErr error;
  MenuItemInfo* parent = Item(item, error);
  if (parent == nullptr) return error;
  if (FindGroup(name) != nullptr || !parent->submenu.empty()) return kBadParameterErr;
  auto info = std::make_shared<MenuGroupInfo>(MenuGroupInfo{nullptr, name, item, options});
  info->handle = NewHandle<AIMenuGroup>(kMenuGroupKind, info);
  H().groups.push_back(info->handle);
  parent->submenu = name;
  *group = info->handle;
  return kNoErr;
}

AIErr GetMenuGroupName(AIMenuGroup group, const char** name) {
  EDGEHOST_ENTER(kAIMenuSuite, 20);
  if (group == nullptr || name == nullptr) return kBadParameterErr;
  MenuGroupInfo* info = Lookup<MenuGroupInfo>(group, kMenuGroupKind);
  if (info == nullptr) return kStaleHandleErr;
  *name = info->name.c_str();
  return kNoErr;
}

AIErr CountMenuGroups(int32_t* count) {
  EDGEHOST_ENTER(kAIMenuSuite, 24);
  if (count == nullptr) return kBadParameterErr;
  *count = static_cast<int32_t>(H().groups.size());
  return kNoErr;
}

AIErr GetNthMenuGroup(int32_t index, AIMenuGroup* group) {
  EDGEHOST_ENTER(kAIMenuSuite, 25);
  if (group == nullptr || index < 0 || index >= static_cast<int32_t>(H().groups.size()))
    return kBadParameterErr;
  *group = H().groups[static_cast<std::size_t>(index)];
  return kNoErr;
}

AIErr SetItemCmd(AIMenuItemHandle item, char cmdChar, int16_t modifiers) {
  EDGEHOST_ENTER(kAIMenuSuite, 27);
  AIErr error;
  MenuItemInfo* info = Item(item, error); // a null item is a rejected parameter, never followed
  if (info == nullptr) return error;
  info->cmdChar = cmdChar;
  info->modifiers = modifiers;
  return kNoErr;
}

} // namespace
} // namespace edgehost

EDGEHOST_SUITE(AIMenuSuite, kAIMenuSuite) {
  using namespace edgehost;
  suite.AddMenuItem = AddMenuItem;
  suite.EnableItem = EnableItem;
  suite.DisableItem = DisableItem;
  suite.AddMenuGroupAsSubMenu = AddMenuGroupAsSubMenu;
  suite.GetMenuGroupName = GetMenuGroupName;
  suite.CountMenuGroups = CountMenuGroups;
  suite.GetNthMenuGroup = GetNthMenuGroup;
  suite.SetItemCmd = SetItemCmd;
}
