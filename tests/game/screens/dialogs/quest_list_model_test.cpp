// The quest lists' data rules: the row pool, the sub-quest order over every slot, the line
// quest of the failure and completion pages, trackability and the track toggle, and the
// hover sound's once-per-change rule.
#include "game/screens/dialogs/quest_list_model.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/game/screens/dialogs/quest_list_fixture.h"

namespace {

using namespace quest_list;
using quest_list_test::PackedDate;

class QuestListModelTest : public quest_list_test::QuestListTestOn<testing::Test> {
 protected:
  std::vector<std::int32_t> Ids(const std::vector<const CQuest*>& quests) {
    std::vector<std::int32_t> ids;
    for (const CQuest* q : quests) ids.push_back(q->GetIndex());
    return ids;
  }
};

TEST_F(QuestListModelTest, RowPoolHoldsTheRowsThatFitPlusTwo) {
  EXPECT_EQ(RowPoolSize(300, kListLayout.questRowHeight), 7);
  EXPECT_EQ(RowPoolSize(54, 52), 3);
  EXPECT_EQ(RowPoolSize(53, 52), 2);
  // A scroll of 30 pixels keeps the first item and slides every row up by 30.
  EXPECT_EQ(30 / 52, 0);
  EXPECT_EQ(RowY(0, 52, 30), -30);
  EXPECT_EQ(RowY(3, 52, 30), 3 * 52 - 30);
  EXPECT_EQ(RowY(1, 52, 52 + 30), 52 - 30);
}

TEST_F(QuestListModelTest, SubQuestsListLatestMonthFirstThenHighestIdOverAllSlots) {
  data_.rows[5] = {};
  State().SetQuestState(5, 1);
  // Three months; ids spread to both ends of the 2,048 slots.
  AddQuest(2047, 5, 1, PackedDate(1560, 3));
  AddQuest(12, 5, 2, PackedDate(1560, 3));
  AddQuest(1500, 5, 3, PackedDate(1560, 3));
  AddQuest(40, 5, 1, PackedDate(1561, 1));
  AddQuest(900, 5, 1, PackedDate(1559, 12));
  AddQuest(0, 5, 1, PackedDate(1561, 1));
  // Left out: not started, finished, another parent, no data.
  AddQuest(700, 5, 0, PackedDate(1562, 1));
  AddQuest(701, 5, 4, PackedDate(1562, 1));
  AddQuest(702, 6, 1, PackedDate(1562, 1));
  State().SetQuestState(703, 1);

  EXPECT_EQ(Ids(CollectSubQuests(State(), Quest(5))),
            (std::vector<std::int32_t>{40, 0, 2047, 1500, 12, 900}));
}

TEST_F(QuestListModelTest, FinishedOrMissingParentHasNoSubQuests) {
  data_.rows[5] = {};
  AddQuest(9, 5, 1, PackedDate(1560, 1));
  State().SetQuestState(5, kQuestFinished);
  EXPECT_TRUE(CollectSubQuests(State(), Quest(5)).empty());
  EXPECT_TRUE(CollectSubQuests(State(), nullptr).empty());
  EXPECT_TRUE(CollectSubQuests(State(), Quest(77)).empty());  // a slot without data
}

TEST_F(QuestListModelTest, LinePagesReadTheFirstSubQuestWithLines) {
  data_.rows[5].failure = {"parent fails"};
  data_.rows[5].completion = {"parent done"};
  State().SetQuestState(5, 1);
  AddQuest(30, 5, 1, PackedDate(1561, 1));  // first, but without lines
  AddQuest(20, 5, 1, PackedDate(1560, 1));
  data_.rows[20].failure = {"lose the castle", "lose the lord"};
  AddQuest(10, 5, 1, PackedDate(1559, 1));
  data_.rows[10].completion = {"gold 500"};

  const std::vector<const CQuest*> subs = CollectSubQuests(State(), Quest(5));
  ASSERT_EQ(Ids(subs), (std::vector<std::int32_t>{30, 20, 10}));

  struct Case {
    DetailMode mode;
    std::int32_t lineQuest;
    std::int32_t count;
  };
  constexpr Case kCases[] = {
      {DetailMode::SubQuests, 5, 3},
      {DetailMode::FailureLines, 20, 2},
      {DetailMode::CompletionLines, 10, 1},
  };
  for (const Case& c : kCases) {
    const CQuest* line = ChooseLineQuest(c.mode, Quest(5), subs);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetIndex(), c.lineQuest) << static_cast<int>(c.mode);
    EXPECT_EQ(DetailItemCount(c.mode, line, subs), c.count) << static_cast<int>(c.mode);
  }
  EXPECT_STREQ(DetailLine(DetailMode::FailureLines, Quest(20), 1), "lose the lord");
  EXPECT_STREQ(DetailLine(DetailMode::CompletionLines, Quest(10), 0), "gold 500");
  // Past the end, on the sub-quest page and without a valid quest: no line.
  EXPECT_STREQ(DetailLine(DetailMode::FailureLines, Quest(20), 2), "");
  EXPECT_STREQ(DetailLine(DetailMode::SubQuests, Quest(20), 0), "");
  EXPECT_STREQ(DetailLine(DetailMode::FailureLines, Quest(77), 0), "");
  EXPECT_STREQ(DetailLine(DetailMode::FailureLines, nullptr, 0), "");

