// The town display's district lines drawn on the OpenGL backend: the boundary between two
// districts and a district's plot line, added to the road layer by rebuilding a fixture
// town, run along their projected outlines over a flat terrain and leave the pixels a few
// steps beside them clear; a hidden district's plot line is not drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene_light_set.h"
#include "engine/shaders/map/static_illumination_shader.h"
#include "engine/shaders/shader_create.h"
#include "fixtures/gfx/texture_file_builder.h"
#include "fixtures/map/terrain_builder.h"
#include "fixtures/shader/map_shader_libraries_layers.h"
#include "fixtures/world/map/town_builder.h"
#include "fixtures/world/test_world.h"
#include "game/map/geometry/stage_access.h"
#include "game/map/layers/road_layer.h"
#include "game/map/render/map_town_display.h"
#include "game/map/scenery/scenery_instances.h"
#include "game/map/scenery/scenery_table.h"
#include "game/map/stage/models/stage_castle_model.h"
#include "game/map/terrain/terrain_height_field.h"
#include "game/world/bases/town_layout.h"
#include "tests/engine/scene/mesh_pixel_test.h"

namespace {

// Draws a rebuilt town's district lines through the road layer alone and compares the frame's
// pixels with positions worked out on the CPU. The fixture binds a town display to a road layer;
// LayOutTownWithLines fills the town layout and rebuilds the town, LookDown sets the camera,
// DrawLines reads back one frame and ExpectAlong samples it. LookDown has to come before the other
// two, since both the draw and Project use the camera it updates. The line texture has a single
// colour, so a sample is judged by colour alone.
constexpr int kTownLineFrame = 128;
constexpr std::uint32_t kTownLineTexel = 0xFFE0C040;
constexpr std::uint32_t kTownLineClear = 0xFF000000;
// The base, its castle slot and the town layout all carry this number, and the display's entry is
// looked up by it, so the places that use it have to agree.
constexpr std::uint32_t kTownLineNode = 12;
constexpr std::int32_t kTownLineCastle = 4;
// The boundary between districts 0 and 1 bends at (40, 20); the plot line of district 0
// runs across z 28. The camera looks down on (36, 26), 16 units across the frame.
const TownPointList kTownBoundary = {{30.0f, 20.0f}, {40.0f, 20.0f}, {40.0f, 32.0f}};
// Ends at x 38, two units short of the boundary's leg at x 40. At 8 pixels per unit that is 16
// pixels, so the clear samples 5 pixels beside the boundary do not touch this line.
const TownPointList kTownPlotLine = {{30.0f, 28.0f}, {38.0f, 28.0f}};
constexpr float kTownLineViewX = 36.0f;
constexpr float kTownLineViewZ = 26.0f;

struct TownLinePixel {
  int x;
  int y;
};

class TownLinePixels : public obgl::testing::MeshPixelTest {
 protected:
  void SetUp() override {
    MeshPixelTest::SetUp();
    // A skip or a fatal assertion in the base SetUp returns only from that function, so it has to
    // be tested here before the device is used.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(ResetBackBuffer(kTownLineFrame, kTownLineFrame));
    ASSERT_EQ(field_.Init(terrain_.Flat(40).Desc()), 1);
    field_.SetStage(TerrainStage::kCampaign);
    RegisterStageInstances(nullptr, &field_);
    DestroySceneryInstancePool();
    ASSERT_TRUE(CreateSceneryInstancePool());
    scratch_.resize(kStageScratchBytes);
    resources_.device = device_;
    resources_.scratch = scratch_;
    resources_.shaders[stage_shader_slot::kRoad] = MakeRoadShader();
    ASSERT_NE(resources_.shaders[stage_shader_slot::kRoad], nullptr);
    fixtures::TextureFileContent file;
    // Eight one-texel textures of the same colour: the drawn colour depends neither on which of
    // them is sampled nor on the texture coordinates.
    file.textures.assign(8, fixtures::SolidTexture(1, 1, kTownLineTexel));
    const std::vector<std::uint8_t> bytes = fixtures::BuildTextureFile(file);
    obgl::CByteArrayInputStream stream;
    ASSERT_TRUE(stream.Open(bytes.data(), 0, std::uint32_t(bytes.size())));
    resources_.roadTexture = device_->LoadTexture(stream, 0, 0x7fffffff);
    ASSERT_NE(resources_.roadTexture, nullptr);
    ASSERT_EQ(roads_.Init(64, 8, &field_, &resources_), 1);
    roads_.AssignRegions();

    table_ = std::make_unique<CSceneryTable>();
    table_->Setup({});
    castles_ = std::make_unique<CStageCastleModelPool>();
    castles_->SetAlive(kTownLineCastle, true);
    castles_->Element(kTownLineCastle).SetBaseNodeId(std::uint16_t(kTownLineNode));
    base_ = world_.PlaceKyotenAt(30, world_.Seiryoku(2), {1000, 1000});
    ASSERT_NE(base_, nullptr);
    base_->SetNodeIndex(std::int32_t(kTownLineNode));
    MapTownDisplayLinks links;
    links.instances = table_.get();
    links.castles = castles_.get();
    links.terrain = &field_;
    links.lines = &roads_;
    // The callbacks are stubs: no effect or sound starts and no base has the focus, which leaves
    // the road layer's lines as the only result to look at.
    links.effects.play = [](std::int32_t, const Matrix44&, const void*) -> CMapEffect* {
      return nullptr;
    };
    links.effects.stillPlays = [](const CMapEffect*, std::int32_t) { return false; };
    links.effects.playSound = [](std::int32_t, float, float, float) { return -1; };
    links.effects.soundPlaying = [](std::int32_t) { return false; };
    links.effects.focusBase = []() -> const CKyoten* { return nullptr; };
    links.stage.markMainViewForRefresh = []() {};
    display_.Bind(links);
  }
  // googletest calls this even after SetUp skipped or failed, so the pointers may still be null.
  // The road layer is released before the field and resources it was given, the device drops its
  // bindings before the shader and texture go, and the base class comes last because device_ and
  // manager_ are used until then.
  void TearDown() override {
    if (table_) table_->Reset();
    roads_.Release();
    if (device_) device_->UnbindAll();
    if (obgl::CShader* shader = resources_.shaders[stage_shader_slot::kRoad]) {
      shader->ReleaseTextureArray();
      shader->Release();
    }
    if (resources_.roadTexture) resources_.roadTexture->Release();
    // lights_ is a member of this fixture, so its address must not stay with the manager after the
    // test.
    if (manager_) manager_->SetLightSet(nullptr);
    DestroySceneryInstancePool();
    RegisterStageInstances(nullptr, nullptr);
    field_.Release();
    MeshPixelTest::TearDown();
  }

