// The strategy mini map on the toolkit frame at 1,280 x 720 (a HUD screen over the recording
// device): presses and drags move the camera's target to the centre of the square under
// them, a locked camera takes none, the north button turns the camera back to north, and the
// view outline's eight lines are drawn inside a scissor rectangle of the widget that is put
// back afterwards.
#include "game/screens/hud/map/mini_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "game/core/scene_types.h"
#include "game/map/view/map_units.h"
#include "game/map/view/minimap_projector.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/ui/controls/image_button.h"
#include "platform/gfx9/device.h"
#include "tests/game/screens/view/game_view_fixture.h"
#include "tests/game/ui/element_recorder.h"

namespace {

namespace ml = mini_map_layout;
namespace win = plat::win;
using game_view_test::TestSceneType;

class MiniMapTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    TestSceneType() = scene_type::kMainGame;
    stage_.camera.SetUp(Vector4{0.0f, 1.0f, 0.0f, 0.0f});
    ASSERT_TRUE(CreateMiniMapProjector());
    ASSERT_TRUE(GetMainHud().Build());
    screen_ = MakeScreen<CMainHudScreen>();
    Frame();
    map_ = GetMainHud().MiniMap();
    ASSERT_NE(map_, nullptr);
  }
  void TearDown() override {
    GetMainHud().Teardown();
    DestroyMiniMapProjector();
    GameViewTest::TearDown();
  }
  CMapCameraController& Camera() { return screen_->GetActiveCamera(); }
  // The world x and z of the mini map's pixel (dx, dy) from its corner.
  static double WorldX(double dx) { return dx * kMapWorldWidth / ml::kStrategySize.cx; }
  static double WorldZ(double dy) { return dy * kMapWorldDepth / ml::kStrategySize.cy; }
  // The target stands at the centre of the square that holds the world point.
  static void ExpectSquareCentre(double target, double world) {
    EXPECT_NEAR(std::fmod(target, kFineCellSize), kFineCellSize / 2, 1e-4) << target;
    EXPECT_LT(std::abs(target - world), kFineCellSize) << target << " for " << world;
  }
  CPoint Corner() const { return map_->GetAbsolutePosition(); }
  // A frame of the toolkit and the camera writing its view into the stage's camera.
  void CameraFrame() {
    Frame();
    Camera().Update(stage_.camera);
  }

  CMainHudScreen* screen_ = nullptr;
  mini_map_ctrl_widget* map_ = nullptr;
};

TEST_F(MiniMapTest, ItStandsUnderTheTopBarAtTheRightAndBindsTheProjector) {
  EXPECT_EQ(Corner(), CPoint(1280 - 232, 46));
  EXPECT_EQ(map_->width, 212);
  EXPECT_EQ(map_->height, 104);
  EXPECT_TRUE(map_->IsKindOf(ml::kTypeId));
  const CMiniMapProjector* projector = GetMiniMapProjector();
  EXPECT_FLOAT_EQ(projector->WidgetOrigin().x, 1048.0f);
  EXPECT_FLOAT_EQ(projector->WidgetOrigin().y, 46.0f);
  EXPECT_EQ(projector->Region().right, 1536);
  EXPECT_EQ(projector->Region().bottom, 768);
  EXPECT_EQ(GetMainHud().Part(HudSlot::kMiniMap), map_);
  ASSERT_NE(map_->NorthButton(), nullptr);
  EXPECT_EQ(map_->NorthButton()->click_sound, 61);
}

TEST_F(MiniMapTest, APressInsideMovesTheTargetToThePressedSquaresCentreAndDraggingFollows) {
  PostMouse(win::WM_MOUSEMOVE, Corner().x + 100, Corner().y + 40);
  PostMouse(win::WM_LBUTTONDOWN, Corner().x + 100, Corner().y + 40, win::MK_LBUTTON);
  Pump();
  EXPECT_TRUE(map_->IsDragging());
  ExpectSquareCentre(Camera().GetTarget().x, WorldX(100));
  ExpectSquareCentre(Camera().GetTarget().z, WorldZ(40));
  PostMouse(win::WM_MOUSEMOVE, Corner().x + 150, Corner().y + 70, win::MK_LBUTTON);
  Pump();
  ExpectSquareCentre(Camera().GetTarget().x, WorldX(150));
  ExpectSquareCentre(Camera().GetTarget().z, WorldZ(70));
  PostMouse(win::WM_LBUTTONUP, Corner().x + 160, Corner().y + 80);
  Pump();
  EXPECT_FALSE(map_->IsDragging());
  ExpectSquareCentre(Camera().GetTarget().x, WorldX(160));
}

