// The map's overlays drawn on the OpenGL backend over the playable world: the stage started on
// the fixture data with the synthetic map's terrain and the overlay textures, the map data
// loaded, the game view's camera over the bases, and the overlays drawn after the stage's
// frame as the game view's overlay pass does, at 1280 x 720 on the game's sRGB back buffer (a
// trail band is only a few pixels across at zoom level 3 even there). A two-point march
// of the player's clan from base node 10 to node 11 shows the own clan's trail colour along
// its projected leg; the player's base icon shows atlas cell 2's colour at its projected
// centre; at zoom level 4 an outline ribbon built from the sea's coast lies along the
// projected coast with the water inside it; the node markers over the player's castle and a
// hostile clan's castle, drawn in the stage's figure pass, show their own frames' colours, as
// do the castle-building command's refused and buildable site markers; the district change's
// blink shows the changed district's fill over its cells in its lit half and the ground in the
// dark one; a unit's route band shows its colour along the leg and its stop's marker. The
// frames are written as PNGs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "engine/shaders/shader_state_manager.h"
#include "fixtures/map/overlay_textures.h"
#include "fixtures/map/stage_fixture_data.h"
#include "fixtures/map/stage_layer_files.h"
#include "fixtures/map/synthetic_strategy_map.h"
#include "fixtures/world/map/map_data_files.h"
#include "fixtures/world/map/march_trails.h"
#include "fixtures/world/scenario_builder.h"
#include "game/core/param_table.h"
#include "game/map/overlay/base_icon_batch.h"
#include "game/map/overlay/district_area_figures.h"
#include "game/map/overlay/district_highlight.h"
#include "game/map/overlay/map_figure_list.h"
#include "game/map/overlay/map_object_marker.h"
#include "game/map/overlay/map_overlay_set.h"
#include "game/map/overlay/march_trail_layer.h"
#include "game/map/overlay/outline_ribbon_batch.h"
#include "game/map/overlay/overlay_device.h"
#include "game/map/overlay/world_march_trails.h"
#include "game/map/route/map_route_renderer.h"
#include "game/map/route/route_line.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_camera.h"
#include "game/map/view/map_projection.h"
#include "game/map/view/stage_map_view.h"
#include "game/screens/command/panels/chikujou_cmd_ctrl.h"
#include "game/screens/command/panels/domestic/henkou_cmd_ctrl.h"
#include "game/screens/command/panels/strategy/setsuei_cmd_ctrl.h"
#include "game/screens/editor/edit_kaidou_dlg.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "tests/engine/gfx/frame_projection.h"
#include "tests/engine/gfx/gl_device_test.h"
#include "tests/engine/gfx/pixel_colours.h"
#include "tests/game/map/stage/stage_map_frame_test.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace map_overlay_pixels {

constexpr uint32_t kFrameWidth = 1280;
constexpr uint32_t kFrameHeight = 720;
constexpr uint32_t kFrameClear = 0xFFFF00FFu;
// The materials the icons and the ribbons draw with: the plain textured and the plain colour
// ones.
constexpr uint32_t kRibbonRow = 1;
// The game view's pitch over the map (radians, about 53 degrees).
constexpr double kOverlayViewPitch = 0.93;
constexpr int32_t kCoastPoints = 48;

// How far a pixel is from the encoded blend of two linear colours at the nearest blend
// weight in [low, high], as the rasteriser blends vertex colours across a band.
int OverlayGradientDistance(uint32_t pixel, uint32_t a, uint32_t b, float low, float high) {
  int best = 255;
  for (float s = low; s <= high + 0.0001f; s += 0.01f) {
    uint32_t blend = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      const float c =
          float(a >> shift & 0xFF) + (float(b >> shift & 0xFF) - float(a >> shift & 0xFF)) * s;
      blend |= uint32_t(std::lround(c)) << shift;
    }
    best = std::min(best,
                    obgl::testing::PixelChannelDistance(pixel, obgl::testing::SrgbEncoded(blend)));
  }
  return best;
}

// The fixture data with the synthetic strategy map (596), the second terrain (597), the
// minimal map's road network and the overlays' textures, written once for the test program.
const owtest::TempDir& OverlayDataFolder() {
  static std::unique_ptr<owtest::TempDir> folder;
  if (folder) return *folder;
  folder = std::make_unique<owtest::TempDir>();
  fixtures::StageFixtureOptions options;
  options.extraEntries[596] = fixtures::WriteStagFile(fixtures::SyntheticStrategyTerrain());
  options.extraEntries[597] = fixtures::WriteStagFile(fixtures::SyntheticSecondTerrain());
  fixtures::AddOverlayTextureFiles(options.extraEntries);
  // The minimal map's road network, whose nodes carry the markers.
  options.extraEntries[CMapGraph::kMapDataFileId] = fixtures::MinimalMapGraph().Build();
  EXPECT_TRUE(fixtures::WriteStageFixtureData(folder->Path().string(), options));
  return *folder;
}

// The world position of a map point, in world units.
float OverlayWorldOfMap(int32_t v) { return fixtures::MapUnitsToWorld(v); }
int32_t OverlayMapOfWorld(float v) {
  return int32_t(std::lround(v * float(GetParam(ParamId::szSQUARE)) / kMapCellSize));
}

