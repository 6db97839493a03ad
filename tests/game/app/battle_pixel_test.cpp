// The field battle on the OpenGL backend (Mesa's software renderer on EGL surfaceless), over
// the stage started on the fixture data and with input through the window layer's null
// driver: the harness's open-field battle of two clans on the fixture battle ground, with the
// program's battle view, the stage's side of the battle and a game view under the mouse, as the
// program installs them, and the battle camera the set-up made held over the field.
//
// BattlePixels (1280 x 720): both sides' figures show their colours at the projected places of
// their sub-units and a moving unit's pixels change as it marches; a click on an own unit
// selects it and its marker shows the selected colours around it; a click on the ground
// picks the cell under the pointer, and the order's line runs from the unit toward that
// point; a firing unit's arrows fly between it and its target.
// DrawnStageBattle (160 x 90): the battle drawn on the stage every frame by a camera that
// circles and zooms through the near and the far views is the battle fought headless, tick
// by tick, in its resume record and in the game's random sequence.
// The frames are written as PNGs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/scenery/gust.h"
#include "engine/shaders/shader_state_manager.h"
#include "fixtures/battle/formation_template_file.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/map/battle_stage_files.h"
#include "fixtures/map/kaisen_ground_files.h"
#include "fixtures/map/stage_fixture_data.h"
#include "fixtures/map/stage_layer_files.h"
#include "fixtures/map/synthetic_strategy_map.h"
#include "fixtures/world/map/map_data_files.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_scene.h"
#include "game/battle/scene/kaisen_battle_view_answers.h"
#include "game/battle/scene/kaisen_stage_answers.h"
#include "game/battle/scene/map_scene_managers.h"
#include "game/battle/scene/selection/selection_controller.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/battle/units/kaisen_sub_unit.h"
#include "game/map/overlay/map_overlay_set.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_env_table.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/battle_camera.h"
#include "game/map/view/camera_height_grid.h"
#include "game/map/view/stage_map_view.h"
#include "game/screens/battle/kaisen_banner_dlg.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/widget_input.h"
#include "game/units/presentation/banner_designs.h"
#include "game/units/presentation/projectiles/projectile_manager.h"
#include "game/units/presentation/resources/effect_geometry.h"
#include "game/world/map/map_graph.h"
#include "game/world/sim_presentation.h"
#include "lib/owinsys/system/random.h"
#include "platform/os/clock.h"
#include "tests/engine/gfx/frame_projection.h"
#include "tests/engine/gfx/pixel_colours.h"
#include "tests/game/battle/setup/battle_harness.h"
#include "tests/game/battle/setup/warring_clans.h"
#include "tests/game/battle/view/battle_states.h"
#include "tests/game/battle/view/top_view.h"
#include "tests/game/map/stage/stage_frame_data.h"
#include "tests/game/ui/toolkit_frame_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace battle_pixels {

using battle_test::CBattleHarness;
using battle_test::WarringClans;

constexpr std::uint32_t kFrameClear = 0xFFFF00FFu;
constexpr std::uint32_t kFrameMs = 16;
// Clan colours of the colour table: a red (hue 0) and a blue (hue 241).
constexpr std::int32_t kRedClanColour = 0;
constexpr std::int32_t kBlueClanColour = 39;

// The standard formation template with the path test (flag 0x800) on every anchor: a block
// standing still engages an enemy across its reach beyond its melee candidates, in collision
// contact, and its gunners aim and fire.
std::vector<std::uint8_t> PathTestFormationTemplate() {
  fixtures::FormationTemplateContent content = fixtures::StandardFormationTemplate();
  for (fixtures::FormationAnchorContent& anchor : content.anchors) anchor.flags |= 0x800;
  return fixtures::FormationTemplateBytes(content);
}

// The fixture data with the synthetic strategy map (596), its second terrain (597), the
// minimal map's road network, the battle's figure files, set-up records, formation template
// and battle grounds, written once for the test program.
const owtest::TempDir& BattleDataFolder() {
  static std::unique_ptr<owtest::TempDir> folder;
  if (folder) return *folder;
  folder = std::make_unique<owtest::TempDir>();
  fixtures::StageFixtureOptions options;
  options.extraEntries[596] = fixtures::WriteStagFile(fixtures::SyntheticStrategyTerrain());
  options.extraEntries[597] = fixtures::WriteStagFile(fixtures::SyntheticSecondTerrain());
  options.extraEntries[CMapGraph::kMapDataFileId] = fixtures::MinimalMapGraph().Build();
  fixtures::AddBattleStageFiles(options.extraEntries);
  for (auto& [id, bytes] : fixtures::KaisenGroundFiles()) options.extraEntries[id] = bytes;
  options.extraEntries[kKaisenFormationFile] = PathTestFormationTemplate();
  EXPECT_TRUE(fixtures::WriteStageFixtureData(folder->Path().string(), options));
  return *folder;
}

