// The HUD switches that the field battle, the command panels and the dialogs use to show,
// hide and refresh parts of the HUD without its internals: free functions that reach the HUD
// through GetMainHud (making it on first use, so a switch before the HUD is built leaves a
// valid empty HUD) and forward one call. The battle's view calls them through SwitchHud, one
// row of a table per ISimBattleView::HudSwitch. A switch for a part that does not exist yet
// reaches nothing.
#pragma once

#include <cstdint>

#include "game/world/sim_presentation.h"

class widget;

// The HUD's refresh-pending word: raised by a refresh request, lowered by the HUD's root at
// its first update without a starting transition; never pending while the HUD is not built.
bool IsHudRefreshPending();
void RequestHudRefresh();

// Mask bit 1: every command-button row; bit 0: the two battle trays; then parts 1 and 7.
void ShowBattleHudGroup(bool show, std::uint32_t mask);
// Bit i = 0..7 of the mask shows or hides part i at once.
void SetHudPartsVisible(bool show, std::uint32_t mask);
void RefreshHudCommandMenu(bool force);
void SetSpeedBarBattleMode(bool on);
void SetHudPart4Disabled(bool disabled);
void SetGuideBarDisabled(bool disabled);
void ShowHudCommandButtons(bool show);
// The field battle's trays: its force gauges and banner while no tray of its own exists.
void ShowHudBattleTrays(bool show);
void ShowHudPart2(bool show);
void ShowWizardProgressBar(bool show);
void ShowHudPart0(bool show);
void ShowHudPart5(bool show);
void ShowSpeedBar(bool show);
// Each part of the mask rebuilds what it shows.
void UpdateHudParts(std::uint32_t mask);
// The parts of the mask start their entry transitions (ShowParts).
void RefreshHudParts(std::uint32_t mask);
// The field battle's widgets go.
void RemoveBattleHudParts();
void RefreshBattleTray();
widget* GetHudPart2Widget();
widget* GetHudFirstWidget();
widget* GetSpeedBarWidget();

// One switch of the battle's view: the value is the show or on flag, or the mask.
void SwitchHudFromBattle(ISimBattleView::HudSwitch which, std::uint32_t value);
// The battle's ping at a world point with a marker (6..8) on the battle mini map.
void AddBattleMiniMapPing(const WorldPoint& at, std::int32_t marker);
