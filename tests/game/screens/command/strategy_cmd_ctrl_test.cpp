// The command panel base's protocol: PollState over every pending state, with and without a
// transition that has just started and a settled panel; an unavailable panel ending itself;
// the first-time help pages the presenter is asked for; F1's key-up; the map pick of a panel
// under its game view.
#include "game/screens/command/strategy_cmd_ctrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/save/system_config.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/ui/core/widget_input.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_object.h"
#include "tests/game/screens/command/test_command_panel.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace {

using command_test::TestCommandPanel;
namespace sc = strategy_cmd_ctrl;

// A widget transition started in the last update, or none did.
void SetTransitionStarted(bool started) {
  // Two shifts push out a mark left by an earlier case, so the function gives the same result
  // whatever ran before it, and with false it leaves no started transition behind.
  ShiftTransitionWord();
  ShiftTransitionWord();
  if (!started) return;
  // The order matters: the mark is made in the current update, and the one shift after it turns it
  // into the last update's, which is where a panel's poll looks for a transition that has just
  // started.
  MarkTransitionRunning();
  ShiftTransitionWord();
}

// Panels hang under a bare root widget and share one journal, so a test can compare the whole
// order of calls with a literal list.
class StrategyCmdCtrlTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    // A skip or a fatal failure in the base SetUp returns from that function alone, so it is asked
    // for here before any widget is made.
    if (IsSkipped() || HasFatalFailure()) return;
    root_ = MakeRoot();
  }
  void TearDown() override {
    // The transition word belongs to no fixture object. It is put back to "none started" so that
    // the last case of a test does not hold the panels of the next one.
    SetTransitionStarted(false);
    GameViewTest::TearDown();
  }
  TestCommandPanel* MakePanel(std::int32_t command) {
    // The panel's name is its command number, so command 11 writes "can 11". Tests compare the
    // journal without clearing it after this call, which relies on Initialize noting nothing.
    auto* panel = new TestCommandPanel(root_, command, std::to_string(command), &journal_);
    panel->Initialize();
    return panel;
  }

  widget* root_ = nullptr;
  std::vector<std::string> journal_;
};

// The pending state is held back when a transition has started and the panel is not settled. In
// each row an answer of 1 goes with "controls off" and 0 with "controls on". For example, kBegun
// with a transition answers 1 and stays kBegun, but on a settled panel it is consumed and answers
// 0. With kNone there is nothing to hold, so a transition changes nothing.
TEST_F(StrategyCmdCtrlTest, PollStateConsumesOneEventAFrameNeverOnAFrameAStartedTransitionHolds) {
  const struct {
    std::int32_t state;
    bool transition;
    bool settled;
    // What StartStep returns to the poll. A step change is consumed either way, and this value
    // becomes the poll's answer: 1 keeps the controls off, 0 turns them on.
    std::int32_t stepAnswer;
    std::int32_t answer;
    // The state left after the poll. It equals the starting state where the event was held, and is
    // kNone where it was consumed, except that kBegunUnavailable moves on to kEnded and so needs
    // one more poll.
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
  // One panel serves all the rows, so its state, settling, step answer and transition are all set
  // again before each poll.
  auto* panel = new TestCommandPanel(root_, 11, "p", &journal_);
  panel->Initialize();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " " << c.transition << c.settled);
    panel->SetPanelState(c.state);
    panel->settled = c.settled;
    panel->stepAnswer = c.stepAnswer;
    SetTransitionStarted(c.transition);
    // Cleared last, right before the poll, so that the comparison holds the poll's own calls and
    // nothing from the setup above.
    journal_.clear();
    EXPECT_EQ(panel->PollState(), c.answer);
    EXPECT_EQ(panel->GetPanelState(), c.after);
    EXPECT_EQ(journal_, c.calls);
  }
}

