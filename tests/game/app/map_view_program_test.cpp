// The strategy map in the running program: after the start menu's New game (scripted clicks),
// the strategy phase shows the map behind a small map screen whose camera starts over the
// player's base, the time-running phase behind its own screen, and the simulation's map seams
// are the stage's while the program runs; the demo bases' towns stand around their castles and
// a cell the month's development grows shows its building in the next frame; the map's
// ambient sound plays its loops, its bed and the sea's loop by the coast.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "engine/scene/camera.h"
#include "fixtures/map/ambient_sound_points.h"
#include "fixtures/map/scenery_placement_writer.h"
#include "fixtures/map/synthetic_strategy_map.h"
#include "fixtures/sound/demo_sound.h"
#include "game/ai/analysis/force_estimates.h"
#include "game/ai/think/think_shared.h"
#include "game/app/app_fades.h"
#include "game/app/app_folders.h"
#include "game/army/butai.h"
#include "game/army/butai_cleanup.h"
#include "game/battle/scene/kaisen_battle_view_answers.h"
#include "game/battle/scene/kaisen_dialog_seams.h"
#include "game/battle/scene/kaisen_stage_answers.h"
#include "game/command/military/quick_sortie.h"
#include "game/command/military/sortie_dispatch.h"
#include "game/command/military/sortie_rules.h"
#include "game/core/param_table.h"
#include "game/core/sound/sound_manager.h"
#include "game/map/geometry/map_scales.h"
#include "game/map/overlay/map_figure_list.h"
#include "game/map/overlay/map_object_marker.h"
#include "game/map/overlay/map_overlay_pass.h"
#include "game/map/overlay/map_overlay_set.h"
#include "game/map/overlay/march_trail_layer.h"
#include "game/map/overlay/outline_ribbon_batch.h"
#include "game/map/render/map_ambient_sound.h"
#include "game/map/render/map_scenery_pool.h"
#include "game/map/render/map_town_display.h"
#include "game/map/render/scenery_model_library.h"
#include "game/map/render/strongpoint_markers.h"
#include "game/map/render/town_entry.h"
#include "game/map/scenery/scenery_table.h"
#include "game/map/stage/banner_strip_batch.h"
#include "game/map/stage/models/scenery_draw_entry.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/screen_base.h"
#include "game/map/view/season_change_dlg.h"
#include "game/map/view/stage_map_view.h"
#include "game/month/main_game_scene.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/screens/view/game_view_screen.h"
#include "game/screens/view/plain_map_view_screen.h"
#include "game/screens/view/progress_screen.h"
#include "game/units/presentation/display/map_object_display.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_cells.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/bases/town_layout.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object.h"
#include "game/world/map/site_history.h"
#include "game/world/turn/map_display_mode.h"
#include "game/world/turn/month_turn_services.h"
#include "game/world/world.h"
#include "lib/owinsys/system/random.h"
#include "platform/audio/driver.h"
#include "platform/audio/offline_backend.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"
#include "tests/game/core/sound/recording_sound_manager.h"

namespace app_test {
namespace {

class MapViewProgram : public StartupProgram {
 protected:
  // The view's saved camera outlives the program: without a reset, a program started after an
  // earlier one of the process would begin its first view where that one's view stopped, not
  // over the player's base.
  void SetUp() override {
    CScreenBase::ClearSavedCameraState();
    StartupProgram::SetUp();
  }
  // The demo data's map: its terrains, item files and the terrain materials of the stage
  // archive, with the start-up data's messages, the demo scenarios (which every test begins a
  // game of) and the cursor files, written once for the program suites.
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  // Main-loop frames on the manual clock (a root a scene asked for is put in place by the
  // next one), each with the sound's mixer passes of its time when a test drives them.
  void RunFrames(int count) {
    for (int frame = 0; frame < count; ++frame) {
      plat::os::AdvanceTestClockMs(16);
      app_->RunFrame(app_->GetMessageRecord());
      if (mixer_ != nullptr) mixer_->RunPasses(2);
    }
  }
  // Frames the pacing draws, as while the player looks at the map: the view's update moves
  // the stage camera, updates the renderer (and with it the ambient sound) and then places
  // the sound manager's listener.
  void RunDrawnFrames(int count) {
    for (int frame = 0; frame < count; ++frame) {
      CSceneManager::Instance().RequestRedraw();
      RunFrames(1);
    }
  }
  // The root view's camera at the world point (x, z) at the first distance of the zoom
  // level, held still until the ambient sound re-evaluates there once more: the evaluation
  // of the frame the camera arrives hears from where the listener was before, the still
  // frames' one from the listener at the camera.
  void LookWithAmbience(float x, float z, std::int32_t level) {
    CScreenBase* view = GetRootScreenBase();
    ASSERT_NE(view, nullptr);
    CMapCameraController& camera = view->OwnCamera();
    camera.SetDistance(camera.GetZoomLevelDistance(level));
    ASSERT_EQ(camera.GetZoomLevel(), level);
    camera.SetTarget(Vector4{x, 0.0f, z, 1.0f});
    RunDrawnFrames(2 + kAmbientStillFrames + 1);
    const Vector4& target = GetStageRoot()->GetCamera().target;
    // The camera's target keeps to the terrain's vertices.
    ASSERT_NEAR(target.x, x, 2.5f);
    ASSERT_NEAR(target.z, z, 2.5f);
  }
  // Frames until the root view is one of the kind and initialized (a frame the pacing draws
  // updates the widgets).
  bool RunUntilRootInitialized(std::int32_t kind, int maxFrames = 120) {
    for (int frame = 0; frame < maxFrames; ++frame) {
      const CScreenBase* view = GetRootScreenBase();
      if (view != nullptr && view->IsKindOf(kind) &&
          (view->state & widget_state::kInitialized) != 0)
        return true;
      RunFrames(1);
    }
    return false;
  }

  // Drawn frames while an army marches toward a base: its display object stays with it
  // (within the unit's formation offset) and it gets nearer the base by more than 100 map
  // units. True when the display drew it on some frame.
  bool ExpectTheDisplayFollowsTheMarch(const CButai& unit, const CKyoten& toward, int frames) {
    const MapObjectDisplay& display = GetObjectDisplay();
    const MapPoint start = unit.GetPosition();
    bool shown = false;
    for (int frame = 0; frame < frames; ++frame) {
      RunDrawnFrames(1);
      EXPECT_TRUE(unit.IsOnMap()) << "frame " << frame;
      const CButaiDisplay* object = display.Find(&unit);
      EXPECT_NE(object, nullptr) << "frame " << frame;
      if (!unit.IsOnMap() || object == nullptr) return shown;
      shown = shown || display.FindShown(&unit) != nullptr;
      const Vec2 at = MapPointToWorldXZ(CPoint{unit.GetPosition().x, unit.GetPosition().y});
      EXPECT_NEAR(object->WorldPos().x, at.x, 8.0f) << "frame " << frame;
      EXPECT_NEAR(object->WorldPos().z, at.y, 8.0f) << "frame " << frame;
    }
    const auto distance = [](MapPoint a, MapPoint b) {
      return std::hypot(double(a.x - b.x), double(a.y - b.y));
    };
    const MapPoint now = unit.GetPosition();
    EXPECT_GT(distance(start, now), 100.0) << "the army did not march";
    EXPECT_LT(distance(now, toward.GetPosition()), distance(start, toward.GetPosition()));
    return shown;
  }
  // The army enters the base: off the map, its display object gone, and the log tells it.
  void ExpectTheDisplayGoesWithTheArmyInto(CButai* unit, CKyoten* base) {
    const std::int32_t id = unit->GetIndex();
    ButaiEnterKyoten(unit, base, true, false);
    RunDrawnFrames(2);
    EXPECT_FALSE(unit->IsOnMap());
    EXPECT_EQ(GetObjectDisplay().Find(unit), nullptr);
    EXPECT_NE(Log().find("army display: unit " + std::to_string(id) + " off the map"),
              std::string::npos);
  }

