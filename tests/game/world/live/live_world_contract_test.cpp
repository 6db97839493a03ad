// The live world contract on the real world: each question it answers checked against the
// records it reads, mostly through the officer and clan rules that ask it.
#include "game/world/live/live_world_contract.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/map/town_builder.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/world/bases/kukaku.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_node.h"
#include "game/world/map/site_history.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/officers/bushou_relations.h"
#include "game/world/officers/tokusei.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/records/kahou.h"
#include "game/world/rules/officers/court_rank.h"
#include "game/world/world_accessors.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each test gets its own instance, so world records never carry over from one test to the next.
// While a test runs, the global contract is live_, so rules that ask through the global and tests
// that call live_ directly are answered from the same records in world_.
class LiveWorldContractTest : public ::testing::Test {
 protected:
  // The base members are complete before this body runs, so the world can be emptied first and the
  // contract swapped last.
  LiveWorldContractTest() {
    // The orders' own registry, and the live contract in place of the test world's double.
    InstallMeireiManager();
    world_.World().Clear();
    // SetWorldContract hands back the contract it replaces. It has to be kept, as the destructor
    // is the one place that puts it back.
    previous_ = SetWorldContract(&live_);
  }
  // A destructor body runs before the members are destroyed, so the global stops pointing at live_
  // while live_ still exists.
  ~LiveWorldContractTest() override { SetWorldContract(previous_); }

  // The same id gives the same record on every call, which lets the tests compare officers by
  // pointer, as in Officer(50) set as a target and asked for again later.
  CBushou* Officer(std::int32_t id) { return &world_.Bushou(id); }
  // An order of the kind registered with the orders' registry, paid by the corps of the
  // base and bound to the base's list that the order's family uses.
  CMeirei* OrderAt(std::int32_t kind, CKyoten* base) {
    // The base must already have a corps, since the order takes its payer from there. Kind 16
    // answers true to KeepsOfficersInBase and lands in the staying list; kind 7 answers false and
    // lands in the away list.
    CMeirei* order = CreateAndRegisterMeirei(kind);
    order->SetGundan(base->GetGundan());
    order->SetKyoten(base);
    (order->KeepsOfficersInBase() ? base->StayingOrders() : base->AwayOrders()).push_back(order);
    return order;
  }
  // Relies on PlaceKyoten having given the base a corps, because GetGundan() is dereferenced at
  // once. Tests that ask for a whole corps's orders use this helper, as those answers are gathered
  // base by base.
  CKyoten* MemberBase(std::int32_t id, CSeiryoku* clan) {
    CKyoten* base = world_.PlaceKyoten(id, clan);
    base->GetGundan()->AddMemberBase(base);
    return base;
  }

  // Must stay declared before map_, which is built from it. Members are destroyed in reverse
  // order, so map_ also goes away while the world still exists.
  fixtures::TestWorld world_;
  // The map graph's vertices for the units' holding elements.
  fixtures::MapDouble map_{world_};
  CLiveWorldContract live_;
  IWorldContract* previous_ = nullptr;
};

