// The portrait store's files: sparse slot files with their texture heads, the temporary file's
// face blocks, the save into slot records and management entries, the start-up pass, and the
// failures that must keep the user's edits.
#include "apps/portrait_editor/model/portrait_store.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "apps/tool_common/dib.h"
#include "apps/tool_common/error_log.h"
#include "fixtures/apps/tool_user_folder.h"
#include "fixtures/dlc/kao_edit_files.h"
#include "fixtures/dlc/kao_slot_file_builder.h"
#include "fixtures/dlc/kao_store_files.h"
#include "platform/fs/atomic_write.h"
#include "platform/toolui/services.h"

namespace facetool {
namespace {

namespace stdfs = std::filesystem;
namespace kf = kao_format;
using fixtures::ReadWholeFile;

// Counts allocated space, not length: st_blocks is in 512-byte units whatever the file system's
// block size, and holes add nothing. A missing file counts as 0.
std::uint64_t DiskBytes(const stdfs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? std::uint64_t(st.st_blocks) * 512 : 0;
}

// A picture of the size's shown region, every pixel the four bytes blue, green, red, alpha.
CDIB ShownPicture(std::int32_t sizeIndex, std::uint8_t b, std::uint8_t g, std::uint8_t r,
                  std::uint8_t a = 255) {
  const kf::Band& band = kf::kBands[std::size_t(sizeIndex)];
  CDIB picture;
  // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
  // returns void.
  EXPECT_TRUE(
      picture.Create(band.shownWidth, band.shownHeight, h07tool::RowOrder::TopDown, nullptr, 32));
  for (std::int32_t y = 0; y < band.shownHeight; ++y) {
    std::uint8_t* row = picture.RowAddress(y);
    for (std::int32_t x = 0; x < band.shownWidth; ++x) {
      row[x * 4 + 0] = b;
      row[x * 4 + 1] = g;
      row[x * 4 + 2] = r;
      row[x * 4 + 3] = a;
    }
  }
  return picture;
}

// The tone is byte 0 of every pixel, which most checks read back. Green and red differ from size
// to size, so a picture stored under the wrong size can be told apart.
std::array<CDIB, kf::kSizes> FacePictures(std::uint8_t tone) {
  return {ShownPicture(0, tone, 1, 2), ShownPicture(1, tone, 3, 4), ShownPicture(2, tone, 5, 6),
          ShownPicture(3, tone, 7, 8), ShownPicture(4, tone, 9, 10)};
}

// The pointers lead into the caller's array, which has to outlive their use; a temporary from
// FacePictures would not do beyond the full expression.
std::array<const CDIB*, kf::kSizes> Pointers(const std::array<CDIB, kf::kSizes>& pictures) {
  return {&pictures[0], &pictures[1], &pictures[2], &pictures[3], &pictures[4]};
}

// Bytes of a file from an offset, without reading a large file whole; what it lacks reads 0.
std::vector<std::uint8_t> ReadBytes(const stdfs::path& path, std::uint64_t offset,
                                    std::size_t count) {
  // A file that can't be opened also reads as zeros, so an expected 0 does not prove that the file
  // exists.
  std::vector<std::uint8_t> out(count, 0);
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    if (fseeko(file, off_t(offset), SEEK_SET) == 0) std::fread(out.data(), 1, count, file);
    std::fclose(file);
  }
  return out;
}

std::uint8_t ByteAt(const stdfs::path& path, std::uint64_t offset) {
  return ReadBytes(path, offset, 1)[0];
}

class PortraitStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Message boxes are recorded in services that the tests share, so they are reset before and
    // after each test to keep one test's boxes out of the next one's count.
    plat::toolui::GetHeadlessServices().Reset();
    StartPortraitStore(store_);
  }
  void TearDown() override { plat::toolui::GetHeadlessServices().Reset(); }

  std::string UserFolder() const { return user_.GameUserFolder(true).string(); }
  stdfs::path Grp() const { return user_.PortraitFolder(true); }
  stdfs::path Slot(std::int32_t size, std::int32_t n) const {
    return fixtures::KaoSlotFilePath(UserFolder(), kf::kBands[std::size_t(size)], n);
  }
  stdfs::path Temp() const { return Grp() / std::string(kf::kTempFileName); }
  stdfs::path Manage() const { return Grp() / std::string(kf::kManageFileName); }
  std::string Log() const { return ReadWholeFile(Grp() / "ERROR.TXT"); }
  // A slot file's path as the store names it.
  static std::string SlotPathText(std::int32_t size, std::int32_t n) {
    // Log lines and notices carry the path as the store builds it, so expected texts use this one,
    // while Slot() finds the file through the fixture.
    std::string path;
    MakeSlotFileName(path, size, n);
    return path;
  }
  // Every slot file of the file number, empty records but the given flags.
  void WriteFileNumber(std::int32_t n, std::span<const fixtures::KaoSlotPicture> ll = {},
                       std::span<const fixtures::KaoSlotPicture> l = {}) {
    // Only LL (size 0) and L (size 1) take the given pictures; M, S and SS get an empty span.
    for (std::int32_t size = 0; size < kf::kSizes; ++size)
      ASSERT_TRUE(fixtures::WriteKaoSlotFile(UserFolder(), kf::kBands[std::size_t(size)], n,
                                             size == 0   ? ll
                                             : size == 1 ? l
                                                         : decltype(ll){}));
  }
  // Edits the face with its five pictures and marks it in use, as the main view does.
  void EditFace(std::int32_t face, std::uint8_t tone) {
    // The pictures go to the temporary file, but the entry changes only in memory until a save.
    // The entry's second byte says whether there is an LL picture; a test that wants another value
    // overwrites it after this call.
    const auto pictures = FacePictures(tone);
    ASSERT_TRUE(WriteTempFace(Pointers(pictures), store_, face));
    store_.entries[std::size_t(face)] = ManageEntry{1, 1, {0, 0}};
  }

  // Declared first, so the user folder exists before the log and the store are built and is
  // removed after they are gone.
  fixtures::ToolUserFolder user_;
  h07tool::CH07Error2 log_{h07tool::ErrorLogKind::PortraitEditor};
  PortraitStore store_;
};

