// The ring of battle resume records: its saved form by data version, its round trip and
// its refusal of counts beyond a record.
#include "game/battle/kaisen_resume_store.h"

#include "game/save/archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Bytes of the saved form: a record without snapshots, a snapshot without waypoints or
// effects, in the full and the short layout.
constexpr std::size_t kFullEmptyRecordBytes = 165;
constexpr std::size_t kShortEmptyRecordBytes = 29;
constexpr std::size_t kFullBareSnapshotBytes = 78;
// The short snapshot is 22 bytes smaller than the full one. Among the fields it lacks are
// homePoint and panicTime, which a load in this layout leaves alone.
constexpr std::size_t kShortBareSnapshotBytes = 56;

// Saves the ring and returns exactly the bytes written, none for a typed archive. The checks are
// EXPECT because ASSERT cannot be used in a function that returns a value.
std::vector<std::uint8_t> SaveResumeRing(CKaisenResumeStore& store, std::int32_t version,
                                         bool typed = false) {
  // Far more than needed: the fullest ring saved here has 18 snapshots of 78 + 40 + 320 bytes in
  // one record, 16 x 165 + 4 + 18 x 438 = 10528 bytes in all.
  std::vector<std::uint8_t> buffer(256 * 1024);
  CArchive archive(version);
  EXPECT_TRUE(archive.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                                      CArchive::kModeSave, typed));
  EXPECT_TRUE(store.Serialize(archive));
  buffer.resize(static_cast<std::size_t>(archive.GetPosition()));
  return buffer;
}

// Loads the bytes; true on success, *left receives the bytes not read.
bool LoadResumeRing(CKaisenResumeStore& store, std::vector<std::uint8_t> bytes,
                    std::int32_t version, std::int32_t* left = nullptr, bool typed = false) {
  CArchive archive(version);
  archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                          CArchive::kModeLoad, typed);
  const bool ok = store.Serialize(archive);
  // A refused load must also leave the archive unhealthy, and a good one healthy, so every load in
  // these tests checks that the two agree.
  EXPECT_EQ(ok, archive.IsHealthy());
  if (left != nullptr) *left = archive.GetRemaining();
  return ok;
}

// Builds a snapshot whose values follow from the seed, so that units cannot be mistaken for each
// other. Seed 5 gives officers 105 and 5, 12005 troops and a first waypoint of (0, 5). At most 4
// waypoints and 32 effects may be asked for.
KaisenUnitSnapshot SampleSnapshot(std::int32_t seed, std::uint8_t waypoints, std::uint8_t effects) {
  KaisenUnitSnapshot unit;
  unit.officerIds = {static_cast<std::int16_t>(100 + seed), static_cast<std::int16_t>(seed), -1};
  unit.troops = 12000 + seed;
  unit.position = {1024 * seed, -2048};
  unit.direction = {32768, 0};
  unit.side = static_cast<std::uint8_t>(seed % 2);
  unit.flagA = 1;
  unit.flagB = 0;
  unit.classByte = 3;
  unit.colour = {255, 64, 0};
  unit.colourClass = 2;
  unit.waypointCount = waypoints;
  unit.effectCount = effects;
  unit.homePoint = {500, 600};
  unit.spawnDirection = {0, -32768};
  for (std::uint8_t w = 0; w < waypoints; ++w) {
    unit.waypoints[w] = {w * 1000, w * 2000 + seed};
    unit.waypointTargetUnits[w] = w;
    unit.waypointTargetCores[w] = static_cast<std::uint8_t>(10 + w);
  }
  unit.desiredHeading = {23170, 23170};
  // The invalid point has to survive the file like any other value.
  unit.forcedDirection = kKaisenInvalidPoint;
  unit.concealCountdown = 7;
  unit.panicTime = 90;
  unit.highestPanicTime = 240;
  // The top bit is set, so a flag word that lost its upper half on the way would be noticed.
  unit.flags = 0x80000821u;
  for (std::uint8_t e = 0; e < effects; ++e) {
    unit.effects[e] = {static_cast<std::uint16_t>(8 + e), static_cast<std::uint16_t>(e * 3),
                       static_cast<std::uint16_t>(300 + e), static_cast<std::uint8_t>(e + 1),
                       static_cast<std::uint8_t>(e)};
  }
  return unit;
}