  // Without sub-quests with lines the parent's own lines show; an invalid quest shows none.
  EXPECT_EQ(ChooseLineQuest(DetailMode::CompletionLines, Quest(5), {}), Quest(5));
  EXPECT_EQ(DetailItemCount(DetailMode::CompletionLines, Quest(5), {}), 1);
  EXPECT_EQ(DetailItemCount(DetailMode::FailureLines, Quest(77), {}), 0);
  EXPECT_EQ(DetailItemCount(DetailMode::FailureLines, nullptr, {}), 0);
}

TEST_F(QuestListModelTest, TrackingNeedsARunningQuestUnderARunningParentWithATarget) {
  data_.rows[5] = {};
  State().SetQuestState(5, 1);
  AddQuest(8, 5, 1, PackedDate(1560, 1));
  data_.rows[8].targets = 1;
  EXPECT_TRUE(IsTrackable(State(), Quest(8)));

  data_.rows[8].targets = 0;
  EXPECT_FALSE(IsTrackable(State(), Quest(8)));
  data_.rows[8].targets = 2;
  State().SetQuestState(8, 2);
  EXPECT_FALSE(IsTrackable(State(), Quest(8)));
  State().SetQuestState(8, 1);
  State().SetQuestState(5, 2);
  EXPECT_FALSE(IsTrackable(State(), Quest(8)));
  data_.rows[8].parent = -1;
  EXPECT_FALSE(IsTrackable(State(), Quest(8)));
  EXPECT_FALSE(IsTrackable(State(), nullptr));
}

TEST_F(QuestListModelTest, TrackToggleFlipsTheGameStatesTrackedBit) {
  data_.rows[8] = {};
  State().SetQuestShownBit(8, false);
  EXPECT_TRUE(ToggleTracked(State(), Quest(8)));
  EXPECT_TRUE(State().IsQuestShownBit(8));
  EXPECT_TRUE(ToggleTracked(State(), Quest(8)));
  EXPECT_FALSE(State().IsQuestShownBit(8));
  // A slot without data changes nothing.
  State().SetQuestShownBit(77, false);
  EXPECT_FALSE(ToggleTracked(State(), Quest(77)));
  EXPECT_FALSE(State().IsQuestShownBit(77));
}

TEST_F(QuestListModelTest, HoverSoundPlaysOncePerChangeAndNotOnLeaving) {
  HoverTracker hover;
  constexpr std::int32_t kPath[] = {-1, 0, 0, 0, 1, 1, 2, -1, -1, 2};
  constexpr bool kPlays[] = {false, true, false, false, true, false, true, false, false, true};
  for (std::size_t i = 0; i < std::size(kPath); ++i) {
    EXPECT_EQ(hover.Move(kPath[i]), kPlays[i]) << i;
    EXPECT_EQ(hover.Hovered(), kPath[i]);
  }
}

}  // namespace
