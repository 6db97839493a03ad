// The war council and the corps instruction panels driven through their map input and bar
// over the plan world at scene 6: a council and a capture instruction played through the
// panels leave the same world bytes as the command objects driven with the same calls on an
// identical world; the forces table's rows; a cancel, a re-plan and a close before Execute
// return every unit; with option 32 the camera never moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/world/checks/save_anatomy.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "game/army/butai.h"
#include "game/command/military/gundan_shiji_commands.h"
#include "game/command/military/gungi_council.h"
#include "game/command/military/sortie_dispatch.h"
#include "game/resource/label_tables.h"
#include "game/save/system_config.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/panels/military/gundan_shiji_cmd_ctrl.h"
#include "game/screens/command/panels/military/gungi_cmd_ctrl.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/hud/hud_ui_answers.h"
#include "game/screens/hud/map/map_object_cmd_popups.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/ui/map/map_ui_seams.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/turn/front_line_refresh.h"
#include "game/world/turn/game_state.h"
#include "tests/game/command/military/plan_world.h"
#include "tests/game/screens/command/wizard/wizard_hud_fixture.h"

namespace {

namespace sw = strategy_wizard;
namespace fd = forces_display;

class PlanPanelTest : public wizard_test::WizardHudTest {
 protected:
  void SetUp() override {
    WizardHudTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    game_view_test::TestSceneType() = 6;
    options_ = CSystemConfig::GetInstance().GetOptions();
    ui_.emplace();
    plan_.emplace(extraBases_);
  }
  void TearDown() override {
    // The panels close their plans while the world still stands.
    for (CStrategyCmdCtrl* panel : panels_) panel->SetHidden(true);
    ui_.reset();
    CSystemConfig::GetInstance().GetOptions() = options_;
    WizardHudTest::TearDown();
  }

  template <class Panel>
  Panel* MakePanel() {
    auto* panel = new Panel(screen_);
    panel->Initialize();
    CStrategyCmdContext::Instance6().RegisterPanel(panel);
    panels_.push_back(panel);
    return panel;
  }
  void Open(CStrategyCmdCtrl& panel) {
    CStrategyCmdContext::Instance6().OpenCommand(panel.GetCommandNumber());
    Settle(panel);
  }
  void Settle(const CStrategyCmdCtrl& panel) {
    for (std::int32_t i = 0; i < 10 && panel.GetPanelState() != strategy_cmd_ctrl::kNone; ++i)
      Frame(200);
    Frame(16);
  }
  // The pointer over the object, a hover refresh and a left release on the map.
  void ClickMap(CMilitaryPlanCmdCtrl& panel, CMapObject* object) {
    CEntityRef ref;
    if (object != nullptr) ref.SetMapObject(object);
    screen_->Tracker().SetHovered(ref);
    panel.GetMapInput()->Refresh();
    panel.GetMapInput()->OnLButtonUp(input_event{});
    Frame(16);
  }
  // The pointer over the object and a hover refresh; the guide line it leaves.
  std::string Hover(CMilitaryPlanCmdCtrl& panel, CMapObject* object) {
    CEntityRef ref;
    if (object != nullptr) ref.SetMapObject(object);
    screen_->Tracker().SetHovered(ref);
    panel.GetMapInput()->Refresh();
    const CGuideMessageBar* guide = wizard_test::HudProgressBar()->GetGuideBar();
    return guide->GetText() != nullptr ? guide->GetText() : "";
  }
  void ClickBar(const CStrategyBaseWizardCmdCtrl& wizard, std::int32_t button) {
    const CCommandOptionWidget* target = wizard.GetBarButton(button);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(wizard.IsBarButtonShown(button)) << button;
    const CPoint at = target->GetAbsolutePosition();
    Click(at.x + target->width / 2, at.y + target->height / 2);
    Frame(16);
  }
  // Frames until the scene's active command is no longer the panel's.
  void WaitClosed(const CStrategyCmdCtrl& panel) {
    for (std::int32_t i = 0; i < 12 && ActiveCommand() == panel.GetCommandNumber(); ++i) Frame(200);
  }
  static std::int32_t ActiveCommand() {
    const CStrategyCmdCtrl* active = CStrategyCmdContext::Instance6().GetActivePanel();
    return active != nullptr ? active->GetCommandNumber() : -1;
  }
  // The world's saved body once the bases' pending cache refreshes have run (the panel's
  // hovering reads, and so refreshes, the front-line flags earlier than a headless run).
  static fixtures::WorldBodyImage SettledWorld() {
    RefreshPendingMapObjects(-1);
    return fixtures::CaptureWorldBody();
  }
  // The world afresh, identical to the first.
  void RebuildWorld() {
    plan_.reset();
    plan_.emplace(extraBases_);
  }
  static std::string CellText(const CMilitaryPlanCmdCtrl& panel, std::size_t column,
                              std::size_t row) {
    const framed_text_widget* cell = panel.Display().Cell(column, row);
    return cell != nullptr && cell->GetText() != nullptr ? cell->GetText() : "";
  }

