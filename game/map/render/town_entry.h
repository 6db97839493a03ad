// The town display's record of one base's town: the instance ids of its buildings, facility
// models and decorations in the scenery table, the cells a facility model covers, and the
// lines and ground code of each district. The layout the town is drawn from is the world's
// (game/world/bases/town_layout.h); this record keeps only what the display placed.
#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

#include "game/map/scenery/scenery_table.h"

// An id below the scenery table's capacity names an instance; -1 and every failed
// creation's answer (the capacity or more) name none.
constexpr bool IsTownInstance(std::int32_t id) {
  return id >= 0 && static_cast<std::uint32_t>(id) < kSceneryCapacity;
}
inline constexpr std::int32_t kNoTownInstance = -1;

// A district's plot lines in the line layer and its ground code.
struct SDistrictLineRecord {
  std::vector<std::int32_t> lineIds;
  std::uint8_t groundCode = 0;
};

struct CKyotenTownEntry {
  // Per cell in use: the building's instance; -1 none.
  std::vector<std::int32_t> cellInstances;
  // Per district: the facility model and the special facility model.
  std::vector<std::int32_t> facilityInstances;
  std::vector<std::int32_t> specialInstances;
  // Per cell in use: the decoration beside a class-0 house.
  std::vector<std::int32_t> decorInstances;
  // Bit i: cell i's footprint overlaps a facility model of its district.
  std::bitset<512> coveredCells;
  std::vector<std::int32_t> boundaryLineIds;
  std::vector<SDistrictLineRecord> districtLines;
};
