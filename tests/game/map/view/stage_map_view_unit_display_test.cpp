// The map view's answers about army units while the map's unit display is up: a unit's
// display object is bound, shown, placed anew and released through the view as the army
// code asks for it, the renderer's forwarder reads the same objects, and the world's
// post-load pass binds and places the displays of the units on the map; a unit that sets
// out opens its display's cry and trait window; the game views' stage host finds the unit
// under a device pixel.
#include "game/map/view/stage_map_view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/memory_allocator.h"
#include "engine/gfx/graphics_device.h"
#include "engine/scene/camera.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/world/test_world.h"
#include "game/core/vector4_ops.h"
#include "game/map/stage/renderer/stage_render_members.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/screen_base.h"
#include "game/units/presentation/display/map_object_display.h"
#include "game/world/world_services.h"
#include "lib/owinsys/system/random.h"
#include "tests/game/units/presentation/display/display_services_double.h"

namespace {

class StageMapViewUnitDisplayTest : public ::testing::Test {
 protected:
  static constexpr std::size_t kArea = 1 << 20;

  StageMapViewUnitDisplayTest() : block_(new std::uint8_t[kArea]) {
    EXPECT_TRUE(allocator_.Initialize(block_.get(), kArea, 4, 4, 16));
  }
  void SetUp() override {
    display_.SetServices(&services_);
    ASSERT_TRUE(display_.Init(&allocator_));
    clan_ = &world_.Seiryoku(1);
    world_.MakeSeiryokuValid(clan_);
    world_.GameState().SetPlayerGundan(world_.CorpsOf(clan_));
    camera_.eye = {10.0f, 20.0f, 10.0f, 1.0f};
    camera_.target = {10.0f, 0.0f, 11.0f, 1.0f};
  }
  void TearDown() override {
    display_.Term();
    display_.SetServices(nullptr);
    for (std::int32_t id = 0; id < CButai::kCount; ++id) world_.World().GetButai(id)->Reset();
  }
  CButai* Unit(std::int32_t id) {
    CButai* unit = world_.PlaceButai(id, clan_);
    unit->Officers() = {&world_.Bushou(100 + id)};
    unit->SetSoldiers(1200);
    unit->SetPosition({2048, 2400});
    unit->SetPreviousPosition({2048, 2400});
    unit->SetHeadingPoint({32768, 0});
    return unit;
  }
  void Frame() {
    display_.Update(16, nullptr, 0);
    display_.Render(camera_);
  }

