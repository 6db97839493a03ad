// The scenery placement files of the resource archives (719 for the strategy map, 728 + 5 n
// for battle ground n): a record count, then 32-byte records of a kind, a position, a scale
// and a yaw, little-endian. The scenery pool places from them; the field-battle setup finds
// its centre among their battle objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

inline constexpr std::size_t kSceneryPlacementRecordBytes = 32;
// Kind of the battle objects that mark a battle ground's centre.
inline constexpr std::uint16_t kBattleCentreSceneryKind = 30;

// One scenery element as a placement file holds it and as the scenery pool takes it
// (CMapSceneryPool::Add): the kind, the position (x, y, z; y is used as given, not taken from
// the terrain), the scale along x, y and z, and the yaw.
struct SMapSceneryRecord {
  std::uint16_t kind = 0;
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float scaleX = 1.0f, scaleY = 1.0f, scaleZ = 1.0f;
  float yaw = 0.0f;  // radians about the vertical axis
  bool operator==(const SMapSceneryRecord&) const = default;
};

// Whether a placement file's record of the kind is placed: kinds 1..9, 30..39 and 64..311.
bool SceneryKindIsPlaced(std::uint32_t kind);

// The record count the file's first word gives; -1 for a file shorter than that word.
std::int32_t SceneryPlacementDeclaredCount(std::span<const std::uint8_t> bytes);
// The records of the declared count that the file's bytes hold whole (none for a negative
// count).
std::size_t SceneryPlacementRecordsPresent(std::span<const std::uint8_t> bytes);
// Record `index` (below SceneryPlacementRecordsPresent); bytes 2..3 of a record are not read.
SMapSceneryRecord SceneryPlacementRecordAt(std::span<const std::uint8_t> bytes, std::size_t index);

// The file's records; false, `records` unchanged, when the count reaches past the bytes or
// the file is too short for the count.
bool ParseSceneryPlacementFile(std::span<const std::uint8_t> bytes,
                               std::vector<SMapSceneryRecord>* records);
// The file of the records (the two unread bytes written as 0).
std::vector<std::uint8_t> WriteSceneryPlacementFile(std::span<const SMapSceneryRecord> records);
