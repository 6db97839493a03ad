// The domestic orders and their candidate lists: the registry's pass at 8:00 over a full
// registry of district and road orders beside the same pass over orders that only wait,
// and the road, renovation and construction candidate lists on the full-size world.
#include "fixtures/world/doubles/game_rules_double.h"
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/map_graph_builder.h"
#include "fixtures/world/map/town_builder.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/command/domestic/henkou_order.h"
#include "game/command/domestic/kaidou_candidates.h"
#include "game/command/domestic/kaidou_order.h"
#include "game/command/domestic/kaishuu_candidates.h"
#include "game/command/domestic/kakuchou_order.h"
#include "game/command/domestic/kenchiku_candidates.h"
#include "game/world/bases/kaishuu_design.h"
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

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

// A world whose registry holds 2,281 orders at one base: district expansions and changes
// and road orders (one road each), all far from done, or as many orders of a kind that
// only waits. The date never moves, so every pass at 8:00 does the same work.
class FullRegistry {
 public:
  // The working flag picks what fills the registry: with true, order i is an expansion, a change
  // or a road order by i mod 3; with false every slot takes kind 17. The world around the orders
  // is the same in both cases.
  explicit FullRegistry(bool working) {
    InstallMeireiManager();
    world_.World().Clear();
    params_.Set(ParamId::KOKUJIN_H07_TOKUNOU_JINDATE, 2)
        .Set(ParamId::NAISEI_H07_KUKAKU_KIKAN_POINT, 30000)
        .Set(ParamId::NAISEI_H07_SEIBI_POINT_ROAD0, 30000);
    // The hour of 8 matters, because the measured pass is the one done at 8:00 and the benchmark
    // loop calls Update without advancing the date.
    CGameDate today;
    today.Set(1560, 5, 1, 8);
    world_.StartGame(today);
    CSeiryoku* clan = &world_.Seiryoku(3);
    world_.MakeSeiryokuValid(clan);
    clan->SetSmallTable(4, 20);
    CGundan* corps = world_.Record<CGundan>(30);
    world_.MakeGundanValid(corps, clan);
    clan->AddGundan(corps, false);
    CKyoten* base = world_.PlaceKyoten(20, clan);
    base->SetGundan(corps);
    // Set before the orders are created, so that gold is not what limits them: spread over 2,281
    // orders it leaves about 43,840 for each.
    corps->SetGold(100000000);
    base->SetNodeIndex(0);
    CKuni* kuni = world_.World().GetKuni(1);
    // Nodes 0 and 1 are the two ends of every road laid below, and the base itself stands on node
    // 0.
    for (std::int32_t n = 0; n < 2; ++n) {
      CMapNode* node = world_.World().GetMapNode(n);
      std::snprintf(node->name, sizeof node->name, "Node%d", n);
      node->SetKuni(kuni);
    }
    // Officer i goes to order i, so no officer serves two orders. The 2,281 orders split into 761
    // expansions, 760 changes and 760 road orders.
    for (std::int32_t i = 0; i < CMeirei::kIdCount; ++i) {
      CBushou* officer = &world_.Bushou(i);
      officer->SetSeiji(100);
      officer->SetStatus(BushouStatus::General);
      officer->SetLocationKyoten(base);
      officer->SetGundan(corps);
      if (!working) {
        CreateAndRegisterMeirei(17)->AddOfficer(officer);
        continue;
      }
      // The request only points at this list, which lives for one iteration, so it has to be
      // filled before the create call and stay in scope until that call returns.
      GameList<CBushou*> officers{officer};
      KukakuWorkArgs district;
      // The remainder keeps the index below kDistrictCount for every i; orders whose numbers
      // differ by kDistrictCount therefore name the same district.
      district.district = static_cast<std::int8_t>(i % CKyoten::kDistrictCount);
      district.developmentKind = 0;
      district.officers = &officers;
      switch (i % 3) {
        case 0:
          CreateKakuchouOrder(district);
          break;
        case 1:
          CreateHenkouOrder(district);
          break;
        default: {
          // Road orders arise at i = 2, 5, 8 and so on, so i / 3 gives roads 0, 1, 2 up to 759,
          // and no two orders share a road.
          CKaidou* road = world_.World().GetKaidou(i / 3);
          road->ends[0] = world_.World().GetMapNode(0);
          road->ends[1] = world_.World().GetMapNode(1);
          // The cast is unchecked and relies on the kind passed here producing a CMeireiKaidou.
          // The order is already registered at this point, before Setup gives it its officer and
          // road.
          auto* order = static_cast<CMeireiKaidou*>(CreateAndRegisterMeirei(CMeireiKaidou::kKind));
          MeireiRequest args;
          args.officers.push_back(officer);
          args.roads.push_back(road);
          order->Setup(args);
          break;
        }
      }
    }
  }

