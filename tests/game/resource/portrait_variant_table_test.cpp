// The portrait variant table: a key's picture of each kind, the edges of a kind's range, a key
// held twice, and the short or missing file that gives no table.
#include "game/resource/portrait_variant_table.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "fixtures/owinsys/link_archive_builder.h"
#include "fixtures/ui/guide_ui_files.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"

namespace {

// Feeds built picture files to the variant table and checks the answers, first through Assign on
// bytes in memory, then through Load by way of the archive files. A lookup takes a key and a kind:
// the key's stored offset is added to the first picture of the kind's range, and anything that
// cannot be answered gives -1. The archive test needs a fixed order: archives written, loader
// initialised, table loaded, loader destroyed.
constexpr int16_t kKey0 = fixtures::kPortraitVariantFirstKey;

TEST(PortraitVariantTable, AKeysOffsetPicksThePictureOfItsKindWithinTheKindsRange) {
  CPortraitVariantTable table;
  const std::vector<uint8_t> file = fixtures::BuildPortraitVariantFile();
  ASSERT_EQ(file.size(), CPortraitVariantTable::kFileBytes);
  ASSERT_TRUE(table.Assign(file));
  // The keys after the first carry offsets chosen for the edges of each range: 0 and last - first
  // are answered, while one step past either end gives -1, not a picture of a neighbouring kind.
  for (int32_t kind = 0; kind < CPortraitVariantTable::kKinds; ++kind) {
    SCOPED_TRACE(kind);
    const CPortraitVariantTable::kind_range range =
        CPortraitVariantTable::kKindRanges[size_t(kind)];
    EXPECT_EQ(table.Lookup(kKey0, kind), range.first);     // offset 0
    EXPECT_EQ(table.Lookup(kKey0 + 1, kind), range.last);  // offset last - first
    EXPECT_EQ(table.Lookup(kKey0 + 2, kind), -1);          // one more
    EXPECT_EQ(table.Lookup(kKey0 + 3, kind), -1);          // negative
    EXPECT_EQ(table.GetVariantPicture(kKey0 + 4, kind), range.first + 4);
  }
  // A key held twice answers from its first position.
  EXPECT_EQ(table.Lookup(fixtures::kPortraitVariantRepeatedKey, 0), 39319 + 7);
  // Keys the table does not hold, a negative key and kinds outside 0..11.
  EXPECT_EQ(table.Lookup(999, 0), -1);
  EXPECT_EQ(table.Lookup(-1, 0), -1);
  EXPECT_EQ(table.Lookup(kKey0, -1), -1);
  EXPECT_EQ(table.Lookup(kKey0, 12), -1);
  // Release brings back the state before a load, so a key that was answered a moment ago now gives
  // -1.
  table.Release();
  EXPECT_FALSE(table.IsLoaded());
  EXPECT_EQ(table.Lookup(kKey0, 0), -1);
}

TEST(PortraitVariantTable, AShortFileGivesNoTableAndNothingIsReadBeforeALoad) {
  CKaoVariantTable table;
  EXPECT_EQ(table.Lookup(kKey0, 0), -1);
  EXPECT_FALSE(table.Assign(fixtures::BuildShortPortraitVariantFile()));
  EXPECT_FALSE(table.IsLoaded());
  EXPECT_EQ(table.Lookup(kKey0, 0), -1);
}

class PortraitVariantFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder_);
    SetHostFolder(folder_.string());
  }
  // Runs even when an ASSERT leaves the test early, so the loader is destroyed before its folder
  // is removed.
  void TearDown() override {
    CDataFileLoader::Destroy();
    SetHostFolder("");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  // The process id keeps test processes that run side by side out of each other's folders.
  const std::filesystem::path folder_ =
      std::filesystem::temp_directory_path() / ("hz_variants_" + std::to_string(::getpid()));
};

TEST_F(PortraitVariantFileTest, LoadReadsDataFile605OfTheArchivesAndRefusesAShortOne) {
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    bool loads;
  };
  const Case cases[] = {{"the whole file", fixtures::BuildPortraitVariantFile(), true},
                        {"one byte short", fixtures::BuildShortPortraitVariantFile(), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(fixtures::WriteResourceArchives(folder_.string(), fixtures::kFullArchiveCounts,
                                                {{CPortraitVariantTable::kFileId, c.file}}));
    ASSERT_TRUE(CDataFileLoader::Init());
    CPortraitVariantTable table;
    EXPECT_EQ(table.Load(), c.loads);
    EXPECT_EQ(table.IsLoaded(), c.loads);
    // 39372 is the first picture of kind 1, as this key has offset 0.
    EXPECT_EQ(table.Lookup(kKey0, 1), c.loads ? 39372 : -1);
    CDataFileLoader::Destroy();
  }
}

}  // namespace
