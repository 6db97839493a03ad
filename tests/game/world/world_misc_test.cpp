/*
 * Checks the save form of the misc record through fixed memory buffers. Save trims its buffer to
 * the bytes written, and Load passes on the verdict of Serialize, so the tests can compare exact
 * bytes and feed in damaged ones.
 */
#include "game/world/world_misc.h"

#include "game/save/archive.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::uint8_t> Save(CWorldMisc& misc) {
  std::vector<std::uint8_t> buffer(256);
  CArchive archive;
  archive.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                          CArchive::kModeSave, false);
  EXPECT_TRUE(misc.Serialize(archive));
  buffer.resize(static_cast<std::size_t>(archive.GetPosition()));
  return buffer;
}

bool Load(CWorldMisc& misc, std::vector<std::uint8_t> bytes) {
  CArchive archive;
  archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                          CArchive::kModeLoad, false);
  return misc.Serialize(archive);
}

TEST(WorldMiscTest, NewGameSavesASingleZeroCount) {
  CWorldMisc misc;
  EXPECT_EQ(Save(misc), (std::vector<std::uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(misc.GetType(), 0);
  EXPECT_STREQ(misc.GetName(), "");
}

TEST(WorldMiscTest, LoadedEntriesAreEmptyAndSaveAsMinusOne) {
  CWorldMisc misc;
  // Count 3, lowest byte first, then the values 0, 5 and -1. All three come back as null, so
  // saving again writes -1 three times and the 0 and 5 are not kept.
  ASSERT_TRUE(Load(misc, {3, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  ASSERT_EQ(misc.cellLists[0].size(), 3u);
  for (CMapCell* cell : misc.cellLists[0]) EXPECT_EQ(cell, nullptr);
  const std::vector<std::uint8_t> expected = {3,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF,
                                              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(Save(misc), expected);
}

TEST(WorldMiscTest, DamagedCountsAreErrors) {
  CWorldMisc misc;
  // The count 0x7FFFFFFF has no entries behind it; the refused load must also leave the list
  // empty.
  EXPECT_FALSE(Load(misc, {0xFF, 0xFF, 0xFF, 0x7F}));
  EXPECT_TRUE(misc.cellLists[0].empty());
  // Count 2, but only four bytes follow, enough for one entry.
  EXPECT_FALSE(Load(misc, {2, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(Load(misc, {0xFE, 0xFF, 0xFF, 0xFF}));
}

TEST(WorldMiscTest, ResetEmptiesEveryList) {
  CWorldMisc misc;
  for (auto& list : misc.cellLists) list.push_back(nullptr);
  misc.Reset();
  for (auto& list : misc.cellLists) EXPECT_TRUE(list.empty());
  EXPECT_TRUE(misc.IsValid());
}

}  // namespace