// The stage's view query: the game view's camera is the battle's.
class BattleViewQuery final : public IStageViewQuery {
 public:
  const CMapCameraController* GameViewCamera() const override { return GetFieldBattleCamera(); }
  int32_t RegionAt(float, float) const override { return 0; }
};

// The stage on the application's OpenGL device at W x H (the game's sRGB back buffer), the
// battle's data and formulas, the map level's managers, the overlay set, the program's battle
// view and a game view as the root widget under the mouse.
template <std::int32_t W, std::int32_t H>
class BattleStageTest : public ui_pixel_test::UiPixelTest<toolkit_test::ToolkitFrameTest, W, H> {
  using Base = ui_pixel_test::UiPixelTest<toolkit_test::ToolkitFrameTest, W, H>;

 protected:
  static constexpr std::int32_t kWidth = W;
  static constexpr std::int32_t kHeight = H;

  void SetUp() override {
    Base::SetUp();
    if (this->IsSkipped() || this->HasFatalFailure()) return;
    obgl::CDX9GraphicsDevice* device = this->device_;
    obgl::S_DX9_GD_DISPLAY_SETTINGS display;
    display.width = display.minDepthWidth = W;
    display.height = display.minDepthHeight = H;
    display.colourSpace = 1;
    ASSERT_TRUE(device->Reset(display, true));
    manager_ = obgl::CShaderStateManager::Create(device, &heap_);
    ASSERT_NE(manager_, nullptr);
    // The frames start on the process's first look: the wind's generator at its seed (earlier
    // drawn grass stepped it, and with it the grass's sway) and the stage's environment at
    // season 0 and kind 0 (a program run before leaves its game's season).
    obgl::CGustRandom::SetState(obgl::CGustRandom::kSeed);
    ResetStageEnvState();
    CRenderOptions* options = stagetest::MakeTestRenderOptions();
    // The camera's near and far distances as the options' load leaves them.
    options->constantB = 3.0f;
    options->viewFarDistance = 6000.0f;
    SetHostFolder(BattleDataFolder().Path().string());
    ASSERT_TRUE(CDataFileLoader::Init());
    dataLoaded_ = true;
    ASSERT_TRUE(GetFormulaStore().Init(kFormulaStoreFormulas, kFormulaStoreNodes, &formulaHeap_));
    ASSERT_TRUE(fixtures::WriteBattleFormulaFiles(formulaDir_.Path().string()));
    LoadFormulaFilesFrom(formulaDir_.Path().string());
    // The stage's start brings the map level's managers up: the battle resources, the effect
    // handles, the sounds and the projectiles on the scene's map heap.
    previousScene_ = SetMapSceneManagers(&GetMapSceneManagers());
    sceneInstalled_ = true;
    root_ = stagetest::StartStageRoot(&registry_);
    ASSERT_NE(root_, nullptr);
    root_->SetUpPassLights();
    root_->SunFlare().Release();
    CStageRender& render = root_->Render();
    ASSERT_TRUE(render.LoadMapData());
    render.SetUpRoads();
    render.SetViewQuery(&viewQuery_);
    previousMapView_ = SetSimMapView(&mapView_);
    mapViewInstalled_ = true;
    CreateMapOverlaySet();
    ASSERT_NE(GetMapOverlaySet(), nullptr);
    // The cameras stand over the ground the stage shows (the battle ground builds it anew).
    CreateCameraHeightGrid();
    InstallKaisenProgramBattleView();
    // The program's battle view runs the battle's banners modally: each ends on its first
    // frame, so that the battle's frames keep the clock they had.
    this->host_.onStep = [](std::int32_t) {
      if (auto* banner = dynamic_cast<CKaisenBannerDlg*>(GetTopModalWindow())) banner->EndModal();
    };
    // The game view fills the window under the mouse.
    screen_ = new CGameViewScreen();
    SetRootWidget(screen_);
    screen_->Initialize();
    MoveMouse(W / 2, H / 2);
    // The unit display's frame clock starts: every later frame steps the battle by 16 ms.
    render.Update();
  }
  void TearDown() override {
    this->host_.onStep = nullptr;
    harness_.reset();
    clans_.reset();
    if (screen_ != nullptr) {
      SetRootWidget(nullptr);
      delete screen_;
      screen_ = nullptr;
    }
    RemoveKaisenProgramBattleView();
    DestroyCameraHeightGrid();
    DestroyMapOverlaySet();
    if (mapViewInstalled_) SetSimMapView(previousMapView_);
    if (root_ != nullptr) root_->Render().SetViewQuery(nullptr);
    DestroyStageRoot();
    root_ = nullptr;
    if (sceneInstalled_) SetMapSceneManagers(previousScene_);
    GetFormulaStore().Release();
    ResetFormulaArgs();
    if (dataLoaded_) CDataFileLoader::Destroy();
    SetHostFolder("");
    ResetRenderOptionsForTest();
    if (manager_ != nullptr) manager_->Release();
    if (this->device_ != nullptr) this->device_->UnbindAll();
    GetSetupBlock() = KaisenSetupBlock{};
    Base::TearDown();
  }

