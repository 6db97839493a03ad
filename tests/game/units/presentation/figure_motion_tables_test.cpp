/*
 * Drives the motion tables and the key tables with resource files built in memory and checks what
 * they hand back. MotionFile and KeyFile make contents whose values encode their own position, so
 * an expected number names the record or key it came from. Each test fills files_, lets the tables
 * load through the allocator over block_, then reads frames or cells. Most end with Release and a
 * used size of 0, which shows that every block went back, after failed loads too.
 */
#include "game/units/presentation/figure_motion_tables.h"

#include "engine/core/memory_allocator.h"
#include "fixtures/battle/motion_files.h"
#include "game/units/presentation/motion_key_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

// Resource files built by the test, by global id.
class MotionTestFiles final : public IResourceFileSource {
 public:
  // Hands out a pointer into the stored vector, so it holds only until that entry is replaced,
  // resized or erased. An unknown id returns false and leaves both outputs untouched.
  bool Load(std::uint32_t fileId, const std::uint8_t** data, std::uint32_t* size) override {
    const auto it = files.find(fileId);
    if (it == files.end()) return false;
    *data = it->second.data();
    *size = static_cast<std::uint32_t>(it->second.size());
    return true;
  }
  std::map<std::uint32_t, std::vector<std::uint8_t>> files;
};

// A motion file of `count` matrices; matrix i is the translation (i, 0, 0).
std::vector<std::uint8_t> MotionFile(std::int32_t count) {
  std::vector<Matrix44> frames(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    MatrixTranslation(&frames[i], {static_cast<float>(i), 0.0f, 0.0f, 1.0f});
  }
  return fixtures::MotionFileBytes(frames);
}

// A key file of R x C cells; cell (r, c) holds r + c keys whose first int32 is
// 1000 r + 10 c + k.
std::vector<std::uint8_t> KeyFile(std::int32_t rows, std::int32_t columns) {
  std::vector<std::vector<std::int32_t>> cells;
  for (std::int32_t r = 0; r < rows; ++r) {
    for (std::int32_t c = 0; c < columns; ++c) {
      cells.emplace_back();
      // Cell (0, 0) gets no keys because r + c is 0, which gives the tests an empty cell; cell (2,
      // 1) gets 2010, 2011 and 2012.
      for (std::int32_t k = 0; k < r + c; ++k) cells.back().push_back(1000 * r + 10 * c + k);
    }
  }
  return fixtures::MotionKeyFileBytes(rows, columns, cells, 0xAB);
}

class SceneTablesTest : public ::testing::Test {
 protected:
  SceneTablesTest() : block_(new std::uint8_t[kArea]) {
    // EXPECT rather than ASSERT, since a fatal assertion returns from its function and cannot be
    // used in a constructor.
    EXPECT_TRUE(allocator_.Initialize(block_.get(), kArea, 4, 4, 16));
  }
  static constexpr std::size_t kArea = 8 << 20;
  // Declared before allocator_ so that it is destroyed after it: the allocator works inside this
  // memory.
  std::unique_ptr<std::uint8_t[]> block_;
  obgl::CMemoryAllocator allocator_;
  MotionTestFiles files_;
};

