// The think modules that act on units in the field, on a small two-clan map: the pincer
// on a marched-on base, the flank attack round a blocking enemy, provisions for units
// short of supply, and destruction raids on enemy facilities. Every module is run through
// the program's module table, as the think queue runs it.
#include "game/ai/think/think_modules.h"

#include "fixtures/world/ai/field_think_world.h"
#include "game/ai/analysis/force_estimates.h"
#include "game/ai/think/field_routes.h"
#include "game/ai/think/think_shared.h"
#include "game/army/butai.h"
#include "game/army/unit_limits.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/entity_ref.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using fixtures::FieldThinkWorld;

CEntityRef FieldRefOf(CKyoten* base) {
  CEntityRef ref;
  ref.SetKyoten(base);
  return ref;
}

void FieldRunModule(FieldThinkWorld& w, AiThinkModule module, std::int32_t clan = 1) {
  w.world.GameState().GetCommandCandidates().DropAnalysis();
  GetProgramThinkModules().Run(module, *w.Corps(clan));
}

// The elements of the unit's via points, in order.
std::vector<CMapGraphElement*> FieldViaElements(CButai* unit) {
  std::vector<CMapGraphElement*> out;
  for (const CEntityRef& ref : ViaPoints(unit)) out.push_back(ref.GetNetworkElementRouted());
  return out;
}

// The AI difficulty the pincer modules gate on: the level setting plus the clan's grade,
// which with three clans in play is the lord's.
void FieldSetDifficulty(FieldThinkWorld& w, std::int32_t difficulty) {
  w.ThirdClan();
  w.Clan(1)->GetDaimyou()->SetTier(difficulty - CSystemConfig::GetInstance().GetOption4());
  ASSERT_EQ(GetAiLevel(w.Corps(1), false), difficulty);
}

// ---- the pincer (module 17)

// Units of clan 1 at e0 marching on T; they arrive at c by the east road.
std::vector<CButai*> FieldAttackers(FieldThinkWorld& w, std::int32_t count,
                                    std::int32_t provisions) {
  std::vector<CButai*> units;
  for (std::int32_t id = 1; id <= count; ++id) {
    units.push_back(w.Unit(id, 1, w.e0, 1000, kOpCapture, provisions));
    w.MarchOn(units.back(), FieldRefOf(w.baseT));
  }
  return units;
}

TEST(PincerModule, TwoOfThreeUnitsOnOneRoadTakeTheFreeRoadsAndTheThirdHolds) {
  FieldThinkWorld w;
  // The west road ends at a base of a third clan: it is never opened.
  w.map.PlaceBase(201, w.ThirdClan(), w.w0);
  FieldSetDifficulty(w, 3);
  const std::vector<CButai*> units = FieldAttackers(w, 3, 100);
  FieldRunModule(w, AiThinkModule::Kyougeki);
  std::vector<CMapGraphElement*> taken;
  for (std::int32_t i = 0; i < 2; ++i) {
    const std::vector<CMapGraphElement*> via = FieldViaElements(units[i]);
    ASSERT_EQ(via.size(), 1u) << "unit " << i + 1;
    taken.push_back(via.front());
    EXPECT_EQ(GoalKyoten(units[i]), w.baseT) << "the goal stays";
    EXPECT_EQ(units[i]->RequestedDestination().GetKyotenRaw(), w.baseT);
    EXPECT_TRUE(HasAiState(units[i], kAiState8));
    ASSERT_FALSE(units[i]->RouteConstraints().empty());
    EXPECT_EQ(units[i]->RouteConstraints().back().GetKyotenRaw(), w.baseT);
  }
  std::sort(taken.begin(), taken.end());
  std::vector<CMapGraphElement*> roads = {w.Element(w.n0), w.Element(w.s0)};
  std::sort(roads.begin(), roads.end());
  EXPECT_EQ(taken, roads) << "one flanker on each free road, none toward the hostile base";
  EXPECT_TRUE(ViaPoints(units[2]).empty()) << "the last unit keeps holding the east road";
  EXPECT_TRUE(units[2]->RequestedDestination().IsEmpty());
}

