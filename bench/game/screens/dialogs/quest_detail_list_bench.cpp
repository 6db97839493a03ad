// The conditions page's SetQuest over all 2,048 quest slots (every slot but the parent's a
// running sub-quest of quest 0, start months spread over ten years: the most the page ever
// sorts): the detail list of the quest dialog's size gathers and orders the 2,047 sub-quests
// and binds its rows. Beside it a plain stable sort of the same month keys. Budget: 200 us.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/world/test_world.h"
#include "game/screens/dialogs/quest_list_ctrl.h"
#include "game/ui/core/widget_frame.h"
#include "game/world/records/quest.h"
#include "game/world/turn/game_state.h"

namespace {

// Every quest one step and a title; every quest but 0 a child of quest 0.
class AllChildrenQuestData final : public IQuestData {
 public:
  AllChildrenQuestData() : previous_(SetQuestData(this)) {
    for (std::int32_t q = 0; q < CQuest::kCount; ++q)
      titles_.push_back("Take the castle of the northern road " + std::to_string(q));
  }
  ~AllChildrenQuestData() { SetQuestData(previous_); }
  AllChildrenQuestData(const AllChildrenQuestData&) = delete;
  AllChildrenQuestData& operator=(const AllChildrenQuestData&) = delete;

  std::int32_t GetStepCount(std::int32_t) const override { return 1; }
  std::int32_t GetStepValue(std::int32_t, std::int32_t) const override { return 0; }
  const char* GetStepText(std::int32_t, std::int32_t) const override { return ""; }
  const char* GetStepResultText(std::int32_t, std::int32_t) const override { return ""; }
  const char* GetTitle(std::int32_t quest) const override {
    return titles_[std::size_t(quest)].c_str();
  }
  const char* GetSummary(std::int32_t) const override { return ""; }
  std::int32_t GetKind(std::int32_t) const override { return 0; }
  std::int32_t GetValueA(std::int32_t) const override { return -1; }
  std::int32_t GetValueB(std::int32_t) const override { return -1; }
  std::int32_t GetDataValue(std::int32_t) const override { return -1; }
  std::int32_t GetParent(std::int32_t quest) const override { return quest == 0 ? -1 : 0; }
  std::int32_t GetTargets(std::int32_t, QuestTarget*, std::int32_t) const override { return 0; }

 private:
  const IQuestData* previous_;
  std::vector<std::string> titles_;
};

std::int16_t BenchQuestDate(std::int32_t quest) {
  const std::int32_t month = quest * 7 % 120;
  return static_cast<std::int16_t>(((month % 12 + 1) << 12) | (1560 + month / 12));
}

void FillQuestStates(CGameState& state) {
  for (std::int32_t q = 0; q < CQuest::kCount; ++q) {
    state.SetQuestState(q, 1);
    state.SetQuestDate(q, BenchQuestDate(q));
  }
}

void BM_QuestDetailSetQuest(benchmark::State& state) {
  fixtures::TestWorld world;
  AllChildrenQuestData data;
  FillQuestStates(world.GameState());
  auto* root = new widget(nullptr, 0, 0, 1280, 720, 1);
  SetRootWidget(root);
  root->Initialize();
  // The quest dialog's conditions list.
  auto* list =
      new CQuestDetailListCtrl(root, 1, 10, 628, 156, 52, quest_list::DetailMode::SubQuests);
  list->Initialize();
  const CQuest* parent = world.Record<CQuest>(0);
  for (auto _ : state) {
    list->SetQuest(parent);
    benchmark::DoNotOptimize(list->Items().data());
  }
  state.counters["items"] = double(list->Items().size());
  state.counters["rows"] = double(list->Rows().size());
  ShutdownWidgets();
}
BENCHMARK(BM_QuestDetailSetQuest)->Unit(benchmark::kMicrosecond);

void BM_QuestDetailPlainStableSort(benchmark::State& state) {
  std::vector<std::int16_t> keys;
  for (std::int32_t q = CQuest::kCount - 1; q >= 1; --q) keys.push_back(BenchQuestDate(q));
  for (auto _ : state) {
    std::vector<std::int16_t> sorted = keys;
    std::stable_sort(sorted.begin(), sorted.end(), &CompareQuestDates);
    benchmark::DoNotOptimize(sorted.data());
  }
  state.counters["items"] = double(keys.size());
}
BENCHMARK(BM_QuestDetailPlainStableSort)->Unit(benchmark::kMicrosecond);

}  // namespace
