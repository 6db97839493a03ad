// The start-up screen while the new daimyou's creation panel shows, on the game view's fixture
// over the pages' fixture world with the HUD built: what a click on the map selects is gone
// again on the next frame, while the castle under the pointer stays hovered (the site pick
// reads the hover) and sounds only once; the panel marks the game as starting until the start
// menu shows again.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "fixtures/world/sim_test_messages.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/trays/tray_actions.h"
#include "game/screens/startup/daimyou_creation_ctrl.h"
#include "game/screens/startup/startup_screen.h"
#include "game/screens/view/info/map_hover_tracker.h"
#include "game/world/bases/kyoten.h"
#include "tests/game/screens/view/game_view_fixture.h"
#include "tests/game/screens/view/info/info_fixture_world.h"
#include "tests/game/screens/view/info/info_test_support.h"

namespace {

class StartupCreationScreenTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(fixtures::LoadCompleteSimTestMessages());
    GetMainHud().SetTrayActions(&actions_);
    ASSERT_TRUE(GetMainHud().Build());
    // Only the creation panel beside the start menu: the other set-up panels play no part.
    CStartupScreen::SetPanelMaker(StartupPanel::kCreation, &MakeDaimyouCreationPanel);
    screen_ = MakeScreen<CStartupScreen>();
    GetMainHud().AttachTo(screen_);
    screen_->Host().SetPicks(&picks_);
    screen_->Tracker().SetPicks(&picks_);
    screen_->ShowPanel(StartupPanel::kCreation, true);
  }
  void TearDown() override {
    CStartupScreen::SetPanelMaker(StartupPanel::kCreation, nullptr);
    GetMainHud().SetTrayActions(nullptr);
    GameViewTest::TearDown();
  }
  std::int32_t HoverSounds() const {
    std::int32_t n = 0;
    for (const std::array<std::int32_t, 3>& call : host_.soundCalls)
      n += call == std::array<std::int32_t, 3>{map_hover::kHoverSound, 0, 3} ? 1 : 0;
    return n;
  }

  info_test::InfoFixtureWorld world_;
  CTrayActionRecorder actions_;
  info_test::FieldPicks picks_;
  CStartupScreen* screen_ = nullptr;
};

TEST_F(StartupCreationScreenTest, AClickOnTheMapSelectsNothingAndTheHoverStays) {
  ASSERT_TRUE(screen_->IsPanelShowing(StartupPanel::kCreation));
  CShisetsuObj* castle = world_.Base(info_test::kHqBase)->GetMainBuilding();
  ASSERT_NE(castle, nullptr);
  picks_.facility = castle;
  for (std::int32_t frame = 0; frame < 3; ++frame) Frame();
  ASSERT_EQ(screen_->Tracker().Hovered().GetShisetsuObjRaw(), castle);
  EXPECT_EQ(HoverSounds(), 1);

  screen_->OnLButtonUp(input_event{});
  ASSERT_EQ(screen_->Tracker().GetPickedObject().GetShisetsuObjRaw(), castle)
      << "the click picked the castle";
  Frame();
  EXPECT_TRUE(screen_->Tracker().GetPickedObject().IsEmpty());
  EXPECT_EQ(GetMainHud().SelectedObject(), nullptr);
  for (std::int32_t frame = 0; frame < 3; ++frame) Frame();
  EXPECT_EQ(screen_->Tracker().Hovered().GetShisetsuObjRaw(), castle);
  EXPECT_EQ(screen_->Host().Current().GetShisetsuObjRaw(), castle);
  EXPECT_EQ(HoverSounds(), 1) << "the hover sounds once, not every frame";
}

// A panel over the map marks the game as starting (the screen's end then shows the wait
// cursor); back at the start menu none is, as after the panel's hide.
TEST_F(StartupCreationScreenTest, TheMapPanelMarksTheGameStartingUntilTheStartMenuShowsAgain) {
  EXPECT_TRUE(screen_->IsGameStarting());
  screen_->ShowStartMenu(true, false);
  EXPECT_FALSE(screen_->IsGameStarting());
  screen_->ShowPanel(StartupPanel::kCreation, true);
  EXPECT_TRUE(screen_->IsGameStarting());
  screen_->ShowPanel(StartupPanel::kCreation, false);
  EXPECT_FALSE(screen_->IsGameStarting());
}

}  // namespace
