// The BRDF table: loading "BCLS" "1000" blocks with and without names, the name offsets the
// name block gives the entries, and the blocks it refuses with nothing kept.
#include "engine/shaders/model/multi_brdf_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/gfx/texture.h"
#include "fixtures/gfx/texture_file_builder.h"
#include "fixtures/shader/brdf_block_writer.h"
#include "tests/engine/gfx/device_fixture.h"

namespace obgl {
namespace {

// Makes the contents of a good block that the tests then alter before writing it out. The lookup
// texture is given as powers of two, so 3 and 0 mean 8 x 1 texels. An empty list of names leaves
// the entries unnamed.
fixtures::BrdfBlockContent Block(uint32_t entries, std::vector<std::string> names) {
  fixtures::BrdfBlockContent c;
  for (uint32_t k = 0; k < entries; ++k) c.entries.push_back(fixtures::NumberedBrdfEntry(k));
  c.names = std::move(names);
  fixtures::TextureFileContent texture;
  texture.textures = {fixtures::SolidTexture(3, 0, 0xFF804020u)};
  c.texture = fixtures::BuildTextureFile(texture);
  return c;
}

// Counts the heap's blocks around each test, so a table, texture or scratch buffer that a load
// leaves behind fails the test even when its own checks pass.
class MultiBrdfBlockTest : public testing::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
    // Taken after the device reset, so blocks the reset itself leaves on the heap belong to the
    // baseline and not to the test.
    blocks_ = heap_.GetAllocatedBlockCount();
  }
  void TearDown() override {
    // Compared before the base class tears down, while the heap and device are still as the test
    // left them. A test must therefore release its tables itself.
    EXPECT_EQ(heap_.GetAllocatedBlockCount(), blocks_);
    DeviceTest::TearDown();
  }
  // The stream ends with this call, and the bytes are often a temporary that ends with the
  // caller's statement. A returned table must therefore hold its own copy of entries and names.
  // The caller owns the one reference it gets and must release it.
  CMultiBRDFData* Load(const std::vector<uint8_t>& bytes, bool names = true) {
    CByteArrayInputStream stream;
    EXPECT_TRUE(stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size())));
    return CMultiBRDFData::Load(&stream, device_, &heap_, names);
  }
  int blocks_ = 0;
};

TEST_F(MultiBrdfBlockTest, NamesGiveTheEntriesTheirOffsetsAndLengths) {
  CMultiBRDFData* data = Load(fixtures::WriteBrdfBlock(Block(3, {"a", "bb", "ccc"})));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetRefCount(), 1);
  ASSERT_EQ(data->GetCount(), 3u);
  // The name block is "a", "bb" and "ccc", each with its terminator: bytes 0-1, 2-4 and 5-8. The
  // names therefore start at 0, 2 and 5.
  const int32_t offsets[] = {0, 2, 5};
  const char* names[] = {"a", "bb", "ccc"};
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(data->GetEntry(i)->nameOffset, offsets[i]) << i;
    EXPECT_EQ(data->GetNameLength(i), i + 1) << i;
    EXPECT_STREQ(data->GetName(i), names[i]);
    EXPECT_EQ(data->FindIndex(names[i]), static_cast<int32_t>(i));
    EXPECT_EQ(data->FindEntry(names[i]), data->GetEntry(i));
  }
  // The coefficients are read as stored.
  EXPECT_FLOAT_EQ(data->GetEntry(2)->scale[2], 5.0f);
  EXPECT_FLOAT_EQ(data->GetEntry(1)->offset[3], 1.4f);
  EXPECT_FLOAT_EQ(data->GetEntry(1)->size[0], 1.5f);
  EXPECT_FLOAT_EQ(data->GetEntry(2)->ambient[3], 1.0f);
  // Exact byte comparison only, and nothing outside the table.
  EXPECT_EQ(data->FindIndex("b"), -1);
  EXPECT_EQ(data->FindIndex("cccc"), -1);
  EXPECT_EQ(data->FindEntry("x"), nullptr);
  EXPECT_EQ(data->GetEntry(3), nullptr);
  EXPECT_EQ(data->GetName(3), nullptr);
  EXPECT_EQ(data->GetNameLength(3), 0u);
  // The lookup texture is one texture of the file's size.
  ASSERT_NE(data->GetTextureContext(), nullptr);
  ASSERT_EQ(data->GetTextureContext()->Count(), 1u);
  EXPECT_NE(data->GetTextureContext()->Record(0), nullptr);
  data->Release();
}

