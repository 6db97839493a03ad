/*
 * Turns the coarse terrain levels' requests into the material set's terms: a texture set becomes a
 * slot through a table, and a byte range becomes a view of the shared scratch block.
 */
#include "game/map/stage/renderer/stage_terrain_materials.h"

#include <array>

namespace {

// The material set's slot of each texture set, in the enum's order.
constexpr std::array<StageTextureSlot, 7> kStageTerrainTextureSlots = {
    StageTextureSlot::kTileTextures,    StageTextureSlot::kSeasonTexturesA,
    StageTextureSlot::kSeasonTexturesB, StageTextureSlot::kSeasonTexturesE,
    StageTextureSlot::kSeasonTexturesF, StageTextureSlot::kGroundTextures,
    StageTextureSlot::kBattleOverlay};

}  // namespace

obgl::CDX9TexContext* CStageTerrainMaterials::TextureSet(TerrainTextureSet set) const {
  const auto index = static_cast<std::size_t>(set);
  return index < kStageTerrainTextureSlots.size() ? set_->Texture(kStageTerrainTextureSlots[index])
                                                  : nullptr;
}

std::span<std::byte> CStageTerrainMaterials::MeshScratch(std::size_t offset,
                                                         std::size_t bytes) const {
  const std::span<std::byte> block = CStageMaterialSet::MeshScratchBlock();
  // Tested by subtraction because offset + bytes could wrap round. In a block of 100 bytes, offset
  // 60 admits up to 40; the first test keeps the difference from going below zero.
  if (offset > block.size() || bytes > block.size() - offset) return {};
  return block.subspan(offset, bytes);
}
