// Face files: the head and the pack index are checked against the file's name and length
// before anything is read from them.
#include "game/resource/dlc_face_file.h"

#include <functional>
#include <string>

#include "fixtures/dlc/dlc_content_builder.h"
#include "game/resource/dlc_file.h"
#include "platform/little_endian.h"
#include "tests/game/resource/dlc_test_support.h"

namespace {

using dlc::FaceFileError;

// Offsets in a face file as the builder lays it out (pack at 16).
constexpr size_t kFaceTestPack = 16;
// The pack header fields used here are 32-bit little-endian values: block count at byte 20 of the
// file, block table offset at 24, entry count at 28, entry table offset at 32.
constexpr size_t kFaceTestBlocks = kFaceTestPack + 4;
constexpr size_t kFaceTestBlockTable = kFaceTestPack + 8;
constexpr size_t kFaceTestEntries = kFaceTestPack + 12;
constexpr size_t kFaceTestEntryTable = kFaceTestPack + 16;
constexpr size_t kFaceTestBlockRecord = kFaceTestPack + 32;  // where the builder puts it
constexpr size_t kFaceTestEntryRecords = kFaceTestPack + 40;

class DlcFaceFileTest : public ::testing::Test {
 protected:
  // The builder does not check the owner, so tests can also make faces with owners the game
  // refuses, such as -2.
  static fixtures::DlcBytes Face(int32_t faceId, int32_t owner) {
    return fixtures::BuildDlcFaceFile(
        faceId, owner, fixtures::BuildDlcFacePack(fixtures::BuildDlcFaceTextureSet(4)));
  }

  // Writes plain as the content file of faceId and checks it.
  FaceFileError Check(int32_t faceId, const fixtures::DlcBytes& plain,
                      dlc::FaceFileHead* head = nullptr) {
    // faceId chooses the file name and the key, while plain may carry another id in its head.
    // EXPECT is used because the ASSERT macros return without a value, which this function cannot
    // do.
    EXPECT_TRUE(
        fixtures::WriteDlcContentFile(folder_.Path(), dlc::ContentKind::kFace, faceId, plain));
    DLCFile file;
    EXPECT_TRUE(
        file.OpenToRead(dlc::ContentFilePath(folder_.Path(), dlc::ContentKind::kFace, faceId),
                        dlc::ContentKey(dlc::ContentKind::kFace, faceId), 0));
    dlc::FaceFileHead local;
    return dlc::CheckFaceFile(file, faceId, head != nullptr ? *head : local);
  }

