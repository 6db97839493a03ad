/*
 * Turns the list of snowed provinces into snow on the map: a tile table for drawing, one bit per
 * terrain cell and a mark on the terrain quads near bases. Records must be loaded and a terrain
 * attached first, since both bound which cells can hold a bit. BuildSnowTileTable sets the bits,
 * and RebuildChanged compares them with a snapshot taken earlier to choose the cells the host
 * recalculates. BeforeSeasonReload and AfterSeasonReload therefore bracket a reload as a pair,
 * while ApplyPendingSnowCover runs the whole sequence itself with its own snapshot.
 */
#include "game/map/render/snow_cover_table.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/input_stream.h"
#include "engine/gfx/graphics_device.h"
#include "engine/gfx/texture.h"
#include "game/map/geometry/map_scales.h"
#include "game/map/terrain/terrain_height_field.h"
#include "game/world/bases/kuni.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/world.h"
#include "lib/owinsys/archive/data_file_loader.h"

namespace {

// Address indices of a sampler word: U in bits 0..3, V in bits 4..7; 1 is clamp.
constexpr std::uint16_t kSnowTileClampUV = 1 | 1 << 4;

// The snapshot index of cell (x, z).
constexpr std::size_t SnowSnapshotIndex(std::uint32_t x, std::uint32_t z) {
  // Column by column, unlike the cell bits, which run row by row; the two indices are not
  // interchangeable. The last cell (47, 23) gives 47 * 24 + 23 = 1151, the end of the array.
  return std::size_t{x} * kSnowGridRows + z;
}

}  // namespace

std::uint32_t SnowCellRecord::ProvinceCount() const {
  std::uint32_t n = 0;
  while (n < 4 && bytes_[n] != 0xFF) ++n;
  return n;
}

// Entries behind the first 0xFFFF are unreachable even when they hold a number. Entry 14 reads
// bytes 32 and 33, the last of the record, so the span must hold all 34.
std::uint32_t SnowCellRecord::UsableSubsets() const {
  std::uint32_t n = 0;
  while (n < 15 && Entry(n) != 0xFFFF) ++n;
  return n;
}

bool IsProvinceSnowed(const CKuni& province) {
  std::uint32_t flags = 0;
  for (std::int32_t i = 0; i < CKuni::kFlagCount; ++i)
    if (province.GetFlag(i)) flags |= 1u << i;
  // The comparison is with the whole mask: flag 2 alone gives 4 and counts, flags 0 and 2 together
  // give 5 and do not, unless the condition is 2.
  return flags == 4 || province.GetCondition() == 2;
}

std::vector<std::int32_t> CollectSnowedProvinces(const CWorld& world, std::int32_t capacity) {
  std::vector<std::int32_t> list;
  for (const CKuni* province : world.GetKuniList()) {
    // Tested before each push, so a capacity of zero or less gives an empty list.
    if (std::int32_t(list.size()) >= capacity) break;
    if (province != nullptr && IsProvinceSnowed(*province)) list.push_back(province->GetIndex());
  }
  return list;
}

// Points come out grouped in the order of the provinces, and a province listed twice yields its
// points twice. The map's y becomes the world's z.
std::vector<std::array<float, 2>> CollectSnowBasePoints(const CMapGraph& graph, const CWorld& world,
                                                        std::span<const std::int32_t> provinces) {
  std::vector<std::array<float, 2>> points;
  for (const std::int32_t province : provinces)
    for (std::uint32_t i = 0; i < graph.NodeVertices().Size(); ++i) {
      const CMapGraphVertex* vertex = graph.NodeVertices().Get(i);
      const CMapNode* node = world.GetMapNode(vertex->GetNodeIndex());
      if (node == nullptr || node->GetKuni() == nullptr || node->GetKuni()->GetIndex() != province)
        continue;
      points.push_back({MapUnitsToWorld(vertex->mapPoint.x), MapUnitsToWorld(vertex->mapPoint.y)});
    }
  return points;
}

// A hash instead of a random draw, so a base keeps its radius each time the marks are rebuilt.
// Coordinates are cut to whole units first, and the unsigned arithmetic may wrap. At (0, 0), s is
// 12345, the rotation gives 809041920, the remainder is 20 and the radius 10 + 20 * 40 / 100 = 18.
float SnowAreaRadius(float x, float z) {
  const std::uint32_t s = 1103515245u * std::uint32_t(std::int32_t(x)) -
                          291350072u * std::uint32_t(std::int32_t(z)) + 12345u;
  const std::uint32_t h = std::rotl(s, 16) & 2147483647u;
  return 10.0f + float(h % 100) * (50.0f - 10.0f) / 100.0f;
}