  // The battle deployed and opened on the stage: two units a side of clans 1 (the player's)
  // and 2, with `soldiers` each.
  void StartBattle(std::array<std::int32_t, 2> soldiers) {
    clans_ = std::make_unique<WarringClans>(2, soldiers);
    // The clans' colours: a red and a blue of the colour table.
    clans_->World().Seiryoku(1).SetColourIndex(kRedClanColour);
    clans_->World().Seiryoku(2).SetColourIndex(kBlueClanColour);
    harness_ = std::make_unique<CBattleHarness>(&stage_);
    ASSERT_TRUE(harness_->DeployEngagement(clans_->Engagement()));
    harness_->Open();
    ASSERT_EQ(root_->Render().MapMode(), 1) << "the stage does not show the battle ground";
    ASSERT_NE(GetFieldBattleCamera(), nullptr) << "the set-up made no battle camera";
    divisor_ = std::max(CKaisenScene::Get().StepDivisor(), 1);
  }

  // The battle camera over the point (the opening's flight stopped): facing along +z,
  // pitched down, at the distance.
  void HoldCamera(const Vector4& target, double distance, double pitch = 0.9) {
    CKaisenCameraController& camera = *GetFieldBattleCamera();
    camera.StopMove();
    camera.SetTarget(target);
    camera.SetYaw(0.0);
    camera.SetPitch(pitch);
    camera.SetDistance(distance);
  }

  // One frame as the program runs it: the window's messages, 16 ms on the clock, the stage's
  // update (the battle's frame step through the unit display), on the scene's step divisor
  // the orders and the tick, then the frame's view from the battle camera. Drawn, the stage
  // renders it on the device (read back when named); else only the unit display's pass runs
  // (the program's view update without a scene to draw in).
  std::vector<std::uint8_t> Frame(bool drawn, const char* name = nullptr) {
    this->Pump();
    plat::os::AdvanceTestClockMs(kFrameMs);
    root_->Render().Update();
    if (++frames_ % divisor_ == 0) {
      if (orders_) orders_(ticks_);
      GetUnitManager().Tick();
      ++ticks_;
    }
    GetFieldBattleCamera()->Update(root_->GetCamera());
    root_->Render().RefreshVisibility(root_->GetCamera());
    std::vector<std::uint8_t> pixels;
    if (!drawn) {
      root_->Render().UnitDisplay().Render(root_->GetCamera(), nullptr);
      return pixels;
    }
    obgl::CDX9GraphicsDevice* device = this->device_;
    EXPECT_TRUE(device->BeginFrame(obgl::kClearColour | obgl::kClearDepth | obgl::kClearStencil,
                                   kFrameClear, 1.0f, 0));
    root_->RenderFrame(device);
    if (name != nullptr) pixels = ReadFrame(name);
    device->EndFrame();
    return pixels;
  }
  // Frames until `ticks` more ticks have run, the last one drawn and read when named.
  std::vector<std::uint8_t> RunTicks(std::int32_t ticks, const char* name = nullptr) {
    const std::int32_t until = ticks_ + ticks;
    std::vector<std::uint8_t> pixels;
    while (ticks_ < until) {
      const bool last = ticks_ + 1 == until && (frames_ + 1) % divisor_ == 0;
      pixels = Frame(last && name != nullptr, last ? name : nullptr);
    }
    return pixels;
  }

