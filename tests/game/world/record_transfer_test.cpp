// Record references with a value through the archive.
#include "game/world/record_transfer.h"

#include "fixtures/world/test_world.h"
#include "game/save/archive.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using fixtures::TestWorld;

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
  read = clan;
  ASSERT_TRUE(TransferRecordRefAndValue(load, read, readValue));
  EXPECT_EQ(read, nullptr);
  EXPECT_EQ(readValue, 7);
  // Nothing left: the archive counts the error.
  EXPECT_FALSE(TransferRecordRefAndValue(load, read, readValue));
}

TEST(RecordTransferTest, AnIdBeyondTheTableLoadsNull) {
  TestWorld world;
  std::vector<std::uint8_t> bytes = {120, 0, 5, 0, 0, 0};  // clan 120: one past the table
  CArchive load;
  load.OpenFixedBuffer(bytes.data(), 6, CArchive::kModeLoad, false);
  CSeiryoku* clan = world.Record<CSeiryoku>(1);
  std::int32_t value = 0;
  ASSERT_TRUE(TransferRecordRefAndValue(load, clan, value));
  EXPECT_EQ(clan, nullptr);
  EXPECT_EQ(value, 5);
}

}  // namespace
