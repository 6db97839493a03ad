// The resource archives and the shared load buffer over archives written by the fixture
// builder.
#include "lib/owinsys/archive/data_file_loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "fixtures/owinsys/link_archive_builder.h"
#include "lib/owinsys/archive/archive_entry_file.h"
#include "lib/owinsys/archive/archive_format.h"
#include "lib/owinsys/file/file_object.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace {

using fixtures::Bytes;

// Copies a load's result into a vector, so one comparison covers length and content.
Bytes Span(void* data, uint32_t size) {
  auto* p = static_cast<uint8_t*>(data);
  return Bytes(p, p + size);
}

// Gives each test its own folder as the host folder. Neither the archives nor the loader are set
// up here, because tests choose entry counts, damage files or check the unopened state first; the
// order they follow is Write, any damage, then Init.
class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { SetHostFolder(dir_.Path().string()); }
  // The loader's state is static and would carry over into the next test. Destroy also runs here
  // after an Init that failed or a Destroy the test already made.
  void TearDown() override {
    CDataFileLoader::Destroy();
    SetHostFolder("");
  }
  // A smaller count shortens that archive's index while the ids of the other archives stay where
  // they are.
  bool Write(const std::array<uint32_t, 8>& counts = fixtures::kFullArchiveCounts) {
    return fixtures::WriteResourceArchives(dir_.Path().string(), counts);
  }
  std::string ArchivePath(int a) const { return dir_.File(link_archive::kPaths[size_t(a)]); }

  owtest::TempDir dir_;
};

TEST_F(LoaderTest, LoadsSampleIdsOfEveryArchive) {
  ASSERT_TRUE(Write());
  ASSERT_TRUE(CDataFileLoader::Init());
  // The ids run from 0 to 2426, so 2427 serves below as the first invalid one.
  EXPECT_EQ(CDataFileLoader::TotalEntries(), 2427u);
  int compressedSeen = 0;
  for (size_t a = 0; a < 8; ++a) {
    uint32_t first = link_archive::kIdBounds[a];
    uint32_t last = link_archive::kIdBounds[a + 1] - 1;
    // Both ends of an archive's id range are included, where a wrong bound would pick the
    // neighbouring archive.
    for (uint32_t id : {first, first + 3, (first + last) / 2, last - 1, last}) {
      fixtures::ResourceSample sample = fixtures::SampleResource(id);
      // An empty sample is an absent entry, which a load refuses.
      if (sample.stored.empty()) continue;
      void* data = nullptr;
      uint32_t size = 0;
      ASSERT_TRUE(CDataFileLoader::LoadFile(id, &data, &size)) << id;
      EXPECT_EQ(Span(data, size), sample.stored) << id;
      // Starts at a value that success does not give, so the 0 below must have been written by the
      // call.
      int32_t ioError = -1;
      ASSERT_TRUE(CDataFileLoader::LoadFileUnpacked(id, 0, 0, true, &data, &size, &ioError)) << id;
      EXPECT_EQ(ioError, 0);
      EXPECT_EQ(Span(data, size), sample.source) << id;
      // The result lies directly behind the raw bytes.
      EXPECT_EQ(data, static_cast<uint8_t*>(GetFreeArea(0)) + sample.stored.size()) << id;
      compressedSeen += sample.compressed ? 1 : 0;
    }
  }
  // Keeps the test from passing on plain entries alone, which would leave unpacking untried.
  EXPECT_GT(compressedSeen, 0);
}