// The coast: where the shore's ground rises through the water plane, a ring around the sea
// node (radius in world units).
float CoastRadius() {
  const float rise = float(fixtures::kSyntheticSeaWaterByte - fixtures::kSyntheticSeaFloorByte) /
                     float(fixtures::kSyntheticLandByte - fixtures::kSyntheticSeaFloorByte);
  return (fixtures::kSyntheticSeaRadiusCells + fixtures::kSyntheticShoreCells * rise) *
         kFineCellSize;
}
Vector4 SeaCentre() {
  return {fixtures::SyntheticSeaCentreX() * kFineCellSize, 0.0f,
          fixtures::SyntheticSeaCentreZ() * kFineCellSize, 1.0f};
}
Vector4 CoastPoint(int32_t i, float radius) {
  const float a = 2.0f * std::numbers::pi_v<float> * float(i) / float(kCoastPoints);
  const Vector4 c = SeaCentre();
  return {c.x + radius * std::sin(a), kOutlineRibbonHeight, c.z + radius * std::cos(a), 1.0f};
}

class MapOverlayPixels : public stagetest::StageMapFrameTest {
 protected:
  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    StartStageMap(OverlayDataFolder().Path(), frameWidth_, frameHeight_);
    if (HasFatalFailure()) return;
    root_->Render().SetUpRoads();
    // The world's bases take their positions from the loaded map, as in the running game.
    previousMapView_ = SetSimMapView(&mapView_);
    mapViewInstalled_ = true;
    world_ = std::make_unique<fixtures::TestWorld>();
    fixtures::BuildPlayableWorld(*world_);
    // The network's vertices and links carry the world's bases and roads, as a scenario
    // load binds them.
    CMapGraph::GetInstance().LinkKyotens();
    CMapGraph::GetInstance().AssignRoads();

    shaders_ = StageOverlayShaders(*root_);
    trails_.Attach(root_->GetDevice(), &root_->Render(), shaders_.plainColour);
    ASSERT_EQ(registry_.Add(&trails_), 0);
    icons_.emplace(device_);
    ASSERT_EQ(registry_.Add(&*icons_), 0);
    ribbons_.emplace(device_);
    ASSERT_EQ(registry_.Add(&*ribbons_), 0);
  }
  void TearDown() override {
    DestroyMapOverlaySet();
    if (ribbons_) registry_.Remove(&*ribbons_);
    if (icons_) registry_.Remove(&*icons_);
    registry_.Remove(&trails_);
    ribbons_.reset();
    icons_.reset();
    world_.reset();
    if (mapViewInstalled_) SetSimMapView(previousMapView_);
    StageMapFrameTest::TearDown();
  }

  Vector4 NodeWorld(int32_t node) const {
    const MapPoint p = fixtures::MinimalMapNodePoint(node);
    return {OverlayWorldOfMap(p.x), 0.0f, OverlayWorldOfMap(p.y), 1.0f};
  }

  // The game view's camera over the target at the zoom level's distance, and the stage's
  // update that marks the cells it sees visible.
  void PlaceCamera(const Vector4& target, int32_t level) {
    CMapCameraController& camera = view_.controller;
    PlaceCameraAt(target, camera.GetZoomLevelDistance(level), kOverlayViewPitch);
    ASSERT_EQ(camera.GetZoomLevel(), level);
  }
  void PlaceCameraAt(const Vector4& target, float distance, double pitch) {
    CMapCameraController& camera = view_.controller;
    camera.SetTarget(target);
    camera.SetYaw(0.0);
    camera.SetDistance(distance);
    camera.SetPitch(pitch);
    ASSERT_TRUE(camera.Update(root_->GetCamera()));
    root_->SunFlare().Release();
    // Two of the game view's renderer updates after the view changed: the first brings the
    // terrain's block states to the camera, the second marks the cells it sees from them.
    for (int frame = 0; frame < 2; ++frame) {
      root_->Render().RefreshVisibility(root_->GetCamera());
      root_->Render().Update();
    }
  }

  // One frame: the stage, then the overlays in the pass's order (trails, icons, ribbons).
  std::vector<uint8_t> DrawFrame(const char* name) {
    EXPECT_TRUE(device_->BeginFrame(obgl::kClearColour | obgl::kClearDepth | obgl::kClearStencil,
                                    kFrameClear, 1.0f, 0));
    root_->RenderFrame(device_);
    StageFrameState& frame = root_->Render().FrameState();
    trails_.Draw();
    EXPECT_EQ(icons_->Draw(frame, shaders_.plainTextured), 0);
    EXPECT_EQ(ribbons_->Draw(frame, shaders_.plainColour), 0);
    std::vector<uint8_t> pixels = ReadFrame(name);
    device_->EndFrame();
    return pixels;
  }

  // One frame of the stage with the figure list drawn after it, as the game view's overlay
  // pass draws the node markers. The fixture data's plane material (slot 30) is the sky
  // backdrop's, which shows vertex colours alone; the planes take the data's textured overlay
  // material instead, as the game's textured plane material shows a marker's frame.
  std::vector<uint8_t> DrawFigureFrame(const char* name) {
    EXPECT_TRUE(device_->BeginFrame(obgl::kClearColour | obgl::kClearDepth | obgl::kClearStencil,
                                    kFrameClear, 1.0f, 0));
    root_->RenderFrame(device_);
    CMapFigureList::Instance().Draw(*device_, root_->GetShader(kFigureShapeShaderSlot),
                                    shaders_.plainTextured);
    std::vector<uint8_t> pixels = ReadFrame(name);
    device_->EndFrame();
    return pixels;
  }

  uint32_t PixelOf(const std::vector<uint8_t>& pixels, const Vector4& p) const {
    const auto [fx, fy] = Project(p);
    const int x = int(fx), y = int(fy);
    EXPECT_TRUE(x > 0 && x < int(frameWidth_) && y > 0 && y < int(frameHeight_)) << x << ", " << y;
    return PixelAt(pixels, std::clamp(x, 0, int(frameWidth_) - 1),
                   std::clamp(y, 0, int(frameHeight_) - 1));
  }
  float TerrainHeight(float x, float z) const {
    return root_->Render().MainTerrain().GetHeightAt(x, z);
  }
  // The marker figure of the frame's list nearest the point; null without one.
  static const MapFigureSlot* NearestMarker(const Vector4& at) {
    const CMapFigureList& figures = CMapFigureList::Instance();
    const MapFigureSlot* nearest = nullptr;
    float best = 1e30f;
    for (int32_t i = 0; i < figures.Count(); ++i) {
      const MapFigureSlot& slot = figures.Slot(i);
      const float dx = slot.position.x - at.x, dz = slot.position.z - at.z;
      if (slot.kind == MapFigureKind::kObjectMarker && dx * dx + dz * dz < best) {
        best = dx * dx + dz * dz;
        nearest = &slot;
      }
    }
    return nearest;
  }
  // The figure frame drawn (and written as the PNG) shows the marker texture frame's colour
  // at the marker's centre.
  void ExpectMarkerColour(const MapFigureSlot& marker, int32_t frame, const char* png) {
    const Vector4 centre = marker.position;
    const std::vector<uint8_t> pixels = DrawFigureFrame(png);
    const uint32_t want = obgl::testing::SrgbEncoded(fixtures::MarkerFrameColour(uint32_t(frame)));
    const uint32_t pixel = PixelOf(pixels, centre);
    EXPECT_LE(obgl::testing::PixelChannelDistance(pixel, want), 3)
        << std::hex << pixel << " want " << want;
  }

  // The frame's size; a fixture that probes only a few places asks for a smaller one.
  uint32_t frameWidth_ = kFrameWidth;
  uint32_t frameHeight_ = kFrameHeight;
  CRecordingMapView headlessMapView_;
  CStageMapView mapView_{headlessMapView_};
  ISimMapView* previousMapView_ = nullptr;
  bool mapViewInstalled_ = false;
  std::unique_ptr<fixtures::TestWorld> world_;
  MapOverlayShaders shaders_;
  CMarchTrailLayer trails_;
  std::optional<CBaseIconBatch> icons_;
  std::optional<COutlineRibbonBatch> ribbons_;
};

