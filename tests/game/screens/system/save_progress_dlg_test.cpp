// The save progress window: its result and the save-in-progress flag over real saves of the
// playable world, a save that does not start, a thread that cannot be made, a save that does
// not end, the light's sweep frame by frame, and the files against the main thread's save.
#include "game/screens/system/save_progress_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/save/temp_cloud.h"
#include "fixtures/world/checks/save_anatomy.h"
#include "fixtures/world/doubles/save_manager_double.h"
#include "fixtures/world/map/route_overlay_world.h"
#include "fixtures/world/scenario_builder.h"
#include "game/army/butai.h"
#include "game/save/save_in_progress.h"
#include "game/save/save_manager.h"
#include "game/save/save_step.h"
#include "game/save/world_file_manager.h"
#include "game/save/world_file_names.h"
#include "game/world/records/koudou_log.h"
#include "game/world/world.h"
#include "platform/os/clock.h"
#include "platform/os/thread.h"
#include "tests/game/screens/system/system_screens_fixture.h"

namespace {

namespace sp = save_progress;

// A save step the test holds until it lets it go.
std::atomic<bool> gHeldSaveReleased{false};
std::int32_t HeldSaveStep(const char*) {
  while (!gHeldSaveReleased.load()) std::this_thread::yield();
  return 0;
}

bool RefuseThread(CSysThread&, plat::os::ThreadProc, void*) { return false; }

std::vector<std::uint8_t> ReadSaveFile(const fixtures::CTempCloud& cloud, const std::string& name) {
  std::ifstream in(cloud.PathOf(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SaveProgressTest : public system_test::SystemScreensTest {
 protected:
  void SetUp() override {
    SystemScreensTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    gHeldSaveReleased = false;
    SetSaveInProgress(0);
  }
  void TearDown() override {
    gHeldSaveReleased = true;
    // A thread given up on ends before the next test.
    while (CSaveProgressDlg::IsAbandonedSaveRunning()) std::this_thread::yield();
    SetSaveInProgress(0);
    if (previousFactory_installed_) SetSaveManagerFactory(previousFactory_);
    SetScenarioFolder("");
    SystemScreensTest::TearDown();
  }
  // The playable scenario loaded into the world, saved through the world's files.
  void LoadPlayableWorld() {
    previousFactory_ = SetSaveManagerFactory(nullptr);
    previousFactory_installed_ = true;
    InstallWorldFileManager();
    fixtures::UseScenarioFolder(scenarios_.Path());
    fixtures::BuildPlayableWorld(world_);
    ASSERT_TRUE(fixtures::WritePlayableScenarioFiles(scenarios_.Path()));
    ASSERT_TRUE(world_.World().LoadScenario(1)) << world_.World().GetLastErrorText();
  }
  // Runs the window; the save-in-progress flag is noted at every step. The window's pause
  // would wait on the test clock: the steps pause a millisecond of real time instead, so a
  // real save has the time it takes (the guard allows a minute of it: under ThreadSanitizer
  // a save of the playable world takes several seconds).
  std::int32_t RunWindow(CSaveProgressDlg& window, std::int32_t guard = 60000) {
    window.poll_ms = 0;
    flags_.clear();
    return Run(
        window,
        [&](std::int32_t) {
          flags_.push_back(GetSaveInProgress());
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        guard);
  }

  fixtures::CTempCloud cloud_;
  fixtures::CTempFolder scenarios_;
  std::vector<std::int32_t> flags_;
  SaveManagerFactory previousFactory_ = nullptr;
  bool previousFactory_installed_ = false;
};

TEST_F(SaveProgressTest, ASaveWritesTheFileAndHoldsTheFlagWhileTheThreadRuns) {
  LoadPlayableWorld();
  CSaveProgressDlg window("window save");
  EXPECT_EQ(RunWindow(window), 0);
  EXPECT_EQ(window.GetResult(), 0);
  ASSERT_GE(flags_.size(), 2u);
  EXPECT_EQ(flags_.front(), 1);
  EXPECT_EQ(GetSaveInProgress(), 0);
  EXPECT_FALSE(ReadSaveFile(cloud_, "window save").empty());
}

TEST_F(SaveProgressTest, TheWindowsSaveIsTheMainThreadsSaveAndASecondDiffersOnlyInTheLogMark) {
  LoadPlayableWorld();
  CKoudouLog& log = *world_.World().GetKoudouLog();
  log.MarkAllRead();
  ASSERT_EQ(RunSaveStep(world_.World(), "main thread"), 0);
  EXPECT_TRUE(log.HasNew());
  log.MarkAllRead();
  {
    CSaveProgressDlg window("first");
    ASSERT_EQ(RunWindow(window), 0);
  }
  // The save's mark reaches the log once the window has collected the thread.
  EXPECT_TRUE(log.HasNew());
  {
    CSaveProgressDlg window("second");
    ASSERT_EQ(RunWindow(window), 0);
  }
  // The headers differ only in the time of the save.
  const std::vector<std::uint8_t> first = fixtures::ReadSaveFileBody("first");
  EXPECT_EQ(first, fixtures::ReadSaveFileBody("main thread"));
  const std::vector<std::uint8_t> second = fixtures::ReadSaveFileBody("second");
  ASSERT_FALSE(first.empty());
  ASSERT_EQ(first.size(), second.size());
  std::vector<std::size_t> differing;
  for (std::size_t i = 0; i < first.size(); ++i)
    if (first[i] != second[i]) differing.push_back(i);
  ASSERT_EQ(differing.size(), 1u);
  EXPECT_EQ(first[differing[0]], 0);
  EXPECT_EQ(second[differing[0]], 1);
}

// What the map and the log panel read each frame while the thread saves: every unit's route
// and shown route, and the action log's entries and marks. Under ThreadSanitizer (see
// scripts/tsan-save) this is the race check of the save against the frame loop.
TEST_F(SaveProgressTest, TheFrameLoopReadsRoutesAndTheLogWhileTheThreadSaves) {
  LoadPlayableWorld();
  const CKoudouLog& log = *world_.World().GetKoudouLog();
  CSaveProgressDlg window("read while saving");
  window.poll_ms = 0;
  std::int64_t read = 0;
  std::int32_t framesDuringSave = 0;
  Run(
      window,
      [&](std::int32_t) {
        if (GetSaveInProgress() != 0) ++framesDuringSave;
        for (CButai* unit : world_.World().GetButaiList())
          if (unit != nullptr) read += unit->GetRoute().Length() + unit->ShownRoute().Length();
        read += log.GetCount() + (log.HasNew() ? 1 : 0);
        for (const KoudouLogEntry* entry : log.Entries())
          if (entry != nullptr) read += entry->kind;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      },
      60000);
  EXPECT_EQ(window.GetResult(), 0);
  EXPECT_GE(framesDuringSave, 1);
  EXPECT_GE(read, 0);
  EXPECT_FALSE(ReadSaveFile(cloud_, "read while saving").empty());
}

// The same over the full-size world with its action log full (the fixture's units stand
// without routes: the routes read are empty).
TEST_F(SaveProgressTest, TheFullSizeWorldSavesWhileTheFrameLoopReadsIt) {
  previousFactory_ = SetSaveManagerFactory(nullptr);
  previousFactory_installed_ = true;
  InstallWorldFileManager();
  fixtures::UseScenarioFolder(scenarios_.Path());
  fixtures::BuildFullSizeWorld(world_);
  ASSERT_TRUE(fixtures::WriteWorldFixDataFile(fixtures::FixDataFilePath(scenarios_.Path()), {}));
  world_.World().RelinkAllRecords();
  CKoudouLog& log = *world_.World().GetKoudouLog();
  log.SetRecording(true);
  for (std::int32_t n = 0; n < CKoudouLog::kMaxEntries; ++n)
    ASSERT_TRUE(log.AddCurrent(("entry " + std::to_string(n)).c_str(), {}));
  CSaveProgressDlg window("full size");
  window.poll_ms = 0;
  std::int64_t read = 0;
  Run(
      window,
      [&](std::int32_t) {
        for (CButai* unit : world_.World().GetButaiList())
          if (unit != nullptr) read += unit->GetRoute().Length() + unit->ShownRoute().Length();
        read += log.HasNew() ? 1 : 0;
        for (const KoudouLogEntry* entry : log.Entries())
          if (entry != nullptr) read += entry->text[0] != '\0' ? 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      },
      600000);
  EXPECT_EQ(window.GetResult(), 0) << world_.World().GetLastErrorText();
  EXPECT_GT(read, 0);
  EXPECT_FALSE(ReadSaveFile(cloud_, "full size").empty());
}

// Units marching on routes of up to 1,016 elements (a route with a stop, and the three long
// roads): the frame loop walks every element of every route while the thread saves, the
// save leaves every route as it was, and the window's save is the main thread's save of the
// same world.
TEST_F(SaveProgressTest, UnitsOnLongRoutesSaveWhileTheFrameLoopWalksTheirRoutes) {
  previousFactory_ = SetSaveManagerFactory(nullptr);
  previousFactory_installed_ = true;
  InstallWorldFileManager();
  fixtures::UseScenarioFolder(scenarios_.Path());
  fixtures::RouteOverlayWorld roads(world_);
  std::vector<CButai*> marching = {roads.AddMarchingUnit()};
  for (std::int32_t road = 0; road < fixtures::RouteOverlayWorld::kLongRoads; ++road)
    marching.push_back(roads.AddLongRouteUnit(road));
  ASSERT_TRUE(fixtures::WriteWorldFixDataFile(fixtures::FixDataFilePath(scenarios_.Path()), {}));
  world_.World().RelinkAllRecords();
  // Each unit marches on the route it shows (searched from its requested march).
  for (CButai* unit : marching) {
    ASSERT_NE(unit, nullptr);
    unit->UpdateShownRoute();
    unit->GetRoute().Assign(unit->ShownRoute());
    ASSERT_FALSE(unit->GetRoute().IsEmpty());
  }
  EXPECT_EQ(marching.back()->GetRoute().Length(), fixtures::RouteOverlayWorld::kLongRouteElements);
  CKoudouLog& log = *world_.World().GetKoudouLog();
  log.MarkAllRead();
  CSaveProgressDlg window("routes");
  window.poll_ms = 0;
  std::int64_t walked = 0;
  std::int32_t longestWhileSaving = 0;
  Run(
      window,
      [&](std::int32_t) {
        for (CButai* unit : marching) {
          for (const CMapGraphElement* element : unit->GetRoute().Elements())
            walked += element != nullptr ? 1 : 0;
          walked += unit->ShownRoute().Length();
        }
        if (GetSaveInProgress() != 0)
          longestWhileSaving = std::max(longestWhileSaving, marching.back()->GetRoute().Length());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      },
      60000);
  EXPECT_EQ(window.GetResult(), 0) << world_.World().GetLastErrorText();
  EXPECT_GE(walked, std::int64_t{fixtures::RouteOverlayWorld::kLongRouteElements});
  EXPECT_EQ(longestWhileSaving, fixtures::RouteOverlayWorld::kLongRouteElements)
      << "the routes stay as they were while the thread saves";
  EXPECT_EQ(marching.back()->GetRoute().Length(), fixtures::RouteOverlayWorld::kLongRouteElements)
      << "and after it";
  log.MarkAllRead();
  ASSERT_EQ(RunSaveStep(world_.World(), "routes main thread"), 0)
      << world_.World().GetLastErrorText();
  const std::vector<std::uint8_t> saved = fixtures::ReadSaveFileBody("routes");
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(saved, fixtures::ReadSaveFileBody("routes main thread"));
}

TEST_F(SaveProgressTest, NoSaveObjectClosesWithMinusThree) {
  fixtures::SaveManagerScript saves;
  saves.save = -4;
  CSaveProgressDlg window("no save");
  EXPECT_EQ(RunWindow(window), sp::kNotStarted);
  EXPECT_EQ(GetSaveInProgress(), 0);
}

TEST_F(SaveProgressTest, AThreadThatCannotBeMadeClosesWithANonZeroResult) {
  CSaveProgressDlg window("no thread");
  window.thread_maker = &RefuseThread;
  EXPECT_EQ(RunWindow(window), sp::kNoThread);
  EXPECT_LE(host_.steps, 10);
  EXPECT_EQ(GetSaveInProgress(), 0);
}

TEST_F(SaveProgressTest, ASaveThatDoesNotEndIsGivenUpAndTheFlagStaysUntilItEnds) {
  CSaveProgressDlg window("held");
  window.save_step = &HeldSaveStep;
  window.wait_limit_ms = 500;
  EXPECT_EQ(RunWindow(window), sp::kTimedOut);
  EXPECT_EQ(GetSaveInProgress(), 1);
  EXPECT_TRUE(CSaveProgressDlg::IsAbandonedSaveRunning());
  gHeldSaveReleased = true;
  while (CSaveProgressDlg::IsAbandonedSaveRunning()) std::this_thread::yield();
  EXPECT_EQ(GetSaveInProgress(), 0);
}

TEST_F(SaveProgressTest, TheLightSweepsThereAndBackThreeFramesAnImage) {
  std::vector<std::int32_t> expected;
  for (std::int32_t k = 0; k <= 10; ++k) expected.insert(expected.end(), 3, k);
  for (std::int32_t k = 10; k >= 0; --k) expected.insert(expected.end(), 3, k);
  ASSERT_EQ(expected.size(), std::size_t(sp::kCycleFrames));
  for (std::int32_t frame = 0; frame < sp::kCycleFrames; ++frame)
    EXPECT_EQ(CSaveProgressDlg::SweepImageAt(frame), expected[std::size_t(frame)]) << frame;
  EXPECT_EQ(CSaveProgressDlg::SweepImageAt(sp::kCycleFrames), 0);

  CSaveProgressDlg window("held");
  window.save_step = &HeldSaveStep;
  window.poll_ms = 0;
  std::vector<std::int32_t> shown;
  Run(
      window,
      [&](std::int32_t) {
        if (window.GetFrameCount() > 0) shown.push_back(window.GetShownSweepImage());
        if (shown.size() >= expected.size()) {
          gHeldSaveReleased = true;
          // The released thread ends in real time.
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      },
      5000);
  ASSERT_GE(shown.size(), expected.size());
  shown.resize(expected.size());
  EXPECT_EQ(shown, expected);
}

}  // namespace
