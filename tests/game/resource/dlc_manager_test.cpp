// The content manager: the start-up scan over real content folders and over a listing that
// blocks, what the queries answer before, during and after it, face owners, the scenario
// diagnostic line, and the start-up that goes on when the scan cannot start.
#include "game/resource/dlc_manager.h"

#include <atomic>
#include <fstream>
#include <latch>
#include <sstream>
#include <thread>
#include <vector>

#include "fixtures/dlc/dlc_content_builder.h"
#include "game/resource/dlc_face_file.h"
#include "game/resource/dlc_lookup.h"
#include "lib/owinsys/system/diag_log.h"
#include "platform/os/thread.h"
#include "tests/game/resource/dlc_test_support.h"

namespace {

using dlc::ContentKind;
using dlc::DlcManager;

// Bonus faces as the officer code gives them: 7400 + i belongs to 1855 + i, and only 7400 is
// unlocked.
int32_t DlcTestBonusOfficer(int32_t kaoId, bool checkUnlock) {
  if (kaoId < 7400 || kaoId > 7409) return -1;
  if (checkUnlock && kaoId != 7400) return -1;
  return 1855 + (kaoId - 7400);
}

// Bytes that say which file they are, so that a read through the returned key proves the
// key is the file's.
fixtures::DlcBytes DlcTestContent(ContentKind kind, int32_t number) {
  const std::string text = "content " + std::to_string(static_cast<int>(kind)) + "/" +
                           std::to_string(number) + std::string(300, '.');
  return fixtures::DlcBytes(text.begin(), text.end());
}

class DlcManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager_.SetCompletionHook([this] { hookRuns_.fetch_add(1); });
  }

  void Write(ContentKind kind, int32_t number) {
    ASSERT_TRUE(
        fixtures::WriteDlcContentFile(folder_.Path(), kind, number, DlcTestContent(kind, number)));
  }

  void Scan() {
    manager_.Start(folder_.Path());
    manager_.WaitScan();
  }

  // Nothing of any kind and number is found, and no content item is present.
  void ExpectEverythingAbsent() {
    for (int32_t item = -1; item <= 400; ++item)
      EXPECT_FALSE(manager_.IsContentPresent(item)) << item;
    for (const dlc::ContentKindInfo& info : dlc::kContentKinds) {
      for (int32_t n = info.first - 1; n <= info.last + 1; ++n)
        EXPECT_FALSE(manager_.GetContentFile(info.kind, n).has_value()) << info.prefix << n;
    }
    for (int32_t face = 7099; face <= 7500; ++face)
      EXPECT_EQ(manager_.GetDlcFaceBushou(face), -1) << face;
  }

  DlcTestFolder folder_;
  DlcManager manager_;
  std::atomic<int> hookRuns_{0};
};

TEST_F(DlcManagerTest, WithoutAContentFolderTheScanEndsWithNothingAndRunsTheHookOnce) {
  Scan();
  EXPECT_EQ(hookRuns_.load(), 1);
  EXPECT_FALSE(manager_.IsScanRunning());
  ExpectEverythingAbsent();
  manager_.Shutdown();
  EXPECT_EQ(hookRuns_.load(), 1);
}

