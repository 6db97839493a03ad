// The domestic commands on the full-size world: the development pages' "Conscripts" order
// over a 40-base corps with the clan's threat analysis already built for the hour (warm)
// and built afresh for every order (cold); one refresh of the road panel's candidates; and
// 1,000 construction and road orders issued beside 1,000 bare order creations.
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/map/map_graph_builder.h"
#include "fixtures/world/map/town_builder.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/army/ai_think_queue.h"
#include "game/command/domestic/construction_command.h"
#include "game/command/domestic/development_orders.h"
#include "game/command/domestic/kaidou_order.h"
#include "game/command/domestic/kenchiku_order.h"
#include "game/command/domestic/road_command.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/turn/game_state.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

constexpr std::int32_t kDomesticBenchCalls = 1000;

// The full-size world with a random road network of 1,500 points over the bases' nodes and
// 2,250 roads along its links; corps 0 holds the first 40 bases, each with a town, levels
// below their caps and its resident officers.
class DomesticBenchWorld {
 public:
  DomesticBenchWorld() {
    InstallMeireiManager();
    world_.World().Clear();  // the world's registry becomes the order manager
    fixtures::BuildFullSizeWorld(world_);
    CWorld& w = world_.World();
    fixtures::LayRandomRoadMap(w, 1500, 3000, 2250, 2);
    for (std::int32_t id = 9; id <= 50; ++id) {
      CShisetsu* kind = w.GetShisetsu(id);
      std::snprintf(kind->Name, sizeof kind->Name, "Kind%d", id);
      kind->SubName[0] = ' ';
      kind->Param8 = 100;
      kind->BuildAmount = 1000;
    }
    corps_ = w.GetGundan(0);
    corps_->MemberBases().clear();
    const std::vector<fixtures::TownDistrictDesc> town(CKyoten::kDistrictCount, {20, 0, 0, true});
    for (std::int32_t b = 0; b < 40; ++b) {
      CKyoten* base = w.GetKyoten(b);
      base->SetGundan(corps_);
      corps_->AddMemberBase(base);
      fixtures::LayOutTown(*base, town, base->GetPosition(), 8, 64);
      base->SetKokudakaMax(5000);
      base->SetShougyouMax(5000);
      base->SetHeishitsuMax(5000);
      base->SetKokudaka(100 + 50 * b);
      base->SetShougyou(100);
      base->SetHeishitsu(50);
      CBushou* officer = w.GetBushou(b);
      officer->SetGundan(corps_);
      officer->SetLocationKyoten(base);
      base->Residents(0)->push_back(officer);
      base->GetKuni()->Bases().push_back(base);
    }
    world_.GameState().SetPlayerGundan(corps_);
    CGameDate evening;
    evening.Set(1560, 5, 10, CMeireiManager::kEveningHour);
    world_.StartGame(evening);
  }
  ~DomesticBenchWorld() { CMapGraph::GetInstance().Release(); }
  DomesticBenchWorld(const DomesticBenchWorld&) = delete;
  DomesticBenchWorld& operator=(const DomesticBenchWorld&) = delete;

  CGundan* Corps() const { return corps_; }
  CWorld& World() { return world_.World(); }
  void Refill() {
    corps_->SetGold(CGundan::kMaxGold);
    corps_->SetFreeWorkers(CGundan::kMaxFreeWorkers);
  }
  // Every order undone and ended; the registry's evening pass frees their ids.
  static void ResetRegistry() {
    CMeireiManager& manager = *GetMeireiManager();
    std::vector<CMeirei*> orders;
    GetWorld()->GetMeireiRegistry()->ForEach(
        [&orders](CMeirei* order) { orders.push_back(order); });
    for (CMeirei* order : orders) {
      order->Cancel();
      order->Finish();
      manager.Delete(order);
    }
    manager.Update();
  }
  static std::int32_t CountOrders() { return GetMeireiManager()->GetOrderCount(); }

 private:
  fixtures::TestWorld world_;
  fixtures::KyotenRuleServicesDouble services_;
  CGundan* corps_ = nullptr;
};

