// The quest lists' tests: quest data of the tests' own (parents, types, titles, failure and
// completion lines, target counts per quest id) installed for the fixture's lifetime, packed
// start dates, and the toolkit frame with a test world and the lists' message text.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fixtures/msg/quest_list_messages.h"
#include "fixtures/save/temp_cloud.h"
#include "fixtures/world/test_world.h"
#include "game/resource/msg_data.h"
#include "game/world/records/quest.h"
#include "game/world/turn/game_state.h"

namespace quest_list_test {

class QuestListData final : public IQuestData {
 public:
  struct Row {
    std::int32_t parent = -1;
    std::vector<std::string> failure;
    std::vector<std::string> completion;
    std::int32_t targets = 0;
    std::int32_t kind = 0;
    std::string title;
    // The deadline: a year (-1 none) and a month, or without a year a limit of days.
    std::int32_t deadlineYear = -1;
    std::int32_t deadlineValue = -1;
    std::string summary;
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
  const char* GetTitle(std::int32_t quest) const override {
    const Row* row = Find(quest);
    return row != nullptr ? row->title.c_str() : "";
  }
  const char* GetSummary(std::int32_t quest) const override {
    const Row* row = Find(quest);
    return row != nullptr ? row->summary.c_str() : "";
  }
  std::int32_t GetKind(std::int32_t quest) const override {
    const Row* row = Find(quest);
    return row != nullptr ? row->kind : -1;
  }
  std::int32_t GetValueA(std::int32_t quest) const override {
    const Row* row = Find(quest);
    return row != nullptr ? row->deadlineYear : -1;
  }
  std::int32_t GetValueB(std::int32_t quest) const override {
    const Row* row = Find(quest);
    return row != nullptr ? row->deadlineValue : -1;
  }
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
inline std::int16_t PackedDate(std::int32_t year, std::int32_t month) {
  return static_cast<std::int16_t>((month << 12) | year);
}

// Base is toolkit_test::ToolkitFrameTest or a fixture derived from it: a test world with the
// quest data above, the lists' message text loaded and a root screen.
template <class Base>
class QuestListTestOn : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    if (this->IsSkipped() || this->HasFatalFailure()) return;
    ASSERT_TRUE(fixtures::WriteQuestListMessageData(messages_.Path()));
    ASSERT_EQ(CMsgData::Instance().Load(messages_.Path()), MsgLoadError::None);
  }
  void TearDown() override {
    CMsgData::Instance().Clear();
    Base::TearDown();
  }

  CQuest* Quest(std::int32_t id) { return world_.Record<CQuest>(id); }
  CGameState& State() { return world_.GameState(); }
  // A quest with data, in a state, started in the month.
  void AddQuest(std::int32_t id, std::int32_t parent, std::int32_t state, std::int16_t date,
                std::string title = {}) {
    data_.rows[id].parent = parent;
    data_.rows[id].title = std::move(title);
    State().SetQuestState(id, state);
    State().SetQuestDate(id, date);
  }
  std::vector<const CQuest*> Quests(std::initializer_list<std::int32_t> ids) {
    std::vector<const CQuest*> quests;
    for (std::int32_t id : ids) quests.push_back(Quest(id));
    return quests;
  }

  fixtures::TestWorld world_;
  QuestListData data_;

 private:
  fixtures::CTempFolder messages_;
};

}  // namespace quest_list_test
