// The field battle's force gauges and status bar under the HUD's root: the battle trays' build
// switch makes two gauges and the banner, the remove switch takes them away and a second
// build works; a gauge's bar is troops now over the side's peak; the banner slides in to
// ((W - 656) / 2, 20) in 300 ms; both show the commanders from the battle's side records.
#include "game/screens/hud/battle_widgets.h"

#include <gtest/gtest.h>

#include "fixtures/world/test_world.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/screens/battle/kaisen_status_bar.h"
#include "game/screens/hud/hud_root_layer.h"
#include "game/screens/hud/hud_switches.h"
#include "game/screens/hud/main_hud.h"
#include "game/world/officers/bushou.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace {

using HudSwitch = ISimBattleView::HudSwitch;

class BattleWidgetsTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    saved_ = GetUnitManager().sideRecord;
    root_ = MakeRoot();
    ASSERT_TRUE(GetMainHud().Build());
    GetMainHud().AttachTo(root_);
  }
  void TearDown() override {
    GetUnitManager().sideRecord = saved_;
    GameViewTest::TearDown();
  }

  widget* root_ = nullptr;
  std::array<CKaisenButaiManager::SideRecord, 2> saved_{};
};

TEST_F(BattleWidgetsTest, TheBuildSwitchMakesTwoGaugesAndTheBannerAndTheRemoveSwitchTakesThem) {
  CMainHud& hud = GetMainHud();
  // The HUD's own parts (the scale label, the guide bar, the trays) stay.
  const int32_t ownParts = hud.Root()->ChildCount();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    SwitchHudFromBattle(HudSwitch::kBuildBattleTrays, 1);
    ASSERT_NE(hud.ForceGauge(0), nullptr);
    ASSERT_NE(hud.ForceGauge(1), nullptr);
    ASSERT_NE(hud.BattleBanner(), nullptr);
    EXPECT_EQ(hud.ForceGauge(0)->GetParent(), hud.Root());
    for (widget* w :
         {static_cast<widget*>(hud.ForceGauge(0)), static_cast<widget*>(hud.ForceGauge(1)),
          static_cast<widget*>(hud.BattleBanner())})
      EXPECT_TRUE(w->HasState(widget_state::kHidden)) << "the battle trays show them";
    EXPECT_EQ(hud.ForceGauge(0)->GetAbsolutePosition(), CPoint(20, 20));
    EXPECT_EQ(hud.ForceGauge(1)->GetAbsolutePosition(), CPoint(1280 - 168, 20));
    SwitchHudFromBattle(HudSwitch::kBattleTrays, 1);
    EXPECT_FALSE(hud.ForceGauge(0)->HasState(widget_state::kHidden));
    EXPECT_FALSE(hud.BattleBanner()->HasState(widget_state::kHidden));
    SwitchHudFromBattle(HudSwitch::kRemoveBattleParts, 1);
    EXPECT_EQ(hud.ForceGauge(0), nullptr);
    EXPECT_EQ(hud.ForceGauge(1), nullptr);
    EXPECT_EQ(hud.BattleBanner(), nullptr);
    EXPECT_EQ(hud.Root()->ChildCount(), ownParts) << "only the HUD's own parts are left";
  }
}

TEST_F(BattleWidgetsTest, AGaugesBarIsTheSidesTroopsOverItsPeak) {
  fixtures::TestWorld world;
  CMainHud& hud = GetMainHud();
  hud.CreateBattleWidgets();
  const struct {
    std::int32_t now;
    std::int32_t peak;
    std::int32_t width;
  } cases[] = {{500, 1000, 70}, {1000, 1000, 140}, {0, 1000, 0}, {1500, 1000, 140}, {3, 0, 140}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.now << "/" << c.peak);
    GetUnitManager().sideRecord[1].troopsNow = c.now;
    GetUnitManager().sideRecord[1].troopsPeak = c.peak;
    hud.UpdateForceGauges();
    EXPECT_EQ(hud.ForceGauge(1)->BarWidth(), c.width);
  }
  // Both commanders' names, read from the records.
  GetUnitManager().sideRecord[0].commander = &world.Bushou(11);
  GetUnitManager().sideRecord[1].commander = &world.Bushou(12);
  hud.UpdateForceGauges();
  EXPECT_STREQ(hud.BattleBanner()->SideName(0), world.Bushou(11).GetNameTwoLines());
  EXPECT_STREQ(hud.BattleBanner()->SideName(1), world.Bushou(12).GetNameTwoLines());
}

TEST_F(BattleWidgetsTest, TheBannerSlidesInToItsPlaceIn300MsAndOutIn225Ms) {
  CMainHud& hud = GetMainHud();
  hud.CreateBattleWidgets();
  hud.SetBattleWidgetsShown(true, main_hud::kBattleBannerBit);
  CKaisenStatusBar* banner = hud.BattleBanner();
  Frame(16);
  EXPECT_LT(banner->GetAbsolutePosition().y, 20) << "it comes from above";
  for (int i = 0; i < 20; ++i) Frame(16);
  EXPECT_EQ(banner->GetAbsolutePosition(), CPoint((1280 - 656) / 2, 20));
  EXPECT_EQ(banner->width, 656);
  EXPECT_EQ(banner->height, 86);
  EXPECT_TRUE(hud.ForceGauge(0)->HasState(widget_state::kHidden)) << "bit 0 is the banner's";
  hud.SetBattleWidgetsShown(false, main_hud::kBattleBannerBit);
  for (int i = 0; i < 20; ++i) Frame(16);
  EXPECT_TRUE(banner->HasState(widget_state::kHidden));
}

}  // namespace
