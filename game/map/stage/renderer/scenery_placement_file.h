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

struct SceneryPlacementRecord {
  std::uint16_t kind = 0;
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float scaleX = 1.0f, scaleY = 1.0f, scaleZ = 1.0f;
  float yaw = 0.0f;  // radians about the vertical axis
  bool operator==(const SceneryPlacementRecord&) const = default;
};

// The file's records; false, `records` unchanged, when the count reaches past the bytes or
// the file is too short for the count. Bytes 2..3 of a record are not read.
bool ParseSceneryPlacementFile(std::span<const std::uint8_t> bytes,
                               std::vector<SceneryPlacementRecord>* records);
// The file of the records (the two unread bytes written as 0).
std::vector<std::uint8_t> WriteSceneryPlacementFile(
    std::span<const SceneryPlacementRecord> records);