TEST_F(LiveWorldContractTest, AFreedOfficerLeavesEveryMarchTrailAndTheLaterOfficersMoveUp) {
  CBushou* a = Officer(10);
  CBushou* b = Officer(11);
  CBushou* c = Officer(12);
  struct Case {
    std::vector<CBushou*> before;
    std::vector<CBushou*> after;
  };
  // The rows put b in the middle, first, last, absent and alone. In the first row c moves from
  // slot 2 to slot 1 and slot 2 becomes null, so the filled slots stay together at the front.
  const std::vector<Case> cases = {
      {{a, b, c}, {a, c, nullptr}},
      {{b, a, nullptr}, {a, nullptr, nullptr}},
      {{a, c, b}, {a, c, nullptr}},
      {{a, c, nullptr}, {a, c, nullptr}},
      // A trail left with no officer is reset.
      {{b, nullptr, nullptr}, {nullptr, nullptr, nullptr}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The five cases use trails 0, 50, 100, 150 and 200, so a search that stopped after the first
    // few trails would fail here.
    CMarchTrail* trail = world_.World().GetMarchTrail(static_cast<std::int32_t>(i * 50));
    for (std::int32_t s = 0; s < CMarchTrail::kOfficerSlots; ++s)
      trail->SetOfficer(s, cases[i].before[static_cast<std::size_t>(s)]);
  }
  // Freeing b is the only step between filling the trails and checking them. The test never edits
  // a trail itself after this point.
  b->Free();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const CMarchTrail* trail = world_.World().GetMarchTrail(static_cast<std::int32_t>(i * 50));
    for (std::int32_t s = 0; s < CMarchTrail::kOfficerSlots; ++s)
      EXPECT_EQ(trail->GetOfficer(s), cases[i].after[static_cast<std::size_t>(s)]) << i << " " << s;
  }
  // Trail 200 is case 4 (4 * 50), the one that held b alone. Null slots are not enough there; the
  // trail must also stop being valid.
  EXPECT_FALSE(world_.World().GetMarchTrail(200)->IsValid());
}

TEST_F(LiveWorldContractTest, ATribeAndItsUnitsGiveTheTribesStatusPicture) {
  CKokujin* tribe = world_.PlaceKokujin(4, nullptr);
  CButai* unit = world_.PlaceButai(30, nullptr);
  // The unit has no clan and belongs to the tribe, so its picture has to be found through its
  // owner.
  world_.SetUnitOwner(unit, tribe);
  CKyoten* base = world_.PlaceKyoten(5, &world_.Seiryoku(1));
  struct Case {
    std::int32_t kind;
    std::int32_t variant;
    std::int32_t id;
  };
  // The two variants do not differ by a fixed offset: from kind 7 to kind 11 the id drops by 4 in
  // variant 0 (29035 to 29031) and rises by 4 in variant 1 (28780 to 28784).
  for (const Case& c : {Case{7, 0, 29035}, Case{11, 0, 29031}, Case{3, 0, 29027}, Case{7, 1, 28780},
                        Case{11, 1, 28784}}) {
    // Only the tribe's kind changes, yet the unit's answer must change with it, so the kind is
    // read at the time of the question.
    tribe->SetKind(c.kind);
    EXPECT_EQ(live_.GetKokujinStatusId(tribe, c.variant), c.id) << c.kind;
    EXPECT_EQ(live_.GetKokujinStatusId(unit, c.variant), c.id) << c.kind;
  }
  // A base has no tribe's picture, and neither has a null object; both give -1, which callers must
  // check before using it as a picture id.
  EXPECT_EQ(live_.GetKokujinStatusId(base, 0), -1);
  EXPECT_EQ(live_.GetKokujinStatusId(nullptr, 0), -1);
  // An officer of no clan in the tribe's unit shows the tribe's picture as his crest.
  CBushou* officer = Officer(20);
  officer->location.SetButai(unit);
  // The loop left the tribe at kind 11, so kind 7 is set again. The expected 29035 is its variant
  // 0 picture.
  tribe->SetKind(7);
  EXPECT_EQ(officer->GetClanCrestPictureId(), 29035);
}

