// An army unit on the march drawn on the OpenGL backend over the playable world: the stage
// started on the fixture data with the synthetic map's terrain, the minimal map's roads and
// the battle's files, the map level's managers up with the stage's unit-display services, and
// a unit of the player's clan sent from its castle at node 10 toward its fort at node 11.
// After ten days of game steps of the month's step driver (the simulation's unit step and
// clock, the rest recorded only) the unit's map point lies on the projected road between the
// nodes: from the game view's zoom level 3 its marker plate shows the player's marker colour
// where the display stands it (the map point moved by the unit's formation offset), its
// banners (instanced figures) stand over it and nothing marks its starting point; from 30
// units away the unit shows its soldiers (instanced sprites) around it instead. Copies of a
// constant-colour figure pushed by hand show their vertex colours times their tints. The
// frames are written as PNGs (1280 x 720, the game's sRGB back buffer).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "engine/shaders/shader_state_manager.h"
#include "fixtures/battle/battle_resource_files.h"
#include "fixtures/map/battle_stage_files.h"
#include "fixtures/map/stage_fixture_data.h"
#include "fixtures/map/stage_layer_files.h"
#include "fixtures/map/synthetic_strategy_map.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/game_step_driver.h"
#include "fixtures/world/map/map_data_files.h"
#include "fixtures/world/scenario_builder.h"
#include "game/army/butai.h"
#include "game/army/butai_services.h"
#include "game/army/butai_step_driver.h"
#include "game/battle/scene/map_scene_managers.h"
#include "game/command/military/sortie_dispatch.h"
#include "game/map/overlay/map_overlay_set.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_camera.h"
#include "game/map/view/stage_map_view.h"
#include "game/month/main_game_step.h"
#include "game/units/presentation/display/map_object_display.h"
#include "game/units/presentation/display/stage_butai_display_services.h"
#include "game/units/presentation/resources/battle_resources.h"
#include "game/units/presentation/resources/effect_geometry.h"
#include "game/world/bases/kyoten.h"
#include "game/world/live/live_butai_services.h"
#include "game/world/live/live_contracts.h"
#include "game/world/map/map_graph.h"
#include "game/world/map_managers.h"
#include "game/world/world.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "platform/os/clock.h"
#include "tests/engine/gfx/frame_projection.h"
#include "tests/engine/gfx/gl_device_test.h"
#include "tests/engine/gfx/pixel_colours.h"
#include "tests/game/app/main_game_test_doubles.h"
#include "tests/game/map/stage/stage_frame_data.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace army_unit_pixels {

constexpr uint32_t kFrameWidth = 1280;
constexpr uint32_t kFrameHeight = 720;
constexpr uint32_t kFrameClear = 0xFFFF00FFu;
// The game view's pitch over the map (radians, about 53 degrees).
constexpr double kUnitViewPitch = 0.93;
// Game steps of 2 hours: ten days on the march, about a fifth of the way to the fort.
constexpr int kMarchSteps = 120;
// The time each drawn frame moves the clock on: the frames together outlast the display
// objects' fade-in.
constexpr uint64_t kDrawnFrameMs = 250;
constexpr int32_t kGarrison = 3000;
// How far a unit's marker may stand from its map point (its formation offset), world units.
constexpr float kFormationReach = 8.0f;
// The two halves of the fixtures' banner limbs.
constexpr uint32_t kBannerLowerColour = 0xFFC02020u;
constexpr uint32_t kBannerUpperColour = 0xFF20C020u;
// Within the unit display's figure distance.
constexpr double kFigureViewDistance = 30.0;
// Pixels around a point within which its soldiers stand.
constexpr int kSoldierReach = 40;

// The time-running scenes' callees with the simulation's unit step and the game clock (the
// rest of the step recorded only).
class MarchCallees final : public main_game_test::RecordingCallees {
 public:
  explicit MarchCallees(CGameState& state) : clock_(state) {}
  void ButaiStep() override {
    RecordingCallees::ButaiStep();
    UpdateButaiStep();
  }
  bool AdvanceClock() override {
    clock_.Step();
    return RecordingCallees::AdvanceClock();
  }

 private:
  fixtures::GameStepDriver clock_;
};

class UnitViewQuery final : public IStageViewQuery {
 public:
  const CMapCameraController* GameViewCamera() const override { return &controller; }
  int32_t RegionAt(float, float) const override { return 0; }
  CMapCameraController controller;
};

