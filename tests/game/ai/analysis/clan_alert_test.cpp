// Clan alert analysis: threat levels, the counting rule for AI units, units of the player's
// lord corps and tribes, shares split over equidistant bases, level 5 at a hostile base, the
// alert threshold, the lookups and the earliest arrival of a threat.
#include "game/ai/analysis/clan_alert.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/road_map.h"
#include "fixtures/world/test_world.h"
#include "game/army/ai_think_queue.h"
#include "game/army/butai.h"
#include "game/army/butai_step.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using fixtures::RoadMap;

// Clan 1 holds bases A (at v0), B (v1) and C (v2) along a road, 1,000 units apart; clan 2
// sends units. Clan 2's first corps is its lord corps.
class ClanAlertTest : public ::testing::Test {
 protected:
  ClanAlertTest() : map_(world_) {
    for (std::int32_t c = 1; c <= 2; ++c) world_.MakeSeiryokuValid(&world_.Seiryoku(c));
    for (std::int32_t i = 0; i < 4; ++i) {
      CKuni* province = map_.Province(10 + i);
      v_[i] = map_.Place(province, {i * 1000, 0});
      if (i > 0) map_.Road(v_[i - 1], v_[i]);
    }
    map_.Build(100, 1000);
    for (std::int32_t i = 0; i < 3; ++i) base_[i] = map_.PlaceBase(100 + i, Clan(1), v_[i]);
    Clan(2)->AddGundan(world_.CorpsOf(Clan(2)), false);
  }
  CSeiryoku* Clan(std::int32_t c) { return &world_.Seiryoku(c); }

  // An AI unit of clan 2 with soldiers, sent against a target (mission 0), near the given
  // bases at the given road steps.
  CButai* Unit(std::int32_t id, std::int32_t soldiers,
               std::vector<std::pair<CKyoten*, std::int32_t>> near, RoadMap::Handle at) {
    CButai* unit = map_.PlaceUnit(id, Clan(2), at);
    unit->SetSoldiers(soldiers);
    unit->SetMissionKind(0);
    for (const auto& [base, steps] : near) unit->NearbyBases()[base] = steps;
    return unit;
  }

  fixtures::TestWorld world_;
  RoadMap map_;
  fixtures::ParamOverride params_;
  RoadMap::Handle v_[4];
  CKyoten* base_[3] = {};
};

TEST_F(ClanAlertTest, LevelsFollowTheNearestBaseOfTheClan) {
  struct Case {
    std::int32_t steps;
    std::int32_t level;
  };
  // Default ranges: level 2 within 2 steps, level 1 within 3.
  const Case cases[] = {{0, 4}, {1, 3}, {2, 2}, {3, 1}, {4, 0}};
  CButai* unit = Unit(3, 100, {}, v_[3]);
  std::vector<CKyoten*> nearest;
  for (const Case& c : cases) {
    unit->NearbyBases().clear();
    unit->NearbyBases()[base_[2]] = c.steps;
    unit->NearbyBases()[base_[0]] = c.steps + 1;
    EXPECT_EQ(UnitThreatLevel(nullptr, Clan(1), unit, nearest), c.level) << c.steps;
    EXPECT_EQ(nearest, std::vector<CKyoten*>{base_[2]});
  }
  EXPECT_EQ(UnitThreatLevel(nullptr, Clan(2), unit, nearest), 0) << "no base of clan 2 near";
  EXPECT_TRUE(nearest.empty());
  EXPECT_EQ(UnitThreatLevel(base_[1], Clan(2), unit, nearest), 0)
      << "a viewpoint that is not near the unit";
  EXPECT_EQ(UnitThreatLevel(base_[2], Clan(2), unit, nearest), 0) << "4 + 1 steps: level 0";
}

