// The HUD switches and the battle view's table of them.
#include "game/screens/hud/hud_switches.h"

#include <array>

#include "game/battle/scene/hud/kaisen_hud_panel.h"
#include "game/screens/hud/hud_root_layer.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/top_bar/top_bar.h"
#include "game/screens/view/game_view_companions.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/core/widget_frame.h"
#include "game/units/presentation/popups/number_popup_overlay.h"
#include "platform/gfx9/d3dx_math.h"

namespace {

// The parts of SetHudPartsVisible by bit.
constexpr std::uint32_t PartBit(std::int32_t part) { return 1u << std::uint32_t(part); }
// 2 + 128 = 130; ShowBattleHudGroup switches these two parts whatever its own mask says.
constexpr std::uint32_t kSpeedBarAndWizardBar = PartBit(1) | PartBit(7);
// This bit and the next belong to ShowBattleHudGroup's mask, not to the part mask: bit 1 here
// means the command rows, while bit 1 of a part mask is the speed bar.
constexpr std::uint32_t kBattleGroupRows = 1u << 1;
constexpr std::uint32_t kBattleGroupTrays = 1u << 0;

}  // namespace

// More than a query, since it can lower the hold itself. No root or no hold gives false; a held
// root that does not hang directly under the toolkit's root is released and gives false; a held
// and attached root gives true until something lowers the hold.
bool IsHudRefreshPending() {
  CHudRootLayer* root = GetMainHud().Root();
  if (root == nullptr || !root->IsHeld()) return false;
  // Only a root the toolkit updates lowers its word: a detached one would keep a waiting
  // battle waiting for good.
  if (root->GetParent() == nullptr || root->GetParent() != GetRootWidget()) {
    // Lowered rather than just reported as false, or the old hold would count again as soon as the
    // root was attached.
    root->SetHold(false);
    return false;
  }
  return true;
}

// Without a root the request is lost, and IsHudRefreshPending stays false, so a caller that
// requests and then waits is not held up by an unbuilt HUD.
void RequestHudRefresh() {
  if (CHudRootLayer* root = GetMainHud().Root()) root->SetHold(true);
}

// With mask 2 the command rows follow the flag and the trays keep their state; with mask 0 neither
// is touched. Parts 1 and 7 follow the flag in both cases.
void ShowBattleHudGroup(bool show, std::uint32_t mask) {
  if ((mask & kBattleGroupRows) != 0) ShowHudCommandButtons(show);
  if ((mask & kBattleGroupTrays) != 0) ShowHudBattleTrays(show);
  SetHudPartsVisible(show, kSpeedBarAndWizardBar);
}

void SetHudPartsVisible(bool show, std::uint32_t mask) { GetMainHud().SetPartsVisible(show, mask); }

void RefreshHudCommandMenu(bool force) { GetMainHud().RefreshCommandMenu(force); }

// The speed bar keeps no battle mode until it exists.
void SetSpeedBarBattleMode(bool on) {
  if (CTopBar* bar = GetMainHud().TopBar()) bar->SetBattleMode(on);
}

// The sense is turned round: disabled = true becomes show = false for mask 16. SetGuideBarDisabled
// does the same with mask 8.
void SetHudPart4Disabled(bool disabled) { SetHudPartsVisible(!disabled, PartBit(4)); }

void SetGuideBarDisabled(bool disabled) { SetHudPartsVisible(!disabled, PartBit(3)); }

// The battle HUD panel's command-button rows: its trays' buttons.
void ShowHudCommandButtons(bool show) { ShowKaisenHudCommandRows(show); }

// The main HUD and the battle panel each keep trays of their own, so both get the same flag;
// switching one alone would leave the two out of step.
void ShowHudBattleTrays(bool show) {
  GetMainHud().ShowBattleTrays(show);
  ShowKaisenHudTrays(show);
}

void ShowHudPart2(bool show) { SetHudPartsVisible(show, PartBit(2)); }
void ShowWizardProgressBar(bool show) { SetHudPartsVisible(show, PartBit(7)); }
void ShowHudPart0(bool show) { SetHudPartsVisible(show, PartBit(0)); }
void ShowHudPart5(bool show) { SetHudPartsVisible(show, PartBit(5)); }
void ShowSpeedBar(bool show) { SetHudPartsVisible(show, PartBit(1)); }
void UpdateHudParts(std::uint32_t mask) { GetMainHud().UpdateParts(mask); }
void RefreshHudParts(std::uint32_t mask) { GetMainHud().ShowParts(mask); }
// Undoes SwitchBuildBattleTrays in the opposite order: the battle panel goes first, then the main
// HUD's trays.
void RemoveBattleHudParts() {
  DismantleKaisenHudPanel();
  GetMainHud().RemoveBattleTrays();
}
void RefreshBattleTray() { GetMainHud().RefreshBattleTrays(); }
widget* GetHudPart2Widget() { return GetMainHud().Part(HudSlot::kCommonStrip); }
widget* GetHudFirstWidget() { return GetMainHud().Root(); }
widget* GetSpeedBarWidget() { return GetMainHud().Part(HudSlot::kTopBar); }

