// The field battle's status bar on the HUD: the strength gauges compare the sides' full
// strengths and meet in the middle, the baton's ten segments are worth 500 each, zero
// denominators draw empty fills, the progress gauge belongs to the side that attacks the
// battle's target, the phase picks its picture, and the buttons open their screens or ask
// to leave the battle.
#include "game/screens/battle/kaisen_status_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/world/test_world.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_scene.h"
#include "game/screens/hud/main_hud.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/tutorial.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace {

namespace ksbar = kaisen_status_bar;

class StatusBarActionRecorder final : public IKaisenStatusBarActions {
 public:
  void OpenUnitList(const std::vector<CButai*>& units) override {
    opened.push_back("units " + std::to_string(units.size()));
  }
  void OpenQuests() override { opened.push_back("quests"); }
  void OpenBattleHelp() override { opened.push_back("help"); }
  std::vector<std::string> opened;
};

class KaisenStatusBarTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    CKaisenButaiManager& manager = GetUnitManager();
    savedSides_ = manager.sideRecord;
    savedPhase_ = manager.phase;
    savedObjective_ = manager.objective;
    manager.objective = {};
    manager.phase = 0;
    previousActions_ = SetKaisenStatusBarActions(&actions_);
    MakeRoot();
    ASSERT_TRUE(GetMainHud().Build());
    GetMainHud().AttachTo(GetRootWidget());
    GetMainHud().CreateBattleWidgets();
    ASSERT_NE(Bar(), nullptr);
  }
  void TearDown() override {
    CKaisenButaiManager& manager = GetUnitManager();
    manager.sideRecord = savedSides_;
    manager.phase = savedPhase_;
    manager.objective = savedObjective_;
    CKaisenScene::Get().SetPendingQuestion(-1);
    SetKaisenStatusBarActions(previousActions_);
    GameViewTest::TearDown();
  }
  static CKaisenStatusBar* Bar() { return GetMainHud().BattleBanner(); }
  static void SetSide(std::int32_t side, std::int32_t now, std::int32_t base, std::int32_t full,
                      std::int32_t baton) {
    CKaisenButaiManager::SideRecord& record = GetUnitManager().sideRecord[std::size_t(side)];
    record.troopsNow = now;
    record.thresholdNow = base;
    record.troopsPeak = full;
    record.gauge = baton;
  }
  // The drawn length of a gauge's fill layer.
  static std::int32_t FillPixels(const ratio_bar_widget* gauge, std::size_t layer = 1) {
    return std::int32_t(float(gauge->width) * gauge->ShownRatios()[layer]);
  }

  StatusBarActionRecorder actions_;

 private:
  std::array<CKaisenButaiManager::SideRecord, 2> savedSides_{};
  std::int32_t savedPhase_ = 0;
  CKaisenButaiManager::BattleObjective savedObjective_{};
  IKaisenStatusBarActions* previousActions_ = nullptr;
};

TEST_F(KaisenStatusBarTest, TheStrengthGaugesCompareTheFullStrengthsAndMeetInTheMiddle) {
  const struct {
    std::int32_t full0, full1;
    std::int32_t length0, length1;
  } cases[] = {
      {10000, 10000, 280, 280},
      {5000, 10000, 140, 280},
      {10000, 2500, 280, 70},
      {0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.full0 << " against " << c.full1);
    SetSide(0, c.full0, 0, c.full0, 0);
    SetSide(1, c.full1, 0, c.full1, 0);
    Bar()->RefreshBattle();
    const ratio_bar_widget* left = Bar()->StrengthGauge(0);
    const ratio_bar_widget* right = Bar()->StrengthGauge(1);
    EXPECT_EQ(left->width, c.length0);
    EXPECT_EQ(right->width, c.length1);
    // Side 0's gauge ends at x 284 of the bar, side 1's starts at 372.
    EXPECT_EQ(left->x + left->width, ksbar::kMiddleX);
    EXPECT_EQ(right->x, 372);
    EXPECT_EQ(left->HasState(widget_state::kHidden), c.length0 == 0);
    // Full strength fills the whole gauge.
    EXPECT_EQ(FillPixels(left), c.length0);
  }
  // Half strength: 140 px at x 144 of the bar, so that it ends at the middle.
  SetSide(0, 2500, 0, 5000, 0);
  SetSide(1, 10000, 0, 10000, 0);
  Bar()->RefreshBattle();
  EXPECT_EQ(Bar()->StrengthGauge(0)->x, 144);
  EXPECT_EQ(FillPixels(Bar()->StrengthGauge(0)), 70);
  EXPECT_STREQ(Bar()->SideNumber(0), "25");
  EXPECT_STREQ(Bar()->SideNumber(1), "100");
}

