// What the terrain's coarse levels (the reduced-detail cells and the cell sheet) read of the
// stage material set: a shader slot, the texture sets they bind into their own texture
// contexts, and the shared mesh scratch block they stage vertex and index data in. The
// renderer answers through its view of the material set (CStageTerrainMaterials); tests
// answer with a double of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace obgl {
class CDX9TexContext;
class CShader;
}  // namespace obgl

// The material set's texture sets by their member names, in the order of the view's table.
enum class TerrainTextureSet : std::uint8_t {
  kTileTextures,     // per-cell colour textures of the main terrain
  kSeasonTexturesA,  // the main terrain's sheet colour
  kSeasonTexturesB,  // texture 0: the colour of a cell whose texture id is 0
  kSeasonTexturesE,  // per-cell colour textures of the second terrain
  kSeasonTexturesF,  // the second terrain's sheet colour
  kGroundTextures,   // textures 1 and 3 go to slots 1 and 3 of every terrain context
  kBattleOverlay,    // per-cell colour textures of a field battle, by cell number
};

// Which terrain an object meshes: the main map terrain or the second terrain beside it.
enum class TerrainRole : std::uint8_t { kMain, kSecond };

// The shader slot both coarse levels draw with (static illumination).
inline constexpr std::size_t kTerrainCoarseShaderSlot = 1;

class ITerrainMaterialSource {
 public:
  virtual ~ITerrainMaterialSource() = default;
  // Null for an empty slot.
  virtual obgl::CShader* StageShader(std::size_t slot) const = 0;
  // Null while the set is not loaded.
  virtual obgl::CDX9TexContext* TextureSet(TerrainTextureSet set) const = 0;
  // bytes bytes of the shared mesh scratch block from offset on; empty when the range does
  // not lie inside the block.
  virtual std::span<std::byte> MeshScratch(std::size_t offset, std::size_t bytes) const = 0;
};