TEST_F(LoaderTest, RefusedRequestsGiveIoErrorZeroAndLeaveOutputsAlone) {
  ASSERT_TRUE(Write());
  ASSERT_TRUE(CDataFileLoader::Init());
  // A marker that is compared but not dereferenced; with the 77 it shows whether a refused call
  // wrote its outputs.
  void* data = reinterpret_cast<void*>(0x1234);
  uint32_t size = 77;
  int32_t ioError = -1;
  EXPECT_FALSE(ReadArchiveEntry(2427, 0, 0, true, &data, &size, &ioError));
  EXPECT_EQ(ioError, 0);
  EXPECT_EQ(data, reinterpret_cast<void*>(0x1234));
  EXPECT_EQ(size, 77u);
  ioError = -1;
  EXPECT_FALSE(ReadArchiveEntry(49, 0, 0, true, &data, &size, &ioError));  // absent entry
  EXPECT_EQ(ioError, 0);
  // Shrink the free area below the entry's size with a reserved region.
  fixtures::ResourceSample sample = fixtures::SampleResource(100);
  // Leaves one byte too few: the buffer less (buffer - stored + 1) is stored - 1.
  void* region =
      ReserveRegion(uint32_t(CDataFileLoader::kLoadBufferSize - sample.stored.size() + 1), 7);
  ASSERT_NE(region, nullptr);
  ioError = -1;
  EXPECT_FALSE(ReadArchiveEntry(100, 0, 0, true, &data, &size, &ioError));
  EXPECT_EQ(ioError, 0);
  EXPECT_EQ(size, 77u);
  ReleaseRegion(region);
  // With the region gone the same id loads, so the refusal was about space and left nothing
  // behind.
  EXPECT_TRUE(CDataFileLoader::LoadFile(100, &data, &size));
}

TEST_F(LoaderTest, PartialReadsAreCutAtTheEntryEnd) {
  ASSERT_TRUE(Write());
  ASSERT_TRUE(CDataFileLoader::Init());
  fixtures::ResourceSample sample = fixtures::SampleResource(5);
  uint32_t n = uint32_t(sample.stored.size());
  void* data = nullptr;
  uint32_t size = 0;
  // Asks for 1000 bytes where 10 remain and gets the 10.
  ASSERT_TRUE(CDataFileLoader::LoadFilePart(5, n - 10, 1000, &data, &size));
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(Span(data, size), Bytes(sample.stored.end() - 10, sample.stored.end()));
  // A start exactly at the end is refused, not answered with zero bytes.
  EXPECT_FALSE(CDataFileLoader::LoadFilePart(5, n, 1, &data, &size));
}

TEST_F(LoaderTest, WrongMagicFailsInitWhileNamedFilesStillLoad) {
  ASSERT_TRUE(Write());
  std::string path = ArchivePath(3);
  std::string bytes = owtest::ReadFileText(path);
  // Damages the first byte of the magic in one archive out of eight, which is enough to fail the
  // whole Init.
  bytes[0] = 'X';
  owtest::WriteFileBytes(path, bytes);
  owtest::WriteFileBytes(dir_.File("loose.txt"), "loose file");
  EXPECT_FALSE(CDataFileLoader::Init());
  EXPECT_FALSE(CDataFileLoader::IsReady());
  void* data = nullptr;
  uint32_t size = 0;
  // Id 0 lies in archive 0, which is intact, yet no id loads after a failed Init.
  EXPECT_FALSE(CDataFileLoader::LoadFile(0, &data, &size));
  // Loading by name depends on the load buffer but not on the archives, so it works in this state.
  ASSERT_TRUE(CDataFileLoader::LoadNamedFile(dir_.File("loose.txt"), &data, &size));
  EXPECT_EQ(std::string(static_cast<char*>(data), size), "loose file");
  EXPECT_FALSE(CDataFileLoader::LoadNamedFile("", &data, &size));
  EXPECT_FALSE(CDataFileLoader::LoadNamedFile(dir_.File("missing.txt"), &data, &size));
  CArchiveEntryFile entry;
  EXPECT_EQ(entry.OpenById(0), 0);
}

