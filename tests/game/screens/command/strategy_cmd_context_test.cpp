// The command context on panels of commands 4, 9 and 9 under a game view: the exact order of
// hides, target hooks, availability tests, activations and shows as commands open, the first
// of two panels of a number, commands 69 and 70 changing nothing, the re-entry guard, a base
// set twice, the sound of a target chosen elsewhere than on the map, and the close of the
// list with null.
#include "game/screens/command/strategy_cmd_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/world/test_world.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "tests/game/screens/command/test_command_panel.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace {

using command_test::TestCommandPanel;

class StrategyCmdContextTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    screen_ = MakeScreen<CGameViewScreen>();
    four_ = new TestCommandPanel(screen_, 4, "4", &journal_);
    nineA_ = new TestCommandPanel(screen_, 9, "9a", &journal_);
    nineB_ = new TestCommandPanel(screen_, 9, "9b", &journal_);
    for (TestCommandPanel* panel : {four_, nineA_, nineB_}) {
      panel->Initialize();
      context_.RegisterPanel(panel);
    }
    context_.RegisterPanel(nullptr);
    journal_.clear();
  }

  CStrategyCmdContext& context_ = CStrategyCmdContext::Instance6();
  CGameViewScreen* screen_ = nullptr;
  TestCommandPanel* four_ = nullptr;
  TestCommandPanel* nineA_ = nullptr;
  TestCommandPanel* nineB_ = nullptr;
  std::vector<std::string> journal_;
};

TEST_F(StrategyCmdContextTest, OpeningCommandsHidesHooksTestsActivatesAndShowsInOrder) {
  ASSERT_EQ(context_.Panels().size(), 3u) << "a null panel is not listed";
  for (std::int32_t command : {4, 9, 9, 69, 70, 12}) context_.OpenCommand(command);
  EXPECT_EQ(journal_, (std::vector<std::string>{
                          // 4: its target hook, then the show protocol.
                          "target 4", "can 4", "activate 4", "step 4", "shown 4",
                          // 9: 4 hidden, the earlier panel of 9 shown.
                          "deactivate 4", "hidden 4", "target 9a", "can 9a", "activate 9a",
                          "step 9a", "shown 9a",
                          // 9 again: no hide in between, the hook and the protocol once more.
                          "target 9a", "can 9a", "activate 9a", "step 9a", "shown 9a",
                          // 69 and 70: nothing. 12: 9 hidden, no panel of 12.
                          "deactivate 9a", "hidden 9a"}));
  EXPECT_EQ(context_.GetActivePanel(), nullptr);
  EXPECT_TRUE(nineB_->HasState(widget_state::kHidden));
  EXPECT_EQ(context_.FindPanel(9), nineA_);
  EXPECT_EQ(context_.FindPanel(69), nullptr);
  EXPECT_TRUE(screen_->IsRelayoutRequested()) << "the panel's screen is marked dirty";
}

TEST_F(StrategyCmdContextTest, Commands69And70KeepTheTargetAnOpenedCommandStartsWithout) {
  fixtures::TestWorld world;
  CSeiryoku* clan = &world.Seiryoku(1);
  world.MakeSeiryokuValid(clan);
  CKyoten* base = world.PlaceKyoten(5, clan);
  context_.SetBaseTarget(base);
  context_.OpenCommand(69);
  context_.OpenCommand(70);
  EXPECT_EQ(context_.GetBaseTarget(), base);
  EXPECT_TRUE(journal_.empty());
  std::vector<bool> emptyAtHook;
  four_->onTarget = [&] { emptyAtHook.push_back(context_.GetTarget().IsEmpty()); };
  context_.OpenCommand(4);
  EXPECT_EQ(context_.GetBaseTarget(), nullptr);
  EXPECT_EQ(emptyAtHook, std::vector<bool>{true}) << "the hook sees the empty target";
}

TEST_F(StrategyCmdContextTest, AnActivationFromInsideAHookIsIgnored) {
  four_->onTarget = [&] { context_.ActivateCommand(9); };
  context_.OpenCommand(4);
  EXPECT_EQ(context_.GetActivePanel(), four_);
  EXPECT_TRUE(nineA_->HasState(widget_state::kHidden));
  EXPECT_FALSE(context_.IsBusy());
}

TEST_F(StrategyCmdContextTest, ABaseSetTwiceCallsTheHookOnceAndPlays39UnlessTheViewSelectedIt) {
  fixtures::TestWorld world;
  CSeiryoku* clan = &world.Seiryoku(1);
  world.MakeSeiryokuValid(clan);
  CKyoten* base = world.PlaceKyoten(5, clan);
  CKyoten* other = world.PlaceKyoten(6, clan);
  context_.OpenCommand(4);
  journal_.clear();
  host_.sounds.clear();
  context_.SetBaseTarget(base);
  context_.SetBaseTarget(base);
  EXPECT_EQ(journal_, std::vector<std::string>{"target 4"});
  EXPECT_EQ(host_.sounds, std::vector<std::int32_t>{strategy_cmd::kElsewhereSound});
  // What the view has selected on the map plays nothing.
  host_.sounds.clear();
  screen_->Tracker().SetPickedObject(other);
  context_.SetBaseTarget(other);
  EXPECT_TRUE(host_.sounds.empty());
  EXPECT_EQ(context_.GetBaseTarget(), other);
  // Null empties the target without a sound.
  context_.SetBaseTarget(nullptr);
  EXPECT_EQ(context_.GetBaseTarget(), nullptr);
  EXPECT_TRUE(host_.sounds.empty());
}

TEST_F(StrategyCmdContextTest, ClosingWithNullForgetsAShownPanelAndLeavesItVisible) {
  context_.OpenCommand(9);
  journal_.clear();
  context_.ClosePanel(nullptr);
  EXPECT_TRUE(context_.Panels().empty());
  EXPECT_EQ(context_.GetActivePanel(), nullptr);
  EXPECT_FALSE(nineA_->HasState(widget_state::kHidden));
  EXPECT_TRUE(journal_.empty()) << "neither hidden nor told";
  // A panel by name is hidden when active, and every entry of it goes.
  context_.RegisterPanel(nineA_);
  context_.RegisterPanel(four_);
  context_.RegisterPanel(nineA_);
  context_.OpenCommand(9);
  context_.ClosePanel(nineA_);
  EXPECT_TRUE(nineA_->HasState(widget_state::kHidden));
  EXPECT_EQ(context_.Panels(), std::vector<CStrategyCmdCtrl*>{four_});
  EXPECT_EQ(context_.GetActivePanel(), nullptr);
}

}  // namespace
