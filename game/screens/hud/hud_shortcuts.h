// The short HUD calls the strategy screen, its command panels and other screens share. Each
// reaches the HUD through GetMainHud, so the HUD object exists (perhaps unbuilt) once one ran.
#pragma once

#include <cstdint>

class CLogWidget;

// The refresh request that every command that changes the world raises.
bool IsHudRefreshRequested();
void ClearHudRefreshFlag();
// The HUD's notification tray: the event log, whose month of notices the player folds open
// and closed; null while the HUD has none.
CLogWidget* GetHudNotificationTray();
// The command menu takes no part now: it is hidden, or it does not exist, is not initialised
// or was finalised.
bool IsHudCommandMenuDisabled();
// The command menu opens the strip of the category (menu group); a negative group closes
// every strip. Nothing without a menu.
void OpenHudCommandMenuGroup(std::int32_t group);