TEST_F(PortraitStoreTest, NewSlotFilesAreSparseWithEveryRecordsTextureHead) {
  ASSERT_TRUE(CreateSlotFile(0, 0));
  ASSERT_TRUE(CreateSlotFile(4, 0));
  EXPECT_FALSE(CreateSlotFile(0, 0));  // an existing file is left alone
  // 300 records of 2,097,449 bytes each, of which the first 297 come before the pixels.
  EXPECT_EQ(stdfs::file_size(Slot(0, 0)), 629'234'700u);
  // With 4 KB blocks a 297-byte head touches at most two of them, so 300 heads take about 2.4 MB
  // at the most.
  EXPECT_LT(DiskBytes(Slot(0, 0)), 4u << 20);
  const auto head = ReadBytes(Slot(0, 0), 0, 300);
  EXPECT_EQ(std::string(head.begin() + 257, head.begin() + 265), "GT1G0600");
  EXPECT_EQ(head[291], 0xA9);
  // Byte 291 of the head depends on the size: LL and SS hold different values there.
  EXPECT_EQ(ReadBytes(Slot(4, 0), 291, 1)[0], 0x66);
  // Record 1's texture, then its pixels at 2,097,746.
  const auto second = ReadBytes(Slot(0, 0), 2'097'449 + 257, 40);
  EXPECT_EQ(std::string(second.begin(), second.begin() + 4), "GT1G");
  EXPECT_EQ(2'097'449u + kf::kRecordPixelsOffset, 2'097'746u);

  // File numbers run from 0 to 9 and sizes from 0 to 4, so 10 and 5 are the first values refused.
  EXPECT_FALSE(CreateSlotFile(0, 10));
  EXPECT_FALSE(CreateSlotFile(5, 0));
  EXPECT_NE(Log().find("Error:SlotID is invalid.[10]\n"), std::string::npos);
  EXPECT_NE(Log().find("Error:FaceID is invalid.[5]\n"), std::string::npos);
}

TEST_F(PortraitStoreTest, EditingAFaceTwiceRewritesItsBlockInPlace) {
  EditFace(5, 40);
  EditFace(5, 41);
  // One block: the five pictures' 2,572,288 stored bytes plus an 8-byte entry head (size, then
  // face id) for each. A second block would double this.
  EXPECT_EQ(stdfs::file_size(Temp()), 2'572'328u);
  EXPECT_EQ(store_.editCount, 1);
  CDIB shown;
  ASSERT_TRUE(shown.Create(96, 82, h07tool::RowOrder::TopDown, nullptr, 32));
  ASSERT_TRUE(ReadTempPicture(5, store_, shown, 3));
  // The last pixel of the 96 x 82 S picture carries the second edit's tone.
  EXPECT_EQ(shown.RowAddress(81)[95 * 4], 41);
  EXPECT_FALSE(ReadTempPicture(6, store_, shown, 3));
}

