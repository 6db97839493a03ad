// The command menu's advice collection (CollectAdvice) over the installed advice rules in a
// late-game full-size world, its limit raised so that all 29 conditions are asked, beside the
// first condition (the realm's leader) asked alone. The player's clan holds 200 bases in one
// corps, 40 of them with towns, on a road network of 1,500 points; the game is ten years old.
// The bases' rules ask the live services, as in the program.
// Budget: 2 ms for the collection.
#include <benchmark/benchmark.h>

#include "bench/support/bench_fixture.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "fixtures/ui/strategy_screen_stand_in.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/map_graph_builder.h"
#include "fixtures/world/map/town_builder.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/command/order_frame.h"
#include "game/core/param_table.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/menu/command_advice.h"
#include "game/ui/core/widget_frame.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/live/live_contracts.h"
#include "game/world/live/live_kyoten_services.h"
#include "game/world/map/map_graph.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/turn/game_state.h"

namespace {

// Builds one large, rich player realm and times the advice rules over it. AdviceBenchWorld
// prepares the world data first, then points the global scene source, root widget, advice
// conditions and base services at its own or live objects. The benchmarks only call the fixture to
// have that state in place and then go through the global functions. The destructor takes the
// installed state down again.
constexpr std::int32_t kAdviceBenchBases = 200;
constexpr std::int32_t kAdviceBenchTowns = 40;

std::int32_t AdviceBenchScene() { return main_hud::kStrategyScene; }

class AdviceBenchWorld {
 public:
  // The world is cleared and built first, since the later steps look up its bases, corps and
  // facilities. The global hooks come last, and the former scene source, root and services are
  // kept for the destructor.
  AdviceBenchWorld() {
    InstallMeireiManager();
    world_.World().Clear();
    fixtures::BuildFullSizeWorld(world_);
    CWorld& w = world_.World();
    fixtures::LayRandomRoadMap(w, 1500, 3000, 2250, 2);
    fixtures::PutFullSizeClansInPlay(world_);
    for (std::int32_t id = CShisetsu::kFirstFacilityKind; id <= CShisetsu::kLastFacilityKind;
         ++id) {
      CShisetsu* kind = w.GetShisetsu(id);
      std::snprintf(kind->Name, sizeof kind->Name, "Kind%d", id);
      kind->SubName[0] = ' ';
      kind->Param8 = 100;
      kind->BuildAmount = 1000;
    }
    CGundan* corps = w.GetGundan(0);
    CSeiryoku* clan = corps->GetSeiryoku();
    // Every district of a town has the same description, so the 40 towns differ only in their base
    // and position.
    const std::vector<fixtures::TownDistrictDesc> town(CKyoten::kDistrictCount, {20, 0, 0, true});
    for (std::int32_t b = 0; b < kAdviceBenchBases; ++b) {
      CKyoten* base = w.GetKyoten(b);
      // Moves a base into the player's corps unless it is there already, which avoids adding it
      // twice. The old corps must drop it before SetGundan, because afterwards GetGundan would
      // give the new corps.
      if (base->GetGundan() != corps) {
        base->GetGundan()->RemoveMemberBase(base);
        base->SetGundan(corps);
        corps->AddMemberBase(base);
      }
      // Bases 0 to 39 get towns; 40 to 199 do not.
      if (b < kAdviceBenchTowns) fixtures::LayOutTown(*base, town, base->GetPosition(), 8, 64);
      // Set to a tenth of each base's own maximum, so there is ample room left to develop.
      base->SetShougyou(base->GetShougyouMax() / 10);
    }
    clan->SetPlayer(true);
    corps->SetGold(CGundan::kMaxGold);
    corps->SetFreeWorkers(CGundan::kMaxFreeWorkers);
    CGameDate today;
    // With the start date set below to the same day in 1560, exactly ten years have passed.
    today.Set(1570, 5, 1, 0);
    world_.StartGame(today).SetPlayerGundan(corps);
    CGameDate start;
    start.Set(1560, 5, 1, 0);
    world_.GameState().SetStartDate(start);
    // 100 is well above the 29 conditions, so the limit cannot end the collection early.
    params_.Set(ParamId::JYOGEN_H07ZV_ADVISE_NUM, 100);
    previousScene_ = SetSceneTypeSource(&AdviceBenchScene);
    previousRoot_ = GetRootWidget();
    SetRootWidget(&screen_);
    SetAdviceConditions(&GetAdviceRules());
    previousServices_ = SetKyotenRuleServices(&GetLiveKyotenServices());
  }
  // Puts back the services, root and scene source while screen_ still exists, so the global root
  // does not point at a destroyed widget. The conditions go back to null, not to a saved value.
  // The map graph is a singleton outside this object, so it is released explicitly.
  ~AdviceBenchWorld() {
    SetKyotenRuleServices(previousServices_);
    SetAdviceConditions(nullptr);
    SetRootWidget(previousRoot_);
    SetSceneTypeSource(previousScene_);
    CMapGraph::GetInstance().Release();
  }
  // A copy would restore the same global hooks a second time when destroyed, so copying is ruled
  // out.
  AdviceBenchWorld(const AdviceBenchWorld&) = delete;
  AdviceBenchWorld& operator=(const AdviceBenchWorld&) = delete;

 private:
  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  IKyotenRuleServices* previousServices_ = nullptr;
  fixtures::StrategyScreenStandIn screen_;
  SceneTypeSource previousScene_ = nullptr;
  widget* previousRoot_ = nullptr;
};

void BM_CollectAdviceAll29Conditions(benchmark::State& state) {
  // The result is not needed: the call is made so that the world and the global hooks are in
  // place.
  hzbench::Fixture<AdviceBenchWorld>();
  AdviceEntries entries{};
  std::int32_t number = 0;
  std::int32_t count = 0;
  for (auto _ : state) {
    count = CollectAdvice(entries, &number);
    benchmark::DoNotOptimize(entries);
  }
  state.counters["advices"] = count;
}
BENCHMARK(BM_CollectAdviceAll29Conditions)->Unit(benchmark::kMicrosecond);

void BM_AdviceConditionRealmLeaderAlone(benchmark::State& state) {
  hzbench::Fixture<AdviceBenchWorld>();
  // Goes straight to the rules object, so the time leaves out the work CollectAdvice does around
  // the conditions.
  for (auto _ : state) benchmark::DoNotOptimize(GetAdviceRules().Evaluate(1, nullptr));
}
BENCHMARK(BM_AdviceConditionRealmLeaderAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
