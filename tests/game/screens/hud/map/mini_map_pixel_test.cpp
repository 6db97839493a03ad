// The strategy mini map on the OpenGL backend (Mesa's software renderer on EGL surfaceless) at
// 1,280 x 720, from the fixtures' flat-colour pictures: its frame's colour fills its place
// (1048, 46)-(1260, 150), and the camera's view outline crosses the row of the camera's target
// in white on both sides of the target, clipped to the widget. The frame is written as a PNG.
#include <gtest/gtest.h>

#include <cstdint>

#include "fixtures/ui/map_finding_ui_files.h"
#include "game/map/view/minimap_projector.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/screens/hud/map/mini_map.h"
#include "tests/game/screens/view/game_view_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

using ui_pixel_test::Channels;
using ui_pixel_test::Near;
using ui_pixel_test::Rgb;

constexpr std::uint32_t kClear = 0xFF000000u;

class MiniMapPixels : public ui_pixel_test::UiPixelTest<game_view_test::GameViewTest, 1280, 720> {
 protected:
  std::map<std::uint32_t, std::vector<std::uint8_t>> Packs() const override {
    return {{fixtures::kMapFindingArchive, fixtures::BuildMapFindingRowPack()}};
  }
  void SetUp() override {
    UiPixelTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    stage_.camera.SetUp(Vector4{0.0f, 1.0f, 0.0f, 0.0f});
    ASSERT_TRUE(CreateMiniMapProjector());
    screen_ = MakeScreen<CMainHudScreen>();
    ASSERT_TRUE(GetMainHud().Build());
    GetMainHud().AttachTo(screen_);
  }
  void TearDown() override {
    GetMainHud().Teardown();
    ShutdownWidgets();
    DestroyMiniMapProjector();
    UiPixelTest::TearDown();
  }
  static bool IsWhite(const Rgb& c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; }

  CMainHudScreen* screen_ = nullptr;
};

TEST_F(MiniMapPixels, TheFrameFillsItsPlaceAndTheViewOutlineIsWhiteOnItsEdges) {
  CMapCameraController& camera = screen_->GetActiveCamera();
  camera.SetTarget(Vector4{1920.0f, 0.0f, 960.0f, 1.0f});  // the map's middle
  camera.Update(stage_.camera);
  const ui_pixel_test::PixelFrame frame = Frame("mini_map_frame_and_view_outline", kClear);

  const Rgb frameColour = Channels(fixtures::kMiniMapFrameColour);
  for (const CPoint probe : {CPoint(1080, 50), CPoint(1256, 146), CPoint(1052, 140)})
    EXPECT_TRUE(Near(frame.At(probe.x, probe.y), frameColour, 12))
        << probe.x << ", " << probe.y << ": " << int(frame.At(probe.x, probe.y)[0]);
  EXPECT_TRUE(Near(frame.At(1040, 100), Channels(kClear), 4)) << "nothing left of the mini map";

  // The target's pixel on the mini map; the outline's edges lie left and right of it.
  const obgl::S_DX9_GD_POINT2 target =
      GetMiniMapProjector()->WorldToMiniMap(Vector4{1920.0f, 0.0f, 960.0f, 1.0f});
  const auto row = std::int32_t(target.y);
  std::int32_t left = -1, right = -1;
  for (std::int32_t px = std::int32_t(target.x); px >= 1048 && left < 0; --px)
    if (IsWhite(frame.At(px, row))) left = px;
  for (std::int32_t px = std::int32_t(target.x); px < 1260 && right < 0; ++px)
    if (IsWhite(frame.At(px, row))) right = px;
  EXPECT_GE(left, 1048) << "no outline edge left of the target on row " << row;
  EXPECT_GT(right, std::int32_t(target.x)) << "no outline edge right of the target";
  EXPECT_TRUE(Near(frame.At(std::int32_t(target.x), row), frameColour, 12))
      << "inside the outline the frame shows";
  for (std::int32_t py = 46; py < 150; ++py)
    EXPECT_FALSE(IsWhite(frame.At(1044, py))) << "the outline is clipped to the widget: " << py;
}

}  // namespace