TEST_F(MiniMapTest, APressOutsideTheRectangleGoesToTheBaseHandlingAndMovesNothing) {
  const MapCameraPoint before = Camera().GetTarget();
  // A child's hit area may reach past the widget: the press there is not the mini map's.
  input_event outside;
  outside.x = Corner().x - 5;
  outside.y = Corner().y + 10;
  outside.wparam = win::MK_LBUTTON;
  map_->OnLButtonDown(outside);
  EXPECT_FALSE(map_->IsDragging());
  EXPECT_EQ(Camera().GetTarget().x, before.x);
  EXPECT_EQ(Camera().GetTarget().z, before.z);
}

TEST_F(MiniMapTest, LeavingWithTheButtonHeldEndsTheDragSoComingBackMovesNothing) {
  PostMouse(win::WM_MOUSEMOVE, Corner().x + 50, Corner().y + 50);
  PostMouse(win::WM_LBUTTONDOWN, Corner().x + 50, Corner().y + 50, win::MK_LBUTTON);
  Pump();
  ASSERT_TRUE(map_->IsDragging());
  EXPECT_TRUE(screen_->Host().IsPointerOverMiniMap()) << "the map under it is not hovered";
  const MapCameraPoint pressed = Camera().GetTarget();
  PostMouse(win::WM_MOUSEMOVE, 600, 400, win::MK_LBUTTON);
  Pump();
  EXPECT_FALSE(map_->IsDragging());
  EXPECT_FALSE(screen_->Host().IsPointerOverMiniMap());
  PostMouse(win::WM_MOUSEMOVE, Corner().x + 120, Corner().y + 90, win::MK_LBUTTON);
  Pump();
  EXPECT_EQ(Camera().GetTarget().x, pressed.x);
  EXPECT_EQ(Camera().GetTarget().z, pressed.z);
  PostMouse(win::WM_LBUTTONUP, Corner().x + 120, Corner().y + 90);
  Pump();
  EXPECT_EQ(Camera().GetTarget().x, pressed.x) << "a release without a press of its own";
}

TEST_F(MiniMapTest, DuringALockedCameraMovePressesDoNothingAndAReleaseEndsTheDrag) {
  PostMouse(win::WM_MOUSEMOVE, Corner().x + 30, Corner().y + 30);
  PostMouse(win::WM_LBUTTONDOWN, Corner().x + 30, Corner().y + 30, win::MK_LBUTTON);
  Pump();
  ASSERT_TRUE(map_->IsDragging());
  const MapCameraPoint pressed = Camera().GetTarget();
  Camera().SetLocked(true);
  PostMouse(win::WM_MOUSEMOVE, Corner().x + 180, Corner().y + 90, win::MK_LBUTTON);
  PostMouse(win::WM_LBUTTONUP, Corner().x + 180, Corner().y + 90);
  Pump();
  EXPECT_FALSE(map_->IsDragging());
  PostMouse(win::WM_LBUTTONDOWN, Corner().x + 180, Corner().y + 90, win::MK_LBUTTON);
  Pump();
  EXPECT_FALSE(map_->IsDragging());
  EXPECT_EQ(Camera().GetTarget().x, pressed.x);
  EXPECT_EQ(Camera().GetTarget().z, pressed.z);
  Camera().SetLocked(false);
}

TEST_F(MiniMapTest, TheNorthButtonTurnsTheCameraBackToYawZero) {
  Camera().SetYaw(1.2);
  CameraFrame();
  const CPoint north = map_->NorthButton()->GetAbsolutePosition();
  EXPECT_EQ(north, Corner() + CPoint(4, 4));
  Click(north.x + 10, north.y + 10);
  EXPECT_TRUE(Camera().IsMoving());
  for (int i = 0; i < 40; ++i) CameraFrame();
  EXPECT_NEAR(Camera().GetYaw(), 0.0, 1e-6);
}