TEST(PincerModule, ALoneUnitOnItsRoadIsNoCandidateAndSpareRoadsAreCut) {
  FieldThinkWorld w;
  FieldSetDifficulty(w, 3);
  const std::vector<CButai*> east = FieldAttackers(w, 2, 100);
  CButai* north = w.Unit(3, 1, w.n0, 1000, kOpCapture, 100);
  w.MarchOn(north, FieldRefOf(w.baseT));
  FieldRunModule(w, AiThinkModule::Kyougeki);
  EXPECT_TRUE(ViaPoints(north).empty()) << "its road is neither occupied nor open";
  // Two candidates, one occupied road and two open ones (south, west): one road is cut.
  const auto flankers =
      std::count_if(east.begin(), east.end(), [](CButai* u) { return !ViaPoints(u).empty(); });
  EXPECT_EQ(flankers, 1);
}

TEST(PincerModule, AFlankerNeedsSupplyForTheDetourAndALossBelowTheLimit) {
  // Only the north road is free; two units on the east road, so one may flank.
  struct Case {
    std::int32_t extraSupply;  // beyond the detour days
    std::int32_t lossMargin;   // the loss limit less the detour days
    bool flanks;
  };
  const std::int32_t buffer = GetParam(ParamId::ALGO_H07_SHUTSUJIN_FOOD_BUFFER);
  for (const Case c : {Case{buffer - 1, 1, false}, Case{buffer, 1, true}, Case{buffer, 0, false}}) {
    FieldThinkWorld w;
    CSeiryoku* third = w.ThirdClan();
    w.map.PlaceBase(201, third, w.w0);
    w.map.PlaceBase(202, third, w.s0);
    FieldSetDifficulty(w, 3);
    const std::vector<CButai*> probe = FieldAttackers(w, 1, 0);
    const std::int32_t days = w.RouteDays(probe[0], w.Element(w.c), w.Element(w.n0));
    ASSERT_GE(days, 1);
    ASSERT_EQ(GetRemainingMarchDays(probe[0]), 0);
    probe[0]->Reset();
    w.baseH->Units().clear();
    w.params.Set(ParamId::ALGO_H07_KYOUGEKI_MAX_LOSS, days + c.lossMargin);
    const std::vector<CButai*> units = FieldAttackers(w, 2, days + c.extraSupply);
    FieldRunModule(w, AiThinkModule::Kyougeki);
    EXPECT_EQ(FieldViaElements(units[0]) == std::vector<CMapGraphElement*>{w.Element(w.n0)},
              c.flanks)
        << c.extraSupply << " " << c.lossMargin;
    EXPECT_TRUE(ViaPoints(units[1]).empty());
  }
}

TEST(PincerModule, ASideAlreadyAtTheBaseOrALowDifficultySuspendsThePincer) {
  struct Case {
    std::int32_t grade;
    bool ownUnitAtBase;
    std::int32_t combatClass;
    bool flanks;
  };
  for (const Case c : {Case{3, false, 0, true}, Case{2, false, 0, false}, Case{3, true, 0, false},
                       Case{3, false, 3, false}}) {
    FieldThinkWorld w;
    FieldSetDifficulty(w, c.grade);
    w.world.World().GetGundanHoushin(1)->militaryStyle = c.combatClass;
    const std::vector<CButai*> units = FieldAttackers(w, 3, 100);
    if (c.ownUnitAtBase) w.Unit(9, 1, w.c, 500, kOpHold, 100);
    FieldRunModule(w, AiThinkModule::Kyougeki);
    const bool any =
        std::any_of(units.begin(), units.end(), [](CButai* u) { return !ViaPoints(u).empty(); });
    EXPECT_EQ(any, c.flanks) << c.grade << " " << c.ownUnitAtBase << " " << c.combatClass;
  }
}

// ---- the flank attack (module 18)

// A unit at e2 marching on T by e1 and e0 that a friend holds up; clan 2's unit stands at
// e1 on its road.
struct FlankScene {
  FlankScene() {
    FieldSetDifficulty(w, 4);
    friendUnit = w.Unit(20, 1, w.h, 500, kOpHold, 100);
    blocker = w.Unit(30, 2, w.e1, 2000, kOpCapture, 100);
  }
  CButai* Blocked(std::int32_t id) {
    CButai* unit = w.Unit(id, 1, w.e2, 1000, kOpCapture, 100);
    w.MarchOn(unit, FieldRefOf(w.baseT));
    unit->Actions().Push(2, CEntityRef(), 0);
    CEntityRef friendRef;
    friendRef.SetButai(friendUnit);
    unit->Contacts().push_back(friendRef);
    return unit;
  }