// A march of the player's clan from the base at node 10 to the fort at node 11, rebuilt from
// the world's trail table as the HUD's refresh does: along its projected leg the band shows
// the own clan's colour (route kind 0 at t = 1, through DecodeGamma22), and the ground a few
// band widths beside it does not.
TEST_F(MapOverlayPixels, AMarchTrailShowsItsClansColourAlongTheLeg) {
  const Vector4 a = NodeWorld(10), b = NodeWorld(11);
  PlaceCamera({(a.x + b.x) / 2, 0.0f, (a.z + b.z) / 2, 1.0f}, 3);
  const MapPoint points[] = {fixtures::MinimalMapNodePoint(11), fixtures::MinimalMapNodePoint(10)};
  CWorld& world = world_->World();
  ASSERT_NE(
      fixtures::WriteMarchTrail(
          world, 0, world.GetSeiryoku(fixtures::kPlayableClanPlayer)->GetDaimyou(), 0, points),
      nullptr);
  BuildWorldMarchTrails(trails_, world);
  ASSERT_EQ(trails_.TrailCount(), 1);
  ASSERT_EQ(trails_.TrailItems(0, TrailLayer::kColour, TrailList::kLeg), 1);
  const std::vector<uint8_t> pixels = DrawFrame("MapOverlayMarchTrail");

  const uint32_t want =
      obgl::testing::SrgbEncoded(TrailColour({0, TrailLayer::kColour, false, 1.0f}, false));
  const float lane = -0.3f;  // route kind 0's lane
  const float halfWidth = TrailWidthScale(&view_.controller) * 0.5f;
  for (const float f : {0.2f, 0.35f, 0.5f, 0.65f, 0.8f}) {
    const float x = a.x + (b.x - a.x) * f + lane;
    const float z = a.z + (b.z - a.z) * f + lane;
    // The band's height along the leg: from the start's lift to the mean of both ends'.
    const float h0 = TerrainHeight(a.x + lane, a.z + lane) + 1.8f;
    const float h1 =
        (TerrainHeight(a.x + lane, a.z + lane) + TerrainHeight(b.x + lane, b.z + lane)) / 2 + 1.8f;
    // The band is a few pixels across: the nearest pixel of the column within 3 of the
    // projected centre line.
    const auto [px, py] = Project({x, h0 + (h1 - h0) * f, z, 1.0f});
    ASSERT_TRUE(px > 0 && px < float(kFrameWidth) && py > 3 && py < float(kFrameHeight) - 3);
    int best = 255;
    for (int dy = -3; dy <= 3; ++dy)
      best = std::min(
          best, obgl::testing::PixelChannelDistance(PixelAt(pixels, int(px), int(py) + dy), want));
    EXPECT_LE(best, 3) << f << " at " << px << ", " << py << " want " << std::hex << want;
    // Beside the band, across the leg.
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    const float side = halfWidth * 8.0f;
    const uint32_t off = PixelOf(
        pixels, {x + dz / length * side, TerrainHeight(x, z), z - dx / length * side, 1.0f});
    EXPECT_GT(obgl::testing::PixelChannelDistance(off, want), 20) << f << ": " << std::hex << off;
  }
}

