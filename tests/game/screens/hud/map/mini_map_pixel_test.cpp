// The strategy mini map on the OpenGL backend (Mesa's software renderer on EGL surfaceless) at
// 1,280 x 720. From the fixtures' flat-colour pictures: its map picture's colour fills its place
// (1048, 46)-(1260, 150), over the frame, and the camera's view outline crosses the row of the
// camera's target in white on both sides of the target, clipped to the widget. From the demo
// data's picture of the demo landscape: a base's place on the mini map shows land, the sea's
// places show sea, each the picture's pixel where the projector puts the world point, and the
// frame under the picture shows around it. The frames are written as PNGs.
#include <gtest/gtest.h>

#include <cstdint>

#include "fixtures/map/demo_landscape.h"
#include "fixtures/map/mini_map_pictures.h"
#include "fixtures/ui/map_finding_ui_files.h"
#include "fixtures/world/map/map_data_files.h"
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

TEST_F(MiniMapPixels, ThePictureFillsItsPlaceAndTheViewOutlineIsWhiteOnItsEdges) {
  CMapCameraController& camera = screen_->GetActiveCamera();
  camera.SetTarget(Vector4{1920.0f, 0.0f, 960.0f, 1.0f});  // the map's middle
  camera.Update(stage_.camera);
  const ui_pixel_test::PixelFrame frame = Frame("mini_map_frame_and_view_outline", kClear);

  const Rgb pictureColour = Channels(fixtures::kMiniMapPictureColour);
  for (const CPoint probe : {CPoint(1080, 50), CPoint(1256, 146), CPoint(1052, 140)})
    EXPECT_TRUE(Near(frame.At(probe.x, probe.y), pictureColour, 12))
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
  EXPECT_TRUE(Near(frame.At(std::int32_t(target.x), row), pictureColour, 12))
      << "inside the outline the picture shows";
  for (std::int32_t py = 46; py < 150; ++py)
    EXPECT_FALSE(IsWhite(frame.At(1044, py))) << "the outline is clipped to the widget: " << py;
}

// The demo data's row, with the picture of the demo landscape.
class DemoMiniMapPixels : public MiniMapPixels {
 protected:
  std::map<std::uint32_t, std::vector<std::uint8_t>> Packs() const override {
    return {{fixtures::kMapFindingArchive, fixtures::DemoMiniMapRowPack()}};
  }
};

// The sea blue; the land green, brown or grey, its blue the lowest.
bool IsSea(const Rgb& c) { return c[2] > c[0] + 40 && c[2] > c[1] + 20; }
bool IsLand(const Rgb& c) { return c[2] < c[0] && c[2] < c[1]; }

Vector4 WorldOf(MapPoint p) {
  constexpr float kWorldPerPoint = 5.0f / 1024.0f;
  return {float(p.x) * kWorldPerPoint, 0.0f, float(p.y) * kWorldPerPoint, 1.0f};
}

TEST_F(DemoMiniMapPixels, ABasesPlaceShowsLandAndTheSeasPlacesShowSea) {
  CMapCameraController& camera = screen_->GetActiveCamera();
  camera.SetTarget(Vector4{1920.0f, 0.0f, 960.0f, 1.0f});
  camera.Update(stage_.camera);
  const ui_pixel_test::PixelFrame frame = Frame("mini_map_demo_landscape", kClear);
  const fixtures::PackPicture& picture = fixtures::DemoStrategyMiniMapPicture();
  ASSERT_EQ(picture.argb.size(), 212u * 104u);

  struct Probe {
    const char* what;
    Vector4 world;
    bool sea;
  };
  const Probe probes[] = {
      {"a base", WorldOf(fixtures::MinimalMapNodePoint(10)), false},
      {"another base", WorldOf(fixtures::MinimalMapNodePoint(13)), false},
      {"the inland sea", WorldOf(fixtures::MinimalMapNodePoint(fixtures::kMinimalMapSeaNode)),
       true},
      {"the southern sea", Vector4{1920.0f, 0.0f, 1850.0f, 1.0f}, true},
  };
  for (const Probe& probe : probes) {
    SCOPED_TRACE(probe.what);
    const auto cellX = std::uint32_t(probe.world.x / 2.5f);
    const auto cellZ = std::uint32_t(probe.world.z / 2.5f);
    ASSERT_EQ(fixtures::DemoGroundAt(cellX, cellZ) == fixtures::DemoGround::kSeaBed, probe.sea)
        << "the map's ground under the probe";
    const obgl::S_DX9_GD_POINT2 at = GetMiniMapProjector()->WorldToMiniMap(probe.world);
    const auto px = std::int32_t(at.x), py = std::int32_t(at.y);
    const Rgb got = frame.At(px, py);
    EXPECT_TRUE(probe.sea ? IsSea(got) : IsLand(got))
        << px << ", " << py << ": " << int(got[0]) << " " << int(got[1]) << " " << int(got[2]);
    // The picture's own pixel there: the picture stands where the projector puts the world.
    const std::uint32_t texel = picture.argb[std::size_t(py - 46) * 212 + std::size_t(px - 1048)];
    EXPECT_TRUE(Near(got, Channels(texel), 12)) << px << ", " << py;
  }
  // The frame under the picture shows on its rim.
  for (const CPoint probe : {CPoint(1048, 100), CPoint(1150, 149), CPoint(1259, 60)})
    EXPECT_TRUE(Near(frame.At(probe.x, probe.y), Channels(fixtures::kMiniMapFrameColour), 12))
        << probe.x << ", " << probe.y;
}

}  // namespace