  FieldThinkWorld w;
  CButai* friendUnit = nullptr;
  CButai* blocker = nullptr;
};

class FlankModuleTest : public ::testing::Test {
 protected:
  CButai* Blocked(std::int32_t id) { return scene_.Blocked(id); }

  FlankScene scene_;
  FieldThinkWorld& w_ = scene_.w;
};

TEST_F(FlankModuleTest, ABlockedUnitIsLedRoundTheBlockerByANeighbouringVertex) {
  CButai* unit = Blocked(1);
  FieldRunModule(w_, AiThinkModule::Kyougeki2);
  EXPECT_EQ(FieldViaElements(unit),
            (std::vector<CMapGraphElement*>{w_.Element(w_.n1), w_.Element(w_.e1)}))
      << "e0 and e2 lie on its route; n1 is the first free neighbour of e1";
  EXPECT_EQ(unit->RequestedDestination().GetKyotenRaw(), w_.baseT);
  EXPECT_TRUE(HasAiState(unit, kAiState8));
  ASSERT_FALSE(unit->RouteConstraints().empty());
  EXPECT_EQ(unit->RouteConstraints().back().GetNetworkElementRouted(), w_.Element(w_.e1));
}

TEST_F(FlankModuleTest, TwoBlockedUnitsNeverShareADetourVertex) {
  CButai* first = Blocked(1);
  CButai* second = Blocked(2);
  FieldRunModule(w_, AiThinkModule::Kyougeki2);
  ASSERT_EQ(FieldViaElements(first).size(), 2u);
  ASSERT_EQ(FieldViaElements(second).size(), 2u);
  EXPECT_EQ(FieldViaElements(first).front(), w_.Element(w_.n1))
      << "equal distances: lower id first";
  EXPECT_EQ(FieldViaElements(second).front(), w_.Element(w_.s1));
}

TEST(FlankModule, AFriendsDetourReservesItsVerticesOnlyWithStandingViaPoints) {
  struct Case {
    bool standing;
    bool northTaken;
  };
  for (const Case c : {Case{true, false}, Case{false, true}}) {
    FlankScene scene;
    FieldThinkWorld& w = scene.w;
    CButai* unit = scene.Blocked(1);
    CButai* other = w.Unit(21, 1, w.f, 500, kOpCapture, 100);
    CEntityRef north;
    north.SetMapNetworkElement(w.Element(w.n1));
    CEntityRef home;
    home.SetMapNetworkElement(w.Element(w.h));
    if (c.standing) other->Waypoints().push_back(home);
    other->RequestedWaypoints().push_back(north);
    FieldRunModule(w, AiThinkModule::Kyougeki2);
    ASSERT_FALSE(FieldViaElements(unit).empty()) << c.standing;
    EXPECT_EQ(FieldViaElements(unit).front(), w.Element(c.northTaken ? w.n1 : w.s1)) << c.standing;
  }
}

TEST_F(FlankModuleTest, TheDetourMustStayWithinTheReachAndTheLossLimits) {
  CButai* probe = Blocked(1);
  const std::int32_t days = w_.RouteDays(probe, w_.Element(w_.c), w_.Element(w_.n1));
  const std::int32_t remaining = GetRemainingMarchDays(probe);
  ASSERT_GT(days, remaining);
  struct Case {
    std::int32_t reach;
    std::int32_t loss;
    bool detours;
  };
  const std::int32_t loss = days - remaining;
  for (const Case c :
       {Case{days, loss + 1, true}, Case{days - 1, loss + 1, false}, Case{days, loss, false}}) {
    w_.params.Set(ParamId::ALGO_H07_MAX_DISTANCE_DAY, c.reach);
    w_.params.Set(ParamId::ALGO_H07_KYOUGEKI_MAX_LOSS, c.loss);
    ClearViaPoints(probe);
    FieldRunModule(w_, AiThinkModule::Kyougeki2);
    EXPECT_EQ(!ViaPoints(probe).empty(), c.detours) << c.reach << " " << c.loss;
  }
}