TEST_F(DlcManagerTest, EveryKindIsFoundWithItsPathAndKey) {
  Write(ContentKind::kOfficer, 3);
  Write(ContentKind::kMusicInfo, 205);
  Write(ContentKind::kMusicStream, 205);
  Write(ContentKind::kMusicInfo, 206);  // an information file without its stream
  Write(ContentKind::kEvent, 901);
  Write(ContentKind::kQuestInfo, 9);
  Write(ContentKind::kQuestScript, 1);  // content slot 9
  Write(ContentKind::kScenario, 25);
  ASSERT_TRUE(fixtures::WriteDlcFace(folder_.Path(), 7120, 42));
  Scan();

  const std::string content = (folder_.Content()).string() + "/";
  struct Case {
    ContentKind kind;
    int32_t number;
    const char* name;  // empty: absent
  };
  const Case cases[] = {
      {ContentKind::kOfficer, 3, "bu_003.h07"},
      {ContentKind::kOfficer, 4, ""},
      {ContentKind::kMusicInfo, 205, "bgmi_205.h07"},
      {ContentKind::kMusicStream, 205, "bgm_205.h07"},
      {ContentKind::kMusicInfo, 206, "bgmi_206.h07"},
      {ContentKind::kMusicStream, 206, ""},
      {ContentKind::kEvent, 901, "ev_901.h07"},
      {ContentKind::kEvent, 900, ""},
      {ContentKind::kQuestInfo, 9, "qi_009.h07"},
      {ContentKind::kQuestScript, 1, "qs_009.h07"},
      {ContentKind::kQuestScript, 9, ""},
      {ContentKind::kScenario, 25, "sc_025.h07"},
      {ContentKind::kFace, 7120, "kao_7120.h07"},
      {ContentKind::kFace, 7121, ""},
  };
  for (const Case& c : cases) {
    const std::optional<dlc::ContentFile> file = manager_.GetContentFile(c.kind, c.number);
    if (c.name[0] == '\0') {
      EXPECT_FALSE(file.has_value()) << static_cast<int>(c.kind) << " " << c.number;
      continue;
    }
    ASSERT_TRUE(file.has_value()) << c.name;
    EXPECT_EQ(file->path, content + c.name);
    EXPECT_EQ(file->key, dlc::ContentKey(c.kind, c.number)) << c.name;
    if (c.kind != ContentKind::kFace) {
      EXPECT_EQ(ReadWholeDlcFile(file->path, file->key), DlcTestContent(c.kind, c.number))
          << c.name;
    }
  }
  EXPECT_TRUE(manager_.IsContentPresent(205));
  EXPECT_TRUE(manager_.IsContentPresent(206));
  EXPECT_FALSE(manager_.IsContentPresent(204));
  EXPECT_FALSE(manager_.IsContentPresent(400));
  EXPECT_FALSE(manager_.IsContentPresent(-1));
  EXPECT_EQ(manager_.GetDlcFaceBushou(7120), 42);
  ASSERT_TRUE(manager_.GetDlcScenarioFile(25, 1).has_value());
  EXPECT_EQ(manager_.GetDlcScenarioFile(25, 0)->path, content + "sc_025.h07");
}

TEST_F(DlcManagerTest, NamesThatAreNoContentFileAndFoldersAreLeftOut) {
  ASSERT_TRUE(fixtures::WriteDlcRawFile(folder_.Path(), "bu_3.h07", {1}));
  ASSERT_TRUE(fixtures::WriteDlcRawFile(folder_.Path(), "bu_020.h07", {1}));
  ASSERT_TRUE(fixtures::WriteDlcRawFile(folder_.Path(), "readme.txt", {1}));
  ASSERT_TRUE(fixtures::WriteDlcRawFile(folder_.Path(), "BGMI_007.H07", {1}));
  std::filesystem::create_directories(folder_.Content() / "bu_004.h07");
  Scan();
  EXPECT_FALSE(manager_.GetContentFile(ContentKind::kOfficer, 3).has_value());
  EXPECT_FALSE(manager_.GetContentFile(ContentKind::kOfficer, 4).has_value());
  // Another spelling of a content name is still that file.
  const std::optional<dlc::ContentFile> upper = manager_.GetContentFile(ContentKind::kMusicInfo, 7);
  ASSERT_TRUE(upper.has_value());
  EXPECT_TRUE(manager_.IsContentPresent(7));
  // The file layer finds the file under the name the manager gives.
  EXPECT_EQ(ReadWholeDlcFile(upper->path, 0), fixtures::DlcBytes{1});
}