TEST_F(SceneTablesTest, MotionTablesKeepTheLastRecordOfEachStepScaledAndTurned) {
  for (int k = 0; k < kFigureMotionCount; ++k) {
    files_.files[FigureMotionDescriptorOf(k).fileId] = MotionFile(k == 2 ? 9 : 24);
  }
  // Motion 3 (rate 12: every 5th record), motion 2 (rate 6: every 10th, 9 records: empty).
  CFigureMotionTables tables;
  ASSERT_TRUE(tables.Init(&allocator_, kFigureMotionBattleLevel, 0.5f, files_));
  // 24 records at a step of 5 give four whole steps; the remaining records 20 to 23 give no frame.
  EXPECT_EQ(tables.FrameCount(3), 4u);
  EXPECT_EQ(tables.FrameCount(2), 0u);
  EXPECT_EQ(tables.FrameAt(2, 0.0f, 1.0f, false, false), nullptr);
  EXPECT_EQ(tables.RotatedFrameAt(2, 0, 0.0f, 1.0f, false, false), nullptr);
  EXPECT_EQ(tables.FrameCount(4), 12u);  // rate 24: every 2nd record
  // Record 4, 9, 14, 19 kept, translations scaled by 0.5.
  const Matrix44* first = tables.FrameAt(3, 0.0f, 1.0f, false, false);
  ASSERT_NE(first, nullptr);
  EXPECT_FLOAT_EQ(first->m[3][0], 2.0f);
  // The scale reaches the axes as well as the translation, while m[3][3] stays 1, so the matrix is
  // still affine.
  EXPECT_FLOAT_EQ(first->m[0][0], 0.5f);
  EXPECT_FLOAT_EQ(first->m[3][3], 1.0f);
  // With the last argument true the final frame is returned even at time 0: record 19 x 0.5 = 9.5.
  EXPECT_FLOAT_EQ(tables.FrameAt(3, 0.0f, 1.0f, false, true)->m[3][0], 9.5f);
  // Time picks trunc(count x t / T); looping wraps, holding stops at the end.
  EXPECT_FLOAT_EQ(tables.FrameAt(3, 0.5f, 1.0f, false, false)->m[3][0], 7.0f);
  // trunc(4 x 1.5) = 6 runs past the four frames and wraps to frame 2, record 14, the same one as
  // at time 0.5.
  EXPECT_FLOAT_EQ(tables.FrameAt(3, 1.5f, 1.0f, true, false)->m[3][0], 7.0f);
  // trunc(4 x 7) = 28 is held at frame 3 because looping is off.
  EXPECT_FLOAT_EQ(tables.FrameAt(3, 7.0f, 1.0f, false, false)->m[3][0], 9.5f);
  // Rotation 3 turns by 90 degrees about Y: x goes to -z.
  const Matrix44* turned = tables.RotatedFrameAt(3, 3, 0.0f, 1.0f, false, false);
  ASSERT_NE(turned, nullptr);
  EXPECT_NEAR(turned->m[3][0], 0.0f, 1e-5f);
  EXPECT_NEAR(turned->m[3][2], -2.0f, 1e-5f);
  tables.Release();
  EXPECT_EQ(tables.FrameCount(3), 0u);
  // The map level loads only the motions whose mask has bit 0.
  ASSERT_TRUE(tables.Init(&allocator_, kFigureMotionMapLevel, 1.0f, files_));
  EXPECT_EQ(tables.FrameCount(0), 4u);
  EXPECT_EQ(tables.FrameCount(3), 0u);
  tables.Release();
  EXPECT_EQ(allocator_.GetUsedSize(), 0u);
}

TEST_F(SceneTablesTest, MotionTablesFailOnAMissingOrShortFile) {
  for (int k = 0; k < kFigureMotionCount; ++k) {
    files_.files[FigureMotionDescriptorOf(k).fileId] = MotionFile(12);
  }
  files_.files[FigureMotionDescriptorOf(0).fileId] = MotionFile(12);
  files_.files[FigureMotionDescriptorOf(0).fileId].resize(100);  // count 12, one record
  CFigureMotionTables tables;
  // The resize cut the bytes but not the stored count, so Init has to check the count against the
  // size it was given.
  EXPECT_FALSE(tables.Init(&allocator_, kFigureMotionMapLevel, 1.0f, files_));
  files_.files.erase(FigureMotionDescriptorOf(0).fileId);
  EXPECT_FALSE(tables.Init(&allocator_, kFigureMotionMapLevel, 1.0f, files_));
  tables.Release();
  EXPECT_EQ(allocator_.GetUsedSize(), 0u);
}