  std::vector<std::uint8_t> ReadFrame(const char* name) {
    std::vector<std::uint8_t> pixels(std::size_t{W} * H * 4);
    EXPECT_EQ(
        this->device_->ReadRenderTarget(pixels.data(), std::uint32_t(pixels.size()), 0, W * 4),
        pixels.size());
    fixtures::FrameImage image{W, H, pixels};
    fixtures::BgraToRgba(image.rgba, true);
    fixtures::WriteFramePng(name, image);
    return pixels;
  }
  static std::uint32_t PixelAt(const std::vector<std::uint8_t>& pixels, int x, int y) {
    const std::uint8_t* p = &pixels[(std::size_t(y) * W + std::size_t(x)) * 4];
    return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
  }
  std::pair<float, float> Project(const Vector4& p) const {
    return obgl::testing::ProjectToFrame(root_->GetCamera().viewProjectionMatrix, p, W, H);
  }
  // The nearest distance to the colour among the pixels within `radius` of the point's.
  int NearestDistance(const std::vector<std::uint8_t>& pixels, const Vector4& p, std::uint32_t want,
                      int radius) const {
    const auto [fx, fy] = Project(p);
    int best = 255;
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx) {
        const int x = int(fx) + dx, y = int(fy) + dy;
        if (x < 0 || y < 0 || x >= W || y >= H) continue;
        best = std::min(best, obgl::testing::PixelChannelDistance(PixelAt(pixels, x, y), want));
      }
    return best;
  }

  // The mouse over a pixel of the window, as the player moves it.
  void MoveMouse(int x, int y) {
    this->PostMouse(plat::win::WM_MOUSEMOVE, x, y);
    this->Pump();
  }
  // A press and a release of the left button at the pixel, a drawn frame each: the selection
  // controller steps in the view update of the stage's frame, where the pointer's pick reads
  // the frame's viewport.
  void Click(int x, int y) {
    MoveMouse(x, y);
    Frame(true);
    this->PostMouse(plat::win::WM_LBUTTONDOWN, x, y, plat::win::MK_LBUTTON);
    Frame(true);
    this->PostMouse(plat::win::WM_LBUTTONUP, x, y);
    Frame(true);
  }
  std::pair<int, int> PixelOf(const Vector4& world) const {
    const auto [fx, fy] = Project(world);
    return {int(std::lround(fx)), int(std::lround(fy))};
  }

  CKaisenButaiManager& Manager() { return GetUnitManager(); }
  Vector4 World(battle_math::IntVec point) { return Manager().TerrainPoint(point); }
  // The live unit of a side, in live-list order.
  CKaisenButai* UnitOf(std::int32_t side, std::int32_t nth = 0) {
    for (auto* node = Manager().LiveUnits().Head(); node != nullptr; node = node->next)
      if (node->payload->side == side && nth-- == 0) return node->payload;
    return nullptr;
  }

  fixtures::HeapAllocator heap_;
  obgl::CShaderStateManager* manager_ = nullptr;
  CDeviceObjectRegistry registry_;
  CStageRoot* root_ = nullptr;
  BattleViewQuery viewQuery_;
  CRecordingMapView headlessMapView_;
  CStageMapView mapView_{headlessMapView_};
  ISimMapView* previousMapView_ = nullptr;
  bool mapViewInstalled_ = false;
  IMapSceneManagers* previousScene_ = nullptr;
  bool sceneInstalled_ = false;
  bool dataLoaded_ = false;
  owtest::TempDir formulaDir_;
  fixtures::CountingAllocator formulaHeap_;
  CGameViewScreen* screen_ = nullptr;
  CStageKaisenStage stage_;
  std::unique_ptr<WarringClans> clans_;
  std::unique_ptr<CBattleHarness> harness_;
  CBattleHarness::Orders orders_;
  std::int32_t divisor_ = 1;
  std::int32_t frames_ = 0;
  std::int32_t ticks_ = 0;
};

using BattlePixels = BattleStageTest<1280, 720>;

// The fixture banner's limb halves (vertex colours; its texture is white).
constexpr std::uint32_t kBannerLowerColour = 0xFFC02020u;
constexpr std::uint32_t kBannerUpperColour = 0xFF20C020u;
// The clan-default banner looks, drawn in their unit's colour.
constexpr std::uint8_t kFirstRingLook = 43;
constexpr std::uint8_t kLastRingLook = 46;
// Pixels around a block's lead figure within which its banners stand.
constexpr int kBannerReach = 14;
// The ticks of the scripted battle: side 0 falls back 4 cells (ticks 0..~40), faces the enemy
// at tick 120 and stands; side 1 stands where it was placed, out of the battle AI. From about
// tick 250 side 0's path-test blocks have side 1 across their reach and their gunners fire.
constexpr std::int32_t kFallBack = 4096;
constexpr std::int32_t kFaceTick = 120;
constexpr std::int32_t kFiringTick = 320;

// A linear colour channel (0..255, unclamped) as the sRGB back buffer stores it.
std::uint32_t SrgbChannel(float linear) {
  return std::uint32_t(ui_pixel_test::SrgbEncoded(std::min(linear, 255.0f) / 255.0));
}

