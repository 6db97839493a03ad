// The town layouts of the map (data file 725): one entry per map node that carries a base,
// read from one of the site's variants. The layout is world data: it places a base's cells
// and district anchors, so every game reads and applies it, with or without the map on
// screen. The map's town display draws from the entries.
//
// An entry's cells and blocks live only between a read and the next drop of the layout
// geometry; the bounds, the line lists and the counts stay.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string_view>
#include <vector>

class CKyoten;

// A cell as the file stores it: map position units (64 = 5 world units), the facing in
// 2-degree steps and the footprint shape code 0..8.
struct STownLayoutCell {
  std::uint16_t x = 0;
  std::uint16_t z = 0;
  std::uint8_t angle = 0;
  std::uint8_t shape = 0;
};

// A point in world units.
struct STownPoint {
  float x = 0.0f;
  float z = 0.0f;
};
using TownPointList = std::vector<STownPoint>;

// One district of the layout, in world units and radians.
struct STownDistrictBlock {
  // At most kTownOutlinePoints.
  std::vector<STownPoint> outline;
  STownPoint anchorA;
  float angleA = 0.0f;
  STownPoint anchorB;
  float angleB = 0.0f;
  std::int32_t firstCell = 0;
  std::int32_t cellCount = 0;
  // Bits 0..9 go to the district.
  std::uint16_t flags = 0;
};

inline constexpr std::int32_t kTownOutlinePoints = 32;
inline constexpr std::int32_t kTownRawItemCapacity = 128;
inline constexpr std::int32_t kTownCellCapacity = 512;
inline constexpr std::int32_t kTownBlockCapacity = 10;
// The district flag bits a layout sets.
inline constexpr std::uint32_t kTownDistrictFlagMask = 0x3FF;
// The data file of the layouts.
inline constexpr std::int32_t kTownLayoutFileId = 725;
// The key of a missing base.
inline constexpr std::uint32_t kTownNoNode = 0xFFFF;

// Terrain cells {minX, minZ, endX, endZ} covered by the outlines, the ends exclusive.
using TownCellBounds = std::array<std::int32_t, 4>;

struct STownLayoutEntry {
  std::uint8_t rawCount = 0;
  // rawCount items of 8 bytes as stored; nothing reads them.
  std::vector<std::uint8_t> rawItems;
  std::vector<STownLayoutCell> cells;
  std::vector<STownDistrictBlock> blocks;
  TownCellBounds cellBounds{};
  std::int32_t fileCellCount = 0;
  // Lines between two districts keyed (a << 4) | b, and the plot lines inside the districts.
  std::map<std::uint8_t, std::vector<TownPointList>> boundaryLists;
  std::vector<TownPointList> innerLists;
  // Per block its first list in innerLists; a block's lists run to the next block's first,
  // the last block's to the end.
  std::vector<std::int32_t> blockFirstInner;
  // As stored; nothing reads them.
  std::vector<std::uint16_t> rawShorts;
  // Per district the cells its last filler draws chose, so that a display built after the
  // draws (the map is loaded after the game's towns are laid out) shows the same houses.
  std::array<std::vector<std::int32_t>, kTownBlockCapacity> fillerCells;
};

// The world's entries, keyed by map-node id.
class CTownLayouts {
 public:
  STownLayoutEntry* Find(std::uint32_t node);
  const STownLayoutEntry* Find(std::uint32_t node) const;
  // The entry of the node, made empty when absent.
  STownLayoutEntry& Obtain(std::uint32_t node);
  void Erase(std::uint32_t node);
  void Clear();
  const std::map<std::uint32_t, STownLayoutEntry>& Entries() const { return entries_; }
  std::map<std::uint32_t, STownLayoutEntry>& Entries() { return entries_; }

 private:
  std::map<std::uint32_t, STownLayoutEntry> entries_;
};

// The world's layouts; null without a world.
CTownLayouts* GetTownLayouts();
// The base's map-node id as an entry key, kTownNoNode for a null base.
std::uint32_t TownNodeOf(const CKyoten* base);
// The node's entry, or null; never makes one.
const STownLayoutEntry* FindTownEntry(std::uint32_t node);

// ---- the terrain grid of the bounds
// The strategy map's terrain grid in world units. The headless game and the program answer
// it alike from the terrain file the simulation loads (the seam table installs the query).
struct STownTerrainGrid {
  float originX = 0.0f;
  float originZ = 0.0f;
  float cellSizeX = 0.0f;
  float cellSizeZ = 0.0f;
};
// True with the grid in out; false while no terrain is loaded.
using TownTerrainGridQuery = bool (*)(STownTerrainGrid* out);
// Installs the query (null: none) and returns the one it replaces.
TownTerrainGridQuery SetTownTerrainGridQuery(TownTerrainGridQuery query);
// The installed query's grid; all zero without one (the bounds are then all zero).
STownTerrainGrid GetTownTerrainGrid();

