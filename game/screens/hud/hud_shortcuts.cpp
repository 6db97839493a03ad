// The HUD shortcuts.
#include "game/screens/hud/hud_shortcuts.h"

#include "game/screens/hud/log/log_widget.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/menu/main_command_menu.h"

// Passes short HUD queries and requests on to the main HUD or the log widget, with a missing
// command menu allowed for.
bool IsHudRefreshRequested() { return GetMainHud().IsRefreshRequested(); }

void ClearHudRefreshFlag() { GetMainHud().ClearRefreshRequest(); }

CLogWidget* GetHudNotificationTray() { return GetLogWidget(); }

// A missing menu counts as disabled, so true does not prove that a menu exists.
bool IsHudCommandMenuDisabled() {
  const CMainCommandMenu* menu = GetMainHud().CommandMenu();
  return menu == nullptr || !menu->IsActive();
}

void OpenHudCommandMenuGroup(std::int32_t group) {
  if (CMainCommandMenu* menu = GetMainHud().CommandMenu()) menu->OpenCategoryFromHud(group);
}
