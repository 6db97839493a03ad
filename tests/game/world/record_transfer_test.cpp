// Record references with a value through the archive.
#include "game/world/record_transfer.h"

#include "fixtures/world/test_world.h"
#include "game/save/archive.h"
#include "game/world/entity_ref.h"
#include "game/world/records/kahou.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using fixtures::TestWorld;

// One transfer takes six bytes, a 16-bit id and a 32-bit value, both low byte first. Clan 7 with
// -2 gives 07 00 FE FF FF FF, and a null clan writes FFFF as its id.
TEST(RecordTransferTest, ARecordAndAValueTravelAsIdThenInt32) {
  TestWorld world;
  std::vector<std::uint8_t> buffer(16);
  CArchive save;
  save.OpenFixedBuffer(buffer.data(), 16, CArchive::kModeSave, false);
  CSeiryoku* clan = world.Record<CSeiryoku>(7);
  std::int32_t value = -2;
  ASSERT_TRUE(TransferRecordRefAndValue(save, clan, value));
  CSeiryoku* none = nullptr;
  std::int32_t seven = 7;
  ASSERT_TRUE(TransferRecordRefAndValue(save, none, seven));
  // Cut to the twelve bytes written, so that the comparison sees no unused tail and the load below
  // runs out after two transfers.
  buffer.resize(static_cast<std::size_t>(save.GetPosition()));
  EXPECT_EQ(buffer,
            (std::vector<std::uint8_t>{7, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0}));

  CArchive load;
  load.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()), CArchive::kModeLoad,
                       false);
  CSeiryoku* read = nullptr;
  std::int32_t readValue = 0;
  ASSERT_TRUE(TransferRecordRefAndValue(load, read, readValue));
  EXPECT_EQ(read, clan);
  EXPECT_EQ(readValue, -2);
  // Set to a real clan first, so that the null afterwards proves that the load overwrote it.
  read = clan;
  ASSERT_TRUE(TransferRecordRefAndValue(load, read, readValue));
  EXPECT_EQ(read, nullptr);
  EXPECT_EQ(readValue, 7);
  // Nothing left: the archive counts the error.
  EXPECT_FALSE(TransferRecordRefAndValue(load, read, readValue));
}

TEST(RecordTransferTest, AnIdBeyondTheTableLoadsNull) {
  TestWorld world;
  // The valid clan ids are 0 to 119. The value 5 after the bad id must still be read, or whatever
  // follows in the archive would be out of step.
  std::vector<std::uint8_t> bytes = {120, 0, 5, 0, 0, 0};  // clan 120: one past the table
  CArchive load;
  load.OpenFixedBuffer(bytes.data(), 6, CArchive::kModeLoad, false);
  CSeiryoku* clan = world.Record<CSeiryoku>(1);
  std::int32_t value = 0;
  // The transfer still returns true: an id out of range becomes null and is not treated as a read
  // error.
  ASSERT_TRUE(TransferRecordRefAndValue(load, clan, value));
  EXPECT_EQ(clan, nullptr);
  EXPECT_EQ(value, 5);
}

// An archive over a buffer of its own: saving into room for 4 KiB, or loading given bytes.
struct TransferTestArchive {
  // The size alone picks the mode: exactly 4096 bytes means saving. Bytes meant for loading must
  // therefore have another length.
  explicit TransferTestArchive(std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(4096))
      : data(std::move(bytes)),
        mode(data.size() == 4096 ? CArchive::kModeSave : CArchive::kModeLoad) {
    // The mode is already fixed here, so an empty input still opens for loading, over a single
    // zero byte.
    if (data.empty()) data.push_back(0);
    archive.OpenFixedBuffer(data.data(), static_cast<std::int32_t>(data.size()), mode, false);
  }
  // Returns the bytes up to the archive's position and leaves out the unused rest of the 4 KiB.
  std::vector<std::uint8_t> Written() const {
    return {data.begin(), data.begin() + archive.GetPosition()};
  }
  // Declared before mode because mode is initialized from its size. The archive works on this
  // vector's storage, so the vector must not be resized once the archive is open.
  std::vector<std::uint8_t> data;
  std::int32_t mode;
  CArchive archive;
};