// A zero at byte p gives the next entry the offset p + 1, unless p is the block's last byte or no
// entry is left. In {0, 'y', 0, 'z', 0} the zero at 2 gives entry 1 the offset 3, and the zero at
// 4 is the last byte, so entry 2 keeps its stored -1. No entry is given the offset of 'y'.
TEST_F(MultiBrdfBlockTest, TheScanGivesOffsetsOnlyWhereANameFollows) {
  struct Case {
    const char* what;
    uint32_t entries;
    std::vector<uint8_t> names;
    std::vector<int32_t> offsets;  // -1: the file's value (written as -1) stays
  };
  const Case cases[] = {
      {"one entry: only entry 0 is named", 1, {'a', 0, 'b', 0}, {0}},
      {"a zero in the last place starts no entry", 3, {'a', 0, 'b', 0}, {0, 2, -1}},
      {"fewer names than entries", 4, {'a', 0, 'b', 'b', 0, 'c', 0}, {0, 2, 5, -1}},
      // The scan starts at byte 1: the zero of an empty first name starts nothing.
      {"an empty first name", 3, {0, 'y', 0, 'z', 0}, {0, 3, -1}},
  };
  for (const Case& c : cases) {
    fixtures::BrdfBlockContent content = Block(c.entries, {});
    // The raw bytes take the place of the empty list, so the case decides where every zero stands,
    // including an empty first name that starts the block.
    content.rawNames = c.names;
    CMultiBRDFData* data = Load(fixtures::WriteBrdfBlock(content));
    ASSERT_NE(data, nullptr) << c.what;
    for (uint32_t i = 0; i < c.entries; ++i)
      EXPECT_EQ(data->GetEntry(i)->nameOffset, c.offsets[i]) << c.what << " entry " << i;
    // An entry the names did not reach has no name to show.
    if (c.offsets.back() == -1) {
      EXPECT_EQ(data->GetName(c.entries - 1), nullptr) << c.what;
      EXPECT_EQ(data->GetNameLength(c.entries - 1), 0u) << c.what;
    }
    data->Release();
  }
}

// The names "a" and "b" fill four bytes, so entry 2 gets no offset from the scan and keeps the
// stored one. The lengths expected for entry 1 fit the distance to the next offset less the
// terminator: 4 - 2 - 1 = 1 at the end of the block, while 2 - 2 - 1 is negative and counts as 0.
// A next offset outside the block also gives 0.
TEST_F(MultiBrdfBlockTest, AnOffsetTheNamesDidNotReachEndsNoName) {
  struct Case {
    const char* what;
    int32_t stored;    // the last entry's offset in the file
    uint32_t length;   // the length of entry 1's name
    const char* last;  // entry 2's name
  };
  const Case cases[] = {
      {"the lowest offset", INT32_MIN, 0, nullptr},
      {"a negative offset", -7, 0, nullptr},
      {"past the name block", 1000, 0, nullptr},
      {"the end of the name block", 4, 1, nullptr},
      // Inside the block it names what it points at.
      {"the start of entry 1's name", 2, 0, "b"},
  };
  for (const Case& c : cases) {
    fixtures::BrdfBlockContent content = Block(3, {"a", "b"});
    content.entries[2].nameOffset = c.stored;
    CMultiBRDFData* data = Load(fixtures::WriteBrdfBlock(content));
    ASSERT_NE(data, nullptr) << c.what;
    EXPECT_EQ(data->GetEntry(2)->nameOffset, c.stored) << c.what;
    EXPECT_EQ(data->GetNameLength(1), c.length) << c.what;
    if (c.last) {
      EXPECT_STREQ(data->GetName(2), c.last) << c.what;
    } else {
      EXPECT_EQ(data->GetName(2), nullptr) << c.what;
      EXPECT_EQ(data->GetNameLength(2), 0u) << c.what;
    }
    data->Release();
  }
}

TEST_F(MultiBrdfBlockTest, WithoutNamesTheTextureIsStillFoundBehindTheNameBlock) {
  struct Case {
    const char* what;
    bool loadNames;
    std::vector<std::string> names;
    uint32_t gap;
  };
  const Case cases[] = {
      {"names not asked for", false, {"a", "bb"}, 0},
      {"an empty name block", true, {}, 0},
      {"names not asked for, a gap before the texture", false, {"a", "bb"}, 7},
      {"names with a gap before the texture", true, {"a", "bb"}, 5},
  };
  for (const Case& c : cases) {
    fixtures::BrdfBlockContent content = Block(2, c.names);
    // The gap moves the texture away from the end of the names, so it is found only by following
    // its stored offset, whether or not the names are read.
    content.gap = c.gap;
    CMultiBRDFData* data = Load(fixtures::WriteBrdfBlock(content), c.loadNames);
    ASSERT_NE(data, nullptr) << c.what;
    EXPECT_NE(data->GetTextureContext(), nullptr) << c.what;
    // Asking for names is not enough: an empty name block also leaves the table unnamed, and each
    // lookup by name must then fail without touching a name.
    const bool named = c.loadNames && !c.names.empty();
    EXPECT_EQ(data->HasNames(), named) << c.what;
    if (!named) {
      EXPECT_EQ(data->GetName(0), nullptr) << c.what;
      EXPECT_EQ(data->GetNameLength(0), 0u) << c.what;
      EXPECT_EQ(data->FindEntry("a"), nullptr) << c.what;
      EXPECT_EQ(data->FindIndex("a"), -1) << c.what;
    }
    data->Release();
  }
}