// The player's castle (base 0 at node 10) gets its icon from atlas cell 2, as the HUD's base
// display gives the own clan's bases: its projected centre shows that cell's colour.
TEST_F(MapOverlayPixels, ThePlayersBaseIconShowsAtlasCellTwo) {
  CKyoten* base = world_->World().GetKyoten(fixtures::kPlayableBases[0]);
  ASSERT_NE(base, nullptr);
  WorldPoint at;
  ASSERT_TRUE(base->GetWorldPosition(at));
  PlaceCamera({at.x, at.y, at.z, 1.0f}, 3);
  const MapScreenView screen = MakeMapScreenView(
      root_->GetCamera(), obgl::S_DX9_GD_VIEWPORT{int32_t(kFrameWidth), int32_t(kFrameHeight)});
  icons_->SetView({&view_.controller, &screen, &root_->Render()});
  ASSERT_NE(icons_->Texture(), nullptr);
  constexpr uint32_t kOwnCell = 2;
  icons_->Begin();
  icons_->MarkGroup(2);
  ASSERT_EQ(icons_->AddIcon(*base, 0.64f, kOwnCell, false), 1);
  icons_->End();
  const std::vector<uint8_t> pixels = DrawFrame("MapOverlayBaseIcon");

  // The atlas is not read as sRGB: the back buffer stores its colour encoded.
  const uint32_t want = obgl::testing::SrgbEncoded(fixtures::kIconAtlasCellColours[kOwnCell]);
  const uint32_t centre = PixelOf(pixels, {at.x, TerrainHeight(at.x, at.z), at.z, 1.0f});
  EXPECT_LE(obgl::testing::PixelChannelDistance(centre, want), 3)
      << std::hex << centre << " want " << want;
  // The icon is drawn once: the batch is empty after its draw.
  EXPECT_EQ(icons_->QuadCount(), 0u);
}

// At zoom level 4 over the sea, a ribbon through the coast's ring: its centre line, halfway
// between the row's colour on the outer edge and white on the inner one, lies along the
// projected coast; the sea's middle and the land well outside it show no ribbon.
TEST_F(MapOverlayPixels, AnOutlineRibbonLiesAlongTheProjectedCoast) {
  const Vector4 centre = SeaCentre();
  PlaceCamera(centre, 4);
  const float radius = CoastRadius();
  std::vector<MapPoint> outline;
  // Clockwise seen from above (+x after +z), so that the outer edge takes the row's colour.
  for (int32_t i = 0; i < kCoastPoints; ++i) {
    const Vector4 p = CoastPoint(i, radius);
    outline.push_back({OverlayMapOfWorld(p.x), OverlayMapOfWorld(p.z)});
  }
  ribbons_->Begin();
  ASSERT_EQ(ribbons_->AddOutline(outline, kRibbonRow), 1);
  ribbons_->End();
  const std::vector<uint8_t> pixels = DrawFrame("MapOverlayCoastRibbon");

  const uint32_t row = OutlineRibbonRowColour(kRibbonRow);
  constexpr uint32_t kWhite = 0xFFFFFFFFu;
  // Around the centre line the band shows a blend of the row's colour and white; the land
  // and the water show neither.
  const auto notRibbon = [&](uint32_t pixel) {
    return OverlayGradientDistance(pixel, row, kWhite, 0.0f, 1.0f);
  };
  for (int32_t i = 0; i < kCoastPoints; i += 6) {
    // Halfway between two outline points, on the band's centre line.
    const Vector4 p = CoastPoint(i, radius), q = CoastPoint(i + 1, radius);
    const uint32_t on =
        PixelOf(pixels, {(p.x + q.x) / 2, kOutlineRibbonHeight, (p.z + q.z) / 2, 1.0f});
    EXPECT_LE(OverlayGradientDistance(on, row, kWhite, 0.25f, 0.75f), 3)
        << i << ": " << std::hex << on;
    const Vector4 outside = CoastPoint(i, radius + 4.0f * kOutlineRibbonHalfWidth);
    const uint32_t land =
        PixelOf(pixels, {outside.x, TerrainHeight(outside.x, outside.z), outside.z, 1.0f});
    EXPECT_GT(notRibbon(land), 20) << i << ": " << std::hex << land;
  }
  const uint32_t sea =
      PixelOf(pixels, {centre.x, TerrainHeight(centre.x, centre.z), centre.z, 1.0f});
  EXPECT_GT(notRibbon(sea), 20) << std::hex << sea;
}

