// The editor's load and save jobs on an engine thread: what they do to the store and the
// document, the messages at their end, the refusals before they start, and the end of a job
// whose worker cannot be made.
#include "apps/portrait_editor/model/editor_jobs.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "apps/tool_common/mutex_object.h"
#include "engine/core/system.h"
#include "fixtures/apps/tool_user_folder.h"
#include "fixtures/dlc/kao_edit_files.h"
#include "fixtures/dlc/kao_slot_file_builder.h"
#include "platform/shell/shell.h"
#include "platform/toolui/services.h"

namespace facetool {
namespace {

namespace stdfs = std::filesystem;
namespace kf = kao_format;

// 9 MiB, a multiple of the 64-byte alignment requested in StartSystem, as aligned_alloc expects.
constexpr std::size_t kJobSystemBlock = std::size_t(9) << 20;
constexpr obgl::S_SYSTEM_PARAM kJobSystemParam{{0, 0, 0, 0, 0, 0}, nullptr};

// Gives each test its own user folder, store and document, and records what the jobs report
// through their callbacks. Tests create EditorJobs as a local, so it is destroyed before TearDown
// stops the engine system and before the members its callbacks write to.
class EditorJobsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::toolui::GetHeadlessServices().Reset();
    // Puts the lock files under this test's own folder. The game's mutex in the refusal test
    // depends on it: the forked child inherits the setting and so locks in the same place.
    plat::shell::SetLockFolder(user_.Root().string());
    StartPortraitStore(store_);
  }
  void TearDown() override {
    plat::toolui::GetHeadlessServices().Reset();
    plat::shell::SetLockFolder("");
    StopSystem();
  }
  // Not part of SetUp, because one test needs the engine system to be absent.
  void StartSystem() {
    block_ = static_cast<std::uint8_t*>(std::aligned_alloc(64, kJobSystemBlock));
    system_ = obgl::CDX9System::CreateInPlace(block_, kJobSystemBlock, &kJobSystemParam);
    ASSERT_NE(system_, nullptr);
  }
  void StopSystem() {
    // The system lives inside block_, so it is released before the memory is freed. Without a
    // StartSystem both pointers are null and nothing happens.
    if (system_ != nullptr) system_->Release();
    system_ = nullptr;
    std::free(block_);
    block_ = nullptr;
  }
  // Runs the posted tasks until the job has ended (a hang fails after a generous minute).
  void WaitForEnd(EditorJobs& jobs) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (jobs.Busy() && std::chrono::steady_clock::now() < limit) {
      // Yields when no task was waiting, to give the worker time to post one.
      if (plat::toolui::GetHeadlessServices().RunPostedTasks() == 0) std::this_thread::yield();
    }
    // Runs what was posted between the last round and the end of the job, so that the counters are
    // complete when the test reads them.
    plat::toolui::GetHeadlessServices().RunPostedTasks();
    EXPECT_FALSE(jobs.Busy());
  }
  // The counters add up over the fixture's life: a test that starts two jobs sees the sum of both.
  EditorJobWindows Windows() {
    EditorJobWindows windows;
    windows.openProgress = [this](const std::string& text, std::int32_t range) {
      progressText_ = text;
      range_ = range;
    };
    windows.closeProgress = [this] { ++closed_; };
    windows.stepProgress = [this] { ++steps_; };
    windows.refreshRow = [this](std::int32_t) { ++rows_; };
    windows.showCurrentFace = [this] { ++shown_; };
    windows.finished = [this](EditorJob, bool ok) { ok_ = ok; };
    return windows;
  }
  static std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const auto& box : plat::toolui::GetHeadlessServices().ShownMessageBoxes())
      texts.push_back(box.text);
    return texts;
  }

  fixtures::ToolUserFolder user_;
  PortraitStore store_;
  FaceDocument document_;
  std::uint8_t* block_ = nullptr;
  obgl::CDX9System* system_ = nullptr;
  std::string progressText_;
  std::int32_t range_ = 0;
  int closed_ = 0, steps_ = 0, rows_ = 0, shown_ = 0;
  bool ok_ = false;
};

