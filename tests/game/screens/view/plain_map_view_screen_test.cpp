// The plain map view: a HUD screen that hides every HUD part (not while a loaded game holds
// its start, nor in a field battle), and with the restore flag the camera of the saved view
// state, or the default view at zoom level 5 when the state holds none; the strategy view's
// settings stored then restored give the same camera.
#include "game/screens/view/plain_map_view_screen.h"

#include <gtest/gtest.h>

#include <array>

#include "fixtures/world/test_world.h"
#include "game/save/system_config.h"
#include "game/screens/hud/hud_root_layer.h"
#include "game/screens/hud/main_hud.h"
#include "game/world/turn/game_state.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace {

class PlainMapViewTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    saved_ = CSystemConfig::GetInstance().GetOptions().GetViewState();
    ASSERT_TRUE(GetMainHud().Build());
    part_ = new widget(GetMainHud().Root(), 0, 0, 10, 10, 1);
    part_->Initialize();
    GetMainHud().RegisterPart(HudSlot::kTopBar, part_);
  }
  void TearDown() override {
    CSystemConfig::GetInstance().GetOptions().SetViewState(saved_);
    GameViewTest::TearDown();
  }
  static void SetViewState(const std::array<float, 7>& values) {
    CSystemConfig::GetInstance().GetOptions().SetViewState(values);
  }
  // A view has shown this game's map before (the first view looks at the player's base).
  static void ShowAViewBefore() {
    CGameViewScreen before;
    before.SaveCameraState();
  }

  std::array<float, 7> saved_{};
  widget* part_ = nullptr;
};

TEST_F(PlainMapViewTest, ItHidesEveryHudPartUnlessALoadedGameHoldsItsStart) {
  fixtures::TestWorld world;
  auto* screen = MakeScreen<CPlainMapViewScreen>(false);
  EXPECT_TRUE(screen->IsKindOf(341));
  EXPECT_TRUE(screen->IsKindOf(29));
  EXPECT_TRUE(part_->HasState(widget_state::kHidden));
  EXPECT_FALSE(screen->AreInfoPanelsEnabled());
  EXPECT_NE(screen->OwnCamera().State().zoomOutLimit, 0);
  ShutdownWidgets();
  part_->SetDisabled(false);
  world.GameState().SetJustLoaded(true);
  MakeScreen<CPlainMapViewScreen>(false);
  EXPECT_FALSE(part_->HasState(widget_state::kHidden)) << "a just-loaded game keeps its HUD";
  world.GameState().SetJustLoaded(false);
}

TEST_F(PlainMapViewTest, ASavedViewStateRestoresTheCameraAndWithoutOneTheViewIsAtZoom5) {
  ShowAViewBefore();
  SetViewState({1000.0f, 3.0f, 600.0f, 1.0f, 0.5f, 0.9f, 300.0f});
  auto* restored = MakeScreen<CPlainMapViewScreen>(true);
  const CMapCameraController& camera = restored->OwnCamera();
  EXPECT_NEAR(camera.GetTarget().x, 1000.0, 1e-3);
  EXPECT_NEAR(camera.GetTarget().z, 600.0, 1e-3);
  EXPECT_NEAR(camera.GetYaw(), 0.5, 1e-5);
  EXPECT_NEAR(camera.GetDistance(), 300.0, 1e-3);
  ShutdownWidgets();
  SetViewState({1000.0f, 3.0f, 600.0f, 1.0f, 0.5f, 0.9f, 0.5f});
  auto* fresh = MakeScreen<CPlainMapViewScreen>(true);
  EXPECT_EQ(fresh->OwnCamera().GetZoomLevel(), plain_map_view::kDefaultZoomLevel);
  ShutdownWidgets();
  // Without the flag the view goes on from where the last one left the camera.
  auto* plain = MakeScreen<CPlainMapViewScreen>(false);
  EXPECT_EQ(plain->OwnCamera().GetZoomLevel(), plain_map_view::kDefaultZoomLevel);
}

TEST_F(PlainMapViewTest, StoredSettingsBringTheSameCameraBackInANewView) {
  auto* first = MakeScreen<CPlainMapViewScreen>(false);
  first->OwnCamera().SetTarget(Vector4{1500.0f, 0.0f, 800.0f, 1.0f});
  first->OwnCamera().SetYaw(-1.25);
  first->OwnCamera().SetDistance(420.0);
  StoreStrategyViewSettings();
  const std::array<float, 7> stored = CSystemConfig::GetInstance().GetOptions().GetViewState();
  EXPECT_EQ(stored, ViewStateOfCamera(first->OwnCamera()));
  ShutdownWidgets();
  // Another camera meanwhile; the restoring view takes the stored one.
  CGameViewScreen other;
  other.OwnCamera().SetTarget(Vector4{100.0f, 0.0f, 100.0f, 1.0f});
  other.SaveCameraState();
  auto* second = MakeScreen<CPlainMapViewScreen>(true);
  EXPECT_EQ(ViewStateOfCamera(second->OwnCamera())[0], stored[0]);
  EXPECT_EQ(ViewStateOfCamera(second->OwnCamera())[2], stored[2]);
  EXPECT_NEAR(second->OwnCamera().GetYaw(), -1.25, 1e-5);
  EXPECT_NEAR(second->OwnCamera().GetDistance(), 420.0, 1e-3);
}

}  // namespace
