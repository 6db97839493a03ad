// A small world for the tests of creating and ending army units: the player's clan with its
// lord's corps and two bases A (node 20) and B (node 22) linked through the open vertex 21,
// a computer clan with base C (node 23), the unit services double and a death-rules double.
#pragma once

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/map_graph_builder.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/army/butai_hooks.h"
#include "game/army/butai_services.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/rules/officers/bushou_status.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "tests/game/army/butai_services_double.h"
#include "tests/game/world/rules/death_rules_double.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace army_test {

// Records the dispatch balloons a unit's creation shows on the map.
class ButaiHooksRecorder final : public IButaiHooks {
 public:
  // Keeps the index and trait of a shown balloon in call order and drops the unit, so a test that
  // needs to know which unit it was for must tell from the order.
  void ShowDispatchBalloon(CButai*, std::int32_t index, const CTokusei* trait) override {
    balloons.push_back({index, trait});
  }

  struct Balloon {
    std::int32_t index;
    const CTokusei* trait;
  };
  std::vector<Balloon> balloons;
};

class ArmyEndTest : public ::testing::Test {
 protected:
  // The map graph is built first, then the clans and their corps, then the bases, because
  // PlaceBase takes the corps from the base it places and adds the base to it. The doubles go in
  // last, so the setup itself leaves nothing in the recorders.
  void SetUp() override {
    fixtures::MapGraphBuilder builder;
    const auto v20 = builder.AddVertex(20, {0, 0}, 3);
    const auto v21 = builder.AddVertex(21, {4000, 0});
    const auto v22 = builder.AddVertex(22, {8000, 0}, 3);
    const auto v23 = builder.AddVertex(23, {12000, 0}, 3);
    builder.Chain(v20, {{2000, 0}}, v21);
    builder.Chain(v21, {{6000, 0}}, v22);
    builder.Chain(v22, {{10000, 0}}, v23);
    const std::vector<std::uint8_t> bytes = builder.Build();
    ASSERT_TRUE(CMapGraph::GetInstance().BuildFromData(bytes.data(), bytes.size()));

    world_.StartGame(CGameDate{});
    player_ = &world_.Seiryoku(1);
    world_.MakeSeiryokuValid(player_);
    player_->SetPlayer(true);
    other_ = &world_.Seiryoku(2);
    world_.MakeSeiryokuValid(other_);
    world_.SetSeiryokuInPlay({player_, other_});
    for (CSeiryoku* clan : {player_, other_}) {
      CGundan* corps = world_.CorpsOf(clan);
      world_.MakeGundanValid(corps, clan);
      clan->AddGundan(corps, false);
    }
    baseA_ = PlaceBase(20, player_);
    baseB_ = PlaceBase(22, player_);
    baseC_ = PlaceBase(23, other_);
    // Bases A and B must share one corps. The tests read supplies, horses and guns through corps_
    // whichever of the two bases a unit enters, so the setup stops here if the two differ.
    corps_ = baseA_->GetGundan();
    ASSERT_EQ(baseB_->GetGundan(), corps_);
    world_.GameState().SetPlayerKyoten(baseA_);
    // The traits get a duration of 4, except 99 with -1. The resupply test relies on that
    // difference: it finds trait 99 held with the largest 32-bit count instead of a small one.
    for (std::int32_t id : {98, 99, 101, 102, 103}) {
      CTokusei* trait = world_.World().GetTokusei(id);
      world_.MakeTokuseiValid(trait);
      trait->duration = id == 99 ? -1 : 4;
    }
    previous_ = SetButaiServices(&services_);
    previousHooks_ = SetButaiHooks(&hooks_);
    GetHeadlessPresentation().Clear();
  }
  // Units are reset while the map graph still exists, since they hold pointers to its elements;
  // the graph is released after them.
  void TearDown() override {
    SetButaiServices(previous_);
    SetButaiHooks(previousHooks_);
    for (std::int32_t id = 0; id < CButai::kCount; ++id) world_.World().GetButai(id)->Reset();
    CMapGraph::GetInstance().Release();
    GetHeadlessPresentation().Clear();
  }

  // The base record's id is the node number plus 100, so node 20 gives base 120.
  CKyoten* PlaceBase(std::int32_t node, CSeiryoku* clan) {
    CKyoten* base = world_.PlaceKyoten(node + 100, clan);
    base->SetNodeIndex(node);
    CMapNode* mapNode = world_.World().GetMapNode(node);
    mapNode->SetName("Node");
    mapNode->SetOccupantKyoten(base);
    base->SetJinkou(100000);
    base->SetTamichuu(100);
    base->SetKokudaka(20000);
    base->SetHeishitsu(20000);
    CGundan* corps = base->GetGundan();
    // The corps may already list the base after placing it, so it is added only when absent; a
    // second entry would make the corps hold the same base twice.
    const GameList<CKyoten*>& members = corps->MemberBases();
    if (std::find(members.begin(), members.end(), base) == members.end())
      corps->AddMemberBase(base);
    return base;
  }

  // An officer serving at the base.
  CBushou* Officer(std::int32_t id, CKyoten* base) {
    CBushou* officer = &world_.Bushou(id);
    // An unused officer record counts as invalid without a name, so it gets one first. A valid
    // officer keeps the name he has.
    if (!officer->IsValid()) std::strcpy(officer->familyName, "Officer");
    officer->SetGundan(base->GetGundan());
    officer->SetStatus(BushouStatus::General);
    CEntityRef there;
    there.SetKyoten(base);
    SetBushouStatus(officer, BushouStatus::General, &there);
    return officer;
  }

  // A design in slot 0 of the base with stat n set (stats 13..32 and 6 only).
  void SetBaseStat(CKyoten* base, std::int32_t n, std::int32_t value) {
    // The first call for a base takes the next free design record and zeroes its stats; later
    // calls reuse it, so several stats can be set one after another.
    CKaishuuDesign* design = base->GetDesign(0);
    if (design == nullptr) {
      design = world_.World().GetKaishuuDesign(designs_++);
      std::memset(design->stats8, 0, sizeof(design->stats8));
      for (std::int32_t n : {0, 1, 3, 4, 5, 6, 8, 9}) design->SetStat(n, 0);
      std::strcpy(design->name, "Design");
      base->SetDesign(0, design);
    }
    // Stat 6 goes through SetStat; the others are bytes counted from stat 13, so stat 13 is index
    // 0 and stat 32 index 19. A value must fit in a signed byte, -128 to 127.
    if (n == 6)
      design->SetStat(6, value);
    else
      design->stats8[n - 13] = static_cast<std::int8_t>(value);
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  ButaiServicesRecorder services_;
  ButaiHooksRecorder hooks_;
  IButaiHooks* previousHooks_ = nullptr;
  rules_test::DeathRulesDouble deaths_;
  IButaiServices* previous_ = nullptr;
  CSeiryoku* player_ = nullptr;
  CSeiryoku* other_ = nullptr;
  CGundan* corps_ = nullptr;
  CKyoten* baseA_ = nullptr;
  CKyoten* baseB_ = nullptr;
  CKyoten* baseC_ = nullptr;
  // Number of the next design record to hand out. It grows by one for each base that gets its
  // first design, so two bases do not share a record.
  std::int32_t designs_ = 1;
};

}  // namespace army_test