TEST_F(LoaderTest, ShortenedArchivesRefuseTheMissingIds) {
  std::array<uint32_t, 8> counts = fixtures::kFullArchiveCounts;
  counts[5] = 100;  // res_stage.bin holds only ids 717..816
  ASSERT_TRUE(Write(counts));
  ASSERT_TRUE(CDataFileLoader::Init());
  // res_eff.bin cut inside its last entry's data once it is open.
  std::string eff = owtest::ReadFileText(ArchivePath(0));
  // The cut has to come after Init, which checks the index entries against the file's length and
  // would refuse the archive. The index read earlier still lists the entry.
  owtest::WriteFileBytes(ArchivePath(0), eff.substr(0, eff.size() - 64));
  void* data = nullptr;
  uint32_t size = 0;
  int32_t ioError = -1;
  // Id 816, the last of the 100 entries.
  EXPECT_TRUE(ReadArchiveEntry(717 + 99, 0, 0, true, &data, &size, &ioError));
  // Id 817 is in this archive's id range but past its index, so it is refused without a read and
  // ioError is 0.
  EXPECT_FALSE(ReadArchiveEntry(717 + 100, 0, 0, true, &data, &size, &ioError));
  EXPECT_EQ(ioError, 0);
  EXPECT_FALSE(ReadArchiveEntry(1312, 0, 0, true, &data, &size, &ioError));
  EXPECT_EQ(ioError, 0);
  // Loads although archive 5 is short: ids are fixed by the bounds and do not move up to close the
  // gap.
  EXPECT_TRUE(CDataFileLoader::LoadFile(1313, &data, &size));
  ioError = -1;
  // The index accepts id 321 and the read itself fails, which is what ioError 1 tells apart from a
  // refused request.
  EXPECT_FALSE(ReadArchiveEntry(321, 0, 0, true, &data, &size, &ioError));  // cut short
  EXPECT_EQ(ioError, 1);
}

// The lines that tell a file that cannot be used name it by its archive's real path, its id
// and its entry, and say why its load failed.
TEST_F(LoaderTest, AFileThatCannotLoadIsNamedWithTheReason) {
  // Asked before Init, when no id can be looked up.
  EXPECT_EQ(DescribeLoadFault(720), "the resource archives are not open");
  std::array<uint32_t, 8> counts = fixtures::kFullArchiveCounts;
  counts[5] = 100;  // res_stage.bin holds only ids 717..816
  ASSERT_TRUE(Write(counts));
  ASSERT_TRUE(CDataFileLoader::Init());
  // The description gives the path in normal form, so the expected path is brought to it as well.
  const std::string stage = std::filesystem::path(ArchivePath(5)).lexically_normal().string();
  // The entry is the id less the archive's first id: 720 - 717 = 3.
  EXPECT_EQ(DescribeArchiveFile(720), stage + " file 720 (entry 3)");
  EXPECT_EQ(DescribeArchiveFile(2427), "file 2427 (in no archive)");
  EXPECT_EQ(DescribeLoadFault(717 + 100), "its archive's index does not reach it");
  // Entry 749 - 717 = 32 is well inside the shortened index of 100, so the reason is the empty
  // entry and not the index.
  EXPECT_EQ(DescribeLoadFault(749), "absent (its entry is empty)");  // id % 50 == 49
  // res_eff.bin cut inside its last entry's data once it is open.
  std::string eff = owtest::ReadFileText(ArchivePath(0));
  owtest::WriteFileBytes(ArchivePath(0), eff.substr(0, eff.size() - 64));
  void* data = nullptr;
  uint32_t size = 0;
  // The load has to be tried and fail here; the index alone shows nothing wrong with id 321.
  ASSERT_FALSE(CDataFileLoader::LoadFile(321, &data, &size));
  EXPECT_EQ(DescribeLoadFault(321), "its bytes cannot be read");
  // An entry larger than what the reserved regions leave free.
  void* region = ReserveRegion(uint32_t(CDataFileLoader::kLoadBufferSize - 16), 1);
  ASSERT_NE(region, nullptr);
  ASSERT_FALSE(CDataFileLoader::LoadFile(720, &data, &size));
  // Finding the text at position 0 makes this a prefix test, which leaves the figures in the
  // message open. The region is still held while the reason is asked for.
  EXPECT_EQ(DescribeLoadFault(720).rfind("too large (", 0), 0u) << DescribeLoadFault(720);
  ReleaseRegion(region);
}

