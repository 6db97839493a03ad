/*
 * Chooses the ground textures of the cells and computes where each texture tile lies in the atlas.
 * Each stage has a tiling that gives every material a rectangle in a 64 x 64-tile atlas. A cell's
 * tiles come from the effective materials of four cells: itself, the next column, the next row and
 * the diagonal. The lowest becomes the base and the higher ones become masked layers above it. The
 * atlas tables turn tile and mask numbers into texture coordinates; they are shared by all fields
 * and follow the stage that was set when they were built.
 */
#include "game/map/terrain/terrain_tiling.h"

#include <algorithm>
#include <vector>

#include "game/map/terrain/terrain_height_field.h"

namespace {

constexpr std::int32_t kTerrainAtlasSide = 64;
constexpr std::uint32_t kLastTerrainMaterial = kTerrainMaterials - 1;
// Four bits, one for each possible layer; layer n uses kLayerFlagFirst shifted left by n.
constexpr std::uint16_t kLayerFlagsMask = 0x0F00;
constexpr std::uint16_t kLayerFlagFirst = 0x0100;
constexpr std::uint16_t kOddVariantFlag = 0x4000;
// The material the campaign map's detail window of two tiles is kept for.
constexpr std::uint32_t kNarrowWindowMaterial = 11;
constexpr std::uint32_t kNarrowWindow = 2;
// The material whose odd variant is never taken, though it is even.
constexpr std::uint32_t kNoOddVariant = 20;
// A mask is 1/16 of the texture wide, so the 4 x 4 masks take up a quarter of each side. The inset
// is an eighth of one mask.
constexpr float kMaskStep = 0.0625f;
constexpr float kMaskInset = 0.0078125f;

// Overlay codes 1..8 show these materials instead of the cell's own.
constexpr std::uint8_t kOverlayMaterials[8] = {18, 16, 22, 24, 26, 18, 18, 16};

// Twelve 16 x 16 rectangles fill rows 0 to 47 and sixteen 8 x 8 ones fill rows 48 to 63, covering
// the atlas without gap or overlap. Material 13, for instance, starts at column 8, row 48.
MaterialTiling MakeCampaignTiling() {
  MaterialTiling tiling{};
  for (std::int32_t k = 0; k < 12; ++k) {
    const std::int32_t left = 16 * (k % 4);
    const std::int32_t top = 16 * (k / 4);
    tiling.rects[std::size_t(k)] = {left, top, left + 16, top + 16};
    tiling.tileSizes[std::size_t(k)] = 16;
  }
  for (std::int32_t k = 0; k < 16; ++k) {
    const std::int32_t left = 8 * (k % 8);
    const std::int32_t top = 48 + 8 * (k / 8);
    tiling.rects[std::size_t(12 + k)] = {left, top, left + 8, top + 8};
    tiling.tileSizes[std::size_t(12 + k)] = 8;
  }
  return tiling;
}

// The first seven rectangles cover the whole atlas. Later materials reuse the first rectangle, so
// that any material number has a usable tile.
MaterialTiling MakeBattleTiling() {
  constexpr TerrainRect kFirst[7] = {{0, 0, 32, 32},   {32, 0, 64, 32},  {0, 32, 32, 64},
                                     {32, 32, 48, 48}, {48, 32, 64, 48}, {32, 48, 48, 64},
                                     {48, 48, 64, 64}};
  constexpr std::int32_t kFirstSizes[7] = {32, 32, 32, 16, 16, 16, 16};
  MaterialTiling tiling{};
  for (std::size_t k = 0; k < kTerrainMaterials; ++k) {
    tiling.rects[k] = k < 7 ? kFirst[k] : TerrainRect{0, 0, 32, 32};
    tiling.tileSizes[k] = k < 7 ? kFirstSizes[k] : 32;
  }
  return tiling;
}

// The transition layers of a material above the base, by the mask of the cell corners it
// covers (bit 0 the cell, 1 the next column, 2 the next row, 3 the diagonal). A variant
// that depends on the column's or row's parity takes `odd` on odd ones; mask 6 and 9 add
// a second layer.
enum class VariantParity : std::uint8_t { kNone, kColumn, kRow };
struct MaskVariants {
  std::uint8_t even;
  std::uint8_t odd;
  VariantParity parity;
  std::uint8_t second;  // kNoSecondVariant when one layer serves
};
// Lies outside the variant numbers 0 to 15, so it cannot be taken for one.
constexpr std::uint8_t kNoSecondVariant = 0xff;
// Fifteen entries are enough: a layer's material lies above the base, which holds at least one
// corner itself, so a mask of 15 cannot reach this table.
constexpr MaskVariants kMaskVariantTable[15] = {
    {0, 0, VariantParity::kNone, kNoSecondVariant},      // 0: nothing
    {15, 15, VariantParity::kNone, kNoSecondVariant},    // 1
    {12, 12, VariantParity::kNone, kNoSecondVariant},    // 2
    {14, 13, VariantParity::kColumn, kNoSecondVariant},  // 3
    {3, 3, VariantParity::kNone, kNoSecondVariant},      // 4
    {11, 7, VariantParity::kRow, kNoSecondVariant},      // 5
    {3, 3, VariantParity::kNone, 12},                    // 6
    {5, 5, VariantParity::kNone, kNoSecondVariant},      // 7
    {0, 0, VariantParity::kNone, kNoSecondVariant},      // 8
    {0, 0, VariantParity::kNone, 15},                    // 9
    {8, 4, VariantParity::kRow, kNoSecondVariant},       // 10
    {6, 6, VariantParity::kNone, kNoSecondVariant},      // 11
    {2, 1, VariantParity::kColumn, kNoSecondVariant},    // 12
    {9, 9, VariantParity::kNone, kNoSecondVariant},      // 13
    {10, 10, VariantParity::kNone, kNoSecondVariant},    // 14
};

// Repeats the material's rectangle across the map by cell position, so neighbouring cells show
// adjoining tiles. For the rectangle from column 16 to 32 and row 0 to 16, cell (20, 5) gives 5 *
// 64 + 16 + 4 = 340. The minimum of 1 keeps the remainders from dividing by zero.
std::uint16_t MaterialTile(const TerrainRect& r, std::uint32_t x, std::uint32_t z) {
  const std::uint32_t w = std::uint32_t(std::max(r.right - r.left, 1));
  const std::uint32_t h = std::uint32_t(std::max(r.bottom - r.top, 1));
  return std::uint16_t((std::uint32_t(r.top) + z % h) * kTerrainAtlasSide + std::uint32_t(r.left) +
                       x % w);
}

}  // namespace