// Every field of the snapshot that the file holds in the full layout.
void ExpectSavedSnapshotFields(const KaisenUnitSnapshot& a, const KaisenUnitSnapshot& b) {
  EXPECT_EQ(a.officerIds, b.officerIds);
  EXPECT_EQ(a.troops, b.troops);
  EXPECT_EQ(a.position, b.position);
  EXPECT_EQ(a.direction, b.direction);
  EXPECT_EQ(a.side, b.side);
  EXPECT_EQ(a.flagA, b.flagA);
  EXPECT_EQ(a.flagB, b.flagB);
  EXPECT_EQ(a.classByte, b.classByte);
  EXPECT_EQ(a.colour, b.colour);
  EXPECT_EQ(a.colourClass, b.colourClass);
  // The loops below index by these counts, so a difference ends this helper, though not the
  // calling test. Entries beyond the counts are not in the file and are not compared.
  ASSERT_EQ(a.waypointCount, b.waypointCount);
  ASSERT_EQ(a.effectCount, b.effectCount);
  for (std::size_t w = 0; w < a.waypointCount; ++w) {
    EXPECT_EQ(a.waypoints[w], b.waypoints[w]);
    EXPECT_EQ(a.waypointTargetUnits[w], b.waypointTargetUnits[w]);
    EXPECT_EQ(a.waypointTargetCores[w], b.waypointTargetCores[w]);
  }
  EXPECT_EQ(a.homePoint, b.homePoint);
  EXPECT_EQ(a.spawnDirection, b.spawnDirection);
  EXPECT_EQ(a.desiredHeading, b.desiredHeading);
  EXPECT_EQ(a.forcedDirection, b.forcedDirection);
  EXPECT_EQ(a.concealCountdown, b.concealCountdown);
  EXPECT_EQ(a.panicTime, b.panicTime);
  EXPECT_EQ(a.highestPanicTime, b.highestPanicTime);
  EXPECT_EQ(a.flags, b.flags);
  for (std::size_t e = 0; e < a.effectCount; ++e) EXPECT_EQ(a.effects[e], b.effects[e]) << e;
}

// Two captured battles in records 3 and 15 and the ring position after them.
void FillTwoRecords(CKaisenResumeStore& store) {
  KaisenResumeRecord& r = store.Record(3);
  r.unitCount = 3;
  // The three units cover a snapshot at both limits, an empty one and one in between.
  r.units[0] = SampleSnapshot(1, 4, 32);
  r.units[1] = SampleSnapshot(2, 0, 0);
  r.units[2] = SampleSnapshot(3, 1, 2);
  r.gauge0 = 5000;
  r.gauge1 = 1234;
  for (std::size_t s = 0; s < r.structureStrength.size(); ++s)
    r.structureStrength[s] = static_cast<std::int16_t>(s * 3);
  r.battleType = 2;
  r.openingMode = 1;
  r.secondMode = 3;
  // 70000 does not fit in 16 bits and -5 needs the sign, so a narrower or unsigned coordinate
  // would not come back the same.
  r.pointX = 70000;
  r.pointY = -5;
  r.date.Set(1561, 7, 14, 6);
  // Record 15 is the last of the ring, and the free records around 3 and 15 show that gaps keep
  // their places in the file.
  KaisenResumeRecord& last = store.Record(15);
  last.unitCount = 1;
  last.units[0] = SampleSnapshot(9, 2, 1);
  last.battleType = 4;
  last.date.Set(1562, 1, 2, 0);
  store.SetNextIndex(4);
}

TEST(KaisenResumeStoreTest, AnEmptyRingSavesSixteenFullRecordsAndTheRingPosition) {
  auto store = std::make_unique<CKaisenResumeStore>();
  const std::vector<std::uint8_t> bytes = SaveResumeRing(*store, 34);
  // 16 x 165 + 4 = 2644 bytes: free records are written in full as well, and the ring position
  // closes the data.
  ASSERT_EQ(bytes.size(), 16 * kFullEmptyRecordBytes + 4);
  // Record 0: no snapshots, the gauges, 64 strengths, type, modes, point, then the date.
  std::int32_t units = -1;
  std::memcpy(&units, bytes.data(), 4);
  EXPECT_EQ(units, 0);
  EXPECT_EQ(bytes[160], 0);  // the zero date's year, low byte
  EXPECT_EQ(bytes[162], 1);  // month 1
}

