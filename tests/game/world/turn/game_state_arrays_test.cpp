// The game state's array transfers: byte pairs, map-object slots and lists, int arrays.
#include "game/world/turn/game_state_arrays.h"

#include "fixtures/world/record_bytes.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/save/archive.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Runs one transfer over a save buffer; the bytes written, empty when it failed.
std::vector<std::uint8_t> SaveArrays(const std::function<void(CArchive&)>& transfer,
                                     bool typed = false) {
  // 4096 bytes leave ample room for the largest transfer here, the 480 bytes of the int array.
  std::vector<std::uint8_t> buffer(4096);
  CArchive archive;
  archive.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                          CArchive::kModeSave, typed);
  transfer(archive);
  // A failed save gives an empty vector, so a caller comparing sizes or contents fails instead of
  // looking at the zero-filled buffer.
  if (!archive.IsHealthy()) return {};
  // Until this cut the vector is still 4096 bytes long. Afterwards its size is the number of bytes
  // written, which the tests compare directly.
  buffer.resize(static_cast<std::size_t>(archive.GetPosition()));
  return buffer;
}

// Runs one transfer over the bytes in load mode; the bytes left, -1 when it failed.
std::int32_t LoadArrays(std::vector<std::uint8_t> bytes,
                        const std::function<void(CArchive&)>& transfer, bool typed = false) {
  // The bytes arrive by value because the archive takes a mutable pointer. The caller's vector
  // stays intact and can be loaded again, and the copy outlives the archive.
  CArchive archive;
  archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                          CArchive::kModeLoad, typed);
  transfer(archive);
  // A result of 0 therefore proves two things at once: the archive stayed healthy and the transfer
  // consumed its whole input.
  return archive.IsHealthy() ? archive.GetRemaining() : -1;
}

class GameStateArraysTest : public ::testing::Test {
 protected:
  fixtures::TestWorld world_;
};

TEST_F(GameStateArraysTest, BytePairsAreTwentyTwoBytesInPairOrder) {
  std::uint8_t pairs[11][2] = {};
  // The first halves run from 0 to 10 and the second from 100 to 110. If the columns were written
  // one after the other, byte 1 would be 1 instead of 100.
  for (std::int32_t i = 0; i < 11; ++i) {
    pairs[i][0] = static_cast<std::uint8_t>(i);
    pairs[i][1] = static_cast<std::uint8_t>(100 + i);
  }
  const std::vector<std::uint8_t> saved =
      SaveArrays([&](CArchive& a) { TransferBytePairs11(a, pairs); });
  ASSERT_EQ(saved.size(), 22u);
  EXPECT_EQ(saved[0], 0);
  EXPECT_EQ(saved[1], 100);
  // Byte 21 is the second half of pair 10, so 100 + 10 = 110.
  EXPECT_EQ(saved[21], 110);
  std::uint8_t loaded[11][2] = {};
  EXPECT_EQ(LoadArrays(saved, [&](CArchive& a) { TransferBytePairs11(a, loaded); }), 0);
  EXPECT_EQ(loaded[10][1], 110);
  // A typed archive checks each byte's width and carries the same values.
  const std::vector<std::uint8_t> typed =
      SaveArrays([&](CArchive& a) { TransferBytePairs11(a, pairs); }, true);
  std::uint8_t typedLoaded[11][2] = {};
  // Both directions have to pass typed = true. Only the values are checked here, not the size of
  // the typed stream.
  EXPECT_EQ(LoadArrays(
                typed, [&](CArchive& a) { TransferBytePairs11(a, typedLoaded); }, true),
            0);
  EXPECT_EQ(typedLoaded[7][0], 7);
}

TEST_F(GameStateArraysTest, SlotsWriteTheKindAndTheIdOfBasesAndUnits) {
  CSeiryoku& clan = world_.Seiryoku(1);
  CKyoten* base = world_.PlaceKyoten(12, &clan);
  CButai* unit = world_.PlaceButai(300, &clan);
  CMapObject* slots[10] = {base, nullptr, unit};
  const std::vector<std::uint8_t> saved =
      SaveArrays([&](CArchive& a) { TransferMapObjectSlots(a, slots); });
  fixtures::RecordBytes expected;
  // A slot is a kind byte, 0 for a base or 1 for a unit, followed by the id. Kind 255 marks an
  // empty slot and has no id after it.
  expected.Fixed({0}).Id(12).Fixed({255}).Fixed({1}).Id(300);
  for (std::int32_t i = 3; i < 10; ++i) expected.Fixed({255});  // an empty slot: one byte
  EXPECT_EQ(saved, expected.Bytes());

  CMapObject* loaded[10] = {};
  // Each slot starts non-null, so the nulls found below prove that the load clears empty slots
  // instead of skipping them.
  std::fill(std::begin(loaded), std::end(loaded), unit);
  EXPECT_EQ(LoadArrays(saved, [&](CArchive& a) { TransferMapObjectSlots(a, loaded); }), 0);
  EXPECT_EQ(loaded[0], base);
  EXPECT_EQ(loaded[1], nullptr);
  EXPECT_EQ(loaded[2], unit);
  EXPECT_EQ(loaded[9], nullptr);
}