  std::int32_t extraBases_ = 0;
  CSystemOptions options_;
  std::optional<fixtures::MessageIdPresentation> ui_;
  std::optional<plan_test::PlanWorld> plan_;
  std::vector<CStrategyCmdCtrl*> panels_;
};

TEST_F(PlanPanelTest, ACouncilThroughThePanelEqualsTheCouncilDrivenHeadless) {
  auto* panel = MakePanel<CStrategyGungiCmdCtrl>();
  EXPECT_EQ(CStrategyGungiCmdCtrl::Current(), panel);
  plan_->Province().SetSoldiers(plan_->target, 2500);
  const std::size_t before = plan_->UnitCount();
  EXPECT_FALSE(CStrategyGungiCmdCtrl::IsOpenInCurrentScene(nullptr));
  Open(*panel);
  ASSERT_EQ(ActiveCommand(), 63);
  ASSERT_EQ(panel->Council().State().step, GungiStep::PickTarget);
  // The map-object popup's band while the council is open.
  CRect band;
  ASSERT_TRUE(CStrategyGungiCmdCtrl::IsOpenInCurrentScene(&band));
  EXPECT_EQ(band.top, TopBarHeight() + gungi_panel::kPopupBandBelowTopBar);
  EXPECT_EQ(band.bottom, BottomBarTop());
  ClickMap(*panel, plan_->target);
  const GungiCouncilState& state = panel->Council().State();
  ASSERT_EQ(state.step, GungiStep::Assemble);
  const std::size_t raised = state.units.size();
  ASSERT_GE(raised, 2u);
  EXPECT_EQ(plan_->UnitCount(), before + raised);
  // The table's headers and one row per unit.
  EXPECT_EQ(CellText(*panel, fd::kAllyName, 0), GetUiText(fd::kAllyHeaderText));
  EXPECT_EQ(CellText(*panel, fd::kAllyNumber, 0), std::to_string(SumObjectSoldiers(state.units)));
  // One take-back through a click on the first unit's home base.
  CKyoten* home = state.units.front()->GetHomeKyoten();
  ClickMap(*panel, home);
  EXPECT_EQ(ui_->sounds.back(), 37);
  EXPECT_EQ(plan_->UnitCount(), before + raised - 1);
  ClickBar(*panel, sw::kExecute);
  EXPECT_EQ(ui_->questions.back(), 18964);
  WaitClosed(*panel);
  EXPECT_NE(ActiveCommand(), 63);
  EXPECT_FALSE(CStrategyGungiCmdCtrl::IsOpenInCurrentScene(nullptr));
  EXPECT_EQ(plan_->UnitCount(), before + raised - 1);
  const fixtures::WorldBodyImage throughPanel = SettledWorld();

  RebuildWorld();
  plan_->Province().SetSoldiers(plan_->target, 2500);
  CGungiCouncil council;
  ASSERT_TRUE(council.Open().IsAvailable());
  council.Update();
  council.PickTarget(plan_->target);
  council.ClickBase(council.State().units.front()->GetHomeKyoten());
  council.Execute();
  council.Update();
  EXPECT_EQ(plan_->UnitCount(), before + raised - 1);
  EXPECT_EQ(fixtures::DescribeBodyDifferences(throughPanel, SettledWorld()),
            std::vector<std::string>{});
}

TEST_F(PlanPanelTest, ACaptureThroughThePanelEqualsTheInstructionDrivenHeadless) {
  auto* panel = MakePanel<CStrategyGundanShijiKouryakuCmdCtrl>();
  const std::size_t before = plan_->UnitCount();
  Open(*panel);
  ASSERT_EQ(ActiveCommand(), 64);
  ASSERT_EQ(panel->Instruction().State().step, ShijiStep::PickCorps);
  ClickMap(*panel, plan_->s1);
  EXPECT_EQ(panel->Instruction().State().step, ShijiStep::PickTarget);
  ClickMap(*panel, plan_->target);
  const GundanShijiState& state = panel->Instruction().State();
  ASSERT_EQ(state.step, ShijiStep::Review);
  const std::size_t raised = state.plannedUnits.size();
  ASSERT_GE(raised, 1u);
  ClickMap(*panel, state.plannedUnits.front()->GetHomeKyoten());
  EXPECT_EQ(ui_->sounds.back(), 37);
  ClickMap(*panel, plan_->s3);
  ClickBar(*panel, sw::kExecute);
  WaitClosed(*panel);
  EXPECT_NE(ActiveCommand(), 64);
  const std::size_t after = plan_->UnitCount();
  EXPECT_GT(after, before);
  EXPECT_EQ(plan_->corps->GetTarget(), plan_->target);
  const std::int32_t today = plan_->World().GameState().GetCurrentDate().ToDays();
  EXPECT_EQ(plan_->corps->GetTargetDeadline().ToDays(), today + 360);
  const fixtures::WorldBodyImage throughPanel = SettledWorld();

  RebuildWorld();
  CKouryakuShijiCommand capture;
  ASSERT_TRUE(capture.Open().IsAvailable());
  capture.Update();
  capture.PickCorpsAt(plan_->s1);
  capture.Update();
  capture.PickTarget(plan_->target);
  capture.TakeBackUnitOf(capture.State().plannedUnits.front()->GetHomeKyoten());
  capture.SendUnitFrom(plan_->s3);
  capture.Execute();
  capture.Update();
  EXPECT_EQ(plan_->UnitCount(), after);
  EXPECT_EQ(fixtures::DescribeBodyDifferences(throughPanel, SettledWorld()),
            std::vector<std::string>{});
}

TEST_F(PlanPanelTest, CancelReplanAndLeavingTheCouncilReturnEveryUnit) {
  CSystemConfig::GetInstance().GetOptions().Set(32, 1);
  auto* panel = MakePanel<CStrategyGungiCmdCtrl>();
  CGameViewScreen* view = screen_;
  plan_->Province().SetSoldiers(plan_->target, 30000);
  const std::size_t before = plan_->UnitCount();
  const std::vector<std::int32_t> soldiers = plan_->Soldiers();
  const std::int32_t zoom = view->GetActiveCamera().GetZoomLevel();
  enum class Leave { Cancel, Replan, OtherCommand };
  for (Leave leave : {Leave::Cancel, Leave::Replan, Leave::OtherCommand}) {
    Open(*panel);
    ClickMap(*panel, plan_->target);
    ASSERT_GT(plan_->UnitCount(), before) << static_cast<int>(leave);
    switch (leave) {
      case Leave::Cancel:
        ClickBar(*panel, sw::kBack);
        EXPECT_EQ(ui_->questions.back(), 18965);
        WaitClosed(*panel);
        break;
      case Leave::Replan:
        ClickBar(*panel, sw::kReturnToConfirm);
        EXPECT_EQ(panel->Council().State().step, GungiStep::PickTarget);
        EXPECT_EQ(panel->Council().State().target, nullptr);
        EXPECT_EQ(plan_->UnitCount(), before);
        CStrategyCmdContext::Instance6().OpenCommand(0);
        Settle(*panel);
        break;
      case Leave::OtherCommand:
        // The phase end or another command closes the council before Execute.
        CStrategyCmdContext::Instance6().OpenCommand(0);
        Settle(*panel);
        break;
    }
    EXPECT_NE(ActiveCommand(), 63) << static_cast<int>(leave);
    EXPECT_EQ(plan_->UnitCount(), before) << static_cast<int>(leave);
    EXPECT_EQ(plan_->Soldiers(), soldiers) << static_cast<int>(leave);
    EXPECT_EQ(view->GetActiveCamera().GetZoomLevel(), zoom);
  }
}

// The map's notes reach the open council through the program's map seams: the base panel's
// closing sends the pending sortie out, the unit a base's quick command sent (the scene's
// command target) joins the council, and a movement order drops the selected unit's planned
// route; with the council closed nothing happens.
TEST_F(PlanPanelTest, TheMapSeamsNotesReachTheOpenCouncil) {
  auto* panel = MakePanel<CStrategyGungiCmdCtrl>();
  plan_->Province().SetSoldiers(plan_->target, 30000);
  CMapUiSeamRecorder recorder;
  CGameViewMapUiSeams seams(recorder);
  Open(*panel);
  ClickMap(*panel, plan_->target);
  const GungiCouncilState& state = panel->Council().State();
  ASSERT_EQ(state.step, GungiStep::Assemble);
  const std::size_t raised = state.units.size();
  ASSERT_GE(raised, 2u);
  // The button over a unit's home base takes the unit back as the pending sortie.
  CKyoten* home = state.units.front()->GetHomeKyoten();
  panel->Council().OnBaseButton(home);
  ASSERT_EQ(state.units.size(), raised - 1);
  ASSERT_NE(state.pendingSortie.base, nullptr);
  seams.ResetWarCouncilSelection();
  EXPECT_EQ(state.units.size(), raised) << "the pending sortie went out";
  // A unit sent from a base by the quick command is the scene's command target.
  CButai* sent = plan_->Province().AddUnit(plan_->s3, 500);
  SetCmdTargetInCurrentScene(sent);
  seams.UpdateWarCouncilSelection(plan_->s1);
  EXPECT_EQ(state.units.size(), raised) << "another base's note";
  seams.UpdateWarCouncilSelection(plan_->s3);
  EXPECT_EQ(state.units.size(), raised + 1);
  EXPECT_EQ(state.units.back(), sent);
  // A movement order drops the selected unit's planned route.
  CMapObject* first = state.units.front();
  const CMapGraphElement* node = nullptr;
  panel->RouteCache().Store(static_cast<CButai*>(first), std::span(&node, 1));
  ASSERT_FALSE(panel->RouteCache().Find(static_cast<CButai*>(first)).empty());
  screen_->Tracker().SetPickedObject(first);
  seams.TellWarCouncilOrder(5);
  EXPECT_TRUE(panel->RouteCache().Find(static_cast<CButai*>(first)).empty());
  EXPECT_TRUE(recorder.journal.empty()) << "nothing went on to the layer below";
  CStrategyCmdContext::Instance6().OpenCommand(0);
  Settle(*panel);
  const std::size_t after = plan_->UnitCount();
  seams.UpdateWarCouncilSelection(plan_->s3);
  seams.ResetWarCouncilSelection();
  EXPECT_EQ(plan_->UnitCount(), after);
}

// The council's guide line while its target is picked, by what the pointer is over, and the
// marker over the target once units assemble.
TEST_F(PlanPanelTest, TheCouncilExplainsTheHoveredObjectAndMarksItsTarget) {
  auto* panel = MakePanel<CStrategyGungiCmdCtrl>();
  plan_->Province().SetSoldiers(plan_->target, 2500);
  CButai* enemyUnit = plan_->Province().AddUnit(plan_->target, 500);
  CButai* ownUnit = plan_->Province().AddUnit(plan_->s2, 500);
  Open(*panel);
  const GungiCouncilState& state = panel->Council().State();
  ASSERT_EQ(state.step, GungiStep::PickTarget);
  // The plan is made on the map: the progress bar is the single-step one, with its guide line
  // and no step markers.
  ASSERT_TRUE(wizard_test::HudProgressBar()->IsSingleStep());
  const bool unitIsCandidate = std::find(state.candidates.begin(), state.candidates.end(),
                                         enemyUnit) != state.candidates.end();
  const struct {
    const char* what;
    CMapObject* object;
    std::int32_t msgId;
  } cases[] = {
      {"nothing", nullptr, 17938},
      {"a base of the own clan", plan_->s1, 17425},
      {"a unit of the own clan", ownUnit, 17914},
      {"a hostile candidate base", plan_->target, 17936},
      {"a hostile base outside the area", plan_->far, 17750},
      {"a hostile unit", enemyUnit, unitIsCandidate ? 17937 : 17750},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(GungiHoverGuide(state, c.object), c.msgId);
    CEntityRef ref;
    if (c.object != nullptr) ref.SetMapObject(c.object);
    screen_->Tracker().SetHovered(ref);
    panel->GetMapInput()->Refresh();
    const CGuideMessageBar* guide = wizard_test::HudProgressBar()->GetGuideBar();
    EXPECT_STREQ(guide->GetText(), ("msg " + std::to_string(c.msgId)).c_str());
  }
  EXPECT_TRUE(panel->Display().Marker()->HasState(widget_state::kHidden)) << "no target yet";
  // The commander's balloon: the forces' assessment while the target is picked, the target's
  // once units assemble.
  const CAdvisorBalloon* balloon = panel->StatusBalloon();
  ASSERT_NE(balloon, nullptr);
  EXPECT_FALSE(balloon->HasState(widget_state::kHidden));
  EXPECT_EQ(balloon->Advisor(), plan_->commander);
  EXPECT_EQ(balloon->Text(), "msg " + std::to_string(GetShijiMessageId(
                                          kCommandGungi, AssessGungiForces(state.plan))));
  ClickMap(*panel, plan_->target);
  ASSERT_EQ(state.step, GungiStep::Assemble);
  EXPECT_EQ(GungiHoverGuide(state, plan_->target), 0) << "no guide while units assemble";
  Frame(16);
  EXPECT_FALSE(panel->Display().Marker()->HasState(widget_state::kHidden));
  EXPECT_EQ(balloon->Text(), "msg " + std::to_string(GetShijiMessageId(
                                          kCommandGungi, AssessGungiTarget(state.plan))));
  CStrategyCmdContext::Instance6().OpenCommand(0);
  Settle(*panel);
  EXPECT_TRUE(balloon->HasState(widget_state::kHidden));
}

class ForcesTablePanelTest : public PlanPanelTest {
 protected:
  ForcesTablePanelTest() { extraBases_ = 5; }
};

TEST_F(ForcesTablePanelTest, FiveUnitsAreListedAndTheRestAddUpInOther) {
  auto* panel = MakePanel<CStrategyGungiCmdCtrl>();
  plan_->Province().SetSoldiers(plan_->target, 30000);
  Open(*panel);
  ClickMap(*panel, plan_->target);
  const GungiCouncilState& state = panel->Council().State();
  ASSERT_EQ(state.units.size(), 8u);
  // Collapsed: only the headers show.
  EXPECT_TRUE(panel->Display().Cell(fd::kAllyName, 1)->HasState(widget_state::kHidden));
  EXPECT_FALSE(panel->Display().Cell(fd::kAllyName, 0)->HasState(widget_state::kHidden));
  ASSERT_FALSE(panel->Display().Toggle(fd::kAlly)->HasState(widget_state::kHidden));
  panel->OnToggle(fd::kAlly);
  ASSERT_TRUE(panel->IsExpanded(fd::kAlly));
  EXPECT_FALSE(panel->Display().Cell(fd::kAllyName, 1)->HasState(widget_state::kHidden));
  std::int32_t other = 0;
  std::size_t row = 1;
  for (const CMapObject* unit : state.units) {
    if (row <= 5) {
      EXPECT_EQ(CellText(*panel, fd::kAllyNumber, row), std::to_string(unit->GetSoldiers()));
    } else {
      other += unit->GetSoldiers();
    }
    ++row;
  }
  EXPECT_EQ(CellText(*panel, fd::kAllyName, 6), "Other");
  EXPECT_EQ(CellText(*panel, fd::kAllyNumber, 6), std::to_string(other));
  // The target's own row.
  EXPECT_EQ(CellText(*panel, fd::kTargetNumber, 1),
            std::to_string(CalcObjectTroopsRounded(plan_->target)));
}

}  // namespace