// The overlay set's free geometry is drawn by the stage's own passes, with no overlay pass: an
// opaque red quad of the opaque batch, a green quad of the translucent batch and a blue quad of
// the additive batch, each lying on the ground beside the player's castle, change the frame
// where they lie (their shade is the stage's geometry materials', which the recording-device
// tests of the batch pin); the ground between them is left as it was.
TEST_F(MapOverlayPixels, TheStagesPassesDrawTheOverlaySetsGeometryBatches) {
  CreateMapOverlaySet();
  CMapOverlaySet* set = GetMapOverlaySet();
  ASSERT_NE(set, nullptr);
  ASSERT_TRUE(set->IsRegistered());
  const Vector4 at = NodeWorld(10);
  PlaceCamera(at, 3);
  const auto frameOnly = [&](const char* name) {
    EXPECT_TRUE(device_->BeginFrame(obgl::kClearColour | obgl::kClearDepth | obgl::kClearStencil,
                                    kFrameClear, 1.0f, 0));
    root_->RenderFrame(device_);
    std::vector<uint8_t> pixels = ReadFrame(name);
    device_->EndFrame();
    return pixels;
  };
  const std::vector<uint8_t> before = frameOnly("MapOverlayGeometryBefore");

  // Quads of 3 x 3 world units centred at x offsets -5, 0 and +5 from a point in front of the
  // castle, just over the ground. Colours are handed in as 0xAABBGGRR.
  struct GeometryCase {
    CMapGeometryBatch& batch;
    float offset;
    uint32_t colour;
  };
  const GeometryCase cases[] = {{set->OpaqueGeometry(), -5.0f, 0xFF0000FFu},
                                {set->TranslucentGeometry(), 0.0f, 0xC000FF00u},
                                {set->AdditiveGeometry(), 5.0f, 0xFFFF0000u}};
  const float z = at.z + 6.0f;
  set->ResetGeometry(false);
  for (const GeometryCase& c : cases) {
    const float x = at.x + c.offset;
    const auto corner = [&](float dx, float dz) {
      const float h = TerrainHeight(x + dx, z + dz) + 0.3f;
      return MapGeometryVertex{{x + dx, h, z + dz}, {0.0f, 1.0f, 0.0f}, c.colour};
    };
    c.batch.AddQuad(corner(-1.5f, -1.5f), corner(1.5f, -1.5f), corner(-1.5f, 1.5f),
                    corner(1.5f, 1.5f), false);
  }
  const std::vector<uint8_t> after = frameOnly("MapOverlayGeometryBatches");
  for (const GeometryCase& c : cases) {
    const Vector4 centre{at.x + c.offset, TerrainHeight(at.x + c.offset, z) + 0.3f, z, 1.0f};
    const uint32_t was = PixelOf(before, centre), now = PixelOf(after, centre);
    EXPECT_GT(obgl::testing::PixelChannelDistance(was, now), 20)
        << c.offset << ": " << std::hex << was << " -> " << now;
  }
  const Vector4 between{at.x - 2.5f, TerrainHeight(at.x - 2.5f, z) + 0.3f, z, 1.0f};
  EXPECT_LE(obgl::testing::PixelChannelDistance(PixelOf(before, between), PixelOf(after, between)),
            2);
}

// The game view's node-marker step over the player's castle (node 10) and over the hostile
// clan's castle (node 12): each castle's marker, drawn by the figure list, shows the
// colour of the frame its class and its owner's relation choose, and the two frames differ.
TEST_F(MapOverlayPixels, NodeMarkersShowTheFramesTheirOwnersRelationsChoose) {
  CWorld& world = world_->World();
  CMapObjectMarker marker(device_);
  marker.SetView({&view_.controller, &root_->Render()});
  CMapFigureList& figures = CMapFigureList::Instance();
  // The two castles' vertices are of class 1, whose frames tell the owner's relation; the
  // program's graph is shared by the tests that follow, so the kinds go back after.
  struct CastleClass {
    CMapGraphVertex* vertex;
    uint8_t kind;
    ~CastleClass() { vertex->kind = kind; }
  };
  std::vector<std::unique_ptr<CastleClass>> castles;
  for (const uint32_t node : {10u, 12u}) {
    CMapGraphVertex* vertex = CMapGraph::GetInstance().GetNodeVertex(node);
    ASSERT_NE(vertex, nullptr) << node;
    castles.push_back(std::make_unique<CastleClass>(CastleClass{vertex, vertex->kind}));
    vertex->kind = 1;
  }
  std::vector<int32_t> frames;
  for (const int32_t node : {10, 12}) {
    const Vector4 at = NodeWorld(node);
    PlaceCamera(at, 3);
    figures.Clear();
    ASSERT_GT(DrawNodeMarkers(marker, world, nullptr), 0) << node;
    // The castle's marker is the one nearest its node.
    const MapFigureSlot* own = nullptr;
    float best = 1e30f;
    for (int32_t i = 0; i < figures.Count(); ++i) {
      const MapFigureSlot& slot = figures.Slot(i);
      const float dx = slot.position.x - at.x, dz = slot.position.z - at.z;
      if (slot.kind == MapFigureKind::kObjectMarker && dx * dx + dz * dz < best) {
        best = dx * dx + dz * dz;
        own = &slot;
      }
    }
    ASSERT_NE(own, nullptr) << node;
    const int32_t frame = marker.SelectCell(world.GetMapNode(node), {.selected = true});
    EXPECT_EQ(own->textureFrame, frame) << node;
    frames.push_back(frame);
    const Vector4 centre = own->position;
    const std::vector<uint8_t> pixels =
        DrawFigureFrame(node == 10 ? "MapOverlayOwnCastleMarker" : "MapOverlayHostileCastleMarker");
    const uint32_t want = obgl::testing::SrgbEncoded(fixtures::MarkerFrameColour(uint32_t(frame)));
    const uint32_t pixel = PixelOf(pixels, centre);
    EXPECT_LE(obgl::testing::PixelChannelDistance(pixel, want), 3)
        << node << ": " << std::hex << pixel << " want " << want;
  }
  EXPECT_NE(frames[0], frames[1]);
}

