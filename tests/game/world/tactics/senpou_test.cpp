// Tactics: the fixed-data form byte for byte, the category refinement at load, and the two
// special tactics of army units.
#include "game/world/tactics/senpou.h"

#include "fixtures/world/record_bytes.h"
#include "fixtures/world/test_world.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using fixtures::RecordBytes;

// The fixed data of a tactic of the category, its eight entries built by `entry`.
template <class Entry>
std::vector<std::uint8_t> SenpouBytes(std::uint8_t category, Entry entry) {
  RecordBytes bytes;
  bytes
      .Pattern(13 + 13 + 49)  // names and description
      .Pattern(1 + 1 + 1)     // use condition, type, flag
      .Pattern(2 + 2)         // cost, duration
      .Fixed({category});
  for (std::int32_t i = 0; i < CSenpou::kEffectSlots; ++i) entry(bytes, i);
  return bytes.Bytes();
}

TEST(SenpouTest, FixedDataRoundTripsByteForByte) {
  const std::vector<std::uint8_t> bytes =
      SenpouBytes(9, [](RecordBytes& b, std::int32_t) { b.Pattern(8); });
  ASSERT_EQ(bytes.size(), 147u);
  CSenpou tactic;
  EXPECT_EQ(fixtures::LoadThenSave(tactic, bytes, fixtures::RecordPart::Fixed), bytes);
  EXPECT_EQ(tactic.GetCategory(), 9);
  EXPECT_EQ(tactic.GetEffectCount(), 8);
}

TEST(SenpouTest, UnusedEntriesLoadAsNoEffect) {
  const std::vector<std::uint8_t> bytes = SenpouBytes(0, [](RecordBytes& b, std::int32_t i) {
    if (i == 0)
      b.Fixed({5, 0, 9, 0, 1, 0, 7, 0});  // effect 5, class 1
    else if (i == 2)
      b.Fixed({6, 0, 9, 0, 1, 0, 8, 0});  // effect 6
    else
      b.Fixed({0xFF, 0xFF, 1, 2, 3, 4, 5, 6});  // no effect: the rest is dropped
  });
  CSenpou tactic;
  const std::vector<std::uint8_t> saved =
      fixtures::LoadThenSave(tactic, bytes, fixtures::RecordPart::Fixed);
  ASSERT_EQ(saved.size(), bytes.size());
  EXPECT_EQ(tactic.GetEffectCount(), 2);
  EXPECT_TRUE(tactic.HasEffect(5));
  EXPECT_TRUE(tactic.HasEffect(6));
  EXPECT_EQ(tactic.GetEffectMask(), (1u << 5) | (1u << 6));
  EXPECT_EQ(tactic.FindEffect(5).value2, 7);
  // Only the first effect-count entries are searched: entry 2 is beyond them.
  EXPECT_EQ(tactic.FindEffect(6).id, 5);
  EXPECT_EQ(tactic.GetEffect(2).value2, 8);
  EXPECT_EQ((std::vector<std::uint8_t>(saved.end() - 8, saved.end())),
            (std::vector<std::uint8_t>{0xFF, 0xFF, 0, 0, 0, 0, 0, 0}));
}

TEST(SenpouTest, CategoriesAreRefinedByTheTargetClassesOfTheirEntries) {
  struct Case {
    std::uint8_t category;
    std::vector<std::int16_t> classes;  // of the entries in use
    std::uint8_t refined;
  };
  const Case cases[] = {
      {1, {0}, 4},    {1, {1, 2}, 1},    {1, {}, 1},       {2, {1, 0}, 5},   {2, {0, 2}, 7},
      {2, {2}, 6},    {2, {0, 1, 2}, 2}, {3, {1}, 8},      {3, {0, 2}, 10},  {3, {2}, 9},
      {3, {1, 2}, 3}, {11, {0, 1}, 12},  {11, {0, 2}, 14}, {11, {2, 2}, 13}, {11, {2, 1}, 11},
      {2, {}, 5},     {4, {0, 1}, 4},    {7, {2}, 7},      {0, {0}, 0},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> bytes =
        SenpouBytes(c.category, [&c](RecordBytes& b, std::int32_t i) {
          if (i < static_cast<std::int32_t>(c.classes.size())) {
            b.Fixed({static_cast<std::uint8_t>(i), 0, 1, 0,
                     static_cast<std::uint8_t>(c.classes[static_cast<std::size_t>(i)]), 0, 2, 0});
          } else {
            b.Fixed({0xFF, 0xFF, 0, 0, 0, 0, 0, 0});
          }
        });
    CSenpou tactic;
    ASSERT_FALSE(fixtures::LoadThenSave(tactic, bytes, fixtures::RecordPart::Fixed).empty());
    EXPECT_EQ(tactic.GetCategory(), c.refined)
        << "category " << int{c.category} << " with " << c.classes.size() << " entries";
  }
}

TEST(SenpouTest, OnlyTacticsSixtyEightAndSixtyNineAreTheUnitsSpecialOnes) {
  fixtures::TestWorld world;
  for (const auto& [id, special] :
       {std::pair{0, false}, {67, false}, {68, true}, {69, true}, {70, false}, {102, false}})
    EXPECT_EQ(world.Record<CSenpou>(id)->IsUnitSpecial(), special) << id;
  // A tactic outside the world's table is no tactic of a unit.
  EXPECT_FALSE(CSenpou().IsUnitSpecial());
}

}  // namespace