  std::int32_t OrderCount() { return GetMeireiManager()->GetOrderCount(); }

 private:
  // Declared before params_, so the parameter overrides are destroyed first, while the world still
  // exists.
  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
};

// The order count is tested on both sides of the loop: before it, because a refused order would
// leave a smaller registry, and after it, because an order that ended would make the later passes
// cheaper than the first.
void RunRegistryPass(benchmark::State& state, bool working) {
  FullRegistry registry(working);
  if (registry.OrderCount() != CMeirei::kIdCount) {
    state.SkipWithError("the registry is not full");
    return;
  }
  for (auto _ : state) {
    GetMeireiManager()->Update();
    // Makes the compiler treat what Update wrote as observed, so the stores of one pass cannot be
    // dropped as dead.
    benchmark::ClobberMemory();
  }
  if (registry.OrderCount() != CMeirei::kIdCount) state.SkipWithError("an order ended");
}

// The time above that of the waiting orders is roughly what the orders' own work costs, since both
// passes visit the same number of entries.
void BM_RegistryPassDomesticOrders(benchmark::State& state) { RunRegistryPass(state, true); }
BENCHMARK(BM_RegistryPassDomesticOrders)->Unit(benchmark::kMicrosecond);

void BM_RegistryPassWaitingOrders(benchmark::State& state) { RunRegistryPass(state, false); }
BENCHMARK(BM_RegistryPassWaitingOrders)->Unit(benchmark::kMicrosecond);