TEST_F(LiveWorldContractTest, DistrictsAnswerTheirOwnTestAndTheirLevelWithBonus) {
  CKyoten* base = world_.PlaceKyoten(6, &world_.Seiryoku(1));
  fixtures::LayOutTown(*base, {{10, 0, 3, true}, {12, 1, 5, true}}, {0, 0}, 4, 10);
  const CKukaku* first = GetKukaku(base, 0);
  CKukaku* second = GetKukaku(base, 1);
  // Both districts are dereferenced below, so a failed lookup has to end the test here.
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The second district was laid out with level 5 in capacity 1. The bonus of 2 for that capacity
  // brings it to the 7 expected below.
  second->SetBonus(1, 2);
  EXPECT_TRUE(TestKukaku(first));
  EXPECT_TRUE(TestKukaku(second));
  // A district slot beyond the base's districts fails its test.
  EXPECT_FALSE(TestKukaku(GetKukaku(base, 9)));
  EXPECT_EQ(GetKukakuLevel(first, 0), first->GetCapacityLevel(0));
  EXPECT_EQ(GetKukakuLevel(second, 1), second->GetCapacityLevel(1));
  EXPECT_EQ(GetKukakuLevel(second, 1), 7);
  // The threshold is taken for the level after the current one: 7 + 1 = 8 times the parameter.
  // Reading the parameter here keeps the check independent of its value.
  EXPECT_EQ(GetKukakuThreshold(second, 1), 8 * GetParam(ParamId::NAISEI_H07_SHISETSU_IKICHI));
}

TEST_F(LiveWorldContractTest, AnOfficerInAUnitIsHeldByTheBaseAtTheUnitsHoldingElement) {
  CKyoten* home = world_.PlaceKyoten(7, &world_.Seiryoku(1));
  CKyoten* held = world_.PlaceKyoten(8, &world_.Seiryoku(1));
  CButai* unit = world_.PlaceButai(31, &world_.Seiryoku(1));
  world_.SetUnitOwner(unit, home);
  CBushou* officer = Officer(21);
  officer->location.SetButai(unit);
  // Without a holding element the unit's own base answers.
  EXPECT_EQ(GetBushouHoldingObject(officer), home);
  CMapGraphVertex* vertex = map_.AddVertex(40, {100, 100});
  // The vertex and the map node share id 40. The vertex says where the unit stands, the node which
  // base occupies the place. That base differs from the unit's own, so the two answers cannot be
  // confused.
  world_.World().GetMapNode(40)->SetOccupantKyoten(held);
  unit->SetStationElement(vertex);
  EXPECT_EQ(live_.GetButaiHoldingKyoten(unit), held);
  EXPECT_EQ(GetBushouHoldingObject(officer), held);
  // A holding element without a base yields none.
  unit->SetStationElement(map_.AddVertex(41, {200, 100}));
  // The unit still belongs to home, but once a holding element is set there is no falling back to
  // it. Only a unit with no element at all is answered by its own base.
  EXPECT_EQ(live_.GetButaiHoldingKyoten(unit), nullptr);
  // The object passed here is a base, not a unit, and it gives null.
  EXPECT_EQ(live_.GetButaiHoldingKyoten(held), nullptr);
}

TEST_F(LiveWorldContractTest, TheMapObjectListIsTheBasesThenTheTribesThenTheUnits) {
  CKyoten* b1 = world_.PlaceKyoten(9, &world_.Seiryoku(1));
  CKokujin* t1 = world_.PlaceKokujin(2, nullptr);
  CKyoten* b2 = world_.PlaceKyoten(10, &world_.Seiryoku(2));
  CButai* u1 = world_.PlaceButai(32, &world_.Seiryoku(2));
  // The objects were placed as base, tribe, base, unit. The expected order differs from that, so
  // the test would catch a list kept in order of placement.
  const std::vector<CMapObject*> expected = {b1, b2, t1, u1};
  // The loop reads four entries, so a wrong count stops the test before it.
  ASSERT_EQ(live_.GetMapObjectCount(), 4);
  for (std::int32_t i = 0; i < 4; ++i)
    EXPECT_EQ(live_.GetMapObjectAt(i), expected[static_cast<std::size_t>(i)]) << i;
  // Both ends are checked: index 4 is one past the last object and -1 lies before the first. Each
  // gives null.
  EXPECT_EQ(live_.GetMapObjectAt(4), nullptr);
  EXPECT_EQ(live_.GetMapObjectAt(-1), nullptr);
}