  // The checks of the two tests that draw with OpenGL on EGL (defined beside their test).
  void ShowsTheMapBehindTheStrategyAndTimeRunningPhases();
  void ShowsAnArmySentOutWithItsMarchTrailAndTheNodesTheirMarkers();

  // The offline mixer the sound manager plays into, when a test drives it (null: none).
  plat::audio::OfflineBackend* mixer_ = nullptr;
};

// The player's base's map cell, and the root view's camera target in map cells.
MapCell PlayerBaseCell() {
  const CKyoten* base = GetWorld()->GetGameState()->GetPlayerKyoten();
  if (base == nullptr) return {-1, -1};
  const MapPoint p = base->GetPosition();
  return {p.x / kUnitPointsPerCell, p.y / kUnitPointsPerCell};
}

MapCell ViewTargetCell() {
  CScreenBase* view = GetRootScreenBase();
  if (view == nullptr) return {-2, -2};
  const MapCameraPoint& t = view->OwnCamera().GetTarget();
  return {std::int32_t(t.x / kMapCellSize), std::int32_t(t.z / kMapCellSize)};
}

// The frame of the strategy phase, drawn with OpenGL on EGL through the root view's stage
// step: the built map leaves drawn pixels (neither the chain's black nor the clear colour) on
// the frame.
void ExpectStageDrawn(const fixtures::FrameImage& frame) {
  CStageRoot* root = GetStageRoot();
  ASSERT_NE(root, nullptr);
  ASSERT_NE(root->Render().Built(), 0);
  std::int32_t drawn = 0;
  for (std::uint32_t y = 0; y < frame.height; y += 8)
    for (std::uint32_t x = 0; x < frame.width; x += 8) {
      const std::uint8_t* p = &frame.rgba[(std::size_t(y) * frame.width + x) * 4];
      const std::uint32_t rgb = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
      drawn += rgb != (screen_base::kMapClearColour & 0xFFFFFF) && rgb != 0;
    }
  EXPECT_GT(drawn, 0);
}

// Around the player's base (projected with the stage camera) the map itself shows: the
// pixels there are neither the clear colour, the chain's black nor the sky's colour (the
// frame's top row, which the backdrop fills).
void ExpectMapDrawnAtPlayerBase(const fixtures::FrameImage& frame) {
  const CKyoten* base = GetWorld()->GetGameState()->GetPlayerKyoten();
  ASSERT_NE(base, nullptr);
  // The stage's point of the base's cell.
  const Vector4 at = MapObjectToWorld(*base);
  std::int32_t px = 0, py = 0;
  ASSERT_TRUE(ProjectOnStageFrame({at.x, at.y, at.z, 1.0f}, frame, &px, &py, 8))
      << "the base lies before the camera, within the frame: " << px << " " << py;
  const auto rgbAt = [&](std::int32_t x, std::int32_t y) {
    const std::uint8_t* p = &frame.rgba[(std::size_t(y) * frame.width + std::size_t(x)) * 4];
    return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
  };
  const std::uint32_t sky = rgbAt(std::int32_t(frame.width) / 2, 0);
  std::int32_t map = 0;
  for (std::int32_t y = py - 8; y <= py + 8; y += 2)
    for (std::int32_t x = px - 8; x <= px + 8; x += 2) {
      const std::uint32_t rgb = rgbAt(x, y);
      map += rgb != (screen_base::kMapClearColour & 0xFFFFFF) && rgb != 0 && rgb != sky;
    }
  EXPECT_GE(map, 81 * 3 / 4) << "of 81 pixels around the base at " << px << " " << py;
}

// World units of a map position (64 units = 5 world units).
float TownWorldUnits(std::int32_t mapUnits) { return float(mapUnits) * 5.0f / 64.0f; }

// The instance the map's town display holds for the cell, null for none.
const SceneryEntry* CellBuildingOf(const CKyoten& base, std::int32_t cell) {
  CStageRender& render = GetStageRoot()->Render();
  const CKyotenTownEntry* town =
      render.TownDisplay().FindEntry(CMapTownDisplay::GetMapObjectNodeId(&base));
  if (town == nullptr || std::size_t(cell) >= town->cellInstances.size()) return nullptr;
  const std::int32_t id = town->cellInstances[std::size_t(cell)];
  return IsTownInstance(id) ? render.SceneryTable().Entry(std::uint32_t(id)) : nullptr;
}

// Every base whose castle model stands on the map has its town there: buildings of its grown
// cells' classes at the cells, and every building of the town inside the town's rectangle on
// the terrain. Answers how many towns were seen.
std::int32_t ExpectTownsAroundTheirCastles() {
  CStageRender& render = GetStageRoot()->Render();
  CMapTownDisplay& towns = render.TownDisplay();
  const CTerrainHeightField& terrain = render.MainTerrain();
  std::int32_t seen = 0;
  for (const CKyoten* base : GetWorld()->GetKyotenList()) {
    const std::uint32_t node = CMapTownDisplay::GetMapObjectNodeId(base);
    if (towns.CastleModelOf(node) < 0) continue;
    ++seen;
    const TownBounds rect = GetTownBoundsOf(base);
    const float x0 = terrain.GetOriginX() + rect[0], x1 = terrain.GetOriginX() + rect[2];
    const float z0 = terrain.GetOriginZ() + rect[1], z1 = terrain.GetOriginZ() + rect[3];
    EXPECT_LT(x0, x1) << "node " << node;
    EXPECT_LT(z0, z1) << "node " << node;
    std::int32_t grown = 0;
    for (std::int32_t cell = 0; cell < base->GetCellsInUse(); ++cell) {
      const SceneryEntry* house = CellBuildingOf(*base, cell);
      if (house == nullptr) continue;
      EXPECT_TRUE(house->IsUsed());
      EXPECT_TRUE(house->x >= x0 && house->x <= x1 && house->z >= z0 && house->z <= z1)
          << "node " << node << " cell " << cell << " at " << house->x << " " << house->z;
      const CKyotenCell& record = base->Cell(cell);
      if (!IsCellVisible(record)) continue;
      ++grown;
      EXPECT_EQ(house->kind, record.category) << "node " << node << " cell " << cell;
      EXPECT_FLOAT_EQ(house->x, TownWorldUnits(record.x));
      EXPECT_FLOAT_EQ(house->z, TownWorldUnits(record.y));
    }
    EXPECT_GT(grown, 0) << "node " << node << " shows no building of a grown cell";
  }
  return seen;
}

// What the town display may not change: every base's cells and districts, field by field.
std::vector<std::int32_t> TownRecordsOfTheWorld() {
  std::vector<std::int32_t> out;
  for (const CKyoten* base : GetWorld()->GetKyotenList()) {
    out.push_back(base->GetDistrictCount());
    for (std::int32_t c = 0; c < 4; ++c) out.push_back(base->GetCellCount(c));
    for (std::int32_t cell = 0; cell < base->GetCellsInUse(); ++cell) {
      const CKyotenCell& r = base->Cell(cell);
      out.insert(out.end(), {r.x, r.y, r.value, r.category, r.plotA, r.plotB});
    }
    for (std::int32_t d = 0; d < base->GetDistrictCount(); ++d) {
      const CKukaku& k = base->District(d);
      out.insert(out.end(), {k.outlineCount, k.firstCell, k.cellCount, k.facility.kind,
                             k.facility.state, k.facility.modelX, k.facility.modelY,
                             k.facility.modelRotation, k.specialKind, k.specialX, k.specialY,
                             k.specialRotation, k.specialShown, std::int32_t(k.flags)});
      for (std::int32_t i = 0; i < k.outlineCount; ++i)
        out.insert(out.end(), {k.outline[i].x, k.outline[i].y});
    }
  }
  return out;
}

// Every node of the demo whose works a clan has raised carries one strongpoint piece per
// level in the map's scenery pool, 0.75 out from the node and facing away from it; no other
// node carries any. Their banners tell the player's own node from the hostile clan's.
void ExpectDemoStrongpoints() {
  CStageRender& render = GetStageRoot()->Render();
  const std::map<std::int32_t, std::vector<std::int32_t>>& pieces = render.Strongpoints().Pieces();
  std::vector<std::int32_t> relations;
  for (const fixtures::PlayableWorksRow& row : fixtures::kPlayableWorks) {
    SCOPED_TRACE(row.node);
    const auto it = pieces.find(row.node);
    ASSERT_NE(it, pieces.end());
    ASSERT_EQ(std::int32_t(it->second.size()), row.level);
    const MapPoint p = GetWorld()->GetMapNode(row.node)->GetPoint();
    const Vec2 centre = MapPointToWorldXZ(CPoint(p.x, p.y));
    for (const std::int32_t slot : it->second) {
      ASSERT_GE(slot, 0);
      const CMapScenery& piece = render.SceneryPool().Element(std::uint32_t(slot));
      EXPECT_TRUE(piece.InUse());
      EXPECT_EQ(piece.kind, kStrongpointPieceKind);
      const float dx = piece.position.x - centre.x, dz = piece.position.z - centre.y;
      EXPECT_NEAR(std::hypot(dx, dz), kStrongpointPieceDistance, 1e-3f);
      EXPECT_NEAR(std::remainder(piece.yaw - std::atan2(dx, dz), 6.2831855f), 3.1415927f, 1e-3f)
          << "faces away from the node";
    }
    relations.insert(relations.end(), std::size_t(row.level),
                     row.clan == fixtures::kPlayableClanPlayer ? kStrongpointOwnerPlayer
                                                               : kStrongpointOwnerOther);
  }
  for (const auto& [node, listed] : pieces) {
    const auto id = node;
    const bool works = std::any_of(fixtures::kPlayableWorks.begin(), fixtures::kPlayableWorks.end(),
                                   [id](const auto& row) { return row.node == id; });
    EXPECT_TRUE(works || listed.empty()) << "node " << node;
  }
  CBannerStripBatch batch(nullptr);
  batch.Begin(obgl::S_CAMERA{});
  render.Strongpoints().DrawOwnerStrips(batch);
  std::vector<std::int32_t> drawn;
  for (std::int32_t s = 0; s < batch.Count(); ++s) drawn.push_back(batch.RelationOf(s));
  EXPECT_EQ(drawn, relations);
}

// The new game's map and the army sent out in its time-running month are both drawn with
// OpenGL on EGL, where the software renderer draws every frame of the start menus too: the two
// share one start of the program and one new game.
TEST_F(MapViewProgram, NewGameShowsTheMapAndAnArmySentOutItsMarchTrailAndTheNodesTheirMarkers) {
  // The smallest display the program accepts: the software renderer's cost of the many frames
  // grows with the back buffer, and the probes look only around the player's base.
  od3d_config::Instance().width = 1024;
  od3d_config::Instance().height = 576;
  Start(plat::DriverKind::kReal);
  ShowsTheMapBehindTheStrategyAndTimeRunningPhases();
  if (HasFatalFailure()) return;
  ShowsAnArmySentOutWithItsMarchTrailAndTheNodesTheirMarkers();
}

// A new game begun on the started program (drawing with OpenGL on EGL): its seams are the
// stage's, and the strategy phase and then the time-running phase show the map.
void MapViewProgram::ShowsTheMapBehindTheStrategyAndTimeRunningPhases() {
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  ASSERT_NE(device, nullptr);
  const bool drawn = device->D3DDevice()->GetBackend().Rasterizes();
  if (!drawn) gfx9::testing::FailIfEglRequired("the program fell back to the recorder");
  // The program answers the simulation's map seams from its stage.
  EXPECT_TRUE(IsStageMapViewInstalled());
  EXPECT_NE(dynamic_cast<CStageMapView*>(&GetSimMapView()), nullptr);
  EXPECT_NE(GetMapCamera(), nullptr);
  // The field battle's ground is shown on the same renderer.
  EXPECT_EQ(&GetKaisenStage(), &GetLiveKaisenStage());
  EXPECT_TRUE(AreKaisenDialogSeamsInstalled());
  EXPECT_NE(dynamic_cast<CKaisenProgramBattleView*>(&GetSimBattleView()), nullptr);
  host_->script = {"New game", "Demo Land", "", "Start the game"};
  ASSERT_TRUE(RunUntil(scene_type::kStrategy)) << Describe();
  // The view the player meets: the first phase's flight over, the phase waiting for him.
  ASSERT_TRUE(RunUntilCommandPhaseWaits());
  RunFrames(3);
  CScreenBase* view = GetRootScreenBase();
  ASSERT_NE(view, nullptr) << Describe();
  EXPECT_EQ(view->GetTypeId(), strategy_screen::kTypeId) << "the command phase's own screen";
  EXPECT_TRUE(view->IsKindOf(main_hud_screen::kTypeId)) << "the command phase shows a HUD screen";
  EXPECT_TRUE(view->IsActive());
  // The first view of the game looks at the player's own base.
  const MapCell base = PlayerBaseCell();
  const MapCell target = ViewTargetCell();
  EXPECT_LE(std::abs(base.x - target.x), 1) << base.x << " " << target.x;
  EXPECT_LE(std::abs(base.y - target.y), 1) << base.y << " " << target.y;
  // The camera-state stack reads the root view's camera.
  EXPECT_NEAR(GetMapCamera()->Read().coords[0], view->OwnCamera().GetTarget().x, 1e-3);
  if (drawn) {
    // One frame as the render body draws it: the clear, the post-effect chain's begin and the
    // root view's stage step; read back before it is presented.
    CStageRoot* root = GetStageRoot();
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(device->BeginFrame(obgl::kClearColour | obgl::kClearDepth | obgl::kClearStencil,
                                   screen_base::kMapClearColour, 1.0f, 0));
    root->BeginPostEffect(device);
    view->RenderStage();
    const ScreenSizeRecord screen = GetScreenSize();
    std::vector<std::uint8_t> bgra(std::size_t(screen.width) * std::size_t(screen.height) * 4);
    ASSERT_EQ(
        device->ReadRenderTarget(bgra.data(), std::uint32_t(bgra.size()), 0, screen.width * 4),
        bgra.size());
    device->EndFrame();
    fixtures::FrameImage frame{std::uint32_t(screen.width), std::uint32_t(screen.height), bgra};
    fixtures::BgraToRgba(frame.rgba, true);
    fixtures::WriteFramePng("strategy_phase_map_frame", frame);
    ExpectStageDrawn(frame);
    ExpectMapDrawnAtPlayerBase(frame);
  }

  // Every demo base stands on the map with its town around the castle.
  const auto bases = std::int32_t(GetWorld()->GetKyotenList().size());
  EXPECT_EQ(ExpectTownsAroundTheirCastles(), bases);
  // The display's own rebuild of every town (the map's play-begin step) draws no number from
  // the game's generator and changes no base record; the towns stand as before.
  const std::vector<std::int32_t> records = TownRecordsOfTheWorld();
  const std::uint32_t random = GetRandomState();
  ShowTownsOnDisplay();
  EXPECT_EQ(GetRandomState(), random);
  EXPECT_EQ(TownRecordsOfTheWorld(), records);
  EXPECT_EQ(ExpectTownsAroundTheirCastles(), bases);
  // The month's development of the player's base (the rule the month runs) grows an empty
  // crops cell; the next frame shows its building.
  CKyoten* home = GetWorld()->GetGameState()->GetPlayerKyoten();
  ASSERT_NE(home, nullptr);
  const std::int32_t unit = GetParam(ParamId::NAISEI_H07_SHISETSU_IKICHI);
  ASSERT_GE(home->GetDevelopmentMax(0) - home->GetDevelopment(0), 3 * unit);
  std::vector<std::int16_t> before;
  for (std::int32_t cell = 0; cell < home->GetCellsInUse(); ++cell)
    before.push_back(home->Cell(cell).value);
  AddDevelopment(3 * unit, 0, 0, home);
  std::int32_t grown = -1;
  for (std::int32_t cell = 0; cell < home->GetCellsInUse() && grown < 0; ++cell)
    if (before[std::size_t(cell)] == 0 && IsCellVisible(home->Cell(cell))) grown = cell;
  ASSERT_GE(grown, 0) << "the development grew no empty cell";
  RunFrames(1);
  const SceneryEntry* house = CellBuildingOf(*home, grown);
  ASSERT_NE(house, nullptr) << "cell " << grown;
  EXPECT_EQ(house->kind, 0);
  EXPECT_FLOAT_EQ(house->x, TownWorldUnits(home->Cell(grown).x));
  EXPECT_FLOAT_EQ(house->z, TownWorldUnits(home->Cell(grown).y));

  ASSERT_TRUE(RunUntil(scene_type::kMainGame)) << Describe();
  // The new root is initialized by the first frame the pacing draws after the load.
  ASSERT_TRUE(RunUntilRootInitialized(CProgressScreen::kTypeId));
  // The time-running screen goes on from where the strategy phase left the camera.
  const MapCell runningTarget = ViewTargetCell();
  EXPECT_LE(std::abs(runningTarget.x - target.x), 1);
  EXPECT_LE(std::abs(runningTarget.y - target.y), 1);
  // The first month's time runs with the map under the time-running screen: the frame the
  // program presents shows it (the loading scene's fade left no cover over it).
  const CMainGameScene* month = GetMainGameScene();
  ASSERT_NE(month, nullptr);
  // The month's start waits on the clock before its time runs: the clock is moved past the
  // wait at once rather than drawn through it frame by frame.
  plat::os::AdvanceTestClockMs(CMainGameScene::kStartWaitMs);
  {
    // Only the last frame, the one read back, does its pixel work.
    const ScopedPixelWork unread(false);
    for (int frame = 0; frame < 300 && month->IsStartingUp(); ++frame) RunDrawnFrames(1);
    ASSERT_FALSE(month->IsStartingUp()) << "the month's time never ran";
    RunDrawnFrames(39);
  }
  RunDrawnFrames(1);
  const CGameState& state = *GetWorld()->GetGameState();
  EXPECT_EQ(state.GetCurrentDate().month, state.GetStartDate().month) << "the first month";
  if (drawn) {
    const fixtures::FrameImage frame = ReadPresentedFrame();
    ASSERT_FALSE(frame.rgba.empty());
    fixtures::WriteFramePng("first_month_running_frame", frame);
    ExpectStageDrawn(frame);
    ExpectMapDrawnAtPlayerBase(frame);
  }
}

// The program's map stage makes the overlay set with its device objects registered and the
// stage's plain shaders in place; in the time-running view the set's march trails follow the
// world's trails every frame (none at the start of the demo game).
TEST_F(MapViewProgram, TheMapStageMakesTheOverlaySetAndTheRunningViewRefreshesItsTrails) {
  Start(plat::DriverKind::kNull);
  CMapOverlaySet* set = GetMapOverlaySet();
  ASSERT_NE(set, nullptr);
  EXPECT_TRUE(set->IsRegistered());
  EXPECT_NE(set->Shaders().plainColour, nullptr);
  EXPECT_NE(set->VertexStream(TrailLayer::kColour, TrailList::kLeg), nullptr);
  EXPECT_NE(set->Icons().Texture(), nullptr);
  EXPECT_TRUE(set->OpaqueGeometry().IsSetUp());
  host_->script = {"New game", "Demo Land", "", "Start the game"};
  ASSERT_TRUE(RunUntil(scene_type::kMainGame)) << Describe();
  ASSERT_TRUE(RunUntilRootInitialized(CProgressScreen::kTypeId));
  RunFrames(2);
  EXPECT_EQ(set->NestLevel(), 0);
  std::int32_t running = 0;
  for (std::int32_t id = 0; CMarchTrail* trail = GetWorld()->GetMarchTrail(id); ++id)
    running += trail->IsValid() && !trail->IsEnded();
  EXPECT_EQ(set->TrailCount(), running);
}

// The tree species' model slots and their variant groups.
bool IsTreeSlot(std::uint32_t slot) {
  return (slot >= 98 && slot <= 103) ||
         (slot >= kSceneryVariantSlotFirst && slot < kSceneryModelSlotCount);
}
// The placement files' tree kinds: the species 4..9 and their variant kinds 300..311.
bool IsTreeKind(std::uint32_t kind) {
  return (kind >= 4 && kind <= 9) || (kind >= 300 && kind <= 311);
}

// The library slot a queued record draws; kSceneryModelSlotCount for a record of no slot.
std::uint32_t SlotOfRecord(const CMapSceneryModelLibrary& library,
                           const S_STAGE_DRAW_RECORD& record) {
  const auto* owner = dynamic_cast<const CSceneryDrawOwner*>(record.owner);
  for (std::uint32_t s = 0; owner != nullptr && s < kSceneryModelSlotCount; ++s)
    if (library.Slot(s) == owner->Slot()) return s;
  return kSceneryModelSlotCount;
}

// In the strategy phase of a new game the stage built the program's scenery model library
// from the demo archives and its pool holds every tree of the demo's placement file; each
// stage frame as the game view runs it (its per-frame update, which brings its camera and the
// renderer up to date, then its stage step on the recording device) queues draws of the trees
// the start view shows near its eye, counted against their slots' budgets.
TEST_F(MapViewProgram, TheDemoMapsTreesAreQueuedForDrawingEveryFrame) {
  Start(plat::DriverKind::kNull);
  host_->script = {"New game", "Demo Land", "", "Start the game"};
  ASSERT_TRUE(RunUntil(scene_type::kStrategy)) << Describe();
  RunFrames(3);
  CStageRoot* root = GetStageRoot();
  ASSERT_NE(root, nullptr);
  CStageRender& render = root->Render();
  ASSERT_NE(render.Built(), 0);
  CMapSceneryModelLibrary* library = CMapSceneryModelLibrary::Get();
  ASSERT_NE(library, nullptr) << "the stage's build makes the model library";
  EXPECT_EQ(render.ModelTable(), library);
  for (const std::uint32_t slot : {98u, 103u, kSceneryVariantSlotFirst, kSceneryModelSlotCount - 1})
    EXPECT_TRUE(library->Slot(slot)->HasSource()) << slot;

  std::size_t trees = 0;
  for (const SMapSceneryRecord& record : fixtures::DemoSceneryRecords())
    trees += IsTreeKind(record.kind);
  ASSERT_GT(trees, 0u);
  std::size_t placed = 0;
  CMapSceneryPool& pool = render.SceneryPool();
  for (std::uint32_t i = 0; i < kMapSceneryCapacity; ++i)
    placed += pool.Element(i).InUse() && IsTreeKind(pool.Element(i).kind);
  EXPECT_EQ(placed, trees);

  CScreenBase* view = GetRootScreenBase();
  ASSERT_NE(view, nullptr);
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  ASSERT_NE(device, nullptr);
  // The view's camera is written to the stage again, as after a camera reset.
  view->InvalidateCamera();
  // The first frame brings the terrain's block states, which choose the scenery's cells, to
  // the camera; the next two queue the trees.
  for (int frame = 0; frame < 3; ++frame) {
    view->PostUpdate();
    ASSERT_TRUE(device->BeginFrame(obgl::kClearColour | obgl::kClearDepth | obgl::kClearStencil,
                                   screen_base::kMapClearColour, 1.0f, 0));
    root->BeginPostEffect(device);
    view->RenderStage();
    device->EndFrame();
    if (frame == 0) continue;
    const CStageDrawCoordinator& queue = pool.Queue();
    std::uint32_t queued = 0;
    std::uint32_t counted = 0;
    for (std::uint32_t r = 0; r < queue.RecordCount(); ++r)
      queued += IsTreeSlot(SlotOfRecord(*library, queue.Records()[r]));
    for (std::uint32_t s = 0; s < kSceneryModelSlotCount; ++s)
      if (IsTreeSlot(s)) counted += library->DrawCount(s);
    EXPECT_GT(queued, 0u) << "frame " << frame;
    EXPECT_EQ(counted, queued) << "frame " << frame;
  }
}

// Started on a save of "Demo Land" (taken at its first command phase), the program loads it
// through the loading scene with no input and shows the saved scene with the map behind it,
// looking at the player's base; a month turn's new season turns the map to it.
TEST_F(MapViewProgram, OnASaveTheMapShowsWithNoInputAndTurnsToTheMonthsSeason) {
  const std::filesystem::path save = SaveNewDemoLandGame();
  ASSERT_FALSE(save.empty());

  Start(plat::DriverKind::kNull, save.string());
  ASSERT_TRUE(RunUntil(scene_type::kPhaseSelect)) << Describe();
  EXPECT_TRUE(Seen(scene_type::kDataLoad)) << Describe();
  EXPECT_TRUE(host_->boxes.empty()) << Describe();
  ASSERT_TRUE(RunUntilRootInitialized(plain_map_view::kTypeId)) << Describe();
  CStageRoot* root = GetStageRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_NE(root->Render().Built(), 0);
  const MapCell base = PlayerBaseCell();
  const MapCell target = ViewTargetCell();
  EXPECT_GT(base.x, 0);
  EXPECT_LE(std::abs(base.x - target.x), 1) << base.x << " " << target.x;
  EXPECT_LE(std::abs(base.y - target.y), 1) << base.y << " " << target.y;
  // The loaded game's strongpoints stand on the map as in the new game.
  ExpectDemoStrongpoints();

  // The month turn asks the map for its season and turns it to a new one through the
  // season-change sequence (its short form, with the fade switch off).
  IMonthTurnServices& services = GetMonthTurnServices();
  EXPECT_NE(&services, &GetHeadlessMonthTurnServices());
  const std::int32_t season = StageSeason();
  EXPECT_EQ(services.GetMapSeason(), season);
  SetFadeSwitch(false);
  const std::int32_t next = (season + 1) % 4;
  // The headless recorder keeps what earlier tests of the process logged: it logs nothing more.
  const std::int32_t headlessBefore = GetHeadlessMonthTurnServices().Count("season change");
  services.ShowSeasonChange(next);
  EXPECT_EQ(StageSeason(), next);
  EXPECT_EQ(services.GetMapSeason(), next);
  EXPECT_EQ(GetHeadlessMonthTurnServices().Count("season change"), headlessBefore);
}

TEST_F(MapViewProgram, TheDemoMapShowsStrongpointsAtItsFortifiedNodes) {
  Start(plat::DriverKind::kNull);
  host_->script = {"New game", "Demo Land", "", "Start the game"};
  ASSERT_TRUE(RunUntil(scene_type::kStrategy)) << Describe();
  RunFrames(3);
  ASSERT_NE(GetStageRoot(), nullptr);
  ASSERT_NE(GetStageRoot()->Render().Built(), 0);
  ExpectDemoStrongpoints();
}

// HAZU07_BASE_DATA for one test: the sound bank lies in the data folder.
struct AmbientBaseData {
  explicit AmbientBaseData(const std::filesystem::path& folder) {
    setenv(kBaseDataEnvironment, folder.c_str(), 1);
  }
  ~AmbientBaseData() { unsetenv(kBaseDataEnvironment); }
};

TEST_F(MapViewProgram, TheMapsAmbienceHeardFromTheBaseTheCoastAndTheSea) {
  // The data folder is the base data folder too (its marker file and the sound bank).
  ASSERT_TRUE(fixtures::WriteDemoSound((root_ / "data").string()));
  std::filesystem::create_directories(root_ / "data" / "RES");
  std::ofstream(root_ / "data" / "RES" / "res_else.bin") << "marker";
  const AmbientBaseData baseData(root_ / "data");
  // The mixer runs the passes of each frame's 16 ms (two of 10 ms), so that effects end and
  // free their channels as the frames go by.
  plat::audio::InstallAudioDriver([this] {
    auto mixer = std::make_unique<plat::audio::OfflineBackend>(2);
    mixer->SetKeepOutput(false);
    mixer_ = mixer.get();
    return mixer;
  });
  Start(plat::DriverKind::kNull);
  ASSERT_NE(GetSoundManager(), nullptr) << "the program runs without its sound manager";
  sound_test::CSoundCallLog log;
  GetSoundManager()->SetCallRecorder(&log);
  host_->script = {"New game", "Demo Land", "", "Start the game"};
  // The time-running month, whose map stays in front of the player while the test looks
  // around (the demo's command phase goes on by itself).
  ASSERT_TRUE(RunUntil(scene_type::kMainGame)) << Describe();
  ASSERT_TRUE(RunUntilRootInitialized(CProgressScreen::kTypeId)) << Describe();
  // The menus' sounds end.
  RunFrames(10);
  // The demo data's points are the map's.
  const CMapAmbientSound& ambient = GetStageRoot()->Render().AmbientSound();
  ASSERT_EQ(ambient.PointsB().size(), fixtures::SyntheticAmbientPointsB().size());
  EXPECT_EQ(ambient.PointsB()[0].x, fixtures::SyntheticCoastPoint().x);
  EXPECT_EQ(ambient.PointsB()[0].z, fixtures::SyntheticCoastPoint().z);

  // Close over the player's base: the ambience on in the time-running month, the base's bed
  // and the general loop.
  const CKyoten* home = GetWorld()->GetGameState()->GetPlayerKyoten();
  ASSERT_NE(home, nullptr);
  const Vec2 at = MapPointToWorldXZ(CPoint{home->GetPosition().x, home->GetPosition().y});
  std::size_t mark = log.Mark();
  LookWithAmbience(at.x, at.y, 1);
  EXPECT_TRUE(ambient.Enabled());
  EXPECT_EQ(ambient.BedKind(), kAmbientBedBase) << log.Describe(mark);
  const std::vector<SSoundCall> beds = log.PlaysOf(51, mark);
  ASSERT_EQ(beds.size(), 1u) << log.Describe(mark);
  EXPECT_GE(beds[0].channel, 0);
  EXPECT_TRUE(IsSeHandlePlaying(ambient.GeneralChannel())) << log.Describe(mark);

  // Over the coast: list B's coast point loops where it lies, heard once the listener stands
  // at the camera, and the coast's bed takes over from the base's.
  const AmbientSoundPoint coast = fixtures::SyntheticCoastPoint();
  const Vec2 shore = ItemPointToWorldXY(coast.x, coast.z);
  mark = log.Mark();
  LookWithAmbience(shore.x, shore.y, 1);
  EXPECT_EQ(ambient.CurrentB(), 0) << log.Describe(mark);
  const std::vector<SSoundCall> coastLoops = log.PlaysOf(kAmbientListBSound, mark);
  ASSERT_FALSE(coastLoops.empty()) << log.Describe(mark);
  const SSoundCall& coastLoop = coastLoops.back();
  EXPECT_EQ(coastLoop.call, ESoundCall::kPlaySePositional);
  EXPECT_FLOAT_EQ(coastLoop.position.x, shore.x);
  EXPECT_FLOAT_EQ(coastLoop.position.z, shore.y);
  EXPECT_TRUE(coastLoop.loop);
  EXPECT_GE(coastLoop.channel, 0) << log.Describe(mark);
  EXPECT_EQ(ambient.ChannelB(), coastLoop.channel);
  EXPECT_TRUE(IsSeHandlePlaying(ambient.ChannelB()));
  EXPECT_EQ(ambient.BedKind(), kAmbientBedListB) << log.Describe(mark);
  EXPECT_EQ(log.PlaysOf(52, mark).size(), 1u) << log.Describe(mark);
  EXPECT_TRUE(IsSeHandlePlaying(ambient.GeneralChannel()));

  // Out over the sea, beyond the coast point's search radius at the nearest zoom: the coast
  // loop gives channel B to the open water's, at the hearing point.
  const float seaX = fixtures::SyntheticSeaCentreX() * 2.5f;
  const float seaZ = fixtures::SyntheticSeaCentreZ() * 2.5f;
  mark = log.Mark();
  LookWithAmbience(seaX, seaZ + 30.0f, 0);
  EXPECT_EQ(ambient.CurrentB(), -1) << log.Describe(mark);
  const std::vector<SSoundCall> coastStops = log.StopsOf(coastLoop.channel, mark);
  ASSERT_FALSE(coastStops.empty()) << log.Describe(mark);
  EXPECT_EQ(coastStops[0].fade_ms, kAmbientOffFadeMs);
  const std::vector<SSoundCall> seaLoops = log.PlaysOf(kAmbientListBSound, mark);
  ASSERT_FALSE(seaLoops.empty()) << log.Describe(mark);
  const SSoundCall& seaLoop = seaLoops.back();
  EXPECT_FLOAT_EQ(seaLoop.position.x, ambient.LastOpenWater()[0]);
  EXPECT_FLOAT_EQ(seaLoop.position.z, ambient.LastOpenWater()[2]);
  EXPECT_TRUE(seaLoop.loop);
  EXPECT_GE(seaLoop.channel, 0) << log.Describe(mark);
  EXPECT_EQ(ambient.ChannelB(), seaLoop.channel);
  EXPECT_TRUE(IsSeHandlePlaying(ambient.ChannelB()));
  EXPECT_TRUE(IsSeHandlePlaying(ambient.GeneralChannel()));

  // The run's calls, for a person to read.
  std::ofstream(std::filesystem::path(::testing::TempDir()) / "map_ambient_sound_calls.txt")
      << log.Describe();
  GetSoundManager()->SetCallRecorder(nullptr);
  Stop();
  mixer_ = nullptr;
  plat::audio::InstallAudioDriver(nullptr);
}

// The draws of one logged frame around the trail layer's streams: the draws from the layer's
// vertex streams, and the draws after the last of them.
struct TrailFrameDraws {
  std::int32_t trail = 0;
  std::int32_t after = 0;
};

TrailFrameDraws CountTrailFrameDraws(std::span<const gfx9::Call> calls, const CMapOverlaySet& set) {
  std::vector<std::uint64_t> streams;
  for (const TrailLayer layer : {TrailLayer::kOutline, TrailLayer::kColour})
    for (const TrailList list : {TrailList::kDisc, TrailList::kLeg, TrailList::kHead})
      if (const obgl::CDX9VertexStream* stream = set.VertexStream(layer, list))
        streams.push_back(stream->Buffer() != nullptr ? stream->Buffer()->Serial() : 0);
  TrailFrameDraws out;
  std::uint64_t bound = 0;
  for (const gfx9::Call& call : calls) {
    if (call.op == gfx9::Op::kSetStreamSource && call.Arg(0) == 0) bound = call.Arg(1);
    if (call.op != gfx9::Op::kDrawIndexedPrimitive && call.op != gfx9::Op::kDrawPrimitive) continue;
    if (std::find(streams.begin(), streams.end(), bound) != streams.end()) {
      ++out.trail;
      out.after = 0;
    } else if (out.trail > 0) {
      ++out.after;
    }
  }
  return out;
}

// In the time-running month an army the player sends out of the home base through the
// sortie menu gets its march trail, and the game view shows it over the stage: the overlay
// set's trail layer holds the trail's start disc in the own clan's colour, and the frame
// draws the trail and then the figure pass with the markers of the road network's nodes.
// It goes on from the time-running phase of the game a new game began.
void MapViewProgram::ShowsAnArmySentOutWithItsMarchTrailAndTheNodesTheirMarkers() {
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  ASSERT_NE(device, nullptr);
  const bool drawn = device->D3DDevice()->GetBackend().Rasterizes();
  ASSERT_TRUE(CSceneManager::Instance().GetCurrentScene() != nullptr &&
              CSceneManager::Instance().GetCurrentScene()->GetType() == scene_type::kMainGame)
      << Describe();
  RunFrames(2);
  CMapOverlaySet* set = GetMapOverlaySet();
  ASSERT_NE(set, nullptr);

  // The sortie menu's send item, at the first troop share, with the base's first resident.
  CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
  const CSystemOptions savedOptions = options;
  options.Set(kOptionSortieShare, 0);
  CKyoten* home = GetWorld()->GetGameState()->GetPlayerKyoten();
  ASSERT_NE(home, nullptr);
  // A sortie carries rice for its soldiers: the corps is given that much on top of its
  // stock, so that the stock never refuses it.
  CGundan* corps = home->GetGundan();
  ASSERT_NE(corps, nullptr);
  corps->SetSupplies(corps->GetSupplies() + home->GetSoldiers());
  SortieReason reason = SortieReason::NoBase;
  ASSERT_TRUE(CanSortie(home, &reason, GetSortieShareCode(), -1))
      << "refused for reason " << std::int32_t(reason);
  ASSERT_TRUE(IsSortieMenuItemEnabled(home, 0));
  const GameList<CBushou*>* residents = home->Residents(0);
  ASSERT_TRUE(residents != nullptr && !residents->empty());
  CBushou* commander = residents->front();
  std::vector<CBushou*> officers{commander};
  ExecuteSortieMenuItem(home, officers, 0);
  CSystemConfig::GetInstance().SetOptions(savedOptions);
  CMarchTrail* trail = nullptr;
  std::int32_t running = 0;
  std::int32_t layerIndex = -1;
  const auto findTrail = [&] {
    trail = nullptr;
    running = 0;
    layerIndex = -1;
    for (std::int32_t id = 0; CMarchTrail* t = GetWorld()->GetMarchTrail(id); ++id) {
      if (!t->IsValid() || t->IsEnded()) continue;
      if (t->GetOfficer(0) == commander) {
        trail = t;
        layerIndex = running;
      }
      ++running;
    }
  };
  findTrail();
  ASSERT_NE(trail, nullptr) << "the army got no march trail";
  EXPECT_EQ(trail->GetCount(), 1);
  EXPECT_EQ(trail->GetRelationToPlayer(), 0) << "the player's own clan";

  // With the camera over the home base, frames later the view's refresh has put the trail
  // on the layer: the unit has not moved yet, so the trail is its start disc in both
  // layers, the colour layer's in the own clan's colour.
  CScreenBase* view = GetRootScreenBase();
  ASSERT_NE(view, nullptr);
  CMapCameraController& camera = view->OwnCamera();
  camera.SetDistance(camera.GetZoomLevelDistance(2));
  const Vec2 base = MapPointToWorldXZ(CPoint{home->GetPosition().x, home->GetPosition().y});
  camera.SetTarget(Vector4{base.x, 0.0f, base.y, 1.0f});
  // The frame the camera arrives marks the visible cells from the terrain's block states of
  // the view before; the camera written to the stage again marks them from its own.
  RunDrawnFrames(2);
  view->InvalidateCamera();
  RunDrawnFrames(2);
  findTrail();
  ASSERT_NE(trail, nullptr);
  ASSERT_EQ(set->TrailCount(), running);
  for (const TrailLayer layer : {TrailLayer::kOutline, TrailLayer::kColour}) {
    EXPECT_EQ(set->TrailItems(layerIndex, layer, TrailList::kDisc), 1);
    EXPECT_EQ(set->TrailItems(layerIndex, layer, TrailList::kLeg), 0);
  }
  const std::int32_t disc = set->TrailFirst(layerIndex, TrailLayer::kColour, TrailList::kDisc);
  const obgl::CDX9VertexStream* discs = set->VertexStream(TrailLayer::kColour, TrailList::kDisc);
  ASSERT_NE(discs, nullptr);
  TrailVertex centre;
  std::memcpy(&centre,
              discs->Buffer()->Data() +
                  std::size_t(disc) * kTrailListShapes[0].vertices * sizeof(TrailVertex),
              sizeof centre);
  EXPECT_EQ(centre.colour, 0xFF000000u | TrailColour(TrailStyle{}, false));
  const Vec2 start = MapPointToWorldXZ(CPoint(trail->GetPoint(0)->x, trail->GetPoint(0)->y));
  EXPECT_NEAR(centre.position[0], start.x, 1.0f);
  EXPECT_NEAR(centre.position[2], start.y, 1.0f);

  // The markers the pass adds to the figure list: one per node on a shown road.
  CMapFigureList& figures = CMapFigureList::Instance();
  figures.Clear();
  const std::int32_t markers = DrawNodeMarkers(set->Marker(), *GetWorld(), nullptr);
  EXPECT_GT(markers, 0);
  EXPECT_EQ(figures.Count(), markers);
  figures.Clear();

  // One frame as the render body draws it, logged: the trail's draws (outline and colour
  // disc, and the outline again into depth), then the figure pass's draws of the markers,
  // which show with the map information the player switches on (the common bar's map button).
  ASSERT_NE(GetMapDisplayMode(), nullptr);
  GetMapDisplayMode()->SetOverlayOn(true);
  view->PostUpdate();
  gfx9::CallLog& log = device->D3DDevice()->Log();
  const bool logging = log.Enabled();
  log.SetEnabled(true);
  const std::size_t mark = log.Mark();
  ASSERT_TRUE(device->BeginFrame(obgl::kClearColour | obgl::kClearDepth | obgl::kClearStencil,
                                 screen_base::kMapClearColour, 1.0f, 0));
  GetStageRoot()->BeginPostEffect(device);
  view->RenderStage();
  const ScreenSizeRecord screen = GetScreenSize();
  std::vector<std::uint8_t> bgra(std::size_t(screen.width) * std::size_t(screen.height) * 4);
  if (drawn) {
    ASSERT_EQ(
        device->ReadRenderTarget(bgra.data(), std::uint32_t(bgra.size()), 0, screen.width * 4),
        bgra.size());
  }
  device->EndFrame();
  const TrailFrameDraws draws = CountTrailFrameDraws(log.CallsSince(mark), *set);
  log.SetEnabled(logging);
  if (!logging) log.Clear();
  EXPECT_GE(draws.trail, 3) << "the disc's outline, its colour and the outline into depth";
  EXPECT_GE(draws.after, markers);
  if (drawn) {
    fixtures::FrameImage frame{std::uint32_t(screen.width), std::uint32_t(screen.height), bgra};
    fixtures::BgraToRgba(frame.rgba, true);
    fixtures::WriteFramePng("running_map_march_trail_frame", frame);
    ExpectStageDrawn(frame);
  }

  // The view's map-outline ribbon, holding a ring round the home base as the HUD's outline
  // widget fills it, is drawn only once the camera is farther out than 1,186.
  auto* gameView = dynamic_cast<CGameViewScreen*>(view);
  ASSERT_NE(gameView, nullptr);
  COutlineRibbonBatch* outlines = gameView->Outlines();
  ASSERT_NE(outlines, nullptr);
  const std::int32_t r = 4 * GetParam(ParamId::szSQUARE);
  const MapPoint at{home->GetPosition().x, home->GetPosition().y};
  const MapPoint ring[] = {
      {at.x - r, at.y - r}, {at.x - r, at.y + r}, {at.x + r, at.y + r}, {at.x + r, at.y - r}};
  // The ribbon empties as it draws: the ring is put back for each logged frame.
  const auto ribbonDraws = [&](double distance) {
    camera.SetDistance(distance);
    view->InvalidateCamera();
    RunDrawnFrames(1);
    view->PostUpdate();
    outlines->Begin();
    EXPECT_EQ(outlines->AddOutline(ring, 0), 1);
    outlines->End();
    log.SetEnabled(true);
    const std::size_t from = log.Mark();
    EXPECT_TRUE(device->BeginFrame(obgl::kClearColour | obgl::kClearDepth | obgl::kClearStencil,
                                   screen_base::kMapClearColour, 1.0f, 0));
    GetStageRoot()->BeginPostEffect(device);
    view->RenderStage();
    device->EndFrame();
    const std::uint64_t ribbon = outlines->VertexStream()->Buffer()->Serial();
    std::uint64_t bound = 0;
    std::int32_t count = 0;
    for (const gfx9::Call& call : log.CallsSince(from)) {
      if (call.op == gfx9::Op::kSetStreamSource && call.Arg(0) == 0) bound = call.Arg(1);
      count += call.op == gfx9::Op::kDrawIndexedPrimitive && bound == ribbon ? 1 : 0;
    }
    log.SetEnabled(logging);
    if (!logging) log.Clear();
    return count;
  };
  EXPECT_EQ(ribbonDraws(kOutlineRibbonMinDistance - 100.0), 0);
  EXPECT_EQ(ribbonDraws(kOutlineRibbonMinDistance + 100.0), 1);
}

// In the time-running month an army sent from the player's castle toward the player's fort
// comes on the map: the unit display binds a display object to it, which stands where the
// unit stands as it marches along the road, and lets it go when the unit enters a base; the
// process log tells both. (The march to the fort takes a month: after a few game days the
// unit enters the castle it came from.)
// Kept last: it sends an army out and runs the month on.
TEST_F(MapViewProgram, AnArmyOnTheMarchIsShownUntilItEntersABase) {
  Start(plat::DriverKind::kNull);
  host_->script = {"New game", "Demo Land", "", "Start the game"};
  ASSERT_TRUE(RunUntil(scene_type::kMainGame)) << Describe();
  ASSERT_TRUE(RunUntilRootInitialized(CProgressScreen::kTypeId)) << Describe();
  RunFrames(2);
  CWorld& world = *GetWorld();
  CKyoten* home = world.GetGameState()->GetPlayerKyoten();
  ASSERT_NE(home, nullptr);
  CKyoten* fort = nullptr;
  for (CKyoten* base : world.GetKyotenList())
    if (base != home && base->GetSeiryoku() == home->GetSeiryoku()) fort = base;
  ASSERT_NE(fort, nullptr) << "the player's clan holds a second base";

  GameList<CKyoten*> sources{home};
  GameList<CButai*> raised;
  DispatchToTarget(sources, fort, 1, &raised, false, true);
  ASSERT_EQ(raised.size(), 1u);
  CButai* unit = raised.front();
  const std::int32_t id = unit->GetIndex();
  MapObjectDisplay& display = GetObjectDisplay();
  ASSERT_NE(display.Find(unit), nullptr) << "the army has no display object";
  EXPECT_NE(Log().find("army display: unit " + std::to_string(id) + " on the map"),
            std::string::npos);

  // The month runs on: the unit marches along the road toward the fort, its display object
  // with it, and goes with it into its castle.
  ExpectTheDisplayFollowsTheMarch(*unit, *fort, 300);
  ExpectTheDisplayGoesWithTheArmyInto(unit, home);
}

// A computer clan's army comes on the map in the time-running month as the player's does:
// the allied clan's capture sortie from its castle against the hostile clan's fort binds a
// display object to the army, which is drawn (another clan's unit on a shown road) and
// marches with it along the road, and goes when the unit enters its castle again; the
// process log tells both. The demo's computer clans rest from capture planning for the
// first months of a new game, so the test raises the army at once as the capture module
// does, with rice for its soldiers.
// Kept last: it sends an army out and runs the month on.
TEST_F(MapViewProgram, AComputerClansArmyIsShownOnTheMarchUntilItEntersItsCastle) {
  Start(plat::DriverKind::kNull);
  host_->script = {"New game", "Demo Land", "", "Start the game"};
  ASSERT_TRUE(RunUntil(scene_type::kMainGame)) << Describe();
  ASSERT_TRUE(RunUntilRootInitialized(CProgressScreen::kTypeId)) << Describe();
  RunFrames(2);
  CWorld& world = *GetWorld();
  CKyoten* castle = nullptr;
  CKyoten* target = nullptr;
  for (CKyoten* base : world.GetKyotenList()) {
    const std::int32_t clan = base->GetSeiryoku()->GetIndex();
    if (clan == fixtures::kPlayableClanPact) castle = base;
    // The hostile clan's fort: the last of its bases.
    if (clan == fixtures::kPlayableClanHostile) target = base;
  }
  ASSERT_NE(castle, nullptr) << "the allied clan holds a castle";
  ASSERT_NE(target, nullptr) << "the hostile clan holds a fort";
  CGundan* corps = castle->GetGundan();
  ASSERT_NE(corps, nullptr);
  ASSERT_FALSE(corps->IsPlayerClan());
  corps->SetSupplies(corps->GetSupplies() + castle->GetSoldiers());
  CEntityRef goal;
  goal.SetKyoten(target);
  CButai* unit = RaiseThinkUnit(corps, castle, ChooseCaptureOfficers(castle),
                                CalcKyotenSortieTroops(castle, target, 3), goal);
  ASSERT_NE(unit, nullptr);
  unit->SetGoal(goal);
  SetOperation(unit, kOpCapture);
  ChangeAiState(unit, kAiState8, 0);
  const std::int32_t id = unit->GetIndex();
  MapObjectDisplay& display = GetObjectDisplay();
  ASSERT_NE(display.Find(unit), nullptr) << "the army has no display object";
  EXPECT_NE(Log().find("army display: unit " + std::to_string(id) + " on the map"),
            std::string::npos);

  // With the camera over the castle the army is drawn, and it marches with its unit.
  CScreenBase* view = GetRootScreenBase();
  ASSERT_NE(view, nullptr);
  CMapCameraController& camera = view->OwnCamera();
  camera.SetDistance(camera.GetZoomLevelDistance(2));
  const Vec2 at = MapPointToWorldXZ(CPoint{castle->GetPosition().x, castle->GetPosition().y});
  camera.SetTarget(Vector4{at.x, 0.0f, at.y, 1.0f});
  EXPECT_TRUE(ExpectTheDisplayFollowsTheMarch(*unit, *target, 400)) << "the army was never drawn";
  ExpectTheDisplayGoesWithTheArmyInto(unit, castle);
}

}  // namespace
}  // namespace app_test