TEST(KaisenResumeStoreTest, ASavedRingLoadsBackFieldForField) {
  auto store = std::make_unique<CKaisenResumeStore>();
  FillTwoRecords(*store);
  const std::vector<std::uint8_t> bytes = SaveResumeRing(*store, 34);
  // Snapshots add their bare size, 10 bytes per waypoint and 10 per effect.
  const std::size_t snapshots =
      4 * kFullBareSnapshotBytes + (4 + 0 + 1 + 2) * 10 + (32 + 0 + 2 + 1) * 10;
  // The four snapshots add 4 x 78 + 7 x 10 + 35 x 10 = 732 bytes, which makes 3376 in all.
  EXPECT_EQ(bytes.size(), 16 * kFullEmptyRecordBytes + 4 + snapshots);

  auto loaded = std::make_unique<CKaisenResumeStore>();
  std::int32_t left = -1;
  ASSERT_TRUE(LoadResumeRing(*loaded, bytes, 34, &left));
  EXPECT_EQ(left, 0);
  EXPECT_EQ(loaded->GetNextIndex(), 4);
  for (const std::int32_t i : {3, 15}) {
    const KaisenResumeRecord& a = store->Record(i);
    const KaisenResumeRecord& b = loaded->Record(i);
    ASSERT_EQ(a.unitCount, b.unitCount) << i;
    for (std::int32_t u = 0; u < a.unitCount; ++u)
      ExpectSavedSnapshotFields(a.units[std::size_t(u)], b.units[std::size_t(u)]);
    EXPECT_EQ(a.gauge0, b.gauge0);
    EXPECT_EQ(a.gauge1, b.gauge1);
    EXPECT_EQ(a.structureStrength, b.structureStrength);
    EXPECT_EQ(a.battleType, b.battleType);
    EXPECT_EQ(a.openingMode, b.openingMode);
    EXPECT_EQ(a.secondMode, b.secondMode);
    EXPECT_EQ(a.pointX, b.pointX);
    EXPECT_EQ(a.pointY, b.pointY);
    // Compared in hours because record 3 is dated at hour 6, which a comparison in days would
    // miss.
    EXPECT_EQ(a.date.ToHours(), b.date.ToHours());
  }
  EXPECT_TRUE(loaded->Record(0).IsFree());
  // Saving again covers what the loop leaves out: the fourteen free records and any saved field
  // not compared by name.
  EXPECT_EQ(SaveResumeRing(*loaded, 34), bytes);
}

TEST(KaisenResumeStoreTest, TheEffectDurationIsStoredTwiceAndTheSecondCopyIsRead) {
  auto store = std::make_unique<CKaisenResumeStore>();
  KaisenResumeRecord& r = store->Record(0);
  r.unitCount = 1;
  r.units[0] = SampleSnapshot(0, 0, 1);
  std::vector<std::uint8_t> bytes = SaveResumeRing(*store, 34);
  // Record 0's count, then the snapshot: its effect entry follows the bare part.
  const std::size_t effect = 4 + kFullBareSnapshotBytes;
  std::uint16_t first = 0;
  std::uint16_t second = 0;
  std::memcpy(&first, bytes.data() + effect + 4, 2);
  std::memcpy(&second, bytes.data() + effect + 6, 2);
  EXPECT_EQ(first, 300);
  EXPECT_EQ(second, 300);
  const std::uint16_t changed = 77;
  // Changing the first copy alone must have no effect: the load still gives 300. Once the second
  // copy is changed too, it gives 77.
  std::memcpy(bytes.data() + effect + 4, &changed, 2);
  auto loaded = std::make_unique<CKaisenResumeStore>();
  ASSERT_TRUE(LoadResumeRing(*loaded, bytes, 34));
  EXPECT_EQ(loaded->Record(0).units[0].effects[0].duration, 300);
  std::memcpy(bytes.data() + effect + 6, &changed, 2);
  ASSERT_TRUE(LoadResumeRing(*loaded, bytes, 34));
  EXPECT_EQ(loaded->Record(0).units[0].effects[0].duration, 77);
}

