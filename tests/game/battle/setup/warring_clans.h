// Two warring clans of a fixture world, their army units standing close together off the
// map network, and the engagement that holds them: the battles of the harness and of the
// field-battle scene are fought between them.
#pragma once

#include "fixtures/params/param_file_builder.h"
#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/live/live_contracts.h"
#include "game/world/live/live_world_contract.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/relation_cache.h"
#include "game/world/officers/bushou.h"
#include "game/world/world_contract.h"

#include <array>
#include <cstdint>
#include <vector>

namespace battle_test {

// Two warring clans (1, the player's, and 2), each with army units of one officer standing
// close together off the map network, and the engagement that holds them.
class WarringClans {
 public:
  // With a castle, clan 2 holds it on map node 10 and side 0's units stand on its vertex.
  WarringClans(std::int32_t unitsPerSide, std::array<std::int32_t, 2> soldiers,
               bool castle = false) {
    for (int id = 1; id <= 2; ++id) world_.Seiryoku(id).SetDaimyou(&world_.Bushou(3000 + id));
    world_.SetSeiryokuInPlay({&world_.Seiryoku(1), &world_.Seiryoku(2)});
    world_.GameState().SetPlayerGundan(world_.CorpsOf(&world_.Seiryoku(1)));
    RelationCache::GetInstance().Init(&allocator_);
    RelationCache::GetInstance().Reset();
    RelationCache::GetInstance().MarkPairsStale();
    fixtures::ApplyBattleParams();
    if (castle) {
      CKyoten& base = *world_.PlaceKyoten(5, &world_.Seiryoku(2));
      world_.Record<CMapNode>(10)->SetOccupantKyoten(&base);
      site_.kind = 2;
      site_.mapNodeIndex = 10;
      site_.mapPoint = {40200, 40100};
    }
    kaisen_ = GetKaisenManager().CreateKaisen();
    for (std::int32_t side = 0; side < 2; ++side) {
      for (std::int32_t i = 0; i < unitsPerSide; ++i) {
        const std::int32_t n = side * unitsPerSide + i;
        CBushou& officer = world_.Bushou(10 + n);
        officer.familyName[0] = 'A';
        officer.status = BushouStatus::General;
        officer.gundan = world_.CorpsOf(&world_.Seiryoku(side + 1));
        officer.chiryaku = 50;
        officer.buyuu = static_cast<std::int8_t>(40 + 10 * i);
        CButai& unit = *world_.PlaceButai(1 + n, &world_.Seiryoku(side + 1));
        unit.Officers().clear();
        unit.Officers().push_back(&officer);
        officer.SetLocationButai(&unit);
        unit.SetSoldiers(soldiers[std::size_t(side)]);
        unit.SetPosition({40000 + 500 * side, 40000 + 300 * i});
        if (castle && side == 0) {
          unit.SetCurrentElement(&site_);
          unit.SetFlags(unit.GetFlags() | CButai::kFlagGroupHead);
        }
        units_[std::size_t(side)].push_back(&unit);
        if (kaisen_ != nullptr) kaisen_->AddParticipant(&unit);
      }
    }
  }
  ~WarringClans() {
    for (CMapObject* unit : units_[0]) static_cast<CButai*>(unit)->SetCurrentElement(nullptr);
    GetKaisenManager().Reset();
    RelationCache::GetInstance().Release();
  }
  CKaisen* Engagement() { return kaisen_; }
  fixtures::TestWorld& World() { return world_; }
  const std::vector<CMapObject*>& Side(std::int32_t side) const {
    return units_[std::size_t(side)];
  }

 private:
  fixtures::ParamOverride params_;
  fixtures::TestWorld world_;
  fixtures::CountingAllocator allocator_{8 * 1024 * 1024};
  CKaisen* kaisen_ = nullptr;
  std::array<std::vector<CMapObject*>, 2> units_;
  CMapGraphVertex site_;
};

// The program's world contract in place of the fixture world's double while it lives: the
// battle then asks the engagement registry and the world's records what the game asks them.
// It must end before the world does.
class LiveWorldContractScope {
 public:
  LiveWorldContractScope() : previous_(SetWorldContract(&GetLiveWorldContract())) {}
  ~LiveWorldContractScope() { SetWorldContract(previous_); }
  LiveWorldContractScope(const LiveWorldContractScope&) = delete;
  LiveWorldContractScope& operator=(const LiveWorldContractScope&) = delete;

 private:
  IWorldContract* previous_;
};

}  // namespace battle_test
