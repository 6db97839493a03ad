/*
 * Saves shared objects and record lists to a memory buffer, compares the exact bytes, and loads
 * them back to see which pointers return. Shared objects go through one global table that gives
 * each a number, so the table has to be reset before each save or load. The first reference to an
 * object carries its body and later ones just the number. Lists need no such table: they travel as
 * a four-byte count and two-byte ids, low byte first, which a load resolves against the records
 * and the order registry of a living TestWorld.
 */
#include "game/world/shared_record_transfer.h"

#include "fixtures/world/test_world.h"
#include "game/save/archive.h"
#include "game/world/bases/kyoten.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using fixtures::TestWorld;

// An in-memory archive over a buffer of its own.
struct MemoryArchive {
  // A save takes the default 4096 zero bytes as room to write in; a load passes the bytes to be
  // read.
  explicit MemoryArchive(int mode,
                         std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(4096))
      : data(std::move(bytes)) {
    // data() of an empty vector may be null, so one byte is added to give the archive a real
    // buffer.
    if (data.empty()) data.push_back(0);
    // The archive works directly on the storage of the vector, so data must not be resized once it
    // is open.
    archive.OpenFixedBuffer(data.data(), static_cast<std::int32_t>(data.size()), mode, false);
  }
  // The buffer is larger than what was saved; the archive position marks where the written bytes
  // end.
  std::vector<std::uint8_t> Written() const {
    return {data.begin(), data.begin() + archive.GetPosition()};
  }
  std::vector<std::uint8_t> data;
  CArchive archive;
};

// Two records that each keep two shared-state pointers.
struct Holder {
  SharedRecordState* first = nullptr;
  SharedRecordState* second = nullptr;
  // One function serves both directions, the mode of the archive deciding which. The order of the
  // two calls fixes the order of the bytes, so it has to be the same for save and load.
  void Transfer(CArchive& archive) {
    TransferSharedObject(archive, first);
    TransferSharedObject(archive, second);
  }
};

TEST(SharedObjectTest, SavedOnceInlineAtTheFirstReferenceAndSharedAfterLoad) {
  SharedRecordState state;
  state.kind = 2;
  state.value = 0x1234;
  SharedRecordState other;
  other.kind = 1;
  other.value = 7;
  Holder a{nullptr, &other};
  Holder b{&state, &other};

  GetSharedObjectTable().Reset();
  MemoryArchive save(CArchive::kModeSave);
  a.Transfer(save.archive);
  b.Transfer(save.archive);
  // a: null, new #1 with its body; b: new #2 with its body, known #1.
  const std::vector<std::uint8_t> expected = {0, 0, 1, 0, 1, 7, 0, 2, 0, 2, 0x34, 0x12, 1, 0};
  // A number takes two bytes, and at its first appearance one byte of kind and two of value
  // follow. The object with kind 1 and value 7 is thus 1, 0, 1, 7, 0 inside a, and just 1, 0 when
  // b refers to it again.
  EXPECT_EQ(save.Written(), expected);

  // The table still ties numbers 1 and 2 to the saved objects; it is emptied so that the load can
  // enter the objects it creates.
  GetSharedObjectTable().Reset();
  MemoryArchive load(CArchive::kModeLoad, save.Written());
  Holder la;
  Holder lb;
  la.Transfer(load.archive);
  lb.Transfer(load.archive);
  EXPECT_EQ(load.archive.GetErrorCount(), 0);
  EXPECT_EQ(la.first, nullptr);
  ASSERT_NE(la.second, nullptr);
  // Both holders get the same new object, not two copies with equal contents.
  EXPECT_EQ(la.second, lb.second);
  EXPECT_NE(la.second, &other);
  EXPECT_EQ(la.second->kind, 1);
  EXPECT_EQ(la.second->value, 7);
  ASSERT_NE(lb.first, nullptr);
  EXPECT_EQ(lb.first->value, 0x1234);
  EXPECT_TRUE(lb.first->IsValid());
  // The loaded objects belong to the caller. There are three non-null references but two objects,
  // so two owners are enough; a third would delete the shared one twice.
  std::unique_ptr<SharedRecordState> own1(la.second);
  std::unique_ptr<SharedRecordState> own2(lb.first);
}

TEST(SharedObjectTest, NumberingRestartsAtOneOnTheNextSave) {
  SharedRecordState state;
  for (int pass = 0; pass < 2; ++pass) {
    GetSharedObjectTable().Reset();
    MemoryArchive save(CArchive::kModeSave);
    SharedRecordState* pointer = &state;
    TransferSharedObject(save.archive, pointer);
    // Byte 0 is the low half of the object's number, so both passes have to start with 1.
    EXPECT_EQ(save.Written()[0], 1) << pass;
  }
}