// The battle's script: side 1 out of the AI and stopped, side 0 back by kFallBack and then
// turned toward side 1 (+x).
CBattleHarness::Orders StandOffOrders() {
  return [](std::int32_t tick) {
    CKaisenCommandQueue& queue = GetKaisenCommandQueue();
    for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next) {
      const CKaisenButai& unit = *node->payload;
      if (tick == 0 && unit.side == 1) {
        queue.PostSetAiExcluded(unit, true, false);
        queue.PostStop(unit, false);
      }
      if (tick == 0 && unit.side == 0)
        queue.PostTargetPoint(unit, unit.position.x - kFallBack, unit.position.y, false);
      if (tick == kFaceTick && unit.side == 0)
        queue.PostSetForcedDirection(unit, battle_math::kQ15One, 0, false);
    }
  };
}

class BattleScenePixels : public BattlePixels {
 protected:
  // The battle of two units a side under the stand-off script, the camera held over the
  // middle of the field between the sides.
  void StartStandOff() {
    StartBattle({300, 150});
    if (HasFatalFailure()) return;
    orders_ = StandOffOrders();
    HoldCamera(FieldMiddle(), 40.0, 1.2);
  }
  Vector4 FieldMiddle() {
    Vector4 sum{};
    std::int32_t n = 0;
    for (auto* node = Manager().LiveUnits().Head(); node != nullptr; node = node->next, ++n) {
      const Vector4 at = World(node->payload->position);
      sum = {sum.x + at.x, sum.y + at.y, sum.z + at.z, 0.0f};
    }
    return {sum.x / float(n) - 4.0f, sum.y / float(n), sum.z / float(n), 1.0f};
  }
  // The unit's banner halves: the fixture limb's colours times its ring colour.
  std::array<std::uint32_t, 2> BannerColours(const CKaisenButai& unit) {
    const Vector4 ring = Manager().RingColour(unit.colourIndex);
    std::array<std::uint32_t, 2> out{};
    for (std::size_t i = 0; i < 2; ++i) {
      const std::uint32_t limb = i == 0 ? kBannerLowerColour : kBannerUpperColour;
      out[i] = 0xFF000000u | SrgbChannel(float(limb >> 16 & 0xFF) * ring.x) << 16 |
               SrgbChannel(float(limb >> 8 & 0xFF) * ring.y) << 8 |
               SrgbChannel(float(limb & 0xFF) * ring.z);
    }
    return out;
  }
  struct BannerCount {
    std::int32_t probed = 0;
    std::int32_t own = 0;
    std::int32_t other = 0;
  };
  // The unit's shown blocks with a banner look: at how many its own banner colours show
  // within reach of the lead figure's point, and at how many the other side's.
  BannerCount CountBanners(const std::vector<std::uint8_t>& pixels, const CKaisenButai& unit,
                           const CKaisenButai& enemy) {
    BannerCount count;
    const std::array<std::uint32_t, 2> mine = BannerColours(unit);
    const std::array<std::uint32_t, 2> theirs = BannerColours(enemy);
    for (const CKaisenSubUnit* s = unit.FirstSubUnit(); s != nullptr;
         s = CKaisenButai::NextSubUnit(s)) {
      const CKaisenFigure* lead = s->IsVisible() ? s->GetLeadFigure() : nullptr;
      if (lead == nullptr || lead->weaponLook < kFirstRingLook || lead->weaponLook > kLastRingLook)
        continue;
      const Vector4 at{lead->world.x, lead->world.y, lead->world.z, 1.0f};
      ++count.probed;
      const auto near = [&](const std::array<std::uint32_t, 2>& colours) {
        return std::min(NearestDistance(pixels, at, colours[0], kBannerReach),
                        NearestDistance(pixels, at, colours[1], kBannerReach)) <= 4;
      };
      count.own += near(mine) ? 1 : 0;
      count.other += near(theirs) ? 1 : 0;
    }
    return count;
  }
};