  // Returns null when the stream does not open, as a function with a result cannot use ASSERT_
  // macros; SetUp turns the null into a fatal failure.
  obgl::CShader* MakeRoadShader() {
    const std::vector<std::uint8_t> bytes =
        fixtures::WriteShaderLibrary(fixtures::RoadShaderLibrary());
    obgl::CByteArrayInputStream stream;
    if (!stream.Open(bytes.data(), 0, std::uint32_t(bytes.size()))) return nullptr;
    obgl::S_SHADER_CREATE_ARGS args;
    args.device = device_;
    args.allocator = &heap_;
    args.createPrograms = true;
    args.stateManager = manager_;
    return obgl::CreateShaderFromLibrary<obgl::CStaticIlluminationShader>(
        obgl::CShaderFile::Load(stream, &heap_, &heap_), args);
  }

  // Two districts with the boundary between them and district 0's plot line, the town
  // rebuilt: its lines go to the road layer.
  void LayOutTownWithLines() {
    fixtures::LayOutTown(*base_, {{2, 0}, {2, 0}}, {960, 640}, 4, 32);
    STownLayoutEntry& layout = GetTownLayouts()->Obtain(kTownLineNode);
    layout.blocks.assign(2, STownDistrictBlock{});
    // District 0 takes innerLists from 0 up to 1, its one plot line. District 1 starts at 1, the
    // end of the lists, and gets none.
    layout.blockFirstInner = {0, 1};
    layout.boundaryLists = {{1, {kTownBoundary}}};
    layout.innerLists = {kTownPlotLine};
    // Terrain cells 8 .. 20 x 4 .. 16: the lines' blocks are marked for the layer's rebuild.
    layout.cellBounds = {8, 4, 20, 16};
    // The rebuild turns the layout into polylines, so the fields above have to be set before it.
    display_.RebuildTown(*base_);
  }

  void LookDown() {
    camera_.SetOrthographic(true);
    // The view runs straight down, parallel to y, so the up vector has to be another axis, here
    // -z. Half the view is 20 * tan(atan(8 / 20)) = 8 units: 16 units over 128 pixels, or 8 pixels
    // per unit.
    camera_.Setup({kTownLineViewX, 20, kTownLineViewZ, 1}, {kTownLineViewX, 0, kTownLineViewZ, 1},
                  {0, 0, -1, 0}, 0.0f, 2.0f * std::atan(8.0f / 20.0f), 0.5f, 200.0f, 1.0f, 0.0f);
    camera_.UpdateMatrices(true, true);
    lights_.camera = &camera_;
    manager_->SetLightSet(&lights_);
    // The frame state takes the camera by value, so the matrices have to be updated before this
    // assignment.
    frame_.camera = camera_;
    frame_.lights = &lights_;
    frame_.blockClasses = blockClasses_;
  }

  std::vector<std::uint8_t> DrawLines(const std::string& name) {
    EXPECT_TRUE(
        device_->BeginFrame(obgl::kClearColour | obgl::kClearDepth, kTownLineClear, 1.0f, 0));
    device_->SetZEnable(true);
    roads_.Draw(frame_);
    std::vector<std::uint8_t> pixels = ReadFrame(name);
    device_->EndFrame();
    return pixels;
  }