namespace {

// The instruction panels' bar and refusals, each from the target pick of corps S1.
TEST_F(PlanPanelTest, TheInstructionBarsReplanContinueAndRefuseATargetWithoutUnits) {
  enum class Act {
    Replan,
    ExecuteAndContinue,
    Cancel,
    SupportWithoutAFriendlyUnit,
    NoSendableBase
  };
  CStrategyGundanShijiCmdCtrlBase* capture = MakePanel<CStrategyGundanShijiKouryakuCmdCtrl>();
  CStrategyGundanShijiCmdCtrlBase* support = MakePanel<CStrategyGundanShijiShienCmdCtrl>();
  for (Act act : {Act::Replan, Act::ExecuteAndContinue, Act::Cancel,
                  Act::SupportWithoutAFriendlyUnit, Act::NoSendableBase}) {
    SCOPED_TRACE(static_cast<int>(act));
    RebuildWorld();
    CStrategyGundanShijiCmdCtrlBase* panel =
        act == Act::SupportWithoutAFriendlyUnit ? support : capture;
    const CGundanShijiCommand& instruction = panel->Instruction();
    const std::size_t before = plan_->UnitCount();
    const std::vector<std::int32_t> soldiers = plan_->Soldiers();
    if (act == Act::SupportWithoutAFriendlyUnit) {
      // Without a friendly unit in the area support is refused at once.
      Open(*panel);
      EXPECT_NE(ActiveCommand(), 65);
      EXPECT_EQ(instruction.State().step, ShijiStep::Start);
      EXPECT_FALSE(panel->GetDisabledReason().empty());
      continue;
    }
    Open(*panel);
    ASSERT_EQ(instruction.State().step, ShijiStep::PickCorps);
    ClickMap(*panel, plan_->s1);
    ASSERT_EQ(instruction.State().step, ShijiStep::PickTarget);
    if (act == Act::NoSendableBase) {
      for (CKyoten* base : {plan_->s1, plan_->s2, plan_->s3})
        plan_->Province().SetSoldiers(base, 0);
      const std::size_t said = ui_->msgIds.size();
      ClickMap(*panel, plan_->target);
      EXPECT_EQ(instruction.State().step, ShijiStep::PickTarget);
      // The commander's words (the status balloon formats its own text afterwards).
      EXPECT_NE(std::find(ui_->msgIds.begin() + std::ptrdiff_t(said), ui_->msgIds.end(), 16696),
                ui_->msgIds.end());
      EXPECT_EQ(plan_->UnitCount(), before);
      CStrategyCmdContext::Instance6().OpenCommand(0);
      Settle(*panel);
      continue;
    }
    ClickMap(*panel, plan_->target);
    ASSERT_EQ(instruction.State().step, ShijiStep::Review);
    ASSERT_GT(plan_->UnitCount(), before);
    if (act == Act::Replan) {
      ClickBar(*panel, sw::kReturnToConfirm);
      EXPECT_EQ(plan_->UnitCount(), before);
      EXPECT_EQ(instruction.State().corps, plan_->corps) << "the corps stays chosen";
      EXPECT_EQ(instruction.State().step, ShijiStep::PickTarget);
      CStrategyCmdContext::Instance6().OpenCommand(0);
      Settle(*panel);
    } else if (act == Act::Cancel) {
      // Cancel with a yes: the command ends and the world is as before it.
      ClickBar(*panel, sw::kBack);
      EXPECT_EQ(ui_->questions.back(), 18965);
      WaitClosed(*panel);
      EXPECT_NE(ActiveCommand(), 64);
      EXPECT_EQ(plan_->UnitCount(), before);
      EXPECT_EQ(plan_->Soldiers(), soldiers);
      EXPECT_EQ(plan_->corps->GetTarget(), nullptr);
    } else {
      const std::size_t raised = plan_->UnitCount();
      ClickBar(*panel, sw::kExecuteAndContinue);
      EXPECT_EQ(plan_->corps->GetTarget(), plan_->target);
      EXPECT_EQ(plan_->UnitCount(), raised) << "the committed units march on";
      // The command opened again at state 0, and its frame moved on to the corps pick; the
      // committed units march on.
      EXPECT_EQ(ActiveCommand(), 64);
      EXPECT_EQ(instruction.State().step, ShijiStep::PickCorps);
      EXPECT_EQ(instruction.State().corps, nullptr);
      CStrategyCmdContext::Instance6().OpenCommand(0);
      Settle(*panel);
      EXPECT_EQ(plan_->UnitCount(), raised);
    }
  }
}

}  // namespace