TEST_F(PortraitStoreTest, AFullEditListRefusesANewFaceButKeepsListedOnesEditable) {
  // 500 listed faces in a sparse temporary file.
  std::vector<fixtures::KaoTempFace> faces;
  for (std::int32_t i = 0; i < kf::kMaxEditedFaces; ++i) {
    // The listed faces are the even numbers 0 to 998, so face 1 is new and 998 is the last one
    // listed. Place i in the list stands for block i of the file, so both are filled in the same
    // order.
    faces.push_back({i * 2, {}});
    store_.editList[std::size_t(i)] = i * 2;
  }
  store_.editCount = kf::kMaxEditedFaces;
  ASSERT_TRUE(fixtures::WriteKaoTempFile(UserFolder(), faces));
  const std::uint64_t size = stdfs::file_size(Temp());

  const auto pictures = FacePictures(9);
  // The refusal has to come before any write: below, the file's size, the count and the list are
  // all as they were.
  EXPECT_FALSE(WriteTempFace(Pointers(pictures), store_, 1));
  const auto& boxes = plat::toolui::GetHeadlessServices().ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            "Can only place 500 portraits into editing status at once. Please save and confirm "
            "edits.");
  EXPECT_EQ(store_.editCount, kf::kMaxEditedFaces);
  EXPECT_EQ(FindEditedFace(store_, 1), -1);
  EXPECT_EQ(stdfs::file_size(Temp()), size);
  EXPECT_NE(Log().find("Error:Temporary data is too large.\n temp = 500\n\n"), std::string::npos);

  ASSERT_TRUE(WriteTempFace(Pointers(pictures), store_, 998));  // the last listed face
  EXPECT_EQ(stdfs::file_size(Temp()), size);
  CDIB ss;
  ASSERT_TRUE(ss.Create(48, 48, h07tool::RowOrder::TopDown, nullptr, 32));
  ASSERT_TRUE(ReadTempPicture(998, store_, ss, 4));
  EXPECT_EQ(ss.RowAddress(0)[0], 9);
}

TEST_F(PortraitStoreTest, AFailedAppendIsCutOffSoTheFileKeepsMatchingTheList) {
  EditFace(5, 40);
  const std::uint64_t before = stdfs::file_size(Temp());
  // The file may not grow past the first two sizes of a second face.
  ::signal(SIGXFSZ, SIG_IGN);
  // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the test
  // process. Only the soft limit is lowered, so it can be raised again afterwards.
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limited = saved;
  // Enough for the LL entry's 2,097,160 bytes but not for the L entry after it, so the append
  // stops with part of a block already written.
  limited.rlim_cur = before + 2'200'000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  const auto pictures = FacePictures(50);
  // The result is kept until the limit is restored; an assertion that returned early here would
  // leave the limit on for later tests.
  const bool written = WriteTempFace(Pointers(pictures), store_, 6);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_FALSE(written);
  EXPECT_EQ(stdfs::file_size(Temp()), before);
  EXPECT_EQ(store_.editCount, 1);
  EditFace(6, 50);  // and the next edit appends a whole block
  // Exactly two blocks: no remains of the failed append lie between them.
  EXPECT_EQ(stdfs::file_size(Temp()), 2 * before);
}