// A colour times 2 per channel, clamped, as the plain figure tint (2, 2, 2) gives it.
uint32_t UnitDoubled(uint32_t colour) {
  uint32_t out = colour & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8)
    out |= std::min(255u, 2 * (colour >> shift & 0xFF)) << shift;
  return out;
}

// The fixture data with the synthetic strategy map (596), the second terrain (597), the
// minimal map's road network and the battle's files, written once for the test program.
const owtest::TempDir& UnitDataFolder() {
  static std::unique_ptr<owtest::TempDir> folder;
  if (folder) return *folder;
  folder = std::make_unique<owtest::TempDir>();
  fixtures::StageFixtureOptions options;
  options.extraEntries[596] = fixtures::WriteStagFile(fixtures::SyntheticStrategyTerrain());
  options.extraEntries[597] = fixtures::WriteStagFile(fixtures::SyntheticSecondTerrain());
  options.extraEntries[CMapGraph::kMapDataFileId] = fixtures::MinimalMapGraph().Build();
  fixtures::AddBattleStageFiles(options.extraEntries);
  EXPECT_TRUE(fixtures::WriteStageFixtureData(folder->Path().string(), options));
  return *folder;
}

class ArmyUnitPixels : public obgl::testing::GlDeviceTest {
 protected:
  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The unit display's frame times come from the clock the test moves.
    plat::os::EnableTestClock(plat::os::TestClockMode::AutoAdvance, 5'000'000'000ull);
    clockEnabled_ = true;
    ASSERT_TRUE(ResetBackBuffer(kFrameWidth, kFrameHeight, true));
    manager_ = obgl::CShaderStateManager::Create(device_, &heap_);
    ASSERT_NE(manager_, nullptr);
    CRenderOptions* options = stagetest::MakeTestRenderOptions();
    // The camera's near and far distances as the options' load leaves them.
    options->constantB = 3.0f;
    options->viewFarDistance = 6000.0f;
    SetHostFolder(UnitDataFolder().Path().string());
    ASSERT_TRUE(CDataFileLoader::Init());
    // The stage's start brings the field-battle scene up, and with it the map level's
    // managers: the unit display and the battle resources on the scene's map heap.
    previousScene_ = SetMapSceneManagers(&GetMapSceneManagers());
    sceneInstalled_ = true;
    root_ = stagetest::StartStageRoot(&registry_);
    ASSERT_NE(root_, nullptr);
    root_->SetUpPassLights();
    root_->SunFlare().Release();
    CStageRender& render = root_->Render();
    ASSERT_TRUE(render.LoadMapData());
    ASSERT_EQ(render.Built(), 1);
    render.SetUpRoads();
    render.SetViewQuery(&view_);
    previousMapView_ = SetSimMapView(&mapView_);
    mapViewInstalled_ = true;
    // The army code reaches the map view through the live unit services, as in the game.
    previousUnitServices_ = SetButaiServices(&GetLiveButaiServices());
    unitServicesInstalled_ = true;
    world_ = std::make_unique<fixtures::TestWorld>();
    fixtures::BuildPlayableWorld(*world_);
    CMapGraph::GetInstance().LinkKyotens();
    CMapGraph::GetInstance().AssignRoads();
    // The overlay set's geometry batches carry the marker plates.
    CreateMapOverlaySet();
    InstallButaiDisplayServices();
    ASSERT_TRUE(GetObjectDisplay().IsInitialised());
    ASSERT_TRUE(GetBattleResources().IsLoaded());
  }
  void TearDown() override {
    RemoveButaiDisplayServices();
    DestroyMapOverlaySet();
    world_.reset();
    if (unitServicesInstalled_) SetButaiServices(previousUnitServices_);
    if (mapViewInstalled_) SetSimMapView(previousMapView_);
    if (root_ != nullptr) root_->Render().SetViewQuery(nullptr);
    DestroyStageRoot();
    if (sceneInstalled_) SetMapSceneManagers(previousScene_);
    CDataFileLoader::Destroy();
    SetHostFolder("");
    ResetRenderOptionsForTest();
    if (manager_) manager_->Release();
    if (device_) device_->UnbindAll();
    if (clockEnabled_) plat::os::DisableTestClock();
    GlDeviceTest::TearDown();
  }