TEST_F(FlankModuleTest, AUnitFightingItsBlockerOrAtALowDifficultyIsLeftAlone) {
  CButai* unit = Blocked(1);
  CKaisen* fight = GetKaisenManager().CreateKaisen();
  fight->AddParticipant(scene_.blocker);
  fight->AddParticipant(unit);
  FieldRunModule(w_, AiThinkModule::Kyougeki2);
  EXPECT_TRUE(ViaPoints(unit).empty()) << "already fighting the blocker";
  GetKaisenManager().ReleaseKaisen(fight);
  FieldSetDifficulty(w_, 3);
  FieldRunModule(w_, AiThinkModule::Kyougeki2);
  EXPECT_TRUE(ViaPoints(unit).empty()) << "difficulty 3 opens the pincer but not the flank";
  FieldSetDifficulty(w_, 4);
  FieldRunModule(w_, AiThinkModule::Kyougeki2);
  EXPECT_FALSE(ViaPoints(unit).empty());
}

// ---- provisions (module 3)

class SupplyModuleTest : public ::testing::Test {
 protected:
  FieldThinkWorld w_;
};

TEST_F(SupplyModuleTest, AUnitIsHandledOnlyWhenItsSupplyEndsBeforeTheMargin) {
  // At e0 the nearest supply base is M; the margin is 3 + 5 days beyond the march to it.
  CButai* probe = w_.Unit(1, 1, w_.e0, 1000, kOpCapture, 0);
  const std::int32_t days = w_.RouteDays(probe, w_.Element(w_.m), nullptr);
  probe->Reset();
  w_.baseH->Units().clear();
  ASSERT_GE(days, 0);
  const std::int32_t margin = 3 + 5 + days;
  struct Case {
    std::int32_t supply;
    bool handled;
  };
  std::int32_t id = 1;
  for (const Case c : {Case{margin - 1, true}, Case{margin, false}}) {
    CButai* unit = w_.Unit(id++, 1, w_.e0, 1000, kOpCapture, c.supply);
    FieldRunModule(w_, AiThinkModule::Hyourou);
    EXPECT_EQ(HasAiState(unit, kAiState8), c.handled) << c.supply;
    if (c.handled) {
      // M is nearer than the home base H and the corps has rice: a stop at M on the way.
      ASSERT_EQ(ViaPoints(unit).size(), 1u);
      EXPECT_EQ(ViaPoints(unit).front().GetKyotenRaw(), w_.baseM);
      EXPECT_TRUE(HasAiState(unit, kAiState1));
      EXPECT_TRUE(unit->HasFlags(CButai::kFlagMarchOption));
      EXPECT_EQ(GetOperation(unit), kOpCapture);
    }
  }
}

TEST(SupplyModule, AfterTheCorpsRunsShortEveryLaterUnitOfTheRunReturns) {
  struct Case {
    std::int32_t rice;
    std::uint8_t secondOperation;
  };
  for (const Case c : {Case{1500, kOpSupply}, Case{100000, kOpCapture}}) {
    FieldThinkWorld w;
    w.Corps(1)->SetSupplies(c.rice);
    // The home base H has no room for soldiers, so it regains none.
    w.baseH->SetJinkou(0);
    w.baseH->SetHeishitsu(0);
    CButai* large = w.Unit(1, 1, w.e0, 2000, kOpCapture, 0);
    CButai* small = w.Unit(2, 1, w.e0, 1000, kOpCapture, 0);
    FieldRunModule(w, AiThinkModule::Hyourou);
    if (c.rice < 2000) {
      EXPECT_EQ(GetOperation(large), kOpSupply);
      EXPECT_EQ(GoalKyoten(large), w.baseH) << "the shortfall outweighs the home's recovery";
    }
    EXPECT_EQ(GetOperation(small), c.secondOperation) << c.rice;
    EXPECT_TRUE(HasAiState(small, kAiState4 | kAiState8));
  }
}

