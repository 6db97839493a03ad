// The field battle's grass over grounds that do not lie at height 0: whatever the ground's
// height, the blocks under a camera looking down on it build, near the camera, also when a
// battle ground was switched in after the field was made.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>

#include "engine/scenery/grass/grass_scene.h"
#include "fixtures/map/terrain_builder.h"
#include "fixtures/shader/grass_shader_library.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/render/map_grass_field.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/terrain/terrain_height_field.h"
#include "lib/owinsys/system/random.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace {

// World units a battle block spans along each side (2 terrain cells of 2.5).
constexpr float kGroundBlockSide = 5.0f;
// How far above the ground the camera looks down from, and the grass's reach from the eye.
constexpr float kGroundCameraHeight = 30.0f;
constexpr float kGroundGrassReach = 40.0f;

struct GroundCase {
  const char* name;
  std::uint8_t base, span;  // flat at base for a span of 0, else hills base..base + span
  std::int32_t row, column;
};
void PrintTo(const GroundCase& c, std::ostream* os) { *os << c.name; }

class MapGrassFieldGroundTest : public obgl::testing::ShaderTest,
                                public ::testing::WithParamInterface<GroundCase> {
 protected:
  void SetUp() override {
    ShaderTest::SetUp();
    if (HasFatalFailure()) return;
    const GroundCase& c = GetParam();
    if (c.span == 0)
      builder_.Flat(c.base);
    else
      builder_.Hills(c.base, c.span);
    builder_.Material({0, 0, 256, 256}, 1);
    ASSERT_EQ(terrain_.Init(builder_.Desc()), 1);
    shader_ = Make<obgl::CGrassShader>(fixtures::GrassShaderLibrary());
    ASSERT_NE(shader_, nullptr);
    sources_.device = device_;
    sources_.terrain = &terrain_;
    sources_.shader = shader_;
  }
  void TearDown() override {
    field_.Release();
    device_->UnbindAll();
    if (shader_ != nullptr) {
      shader_->ReleaseTextureArray();
      shader_->Release();
    }
    terrain_.Release();
    ShaderTest::TearDown();
  }

  // Looks down on the case's block from above its ground: some block builds, and every
  // block the scene holds lies within the grass's reach.
  void ExpectBlocksUnderTheCamera() {
    const GroundCase& c = GetParam();
    const float x = (float(c.column) + 0.5f) * kGroundBlockSide;
    const float z = (float(c.row) + 0.5f) * kGroundBlockSide;
    const float ground = terrain_.GetHeightAt(x, z);
    obgl::CCamera camera;
    camera.Setup(Vector4{x, ground + kGroundCameraHeight, z - 0.01f, 1}, Vector4{x, ground, z, 1},
                 Vector4{0, 1, 0, 0}, 0.0f, 0.9f, 1.0f, 1000.0f, 1.0f, 0.0f);
    frame_.camera = camera;
    field_.Update(frame_);

    EXPECT_GT(field_.BuiltBlocks(), 0) << "ground at " << ground;
    const obgl::grass::CScene& scene = *field_.Scene();
    for (std::uint32_t i = 0; i < scene.BlockCount(); ++i) {
      const obgl::grass::CBlock& block = *scene.Block(i);
      const float dx = (float(block.Column()) + 0.5f) * kGroundBlockSide - x;
      const float dz = (float(block.Row()) + 0.5f) * kGroundBlockSide - z;
      EXPECT_LE(std::hypot(dx, dz), kGroundGrassReach + kGroundBlockSide)
          << block.Row() << " " << block.Column();
    }
  }

  fixtures::TerrainBuilder builder_{256, 256, 32};
  CTerrainHeightField terrain_;
  obgl::CShader* shader_ = nullptr;
  MapGrassFieldSources sources_;
  StageFrameState frame_;
  CRandomStream random_{7};
  CMapGrassField field_;
};

TEST_P(MapGrassFieldGroundTest, TheBlocksUnderTheCameraBuildWhateverTheGroundsHeight) {
  ASSERT_EQ(field_.Create(CStageRender::GrassDescription(), sources_), 1);
  field_.Place(random_);
  ASSERT_GT(field_.PlacedBlocks(), 0);
  ExpectBlocksUnderTheCamera();
}

// A field battle switches its ground in, at the battle's height scale (up to some 115 units),
// after the field was made over the level strategy map.
TEST_P(MapGrassFieldGroundTest, PlacingTakesTheBattleGroundSwitchedInAfterCreation) {
  fixtures::TerrainBuilder before{256, 256, 32};
  ASSERT_TRUE(terrain_.SwitchSlot(256, 256, before.Vertices().data(), before.Cells().data(),
                                  before.WaterMap().data()));
  ASSERT_EQ(field_.Create(CStageRender::GrassDescription(), sources_), 1);
  terrain_.SetStage(TerrainStage::kBattle);
  ASSERT_TRUE(terrain_.SwitchSlot(256, 256, builder_.Vertices().data(), builder_.Cells().data(),
                                  builder_.WaterMap().data()));
  field_.Place(random_);
  ASSERT_GT(field_.PlacedBlocks(), 0);
  ExpectBlocksUnderTheCamera();
}

INSTANTIATE_TEST_SUITE_P(
    Grounds, MapGrassFieldGroundTest,
    ::testing::Values(GroundCase{"AtZero", 0, 0, 64, 64}, GroundCase{"Raised", 120, 0, 64, 64},
                      GroundCase{"High", 250, 0, 40, 90}, GroundCase{"Hills", 40, 200, 70, 50}),
    [](const ::testing::TestParamInfo<GroundCase>& info) { return std::string(info.param.name); });

}  // namespace