TEST_F(LiveWorldContractTest, TheAreaDistanceSumsTheGapOutsideTheGridSquareOnEachAxis) {
  CButai* unit = world_.PlaceButai(33, &world_.Seiryoku(1));
  unit->SetPosition({5000, 3000});
  // The unit's square reaches 1,024 map units from its position.
  struct Case {
    MapPoint point;
    std::int32_t distance;
  };
  // On each axis the distance is the offset less 1,024, and never below 0. For x 6034 that is 1034
  // - 1024 = 10, while 6024 lies exactly on the edge and gives 0. For {0, 0} it is 3976 on x plus
  // 1976 on z's counterpart y, added up and not taken as a straight line.
  for (const Case& c :
       {Case{{5000, 3000}, 0}, Case{{6024, 3000}, 0}, Case{{6034, 3000}, 10}, Case{{3970, 3000}, 6},
        Case{{5000, 1900}, 76}, Case{{6100, 4100}, 76 + 76}, Case{{0, 0}, 3976 + 1976}}) {
    EXPECT_EQ(live_.GetAreaDistance(unit, c.point), c.distance) << c.point.x << "," << c.point.y;
  }
}

TEST_F(LiveWorldContractTest, OrdersAnswerTheirFamilyTargetsOfficersAndLinks) {
  CKyoten* base = MemberBase(11, &world_.Seiryoku(1));
  CMeirei* task = OrderAt(16, base);
  CMeirei* move = OrderAt(7, base);
  EXPECT_TRUE(live_.MeireiKeepsOfficersInBase(task));
  EXPECT_FALSE(live_.MeireiKeepsOfficersInBase(move));
  EXPECT_TRUE(live_.IsMeireiKind(task, 16));
  // The kind test accepts a family code as well as an exact kind, so a kind 16 order answers to
  // both.
  EXPECT_TRUE(live_.IsMeireiKind(task, CMeirei::kTaskFamily));
  EXPECT_FALSE(live_.IsMeireiKind(task, 7));
  // An order without targets gives null, so the answer must be checked before it is dereferenced.
  EXPECT_EQ(live_.GetMeireiFirstTarget(task), nullptr);
  CEntityRef target;
  target.SetBushou(Officer(30));
  task->AddTarget(target);
  ASSERT_NE(live_.GetMeireiFirstTarget(task), nullptr);
  EXPECT_EQ(live_.GetMeireiFirstTarget(task)->GetBushouRaw(), Officer(30));
  task->AddOfficer(Officer(31));
  // The addresses are compared: the answer is the order's own list and not a copy, so later
  // changes to the order show in it.
  EXPECT_EQ(live_.GetMeireiOfficerList(task), &task->Officers());
  EXPECT_TRUE(live_.HasMeireiLinks(task));
  // The links need both the base and the corps. Each is taken away in turn, and the base is put
  // back first so that the second check lacks only the corps.
  task->SetKyoten(nullptr);
  EXPECT_FALSE(live_.HasMeireiLinks(task));
  task->SetKyoten(base);
  task->SetGundan(nullptr);
  EXPECT_FALSE(live_.HasMeireiLinks(task));
  // The corps's orders: base by base, those that keep their officers first.
  const GameList<CMeirei*>* orders = live_.GetGundanMeireiList(base->GetGundan());
  ASSERT_NE(orders, nullptr);
  EXPECT_EQ(std::vector<CMeirei*>(orders->begin(), orders->end()),
            (std::vector<CMeirei*>{task, move}));
  // Clan 5 has no base or order here, and the answer is a null pointer instead of an empty list.
  EXPECT_EQ(live_.GetGundanMeireiList(world_.CorpsOf(&world_.Seiryoku(5))), nullptr);
}

