// DLCFile and the content scrambler: keyed reads give the plain bytes from any position, a
// wrong key does not, key 0 reads plain files, and missing files do not open.
#include "game/resource/dlc_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "fixtures/dlc/dlc_content_builder.h"
#include "game/resource/dlc_content_kind.h"
#include "game/resource/dlc_scrambler.h"
#include "tests/game/resource/dlc_test_support.h"

namespace {

constexpr uint32_t kDlcFileTestKey = 0x5EED1234u;
constexpr int32_t kQuestRecordSize = 536;

std::vector<uint8_t> DlcFileTestPlain(size_t size) {
  std::vector<uint8_t> plain(size);
  uint32_t x = 12345;
  for (uint8_t& b : plain) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
  }
  return plain;
}

class DlcFileTest : public ::testing::Test {
 protected:
  // Writes plain bytes scrambled with key as DLC_ZV/name; returns the path.
  std::string WriteScrambled(const std::string& name, const std::vector<uint8_t>& plain,
                             uint32_t key) {
    EXPECT_TRUE(
        fixtures::WriteDlcRawFile(folder_.Path(), name, fixtures::ScrambleDlcContent(key, plain)));
    return (folder_.Content() / name).string();
  }

  DlcTestFolder folder_;
};

TEST(DlcScramblerTest, ScramblingInPiecesAtAnyOffsetEqualsScramblingWhole) {
  const std::vector<uint8_t> plain = DlcFileTestPlain(1000);
  std::vector<uint8_t> whole = plain;
  dlc::ScrambleDlcBytes(kDlcFileTestKey, 0, whole.data(), whole.size());
  EXPECT_NE(whole, plain);
  // Chunks that start and end inside words, a single byte, and the rest.
  for (const size_t cut : {size_t{1}, size_t{3}, size_t{5}, size_t{7}, size_t{500}, size_t{999}}) {
    std::vector<uint8_t> chunks = plain;
    dlc::ScrambleDlcBytes(kDlcFileTestKey, 0, chunks.data(), cut);
    dlc::ScrambleDlcBytes(kDlcFileTestKey, cut, chunks.data() + cut, chunks.size() - cut);
    EXPECT_EQ(chunks, whole) << "cut at " << cut;
  }
  // Applying the same key again restores the bytes; key 0 changes nothing.
  dlc::ScrambleDlcBytes(kDlcFileTestKey, 0, whole.data(), whole.size());
  EXPECT_EQ(whole, plain);
  std::vector<uint8_t> untouched = plain;
  dlc::ScrambleDlcBytes(0, 17, untouched.data(), untouched.size());
  EXPECT_EQ(untouched, plain);
}

// The scrambled bytes are a file format: content already written must read the same with
// every later build. The keystream of a key, its repeat every 4,096 bytes, and content keys.
TEST(DlcScramblerTest, TheKeystreamAndTheContentKeysStayAsWritten) {
  const std::vector<uint8_t> expected = {0xB0, 0x11, 0xBB, 0x6B, 0xDB, 0x57, 0xCA, 0x01};
  std::vector<uint8_t> stream(dlc::kKeystreamPeriod + 8, 0);
  dlc::ScrambleDlcBytes(kDlcFileTestKey, 0, stream.data(), stream.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), stream.begin()));
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), stream.begin() + 4096));
  EXPECT_EQ(dlc::ContentKey(dlc::ContentKind::kMusicInfo, 205), 0x0A7DBFBBu);
  EXPECT_EQ(dlc::ContentKey(dlc::ContentKind::kFace, 7120), 0x0B2CE072u);
  EXPECT_EQ(dlc::ContentKey(dlc::ContentKind::kScenario, 25), 0x9AD99993u);
}

TEST_F(DlcFileTest, KeyedReadsGiveThePlainBytesWholeAndAfterASeek) {
  const std::vector<uint8_t> plain = DlcFileTestPlain(100 * 1024);
  const std::string path = WriteScrambled("qi_009.h07", plain, kDlcFileTestKey);

  DLCFile file;
  ASSERT_TRUE(file.OpenToRead(path, kDlcFileTestKey, 0));
  EXPECT_EQ(file.GetSize(), static_cast<int64_t>(plain.size()));
  std::vector<uint8_t> whole(plain.size());
  EXPECT_EQ(file.Read(whole.data(), static_cast<int32_t>(whole.size())),
            static_cast<int32_t>(plain.size()));
  EXPECT_EQ(whole, plain);

  // A quest record read where the quest information table reads one.
  const int64_t at = 8 + kQuestRecordSize * 3;
  ASSERT_EQ(file.Seek(at, kSeekBegin), at);
  std::vector<uint8_t> record(kQuestRecordSize);
  ASSERT_EQ(file.Read(record.data(), kQuestRecordSize), kQuestRecordSize);
  EXPECT_TRUE(std::equal(record.begin(), record.end(), plain.begin() + at));
  file.Close();

  DLCFile wrong;
  ASSERT_TRUE(wrong.OpenToRead(path, kDlcFileTestKey + 1, 0));
  ASSERT_EQ(wrong.Seek(at, kSeekBegin), at);
  ASSERT_EQ(wrong.Read(record.data(), kQuestRecordSize), kQuestRecordSize);
  EXPECT_FALSE(std::equal(record.begin(), record.end(), plain.begin() + at));
}

