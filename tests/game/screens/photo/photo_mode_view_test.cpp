#include <gtest/gtest.h>

#include "game/save/system_config.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/photo/sns_ctrl.h"
#include "game/ui/core/widget.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace {

class PhotoModeView : public game_view_test::GameViewTest {
 protected:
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
  Frame();
  EXPECT_EQ(messages, std::vector<std::int32_t>{17531}) << "not linked: said once";
  Frame();
  EXPECT_EQ(messages.size(), 1u);

  view_->GetActivePanel()->OnRButtonUp(input_event{});
  EXPECT_FALSE(photo->IsOpen());
  EXPECT_EQ(view_->GetActivePanel(), before);
  EXPECT_FALSE(bar->HasState(widget_state::kHidden));
}

}  // namespace
