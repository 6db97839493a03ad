// The program's tribe services on the survey map (six bases on one road, 20..22 the
// player's, 23..25 clan 7's): the vertices within a number of steps, the hostile-presence
// test, and with the program's services installed the winning-over and absorption commands
// find the bases that can send an officer and bring the tribe's head into service.
#include "game/world/live/live_kokujin_services.h"

#include "game/army/butai.h"
#include "game/command/diplomacy/kaijuu_command.h"
#include "game/command/diplomacy/torikomi_command.h"
#include "game/sim_seams.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kuni_neighbourhood.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/live/live_contracts.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/tribes/kokujin_soldiers.h"
#include "game/world/tribes/kokujin_support.h"
#include "tests/game/command/military/survey_map_harness.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace {

using VertexSteps = std::vector<std::pair<CMapGraphElement*, std::int32_t>>;

class LiveKokujinServicesTest : public survey_map_harness::SurveyMapTest {
 protected:
  void SetUp() override {
    SurveyMapTest::SetUp();
    params_.Set(ParamId::KOKUJIN_H07_KAIJUU_COMMAND_COST, 300)
        .Set(ParamId::KOKUJIN_H07_SHIJI_RANGE_NODE, 1)
        .Set(ParamId::KOKUJIN_H07_TORIKOMI_RANGE_NODE, 2)
        .Set(ParamId::KOKUJIN_H07_TORIKOMI_COMMAND_COST, 500);
    CheckSeiryokuHostilityReady();
  }
  void TearDown() override {
    RemoveSimulationSeams();
    SurveyMapTest::TearDown();
  }
  // The rival clan must be an enemy of the player for the hostile-presence cases to mean
  // anything.
  void CheckSeiryokuHostilityReady() { ASSERT_TRUE(IsHostileToClan(Base(3), player_)); }
  CMapGraphElement* V(std::int32_t i) { return GetKyotenNetworkVertex(Base(i)); }
  // A tribe with a head (serving, as tribe heads do) standing at the vertex of base i, the
  // player's clan at `rate`.
  CKokujin* TribeAt(std::int32_t i, std::int32_t rate) {
    CKokujin* tribe = world_.PlaceKokujin(5, nullptr);
    tribe->SetNode(V(i));
    world_.Bushou(205).SetStatus(BushouStatus::General);
    tribe->SetHead(&world_.Bushou(205));
    tribe->SetRate(player_, rate);
    return tribe;
  }
  KaijuuTargetState WinOverState(const CKokujin* tribe) {
    std::vector<KaijuuTargetState> states;
    GetKaijuuTargetStates(lordCorps_, 0, states);
    const auto& list = world_.World().GetKokujinList();
    const auto at = std::distance(list.begin(), std::find(list.begin(), list.end(), tribe));
    return states.at(static_cast<std::size_t>(at));
  }

  CLiveKokujinServices services_;
};

TEST_F(LiveKokujinServicesTest, TheVerticesWithinAFewStepsComeNearestFirst) {
  VertexSteps out;
  services_.ListVerticesWithin(V(0), 2, out);
  EXPECT_EQ(out, (VertexSteps{{V(0), 0}, {V(1), 1}, {V(2), 2}}));
  services_.ListVerticesWithin(V(0), 0, out);
  EXPECT_EQ(out, (VertexSteps{{V(0), 0}}));
  // Both ways along the road, each vertex once.
  services_.ListVerticesWithin(V(2), 1, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], (std::pair<CMapGraphElement*, std::int32_t>{V(2), 0}));
  EXPECT_NE(std::find(out.begin(), out.end(), std::pair{V(1), 1}), out.end());
  EXPECT_NE(std::find(out.begin(), out.end(), std::pair{V(3), 1}), out.end());
  services_.ListVerticesWithin(V(2), 9, out);
  EXPECT_EQ(out.size(), 7u) << "six bases and the far place";
  services_.ListVerticesWithin(nullptr, 3, out);
  EXPECT_TRUE(out.empty());
}

TEST_F(LiveKokujinServicesTest, AHostileBaseOrUnitWithinTheStepsIsFound) {
  // The rival's first base is three steps from base 20.
  EXPECT_FALSE(services_.HasHostileNear(player_, V(0), 2));
  EXPECT_TRUE(services_.HasHostileNear(player_, V(0), 3));
  // Own bases are no threat to their clan: from base 25 the player's base 22 is three steps
  // away.
  EXPECT_FALSE(services_.HasHostileNear(rival_, V(5), 2));
  EXPECT_TRUE(services_.HasHostileNear(rival_, V(5), 3));
  // A rival unit standing at base 21's vertex.
  CButai* unit = world_.PlaceButai(40, rival_);
  unit->SetCurrentNode(V(1));
  unit->SetCurrentElement(V(1));
  EXPECT_TRUE(services_.HasHostileNear(player_, V(0), 1));
  EXPECT_FALSE(services_.HasHostileNear(player_, V(0), 0));
}

