/*
 * Reads records back through free accessor functions that take an id or a record pointer and find
 * the current world by themselves. A world is there only while a TestWorld lives, so each test
 * builds its own before the first lookup, and a lookup without one gives null. The tests put
 * records into a known state through the TestWorld and then compare the answers with the records
 * themselves. The footprint, game mode and archive checks need no world at all.
 */
#include "game/world/world_accessors.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/town_builder.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/save/archive.h"
#include "game/world/bases/kukaku.h"
#include "game/world/officers/bushou.h"
#include "game/world/world_record.h"

#include <gtest/gtest.h>

namespace {

using fixtures::TestWorld;

TEST(WorldAccessorsTest, EveryAccessorRefusesMinusOneAndTheTableSize) {
  TestWorld world;
  auto size = [](RecordTable t) { return GetRecordTableCount(t); };
  EXPECT_EQ(GetBushou(-1), nullptr);
  EXPECT_EQ(GetBushou(size(RecordTable::Bushou)), nullptr);
  EXPECT_EQ(GetBushou(3621), &world.Bushou(3621));
  // The getters return different pointer types; wrapping each in a lambda without captures turns
  // them all into one plain function pointer type, so a single loop can test them.
  struct Case {
    RecordTable table;
    void* (*get)(std::int32_t);
  };
  const Case cases[] = {
      {RecordTable::Kyoten, [](std::int32_t id) -> void* { return GetKyoten(id); }},
      {RecordTable::Seiryoku, [](std::int32_t id) -> void* { return GetSeiryoku(id); }},
      {RecordTable::Seiryoku, [](std::int32_t id) -> void* { return GetValidSeiryoku(id); }},
      {RecordTable::Shisetsu, [](std::int32_t id) -> void* { return GetShisetsu(id); }},
      {RecordTable::Seisaku, [](std::int32_t id) -> void* { return GetSeisaku(id); }},
      {RecordTable::Senpou, [](std::int32_t id) -> void* { return GetSenpou(id); }},
      {RecordTable::SenpouGroup, [](std::int32_t id) -> void* { return GetSenpouGroup(id); }},
      {RecordTable::SenpouKouka, [](std::int32_t id) -> void* { return GetSenpouKouka(id); }},
      {RecordTable::Tokusei, [](std::int32_t id) -> void* { return GetTokusei(id); }},
      {RecordTable::Quest, [](std::int32_t id) -> void* { return GetQuest(id); }},
      {RecordTable::Kokujin, [](std::int32_t id) -> void* { return GetKokujin(id); }},
      {RecordTable::Kuni, [](std::int32_t id) -> void* { return GetValidKuni(id); }},
      {RecordTable::Rengou, [](std::int32_t id) -> void* { return GetValidRengou(id); }},
  };
  // The valid forms answer the last record once it is valid.
  world.MakeSeiryokuValid(world.Record<CSeiryoku>(size(RecordTable::Seiryoku) - 1));
  world.MakeKuniValid(world.Record<CKuni>(size(RecordTable::Kuni) - 1));
  world.MakeRengouValid(world.Record<CRengou>(size(RecordTable::Rengou) - 1));
  for (const Case& c : cases) {
    const std::int32_t n = size(c.table);
    EXPECT_EQ(c.get(-1), nullptr);
    EXPECT_EQ(c.get(n), nullptr);
    // The answer must be the very record the table holds at n - 1, so an accessor that is off by
    // one fails here even though it returns something.
    EXPECT_EQ(c.get(n - 1), world.World().GetTableView(c.table).At(n - 1));
  }
}

TEST(WorldAccessorsTest, ValidFormsAskTheRecord) {
  TestWorld world;
  for (const RecordTable table : {RecordTable::Seiryoku, RecordTable::Kuni, RecordTable::Rengou})
    world.SetValid(table, 1, true);
  // Clan 5 stays valid while clan 1 is switched off below, which shows that validity belongs to
  // the single record and not to the table.
  world.SetValid(RecordTable::Seiryoku, 5, true);
  EXPECT_NE(GetValidSeiryoku(1), nullptr);
  EXPECT_NE(GetValidKuni(1), nullptr);
  EXPECT_NE(GetValidRengou(1), nullptr);
  world.SetValid(RecordTable::Seiryoku, 1, false);
  world.SetValid(RecordTable::Kuni, 1, false);
  world.SetValid(RecordTable::Rengou, 1, false);
  // The plain form checks only the id range, so it still hands out a record that is no longer
  // valid. Callers that need a clan in play have to use the valid form.
  EXPECT_NE(GetSeiryoku(1), nullptr);
  EXPECT_EQ(GetValidSeiryoku(1), nullptr);
  EXPECT_EQ(GetValidKuni(1), nullptr);
  EXPECT_EQ(GetValidRengou(1), nullptr);
  EXPECT_NE(GetValidSeiryoku(5), nullptr);
  EXPECT_EQ(GetValidSeiryoku(6), nullptr) << "a clan without a lord is free";
}

TEST(WorldAccessorsTest, WithoutAWorldEverythingIsNull) {
  EXPECT_EQ(GetWorldContract(), nullptr);
  EXPECT_EQ(GetBushou(0), nullptr);
  EXPECT_EQ(GetValidSeiryoku(0), nullptr);
  EXPECT_EQ(GetPlayerSeiryoku(), nullptr);
}

// The lookup goes from the game state to the player's corps and on to that corps' clan, and gives
// null when no game has started or no corps is set.
TEST(WorldAccessorsTest, PlayerClanComesFromThePlayerCorps) {
  TestWorld world;
  EXPECT_EQ(GetPlayerSeiryoku(), nullptr);
  CGameDate today;
  today.Set(1560, 1, 1, 0);
  CGameState& state = world.StartGame(today);
  EXPECT_EQ(GetPlayerSeiryoku(), nullptr);  // watch mode
  // The corps gets its clan only after it was handed to the game state, so the accessor has to
  // follow the corps when it is called.
  state.SetPlayerGundan(world.Record<CGundan>(3));
  (world.Record<CGundan>(3))->SetSeiryoku(world.Record<CSeiryoku>(8));
  EXPECT_EQ(GetPlayerSeiryoku(), world.Record<CSeiryoku>(8));
}

TEST(WorldAccessorsTest, NullSafeValidity) {
  // Asked before any world exists: the null check must come first and need no world.
  EXPECT_FALSE(IsValidRecord(nullptr));
  TestWorld world;
  EXPECT_TRUE(IsValidRecord(&world.Bushou(0)));
  EXPECT_FALSE(IsActiveMapObject(nullptr));
  EXPECT_FALSE(TestKukaku(nullptr));
  CMapObject* base = world.Record<CKyoten>(3);
  EXPECT_FALSE(IsActiveMapObject(base));
  world.SetActive(base);
  EXPECT_TRUE(IsActiveMapObject(base));
  world.SetInactive(base);
  EXPECT_FALSE(IsActiveMapObject(base));
}

// The district test is the district's validity: owned, with cells, within the base's count.
TEST(WorldAccessorsTest, DistrictTestAndLevelsReadTheDistricts) {
  TestWorld world;
  fixtures::ParamOverride params;
  // A fixed 30 makes the thresholds below computable: level 5 gives (5 + 1) * 30 = 180, and level
  // 18 gives 570.
  params.Set(ParamId::NAISEI_H07_SHISETSU_IKICHI, 30);
  CKyoten* base = world.Record<CKyoten>(5);
  // In each district entry the second value is the category, the third the level and the last
  // whether it is built. The first district is thus built at level 3 in category 0, the second
  // unbuilt at level 15 in category 1.
  fixtures::LayOutTown(*base, {{4, 0, 3, true}, {2, 1, 15, false}}, {0, 0}, 8, 64);
  CKukaku& first = base->District(0);
  CKukaku& second = base->District(1);
  first.SetBonus(0, 2);
  // 15 + 10 would be 25, so this bonus is large enough to reach the cap of 18.
  second.SetBonus(1, 10);
  const struct {
    const char* name;
    const CKukaku* district;
    std::int32_t attribute;
    bool valid;
    std::int32_t level;
  } cases[] = {
      {"built district, its category", &first, 0, true, 3 + 2},
      {"another category", &first, 1, true, 0},
      {"unbuilt district, level plus bonus capped at 18", &second, 1, true, 18},
      {"an attribute outside 0..2", &first, 3, true, 0},
      {"a district beyond the base's count", &base->District(2), 0, false, 0},
      {"no district", nullptr, 0, false, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TestKukaku(c.district), c.valid) << c.name;
    EXPECT_EQ(GetKukakuLevel(c.district, c.attribute), c.level) << c.name;
    // A level of 0 still has a threshold, (0 + 1) * 30 = 30, and this holds for an invalid or null
    // district too.
    EXPECT_EQ(GetKukakuThreshold(c.district, c.attribute), (c.level + 1) * 30) << c.name;
  }
}

TEST(WorldAccessorsTest, FootprintsAndModes) {
  EXPECT_EQ(GetFootprintRange(10, 3).first, 9);
  EXPECT_EQ(GetFootprintRange(10, 3).last, 11);
  // An even width cannot be centred, so the extra cell goes to the high end: width 4 around 10
  // covers 9 to 12, one cell before and two after.
  EXPECT_EQ(GetFootprintRange(10, 4).first, 9);
  EXPECT_EQ(GetFootprintRange(10, 4).last, 12);
  for (int mode = 0; mode < 8; ++mode) {
    // Every mode of kind 2 is also of kind 1, while 0, 3 and 7 belong to neither.
    EXPECT_EQ(IsGameModeKind1(mode), mode == 1 || mode == 2 || mode == 4 || mode == 5 || mode == 6);
    EXPECT_EQ(IsGameModeKind2(mode), mode == 2 || mode == 5);
  }
}

TEST(WorldAccessorsTest, TheWorldKeepsNoMapCells) {
  TestWorld world;
  EXPECT_EQ(GetMapCell(0), nullptr);
  EXPECT_EQ(GetMapCell(-1), nullptr);
}

TEST(WorldAccessorsTest, SmallTransfersReportTheArchiveState) {
  std::uint8_t buffer[3] = {};
  CArchive archive;
  archive.OpenFixedBuffer(buffer, 3, CArchive::kModeLoad, false);
  std::uint16_t word = 0;
  std::uint8_t byte = 0;
  std::uint32_t dword = 0;
  // The order matters: the word takes two of the three bytes and the byte takes the last, so the
  // four-byte read finds nothing left and reports failure.
  EXPECT_TRUE(TransferU16(archive, word));
  EXPECT_TRUE(TransferU8(archive, byte));
  EXPECT_FALSE(TransferU32(archive, dword));
}

}  // namespace
