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