TEST_F(BattleScenePixels, BothSidesShowTheirBannersAtTheirBlocksAndAMarchingUnitMoves) {
  StartStandOff();
  ASSERT_FALSE(HasFatalFailure());
  CKaisenButai* own = UnitOf(0);
  CKaisenButai* enemy = UnitOf(1);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(enemy, nullptr);
  // Each side's units have their clan's colour: red against blue.
  const Vector4 ownRing = Manager().RingColour(own->colourIndex);
  const Vector4 enemyRing = Manager().RingColour(enemy->colourIndex);
  EXPECT_GT(std::abs(ownRing.x - enemyRing.x) + std::abs(ownRing.z - enemyRing.z), 2.0f);

  // The falling-back unit's blocks 50 ticks apart: where they stood shows something else.
  const std::vector<std::uint8_t> early = RunTicks(10, "BattleMarchEarly");
  std::vector<Vector4> marching;
  for (const CKaisenSubUnit* s = own->FirstSubUnit(); s != nullptr;
       s = CKaisenButai::NextSubUnit(s))
    if (const CKaisenFigure* lead = s->IsVisible() ? s->GetLeadFigure() : nullptr)
      marching.push_back({lead->world.x, lead->world.y, lead->world.z, 1.0f});
  const battle_math::IntVec from = own->position;
  const std::vector<std::uint8_t> late = RunTicks(50, "BattleMarchLate");
  ASSERT_NE(own->position, from) << "the unit did not march";
  ASSERT_GT(marching.size(), 10u);
  std::int32_t changed = 0;
  for (const Vector4& at : marching) {
    const auto [x, y] = PixelOf(at);
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
    changed += obgl::testing::PixelChannelDistance(PixelAt(early, x, y), PixelAt(late, x, y)) > 8;
  }
  EXPECT_GE(changed * 2, std::int32_t(marching.size())) << changed << " of " << marching.size();

  // Once the sides face each other, every shown unit's blocks show its banners in its side's
  // colours and none in the other's; each side shows.
  const std::vector<std::uint8_t> facing = RunTicks(kFiringTick - ticks_, "BattleBanners");
  std::array<std::int32_t, 2> shown{};
  for (auto* node = Manager().LiveUnits().Head(); node != nullptr; node = node->next) {
    const CKaisenButai& unit = *node->payload;
    const BannerCount count = CountBanners(facing, unit, unit.side == 0 ? *enemy : *own);
    SCOPED_TRACE(testing::Message() << "unit " << unit.index << " side " << unit.side);
    if (count.probed < 10) continue;
    ++shown[std::size_t(unit.side)];
    EXPECT_GE(count.own * 10, count.probed * 9) << count.own << " of " << count.probed;
    EXPECT_EQ(count.other, 0);
  }
  EXPECT_GT(shown[0], 0);
  EXPECT_GT(shown[1], 0);
}

// How far a pixel is from the selected marker's colours: the face of colour set 5 (a cyan)
// blended over the ground shows green and blue well above red.
bool LooksSelected(std::uint32_t pixel) {
  const int r = int(pixel >> 16 & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel & 0xFF);
  return g > r + 40 && b > r + 40;
}
// Trail ribbons and arrows: dark in every channel.
bool LooksDark(std::uint32_t pixel) {
  return (pixel >> 16 & 0xFF) < 0x50 && (pixel >> 8 & 0xFF) < 0x50 && (pixel & 0xFF) < 0x50;
}