// A pass numbers the world's bases 1..601 in table order as the base sort (3); the next
// object gets 602, and a loaded object recorded under a base's number replaces the base
// there while the base keeps its own number.
TEST(SharedObjectTest, APassNumbersTheBasesFirstAndLaterEntriesTakeTheirPlace) {
  TestWorld world;
  constexpr std::int32_t kBaseSort = 3;
  const std::int32_t bases = GetRecordTableCount(RecordTable::Kyoten);
  BeginSharedObjectPass();
  SharedObjectTable& table = GetSharedObjectTable();
  for (const std::int32_t id : {0, 1, 300, bases - 1}) {
    CKyoten* base = world.Record<CKyoten>(id);
    // Number 0 stands for no object, so a base's number is its id plus one: base 300 has number
    // 301 and the last base, 600, has 601.
    const auto number = static_cast<std::uint16_t>(id + 1);
    EXPECT_EQ(table.NumberOf(base), number) << id;
    EXPECT_TRUE(table.IsNumbered(number)) << id;
    EXPECT_EQ(table.ObjectOf(number, kBaseSort), base) << id;
    // A lookup has to name the right sort: a number held by a base yields null when asked for as
    // shared state.
    EXPECT_EQ(table.ObjectOf(number, SharedObjectTable::kSortSharedState), nullptr) << id;
  }
  const auto past = static_cast<std::uint16_t>(bases + 1);
  EXPECT_FALSE(table.IsNumbered(0));
  EXPECT_FALSE(table.IsNumbered(past));
  EXPECT_EQ(table.ObjectOf(past, kBaseSort), nullptr);
  // A pointer inside a base but not at its start is not a base.
  EXPECT_EQ(table.NumberOf(reinterpret_cast<const std::byte*>(world.Record<CKyoten>(2)) + 1), 0);

  SharedRecordState state;
  EXPECT_EQ(table.Register(&state, SharedObjectTable::kSortSharedState), past);
  EXPECT_EQ(table.ObjectOf(past, SharedObjectTable::kSortSharedState), &state);

  SharedRecordState loaded;
  // Number 5 belonged to base 4. ObjectOf starts from the number and now finds the loaded object,
  // while NumberOf starts from the pointer, so it returns 5 for both the object and the base.
  table.Record(5, &loaded, SharedObjectTable::kSortSharedState);
  EXPECT_EQ(table.ObjectOf(5, SharedObjectTable::kSortSharedState), &loaded);
  EXPECT_EQ(table.ObjectOf(5, kBaseSort), nullptr);
  EXPECT_EQ(table.NumberOf(&loaded), 5);
  EXPECT_EQ(table.NumberOf(world.Record<CKyoten>(4)), 5);

  // Registering the bases again numbers them anew, after what is taken.
  table.RegisterBases();
  // 602 is taken by the shared state above, so the first base gets 603.
  const auto again = static_cast<std::uint16_t>(past + 1);
  EXPECT_EQ(table.NumberOf(world.Record<CKyoten>(0)), again);
  EXPECT_EQ(table.ObjectOf(again, kBaseSort), world.Record<CKyoten>(0));
  // The old number still leads to the base, so 1 and 603 both find it, while NumberOf gives the
  // newer one.
  EXPECT_EQ(table.ObjectOf(1, kBaseSort), world.Record<CKyoten>(0));

  table.Reset();
  EXPECT_FALSE(table.IsNumbered(1));
  EXPECT_EQ(table.NumberOf(world.Record<CKyoten>(0)), 0);
}

TEST(SharedObjectTest, ValidityOfTheKind) {
  SharedRecordState state;
  for (std::int8_t kind : {0, 1, 2}) {
    state.kind = kind;
    EXPECT_TRUE(state.IsValid());
  }
  // -1 and 3 lie just outside the valid range of 0 to 2.
  for (std::int8_t kind : {-1, 3}) {
    state.kind = kind;
    EXPECT_FALSE(state.IsValid());
  }
  // The caller owns the created object, so it is held in a unique_ptr.
  std::unique_ptr<SharedRecordState> fresh(CreateSharedRecordState());
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->link, nullptr);
  EXPECT_EQ(fresh->value, 0);
  EXPECT_EQ(fresh->spare, 0u);
}