namespace {

// The guide line of the three instruction panels while the corps and then the target is
// picked, by what the pointer is over. Beside the plan world: a unit of another, inactive corps
// of the clan at S1 (support's target) with that corps' home base outside the area, an active
// corps whose one base cannot send a unit, and an enemy unit at T.
TEST_F(PlanPanelTest, TheInstructionsExplainTheHoveredCorpsBaseAndTarget) {
  fixtures::AiProvinceWorld& world = plan_->Province();
  CGundan* inactive = world.NewCorps(plan_->own);
  CKyoten* inactiveHome = world.PlaceIn(105, plan_->own, 2, false, inactive);
  CButai* friendly = world.AddUnit(inactiveHome, 800);
  friendly->SetCurrentNode(GetKyotenNetworkVertex(plan_->s1));
  CGundan* idle = world.NewCorps(plan_->own);
  idle->SetActive(true);
  CKyoten* idleBase = world.PlaceIn(106, plan_->own, 2, false, idle);
  CButai* enemyUnit = world.AddUnit(plan_->target, 500);
  CStrategyGundanShijiCmdCtrlBase* panels[] = {MakePanel<CStrategyGundanShijiKouryakuCmdCtrl>(),
                                               MakePanel<CStrategyGundanShijiShienCmdCtrl>(),
                                               MakePanel<CStrategyGundanShijiBoueiCmdCtrl>()};
  struct Case {
    const char* what;
    CMapObject* object;
    std::array<std::int32_t, 3> msgIds;  // capture, support, defence
  };
  const Case corpsPick[] = {
      {"nothing", nullptr, {17919, 17777, 17731}},
      {"a unit", friendly, {17919, 17777, 17731}},
      {"a base of a corps that can act", plan_->s1, {17727, 17736, 17732}},
      {"another clan's base", plan_->target, {17569, 17569, 17569}},
      {"a base of an inactive corps", inactiveHome, {17769, 17769, 17769}},
      {"a base of a corps that cannot act", idleBase, {17942, 17942, 17942}},
  };
  for (std::size_t p = 0; p < std::size(panels); ++p) {
    CStrategyGundanShijiCmdCtrlBase& panel = *panels[p];
    SCOPED_TRACE(panel.GetCommandNumber());
    Open(panel);
    EXPECT_TRUE(wizard_test::HudProgressBar()->IsSingleStep());
    const GundanShijiState& state = panel.Instruction().State();
    ASSERT_EQ(state.step, ShijiStep::PickCorps) << panel.GetDisabledReason();
    for (const Case& c : corpsPick) {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(Hover(panel, c.object), "msg " + std::to_string(c.msgIds[p]));
    }
    ClickMap(panel, plan_->s1);
    ASSERT_EQ(state.step, ShijiStep::PickTarget);
    const auto candidate = [&](const CMapObject* object) {
      return std::find(state.targetCandidates.begin(), state.targetCandidates.end(), object) !=
             state.targetCandidates.end();
    };
    const Case targetPick[] = {
        {"nothing", nullptr, {17922, 17924, 17923}},
        {"the hostile base of the area", plan_->target, {17926, 17916, 17917}},
        {"a hostile base outside the area", plan_->far, {17750, 17916, 17917}},
        {"an own base of the area", plan_->s2, {17425, 17916, 17927}},
        {"an own base outside the area", inactiveHome, {17425, 17916, 17750}},
        {"an own unit of the area", friendly, {17915, 17928, 17915}},
        {"a hostile unit", enemyUnit, {candidate(enemyUnit) ? 17926 : 17915, 17918, 17915}},
    };
    for (const Case& c : targetPick) {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(Hover(panel, c.object), "msg " + std::to_string(c.msgIds[p]));
    }
    const std::array<CMapObject*, 3> targets = {plan_->target, friendly, plan_->s2};
    ClickMap(panel, targets[p]);
    ASSERT_EQ(state.step, ShijiStep::Review);
    EXPECT_EQ(Hover(panel, plan_->target), "") << "no guide while the plan is reviewed";
    CStrategyCmdContext::Instance6().OpenCommand(0);
    Settle(panel);
  }
}

// The bases among the objects, in order.
std::vector<CKyoten*> BasesAmong(const GameList<CMapObject*>& objects) {
  std::vector<CKyoten*> bases;
  for (CMapObject* object : objects)
    if (object->IsKyoten()) bases.push_back(static_cast<CKyoten*>(object));
  return bases;
}

// The corps' member bases that are home to one of the units, in member order.
std::vector<CKyoten*> HomesOf(const CGundan& corps, const GameList<CMapObject*>& units) {
  std::vector<CKyoten*> homes;
  for (CKyoten* base : corps.MemberBases())
    if (std::any_of(units.begin(), units.end(),
                    [base](const CMapObject* unit) { return unit->GetHomeKyoten() == base; }))
      homes.push_back(base);
  return homes;
}

bool Holds(const std::vector<CKyoten*>& list, const CKyoten* base) {
  return std::find(list.begin(), list.end(), base) != list.end();
}

// The corps instruction's map marks, as the map marker state hands them to the plates: the
// corps candidates and, over a candidate, every base of its corps in the second list; the
// target candidates and the bases the clan was asked to help at, which replace the ones
// before only when there are any; the corps' bases holding a planned unit in both lists, the
// last of them focused; nothing once the panel has closed.
TEST_F(PlanPanelTest, TheInstructionMarksTheCorpsTheTargetsAndThePlannedBases) {
  plan_->Province().SetSoldiers(plan_->target, 30000);
  auto* panel = MakePanel<CStrategyGundanShijiKouryakuCmdCtrl>();
  MapMarkerState& marks = GetMapMarkerState();
  Open(*panel);
  const GundanShijiState& state = panel->Instruction().State();
  ASSERT_EQ(state.step, ShijiStep::PickCorps);
  const std::vector<CKyoten*> corpsBases(plan_->corps->MemberBases().begin(),
                                         plan_->corps->MemberBases().end());
  const struct {
    const char* what;
    CMapObject* hovered;
    std::vector<CKyoten*> second;
  } corpsPick[] = {
      {"nothing", nullptr, {}},
      {"a candidate base", plan_->s2, corpsBases},
      {"an enemy base", plan_->target, {}},
  };
  for (const auto& c : corpsPick) {
    SCOPED_TRACE(c.what);
    Hover(*panel, c.hovered);
    EXPECT_EQ(marks.candidates, state.corpsCandidateBases);
    EXPECT_EQ(marks.secondMarked, c.second);
    EXPECT_EQ(marks.focused, nullptr);
  }
  ASSERT_TRUE(Holds(marks.candidates, plan_->s1));

  marks.provinceBases = {plan_->far};
  ClickMap(*panel, plan_->s1);
  ASSERT_EQ(state.step, ShijiStep::PickTarget);
  Hover(*panel, plan_->target);
  EXPECT_EQ(marks.candidates, BasesAmong(state.targetCandidates));
  EXPECT_TRUE(Holds(marks.candidates, plan_->target));
  EXPECT_TRUE(marks.secondMarked.empty());
  EXPECT_EQ(marks.provinceBases, std::vector<CKyoten*>{plan_->far})
      << "nobody asked the clan for help: the list before stays";
  // For each asking clan its reinforcement target, else the base to defend; clans from 76 on
  // are not read.
  plan_->own->SetEngunTarget(3, plan_->target);
  plan_->own->SetEngunDefence(3, plan_->s2);
  plan_->own->SetEngunDefence(7, plan_->s3);
  plan_->own->SetEngunTarget(80, plan_->far);
  Hover(*panel, nullptr);
  EXPECT_EQ(marks.provinceBases, (std::vector<CKyoten*>{plan_->target, plan_->s3}));

  ClickMap(*panel, plan_->target);
  ASSERT_EQ(state.step, ShijiStep::Review);
  Hover(*panel, nullptr);
  const std::vector<CKyoten*> homes = HomesOf(*plan_->corps, state.plannedUnits);
  ASSERT_GE(homes.size(), 2u);
  EXPECT_EQ(marks.secondMarked, homes);
  EXPECT_EQ(marks.focused, homes.back());
  for (CKyoten* home : homes) EXPECT_TRUE(Holds(marks.candidates, home));
  // A base whose unit went back keeps only its first mark while it can send one again.
  ClickMap(*panel, homes.back());
  Hover(*panel, nullptr);
  EXPECT_FALSE(Holds(marks.secondMarked, homes.back()));
  EXPECT_EQ(marks.focused, homes[homes.size() - 2]);
  EXPECT_EQ(Holds(marks.candidates, homes.back()),
            CanSortie(homes.back(), nullptr, GetSortieTroopClass(homes.back()), -1));

  CStrategyCmdContext::Instance6().OpenCommand(0);
  Settle(*panel);
  EXPECT_TRUE(marks.candidates.empty());
  EXPECT_TRUE(marks.secondMarked.empty());
  EXPECT_EQ(marks.focused, nullptr);
  EXPECT_TRUE(marks.provinceBases.empty());
}

// The war council's map marks: while the target is picked the candidate bases alone in the
// first list and the help-request bases (kept when there are none); while units assemble the
// bases of the council's units in both lists, the last one focused; after the council is
// confirmed or cancelled both lists are empty.
TEST_F(PlanPanelTest, TheCouncilMarksItsTargetsThenTheBasesOfItsUnits) {
  plan_->Province().SetSoldiers(plan_->target, 30000);
  auto* panel = MakePanel<CStrategyGungiCmdCtrl>();
  MapMarkerState& marks = GetMapMarkerState();
  marks.provinceBases = {plan_->far};
  Open(*panel);
  const GungiCouncilState& state = panel->Council().State();
  ASSERT_EQ(state.step, GungiStep::PickTarget);
  Hover(*panel, plan_->target);
  EXPECT_EQ(marks.candidates, BasesAmong(state.candidates));
  EXPECT_TRUE(Holds(marks.candidates, plan_->target));
  EXPECT_TRUE(marks.secondMarked.empty());
  EXPECT_EQ(marks.focused, nullptr);
  EXPECT_EQ(marks.provinceBases, std::vector<CKyoten*>{plan_->far});
  plan_->own->SetEngunDefence(4, plan_->s2);
  Hover(*panel, plan_->target);
  EXPECT_EQ(marks.provinceBases, std::vector<CKyoten*>{plan_->s2});

  ClickMap(*panel, plan_->target);
  ASSERT_EQ(state.step, GungiStep::Assemble);
  Hover(*panel, plan_->s1);
  const std::vector<CKyoten*> homes = HomesOf(*plan_->corps, state.units);
  ASSERT_GE(homes.size(), 2u);
  EXPECT_EQ(marks.secondMarked, homes);
  EXPECT_EQ(marks.focused, homes.back());
  for (CKyoten* home : homes) EXPECT_TRUE(Holds(marks.candidates, home));
  EXPECT_EQ(marks.provinceBases, std::vector<CKyoten*>{plan_->s2}) << "not read while assembling";

  for (const GungiStep step : {GungiStep::Confirmed, GungiStep::Cancelled}) {
    GungiCouncilState after = state;
    after.step = step;
    PlanMapMarks ended;
    ended.first = homes;
    ended.second = homes;
    ended.focused = homes.back();
    GungiHover(after, plan_->s1, ended);
    EXPECT_TRUE(ended.first.empty()) << static_cast<int>(step);
    EXPECT_TRUE(ended.second.empty()) << static_cast<int>(step);
    EXPECT_EQ(ended.focused, nullptr) << static_cast<int>(step);
  }
  ClickBar(*panel, sw::kExecute);
  WaitClosed(*panel);
  EXPECT_TRUE(marks.candidates.empty());
  EXPECT_TRUE(marks.secondMarked.empty());
  EXPECT_EQ(marks.focused, nullptr);
}

// The reviewed target's marker stands over the target's name plate: 12 pixels right of the
// plate's left edge less half the marker, one plate height above it; without a plate, left of
// the target's point on the screen.
TEST_F(PlanPanelTest, TheTargetMarkerStandsOverTheTargetsNamePlate) {
  CMapUiSeamRecorder recorder;
  IMapUiSeams* previous = SetMapUiSeams(&recorder);
  auto* panel = MakePanel<CStrategyGundanShijiBoueiCmdCtrl>();
  Open(*panel);
  ClickMap(*panel, plan_->s1);
  ClickMap(*panel, plan_->s2);
  ASSERT_EQ(panel->Instruction().State().step, ShijiStep::Review);
  ASSERT_EQ(panel->Instruction().State().target, plan_->s2);
  recorder.facts[plan_->s2].world = {300.0f, 0.0f, 200.0f};
  Frame(16);
  const picture_widget* marker = panel->Display().Marker();
  EXPECT_FALSE(marker->HasState(widget_state::kHidden));
  EXPECT_EQ(marker->GetAbsolutePosition(), CPoint(300 - fd::kMarkerWidth, 200));
  recorder.plates[plan_->s2] = CRect(500, 400, 560, 420);
  Frame(16);
  EXPECT_EQ(marker->GetAbsolutePosition(), CPoint(500 - fd::kMarkerWidth / 2 + 12, 400 - 20));
  CStrategyCmdContext::Instance6().OpenCommand(0);
  Settle(*panel);
  SetMapUiSeams(previous);
}

// The base panel's closing (the map seams' note) sends an open instruction's pending sortie
// out at once, as it does the council's; a unit a base's quick command sent joins the plan.
TEST_F(PlanPanelTest, TheMapSeamsNotesReachAnOpenInstructionToo) {
  plan_->Province().SetSoldiers(plan_->target, 30000);
  auto* panel = MakePanel<CStrategyGundanShijiKouryakuCmdCtrl>();
  CMapUiSeamRecorder recorder;
  CGameViewMapUiSeams seams(recorder);
  Open(*panel);
  ClickMap(*panel, plan_->s1);
  ClickMap(*panel, plan_->target);
  const GundanShijiState& state = panel->Instruction().State();
  ASSERT_EQ(state.step, ShijiStep::Review);
  const std::size_t raised = state.plannedUnits.size();
  ASSERT_GE(raised, 2u);
  CKyoten* home = state.plannedUnits.front()->GetHomeKyoten();
  panel->PressBaseButton(home);
  ASSERT_EQ(state.plannedUnits.size(), raised - 1);
  ASSERT_EQ(state.pendingSortie.base, home);
  seams.ResetWarCouncilSelection();
  EXPECT_EQ(state.pendingSortie.base, nullptr);
  EXPECT_EQ(state.plannedUnits.size(), raised) << "the pending sortie went out";
  CButai* sent = plan_->Province().AddUnit(plan_->s3, 500);
  SetCmdTargetInCurrentScene(sent);
  seams.UpdateWarCouncilSelection(plan_->s3);
  EXPECT_EQ(state.plannedUnits.size(), raised + 1);
  EXPECT_EQ(state.plannedUnits.back(), sent);
  CStrategyCmdContext::Instance6().OpenCommand(0);
  Settle(*panel);
  const std::size_t after = plan_->UnitCount();
  seams.UpdateWarCouncilSelection(plan_->s3);
  seams.ResetWarCouncilSelection();
  EXPECT_EQ(plan_->UnitCount(), after) << "no plan panel is open";
}

}  // namespace

