// The instance pools' reservations, range layout and pushes, and the pools' shape from the
// drawable tables.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "fixtures/gfx/device_host.h"
#include "game/units/presentation/resources/battle_resources.h"

namespace {

// One frame's requests against a pool of capacity 300, with what Prepare should leave in each
// slot. The flag prepared isn't whether every request was met: {100, 100, 250} loses 150 records
// and still gives true, while {100, 200, 0} gets everything and gives false. False means the
// capacity ran out before the last slot was reached, even if that slot wanted nothing.
struct PoolLayoutCase {
  const char* name;
  std::array<std::uint32_t, 3> reserved;
  std::array<std::uint32_t, 3> expected;
  bool prepared;
};

class BattleInstancePoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Three members of 300 give three slots that share a capacity of 300, not 900, so the layout
    // tests can overrun it.
    pool_.Describe(kBattleSpriteRecordBytes, kBattleMaskField);
    for (int i = 0; i < 3; ++i) pool_.AddMember(300);
    ASSERT_TRUE(pool_.Create(&heap_));
  }
  void TearDown() override { pool_.Release(); }

  fixtures::HeapAllocator heap_;
  CBattleInstancePool pool_;
};

// The capacity is the maximum 128, not the sum 196, and AddMember hands out slot indices in the
// order of the calls.
TEST_F(BattleInstancePoolTest, CapacityIsTheLargestMemberMaximum) {
  CBattleInstancePool pool;
  pool.Describe(kBattleModelRecordBytes, kBattleMaskMap);
  EXPECT_EQ(pool.AddMember(64), 0u);
  EXPECT_EQ(pool.AddMember(128), 1u);
  EXPECT_EQ(pool.AddMember(4), 2u);
  EXPECT_EQ(pool.Capacity(), 128u);
  EXPECT_EQ(pool.SlotCount(), 3u);
}

TEST_F(BattleInstancePoolTest, RangesFollowTheSlotsWithinTheCapacity) {
  const PoolLayoutCase cases[] = {
      {"within", {100, 50, 20}, {100, 50, 20}, true},
      // The slot that crosses the capacity keeps the remainder, the later ones nothing.
      {"over", {200, 200, 50}, {200, 100, 0}, false},
      {"exactly full", {100, 200, 0}, {100, 200, 0}, false},
      {"last slot crosses", {100, 100, 250}, {100, 100, 100}, true},
      {"first slot takes all", {300, 10, 10}, {300, 0, 0}, false},
  };
  for (const PoolLayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    pool_.BeginFrame();
    for (std::uint32_t s = 0; s < 3; ++s) pool_.Reserve(s, c.reserved[s], 300);
    EXPECT_EQ(pool_.Prepare(), c.prepared);
    // Ranges lie end to end, so each start is the sum of the granted counts before it: {200, 100,
    // 0} starts at 0, 200 and 300. Prepare also sets next to start, which leaves each range empty
    // for the frame's pushes.
    std::uint32_t start = 0;
    for (std::uint32_t s = 0; s < 3; ++s) {
      EXPECT_EQ(pool_.SlotAt(s).reserved, c.expected[s]) << "slot " << s;
      EXPECT_EQ(pool_.SlotAt(s).start, start) << "slot " << s;
      EXPECT_EQ(pool_.SlotAt(s).next, start) << "slot " << s;
      start += c.expected[s];
    }
  }
}

TEST_F(BattleInstancePoolTest, AReservationStaysWithinTheDrawableMaximum) {
  // Reservations for a slot add up and are cut at the maximum passed with the call: 250 and then
  // 10 against 200 leave 200.
  pool_.Reserve(0, 250, 200);
  pool_.Reserve(0, 10, 200);
  EXPECT_EQ(pool_.SlotAt(0).reserved, 200u);
  pool_.Reserve(7, 10, 200);  // no such slot
  pool_.BeginFrame();
  EXPECT_EQ(pool_.SlotAt(0).reserved, 0u);
}

// The reservations give slot 0 records 0 and 1, slot 1 record 2 and slot 2 an empty range. A full
// range refuses the push rather than spilling into its neighbour's.
TEST_F(BattleInstancePoolTest, APushPastTheRangeFailsAndChangesNothing) {
  pool_.Reserve(0, 2, 300);
  pool_.Reserve(1, 1, 300);
  ASSERT_TRUE(pool_.Prepare());
  BattleSpriteInstance a, b, c;
  a.x = 1;
  b.x = 2;
  c.x = 3;
  EXPECT_TRUE(pool_.Push(0, &a));
  EXPECT_TRUE(pool_.Push(0, &b));
  EXPECT_FALSE(pool_.Push(0, &c)) << "slot 0's range is full";
  EXPECT_EQ(pool_.SlotAt(0).next, 2u);
  EXPECT_TRUE(pool_.Push(1, &c));
  EXPECT_FALSE(pool_.Push(2, &c)) << "slot 2 reserved nothing";
  BattleSpriteInstance stored;
  // Records takes a record index within the whole pool, not a slot number.
  std::memcpy(&stored, pool_.Records(2), sizeof stored);
  EXPECT_EQ(stored.x, 3.0f) << "slot 1's first record follows slot 0's range";
  EXPECT_EQ(pool_.Used(), 3u);
}

