// War council and corps-instruction assessment: the needs, the target and forces codes and
// their messages, the command, coalition and sortie base lists, the ordering by route, and
// the preview units a panel recalls or turns into a sortie plan.
#include "game/command/military/war_council.h"

#include "fixtures/world/ai/ai_province_world.h"
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "game/ai/analysis/march_distances.h"
#include "game/army/butai.h"
#include "game/command/military/sortie_dispatch.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"

#include <gtest/gtest.h>

namespace {

// Provinces 0..2. The own clan's corps holds A and B (province 0); the enemy holds T
// (province 1) and E (province 2).
class WarCouncilTest : public ::testing::Test {
 protected:
  // The parameters are round numbers so that the tests below can be worked by hand: the 150 turns
  // 2,000 soldiers into an attack need of 3,000, and the 50 with a floor of 2,000 turns 10,000
  // soldiers into a relief need of 5,000.
  WarCouncilTest() : world_(3) {
    world_.Params()
        .Set(ParamId::GUNGI_KOURYAKU_NEED_PARAM, 150)
        .Set(ParamId::GUNGI_SHIEN_NEED_PARAM, 50)
        .Set(ParamId::GUNGI_SHIEN_MIN_PARAM, 2000)
        .Set(ParamId::GUNGI_KYOTEN_HEISUU_PARAM, 1000)
        .Set(ParamId::GUNGI_GEKISEN_PARAM, 5000)
        .Set(ParamId::SHUTSUJIN_TAIKI_HEIRYOKU_MIN, 0)
        .Set(ParamId::SHUTSUJIN_HEIRYOKU_MIN, 300)
        .Set(ParamId::ALGO_H07_SHUTSUJIN_HEIRYOKU_MIN, 300)
        .Set(ParamId::ALGO_H07_SHUTSUJIN_MIN_PER, 0)
        .Set(ParamId::ALGO_H07_SHUTSUJIN_FOOD_BUFFER, 0)
        .Set(ParamId::BUTAI_CARRY_GUNBA_PARAM, 10)
        .Set(ParamId::BUTAI_CARRY_TEPPOU_PARAM, 20);
    own_ = world_.Clan(1);
    enemy_ = world_.Clan(2);
    // The first base is placed without naming a corps, and the corps it then has is handed to the
    // second base. The order matters, because both must share one corps for the plan to speak for
    // the two of them.
    a_ = world_.PlaceIn(100, own_, 0, false);
    corps_ = a_->GetGundan();
    corps_->SetActive(true);
    b_ = world_.PlaceIn(101, own_, 0, false, corps_);
    target_ = world_.PlaceIn(102, enemy_, 1);
    elsewhere_ = world_.PlaceIn(103, enemy_, 2);
    // The fourth base is left out on purpose: it serves as a place to head for or start from, and
    // no expected figure rests on its soldiers.
    for (CKyoten* base : {a_, b_, target_}) world_.SetSoldiers(base, 2000);
    plan_.corps = corps_;
    plan_.target = target_;
  }

  // A unit of the corps heading for the object with that many soldiers.
  CButai* Heading(CMapObject* object, std::int32_t soldiers) {
    // The unit starts at the first base whatever its goal, so two units made here differ only in
    // goal and soldiers.
    CButai* unit = world_.AddUnit(a_, soldiers);
    CEntityRef goal;
    goal.SetMapObject(object);
    unit->SetGoal(goal);
    return unit;
  }

