// The HUD state object on the toolkit frame at 1,280 x 720: its build and teardown, the part
// masks over parts that later HUD issues put in their slots (here plain widgets), the strategy
// screen's event log, the switches before a build, the presenter's refresh request, the
// refresh-pending word the field battle waits on, and the battle view's switches reaching the
// same switch as the free functions.
#include "game/screens/hud/main_hud.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "game/battle/scene/kaisen_battle_view_answers.h"
#include "game/core/scene_types.h"
#include "game/screens/hud/battle_widgets.h"
#include "game/screens/hud/hud_root_layer.h"
#include "game/screens/hud/hud_switches.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/ui/core/widget_input.h"
#include "game/ui/dialogs/box_presentation.h"
#include "game/ui/map/hover_manager.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace {

using game_view_test::TestSceneType;

// The command phase's strategy screen as the HUD tests for it.
class StrategyScreenStandIn final : public widget {
 public:
  StrategyScreenStandIn() : widget(nullptr, 0, 0, 1280, 720, 1) {}
  // Both type answers give the strategy screen's id, which is how a plain widget passes for that
  // screen; IsKindOf still accepts the ids of the base widget.
  int32_t GetTypeId() const override { return main_hud::kStrategyScreenType; }
  bool IsKindOf(int32_t id) const override {
    return id == main_hud::kStrategyScreenType || widget::IsKindOf(id);
  }
};

// The slots of SetHudPartsVisible's bits 0..7, each filled with a hidden widget.
constexpr std::array<HudSlot, 8> kVisibleSlots = {
    HudSlot::kCommandMenu, HudSlot::kTopBar,  HudSlot::kCommonStrip, HudSlot::kGuideBar,
    HudSlot::kLogWidget,   HudSlot::kMiniMap, HudSlot::kJumpList,    HudSlot::kWizardBar};

// The fixture sets the scene but does not build the HUD, because some tests look at it before a
// build. FillSlots needs a built root as parent for its widgets, and Shown needs a filled slot,
// since it uses the part without a null check.
class MainHudTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    // A skip or a fatal failure in the base SetUp only returns from that function, so this one has
    // to check for it before going on.
    if (IsSkipped() || HasFatalFailure()) return;
    TestSceneType() = scene_type::kMainGame;
  }
  // Every slot of the masks holds a hidden widget under the HUD's root.
  void FillSlots() {
    // The loop runs to kCount and so also fills slots outside the eight visibility bits, such as
    // the current tray.
    for (std::size_t slot = 0; slot < std::size_t(HudSlot::kCount); ++slot) {
      auto* part = new widget(GetMainHud().Root(), 0, 0, 10, 10, 1);
      part->Initialize();
      // Disabling hides the part, so a part found showing later was shown by the switch under
      // test.
      part->SetDisabled(true);
      GetMainHud().RegisterPart(HudSlot(slot), part);
    }
  }
  static bool Shown(HudSlot slot) {
    return !GetMainHud().Part(slot)->HasState(widget_state::kHidden);
  }
};

TEST_F(MainHudTest, BuildMakesAScreenSizedRootTeardownKeepsThePendingCommandAndBuildsAgain) {
  CMainHud& hud = GetMainHud();
  EXPECT_FALSE(hud.IsBuilt());
  ASSERT_TRUE(hud.Build());
  ASSERT_NE(hud.Root(), nullptr);
  EXPECT_EQ(hud.Root()->width, 1280);
  EXPECT_EQ(hud.Root()->height, 720);
  EXPECT_EQ(hud.Root()->GetAbsolutePosition(), CPoint(0, 0));
  EXPECT_TRUE(hud.Root()->HasState(widget_state::kInitialized));
  ASSERT_NE(hud.ScaleLabel(), nullptr);
  EXPECT_TRUE(hud.ScaleLabel()->HasState(widget_state::kHidden)) << "until the first zoom";
  EXPECT_NE(GetHoverManager(), nullptr) << "the map's hover manager comes with the HUD";
  // The command and the refresh request are set before the teardown to show that they belong to
  // the HUD object and not to its widgets: the root, the scale label and the hover manager go,
  // these two stay.
  hud.SetPendingCommand(24, 3, nullptr, nullptr);
  hud.RequestRefresh();
  hud.Teardown();
  EXPECT_FALSE(hud.IsBuilt());
  EXPECT_EQ(hud.ScaleLabel(), nullptr);
  EXPECT_EQ(GetHoverManager(), nullptr);
  EXPECT_EQ(hud.PendingCommand().command, 24);
  EXPECT_EQ(hud.PendingCommand().arg, 3);
  EXPECT_TRUE(hud.IsRefreshRequested());
  ASSERT_TRUE(hud.Build());
  EXPECT_NE(hud.Root(), nullptr);
}