TEST_F(GameStateArraysTest, AnUnknownKindEmptiesTheSlotAndReadsNoReference) {
  fixtures::RecordBytes bytes;
  // Slot 0 gets kind 7 and slot 1 kind 2, with nothing after either. Reading an id for them would
  // swallow the following kind bytes, and the load could no longer end exactly at 0 bytes left.
  bytes.Fixed({7, 2});
  bytes.Fixed({0}).Id(0xFFFE);  // a base id naming no base
  for (std::int32_t i = 3; i < 10; ++i) bytes.Fixed({255});
  CMapObject* loaded[10] = {};
  CKyoten* base = world_.PlaceKyoten(3, &world_.Seiryoku(1));
  std::fill(std::begin(loaded), std::end(loaded), base);
  EXPECT_EQ(LoadArrays(bytes.Bytes(), [&](CArchive& a) { TransferMapObjectSlots(a, loaded); }), 0);
  for (CMapObject* slot : loaded) EXPECT_EQ(slot, nullptr);
}

TEST_F(GameStateArraysTest, AnEmptyListIsTheCountZero) {
  std::vector<CMapObject*> list;
  EXPECT_EQ(SaveArrays([&](CArchive& a) { TransferMapObjectList(a, list); }),
            (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST_F(GameStateArraysTest, AListRoundTripsAndIsResizedOnLoad) {
  CSeiryoku& clan = world_.Seiryoku(1);
  CKyoten* base = world_.PlaceKyoten(40, &clan);
  CButai* unit = world_.PlaceButai(7, &clan);
  std::vector<CMapObject*> list = {unit, nullptr, base};
  const std::vector<std::uint8_t> saved =
      SaveArrays([&](CArchive& a) { TransferMapObjectList(a, list); });
  fixtures::RecordBytes expected;
  // The count includes the null entry, which keeps its place in the list as a single 255 byte.
  expected.U32(3).Fixed({1}).Id(7).Fixed({255}).Fixed({0}).Id(40);
  EXPECT_EQ(saved, expected.Bytes());
  // Nine old entries must shrink to three; overwriting only the front would leave six stale bases
  // behind.
  std::vector<CMapObject*> loaded(9, base);
  EXPECT_EQ(LoadArrays(saved, [&](CArchive& a) { TransferMapObjectList(a, loaded); }), 0);
  EXPECT_EQ(loaded, list);
}

TEST_F(GameStateArraysTest, AListCountBeyondItsBoundsFailsWithTheListEmpty) {
  // The first count is huge but positive as a signed value, the second is -1 when read as signed,
  // and 5 is plausible in itself but needs at least five bytes where two remain.
  for (const std::uint32_t count : {1000000000u, 0xFFFFFFFFu, 5u}) {
    fixtures::RecordBytes bytes;
    bytes.U32(count).Fixed({255, 255});  // fewer bytes than the count needs
    std::vector<CMapObject*> loaded(2, nullptr);
    EXPECT_EQ(LoadArrays(bytes.Bytes(), [&](CArchive& a) { TransferMapObjectList(a, loaded); }), -1)
        << count;
    EXPECT_TRUE(loaded.empty()) << count;
  }
}

TEST_F(GameStateArraysTest, IntArraysAre120LittleEndianValues) {
  std::int32_t values[120];
  for (std::int32_t i = 0; i < 120; ++i) values[i] = i * 1000 - 7;
  const std::vector<std::uint8_t> saved =
      SaveArrays([&](CArchive& a) { TransferIntArray120(a, values); });
  ASSERT_EQ(saved.size(), 480u);
  // The first value is 0 * 1000 - 7 = -7, stored low byte first as F9 FF FF FF.
  EXPECT_EQ(saved[0], 0xF9);
  EXPECT_EQ(saved[3], 0xFF);
  std::int32_t loaded[120] = {};
  EXPECT_EQ(LoadArrays(saved, [&](CArchive& a) { TransferIntArray120(a, loaded); }), 0);
  EXPECT_EQ(loaded[119], 119 * 1000 - 7);
  // One byte short, so only the last of the 120 values is incomplete, and that is enough to fail
  // the whole load.
  std::vector<std::uint8_t> truncated(saved.begin(), saved.begin() + 479);
  EXPECT_EQ(LoadArrays(truncated, [&](CArchive& a) { TransferIntArray120(a, loaded); }), -1);
}

}  // namespace