// One record is reserved within a capacity of 8, so the refusal comes from the missing storage and
// not from a full range.
TEST_F(BattleInstancePoolTest, APoolThatIsNotCreatedTakesNoPush) {
  CBattleInstancePool pool;
  pool.Describe(kBattleSpriteRecordBytes, kBattleMaskField);
  pool.AddMember(8);
  pool.Reserve(0, 1, 8);
  pool.Prepare();
  BattleSpriteInstance record;
  EXPECT_FALSE(pool.Push(0, &record));
}

TEST_F(BattleInstancePoolTest, TheAllocatorsRefusalFailsCreate) {
  CBattleInstancePool pool;
  pool.Describe(kBattleSpriteRecordBytes, kBattleMaskField);
  pool.AddMember(8);
  // SetUp has already created pool_ from this heap, so the refusal meets the local pool's Create.
  heap_.FailAfter(0);
  EXPECT_FALSE(pool.Create(&heap_));
  EXPECT_FALSE(pool.IsCreated());
}

// The shapes are there right after construction, with no Load, device or CreatePools. Sprite pool
// 3 has no members, which gives it capacity 0 and no slots.
TEST(BattleResourceTables, PoolsTakeTheirMembersInTableOrder) {
  auto resources = std::make_unique<CBattleResources>();
  struct Shape {
    bool sprite;
    std::uint32_t pool, capacity, slots, mask;
  };
  const Shape shapes[] = {
      {true, 0, 6144, 8, kBattleMaskField},  {true, 1, 256, 1, kBattleMaskField},
      {true, 2, 2048, 3, kBattleMaskMap},    {true, 3, 0, 0, kBattleMaskMap},
      {true, 4, 256, 2, kBattleMaskMap},     {false, 0, 2048, 6, kBattleMaskField},
      {false, 1, 3072, 1, kBattleMaskField}, {false, 5, 64, 2, kBattleMaskMap},
      {false, 6, 1024, 3, kBattleMaskMap},   {false, 7, 128, 8, kBattleMaskMap},
      {false, 8, 4, 6, kBattleMaskMap},      {false, 11, 848, 1, kBattleMaskField},
      {false, 13, 360, 8, kBattleMaskField}, {false, 22, 360, 8, kBattleMaskField},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(::testing::Message() << (s.sprite ? "sprite pool " : "model pool ") << s.pool);
    const CBattleInstancePool& pool =
        s.sprite ? resources->SpritePool(s.pool) : resources->ModelPool(s.pool);
    EXPECT_EQ(pool.Capacity(), s.capacity);
    EXPECT_EQ(pool.SlotCount(), s.slots);
    EXPECT_EQ(pool.Mask(), s.mask);
  }
  // Figures 27..106: ten groups of eight, each group playing motions 11 to 18.
  EXPECT_EQ(resources->Figure(27).Pool(), &resources->ModelPool(13));
  // Figure 106 is 79 past figure 27: 79 / 8 gives group 9, hence pool 13 + 9 = 22, and the
  // remainder 7 is its slot.
  EXPECT_EQ(resources->Figure(106).Pool(), &resources->ModelPool(22));
  EXPECT_EQ(resources->Figure(106).Slot(), 7u);
  // Figure 34 is the eighth of the first group, so its motion is 11 + 7 = 18; figure 35 opens the
  // next group and starts at 11 again.
  EXPECT_EQ(resources->Figure(34).MotionIndex(), 18u);
  EXPECT_EQ(resources->Figure(35).MotionIndex(), 11u);
  EXPECT_EQ(resources->Figure(11).MaxInstances(), 128u);
  EXPECT_EQ(resources->Figure(11).Kind(), kBattleKindModel);
  EXPECT_EQ(resources->Figure(8).MotionIndex(), kBattleNoMotion);
  // The figures of model pool 0's neighbours come after the model drawables.
  EXPECT_EQ(resources->Model(5).Slot(), 5u);
  EXPECT_EQ(resources->Model(kBattleArrowModelEntry).Pool(), &resources->ModelPool(1));
}

// In the three pairs checked the x scale is 0.9 of the y scale. Sprite 8 has 1.2 times the scales
// of sprite 0, and sprite 13 a third of them.
TEST(BattleResourceTables, SpriteScalesComeFromTheTwoBaseValues) {
  const auto& sprites = BattleSpriteTable();
  EXPECT_FLOAT_EQ(sprites[0].scaleX, 0.0108f);
  EXPECT_FLOAT_EQ(sprites[0].scaleY, 0.012f);
  EXPECT_FLOAT_EQ(sprites[8].scaleX, 0.01296f);
  EXPECT_FLOAT_EQ(sprites[8].scaleY, 0.0144f);
  EXPECT_FLOAT_EQ(sprites[13].scaleX, 0.0036f);
  EXPECT_FLOAT_EQ(sprites[13].scaleY, 0.004f);
  EXPECT_EQ(sprites[8].animRow, 10);
  EXPECT_EQ(BattleSpriteAnimColumn(sprites[8].animRow), 2);
  // File ids have gaps, so an id can't be worked out from its index: one step from index 13 to 14
  // moves the id by 3.
  EXPECT_EQ(kBattleModelFileIds[13], 416u);
  EXPECT_EQ(kBattleModelFileIds[14], 419u);
  EXPECT_EQ(kBattleModelFileIds[45], 455u);
}

}  // namespace