TEST_F(MainHudTest, OneHudLayerMovesFromScreenToScreen) {
  ASSERT_TRUE(GetMainHud().Build());
  auto* first = MakeScreen<CMainHudScreen>();
  EXPECT_EQ(GetMainHud().Root()->GetParent(), first);
  EXPECT_EQ(GetHoverManager()->GetParent(), first);
  auto* second = new CMainHudScreen();
  // The order matters. Finalize detaches the HUD's root from the first screen, so deleting that
  // screen cannot take the root with it. The second screen becomes the root widget before the
  // delete, and its Initialize then attaches the HUD.
  first->Finalize();
  EXPECT_EQ(GetMainHud().Root()->GetParent(), nullptr);
  SetRootWidget(second);
  delete first;
  second->Initialize();
  EXPECT_EQ(GetMainHud().Root()->GetParent(), second);
  EXPECT_TRUE(GetMainHud().IsBuilt()) << "the root outlived the first screen";
}

TEST_F(MainHudTest, TheStrategyScreenOfScene6KeepsTheEventLogToItself) {
  ASSERT_TRUE(GetMainHud().Build());
  FillSlots();
  StrategyScreenStandIn strategy;
  SetRootWidget(&strategy);
  TestSceneType() = scene_type::kStrategy;
  // All parts are asked for, yet the log stays hidden while the other parts show.
  GetMainHud().ShowParts(main_hud::kAllParts);
  EXPECT_FALSE(Shown(HudSlot::kLogWidget));
  EXPECT_TRUE(Shown(HudSlot::kCommandMenu));
  TestSceneType() = scene_type::kMainGame;
  // The same strategy widget is still the root here, so the change of scene alone lets the log
  // show.
  GetMainHud().ShowParts(main_hud::kLogWidgetBit);
  EXPECT_TRUE(Shown(HudSlot::kLogWidget));
  GetMainHud().HideParts(main_hud::kAllParts);
  EXPECT_FALSE(Shown(HudSlot::kCommandMenu));
  EXPECT_FALSE(Shown(HudSlot::kCurrentTray));
  // The screen is a local object, so it must stop being the root widget before it goes out of
  // scope.
  SetRootWidget(nullptr);
}

TEST_F(MainHudTest, PartsVisible0x82ShowsTheSpeedBarAndTheWizardBarAndNothingElse) {
  ASSERT_TRUE(GetMainHud().Build());
  FillSlots();
  // 0x82 is binary 1000 0010, so bits 1 and 7 are set; in kVisibleSlots these are the top bar and
  // the wizard bar.
  SetHudPartsVisible(true, 0x82);
  for (std::size_t bit = 0; bit < kVisibleSlots.size(); ++bit) {
    SCOPED_TRACE(bit);
    EXPECT_EQ(Shown(kVisibleSlots[bit]), bit == 1 || bit == 7);
  }
  // These two slots have no entry in kVisibleSlots, so the loop above does not cover them.
  EXPECT_FALSE(Shown(HudSlot::kUnitJumpList));
  EXPECT_FALSE(Shown(HudSlot::kCurrentTray));
  // Parts 3 and 4 through their disabling switches.
  SetGuideBarDisabled(false);
  SetHudPart4Disabled(false);
  EXPECT_TRUE(Shown(HudSlot::kGuideBar));
  EXPECT_TRUE(Shown(HudSlot::kLogWidget));
  // The mask sets bits 0 to 19, more than the eight slots need. It also hides the two parts that
  // were shown through their disabling switches.
  SetHudPartsVisible(false, 0xFFFFF);
  for (HudSlot slot : kVisibleSlots) EXPECT_FALSE(Shown(slot));
}

TEST_F(MainHudTest, ASwitchBeforeTheBuildLeavesAValidEmptyHud) {
  SetHudPartsVisible(true, 0xFF);
  ShowSpeedBar(true);
  ShowHudBattleTrays(true);
  RefreshHudParts(0xFF);
  RemoveBattleHudParts();
  RequestHudRefresh();
  // The request was made just above, but without a root it does not count as pending.
  EXPECT_FALSE(IsHudRefreshPending());
  EXPECT_FALSE(GetMainHud().IsBuilt());
  EXPECT_EQ(GetHudFirstWidget(), nullptr);
  EXPECT_EQ(GetSpeedBarWidget(), nullptr);
  GetMainHud().CreateBattleWidgets();
  EXPECT_EQ(GetMainHud().ForceGauge(0), nullptr) << "no battle widgets without a root";
}

TEST_F(MainHudTest, ThePresentersRefreshRaisesTheRequestAndHidingTheHudHidesTheRoot) {
  ASSERT_TRUE(GetMainHud().Build());
  // The inner presentation counts the refreshes that reach it, so a count of 0 shows that the box
  // presentation did not pass the call on.
  CRecordingPresentation inner;
  CBoxPresentation presentation(inner, nullptr);
  presentation.RefreshHud();
  EXPECT_TRUE(GetMainHud().IsRefreshRequested());
  EXPECT_EQ(inner.hudRefreshes, 0) << "the HUD answers it";
  // The result tells whether the call changed anything: true for a visible HUD, false for one
  // already hidden.
  EXPECT_TRUE(presentation.HidePanel(SimPanel::kMainHud));
  EXPECT_TRUE(GetMainHud().Root()->HasState(widget_state::kHidden));
  EXPECT_FALSE(presentation.HidePanel(SimPanel::kMainHud)) << "already hidden";
  presentation.ShowPanel(SimPanel::kMainHud);
  EXPECT_FALSE(GetMainHud().Root()->HasState(widget_state::kHidden));
}

