// The coarse levels' view of a material set: each texture set reaches the set's slot of the
// same name, shader slots and scratch areas pass through.
#include "game/map/render/terrain_material_source.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// Slots in another order than the view's table, with one it never asks for.
enum class ViewSlot : std::uint8_t {
  kBattleOverlay,
  kOther,
  kGroundTextures,
  kSeasonTexturesF,
  kSeasonTexturesE,
  kSeasonTexturesB,
  kSeasonTexturesA,
  kTileTextures,
};

struct ViewSetDouble {
  obgl::CShader* Shader(std::size_t slot) const {
    askedShader = slot;
    return nullptr;
  }
  obgl::CDX9TexContext* Texture(ViewSlot slot) const {
    askedTexture = slot;
    return nullptr;
  }
  static std::span<std::byte> MeshScratchArea(std::size_t offset, std::size_t bytes) {
    static std::byte block[64];
    if (offset + bytes > sizeof(block)) return {};
    return {block + offset, bytes};
  }
  mutable std::size_t askedShader = 0;
  mutable ViewSlot askedTexture = ViewSlot::kOther;
};

TEST(TerrainMaterialView, EachTextureSetReachesTheSlotOfItsName) {
  ViewSetDouble set;
  const TerrainMaterialView<ViewSetDouble, ViewSlot> view(set);
  const std::pair<TerrainTextureSet, ViewSlot> cases[] = {
      {TerrainTextureSet::kTileTextures, ViewSlot::kTileTextures},
      {TerrainTextureSet::kSeasonTexturesA, ViewSlot::kSeasonTexturesA},
      {TerrainTextureSet::kSeasonTexturesB, ViewSlot::kSeasonTexturesB},
      {TerrainTextureSet::kSeasonTexturesE, ViewSlot::kSeasonTexturesE},
      {TerrainTextureSet::kSeasonTexturesF, ViewSlot::kSeasonTexturesF},
      {TerrainTextureSet::kGroundTextures, ViewSlot::kGroundTextures},
      {TerrainTextureSet::kBattleOverlay, ViewSlot::kBattleOverlay},
  };
  for (auto [from, to] : cases) {
    view.TextureSet(from);
    EXPECT_EQ(set.askedTexture, to) << int(from);
  }
  view.StageShader(kTerrainCoarseShaderSlot);
  EXPECT_EQ(set.askedShader, 1u);
  EXPECT_EQ(view.MeshScratch(16, 32).size(), 32u);
  EXPECT_EQ(view.MeshScratch(16, 32).data(), ViewSetDouble::MeshScratchArea(0, 64).data() + 16);
  EXPECT_TRUE(view.MeshScratch(48, 32).empty());
}

}  // namespace