  fixtures::AiProvinceWorld world_;
  fixtures::MessageIdPresentation presentation_;
  CSeiryoku* own_ = nullptr;
  CSeiryoku* enemy_ = nullptr;
  CGundan* corps_ = nullptr;
  CKyoten* a_ = nullptr;
  CKyoten* b_ = nullptr;
  CKyoten* target_ = nullptr;
  CKyoten* elsewhere_ = nullptr;
  CShijiPlan plan_;
};

TEST_F(WarCouncilTest, NeedsScaleTheTargetsSoldiers) {
  // The durability is read from the building instead of written as a number, so the test holds
  // whatever durability the fixture gives. The troop part is 2,000 * 150 / 100 = 3,000.
  const std::int32_t durability = target_->GetMainBuilding()->GetTaikyuu();
  EXPECT_EQ(CalcKouryakuNeed(target_), durability + 3000);
  EXPECT_EQ(CalcKouryakuTroopNeed(target_), 3000);
  CShisetsuObj* building = target_->GetMainBuilding();
  target_->SetMainBuilding(nullptr);
  // Without a main building the durability counts as -1, not 0, so the need is 2,999. The building
  // is put back before the other needs are checked.
  EXPECT_EQ(CalcKouryakuNeed(target_), -1 + 3000);
  target_->SetMainBuilding(building);
  EXPECT_EQ(CalcShienNeed(target_), 2000);  // 1,000 is below the floor
  world_.SetSoldiers(target_, 10000);
  // 10,000 * 50 / 100 = 5,000 is above the floor and stands as it is. A null base gets the bare
  // floor.
  EXPECT_EQ(CalcShienNeed(target_), 5000);
  EXPECT_EQ(CalcShienNeed(nullptr), 2000);
  // The defence need is the most soldiers the base can hold, not the 2,000 it holds now.
  EXPECT_EQ(CalcBoueiNeed(a_), CKyoten::CalcMaxSoldiers(a_));
}

TEST_F(WarCouncilTest, MessagesAreTheCommandsTableAndNoneBeyondCodeEight) {
  struct {
    // The first five rows cover commands 63 to 67 and codes up to the last one, 8. The other three
    // step outside the table: one code past the end, a negative code and a command without
    // messages, which give 0.
    std::int32_t command, code, msgId;
  } const cases[] = {{63, 0, 16647}, {64, 8, 16695}, {65, 3, 16710}, {66, 5, 16702},
                     {67, 1, 16345}, {63, 9, 0},     {64, -1, 0},    {70, 0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(GetShijiMessageId(c.command, c.code), c.msgId) << c.command << " " << c.code;
}

TEST_F(WarCouncilTest, OnlyUnitsHeadingForTheTargetCountAgainstTheNeed) {
  // The 5,000 soldiers going elsewhere would cover the need of 3,000 alone, so code 6 shows that
  // they are left out and only 2,000 count. The next 1,000 bring the sum to exactly 3,000, which
  // is enough and gives code 5.
  plan_.need = 3000;
  Heading(target_, 2000);
  Heading(elsewhere_, 5000);
  EXPECT_EQ(AssessGungiTarget(plan_), 6);
  EXPECT_EQ(AssessShijiTarget(plan_), 6);
  Heading(target_, 1000);
  EXPECT_EQ(AssessShijiTarget(plan_), 5);
  EXPECT_EQ(AssessGungiTarget(plan_), 5);
}

TEST_F(WarCouncilTest, ATargetThatIsNoBaseGivesSevenOrFive) {
  CButai* enemyUnit = world_.AddUnit(elsewhere_, 4000);
  // The same plan gets different codes from the two assessments here, so they can't stand in for
  // each other when the target is a unit.
  plan_.target = enemyUnit;
  plan_.need = 100;
  EXPECT_EQ(AssessGungiTarget(plan_), 7);
  EXPECT_EQ(AssessShijiTarget(plan_), 5);
  // A tribe whose tribe-usable test fails is judged on by the sides' troops.
  plan_.target = world_.World().PlaceKokujin(5, nullptr);
  EXPECT_EQ(AssessGungiTarget(plan_), 5);
}

TEST_F(WarCouncilTest, CommittedObjectsAgainstReliefBasesDecideAFierceBattle) {
  // A need of zero is met without a single unit on the way, so the codes below depend only on the
  // two lists and the soldiers.
  plan_.need = 0;
  plan_.reliefBases = {a_, b_};
  plan_.committed = {b_};
  EXPECT_EQ(AssessGungiTarget(plan_), 4);
  plan_.reliefBases.clear();
  EXPECT_EQ(AssessGungiTarget(plan_), 5);  // 2,000 + 2,000 is no fierce battle
  // The target's 2,000 and the committed base's 3,500 make 5,500, which passes the fierce-battle
  // parameter of 5,000. The last check shows that the assessment leaves the plan's committed list
  // as it was.
  world_.SetSoldiers(b_, 3500);
  EXPECT_EQ(AssessGungiTarget(plan_), 8);
  EXPECT_EQ(plan_.committed.size(), 1u);
}

TEST_F(WarCouncilTest, ForcesCodesWeighFoodSoldiersAndTheShareOfBases) {
  EXPECT_EQ(AssessGungiForces(CShijiPlan{}), 0);
  // Both bases of the corps march with 4,000 soldiers together. With 3,999 food the code turns
  // from 1 to 3 although the share of bases is unchanged, so the shortage of food outweighs the
  // share.
  plan_.sortieBases = {a_, b_};
  corps_->SetSupplies(4000);  // food equal to the soldiers passes
  EXPECT_EQ(AssessGungiForces(plan_), 1);
  corps_->SetSupplies(3999);
  EXPECT_EQ(AssessGungiForces(plan_), 3);
  corps_->SetSupplies(100000);
  // One base of two is a smaller share and gives 0. At 999 soldiers that base falls one short of
  // the 1,000 set in the constructor, and the code becomes 2.
  plan_.sortieBases = {a_};
  EXPECT_EQ(AssessGungiForces(plan_), 0);
  world_.SetSoldiers(a_, 999);
  EXPECT_EQ(AssessGungiForces(plan_), 2);
}

TEST_F(WarCouncilTest, CommandableBasesAreThoseOfActiveCorps) {
  // A new corps is not active until it is made so, which keeps its base out of the first count.
  // The reason is filled in although two bases are listed, so a reason does not mean an empty
  // result.
  CGundan* outside = world_.NewCorps(own_);
  CKyoten* c = world_.PlaceIn(104, own_, 0, false, outside);
  GameList<CKyoten*> bases;
  std::string reason;
  EXPECT_EQ(ListCommandableKyoten(own_, &bases, &reason), 2);
  EXPECT_EQ(bases, (GameList<CKyoten*>{a_, b_}));
  EXPECT_EQ(reason, "msg 17769");
  outside->SetActive(true);
  EXPECT_EQ(ListCommandableKyoten(own_, nullptr, nullptr), 3);
  // The list holds the base itself and no unit, and that is enough for a match.
  EXPECT_TRUE(HasUnitOfKyoten(GameList<CMapObject*>{c}, c));
}

TEST_F(WarCouncilTest, CoalitionBasesAreOfferedToTheLeadingClanOnly) {
  CSeiryoku* partner = world_.Clan(3);
  CKyoten* p = world_.PlaceIn(105, partner, 2);
  CRengou* coalition = world_.World().World().GetRengou(0);
  // The coalition is made with the own clan at its head. Membership is then entered on both sides,
  // in the coalition's member list and in each clan's own pointer.
  world_.World().MakeRengouValid(coalition, own_);
  coalition->Members() = {own_, partner};
  own_->SetRengou(coalition);
  partner->SetRengou(coalition);
  GameList<CKyoten*> bases;
  // The leading clan is offered its partner's base but not its own two; the partner asks in the
  // same way and gets nothing.
  EXPECT_EQ(ListRengouKyoten(own_, &bases, nullptr), 1);
  EXPECT_EQ(bases.front(), p);
  EXPECT_EQ(ListRengouKyoten(partner, nullptr, nullptr), 0);

  // A null coalition stands for a command to the clan's own bases. The own base and the partner's
  // base thus swap answers between the two modes, and the enemy's base is refused even to the
  // coalition.
  struct {
    const CRengou* coalition;
    const CMapObject* object;
    bool allowed;
    const char* reason;
  } const cases[] = {{nullptr, a_, true, ""},
                     {coalition, a_, false, "msg 18591"},
                     {nullptr, p, false, "msg 17569"},
                     {coalition, p, true, ""},
                     {coalition, target_, false, "msg 17921"}};
  for (const auto& c : cases) {
    // The string is new for each row, so the allowed rows also prove that no reason is written.
    std::string reason;
    EXPECT_EQ(CanRengouTarget(own_, c.coalition, c.object, &reason), c.allowed);
    EXPECT_EQ(reason, c.reason);
  }
  corps_->SetActive(false);
  std::string reason;
  EXPECT_FALSE(CanRengouTarget(own_, nullptr, a_, &reason));
  EXPECT_EQ(reason, "msg 17769");
}

TEST_F(WarCouncilTest, SortieBasesNeedOfficersAndFood) {
  // The double is not passed to any call; it takes effect by existing, so it must be alive before
  // the lists are asked for.
  fixtures::KyotenRuleServicesDouble rules;
  rules.sortieSoldiers = 1000;
  // Only the first base gets an officer. The second has as many soldiers and the same food, and is
  // missing from the list for want of one.
  world_.AddGeneral(a_);
  corps_->SetSupplies(100000);
  GameList<CKyoten*> bases;
  EXPECT_EQ(ListSortieKyoten(corps_, &bases), 1);
  EXPECT_EQ(bases.front(), a_);
  // One food less than the 1,000 sortie soldiers is enough to rule the base out.
  corps_->SetSupplies(999);
  EXPECT_EQ(ListSortieKyoten(corps_, nullptr), 0);
  EXPECT_EQ(ListSortieKyoten(nullptr, nullptr), 0);
}

TEST_F(WarCouncilTest, ReliefSourcesAreOtherFrontLineBasesThatCanRelieveTheBase) {
  world_.Params()
      .Set(ParamId::ALGO_H07_SYUTSUJIN_KEIYU_KUNI_NUM, 2)
      .Set(ParamId::ALGO_H07_ARMAGEDDON_KEIYU_KUNI_NUM, 4)
      .Set(ParamId::BUTAI_CARRY_FOOD_PARAM, 500)
      .Set(ParamId::ALGO_H07_KYUUEN_RANGE_DAY_0_3, 500)
      .Set(ParamId::ALGO_H07_SHUTSUJIN_SAIZENSEN_MAX_DAY, 500);
  CKyoten* c = world_.PlaceIn(106, own_, 0, false, corps_);
  world_.BuildRoads({{a_, {0, 0}}, {b_, {20000, 0}}, {c, {0, 20000}}}, {{0, 1}, {0, 2}});
  SetMarchDistances(100000, 0);
  corps_->SetSupplies(1000000);
  // Both candidates get the same soldiers and officers and lie equally far from the first base, so
  // only the front-line mark set later can tell them apart.
  for (CKyoten* base : {b_, c}) {
    world_.SetSoldiers(base, 5000);
    world_.AddGeneral(base);
    world_.AddGeneral(base);
  }
  // The list starts with an unrelated base to show that old entries are dropped even when nothing
  // is found.
  GameList<CKyoten*> sources{target_};
  EXPECT_EQ(ListReinforcementSources(sources, a_), 0);  // none is on the front line
  EXPECT_TRUE(sources.empty());
  world_.SetFrontLine(b_);
  // The base to be relieved is on the front line too, yet it is not listed as its own source.
  world_.SetFrontLine(a_);
  EXPECT_EQ(ListReinforcementSources(sources, a_), 1);
  EXPECT_EQ(sources, (GameList<CKyoten*>{b_}));
  EXPECT_EQ(ListReinforcementSources(sources, nullptr), 0);
}

TEST_F(WarCouncilTest, RouteOrderPutsUnreachableBasesLastBySoldiersThenId) {
  CKyoten* c = world_.PlaceIn(106, own_, 0, false, corps_);
  CKyoten* d = world_.PlaceIn(107, own_, 0, false, corps_);
  // The last two bases get no place on the roads and so have no route. They hold 3,000 soldiers
  // each, which leaves the id to decide: 106 before 107. The base with only 100 soldiers still
  // precedes them because it can be reached.
  world_.BuildRoads({{target_, {0, 0}}, {a_, {30000, 0}}, {b_, {10000, 0}}}, {{0, 1}, {0, 2}});
  SetMarchDistances(10000, 0);
  world_.SetSoldiers(c, 3000);
  world_.SetSoldiers(d, 3000);
  world_.SetSoldiers(a_, 100);
  GameList<CKyoten*> bases{d, a_, c, b_};
  SortKyotenByRoute(bases, target_, false, false, false);
  EXPECT_EQ(bases, (GameList<CKyoten*>{b_, a_, c, d}));
}

TEST_F(WarCouncilTest, PreviewUnitsBecomeAPlanOrGoBackHome) {
  CButai* unit = world_.AddUnit(a_, 1000);
  // The cavalry flag is added to the flags already set. It brings the horse parameter of 10 into
  // play: 1,000 * 10 / 100 = 100 horses in the plan, while guns stay 0 although their parameter is
  // 20.
  unit->SetFlags(unit->GetFlags() | CButai::kFlagCavalry);
  unit->AddBushou(world_.AddGeneral(a_));
  CEntityRef goal;
  goal.SetKyoten(target_);
  unit->SetGoal(goal);
  CEntityRef via;
  via.SetKyoten(b_);
  unit->Waypoints().push_back(via);
  // The list mixes a base with a unit. The search by home base passes over the base, but the sum
  // counts it: 2,000 + 1,000 = 3,000.
  GameList<CMapObject*> previews{target_, unit};
  EXPECT_EQ(FindUnitOfKyoten(previews, a_), unit);
  EXPECT_EQ(SumObjectSoldiers(previews), 3000);

  CSortiePlan plan;
  MakeSortiePlanFromUnit(plan, previews, a_);
  EXPECT_EQ(plan.base, a_);
  EXPECT_EQ(plan.soldiers, 1000);
  EXPECT_EQ(plan.horses, 100);
  EXPECT_EQ(plan.guns, 0);
  EXPECT_EQ(plan.officers.size(), 1u);
  EXPECT_EQ(plan.goal.GetKyotenRaw(), target_);
  EXPECT_EQ(plan.waypoints[0].GetKyotenRaw(), b_);
  EXPECT_TRUE(plan.waypoints[1].IsEmpty());

  // The second base is only a waypoint of the unit, not its home, so no unit is found for it and
  // the plan keeps its null base.
  CSortiePlan none;
  MakeSortiePlanFromUnit(none, previews, b_);
  EXPECT_EQ(none.base, nullptr);

  // Recalling takes the unit off the list and out of the active map objects, and leaves the base
  // entry alone. The recall of all units then empties the list, base entries included.
  RecallUnitOfKyoten(previews, a_);
  EXPECT_EQ(previews, (GameList<CMapObject*>{target_}));
  EXPECT_FALSE(IsActiveMapObject(unit));
  RecallAllUnits(previews);
  EXPECT_TRUE(previews.empty());
}

}  // namespace