TEST_F(MainHudTest, TheRefreshWordStaysUntilAnUpdateWithoutAStartingTransition) {
  ASSERT_TRUE(GetMainHud().Build());
  // The HUD needs a screen to hold its root, or the request would not be pending at all, as the
  // end of this test shows.
  MakeScreen<CMainHudScreen>();
  RequestHudRefresh();
  EXPECT_TRUE(IsHudRefreshPending());
  // The mark followed by a shift makes the transition count as started in the last update, and the
  // root's Update then leaves the request standing.
  MarkTransitionRunning();
  ShiftTransitionWord();
  GetMainHud().Root()->Update();
  EXPECT_TRUE(IsHudRefreshPending()) << "a transition started in the last update";
  ShiftTransitionWord();
  ShiftTransitionWord();
  // The earlier mark has been shifted out by now, so this update clears the request.
  GetMainHud().Root()->Update();
  EXPECT_FALSE(IsHudRefreshPending());
  // A root no screen holds is never pending: a waiting battle would wait for good.
  RequestHudRefresh();
  // Detaching is enough to end the wait; no update runs in between.
  GetMainHud().AttachTo(nullptr);
  EXPECT_FALSE(IsHudRefreshPending());
}

TEST_F(MainHudTest, TheBattleViewsSwitchesReachTheSameSwitchesAsTheFreeFunctions) {
  using HudSwitch = ISimBattleView::HudSwitch;
  // The view wraps this one, so a switch it passed on would appear in the inner record.
  CRecordingBattleView headless;
  CKaisenProgramBattleView view(headless);
  const struct {
    HudSwitch which;
    std::uint32_t value;
    // Lambdas without captures convert to plain function pointers, so each one reaches the HUD
    // through GetMainHud or a free function.
    void (*free)();
    bool (*effect)();
  } cases[] = {
      {HudSwitch::kBuildBattleTrays, 1, [] { GetMainHud().CreateBattleWidgets(); },
       [] { return GetMainHud().ForceGauge(0) != nullptr; }},
      {HudSwitch::kBattleTrays, 1, [] { ShowHudBattleTrays(true); },
       [] { return !GetMainHud().ForceGauge(1)->HasState(widget_state::kHidden); }},
      {HudSwitch::kSpeedBar, 1, [] { ShowSpeedBar(true); },
       [] { return !GetMainHud().Part(HudSlot::kTopBar)->HasState(widget_state::kHidden); }},
      {HudSwitch::kPart4Disabled, 1, [] { SetHudPart4Disabled(true); },
       [] { return GetMainHud().Part(HudSlot::kLogWidget)->HasState(widget_state::kHidden); }},
      {HudSwitch::kBattleGroup, 1u | (3u << 8), [] { ShowBattleHudGroup(true, 3); },
       [] { return !GetMainHud().Part(HudSlot::kWizardBar)->HasState(widget_state::kHidden); }},
      {HudSwitch::kRemoveBattleParts, 1, [] { RemoveBattleHudParts(); },
       [] { return GetMainHud().ForceGauge(0) == nullptr; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.which));
    // Each way gets its own build and teardown, so an effect left by the view cannot make the free
    // function's check pass.
    for (const bool throughView : {true, false}) {
      ASSERT_TRUE(GetMainHud().Build());
      FillSlots();
      // FillSlots leaves the log hidden; it is shown here so that the case of part 4 has something
      // to hide.
      GetMainHud().Part(HudSlot::kLogWidget)->SetDisabled(false);
      // What each later switch acts on exists first.
      if (c.which != HudSwitch::kBuildBattleTrays) GetMainHud().CreateBattleWidgets();
      // The case that builds the trays starts without them, or its check of force gauge 0 would
      // hold before the switch. The group case packs its value as 1 + 3 * 256 = 769: on in the low
      // byte, group 3 in the next, matching ShowBattleHudGroup(true, 3).
      if (throughView)
        view.SwitchHud(c.which, c.value);
      else
        c.free();
      EXPECT_TRUE(c.effect()) << (throughView ? "through the view" : "the free function");
      GetMainHud().Teardown();
    }
  }
  EXPECT_EQ(headless.hudSwitches.size(), 0u);
  // Six cases go through the view once each, which gives at least six records; the free functions
  // do not pass through it.
  EXPECT_GE(view.hudSwitches.size(), 6u) << "the view still records them";
}

}  // namespace