// Older data versions: how many records, in which layout, and what the rest keeps.
TEST(KaisenResumeStoreTest, OlderVersionsReadFourRecordsOrNothing) {
  struct VersionCase {
    std::int32_t version;
    std::size_t bytes;  // of a ring whose record 0 holds one bare snapshot
  };
  // Versions 31 and up hold sixteen full records, 20 to 30 four full ones, 13 to 19 four short
  // ones, and 12 nothing. With one bare snapshot that makes 2722, 742, 176 and 0 bytes.
  const VersionCase cases[] = {
      {34, 16 * kFullEmptyRecordBytes + 4 + kFullBareSnapshotBytes},
      {31, 16 * kFullEmptyRecordBytes + 4 + kFullBareSnapshotBytes},
      {30, 4 * kFullEmptyRecordBytes + 4 + kFullBareSnapshotBytes},
      {20, 4 * kFullEmptyRecordBytes + 4 + kFullBareSnapshotBytes},
      {19, 4 * kShortEmptyRecordBytes + 4 + kShortBareSnapshotBytes},
      {13, 4 * kShortEmptyRecordBytes + 4 + kShortBareSnapshotBytes},
      {12, 0},
  };
  for (const VersionCase& c : cases) {
    SCOPED_TRACE(c.version);
    auto store = std::make_unique<CKaisenResumeStore>();
    KaisenResumeRecord& r = store->Record(0);
    r.unitCount = 1;
    r.units[0] = SampleSnapshot(5, 0, 0);
    r.gauge1 = 42;
    store->SetNextIndex(1);
    const std::vector<std::uint8_t> bytes = SaveResumeRing(*store, c.version);
    EXPECT_EQ(bytes.size(), c.bytes);

    // A ring with every record taken before the load (as a world reset would not leave
    // it): the records the version does not hold keep their state.
    auto loaded = std::make_unique<CKaisenResumeStore>();
    // The count of 2 tells a record the load did not touch from one it read as free, which would
    // be 0.
    for (std::int32_t i = 0; i < CKaisenResumeStore::kRecords; ++i) loaded->Record(i).unitCount = 2;
    std::int32_t left = -1;
    ASSERT_TRUE(LoadResumeRing(*loaded, bytes, c.version, &left));
    EXPECT_EQ(left, 0);
    // At version 12 the load succeeds without reading a byte, yet it clears the whole ring instead
    // of keeping the old records.
    if (c.version <= 12) {
      for (std::int32_t i = 0; i < CKaisenResumeStore::kRecords; ++i)
        EXPECT_TRUE(loaded->Record(i).IsFree()) << i;
      EXPECT_EQ(loaded->GetNextIndex(), 0);
      continue;
    }
    EXPECT_EQ(loaded->Record(0).unitCount, 1);
    EXPECT_EQ(loaded->Record(0).units[0].officerIds[0], 105);
    EXPECT_EQ(loaded->Record(0).gauge1, 42);
    EXPECT_TRUE(loaded->Record(3).IsFree());
    // Record 4 is the first one beyond the four that versions up to 30 hold.
    EXPECT_EQ(loaded->Record(4).unitCount, c.version <= 30 ? 2 : 0);
    EXPECT_EQ(loaded->GetNextIndex(), 1);
  }
}

TEST(KaisenResumeStoreTest, TheShortLayoutLeavesTheFullFieldsAsTheyWere) {
  auto store = std::make_unique<CKaisenResumeStore>();
  store->Record(0).unitCount = 1;
  store->Record(0).units[0] = SampleSnapshot(5, 1, 1);
  // Differs from the 6 set in the target below. If the short layout did carry this field, the load
  // would bring 9.
  store->Record(0).openingMode = 9;
  const std::vector<std::uint8_t> bytes = SaveResumeRing(*store, 19);
  auto loaded = std::make_unique<CKaisenResumeStore>();
  // These marks are set before the load and differ from the saved snapshot, whose home point is
  // (500, 600) and panic time 90. Finding them afterwards proves that the load passed the fields
  // over.
  loaded->Record(0).openingMode = 6;
  loaded->Record(0).units[0].homePoint = {1, 2};
  loaded->Record(0).units[0].panicTime = 3;
  ASSERT_TRUE(LoadResumeRing(*loaded, bytes, 19));
  const KaisenUnitSnapshot& unit = loaded->Record(0).units[0];
  EXPECT_EQ(unit.troops, 12005);
  EXPECT_EQ(unit.waypoints[0], (KaisenPoint{0, 5}));
  EXPECT_EQ(unit.effects[0].duration, 300);
  EXPECT_EQ(unit.homePoint, (KaisenPoint{1, 2}));
  EXPECT_EQ(unit.panicTime, 3);
  EXPECT_EQ(loaded->Record(0).openingMode, 6);
}

TEST(KaisenResumeStoreTest, ATypedArchiveTransfersNothing) {
  auto store = std::make_unique<CKaisenResumeStore>();
  FillTwoRecords(*store);
  EXPECT_TRUE(SaveResumeRing(*store, 34, true).empty());
  // Read as untyped data, these bytes would give a negative unit count and fail the load. Success
  // with 64 bytes left therefore means that nothing was read, and the ring keeps its records
  // instead of being reset.
  std::vector<std::uint8_t> bytes(64, 0xEE);
  std::int32_t left = -1;
  ASSERT_TRUE(LoadResumeRing(*store, bytes, 34, &left, true));
  EXPECT_EQ(left, 64);
  EXPECT_EQ(store->Record(3).unitCount, 3);
}

