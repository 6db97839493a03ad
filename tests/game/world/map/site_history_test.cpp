// Site history and march trails: the saved forms byte for byte, the typed mode that carries
// neither, counts read from a save, index bounds and the age of a trace.
#include "game/world/map/site_history.h"

#include "fixtures/world/record_bytes.h"
#include "fixtures/world/test_world.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using fixtures::RecordBytes;
using fixtures::RecordPart;

// The 4-byte little-endian value at an offset of a saved form.
std::int32_t LittleEndianAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  // Each byte is widened to 32 unsigned bits before its shift, so a high byte of 0x80 or more
  // never goes through a signed int. The caller keeps at + 4 within the size, as nothing here
  // checks it.
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value |= std::uint32_t{bytes[at + i]} << (8 * i);
  return static_cast<std::int32_t>(value);
}

// A date saved as year (2 bytes), month, day and hour.
RecordBytes& TraceDateBytes(RecordBytes& bytes) { return bytes.Fixed({0x2E, 0x06, 5, 17, 20}); }

// Builds 731 bytes: 4 for the element, 5 for the date, 2 for the count and 720 for the rows. All
// 180 rows are written whatever the count says, so a test can pass a count that doesn't match
// them.
std::vector<std::uint8_t> SiteHistoryBytes(std::uint8_t countLow, std::uint8_t countHigh) {
  RecordBytes bytes;
  bytes.U32(0xFFFF);  // no element
  TraceDateBytes(bytes);
  bytes.Fixed({countLow, countHigh});
  bytes.Pattern(180 * 4);
  return bytes.Bytes();
}

// Offsets in this form: officers at 0, the two flags at 6, date at 8, crest at 13, count at 17 and
// points from 19, 8 bytes each, 1459 bytes in all.
std::vector<std::uint8_t> MarchTrailBytes(std::uint8_t countLow, std::uint8_t countHigh) {
  RecordBytes bytes;
  bytes.Id(12).Id(-1).Id(3000);  // officers
  bytes.Fixed({1, 2});           // ended, relation to the player
  TraceDateBytes(bytes);
  bytes.U32(417);  // crest picture
  bytes.Fixed({countLow, countHigh});
  bytes.Pattern(180 * 8);
  return bytes.Bytes();
}

TEST(SiteHistoryTest, SavedFormRoundTripsByteForByte) {
  fixtures::TestWorld world;
  CSiteHistory& history = *world.Record<CSiteHistory>(349);
  const std::vector<std::uint8_t> saved = SiteHistoryBytes(180, 0);
  ASSERT_EQ(saved.size(), 4u + 5u + 2u + 720u);
  EXPECT_EQ(fixtures::LoadThenSave(history, saved, RecordPart::Saved), saved);
  // The date bytes 0x2E, 0x06 give 0x062E, which is 1582.
  EXPECT_EQ(history.GetDate().year, 1582);
  EXPECT_EQ(history.GetDate().hour, 20);
  EXPECT_EQ(history.GetCount(), 180);
  EXPECT_EQ(*history.GetValue(179), LittleEndianAt(saved, saved.size() - 4));
}

TEST(SiteHistoryTest, MarchTrailSavedFormRoundTripsByteForByte) {
  fixtures::TestWorld world;
  CMarchTrail& trail = *world.Record<CMarchTrail>(255);
  const std::vector<std::uint8_t> saved = MarchTrailBytes(3, 0);
  ASSERT_EQ(saved.size(), 6u + 2u + 5u + 4u + 2u + 1440u);
  // The count is 3, yet all 180 points must come back, so a save that stopped at the count would
  // fail here.
  EXPECT_EQ(fixtures::LoadThenSave(trail, saved, RecordPart::Saved), saved);
  EXPECT_EQ(trail.GetLeadOfficer(), &world.Bushou(12));
  // The saved id -1 stands for an empty slot and loads as null.
  EXPECT_EQ(trail.GetOfficer(1), nullptr);
  EXPECT_EQ(trail.GetOfficer(2), &world.Bushou(3000));
  EXPECT_TRUE(trail.IsEnded());
  EXPECT_EQ(trail.GetRelationToPlayer(), 2);
  EXPECT_EQ(trail.GetCrestPictureId(), 417);
  EXPECT_EQ(trail.GetCount(), 3);
  // x of the first point starts at 6 + 2 + 5 + 4 + 2 = 19 and y follows 4 bytes later.
  EXPECT_EQ(trail.GetPoint(0)->x, LittleEndianAt(saved, 19));
  EXPECT_EQ(trail.GetPoint(0)->y, LittleEndianAt(saved, 23));
}

