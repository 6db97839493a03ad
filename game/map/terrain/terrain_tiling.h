// The terrain's material tiling tables: the rectangles of the 28 ground materials in the
// 64 x 64-tile atlas with their tile sizes (one set for the campaign map, one for battle
// stages), and the process-wide texture coordinate tables the mesh builders read: atlas
// table A (4096 tiles), the 16 transition masks and atlas table B (4096 tiles) behind them.
#pragma once

#include <array>
#include <cstdint>

// A half-open rectangle: (x, z) is inside when left <= x < right and top <= z < bottom.
struct TerrainRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

struct AtlasEntry {
  float u0 = 0.0f;
  float v0 = 0.0f;
  float u1 = 0.0f;
  float v1 = 0.0f;
};

inline constexpr std::uint32_t kTerrainMaterials = 28;
inline constexpr std::uint32_t kAtlasTiles = 64 * 64;
inline constexpr std::uint32_t kMaskVariants = 16;
// A cell with no corner inside the grid shows this material.
inline constexpr std::uint32_t kFallbackMaterial = 8;
// The highest repeat an atlas table is built with.
inline constexpr std::uint32_t kMaxAtlasRepeat = 32;

struct MaterialTiling {
  std::array<TerrainRect, kTerrainMaterials> rects;
  std::array<std::int32_t, kTerrainMaterials> tileSizes;
};

const MaterialTiling& CampaignMaterialTiling();
const MaterialTiling& BattleMaterialTiling();

// The shared coordinate tables; the mask table and table B form one array.
struct TerrainAtlasTables {
  std::array<AtlasEntry, kAtlasTiles> tableA;
  std::array<AtlasEntry, kMaskVariants + kAtlasTiles> maskAndTableB;
  const AtlasEntry* Mask(std::uint32_t variant) const { return &maskAndTableB[variant]; }
  const AtlasEntry* TableB(std::uint32_t tile) const {
    return &maskAndTableB[kMaskVariants + tile];
  }
};

TerrainAtlasTables& TerrainAtlas();
