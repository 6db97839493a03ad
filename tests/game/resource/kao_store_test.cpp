// The portrait store as the game reads it: custom slots from the management file (read once,
// retried while missing), the assignment file accepted only whole and in order, and the
// names and sizes of the custom portrait slot files.
#include "game/resource/kao_store.h"

#include "fixtures/dlc/kao_store_files.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <numeric>
#include <utility>
#include <vector>

namespace {

// Runs the portrait store against a temporary user folder that each test fills with the management
// and assignment files it needs. SetUp points the store at the folder, and TearDown points it away
// before deleting it. The management file is cached once read, so several tests delete it to see
// whether an answer came from the cache or from disk. The slot file tests need no folder, since
// they only turn picture numbers into names and sizes.
class KaoStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = std::filesystem::temp_directory_path() /
              (std::string("hz_kao_") + std::to_string(::getpid()) + "_" + test->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    // Each test counts on starting without a cached management file, even when an earlier test in
    // the same process has loaded one.
    SetKaoStoreUserFolder(folder_.string());
  }
  void TearDown() override {
    SetKaoStoreUserFolder({});
    // With an error code the removal reports a failure there instead of throwing out of TearDown.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::string Folder() const { return folder_.string(); }
  // Gives officer i the face 20000 + i. All values differ, so a shifted or swapped pair shows up
  // in the comparison.
  static std::vector<std::int32_t> FacesInOrder() {
    std::vector<std::int32_t> faces(kKaoAssignOfficers);
    std::iota(faces.begin(), faces.end(), 20000);
    return faces;
  }

  std::filesystem::path folder_;
};

TEST_F(KaoStoreTest, ManagementEntriesTellUsedSlotsAndLargePictures) {
  // Each entry is a slot and its four bytes: the first says the slot is used, the second that it
  // has a large picture. The two are independent, as slot 0 has only the second.
  const fixtures::KaoManageEntry entries[] = {
      {0, {0, 1, 0, 0}}, {1, {1, 0, 0, 0}}, {2999, {1, 1, 7, 9}}};
  ASSERT_TRUE(fixtures::WriteKaoManageFile(Folder(), entries));
  struct Case {
    std::int32_t kaoId;
    bool used, rangeUsed, large;
  };
  // The portrait number is 10000 plus the slot, so 12999 is slot 2999. With the flag true the
  // range alone decides: 10002 has no entry and still counts as used, while 9999 and 13000 do not.
  const Case cases[] = {
      {10000, false, true, true},  {10001, true, true, false},   {12999, true, true, true},
      {10002, false, true, false}, {13000, false, false, false}, {9999, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kaoId);
    EXPECT_EQ(IsKaoSlotUsed(c.kaoId, false), c.used);
    EXPECT_EQ(IsKaoSlotUsed(c.kaoId, true), c.rangeUsed);
    EXPECT_EQ(HasCustomKaoLL(c.kaoId), c.large);
  }
  std::uint32_t entry = 0;
  ASSERT_TRUE(ReadKaoManageEntry(2999, &entry));
  // The four bytes 1, 1, 7, 9 are read with the first one lowest, which gives 0x09070101.
  EXPECT_EQ(entry, 0x09070101u);
}

TEST_F(KaoStoreTest, ASlotOutsideTheTableFailsWithoutReadingTheFile) {
  const fixtures::KaoManageEntry entries[] = {{0, {1, 0, 0, 0}}};
  ASSERT_TRUE(fixtures::WriteKaoManageFile(Folder(), entries));
  std::uint32_t entry = 0xABCDu;
  // Slots run from 0 to 2999, so 3000 is the first one past the end. A null output pointer is
  // refused even for a valid slot, and no refusal writes to the output.
  EXPECT_FALSE(ReadKaoManageEntry(3000, &entry));
  EXPECT_FALSE(ReadKaoManageEntry(-1, &entry));
  EXPECT_FALSE(ReadKaoManageEntry(0, nullptr));
  EXPECT_EQ(entry, 0xABCDu);
  // Had those calls loaded the cache, slot 0 would still answer with the file gone.
  std::filesystem::remove_all(folder_ / "GRP");
  EXPECT_FALSE(ReadKaoManageEntry(0, &entry));
}

TEST_F(KaoStoreTest, AMissingManagementFileIsTriedAgainAndThenKept) {
  EXPECT_FALSE(IsKaoSlotUsed(10000, true));  // not even the range test answers
  const fixtures::KaoManageEntry entries[] = {{0, {1, 0, 0, 0}}};
  ASSERT_TRUE(fixtures::WriteKaoManageFile(Folder(), entries));
  // Succeeds only if the failed read above was not remembered as an empty table.
  EXPECT_TRUE(IsKaoSlotUsed(10000, false));
  // Read once per run: the removed file still answers from the cache.
  std::filesystem::remove_all(folder_ / "GRP");
  EXPECT_TRUE(IsKaoSlotUsed(10000, false));
}

TEST_F(KaoStoreTest, AShortManagementFileLeavesTheLaterSlotsEmpty) {
  const fixtures::KaoManageEntry entries[] = {{0, {1, 0, 0, 0}}, {5, {1, 1, 0, 0}}};
  // The 3 cuts the file off before slot 5, so that slot's entry never reaches the disk although it
  // is listed.
  ASSERT_TRUE(fixtures::WriteKaoManageFile(Folder(), entries, 3));
  EXPECT_TRUE(IsKaoSlotUsed(10000, false));
  EXPECT_FALSE(IsKaoSlotUsed(10005, false));
  EXPECT_FALSE(HasCustomKaoLL(10005));
}

TEST_F(KaoStoreTest, TheAssignmentFileIsAcceptedOnlyWholeAndInOrder) {
  const std::vector<std::int32_t> faces = FacesInOrder();
  const std::vector<std::uint8_t> good = fixtures::MakeKaoAssignBytes(faces);
  ASSERT_EQ(good.size(), static_cast<std::size_t>(kKaoAssignFileSize));

  std::vector<std::uint8_t> swapped = good;  // the pairs of officers 10 and 11 swapped
  // Pairs start at byte 16 and take 8 bytes each, so officer 10 is at 96 to 103 and officer 11 at
  // 104 to 111.
  std::swap_ranges(swapped.begin() + 16 + 80, swapped.begin() + 16 + 88, swapped.begin() + 16 + 88);
  std::vector<std::uint8_t> zeroPadded = good;
  // Zeroes the last 4 of the 16 bytes before the pairs; the magic must match through its padding.
  std::fill(zeroPadded.begin() + 12, zeroPadded.begin() + 16, 0);
  std::vector<std::uint8_t> truncated(good.begin(), good.end() - 4);
  std::vector<std::uint8_t> longer = good;
  // Bytes after the expected size are ignored, so a longer file is still whole.
  longer.insert(longer.end(), 100, 0xEE);

  struct Case {
    const char* name;
    const std::vector<std::uint8_t>* bytes;
    bool accepted;
  };
  const Case cases[] = {{"exact", &good, true},
                        {"trailing bytes", &longer, true},
                        {"swapped pairs", &swapped, false},
                        {"zero-padded magic", &zeroPadded, false},
                        {"truncated", &truncated, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(fixtures::WriteKaoAssignFile(Folder(), *c.bytes));
    // Made anew for each case, so an accepted file cannot pass on faces left by an earlier one.
    std::vector<std::int32_t> read(kKaoAssignOfficers, -7);
    // The span has a fixed length, so the vector must hold exactly kKaoAssignOfficers elements.
    EXPECT_EQ(ReadKaoAssignFile(std::span<std::int32_t, kKaoAssignOfficers>(read)), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(read, faces);
    }
  }
}

TEST_F(KaoStoreTest, AMissingAssignmentFileChangesNothing) {
  std::vector<std::int32_t> read(kKaoAssignOfficers, -7);
  EXPECT_FALSE(ReadKaoAssignFile(std::span<std::int32_t, kKaoAssignOfficers>(read)));
  EXPECT_EQ(read, std::vector<std::int32_t>(kKaoAssignOfficers, -7));
  EXPECT_TRUE(GetKaoAssignFilePath().ends_with("/kaoeditzv.h07"));
  EXPECT_TRUE(GetKaoManageFilePath().ends_with("/GRP/ManageData.h07"));
}

TEST(KaoSlotFiles, PicturesOfTheCustomBandsNameTheirSlotFile) {
  struct Case {
    std::int32_t picture;
    const char* ending;
  };
  // A band holds 3000 pictures in ten files of 300. From 4048, picture 4348 is 300 further on and
  // falls in file 1; 39317 is 2999 past 36318 and falls in file 9. 39318 and 4047 lie just outside
  // their bands and give the folder without a file name.
  const Case cases[] = {
      {36318, "/GRP/EDIT_KAO_LL_0.h07"},
      {39317, "/GRP/EDIT_KAO_LL_9.h07"},
      {4048, "/GRP/EDIT_KAO_L_0.h07"},
      {4348, "/GRP/EDIT_KAO_L_1.h07"},
      {14095, "/GRP/EDIT_KAO_M_9.h07"},
      {18271, "/GRP/EDIT_KAO_S_0.h07"},
      {28317, "/GRP/EDIT_KAO_SS_9.h07"},
      {39318, "/GRP/"},
      {4047, "/GRP/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    EXPECT_TRUE(GetKaoFileName(c.picture).ends_with(c.ending)) << GetKaoFileName(c.picture);
  }
}

TEST(KaoSlotFiles, CustomPicturesHaveAStorageAndAShownSize) {
  struct Case {
    std::int32_t picture;
    bool storage;
    std::int16_t width, height;
  };
  // The flag picks the stored size, with sides that are powers of two, over the smaller shown one:
  // the same picture 18271 is stored as 128 by 128 and shown as 96 by 82.
  const Case cases[] = {{18271, false, 96, 82},   {18271, true, 128, 128},
                        {36318, false, 422, 600}, {39317, true, 512, 1024},
                        {11096, false, 204, 120}, {28317, true, 64, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    KaoPictureSize size;
    ASSERT_TRUE(GetCustomKaoPictureSize(c.picture, &size, c.storage));
    EXPECT_EQ(size.origin, 0);
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
  }
  // 39318 is one past the last large picture; the refusal must leave the caller's size alone.
  KaoPictureSize untouched{5, 6, 7};
  EXPECT_FALSE(GetCustomKaoPictureSize(39318, &untouched, true));
  EXPECT_EQ(untouched.width, 6);
}

}  // namespace