// Counts beyond a record fail the load at once, without reading past the record, and
// leave the ring empty.
TEST(KaisenResumeStoreTest, CountsBeyondTheirRecordFailTheLoad) {
  auto store = std::make_unique<CKaisenResumeStore>();
  store->Record(0).unitCount = 1;
  store->Record(0).units[0] = SampleSnapshot(1, 0, 0);
  const std::vector<std::uint8_t> good = SaveResumeRing(*store, 34);
  // Offsets: the unit count at 0; in the snapshot the effect count at 4 + 34, the
  // waypoint count at 4 + 35; the ring position in the last 4 bytes.
  const std::size_t ringPosition = good.size() - 4;
  struct CountCase {
    std::size_t offset;
    std::int32_t value;
    std::int32_t width;
  };
  // Most values lie one step outside the range: 19 units of 18, 33 effects of 32, 5 waypoints of
  // 4, ring position 16 of 0 to 15. The -1 entries need a check below zero as well, and the huge
  // count must be refused before it drives a loop.
  const CountCase cases[] = {
      {0, 19, 4},
      {0, 1000000000, 4},
      {0, -1, 4},
      {38, 33, 1},
      {39, 5, 1},
      {ringPosition, 16, 4},
      {ringPosition, -1, 4},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << " " << c.value);
    std::vector<std::uint8_t> bytes = good;
    // Copies the low bytes of the value, so a width of 1 writes 33 or 5 into a single count byte
    // and leaves its neighbour alone. This relies on little-endian order.
    std::memcpy(bytes.data() + c.offset, &c.value, static_cast<std::size_t>(c.width));
    auto loaded = std::make_unique<CKaisenResumeStore>();
    // The ring is in use before the load, so its emptying can be seen. A bad ring position is met
    // only after sixteen good records were read, and these must be freed too.
    loaded->Record(7).unitCount = 2;
    loaded->SetNextIndex(9);
    EXPECT_FALSE(LoadResumeRing(*loaded, bytes, 34));
    for (std::int32_t i = 0; i < CKaisenResumeStore::kRecords; ++i)
      EXPECT_TRUE(loaded->Record(i).IsFree()) << i;
    EXPECT_EQ(loaded->GetNextIndex(), 0);
  }
  // The limits themselves load.
  store->Record(0).unitCount = KaisenResumeRecord::kMaxUnits;
  for (KaisenUnitSnapshot& unit : store->Record(0).units) unit = SampleSnapshot(2, 4, 32);
  store->SetNextIndex(15);
  auto loaded = std::make_unique<CKaisenResumeStore>();
  ASSERT_TRUE(LoadResumeRing(*loaded, SaveResumeRing(*store, 34), 34));
  EXPECT_EQ(loaded->Record(0).unitCount, 18);
  EXPECT_EQ(loaded->GetNextIndex(), 15);
}

TEST(KaisenResumeStoreTest, ATruncatedRingFailsTheLoad) {
  auto store = std::make_unique<CKaisenResumeStore>();
  FillTwoRecords(*store);
  const std::vector<std::uint8_t> bytes = SaveResumeRing(*store, 34);
  // The cuts fall before the first count, inside it, inside record 0, at byte 1688 among the free
  // records after record 3, and one byte short of the full ring position.
  for (const std::size_t cut :
       {std::size_t{0}, std::size_t{3}, std::size_t{100}, bytes.size() / 2, bytes.size() - 1}) {
    auto loaded = std::make_unique<CKaisenResumeStore>();
    EXPECT_FALSE(LoadResumeRing(*loaded, {bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)}, 34))
        << cut;
  }
}

TEST(KaisenResumeStoreTest, IndexesBeyondTheRingReachTheSpareAndResetFreesAll) {
  auto store = std::make_unique<CKaisenResumeStore>();
  // An index too high gives one shared spare record and a negative one gives record 0, so Record
  // always returns something that can be written to, and a high index cannot reach record 15.
  EXPECT_EQ(&store->Record(16), &store->Record(99));
  EXPECT_EQ(&store->Record(-3), &store->Record(0));
  EXPECT_NE(&store->Record(15), &store->Record(16));
  FillTwoRecords(*store);
  // Here a position out of range is dropped and the old one, 4, stays, whereas the same value in a
  // file fails the load.
  store->SetNextIndex(16);  // ignored
  EXPECT_EQ(store->GetNextIndex(), 4);
  store->Reset();
  EXPECT_TRUE(store->Record(3).IsFree());
  EXPECT_TRUE(store->Record(15).IsFree());
  EXPECT_EQ(store->GetNextIndex(), 0);
  // Each call must return the same store, since callers capture, search and validate through
  // separate calls.
  EXPECT_EQ(&GetResumeStore(), &GetResumeStore());
}

}  // namespace
