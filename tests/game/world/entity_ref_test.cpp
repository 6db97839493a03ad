#include "game/world/entity_ref.h"

#include "fixtures/world/map_double.h"
#include "fixtures/world/test_world.h"
#include "game/save/archive.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using fixtures::TestWorld;

std::vector<std::uint8_t> Save(CEntityRef& ref, bool* ok = nullptr) {
  std::vector<std::uint8_t> buffer(64);
  CArchive archive;
  archive.OpenFixedBuffer(buffer.data(), 64, CArchive::kModeSave, false);
  const bool result = ref.Serialize(archive);
  if (ok != nullptr) *ok = result;
  buffer.resize(static_cast<std::size_t>(archive.GetPosition()));
  return buffer;
}

bool Load(CEntityRef& ref, std::vector<std::uint8_t> bytes) {
  CArchive archive;
  archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                          CArchive::kModeLoad, false);
  return ref.Serialize(archive);
}

TEST(EntityRefTest, RecordKindsSaveTheirIdAndLoadBack) {
  TestWorld world;
  CEntityRef ref;
  ref.SetKyoten(world.PlaceKyoten(600, nullptr));
  EXPECT_EQ(Save(ref), (std::vector<std::uint8_t>{3, 0, 0, 0, 0x58, 0x02}));
  CEntityRef loaded;
  ASSERT_TRUE(Load(loaded, Save(ref)));
  EXPECT_TRUE(loaded.Equals(ref));
  EXPECT_EQ(loaded.GetIndex(), 600);

  CEntityRef officer;
  officer.SetBushou(&world.Bushou(0));
  EXPECT_EQ(Save(officer), (std::vector<std::uint8_t>{1, 0, 0, 0, 0, 0}));
  ASSERT_TRUE(Load(loaded, Save(officer)));
  EXPECT_EQ(loaded.GetBushouRaw(), &world.Bushou(0));
}