// Built on first use and kept until the program ends, which SetStage relies on when it stores
// pointers into it.
const MaterialTiling& CampaignMaterialTiling() {
  static const MaterialTiling tiling = MakeCampaignTiling();
  return tiling;
}

const MaterialTiling& BattleMaterialTiling() {
  static const MaterialTiling tiling = MakeBattleTiling();
  return tiling;
}

// One instance serves every field, so a build by one field replaces the coordinates the others
// see, while the repeat values stay per field.
TerrainAtlasTables& TerrainAtlas() {
  static TerrainAtlasTables tables{};
  return tables;
}

// Does no null or range check; callers test the indices first. The order matters: an overlay
// replaces the capped material, and the odd variant is then taken from the result. Overlay code 2
// gives 16, or 17 with the variant flag.
std::uint32_t CTerrainHeightField::EffectiveMaterial(std::uint32_t x, std::uint32_t z) const {
  const TerrainCell& cell = cells_[std::size_t(x) * cellsZ_ + z];
  std::uint32_t m = std::min<std::uint32_t>(cell.material, kLastTerrainMaterial);
  if (cell.overlayCode >= 1 && cell.overlayCode <= 8) m = kOverlayMaterials[cell.overlayCode - 1];
  // The increment cannot leave the range, since the highest material, 27, is odd.
  if ((cell.flags & kOddVariantFlag) != 0 && m % 2 == 0 && m != kNoOddVariant) ++m;
  return m;
}

