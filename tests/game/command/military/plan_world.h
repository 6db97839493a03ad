// The world of the war council and corps instruction tests, headless and through the
// panels: provinces 0..3 in a row; the player's corps holds S1 (its main castle), S2 and S3
// in province 0, 2,000 soldiers and two generals each (a sortie takes at most 1,000 by the
// rules double); the enemy holds T (province 1, in the corps' area; capturing it needs 100
// + its soldiers) and F (province 3, outside it). Roads: S1-T, S2-T, S3-T, F-T. A variant
// adds further bases of the corps in province 0, each on its own road to T. Built the same
// way twice, it gives identical worlds.
#pragma once

#include "fixtures/world/ai/ai_province_world.h"
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "game/ai/analysis/march_distances.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace plan_test {

class PlanWorld {
 public:
  explicit PlanWorld(std::int32_t extraBases = 0) : world_(4) {
    world_.Params()
        .Set(ParamId::GUNGI_KOURYAKU_NEED_PARAM, 100)
        .Set(ParamId::GUNGI_SHIEN_NEED_PARAM, 50)
        .Set(ParamId::GUNGI_SHIEN_MIN_PARAM, 1000)
        .Set(ParamId::GUNGI_BOUEI_NEED_PARAM, 100)
        .Set(ParamId::GUNGI_KYOTEN_HEISUU_PARAM, 1000)
        .Set(ParamId::GUNGI_GEKISEN_PARAM, 5000)
        .Set(ParamId::SHUTSUJIN_TAIKI_HEIRYOKU_MIN, 0)
        .Set(ParamId::SHUTSUJIN_HEIRYOKU_MIN, 300)
        .Set(ParamId::ALGO_H07_SHUTSUJIN_HEIRYOKU_MIN, 300)
        .Set(ParamId::ALGO_H07_SHUTSUJIN_MIN_PER, 0)
        .Set(ParamId::ALGO_H07_SHUTSUJIN_FOOD_BUFFER, 0)
        .Set(ParamId::BUTAI_CARRY_FOOD_PARAM, 500)
        .Set(ParamId::BUTAI_CARRY_GUNBA_PARAM, 10)
        .Set(ParamId::BUTAI_CARRY_TEPPOU_PARAM, 0);
    own = world_.Clan(1);
    enemy = world_.Clan(2);
    s1 = world_.PlaceIn(100, own, 0, true);
    corps = s1->GetGundan();
    corps->SetActive(true);
    s2 = world_.PlaceIn(101, own, 0, false, corps);
    s3 = world_.PlaceIn(102, own, 0, false, corps);
    target = world_.PlaceIn(103, enemy, 1);
    far = world_.PlaceIn(104, enemy, 3, false);
    std::vector<std::pair<CKyoten*, MapPoint>> nodes = {{s1, {0, 0}},
                                                        {s2, {10000, 0}},
                                                        {s3, {20000, 0}},
                                                        {target, {10000, 20000}},
                                                        {far, {400000, 0}}};
    std::vector<std::pair<std::int32_t, std::int32_t>> roads = {{0, 3}, {1, 3}, {2, 3}, {4, 3}};
    for (std::int32_t i = 0; i < extraBases; ++i) {
      CKyoten* base = world_.PlaceIn(110 + i, own, 0, false, corps);
      extra.push_back(base);
      nodes.push_back({base, {30000 + 10000 * i, 0}});
      roads.push_back({static_cast<std::int32_t>(nodes.size()) - 1, 3});
    }
    world_.BuildRoads(nodes, roads);
    SetMarchDistances(10000, 0);
    corps->SetSupplies(1000000);
    corps->SetHorses(100000);
    std::vector<CKyoten*> ownBases = {s1, s2, s3};
    ownBases.insert(ownBases.end(), extra.begin(), extra.end());
    for (CKyoten* base : ownBases) {
      world_.SetSoldiers(base, 2000);
      world_.AddGeneral(base);
      world_.AddGeneral(base);
    }
    world_.SetSoldiers(target, 1000);
    target->GetMainBuilding()->SetTaikyuuQuiet(100);
    commander = s1->Residents(0)->front();
    corps->SetCommander(commander);
    CGameDate today;
    today.Set(1560, 5, 1, 0);
    world_.World().GameState().SetCurrentDate(today);
    world_.World().GameState().SetPlayerGundan(corps);
    rules.sortieSoldiers = 1000;
  }

  fixtures::AiProvinceWorld& Province() { return world_; }
  fixtures::TestWorld& World() { return world_.World(); }
  std::size_t UnitCount() { return world_.World().World().GetButaiList().size(); }
  std::vector<std::int32_t> Soldiers() const {
    return {s1->GetSoldiers(), s2->GetSoldiers(), s3->GetSoldiers()};
  }

 private:
  fixtures::AiProvinceWorld world_;

 public:
  fixtures::KyotenRuleServicesDouble rules;
  CSeiryoku* own = nullptr;
  CSeiryoku* enemy = nullptr;
  CGundan* corps = nullptr;
  CBushou* commander = nullptr;
  CKyoten* s1 = nullptr;
  CKyoten* s2 = nullptr;
  CKyoten* s3 = nullptr;
  CKyoten* target = nullptr;
  CKyoten* far = nullptr;
  std::vector<CKyoten*> extra;
};

}  // namespace plan_test
