// The coalition corps instruction panel (command 67) over the plan world at scene 6, where the
// player's clan is a third clan at the edge of the map: with the player leading coalition 0 and
// the plan world's own clan (its corps S1..S3) a member, and the plan world's enemy leading the
// rival coalition, the member corps may march on T. The refusals of the rules reach the panel;
// hovering explains the member bases and the targets; a member corps the rules refuse keeps the
// step; dropping and carrying out the plan ask the coalition's questions; the first candidate
// list pushes the camera once unless option 32 is on.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/world/checks/save_anatomy.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "game/command/military/rengou_shiji.h"
#include "game/save/system_config.h"
#include "game/screens/command/panels/military/rengou_shiji_cmd_ctrl.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/hud/hud_switches.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/world/clans/rengou.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/front_line_refresh.h"
#include "game/world/turn/game_state.h"
#include "tests/game/command/military/plan_world.h"
#include "tests/game/map/view/map_effects_test_support.h"
#include "tests/game/screens/command/wizard/wizard_hud_fixture.h"

namespace {

namespace sw = strategy_wizard;

class RengouShijiPanelTest : public wizard_test::WizardHudTest {
 protected:
  void SetUp() override {
    WizardHudTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    game_view_test::TestSceneType() = 6;
    options_ = CSystemConfig::GetInstance().GetOptions();
    ui_.emplace();
    BuildWorld();
    panel_ = new CStrategyRengouShijiCmdCtrl(screen_);
    panel_->Initialize();
    CStrategyCmdContext::Instance6().RegisterPanel(panel_);
  }
  void TearDown() override {
    if (panel_ != nullptr) panel_->SetHidden(true);
    ui_.reset();
    CSystemConfig::GetInstance().GetOptions() = options_;
    WizardHudTest::TearDown();
  }

  // The plan world with the player's clan 3 at its edge; built the same way twice, it gives
  // identical worlds.
  void BuildWorld() {
    plan_.reset();
    plan_.emplace();
    leader_ = plan_->Province().Clan(3);
    leaderBase_ = plan_->Province().PlaceIn(105, leader_, 2, true);
    leaderBase_->GetGundan()->SetActive(true);
    plan_->World().GameState().SetPlayerGundan(leaderBase_->GetGundan());
  }
  // The world's saved body once the bases' pending cache refreshes have run (hovering refreshes
  // the front-line flags earlier than a headless run does).
  static fixtures::WorldBodyImage SettledWorld() {
    RefreshPendingMapObjects(-1);
    return fixtures::CaptureWorldBody();
  }
  // Coalition 0 of the given leader with the player's clan and the plan world's own clan;
  // coalition 1 of the rival (by default the enemy).
  void FormCoalitions(CSeiryoku* leader, CSeiryoku* rival = nullptr) {
    if (rival == nullptr) rival = plan_->enemy;
    fixtures::TestWorld& world = plan_->World();
    CRengou* anti = world.World().GetRengou(0);
    CRengou* pro = world.World().GetRengou(1);
    world.MakeRengouValid(anti, leader);
    world.MakeRengouValid(pro, rival);
    for (CSeiryoku* clan : {leader_, plan_->own}) {
      if (!anti->HasMember(clan)) anti->Members().push_back(clan);
      clan->SetRengou(anti);
    }
    if (!pro->HasMember(rival)) pro->Members().push_back(rival);
    rival->SetRengou(pro);
  }
  void Open() {
    CStrategyCmdContext::Instance6().OpenCommand(panel_->GetCommandNumber());
    for (std::int32_t i = 0; i < 10 && panel_->GetPanelState() != strategy_cmd_ctrl::kNone; ++i)
      Frame(200);
    Frame(16);
  }
  void HoverMap(CMapObject* object) {
    CEntityRef ref;
    if (object != nullptr) ref.SetMapObject(object);
    screen_->Tracker().SetHovered(ref);
    panel_->GetMapInput()->Refresh();
  }
  void ClickMap(CMapObject* object) {
    HoverMap(object);
    panel_->GetMapInput()->OnLButtonUp(input_event{});
    Frame(16);
  }
  static std::string Guide() {
    const CWizardProgressBar* bar = wizard_test::HudProgressBar();
    const CGuideMessageBar* guide = bar != nullptr ? bar->GetGuideBar() : nullptr;
    return guide != nullptr && guide->GetText() != nullptr ? guide->GetText() : "";
  }
  ShijiStep Step() const { return panel_->Instruction().State().step; }

