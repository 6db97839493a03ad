/*
 * Checks how an entity reference is saved, loaded and resolved against the world. The saved form
 * is a four-byte little-endian kind followed by a payload that depends on the kind: a two-byte id
 * for records, four bytes for map cells and network elements, base and slot for districts. Save
 * and Load run one reference through an archive of its own, while shared objects go through a pass
 * over several references, because their numbers have meaning only within that pass. Each test
 * creates its TestWorld first, since ids are looked up in the current world. Tests that install a
 * district access or a codec change global state and set it back at the end.
 */
#include "game/world/entity_ref.h"

#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/record_bytes.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/save/archive.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/records/kaihatsu_kind.h"
#include "game/world/shared_record_transfer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using fixtures::TestWorld;

// Writes into a fixed 64-byte buffer and cuts it to the archive's position, so comparing the
// result checks the length as well as the bytes. A failed save is reported only through ok; with
// ok null the caller just sees the bytes written so far.
std::vector<std::uint8_t> Save(CEntityRef& ref, bool* ok = nullptr) {
  std::vector<std::uint8_t> buffer(64);
  CArchive archive;
  archive.OpenFixedBuffer(buffer.data(), 64, CArchive::kModeSave, false);
  const bool result = ref.Serialize(archive);
  if (ok != nullptr) *ok = result;
  buffer.resize(static_cast<std::size_t>(archive.GetPosition()));
  return buffer;
}