TEST(RecordListTransferTest, NullElementsSaveAsFFFFAndLoadBackInPlace) {
  TestWorld world;
  GameList<CButai*> units = {world.Record<CButai>(3), nullptr, world.Record<CButai>(699)};
  MemoryArchive save(CArchive::kModeSave);
  TransferButaiList(save.archive, units);
  // After the count of 3 come the ids: 699 is 0x02BB and is written as 0xBB, 0x02.
  const std::vector<std::uint8_t> expected = {3, 0, 0, 0, 3, 0, 0xFF, 0xFF, 0xBB, 0x02};
  EXPECT_EQ(save.Written(), expected);

  // The target starts with five other records, so the comparison with three shows that a load
  // replaces the old contents and does not add to them.
  GameList<CButai*> loaded = {world.Record<CButai>(1), world.Record<CButai>(2),
                              world.Record<CButai>(3), world.Record<CButai>(4),
                              world.Record<CButai>(5)};
  MemoryArchive load(CArchive::kModeLoad, save.Written());
  TransferButaiList(load.archive, loaded);
  EXPECT_EQ(loaded, units);
}

TEST(RecordListTransferTest, IdsBeyondTheTableLoadAsNull) {
  TestWorld world;
  GameList<CKokujin*> tribes;
  // An id without a record keeps its place as null, so tribe 5 stays second in the list.
  MemoryArchive load(CArchive::kModeLoad, {2, 0, 0, 0, 0, 1, 5, 0});  // 256 and 5
  TransferKokujinList(load.archive, tribes);
  EXPECT_EQ(tribes, (GameList<CKokujin*>{nullptr, world.Record<CKokujin>(5)}));
}

TEST(RecordListTransferTest, CountsBeyondTheTableOrTheDataAreArchiveErrors) {
  TestWorld world;
  struct Case {
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {{0x21, 0x03, 0, 0}},        // 801 buildings: above the table of 800
      {{0xFF, 0xFF, 0xFF, 0xFF}},  // -1
      {{3, 0, 0, 0, 1, 0, 2, 0}},  // three ids announced, two present
  };
  for (const Case& c : cases) {
    // The list starts with one element, so finding it empty shows that a failed load drops the old
    // contents as well as any ids it had already read.
    GameList<CShisetsuObj*> list = {world.Record<CShisetsuObj>(1)};
    MemoryArchive load(CArchive::kModeLoad, c.bytes);
    TransferShisetsuObjList(load.archive, list);
    EXPECT_GT(load.archive.GetErrorCount(), 0);
    EXPECT_TRUE(list.empty());
  }
}

TEST(RecordListTransferTest, OrdersTravelByRegistryId) {
  TestWorld world;
  CMeirei* a = world.Registry().AddOrder(40);
  CMeirei* b = world.Registry().AddOrder(7);
  GameList<CMeirei*> orders = {a, nullptr, b};
  MemoryArchive save(CArchive::kModeSave);
  TransferMeireiList(save.archive, orders);
  const std::vector<std::uint8_t> expected = {3, 0, 0, 0, 40, 0, 0xFF, 0xFF, 7, 0};
  EXPECT_EQ(save.Written(), expected);
  GameList<CMeirei*> loaded;
  std::vector<std::uint8_t> bytes = save.Written();
  // Index 8 is the low byte of the third id: four bytes of count and two ids of two bytes come
  // before it.
  bytes[8] = 8;  // an id the registry does not hold
  MemoryArchive load(CArchive::kModeLoad, bytes);
  TransferMeireiList(load.archive, loaded);
  // Orders are looked up in the registry and not created, so id 40 gives back the very same order.
  EXPECT_EQ(loaded, (GameList<CMeirei*>{a, nullptr, nullptr}));
}

TEST(RecordListTransferTest, BaseNameReferenceAndByteArray) {
  TestWorld world;
  CKyotenName* name = world.Record<CKyotenName>(0);
  CKyotenName* none = nullptr;
  std::uint8_t bytes[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  MemoryArchive save(CArchive::kModeSave);
  TransferKyotenNameRef(save.archive, name);
  TransferKyotenNameRef(save.archive, none);
  TransferByteArray9(save.archive, bytes);
  // Id 0 is a real record here, so null needs 0xFFFF, unlike the shared object numbers where 0
  // means null. The nine bytes follow without a count, 13 in all.
  const std::vector<std::uint8_t> expected = {0, 0, 0xFF, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(save.Written(), expected);
  MemoryArchive load(CArchive::kModeLoad, save.Written());
  CKyotenName* a = nullptr;
  // It starts out non-null so that loading the null reference has to overwrite it.
  CKyotenName* b = name;
  std::uint8_t loaded[9] = {};
  TransferKyotenNameRef(load.archive, a);
  TransferKyotenNameRef(load.archive, b);
  TransferByteArray9(load.archive, loaded);
  EXPECT_EQ(a, name);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(0, std::memcmp(loaded, bytes, 9));
}

}  // namespace