TEST(SupplyModule, AUnitThatReachesItsGoalFirstIsLeftUnlessAFriendHoldsItUp) {
  struct Case {
    bool heldUp;
    bool handled;
  };
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    FieldThinkWorld w;
    // From e0 the goal T is no farther than the supply base M.
    CButai* unit = w.Unit(1, 1, w.e0, 1000, kOpCapture, 0);
    unit->SetGoal(FieldRefOf(w.baseT));
    ASSERT_LE(w.RouteDays(unit, w.Element(w.c), nullptr),
              w.RouteDays(unit, w.Element(w.m), nullptr));
    if (c.heldUp) {
      CButai* other = w.Unit(2, 1, w.e1, 500, kOpHold, 100);
      unit->Actions().Push(2, CEntityRef(), 0);
      CEntityRef ref;
      ref.SetButai(other);
      unit->Contacts().push_back(ref);
    }
    FieldRunModule(w, AiThinkModule::Hyourou);
    EXPECT_EQ(HasAiState(unit, kAiState8), c.handled) << c.heldUp;
  }
}

// The home base H regains soldiers in one recovery step at the recruiting rate: nothing
// with no room for soldiers, else 5 % of its maximum plus 250 (5 steps of 50), at most a
// sixth of 20 % of the maximum: 3,333 for 99,999. A home that regains more in the days to
// reach it than the unit would bring back is not preferred over the nearer base M.
TEST_F(SupplyModuleTest, AHomeThatRecoversEnoughIsNotPreferredOverANearerBase) {
  w_.Corps(1)->SetSupplies(100);
  struct Case {
    std::int32_t jinkou;
    std::int32_t heishitsu;
    std::int32_t regained;
    CKyoten* goal;
  };
  std::int32_t id = 1;
  for (const Case c : {Case{0, 0, 0, w_.baseH}, Case{100000, 20000, 3333, w_.baseM}}) {
    w_.baseH->SetJinkou(c.jinkou);
    w_.baseH->SetHeishitsu(c.heishitsu);
    std::int32_t regained = -1;
    CalcSoldierChange(&regained, nullptr, w_.baseH, 1);
    ASSERT_EQ(regained, c.regained);
    CButai* unit = w_.Unit(id++, 1, w_.e0, 1000, kOpCapture, 0);
    FieldRunModule(w_, AiThinkModule::Hyourou);
    EXPECT_EQ(GetOperation(unit), kOpSupply);
    EXPECT_EQ(GoalKyoten(unit), c.goal) << c.regained;
  }
}

TEST_F(SupplyModuleTest, SupplyBasesBelongToFriendlyClans) {
  // Clan 3's base at s1 is the nearest base to a unit at e1; a friend of clan 1 supplies
  // its units there.
  CSeiryoku* third = w_.ThirdClan();
  CKyoten* other = w_.map.PlaceBase(203, third, w_.s1);
  struct Case {
    const char* name;
    std::int32_t agreement;
    bool suzerain;
    bool vassal;
    std::int32_t marriageSides;  // relation records naming a bride: 2 make the tie
    bool coalition;
    bool served;
  };
  const Case cases[] = {{"agreement 2", 2, false, false, 0, false, true},
                        {"agreement 1", 1, false, false, 0, false, false},
                        {"suzerain", 0, true, false, 0, false, true},
                        {"vassal", 0, false, true, 0, false, true},
                        {"marriage tie", 0, false, false, 2, false, true},
                        {"a marriage named on one side only", 0, false, false, 1, false, false},
                        {"one coalition", 0, false, false, 0, true, true},
                        {"stranger", 0, false, false, 0, false, false}};
  CRengou* coalition = w_.world.World().GetRengou(0);
  std::int32_t id = 1;
  for (const Case& c : cases) {
    w_.Clan(1)->SetDoumeiMonths(third, c.agreement);
    w_.Clan(1)->SetSuzerain(c.suzerain ? third : nullptr);
    third->SetSuzerain(c.vassal ? w_.Clan(1) : nullptr);
    w_.Clan(1)->GetRelation(third->GetIndex())->engumiBushou =
        c.marriageSides >= 1 ? &w_.world.Bushou(40) : nullptr;
    third->GetRelation(w_.Clan(1)->GetIndex())->engumiBushou =
        c.marriageSides >= 2 ? &w_.world.Bushou(41) : nullptr;
    w_.Clan(1)->SetRengou(c.coalition ? coalition : nullptr);
    third->SetRengou(c.coalition ? coalition : nullptr);
    CButai* unit = w_.Unit(id++, 1, w_.e1, 1000, kOpCapture, 0);
    FieldRunModule(w_, AiThinkModule::Hyourou);
    const bool viaOther =
        !ViaPoints(unit).empty() && ViaPoints(unit).front().GetKyotenRaw() == other;
    EXPECT_EQ(viaOther, c.served) << c.name;
    EXPECT_NE(GoalKyoten(unit), other) << c.name;
  }
}