void SetTileSampling(obgl::CDX9TexContext* context) {
  if (context == nullptr) return;
  for (std::uint32_t i = 0; i < context->Count(); ++i)
    if (obgl::S_DX9_GD_TEX_RECORD* record = context->Record(std::int32_t(i))) {
      record->sampler.srgb = 1;
      // Only the low byte, U and V, is replaced; the higher bits stay, so 0x0333 becomes 0x0311.
      record->sampler.address =
          std::uint16_t((record->sampler.address & ~0xFFu) | kSnowTileClampUV);
    }
}

// ---- the table -----------------------------------------------------------------------------

bool CSnowCoverTable::Load() {
  void* data = nullptr;
  std::uint32_t size = 0;
  if (!CDataFileLoader::LoadFile(kSnowCellFileId, &data, &size) || data == nullptr) return false;
  LoadRecords({static_cast<const std::uint8_t*>(data), size});
  return IsLoaded();
}

void CSnowCoverTable::LoadRecords(std::span<const std::uint8_t> file) {
  records_.assign(file.begin(), file.end());
  // One bit per whole record, rounded up to bytes: 10 records take 2 bytes. Loading again also
  // clears every bit.
  bits_.assign((file.size() / kSnowCellRecordBytes + 7) / 8, 0);
}

// The terrain stays attached, but with no records CellIndex refuses every cell, so reads give
// clear and writes do nothing.
void CSnowCoverTable::Release() {
  records_ = {};
  bits_ = {};
}

// Drops the previous terrain before checking the new one, so a refusal leaves an empty grid. The
// pointer is borrowed: the terrain must outlive its use here, or be detached by passing null.
bool CSnowCoverTable::AttachTerrain(CTerrainHeightField* terrain) {
  terrain_ = nullptr;
  cellsX_ = cellsZ_ = 0;
  if (terrain == nullptr || terrain->GetBlockCellsX() == 0 || terrain->GetBlockCellsZ() == 0)
    return false;
  // The + 1 completes the last block: 767 with blocks of 16 gives 768 / 16 = 48 columns, where 767
  // / 16 would give 47.
  const std::uint32_t cellsX = (terrain->GetCellsX() + 1) / terrain->GetBlockCellsX();
  const std::uint32_t cellsZ = (terrain->GetCellsZ() + 1) / terrain->GetBlockCellsZ();
  // The snapshots hold 48 x 24 cells: a larger grid would write past them.
  if (cellsX > kSnowGridColumns || cellsZ > kSnowGridRows) return false;
  terrain_ = terrain;
  cellsX_ = cellsX;
  cellsZ_ = cellsZ;
  return true;
}

bool CSnowCoverTable::CellIndex(std::uint32_t x, std::uint32_t z, std::size_t* index) const {
  if (x >= cellsX_ || z >= cellsZ_) return false;
  // Row by row, in the order of the file's records. In a grid 48 wide, cell (5, 2) is 5 + 2 * 48 =
  // 101, kept in byte 12, bit 5.
  const std::size_t n = std::size_t{x} + std::size_t{z} * cellsX_;
  // A cell past file 723's records has neither a record nor a bit.
  if (n >= RecordCount()) return false;
  *index = n;
  return true;
}

bool CSnowCoverTable::IsCellSnowed(std::uint32_t x, std::uint32_t z) const {
  std::size_t n = 0;
  return CellIndex(x, z, &n) && (bits_[n / 8] >> (n % 8) & 1) != 0;
}

void CSnowCoverTable::SetCellSnowed(std::uint32_t x, std::uint32_t z, bool on) {
  std::size_t n = 0;
  if (!CellIndex(x, z, &n)) return;
  const auto bit = std::uint8_t(1u << (n % 8));
  bits_[n / 8] = std::uint8_t(on ? bits_[n / 8] | bit : bits_[n / 8] & ~bit);
}