namespace {

// While units assemble (the council) or the plan is reviewed (a capture), a button floats over
// the home base of every plan unit; pressing one takes that unit back as the pending sortie,
// its button goes and the base becomes the scene's command target; the next plan action sends
// the pending sortie out again with its button; closing removes every button.
TEST_F(PlanPanelTest, ThePlanUnitsHomeBasesCarryAButtonThatTakesTheUnitBackForASortie) {
  // The buttons stand over bases of the player's own lord corps only.
  plan_->own->SetPlayer(true);
  plan_->Province().SetSoldiers(plan_->target, 30000);
  CMilitaryPlanCmdCtrl* panels[] = {MakePanel<CStrategyGungiCmdCtrl>(),
                                    MakePanel<CStrategyGundanShijiKouryakuCmdCtrl>()};
  CMapObjectCmdPopups* popups = CMapObjectCmdPopups::Get();
  ASSERT_NE(popups, nullptr);
  for (CMilitaryPlanCmdCtrl* panel : panels) {
    SCOPED_TRACE(panel->GetCommandNumber());
    auto* council = dynamic_cast<CStrategyGungiCmdCtrl*>(panel);
    auto* capture = dynamic_cast<CStrategyGundanShijiCmdCtrlBase*>(panel);
    const auto units = [&]() -> const GameList<CMapObject*>& {
      return council != nullptr ? council->Council().State().units
                                : capture->Instruction().State().plannedUnits;
    };
    const auto pendingBase = [&] {
      return council != nullptr ? council->Council().State().pendingSortie.base
                                : capture->Instruction().State().pendingSortie.base;
    };
    Open(*panel);
    EXPECT_EQ(popups->ShownCount(), 0);
    if (capture != nullptr) ClickMap(*panel, plan_->s1);
    ClickMap(*panel, plan_->target);
    const std::size_t raised = units().size();
    ASSERT_GE(raised, 2u);
    EXPECT_EQ(popups->ShownCount(), std::int32_t(raised));
    CKyoten* home = units().front()->GetHomeKyoten();
    CMapObjectCmdPopup* button = popups->Find(home);
    ASSERT_NE(button, nullptr);
    const std::size_t before = plan_->UnitCount();
    button->Button(0)->sig_click(button->Button(0));
    EXPECT_EQ(units().size(), raised - 1);
    EXPECT_EQ(plan_->UnitCount(), before - 1);
    EXPECT_EQ(pendingBase(), home);
    EXPECT_EQ(popups->Find(home), nullptr);
    EXPECT_EQ(GetBaseTargetInCurrentScene(), home);
    // A second base's button sends the first pending sortie out before taking its own unit.
    CKyoten* second = units().front()->GetHomeKyoten();
    popups->Find(second)->Button(0)->sig_click(popups->Find(second)->Button(0));
    EXPECT_EQ(units().size(), raised - 1);
    EXPECT_EQ(pendingBase(), second);
    EXPECT_NE(popups->Find(home), nullptr) << "the unit sent again has its button again";
    CStrategyCmdContext::Instance6().OpenCommand(0);
    Settle(*panel);
    EXPECT_EQ(popups->ShownCount(), 0);
  }
}

}  // namespace
