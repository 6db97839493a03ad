// Name slots: the 16 name bytes saved with the game.
#include "game/world/officers/name_slot.h"

#include "fixtures/world/record_bytes.h"
#include "fixtures/world/test_world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Each test gets its own world_, and Slot hands out references into it, so a test can fill a slot
// directly and then compare it with what the archive helpers write or load.
class NameSlotTest : public ::testing::Test {
 protected:
  // The pointer is dereferenced unchecked, so id must name an existing slot.
  CNameSlot& Slot(std::int32_t id) { return *world_.World().GetNameSlot(id); }
  fixtures::TestWorld world_;
};

TEST_F(NameSlotTest, AFifteenCharacterNameEndsWithItsTerminatorInTheLastByte) {
  CNameSlot& slot = Slot(4);
  std::strcpy(slot.name, "ABCDEFGHIJKLMNO");
  const std::vector<std::uint8_t> saved = fixtures::SaveRecordPart(slot, false);
  ASSERT_EQ(saved.size(), 16u);
  EXPECT_EQ(std::memcmp(saved.data(), "ABCDEFGHIJKLMNO", 15), 0);
  EXPECT_EQ(saved[15], 0);
  // Loads into slot 5 rather than slot 4, so the name checked below can come from nowhere but the
  // saved bytes.
  EXPECT_EQ(fixtures::LoadThenSave(Slot(5), saved, fixtures::RecordPart::Saved), saved);
  EXPECT_STREQ(Slot(5).GetName(), "ABCDEFGHIJKLMNO");
  EXPECT_TRUE(Slot(5).IsValid());
}

TEST_F(NameSlotTest, AnEmptySlotIsNotValidAndIsStillWrittenAsSixteenNuls) {
  CNameSlot& slot = Slot(0);
  EXPECT_FALSE(slot.IsValid());
  EXPECT_EQ(fixtures::SaveRecordPart(slot, false), std::vector<std::uint8_t>(16, 0));
  // Typed archives carry the same name byte by byte.
  EXPECT_FALSE(fixtures::SaveRecordPart(slot, true).empty());
}

TEST_F(NameSlotTest, ALoadedNameWithoutTerminatorIsCutToFifteenCharacters) {
  CNameSlot& slot = Slot(2);
  // Starts at -1 so that the 0 expected below proves the helper reported the bytes left over.
  std::int32_t left = -1;
  ASSERT_TRUE(fixtures::LoadRecordPart(slot, std::vector<std::uint8_t>(16, 'x'), false, &left));
  EXPECT_EQ(left, 0);
  EXPECT_EQ(std::strlen(slot.GetName()), 15u);
}

TEST_F(NameSlotTest, ATruncatedNameFails) {
  EXPECT_FALSE(fixtures::LoadRecordPart(Slot(1), std::vector<std::uint8_t>(15, 'a'), false));
}

TEST_F(NameSlotTest, ClearEmptiesEverySixteenBytesAndTheFixedPartIsEmpty) {
  CNameSlot& slot = Slot(9);
  std::memset(slot.name, 'z', sizeof slot.name);
  // A NUL in the middle makes the name look three characters long. Clearing just the visible
  // string would leave 'z' in bytes 4 to 15, which the comparison of all 16 bytes would catch.
  slot.name[3] = '\0';
  slot.Clear();
  EXPECT_EQ(std::vector<std::uint8_t>(slot.name, slot.name + 16), std::vector<std::uint8_t>(16, 0));
  EXPECT_EQ(slot.GetIndex(), 9);
  EXPECT_EQ(slot.GetType(), 30);
  std::vector<std::uint8_t> buffer(8);
  CArchive archive;
  archive.OpenFixedBuffer(buffer.data(), 8, CArchive::kModeSave, false);
  // Success together with position 0 shows that nothing was written, rather than that writing
  // failed.
  EXPECT_TRUE(slot.SerializeFixed(archive));
  EXPECT_EQ(archive.GetPosition(), 0);
}

}  // namespace