TEST(SiteHistoryTest, CountsReadFromASaveStayWithinTheRows) {
  fixtures::TestWorld world;
  struct Case {
    std::uint8_t low;
    std::uint8_t high;
    std::int32_t expected;
  };
  // The count is read as a signed 16-bit value and then held to 0..180: 0x7FFF is 32767 and
  // becomes 180, while 0xFFFF is -1 and becomes 0. Read unsigned, the latter would give 180.
  const Case cases[] = {{181, 0, 180}, {0xFF, 0x7F, 180}, {0xFF, 0xFF, 0}, {0, 0, 0}, {7, 0, 7}};
  for (const Case& c : cases) {
    CSiteHistory& history = *world.Record<CSiteHistory>(0);
    EXPECT_TRUE(fixtures::LoadRecordPart(history, SiteHistoryBytes(c.low, c.high), false));
    EXPECT_EQ(history.GetCount(), c.expected) << int{c.low} << " " << int{c.high};
    CMarchTrail& trail = *world.Record<CMarchTrail>(0);
    EXPECT_TRUE(fixtures::LoadRecordPart(trail, MarchTrailBytes(c.low, c.high), false));
    EXPECT_EQ(trail.GetCount(), c.expected) << int{c.low} << " " << int{c.high};
  }
}

TEST(SiteHistoryTest, TypedModeTransfersNothing) {
  fixtures::TestWorld world;
  CMarchTrail& trail = *world.Record<CMarchTrail>(4);
  // The values set here differ from those in the bytes loaded below (officer 5 against 12, counts
  // 9 and 11 against 3), so any field transferred would show.
  trail.SetLeadOfficer(&world.Bushou(5));
  trail.SetCount(9);
  CSiteHistory& history = *world.Record<CSiteHistory>(4);
  history.SetCount(11);
  EXPECT_TRUE(fixtures::SaveRecordPart(trail, true).empty());
  EXPECT_TRUE(fixtures::SaveRecordPart(history, true).empty());

  std::int32_t left = 0;
  EXPECT_TRUE(fixtures::LoadRecordPart(trail, MarchTrailBytes(3, 0), true, &left));
  // The load succeeds but consumes nothing: all 1459 bytes are still left.
  EXPECT_EQ(left, static_cast<std::int32_t>(MarchTrailBytes(3, 0).size()));
  EXPECT_EQ(trail.GetCount(), 9);
  EXPECT_EQ(trail.GetLeadOfficer(), &world.Bushou(5));
  EXPECT_TRUE(fixtures::LoadRecordPart(history, SiteHistoryBytes(3, 0), true));
  EXPECT_EQ(history.GetCount(), 11);
}

TEST(SiteHistoryTest, IndexesOutsideTheRowsGiveNothing) {
  CMarchTrail trail;
  CSiteHistory history;
  EXPECT_EQ(history.GetValue(180), nullptr);
  EXPECT_EQ(history.GetValue(-1), nullptr);
  EXPECT_NE(history.GetValue(179), nullptr);
  EXPECT_EQ(trail.GetPoint(180), nullptr);
  EXPECT_NE(trail.GetPoint(179), nullptr);
  CBushou officer;
  // Writes outside slots 0 to 2 must be dropped without landing in a neighbouring slot, which the
  // loop below checks.
  trail.SetOfficer(3, &officer);
  trail.SetOfficer(-1, &officer);
  for (std::int32_t i = 0; i < 3; ++i) EXPECT_EQ(trail.GetOfficer(i), nullptr);
  EXPECT_EQ(trail.GetOfficer(3), nullptr);
  // A trail with no officer is not valid; filling slot 0 is enough to make it so.
  EXPECT_FALSE(trail.IsValid());
  trail.SetOfficer(0, &officer);
  EXPECT_TRUE(trail.IsValid());
}

TEST(SiteHistoryTest, ATraceIsOldFromTheThirdDayOn) {
  fixtures::TestWorld world;
  CGameDate written;
  written.Set(1560, 5, 29, 23);
  CMarchTrail& trail = *world.Record<CMarchTrail>(1);
  trail.SetDate(written);
  CSiteHistory& history = *world.Record<CSiteHistory>(1);
  history.SetDate(written);
  struct Case {
    int month;
    int day;
    int hour;
    bool old;
  };
  // The dates cross a month's end, so comparing day numbers alone would fail (1 - 29 is negative).
  // The last two cases are one hour apart and pin the change to the midnight before 6/2.
  const Case cases[] = {{5, 29, 23, false}, {6, 1, 0, false}, {6, 1, 23, false}, {6, 2, 0, true}};
  for (const Case& c : cases) {
    CGameDate today;
    today.Set(1560, c.month, c.day, c.hour);
    // IsOld takes no date and goes by the running game's, so each case starts the game anew; both
    // records must keep their written date through this.
    world.StartGame(today);
    EXPECT_EQ(trail.IsOld(), c.old) << c.month << "/" << c.day;
    EXPECT_EQ(history.IsOld(), c.old) << c.month << "/" << c.day;
  }
}

TEST(SiteHistoryTest, ResetEmptiesEveryField) {
  fixtures::TestWorld world;
  CMarchTrail& trail = *world.Record<CMarchTrail>(2);
  // Loading filled fields first matters, since a Reset that did nothing could otherwise pass.
  ASSERT_TRUE(fixtures::LoadRecordPart(trail, MarchTrailBytes(3, 0), false));
  trail.Reset();
  // Comparing the whole saved form also covers the points past the count. The empty date is year
  // 0, month 1, day 1, hour 0, not all zeros.
  EXPECT_EQ(
      fixtures::SaveRecordPart(trail, false),
      RecordBytes().Id(-1).Id(-1).Id(-1).Zero(2).Fixed({0, 0, 1, 1, 0}).Zero(4 + 2 + 1440).Bytes());
}

}  // namespace
