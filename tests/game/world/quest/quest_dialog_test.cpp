// The quest dialogs' decisions and event files.
#include "fixtures/save/temp_cloud.h"
#include "fixtures/world/quest_files.h"
#include "fixtures/world/test_world.h"
#include "game/world/quest/event_file.h"
#include "game/world/quest/quest_dialog_logic.h"
#include "game/world/quest/quest_info_table.h"
#include "lib/owinsys/system/process_log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

// The effect follows the kind alone (1 gives 129, 2 gives 130, 3 gives 131), while the jingle also
// depends on the quest number and on whether the block is top level. Quest 1350 of kind 1 gives
// 214 at top level but 45 below it, where the status label goes too; kind 2 keeps its label in
// both places. A kind with no notice, here 4, gives -1 for both sounds.
TEST(QuestNotice, JinglesAndEffectsByKindAndBlock) {
  struct Case {
    std::int32_t quest, kind;
    bool topLevel;
    std::int32_t jingle, effect;
    bool status;
  };
  const Case cases[] = {{1350, 1, true, 214, 129, true}, {1350, 2, true, 215, 130, true},
                        {700, 1, true, 202, 129, true},  {700, 2, true, 203, 130, true},
                        {450, 3, true, 47, 131, true},   {1350, 1, false, 45, 129, false},
                        {1350, 2, false, 46, 130, true}, {5, 4, true, -1, -1, false}};
  for (const Case& c : cases) {
    const QuestNoticeSounds sounds = QuestNoticeSoundsFor(c.quest, c.kind, c.topLevel);
    EXPECT_EQ(sounds.jingle, c.jingle) << c.quest << " " << c.kind;
    EXPECT_EQ(sounds.effect, c.effect) << c.quest << " " << c.kind;
    EXPECT_EQ(sounds.statusLabel, c.status) << c.quest << " " << c.kind;
  }
  // 0x4E, 0x59 and 0x1B are the key codes of N, Y and Escape. N counts as handled although it
  // refuses, so a caller must test handled before it reads accept.
  const QuestAcceptKey no = QuestAcceptKeyFor(0x4E);
  EXPECT_TRUE(no.handled);
  EXPECT_FALSE(no.accept);
  EXPECT_EQ(no.sound, 37);
  EXPECT_EQ(QuestAcceptKeyFor(0x59).sound, 35);
  EXPECT_FALSE(QuestAcceptKeyFor(0x1B).handled);
}

// Writes a small QuestInfo.bqi, opens the process-wide table on it and starts a game in November
// 1560. The file has to exist before Create, which loads it, and the destructor has to destroy the
// table, since Create refuses while one exists and the next test builds its own.
class QuestInfoDialogTest : public ::testing::Test {
 protected:
  QuestInfoDialogTest() {
    std::vector<quest::QuestInfoRecord> records;
    // The returned pointer goes into the vector and may dangle after the next add, so a record
    // must be finished before another is added.
    auto add = [&](std::int32_t id, std::int32_t category, std::int32_t parent) {
      quest::QuestInfoRecord r = fixtures::QuestInfo(id, "q", parent);
      r.category = category;
      records.push_back(r);
      return &records.back();
    };
    auto target = [](quest::QuestInfoRecord* r, std::int32_t node) {
      r->targetKind = 0;
      r->targetId = node;
    };
    target(add(3, 1, -1), 55);
    add(4, 3, -1);
    quest::QuestInfoRecord* five = add(5, 0, -1);
    five->deadlineMonthOrDays = 45;
    target(five, 77);
    // Quests 6 to 8 name 5 as their parent; the records added with -1 are top level.
    add(6, 0, 5);
    add(7, 0, 5);
    add(8, 0, 5);
    add(9, 2, -1);
    add(10, 0, -1);
    add(11, 7, -1);
    EXPECT_TRUE(fixtures::WriteQuestFile(folder_.Path() + "/QuestInfo.bqi",
                                         fixtures::WriteQuestInfoFile(1, records)));
    EXPECT_TRUE(CQuestInfoTable::Create({folder_.Path(), nullptr}));
    world_.StartGame(CGameDate().Set(1560, 11, 1, 0));
  }
  ~QuestInfoDialogTest() override { CQuestInfoTable::Destroy(); }
  CGameState& Game() { return world_.GameState(); }