namespace {

// A corner outside the field takes no part in its cell's tiles.
constexpr std::uint32_t kNoCorner = kTerrainMaterials;

// Writes a cell's base tile and transition layers from the effective materials of its four
// corners (the cell, the next column, the next row, the diagonal). The layers go in
// ascending material order above the lowest corner material.
void ComposeCellTiles(TerrainCell& cell, const TerrainRect* rects, std::uint32_t ux,
                      std::uint32_t uz, const std::uint32_t (&corners)[4]) {
  // Only the layer bits are reset. The odd-variant flag has to survive, as EffectiveMaterial reads
  // it again on the next rebuild.
  cell.flags = std::uint16_t(cell.flags & ~kLayerFlagsMask);
  std::fill(std::begin(cell.layerTile), std::end(cell.layerTile), std::uint16_t(0));
  std::fill(std::begin(cell.layerVariant), std::end(cell.layerVariant), std::uint8_t(0));
  // The distinct corner materials, kept sorted, with the corners each covers.
  std::uint32_t materials[4];
  std::uint8_t masks[4];
  std::uint32_t count = 0;
  // An insertion sort that merges equal materials. Corners 5, 3, 5, 8 become materials 3, 5, 8
  // with masks 2, 5, 8: material 3 is the base, 5 gets variant 11 on even rows or 7 on odd ones,
  // and 8 gets variant 0.
  for (std::uint32_t corner = 0; corner < 4; ++corner) {
    const std::uint32_t m = corners[corner];
    if (m == kNoCorner) continue;
    std::uint32_t i = 0;
    while (i < count && materials[i] < m) ++i;
    if (i < count && materials[i] == m) {
      masks[i] = std::uint8_t(masks[i] | (1u << corner));
      continue;
    }
    for (std::uint32_t j = count; j > i; --j) {
      materials[j] = materials[j - 1];
      masks[j] = masks[j - 1];
    }
    materials[i] = m;
    masks[i] = std::uint8_t(1u << corner);
    ++count;
  }
  // Both callers pass the cell's own material as corner 0, so the fallback serves only a call in
  // which no corner takes part.
  const std::uint32_t base = count == 0 ? kFallbackMaterial : materials[0];
  cell.baseTile = MaterialTile(rects[base], ux, uz);
  std::uint32_t layer = 0;
  const auto addLayer = [&](std::uint32_t m, std::uint8_t variant) {
    // A bound on the arrays. At most three corners lie above the base, and a mask with two layers
    // uses up two of them, so no more than three layers arise.
    if (layer >= 4) return;
    cell.layerTile[layer] = MaterialTile(rects[m], ux, uz);
    cell.layerVariant[layer] = variant;
    cell.flags = std::uint16_t(cell.flags | (kLayerFlagFirst << layer));
    ++layer;
  };
  // Starts after the base, which needs no mask.
  for (std::uint32_t i = 1; i < count; ++i) {
    const MaskVariants& v = kMaskVariantTable[masks[i]];
    const bool odd = (v.parity == VariantParity::kColumn && ux % 2 != 0) ||
                     (v.parity == VariantParity::kRow && uz % 2 != 0);
    addLayer(materials[i], odd ? v.odd : v.even);
    if (v.second != kNoSecondVariant) addLayer(materials[i], v.second);
  }
}

}  // namespace

// Rewrites this cell alone. Its material is also a corner of the cells one column back, one row
// back and diagonally back, so after a material change those need rebuilding too.
void CTerrainHeightField::RebuildCellTile(std::int32_t x, std::int32_t z) {
  if (cells_ == nullptr || materialRects_ == nullptr || x < 0 || z < 0 ||
      std::uint32_t(x) >= cellsX_ || std::uint32_t(z) >= cellsZ_) {
    return;
  }
  const std::uint32_t ux = std::uint32_t(x);
  const std::uint32_t uz = std::uint32_t(z);
  std::uint32_t corners[4];
  for (std::uint32_t corner = 0; corner < 4; ++corner) {
    const std::uint32_t cx = ux + corner % 2;
    const std::uint32_t cz = uz + corner / 2;
    // Corners past the last column or row are dropped, so edge cells blend only with neighbours
    // that exist.
    corners[corner] = cx < cellsX_ && cz < cellsZ_ ? EffectiveMaterial(cx, cz) : kNoCorner;
  }
  ComposeCellTiles(cells_[std::size_t(ux) * cellsZ_ + uz], materialRects_, ux, uz, corners);
}