// Each archive's index is checked against its file when it is opened: a damaged or missing
// archive fails Init with its path and the reason.
TEST_F(LoaderTest, DamagedArchivesFailInitNamingTheFileAndTheReason) {
  ASSERT_TRUE(Write());
  const std::string grp = ArchivePath(3);  // res_grp.bin: 49 entries
  const std::string original = owtest::ReadFileText(grp);
  // 16 + 49 * 8 = 408 bytes, the figure the message for a cut index must give.
  const size_t tableEnd = link_archive::kHeaderSize + 49 * link_archive::kEntrySize;
  // Reads a little-endian word. The casts to uint8_t matter because char may be signed, and a byte
  // from 0x80 up would then spread ones over the higher bits.
  auto le32 = [&original](size_t at) {
    return uint32_t(uint8_t(original[at])) | uint32_t(uint8_t(original[at + 1])) << 8 |
           uint32_t(uint8_t(original[at + 2])) << 16 | uint32_t(uint8_t(original[at + 3])) << 24;
  };
  const size_t last = link_archive::kHeaderSize + 48 * link_archive::kEntrySize;
  // An entry's first word counts units whose size is the header word at byte 8; its second word is
  // the length in bytes. Their sum is where the data ends, so a cut one byte earlier is certain to
  // remove data, whatever follows it in the file.
  const size_t lastEnd = size_t(le32(last)) * le32(8) + le32(last + 4);
  std::string oversized = original;
  // Byte 7 of an entry is the top byte of its length, so the length becomes at least 0x7F000000,
  // far beyond the end of the file.
  oversized[link_archive::kHeaderSize + 7 * link_archive::kEntrySize + 7] = '\x7F';  // entry 7
  // A reason is the start of the message after the path, so figures that depend on the sample data
  // can be left out.
  const struct {
    const char* name;
    std::string bytes;  // empty: the file is removed
    const char* reason;
  } cases[] = {
      {"missing", "", ": missing"},
      {"shorter than a header", original.substr(0, 5), ": too short (5 bytes; the header alone"},
      {"no magic", "XINK" + original.substr(4), ": not a resource archive"},
      {"cut in its index", original.substr(0, tableEnd - 3),
       ": too short (405 bytes; its index of 49 entries needs 408)"},
      {"cut in its data", original.substr(0, lastEnd - 1), ": bad index entry 48 ("},
      {"an entry past the end", oversized, ": bad index entry 7 ("},
  };
  // The cases share one path. Writing the whole file anew undoes the damage or removal of the case
  // before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.bytes.empty())
      std::filesystem::remove(grp);
    else
      owtest::WriteFileBytes(grp, c.bytes);
    std::string error;
    EXPECT_FALSE(CDataFileLoader::Init(&error));
    EXPECT_FALSE(CDataFileLoader::IsReady());
    // The message must begin with the archive's path, directly followed by the reason.
    EXPECT_EQ(error.rfind(grp + c.reason, 0), 0u) << error;
    // Closes the loader after the failed Init so that the next case starts from the same state.
    CDataFileLoader::Destroy();
  }
  owtest::WriteFileBytes(grp, original);
  // A successful Init must clear text left from an earlier failure. With the original bytes back,
  // it also shows that the failures above came from the damage alone.
  std::string error = "left over";
  EXPECT_TRUE(CDataFileLoader::Init(&error));
  EXPECT_EQ(error, "");
}