// The castle-building command's site markers: node 10 refused (style 0) and node 11 a
// buildable site (style 1), drawn in the stage's figure pass, each show the colour of its
// own frame at its projected node, and the two styles' frames differ.
TEST_F(MapOverlayPixels, CastleSiteMarkersShowRefusedAndBuildableNodesInTheirTwoFrames) {
  CWorld& world = world_->World();
  CMapObjectMarker marker(device_);
  marker.SetView({&view_.controller, &root_->Render()});
  CMapFigureList& figures = CMapFigureList::Instance();
  CMapGraphVertex* refusedSite = CMapGraph::GetInstance().GetNodeVertex(10);
  CMapGraphVertex* buildableSite = CMapGraph::GetInstance().GetNodeVertex(11);
  ASSERT_NE(refusedSite, nullptr);
  ASSERT_NE(buildableSite, nullptr);
  const std::vector<const CMapGraphElement*> refused = {refusedSite};
  GameList<CMapGraphElement*> buildable;
  buildable.push_back(buildableSite);
  struct SiteCase {
    int32_t node;
    MarkerFlags flags;
    const char* png;
  };
  const SiteCase cases[] = {{10, {}, "CastleSiteRefusedMarker"},
                            {11, {.selected = true}, "CastleSiteBuildableMarker"}};
  std::vector<int32_t> frames;
  for (const SiteCase& c : cases) {
    SCOPED_TRACE(c.node);
    const Vector4 at = NodeWorld(c.node);
    PlaceCamera(at, 3);
    figures.Clear();
    ASSERT_GT(DrawChikujouSiteMarkers(marker, refused, buildable, nullptr), 0);
    const MapFigureSlot* own = NearestMarker(at);
    ASSERT_NE(own, nullptr);
    const int32_t frame = marker.SelectCell(world.GetMapNode(c.node), c.flags);
    EXPECT_EQ(own->textureFrame, frame);
    frames.push_back(frame);
    ExpectMarkerColour(*own, frame, c.png);
  }
  EXPECT_NE(frames[0], frames[1]) << "refused and buildable sites look alike";
}

// The fortify command's key-point markers in its planning step: node 10 not clickable (plain),
// node 11 clickable (flag A) and node 12 clickable and hovered (highlighted), drawn in the
// stage's figure pass, each show the colour of its own frame at its projected node, and the
// three frames differ.
TEST_F(MapOverlayPixels, KeyPointMarkersShowPlainClickableAndHoveredPointsInTheirFrames) {
  CWorld& world = world_->World();
  CMapObjectMarker marker(device_);
  marker.SetView({&view_.controller, &root_->Render()});
  CMapFigureList& figures = CMapFigureList::Instance();
  CMapGraphVertex* clickable = CMapGraph::GetInstance().GetNodeVertex(11);
  CMapGraphVertex* hovered = CMapGraph::GetInstance().GetNodeVertex(12);
  ASSERT_NE(clickable, nullptr);
  ASSERT_NE(hovered, nullptr);
  std::vector<const CMapGraphElement*> list = {clickable, hovered};
  std::sort(list.begin(), list.end());
  struct PointCase {
    int32_t node;
    MarkerFlags flags;
    const char* png;
  };
  const PointCase cases[] = {{10, {}, "KeyPointPlainMarker"},
                             {11, {.selected = true}, "KeyPointClickableMarker"},
                             {12, {.selected = true, .highlight = true}, "KeyPointHoveredMarker"}};
  std::vector<int32_t> frames;
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.node);
    const Vector4 at = NodeWorld(c.node);
    PlaceCamera(at, 3);
    figures.Clear();
    ASSERT_GT(DrawSetsueiKeyPointMarkers(marker, list, hovered), 0);
    const MapFigureSlot* own = NearestMarker(at);
    ASSERT_NE(own, nullptr);
    const int32_t frame = marker.SelectCell(world.GetMapNode(c.node), c.flags);
    EXPECT_EQ(own->textureFrame, frame);
    frames.push_back(frame);
    ExpectMarkerColour(*own, frame, c.png);
  }
  EXPECT_NE(frames[0], frames[1]) << "plain and clickable points look alike";
  EXPECT_NE(frames[1], frames[2]) << "the hovered point is not highlighted";
}