// One draw of the mini map on the recorder inside a scissor rectangle (1, 2, 3, 4): the
// rectangles set in order, the one the lines were drawn in, the lines and the state after.
struct OutlineDraw {
  std::vector<std::vector<std::uint64_t>> scissors;
  std::vector<std::uint64_t> linesClip;
  std::uint64_t lines = 0;
  // The alpha of the first line's first vertex.
  std::uint32_t lineAlpha = 0;
  obgl::S_DX9_GD_RECT restored{};
  bool scissorOn = true;
};

OutlineDraw DrawOnTheRecorder(widget& map) {
  OutlineDraw out;
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  gfx9::IDirect3DDevice9* d3d = device->D3DDevice();
  d3d->Log().SetEnabled(true);
  device->BeginFrame(obgl::kClearColour, 0, 1.0f, 0);
  device->Begin2D();
  device->SetScissorRect(1, 2, 3, 4);
  const std::size_t mark = d3d->Log().Mark();
  map.Draw();
  const auto drawn = d3d->Log().CallsSince(mark);
  for (const gfx9::Call& call : drawn) {
    if (call.op == gfx9::Op::kSetScissorRect)
      out.scissors.push_back({call.Arg(0), call.Arg(1), call.Arg(2), call.Arg(3)});
    if (call.op == gfx9::Op::kDrawIndexedPrimitive &&
        call.Arg(0) == std::uint64_t(gfx9::D3DPRIMITIVETYPE::D3DPT_LINELIST)) {
      if (out.lines == 0) {
        const std::uint8_t* data = d3d->State().streams[0].buffer->Data();
        std::uint32_t colour = 0;
        std::memcpy(&colour, data + call.Arg(2) * uitest::kRecordedVertexBytes + 16, 4);
        out.lineAlpha = colour >> 24;
      }
      out.lines += call.Arg(5);
      if (!out.scissors.empty()) out.linesClip = out.scissors.back();
    }
  }
  out.restored = device->GetScissorRect();
  out.scissorOn = device->GetScissorTestEnable();
  device->End2D();
  device->EndFrame();
  return out;
}

TEST_F(MiniMapTest, TheViewOutlinesEightLinesAreDrawnInsideTheWidgetsScissorRectangle) {
  CameraFrame();  // the camera's matrices for the outline
  const OutlineDraw draw = DrawOnTheRecorder(*map_);
  EXPECT_EQ(draw.lines, 8u) << "four edges, each drawn both ways";
  EXPECT_EQ(draw.linesClip, (std::vector<std::uint64_t>{1048, 46, 1048 + 212, 46 + 104}))
      << "the lines are clipped to the widget";
  ASSERT_FALSE(draw.scissors.empty());
  EXPECT_EQ(draw.scissors.back(), (std::vector<std::uint64_t>{1, 2, 4, 6})) << "put back";
  EXPECT_EQ(draw.restored.x, 1);
  EXPECT_EQ(draw.restored.width, 3);
  EXPECT_FALSE(draw.scissorOn);
}

TEST_F(MiniMapTest, TheOutlineFadesWithTheWidgetsAlpha) {
  CameraFrame();
  EXPECT_EQ(DrawOnTheRecorder(*map_).lineAlpha, 255u) << "alpha 128 is opaque";
  map_->SetAlpha(64);
  EXPECT_EQ(DrawOnTheRecorder(*map_).lineAlpha, 127u);
}

TEST_F(MiniMapTest, APartlyOffScreenMiniMapClipsItsOutlineToTheScreen) {
  CameraFrame();
  map_->SetPositionOnly(CPoint(1200, -20));
  const OutlineDraw draw = DrawOnTheRecorder(*map_);
  EXPECT_EQ(draw.lines, 8u);
  EXPECT_EQ(draw.linesClip, (std::vector<std::uint64_t>{1200, 0, 1280, 84}));
}

}  // namespace
