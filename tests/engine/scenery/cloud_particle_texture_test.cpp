// The cloud pieces: the grid cut, the "TC1G" reader with its refusals (another version before
// any allocation, a count beyond the stream, a short table, a texture index the file's
// texture lacks), the caller's records, the blank table and SetRecords' checks.
#include "engine/scenery/cloud_particle_texture.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/gfx/texture.h"
#include "fixtures/gfx/tc1g_file_builder.h"
#include "tests/engine/gfx/device_fixture.h"

namespace {

using obgl::CCloudParticleTexture;
using obgl::S_CLOUD_PIECE_RECORD;

// Piece tables are allocated from pieces_, apart from the device's heap_, so the tests can tell a
// table left behind from a texture or context left behind.
class CloudPieceTest : public obgl::testing::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
    // The baseline is taken after the device reset, so that blocks the device keeps from then on
    // are not counted against the test.
    blocks_ = heap_.GetAllocatedBlockCount();
  }
  void TearDown() override {
    EXPECT_EQ(pieces_.GetAllocatedBlockCount(), 0);
    EXPECT_EQ(heap_.GetAllocatedBlockCount(), blocks_);
    DeviceTest::TearDown();
  }
  // The bytes live in a member because the stream is opened on them; each call replaces the
  // previous file. The checks are EXPECT ones, as ASSERT cannot be used in a function that returns
  // a value.
  CCloudParticleTexture* Read(const fixtures::CloudPieceFileContent& content) {
    bytes_ = fixtures::BuildCloudPieceFile(content);
    obgl::CByteArrayInputStream stream;
    EXPECT_TRUE(stream.Open(bytes_.data(), 0, static_cast<std::uint32_t>(bytes_.size())));
    return CCloudParticleTexture::CreateFromFile(stream, device_, &pieces_);
  }
  // Flattens a record into u0, v0, u1, v1, so that a whole rectangle can be compared in one
  // expectation.
  static std::vector<float> Rect(const CCloudParticleTexture& t, std::uint32_t i) {
    float a[2], b[2];
    EXPECT_TRUE(t.GetRecord(i, a, b));
    return {a[0], a[1], b[0], b[1]};
  }

  fixtures::HeapAllocator pieces_;
  std::vector<std::uint8_t> bytes_;
  int blocks_ = 0;
};

TEST_F(CloudPieceTest, AGridIsCutTextureByTextureRowByRow) {
  obgl::CDX9TexContext* one = device_->CreateTexContext(1, 1, 0);
  ASSERT_NE(one, nullptr);
  CCloudParticleTexture* grid = CCloudParticleTexture::CreateGrid(one, 2, 2, &pieces_);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->GetRefCount(), 1);
  // The grid holds its own reference to the context beside the caller's, and gives it back when it
  // is released.
  EXPECT_EQ(one->GetRefCount(), 2);
  ASSERT_EQ(grid->GetRecordCount(), 4u);
  const std::vector<std::vector<float>> expected = {
      {0, 0, 0.5f, 0.5f}, {0.5f, 0, 1, 0.5f}, {0, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 1, 1}};
  for (std::uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Rect(*grid, i), expected[i]) << i;
    EXPECT_EQ(grid->Record(i)->textureIndex, 0);
  }
  float a[2], b[2];
  EXPECT_FALSE(grid->GetRecord(4, a, b));
  EXPECT_EQ(grid->Release(), 0);
  EXPECT_EQ(one->GetRefCount(), 1);

  obgl::CDX9TexContext* two = device_->CreateTexContext(2, 2, 0);
  ASSERT_NE(two, nullptr);
  // Three columns by one row over two texture slots make 3 x 1 x 2 = 6 records, with records 0 to
  // 2 on texture 0 and 3 to 5 on texture 1.
  grid = CCloudParticleTexture::CreateGrid(two, 3, 1, &pieces_);
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->GetRecordCount(), 6u);
  EXPECT_EQ(grid->Record(2)->textureIndex, 0);
  EXPECT_EQ(grid->Record(3)->textureIndex, 1);
  // Record 4 is the second column on the second texture, so its left edge is at one third: the
  // columns start again with each texture.
  EXPECT_FLOAT_EQ(grid->Record(4)->u0, 1.0f / 3.0f);
  grid->Release();
  EXPECT_EQ(CCloudParticleTexture::CreateGrid(nullptr, 2, 2, &pieces_), nullptr);
  EXPECT_EQ(CCloudParticleTexture::CreateGrid(two, 0, 2, &pieces_), nullptr);
  EXPECT_EQ(CCloudParticleTexture::CreateGrid(two, 2, 0, &pieces_), nullptr);
  // Back to the caller's single reference, which shows that the refused creations above kept none
  // either.
  EXPECT_EQ(two->GetRefCount(), 1);
  one->Release();
  two->Release();
}