TEST_F(PortraitStoreTest, ASaveWritesSlotFlagsPixelsAndEntriesIntoSparseFiles) {
  EditFace(5, 40);
  store_.entries[5] = ManageEntry{1, 1, {0, 0}};
  EditFace(2999, 77);
  // The entry says there is no LL picture although EditFace stored one. The save takes the LL flag
  // from the entry, so below the record has flag 0 and yet holds the pixels of tone 77.
  store_.entries[2999] = ManageEntry{1, 0, {0, 0}};
  ASSERT_TRUE(SaveTempToSlotFiles(store_, nullptr));
  // The save leaves the temporary file in place; removing it and emptying the list is a separate
  // step, taken once the save has succeeded.
  ASSERT_TRUE(DeleteTempFile(store_));
  EXPECT_EQ(store_.editCount, 0);
  EXPECT_FALSE(stdfs::exists(Temp()));

  const auto manage = ReadBytes(Manage(), 0, kf::kManageFileBytes);
  EXPECT_EQ(stdfs::file_size(Manage()), kf::kManageFileBytes);
  // Entries are four bytes each, so face 5 starts at byte 20 and face 2999 at 11,996, the last
  // four of the file's 12,000.
  EXPECT_EQ(std::vector<std::uint8_t>(manage.begin() + 20, manage.begin() + 24),
            (std::vector<std::uint8_t>{1, 1, 0, 0}));
  EXPECT_EQ(std::vector<std::uint8_t>(manage.begin() + 2999 * 4, manage.end()),
            (std::vector<std::uint8_t>{1, 0, 0, 0}));
  // Face 5: record 5 of file number 0; face 2999: record 299 of file number 9.
  std::uint64_t disk = 0, logical = 0;
  for (std::int32_t size = 0; size < kf::kSizes; ++size) {
    SCOPED_TRACE(size);
    const kf::Band& band = kf::kBands[std::size_t(size)];
    const std::uint64_t record = kf::RecordOffset(band, 5);
    EXPECT_EQ(ByteAt(Slot(size, 0), record), 1);
    EXPECT_EQ(ByteAt(Slot(size, 0), record + kf::kRecordPixelsOffset), 40);
    const std::uint64_t last = kf::RecordOffset(band, 299);
    EXPECT_EQ(ByteAt(Slot(size, 9), last), size == 0 ? 0 : 1);
    EXPECT_EQ(ByteAt(Slot(size, 9), last + kf::kRecordPixelsOffset), 77);
    EXPECT_EQ(ByteAt(Slot(size, 9), last + kf::kRecordTextureOffset), 'G');
    // Only the file numbers of edited faces, 0 and 9, get files.
    EXPECT_FALSE(stdfs::exists(Slot(size, 1)));
    disk += DiskBytes(Slot(size, 0));
    logical += stdfs::file_size(Slot(size, 0));
  }
  // 300 records in each of five files: 300 * (2,572,288 pixel bytes + 5 * 297 head bytes).
  EXPECT_EQ(logical, 772'131'900u);
  // The one face's pixels (2.6 MB) and the 1,500 record heads (a block each); not the 772 MB.
  EXPECT_LT(disk, 16u << 20);

  CDIB shown;
  ASSERT_TRUE(shown.Create(240, 240, h07tool::RowOrder::TopDown, nullptr, 32));
  ASSERT_TRUE(ReadSlotPicture(2999, shown, 1));
  // Green 3 is what FacePictures gives size L, so the picture came from the right size's file,
  // down to its last pixel.
  EXPECT_EQ(shown.RowAddress(239)[239 * 4 + 1], 3);
}

TEST_F(PortraitStoreTest, ASaveStoppedByACutTemporaryFileKeepsTheFileAndTheList) {
  // Face 7's block ends inside its M pixels.
  const std::uint64_t cut = kf::TempFaceBlockBytes() + kf::TempEntryOffsetInBlock(2) + 1000;
  ASSERT_TRUE(
      fixtures::WriteKaoTempFile(UserFolder(), {{5, {1, 1, 1, 1, 1}}, {7, {2, 2, 2, 2, 2}}}, cut));
  store_.editList[0] = 5;
  store_.editList[1] = 7;
  store_.editCount = 2;
  store_.entries[5] = store_.entries[7] = ManageEntry{1, 1, {0, 0}};
  EXPECT_FALSE(SaveTempToSlotFiles(store_, nullptr));
  EXPECT_EQ(stdfs::file_size(Temp()), cut);
  EXPECT_EQ(store_.editCount, 2);
  // The records copied before the stop have their entries.
  ManageEntry entry;
  // Face 5 gets its entry although the save reports failure, because its records are already in
  // the slot files and the two have to agree.
  ASSERT_TRUE(ReadManageEntry(&entry, 5));
  EXPECT_EQ(entry, (ManageEntry{1, 1, {0, 0}}));

  // A file that ends inside an entry's size and face id ends the copy normally.
  ASSERT_TRUE(fixtures::WriteKaoTempFile(UserFolder(), {{5, {1, 1, 1, 1, 1}}},
                                         kf::TempFaceBlockBytes() + 5));
  // Five of the eight bytes of an entry head are there, too few to name a face, so this counts as
  // the end of the data.
  EXPECT_TRUE(SaveTempToSlotFiles(store_, nullptr));
}

