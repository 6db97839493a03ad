// The start-up screen while the new daimyou's creation panel shows, on the game view's fixture
// over the pages' fixture world with the HUD built: what a click on the map selects is gone
// again on the next frame, while the castle under the pointer stays hovered (the site pick
// reads the hover) and sounds only once; the panel marks the game as starting until the start
// menu shows again, and the screen giving way to another root then draws the wait frames; a
// question that locks the map leaves the set-up's panels drawn under it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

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

// A question a set-up panel asks (the load screen's "Load this game?") locks the map as every
// message box does; the panels stay drawn under it, as an in-game screen under its question.
TEST_F(StartupCreationScreenTest, ThePanelsStayDrawnUnderAQuestionThatLocksTheMap) {
  auto* panel = new game_view_test::DrawCounter(screen_);
  panel->Initialize();
  CGameViewScreen::SetDialogHudHide(1);
  LockMapInput();
  screen_->Draw();
  EXPECT_EQ(panel->draws, 1);
  UnlockMapInput();
  screen_->Draw();
  EXPECT_EQ(panel->draws, 2) << "drawn once a frame";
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

// The screen's end: given way to another root while a game starts, it shows the wait cursor
// over two wait frames (the map's picture in them unless the fades are left out) and puts the
// cursor back; back at the start menu, or at the program's end (no root), it draws nothing.
TEST_F(StartupCreationScreenTest, TheScreenGivingWayAsTheGameStartsDrawsTwoWaitFrames) {
  struct EndCase {
    const char* name;
    bool backToMenu;
    bool replaced;
    bool fadeSkipped;
    std::vector<bool> frames;
  };
  const EndCase cases[] = {
      {"another root", false, true, false, {true, true}},
      {"fades left out", false, true, true, {false, false}},
      {"back at the menu", true, true, false, {}},
      {"the program's end", false, false, false, {}},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (screen_ == nullptr) {
      screen_ = MakeScreen<CStartupScreen>();
      screen_->ShowPanel(StartupPanel::kCreation, true);
    }
    if (c.backToMenu) screen_->ShowStartMenu(true, false);
    host_.fadeSkipped = c.fadeSkipped;
    host_.waitFrames.clear();
    host_.waitCursors.clear();
    app_->SetCursorId(14, 0, 0);
    // As the toolkit changes its root: the new root in place, then the old one finalized and
    // deleted.
    GetMainHud().AttachTo(nullptr);
    auto* next = c.replaced ? new widget(nullptr, 0, 0, 1280, 720, 1) : nullptr;
    SetRootWidget(next);
    screen_->Finalize();
    delete screen_;
    screen_ = nullptr;
    EXPECT_EQ(host_.waitFrames, c.frames);
    for (const std::int32_t cursor : host_.waitCursors) EXPECT_EQ(cursor, 7);
    EXPECT_EQ(app_->GetCursorId(), 14);
    SetRootWidget(nullptr);
    delete next;
  }
}

}  // namespace
