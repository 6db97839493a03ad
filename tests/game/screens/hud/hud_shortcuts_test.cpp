// The HUD shortcuts: the refresh request read and cleared, the notification tray being the
// event log (none before the HUD is built), the command menu counting as disabled when it is
// missing, uninitialised, hidden or finalised, and a menu group opened through the menu.
#include "game/screens/hud/hud_shortcuts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "game/screens/hud/log/log_widget.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/menu/main_command_menu.h"
#include "tests/game/screens/hud/menu/command_menu_fixture.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace {

using HudShortcutsTest = game_view_test::GameViewTest;

TEST_F(HudShortcutsTest, TheRefreshRequestIsReadAndClearedAndTheTrayIsTheEventLog) {
  EXPECT_FALSE(GetMainHud().IsBuilt());
  EXPECT_EQ(GetHudNotificationTray(), nullptr) << "no HUD built yet";
  EXPECT_FALSE(IsHudRefreshRequested());
  GetMainHud().RequestRefresh();
  EXPECT_TRUE(IsHudRefreshRequested());
  ClearHudRefreshFlag();
  EXPECT_FALSE(IsHudRefreshRequested());
  EXPECT_FALSE(GetMainHud().IsRefreshRequested());
  ASSERT_TRUE(GetMainHud().Build());
  EXPECT_NE(GetHudNotificationTray(), nullptr);
  EXPECT_EQ(GetHudNotificationTray(), GetLogWidget());
}

TEST_F(HudShortcutsTest, TheMenuIsDisabledWhenMissingUninitialisedHiddenOrFinalised) {
  EXPECT_TRUE(IsHudCommandMenuDisabled()) << "no HUD, no menu";
  OpenHudCommandMenuGroup(2);  // nothing to open: no effect, no fault
  ASSERT_TRUE(GetMainHud().Build());
  CMainCommandMenu* menu = GetMainHud().CommandMenu();
  ASSERT_NE(menu, nullptr);
  const struct {
    const char* what;
    std::function<void()> apply;
    bool disabled;
  } cases[] = {
      {"the built HUD keeps it hidden", [] {}, true},
      {"shown", [menu] { menu->SetDisabled(false); }, false},
      {"not initialised", [menu] { menu->state &= ~widget_state::kInitialized; }, true},
      {"initialised again", [menu] { menu->state |= widget_state::kInitialized; }, false},
      {"hidden", [menu] { menu->SetDisabled(true); }, true},
      {"shown again", [menu] { menu->SetDisabled(false); }, false},
      {"finalised", [menu] { menu->Finalize(); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.apply();
    EXPECT_EQ(IsHudCommandMenuDisabled(), c.disabled);
  }
}

using HudShortcutsMenuTest = command_menu_test::CommandMenuTest;

TEST_F(HudShortcutsMenuTest, AMenuGroupOpensItsStripAndANegativeGroupClosesEvery) {
  ASSERT_FALSE(IsHudCommandMenuDisabled());
  OpenHudCommandMenuGroup(2);
  EXPECT_EQ(menu_->OpenCategoryIndex(), 2);
  OpenHudCommandMenuGroup(-1);
  EXPECT_EQ(menu_->OpenCategoryIndex(), -1);
}

}  // namespace