TEST_F(LiveWorldContractTest, OfficersTravellingToAnotherCorpsBaseAreCollected) {
  CKyoten* own = MemberBase(12, &world_.Seiryoku(1));
  CKyoten* other = MemberBase(13, &world_.Seiryoku(2));
  // Kind 7 from a base of clan 1 to a base of clan 2 is the one combination here that counts. Both
  // of its officers are collected, in the order they were added.
  CMeirei* away = OrderAt(7, own);
  CEntityRef to;
  to.SetKyoten(other);
  away->AddTarget(to);
  away->AddOfficer(Officer(40));
  away->AddOfficer(Officer(41));
  // An order to a base of the same corps, and one of another kind, bring nobody.
  CMeirei* home = OrderAt(7, own);
  CEntityRef back;
  back.SetKyoten(own);
  home->AddTarget(back);
  home->AddOfficer(Officer(42));
  // This order has the same foreign target as the first, so its kind alone keeps officer 43 out.
  CMeirei* staying = OrderAt(6, own);
  staying->AddTarget(to);
  staying->AddOfficer(Officer(43));
  GameList<CBushou*> out;
  // The return value counts the officers, not the orders: one order matches and it carries two.
  EXPECT_EQ(CollectOutgoingMovers(own->GetGundan(), out), 2);
  EXPECT_EQ(std::vector<CBushou*>(out.begin(), out.end()),
            (std::vector<CBushou*>{Officer(40), Officer(41)}));
}

TEST_F(LiveWorldContractTest, TheSecretTalkOrderOfACorpsIsFoundByItsTargetOfficer) {
  CKyoten* base = MemberBase(14, &world_.Seiryoku(1));
  CMeirei* talk = OrderAt(16, base);
  CEntityRef target;
  target.SetBushou(Officer(50));
  talk->AddTarget(target);
  // An order of kind 15 with an officer as its target. It sits in the same corps as the talk, so a
  // search by target alone would wrongly find it for officer 51.
  CMeirei* other = OrderAt(15, base);
  CEntityRef otherTarget;
  otherTarget.SetBushou(Officer(51));
  other->AddTarget(otherTarget);
  const CGundan* corps = base->GetGundan();
  EXPECT_EQ(live_.FindOrderTargeting(corps, Officer(50)), talk);
  EXPECT_EQ(live_.FindOrderTargeting(corps, Officer(51)), nullptr);
  // The search stays within the corps it is given: officer 50 is a target in clan 1's corps but
  // not in clan 2's.
  EXPECT_EQ(live_.FindOrderTargeting(world_.CorpsOf(&world_.Seiryoku(2)), Officer(50)), nullptr);
  // The secret-talk list puts the targeted officer first.
  const CompareMitsudanTarget compare{corps};
  EXPECT_TRUE(compare(Officer(50), Officer(52)));
  EXPECT_FALSE(compare(Officer(52), Officer(50)));
}

TEST_F(LiveWorldContractTest, FriendshipAndAttitudeComeFromTheClanRecords) {
  CSeiryoku& a = world_.Seiryoku(1);
  CSeiryoku& b = world_.Seiryoku(2);
  // Friendship is kept per direction, in the asking clan's record for the other one. The different
  // values 64 and 12 show that neither side's record is read for the other.
  a.GetRelation(b.GetIndex())->friendship = 64;
  b.GetRelation(a.GetIndex())->friendship = 12;
  a.SetAttitude(5);
  EXPECT_EQ(live_.GetFriendship(&a, &b), 64);
  EXPECT_EQ(live_.GetFriendship(&b, &a), 12);
  EXPECT_EQ(live_.GetFriendship(&a, nullptr), 0);
  EXPECT_EQ(live_.GetAttitudeToPlayer(&a, &b), 5);
  // The attitude is a single value on the clan itself, not part of its relation with b, but a null
  // second clan still gives 0 instead of 5.
  EXPECT_EQ(live_.GetAttitudeToPlayer(&a, nullptr), 0);
}