TEST_F(MultiBrdfBlockTest, DamagedBlocksAreRefusedWithNothingKept) {
  const fixtures::BrdfBlockContent good = Block(2, {"a", "bb"});
  // A header of 32 bytes and two entries of 96 put the names at 224. The cases below move the
  // offset to 223 and 228, and both are refused: the names must start exactly where the table
  // ends.
  const uint32_t namesOffset = 32 + 96 * 2;
  struct Case {
    const char* what;
    fixtures::BrdfBlockContent content;
    size_t cut = 0;  // bytes taken off the end
  };
  std::vector<Case> cases;
  // Copies the good block and applies one change, so a refusal can be put down to that change
  // alone.
  const auto add = [&](const char* what, auto change, size_t cut = 0) {
    Case c{what, good, cut};
    change(c.content);
    cases.push_back(std::move(c));
  };
  add("version 0001", [](auto& c) { c.version = "0001"; });
  add("another magic", [](auto& c) { c.magic = "BCLT"; });
  add("no entries", [](auto& c) { c.count = 0; });
  add("a name block before the end of the table",
      [&](auto& c) { c.namesOffset = namesOffset - 1; });
  add("a name block behind the end of the table",
      [&](auto& c) { c.namesOffset = namesOffset + 4; });
  // Without the check the skip would wrap around to four billion bytes.
  add("a texture inside the names", [&](auto& c) { c.textureOffset = namesOffset + 2; });
  add("a texture before the names", [&](auto& c) { c.textureOffset = 16; });
  // At 96 bytes an entry this is 4.8 billion bytes, more than a 32-bit size can express.
  add("more entries than the block holds", [](auto& c) { c.count = 50'000'000; });
  add("a name block larger than the block", [](auto& c) { c.namesSize = 0x7000'0000; });
  // Here the table and names are sound and the load fails at the texture, after the table has been
  // allocated, so the block count below shows whether that allocation is given back.
  add("no texture", [](auto& c) { c.texture.clear(); });
  add(
      "a cut texture", [](auto&) {}, 8);
  add(
      "a cut header",
      [](auto& c) {
        // Without entries, names and texture the 32-byte header remains, and the cut of 4 leaves
        // 28 bytes of it.
        c.entries.clear();
        c.names.clear();
        c.texture.clear();
      },
      4);
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = fixtures::WriteBrdfBlock(c.content);
    bytes.resize(bytes.size() - c.cut);
    EXPECT_EQ(Load(bytes), nullptr) << c.what;
    EXPECT_EQ(heap_.GetAllocatedBlockCount(), blocks_) << c.what;
  }
}

TEST_F(MultiBrdfBlockTest, MissingPartsAndAFailedAllocationLoadNothing) {
  const std::vector<uint8_t> bytes = fixtures::WriteBrdfBlock(Block(2, {"a", "bb"}));
  CByteArrayInputStream stream;
  ASSERT_TRUE(stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size())));
  EXPECT_EQ(CMultiBRDFData::Load(nullptr, device_, &heap_, true), nullptr);
  EXPECT_EQ(CMultiBRDFData::Load(&stream, nullptr, &heap_, true), nullptr);
  // The table's allocation, then each one the texture loader makes, fails in turn.
  for (int n = 0; n < 8; ++n) {
    // Lets n allocations succeed and fails the next one; -1 switches the failure off again before
    // anything else uses the heap.
    heap_.FailAfter(n);
    CMultiBRDFData* data = Load(bytes);
    heap_.FailAfter(-1);
    // Once n covers all the allocations a load makes, the load succeeds and larger values would
    // show nothing new.
    if (data) {
      data->Release();
      break;
    }
    EXPECT_EQ(heap_.GetAllocatedBlockCount(), blocks_) << "failing after " << n;
  }
}

TEST_F(MultiBrdfBlockTest, TheLastReferenceReleasesTheLookupTexture) {
  CMultiBRDFData* data = Load(fixtures::WriteBrdfBlock(Block(1, {"only"})));
  ASSERT_NE(data, nullptr);
  CDX9TexContext* texture = data->GetTextureContext();
  // The test's own reference keeps the texture alive after the table is gone, so its count can
  // still be read: 2 while the table holds it, 1 afterwards.
  texture->AddRef();
  data->AddRef();
  data->Release();
  EXPECT_EQ(texture->GetRefCount(), 2);
  data->Release();
  EXPECT_EQ(texture->GetRefCount(), 1);
  texture->Release();
}

}  // namespace
}  // namespace obgl
