// Fuzz target: stage terrain files ("STAG") as the strategy map (596), the second terrain (597)
// and the battle grounds (727 + 5 t) are read. The input's first byte chooses the read: even
// into a terrain of the file's own size, odd as the second terrain (into one four columns
// narrower, the leading columns dropped); the rest is the file. The loader takes a terrain of
// any size, so the target's size comes from the file's header (at most 64 cells a side, a
// larger header is read as a 64-cell target and refused as the wrong size), which keeps inputs
// small; a target smaller than one coarse square (4 x 4 cells) is none the game has. An accepted
// terrain answers ground and water heights over and around its grid at the map's and the battle's
// height scale.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "fixtures/map/stag_writer.h"
#include "fuzz/targets/fuzz_target.h"
#include "game/world/map/ground/stage_terrain_file.h"
#include "game/world/map/ground/terrain_heights.h"

namespace hzfuzz {
namespace {

constexpr std::uint32_t kStageTerrainFuzzMaxCells = 64;
constexpr std::uint32_t kStageTerrainFuzzMinCells = 4;
constexpr std::uint32_t kStageTerrainFuzzDropped = 4;

void QueryStageTerrain(const StageTerrainArrays& arrays, float cellSize, float heightScale) {
  TerrainHeightGrid grid;
  grid.cellSizeX = grid.cellSizeZ = cellSize;
  grid.cellsX = arrays.cellsX;
  grid.cellsZ = arrays.cellsZ;
  grid.heightScale = heightScale;
  grid.vertices = arrays.vertices;
  grid.water = arrays.coarse;
  const float extentX = float(arrays.cellsX) * cellSize;
  const float extentZ = float(arrays.cellsZ) * cellSize;
  for (float fx = -0.25f; fx <= 1.25f; fx += 0.0625f) {
    for (float fz = -0.25f; fz <= 1.25f; fz += 0.0625f) {
      TerrainTriangleHeight(grid, fx * extentX, fz * extentZ);
      TerrainWaterHeight(grid, fx * extentX, fz * extentZ);
    }
  }
  for (const float edge : {-std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN(), 1e30f, extentX}) {
    TerrainTriangleHeight(grid, edge, edge);
    TerrainWaterHeight(grid, edge, edge);
  }
}

FuzzBytes WithStageTerrainRead(std::uint8_t read, const std::vector<std::uint8_t>& file) {
  FuzzBytes bytes = {read};
  bytes.insert(bytes.end(), file.begin(), file.end());
  return bytes;
}

}  // namespace

bool RunStageTerrainInput(std::span<const uint8_t> input) {
  if (input.empty()) return false;
  const bool second = (input[0] & 1) != 0;
  const std::span<const uint8_t> file = input.subspan(1);
  StageTerrainHeader header;
  if (ReadStageTerrainHeader(file, &header) != StageTerrainFault::kNone) return false;
  std::uint32_t cellsX = std::min(header.cellsX, kStageTerrainFuzzMaxCells);
  const std::uint32_t cellsZ = std::min(header.cellsZ, kStageTerrainFuzzMaxCells);
  if (second) cellsX = cellsX > kStageTerrainFuzzDropped ? cellsX - kStageTerrainFuzzDropped : 0;
  // The game's terrains hold at least one 4 x 4 coarse square.
  if (cellsX < kStageTerrainFuzzMinCells || cellsZ < kStageTerrainFuzzMinCells) return false;
  StageTerrainStorage storage(cellsX, cellsZ);
  const StageTerrainArrays arrays = storage.Arrays();
  if (ReadStageTerrainFile(file, arrays, second) != StageTerrainFault::kNone) return false;
  QueryStageTerrain(arrays, 5.0f, kCampaignHeightScale);
  QueryStageTerrain(arrays, 2.5f, kBattleHeightScale);
  return true;
}

std::vector<FuzzBytes> StageTerrainSeeds() {
  std::vector<FuzzBytes> seeds;
  for (const StageTerrainFormat format :
       {StageTerrainFormat::kCoarseBlock, StageTerrainFormat::kCoarseInCells}) {
    fixtures::StagTerrain terrain(16, 12, format);
    for (std::uint32_t x = 0; x <= terrain.cellsX; ++x) {
      for (std::uint32_t z = 0; z <= terrain.cellsZ; ++z)
        terrain.Vertex(x, z).height = static_cast<std::uint8_t>(x * 7 + z * 3);
    }
    for (std::uint32_t x = 0; x < terrain.cellsX; ++x) {
      for (std::uint32_t z = 0; z < terrain.cellsZ; ++z)
        terrain.Entry(x, z) = {static_cast<std::uint8_t>(x & 3), static_cast<std::uint8_t>(z),
                               static_cast<std::uint8_t>(x + z)};
    }
    for (std::uint32_t q = 0; q < terrain.coarse.size(); ++q)
      terrain.coarse[q] = static_cast<std::uint8_t>(q % 3 == 0 ? 0 : 40 + q);
    const std::vector<std::uint8_t> file = fixtures::WriteStagFile(terrain);
    seeds.push_back(WithStageTerrainRead(0, file));
    seeds.push_back(WithStageTerrainRead(1, file));
  }
  return seeds;
}

}  // namespace hzfuzz