  std::unique_ptr<std::uint8_t[]> block_;
  obgl::CMemoryAllocator allocator_;
  fixtures::TestWorld world_;
  display_test::PlaneDisplayServices services_;
  MapObjectDisplay& display_ = GetObjectDisplay();
  obgl::S_CAMERA camera_;
  CSeiryoku* clan_ = nullptr;
  CRecordingMapView headless_;
  CStageMapView view_{headless_};
};

TEST_F(StageMapViewUnitDisplayTest, TheViewBindsShowsAndReleasesTheUnitsDisplayObject) {
  CButai* unit = Unit(4);
  view_.CreateButaiDisplay(unit);
  const CButaiDisplay* object = display_.Find(unit);
  ASSERT_NE(object, nullptr);
  EXPECT_FALSE(view_.IsButaiDisplayed(unit));
  WorldPoint at;
  EXPECT_FALSE(view_.GetButaiDisplayPosition(unit, at));
  Frame();
  EXPECT_TRUE(view_.IsButaiDisplayed(unit));
  ASSERT_TRUE(view_.GetButaiDisplayPosition(unit, at));
  EXPECT_FLOAT_EQ(at.x, object->WorldPos().x);
  EXPECT_FLOAT_EQ(at.z, object->WorldPos().z);
  EXPECT_FLOAT_EQ(view_.GetButaiCameraDistance(unit), object->Distance());
  EXPECT_FALSE(view_.HasButaiDisplayFlag3(unit));
  // The renderer's forwarder reads the same object by the unit's id.
  CMapUnitDisplay forwarder;
  EXPECT_TRUE(forwarder.HasUnit(4));
  EXPECT_FALSE(forwarder.HasUnit(5));
  const MapUnitRect rect = forwarder.Rect(4);
  EXPECT_FLOAT_EQ(rect.right - rect.left, 2.0f * object->GetRadius());
  // Placed anew: hidden until the next pass decides again.
  view_.PlaceButaiDisplayAnew(unit);
  EXPECT_FALSE(view_.IsButaiDisplayed(unit));
  Frame();
  EXPECT_TRUE(view_.IsButaiDisplayed(unit));
  // Released on screen: the marker fades out as an orphan; the unit has no display object.
  view_.DestroyButaiDisplay(unit);
  EXPECT_EQ(display_.Find(unit), nullptr);
  EXPECT_EQ(display_.ActiveCount(), 1);
  EXPECT_FALSE(view_.IsButaiDisplayed(unit));
  EXPECT_TRUE(headless_.unitDisplays.empty());
}

TEST_F(StageMapViewUnitDisplayTest, WithoutTheDisplayTheHeadlessViewAnswers) {
  CButai* unit = Unit(4);
  display_.Term();
  view_.CreateButaiDisplay(unit);
  EXPECT_EQ(display_.Find(unit), nullptr);
  headless_.unitDisplays.push_back({unit, true, 7.0f, {1.0f, 2.0f, 3.0f, 1.0f}});
  EXPECT_TRUE(view_.IsButaiDisplayed(unit));
  EXPECT_FLOAT_EQ(view_.GetButaiCameraDistance(unit), 7.0f);
}

TEST_F(StageMapViewUnitDisplayTest, TheWorldsPostLoadPassBindsAndPlacesEveryUnitOnTheMap) {
  CButai* first = Unit(2);
  CButai* second = Unit(3);
  view_.CreateButaiDisplay(first);
  Frame();
  CStageWorldServices services;
  IWorldServices* previous = SetWorldServices(&services);
  world_.World().ReattachMapObjects();
  SetWorldServices(previous);
  ASSERT_NE(display_.Find(second), nullptr);
  const CButaiDisplay* object = display_.Find(first);
  ASSERT_NE(object, nullptr);
  EXPECT_FALSE(object->HasFlag(kDisplayVisible));
  EXPECT_EQ(services_.drawing.resets, 1);
  Frame();
  EXPECT_TRUE(view_.IsButaiDisplayed(first));
  EXPECT_TRUE(view_.IsButaiDisplayed(second));
}

// A unit's set-out reaches its display object: the 32-step window opens with a cry of 0..5
// from the stage's random stream (the game's sequence is not drawn) and the trait unless a
// higher tier's is pending; without the display the headless view records it.
TEST_F(StageMapViewUnitDisplayTest, ASetOutOpensTheDisplaysCryAndTraitWindow) {
  CButai* unit = Unit(4);
  view_.CreateButaiDisplay(unit);
  const CButaiDisplay* object = display_.Find(unit);
  ASSERT_NE(object, nullptr);
  const std::uint32_t game = GetRandomSeed();
  view_.ShowButaiSetOut(unit, 30, 3);
  EXPECT_EQ(object->LaunchCountdown(), 32);
  EXPECT_LT(object->LaunchCry(), kButaiLaunchCries);
  EXPECT_EQ(object->TraitEffect(), 30);
  view_.ShowButaiSetOut(unit, 12, 1);
  EXPECT_EQ(object->TraitEffect(), 30);
  EXPECT_LT(object->LaunchCry(), kButaiLaunchCries);
  EXPECT_EQ(GetRandomSeed(), game);
  EXPECT_TRUE(headless_.setOuts.empty());

  display_.Term();
  view_.ShowButaiSetOut(unit, 12, 1);
  ASSERT_EQ(headless_.setOuts.size(), 1u);
  EXPECT_EQ(headless_.setOuts[0].unit, unit);
  EXPECT_EQ(headless_.setOuts[0].trait, 12);
}

// The field-battle scene's opening clears the display's marked (highlighted) unit.
TEST_F(StageMapViewUnitDisplayTest, TheFieldBattleScenesOpeningClearsTheMarkedUnit) {
  CButai* unit = Unit(5);
  view_.CreateButaiDisplay(unit);
  display_.SetHighlightedUnit(unit);
  CStageBattleView battleView;
  battleView.ClearMarkedUnit();
  EXPECT_EQ(display_.HighlightedUnit(), nullptr);
  EXPECT_EQ(battleView.markedUnitClears, 1);
}

// The display tests its markers in the projection's square: the stage host turns the cursor's
// device pixel into it, so the unit is found under the pixel its marker is drawn at, and not
// a marker's width away.
TEST_F(StageMapViewUnitDisplayTest, TheStageHostFindsTheUnitUnderThePixelOfItsMarker) {
  fixtures::RecordingDeviceHost device;
  ASSERT_NE(device.Device(), nullptr);
  ASSERT_EQ(obgl::CDX9GraphicsDevice::GetDevice(), device.Device());
  const obgl::S_DX9_GD_VIEWPORT viewport = device.Device()->GetViewport();
  ASSERT_GT(viewport.width, 0);
  CStageRoot* root = SetUpStageRoot();
  const struct StageRootEnd {
    ~StageRootEnd() { DestroyStageRoot(); }
  } rootEnd;
  obgl::CCamera& camera = root->GetCamera();
  camera.Setup({100.0f, 40.0f, -40.0f, 1.0f}, {110.0f, 0.0f, 10.0f, 1.0f}, {0, 1, 0, 0}, 0.0f, 0.8f,
               1.0f, 1000.0f, float(viewport.width) / float(viewport.height), 0.0f);
  camera_ = camera;
  // Far enough from the camera to show its marker.
  CButai* unit = Unit(4);
  unit->SetPosition({2048 + 1024 * 20, 2048});
  unit->SetPreviousPosition(unit->GetPosition());
  view_.CreateButaiDisplay(unit);
  for (int i = 0; i < 40; ++i) Frame();
  const CButaiDisplay* object = display_.FindShown(unit);
  ASSERT_NE(object, nullptr);
  ASSERT_EQ(object->Level(), 0) << "the unit shows its marker";
  const Vector4 p = Vec4Transform(object->WorldPos(), camera.viewProjectionMatrix);
  const CPoint pixel{std::int32_t((p.x / p.w * 0.5f + 0.5f) * float(viewport.width)),
                     std::int32_t((0.5f - p.y / p.w * 0.5f) * float(viewport.height))};
  CScreenStageHost& host = GetScreenStageHost();
  EXPECT_EQ(host.UnitsAt(pixel), std::vector<CButai*>{unit}) << pixel.x << ", " << pixel.y;
  EXPECT_TRUE(host.UnitsAt({pixel.x + viewport.width / 4, pixel.y}).empty());
}

}  // namespace