TEST_F(CloudPieceTest, AFileGivesItsRecordsAndTheTextureBehindThem) {
  fixtures::CloudPieceFileContent content = fixtures::CloudPieceGridFile();
  // Four different edges that no grid cut would give, so swapped coordinates or a computed grid
  // would show. All are exact binary fractions, which allows comparing them for equality.
  content.pieces[3] = {0.25f, 0.125f, 0.75f, 0.875f, 0};
  CCloudParticleTexture* file = Read(content);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(file->GetRecordCount(), 4u);
  EXPECT_EQ(Rect(*file, 1), (std::vector<float>{0.5f, 0, 1, 0.5f}));
  EXPECT_EQ(Rect(*file, 3), (std::vector<float>{0.25f, 0.125f, 0.75f, 0.875f}));
  ASSERT_NE(file->GetTexture(), nullptr);
  EXPECT_EQ(file->GetTexture()->Count(), 1u);
  ASSERT_NE(file->GetTexture()->Record(0), nullptr);
  EXPECT_NE(file->GetTexture()->Record(0)->texture, nullptr);
  file->Release();

  content.pieces.clear();  // N = 0: an empty table, the texture still read
  file = Read(content);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetRecordCount(), 0u);
  EXPECT_NE(file->GetTexture(), nullptr);
  file->Release();
}