TEST_F(LiveWorldContractTest, ARankTraitGoesToAnOfficerWithoutOneOrWithOneOfALowerTier) {
  CWorld& world = world_.World();
  const std::int32_t low = 120;
  const std::int32_t high = 121;
  // Both traits share category 7 and differ only in tier, 1 against 3, so the tier alone decides
  // between them.
  for (std::int32_t id : {low, high}) {
    CTokusei* trait = world.GetTokusei(id);
    world_.MakeTokuseiValid(trait);
    trait->category = 7;
  }
  world.GetTokusei(low)->tier = 1;
  world.GetTokusei(high)->tier = 3;
  CBushou* officer = Officer(60);
  struct Case {
    std::int32_t held;  // -1: none
    std::int32_t offered;
    bool receives;
  };
  // The offered tier must be higher than the held one. Holding low (1) and being offered high (3)
  // passes; the same trait again, 1 against 1, does not, and neither does a step down from 3 to 1.
  for (const Case& c : {Case{-1, low, true}, Case{-1, high, true}, Case{low, high, true},
                        Case{low, low, false}, Case{high, low, false}}) {
    // Both traits are written on each pass, so nothing held in the previous case remains. With
    // held at -1 both are cleared.
    officer->SetTokusei(low, c.held == low ? 1 : 0);
    officer->SetTokusei(high, c.held == high ? 1 : 0);
    EXPECT_EQ(live_.CanReceiveRankTrait(officer, c.offered), c.receives)
        << c.held << " " << c.offered;
  }
  EXPECT_FALSE(live_.CanReceiveRankTrait(officer, 400));
}

TEST_F(LiveWorldContractTest, TraitLearningAndWantedTreasuresFollowTheRules) {
  CWorld& world = world_.World();
  CTokusei* trait = world.GetTokusei(5);
  world_.MakeTokuseiValid(trait);
  trait->category = 4;
  CBushou* officer = Officer(60);
  officer->SetTokusei(5, 0);
  EXPECT_TRUE(live_.CanLearnTokusei(officer, 5, 0));
  // The trait itself is unchanged. Holding it already is what turns the answer to false.
  officer->SetTokusei(5, 1);
  EXPECT_FALSE(live_.CanLearnTokusei(officer, 5, 0));
  EXPECT_FALSE(live_.CanLearnTokusei(officer, 6, 0));  // not a valid trait

  // A treasure of value 10 and category 0 is worth 12 to an officer of taste 0; his own
  // treasure factor is the bar it clears.
  CKahou* treasure = world.GetKahou(9);
  treasure->Reset();
  treasure->SetNameHead("Sword");
  treasure->SetValue(10);
  treasure->SetCategory(0);
  treasure->SetState(CKahou::kStateUnowned);
  // The 12 in brackets is the slot of the factor, not the treasure's worth. A worth of 12 clears a
  // bar of 11 but not one of 12, so equal does not count as better.
  officer->chuuseiFactors[12] = 11;
  EXPECT_EQ(live_.CountBetterKahou(officer, 0, true), 1);
  officer->chuuseiFactors[12] = 12;
  EXPECT_EQ(live_.CountBetterKahou(officer, 0, true), 0);
}

TEST_F(LiveWorldContractTest, EngagementQuestionsAskTheRegistry) {
  for (int id = 1; id <= 2; ++id) world_.Seiryoku(id).SetDaimyou(&world_.Bushou(id));
  world_.SetSeiryokuInPlay({&world_.Seiryoku(1), &world_.Seiryoku(2)});
  CKyoten* base = world_.PlaceKyoten(15, &world_.Seiryoku(1));
  CButai* unit = world_.PlaceButai(34, &world_.Seiryoku(2));
  CButai* other = world_.PlaceButai(35, &world_.Seiryoku(2));
  GameList<CMapObject*> partners;
  // Asked before any engagement exists, which shows that the list stays empty and that the later
  // answers come from the two engagements created below.
  live_.CollectKaisenPartners(unit, partners);
  EXPECT_TRUE(partners.empty());
  EXPECT_FALSE(live_.IsInKaisen(unit));

  CKaisen* siege = GetKaisenManager().CreateKaisen();
  siege->AddParticipant(base);
  siege->AddParticipant(unit);
  siege->SetKyoten(base);
  // The base takes part in both engagements, and here it is added after other. The expected list
  // still starts with it, because the siege was created first and the base is not listed a second
  // time.
  CKaisen* field = GetKaisenManager().CreateKaisen();
  field->AddParticipant(unit);
  field->AddParticipant(other);
  field->AddParticipant(base);
  live_.CollectKaisenPartners(unit, partners);
  EXPECT_EQ(partners, (GameList<CMapObject*>{base, other}));  // each once, registry order
  EXPECT_TRUE(live_.IsInKaisen(unit));
  // The unit and the base share both engagements; the first one created is returned.
  EXPECT_EQ(live_.FindCommonKaisen(unit, base), siege);
  // These two units share the field engagement but belong to the same clan, so a shared engagement
  // alone is not enough.
  EXPECT_EQ(live_.FindCommonKaisen(unit, other), nullptr);  // not hostile
}