TEST_F(PortraitStoreTest, AFailedManagementWriteLeavesThePreviousFileWhole) {
  const fixtures::KaoManageEntry entries[] = {{5, {0, 0, 0, 0}}, {9, {1, 0, 0, 0}}};
  ASSERT_TRUE(fixtures::WriteKaoManageFile(UserFolder(), entries));
  const std::string before = ReadWholeFile(Manage());
  EditFace(5, 40);
  plat::fs::InjectAtomicWriteFault(plat::fs::AtomicWriteFault::WriteFails);
  EXPECT_FALSE(SaveTempToSlotFiles(store_, nullptr));
  // Set back before the save is repeated below, which has to succeed.
  plat::fs::InjectAtomicWriteFault(plat::fs::AtomicWriteFault::None);
  // The whole content is compared, so an entry changed for face 5 alone would show.
  EXPECT_EQ(ReadWholeFile(Manage()), before);
  EXPECT_TRUE(stdfs::exists(Temp()));
  EXPECT_TRUE(SaveTempToSlotFiles(store_, nullptr));  // and the save can be repeated
}

TEST_F(PortraitStoreTest, ManagementEntriesReadOnlyAOneAsInUseAndACutFileAsZeros) {
  EXPECT_EQ(ReadManageData(nullptr), 0);  // no file yet
  const fixtures::KaoManageEntry entries[] = {{0, {2, 1, 0, 0}}, {1, {1, 0, 0, 0}}};
  // 100 bytes hold the entries of faces 0 to 24 only.
  ASSERT_TRUE(fixtures::WriteKaoManageFile(UserFolder(), entries, 100));
  std::array<ManageEntry, kf::kFaces> read{};
  EXPECT_EQ(ReadManageData(&read), 1);
  // An in-use byte of 2 reads as 0, while the LL byte beside it is kept.
  EXPECT_EQ(read[0], (ManageEntry{0, 1, {0, 0}}));
  EXPECT_EQ(read[1].inUse, 1);
  // Filled with 9s so that the zeros expected below must come from the read, not from an untouched
  // variable.
  ManageEntry entry{9, 9, {9, 9}};
  ASSERT_TRUE(ReadManageEntry(&entry, 2999));
  EXPECT_EQ(entry, ManageEntry{});
  // The next write gives the whole file back.
  ASSERT_TRUE(WriteManageEntry(store_, 2999, ManageEntry{1, 0, {0, 0}}));
  EXPECT_EQ(stdfs::file_size(Manage()), kf::kManageFileBytes);
  EXPECT_EQ(store_.entries[2999].inUse, 1);
  EXPECT_FALSE(WriteManageEntry(store_, 3000, ManageEntry{1, 0, {0, 0}}));
  EXPECT_NE(Log().find("Error:FaceID is invalid.[3000]\n"), std::string::npos);
}

TEST_F(PortraitStoreTest, UnsavedEditsOfAnEarlierRunAreKeptAndListedAgain) {
  // Each face lists one value per size, from LL to SS; 0 stands for an empty picture.
  ASSERT_TRUE(
      fixtures::WriteKaoTempFile(UserFolder(), {{5, {1, 1, 1, 1, 1}}, {7, {0, 2, 2, 2, 2}}}));
  PortraitStore store;
  // A stale count, to show that starting the store clears it. The start leaves the temporary file
  // alone; the list is rebuilt from its blocks by RecoverPortraitStore, which therefore has to run
  // second.
  store.editCount = 3;
  StartPortraitStore(store);
  EXPECT_TRUE(store.ready);
  EXPECT_EQ(store.editCount, 0);
  ASSERT_TRUE(stdfs::exists(Temp()));
  ASSERT_TRUE(RecoverPortraitStore(store, nullptr));
  ASSERT_EQ(store.editCount, 2);
  EXPECT_EQ(store.editList[0], 5);
  EXPECT_EQ(store.editList[1], 7);
  EXPECT_EQ(stdfs::file_size(Temp()), 2 * kf::TempFaceBlockBytes());
  EXPECT_TRUE(store.notices.empty());
  // Their entries come from their pictures: face 7 has no LL picture.
  TakeEditedEntries(store);
  EXPECT_EQ(store.entries[5], (ManageEntry{1, 1, {0, 0}}));
  EXPECT_EQ(store.entries[7], (ManageEntry{1, 0, {0, 0}}));
}