TEST_F(BattleScenePixels, AClickedUnitShowsTheSelectedMarkerAndAGroundClickOrdersItThere) {
  StartStandOff();
  ASSERT_FALSE(HasFatalFailure());
  CKaisenButai* own = UnitOf(0);
  ASSERT_NE(own, nullptr);
  // Side 0 has fallen back and stands.
  const std::vector<std::uint8_t> before = RunTicks(60, "BattleBeforeSelection");
  const CKaisenSubUnit* leader = own->officerSlots[0];
  ASSERT_NE(leader, nullptr);
  ASSERT_TRUE(leader->IsVisible());
  const CKaisenFigure* lead = leader->GetLeadFigure();
  ASSERT_NE(lead, nullptr);
  const Vector4 shown{lead->world.x, lead->world.y, lead->world.z, 1.0f};
  const auto selectedPixels = [&](const std::vector<std::uint8_t>& pixels) {
    const auto [cx, cy] = PixelOf(shown);
    std::int32_t n = 0;
    for (int y = std::max(cy - 30, 0); y <= std::min(cy + 30, kHeight - 1); ++y)
      for (int x = std::max(cx - 30, 0); x <= std::min(cx + 30, kWidth - 1); ++x)
        n += LooksSelected(PixelAt(pixels, x, y)) ? 1 : 0;
    return n;
  };
  EXPECT_EQ(selectedPixels(before), 0);

  // A click on the unit's leading block selects it: it stands, so it takes an order at once.
  const auto [ux, uy] = PixelOf(shown);
  MoveMouse(ux, uy);
  Click(ux, uy);
  SelectionController& controller = GetSelectionController();
  EXPECT_EQ(controller.GetSelectedUnit(), own);
  EXPECT_EQ(controller.GetState(), SelectionController::kTarget);

  // With the pointer over the ground ahead, an arrow runs from the unit toward it; the
  // unit's marker shows the selected colours around it.
  const battle_math::IntVec point{
      (own->position.x + 2048) / kKaisenCellUnits * kKaisenCellUnits + kKaisenCellUnits / 2,
      (own->position.y - 3072) / kKaisenCellUnits * kKaisenCellUnits + kKaisenCellUnits / 2};
  const Vector4 ground = World(point);
  const auto [gx, gy] = PixelOf(ground);
  ASSERT_TRUE(gx > 0 && gy > 0 && gx < kWidth && gy < kHeight) << gx << ", " << gy;
  MoveMouse(gx, gy);
  const std::vector<std::uint8_t> preview = Frame(true, "BattleOrderPreview");
  EXPECT_GT(selectedPixels(preview), 30);
  // The pointer's pick on the battle ground (the stage's, in the frame) gives the cell under
  // it as the order's target point.
  const battle_math::IntVec picked = controller.TargetPoint();
  EXPECT_EQ(picked.x / kKaisenCellUnits, point.x / kKaisenCellUnits);
  EXPECT_EQ(picked.y / kKaisenCellUnits, point.y / kKaisenCellUnits);
  // Along the way from the unit to the pointer (past the unit's blocks) the frame shows the
  // arrow where the frame before the selection showed the ground: at how many of 20 points
  // a pixel within 2 of the point's differs.
  const auto changedAlong = [&](const std::vector<std::uint8_t>& pixels) {
    std::int32_t n = 0;
    const Vector4 from = World(own->position);
    for (int i = 0; i < 20; ++i) {
      const float t = 0.35f + 0.5f * float(i) / 19.0f;
      const Vector4 at{from.x + (ground.x - from.x) * t, from.y + (ground.y - from.y) * t,
                       from.z + (ground.z - from.z) * t, 1.0f};
      const auto [x, y] = PixelOf(at);
      int most = 0;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
          most =
              std::max(most, obgl::testing::PixelChannelDistance(PixelAt(before, x + dx, y + dy),
                                                                 PixelAt(pixels, x + dx, y + dy)));
      n += most > 8 ? 1 : 0;
    }
    return n;
  };
  EXPECT_GE(changedAlong(preview), 15);

  // The click there orders the unit to the point: its waypoint is the clicked cell, and the
  // order's line runs from the unit toward it.
  Click(gx, gy);
  EXPECT_EQ(controller.GetState(), SelectionController::kIdle);
  ASSERT_NE(own->waypoints.Tail(), nullptr);
  const battle_math::IntVec ordered = own->waypoints.Tail()->payload.point;
  EXPECT_EQ(ordered.x / kKaisenCellUnits, point.x / kKaisenCellUnits);
  EXPECT_EQ(ordered.y / kKaisenCellUnits, point.y / kKaisenCellUnits);
  const std::vector<std::uint8_t> orderedFrame = Frame(true, "BattleOrdered");
  EXPECT_GE(changedAlong(orderedFrame), 5);
}

TEST_F(BattleScenePixels, AFiringUnitsArrowsFlyBetweenItAndItsTarget) {
  StartStandOff();
  ASSERT_FALSE(HasFatalFailure());
  const std::vector<std::uint8_t> quiet = RunTicks(200, "BattleBeforeFiring");
  EXPECT_EQ(GetProjectileManager().ActiveArrows(), 0u);
  const std::vector<std::uint8_t> firing = RunTicks(kFiringTick - ticks_, "BattleFiring");
  ASSERT_GT(GetProjectileManager().ActiveArrows(), 0u) << "nobody fires";
  // A block of side 0 engaged across its reach, and its target of side 1.
  const CKaisenSubUnit* shooter = nullptr;
  for (auto* node = Manager().LiveUnits().Head(); node != nullptr && shooter == nullptr;
       node = node->next)
    for (const CKaisenSubUnit* s = node->payload->FirstSubUnit(); s != nullptr;
         s = CKaisenButai::NextSubUnit(s))
      if (node->payload->side == 0 && (s->flags & kSubUnitCollision) != 0 &&
          s->engagedTarget != nullptr) {
        shooter = s;
        break;
      }
  ASSERT_NE(shooter, nullptr);
  // Between the shooter and its target (clear of both), the arrows' dark trails show now
  // where the field showed none before the firing.
  const std::pair<int, int> from = PixelOf(shooter->GetWorldPosition());
  const std::pair<int, int> to =
      PixelOf(Manager().TerrainPoint(*shooter->engagedTarget->GetPosition()));
  const int sx = from.first, sy = from.second, tx = to.first, ty = to.second;
  ASSERT_GT(tx - sx, 200) << "the target stands to the right of the shooter";
  const auto darkBetween = [&](const std::vector<std::uint8_t>& pixels) {
    std::int32_t n = 0;
    for (int x = sx + 60; x < tx - 60; ++x)
      for (int y = std::max(std::min(sy, ty) - 80, 0); y < std::min(std::max(sy, ty) + 20, kHeight);
           ++y)
        n += LooksDark(PixelAt(pixels, x, y)) ? 1 : 0;
    return n;
  };
  EXPECT_EQ(darkBetween(quiet), 0);
  EXPECT_GT(darkBetween(firing), 200);
}

