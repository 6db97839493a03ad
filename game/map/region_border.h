// The province border data (resource 2423) and the outlines built from it: which provinces
// of a list touch each other, and the closed rings around a set of provinces that the map
// layers, the HUD and the Creation Map draw.
//
// The file holds, for every pair of touching provinces and for every province against the
// outside (number 76), the polylines of their common border. CBorderData checks the whole
// file once and keeps an index of its entries; the lookups then read the bytes through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

inline constexpr std::int32_t kBorderProvinceCount = 76;
// The neighbour number of a province's edge that borders no other province.
inline constexpr std::int32_t kBorderOutside = 76;
// Chaining ends a ring when the nearest free polyline end lies this far (squared) or more
// from the ring's open end: 72 map units and more.
inline constexpr std::int64_t kBorderGapSquared = 5120;

struct BorderPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const BorderPoint&) const = default;
};

// One stored polyline: N points of {x, y, value}, read from the file bytes.
class CBorderPolyline {
 public:
  CBorderPolyline(const std::uint8_t* points, std::int32_t count)
      : points_(points), count_(count) {}
  std::int32_t GetPointCount() const { return count_; }
  // Point i; an index at or past the count (or below 0) gives point 0, and a polyline
  // without points gives (0, 0).
  BorderPoint GetPoint(std::int32_t i) const;
  std::int32_t GetValue(std::int32_t i) const;
  // Point N - 1; point 0 when N is 0.
  BorderPoint GetLastPoint() const { return GetPoint(count_ - 1); }

 private:
  const std::uint8_t* points_;
  std::int32_t count_;
};

// One entry: provinces A and B and their polylines, in file order.
struct BorderEntry {
  std::int32_t provinceA = 0;
  std::int32_t provinceB = 0;
  std::vector<CBorderPolyline> polylines;
};

class CBorderData {
 public:
  // Checks and indexes the file: every entry, polyline and point count must fit in the
  // bytes left and every point must lie within the map's reach (IsWithinMapReach). False
  // (an empty index, and the reason in the process log) for a damaged or truncated file;
  // the bytes are not copied and must outlive the object.
  bool Load(std::span<const std::uint8_t> bytes);
  std::int32_t GetEntryCount() const { return static_cast<std::int32_t>(entries_.size()); }
  const std::vector<BorderEntry>& Entries() const { return entries_; }
  // The first entry in file order for the unordered pair; null when none.
  const BorderEntry* Find(std::int32_t province, std::int32_t neighbour) const;

 private:
  static constexpr std::int32_t kPairSide = kBorderOutside + 1;

  std::vector<BorderEntry> entries_;
  // Entry index of each pair of numbers 0..76 (-1 none), so that the grouping and the
  // segment collection, which look pairs up quadratically often, do not scan the file.
  std::vector<std::int32_t> pairIndex_;
};

// The first entry in file order for the unordered pair; null when none.
const BorderEntry* FindBorderEntry(const CBorderData& data, std::int32_t province,
                                   std::int32_t neighbour);
// The entry at the index; an index outside the entries gives the first (null when empty).
const BorderEntry* GetBorderEntry(const CBorderData& data, std::int32_t index);
// The entry's polyline of the index; an index outside gives the first (null when none).
const CBorderPolyline* GetPolyline(const BorderEntry& entry, std::int32_t index);

// Splits the provinces into groups connected by border entries, in the order the groups
// are started (each the first province still ungrouped).
std::vector<std::vector<std::int32_t>> GroupConnectedProvinces(
    const CBorderData& data, std::span<const std::int32_t> provinces);

// A closed outline; the last point is not a copy of the first. values is empty unless the
// point values were asked for, else parallel to points.
struct OutlineRing {
  std::vector<BorderPoint> points;
  std::vector<std::int32_t> values;
};

// Appends the rings around the region of the listed provinces (their outer borders chained
// end to end; a gap of 72 units or more starts a new ring; rings under 3 points are
// dropped). True when rings is not empty afterwards.
bool BuildRegionOutlines(const CBorderData& data, std::span<const std::int32_t> region,
                         std::vector<OutlineRing>& rings, bool withValues);
// The region's ring with the most points (the first among equals); false when none.
bool BuildLargestOutline(const CBorderData& data, std::span<const std::int32_t> region,
                         OutlineRing& ring, bool withValues);
