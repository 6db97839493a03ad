/*
 * Opens and closes the photo mode inside a full game view with the main HUD attached, and checks
 * what the opening changes around it. The first test goes in through the menu entry and out
 * through the active panel's right click, the second drives the controller directly. Both look at
 * the state outside the controller, such as the top bar, the active panel and the companions'
 * photo pointer, because closing has to put it back.
 */
#include <gtest/gtest.h>

#include "game/save/system_config.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/photo/sns_ctrl.h"
#include "game/screens/photo/sns_legend_panel.h"
#include "game/screens/photo/sns_title_panel.h"
#include "game/screens/view/game_view_companions.h"
#include "game/ui/core/widget.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace {

class PhotoModeView : public game_view_test::GameViewTest {
 protected:
  // A failed assertion or skip in the base SetUp returns from that function alone, so it has to be
  // asked about here before a screen is made.
  void SetUp() override {
    GameViewTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    view_ = MakeScreen<CGameViewScreen>();
    ASSERT_TRUE(GetMainHud().Build());
    GetMainHud().AttachTo(view_);
  }
  CGameViewScreen* view_ = nullptr;
};

TEST_F(PhotoModeView, TheMenuEntryOpensTheViewsPhotoModeAndARightClickOnTheMapClosesIt) {
  CSnsCtrl* photo = GetPhotoMode(view_);
  ASSERT_NE(photo, nullptr);
  // A second call gives the same controller, so its handlers and kind survive between calls.
  EXPECT_EQ(GetPhotoMode(view_), photo);
  std::vector<std::int32_t> messages;
  photo->show_message = [&](std::int32_t id) { messages.push_back(id); };
  widget* bar = GetMainHud().Part(HudSlot::kTopBar);
  ASSERT_NE(bar, nullptr);
  ASSERT_FALSE(bar->HasState(widget_state::kHidden));
  CGameViewSubPanel* before = view_->GetActivePanel();

  CPhotoModeEntry entry;
  entry.SetMapChoice(sns_ctrl::kAdvanceMap);
  entry.StartPosting();
  EXPECT_TRUE(photo->IsOpen());
  EXPECT_EQ(photo->GetKind(), sns_ctrl::kAdvanceMap);
  EXPECT_TRUE(bar->HasState(widget_state::kHidden));
  EXPECT_NE(view_->GetActivePanel(), before);
  // The message comes with the first frame after opening, and the second frame must not add
  // another.
  Frame();
  EXPECT_EQ(messages, std::vector<std::int32_t>{17531}) << "not linked: said once";
  Frame();
  EXPECT_EQ(messages.size(), 1u);

  // The click goes to the panel the photo mode made active, not to the one held in before.
  view_->GetActivePanel()->OnRButtonUp(input_event{});
  EXPECT_FALSE(photo->IsOpen());
  EXPECT_EQ(view_->GetActivePanel(), before);
  EXPECT_FALSE(bar->HasState(widget_state::kHidden));
}

TEST_F(PhotoModeView, TheMapKindsShowTheirPanelsAndACreationMapWithoutBordersStaysClosed) {
  CSnsCtrl* photo = GetPhotoMode(view_);
  ASSERT_NE(photo, nullptr);
  photo->show_message = [](std::int32_t) {};
  photo->SetKind(sns_ctrl::kAdvanceMap);
  photo->Open();
  ASSERT_TRUE(photo->IsOpen());
  EXPECT_EQ(GetGameViewCompanions().photo, &photo->GetMapOverlay());
  EXPECT_FALSE(photo->GetAdvanceTitle()->HasState(widget_state::kHidden));
  EXPECT_TRUE(photo->GetLegend()->HasState(widget_state::kHidden));
  EXPECT_TRUE(photo->GetMapOverlay().Labels().IsCreated());
  photo->Close();
  EXPECT_EQ(GetGameViewCompanions().photo, nullptr);
  EXPECT_TRUE(photo->GetAdvanceTitle()->HasState(widget_state::kHidden));
  EXPECT_FALSE(photo->GetMapOverlay().Labels().IsCreated());

  // The fixture's archives hold no province border file.
  photo->SetKind(sns_ctrl::kCreationMap);
  // The close above cleared the photo pointer, so a refused opening that registered its overlay
  // anyway would show here.
  photo->Open();
  EXPECT_FALSE(photo->IsOpen());
  EXPECT_TRUE(photo->GetLegend()->HasState(widget_state::kHidden));
  EXPECT_EQ(GetGameViewCompanions().photo, nullptr);
}

}  // namespace
