// The simulation's scene-request seam without a scene manager: the headless recorder.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/save/archive.h"
#include "game/world/sim_presentation.h"

namespace {

// Exercises the recorder that stands in for a scene manager: its log of requests, the process-wide
// seam that hands it out, and the scene section it writes to a save. Each transfer here uses a
// fresh recorder over a fixed buffer. A save trims the vector to the archive's position, so what
// remains is exactly what was written and can be fed straight to a load.
bool TransferHeadlessSection(int32_t mode, std::vector<uint8_t>& bytes) {
  CRecordingSceneRequests recorder;
  CArchive archive;
  archive.OpenFixedBuffer(bytes.data(), int32_t(bytes.size()), mode, false);
  const bool ok = recorder.SerializeSceneSection(archive);
  if (mode == CArchive::kModeSave) bytes.resize(size_t(archive.GetPosition()));
  return ok;
}

TEST(HeadlessSceneRequests, RecordsPushPopAndChangeWithTheirArguments) {
  CRecordingSceneRequests recorder;
  const uint8_t flags[] = {1, 0};
  recorder.PushScene(16, flags);
  recorder.PopScene();
  const uint8_t clan[] = {7};
  recorder.ChangeScene(19, clan);
  ASSERT_EQ(recorder.requests.size(), 3u);
  EXPECT_EQ(recorder.requests[0].kind, CRecordingSceneRequests::Kind::Push);
  EXPECT_EQ(recorder.requests[0].type, 16);
  EXPECT_EQ(recorder.requests[0].arguments, (std::vector<uint8_t>{1, 0}));
  EXPECT_EQ(recorder.requests[1].kind, CRecordingSceneRequests::Kind::Pop);
  EXPECT_EQ(recorder.requests[1].type, -1);
  EXPECT_EQ(recorder.requests[2].kind, CRecordingSceneRequests::Kind::Change);
  EXPECT_EQ(recorder.requests[2].arguments, (std::vector<uint8_t>{7}));
}

TEST(HeadlessSceneRequests, TheSeamAnswersWithTheRecorderUntilOneIsInstalled) {
  EXPECT_EQ(&GetSimSceneRequests(), &GetHeadlessSceneRequests());
  CRecordingSceneRequests installed;
  // Null comes back because nothing was installed yet, although the getter already answered with
  // the headless recorder. The local recorder has to be taken out again before the test returns,
  // or the seam would keep a pointer to a dead object.
  ISimSceneRequests* previous = SetSimSceneRequests(&installed);
  EXPECT_EQ(previous, nullptr);
  GetSimSceneRequests().PopScene();
  EXPECT_EQ(installed.requests.size(), 1u);
  EXPECT_EQ(SetSimSceneRequests(nullptr), &installed);
  EXPECT_EQ(&GetSimSceneRequests(), &GetHeadlessSceneRequests());
}

TEST(HeadlessSceneRequests, TheSectionIsEmptyAndOnlyAnEmptyOneReadsBack) {
  // The non-zero fill shows that the eight zeros are written by the save and not left over from
  // the buffer.
  std::vector<uint8_t> bytes(16, 0xEE);
  ASSERT_TRUE(TransferHeadlessSection(CArchive::kModeSave, bytes));
  EXPECT_EQ(bytes, std::vector<uint8_t>(8, 0));
  EXPECT_TRUE(TransferHeadlessSection(CArchive::kModeLoad, bytes));
  // One non-zero byte in either half of the section is enough to refuse the load.
  for (size_t offset : {size_t(0), size_t(4)}) {
    std::vector<uint8_t> filled = bytes;
    filled[offset] = 1;
    EXPECT_FALSE(TransferHeadlessSection(CArchive::kModeLoad, filled)) << offset;
  }
  // Six bytes end inside the second half, so a truncated section fails as well.
  std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 6);
  EXPECT_FALSE(TransferHeadlessSection(CArchive::kModeLoad, cut));
}

}  // namespace