// ---- one battle, drawn or not

constexpr std::int32_t kDrawnTicks = 150;

class DrawnStageBattle : public BattleStageTest<160, 90> {
 protected:
  struct Fought {
    std::vector<std::vector<std::int64_t>> ticks;
    std::vector<std::uint8_t> resume;
    std::uint32_t random = 0;
    std::int32_t drawnFrames = 0;
  };

  // The stand-off fought without a view: the recording battle view and stage, the harness's
  // frames of 16 ms and its forced ticks.
  Fought FightHeadless() {
    Fought fought;
    RemoveKaisenProgramBattleView();
    {
      WarringClans clans(2, {300, 150});
      clans.World().Seiryoku(1).SetColourIndex(kRedClanColour);
      clans.World().Seiryoku(2).SetColourIndex(kBlueClanColour);
      CBattleHarness harness;
      EXPECT_TRUE(harness.DeployEngagement(clans.Engagement()));
      harness.Open();
      const CBattleHarness::Orders orders = StandOffOrders();
      const std::int32_t divisor = std::max(CKaisenScene::Get().StepDivisor(), 1);
      for (std::int32_t frame = 1; std::int32_t(fought.ticks.size()) < kDrawnTicks; ++frame) {
        Manager().UpdateSeconds(float(kFrameMs) / 1000.0f, nullptr, 0);
        if (frame % divisor != 0) continue;
        orders(std::int32_t(fought.ticks.size()));
        Manager().Tick();
        fought.ticks.push_back(battle_test::LiveUnitStates());
      }
      fought.resume = battle_test::CapturedResumeBytes();
      fought.random = GetRandomState();
    }
    GetHeadlessBattleView().Clear();
    InstallKaisenProgramBattleView();
    return fought;
  }

  // The same battle on the stage, every frame drawn by the battle camera as it circles the
  // field and flies between its nearest and its farthest zoom levels.
  Fought FightDrawn() {
    Fought fought;
    StartBattle({300, 150});
    if (HasFatalFailure()) return fought;
    orders_ = StandOffOrders();
    CKaisenCameraController& camera = *GetFieldBattleCamera();
    camera.StopMove();
    const Vector4 centre = World(Manager().LiveUnits().Head()->payload->position);
    const double nearest = camera.GetZoomLevelDistance(0);
    const double farthest = camera.GetZoomLevelDistance(camera.GetZoomLevelCount() - 1);
    std::array<bool, 2> views{};
    while (ticks_ < kDrawnTicks) {
      const std::int32_t before = ticks_;
      const double swing = 0.5 + 0.5 * std::sin(double(frames_) / 20.0);
      camera.SetTarget(centre);
      camera.SetYaw(double(frames_) / 60.0);
      camera.SetPitch(0.9);
      camera.SetDistance(nearest + (farthest - nearest) * swing);
      Frame(true);
      ++fought.drawnFrames;
      views[Manager().viewState.zoomedOut != 0 ? 1 : 0] = true;
      if (ticks_ != before) fought.ticks.push_back(battle_test::LiveUnitStates());
    }
    EXPECT_TRUE(views[0]) << "never near";
    EXPECT_TRUE(views[1]) << "never far";
    fought.resume = battle_test::CapturedResumeBytes();
    fought.random = GetRandomState();
    return fought;
  }
};

TEST_F(DrawnStageBattle, TheBattleDrawnOnTheStageWithAMovingCameraIsTheBattleFoughtHeadless) {
  const Fought headless = FightHeadless();
  const Fought drawn = FightDrawn();
  ASSERT_EQ(headless.ticks.size(), std::size_t(kDrawnTicks));
  ASSERT_EQ(drawn.ticks.size(), headless.ticks.size());
  for (std::size_t tick = 0; tick < headless.ticks.size(); ++tick)
    ASSERT_EQ(drawn.ticks[tick], headless.ticks[tick]) << "tick " << tick + 1;
  EXPECT_EQ(drawn.resume, headless.resume);
  EXPECT_EQ(drawn.random, headless.random);
}

}  // namespace battle_pixels