TEST_F(CloudPieceTest, BadFilesAreRefusedAndLeaveNothing) {
  struct Case {
    const char* what;
    fixtures::CloudPieceFileContent content;
    bool allocates;  // whether the refusal may come after the table was allocated
  };
  std::vector<Case> cases;
  // Starts from a valid grid file and applies a single change, so each case can be refused only
  // for the fault it names.
  const auto with = [](auto change) {
    fixtures::CloudPieceFileContent c = fixtures::CloudPieceGridFile();
    change(c);
    return c;
  };
  cases.push_back({"version 0001",
                   with([](fixtures::CloudPieceFileContent& c) { c.version = "0001"; }), false});
  cases.push_back(
      {"magic", with([](fixtures::CloudPieceFileContent& c) { c.magic = "TC2G"; }), false});
  cases.push_back({"a count beyond the stream",
                   with([](fixtures::CloudPieceFileContent& c) { c.countOverride = 0x0800'0000; }),
                   false});
  // Multiplying this count by a record size of several bytes does not fit in 32 bits. The refusal
  // must still come before any allocation, not after a request for a small wrapped size.
  cases.push_back({"the largest count",
                   with([](fixtures::CloudPieceFileContent& c) { c.countOverride = 0xFFFF'FFFF; }),
                   false});
  // The table itself is sound, so it may already be allocated when the texture turns out to be
  // absent; the block count below checks that it is freed again.
  cases.push_back({"no texture",
                   with([](fixtures::CloudPieceFileContent& c) { c.writeTexture = false; }), true});
  // The grid file's texture has one slot, so 0 is the only index allowed and 1 is the first one
  // past the end.
  cases.push_back({"a texture index past the texture",
                   with([](fixtures::CloudPieceFileContent& c) { c.pieces[2].texture = 1; }),
                   true});
  cases.push_back({"a negative texture index",
                   with([](fixtures::CloudPieceFileContent& c) { c.pieces[0].texture = -1; }),
                   true});
  for (const Case& c : cases) {
    // The largest request is a running maximum. Without this reset a case that allocates would
    // spoil the check for the ones after it.
    pieces_.ResetLargestRequest();
    EXPECT_EQ(Read(c.content), nullptr) << c.what;
    EXPECT_EQ(pieces_.GetAllocatedBlockCount(), 0) << c.what;
    if (!c.allocates) EXPECT_EQ(pieces_.LargestRequest(), 0u) << c.what;
  }
  // A header cut short.
  bytes_ = fixtures::BuildCloudPieceFile(fixtures::CloudPieceGridFile());
  obgl::CByteArrayInputStream stream;
  // The bytes are those of a good file, but the stream is told that it ends after 15 of them,
  // inside the header.
  ASSERT_TRUE(stream.Open(bytes_.data(), 0, 15));
  EXPECT_EQ(CCloudParticleTexture::CreateFromFile(stream, device_, &pieces_), nullptr);
  // A table cut short: the count fits the header's claim only with the texture's bytes.
  fixtures::CloudPieceFileContent shortTable = fixtures::CloudPieceGridFile();
  // The file claims five records but holds four, and with no texture bytes behind the table the
  // fifth cannot be read from them.
  shortTable.writeTexture = false;
  shortTable.countOverride = 5;
  EXPECT_EQ(Read(shortTable), nullptr);
}

TEST_F(CloudPieceTest, CallerRecordsAreCopiedAndCheckedAgainstTheContext) {
  obgl::CDX9TexContext* two = device_->CreateTexContext(2, 2, 0);
  ASSERT_NE(two, nullptr);
  // The records keep their defaults except for one field each, so the checks after creation show
  // that each record was copied to its own place.
  S_CLOUD_PIECE_RECORD records[2];
  records[0].u1 = 0.5f;
  records[1].textureIndex = 1;
  CCloudParticleTexture* given =
      CCloudParticleTexture::CreateWithRecords(two, 2, records, &pieces_);
  ASSERT_NE(given, nullptr);
  EXPECT_EQ(given->Record(0)->u1, 0.5f);
  EXPECT_EQ(given->Record(1)->textureIndex, 1);
  EXPECT_EQ(two->GetRefCount(), 2);

  // SetRecords: the first slot takes the record, the table is replaced within its room.
  obgl::S_DX9_GD_TEX_RECORD slot;
  S_CLOUD_PIECE_RECORD one;
  one.v1 = 0.25f;
  EXPECT_TRUE(given->SetRecords(&slot, 1, &one));
  EXPECT_EQ(given->GetRecordCount(), 1u);
  EXPECT_EQ(given->Record(0)->v1, 0.25f);
  // The context now points at the caller's slot and not at a copy, so slot must stay alive for as
  // long as the context may use it.
  EXPECT_EQ(two->Record(0), &slot);
  S_CLOUD_PIECE_RECORD three[3];
  // The room is that of creation, two records, although the table currently holds only one.
  EXPECT_FALSE(given->SetRecords(&slot, 3, three));  // no room for three
  EXPECT_FALSE(given->SetRecords(&slot, 1, nullptr));
  // A count and a record pointer must agree: a count without records and records without a count
  // are both refused, while zero with null empties the table. CreateWithRecords keeps the same
  // rule below.
  EXPECT_FALSE(given->SetRecords(&slot, 0, &one));
  one.textureIndex = 2;
  EXPECT_FALSE(given->SetRecords(&slot, 1, &one));
  // The refused calls above left the earlier table as it was.
  EXPECT_EQ(given->GetRecordCount(), 1u);
  EXPECT_TRUE(given->SetRecords(&slot, 0, nullptr));
  EXPECT_EQ(given->GetRecordCount(), 0u);
  given->Release();

  EXPECT_EQ(CCloudParticleTexture::CreateWithRecords(nullptr, 2, records, &pieces_), nullptr);
  EXPECT_EQ(CCloudParticleTexture::CreateWithRecords(two, 2, nullptr, &pieces_), nullptr);
  EXPECT_EQ(CCloudParticleTexture::CreateWithRecords(two, 0, records, &pieces_), nullptr);
  // The context has two slots, so index 2 is the first one out of range, and one bad record is
  // enough to refuse the whole table.
  records[1].textureIndex = 2;
  EXPECT_EQ(CCloudParticleTexture::CreateWithRecords(two, 2, records, &pieces_), nullptr);
  CCloudParticleTexture* empty =
      CCloudParticleTexture::CreateWithRecords(two, 0, nullptr, &pieces_);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetRecordCount(), 0u);
  empty->Release();
  EXPECT_EQ(two->GetRefCount(), 1);
  two->Release();
}

TEST_F(CloudPieceTest, ABlankTableIsZeroedOnAnEmptyContextOfOneSlot) {
  CCloudParticleTexture* blank = CCloudParticleTexture::CreateBlank(device_, 3, &pieces_);
  ASSERT_NE(blank, nullptr);
  ASSERT_EQ(blank->GetRecordCount(), 3u);
  EXPECT_EQ(Rect(*blank, 2), (std::vector<float>{0, 0, 0, 0}));
  ASSERT_NE(blank->GetTexture(), nullptr);
  EXPECT_EQ(blank->GetTexture()->Count(), 1u);
  S_CLOUD_PIECE_RECORD two[2];
  // A null slot record is accepted here, and two records fit in the room of three that the blank
  // table was created with.
  EXPECT_TRUE(blank->SetRecords(nullptr, 2, two));
  blank->Release();
  EXPECT_EQ(CCloudParticleTexture::CreateBlank(nullptr, 3, &pieces_), nullptr);
}

}  // namespace