bool CSnowCoverTable::BuildSnowTileTable(ISnowTileSource& source,
                                         std::span<const std::int32_t> provinces,
                                         SnowTileContexts& out) {
  if (terrain_ == nullptr) return false;
  obgl::CDX9TexContext* base = source.LoadTiles(kSnowBaseTileFileId);
  obgl::CDX9TexContext* variants = base ? source.LoadTiles(kSnowVariantTileFileId) : nullptr;
  obgl::CDX9TexContext* table = variants ? source.CreateTable(base->Count()) : nullptr;
  // Each step ran only if the one before succeeded, so some of these may be null, which Release
  // accepts. Leaving here keeps the cell bits and `out` as they were.
  if (table == nullptr) {
    source.Release(variants);
    source.Release(base);
    return false;
  }
  // The new table will point at the records of these two contexts, so setting them here covers its
  // entries too.
  SetTileSampling(base);
  SetTileSampling(variants);

  // The loop below only ever sets bits, so those of an earlier build must go first.
  for (std::uint32_t z = 0; z < cellsZ_; ++z)
    for (std::uint32_t x = 0; x < cellsX_; ++x) SetCellSnowed(x, z, false);

  const std::uint16_t* tileIds = terrain_->GetExtra();
  for (std::uint32_t z = 0; z < cellsZ_; ++z)
    for (std::uint32_t x = 0; x < cellsX_; ++x) {
      const std::size_t n = std::size_t{x} + std::size_t{z} * cellsX_;
      // The entry to fill is chosen by the cell's tile number, not its position; cells sharing a
      // number share the entry, and the last one visited decides it.
      const std::uint32_t t = tileIds != nullptr ? tileIds[n] : 0;
      if (t >= table->Count()) continue;
      // A cell past file 723's records has no provinces: it keeps its base tile.
      std::uint32_t mask = 0;
      std::uint32_t usable = 0;
      std::uint16_t variant = 0;
      if (n < RecordCount()) {
        const SnowCellRecord record(
            {records_.data() + n * kSnowCellRecordBytes, kSnowCellRecordBytes});
        // Bit k stands for the record's k-th province. With provinces 7, 12, 30 and only 12 and 30
        // snowed, the mask is 2 + 4 = 6 and picks entry 5.
        for (std::uint32_t k = 0; k < record.ProvinceCount(); ++k)
          if (std::find(provinces.begin(), provinces.end(), record.Province(k)) != provinces.end())
            mask |= 1u << k;
        usable = record.UsableSubsets();
        if (mask != 0 && mask - 1 < usable) variant = record.Entry(mask - 1);
      }
      // A snowed subset without a usable entry falls back to the base tile, and its bit stays
      // clear.
      if (mask != 0 && mask - 1 < usable) {
        // Stores a pointer into the variants' records, as the other branch does for the base: both
        // contexts must live as long as the table.
        table->Records()[t] = variants->Record(std::int32_t(variant));
        SetCellSnowed(x, z, true);
      } else {
        table->Records()[t] = base->Record(std::int32_t(t));
      }
    }
  // The caller now holds all three references and has to store or release them together.
  out = {table, base, variants};
  return true;
}

void CSnowCoverTable::ClearSnowAreas() {
  if (terrain_ == nullptr) return;
  for (std::uint32_t x = 0; x < terrain_->GetCellsX(); ++x)
    for (std::uint32_t z = 0; z < terrain_->GetCellsZ(); ++z)
      if (TerrainCell* cell = terrain_->GetCell(x, z))
        cell->flags &= std::uint16_t(~kCellFlagSnowArea);
}

// Clearing first keeps marks of bases that are no longer snowed from piling up.
void CSnowCoverTable::MarkSnowAreas(std::span<const std::array<float, 2>> basePoints) {
  ClearSnowAreas();
  if (terrain_ == nullptr) return;
  const float width = terrain_->GetCellSizeX();
  const float depth = terrain_->GetCellSizeZ();
  const float originX = terrain_->GetOriginX();
  const float originZ = terrain_->GetOriginZ();
  // Vertex indices run to the vertex count - 1, exclusive: every index names a quad.
  const auto clampX = [&](float v) {
    return std::clamp(std::int32_t(v), 0, std::int32_t(terrain_->GetCellsX()));
  };
  const auto clampZ = [&](float v) {
    return std::clamp(std::int32_t(v), 0, std::int32_t(terrain_->GetCellsZ()));
  };
  for (const auto& [x, z] : basePoints) {
    const float r = SnowAreaRadius(x, z);
    // The box of quads around the circle; the + 1 makes the end exclusive. For a base at (0, 0)
    // with radius 18, origin -100 and quads 4 wide, i0 is 20 and i1 is 30, so quads 20 to 29 are
    // tested. A box wholly off the map clamps to an empty range.
    const std::int32_t i0 = clampX((x - r - originX) / width);
    const std::int32_t i1 = clampX((x + r - originX) / width + 1.0f);
    const std::int32_t j0 = clampZ((z - r - originZ) / depth);
    const std::int32_t j1 = clampZ((z + r - originZ) / depth + 1.0f);
    for (std::int32_t i = i0; i < i1; ++i)
      for (std::int32_t j = j0; j < j1; ++j) {
        const float cx = (float(i) + 0.5f) * width + originX;
        const float cz = (float(j) + 0.5f) * depth + originZ;
        const float dx = cx - x, dz = cz - z;
        if (dx * dx + dz * dz >= r * r) continue;
        // Tested at the quad's centre only; water level with the ground still counts as dry.
        if (terrain_->GetWaterHeight(cx, cz) > terrain_->GetHeightAt(cx, cz)) continue;
        terrain_->GetCell(std::uint32_t(i), std::uint32_t(j))->flags |= kCellFlagSnowArea;
      }
  }
}

// ---- the season steps ----------------------------------------------------------------------