TEST_F(EditorJobsTest, TheLoadReadsNamesConfirmsTheStoreKeepsEarlierEditsAndRefreshesEveryRow) {
  StartSystem();
  const std::string folder = user_.GameUserFolder(true).string();
  // One file per size, all in slot 0 and all with face 3, so the set is complete and the load has
  // nothing to complain about.
  for (std::int32_t size = 0; size < kf::kSizes; ++size)
    ASSERT_TRUE(
        fixtures::WriteKaoSlotFile(folder, kf::kBands[std::size_t(size)], 0,
                                   std::vector<fixtures::KaoSlotPicture>{{3, 1, 0xFF0000FFu, {}}}));
  ASSERT_TRUE(fixtures::WriteKaoNameFile(folder, {"a", "b"}));
  // An earlier run's unsaved edit of face 9: pictures in every size but LL.
  ASSERT_TRUE(fixtures::WriteKaoTempFile(folder, {{9, {0, 7, 7, 7, 7}}}));
  EditorJobs jobs(document_, store_, Windows());
  ASSERT_TRUE(jobs.Start(EditorJob::Load));
  EXPECT_EQ(progressText_, "Confirming data. Please wait.");
  EXPECT_EQ(range_, 660);
  WaitForEnd(jobs);
  EXPECT_TRUE(ok_);
  EXPECT_EQ(document_.names[1], "b");
  // Face 3 has a picture in every size and gets 1 in both fields. Face 9 below, whose edit lacks
  // LL, gets 0 in the second.
  EXPECT_EQ(store_.entries[3], (ManageEntry{1, 1, {0, 0}}));
  // The edit is kept, listed, and in use as its pictures say.
  EXPECT_TRUE(stdfs::exists(user_.PortraitFolder(false) / "TempFile.h07"));
  EXPECT_EQ(store_.editCount, 1);
  EXPECT_EQ(FindEditedFace(store_, 9), 0);
  EXPECT_EQ(store_.entries[9], (ManageEntry{1, 0, {0, 0}}));
  EXPECT_EQ(rows_, kf::kFaces);
  // 360 steps against a range of 660: the job may end before the progress range is used up.
  EXPECT_EQ(steps_, 60 + 300);
  EXPECT_EQ(closed_, 1);
  EXPECT_EQ(shown_, 1);
  EXPECT_TRUE(Messages().empty());

  // A reload throws it away.
  ASSERT_TRUE(jobs.Start(EditorJob::Reload));
  WaitForEnd(jobs);
  EXPECT_FALSE(stdfs::exists(user_.PortraitFolder(false) / "TempFile.h07"));
  EXPECT_EQ(store_.editCount, 0);
  EXPECT_EQ(store_.entries[9], ManageEntry{});
}

TEST_F(EditorJobsTest, TheLoadTellsWhatTheStoreFoundInOneBox) {
  StartSystem();
  const std::string folder = user_.GameUserFolder(true).string();
  // Stops one size short, so slot 2 exists in part. That is what brings the notice; the slots with
  // no file at all bring none.
  for (std::int32_t size = 0; size < kf::kSizes - 1; ++size)
    ASSERT_TRUE(fixtures::WriteKaoSlotFile(folder, kf::kBands[std::size_t(size)], 2, {}));
  // An edit a stop cut off in the middle of its block.
  ASSERT_TRUE(fixtures::WriteKaoTempFile(folder, {{41, {1, 1, 1, 1, 1}}}, 1000));
  EditorJobs jobs(document_, store_, Windows());
  ASSERT_TRUE(jobs.Start(EditorJob::Load));
  WaitForEnd(jobs);
  const std::vector<std::string> boxes = Messages();
  ASSERT_EQ(boxes.size(), 1u);
  // The message counts faces from 1: index 41 is shown as 0042.
  EXPECT_NE(boxes[0].find("The edit of face 0042 was cut off"), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[0].find("EDIT_KAO_SS_2.h07 is missing"), std::string::npos) << boxes[0];
  // Once shown, the notices are cleared from the store, so they cannot appear again.
  EXPECT_TRUE(store_.notices.empty());
}