void RunOrderKaihatsuAll(benchmark::State& state, bool warm) {
  DomesticBenchWorld world;
  CAiThinkQueue& queue = world.World().GetGameState()->GetCommandCandidates();
  for (auto _ : state) {
    state.PauseTiming();
    world.Refill();
    if (!warm) queue.DropAnalysis();
    state.ResumeTiming();
    OrderKaihatsuAll(world.Corps(), 2);
  }
}

void BM_OrderKaihatsuAllWarmAnalysis(benchmark::State& state) { RunOrderKaihatsuAll(state, true); }
BENCHMARK(BM_OrderKaihatsuAllWarmAnalysis)->Unit(benchmark::kMicrosecond);

void BM_OrderKaihatsuAllColdAnalysis(benchmark::State& state) { RunOrderKaihatsuAll(state, false); }
BENCHMARK(BM_OrderKaihatsuAllColdAnalysis)->Unit(benchmark::kMicrosecond);

void BM_RefreshRoadCandidates(benchmark::State& state) {
  DomesticBenchWorld world;
  world.Refill();
  CRoadSelection panel(world.Corps());
  for (auto _ : state) {
    RefreshRoadCandidates(panel);
    benchmark::DoNotOptimize(panel.Buildable().size());
  }
}
BENCHMARK(BM_RefreshRoadCandidates)->Unit(benchmark::kMicrosecond);

// Half construction orders (one district of one of the 40 bases), half road orders (three
// level steps), each led by a base's resident; per call, beside the bare creation below.
void BM_ConstructionAndRoadCalls(benchmark::State& state) {
  DomesticBenchWorld world;
  std::vector<KenchikuRequest> constructions(40);
  std::vector<MeireiRequest> roads(40);
  for (std::int32_t b = 0; b < 40; ++b) {
    CKyoten* base = world.World().GetKyoten(b);
    CBushou* officer = base->Residents(0)->front();
    constructions[static_cast<std::size_t>(b)].Reset(base);
    constructions[static_cast<std::size_t>(b)].facility = world.World().GetShisetsu(12);
    constructions[static_cast<std::size_t>(b)].officers.push_back(officer);
    MeireiRequest& road = roads[static_cast<std::size_t>(b)];
    road.officers.push_back(officer);
    road.roads.assign({world.World().GetKaidou(3 * b), world.World().GetKaidou(3 * b + 1),
                       world.World().GetKaidou(3 * b + 2)});
    road.cost = 150;
  }
  for (auto _ : state) {
    state.PauseTiming();
    DomesticBenchWorld::ResetRegistry();
    world.Refill();
    state.ResumeTiming();
    for (std::int32_t i = 0; i < kDomesticBenchCalls; ++i) {
      const auto b = static_cast<std::size_t>(i / 2 % 40);
      if (i % 2 == 0) {
        constructions[b].district = static_cast<std::int8_t>(i / 80 % CKyoten::kDistrictCount);
        IssueConstructionOrder(constructions[b], false);
      } else {
        IssueRoadOrder(roads[b], 0);
      }
    }
  }
  state.counters["orders"] = static_cast<double>(DomesticBenchWorld::CountOrders());
  state.SetItemsProcessed(state.iterations() * kDomesticBenchCalls);
}
BENCHMARK(BM_ConstructionAndRoadCalls)->Unit(benchmark::kMicrosecond);

void BM_BareOrderCreations(benchmark::State& state) {
  DomesticBenchWorld world;
  for (auto _ : state) {
    state.PauseTiming();
    DomesticBenchWorld::ResetRegistry();
    state.ResumeTiming();
    for (std::int32_t i = 0; i < kDomesticBenchCalls; ++i)
      benchmark::DoNotOptimize(
          CreateAndRegisterMeirei(i % 2 == 0 ? CMeireiKenchiku::kKind : CMeireiKaidou::kKind));
  }
  state.counters["orders"] = static_cast<double>(DomesticBenchWorld::CountOrders());
  state.SetItemsProcessed(state.iterations() * kDomesticBenchCalls);
}
BENCHMARK(BM_BareOrderCreations)->Unit(benchmark::kMicrosecond);

}  // namespace