// One named reference transfer and its table, run on a record of that table.
struct NamedRefCase {
  const char* name;
  // Gives the record count, from which the tests take the last valid id and the first invalid one.
  RecordTable table;
  // Saves the record of the id (none for -1) and loads the bytes back; the id loaded.
  std::function<std::int32_t(CArchive&, std::int32_t)> transfer;
};

// When loading, the id is ignored and the reference starts at record 1. A result of -1 or 0
// therefore shows that the transfer really replaced the reference.
template <class T>
std::int32_t TransferNamedRefCase(void (*transfer)(CArchive&, T*&), CArchive& archive,
                                  std::int32_t id) {
  T* record = archive.IsLoading() ? LookupRecord<T>(1) : LookupRecord<T>(id);
  transfer(archive, record);
  return record != nullptr ? RecordIdOf(record) : -1;
}

// T is deduced from the transfer function's signature, and the typed null pointer only selects the
// matching TableOf. The lambda hides T, so that cases of different record types fit in one vector.
template <class T>
NamedRefCase MakeNamedRefCase(const char* name, void (*transfer)(CArchive&, T*&)) {
  return {name, TableOf(static_cast<const T*>(nullptr)), [transfer](CArchive& a, std::int32_t id) {
            return TransferNamedRefCase(transfer, a, id);
          }};
}

std::vector<NamedRefCase> NamedRefCases() {
  return {MakeNamedRefCase("corps policy", &TransferGundanHoushinRef),
          MakeNamedRefCase("officer", &TransferBushouRef),
          MakeNamedRefCase("corps", &TransferGundanRef),
          MakeNamedRefCase("base", &TransferKyotenRef),
          MakeNamedRefCase("clan", &TransferSeiryokuRef),
          MakeNamedRefCase("treasure", &TransferKahouRef),
          MakeNamedRefCase("coalition", &TransferRengouRef),
          MakeNamedRefCase("policy", &TransferSeisakuRef),
          MakeNamedRefCase("tactic group", &TransferSenpouGroupRef),
          MakeNamedRefCase("tactic", &TransferSenpouRef),
          MakeNamedRefCase("facility kind", &TransferShisetsuRef),
          MakeNamedRefCase("rename event", &TransferKaimeiRef),
          MakeNamedRefCase("province", &TransferKuniRef),
          MakeNamedRefCase("map node", &TransferMapNodeRef),
          MakeNamedRefCase("region", &TransferChihouRef)};
}

// Checks the same two-byte form for every named transfer: null as FFFF, record 0 as zeros, and the
// table's last id, low byte first. Zero must load as a real record and not as none.
TEST(RecordTransferTest, NoneIsFFFFAndRecordZeroIsTwoZeroBytes) {
  TestWorld world;
  for (const NamedRefCase& c : NamedRefCases()) {
    SCOPED_TRACE(c.name);
    TransferTestArchive save;
    c.transfer(save.archive, -1);
    c.transfer(save.archive, 0);
    c.transfer(save.archive, GetRecordTableCount(c.table) - 1);
    const std::int32_t last = GetRecordTableCount(c.table) - 1;
    EXPECT_EQ(save.Written(),
              (std::vector<std::uint8_t>{0xFF, 0xFF, 0, 0, static_cast<std::uint8_t>(last & 0xFF),
                                         static_cast<std::uint8_t>(last >> 8)}));
    // The loads must follow the order of the saves. The 0 passed to them has no effect, because
    // the helper ignores the id while loading.
    TransferTestArchive load(save.Written());
    EXPECT_EQ(c.transfer(load.archive, 0), -1);
    EXPECT_EQ(c.transfer(load.archive, 0), 0);
    EXPECT_EQ(c.transfer(load.archive, 0), last);
    EXPECT_EQ(load.archive.GetErrorCount(), 0);
  }
}