namespace {

using HudSwitch = ISimBattleView::HudSwitch;

// The Switch functions give every HUD switch one signature, so that the table can hold plain
// function pointers. Each reads the value as a part mask, as a flag where anything but 0 means on,
// or not at all; SwitchBattleGroup alone packs two things into it.
void SwitchRefreshParts(std::uint32_t mask) { RefreshHudParts(mask); }
void SwitchUpdateParts(std::uint32_t mask) { UpdateHudParts(mask); }
void SwitchPart4Disabled(std::uint32_t on) { SetHudPart4Disabled(on != 0); }
void SwitchSpeedBar(std::uint32_t show) { ShowSpeedBar(show != 0); }
void SwitchSpeedBarBattleMode(std::uint32_t on) { SetSpeedBarBattleMode(on != 0); }
void SwitchBuildBattleTrays(std::uint32_t) {
  GetMainHud().BuildBattleTrays();
  BuildKaisenHudPanel();
}
void SwitchDismantleBattlePanel(std::uint32_t) { DismantleKaisenHudPanel(); }
void SwitchBattlePanel(std::uint32_t show) { ShowKaisenHudPanel(show != 0); }
void SwitchResetCommandRows(std::uint32_t) { ResetKaisenHudCommandRows(); }
void SwitchMiniMapBattle(std::uint32_t on) { GetMainHud().SetMiniMapBattle(on != 0); }
void SwitchCommandButtons(std::uint32_t show) { ShowHudCommandButtons(show != 0); }
void SwitchBattleTrays(std::uint32_t show) { ShowHudBattleTrays(show != 0); }
// Bit 0 is the show flag and the mask starts at bit 8. 0x201 gives show = true and mask 2, so the
// command rows appear; 0x300 gives show = false and mask 3, which hides rows and trays.
void SwitchBattleGroup(std::uint32_t value) { ShowBattleHudGroup((value & 1u) != 0, value >> 8); }
void SwitchRemoveBattleParts(std::uint32_t) { RemoveBattleHudParts(); }
void SwitchRefreshCommandMenu(std::uint32_t force) { RefreshHudCommandMenu(force != 0); }
void SwitchRefreshBattleTray(std::uint32_t) { RefreshBattleTray(); }
// The field says shown while the switch says suspended, hence the comparison with 0. Without a
// current view the switch is lost.
void SwitchMapMarkersSuspended(std::uint32_t on) {
  if (CGameViewScreen* view = CGameViewScreen::Current())
    view->OverlayState().nodeMarkersShown = on == 0;
}
void SwitchDetachNumberPopups(std::uint32_t) { GetNumberPopupOverlay().DetachAll(); }
void SwitchHideDiplomacyReplies(std::uint32_t) {
  if (IReplyWindows* replies = GetGameViewCompanions().replies) replies->CloseAll();
}

// The lookup goes by position and never reads which; that field is there for the order check
// below.
struct HudSwitchRow {
  HudSwitch which;
  void (*apply)(std::uint32_t value);
};

// In the order of ISimBattleView::HudSwitch.
constexpr std::array kHudSwitchRows = {
    HudSwitchRow{HudSwitch::kRefreshParts, &SwitchRefreshParts},
    HudSwitchRow{HudSwitch::kUpdateParts, &SwitchUpdateParts},
    HudSwitchRow{HudSwitch::kPart4Disabled, &SwitchPart4Disabled},
    HudSwitchRow{HudSwitch::kSpeedBar, &SwitchSpeedBar},
    HudSwitchRow{HudSwitch::kSpeedBarBattleMode, &SwitchSpeedBarBattleMode},
    HudSwitchRow{HudSwitch::kBuildBattleTrays, &SwitchBuildBattleTrays},
    HudSwitchRow{HudSwitch::kDismantleBattlePanel, &SwitchDismantleBattlePanel},
    HudSwitchRow{HudSwitch::kCommandButtons, &SwitchCommandButtons},
    HudSwitchRow{HudSwitch::kBattleTrays, &SwitchBattleTrays},
    HudSwitchRow{HudSwitch::kBattlePanel, &SwitchBattlePanel},
    HudSwitchRow{HudSwitch::kBattleGroup, &SwitchBattleGroup},
    HudSwitchRow{HudSwitch::kRemoveBattleParts, &SwitchRemoveBattleParts},
    HudSwitchRow{HudSwitch::kRefreshCommandMenu, &SwitchRefreshCommandMenu},
    HudSwitchRow{HudSwitch::kRefreshBattleTray, &SwitchRefreshBattleTray},
    HudSwitchRow{HudSwitch::kResetCommandRows, &SwitchResetCommandRows},
    HudSwitchRow{HudSwitch::kMapMarkersSuspended, &SwitchMapMarkersSuspended},
    HudSwitchRow{HudSwitch::kMiniMapBattle, &SwitchMiniMapBattle},
    HudSwitchRow{HudSwitch::kDetachNumberPopups, &SwitchDetachNumberPopups},
    HudSwitchRow{HudSwitch::kHideDiplomacyReplies, &SwitchHideDiplomacyReplies},
};

// Runs at compile time for the assertion below, so a swapped or doubled row stops the build
// instead of sending a switch to the wrong function.
constexpr bool HudSwitchRowsInOrder() {
  for (std::size_t i = 0; i < kHudSwitchRows.size(); ++i)
    if (std::size_t(kHudSwitchRows[i].which) != i) return false;
  return true;
}
static_assert(HudSwitchRowsInOrder(), "one row per HudSwitch, in its order");

}  // namespace

void AddBattleMiniMapPing(const WorldPoint& at, std::int32_t marker) {
  GetMainHud().AddBattleMiniMapPing(gfx9::D3DXVECTOR4{at.x, at.y, at.z, at.w}, marker);
}

// The enumerator is the row index, and one past the table does nothing. For example, kSpeedBar is
// row 3, so with value 0 it runs SwitchSpeedBar, then ShowSpeedBar(false), which hides part 1.
void SwitchHudFromBattle(ISimBattleView::HudSwitch which, std::uint32_t value) {
  const std::size_t row = std::size_t(which);
  if (row < kHudSwitchRows.size()) kHudSwitchRows[row].apply(value);
}
