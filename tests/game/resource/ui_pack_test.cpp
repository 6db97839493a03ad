// The UI pack index: header and both tables as written, at the pack's own offset in a file,
// and the tables refused when they would lie outside the file.
#include "game/resource/ui_pack.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "fixtures/ui/ui_pack_builder.h"
#include "game/resource/dlc_file.h"
#include "tests/game/resource/dlc_test_support.h"

namespace {

using ui_pack::PackIndexError;

// Builds packs in memory, writes them to a file and checks what ReadPackIndex makes of them. Read
// joins the steps: filler bytes, pack, file, open, index; the tests then look at either the index
// or the error. One content of two blocks and three entries serves as the sound pack, and the
// refusal cases each spoil one thing in it.
class UiPackTest : public ::testing::Test {
 protected:
  // Writes prefix bytes and the pack into a file and reads the index at the pack's offset.
  PackIndexError Read(const std::vector<uint8_t>& pack, ui_pack::PackIndex& index,
                      size_t prefix = 0) {
    const std::string path = folder_.Path() + "/pack.bin";
    // The filler differs from a pack's head, so an index read from the start of the file instead
    // of the given offset would fail.
    std::vector<uint8_t> bytes(prefix, 0xEE);
    bytes.insert(bytes.end(), pack.begin(), pack.end());
    // The stream is a temporary, destroyed at the end of this statement; that flushes and closes
    // the file before it is opened for reading.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    DLCFile file;  // key 0: a plain file
    // ASSERT_TRUE cannot be used here, as it returns without a value and this function has a
    // result.
    EXPECT_TRUE(file.OpenToRead(path, 0, 0));
    return ui_pack::ReadPackIndex(file, prefix, index);
  }

  static fixtures::UiPackContent TwoBlocksThreeEntries() {
    fixtures::UiPackContent content;
    content.blocks = {std::vector<uint8_t>(40, 1), std::vector<uint8_t>(7, 2)};
    // 65535 is the largest 16-bit value and would come back as -1 if the field were read as
    // signed.
    content.entries = {{0, 0, 16, 8, 0}, {16, 0, 5, 6, 1}, {65535, 2, 3, 4, 7}};
    return content;
  }

  DlcTestFolder folder_;
};

TEST_F(UiPackTest, ReadsTheTablesAsWrittenAtThePacksOffset) {
  for (const size_t prefix : {size_t{0}, size_t{16}}) {
    ui_pack::PackIndex index;
    ASSERT_EQ(Read(fixtures::BuildUiPack(TwoBlocksThreeEntries()), index, prefix),
              PackIndexError::kNone);
    EXPECT_EQ(index.header.blockCount, 2u);
    EXPECT_EQ(index.header.entryCount, 3u);
    ASSERT_EQ(index.blocks.size(), 2u);
    EXPECT_EQ(index.blocks[0].size, 40u);
    EXPECT_EQ(index.blocks[1].size, 7u);
    EXPECT_EQ(index.blocks[0].offset % 16, 0u);
    // At least, not exactly: there may be padding between the blocks.
    EXPECT_GE(index.blocks[1].offset, index.blocks[0].offset + 40);
    ASSERT_EQ(index.entries.size(), 3u);
    EXPECT_EQ(index.entries[1].x, 16);
    EXPECT_EQ(index.entries[1].height, 6);
    EXPECT_EQ(index.entries[2].x, 65535);
    EXPECT_EQ(index.entries[2].texture, 7u);
  }
}

TEST_F(UiPackTest, RefusesABadHeadAndTablesOutsideTheFile) {
  struct Case {
    const char* what;
    std::function<void(fixtures::UiPackContent&)> change;
    PackIndexError expected;
  };
  // With 2^32-1 entries a table size computed in 32 bits would wrap round to a small number and
  // seem to fit, so the count must be refused by a check that does not wrap.
  const Case cases[] = {
      {"magic", [](fixtures::UiPackContent& c) { c.magic = "KNIL"; }, PackIndexError::kMagic},
      {"a billion entries", [](fixtures::UiPackContent& c) { c.entryCountOverride = 1000000000; },
       PackIndexError::kEntryTable},
      {"2^32-1 entries", [](fixtures::UiPackContent& c) { c.entryCountOverride = 0xFFFFFFFFu; },
       PackIndexError::kEntryTable},
      {"blocks past the end", [](fixtures::UiPackContent& c) { c.blockCountOverride = 100000; },
       PackIndexError::kBlockTable},
  };
  for (const Case& c : cases) {
    // Fresh content for each case, so that one change does not carry over to the next.
    fixtures::UiPackContent content = TwoBlocksThreeEntries();
    c.change(content);
    ui_pack::PackIndex index;
    EXPECT_EQ(Read(fixtures::BuildUiPack(content), index), c.expected) << c.what;
  }
  ui_pack::PackIndex index;
  std::vector<uint8_t> shortPack = fixtures::BuildUiPack(TwoBlocksThreeEntries());
  shortPack.resize(31);
  EXPECT_EQ(Read(shortPack, index), PackIndexError::kShort);
  // A table offset far beyond the file.
  std::vector<uint8_t> farTable = fixtures::BuildUiPack(TwoBlocksThreeEntries());
  // Sets the outer two bytes of the four-byte offset, making it at least 0xFF0000FF, almost 4 GiB.
  farTable[16] = 0xFF;
  farTable[19] = 0xFF;
  EXPECT_EQ(Read(farTable, index), PackIndexError::kEntryTable);
}

}  // namespace