namespace app_test {
namespace {

// The mouse wheel zooms the map of the time-running screen a level a notch, toward the
// user out and away from the user in, as the window delivers it (the wheel keeps the position
// of the last mouse move).
TEST_F(MapViewProgram, TheWheelZoomsTheTimeRunningMapALevelANotch) {
  Start(plat::DriverKind::kNull);
  host_->script = {"New game", "Demo Land", "", "Start the game"};
  ASSERT_TRUE(RunUntil(scene_type::kMainGame)) << Describe();
  ASSERT_TRUE(RunUntilRootInitialized(CProgressScreen::kTypeId));
  RunDrawnFrames(5);
  CScreenBase* view = GetRootScreenBase();
  ASSERT_NE(view, nullptr);
  CMapCameraController& camera = view->OwnCamera();
  void* window = app_->GetWindow();
  win::PostMessage(window, win::WM_MOUSEMOVE, 0, win::LPARAM((360u << 16) | 640u));
  const auto wheel = [&](std::int16_t delta) {
    win::PostMessage(window, win::WM_MOUSEWHEEL,
                     win::WPARAM(std::uint32_t(std::uint16_t(delta)) << 16), 0);
    // The step's move takes 500 ms of the clock: the clock is moved over it at once rather
    // than drawn through it frame by frame (the frame after takes the move's end).
    RunDrawnFrames(1);
    plat::os::AdvanceTestClockMs(500);
    RunDrawnFrames(2);
  };
  const std::int32_t level = camera.GetZoomLevel();
  ASSERT_GE(level, 1);
  ASSERT_LT(level, 4);
  wheel(-120);
  EXPECT_EQ(camera.GetZoomLevel(), level + 1);
  EXPECT_FLOAT_EQ(float(camera.GetDistance()), camera.GetZoomLevelDistance(level + 1));
  wheel(120);
  wheel(120);
  EXPECT_EQ(camera.GetZoomLevel(), level - 1);
  EXPECT_FLOAT_EQ(float(camera.GetDistance()), camera.GetZoomLevelDistance(level - 1));
}

}  // namespace
}  // namespace app_test