TEST(EntityRefTest, EmptyAndSpecialKinds) {
  TestWorld world;
  CEntityRef empty;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(Save(empty), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0}));
  CEntityRef other;
  EXPECT_TRUE(empty.Equals(other));
  other.SetButai(world.Record<CButai>(0));
  EXPECT_FALSE(empty.Equals(other));
  other.SetButai(nullptr);
  EXPECT_TRUE(other.IsEmpty());

  // A map-cell reference saves 4 bytes and loads empty.
  int cell = 0;
  CEntityRef mapCell;
  mapCell.Set(&cell, EntityKind::MapCell);
  EXPECT_EQ(Save(mapCell), (std::vector<std::uint8_t>{6, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(mapCell.IsEmpty());
  ASSERT_TRUE(Load(mapCell, {6, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(mapCell.IsEmpty());

  // A field-battle unit saves kind 16 and two zero bytes; saving leaves the live reference
  // as it was, and loading gives an empty one.
  CEntityRef battle;
  battle.Set(&cell, EntityKind::BattleUnit);
  EXPECT_EQ(Save(battle), (std::vector<std::uint8_t>{16, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(battle.IsEmpty());
  EXPECT_EQ(battle.GetKind(), EntityKind::BattleUnit);
  ASSERT_TRUE(Load(battle, {16, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(battle.IsEmpty());
}

TEST(EntityRefTest, DamagedReferencesLoadEmptyWithAnError) {
  TestWorld world;
  CEntityRef ref;
  ASSERT_TRUE(Load(ref, {3, 0, 0, 0, 0x59, 0x02}));  // base 601: beyond the table
  EXPECT_TRUE(ref.IsEmpty());
  ref.SetKyoten(world.Record<CKyoten>(1));
  EXPECT_FALSE(Load(ref, {23, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(ref.IsEmpty());
  EXPECT_FALSE(Load(ref, {0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_FALSE(Load(ref, {3, 0}));
  EXPECT_TRUE(ref.IsEmpty());
}

TEST(EntityRefTest, AnOrderSavesItsRegistryIdAndLoadsThroughTheRegistry) {
  TestWorld world;
  CMeirei* order = world.Registry().AddOrder(2280);
  CEntityRef ref;
  ref.SetMeirei(order);
  EXPECT_EQ(ref.GetKind(), EntityKind::Meirei);
  EXPECT_EQ(ref.GetMeireiRaw(), order);
  EXPECT_EQ(ref.GetIndex(), 2280);
  const std::vector<std::uint8_t> saved = Save(ref);
  EXPECT_EQ(saved, (std::vector<std::uint8_t>{5, 0, 0, 0, 0xE8, 0x08}));
  CEntityRef loaded;
  ASSERT_TRUE(Load(loaded, saved));
  EXPECT_TRUE(loaded.Equals(ref));

  // An id the registry does not hold, and the none id, load an empty reference.
  loaded.SetKyoten(world.Record<CKyoten>(2));
  ASSERT_TRUE(Load(loaded, {5, 0, 0, 0, 0x07, 0x00}));
  EXPECT_TRUE(loaded.IsEmpty());
  ASSERT_TRUE(Load(loaded, {5, 0, 0, 0, 0xFF, 0xFF}));
  EXPECT_TRUE(loaded.IsEmpty());

  // An order that is no longer registered saves as none.
  int gone = 0;
  CEntityRef stale;
  stale.SetMeirei(reinterpret_cast<CMeirei*>(&gone));
  EXPECT_EQ(Save(stale), (std::vector<std::uint8_t>{5, 0, 0, 0, 0xFF, 0xFF}));
  stale.SetMeirei(nullptr);
  EXPECT_TRUE(stale.IsEmpty());
}

TEST(EntityRefTest, AnOrderReferenceReadsEmptyOnceTheOrderIsDeleted) {
  TestWorld world;
  CMeirei* order = world.Registry().AddOrder(12);
  CEntityRef ref;
  ref.SetMeirei(order);
  CEntityRef copy = ref;
  EXPECT_EQ(ref.GetHandle().Block()->count, 3);  // ref, copy and the returned handle
  EXPECT_TRUE(copy.Equals(ref));
  CObjectHandle::NotifyDestroyed(order);
  EXPECT_TRUE(ref.IsEmpty());
  EXPECT_TRUE(copy.IsEmpty());
  EXPECT_EQ(ref.GetKind(), EntityKind::Meirei);
  EXPECT_EQ(ref.GetMeireiRaw(), nullptr);
  EXPECT_EQ(ref.GetIndex(), -1);
  EXPECT_EQ(Save(ref), (std::vector<std::uint8_t>{5, 0, 0, 0, 0xFF, 0xFF}));
  // Overwriting gives the count back; the block goes with the last reference.
  ref.SetKyoten(world.Record<CKyoten>(1));
  EXPECT_EQ(copy.GetHandle().Block()->count, 2);
  copy.Release();
  EXPECT_TRUE(copy.IsEmpty());
  EXPECT_EQ(copy.GetKind(), EntityKind::Empty);
}

TEST(EntityRefTest, PositionAndMapObjectComeFromTheWorld) {
  TestWorld world;
  fixtures::MapDouble map(world);
  fixtures::TestMapObject& placed = map.AddKyoten(nullptr, 4);
  placed.point = {120, 45};
  CKyoten* base = &placed.Kyoten();
  CEntityRef ref;
  EXPECT_EQ(ref.GetMapPosition(), (MapPoint{0, 0}));
  ref.SetKyoten(base);
  EXPECT_EQ(ref.GetMapPosition(), (MapPoint{120, 45}));
  EXPECT_EQ(ref.GetMapObject(), static_cast<CMapObject*>(base));
  world.Bushou(9).SetLocationKyoten(base);
  EXPECT_EQ(world.Bushou(9).GetMapPosition(), (MapPoint{120, 45}));
}

}  // namespace