  CKyoten* BaseAtNode(int32_t node) {
    for (CKyoten* base : world_->World().GetKyotenList())
      if (base->GetNodeIndex() == node) return base;
    return nullptr;
  }
  Vector4 MapWorld(MapPoint p) const {
    const Vector4 at{fixtures::MapUnitsToWorld(p.x), 0.0f, fixtures::MapUnitsToWorld(p.y), 1.0f};
    return {at.x, TerrainHeight(at.x, at.z), at.z, 1.0f};
  }
  float TerrainHeight(float x, float z) const {
    return root_->Render().MainTerrain().GetHeightAt(x, z);
  }

  // The game view's camera over the target at the distance, and the stage's updates that
  // bring the terrain and the unit display to it.
  void PlaceCamera(const Vector4& target, double distance) {
    CMapCameraController& camera = view_.controller;
    camera.SetTarget(target);
    camera.SetYaw(0.0);
    camera.SetDistance(distance);
    camera.SetPitch(kUnitViewPitch);
    ASSERT_TRUE(camera.Update(root_->GetCamera()));
    for (int frame = 0; frame < 2; ++frame) {
      plat::os::AdvanceTestClockMs(16);
      root_->Render().RefreshVisibility(root_->GetCamera());
      root_->Render().Update();
    }
  }

  // Frames of the stage (the unit display draws in its instance pass), the last one read.
  std::vector<uint8_t> DrawFrames(const char* name, int count) {
    std::vector<uint8_t> pixels;
    for (int frame = 0; frame < count; ++frame) {
      plat::os::AdvanceTestClockMs(kDrawnFrameMs);
      root_->Render().Update();
      if (CMapOverlaySet* set = GetMapOverlaySet()) set->ResetGeometry(false);
      EXPECT_TRUE(device_->BeginFrame(obgl::kClearColour | obgl::kClearDepth | obgl::kClearStencil,
                                      kFrameClear, 1.0f, 0));
      root_->RenderFrame(device_);
      if (frame + 1 == count) pixels = ReadFrame(name);
      device_->EndFrame();
    }
    return pixels;
  }

  std::pair<float, float> Project(const Vector4& p) const {
    return obgl::testing::ProjectToFrame(root_->GetCamera().viewProjectionMatrix, p, kFrameWidth,
                                         kFrameHeight);
  }
  uint32_t PixelOf(const std::vector<uint8_t>& pixels, const Vector4& p) const {
    const auto [fx, fy] = Project(p);
    const int x = int(fx), y = int(fy);
    EXPECT_TRUE(x > 0 && x < int(kFrameWidth) && y > 0 && y < int(kFrameHeight)) << x << ", " << y;
    return PixelAt(pixels, std::clamp(x, 0, int(kFrameWidth) - 1),
                   std::clamp(y, 0, int(kFrameHeight) - 1));
  }
  // The nearest distance to the colour among the pixels within `radius` of the point's.
  int NearestDistance(const std::vector<uint8_t>& pixels, const Vector4& p, uint32_t want,
                      int radius) const {
    const auto [fx, fy] = Project(p);
    int best = 255;
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx) {
        const int x = int(fx) + dx, y = int(fy) + dy;
        if (x < 0 || y < 0 || x >= int(kFrameWidth) || y >= int(kFrameHeight)) continue;
        best = std::min(best, obgl::testing::PixelChannelDistance(PixelAt(pixels, x, y), want));
      }
    return best;
  }

  obgl::CShaderStateManager* manager_ = nullptr;
  CDeviceObjectRegistry registry_;
  CStageRoot* root_ = nullptr;
  UnitViewQuery view_;
  CRecordingMapView headlessMapView_;
  CStageMapView mapView_{headlessMapView_};
  ISimMapView* previousMapView_ = nullptr;
  bool mapViewInstalled_ = false;
  IButaiServices* previousUnitServices_ = nullptr;
  bool unitServicesInstalled_ = false;
  bool clockEnabled_ = false;
  IMapSceneManagers* previousScene_ = nullptr;
  bool sceneInstalled_ = false;
  std::unique_ptr<fixtures::TestWorld> world_;
};