// A friend's base is barred by its own alert, which the run reads from the units of the
// world: a clan 2 unit standing on clan 3's base at s1 puts it under the highest alert. Units
// at e1 whose provisions last the march to s1 with the margin, but not to M or H, are left
// while that base serves them and handled (by way of another base) while it is barred, every
// unit of the run alike.
TEST_F(SupplyModuleTest, AFriendsBaseUnderTheHighestAlertIsUsedByNoUnitOfTheRun) {
  CSeiryoku* third = w_.ThirdClan();
  CKyoten* other = w_.map.PlaceBase(203, third, w_.s1);
  w_.Clan(1)->SetDoumeiMonths(third, 2);
  CButai* probe = w_.Unit(1, 1, w_.e1, 1000, kOpCapture, 0);
  const std::int32_t toOther = w_.RouteDays(probe, w_.Element(w_.s1), nullptr);
  const std::int32_t toM = w_.RouteDays(probe, w_.Element(w_.m), nullptr);
  const std::int32_t toH = w_.RouteDays(probe, w_.Element(w_.h), nullptr);
  probe->Reset();
  w_.baseH->Units().clear();
  ASSERT_GE(toOther, 0);
  ASSERT_LT(toOther, std::min(toM, toH));
  const std::int32_t provisions = 3 + 5 + toOther;
  std::int32_t id = 1;
  for (const bool occupied : {false, true}) {
    SCOPED_TRACE(occupied);
    CButai* occupier = occupied ? w_.Unit(10, 2, w_.s1, 1000, kOpCapture, 100) : nullptr;
    CButai* first = w_.Unit(id++, 1, w_.e1, 1000, kOpCapture, provisions);
    CButai* second = w_.Unit(id++, 1, w_.e1, 1000, kOpCapture, provisions);
    FieldRunModule(w_, AiThinkModule::Hyourou);
    for (CButai* unit : {first, second}) {
      EXPECT_EQ(HasAiState(unit, kAiState8), occupied);
      EXPECT_TRUE(ViaPoints(unit).empty() || ViaPoints(unit).front().GetKyotenRaw() != other);
      EXPECT_NE(GoalKyoten(unit), other);
      unit->Reset();
    }
    if (occupier != nullptr) occupier->Reset();
    w_.baseH->Units().clear();
  }
}

TEST_F(SupplyModuleTest, AnOwnBaseUnderTheHighestAlertIsNeverUsedForSupply) {
  struct Case {
    std::int32_t alert;
    bool viaM;
  };
  std::int32_t id = 1;
  for (const Case c : {Case{4, true}, Case{5, false}}) {
    w_.analysis.alert[w_.baseM] = c.alert;
    CButai* unit = w_.Unit(id++, 1, w_.e0, 1000, kOpCapture, 0);
    FieldRunModule(w_, AiThinkModule::Hyourou);
    const bool viaM =
        !ViaPoints(unit).empty() && ViaPoints(unit).front().GetKyotenRaw() == w_.baseM;
    EXPECT_EQ(viaM, c.viaM) << c.alert;
    if (!c.viaM) {
      EXPECT_EQ(GoalKyoten(unit), w_.baseH);
    }
  }
}

// ---- destruction raids (module 9)

class RaidModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clan 2's keep stands on f, two nodes from H.
    w_.FacilityAtF(2);
    w_.baseH->SetSoldiers(60000);
  }
  std::vector<CButai*> Raids() {
    std::vector<CButai*> out;
    for (CButai* unit : w_.UnitsOf(1)) {
      if (GetOperation(unit) == kOpRaid) out.push_back(unit);
    }
    return out;
  }

  FieldThinkWorld w_;
};