  fixtures::TestWorld world_;
  fixtures::CTempFolder folder_;
};

// The categories sort as 0, 3, 1 and not by number, which puts quest 5 before 4 before 3. Quest 6
// is running but has a parent, and category 7 of quest 11 has no place in the lists, so both are
// left out. States 2 and 4 both count as ended.
TEST_F(QuestInfoDialogTest, ListsHoldTopLevelQuestsByCategoryOrder) {
  for (const std::int32_t q : {3, 4, 5, 6, 11}) Game().SetQuestState(q, 1);
  Game().SetQuestState(9, 2);
  Game().SetQuestState(10, 4);
  const QuestLists lists = BuildQuestLists();
  EXPECT_EQ(lists.running, (std::vector<std::int32_t>{5, 4, 3}));
  EXPECT_EQ(lists.ended, (std::vector<std::int32_t>{10, 9}));
}

TEST_F(QuestInfoDialogTest, DeadlinesCountDaysFromTheStartMonth) {
  // 45 days hold one whole month of 30 days, so November moves on to December.
  Game().SetQuestDate(5, quest::PackQuestDate(1560, 11));
  EXPECT_EQ(QuestDeadlineText(5), std::optional<std::string>("DEC 1560"));
  // Quest 3 gets a start date as well, so the empty result comes from its record having no
  // deadline.
  Game().SetQuestDate(3, quest::PackQuestDate(1560, 11));
  EXPECT_FALSE(QuestDeadlineText(3).has_value());
}

// Quest 7 is never given a state here and still ends in state 4 with its parent, while quest 8,
// already ended in state 2, keeps that result. Quitting again, or quitting an id that has no
// record, returns false.
TEST_F(QuestInfoDialogTest, QuittingEndsTheQuestAndItsOpenChildren) {
  Game().SetQuestState(5, 1);
  Game().SetQuestState(6, 1);
  Game().SetQuestState(8, 2);
  Game().SetQuestState(3, 1);
  // Fills the nodes from the running quests: 55 of quest 3 in slot 0 and 77 of quest 5 in slot 1.
  Game().RebuildQuestTargets();
  ASSERT_EQ(Game().QuestTargetNodes[1], 77);
  ASSERT_TRUE(QuitQuest(5));
  // The map targets are rebuilt without the quitted quest's.
  EXPECT_EQ(Game().QuestTargetNodes[0], 55);
  EXPECT_EQ(Game().QuestTargetNodes[1], -1);
  EXPECT_EQ(Game().GetQuestState(5), 4);
  EXPECT_EQ(Game().GetQuestState(6), 4);
  EXPECT_EQ(Game().GetQuestState(7), 4);
  EXPECT_EQ(Game().GetQuestState(8), 2);
  EXPECT_FALSE(QuitQuest(5));
  EXPECT_FALSE(QuitQuest(12));
}

// ---- event files

CEventLine EndLine() {
  CEventLine line = fixtures::BlankEventLine();
  // The end action sits in a later slot, so it is found only if the slots after the first are
  // searched too.
  line.actions[2] = {EventFile::kActionEnd, 0};
  return line;
}

TEST(EventFiles, TheLastEndActionGivesTheLength) {
  EventFile event;
  const std::vector<std::byte> nine =
      fixtures::WriteEventFile(12, {{3, EndLine()}, {9, EndLine()}});
  ASSERT_TRUE(ParseEventFile(nine, 12, event));
  EXPECT_EQ(EventLength(event), 10);
  ASSERT_TRUE(ParseEventFile(fixtures::WriteEventFile(12, {}), 12, event));
  EXPECT_EQ(EventLength(event), 0);
  EXPECT_FALSE(ParseEventFile(nine, 13, event));
  std::vector<std::byte> cut = nine;
  cut.pop_back();
  EXPECT_FALSE(ParseEventFile(cut, 12, event));
  EXPECT_FALSE(LoadEventFile(1000, event));
  EXPECT_FALSE(LoadEventFile(-1, event));
}