TEST_F(SceneTablesTest, KeyTablesReadCellsKeysAndTheLastKeyOfEachRow) {
  const std::uint32_t ids[kMotionKeyTableCount] = {336, 337, 338, 339, 340, 341, 342,
                                                   343, 345, 346, 347, 352, 353};
  // Every id gets the same contents, so any table index can be checked against the same numbers.
  for (std::uint32_t id : ids) files_.files[id] = KeyFile(3, 2);
  CMotionKeyTables tables;
  ASSERT_EQ(tables.Load(&allocator_, files_), 1);
  const CMotionKeyTable& t = tables.Table(12);
  EXPECT_EQ(t.Rows(), 3);
  EXPECT_EQ(t.Columns(), 2);
  EXPECT_EQ(t.Cell(2, 1)->count, 3);
  ASSERT_NE(t.Keys(2, 1), nullptr);
  std::int32_t firstKey = 0;
  std::memcpy(&firstKey, t.Keys(2, 1)->bytes, 4);
  EXPECT_EQ(firstKey, 2010);
  // An empty cell gives a null key pointer, whereas its Cell entry lies within the table.
  EXPECT_EQ(t.Keys(0, 0), nullptr);  // no keys
  // The three expected values are the last key of column 0, not of the whole row: that cell is
  // empty in row 0 (giving 0), holds just 1000 in row 1, and ends with 2001 in row 2 although
  // column 1 goes on to 2012.
  EXPECT_EQ(t.LastKeyOfRow(0), 0);
  EXPECT_EQ(t.LastKeyOfRow(1), 1000);
  EXPECT_EQ(t.LastKeyOfRow(2), 2001);
  EXPECT_EQ(t.LastRowWithKeys(), 2);
  // Row 3 is one past the end and yields null.
  EXPECT_EQ(t.Cell(3, 0), nullptr);
  tables.Release();
  EXPECT_EQ(allocator_.GetUsedSize(), 0u);
}

TEST_F(SceneTablesTest, KeyTablesRefuseMalformedFiles) {
  const std::uint32_t ids[kMotionKeyTableCount] = {336, 337, 338, 339, 340, 341, 342,
                                                   343, 345, 346, 347, 352, 353};
  // All files start out well formed, so a failure below can come only from the one put under id
  // 342.
  for (std::uint32_t id : ids) files_.files[id] = KeyFile(2, 2);
  std::vector<std::vector<std::uint8_t>> broken;
  broken.push_back(std::vector<std::uint8_t>(12, 0));  // too short for the header
  std::vector<std::uint8_t> truncated = KeyFile(3, 3);
  truncated.resize(truncated.size() - 10);  // last keys cut off
  broken.push_back(truncated);
  std::vector<std::uint8_t> negative = KeyFile(2, 2);
  const std::int32_t minus = -5;
  std::memcpy(negative.data() + 8, &minus, 4);  // negative row count
  broken.push_back(negative);
  std::vector<std::uint8_t> misaligned = KeyFile(2, 2);
  std::int32_t offset = 0;
  // The cell entries start at byte 16 and take 8 bytes each, with the key offset first. Entry 3 is
  // cell (1, 1) of the 2 x 2 table, which does hold keys; adding 3 knocks its offset off
  // alignment.
  std::memcpy(&offset, misaligned.data() + 16 + 3 * 8, 4);
  offset += 3;
  std::memcpy(misaligned.data() + 16 + 3 * 8, &offset, 4);
  broken.push_back(misaligned);
  for (const auto& file : broken) {
    files_.files[342] = file;
    // A new object for each broken file, so no state carries over from the previous failure.
    CMotionKeyTables tables;
    EXPECT_EQ(tables.Load(&allocator_, files_), 0);
    tables.Release();
    EXPECT_EQ(allocator_.GetUsedSize(), 0u);
  }
  files_.files.erase(342);
  CMotionKeyTables tables;
  EXPECT_EQ(tables.Load(&allocator_, files_), 0);
}

}  // namespace
