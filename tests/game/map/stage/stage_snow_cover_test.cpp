// The renderer's snow cover bridge with the real material set on the recording device: a
// winter reload during a field battle only raises snowPending, and the season reload's steps
// reach the renderer's snow table.
#include "game/map/stage/renderer/stage_snow_cover.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "engine/scene/scene.h"
#include "engine/shaders/standard_shaders.h"
#include "fixtures/map/snow_cover_data.h"
#include "fixtures/map/stage_terrain_materials_data.h"
#include "fixtures/map/terrain_builder.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_env_table.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace stage_snow_cover_test {

using Slot = StageTextureSlot;

class StageSnowCoverTest : public obgl::testing::ShaderTest {
 protected:
  void SetUp() override {
    ShaderTest::SetUp();
    if (HasFatalFailure()) return;
    files_ = fixtures::StageTerrainMaterialEntries();
    scene_ = obgl::CScene::Create(device_, &heap_);
    ASSERT_NE(scene_, nullptr);
    options_.textureSizeLevels = 12;
    ASSERT_EQ(render_->MainTerrain().Init(terrain_.Desc()), 1);
    const std::vector<fixtures::SnowCellEntry> cells = {{3, {0}, {1}}};
    render_->Snow().LoadRecords(fixtures::SnowCellTableFile(4, cells));
    ASSERT_TRUE(render_->Snow().AttachTerrain(&render_->MainTerrain()));
    StageMaterialSources& s = render_->Materials().Sources();
    s.device = device_;
    s.loadFile = [this](uint32_t id, std::vector<uint8_t>& data) {
      const auto found = files_.find(id);
      if (found == files_.end()) return false;
      data = found->second;
      return true;
    };
    s.renderOptions = &options_;
    s.stateManager = manager_;
    s.shaderAllocator = &heap_;
  }
  void TearDown() override {
    render_->Materials().Release();
    render_.reset();
    if (scene_) scene_->Release();
    ResetStageEnvState();
    ShaderTest::TearDown();
  }

  fixtures::TerrainBuilder terrain_{64, 64, 32};
  std::unique_ptr<CStageRender> render_ = std::make_unique<CStageRender>();
  std::map<uint32_t, std::vector<uint8_t>> files_;
  obgl::CScene* scene_ = nullptr;
  CRenderOptions options_;
  Vector4 eye_{10.0f, 20.0f, 30.0f, 1.0f};
};

TEST_F(StageSnowCoverTest, AWinterReloadDuringAFieldBattleOnlySetsSnowPending) {
  CStageMaterialSet& set = render_->Materials();
  ASSERT_NE(set.Sources().snowCover, nullptr);
  StageEnvKey().season = 2;
  ASSERT_EQ(set.Load(scene_, &eye_), 1);
  StageEnvKey().season = 3;
  set.Sources().mapMode = 1;
  set.ReloadSeasonTextures(false);
  EXPECT_TRUE(set.SnowPending());
  EXPECT_NE(set.Texture(Slot::kTileTextures), nullptr);  // the ordinary winter tiles
  EXPECT_EQ(set.Texture(Slot::kSnowBaseTextures), nullptr);
  EXPECT_EQ(set.Texture(Slot::kSnowVariantTextures), nullptr);
  for (std::uint32_t x = 0; x < 2; ++x)
    for (std::uint32_t z = 0; z < 2; ++z) EXPECT_FALSE(render_->Snow().IsCellSnowed(x, z));

  // Back on the strategy map with no snowed province the refresh only lowers the flag.
  set.Sources().mapMode = 0;
  set.ApplyPendingSnowCover();
  EXPECT_FALSE(set.SnowPending());
  EXPECT_EQ(set.Texture(Slot::kSnowVariantTextures), nullptr);
}

TEST_F(StageSnowCoverTest, TheSeasonReloadClearsTheBitsOfAWinterWithoutSnow) {
  CStageMaterialSet& set = render_->Materials();
  StageEnvKey().season = 3;
  ASSERT_EQ(set.Load(scene_, &eye_), 1);
  // Snow left from an earlier winter: the reload snapshots and clears it, no province is
  // snowed now (no world), so the cell stays clear after its rebuild.
  render_->Snow().SetCellSnowed(1, 1, true);
  set.ReloadSeasonTextures(false);
  EXPECT_FALSE(render_->Snow().IsCellSnowed(1, 1));
  EXPECT_NE(set.Texture(Slot::kTileTextures), nullptr);
  EXPECT_EQ(set.Texture(Slot::kSnowVariantTextures), nullptr);
}

}  // namespace stage_snow_cover_test