  // The pixel a point of the ground projects to.
  TownLinePixel Project(float x, float z) const {
    const float world[4] = {x, field_.GetHeightAt(x, z), z, 1.0f};
    float c[4] = {};
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) c[j] += world[i] * camera_.viewProjectionMatrix.m[i][j];
    // Maps -1 .. 1 to 0 .. 128, with y turned over because pixel rows count downwards. The view
    // centre (36, 26) gives 0 on both axes and so pixel (64, 64); a point 2 units off lands 16
    // pixels away.
    return {int((c[0] / c[3] * 0.5f + 0.5f) * kTownLineFrame),
            int((0.5f - c[1] / c[3] * 0.5f) * kTownLineFrame)};
  }
  // Clamping keeps the read inside the frame, but a point projected outside it then yields a
  // border pixel instead of an error. The lines used here stay well inside.
  std::uint32_t At(const std::vector<std::uint8_t>& pixels, TownLinePixel p) const {
    return PixelAt(pixels, std::clamp(p.x, 0, kTownLineFrame - 1),
                   std::clamp(p.y, 0, kTownLineFrame - 1));
  }
  // Compares the three colour channels and ignores alpha. Each may be off by 2 for rounding, so
  // 0xE0 accepts 0xDE .. 0xE2.
  static bool IsLineColour(std::uint32_t p) {
    for (int shift : {0, 8, 16}) {
      const int d = int(p >> shift & 0xFF) - int(kTownLineTexel >> shift & 0xFF);
      if (d > 2 || d < -2) return false;
    }
    return true;
  }

  // Every sample of the line's segments (away from the ends and the bend): the line's colour
  // on the projected point, clear 5 pixels to either side across the segment.
  void ExpectAlong(const std::vector<std::uint8_t>& pixels, const TownPointList& line, bool shown) {
    for (std::size_t s = 0; s + 1 < line.size(); ++s) {
      const STownPoint a = line[s];
      const STownPoint b = line[s + 1];
      // A segment along x is horizontal in the frame and is left by moving in y; one along z is
      // left by moving in x. Five pixels are 0.625 units, so the drawn line has to reach less than
      // that from its centre.
      const bool alongX = std::abs(b.x - a.x) > std::abs(b.z - a.z);
      for (float t : {0.2f, 0.5f, 0.8f}) {
        const TownLinePixel p = Project(a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t);
        const std::uint32_t centre = At(pixels, p);
        // With shown false this only demands that the centre is not the line's colour; the side
        // samples must be the clear colour in both cases.
        EXPECT_EQ(IsLineColour(centre), shown)
            << "segment " << s << " at " << t << ": " << std::hex << centre;
        for (int off : {-5, 5}) {
          const TownLinePixel side =
              alongX ? TownLinePixel{p.x, p.y + off} : TownLinePixel{p.x + off, p.y};
          EXPECT_EQ(At(pixels, side), kTownLineClear)
              << "segment " << s << " at " << t << " off " << off;
        }
      }
    }
  }

  fixtures::TerrainBuilder terrain_{64, 64, 16};
  CTerrainHeightField field_;
  std::vector<std::byte> scratch_;
  StageLayerResources resources_;
  StageFrameState frame_;
  std::vector<std::uint8_t> blockClasses_ = std::vector<std::uint8_t>(16, 0);
  obgl::CCamera camera_;
  obgl::S_SCENE_LIGHT_SET lights_;
  CRoadLayer roads_;
  fixtures::TestWorld world_;
  std::unique_ptr<CSceneryTable> table_;
  std::unique_ptr<CStageCastleModelPool> castles_;
  CMapTownDisplay display_;
  CKyoten* base_ = nullptr;
};

TEST_F(TownLinePixels, TheBoundaryAndThePlotLineRunAlongTheirProjectedOutlines) {
  LayOutTownWithLines();
  ASSERT_EQ(display_.FindEntry(kTownLineNode)->boundaryLineIds.size(), 1u);
  LookDown();
  const std::vector<std::uint8_t> pixels = DrawLines("TownDistrictLines");
  ExpectAlong(pixels, kTownBoundary, true);
  ExpectAlong(pixels, kTownPlotLine, true);
  // Away from both lines: the clear colour.
  EXPECT_EQ(At(pixels, Project(34.0f, 24.0f)), kTownLineClear);
}

// Hiding comes after the rebuild, which creates the lines, and before the draw. The boundary is
// checked as well, so a frame with no lines at all would fail.
TEST_F(TownLinePixels, AHiddenDistrictsPlotLineIsNotDrawnItsBoundaryStays) {
  LayOutTownWithLines();
  display_.HideDistrictLines(*base_, 0);
  LookDown();
  const std::vector<std::uint8_t> pixels = DrawLines("TownDistrictLinesHidden");
  ExpectAlong(pixels, kTownBoundary, true);
  ExpectAlong(pixels, kTownPlotLine, false);
}

}  // namespace