TEST_F(ArmyUnitPixels, AMarchingUnitShowsItsMarkerOnTheRoadAndItsFiguresUpClose) {
  CKyoten* home = BaseAtNode(10);
  CKyoten* fort = BaseAtNode(11);
  ASSERT_NE(home, nullptr);
  ASSERT_NE(fort, nullptr);
  GameList<CKyoten*> sources{home};
  GameList<CButai*> raised;
  // The castle's garrison, within what its rice and population keep.
  home->SetKokudakaMax(30000);
  home->SetKokudaka(30000);
  home->SetHeishitsuMax(30000);
  home->SetHeishitsu(30000);
  home->SetJinkou(300000);
  home->SetSoldiers(kGarrison);
  DispatchToTarget(sources, fort, 1, &raised, false, true);
  ASSERT_EQ(raised.size(), 1u);
  CButai* unit = raised.front();
  MapObjectDisplay& display = GetObjectDisplay();
  ASSERT_NE(display.Find(unit), nullptr) << "the unit has no display object";
  const MapPoint start = unit->GetPosition();
  // The month's step driver runs the unit step and the clock once a frame at the top speed.
  fixtures::ParamOverride params;
  MarchCallees callees(world_->GameState());
  CMainGameStepper stepper;
  stepper.Reset();
  for (int frame = 0; frame < 2 * kMarchSteps && callees.clockSteps < kMarchSteps; ++frame)
    stepper.Frame(callees, false);
  ASSERT_EQ(callees.clockSteps, kMarchSteps);
  ASSERT_TRUE(unit->IsOnMap());
  const MapPoint now = unit->GetPosition();
  ASSERT_GT(std::hypot(double(now.x - start.x), double(now.y - start.y)), 100.0)
      << "the unit did not march";

  const Vector4 a = MapWorld(fixtures::MinimalMapNodePoint(10));
  const Vector4 b = MapWorld(fixtures::MinimalMapNodePoint(11));
  const Vector4 at = MapWorld(now);
  PlaceCamera({(a.x + b.x) / 2, 0.0f, (a.z + b.z) / 2, 1.0f},
              view_.controller.GetZoomLevelDistance(3));
  ASSERT_EQ(view_.controller.GetZoomLevel(), 3);
  const std::vector<uint8_t> far = DrawFrames("ArmyUnitMarker", 3);
  const CButaiDisplay* object = display.Find(unit);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->Level(), 0) << "the unit shows its marker from afar";
  // The unit's map point lies on the projected road between the nodes.
  {
    const auto [ax, ay] = Project(a);
    const auto [bx, by] = Project(b);
    const auto [ux, uy] = Project(at);
    const float cross = (bx - ax) * (uy - ay) - (by - ay) * (ux - ax);
    const float length = std::hypot(bx - ax, by - ay);
    EXPECT_LT(std::abs(cross) / length, 12.0f) << "off the road: " << ux << ", " << uy;
    const float along = ((ux - ax) * (bx - ax) + (uy - ay) * (by - ay)) / (length * length);
    EXPECT_GT(along, 0.0f);
    EXPECT_LT(along, 1.0f);
  }
  // The marker stands at the display's point for the unit, its map point moved by the
  // unit's formation offset; its face lies a little over the ground.
  const Vector4& marker = object->WorldPos();
  EXPECT_LT(std::hypot(marker.x - at.x, marker.z - at.z), kFormationReach);
  const Vector4 face{marker.x, marker.y + kFormationHeight + kMarkerLift, marker.z, 1.0f};
  uint32_t colours[3] = {};
  MarkerColours(object->Relation(), 255, false, &colours[0], &colours[1], &colours[2]);
  const uint32_t want = obgl::testing::SrgbEncoded(colours[2]);
  EXPECT_LE(NearestDistance(far, face, want, 1), 4)
      << std::hex << PixelOf(far, face) << " want " << want;
  // Over the marker stand its banners, their limbs' colours shown as they are (the white
  // texture, an untinted design and a white light).
  int banner = 255;
  for (const uint32_t half : {kBannerLowerColour, kBannerUpperColour})
    banner = std::min(banner, NearestDistance(far, face, obgl::testing::SrgbEncoded(half), 24));
  EXPECT_LE(banner, 4) << "no banner over the marker";
  // Nothing marks the castle's gate the unit left.
  EXPECT_GT(NearestDistance(far, MapWorld(start), want, 4), 20) << "a marker at the start";

  // Up close the marker gives way to the figures: the soldiers' sprites (their texture
  // doubled by the plain tint) stand around the unit's point, and they did not from afar.
  PlaceCamera({at.x, 0.0f, at.z, 1.0f}, kFigureViewDistance);
  const std::vector<uint8_t> near = DrawFrames("ArmyUnitFigures", 3);
  ASSERT_EQ(display.Find(unit)->Level(), 1) << "the unit shows its figures up close";
  // The standing, moving and inside sprites take textures 0, 1 and 4.
  const auto soldierDistance = [&](const std::vector<uint8_t>& pixels, const Vector4& p,
                                   int radius) {
    int best = 255;
    for (const uint32_t texture : {0u, 1u, 4u}) {
      const uint32_t colour =
          obgl::testing::SrgbEncoded(UnitDoubled(fixtures::kBattleBannerColours[texture]));
      best = std::min(best, NearestDistance(pixels, p, colour, radius));
    }
    return best;
  };
  EXPECT_LE(soldierDistance(near, marker, kSoldierReach), 4) << "no soldier near the unit";
  EXPECT_GT(soldierDistance(far, face, kSoldierReach), 20) << "soldiers from afar";
}

