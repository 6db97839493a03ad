// Tactic groups and tactic effects: their saved forms byte for byte.
#include "game/world/tactics/senpou_group.h"

#include "fixtures/world/record_bytes.h"
#include "fixtures/world/test_world.h"
#include "game/world/tactics/senpou.h"
#include "game/world/tactics/senpou_kouka.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using fixtures::RecordBytes;
using fixtures::RecordPart;

// Loads hand-built save records into tactic groups and tactic effects, saves them again and
// compares the bytes. RecordBytes lays out the fields in saved order and LoadThenSave runs both
// directions, giving an empty result when the load fails. A changed field width or order therefore
// shows up as a size or byte mismatch.
TEST(SenpouGroupTest, SavedFormRoundTripsByteForByte) {
  fixtures::TestWorld world;
  const std::vector<std::uint8_t> bytes = RecordBytes()
                                              .Pattern(14 + 14 + 55)  // names and description
                                              .U32(3)                 // three tactics
                                              .Id(102)
                                              .Id(0)
                                              .Id(-1)
                                              .Pattern(12 * 4)  // the twelve settings
                                              .Bytes();
  // 83 for the texts, 4 for the count, 3 ids of 2 bytes and 12 settings of 4 bytes: 141 in all.
  ASSERT_EQ(bytes.size(), 83u + 4 + 6 + 48);
  CSenpouGroup& group = *world.Record<CSenpouGroup>(30);
  // A tactic already in the list shows that loading replaces the list and does not append to it.
  group.GetTactics() = {world.Record<CSenpou>(5)};
  EXPECT_EQ(fixtures::LoadThenSave(group, bytes, RecordPart::Saved), bytes);
  // Id 0 is a real tactic, while -1 loads as a null entry that keeps its place, so the count is
  // still 3 when saved.
  EXPECT_EQ(group.GetTactics(),
            (GameList<CSenpou*>{world.Record<CSenpou>(102), world.Record<CSenpou>(0), nullptr}));
}

TEST(SenpouGroupTest, ATacticListLongerThanTheTableIsAnError) {
  fixtures::TestWorld world;
  // The data really holds 104 ids and the settings, so the count itself is refused and not a
  // record that ends too early.
  const std::vector<std::uint8_t> bytes =
      RecordBytes().Pattern(14 + 14 + 55).U32(104).Pattern(104 * 2 + 48).Bytes();
  CSenpouGroup group;
  EXPECT_TRUE(fixtures::LoadThenSave(group, bytes, RecordPart::Saved).empty());
  EXPECT_TRUE(group.GetTactics().empty());
}

TEST(SenpouKoukaTest, SavedFormRoundTripsWithItsPadding) {
  const std::vector<std::uint8_t> bytes =
      RecordBytes().Pattern(23 + 67 + 1).Zero(2).Bytes();  // name, description, value, padding
  ASSERT_EQ(bytes.size(), 93u);
  CSenpouKouka effect;
  EXPECT_EQ(fixtures::LoadThenSave(effect, bytes, RecordPart::Saved), bytes);
  // The value follows the 23 and 67 bytes of text, at offset 90; the padding takes 91 and 92.
  EXPECT_EQ(effect.effectValue, bytes[90]);
  // Padding read as anything is written back as zero.
  std::vector<std::uint8_t> padded = bytes;
  padded[91] = 0x12;
  padded[92] = 0x34;
  EXPECT_EQ(fixtures::LoadThenSave(effect, padded, RecordPart::Saved), bytes);
}

}  // namespace
