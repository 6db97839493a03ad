// The downloadable track list: the pack pictures of the header's digits, the bounded title,
// the headers that give no record, the strategy and battle split, the one-list scan and the
// program-wide lists built on a job thread.
#include "game/resource/download_track_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/dlc/download_track_content.h"
#include "game/resource/dlc_manager.h"
#include "lib/owinsys/system/job_thread.h"
#include "tests/game/resource/dlc_test_support.h"

namespace {

// Checks how a content header becomes a track entry and how scanned content is split into a
// strategy and a battle list. The collecting tests point a manager at a temporary folder and wait
// for its scan before they collect. The program-wide test does the same with the shared manager
// instance, then builds its lists on a job thread, where they must be created before a build can
// fill them. Lists are compared by contentIndex, in list order.
std::vector<std::int32_t> ItemsOf(const DownloadTrackList& list) {
  std::vector<std::int32_t> items;
  for (const DownloadTrackEntry& entry : list) items.push_back(entry.contentIndex);
  return items;
}

// Returns a pointer into the list, good only while the list lives unchanged, or null when no entry
// has that item. The null result is also how the tests show that an item was left out.
const DownloadTrackEntry* Find(const DownloadTrackList& list, std::int32_t item) {
  for (const DownloadTrackEntry& entry : list)
    if (entry.contentIndex == item) return &entry;
  return nullptr;
}

class DownloadTrackListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The files have to be on disk before Start, and the scan finished before a test collects, or
    // the lists could miss items. A failed write ends SetUp here and the test body does not run.
    ASSERT_TRUE(fixtures::WriteDownloadTrackContent(folder_.Path(), {1, 2, 3, 4}));
    manager_.Start(folder_.Path());
    manager_.WaitScan();
  }

  // Declared before the manager so that it is destroyed after it: the folder is still there while
  // the manager is torn down.
  DlcTestFolder folder_;
  dlc::DlcManager manager_;
};

TEST(DownloadPackImageTest, OnlyThePackDigits02To13GiveAPicture) {
  struct Case {
    char first, second;
    std::int32_t image;
  };
  // The picture is 31405 plus the two-digit number: "02" gives 31407, "07" gives 31412 and "13"
  // gives 31418. "01" and "14" lie just outside the range, and the last two cases have a first
  // character that is no digit, '\xF0' being negative as an int8_t.
  for (const Case& c :
       {Case{'0', '2', 31407}, Case{'0', '7', 31412}, Case{'1', '3', 31418}, Case{'0', '1', -1},
        Case{'1', '4', -1}, Case{'A', '7', -1}, Case{'\xF0', '7', -1}})
    EXPECT_EQ(GetDownloadPackImage(std::int8_t(c.first), std::int8_t(c.second)), c.image)
        << c.first << c.second;
}

TEST(DownloadTrackHeaderTest, ATitleWithoutAZeroByteIsKeptWithItsTerminator) {
  std::array<std::uint8_t, download_track::kHeaderBytes> header{};
  const fixtures::DlcBytes raw =
      fixtures::BuildRawMusicInfo("BGMT", "07", fixtures::LongDownloadTrackTitle());
  std::memcpy(header.data(), raw.data(), header.size());
  DownloadTrackEntry entry;
  // Filled with a non-zero character so that the terminator found below must have been written by
  // the parser, not left over from a zeroed entry.
  entry.title.fill('x');
  ASSERT_TRUE(ParseDownloadTrackHeader(header, 5, &entry));
  EXPECT_EQ(entry.contentIndex, 5);
  EXPECT_EQ(std::string(entry.title.data()), fixtures::LongDownloadTrackTitle());
  EXPECT_EQ(std::strlen(entry.title.data()), 58u);
  EXPECT_EQ(entry.packImage, 31412);

  // Spoils the last letter of the "BGMT" tag; the rest of the header is still the one just
  // accepted.
  header[3] = 'X';
  EXPECT_FALSE(ParseDownloadTrackHeader(header, 5, &entry));
}