// A trait that carries a duration is held for a time; one without is held by its bit.
TEST_F(LiveWorldContractTest, ATraitIsTemporaryWhenItCarriesADuration) {
  CTokusei* trait = world_.World().GetTokusei(3);
  EXPECT_FALSE(live_.IsTokuseiTemporary(trait));
  // A negative duration counts just like a positive one, so the test must be for a value other
  // than 0, not for one above it.
  for (const std::int8_t duration : {std::int8_t{5}, std::int8_t{-1}}) {
    trait->duration = duration;
    EXPECT_TRUE(live_.IsTokuseiTemporary(trait)) << int{duration};
  }
  EXPECT_FALSE(live_.IsTokuseiTemporary(nullptr));
}

TEST_F(LiveWorldContractTest, QuestionsWithoutTheirSubsystemGetTheNothingInstalledAnswers) {
  CKyoten* base = world_.PlaceKyoten(15, &world_.Seiryoku(1));
  CMapObject* const noObject = nullptr;
  // No front line cache is set up in this test, and the answer is false, not an error.
  EXPECT_FALSE(live_.IsFrontLineCached(base));
  // A null object gives 0, the same as a point inside an object's square, so callers cannot tell
  // the two apart by the distance.
  EXPECT_EQ(live_.GetAreaDistance(noObject, {0, 0}), 0);
}

TEST_F(LiveWorldContractTest, TheCourtsOfficeListAsksTheCourtRankTestWithThePowerTestAsTheFlag) {
  // All traits are reset first, so trait 200 is the only office this test sets up.
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) world_.World().GetTokusei(id)->Reset();
  CSeiryoku* clan = &world_.Seiryoku(1);
  world_.MakeSeiryokuValid(clan, Officer(20));
  CTokusei* rank = world_.World().GetTokusei(200);
  world_.MakeTokuseiValid(rank);
  rank->category = CTokusei::kCategoryOffice;
  // The clan and the trait are already valid here. The one thing missing is that the office is
  // offered, which the next call supplies.
  EXPECT_FALSE(live_.CanGrantOffice(clan, 200, 0, 0)) << "not offered";
  SetKaniAvailability(&world_.GameState(), 200, 1);
  fixtures::ParamOverride params;
  // Both parameters are fixed so that the outcome of the power test does not depend on the loaded
  // table.
  params.Set(ParamId::GAIKOU_H07ZV_CHOUTEI_KANI_KOKURYOKU_A, 0)
      .Set(ParamId::GAIKOU_H07ZV_CHOUTEI_KANI_KOKURYOKU_B, 1);
  EXPECT_TRUE(live_.CanGrantOffice(clan, 200, 0, 0));
  // The same clan and office passed a line earlier with the flag at 0. Only the flag of 1 brings
  // in the power test, which this clan fails.
  EXPECT_FALSE(live_.CanGrantOffice(clan, 200, 1, 0)) << "a clan without bases has no power";
  EXPECT_FALSE(live_.CanGrantOffice(clan, 9999, 0, 0));
}

}  // namespace