// The unit's own movement step keeps the nearby bases of a unit the AI sent against a target,
// so that it threatens the base it nears before it stands at the gate; a unit on any other
// mission, or on none, forgets them at the end of each step.
TEST_F(ClanAlertTest, AMarchingUnitSentAgainstATargetAlertsTheBaseItNears) {
  struct Case {
    std::uint8_t mission;
    std::int32_t alert;  // base C's level; 0 = no entry
  };
  const Case cases[] = {{0, 3}, {CButai::kNoMission, 0}, {2, 0}};
  for (const Case& c : cases) {
    CButai* unit = map_.PlaceUnit(3, Clan(2), v_[3]);
    unit->SetSoldiers(800);
    unit->SetMissionKind(c.mission);
    RefreshButaiNearbyKyoten(*unit);
    ASSERT_EQ(unit->NearbyBases().at(base_[2]), 1) << "the base one road step away";
    // A step of its march: it stands short of its place and walks onto it.
    const MapPoint place = unit->GetPosition();
    unit->SetPosition({place.x + 20, place.y});
    UpdateButaiMove(*unit);
    ASSERT_EQ(unit->GetPosition(), place);
    BaseValueMap soldiers;
    BaseValueMap alert;
    ClanAlert(Clan(1), &soldiers, &alert, nullptr, nullptr, nullptr);
    EXPECT_EQ(alert.contains(base_[2]) ? alert.at(base_[2]) : 0, c.alert)
        << "mission " << int{c.mission};
    EXPECT_EQ(unit->NearbyBases().empty(), c.alert == 0) << "mission " << int{c.mission};
    unit->Reset();
  }
}

TEST_F(ClanAlertTest, AUnitAtAHostileBaseGivesLevelFiveForThatBaseOnly) {
  CButai* unit = Unit(3, 900, {{base_[0], 1}, {base_[1], 0}}, v_[1]);
  std::vector<CKyoten*> nearest;
  EXPECT_EQ(UnitThreatLevel(nullptr, Clan(1), unit, nearest), 5);
  EXPECT_EQ(nearest, std::vector<CKyoten*>{base_[1]});
  BaseValueMap soldiers, alert;
  ClanAlert(Clan(1), &soldiers, &alert, nullptr, nullptr, nullptr);
  EXPECT_EQ(soldiers, (BaseValueMap{{base_[1], 900}}));
  EXPECT_EQ(alert, (BaseValueMap{{base_[1], 5}}));
  // A base of the clan whose main building no longer stands is off the map: the unit on it
  // counts by its distances alone.
  base_[1]->GetMainBuilding()->SetBuildState(CShisetsuObj::kStateStanding + 1);
  EXPECT_EQ(UnitThreatLevel(nullptr, Clan(1), unit, nearest), 4);
  EXPECT_EQ(nearest, std::vector<CKyoten*>{base_[1]});
}

TEST_F(ClanAlertTest, EquidistantBasesShareTheSoldiers) {
  params_.Set(ParamId::ALGO_H07_KEIKAI_MUST_LEVEL, 1);
  Unit(3, 1001, {{base_[0], 3}, {base_[2], 3}}, v_[3]);
  BaseValueMap soldiers;
  ThreatUnitLists lists;
  ThreatUnitsByBase byBase;
  UnitValueMap levels;
  ClanAlert(Clan(1), &soldiers, nullptr, &lists, &byBase, &levels);
  EXPECT_EQ(soldiers, (BaseValueMap{{base_[0], 500}, {base_[2], 500}}));
  ASSERT_EQ(lists.size(), 3u);
  EXPECT_EQ(byBase.at(base_[0])->size(), 1u);
  EXPECT_TRUE(byBase.at(base_[1])->empty());
  EXPECT_EQ(levels.size(), 1u);
  EXPECT_EQ(BaseAlert(base_[0], nullptr, nullptr, nullptr), 500) << "the same share seen alone";
}