// ---- reading the file
enum class TownLayoutFault : std::uint8_t {
  kNone,
  // The file could not be loaded from the archives.
  kNoFile,
  // The directory size D is below 8 or runs beyond the file.
  kDirectorySize,
  // The site records run beyond the directory.
  kDirectory,
  // A variant's offset or size lies outside the file.
  kVariantRange,
  // More than 128 raw items.
  kRawCount,
  // More than 32 outline points in a block.
  kOutlineCount,
  // A count is negative or reads beyond the variant's bytes.
  kTruncated,
  // A district's outline point or anchor is no position on the map.
  kPosition,
  // A district's cell count is negative or more than a base's 512 cells.
  kCellCount,
};
std::string_view DescribeTownLayoutFault(TownLayoutFault fault);

// One variant's bytes read into an entry (the entry is replaced); the cell bounds use the
// grid. Nothing is read outside the bytes: a malformed variant is refused and out is left
// as it was.
TownLayoutFault ParseTownLayout(std::span<const std::uint8_t> variant, const STownTerrainGrid& grid,
                                STownLayoutEntry* out);
// One variant into the node's entry (made when absent); a variant without blocks erases the
// entry. A refused variant leaves the layouts unchanged.
TownLayoutFault ReadTownLayout(CTownLayouts& layouts, std::span<const std::uint8_t> variant,
                               std::uint32_t node);
// Variant 0 of every site of a whole file into the layouts (which are emptied first). A
// refused directory reads nothing; a refused variant skips its site. The first fault.
TownLayoutFault ReadTownLayoutFile(CTownLayouts& layouts, std::span<const std::uint8_t> file);
// The given variant of the node's site, when the node's occupant is a base; nothing when the
// site has no such variant.
TownLayoutFault ReadTownLayoutVariant(CTownLayouts& layouts, std::span<const std::uint8_t> file,
                                      std::uint32_t node, std::int32_t variant);

// The world's operations on the archives' file: the display told first (every instance and
// line it holds released), then the world's layouts re-read. A missing file empties the
// layouts; a missing file (with the archives open) and a refused one are written to the
// process log, and the layouts keep what was read.
TownLayoutFault LoadTownLayouts(std::int32_t fileId);
TownLayoutFault LoadTownLayoutVariant(std::int32_t fileId, std::uint32_t node,
                                      std::int32_t variant);

// ---- bounds
// Terrain cells covered by the outlines of the first min(blockLimit, block count) blocks
// with a margin of 0.75 terrain cell, {minX, minZ, endX, endZ}.
TownCellBounds ComputeCellBounds(const STownLayoutEntry& entry, std::int32_t blockLimit,
                                 const STownTerrainGrid& grid);
// World units {minX, minZ, endX, endZ}: cellBounds times the terrain cell sizes, the origin
// not added; all zero for a node without an entry.
using TownBounds = std::array<float, 4>;
TownBounds GetTownBounds(std::uint32_t node);
TownBounds GetTownBoundsOf(const CKyoten* base);
std::int32_t GetFileCellCount(std::uint32_t node);

// ---- onto the base records
// 2-degree steps of an angle in radians, wrapped into [0, 2 pi) first.
std::uint8_t TownFacingOfRadians(float angle);
// Cells (positions, facing, shape; class none, growth 0) and districts (outline in outline
// units, cell run, anchors in map units, facings, flag bits 0..9). Nothing for null.
void ApplyLayoutToKyoten(CKyoten& base, const STownLayoutEntry* entry);
// The class counts and capacities from the districts' first cells, bit 30 on every district
// of the layout, the classes of unbuilt districts cleared, the district output recomputed.
void ApplyLayoutCounts(CKyoten& base, const STownLayoutEntry* entry);
// A new base: variant 0 of its node read and applied.
void SetupKyotenLayout(CKyoten& base);
// A new base after its districts were set: counts, the town refreshed, the geometry dropped.
void FinishKyotenSetup(CKyoten& base);
// Cell positions, facings and shapes and each district's anchorB and angleB from the entry;
// the cell classes stay.
void RestoreKyotenFromLayout(CKyoten& base);
// The filler draws of one district (one RandomInt(100) per cell, whether or not a display is
// installed; a draw below 20 puts a filler house on the cell), reported to the display.
// Nothing for an inactive base, one without an entry, or a district at or beyond its count.
void FillDistrict(CKyoten& base, std::int32_t district);
void FillTown(CKyoten& base);
// The display's rebuild of an active base with an entry, the filler draws of every block's
// district, then the anchors of a main castle's districts (those with an outline) that lie
// outside the town's cells move to their outline's centroid with a random facing.
void RefreshTown(CKyoten& base);
// The cells and blocks of every entry (or one) emptied; bounds and lines stay.
void DropAllLayoutGeometry();
void DropLayoutGeometry(std::uint32_t node);