TEST_F(PortraitStoreTest, AStopInsideAnEditLeavesTheListedBlocksWhole) {
  const std::uint64_t block = kf::TempFaceBlockBytes();
  // A cutTo of 0 keeps the file whole. `listed` also gives the length expected after recovery, as
  // the file is cut to one block for each listed face.
  const struct {
    const char* what;
    std::vector<fixtures::KaoTempFace> faces;
    std::uint64_t cutTo;
    std::vector<std::int32_t> listed;
    const char* notice;  // a part of the one notice, or null for none
  } cases[] = {
      {"an append cut off",
       {{5, {1, 1, 1, 1, 1}}, {7, {2, 2, 2, 2, 2}}},
       block + block / 2,
       {5},
       "The edit of face 0008 was cut off"},
      {"a rewrite after its staged block",
       {{5, {1, 1, 1, 1, 1}}, {7, {2, 2, 2, 2, 2}}, {5, {3, 3, 3, 3, 3}}},
       0,
       {5, 7},
       nullptr},
      {"a block of two faces",
       {{5, {1, 1, 1, 1, 1}}, {7, {2, 2, 2, 2, 2}}, {9, {1, 1, 1, 1, 1}}},
       0,
       {5},
       "damaged from edit 2 on"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(fixtures::WriteKaoTempFile(UserFolder(), c.faces, c.cutTo));
    // Only the damaged case is altered. Its second block belongs to face 7, and one entry in it
    // now names another face, so recovery drops that block and everything after it, the intact
    // block of face 9 included.
    if (c.notice != nullptr && std::string(c.notice).find("damaged") != std::string::npos) {
      // Block 2's M entry names face 8.
      std::FILE* file = std::fopen(Temp().c_str(), "r+b");
      ASSERT_NE(file, nullptr);
      // The face id is a little-endian 32-bit number that follows the entry's 4-byte size.
      const std::uint8_t face8[4] = {8, 0, 0, 0};
      fseeko(file, off_t(block + kf::TempEntryOffsetInBlock(2) + 4), SEEK_SET);
      std::fwrite(face8, 1, 4, file);
      std::fclose(file);
    }
    PortraitStore store;
    StartPortraitStore(store);
    ASSERT_TRUE(RecoverPortraitStore(store, nullptr));
    EXPECT_EQ(
        std::vector<std::int32_t>(store.editList.begin(), store.editList.begin() + store.editCount),
        c.listed);
    EXPECT_EQ(stdfs::file_size(Temp()), c.listed.size() * block);
    if (c.notice == nullptr) {
      EXPECT_TRUE(store.notices.empty());
    } else {
      ASSERT_EQ(store.notices.size(), 1u);
      // Notices number faces from 1 with four digits, so face 7 appears as 0008.
      EXPECT_NE(store.notices[0].find(c.notice), std::string::npos) << store.notices[0];
    }
  }
  // The finished rewrite: face 5 holds the pictures of its staged block.
  PortraitStore store;
  StartPortraitStore(store);
  ASSERT_TRUE(fixtures::WriteKaoTempFile(
      UserFolder(), {{5, {1, 1, 1, 1, 1}}, {7, {2, 2, 2, 2, 2}}, {5, {3, 3, 3, 3, 3}}}));
  ASSERT_TRUE(RecoverPortraitStore(store, nullptr));
  CDIB ss;
  ASSERT_TRUE(ss.Create(48, 48, h07tool::RowOrder::TopDown, nullptr, 32));
  ASSERT_TRUE(ReadTempPicture(5, store, ss, 4));
  // The third block repeats face 5, so it counts as a staged rewrite: its value 3 replaces the 1
  // in the first block, and the face is not listed twice.
  EXPECT_EQ(ss.RowAddress(0)[0], 3);
}

class RecordingProgress final : public StoreProgress {
 public:
  void Step() override { ++steps; }
  // Copies the text, so the test can look at it after the caller's buffer is gone.
  void SetText(const char* text) override { texts.emplace_back(text); }
  int steps = 0;
  std::vector<std::string> texts;
};

TEST_F(PortraitStoreTest, AMissingSlotFileIsToldAndMadeAnewAndHidesNoPortrait) {
  // Face 0 has an L picture in file number 0, whose SS file is gone; face 300 one in file
  // number 1; file number 9 has no files.
  const std::vector<fixtures::KaoSlotPicture> l = {{0, 1, 0xFF0000FF, {}}};
  WriteFileNumber(0, {}, l);
  stdfs::remove(Slot(4, 0));
  WriteFileNumber(1, {}, l);
  // Three entries contradict the slot files: 299 and 2999 are marked in use without a picture, and
  // 300 has a picture but is marked unused.
  const fixtures::KaoManageEntry entries[] = {
      {0, {1, 0, 0, 0}}, {299, {1, 0, 0, 0}}, {300, {0, 0, 0, 0}}, {2999, {1, 1, 0, 0}}};
  ASSERT_TRUE(fixtures::WriteKaoManageFile(UserFolder(), entries));
  ASSERT_TRUE(ConfirmPortraitData(store_, nullptr));
  // In use follows the L picture. Face 0 stays in use although its SS file was lost, and face 2999
  // loses only its in-use byte.
  const struct {
    std::int32_t face;
    ManageEntry entry;
  } cases[] = {
      {0, {1, 0, {0, 0}}}, {299, {0, 0, {0, 0}}}, {300, {1, 0, {0, 0}}}, {2999, {0, 1, {0, 0}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face);
    ManageEntry entry;
    ASSERT_TRUE(ReadManageEntry(&entry, c.face));
    EXPECT_EQ(entry, c.entry);
  }
  EXPECT_EQ(stdfs::file_size(Slot(4, 0)), kf::SlotFileBytes(kf::kBands[4]));
  // Just one notice: a file number with none of its files, like 9, is not reported as missing.
  ASSERT_EQ(store_.notices.size(), 1u);
  const std::string& notice = store_.notices[0];
  EXPECT_NE(notice.find(SlotPathText(4, 0) + " is missing (No such file or directory)"),
            std::string::npos)
      << notice;
  EXPECT_NE(notice.find("faces 0001-0300 have no picture in size SS"), std::string::npos) << notice;
  EXPECT_NE(Log().find("Error:Slot data is missing."), std::string::npos);
}

TEST_F(PortraitStoreTest, RecordsWithDamagedHeadsAreToldAtTheStartUpPass) {
  WriteFileNumber(0, {}, std::vector<fixtures::KaoSlotPicture>{{3, 1, 0xFF0000FF, {}}});
  // Record 3 of the L file: a torn texture magic; record 8 of the S file: a flag of 7.
  const struct {
    std::int32_t size, record;
    std::uint32_t offset;
    std::uint8_t byte;
  } damage[] = {{1, 3, kf::kRecordTextureOffset, 'X'}, {3, 8, kf::kRecordFlagOffset, 7}};
  // Opened with r+b to change one byte in place; w would empty the file.
  for (const auto& d : damage) {
    std::FILE* file = std::fopen(Slot(d.size, 0).c_str(), "r+b");
    ASSERT_NE(file, nullptr);
    fseeko(file, off_t(kf::RecordOffset(kf::kBands[std::size_t(d.size)], d.record) + d.offset),
           SEEK_SET);
    std::fputc(d.byte, file);
    std::fclose(file);
  }
  ASSERT_TRUE(ConfirmPortraitData(store_, nullptr));
  // Both damaged records share file number 0 and so share one notice; records 3 and 8 appear as
  // faces 0004 and 0009.
  ASSERT_EQ(store_.notices.size(), 1u);
  EXPECT_NE(store_.notices[0].find("2 portrait records of faces 0001-0300 are damaged: face "
                                   "0004 (L), 0009 (S)."),
            std::string::npos)
      << store_.notices[0];
  EXPECT_NE(Log().find("Error:Slot data is broken.\n FilePath = " + SlotPathText(1, 0)),
            std::string::npos);
  // A save writes the records whole: face 3's head is mended.
  EditFace(3, 30);
  ASSERT_TRUE(SaveTempToSlotFiles(store_, nullptr));
  ASSERT_TRUE(DeleteTempFile(store_));
  // Notices add up from pass to pass, so the first pass's notice is cleared before the second.
  // Record 8 of the S file was not saved again, which leaves one damaged record to report.
  store_.notices.clear();
  ASSERT_TRUE(ConfirmPortraitData(store_, nullptr));
  ASSERT_EQ(store_.notices.size(), 1u);
  EXPECT_NE(store_.notices[0].find("1 portrait records"), std::string::npos) << store_.notices[0];
}

TEST_F(PortraitStoreTest, TheStartUpPassMendsLLFlagsFromTheShownRegion) {
  const kf::Band& llBand = kf::kBands[0];
  // Flags that disagree with the entries' LL bytes: record 3's 0 with a pixel inside 422 x 600,
  // record 4's 1 with a pixel only at x = 430, outside the region. Record 6 has no L picture
  // but an LL flag; record 8 agrees with its entry and is not decoded.
  std::vector<std::uint8_t> inside(kf::PixelBytes(llBand), 0), outside = inside;
  // The last pixel of the region, x = 421 and y = 599, in rows of 512 stored pixels. Only its blue
  // byte is set, so a pixel counts as shown even with alpha 0.
  inside[(599 * 512 + 421) * 4] = 7;
  outside[(10 * 512 + 430) * 4] = 7;
  const std::vector<fixtures::KaoSlotPicture> ll = {
      {3, 0, 0, inside}, {4, 1, 0, outside}, {6, 1, 0xFFFFFFFF, {}}, {8, 1, 0xFFFFFFFF, {}}};
  const std::vector<fixtures::KaoSlotPicture> l = {
      {3, 1, 0xFF000000, {}}, {4, 1, 0xFF000000, {}}, {8, 1, 0xFF000000, {}}};
  WriteFileNumber(0, ll, l);
  // Face 4 has no entry here and reads as zeros, which contradicts its LL flag of 1. Face 6's
  // entry agrees with its LL flag, but without an L picture both are cleared.
  const fixtures::KaoManageEntry entries[] = {
      {3, {1, 1, 0, 0}}, {8, {1, 1, 0, 0}}, {6, {1, 1, 0, 0}}};
  ASSERT_TRUE(fixtures::WriteKaoManageFile(UserFolder(), entries));
  RecordingProgress progress;
  ASSERT_TRUE(ConfirmPortraitData(store_, &progress));
  EXPECT_EQ(progress.steps, 60);
  const struct {
    std::int32_t record;
    std::uint8_t llFlag;
    ManageEntry entry;
  } cases[] = {{3, 1, {1, 1, {0, 0}}},
               {4, 0, {1, 0, {0, 0}}},
               {6, 0, {0, 0, {0, 0}}},
               {8, 1, {1, 1, {0, 0}}},
               {9, 0, {0, 0, {0, 0}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    // Both sides are checked, the flag in the slot file and the entry, as the pass has to leave
    // them equal. In file number 0 the record number is also the face number.
    EXPECT_EQ(ByteAt(Slot(0, 0), kf::RecordOffset(llBand, c.record)), c.llFlag);
    ManageEntry entry;
    ASSERT_TRUE(ReadManageEntry(&entry, c.record));
    EXPECT_EQ(entry, c.entry);
  }
  EXPECT_NE(Log().find("Updating manage data\n Slot = 0, ID = 3\n"), std::string::npos);
  // No line for record 8 shows that it was passed over, which its unchanged flag alone could not
  // tell.
  EXPECT_EQ(Log().find("ID = 8\n"), std::string::npos);
  EXPECT_NE(std::find(progress.texts.begin(), progress.texts.end(),
                      "Updating data. This process may take a few minutes."),
            progress.texts.end());
}

TEST_F(PortraitStoreTest, ACutSlotFileReadsEmptyAndIsRestoredByTheStartUpPass) {
  WriteFileNumber(0);
  const kf::Band& l = kf::kBands[1];
  const std::uint64_t cut = kf::RecordOffset(l, 10) + 100;  // inside record 10's head
  ASSERT_TRUE(fixtures::WriteKaoSlotFile(
      UserFolder(), l, 0, std::vector<fixtures::KaoSlotPicture>{{2, 1, 0xFF0000FF, {}}}, cut));
  CDIB shown;
  ASSERT_TRUE(shown.Create(240, 240, h07tool::RowOrder::TopDown, nullptr, 32));
  // Filled with white first, so a blank picture afterwards proves that the read cleared it.
  shown.Fill(0xFFFFFFFF);
  // Record 20 lies wholly past the cut. The read still succeeds, giving an empty picture and a
  // line in the log.
  ASSERT_TRUE(ReadSlotPicture(20, shown, 1));
  EXPECT_TRUE(shown.IsBlank());
  EXPECT_NE(Log().find("Error:Slot data is short."), std::string::npos);

  ASSERT_TRUE(ConfirmPortraitData(store_, nullptr));
  EXPECT_EQ(stdfs::file_size(Slot(1, 0)), kf::SlotFileBytes(l));
  // Record 10 lost part of its head and record 299 all of it; both have their texture head again.
  EXPECT_EQ(ByteAt(Slot(1, 0), kf::RecordOffset(l, 10) + kf::kRecordTextureOffset), 'G');
  EXPECT_EQ(ByteAt(Slot(1, 0), kf::RecordOffset(l, 299) + kf::kRecordTextureOffset), 'G');
  ASSERT_TRUE(ReadSlotPicture(2, shown, 1));
  EXPECT_EQ(shown.RowAddress(0)[0], 0xFF);  // the record the file held keeps its pixels
  ManageEntry entry;
  ASSERT_TRUE(ReadManageEntry(&entry, 2));
  // No management file was written in this test; the entry comes from the L record that survived
  // the cut.
  EXPECT_EQ(entry.inUse, 1);
}

}  // namespace
}  // namespace facetool