// A unit's route from node 10 to node 11 with its stop at node 11's base, drawn as the march
// overlay draws it at zoom level 2: DrawRouteLine onto the route renderer's own trail layer,
// the stop's marker into the figure list. At the projected midpoint of the leg the band shows
// the own routes' colour (style 0 at full progress), and at the stop the marker shows its
// frame (selected, and current as the route has reached it).
TEST_F(MapOverlayPixels, ARoutesBandShowsTheTrailColourAtItsLegAndTheStopMarkerAtItsStop) {
  const Vector4 a = NodeWorld(10), b = NodeWorld(11);
  PlaceCamera({(a.x + b.x) / 2, 0.0f, (a.z + b.z) / 2, 1.0f}, 2);
  const CMapGraphElement* from = CMapGraph::GetInstance().GetNodeVertex(10);
  const CMapGraphElement* to = CMapGraph::GetInstance().GetNodeVertex(11);
  ASSERT_NE(from, nullptr);
  ASSERT_NE(to, nullptr);
  const CKyoten* stop = to->GetKyoten();
  ASSERT_NE(stop, nullptr);
  CMapObjectMarker marker(device_);
  marker.SetView({&view_.controller, &root_->Render()});
  CMapRouteRenderer routes;
  routes.Attach(root_->GetDevice(), &root_->Render(), shaders_.plainColour, &marker);
  ASSERT_EQ(registry_.Add(&routes.Layer()), 0);
  CMapFigureList& figures = CMapFigureList::Instance();
  figures.Clear();
  const std::vector<const CMapGraphElement*> nodes = {from, to};
  const std::vector<const CKyoten*> stops = {stop};
  routes.BeginFrame();
  DrawRouteLine(routes, nodes, stops, 0, 1);
  routes.EndFrame();
  ASSERT_EQ(routes.Layer().ItemCount(TrailLayer::kColour, TrailList::kLeg), 1);
  ASSERT_EQ(routes.StopMarkerCount(), 1);
  const MapFigureSlot* own = NearestMarker(b);
  ASSERT_NE(own, nullptr);
  const int32_t frame =
      marker.SelectCell(world_->World().GetMapNode(11), {.selected = true, .current = true});
  EXPECT_EQ(own->textureFrame, frame);
  const Vector4 markerCentre = own->position;

  EXPECT_TRUE(device_->BeginFrame(obgl::kClearColour | obgl::kClearDepth | obgl::kClearStencil,
                                  kFrameClear, 1.0f, 0));
  root_->RenderFrame(device_);
  routes.Draw();
  CMapFigureList::Instance().Draw(*device_, root_->GetShader(kFigureShapeShaderSlot),
                                  shaders_.plainTextured);
  const std::vector<uint8_t> pixels = ReadFrame("RouteOverlayBandAndStop");
  device_->EndFrame();

  const uint32_t band =
      obgl::testing::SrgbEncoded(TrailColour({0, TrailLayer::kColour, false, 1.0f}, false));
  const float lane = -0.3f;  // style 0's lane
  const float x = (a.x + b.x) / 2 + lane, z = (a.z + b.z) / 2 + lane;
  const float h0 = TerrainHeight(a.x + lane, a.z + lane) + 1.8f;
  const float h1 =
      (TerrainHeight(a.x + lane, a.z + lane) + TerrainHeight(b.x + lane, b.z + lane)) / 2 + 1.8f;
  const auto [px, py] = Project({x, (h0 + h1) / 2, z, 1.0f});
  ASSERT_TRUE(px > 0 && px < float(frameWidth_) && py > 3 && py < float(frameHeight_) - 3);
  int best = 255;
  for (int dy = -3; dy <= 3; ++dy)
    best = std::min(
        best, obgl::testing::PixelChannelDistance(PixelAt(pixels, int(px), int(py) + dy), band));
  EXPECT_LE(best, 3) << px << ", " << py << " want " << std::hex << band;
  const uint32_t want = obgl::testing::SrgbEncoded(fixtures::MarkerFrameColour(uint32_t(frame)));
  const uint32_t pixel = PixelOf(pixels, markerCentre);
  EXPECT_LE(obgl::testing::PixelChannelDistance(pixel, want), 3)
      << std::hex << pixel << " want " << want;
  registry_.Remove(&routes.Layer());
}

// The road edit's map panel over the two ends of the road from the player's castle (node 10)
// to the fort (node 11): a smaller frame holds both.
class RoadEditPixels : public MapOverlayPixels {
 protected:
  RoadEditPixels() {
    frameWidth_ = 640;
    frameHeight_ = 360;
  }
};

// While the roads are edited the dialog's map panel marks every node with a shown road in
// the map's figure list (the view's own node markers give way to it): the edited road's two
// end nodes each carry a marker that shows its frame's colour at its projected point.
TEST_F(RoadEditPixels, TheRoadDialogsPanelMarksTheEditedRoadsEndNodes) {
  CWorld& world = world_->World();
  CreateMapOverlaySet();
  CMapOverlaySet* set = GetMapOverlaySet();
  ASSERT_NE(set, nullptr);
  set->Marker().SetView({&view_.controller, &root_->Render()});
  CMapGraph& graph = CMapGraph::GetInstance();
  KaidouEditValues values;
  values.CollectRoads(world);
  const CKaidou* edited = nullptr;
  for (const CKaidou* road : values.Roads()) {
    const CMapGraphVertex* a = road->GetEndVertex(0);
    const CMapGraphVertex* b = road->GetEndVertex(1);
    if ((a == graph.GetNodeVertex(10) && b == graph.GetNodeVertex(11)) ||
        (a == graph.GetNodeVertex(11) && b == graph.GetNodeVertex(10)))
      edited = road;
  }
  ASSERT_NE(edited, nullptr) << "the road from node 10 to node 11 is editable";
  CEditKaidouDlg dialog;
  CEditKaidouPickPanel panel(dialog);
  CMapFigureList& figures = CMapFigureList::Instance();
  for (const int32_t node : {10, 11}) {
    SCOPED_TRACE(node);
    const Vector4 at = NodeWorld(node);
    PlaceCamera(at, 3);
    figures.Clear();
    // Only the markers over visible cells are added.
    const std::int32_t added = panel.DrawNodeMarkers();
    EXPECT_GT(added, 0);
    EXPECT_LE(added, CountMarkableNodes(world));
    EXPECT_EQ(figures.Count(), added);
    const MapFigureSlot* own = NearestMarker(at);
    ASSERT_NE(own, nullptr);
    const int32_t frame = set->Marker().SelectCell(world.GetMapNode(node), {.selected = true});
    EXPECT_EQ(own->textureFrame, frame);
    ExpectMarkerColour(*own, frame, node == 10 ? "RoadEditNodeMarkerA" : "RoadEditNodeMarkerB");
  }
}

