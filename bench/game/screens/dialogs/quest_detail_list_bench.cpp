// The conditions page's sub-quest gather over all 2,048 quest slots (every slot a running
// sub-quest of quest 0, start months spread over ten years: the most the page ever sorts),
// beside a plain stable sort of the same month keys (its budget: 200 us).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "fixtures/world/test_world.h"
#include "game/screens/dialogs/quest_list_model.h"
#include "game/world/records/quest.h"
#include "game/world/turn/game_state.h"

namespace {

// Every quest one step; every quest but 0 a child of quest 0.
class AllChildrenQuestData final : public IQuestData {
 public:
  AllChildrenQuestData() : previous_(SetQuestData(this)) {}
  ~AllChildrenQuestData() { SetQuestData(previous_); }
  AllChildrenQuestData(const AllChildrenQuestData&) = delete;
  AllChildrenQuestData& operator=(const AllChildrenQuestData&) = delete;

  std::int32_t GetStepCount(std::int32_t) const override { return 1; }
  std::int32_t GetStepValue(std::int32_t, std::int32_t) const override { return 0; }
  const char* GetStepText(std::int32_t, std::int32_t) const override { return ""; }
  const char* GetStepResultText(std::int32_t, std::int32_t) const override { return ""; }
  const char* GetTitle(std::int32_t) const override { return ""; }
  const char* GetSummary(std::int32_t) const override { return ""; }
  std::int32_t GetKind(std::int32_t) const override { return 0; }
  std::int32_t GetValueA(std::int32_t) const override { return -1; }
  std::int32_t GetValueB(std::int32_t) const override { return -1; }
  std::int32_t GetDataValue(std::int32_t) const override { return -1; }
  std::int32_t GetParent(std::int32_t quest) const override { return quest == 0 ? -1 : 0; }
  std::int32_t GetTargets(std::int32_t, QuestTarget*, std::int32_t) const override { return 0; }

 private:
  const IQuestData* previous_;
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
  const CQuest* parent = world.Record<CQuest>(0);
  std::size_t items = 0;
  for (auto _ : state) {
    const std::vector<const CQuest*> subs = quest_list::CollectSubQuests(world.GameState(), parent);
    items = subs.size();
    benchmark::DoNotOptimize(subs.data());
  }
  state.counters["items"] = double(items);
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