TEST_F(DlcManagerTest, FaceOwnersFollowTheFaceFilesAndTheBonusFaces) {
  manager_.SetBonusKaoLookup(&DlcTestBonusOfficer);
  ASSERT_TRUE(fixtures::WriteDlcFace(folder_.Path(), 7120, 42));
  ASSERT_TRUE(fixtures::WriteDlcFace(folder_.Path(), 7130, -1));
  ASSERT_TRUE(fixtures::WriteDlcFace(folder_.Path(), 7360, -1));  // must name an owner
  ASSERT_TRUE(fixtures::WriteDlcFace(folder_.Path(), 7361, 7));
  ASSERT_TRUE(fixtures::WriteDlcFace(folder_.Path(), 7400, 11));
  ASSERT_TRUE(fixtures::WriteDlcFace(folder_.Path(), 7401, 12));
  ASSERT_TRUE(fixtures::WriteDlcFace(folder_.Path(), 7410, 13));
  // A face whose head names another face, and one whose pack index is cut short.
  ASSERT_TRUE(fixtures::WriteDlcContentFile(
      folder_.Path(), ContentKind::kFace, 7150,
      fixtures::BuildDlcFaceFile(7151, 5, fixtures::BuildDlcFacePack({1, 2, 3}))));
  fixtures::DlcBytes cut =
      fixtures::BuildDlcFaceFile(7160, 5, fixtures::BuildDlcFacePack(fixtures::DlcBytes(64, 9)));
  cut.resize(16 + 32 + 8 + 30);
  ASSERT_TRUE(fixtures::WriteDlcContentFile(folder_.Path(), ContentKind::kFace, 7160, cut));
  Scan();

  struct Case {
    int32_t face;
    int32_t owner;
    bool fileFound;
  };
  const Case cases[] = {
      {7120, 42, true},  {7130, dlc::kFacePresentNoOwner, true},  // present, no owner
      {7140, -1, false},                                          // absent
      {7360, -1, false},                                          // refused: no owner
      {7361, 7, true},   {7400, 1855, true},  // unlocked bonus face: its officer
      {7401, 12, true},                       // locked bonus face: the file's owner
      {7402, -1, false},                      // locked and absent
      {7410, 13, true},  {7150, -1, false},   // refused: another face's head
      {7160, -1, false},                      // refused: pack index past the end
      {7099, -1, false}, {7500, -1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(manager_.GetDlcFaceBushou(c.face), c.owner) << c.face;
    EXPECT_EQ(manager_.GetContentFile(ContentKind::kFace, c.face).has_value(), c.fileFound)
        << c.face;
  }
  // The no-owner value is no officer and no registered officer.
  EXPECT_GT(dlc::kFacePresentNoOwner, dlc::kLastOwnerOfficer);
  EXPECT_TRUE(dlc::kFacePresentNoOwner < 10000 || dlc::kFacePresentNoOwner > 10999);
}

TEST_F(DlcManagerTest, AnUnlockedBonusFaceNeedsNoFile) {
  manager_.SetBonusKaoLookup(&DlcTestBonusOfficer);
  Scan();
  EXPECT_EQ(manager_.GetDlcFaceBushou(7400), 1855);
  EXPECT_EQ(manager_.GetDlcFaceBushou(7401), -1);
}

// Reads the diagnostic log written through a DiagLog opened on a temporary file.
class DlcScenarioLogTest : public DlcManagerTest {
 protected:
  void SetUp() override {
    DlcManagerTest::SetUp();
    logPath_ = folder_.Path() + "/H07ERROR_Ex.TXT";
    std::ofstream(logPath_).flush();
    log_.OpenPath(logPath_);
    ASSERT_TRUE(log_.IsOpen());
    manager_.SetDiagLog(&log_);
  }
  std::string LogText() const {
    std::ifstream in(logPath_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string logPath_;
  DiagLog log_;
};

TEST_F(DlcScenarioLogTest, AMissingScenarioIsToldOnceWithFlagOneOnly) {
  Scan();
  EXPECT_FALSE(manager_.GetDlcScenarioFile(25, 0).has_value());
  EXPECT_EQ(LogText(), "");
  EXPECT_FALSE(manager_.GetDlcScenarioFile(25, 1).has_value());
  EXPECT_EQ(LogText(), "dlc: scenario 25 is not present\n");
  // Numbers outside 20..39 never name downloadable scenarios.
  EXPECT_FALSE(manager_.GetDlcScenarioFile(19, 0).has_value());
  EXPECT_FALSE(manager_.GetDlcScenarioFile(40, 0).has_value());
}

TEST_F(DlcScenarioLogTest, APresentScenarioGivesItsFileAndKeyWithoutALine) {
  Write(ContentKind::kScenario, 25);
  Scan();
  const std::optional<dlc::ContentFile> file = manager_.GetDlcScenarioFile(25, 1);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->key, dlc::ContentKey(ContentKind::kScenario, 25));
  EXPECT_EQ(ReadWholeDlcFile(file->path, file->key), DlcTestContent(ContentKind::kScenario, 25));
  EXPECT_EQ(LogText(), "");
}

// A listing of many names that stops at one of them until a latch opens or the scan is asked
// to stop.
class BlockingContentListing final : public dlc::ContentFolderListing {
 public:
  static constexpr int kEntries = 10000;
  static constexpr int kBlockAt = 100;

  BlockingContentListing(std::latch& reached, std::latch& release, std::atomic<int>& visited)
      : reached_(reached), release_(release), visited_(visited) {}

  bool Next(std::string& name) override {
    const int index = visited_.load();
    if (index >= kEntries) return false;
    if (index == kBlockAt) {
      reached_.count_down();
      while (!release_.try_wait()) {
        if (plat::os::ThreadStopRequested()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    visited_.fetch_add(1);
    name = dlc::ContentFileName(ContentKind::kMusicInfo, index % 400);
    return true;
  }

 private:
  std::latch& reached_;
  std::latch& release_;
  std::atomic<int>& visited_;
};

TEST_F(DlcManagerTest, ShutdownStopsABlockedScanAndJoinsIt) {
  std::latch reached(1), release(1);
  std::atomic<int> visited{0};
  manager_.Start(folder_.Path(),
                 std::make_unique<BlockingContentListing>(reached, release, visited));
  reached.wait();
  EXPECT_TRUE(manager_.IsScanRunning());
  manager_.Shutdown();
  EXPECT_FALSE(manager_.IsScanRunning());
  const int seen = visited.load();
  EXPECT_LT(seen, BlockingContentListing::kEntries);
  // The thread is gone: nothing moves any more, nothing was published, no hook ran.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(visited.load(), seen);
  EXPECT_EQ(hookRuns_.load(), 0);
  ExpectEverythingAbsent();
  release.count_down();
}

TEST_F(DlcManagerTest, NothingIsSeenBeforeTheScanPublishesAndTheHookSeesEverything) {
  std::latch reached(1), release(1);
  std::atomic<int> visited{0};
  std::atomic<bool> hookSawItem5{false};
  manager_.SetCompletionHook([this, &hookSawItem5] {
    hookSawItem5.store(manager_.IsContentPresent(5));
    hookRuns_.fetch_add(1);
  });
  manager_.Start(folder_.Path(),
                 std::make_unique<BlockingContentListing>(reached, release, visited));
  reached.wait();
  // Item 5 was listed before the block, but the scan has not ended.
  EXPECT_FALSE(manager_.IsContentPresent(5));
  EXPECT_FALSE(manager_.GetContentFile(ContentKind::kMusicInfo, 5).has_value());
  release.count_down();
  manager_.WaitScan();
  EXPECT_EQ(visited.load(), BlockingContentListing::kEntries);
  EXPECT_EQ(hookRuns_.load(), 1);
  EXPECT_TRUE(hookSawItem5.load());
  for (int32_t item = 0; item < 400; ++item) EXPECT_TRUE(manager_.IsContentPresent(item));
}

// Queries from other threads while the scan runs see either nothing or the whole result.
TEST_F(DlcManagerTest, QueriesDuringTheScanSeeNothingOrEverything) {
  Write(ContentKind::kMusicInfo, 0);
  Write(ContentKind::kMusicInfo, 399);
  ASSERT_TRUE(fixtures::WriteDlcFace(folder_.Path(), 7120, 42));
  std::atomic<bool> done{false};
  std::atomic<int> mixed{0};
  std::vector<std::thread> readers;
  readers.reserve(3);
  for (int r = 0; r < 3; ++r) {
    readers.emplace_back([this, &done, &mixed] {
      while (!done.load()) {
        const bool first = manager_.IsContentPresent(0);
        const bool last = manager_.IsContentPresent(399);
        const int32_t owner = manager_.GetDlcFaceBushou(7120);
        // Published together: a later query never finds less than an earlier one.
        if ((first && !last) || (first && owner != 42)) mixed.fetch_add(1);
      }
    });
  }
  Scan();
  done.store(true);
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(mixed.load(), 0);
  EXPECT_TRUE(manager_.IsContentPresent(399));
}

bool RefuseDlcTestThread(CSysThread&, plat::os::ThreadProc, void*) { return false; }

TEST(DlcManagerStartTest, AScanThatCannotStartLeavesEverythingAbsentAndStartUpGoesOn) {
  DlcTestFolder folder;
  ASSERT_TRUE(fixtures::WriteDlcContentFile(folder.Path(), ContentKind::kMusicInfo, 1,
                                            DlcTestContent(ContentKind::kMusicInfo, 1)));
  DlcManager manager(&RefuseDlcTestThread);
  int hookRuns = 0;
  manager.SetCompletionHook([&hookRuns] { ++hookRuns; });
  manager.Start(folder.Path());
  manager.WaitScan();  // returns at once: there is no thread
  EXPECT_FALSE(manager.IsScanRunning());
  EXPECT_EQ(hookRuns, 1);
  EXPECT_FALSE(manager.IsContentPresent(1));
  EXPECT_FALSE(manager.GetContentFile(ContentKind::kMusicInfo, 1).has_value());
  manager.Shutdown();
}

TEST_F(DlcManagerTest, ShutdownForgetsTheResultsAndANewScanSeesNewFiles) {
  Write(ContentKind::kMusicStream, 10);
  Scan();
  EXPECT_TRUE(manager_.IsContentPresent(10));
  manager_.Shutdown();
  EXPECT_FALSE(manager_.IsContentPresent(10));
  Write(ContentKind::kMusicStream, 11);
  Scan();
  EXPECT_TRUE(manager_.IsContentPresent(10));
  EXPECT_TRUE(manager_.IsContentPresent(11));
  EXPECT_EQ(hookRuns_.load(), 2);
}

// The callers' free functions ask the program's manager.
class DlcLookupTest : public ::testing::Test {
 protected:
  void TearDown() override {
    DlcManager::Instance().Shutdown();
    DlcManager::Instance().SetBonusKaoLookup(nullptr);
  }
  DlcTestFolder folder_;
};

TEST_F(DlcLookupTest, TheFreeQueriesAnswerFromTheProgramsManager) {
  ASSERT_TRUE(fixtures::WriteDlcContentFile(folder_.Path(), ContentKind::kEvent, 950,
                                            DlcTestContent(ContentKind::kEvent, 950)));
  ASSERT_TRUE(fixtures::WriteDlcContentFile(folder_.Path(), ContentKind::kMusicStream, 3,
                                            DlcTestContent(ContentKind::kMusicStream, 3)));
  ASSERT_TRUE(fixtures::WriteDlcFace(folder_.Path(), 7300, 77));
  EXPECT_FALSE(IsContentPresent(3));
  DlcManager::Instance().Start(folder_.Path());
  DlcManager::Instance().WaitScan();
  EXPECT_TRUE(IsContentPresent(3));
  EXPECT_TRUE(GetContentFile(ContentKind::kMusicStream, 3).has_value());
  EXPECT_FALSE(DlcContentLookup(ContentKind::kMusicInfo, 3).has_value());
  const std::optional<dlc::ContentFile> event = DlcContentLookup(950);
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(std::filesystem::path(event->path).filename(), "ev_950.h07");
  EXPECT_FALSE(DlcContentLookup(951).has_value());
  EXPECT_FALSE(GetDlcScenarioFile(20, 0).has_value());
  EXPECT_EQ(GetDlcFaceBushou(7300), 77);
  EXPECT_EQ(GetDlcKaoBushou(7300), 77);
  EXPECT_EQ(GetDlcFaceState(7300), 77);
  EXPECT_EQ(GetDlcFaceState(7301), -1);
}

}  // namespace