bool CSnowCoverTable::LoadWinterTiles(ISnowCoverHost& host, ISnowTileSource& source,
                                      ISnowTileSlots& slots) {
  const std::vector<std::int32_t> provinces = host.SnowedProvinces();
  SnowTileContexts built;
  // The empty list is checked first, so no tile file is loaded when nothing is snowed.
  if (provinces.empty() || !BuildSnowTileTable(source, provinces, built)) return false;
  slots.StoreTileTextures(built.tileTextures, built.snowBaseTextures, built.snowVariantTextures);
  MarkSnowAreas(host.SnowBasePoints(provinces));
  return true;
}

// Leaves all bits clear, so those found set afterwards come from the next build alone.
void CSnowCoverTable::SnapshotAndClear(Snapshot& snapshot) {
  snapshot.fill(0);
  for (std::uint32_t z = 0; z < cellsZ_; ++z)
    for (std::uint32_t x = 0; x < cellsX_; ++x) {
      snapshot[SnowSnapshotIndex(x, z)] = IsCellSnowed(x, z) ? 1 : 0;
      SetCellSnowed(x, z, false);
    }
}

void CSnowCoverTable::RebuildChanged(ISnowCoverHost& host, const Snapshot& snapshot) {
  for (std::uint32_t z = 0; z < cellsZ_; ++z)
    for (std::uint32_t x = 0; x < cellsX_; ++x)
      if (snapshot[SnowSnapshotIndex(x, z)] != 0 || IsCellSnowed(x, z))
        host.RecalcTerrainCell(std::int32_t(x), std::int32_t(z));
}

void CSnowCoverTable::BeforeSeasonReload(ISnowCoverHost& host) {
  // Remembered because the season may have changed by the time AfterSeasonReload asks for it.
  reloadFromWinter_ = host.MapMode() == 0 && host.Season() == kWinterSeason;
  if (reloadFromWinter_) SnapshotAndClear(reloadSnapshot_);
  ClearSnowAreas();
}

void CSnowCoverTable::AfterSeasonReload(ISnowCoverHost& host) {
  // Leaving winter rebuilds the cells that showed snow; entering it those that show it now.
  const bool winter = host.MapMode() == 0 && host.Season() == kWinterSeason;
  if (!winter && !reloadFromWinter_) return;
  // Without a winter before the reload, the snapshot may still hold cells of an earlier one.
  if (!reloadFromWinter_) reloadSnapshot_.fill(0);
  RebuildChanged(host, reloadSnapshot_);
  reloadFromWinter_ = false;
}

void CSnowCoverTable::ApplyPendingSnowCover(ISnowCoverHost& host, ISnowTileSource& source,
                                            ISnowTileSlots& slots) {
  if (!slots.SnowPending() || host.Season() != kWinterSeason) return;
  SnapshotAndClear(pendingSnapshot_);
  const std::vector<std::int32_t> provinces = host.SnowedProvinces();
  if (!provinces.empty()) {
    // The old contexts go before the new ones are loaded, so both sets are never held by the slots
    // at once.
    slots.ReleaseTileTextures();
    // A failed build leaves the tile slots empty until the next reload.
    if (SnowTileContexts built; BuildSnowTileTable(source, provinces, built))
      slots.StoreTileTextures(built.tileTextures, built.snowBaseTextures,
                              built.snowVariantTextures);
    MarkSnowAreas(host.SnowBasePoints(provinces));
    host.BindReducedCellTextures();
  }
  // Outside the branch on purpose of the snapshot: with no snowed provinces left, the cells that
  // had snow are still recalculated, now with clear bits.
  RebuildChanged(host, pendingSnapshot_);
}

// ---- textures from the archives ------------------------------------------------------------

CArchiveSnowTileSource::CArchiveSnowTileSource(obgl::CDX9GraphicsDevice& device)
    : device_(&device) {}

// A failed read and a failed open both return null, which makes BuildSnowTileTable give up.
obgl::CDX9TexContext* CArchiveSnowTileSource::LoadTiles(std::uint32_t fileId) {
  void* data = nullptr;
  std::uint32_t size = 0;
  if (!CDataFileLoader::LoadFile(fileId, &data, &size)) return nullptr;
  obgl::CByteArrayInputStream stream;
  if (!stream.Open(data, 0, size)) return nullptr;
  // Level 0 kept whatever the texture quality: tiles are small and read up close.
  obgl::CDX9TexContext* context = device_->LoadTexture(stream, 0, 0x7FFFFFFF);
  stream.Close();
  return context;
}

obgl::CDX9TexContext* CArchiveSnowTileSource::CreateTable(std::uint32_t count) {
  return device_->CreateTexContext(count, 0, 0);
}

void CArchiveSnowTileSource::Release(obgl::CDX9TexContext* context) {
  if (context != nullptr) context->Release();
}
