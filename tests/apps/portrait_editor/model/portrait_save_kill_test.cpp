// Saves of the portrait store stopped by SIGKILL: a child process saves a new version of
// eight faces over the old one and is killed, at chosen steps of the journal's and the
// management file's writes and at times spread over a whole save; the next start then finds
// every record of the store whole and of one version, old or new, with management entries
// that agree.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "apps/portrait_editor/model/portrait_store.h"
#include "apps/tool_common/dib.h"
#include "apps/tool_common/error_log.h"
#include "fixtures/apps/tool_user_folder.h"
#include "fixtures/dlc/kao_slot_file_builder.h"
#include "platform/fs/atomic_write.h"
#include "platform/toolui/services.h"

namespace facetool {
namespace {

namespace kf = kao_format;
using Clock = std::chrono::steady_clock;

// Faces in two file numbers; version v's pictures are the tone 10 + v in every size, and
// only the even versions have an LL picture.
constexpr std::int32_t kKillFaces[] = {0, 1, 2, 150, 299, 300, 301, 599};

std::array<CDIB, kf::kSizes> VersionPictures(std::int32_t version) {
  std::array<CDIB, kf::kSizes> pictures;
  for (std::int32_t size = 0; size < kf::kSizes; ++size) {
    const kf::Band& band = kf::kBands[std::size_t(size)];
    CDIB& picture = pictures[std::size_t(size)];
    EXPECT_TRUE(
        picture.Create(band.shownWidth, band.shownHeight, h07tool::RowOrder::TopDown, nullptr, 32));
    const bool shown = size != 0 || version % 2 == 0;
    picture.Fill(shown ? 0xFF000000u | std::uint32_t(10 + version) : 0);
  }
  return pictures;
}

// The version a record's pixels all hold (its shown region the tone, the rest zero), or -1 for
// a record that holds a mixture.
std::int32_t RecordVersion(const std::filesystem::path& slot, std::int32_t size,
                           std::int32_t record) {
  const kf::Band& band = kf::kBands[std::size_t(size)];
  std::vector<std::uint8_t> pixels(kf::PixelBytes(band));
  std::FILE* file = std::fopen(slot.c_str(), "rb");
  if (file == nullptr) return -1;
  fseeko(file, off_t(kf::RecordOffset(band, record) + kf::kRecordPixelsOffset), SEEK_SET);
  const std::size_t read = std::fread(pixels.data(), 1, pixels.size(), file);
  std::fclose(file);
  if (read != pixels.size()) return -1;
  // The LL picture of an odd version is empty: the red byte of the first pixel tells.
  const std::uint8_t tone = pixels[2];
  for (std::int32_t y = 0; y < band.storageHeight; ++y)
    for (std::int32_t x = 0; x < band.storageWidth; ++x) {
      const std::uint8_t* p = &pixels[(std::size_t(y) * band.storageWidth + x) * 4];
      const bool shown = x < band.shownWidth && y < band.shownHeight;
      const std::uint8_t red = shown ? tone : 0, alpha = shown && tone != 0 ? 0xFF : 0;
      if (p[0] != 0 || p[1] != 0 || p[2] != red || p[3] != alpha) return -1;
    }
  return tone == 0 ? -2 : tone - 10;  // -2: an empty LL picture (an odd version's)
}

class PortraitSaveKill : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::toolui::GetHeadlessServices().Reset();
    StartPortraitStore(store_);
  }
  void TearDown() override { plat::toolui::GetHeadlessServices().Reset(); }

