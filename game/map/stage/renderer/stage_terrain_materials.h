// What the renderer's coarse terrain levels read of its material set: the shader slot, the
// texture sets by their member names and ranges of the shared mesh scratch block.
#pragma once

#include <cstddef>
#include <span>

#include "game/map/render/stage_material_set.h"
#include "game/map/render/terrain_material_source.h"

class CStageTerrainMaterials final : public ITerrainMaterialSource {
 public:
  explicit CStageTerrainMaterials(const CStageMaterialSet& set) : set_(&set) {}

  obgl::CShader* StageShader(std::size_t slot) const override { return set_->Shader(slot); }
  obgl::CDX9TexContext* TextureSet(TerrainTextureSet set) const override;
  // Empty when the range does not lie inside the block.
  std::span<std::byte> MeshScratch(std::size_t offset, std::size_t bytes) const override;

 private:
  const CStageMaterialSet* set_;
};
