// The files a test program keeps between its processes, and the resource samples kept there.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fixtures/owinsys/link_archive_builder.h"
#include "fixtures/owinsys/program_cache.h"
#include "lib/owinsys/archive/archive_format.h"

namespace {

namespace fs = std::filesystem;

// The program's store and a name no other process of the program uses.
fs::path Store() { return fs::read_symlink("/proc/self/exe").parent_path() / "data_templates"; }
// The process id keeps test processes that run at the same time off each other's files.
std::string TestName(const char* what) { return std::string(what) + std::to_string(getpid()); }
// The closing underscore keeps a name ending in 12 from matching the files of one ending in 123.
std::string Prefix(const std::string& name) {
  return fs::read_symlink("/proc/self/exe").filename().string() + "_" + name + "_";
}
// The store has to exist, since iterating over a missing directory throws.
int FilesOf(const std::string& name) {
  int count = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(Store()))
    count += entry.path().filename().string().starts_with(Prefix(name)) ? 1 : 0;
  return count;
}
void RemoveFilesOf(const std::string& name) {
  for (const fs::directory_entry& entry : fs::directory_iterator(Store()))
    if (entry.path().filename().string().starts_with(Prefix(name))) fs::remove(entry.path());
}

TEST(ProgramCache, AWrittenFileReadsBackAndReplacesAnOlderBuildsButNotOneBeingWritten) {
  const std::string name = TestName("cache_test_");
  // Reading a name that was not written gives no value and does not fail.
  EXPECT_FALSE(fixtures::ReadProgramCache(name).has_value());
  fs::create_directories(Store());
  // Both files carry this name's prefix with another build's stamp. The second has the ending of a
  // file still being written, which a write has to leave to its owner.
  const fs::path older = Store() / (Prefix(name) + "1_2.3");
  const fs::path writing = Store() / (Prefix(name) + "1_2.3.writing_1");
  std::ofstream(older) << "old";
  std::ofstream(writing) << "half";
  // The explicit length keeps the zero byte and what follows: 5 + 1 + 11 = 17.
  const std::string bytes("bytes\0with a zero", 17);
  fixtures::WriteProgramCache(name, bytes);
  EXPECT_EQ(fixtures::ReadProgramCache(name), bytes);
  EXPECT_FALSE(fs::exists(older));
  EXPECT_TRUE(fs::exists(writing));
  // The new file and the one being written; the older build's is gone.
  EXPECT_EQ(FilesOf(name), 2);
  fixtures::WriteProgramCache(name, "again");
  EXPECT_EQ(fixtures::ReadProgramCache(name), "again");
  // A second write replaces the first one's file and adds none.
  EXPECT_EQ(FilesOf(name), 2);
  RemoveFilesOf(name);
}

TEST(ProgramCache, EntriesPackAndUnpackAndAFileCutShortIsNone) {
  // Includes an entry without bytes and a gap in the ids, so both have to survive packing.
  const fixtures::CachedEntries entries = {{3, {1, 2, 3}}, {7, {}}, {1000, {9}}};
  const std::string file = fixtures::PackCachedEntries(entries);
  EXPECT_EQ(fixtures::UnpackCachedEntries(file), entries);
  // Empty text is a valid pack of no entries, whereas a pack cut to one byte is refused.
  EXPECT_EQ(fixtures::UnpackCachedEntries(""), fixtures::CachedEntries{});
  for (const size_t cut : {size_t(1), size_t(5), size_t(12), file.size() - 1})
    EXPECT_FALSE(fixtures::UnpackCachedEntries(file.substr(0, cut)).has_value()) << cut;
}

// Whether this process made the samples' blocks or read them from the program's cache, each
// compressed sample holds its source's codec block.
TEST(ProgramCache, TheCompressedSamplesHoldTheirSourcesCodecBlocks) {
  int compressed = 0;
  for (uint32_t id = 0; id < link_archive::kIdBounds.back(); ++id) {
    const fixtures::ResourceSample& sample = fixtures::SampleResource(id);
    if (!sample.compressed) continue;
    ++compressed;
    // Compressing again can be compared byte for byte because the codec gives the same block for
    // the same input. A stale or damaged cached block shows up here.
    ASSERT_EQ(sample.stored, fixtures::CompressToCodecBlock(sample.source)) << id;
  }
  // Guards against a loop that skipped nearly everything.
  EXPECT_GT(compressed, 300);
}

}  // namespace