// The full-size world with a random road network of 1,500 points over the bases' nodes,
// 2,250 roads along its links, the bases' districts built with facilities, and 85 designs.
class FullSizeCandidates {
 public:
  FullSizeCandidates() {
    fixtures::BuildFullSizeWorld(world_);
    CWorld& w = world_.World();
    fixtures::LayRandomRoadMap(w, 1500, 3000, 2250, 4);
    for (std::int32_t id = 9; id <= 50; ++id) {
      CShisetsu* kind = w.GetShisetsu(id);
      std::snprintf(kind->Name, sizeof kind->Name, "Kind%d", id);
      kind->SubName[0] = ' ';
      kind->Param8 = static_cast<std::int16_t>(100 + id);
      kind->Param7 = -1;
      // Ids 9, 21, 33 and 45 stay without a link and the others point to such a head: 10 gives 10
      // - 10 + 9 = 9, and 14 gives 14 - 2 + 9 = 21.
      kind->LinkedShisetsu = id % 12 == 9 ? nullptr : w.GetShisetsu(id - id % 12 + 9);
    }
    // Ids seven apart share a category and form a chain through nextDesign. Design 59 has category
    // 3 and class 1 + 8 % 7 = 2 and names design 52, of class 1; designs 0 to 6 end their chains
    // with -1.
    for (std::int32_t id = 0; id < CKaishuuDesign::kCount; ++id) {
      CKaishuuDesign* design = w.GetKaishuuDesign(id);
      std::snprintf(design->name, sizeof design->name, "D%d", id);
      design->category = static_cast<std::int8_t>(id % 7);
      design->designClass = static_cast<std::int8_t>(1 + id / 7 % 7);
      design->goldCost = static_cast<std::int16_t>(100 + id);
      design->cost = 1;
      design->nextDesign = id >= 7 ? id - 7 : -1;
    }
    std::vector<fixtures::TownDistrictDesc> town;
    town.reserve(CKyoten::kDistrictCount);
    for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d)
      town.push_back({20, d % 3, 0, d < 8});
    for (CKyoten* base : w.GetKyotenList()) {
      fixtures::LayOutTown(*base, town, base->GetPosition(), 8, 64);
      for (std::int32_t d = 0; d < 8; ++d) {
        // Districts 0 to 7 cycle through facilities 9, 21 and 33, which are kinds without a
        // LinkedShisetsu. The town has to be laid out first, as this builds on its districts.
        SetDistrictFacility(base, d, 9 + 12 * (d % 3), 2, 0);
        base->District(d).furtherByte = static_cast<std::uint8_t>(d < 4 ? 100 : 50);
      }
      // Slot s holds design s, and design s + 7 names it as nextDesign.
      for (std::int32_t slot = 0; slot < CKyoten::kDesignSlots; ++slot)
        base->SetDesign(slot, w.GetKaishuuDesign(slot));
      base->Residents(0)->push_back(w.GetBushou(base->GetIndex()));
      // A base may have no corps. Corps with several bases get their gold set repeatedly, to the
      // same amount.
      if (CGundan* corps = base->GetGundan(); corps != nullptr) {
        corps->AddMemberBase(base);
        corps->SetGold(100000);
      }
    }
  }
  // The map graph is a singleton that outlives this object, so it is released here, while world_
  // still exists, rather than left for the next fixture to inherit.
  ~FullSizeCandidates() { CMapGraph::GetInstance().Release(); }

  CGundan* Corps(std::int32_t i) { return world_.World().GetGundan(i); }
  CKyoten* Base(std::int32_t i) { return world_.World().GetKyoten(i); }

 private:
  fixtures::TestWorld world_;
  fixtures::KyotenRuleServicesDouble services_;
};

void BM_ListKaidouCandidates(benchmark::State& state) {
  FullSizeCandidates world;
  GameList<CKaidou*> out, p1, p2, p3;
  std::int32_t i = 0;
  std::int64_t listed = 0;
  // Each pass takes the next of corps 0 to 119, so the time is an average over corps and not the
  // cost of one.
  for (auto _ : state) listed += ListKaidouCandidates(world.Corps(i++ % 120), out, p1, p2, p3);
  state.counters["listed"] =
      benchmark::Counter(static_cast<double>(listed), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ListKaidouCandidates)->Unit(benchmark::kMicrosecond);

void BM_BuildKaishuuCandidates(benchmark::State& state) {
  FullSizeCandidates world;
  GameList<CKaishuuDesign*> list;
  std::int32_t i = 0;
  std::int64_t listed = 0;
  for (auto _ : state) {
    list.clear();
    // Reset for each call because the function receives its address and may change it.
    std::int32_t affordable = 1;
    // Base and part advance together. As 601 and 7 share no factor, all 4,207 pairs come up before
    // one repeats; pass 601 asks base 0 again, but for part 6.
    listed += BuildKaishuuCandidates(list, world.Base(i % 601), i % 7, &affordable, nullptr);
    ++i;
  }
  // The sum over all passes is divided by the number of iterations, which gives the mean return
  // value per call. A value of zero would show that the lists were empty and the timing
  // meaningless.
  state.counters["listed"] =
      benchmark::Counter(static_cast<double>(listed), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BuildKaishuuCandidates)->Unit(benchmark::kMicrosecond);

void BM_ListKenchikuKyoten(benchmark::State& state) {
  FullSizeCandidates world;
  GameList<CKyoten*> list;
  std::int32_t i = 0;
  std::int64_t listed = 0;
  for (auto _ : state) {
    // Emptied on every pass, so that entries of the previous corps do not pile up in the list.
    list.clear();
    listed += ListKenchikuKyoten(world.Corps(i++ % 376), false, &list, true, true);
  }
  state.counters["listed"] =
      benchmark::Counter(static_cast<double>(listed), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ListKenchikuKyoten)->Unit(benchmark::kMicrosecond);

}  // namespace