TEST_F(ClanAlertTest, BelowTheMustLevelAnAiUnitCountsOnlyForItsGoal) {
  // Level 1 (3 steps) below the must level 3.
  CButai* unit = Unit(3, 1001, {{base_[0], 3}, {base_[2], 3}}, v_[3]);
  BaseValueMap soldiers;
  ClanAlert(Clan(1), &soldiers, nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(soldiers.empty());
  CEntityRef goal;
  goal.SetKyoten(base_[2]);
  unit->SetGoal(goal);
  ClanAlert(Clan(1), &soldiers, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(soldiers, (BaseValueMap{{base_[2], 1001}})) << "the whole unit goes to the goal";
  EXPECT_EQ(BaseAlert(base_[2], nullptr, nullptr, nullptr), 500) << "the base alone: a share";
  EXPECT_EQ(BaseAlert(base_[0], nullptr, nullptr, nullptr), 0);
}

TEST_F(ClanAlertTest, TheLordCorpsCountsFromTheUserLevelAndAiUnitsFromTheMustLevel) {
  params_.Set(ParamId::ALGO_H07_KEIKAI_USER_LEVEL, 3);
  params_.Set(ParamId::ALGO_H07_KEIKAI_MUST_LEVEL, 2);
  CButai* unit = Unit(3, 800, {{base_[2], 2}}, v_[3]);  // level 2
  struct Case {
    bool player;
    bool counts;
  };
  for (const Case c : {Case{true, false}, Case{false, true}}) {
    Clan(2)->SetPlayer(c.player);
    unit->SetMissionKind(c.player ? CButai::kNoMission : 0);
    BaseValueMap soldiers;
    ClanAlert(Clan(1), &soldiers, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(soldiers.count(base_[2]) != 0, c.counts) << (c.player ? "player" : "AI");
  }
  Clan(2)->SetPlayer(false);
  unit->SetMissionKind(5);
  BaseValueMap soldiers;
  ClanAlert(Clan(1), &soldiers, nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(soldiers.empty()) << "an AI unit on another mission takes no part";
}

TEST_F(ClanAlertTest, OnlyLordCorpsThreatsBelowThePercentageRaiseNoAlert) {
  params_.Set(ParamId::ALGO_H07_KEIKAI_USER_LEVEL, 1);
  Clan(2)->SetPlayer(true);
  // Half of the base's soldiers (ALGO_H07_KEIKAI_PER 50) is needed.
  base_[2]->SetJinkou(50000);
  base_[2]->SetTamichuu(100);
  base_[2]->SetHeishitsuMax(5000);
  base_[2]->SetKokudaka(5000);
  base_[2]->SetHeishitsu(5000);
  const std::int32_t need = base_[2]->SetSoldiers(1000) * 50 / 100;
  ASSERT_GT(need, 0);
  CButai* unit = Unit(3, need - 1, {{base_[2], 1}}, v_[3]);
  unit->SetMissionKind(CButai::kNoMission);
  BaseValueMap soldiers, alert;
  ClanAlert(Clan(1), &soldiers, &alert, nullptr, nullptr, nullptr);
  EXPECT_EQ(soldiers.at(base_[2]), need - 1);
  EXPECT_TRUE(alert.empty()) << "one soldier short";
  std::int32_t level = -1;
  BaseAlert(base_[2], &level, nullptr, nullptr);
  EXPECT_EQ(level, 0);
  unit->SetSoldiers(need);
  ClanAlert(Clan(1), &soldiers, &alert, nullptr, nullptr, nullptr);
  EXPECT_EQ(alert, (BaseValueMap{{base_[2], 3}}));
  BaseAlert(base_[2], &level, nullptr, nullptr);
  EXPECT_EQ(level, 3);
}

TEST_F(ClanAlertTest, ATribeUnitCountsAtAnyLevel) {
  params_.Set(ParamId::ALGO_H07_KEIKAI_MUST_LEVEL, 5);
  CButai* unit = Unit(3, 300, {{base_[2], 3}}, v_[3]);
  unit->SetKokujinOrigin(world_.PlaceKokujin(5, Clan(2)));
  unit->SetMissionKind(CButai::kNoMission);
  BaseValueMap soldiers;
  ClanAlert(Clan(1), &soldiers, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(soldiers, (BaseValueMap{{base_[2], 300}}));
}

TEST_F(ClanAlertTest, AnInvalidClanLeavesEveryTableEmpty) {
  Unit(3, 900, {{base_[1], 0}}, v_[1]);
  BaseValueMap soldiers{{base_[0], 7}}, alert{{base_[0], 1}};
  ThreatUnitLists lists(2);
  ThreatUnitsByBase byBase;
  UnitValueMap levels;
  CSeiryoku* invalid = Clan(9);
  ClanAlert(invalid, &soldiers, &alert, &lists, &byBase, &levels);
  EXPECT_TRUE(soldiers.empty());
  EXPECT_TRUE(alert.empty());
  EXPECT_TRUE(byBase.empty());
  EXPECT_TRUE(levels.empty());
  EXPECT_TRUE(lists[0].empty() && lists[1].empty());
  ClanAlert(Clan(1), &soldiers, nullptr, nullptr, &byBase, nullptr);
  EXPECT_TRUE(soldiers.empty()) << "per-base lists asked for without their storage";
}

TEST_F(ClanAlertTest, LookupsAnswerOwnBasesFromTheTablesAndOthersOnTheSpot) {
  CButai* unit = Unit(3, 900, {{base_[1], 0}}, v_[1]);
  AiClanAnalysis analysis;
  BuildClanAlertAnalysis(*Clan(1), analysis);
  CGundan* corps = world_.CorpsOf(Clan(1));
  EXPECT_EQ(BaseAlertForCorps(corps, base_[1], analysis.alertBases), 5);
  EXPECT_EQ(ThreatSoldiersAt(corps, base_[1], analysis.threatSoldiers), 900);
  EXPECT_EQ(UnitThreatLevelAt(corps, base_[1], unit, analysis.unitAlertLevels), 5);
  GameList<CButai*> out{unit, unit};
  ThreatUnitsAt(Clan(1), base_[0], analysis.threatUnitsByBase, out);
  EXPECT_TRUE(out.empty()) << "an own base's empty list is copied";
  ThreatUnitsAt(Clan(1), base_[1], analysis.threatUnitsByBase, out);
  EXPECT_EQ(out, GameList<CButai*>{unit});
  ThreatUnitsByBase none;
  out.push_back(unit);
  ThreatUnitsAt(Clan(1), base_[0], none, out);
  EXPECT_EQ(out.size(), 2u) << "an own base without an entry leaves the list alone";
  // Clan 2 asking about clan 1's base: worked out by BaseAlert.
  EXPECT_EQ(BaseAlertForClan(Clan(2), base_[1], BaseValueMap{}), 5);
  EXPECT_EQ(ThreatSoldiersAt(Clan(2), base_[1], BaseValueMap{}), 900);
  ThreatUnitsAt(Clan(2), base_[1], none, out);
  EXPECT_EQ(out, GameList<CButai*>{unit});
}

// Another clan's base is alerted by the units standing on it (whatever their nearby bases)
// and by those that have it near, not by a unit held at another base of its clan.
TEST_F(ClanAlertTest, ABaseCountsTheUnitsOnItAndThoseThatHaveItNear) {
  CButai* onB = Unit(3, 900, {}, v_[1]);
  CButai* onA = Unit(4, 700, {{base_[1], 1}}, v_[0]);
  CButai* nearC = Unit(5, 500, {{base_[1], 2}, {base_[2], 1}}, v_[3]);
  struct Case {
    CKyoten* base;
    std::int32_t soldiers;
    std::int32_t level;
    GameList<CButai*> units;
  };
  const Case cases[] = {
      {base_[0], 700, 5, {onA}}, {base_[1], 900, 5, {onB}}, {base_[2], 500, 3, {nearC}}};
  for (const Case& c : cases) {
    std::int32_t level = -1;
    GameList<CButai*> units;
    UnitValueMap levels;
    EXPECT_EQ(BaseAlert(c.base, &level, &units, &levels), c.soldiers) << c.base->GetIndex();
    EXPECT_EQ(level, c.level) << c.base->GetIndex();
    EXPECT_EQ(units, c.units) << c.base->GetIndex();
    EXPECT_EQ(levels.size(), 1u) << c.base->GetIndex();
  }
}

TEST_F(ClanAlertTest, EarliestThreatArrivalByRoad) {
  CGundan* corps = world_.CorpsOf(Clan(1));
  AiClanAnalysis analysis;
  BuildClanAlertAnalysis(*Clan(1), analysis);
  EXPECT_EQ(
      EarliestThreatArrival(corps, base_[0], analysis.threatUnitsByBase, analysis.unitAlertLevels),
      -1);
  // A unit 3,000 units (30 days) from A, at the end of the road.
  params_.Set(ParamId::ALGO_H07_KEIKAI_MUST_LEVEL, 1);
  Unit(3, 900, {{base_[0], 2}}, v_[3]);
  BuildClanAlertAnalysis(*Clan(1), analysis);
  const std::int32_t days =
      EarliestThreatArrival(corps, base_[0], analysis.threatUnitsByBase, analysis.unitAlertLevels);
  EXPECT_GE(days, 0);
  EXPECT_LE(days, 30);
  params_.Set(ParamId::ALGO_H07_MAX_DISTANCE_DAY, 10);
  EXPECT_EQ(
      EarliestThreatArrival(corps, base_[0], analysis.threatUnitsByBase, analysis.unitAlertLevels),
      10)
      << "never above the day limit";
}

TEST_F(ClanAlertTest, TheThinkQueueCachesTheAnalysisOfTheClan) {
  Unit(3, 900, {{base_[1], 0}}, v_[1]);
  CAiThinkQueue queue;
  BaseValueMap* soldiers = nullptr;
  queue.GetClanAnalysis(Clan(1), &soldiers);
  ASSERT_NE(soldiers, nullptr);
  EXPECT_EQ(soldiers->at(base_[1]), 900);
}

}  // namespace