// A whole map's tiles are rebuilt at every load: each corner's effective material is taken
// once, a column ahead, instead of once for each of the four cells that share it, and the
// cells are visited in the order they are stored (column by column), so that a map's rebuild
// reads and writes its arrays in sequence rather than one page apart.
void CTerrainHeightField::RebuildTileRect(std::int32_t x0, std::int32_t z0, std::int32_t x1,
                                          std::int32_t z1) {
  if (cells_ == nullptr || materialRects_ == nullptr) return;
  const std::int32_t left = std::max(x0, 0);
  const std::int32_t top = std::max(z0, 0);
  const std::int32_t right = std::min(x1, std::int32_t(cellsX_));
  const std::int32_t bottom = std::min(z1, std::int32_t(cellsZ_));
  // Returning here also keeps the height below from being computed from an inverted range.
  if (left >= right || top >= bottom) return;
  // Column x's corners from row `top` to `bottom` (the next row of the last cell).
  const std::size_t height = std::size_t(bottom - top) + 1;
  // Two columns of corner materials are enough. A 4 x 4 rectangle then needs 5 * 5 = 25 lookups
  // instead of 64.
  std::vector<std::uint32_t> column(height), next(height);
  const auto fillColumn = [&](std::vector<std::uint32_t>& out, std::uint32_t x) {
    for (std::size_t i = 0; i < height; ++i) {
      const std::uint32_t z = std::uint32_t(top) + std::uint32_t(i);
      out[i] = x < cellsX_ && z < cellsZ_ ? EffectiveMaterial(x, z) : kNoCorner;
    }
  };
  fillColumn(column, std::uint32_t(left));
  for (std::int32_t x = left; x < right; ++x) {
    const std::uint32_t ux = std::uint32_t(x);
    // Reading ahead of the cells being written is harmless: composing a cell changes none of the
    // values EffectiveMaterial reads.
    fillColumn(next, ux + 1);
    for (std::int32_t z = top; z < bottom; ++z) {
      const std::size_t i = std::size_t(z - top);
      const std::uint32_t corners[4] = {column[i], next[i], column[i + 1], next[i + 1]};
      const std::uint32_t uz = std::uint32_t(z);
      ComposeCellTiles(cells_[std::size_t(ux) * cellsZ_ + uz], materialRects_, ux, uz, corners);
    }
    // The column just read becomes the current one, and the old buffer is refilled on the next
    // pass.
    column.swap(next);
  }
}

void CTerrainHeightField::RebuildTiles() {
  RebuildTileRect(0, 0, std::int32_t(cellsX_), std::int32_t(cellsZ_));
}

// With 16 cells per block, block 2 covers cells 32 to 47; parts outside the grid are clipped by
// RebuildTileRect. Cells just before the block are not redone, though their corners reach into it.
void CTerrainHeightField::RebuildBlockTiles(std::int32_t bx, std::int32_t bz) {
  const std::int32_t w = std::int32_t(blockCellsX_);
  const std::int32_t h = std::int32_t(blockCellsZ_);
  RebuildTileRect(bx * w, bz * h, (bx + 1) * w, (bz + 1) * h);
}

void CTerrainHeightField::ClearOverlaysAndRebuild() {
  if (cells_ == nullptr) return;
  // Every overlay is cleared before the first tile is composed, since a cell's tiles also depend
  // on its neighbours' overlays.
  std::for_each(cells_, cells_ + std::size_t(cellsX_) * cellsZ_,
                [](TerrainCell& c) { c.overlayCode = 0; });
  RebuildTiles();
}