TEST_F(StrategyCmdCtrlTest, AnUnavailablePanelBeginsAt4AndEndsItselfAtItsFirstPoll) {
  TestCommandPanel* panel = MakePanel(11);
  panel->available = false;
  // Enabling the panel is what runs the show protocol: the availability test, the activation, then
  // the show. The availability answer therefore has to be set before this line.
  panel->SetDisabled(false);
  EXPECT_TRUE(panel->IsUnavailable());
  EXPECT_EQ(panel->GetDisabledReason(), "not now");
  EXPECT_EQ(panel->GetPanelState(), sc::kBegunUnavailable);
  EXPECT_EQ(journal_, (std::vector<std::string>{"can 11", "activate 11", "shown 11"}))
      << "no step for an unavailable command";
  // The first poll runs EndUnavailable, which leaves kEnded and answers 1. The second poll
  // consumes kEnded like an ordinary end and answers 0.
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
  // The first-time help shows a page to a player clan while it is unread.
  fixtures::TestWorld world;
  world.Seiryoku(3).SetPlayer(true);
  world.GameState().SetPlayerGundan(world.CorpsOf(&world.Seiryoku(3)));
  CSystemConfig& config = CSystemConfig::GetInstance();
  // The options live in a singleton that outlasts the test. Both sets are copied by value here and
  // written back after the loop, which is reached even when a row fails because the rows use
  // EXPECT only.
  const CSystemOptions active = config.GetOptions();
  const CSystemOptions stored = config.GetStoredOptions();
  const struct {
    std::int32_t command;
    std::vector<std::int32_t> pages;
  } cases[] = {{2, {4}},   {38, {20}}, {44, {20}}, {64, {77}}, {65, {77}},
               {66, {77}}, {67, {80}}, {11, {}},   {40, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // Both option sets are reset for each row because commands share pages: 38 and 44 offer page
    // 20, and 64, 65 and 66 offer page 77. A page offered in an earlier row must count as unread
    // again.
    for (const std::int32_t page : {4, 20, 77, 80}) {
      config.GetOptions().SetHelpSeen(page, false);
      config.GetStoredOptions().SetHelpSeen(page, false);
    }
    presentation_.helpPages.clear();
    // A fresh panel is shown for each row. Commands 11 and 40 have no page, so they expect an
    // empty list although all four pages are unread.
    MakePanel(c.command)->SetDisabled(false);
    EXPECT_EQ(presentation_.helpPages, c.pages);
  }
  config.GetOptions() = active;
  config.GetStoredOptions() = stored;
}

TEST_F(StrategyCmdCtrlTest, BeginAndEndHideAndShowTheHudAndOnlyF1AnswersTheKeyUp) {
  TestCommandPanel* panel = MakePanel(5);
  panel->BeginCommand();
  EXPECT_EQ(panel->GetPanelState(), sc::kBegun);
  // Set by hand first, so that the check after EndCommand proves the flag was cleared and not
  // merely never set.
  panel->SetReady(true);
  panel->EndCommand();
  EXPECT_EQ(panel->GetPanelState(), sc::kEnded);
  EXPECT_FALSE(panel->IsReady());
  // 112 is F1's key code. The others are a neighbouring function key, a control key and a letter,
  // and the panel has to leave them unanswered.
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
  // Standing castles: their bases are on the map and are what a click picks.
  CKyoten* own = world.PlaceKyotenAt(10, player, {100, 100});
  // A second corps of the player's clan, delegated: not the lord corps in slot 0.
  CGundan* delegated = world.World().GetGundan(20);
  world.MakeGundanValid(delegated, &player);
  player.AddGundan(delegated, false);
  CKyoten* delegatedBase = world.PlaceKyotenAt(12, player, {300, 100});
  // Placed for the player's clan, the base is then handed to the delegated corps. The asserts
  // below make sure that the clan is the same and only the direct control differs.
  delegatedBase->SetGundan(delegated);
  CKyoten* foreign = world.PlaceKyotenAt(11, enemy, {500, 100});
  ASSERT_TRUE(IsActiveMapObject(own));
  ASSERT_TRUE(own->IsPlayerDirectBase());
  ASSERT_FALSE(delegatedBase->IsPlayerDirectBase());
  // The root made in SetUp goes before the game view screen is built, so root_ must not be used
  // after this line; the panel below hangs under the screen.
  ShutdownWidgets();
  auto* screen = MakeScreen<CGameViewScreen>();
  auto* panel = new TestCommandPanel(screen, 4, "4", &journal_);
  panel->Initialize();
  CStrategyCmdContext& context = CStrategyCmdContext::Instance6();
  const struct {
    const char* what;
    CKyoten* clicked;
    // What the view already has selected on the map. It decides the sound alone: in the third row
    // the base is still refused as a target, but no sound is played.
    CKyoten* mapTarget;
    CKyoten* target;
    bool sound;
  } cases[] = {
      {"the lord corps' castle stands for its base", own, own, own, false},
      {"a delegated corps' base", delegatedBase, nullptr, nullptr, true},
      {"a delegated corps' base the view has selected", delegatedBase, delegatedBase, nullptr,
       false},
      {"another clan's base", foreign, own, nullptr, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts from a target that is set, so an expected null shows that the pick emptied
    // it.
    context.SetBaseTarget(own);
    // The mouse is over the castle building, not the base itself, so the pick has to get from the
    // building to the base it stands for.
    stage_.facility = c.clicked->GetMainBuilding();
    screen->Tracker().SetPickedObject(c.mapTarget);
    // Setting the target above can play the same sound, so the list is emptied between that call
    // and the pick.
    host_.sounds.clear();
    panel->PickMapTarget(&context);
    EXPECT_EQ(context.GetBaseTarget(), c.target) << "the pick let the old target go";
    EXPECT_EQ(host_.sounds, c.sound ? std::vector<std::int32_t>{strategy_cmd::kElsewhereSound}
                                    : std::vector<std::int32_t>{});
  }
}

TEST_F(StrategyCmdCtrlTest, WithTwoThingsUnderTheMouseTheHoveredOneIsPicked) {
  fixtures::TestWorld world;
  CSeiryoku& player = world.Seiryoku(3);
  world.MakeSeiryokuValid(&player);
  player.SetPlayer(true);
  CKyoten* own = world.PlaceKyotenAt(10, player, {100, 100});
  CButai* unit = world.PlaceButai(30, &player);
  ASSERT_TRUE(IsActiveMapObject(unit));
  ShutdownWidgets();
  auto* screen = MakeScreen<CGameViewScreen>();
  CEntityRef picked;
  // The castle is hovered: its base wins over the unit standing on it.
  stage_.facility = own->GetMainBuilding();
  stage_.units = {unit};
  // Accepts any facility. The null passed for the unit filter also lets the unit through, as the
  // second pick shows.
  const auto anyFacility = [](const CShisetsuObj*) { return true; };
  ASSERT_TRUE(screen->PickCommandTarget(&picked, nullptr, anyFacility));
  EXPECT_EQ(picked.GetKyotenRaw(), own);
  // Only the unit under the mouse: the unit.
  stage_.facility = nullptr;
  // The reference is emptied before each new pick, so an earlier result cannot pass for the new
  // one.
  picked.Release();
  ASSERT_TRUE(screen->PickCommandTarget(&picked, nullptr, anyFacility));
  EXPECT_EQ(picked.GetButaiRaw(), unit);
  // A unit the filter refuses leaves nothing to pick.
  picked.Release();
  EXPECT_FALSE(screen->PickCommandTarget(
      &picked, [](const CMapObject*) { return false; }, nullptr));
}

}  // namespace
