// The scenery placement file: the kinds a file places, and reading back what was written.
#include "game/world/map/ground/scenery_placement_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "fixtures/map/battle_ground_files.h"

namespace {

// Checks which kind numbers count as placed, then writes a fixture's records to bytes and parses
// them back. The same buffer, cut by one byte, must be refused with the caller's list left as it
// was.
SMapSceneryRecord Placement(std::uint16_t kind, float x, float z) {
  return {kind, x, 0.0f, z, 1.0f, 1.0f, 1.0f, 0.0f};
}

TEST(SceneryPlacementKinds, OnlyTreesBattleObjectsAndModelsArePlaced) {
  for (std::uint32_t kind = 0; kind <= 311; ++kind) {
    // Kinds 0, 10 to 29 and 40 to 63 are the gaps that must answer false.
    const bool placed = (kind >= 1 && kind <= 9) || (kind >= 30 && kind <= 39) || kind >= 64;
    EXPECT_EQ(SceneryKindIsPlaced(kind), placed) << kind;
  }
}

TEST(SceneryPlacementFile, ReadsBackWhatWasWrittenAndRefusesAShortFile) {
  const std::vector<SMapSceneryRecord> records = fixtures::BattleGroundPlacements(1);
  std::vector<std::uint8_t> bytes = WriteSceneryPlacementFile(records);
  // A 4-byte head precedes records of one fixed width, so losing one byte leaves the last record
  // incomplete.
  ASSERT_EQ(bytes.size(), 4 + records.size() * kSceneryPlacementRecordBytes);
  std::vector<SMapSceneryRecord> read;
  ASSERT_TRUE(ParseSceneryPlacementFile(bytes, &read));
  EXPECT_EQ(read, records);
  bytes.pop_back();
  // The list starts filled, so a refused parse that cleared it would show.
  std::vector<SMapSceneryRecord> kept = {Placement(1, 2, 3)};
  EXPECT_FALSE(ParseSceneryPlacementFile(bytes, &kept));
  EXPECT_EQ(kept, (std::vector<SMapSceneryRecord>{Placement(1, 2, 3)}));
  EXPECT_FALSE(ParseSceneryPlacementFile(std::vector<std::uint8_t>{1, 0}, &kept));
}

}  // namespace