// Finds the material rectangle holding each atlas tile and stores a texture window m tiles wide,
// wrapped within that rectangle. In a rectangle starting at column 16 and 16 wide, repeat 2 maps
// column 17 to tiles 18 to 20, and column 24 back to 16.
void CTerrainHeightField::BuildAtlasTable(AtlasEntry* table, std::uint32_t repeat) const {
  if (materialRects_ == nullptr) return;
  for (std::int32_t r = 0; r < kTerrainAtlasSide; ++r) {
    for (std::int32_t c = 0; c < kTerrainAtlasSide; ++c) {
      std::uint32_t material = 0;
      while (material < kTerrainMaterials) {
        const TerrainRect& rect = materialRects_[material];
        // The first match wins, so on the battle tiling the materials that share the first
        // rectangle resolve to material 0.
        if (rect.left <= c && c < rect.right && rect.top <= r && r < rect.bottom) break;
        ++material;
      }
      // A tile belonging to no rectangle keeps whatever entry it had.
      if (material == kTerrainMaterials) continue;
      const TerrainRect& rect = materialRects_[material];
      const std::uint32_t size = std::uint32_t(materialTileSizes_[material]);
      std::uint32_t m = std::min(size, repeat);
      // Overrides the requested repeat for this material, while the stored repeat value does not
      // show it.
      if (stage_ == TerrainStage::kCampaign && material == kNarrowWindowMaterial) m = kNarrowWindow;
      // For size 16 this is 1/256, a quarter of a tile. It is applied only to window edges on the
      // rectangle's border, drawing them away from the adjoining material; inner edges stay exact
      // so that tiles meet.
      const float inset = float(size) / 4096.0f;
      const std::uint32_t w = std::uint32_t(rect.right - rect.left);
      const std::uint32_t h = std::uint32_t(rect.bottom - rect.top);
      const std::uint32_t u0 = std::uint32_t(rect.left) + (std::uint32_t(c - rect.left) * m) % w;
      const std::uint32_t v0 = std::uint32_t(rect.top) + (std::uint32_t(r - rect.top) * m) % h;
      const std::uint32_t u1 = u0 + m;
      const std::uint32_t v1 = v0 + m;
      table[std::size_t(r) * kTerrainAtlasSide + std::size_t(c)] =
          AtlasEntry{float(u0) / 64.0f + (u0 == std::uint32_t(rect.left) ? inset : 0.0f),
                     float(v0) / 64.0f + (v0 == std::uint32_t(rect.top) ? inset : 0.0f),
                     float(u1) / 64.0f - (u1 == std::uint32_t(rect.right) ? inset : 0.0f),
                     float(v1) / 64.0f - (v1 == std::uint32_t(rect.bottom) ? inset : 0.0f)};
    }
  }
}

// The clamped repeat is what gets stored, so GetAtlasRepeatA may differ from the argument. After
// SetStage the table must be built again to follow the new rectangles.
void CTerrainHeightField::BuildAtlasTableA(std::int32_t repeat) {
  atlasRepeatA_ = std::uint32_t(std::clamp<std::int32_t>(repeat, 1, kMaxAtlasRepeat));
  BuildAtlasTable(TerrainAtlas().tableA.data(), atlasRepeatA_);
}

void CTerrainHeightField::BuildAtlasTableB(std::int32_t repeat) {
  atlasRepeatB_ = std::uint32_t(std::clamp<std::int32_t>(repeat, 1, kMaxAtlasRepeat));
  // Table B begins after the mask entries in the same array, so neither build overwrites the
  // other.
  BuildAtlasTable(TerrainAtlas().maskAndTableB.data() + kMaskVariants, atlasRepeatB_);
}

// Depends on no field or stage. Entry 5 (row 1, column 1) spans 0.0625 to 0.125 both ways; only
// the outer border of the 4 x 4 group is inset.
void CTerrainHeightField::BuildMaskTable() {
  AtlasEntry* masks = TerrainAtlas().maskAndTableB.data();
  for (std::uint32_t i = 0; i < 4; ++i) {
    for (std::uint32_t j = 0; j < 4; ++j) {
      masks[j + 4 * i] = AtlasEntry{float(j) * kMaskStep + (j == 0 ? kMaskInset : 0.0f),
                                    float(i) * kMaskStep + (i == 0 ? kMaskInset : 0.0f),
                                    float(j + 1) * kMaskStep - (j == 3 ? kMaskInset : 0.0f),
                                    float(i + 1) * kMaskStep - (i == 3 ? kMaskInset : 0.0f)};
    }
  }
}

// The pointer leads into the shared array, so a later BuildAtlasTableB changes the entry it refers
// to.
const AtlasEntry* CTerrainHeightField::GetAtlasTableBEntry(std::uint32_t tile) {
  return tile < kAtlasTiles ? TerrainAtlas().TableB(tile) : nullptr;
}
