#include "game/world/world_accessors.h"

#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/save/archive.h"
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
    EXPECT_EQ(c.get(n - 1), world.World().GetTableView(c.table).At(n - 1));
  }
}

TEST(WorldAccessorsTest, ValidFormsAskTheRecord) {
  TestWorld world;
  for (const RecordTable table : {RecordTable::Seiryoku, RecordTable::Kuni, RecordTable::Rengou})
    world.SetValid(table, 1, true);
  world.SetValid(RecordTable::Seiryoku, 5, true);
  EXPECT_NE(GetValidSeiryoku(1), nullptr);
  EXPECT_NE(GetValidKuni(1), nullptr);
  EXPECT_NE(GetValidRengou(1), nullptr);
  world.SetValid(RecordTable::Seiryoku, 1, false);
  world.SetValid(RecordTable::Kuni, 1, false);
  world.SetValid(RecordTable::Rengou, 1, false);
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

TEST(WorldAccessorsTest, PlayerClanComesFromThePlayerCorps) {
  TestWorld world;
  EXPECT_EQ(GetPlayerSeiryoku(), nullptr);
  CGameDate today;
  today.Set(1560, 1, 1, 0);
  CGameState& state = world.StartGame(today);
  EXPECT_EQ(GetPlayerSeiryoku(), nullptr);  // watch mode
  state.SetPlayerGundan(world.Record<CGundan>(3));
  (world.Record<CGundan>(3))->SetSeiryoku(world.Record<CSeiryoku>(8));
  EXPECT_EQ(GetPlayerSeiryoku(), world.Record<CSeiryoku>(8));
}

TEST(WorldAccessorsTest, NullSafeValidity) {
  EXPECT_FALSE(IsValidRecord(nullptr));
  TestWorld world;
  EXPECT_TRUE(IsValidRecord(&world.Bushou(0)));
  EXPECT_FALSE(IsActiveMapObject(nullptr));
  EXPECT_FALSE(TestKukaku(nullptr));
  EXPECT_EQ(world.Contract().KukakuTests(), 0);  // null is answered without a call
  CMapObject* base = world.Record<CKyoten>(3);
  EXPECT_FALSE(IsActiveMapObject(base));
  world.SetActive(base);
  EXPECT_TRUE(IsActiveMapObject(base));
  world.SetInactive(base);
  EXPECT_FALSE(IsActiveMapObject(base));
  EXPECT_TRUE(TestKukaku(reinterpret_cast<CKukaku*>(world.Record<CKyoten>(3))));
  EXPECT_EQ(world.Contract().KukakuTests(), 1);
}

TEST(WorldAccessorsTest, FootprintsAndModes) {
  EXPECT_EQ(GetFootprintRange(10, 3).first, 9);
  EXPECT_EQ(GetFootprintRange(10, 3).last, 11);
  EXPECT_EQ(GetFootprintRange(10, 4).first, 9);
  EXPECT_EQ(GetFootprintRange(10, 4).last, 12);
  for (int mode = 0; mode < 8; ++mode) {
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
  EXPECT_TRUE(TransferU16(archive, word));
  EXPECT_TRUE(TransferU8(archive, byte));
  EXPECT_FALSE(TransferU32(archive, dword));
}

TEST(WorldAccessorsTest, DistrictThresholdsScaleWithTheParameter) {
  TestWorld world;
  const auto* district = reinterpret_cast<const CKukaku*>(world.Record<CKyoten>(0));
  ASSERT_EQ(GetParam(ParamId::NAISEI_H07_SHISETSU_IKICHI), 30);
  EXPECT_EQ(GetKukakuThreshold(district, 2), 30);
  world.Contract().SetKukakuLevel(2, 3);
  EXPECT_EQ(GetKukakuLevel(district, 2), 3);
  EXPECT_EQ(GetKukakuThreshold(district, 2), 120);
  EXPECT_EQ(GetKukakuLevel(nullptr, 2), 0);
}

}  // namespace