// The table size is the first id past the end, which catches a bound that is off by one. Like the
// FFFF of a null reference, it loads as null and counts no error.
TEST(RecordTransferTest, AnIdOfTheTableSizeLoadsNull) {
  TestWorld world;
  for (const NamedRefCase& c : NamedRefCases()) {
    SCOPED_TRACE(c.name);
    const std::int32_t size = GetRecordTableCount(c.table);
    TransferTestArchive load(
        {static_cast<std::uint8_t>(size & 0xFF), static_cast<std::uint8_t>(size >> 8)});
    EXPECT_EQ(c.transfer(load.archive, 0), -1) << "loaded over record 1";
    EXPECT_EQ(load.archive.GetErrorCount(), 0);
  }
}

TEST(RecordTransferTest, AListOfThreeLoadedIntoAListOfFiveIsThoseThree) {
  TestWorld world;
  // Ids 600, 0 and 42 are saved in list order after a 32-bit count. 600 is 0x0258, hence the bytes
  // 58 02.
  GameList<CKyoten*> saved = {world.Record<CKyoten>(600), world.Record<CKyoten>(0),
                              world.Record<CKyoten>(42)};
  TransferTestArchive save;
  TransferKyotenRefList(save.archive, saved);
  EXPECT_EQ(save.Written(), (std::vector<std::uint8_t>{3, 0, 0, 0, 0x58, 0x02, 0, 0, 42, 0}));
  GameList<CKyoten*> loaded;
  // The list starts with five other bases, so a load that appended or only overwrote the front
  // would not equal the three saved.
  for (std::int32_t id = 10; id < 15; ++id) loaded.push_back(world.Record<CKyoten>(id));
  TransferTestArchive load(save.Written());
  TransferKyotenRefList(load.archive, loaded);
  EXPECT_EQ(loaded, saved);
  EXPECT_EQ(load.archive.GetRemaining(), 0);

  // The vector form keeps a null element as an element: two go in and two come out, although the
  // target starts with seven.
  std::vector<CGundan*> corps = {world.Record<CGundan>(375), nullptr};
  TransferTestArchive saveVector;
  TransferGundanVector(saveVector.archive, corps);
  std::vector<CGundan*> loadedCorps(7, world.Record<CGundan>(1));
  TransferTestArchive loadVector(saveVector.Written());
  TransferGundanVector(loadVector.archive, loadedCorps);
  EXPECT_EQ(loadedCorps, corps);
}

TEST(RecordTransferTest, ValueMapsKeepTheirPairsAndRefuseMissingKeys) {
  TestWorld world;
  GameMap<CSeiryoku*, std::int32_t> map;
  map[world.Record<CSeiryoku>(9)] = -4;
  map[world.Record<CSeiryoku>(2)] = 70000;
  TransferTestArchive save;
  TransferSeiryokuIntMap(save.archive, map);
  // Four bytes of count, then two pairs of a 2-byte id and a 4-byte value: 16 bytes in all.
  EXPECT_EQ(save.Written().size(), 4u + 2 * 6);
  GameMap<CSeiryoku*, std::int32_t> loaded;
  // Clan 1 is not among the saved keys, so equality below requires the load to empty the map
  // first.
  loaded[world.Record<CSeiryoku>(1)] = 1;
  TransferTestArchive load(save.Written());
  TransferSeiryokuIntMap(load.archive, loaded);
  EXPECT_EQ(loaded, map);

  // A pair whose key loads as none is an error and is dropped.
  std::vector<std::pair<CKuni*, std::int32_t>> pairs;
  // Count 2, then province 5 with value 2, then the id FFFF with value 1. The first pair must
  // survive the second one's error.
  TransferTestArchive damaged({2, 0, 0, 0, 5, 0, 2, 0, 0, 0, 0xFF, 0xFF, 1, 0, 0, 0});
  TransferKuniIntVector(damaged.archive, pairs);
  EXPECT_GT(damaged.archive.GetErrorCount(), 0);
  EXPECT_EQ(pairs, (std::vector<std::pair<CKuni*, std::int32_t>>{{world.Record<CKuni>(5), 2}}));
}