TEST_F(DlcFileTest, ReadsFromEveryPositionAndOfEverySizeMatchThePlainBytes) {
  // Many keystream blocks long, so that reads start and end inside a block and cross several.
  const std::vector<uint8_t> plain = DlcFileTestPlain(600 * 1024 + 3);
  const std::string path = WriteScrambled("bgm_001.h07", plain, kDlcFileTestKey);
  DLCFile file(kDlcFileTestKey);
  ASSERT_TRUE(file.OpenToRead(path));
  struct Case {
    int64_t at;
    int32_t size;
  };
  for (const Case c : {Case{0, 1}, Case{1, 2}, Case{3, 9}, Case{4, 4}, Case{5, 300 * 1024},
                       Case{262143, 5}, Case{7, 600 * 1024 - 4}, Case{600 * 1024, 3}}) {
    ASSERT_EQ(file.Seek(c.at, kSeekBegin), c.at);
    std::vector<uint8_t> got(static_cast<size_t>(c.size));
    ASSERT_EQ(file.Read(got.data(), c.size), c.size) << c.at;
    EXPECT_TRUE(std::equal(got.begin(), got.end(), plain.begin() + c.at)) << c.at;
  }
  // Consecutive reads carry the position on; a read at the end gives what is left.
  ASSERT_EQ(file.Seek(10, kSeekBegin), 10);
  uint8_t first[6], second[6];
  ASSERT_EQ(file.Read(first, 6), 6);
  ASSERT_EQ(file.Read(second, 6), 6);
  EXPECT_EQ(std::memcmp(first, plain.data() + 10, 6), 0);
  EXPECT_EQ(std::memcmp(second, plain.data() + 16, 6), 0);
  const int64_t nearEnd = static_cast<int64_t>(plain.size()) - 2;
  ASSERT_EQ(file.Seek(-2, kSeekEnd), nearEnd);
  EXPECT_EQ(file.Read(first, 6), 2);
  EXPECT_EQ(std::memcmp(first, plain.data() + nearEnd, 2), 0);
}

TEST_F(DlcFileTest, KeyZeroReadsAPlainFileUnchanged) {
  const std::vector<uint8_t> plain = DlcFileTestPlain(4099);
  const std::string path = WriteScrambled("plain.h07", plain, 0);
  EXPECT_EQ(ReadWholeDlcFile(path, 0), plain);
  DLCFile unkeyed;
  ASSERT_TRUE(unkeyed.OpenToRead(path));
  EXPECT_EQ(unkeyed.Key(), 0u);
}

TEST_F(DlcFileTest, AMissingFileDoesNotOpenAndReadsNothing) {
  DLCFile file;
  EXPECT_FALSE(file.OpenToRead((folder_.Content() / "bu_003.h07").string(), 7, 0));
  uint8_t byte = 0;
  EXPECT_EQ(file.Read(&byte, 1), 0);
  EXPECT_EQ(file.GetSize(), -1);
}

TEST_F(DlcFileTest, ContentFilesAreNotWritten) {
  const std::string path = WriteScrambled("bu_001.h07", DlcFileTestPlain(16), kDlcFileTestKey);
  DLCFile file;
  ASSERT_TRUE(file.OpenToRead(path, kDlcFileTestKey, 0));
  const uint8_t bytes[4] = {1, 2, 3, 4};
  EXPECT_EQ(file.Write(bytes, 4), 0);
  file.Close();
  EXPECT_EQ(ReadWholeDlcFile(path, kDlcFileTestKey), DlcFileTestPlain(16));
}

// The music tables read the first 64 bytes of a track's information file.
TEST_F(DlcFileTest, AMusicInformationHeadReadsBackByteExact) {
  const std::vector<uint8_t> head = fixtures::BuildDlcMusicInfo("07", "Autumn Moon");
  ASSERT_EQ(head.size(), 64u);
  ASSERT_TRUE(
      fixtures::WriteDlcContentFile(folder_.Path(), dlc::ContentKind::kMusicInfo, 205, head));
  DLCFile file;
  ASSERT_TRUE(
      file.OpenToRead(dlc::ContentFilePath(folder_.Path(), dlc::ContentKind::kMusicInfo, 205),
                      dlc::ContentKey(dlc::ContentKind::kMusicInfo, 205), 0));
  uint8_t got[64] = {};
  ASSERT_EQ(file.Read(got, 64), 64);
  EXPECT_EQ(std::memcmp(got, head.data(), 64), 0);
  EXPECT_EQ(std::memcmp(got, "BGMT07Autumn Moon\0", 18), 0);
  // The pack number 07 that gives pack image 31407 + (535 - 530) = 31412.
  EXPECT_EQ(10 * static_cast<int8_t>(got[4]) + static_cast<int8_t>(got[5]), 535);
}

}  // namespace