// Two copies of a constant-colour figure (the map's figure 11, a banner limb) pushed by hand
// and drawn in a scene pass after the stage's frame: each shows its limb's halves in their
// vertex colours times its copy's tint, where its rows stand it.
TEST_F(ArmyUnitPixels, InstancedCopiesShowTheirVertexColoursTimesTheirTints) {
  constexpr uint32_t kFigure = 11;
  constexpr float kLimbScale = 0.01f;  // 1.5 wide, 3 high
  CBattleResources& resources = GetBattleResources();
  ASSERT_EQ(resources.Figure(kFigure).Kind(), kBattleKindModel);
  ASSERT_TRUE(resources.Figure(kFigure).IsBuilt());
  const Vector4 node = MapWorld(fixtures::MinimalMapNodePoint(10));
  const Vector4 centre = MapWorld(
      {fixtures::MinimalMapNodePoint(10).x - 2000, fixtures::MinimalMapNodePoint(10).y + 2000});
  ASSERT_GT(std::hypot(centre.x - node.x, centre.z - node.z), 5.0f);
  PlaceCamera({centre.x, 0.0f, centre.z, 1.0f}, kFigureViewDistance);
  struct Copy {
    float dx;
    float tint;
  };
  const Copy copies[] = {{-2.0f, 1.0f}, {2.0f, 0.5f}};

  EXPECT_TRUE(device_->BeginFrame(obgl::kClearColour | obgl::kClearDepth | obgl::kClearStencil,
                                  kFrameClear, 1.0f, 0));
  root_->RenderFrame(device_);
  resources.BeginFrame();
  resources.ReserveFigure(kFigure, 2);
  resources.PrepareAll();
  for (const Copy& c : copies) {
    Matrix44 scale{}, move{};
    MatrixScaling(&scale, Vector4{kLimbScale, kLimbScale, kLimbScale, 1.0f});
    MatrixTranslation(&move, Vector4{centre.x + c.dx, centre.y, centre.z, 1.0f});
    const float extra[6] = {c.tint, c.tint, c.tint, 1.0f, 0.0f, 0.0f};
    const BattleModelInstance record = MakeBattleModelInstance(MatrixProduct(scale, move), extra);
    ASSERT_TRUE(resources.PushFigureRecord(kFigure, &record));
  }
  obgl::CScene* scene = root_->Scene();
  ASSERT_TRUE(scene->Begin(root_->GetCamera(), nullptr, root_->PassContext(1)));
  EXPECT_EQ(resources.DrawInstances(scene), 1u);
  scene->End();
  const std::vector<uint8_t> pixels = ReadFrame("ArmyUnitInstancedCopies");
  device_->EndFrame();

  for (const Copy& c : copies) {
    const auto tinted = [&](uint32_t colour) {
      uint32_t out = 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8)
        out |= uint32_t(std::lround(float(colour >> shift & 0xFF) * c.tint)) << shift;
      return obgl::testing::SrgbEncoded(out);
    };
    const float x = centre.x + c.dx;
    const Vector4 lower{x, centre.y + 0.75f, centre.z, 1.0f};
    const Vector4 upper{x, centre.y + 2.25f, centre.z, 1.0f};
    EXPECT_LE(NearestDistance(pixels, lower, tinted(kBannerLowerColour), 1), 4)
        << c.dx << ": " << std::hex << PixelOf(pixels, lower);
    EXPECT_LE(NearestDistance(pixels, upper, tinted(kBannerUpperColour), 1), 4)
        << c.dx << ": " << std::hex << PixelOf(pixels, upper);
  }
  // Between the copies the ground shows.
  const Vector4 between{centre.x, centre.y + 1.5f, centre.z, 1.0f};
  EXPECT_GT(obgl::testing::PixelChannelDistance(PixelOf(pixels, between),
                                                obgl::testing::SrgbEncoded(kBannerLowerColour)),
            20);
}

}  // namespace army_unit_pixels