// A count from the archive is checked before anything is read or allocated for it. Each case
// announces more than can be there and expects an empty container together with a counted error.
TEST(RecordTransferTest, EveryCountReadIsBoundedByTheTableAndTheBytesLeft) {
  TestWorld world;
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    // The containers mostly start filled, so that an empty one afterwards shows that the refused
    // load also dropped the old contents.
    std::function<bool(CArchive&)> loadIsEmpty;
  };
  const Case cases[] = {
      {"161 treasures: above the table",
       {0xA1, 0, 0, 0},
       [&](CArchive& a) {
         GameList<CKahou*> list = {world.Record<CKahou>(1)};
         TransferKahouList(a, list);
         return list.empty();
       }},
      {"a negative count",
       {0xFE, 0xFF, 0xFF, 0xFF},
       [&](CArchive& a) {
         GameList<CBushou*> list = {&world.Bushou(1)};
         TransferBushouList(a, list);
         return list.empty();
       }},
      {"two map pairs announced, one present",
       {2, 0, 0, 0, 1, 0, 7, 0, 0, 0},
       [&](CArchive& a) {
         // Two pairs need 12 bytes and 6 are left. The one complete pair must not be loaded
         // either.
         GameMap<CSeiryoku*, std::int32_t> map;
         TransferSeiryokuIntMap(a, map);
         return map.empty();
       }},
      {"a million bits in four bytes",
       {0x40, 0x42, 0x0F, 0, 1, 0, 1, 1},
       [](CArchive& a) {
         // The count 0x000F4240 is 1,000,000, and a saved bit takes a whole byte, so four bytes
         // cannot hold it.
         std::vector<bool> bits = {true};
         TransferBitVector(a, bits);
         return bits.empty();
       }},
      {"references announced beyond the bytes left",
       {5, 0, 0, 0, 3, 0, 0, 0, 1, 0},
       [](CArchive& a) {
         // Five references of 6 bytes need 30 bytes, and 6 are left after the count.
         GameList<CEntityRef> refs(2);
         TransferEntityRefList(a, refs);
         return refs.empty();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TransferTestArchive load(c.bytes);
    EXPECT_TRUE(c.loadIsEmpty(load.archive));
    EXPECT_GT(load.archive.GetErrorCount(), 0);
  }
}

// Bits are saved as one byte each after a 32-bit count. A reference is a 32-bit type and a 16-bit
// id, and an empty one is zero in both, unlike the FFFF of a null record reference.
TEST(RecordTransferTest, BitsAndReferenceListsRoundTrip) {
  TestWorld world;
  std::vector<bool> bits = {true, false, false, true, true};
  GameList<CEntityRef> refs(2);
  refs.front().SetBushou(&world.Bushou(17));
  TransferTestArchive save;
  TransferBitVector(save.archive, bits);
  TransferEntityRefList(save.archive, refs);
  EXPECT_EQ(save.Written(), (std::vector<std::uint8_t>{5, 0, 0, 0, 1,  0, 0, 1, 1,  // bits
                                                       2, 0, 0, 0,                  // refs
                                                       1, 0, 0, 0, 17, 0,           // officer
                                                       0, 0, 0, 0, 0,  0}));        // empty
  std::vector<bool> loadedBits;
  GameList<CEntityRef> loadedRefs;
  TransferTestArchive load(save.Written());
  TransferBitVector(load.archive, loadedBits);
  TransferEntityRefList(load.archive, loadedRefs);
  EXPECT_EQ(loadedBits, bits);
  ASSERT_EQ(loadedRefs.size(), 2u);
  EXPECT_EQ(loadedRefs.front().GetBushouRaw(), &world.Bushou(17));
  EXPECT_TRUE(loadedRefs.back().IsEmpty());
}

}  // namespace