  DlcTestFolder folder_;
};

// The cases take the edges of what is allowed: 7100 and 7499 are the first and last faces, 0 and
// 3621 the lowest and highest officers, and -1 stands for no owner, which faces 7360 to 7399 may
// not have.
TEST_F(DlcFaceFileTest, WellFormedFacesAreAcceptedWithTheirOwner) {
  struct Case {
    int32_t faceId;
    int32_t owner;
  };
  for (const Case c : {Case{7120, 42}, Case{7100, -1}, Case{7360, 0}, Case{7499, 3621}}) {
    dlc::FaceFileHead head;
    EXPECT_EQ(Check(c.faceId, Face(c.faceId, c.owner), &head), FaceFileError::kNone) << c.faceId;
    EXPECT_EQ(head.faceId, c.faceId);
    EXPECT_EQ(head.owner, c.owner);
  }
}

TEST_F(DlcFaceFileTest, DamagedFacesAreRefusedForTheirFault) {
  using Damage = std::function<void(fixtures::DlcBytes&)>;
  // at and value are captured by copy because the returned lambda outlives this call.
  const auto put = [](size_t at, uint32_t value) {
    return [at, value](fixtures::DlcBytes& b) { plat::StoreLe32(b.data() + at, value); };
  };
  const auto cut = [](size_t size) { return [size](fixtures::DlcBytes& b) { b.resize(size); }; };
  struct Case {
    const char* what;
    int32_t faceId;
    int32_t owner;
    Damage damage;
    FaceFileError expected;
  };
  const fixtures::DlcBytes whole = Face(7120, 42);
  // The texture set ends the file, so cutting one byte from this length damages nothing but the
  // set.
  const size_t texturesEnd = whole.size();
  // Each case must get past the checks before the one it names. The cut at 47 is one byte under
  // the 16-byte head plus 32-byte pack header; the cut at 48 + 4 = 52 passes that check but leaves
  // half of the 8-byte block record. With offset 0xFFFFFFFF, a 32-bit sum of offset and size would
  // wrap to size - 1 and seem to fit, so the check must not rely on such a sum.
  const Case cases[] = {
      {"empty", 7120, 42, cut(0), FaceFileError::kShort},
      {"head and pack header one byte short", 7120, 42, cut(47), FaceFileError::kShort},
      {"head magic", 7120, 42, [](fixtures::DlcBytes& b) { b[0] = 'X'; },
       FaceFileError::kHeadMagic},
      {"face id of another face", 7120, 42, put(4, 7121), FaceFileError::kFaceId},
      {"owner below -1", 7120, -2, {}, FaceFileError::kOwner},
      {"owner past the last officer", 7120, 3622, {}, FaceFileError::kOwner},
      {"owned face without owner", 7360, -1, {}, FaceFileError::kOwner},
      {"owned face, last of the range", 7399, -1, {}, FaceFileError::kOwner},
      {"pack magic", 7120, 42, [](fixtures::DlcBytes& b) { b[kFaceTestPack] = 'X'; },
       FaceFileError::kPackMagic},
      {"two blocks", 7120, 42, put(kFaceTestBlocks, 2), FaceFileError::kPackShape},
      {"four entries", 7120, 42, put(kFaceTestEntries, 4), FaceFileError::kPackShape},
      {"block table past the end", 7120, 42, put(kFaceTestBlockTable, 0xFFFFFFF0u),
       FaceFileError::kBlockTable},
      {"entry table past the end", 7120, 42, put(kFaceTestEntryTable, 0xFFFFFFFFu),
       FaceFileError::kEntryTable},
      {"pack index cut inside the block table", 7120, 42, cut(kFaceTestBlockRecord + 4),
       FaceFileError::kBlockTable},
      {"pack index cut inside the entry table", 7120, 42, cut(kFaceTestEntryRecords + 59),
       FaceFileError::kEntryTable},
      {"texture set past the end", 7120, 42, cut(texturesEnd - 1), FaceFileError::kBlockData},
      {"texture set offset wraps", 7120, 42, put(kFaceTestBlockRecord, 0xFFFFFFFFu),
       FaceFileError::kBlockData},
      {"empty texture set", 7120, 42, put(kFaceTestBlockRecord + 4, 0), FaceFileError::kBlockData},
  };
  for (const Case& c : cases) {
    // The face is built anew for each case, so one case's damage does not reach the next.
    fixtures::DlcBytes bytes = Face(c.faceId, c.owner);
    // Cases whose fault is the owner have no damage function, and calling an empty std::function
    // throws.
    if (c.damage) c.damage(bytes);
    EXPECT_EQ(Check(c.faceId, bytes), c.expected) << c.what;
  }
}

// The scan reads faces with their own key: the same bytes under another face's key are
// noise, and are refused.
TEST_F(DlcFaceFileTest, AFaceScrambledWithAnotherKeyIsRefused) {
  // The head inside names 7120, matching the file name, so the key is the only thing wrong.
  ASSERT_TRUE(fixtures::WriteDlcRawFile(
      folder_.Path(), "kao_7120.h07",
      fixtures::ScrambleDlcContent(dlc::ContentKey(dlc::ContentKind::kFace, 7121),
                                   Face(7120, 42))));
  DLCFile file;
  ASSERT_TRUE(file.OpenToRead((folder_.Content() / "kao_7120.h07").string(),
                              dlc::ContentKey(dlc::ContentKind::kFace, 7120), 0));
  dlc::FaceFileHead head;
  // Scrambling keeps the length, so the file passes the length check and fails at the magic,
  // before its id or owner is considered.
  EXPECT_EQ(dlc::CheckFaceFile(file, 7120, head), FaceFileError::kHeadMagic);
}

}  // namespace
