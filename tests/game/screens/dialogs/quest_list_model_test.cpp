// The quest lists' data rules: the row pool, the sub-quest order over every slot, the line
// quest of the failure and completion pages, trackability and the track toggle, and the
// hover sound's once-per-change rule.
#include "game/screens/dialogs/quest_list_model.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fixtures/world/test_world.h"
#include "game/world/records/quest.h"
#include "game/world/turn/game_state.h"

namespace {

using namespace quest_list;

// Quests with a parent, failure and completion lines and a target count per id.
class QuestListData final : public IQuestData {
 public:
  struct Row {
    std::int32_t parent = -1;
    std::vector<std::string> failure;
    std::vector<std::string> completion;
    std::int32_t targets = 0;
    std::int32_t kind = 0;
  };

  QuestListData() : previous_(SetQuestData(this)) {}
  ~QuestListData() { SetQuestData(previous_); }
  QuestListData(const QuestListData&) = delete;
  QuestListData& operator=(const QuestListData&) = delete;

  std::int32_t GetStepCount(std::int32_t quest) const override {
    const Row* row = Find(quest);
    if (row == nullptr) return 0;
    return static_cast<std::int32_t>(
        std::max<std::size_t>(1, std::max(row->failure.size(), row->completion.size())));
  }
  std::int32_t GetStepValue(std::int32_t quest, std::int32_t) const override {
    return Find(quest) != nullptr ? 0 : -1;
  }
  const char* GetStepText(std::int32_t quest, std::int32_t step) const override {
    return Line(quest, step, &Row::failure);
  }
  const char* GetStepResultText(std::int32_t quest, std::int32_t step) const override {
    return Line(quest, step, &Row::completion);
  }
  const char* GetTitle(std::int32_t) const override { return ""; }
  const char* GetSummary(std::int32_t) const override { return ""; }
  std::int32_t GetKind(std::int32_t quest) const override {
    const Row* row = Find(quest);
    return row != nullptr ? row->kind : -1;
  }
  std::int32_t GetValueA(std::int32_t) const override { return -1; }
  std::int32_t GetValueB(std::int32_t) const override { return -1; }
  std::int32_t GetDataValue(std::int32_t) const override { return -1; }
  std::int32_t GetParent(std::int32_t quest) const override {
    const Row* row = Find(quest);
    return row != nullptr ? row->parent : -1;
  }
  std::int32_t GetTargets(std::int32_t quest, QuestTarget* out, std::int32_t max) const override {
    const Row* row = Find(quest);
    const std::int32_t n = row != nullptr ? std::min(row->targets, max) : 0;
    for (std::int32_t i = 0; i < n; ++i) out[i] = QuestTarget{0, i};
    return n;
  }

  std::map<std::int32_t, Row> rows;

 private:
  const Row* Find(std::int32_t quest) const {
    const auto it = rows.find(quest);
    return it != rows.end() ? &it->second : nullptr;
  }
  const char* Line(std::int32_t quest, std::int32_t step,
                   std::vector<std::string> Row::*lines) const {
    const Row* row = Find(quest);
    if (row == nullptr || step < 0 || step >= static_cast<std::int32_t>((row->*lines).size())) {
      return "";
    }
    return (row->*lines)[static_cast<std::size_t>(step)].c_str();
  }

  const IQuestData* previous_;
};

// A packed start date: the year in the low 12 bits, the month in the high 4.
std::int16_t PackedDate(std::int32_t year, std::int32_t month) {
  return static_cast<std::int16_t>((month << 12) | year);
}

class QuestListModelTest : public testing::Test {
 protected:
  CQuest* Quest(std::int32_t id) { return world_.Record<CQuest>(id); }
  CGameState& State() { return world_.GameState(); }
  // A sub-quest of the parent, in a state, started in the month.
  void AddSub(std::int32_t id, std::int32_t parent, std::int32_t state, std::int16_t date) {
    data_.rows[id].parent = parent;
    State().SetQuestState(id, state);
    State().SetQuestDate(id, date);
  }
  std::vector<std::int32_t> Ids(const std::vector<const CQuest*>& quests) {
    std::vector<std::int32_t> ids;
    for (const CQuest* q : quests) ids.push_back(q->GetIndex());
    return ids;
  }

  fixtures::TestWorld world_;
  QuestListData data_;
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
  AddSub(2047, 5, 1, PackedDate(1560, 3));
  AddSub(12, 5, 2, PackedDate(1560, 3));
  AddSub(1500, 5, 3, PackedDate(1560, 3));
  AddSub(40, 5, 1, PackedDate(1561, 1));
  AddSub(900, 5, 1, PackedDate(1559, 12));
  AddSub(0, 5, 1, PackedDate(1561, 1));
  // Left out: not started, finished, another parent, no data.
  AddSub(700, 5, 0, PackedDate(1562, 1));
  AddSub(701, 5, 4, PackedDate(1562, 1));
  AddSub(702, 6, 1, PackedDate(1562, 1));
  State().SetQuestState(703, 1);

  EXPECT_EQ(Ids(CollectSubQuests(State(), Quest(5))),
            (std::vector<std::int32_t>{40, 0, 2047, 1500, 12, 900}));
}

TEST_F(QuestListModelTest, FinishedOrMissingParentHasNoSubQuests) {
  data_.rows[5] = {};
  AddSub(9, 5, 1, PackedDate(1560, 1));
  State().SetQuestState(5, kQuestFinished);
  EXPECT_TRUE(CollectSubQuests(State(), Quest(5)).empty());
  EXPECT_TRUE(CollectSubQuests(State(), nullptr).empty());
  EXPECT_TRUE(CollectSubQuests(State(), Quest(77)).empty());  // a slot without data
}

TEST_F(QuestListModelTest, LinePagesReadTheFirstSubQuestWithLines) {
  data_.rows[5].failure = {"parent fails"};
  data_.rows[5].completion = {"parent done"};
  State().SetQuestState(5, 1);
  AddSub(30, 5, 1, PackedDate(1561, 1));  // first, but without lines
  AddSub(20, 5, 1, PackedDate(1560, 1));
  data_.rows[20].failure = {"lose the castle", "lose the lord"};
  AddSub(10, 5, 1, PackedDate(1559, 1));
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
  EXPECT_STREQ(Quest(20)->GetStepText(1), "lose the lord");
  EXPECT_STREQ(Quest(10)->GetStepResultText(0), "gold 500");

  // Without sub-quests with lines the parent's own lines show; an invalid quest shows none.
  EXPECT_EQ(ChooseLineQuest(DetailMode::CompletionLines, Quest(5), {}), Quest(5));
  EXPECT_EQ(DetailItemCount(DetailMode::CompletionLines, Quest(5), {}), 1);
  EXPECT_EQ(DetailItemCount(DetailMode::FailureLines, Quest(77), {}), 0);
  EXPECT_EQ(DetailItemCount(DetailMode::FailureLines, nullptr, {}), 0);
}

TEST_F(QuestListModelTest, TrackingNeedsARunningQuestUnderARunningParentWithATarget) {
  data_.rows[5] = {};
  State().SetQuestState(5, 1);
  AddSub(8, 5, 1, PackedDate(1560, 1));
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