  CSystemOptions options_;
  std::optional<fixtures::MessageIdPresentation> ui_;
  std::optional<plan_test::PlanWorld> plan_;
  CSeiryoku* leader_ = nullptr;
  CKyoten* leaderBase_ = nullptr;
  CStrategyRengouShijiCmdCtrl* panel_ = nullptr;
};

TEST_F(RengouShijiPanelTest, TheRulesRefusalsAreThePanelsReason) {
  Open();
  EXPECT_EQ(panel_->GetDisabledReason(), "msg 16353") << "no coalitions";
  // The enemy outside the rival coalition: the member corps has no rival target.
  FormCoalitions(leader_, plan_->Province().Clan(0));
  Open();
  EXPECT_EQ(panel_->GetDisabledReason(), "msg 16656") << "no member corps can act";
  EXPECT_NE(Step(), ShijiStep::PickCorps);
  FormCoalitions(plan_->own);
  Open();
  EXPECT_EQ(panel_->GetDisabledReason(), "msg 16355") << "a member that does not lead";
}

TEST_F(RengouShijiPanelTest, HoveringExplainsMembersAndTargetsAndARefusedCorpsKeepsTheStep) {
  FormCoalitions(leader_);
  Open();
  ASSERT_EQ(Step(), ShijiStep::PickCorps) << panel_->GetDisabledReason();
  const std::vector<CKyoten*>& candidates = panel_->Instruction().State().corpsCandidateBases;
  EXPECT_EQ(candidates, (std::vector<CKyoten*>{plan_->s1, plan_->s2, plan_->s3}));
  HoverMap(plan_->s1);
  EXPECT_EQ(Guide(), "msg 18560");
  HoverMap(nullptr);
  EXPECT_EQ(Guide(), "msg 18591");
  HoverMap(leaderBase_);
  EXPECT_FALSE(Guide().empty()) << "the player's own base is explained by the rules";
  // The rules refuse a corps that cannot act (one without bases has no target): the commander
  // says 16358 and the step stays.
  ui_->sounds.clear();
  panel_->Instruction().SelectCorps(plan_->Province().NewCorps(plan_->own));
  EXPECT_EQ(ui_->sounds, (std::vector<std::int32_t>{37}));
  EXPECT_EQ(ui_->msgIds.back(), 16358);
  EXPECT_EQ(Step(), ShijiStep::PickCorps);
  ClickMap(plan_->s1);
  ASSERT_EQ(Step(), ShijiStep::PickTarget);
  HoverMap(plan_->target);
  EXPECT_EQ(Guide(), "msg 17750") << "a target of the rival coalition";
  HoverMap(plan_->s2);
  EXPECT_EQ(Guide(), "msg 17425");
}

TEST_F(RengouShijiPanelTest, DroppingAndCarryingOutThePlanAskTheCoalitionsQuestions) {
  FormCoalitions(leader_);
  Open();
  ClickMap(plan_->s1);
  ClickMap(plan_->target);
  ASSERT_EQ(Step(), ShijiStep::Review);
  ASSERT_FALSE(panel_->Instruction().State().plannedUnits.empty());
  ui_->refused = {18562};
  panel_->OnBack();
  EXPECT_EQ(ui_->questions.back(), 18562);
  EXPECT_EQ(Step(), ShijiStep::Review) << "a No keeps the plan";
  panel_->OnExecute();
  EXPECT_EQ(ui_->questions.back(), 18561);
  for (std::int32_t i = 0; i < 12 && CStrategyCmdContext::Instance6().GetActivePanel() == panel_;
       ++i)
    Frame(200);
  EXPECT_EQ(plan_->corps->GetTarget(), plan_->target) << "the member corps took the instruction";
}

TEST_F(RengouShijiPanelTest, TheFirstCandidateListPushesTheCameraOnceUnlessOption32IsOn) {
  FormCoalitions(leader_);
  CGameState& state = plan_->World().GameState();
  const std::int32_t depth = state.GetCameraDepth();
  Open();
  ASSERT_EQ(Step(), ShijiStep::PickCorps);
  EXPECT_EQ(state.GetCameraDepth(), depth + 1);
  Frame(16);
  Frame(16);
  EXPECT_EQ(state.GetCameraDepth(), depth + 1) << "once";
  CStrategyCmdContext::Instance6().OpenCommand(0);
  Frame(200);
  Frame(200);
  EXPECT_EQ(state.GetCameraDepth(), depth) << "popped on close";
  CSystemConfig::GetInstance().GetOptions().Set(32, 1);
  Open();
  ASSERT_EQ(Step(), ShijiStep::PickCorps);
  EXPECT_EQ(state.GetCameraDepth(), depth);
}

TEST_F(RengouShijiPanelTest, AnInstructionThroughThePanelEqualsTheCommandDrivenHeadless) {
  FormCoalitions(leader_);
  const std::size_t before = plan_->UnitCount();
  Open();
  ClickMap(plan_->s1);
  ClickMap(plan_->target);
  const GundanShijiState& state = panel_->Instruction().State();
  ASSERT_EQ(state.step, ShijiStep::Review);
  const std::size_t raised = state.plannedUnits.size();
  ASSERT_GE(raised, 1u);
  CKyoten* home = state.plannedUnits.front()->GetHomeKyoten();
  ClickMap(home);
  ClickMap(plan_->s3);
  ASSERT_FALSE(state.plannedUnits.empty());
  panel_->OnExecute();
  EXPECT_EQ(ui_->questions.back(), 18561);
  EXPECT_EQ(state.step, ShijiStep::Finished) << static_cast<int>(state.step);
  for (std::int32_t i = 0; i < 12 && CStrategyCmdContext::Instance6().GetActivePanel() == panel_;
       ++i)
    Frame(200);
  const std::size_t after = plan_->UnitCount();
  EXPECT_GT(after, before);
  EXPECT_EQ(plan_->corps->GetTarget(), plan_->target);
  const fixtures::WorldBodyImage throughPanel = SettledWorld();

  BuildWorld();
  FormCoalitions(leader_);
  CRengouShijiCommand command;
  ASSERT_TRUE(command.Open().IsAvailable());
  command.Update();
  command.PickCorpsAt(plan_->s1);
  command.Update();
  command.PickTarget(plan_->target);
  command.TakeBackUnitOf(command.State().plannedUnits.front()->GetHomeKyoten());
  command.SendUnitFrom(plan_->s3);
  command.Execute();
  command.Update();
  EXPECT_EQ(plan_->UnitCount(), after);
  EXPECT_EQ(fixtures::DescribeBodyDifferences(throughPanel, SettledWorld()),
            std::vector<std::string>{});
}

// Whatever closes the panel, it ends the command effects over the target candidates at once and
// the HUD parts the review hid (mask 95) show again: the top bar, the guide bar, the event log
// and the jump lists. (The command menu and the common strip follow rules of their own: the
// strip shows only on a screen that takes commands, which the test's screen is not.)
TEST_F(RengouShijiPanelTest, ClosingEndsTheTargetEffectsAndShowsTheHudPartsTheReviewHid) {
  EffectsStage effects;
  ASSERT_TRUE(effects.Ready());
  FormCoalitions(leader_);
  const auto hudHidden = [] {
    std::vector<HudSlot> hidden;
    for (HudSlot slot :
         {HudSlot::kTopBar, HudSlot::kGuideBar, HudSlot::kLogWidget, HudSlot::kJumpList}) {
      const widget* part = GetMainHud().Part(slot);
      if (part != nullptr && part->HasState(widget_state::kHidden)) hidden.push_back(slot);
    }
    return hidden;
  };
  enum class Close { OtherCommand, Cancel, Execute };
  for (Close close : {Close::OtherCommand, Close::Cancel, Close::Execute}) {
    SCOPED_TRACE(static_cast<int>(close));
    BuildWorld();
    FormCoalitions(leader_);
    Open();
    ClickMap(plan_->s1);
    ASSERT_EQ(Step(), ShijiStep::PickTarget);
    HoverMap(plan_->target);
    EXPECT_EQ(effects.RecordsOf(plan_->target), 1) << "the candidate's command effect";
    ClickMap(plan_->target);
    ASSERT_EQ(Step(), ShijiStep::Review);
    Frame(16);
    EXPECT_FALSE(hudHidden().empty()) << "the review hides the HUD's parts";
    switch (close) {
      case Close::OtherCommand:
        CStrategyCmdContext::Instance6().OpenCommand(0);
        break;
      case Close::Cancel:
        panel_->OnBack();
        EXPECT_EQ(ui_->questions.back(), 18562);
        break;
      case Close::Execute:
        panel_->OnExecute();
        break;
    }
    Frame(16);
    for (std::int32_t i = 0; i < 12 && CStrategyCmdContext::Instance6().GetActivePanel() == panel_;
         ++i)
      Frame(200);
    EXPECT_NE(CStrategyCmdContext::Instance6().GetActivePanel(), panel_);
    EXPECT_EQ(effects.RecordsOf(plan_->target), 0);
    EXPECT_EQ(hudHidden(), std::vector<HudSlot>{});
  }
}

// Every panel is hidden whenever another command opens: a coalition panel that was not open
// gives back none of the HUD that someone else hid.
TEST_F(RengouShijiPanelTest, HidingThePanelWhileItIsClosedLeavesTheHudAsItIs) {
  SetHudPartsVisible(false, gundan_shiji_panel::kReviewHiddenHudParts);
  const widget* topBar = GetMainHud().Part(HudSlot::kTopBar);
  ASSERT_NE(topBar, nullptr);
  ASSERT_TRUE(topBar->HasState(widget_state::kHidden));
  panel_->SetHidden(true);
  EXPECT_TRUE(topBar->HasState(widget_state::kHidden));
  SetHudPartsVisible(true, gundan_shiji_panel::kReviewHiddenHudParts);
}

TEST(RengouShijiStepText, StepsZeroToEightHaveTheirTextAndLaterStepsNone) {
  for (std::int32_t step = 0; step <= 10; ++step)
    EXPECT_EQ(CRengouShijiCommand::GetStepText(step), step <= 8 ? 16344 + step : 0) << step;
}

}  // namespace
