// Fuzz target: the snow cell table (archive file 723) on the strategy map's terrain. The input
// is the file, read over a 64 x 64-quad terrain of 2 x 2 cells (the first four records), then
// the winter tile table built for snowed provinces as the map builds it, the tile numbers of
// the cells' province subsets pointing into 4 base tiles and 15 snow variants; the snow areas
// are marked around two bases and every cell's bit read and written.
#include <array>
#include <cstdint>
#include <vector>

#include "fixtures/gfx/device_host.h"
#include "fixtures/map/snow_cover_data.h"
#include "fixtures/map/terrain_builder.h"
#include "fuzz/targets/fuzz_device.h"
#include "fuzz/targets/fuzz_target.h"
#include "game/map/render/snow_cover_table.h"
#include "game/map/terrain/terrain_height_field.h"

namespace hzfuzz {
namespace {

constexpr std::uint32_t kSnowFuzzCells = 2;

}  // namespace

bool RunSnowCellsInput(std::span<const uint8_t> input) {
  obgl::CDX9GraphicsDevice* device = FuzzDevice();
  if (device == nullptr) return false;
  fixtures::TerrainBuilder terrain(64, 64, 32);
  std::vector<std::uint16_t> tileIds = {0, 1, 2, 3};
  TerrainDesc desc = terrain.Desc();
  desc.extra = tileIds.data();
  CTerrainHeightField field;
  if (field.Init(desc) != 1) return false;
  CSnowCoverTable table;
  table.LoadRecords(input);
  if (!table.AttachTerrain(&field)) return false;
  fixtures::SnowTileFiles source(device);
  const std::vector<std::int32_t> snowed = {0, 1, 5, 6, 200, 255};
  SnowTileContexts contexts;
  const bool built = table.BuildSnowTileTable(source, snowed, contexts);
  table.MarkSnowAreas(std::vector<std::array<float, 2>>{{20.0f, 20.0f}, {150.0f, 90.0f}});
  for (std::uint32_t x = 0; x <= kSnowFuzzCells; ++x) {
    for (std::uint32_t z = 0; z <= kSnowFuzzCells; ++z) {
      table.SetCellSnowed(x, z, !table.IsCellSnowed(x, z));
    }
  }
  table.Release();
  return built;
}

std::vector<FuzzBytes> SnowCellsSeeds() {
  const std::vector<fixtures::SnowCellEntry> cells = {
      {0, {5, 6}, {10, 11, 12}}, {1, {5, 6}, {13}}, {3, {6}, {4}}};
  return {fixtures::SnowCellTableFile(4, cells),
          fixtures::SnowCellTableFile(
              4, std::vector<fixtures::SnowCellEntry>{
                     {2, {0, 1, 5, 6}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}}})};
}

}  // namespace hzfuzz
