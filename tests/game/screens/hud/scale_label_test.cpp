// The map-scale label: hidden at zoom levels 0 to 3, "30km" at 4 and "120km" at 5, at its
// home (23, H - 68) or right of the jump list's last used slot, and refreshed when a camera
// move stops through the map view hooks.
#include "game/screens/hud/hud_root_layer.h"

#include <gtest/gtest.h>

#include "game/map/view/map_view_hooks.h"
#include "game/screens/hud/hud_seam_answers.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace {

// A jump list whose used slots the test sets.
class TestJumpList final : public IHudJumpList {
 public:
  bool IsListShown() override { return shown; }
  std::int32_t HighestUsedSlot() override { return highest; }
  bool shown = true;
  // Slots count from 0, so -1 means that none is used.
  std::int32_t highest = -1;
};

class ScaleLabelTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // checked here before a screen is made.
    if (IsSkipped() || HasFatalFailure()) return;
    screen_ = MakeScreen<CMainHudScreen>();
    ASSERT_TRUE(GetMainHud().Build());
    GetMainHud().AttachTo(screen_);
    label_ = GetMainHud().ScaleLabel();
    ASSERT_NE(label_, nullptr);
  }
  void TearDown() override {
    // The list belongs to a test body while the HUD is reached globally, so the pointer must not
    // carry over into the next test.
    GetMainHud().SetJumpList(nullptr);
    GameViewTest::TearDown();
  }
  void ZoomTo(std::int32_t level) {
    CMapCameraController& camera = screen_->OwnCamera();
    camera.SetDistance(camera.GetZoomLevelDistance(level));
    // Checks that the distance maps back to the same level; a failure here ends only this helper,
    // not the calling test.
    ASSERT_EQ(camera.GetZoomLevel(), level);
  }

  CMainHudScreen* screen_ = nullptr;
  CMapScaleLabel* label_ = nullptr;
};

TEST_F(ScaleLabelTest, HiddenAtZoomLevels0To3ThenThirtyAndAHundredAndTwentyKilometres) {
  const struct {
    std::int32_t level;
    bool shown;
    const char* text;
  } cases[] = {{0, false, nullptr}, {1, false, nullptr}, {2, false, nullptr},
               {3, false, nullptr}, {4, true, "30km"},   {5, true, "120km"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    ZoomTo(c.level);
    GetMainHud().UpdateScaleLabel();
    EXPECT_EQ(!label_->HasState(widget_state::kHidden), c.shown);
    // While the label is hidden its text is left unchecked.
    if (c.text != nullptr) EXPECT_STREQ(label_->GetText(), c.text);
  }
}

TEST_F(ScaleLabelTest, ItStandsRightOfTheJumpListsLastUsedSlot) {
  TestJumpList list;
  GetMainHud().SetJumpList(&list);
  const struct {
    bool shown;
    std::int32_t highest;
    // Each slot adds 34 px: slot 0 gives 89 and slot 7 gives 89 + 7 * 34 = 327. With no used slot,
    // or with the list hidden, x falls back to 23 whatever the highest slot says.
    std::int32_t x;
  } cases[] = {{true, 7, 327}, {true, 0, 89}, {true, -1, 23}, {false, 7, 23}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shown << " " << c.highest);
    list.shown = c.shown;
    list.highest = c.highest;
    GetMainHud().PlaceScaleLabel();
    EXPECT_EQ(label_->home_x, c.x);
    EXPECT_EQ(label_->home_y, 720 - 68);
  }
}

TEST_F(ScaleLabelTest, AStoppedCameraMoveRefreshesItThroughTheMapViewHooks) {
  MapViewHooks* previous = SetMapViewHooks(&GetMainScreenMapViewHooks());
  ZoomTo(5);
  // ZoomTo only sets the distance and nothing here calls UpdateScaleLabel, so the new text has to
  // come from the stop.
  screen_->OwnCamera().StopMove();
  EXPECT_FALSE(label_->HasState(widget_state::kHidden));
  EXPECT_STREQ(label_->GetText(), "120km");
  // Going back to a hidden level shows that the stop also hides a label already on show.
  ZoomTo(2);
  screen_->OwnCamera().StopMove();
  EXPECT_TRUE(label_->HasState(widget_state::kHidden));
  // The hooks are global, so the previous ones go back for later tests; the checks above are
  // non-fatal and let the test reach this line.
  SetMapViewHooks(previous);
}

}  // namespace