// The category of an object is its building's facility kind category: a base's main
// building, a tribe's camp; an army unit answers for the base or tribe it came from.
TEST_F(LiveKokujinServicesTest, AnObjectsCategoryIsItsBuildingsOrThatOfWhatItCameFrom) {
  constexpr std::int32_t kKeepCategory = 6;
  CShisetsu* keepKind = world_.World().GetShisetsu(60);
  keepKind->Category = kKeepCategory;
  CKokujin* keep = world_.PlaceKokujin(6, player_);
  CShisetsuObj* camp = world_.World().AllocShisetsuObj();
  camp->Place(keepKind, {}, 0, CShisetsuObj::kStateStanding, false);
  camp->SetOwnerKokujin(keep);
  keep->SetBuilding(camp);
  CKokujin* bare = world_.PlaceKokujin(7, player_);
  CButai* fromKeep = world_.PlaceButai(41, player_);
  world_.SetUnitOwner(fromKeep, keep);
  CButai* fromUnit = world_.PlaceButai(42, player_);
  world_.SetUnitOwner(fromUnit, fromKeep);
  CButai* fromBase = world_.PlaceButai(43, player_);
  world_.SetUnitOwner(fromBase, Base(0));
  CButai* fromNothing = world_.PlaceButai(44, player_);
  struct Row {
    const char* what;
    const CMapObject* object;
    std::int32_t expected;
  };
  const std::int32_t castle = Base(0)->GetMainBuilding()->GetCategory();
  for (const Row& row :
       {Row{"a base: its main building", Base(0), castle},
        Row{"a tribe: its camp", keep, kKeepCategory},
        Row{"a unit from the tribe", fromKeep, kKeepCategory},
        Row{"a unit from that unit", fromUnit, kKeepCategory},
        Row{"a unit from a base", fromBase, castle}, Row{"a tribe without a camp", bare, -1},
        Row{"a unit from nowhere", fromNothing, -1}, Row{"nothing", nullptr, -1}})
    EXPECT_EQ(services_.GetObjectCategory(row.object), row.expected) << row.what;

  // A tribe of kind 7 reaches an element where a unit of its owner from a keep stands.
  InstallSimulationSeams();
  CKokujin* tribe = world_.PlaceKokujin(8, player_);
  tribe->SetKind(7);
  CMapGraph& graph = CMapGraph::GetInstance();
  const auto key = static_cast<std::uint32_t>(graph.GetNodeIndex(V(2)));
  EXPECT_FALSE(CanTribeReachElement(V(2), tribe)) << "nobody stands there";
  graph.Occupants().Append(ToPoolValue(fromBase), key);
  EXPECT_FALSE(CanTribeReachElement(V(2), tribe)) << "a unit from a castle";
  graph.Occupants().Append(ToPoolValue(fromKeep), key);
  EXPECT_TRUE(CanTribeReachElement(V(2), tribe));
  tribe->SetOwner(rival_);
  EXPECT_FALSE(CanTribeReachElement(V(2), tribe)) << "the unit is of another clan";
  graph.Occupants().ClearKey(key);
}

TEST_F(LiveKokujinServicesTest, TheProgramsServicesLetTheNearbyBasesSendANegotiator) {
  InstallSimulationSeams();
  ASSERT_EQ(GetKokujinServices(), &GetLiveKokujinServices());
  CKokujin* tribe = TribeAt(1, 40);
  RefreshNearbyBases(tribe, nullptr);
  std::vector<const CKyoten*> near;
  for (const KokujinNearbyBase& entry : tribe->NearbyBases()) near.push_back(entry.base);
  EXPECT_EQ(near.size(), 3u);
  for (std::int32_t i : {0, 1, 2})
    EXPECT_NE(std::find(near.begin(), near.end(), Base(i)), near.end()) << i;
  // The player's leader at base 20 is free: the tribe can be won over.
  EXPECT_EQ(WinOverState(tribe), KaijuuTargetState::kSelectable);
  // Without a serving officer there no base of the corps has one to send.
  leader_->SetStatus(BushouStatus::Ronin);
  EXPECT_EQ(WinOverState(tribe), KaijuuTargetState::kNoFreeOfficer);
}

TEST_F(LiveKokujinServicesTest, AbsorptionIsRefusedNearAHostileBaseAndBringsTheHeadIntoService) {
  InstallSimulationSeams();
  CKyoten* castle = Base(0);
  ASSERT_EQ(kuni_->GetMainCastle(), castle);
  CKokujin* tribe = TribeAt(1, 100);
  player_->AddEffect(31, 1);
  std::vector<TorikomiTargetState> states;
  GetTorikomiTargetStates(lordCorps_, states);
  ASSERT_EQ(states.size(), 1u);
  // The rival's base 23 stands two steps from the tribe.
  EXPECT_EQ(states[0], TorikomiTargetState::kHostileNear);
  tribe->SetNode(V(0));
  GetTorikomiTargetStates(lordCorps_, states);
  EXPECT_EQ(states[0], TorikomiTargetState::kSelectable);

  CBushou* head = tribe->GetHead();
  tribe->SetHistoricalHead(head);
  AbsorbTribe(tribe, castle, true, false);
  EXPECT_EQ(head->GetGundan(), lordCorps_);
  EXPECT_EQ(head->GetSeiryoku(), player_);
  EXPECT_TRUE(head->IsGeneral());
  EXPECT_EQ(head->GetLocationKyoten(), castle);
  EXPECT_FALSE(tribe->IsOnMap());
  EXPECT_EQ(tribe->GetHead(), nullptr);
}

TEST_F(LiveKokujinServicesTest, AGeneratedHeadIsRetiredAndHisRecordFreed) {
  CBushou* generated = &world_.Bushou(2400);
  generated->SetGivenName("Head");
  generated->SetStatus(BushouStatus::General);
  world_.World().AddBushou(generated);
  services_.RetireHead(generated);
  EXPECT_FALSE(IsValidRecord(generated));
  const auto& list = world_.World().GetBushouList();
  EXPECT_EQ(std::find(list.begin(), list.end(), generated), list.end());
  // A historical officer is never retired this way.
  CBushou* historical = &world_.Bushou(205);
  historical->SetStatus(BushouStatus::General);
  services_.RetireHead(historical);
  EXPECT_TRUE(historical->IsGeneral());
}

}  // namespace