TEST_F(RaidModuleTest, AFacilityHeldByFewerThanAThousandHostileSoldiersIsRaided) {
  ASSERT_TRUE(HasForeignShisetsuObj(w_.Element(w_.f), nullptr));
  w_.General(1, w_.baseH);
  w_.General(2, w_.baseH);
  CButai* guard = w_.Unit(30, 2, w_.f, 1000, kOpHold, 100);
  struct Case {
    std::int32_t defenders;
    bool raided;
  };
  for (const Case c : {Case{1000, false}, Case{999, true}}) {
    guard->SetSoldiers(c.defenders);
    FieldRunModule(w_, AiThinkModule::Hakai);
    const std::vector<CButai*> raids = Raids();
    ASSERT_EQ(raids.size(), c.raided ? 1u : 0u) << c.defenders;
    if (!c.raided) continue;
    CButai* raid = raids.front();
    EXPECT_EQ(GoalElement(raid), w_.Element(w_.f));
    EXPECT_TRUE(HasAiState(raid, kAiState8));
    EXPECT_EQ(raid->Officers().size(), 1u) << "two generals: one goes";
    EXPECT_GT(raid->GetSoldiers(), c.defenders);
  }
  FieldRunModule(w_, AiThinkModule::Hakai);
  EXPECT_EQ(Raids().size(), 1u) << "a facility the corps already raids is not raided again";
}

TEST(RaidModule, ARaidNeedsTwoGeneralsAndTheRiceMinimum) {
  struct Case {
    std::int32_t generals;
    std::int32_t rice;
    bool raided;
  };
  for (const Case c : {Case{1, 100000, false}, Case{2, 999, false}, Case{2, 100000, true}}) {
    FieldThinkWorld w;
    w.FacilityAtF(2);
    w.baseH->SetSoldiers(60000);
    for (std::int32_t id = 1; id <= c.generals; ++id) w.General(id, w.baseH);
    w.Corps(1)->SetSupplies(c.rice);
    FieldRunModule(w, AiThinkModule::Hakai);
    const std::vector<CButai*> units = w.UnitsOf(1);
    const bool raided = std::any_of(units.begin(), units.end(),
                                    [](CButai* u) { return GetOperation(u) == kOpRaid; });
    EXPECT_EQ(raided, c.raided) << c.generals << " " << c.rice;
  }
}

TEST(RaidModule, TheRaidsStopOnceTheCorpsMayRaiseNoFurtherUnit) {
  struct Case {
    std::int32_t allowance;
    std::size_t raids;
  };
  // Both facilities are raided while units may be raised; with room for one the module
  // stops after the first.
  for (const Case c : {Case{2, 2u}, Case{1, 1u}}) {
    SCOPED_TRACE(c.allowance);
    FieldThinkWorld w;
    w.FacilityAtF(2);
    // A second facility of clan 2, next to M: the keep of a base at s0 stands on e0's node.
    // H raids one facility and M the other (a base that has just sent a raid has no
    // soldiers to spare for another).
    w.FacilityAt(2, 205, w.s0, w.e0);
    ASSERT_TRUE(HasForeignShisetsuObj(w.Element(w.e0), nullptr));
    w.Corps(1)->SetSupplies(1000000);
    for (CKyoten* base : {w.baseH, w.baseM}) {
      base->SetSoldiers(60000);
      for (std::int32_t id = 1; id <= 2; ++id) w.General(base == w.baseH ? id : 10 + id, base);
    }
    const std::int32_t free = GetButaiAllowance(w.Corps(1));
    ASSERT_GE(free, 2);
    w.params.Set(ParamId::BUTAI_MAX_COM_SEIRYOKU_ALL,
                 GetParam(ParamId::BUTAI_MAX_COM_SEIRYOKU_ALL) - free + c.allowance);
    ASSERT_EQ(GetButaiAllowance(w.Corps(1)), c.allowance);
    FieldRunModule(w, AiThinkModule::Hakai);
    const std::vector<CButai*> units = w.UnitsOf(1);
    EXPECT_EQ(
        static_cast<std::size_t>(std::count_if(
            units.begin(), units.end(), [](CButai* u) { return GetOperation(u) == kOpRaid; })),
        c.raids);
  }
}

}  // namespace