TEST_F(KaisenStatusBarTest, EachBatonSegmentIsWorthFiveHundred) {
  SetSide(0, 100, 0, 100, 1250);
  SetSide(1, 100, 0, 100, 5000);
  Bar()->RefreshBattle();
  const float expected[ksbar::kSegments] = {1.0f, 1.0f, 0.5f, 0, 0, 0, 0, 0, 0, 0};
  for (std::int32_t k = 0; k < ksbar::kSegments; ++k) {
    SCOPED_TRACE(k);
    // The value layer and, without a preview, the upper layer alike; the lower one (the
    // smaller of value and preview) stays empty.
    for (std::size_t layer = 1; layer <= 2; ++layer)
      EXPECT_FLOAT_EQ(Bar()->Segment(0, k)->ShownRatios()[layer], expected[k]) << layer;
    EXPECT_FLOAT_EQ(Bar()->Segment(0, k)->ShownRatios()[3], 0.0f);
    EXPECT_FLOAT_EQ(Bar()->Segment(1, k)->ShownRatios()[2], 1.0f);
  }
  // Side 0's first segment lies next to the middle, side 1's at its gauge's left end.
  EXPECT_EQ(Bar()->Segment(0, 0)->x, 280 - 28);
  EXPECT_EQ(Bar()->Segment(1, 0)->x, 0);
  // A preview of 2,000 widens the upper layer only.
  Bar()->SetPreviewAmount(2000);
  Bar()->RefreshBattle();
  EXPECT_FLOAT_EQ(Bar()->Segment(0, 3)->ShownRatios()[1], 1.0f);
  EXPECT_FLOAT_EQ(Bar()->Segment(0, 3)->ShownRatios()[2], 0.0f);
  EXPECT_FLOAT_EQ(Bar()->Segment(0, 2)->ShownRatios()[3], 0.5f);
}

TEST_F(KaisenStatusBarTest, ZeroDenominatorsDrawEmptyFills) {
  // Full strength equal to the base.
  SetSide(0, 800, 500, 500, 0);
  SetSide(1, 800, 0, 1000, 0);
  Bar()->RefreshBattle();
  EXPECT_EQ(FillPixels(Bar()->StrengthGauge(0)), 0);
  EXPECT_FLOAT_EQ(Bar()->StrengthGauge(0)->ShownRatios()[1], 0.0f);
  EXPECT_EQ(FillPixels(Bar()->StrengthGauge(1)), 224);
  // A target that needs no build points.
  CShisetsu kind;
  kind.BuildAmount = 0;
  CShisetsuObj target;
  target.Place(&kind, {100, 100}, 0, 0, false);
  GetUnitManager().objective = {&target, 1, 400};
  Bar()->Start();
  EXPECT_FLOAT_EQ(Bar()->ProgressGauge(1)->ShownRatios()[1], 0.0f);
  EXPECT_EQ(ksbar::StrengthLength(0, 0), 0);
  EXPECT_FLOAT_EQ(ksbar::ProgressFill(5, 0), 0.0f);
}

TEST_F(KaisenStatusBarTest, TheProgressGaugeBelongsToTheSideThatAttacksTheTarget) {
  SetSide(0, 100, 0, 100, 0);
  SetSide(1, 100, 0, 100, 0);
  Bar()->Start();
  for (std::int32_t side = 0; side < 2; ++side) {
    EXPECT_TRUE(Bar()->ProgressGauge(side)->HasState(widget_state::kHidden)) << side;
    EXPECT_TRUE(Bar()->ProgressMarker(side)->HasState(widget_state::kHidden)) << side;
  }
  CShisetsu kind;
  kind.BuildAmount = 50;
  CShisetsuObj target;
  target.Place(&kind, {100, 100}, 0, 0, false);
  // 1,250 of 50 x 100: a quarter.
  GetUnitManager().objective = {&target, 0, 1250};
  Bar()->Start();
  EXPECT_FALSE(Bar()->ProgressGauge(0)->HasState(widget_state::kHidden));
  EXPECT_FALSE(Bar()->ProgressMarker(0)->HasState(widget_state::kHidden));
  EXPECT_TRUE(Bar()->ProgressGauge(1)->HasState(widget_state::kHidden));
  EXPECT_FLOAT_EQ(Bar()->ProgressGauge(0)->ShownRatios()[1], 0.25f);
  EXPECT_EQ(FillPixels(Bar()->ProgressGauge(0)), 65);
}

TEST_F(KaisenStatusBarTest, ThePhasePicksItsPicture) {
  const std::int32_t pictures[] = {32219, 32215, 32217, 32218, 32216, 32215, 32216};
  for (std::int32_t phase = 0; phase < 7; ++phase) {
    GetUnitManager().phase = phase;
    Bar()->RefreshBattle();
    EXPECT_EQ(Bar()->PhaseImage(), pictures[phase]) << phase;
  }
}

TEST_F(KaisenStatusBarTest, TheButtonsOpenTheirScreensAndTheLastAsksToLeaveTheBattle) {
  // The buttons stand at (W - 161 + 36 i, 18) of the screen.
  for (std::int32_t i = 0; i < ksbar::kButtons; ++i)
    EXPECT_EQ(Bar()->Button(i)->GetAbsolutePosition(), CPoint(1280 - 161 + 36 * i, 18)) << i;
  for (std::int32_t i = 0; i < 3; ++i) {
    image_button& button = *Bar()->Button(i);
    button.sig_click(&button);
  }
  EXPECT_EQ(actions_.opened, (std::vector<std::string>{"units 0", "quests", "help"}));

  fixtures::TestWorld world;
  CKaisenScene& scene = CKaisenScene::Get();
  image_button& exit = *Bar()->Button(ksbar::kExitButton);
  exit.sig_click(&exit);
  EXPECT_EQ(scene.PendingQuestion(), ksbar::kExitRequest);
  world.GameState().PlayMode = CTutorial::kTutorialPlayMode;
  world.World().GetTutorial().Reset();
  ASSERT_TRUE(IsTutorialRunning());
  Bar()->PressButton(ksbar::kExitButton);
  EXPECT_EQ(scene.PendingQuestion(), ksbar::kTutorialExitRequest);
  EXPECT_EQ(ksbar::ExitRequestFor(false, true), ksbar::kScriptedExitRequest);
}

}  // namespace
