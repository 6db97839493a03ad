// The command panel base's protocol: PollState over every pending state, with and without a
// transition that has just started and a settled panel; an unavailable panel ending itself;
// the first-time help pages the presenter is asked for; F1's key-up; the map pick of a panel
// under its game view.
#include "game/screens/command/strategy_cmd_ctrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/world/test_world.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/ui/core/widget_input.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "tests/game/screens/command/test_command_panel.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace {

using command_test::TestCommandPanel;
namespace sc = strategy_cmd_ctrl;

// A widget transition started in the last update, or none did.
void SetTransitionStarted(bool started) {
  ShiftTransitionWord();
  ShiftTransitionWord();
  if (!started) return;
  MarkTransitionRunning();
  ShiftTransitionWord();
}

class StrategyCmdCtrlTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    root_ = MakeRoot();
  }
  void TearDown() override {
    SetTransitionStarted(false);
    GameViewTest::TearDown();
  }
  TestCommandPanel* MakePanel(std::int32_t command) {
    auto* panel = new TestCommandPanel(root_, command, std::to_string(command), &journal_);
    panel->Initialize();
    return panel;
  }

  widget* root_ = nullptr;
  std::vector<std::string> journal_;
};

TEST_F(StrategyCmdCtrlTest, PollStateConsumesOneEventAFrameNeverOnAFrameAStartedTransitionHolds) {
  const struct {
    std::int32_t state;
    bool transition;
    bool settled;
    std::int32_t stepAnswer;
    std::int32_t answer;
    std::int32_t after;
    std::vector<std::string> calls;
  } cases[] = {
      {sc::kNone, false, false, 0, 0, sc::kNone, {"controls on p"}},
      {sc::kNone, true, false, 0, 0, sc::kNone, {"controls on p"}},
      {sc::kBegun, false, false, 0, 0, sc::kNone, {"controls on p"}},
      {sc::kBegun, true, false, 0, 1, sc::kBegun, {"controls off p"}},
      {sc::kBegun, true, true, 0, 0, sc::kNone, {"controls on p"}},
      {sc::kEnded, false, false, 0, 0, sc::kNone, {"controls on p"}},
      {sc::kEnded, true, false, 0, 1, sc::kEnded, {"controls off p"}},
      {sc::kStepChanged, false, false, 1, 1, sc::kNone, {"step p", "controls off p"}},
      {sc::kStepChanged, false, false, 0, 0, sc::kNone, {"step p", "controls on p"}},
      {sc::kStepChanged, true, true, 1, 1, sc::kNone, {"step p", "controls off p"}},
      {sc::kStepChanged, true, false, 1, 1, sc::kStepChanged, {"controls off p"}},
      {sc::kBegunUnavailable,
       false,
       false,
       0,
       1,
       sc::kEnded,
       {"end unavailable p", "controls off p"}},
      {sc::kBegunUnavailable, true, false, 0, 1, sc::kBegunUnavailable, {"controls off p"}},
  };
  auto* panel = new TestCommandPanel(root_, 11, "p", &journal_);
  panel->Initialize();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " " << c.transition << c.settled);
    panel->SetPanelState(c.state);
    panel->settled = c.settled;
    panel->stepAnswer = c.stepAnswer;
    SetTransitionStarted(c.transition);
    journal_.clear();
    EXPECT_EQ(panel->PollState(), c.answer);
    EXPECT_EQ(panel->GetPanelState(), c.after);
    EXPECT_EQ(journal_, c.calls);
  }
}

TEST_F(StrategyCmdCtrlTest, AnUnavailablePanelBeginsAt4AndEndsItselfAtItsFirstPoll) {
  TestCommandPanel* panel = MakePanel(11);
  panel->available = false;
  panel->SetDisabled(false);
  EXPECT_TRUE(panel->IsUnavailable());
  EXPECT_EQ(panel->GetDisabledReason(), "not now");
  EXPECT_EQ(panel->GetPanelState(), sc::kBegunUnavailable);
  EXPECT_EQ(journal_, (std::vector<std::string>{"can 11", "activate 11", "shown 11"}))
      << "no step for an unavailable command";
  EXPECT_EQ(panel->PollState(), 1);
  EXPECT_EQ(panel->GetPanelState(), sc::kEnded);
  EXPECT_EQ(panel->PollState(), 0);
  EXPECT_EQ(panel->GetPanelState(), sc::kNone);
  // Shown again when available: the flag clears.
  panel->available = true;
  panel->SetDisabled(false);
  EXPECT_FALSE(panel->IsUnavailable());
  EXPECT_FALSE(panel->IsReady());
}

TEST_F(StrategyCmdCtrlTest, AShownPanelOffersItsCommandsFirstTimeHelpPage) {
  const struct {
    std::int32_t command;
    std::vector<std::int32_t> pages;
  } cases[] = {{2, {4}},   {38, {20}}, {44, {20}}, {64, {77}}, {65, {77}},
               {66, {77}}, {67, {80}}, {11, {}},   {40, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    presentation_.helpPages.clear();
    MakePanel(c.command)->SetDisabled(false);
    EXPECT_EQ(presentation_.helpPages, c.pages);
  }
}

TEST_F(StrategyCmdCtrlTest, BeginAndEndHideAndShowTheHudAndOnlyF1AnswersTheKeyUp) {
  TestCommandPanel* panel = MakePanel(5);
  panel->BeginCommand();
  EXPECT_EQ(panel->GetPanelState(), sc::kBegun);
  panel->SetReady(true);
  panel->EndCommand();
  EXPECT_EQ(panel->GetPanelState(), sc::kEnded);
  EXPECT_FALSE(panel->IsReady());
  for (const std::uint32_t key : {112u, 113u, 13u, std::uint32_t('F')}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(panel->AnswerKeyUp(input_event{0, 0, key, 0}), key == 112u);
  }
  EXPECT_TRUE(panel->IsKindOf(219));
  EXPECT_TRUE(panel->IsKindOf(391));
}

TEST_F(StrategyCmdCtrlTest, AMapPickTakesTheLordCorpsBaseAndPlays39ForAnotherUnlessSelected) {
  fixtures::TestWorld world;
  CSeiryoku& player = world.Seiryoku(3);
  CSeiryoku& enemy = world.Seiryoku(4);
  world.MakeSeiryokuValid(&player);
  world.MakeSeiryokuValid(&enemy);
  player.SetPlayer(true);
  CKyoten* own = world.PlaceKyoten(10, &player);
  player.AddGundan(own->GetGundan(), false);
  CKyoten* foreign = world.PlaceKyoten(11, &enemy);
  ShutdownWidgets();
  auto* screen = MakeScreen<CGameViewScreen>();
  auto* panel = new TestCommandPanel(screen, 4, "4", &journal_);
  panel->Initialize();
  CStrategyCmdContext& context = CStrategyCmdContext::Instance6();
  // A castle building stands for its base: the lord corps' base becomes the target.
  stage_.facility = own->GetMainBuilding();
  screen->Selection().SetMapTarget(own);
  host_.sounds.clear();
  panel->PickMapTarget(&context);
  EXPECT_EQ(context.GetBaseTarget(), own);
  EXPECT_TRUE(host_.sounds.empty());
  // Another clan's castle changes no target and plays nothing.
  stage_.facility = foreign->GetMainBuilding();
  panel->PickMapTarget(&context);
  EXPECT_EQ(context.GetBaseTarget(), nullptr) << "the pick let the old target go";
  EXPECT_TRUE(host_.sounds.empty());
}

}  // namespace
