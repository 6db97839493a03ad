// Fuzz target: the snow cell table (archive file 723) on the strategy map's terrain. The input
// is the file, read over a 64 x 64-quad terrain of 2 x 2 cells (the first four records), then
// the winter tile table built for snowed provinces as the map builds it, the tile numbers of
// the cells' province subsets pointing into 4 base tiles and 15 snow variants; the snow areas
// are marked around two bases and every cell's bit read and written.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/gfx/graphics_device.h"
#include "engine/gfx/texture.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/gfx/texture_file_builder.h"
#include "fixtures/map/snow_cover_data.h"
#include "fixtures/map/terrain_builder.h"
#include "fuzz/targets/fuzz_device.h"
#include "fuzz/targets/fuzz_target.h"
#include "game/map/render/snow_cover_table.h"
#include "game/map/terrain/terrain_height_field.h"

namespace hzfuzz {
namespace {

constexpr std::uint32_t kSnowFuzzBaseTiles = 4;
constexpr std::uint32_t kSnowFuzzVariantTiles = 15;
constexpr std::uint32_t kSnowFuzzCells = 2;

// The tile files: 1241 the base tiles, 1242 the variants, any other the terrain's tiles; the
// contexts it makes go when the input ends.
class SnowFuzzTileSource final : public ISnowTileSource {
 public:
  explicit SnowFuzzTileSource(obgl::CDX9GraphicsDevice* device) : device_(device) {}
  ~SnowFuzzTileSource() override {
    for (obgl::CDX9TexContext* context : live_) context->Release();
  }
  obgl::CDX9TexContext* LoadTiles(std::uint32_t fileId) override {
    fixtures::TextureFileContent file;
    const std::uint32_t count =
        fileId == kSnowVariantTileFileId ? kSnowFuzzVariantTiles : kSnowFuzzBaseTiles;
    for (std::uint32_t i = 0; i < count; ++i)
      file.textures.push_back(fixtures::SolidTexture(1, 1, 0xFF000000u | i));
    const std::vector<std::uint8_t> bytes = fixtures::BuildTextureFile(file);
    obgl::CByteArrayInputStream stream;
    if (!stream.Open(bytes.data(), 0, std::uint32_t(bytes.size()))) return nullptr;
    return Keep(device_->LoadTexture(stream, 0, 0x7FFFFFFF));
  }
  obgl::CDX9TexContext* CreateTable(std::uint32_t count) override {
    return Keep(device_->CreateTexContext(count, 0, 0));
  }
  void Release(obgl::CDX9TexContext*) override {}

 private:
  obgl::CDX9TexContext* Keep(obgl::CDX9TexContext* context) {
    if (context != nullptr) live_.push_back(context);
    return context;
  }
  obgl::CDX9GraphicsDevice* device_;
  std::vector<obgl::CDX9TexContext*> live_;
};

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
  SnowFuzzTileSource source(device);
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