TEST_F(DownloadTrackListTest, StrategyItemsBelow200AndBattleItemsApart) {
  DownloadTrackList strategy;
  DownloadTrackList battle;
  CollectDownloadTracks(manager_, strategy, battle);
  EXPECT_EQ(ItemsOf(strategy), (std::vector<std::int32_t>{fixtures::kLongTitleDownloadTrack,
                                                          fixtures::kStrategyDownloadTrack}));
  EXPECT_EQ(ItemsOf(battle), (std::vector<std::int32_t>{fixtures::kBattleDownloadTrack,
                                                        fixtures::kLetterPackDownloadTrack}));
  const DownloadTrackEntry* first = Find(strategy, fixtures::kStrategyDownloadTrack);
  // Stops the test before the pointer is used if the item is missing.
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->title.data(), fixtures::kStrategyDownloadTitle);
  EXPECT_EQ(first->packImage, 31412);
  EXPECT_EQ(Find(battle, fixtures::kBattleDownloadTrack)->packImage, -1);
  EXPECT_STREQ(Find(battle, fixtures::kLetterPackDownloadTrack)->title.data(),
               fixtures::kLetterPackDownloadTitle);
  EXPECT_EQ(Find(battle, fixtures::kLetterPackDownloadTrack)->packImage, -1);
  // The foreign header and the items that have only a music stream give no record.
  EXPECT_EQ(Find(strategy, fixtures::kForeignDownloadTrack), nullptr);
}

TEST_F(DownloadTrackListTest, TheOneListFormKeepsAscendingItems) {
  DownloadTrackList all;
  // Both parameters name the same list, so the collector must not clear or reorder one after
  // adding to the other. All four entries have to survive, in ascending item order.
  CollectDownloadTracks(manager_, all, all);
  EXPECT_EQ(ItemsOf(all), (std::vector<std::int32_t>{
                              fixtures::kLongTitleDownloadTrack, fixtures::kStrategyDownloadTrack,
                              fixtures::kBattleDownloadTrack, fixtures::kLetterPackDownloadTrack}));
}

TEST(DownloadTrackEmptyTest, NoContentLeavesTheListsEmpty) {
  DlcTestFolder folder;
  dlc::DlcManager manager;
  manager.Start(folder.Path());
  manager.WaitScan();
  DownloadTrackList strategy;
  DownloadTrackList battle;
  CollectDownloadTracks(manager, strategy, battle);
  EXPECT_TRUE(strategy.empty());
  EXPECT_TRUE(battle.empty());
}

// The program's lists exist between the start-up hook's create and destroy; the builds run
// on a job thread over the program's content manager.
class ProgramDownloadTrackListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fixtures::WriteDownloadTrackContent(folder_.Path(), {1, 2, 3, 4}));
    dlc::DlcManager::Instance().Start(folder_.Path());
    dlc::DlcManager::Instance().WaitScan();
  }
  // The lists go before the manager shuts down. A test may already have destroyed them, so the
  // destroy call has to stand being made twice.
  void TearDown() override {
    DestroyDownloadTrackLists();
    dlc::DlcManager::Instance().Shutdown();
  }
  static void RunOnJobThread(CJobThread::Job job) {
    CJobThread thread;
    // A fatal assertion here leaves only this helper, not the test that called it.
    ASSERT_TRUE(thread.Create(job, "download tracks", 0, 3, 32 * 1024));
    thread.Start();
    while (thread.IsIdle() == 0) std::this_thread::yield();
    thread.Stop();
  }

  DlcTestFolder folder_;
};

TEST_F(ProgramDownloadTrackListsTest, TheJobThreadFillsTheListsOnlyWhileTheyExist) {
  EXPECT_EQ(StrategyDownloadTracks(), nullptr);
  RunOnJobThread(&BuildDownloadTrackLists);  // no lists: nothing to fill
  ASSERT_TRUE(CreateDownloadTrackLists());
  RunOnJobThread(&BuildDownloadTrackLists);
  EXPECT_EQ(StrategyDownloadTracks()->size(), 2u);
  EXPECT_EQ(BattleDownloadTracks()->size(), 2u);
  // Building the two download lists leaves the content music list alone; that one is filled by its
  // own job below.
  EXPECT_TRUE(ContentMusicTracks()->empty());
  RunOnJobThread(&ScanContentMusic);
  EXPECT_EQ(ContentMusicTracks()->size(), 4u);
  DestroyDownloadTrackLists();
  // After the destroy the accessors return null again, not an empty list.
  EXPECT_EQ(ContentMusicTracks(), nullptr);
}

}  // namespace
