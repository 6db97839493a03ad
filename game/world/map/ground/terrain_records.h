// The records of a terrain as its stage file ("STAG") holds them and as both the simulation
// and the renderer read them: the vertex records with their height and water-cover bytes,
// the cell records, and one terrain's arrays. Grids are column-major: the vertex at column
// x, row z is x * (cellsZ + 1) + z, the cell x * cellsZ + z and the coarse (water) byte of
// the 4 x 4-cell square (qx, qz) qx * (cellsZ / 4) + qz.
#pragma once

#include <cstdint>

// One vertex record of the stage file.
struct TerrainVertex {
  std::uint8_t height = 0;  // world height = height x heightScale x 0.001
  std::uint8_t stageBytes[6] = {};
  std::uint8_t waterCover = 0;  // 0 dry .. 255 fully under water
};
static_assert(sizeof(TerrainVertex) == 8);

inline constexpr std::uint16_t kCellFlagDark = 0x20;
inline constexpr std::uint16_t kCellFlagDistrict = 0x2000;

struct TerrainCell {
  std::uint16_t flags = 0;
  std::uint16_t baseTile = 0;
  std::uint16_t layerTile[4] = {};
  std::uint8_t layerVariant[4] = {};
  std::uint8_t material = 0;
  std::uint8_t overlayCode = 0;
};

// One set's arrays: (cellsX + 1) x (cellsZ + 1) vertex records, cellsX x cellsZ cell
// records and (cellsX / 4) x (cellsZ / 4) coarse (water) bytes, all column-major.
struct StageTerrainArrays {
  std::uint32_t cellsX = 0;
  std::uint32_t cellsZ = 0;
  TerrainVertex* vertices = nullptr;
  TerrainCell* cells = nullptr;
  std::uint8_t* coarse = nullptr;
};

// Thousandths of a world unit per height step on the strategy map and on a battle ground.
inline constexpr float kCampaignHeightScale = 165.0f;
inline constexpr float kBattleHeightScale = 450.0f;
// Added to a water byte before the height scale.
inline constexpr float kTerrainWaterByteOffset = 0.075f;