// The bytes are taken by value, which gives the archive a writable buffer that lives until
// Serialize returns and lets callers pass a braced list. The result is that of Serialize, so false
// means an archive error and not merely an empty reference.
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
  // Kind 3, then id 600, which is 0x0258 and so is stored as 0x58, 0x02.
  EXPECT_EQ(Save(ref), (std::vector<std::uint8_t>{3, 0, 0, 0, 0x58, 0x02}));
  CEntityRef loaded;
  ASSERT_TRUE(Load(loaded, Save(ref)));
  EXPECT_TRUE(loaded.Equals(ref));
  EXPECT_EQ(loaded.GetIndex(), 600);

  CEntityRef officer;
  officer.SetBushou(&world.Bushou(0));
  // Id 0 is a valid officer. Only the kind byte tells this from a saved empty reference.
  EXPECT_EQ(Save(officer), (std::vector<std::uint8_t>{1, 0, 0, 0, 0, 0}));
  // loaded still holds the base from above, so this also shows that a load replaces both kind and
  // target.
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
  // Setting a null unit empties the reference instead of leaving a unit kind with no target.
  other.SetButai(nullptr);
  EXPECT_TRUE(other.IsEmpty());

  // A map-cell reference saves 4 bytes and loads empty.
  int cell = 0;
  CEntityRef mapCell;
  mapCell.Set(&cell, EntityKind::MapCell);
  EXPECT_EQ(Save(mapCell), (std::vector<std::uint8_t>{6, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(mapCell.IsEmpty());
  // Loading into the reference that still holds the cell shows that the old target is dropped.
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
  // An id without a record still loads with success and only empties the reference. An unknown
  // kind or a short buffer, tested below, makes the load fail.
  ASSERT_TRUE(Load(ref, {3, 0, 0, 0, 0x59, 0x02}));  // base 601: beyond the table
  EXPECT_TRUE(ref.IsEmpty());
  // Filled again, so that the emptiness checked next is the work of the failed load.
  ref.SetKyoten(world.Record<CKyoten>(1));
  // 23 is the first number past the last kind, 22.
  EXPECT_FALSE(Load(ref, {23, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(ref.IsEmpty());
  // A kind of -1 with no payload after it.
  EXPECT_FALSE(Load(ref, {0xFF, 0xFF, 0xFF, 0xFF}));
  // The data ends inside the four-byte kind itself, so the payload is never reached.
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
  // 2280 is 0x08E8, stored low byte first as 0xE8, 0x08.
  EXPECT_EQ(saved, (std::vector<std::uint8_t>{5, 0, 0, 0, 0xE8, 0x08}));
  CEntityRef loaded;
  ASSERT_TRUE(Load(loaded, saved));
  EXPECT_TRUE(loaded.Equals(ref));

  // An id the registry does not hold, and the none id, load an order reference that
  // resolves to nothing, as a reference to an ended order is held in play: it reads empty,
  // keeps its kind and saves as it was saved.
  for (const std::vector<std::uint8_t>& bytes :
       {std::vector<std::uint8_t>{5, 0, 0, 0, 0x07, 0x00}, {5, 0, 0, 0, 0xFF, 0xFF}}) {
    // A base is put in before each load, so the order kind seen afterwards must come from the
    // bytes.
    loaded.SetKyoten(world.Record<CKyoten>(2));
    ASSERT_TRUE(Load(loaded, bytes));
    EXPECT_TRUE(loaded.IsEmpty());
    EXPECT_EQ(loaded.GetKind(), EntityKind::Meirei);
    EXPECT_EQ(loaded.GetMeireiRaw(), nullptr);
    // Both inputs save as 0xFFFF. The unknown id 7 is not remembered, because a reference that
    // resolves to nothing has no id left to write.
    EXPECT_EQ(Save(loaded), (std::vector<std::uint8_t>{5, 0, 0, 0, 0xFF, 0xFF}));
  }

  // An order that is no longer registered saves as none.
  int gone = 0;
  CEntityRef stale;
  // The address of an int stands for an order the registry does not hold. There is no order behind
  // it to take an id from, so it must not be followed as one.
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
  // A copy shares the counted block of the original, which is why one notification below reaches
  // both references.
  CEntityRef copy = ref;
  EXPECT_EQ(ref.GetHandle().Block()->count, 3);  // ref, copy and the returned handle
  EXPECT_TRUE(copy.Equals(ref));
  // Marks the shared block, after which references to the order read as empty without having to be
  // found and cleared one by one.
  CObjectHandle::NotifyDestroyed(order);
  EXPECT_TRUE(ref.IsEmpty());
  EXPECT_TRUE(copy.IsEmpty());
  // The kind outlives the order, so an ended order can be told from a reference that never had a
  // target. Release, further down, resets the kind too.
  EXPECT_EQ(ref.GetKind(), EntityKind::Meirei);
  EXPECT_EQ(ref.GetMeireiRaw(), nullptr);
  EXPECT_EQ(ref.GetIndex(), -1);
  EXPECT_EQ(Save(ref), (std::vector<std::uint8_t>{5, 0, 0, 0, 0xFF, 0xFF}));
  // Overwriting gives the count back; the block goes with the last reference.
  ref.SetKyoten(world.Record<CKyoten>(1));
  // The count is 2 because copy holds one and the handle returned for this check holds the other;
  // ref gave its own back when it was overwritten.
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
  // An empty reference has a position, the origin, so a caller cannot tell it by position from an
  // object standing there.
  EXPECT_EQ(ref.GetMapPosition(), (MapPoint{0, 0}));
  ref.SetKyoten(base);
  EXPECT_EQ(ref.GetMapPosition(), (MapPoint{120, 45}));
  EXPECT_EQ(ref.GetMapObject(), static_cast<CMapObject*>(base));
  // An officer has no point of his own here and takes that of the base he is in.
  world.Bushou(9).SetLocationKyoten(base);
  EXPECT_EQ(world.Bushou(9).GetMapPosition(), (MapPoint{120, 45}));
}

TEST(EntityRefTest, ANetworkElementSavesItsFourByteId) {
  TestWorld world;
  fixtures::MapDouble map(world);
  CMapGraphVertex* vertex = nullptr;
  // The vertices stand on nodes 20 to 23, but the last one saves as 3. The saved id is therefore
  // the vertex's place in the graph and not its node number.
  for (std::int32_t node = 0; node < 4; ++node) vertex = map.AddVertex(node + 20, {node, 0});
  CEntityRef ref;
  ref.SetMapNetworkElement(vertex);
  EXPECT_EQ(Save(ref), (std::vector<std::uint8_t>{17, 0, 0, 0, 3, 0, 0, 0}));
  CEntityRef loaded;
  ASSERT_TRUE(Load(loaded, Save(ref)));
  EXPECT_EQ(loaded.GetKind(), EntityKind::MapNetwork);
  EXPECT_TRUE(loaded.Equals(ref));
  // The field is four bytes wide, yet none is 0x0000FFFF and not all ones. Such a load succeeds
  // and leaves the reference empty.
  ASSERT_TRUE(Load(loaded, {17, 0, 0, 0, 0xFF, 0xFF, 0, 0}));
  EXPECT_TRUE(loaded.IsEmpty()) << "0xFFFF is none";
}

// Districts stand in the ten slots of a base; the test's districts are cells of an array.
std::uint64_t gTestDistricts[10];

TEST(EntityRefTest, ADistrictSavesItsBaseAndSlot) {
  TestWorld world;
  CKyoten* base = world.Record<CKyoten>(5);
  EntityDistrictAccess access;
  // Turns a district pointer into its slot by its distance from the start of the array, so the
  // fourth cell gives 3. A pointer outside the array gives -1 and leaves holder unwritten.
  access.slotOf = [](const CKukaku* district, CKyoten** holder) -> std::int32_t {
    const auto* cell = reinterpret_cast<const std::uint64_t*>(district);
    if (cell < gTestDistricts || cell >= gTestDistricts + 10) return -1;
    *holder = GetWorld()->GetKyoten(5);
    return static_cast<std::int32_t>(cell - gTestDistricts);
  };
  // The inverse of slotOf, used when loading. It does not check the slot, so it counts on being
  // called with 0 to 9.
  access.districtAt = [](CKyoten* holder, std::int32_t slot) -> CKukaku* {
    return holder == GetWorld()->GetKyoten(5) ? reinterpret_cast<CKukaku*>(&gTestDistricts[slot])
                                              : nullptr;
  };
  SetEntityDistrictAccess(access);
  CEntityRef ref;
  ref.SetKukaku(reinterpret_cast<CKukaku*>(&gTestDistricts[3]));
  // After kind 19 come two bytes for base 5 and four bytes for slot 3.
  EXPECT_EQ(Save(ref), (std::vector<std::uint8_t>{19, 0, 0, 0, 5, 0, 3, 0, 0, 0}));
  CEntityRef loaded;
  ASSERT_TRUE(Load(loaded, Save(ref)));
  EXPECT_TRUE(loaded.Equals(ref));
  // A district has no map object of its own and answers with the base that holds it.
  EXPECT_EQ(loaded.GetMapObject(), static_cast<CMapObject*>(base));
  ASSERT_TRUE(Load(loaded, {19, 0, 0, 0, 5, 0, 10, 0, 0, 0}));
  EXPECT_TRUE(loaded.IsEmpty()) << "slot 10 is beyond the base's ten";
  // Removes the global access again. The same live reference then saves its base and slot as all
  // ones, since nothing can place the district any more.
  SetEntityDistrictAccess({});
  EXPECT_EQ(Save(ref), (std::vector<std::uint8_t>{19, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}))
      << "without the districts subsystem the district stands nowhere";
}

// A detached district of the tests: one value, saved as 4 bytes.
struct TestDetachedDistrict {
  std::int32_t value = 0;
};
// Owns what the create function below makes. It stands at namespace scope because that lambda
// captures nothing.
std::vector<std::unique_ptr<TestDetachedDistrict>> gLoadedDetachedDistricts;

TEST(EntityRefTest, SharedObjectsAreNumberedFrom602AndWrittenOnce) {
  TestWorld world;
  SharedEntityCodec codec;
  codec.create = []() -> void* {
    gLoadedDetachedDistricts.push_back(std::make_unique<TestDetachedDistrict>());
    return gLoadedDetachedDistricts.back().get();
  };
  // One function serves both directions, as Transfer reads or writes by the archive's mode. The
  // error count is what tells a short read from a good one.
  codec.serialize = [](void* object, CArchive& archive) {
    archive.Transfer(static_cast<TestDetachedDistrict*>(object)->value);
    return archive.GetErrorCount() == 0;
  };
  // The codec is global for its kind, so the previous one is kept and put back at the end.
  const SharedEntityCodec previous = SetSharedEntityCodec(EntityKind::DetachedKukaku, codec);
  TestDetachedDistrict first{0x11223344};
  TestDetachedDistrict second{7};
  CEntityRef a, b, again;
  a.SetDetachedKukaku(reinterpret_cast<CKukaku*>(&first));
  b.SetDetachedKukaku(reinterpret_cast<CKukaku*>(&second));
  again.SetDetachedKukaku(reinterpret_cast<CKukaku*>(&first));
  // Numbers are given out within one pass. The first object gets 602 (0x025A) and its four-byte
  // value, the second 603 (0x025B) and its value. The third reference repeats 602 with no value,
  // as that object is already written.
  const std::vector<std::uint8_t> bytes = fixtures::SaveRefsInOnePass({&a, &b, &again});
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{22, 0, 0, 0, 0x5A, 0x02, 0x44, 0x33, 0x22, 0x11,
                                              22, 0, 0, 0, 0x5B, 0x02, 7,    0,    0,    0,  //
                                              22, 0, 0, 0, 0x5A, 0x02}));
  CEntityRef la, lb, lagain;
  ASSERT_TRUE(fixtures::LoadRefsInOnePass({&la, &lb, &lagain}, bytes));
  ASSERT_EQ(gLoadedDetachedDistricts.size(), 2u) << "one object per number";
  EXPECT_EQ(la.GetRaw<TestDetachedDistrict>(EntityKind::DetachedKukaku),
            gLoadedDetachedDistricts[0].get());
  // The first and third references must share one object, or a change made through one would not
  // be seen through the other.
  EXPECT_EQ(lagain.GetRaw<TestDetachedDistrict>(EntityKind::DetachedKukaku),
            gLoadedDetachedDistricts[0].get());
  EXPECT_EQ(gLoadedDetachedDistricts[0]->value, 0x11223344);
  EXPECT_EQ(gLoadedDetachedDistricts[1]->value, 7);

  // A number of another sort is an error: 602 is a district part's number here.
  CEntityRef part;
  // The first entry makes 602 a detached district. The second claims 602 for kind 21, so the pass
  // fails and part stays empty instead of pointing at an object of the wrong type.
  EXPECT_FALSE(fixtures::LoadRefsInOnePass({&la, &part}, {22, 0, 0, 0, 0x5A, 0x02, 1, 0, 0, 0,  //
                                                          21, 0, 0, 0, 0x5A, 0x02}));
  EXPECT_TRUE(part.IsEmpty());
  // A base's number is never an object of a shared kind.
  EXPECT_FALSE(fixtures::LoadRefsInOnePass({&part}, {22, 0, 0, 0, 1, 0}));
  SetSharedEntityCodec(EntityKind::DetachedKukaku, previous);
  // This frees the objects that la, lb and lagain still point to, so those references must not be
  // read from here on.
  gLoadedDetachedDistricts.clear();
}

// References of the shared kinds own nothing: the objects a load makes for them stay with the
// world until it is cleared (a hostile save full of them leaks nothing).
TEST(EntityRefTest, TheWorldKeepsTheObjectsALoadMadeUntilItIsCleared) {
  TestWorld world;
  // The counters are static so that lambdas without captures can reach them. They are set to zero
  // below because they keep their values if the test runs again in the same process.
  static int made = 0;
  static int destroyed = 0;
  made = destroyed = 0;
  SharedEntityCodec codec;
  codec.create = []() -> void* {
    ++made;
    return new TestDetachedDistrict;
  };
  codec.serialize = [](void* object, CArchive& archive) {
    archive.Transfer(static_cast<TestDetachedDistrict*>(object)->value);
    return archive.GetErrorCount() == 0;
  };
  // Gives the world a way to delete what create made with new. The codec of the test before sets
  // none, because its vector owns the objects.
  codec.destroy = [](void* object) {
    ++destroyed;
    delete static_cast<TestDetachedDistrict*>(object);
  };
  const SharedEntityCodec previous = SetSharedEntityCodec(EntityKind::DetachedKukaku, codec);
  CEntityRef a, b;
  ASSERT_TRUE(fixtures::LoadRefsInOnePass({&a, &b}, {22, 0, 0, 0, 0x5A, 0x02, 1, 0, 0, 0,  //
                                                     22, 0, 0, 0, 0x5B, 0x02, 2, 0, 0, 0}));
  EXPECT_EQ(made, 2);
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(b.GetRaw<TestDetachedDistrict>(EntityKind::DetachedKukaku)->value, 2);
  // The references are emptied before the world is cleared, so none is left pointing at a deleted
  // object.
  a.Clear();
  b.Clear();
  GetWorld()->Clear();
  // Two made and two destroyed: each object is freed once.
  EXPECT_EQ(destroyed, 2);
  // The codec goes back only after the clear, so destroy is still installed while the objects are
  // freed.
  SetSharedEntityCodec(EntityKind::DetachedKukaku, previous);
}

TEST(EntityRefTest, DevelopmentKindsAreSharedObjectsOfTheirOwn) {
  TestWorld world;
  CEntityRef ref, same;
  ref.SetKaihatsuKind(world.Record<CKaihatsuKind>(2));
  same.SetKaihatsuKind(world.Record<CKaihatsuKind>(2));
  const std::vector<std::uint8_t> bytes = fixtures::SaveRefsInOnePass({&ref, &same});
  // Both entries carry number 602 and nothing more. Unlike a detached district, this kind writes
  // no body, not even the first time.
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{18, 0, 0, 0, 0x5A, 0x02, 18, 0, 0, 0, 0x5A, 0x02}));
  CEntityRef a, b;
  ASSERT_TRUE(fixtures::LoadRefsInOnePass({&a, &b}, bytes));
  ASSERT_NE(a.GetRaw<CKaihatsuKind>(EntityKind::KaihatsuKind), nullptr);
  // Equal numbers must load as one common object; the test does not ask for it to be the record
  // that was saved.
  EXPECT_EQ(a.GetRaw<CKaihatsuKind>(EntityKind::KaihatsuKind),
            b.GetRaw<CKaihatsuKind>(EntityKind::KaihatsuKind));
}

TEST(EntityRefTest, SavingNeverChangesTheLiveReference) {
  TestWorld world;
  int cell = 0;
  struct Case {
    EntityKind kind;
    std::vector<std::uint8_t> saved;
  };
  for (const Case& c : {Case{EntityKind::Empty, {0, 0, 0, 0, 0, 0}},
                        Case{EntityKind::BattleUnit, {16, 0, 0, 0, 0, 0}},
                        Case{EntityKind::MapCell, {6, 0, 0, 0, 0, 0, 0, 0}}}) {
    CEntityRef ref;
    // The empty case keeps its default state, because Set would give it an address.
    if (c.kind != EntityKind::Empty) ref.Set(&cell, c.kind);
    // Copied before the save, so that Equals compares the target as well as the kind afterwards.
    const CEntityRef before = ref;
    EXPECT_EQ(Save(ref), c.saved);
    EXPECT_EQ(ref.GetKind(), c.kind);
    EXPECT_TRUE(ref.Equals(before));
  }
}

TEST(EntityRefTest, EveryKindOutsideTheTableIsAnArchiveError) {
  TestWorld world;
  for (const std::int32_t kind : {23, 24, 100, 0x7FFFFFFF, -1, -23}) {
    SCOPED_TRACE(kind);
    // Made unsigned so that the shifts below split negative kinds into plain bytes: -23 becomes
    // 0xE9, 0xFF, 0xFF, 0xFF.
    const auto k = static_cast<std::uint32_t>(kind);
    CEntityRef ref;
    // Starts from a filled reference, so that the emptiness below shows the failed load cleared
    // it.
    ref.SetBushou(&world.Bushou(1));
    EXPECT_FALSE(
        Load(ref, {static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(k >> 8),
                   static_cast<std::uint8_t>(k >> 16), static_cast<std::uint8_t>(k >> 24), 0, 0}));
    EXPECT_TRUE(ref.IsEmpty());
  }
}

TEST(EntityRefTest, TheProvinceIsTheOneTheMapObjectOrVertexStandsIn) {
  TestWorld world;
  fixtures::MapDouble map(world);
  CKuni* kuni = world.World().GetKuni(14);
  CMapGraphVertex* vertex = map.AddVertex(25, {0, 0});
  // The province is set on node 25 only. All three references have to reach it through that node,
  // each by its own way.
  world.World().GetMapNode(25)->SetKuni(kuni);
  CKyoten* base = world.PlaceKyoten(60, &world.Seiryoku(2));
  CButai* unit = world.PlaceButai(4, &world.Seiryoku(2));
  CEntityRef ofBase, ofUnit, ofVertex;
  ofBase.SetMapObject(base);
  ofUnit.SetMapObject(unit);
  ofVertex.SetMapNetworkElement(vertex);
  EXPECT_EQ(ofBase.GetKuni(), nullptr);  // the base stands on no node yet
  EXPECT_EQ(ofUnit.GetKuni(), nullptr);
  // A base is tied to the node by its index, a unit by the vertex it stands on in the map double.
  // Each lookup needs its own link set.
  base->SetNodeIndex(25);
  map.Of(unit).currentVertex = vertex;
  EXPECT_EQ(ofBase.GetKuni(), kuni);
  EXPECT_EQ(ofUnit.GetKuni(), kuni);
  EXPECT_EQ(ofVertex.GetKuni(), kuni);
  unit->SetActive(false);
  EXPECT_EQ(ofUnit.GetKuni(), nullptr);  // not valid
}

// A network element stands for the base on its node: a hovered node of a base whose building
// the map does not draw (a fort) resolves to that base and its clan; a node without a base and
// a link resolve to nothing.
TEST(EntityRefTest, ANetworkElementResolvesToTheBaseOnItsNode) {
  TestWorld world;
  fixtures::MapDouble map(world);
  CMapGraphVertex* fort = map.AddVertex(25, {0, 0});
  CMapGraphVertex* empty = map.AddVertex(26, {10, 0});
  CKyoten* base = world.PlaceKyoten(60, &world.Seiryoku(2));
  // Only the node is told about the base; the base's own node index is not set here. The lookup
  // therefore has to go from the node to its occupant.
  world.World().GetMapNode(25)->SetOccupantKyoten(base);
  CEntityRef ofFort, ofEmpty;
  ofFort.SetMapNetworkElement(fort);
  ofEmpty.SetMapNetworkElement(empty);
  EXPECT_EQ(ofFort.GetMapObject(), static_cast<CMapObject*>(base));
  EXPECT_EQ(ofFort.GetMapObjectOrNetwork(), static_cast<CMapObject*>(base));
  EXPECT_EQ(ofFort.GetSeiryoku(), &world.Seiryoku(2));
  EXPECT_EQ(ofEmpty.GetMapObjectOrNetwork(), nullptr);
  EXPECT_EQ(ofEmpty.GetSeiryoku(), nullptr);
  // A link lies between nodes and so has no occupant to resolve to.
  CMapGraphLink link;
  CEntityRef ofLink;
  ofLink.SetMapNetworkElement(&link);
  EXPECT_EQ(ofLink.GetMapObjectOrNetwork(), nullptr);
}

}  // namespace