  std::filesystem::path Slot(std::int32_t size, std::int32_t face) const {
    return fixtures::KaoSlotFilePath(user_.GameUserFolder(true).string(),
                                     kf::kBands[std::size_t(size)], kf::FileNumberOf(face));
  }
  // The version's edits of every face in the temporary file, as the main view makes them.
  void EditVersion(std::int32_t version) {
    const auto pictures = VersionPictures(version);
    const std::array<const CDIB*, kf::kSizes> pointers = {&pictures[0], &pictures[1], &pictures[2],
                                                          &pictures[3], &pictures[4]};
    for (const std::int32_t face : kKillFaces) {
      ASSERT_TRUE(WriteTempFace(pointers, store_, face));
      store_.entries[std::size_t(face)] = ManageEntry{1, std::uint8_t(version % 2 == 0), {0, 0}};
    }
  }
  // Saves in a child process, which tells the pipe when the save begins and is killed `after`
  // it, or at a step of an atomic write (SIGKILL raised by the writer's observer) when `step`
  // names one; the time from the save's start to the child's end.
  Clock::duration SaveInChild(Clock::duration after, const std::string& stepTarget = {},
                              plat::fs::AtomicWriteStep step = plat::fs::AtomicWriteStep::Renamed) {
    int started[2];
    EXPECT_EQ(pipe(started), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(started[0]);
      if (!stepTarget.empty())
        plat::fs::SetAtomicWriteObserver(
            [stepTarget, step](plat::fs::AtomicWriteStep now, const std::string& target) {
              if (now == step && target.find(stepTarget) != std::string::npos) raise(SIGKILL);
            });
      (void)!write(started[1], "s", 1);
      const bool saved = SaveTempToSlotFiles(store_, nullptr) && DeleteTempFile(store_);
      _exit(saved ? 0 : 1);
    }
    close(started[1]);
    char go = 0;
    EXPECT_EQ(read(started[0], &go, 1), 1);
    const Clock::time_point begun = Clock::now();
    close(started[0]);
    if (after != Clock::duration::max()) {
      std::this_thread::sleep_for(after);
      kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return Clock::now() - begun;
  }
  // The next start's recovery, then the version every record of every face holds; -1 for a
  // record of a mixture or of another version, and a failure for entries that disagree.
  std::int32_t StoreVersionAfterRestart(std::int32_t oldVersion, std::int32_t newVersion,
                                        bool* replayed) {
    *replayed = std::filesystem::exists(user_.PortraitFolder(false) / "SaveJournal.h07");
    // As the editor's load does.
    StartPortraitStore(store_);
    EXPECT_TRUE(RecoverPortraitStore(store_, nullptr));
    ReadManageData(&store_.entries);
    TakeEditedEntries(store_);
    std::int32_t found = -1;
    for (const std::int32_t face : kKillFaces) {
      for (std::int32_t size = 0; size < kf::kSizes; ++size) {
        std::int32_t version = RecordVersion(Slot(size, face), size, kf::RecordOf(face));
        // Of two versions in a row, the odd one has the empty LL picture.
        if (version == -2) version = oldVersion % 2 == 1 ? oldVersion : newVersion;
        if (version != oldVersion && version != newVersion) return -1;
        if (found == -1) found = version;
        if (version != found) return -1;
      }
      ManageEntry entry;
      EXPECT_TRUE(ReadManageEntry(&entry, face));
      EXPECT_EQ(entry, (ManageEntry{1, std::uint8_t(found % 2 == 0), {0, 0}})) << face;
    }
    // The old version keeps the new one's edits unsaved; the new one has none left.
    EXPECT_EQ(store_.editCount, found == oldVersion ? std::int32_t(std::size(kKillFaces)) : 0);
    return found;
  }

  fixtures::ToolUserFolder user_;
  h07tool::CH07Error2 log_{h07tool::ErrorLogKind::PortraitEditor};
  PortraitStore store_;
};

TEST_F(PortraitSaveKill, AKillAtAnyStepOfASaveLeavesEveryRecordOldOrNew) {
  // Version 0 saved whole.
  EditVersion(0);
  ASSERT_TRUE(SaveTempToSlotFiles(store_, nullptr));
  ASSERT_TRUE(DeleteTempFile(store_));
  std::int32_t version = 0;
  // Killed at the steps of the writes that frame the records' copy.
  const struct {
    const char* target;
    plat::fs::AtomicWriteStep step;
    bool saved;  // the new version after the restart
  } steps[] = {
      {"SaveJournal", plat::fs::AtomicWriteStep::DataSynced, false},
      {"SaveJournal", plat::fs::AtomicWriteStep::Renamed, true},
      {"ManageData", plat::fs::AtomicWriteStep::DataSynced, true},
      {"ManageData", plat::fs::AtomicWriteStep::Renamed, true},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.target) + " " + std::to_string(int(s.step)));
    if (store_.editCount == 0) EditVersion(version + 1);
    SaveInChild(Clock::duration::max(), s.target, s.step);
    bool replayed = false;
    const std::int32_t now = StoreVersionAfterRestart(version, version + 1, &replayed);
    EXPECT_EQ(now, s.saved ? version + 1 : version);
    EXPECT_EQ(replayed, s.saved);
    if (now >= 0) version = now;
  }

  // Killed at times spread over a save that runs to its end. The times are fractions of a
  // save measured just before; on a loaded machine a round of kills may all land before or
  // after the records' copies, so a round is played again (a save measured anew) until one
  // kill has landed while the records were being written, at most a few rounds.
  constexpr int kKills = 6;
  constexpr int kRounds = 4;
  int duringCopies = 0;
  for (int round = 0; round < kRounds && duringCopies == 0; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    if (store_.editCount == 0) EditVersion(version + 1);
    const Clock::duration whole = SaveInChild(Clock::duration::max());
    bool replayed = false;
    ASSERT_EQ(StoreVersionAfterRestart(version, version + 1, &replayed), version + 1);
    version += 1;
    for (int k = 0; k < kKills; ++k) {
      SCOPED_TRACE(k);
      EditVersion(version + 1);
      SaveInChild(whole * (2 * k + 1) / (2 * kKills));
      const std::int32_t now = StoreVersionAfterRestart(version, version + 1, &replayed);
      ASSERT_GE(now, 0) << "a record holds a mixture, or the records two versions";
      duringCopies += replayed ? 1 : 0;
      version = now;
    }
  }
  // A kill landed while the records were being written, and the journal finished them.
  EXPECT_GE(duringCopies, 1);
}

}  // namespace
}  // namespace facetool