// The district change's blink after Execute, seen in the close view of the changed district:
// the frame needs only the district's few pixels.
class DistrictChangeBlinkPixels : public MapOverlayPixels {
 protected:
  DistrictChangeBlinkPixels() {
    frameWidth_ = 480;
    frameHeight_ = 270;
  }
};

// The panel steps its blink every frame (here one each 50 ms after Execute) and shows the
// changed district in the lit style while a lit half runs; the stage's figure pass draws it.
// The blink starts with the first frame past 500 ms (550 ms), so 600 ms falls into its first
// lit half and 650 ms into the dark one: at 600 ms the district's cells show the highlight's
// fill over the ground (its colour at the fill's alpha, blended in linear light), at 650 ms
// the ground alone.
TEST_F(DistrictChangeBlinkPixels, TheChangedDistrictIsLitAt600MsAndShowsTheMapAt650Ms) {
  CKyoten* base = world_->World().GetKyoten(fixtures::kPlayableBases[0]);
  ASSERT_NE(base, nullptr);
  constexpr int32_t kChanged = 0;
  const CKukaku& district = base->District(kChanged);
  ASSERT_TRUE(district.IsValid());
  ASSERT_TRUE(district.IsBuilt());
  CMapFigureList& figures = CMapFigureList::Instance();
  figures.Clear();
  const Vector4 centre = figures.GetDistrictCentre(district);
  PlaceCameraAt(centre, henkou_panel::kFocusDistance, henkou_panel::kFocusPitch);
  CDistrictHighlight highlight(device_);
  ASSERT_TRUE(highlight.LoadTexture());

  const auto frameAt = [&](const char* name) {
    EXPECT_TRUE(device_->BeginFrame(obgl::kClearColour | obgl::kClearDepth | obgl::kClearStencil,
                                    kFrameClear, 1.0f, 0));
    root_->RenderFrame(device_);
    root_->RenderFigurePass(figures);
    std::vector<uint8_t> pixels = ReadFrame(name);
    device_->EndFrame();
    return pixels;
  };
  constexpr uint64_t kExecuted = 40'000;
  CHenkouBlink blink;
  blink.Start(kExecuted);
  std::vector<uint8_t> lit, dark;
  for (uint64_t ms = 0; ms <= 650; ms += 50) {
    if (blink.Step(kExecuted + ms))
      highlight.ShowForCommand(district, base->GetDistrictCell(kChanged, 0),
                               henkou_panel::kLitStyle);
    if (ms == 600) {
      ASSERT_TRUE(figures.HasFigures()) << "the district is not lit at 600 ms";
      lit = frameAt("DistrictChangeLitAt600Ms");
    } else if (ms == 650) {
      EXPECT_FALSE(figures.HasFigures()) << "the district is still lit at 650 ms";
      dark = frameAt("DistrictChangeDarkAt650Ms");
    } else {
      figures.Clear();  // a frame drawn without reading it
    }
  }
  ASSERT_FALSE(blink.IsDone());

  // Probes within the district, between its marker (a 3 x 3 square over the centre) and its
  // border: 0.8 of the way from the centre to each corner of its polygon.
  const DistrictPolygon polygon = MakeDistrictPolygon(district, nullptr);
  ASSERT_GE(polygon.count, 3);
  const Vector4 yellow = DistrictHighlightColours::Yellow();
  const float fillAlpha = float(kDistrictFillAlpha) / 255.0f;
  for (int32_t i = 0; i < polygon.count; ++i) {
    SCOPED_TRACE(i);
    const Vector4& corner = polygon.points[size_t(i)];
    const float x = centre.x + 0.8f * (corner.x - centre.x);
    const float z = centre.z + 0.8f * (corner.z - centre.z);
    ASSERT_TRUE(std::fabs(x - centre.x) > 1.5f || std::fabs(z - centre.z) > 1.5f);
    const Vector4 at{x, TerrainHeight(x, z) + kDistrictFillLift, z, 1.0f};
    const uint32_t ground = PixelOf(dark, at), shown = PixelOf(lit, at);
    // The fill: the fixture's shape program gives the vertex colour times the colour the list
    // hands the shader for the figure, so the fill's yellow counts twice.
    uint32_t want = 0xFF000000u;
    const float channels[3] = {yellow.z, yellow.y, yellow.x};  // blue, green, red
    for (int c = 0; c < 3; ++c) {
      const double under = obgl::testing::LinearChannel(uint8_t(ground >> (8 * c)));
      const double over = channels[c] * channels[c];
      want |= uint32_t(obgl::testing::SrgbChannel(under + (over - under) * fillAlpha)) << (8 * c);
    }
    EXPECT_LE(obgl::testing::PixelChannelDistance(shown, want), 3)
        << std::hex << shown << " want " << want << " over " << ground;
    EXPECT_GT(obgl::testing::PixelChannelDistance(shown, ground), 6)
        << std::hex << shown << " over " << ground;
  }
}

}  // namespace map_overlay_pixels