// Both fields are filled to the last byte with no terminator. Parsing gives up that last byte for
// one, hence the lengths of size minus one.
TEST(EventFiles, TextsEndInsideTheirFields) {
  CEventLine line = fixtures::BlankEventLine();
  std::memset(line.name, 'n', sizeof line.name);
  std::memset(line.text, 't', sizeof line.text);
  EventFile event;
  ASSERT_TRUE(ParseEventFile(fixtures::WriteEventFile(0, {{0, line}}), 0, event));
  EXPECT_EQ(std::strlen(event.lines[0].name), sizeof line.name - 1);
  EXPECT_EQ(std::strlen(event.lines[0].text), sizeof line.text - 1);
}

// The image is not the picture number plus one fixed offset: 5 is 14164 below its image and 150 is
// 13996 below. Numbers outside the range on either side give -1.
TEST(EventFiles, PictureNumbersMapToImages) {
  EXPECT_EQ(EventPictureImage(5), 14169);
  EXPECT_EQ(EventPictureImage(150), 14146);
  EXPECT_EQ(EventPictureImage(200), 31802);
  EXPECT_EQ(EventPictureImage(-1), -1);
  EXPECT_EQ(EventPictureImage(EventFile::kLastPicture), 51947) << "the last image id";
  EXPECT_EQ(EventPictureImage(EventFile::kLastPicture + 1), -1);
  EXPECT_EQ(EventPictureImage(std::numeric_limits<std::int32_t>::max()), -1);
}

TEST(EventFiles, PicturesPastTheLastImageAreRefusedWithTheReasonInTheLog) {
  struct Case {
    std::int32_t picture;
    bool parsed;
  };
  const Case cases[] = {{-5, true},
                        {EventFile::kLastPicture, true},
                        {EventFile::kLastPicture + 1, false},
                        {std::numeric_limits<std::int32_t>::max(), false}};
  for (const Case& c : cases) {
    CEventLine line = fixtures::BlankEventLine();
    line.picture = c.picture;
    EventFile event;
    // Empties the log first, so that the pending count below holds only what this one parse wrote.
    CProcessLog::Instance().Flush();
    EXPECT_EQ(ParseEventFile(fixtures::WriteEventFile(4, {{200, line}}), 4, event), c.parsed)
        << c.picture;
    EXPECT_EQ(CProcessLog::Instance().PendingCount(), c.parsed ? 0u : 1u) << c.picture;
  }
}

// Officer number 10000 and the name "0daimyou" both stand for the head of the player's clan, so
// the clan, its head and the player's corps must be set up before the placeholders are resolved.
// Parsing leaves them as they are; resolving is a separate step on the parsed event.
TEST(EventFiles, PlaceholdersNameThePlayersOfficers) {
  fixtures::TestWorld world;
  CSeiryoku* player = &world.Seiryoku(2);
  world.MakeSeiryokuValid(player, &world.Bushou(10));
  world.Bushou(10).SetFamilyName("Oda");
  world.GameState().SetPlayerGundan(world.CorpsOf(player));
  CEventLine line = fixtures::BlankEventLine();
  line.leftOfficer = 10000;
  line.rightOfficer = 10002;  // no suzerain: stays
  std::strcpy(line.name, "0daimyou");
  EventFile event;
  ASSERT_TRUE(ParseEventFile(fixtures::WriteEventFile(1, {{0, line}}), 1, event));
  ResolveEventPlaceholders(event);
  EXPECT_EQ(event.lines[0].leftOfficer, 10);
  EXPECT_EQ(event.lines[0].rightOfficer, 10002);
  EXPECT_STREQ(event.lines[0].name, world.Bushou(10).GetName());
}

}  // namespace