TEST_F(LoaderTest, EntryCountsThatDoNotFitThePoolFailInit) {
  ASSERT_TRUE(Write());
  std::string path = ArchivePath(6);
  const std::string original = owtest::ReadFileText(path);
  // With 8-byte entries, 0x20000000 of them take 2^32 bytes, which is 0 in 32-bit arithmetic: a
  // size check that wraps would accept it. 0xFFFFFFFF is the largest count, and 5200 is refused
  // without any overflow.
  for (uint32_t count : {0xFFFFFFFFu, 0x20000000u, 5200u}) {
    std::string bytes = original;
    // The count is stored at bytes 4 to 7, low byte first: 5200 is 0x1450 and becomes 50 14 00 00.
    for (int i = 0; i < 4; ++i) bytes[4 + size_t(i)] = char(count >> (8 * i));
    owtest::WriteFileBytes(path, bytes);
    EXPECT_FALSE(CDataFileLoader::Init()) << count;
    EXPECT_FALSE(CDataFileLoader::IsReady());
    CDataFileLoader::Destroy();
  }
}

TEST_F(LoaderTest, ReservedRegions) {
  // Regions are cut from the load buffer, which Init creates.
  EXPECT_EQ(ReserveRegion(16, 1), nullptr);  // no buffer yet
  ASSERT_TRUE(Write());
  ASSERT_TRUE(CDataFileLoader::Init());
  EXPECT_FALSE(HasReservedRegions());
  auto* r0 = static_cast<uint8_t*>(ReserveRegion(1000, 1));
  auto* r1 = static_cast<uint8_t*>(ReserveRegion(2000, 2));
  ASSERT_NE(r0, nullptr);
  ASSERT_NE(r1, nullptr);
  // Regions follow each other without padding.
  EXPECT_EQ(r1, r0 + 1000);
  // Two slots exist, so a third request fails however small it is.
  EXPECT_EQ(ReserveRegion(10, 3), nullptr);  // a third
  EXPECT_EQ(GetFreeArea(0), r1 + 2000);
  // Dirties the region so that the zeroing on the next take can be seen.
  r1[5] = 9;
  ReleaseRegion(r1);
  EXPECT_EQ(TakeScratchBlock(2000, 2), r1);  // same start, zeroed again
  EXPECT_EQ(r1[5], 0);
  // Region 0 released while region 1 is held stays reserved.
  ReleaseRegion(r0);
  EXPECT_TRUE(HasReservedRegions());
  EXPECT_EQ(ReserveRegion(10, 4), nullptr);
  EXPECT_EQ(GetFreeArea(0), r1 + 2000);
  // Returning the second region now frees both, and the free area drops back to the start of the
  // buffer.
  ReturnScratchBlock(r1);
  EXPECT_FALSE(HasReservedRegions());
  EXPECT_EQ(GetFreeArea(0), r0);
  ReleaseRegion(r0 + 1);  // not a region: ignored
  // The argument is the space wanted: the whole buffer still fits, one byte more gives null.
  EXPECT_EQ(GetFreeArea(uint32_t(CDataFileLoader::kLoadBufferSize)), r0);
  EXPECT_EQ(GetFreeArea(uint32_t(CDataFileLoader::kLoadBufferSize + 1)), nullptr);
  // A load goes behind the regions.
  void* region = CDataFileLoader::AllocWork(500, 1);
  void* data = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(CDataFileLoader::LoadFile(0, &data, &size));
  // The load starts at the first byte after the 500 reserved ones and leaves the region alone.
  EXPECT_EQ(data, static_cast<uint8_t*>(region) + 500);
}