TEST_F(EditorJobsTest, ASaveCopiesTheEditsAndSaysSo) {
  StartSystem();
  EditorJobs jobs(document_, store_, Windows());
  EXPECT_FALSE(jobs.Start(EditorJob::Save));  // nothing to save: nothing shown
  EXPECT_TRUE(Messages().empty());
  ASSERT_TRUE(
      fixtures::WriteKaoTempFile(user_.GameUserFolder(true).string(), {{5, {1, 1, 1, 1, 1}}}));
  // Sets by hand the state that a load would leave after finding the edit of face 5, to match the
  // temporary file written above.
  store_.editList[0] = 5;
  store_.editCount = 1;
  store_.entries[5] = ManageEntry{1, 1, {0, 0}};
  document_.names[5] = "Hana";
  document_.MarkChanged(5);
  ASSERT_TRUE(jobs.Start(EditorJob::Save));
  EXPECT_EQ(range_, 4 + 301);
  WaitForEnd(jobs);
  EXPECT_TRUE(ok_);
  EXPECT_EQ(Messages(), std::vector<std::string>{kSavedText});
  EXPECT_EQ(store_.editCount, 0);
  EXPECT_EQ(document_.modified, 0);
  EXPECT_EQ(steps_, 5);
  EXPECT_FALSE(stdfs::exists(user_.PortraitFolder(false) / "TempFile.h07"));
}

TEST_F(EditorJobsTest, ASaveWhileTheGameRunsIsRefusedAndKeepsTheEdits) {
  StartSystem();
  document_.MarkChanged(2);
  // Two pipes order the processes: ready says that the child holds the mutex, release tells it to
  // let go. Without them Start could run before the lock is taken or after it is gone.
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  // A separate process stands in for the running game. It gets a copy of this one's memory,
  // including the lock folder set in SetUp.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    h07tool::CMutexObject game;
    const char held = game.Create(h07tool::kGameMutexName) ? 'y' : 'n';
    (void)!write(ready[1], &held, 1);
    char go = 0;
    (void)!read(release[0], &go, 1);
    // Leaves without the exit handlers and buffered output copied from the test process, which
    // would otherwise run or be printed twice.
    _exit(0);
  }
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  ASSERT_EQ(held, 'y');
  EditorJobs jobs(document_, store_, Windows());
  // The refusal comes from Start itself, so there is no job to wait for. As an EXPECT it lets a
  // failure go on to the release below; the child would otherwise keep waiting.
  EXPECT_FALSE(jobs.Start(EditorJob::Save));
  ASSERT_EQ(write(release[1], "x", 1), 1);
  int status = 0;
  waitpid(child, &status, 0);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
  EXPECT_EQ(Messages(), std::vector<std::string>{kGameRunningText});
  EXPECT_FALSE(jobs.Busy());
  // The change is still marked, so a later save can write it.
  EXPECT_EQ(document_.modified, 1);
  EXPECT_EQ(document_.changed[2], 1);
}

TEST_F(EditorJobsTest, AWorkerThatCannotStartEndsTheJobWithItsMessage) {
  // No engine system: no thread can be made.
  document_.MarkChanged(0);
  EditorJobs jobs(document_, store_, Windows());
  EXPECT_FALSE(jobs.Start(EditorJob::Save));
  // The failed save must leave the jobs free again, or this load would not get as far as its own
  // message.
  EXPECT_FALSE(jobs.Start(EditorJob::Load));
  EXPECT_EQ(Messages(), (std::vector<std::string>{kSaveFailedText, kInitFailedText}));
  EXPECT_FALSE(jobs.Busy());
  // Once for each job: the progress window is closed even though no worker ever ran.
  EXPECT_EQ(closed_, 2);
}

}  // namespace
}  // namespace facetool