TEST_F(LoaderTest, EntryFileReadsInSteps) {
  ASSERT_TRUE(Write());
  ASSERT_TRUE(CDataFileLoader::Init());
  fixtures::ResourceSample sample = fixtures::SampleResource(400);
  // Two reads of 100 bytes and a seek to 10 before the end need an entry longer than the first two
  // reads.
  ASSERT_GE(sample.stored.size(), 250u);
  CDataFileStream file;
  // A stream that is not open reports size 0.
  EXPECT_EQ(file.GetSize(), 0);
  EXPECT_EQ(file.OpenById(2427), 0);
  ASSERT_EQ(file.OpenById(400), 1);
  EXPECT_EQ(file.GetSize(), int64_t(sample.stored.size()));
  uint8_t buf[100];
  ASSERT_EQ(file.ReadEntry(buf, 100), 100);
  EXPECT_EQ(Bytes(buf, buf + 100), Bytes(sample.stored.begin(), sample.stored.begin() + 100));
  // Read and ReadEntry share one position, so this continues at byte 100.
  ASSERT_EQ(file.Read(buf, 100), 100);
  EXPECT_EQ(Bytes(buf, buf + 100), Bytes(sample.stored.begin() + 100, sample.stored.begin() + 200));
  // The return value is the offset passed in, not the new position, which has to be asked for
  // separately.
  EXPECT_EQ(file.Seek(-10, kSeekEnd), -10);
  EXPECT_EQ(file.Position(), int32_t(sample.stored.size()) - 10);
  // Cut to the 10 bytes left, after which a further read gives 0 and no error value.
  EXPECT_EQ(file.ReadEntry(buf, 100), 10);
  EXPECT_EQ(file.ReadEntry(buf, 100), 0);
  file.Close();
  // A closed stream holds 2427, the first id outside the archives, as its mark for no file.
  EXPECT_EQ(file.FileId(), 2427u);
  EXPECT_EQ(file.Seek(0, kSeekBegin), -1);
}

TEST_F(LoaderTest, NamedFilesUnpackedAndParts) {
  ASSERT_TRUE(Write());
  ASSERT_TRUE(CDataFileLoader::Init());
  fixtures::ResourceSample packed = fixtures::SampleResource(3);
  // The file below is only a test of unpacking if this sample is compressed.
  ASSERT_TRUE(packed.compressed);
  // A loose file has no index entry, so unpacking has to go by the content; the plain file after
  // it comes back unchanged through the same call.
  owtest::WriteFileBytes(dir_.File("packed.bin"),
                         std::string(packed.stored.begin(), packed.stored.end()));
  owtest::WriteFileBytes(dir_.File("plain.txt"), "plain text");
  void* data = nullptr;
  uint32_t size = 0;
  int32_t ioError = -1;
  ASSERT_TRUE(CDataFileLoader::LoadNamedFileUnpacked(dir_.File("packed.bin"), 0, 0, true, &data,
                                                     &size, &ioError));
  EXPECT_EQ(Span(data, size), packed.source);
  ASSERT_TRUE(CDataFileLoader::LoadNamedFileUnpacked(dir_.File("plain.txt"), 0, 0, true, &data,
                                                     &size, &ioError));
  EXPECT_EQ(std::string(static_cast<char*>(data), size), "plain text");
  EXPECT_FALSE(CDataFileLoader::LoadNamedFileUnpacked(dir_.File("nope.txt"), 0, 0, true, &data,
                                                      &size, &ioError));
  // A named file that cannot be opened counts as an I/O error, unlike an id that is refused, which
  // gives 0.
  EXPECT_EQ(ioError, 1);
  ASSERT_TRUE(CDataFileLoader::LoadNamedFilePart(dir_.File("plain.txt"), 6, 4, &data, &size));
  EXPECT_EQ(std::string(static_cast<char*>(data), size), "text");
  // 8 + 4 passes the 10 bytes of the file and the request fails. Parts of archive entries differ
  // here: they are cut at the end instead.
  EXPECT_FALSE(CDataFileLoader::LoadNamedFilePart(dir_.File("plain.txt"), 8, 4, &data, &size));
  std::string path;
  BuildArchivePath(path, 7);
  // The path keeps its "host:" prefix; the folder the fixture set is not put in at this stage.
  EXPECT_EQ(path, "host:RES_ZV/res_exp.bin");
  int32_t archive = -1;
  uint32_t index = 0;
  // The last id: archive 7 starts at 2313, and 2426 - 2313 = 113.
  MapFileId(2426, &archive, &index);
  EXPECT_EQ(archive, 7);
  EXPECT_EQ(index, 113u);
  archive = -5;
  // An id past the end leaves the archive output as it was, so the caller has to preset it to
  // notice.
  MapFileId(2427, &archive, &index);
  EXPECT_EQ(archive, -5);
}

}  // namespace
