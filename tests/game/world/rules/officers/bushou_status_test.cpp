// The officer status change over a two-clan world: which list holds the officer after each
// change, the preamble's treasure and capture rules, the orders an officer leaves, and the
// attach step for prisoners and hostages.
#include "game/world/rules/officers/bushou_status.h"

#include "game/command/diplomacy/keiryaku_orders.h"
#include "game/world/records/kahou.h"
#include "game/world/rules/officers/bushou_placement.h"
#include "game/world/sim_presentation.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// Each test builds officers at bases through the shared rules world, calls SetBushouStatus,
// PlaceServingBushou or RunGameOver, and then reads the lists, the officer and the orders
// separately, because one can change without the others. CategoriesAt gives the base lists holding
// an officer as digits: "0" serving, "1" prisoner, "2" ronin, "3" undiscovered, and "" when the
// base does not list him. Orders are local objects that a test must add to the world's registry
// before the status change can deal with them. Expected values therefore describe the whole move:
// the list left, the list joined, the location and the corps.
class BushouStatusTest : public ::testing::Test, protected rules_test::BushouRulesWorld {};

// A running secret-talks order (kind 16) aimed at its first target.
class TalksOrder final : public CMeirei {
 public:
  MapPoint GetMapPosition() const override { return {}; }
  // GetKind and IsKind must agree on the same constant, since either one may be used to recognise
  // the order as secret talks.
  std::int32_t GetKind() const override { return kKeiryakuOrderKind; }
  bool IsKind(std::int32_t k) const override { return k == kKeiryakuOrderKind; }
  bool KeepsOfficersInBase() const override { return true; }
  std::int32_t Step() override { return 1; }
  CMeirei* Cancel() override {
    // This override only counts the call. The finished state that the stratagem test checks is
    // therefore set outside it, and the two expectations cover different things.
    ++cancels;
    return nullptr;
  }
  MapPoint GetOrigin() const override { return {}; }
  MapPoint GetDeparturePoint() const override { return {}; }
  std::int32_t GetTotalDays() const override { return 0; }
  std::int32_t GetElapsedDays() const override { return 0; }
  void SetOrigin(MapPoint) override {}
  void AddTarget(const CEntityRef& ref) override { MutableTargets().push_back(ref); }
  // The front of the list is the current target, so adding goes to the back while popping takes
  // from the front.
  void PushFrontTarget(const CEntityRef& ref) override { MutableTargets().push_front(ref); }
  void PopTarget() override { MutableTargets().pop_front(); }

  std::int32_t cancels = 0;
};

using S = BushouStatus;

TEST_F(BushouStatusTest, SameStatusAtTheSamePlaceChangesNothingNotEvenTheTreasure) {
  CBushou* officer = Ronin(40, baseA);
  CKahou* treasure = world_.World().GetKahou(3);
  // The treasure starts unowned so that a switch to owned shows whether the preamble ran.
  treasure->SetState(CKahou::kStateUnowned);
  officer->SetKahou(treasure);
  const CEntityRef here = At(baseA);
  // Status and place both match what he already has, so the call ends before the preamble and the
  // treasure stays unowned.
  SetBushouStatus(officer, S::Ronin, &here);
  EXPECT_EQ(treasure->GetState(), CKahou::kStateUnowned);
  EXPECT_EQ(CategoriesAt(baseA, officer), "2");
  // The same status at another base moves him and brings the treasure into play.
  const CEntityRef there = At(baseB);
  SetBushouStatus(officer, S::Ronin, &there);
  EXPECT_EQ(treasure->GetState(), CKahou::kStateOwned);
  EXPECT_EQ(CategoriesAt(baseA, officer), "");
  EXPECT_EQ(CategoriesAt(baseB, officer), "2");
  // The location is checked besides the lists, because a base list and the officer's own place are
  // separate records that must agree.
  EXPECT_EQ(officer->GetLocationKyoten(), baseB);
}

TEST_F(BushouStatusTest, AGoneOfficerOnlyRunsThePreamble) {
  CBushou* officer = &world_.Bushou(41);
  officer->SetStatus(S::Gone);
  // A real capture date is needed here: an empty one also has year 0, and the clearing checked
  // below would pass without having happened.
  officer->SetCaptureDate(CGameDate{}.Set(1555, 3, 3, 0));
  CKahou* treasure = world_.World().GetKahou(4);
  treasure->SetState(CKahou::kStateUnowned);
  officer->SetKahou(treasure);
  const CEntityRef dest = At(baseA);
  // A valid base and a serving status are asked for on purpose. He still stays gone, joins no list
  // and gets no corps, while the treasure and the capture date are handled all the same.
  SetBushouStatus(officer, S::General, &dest);
  EXPECT_TRUE(officer->IsGone());
  EXPECT_EQ(officer->GetCaptureDate().year, 0);
  EXPECT_EQ(treasure->GetState(), CKahou::kStateOwned);
  EXPECT_EQ(CategoriesAt(baseA, officer), "");
  EXPECT_EQ(officer->GetGundan(), nullptr);
}

TEST_F(BushouStatusTest, ServingWithoutDestinationKeepsOrderAndPlaceAndCancelsStratagems) {
  CBushou* officer = Serve(42, baseA);
  rules_test::RulesTestOrder order(true);
  world_.Registry().Add(&order, 5);
  // The link runs both ways: the order lists the officer and the officer points at the order. Both
  // halves are set so that the later checks start from a consistent state.
  order.AddOfficer(officer);
  officer->SetMeirei(&order);
  // The secret talks of another clan's agent aimed at him, and talks aimed at someone else.
  CBushou* agent = Serve(60, baseB);
  CBushou* other = Serve(61, baseA);
  TalksOrder talks;
  TalksOrder elsewhere;
  // The same agent staffs both talks and only the target differs, officer 42 against officer 61,
  // so the target alone decides which order is cancelled.
  for (const auto& [t, target, id] : {std::tuple{&talks, officer, 6}, {&elsewhere, other, 7}}) {
    world_.Registry().Add(t, id);
    t->AddOfficer(agent);
    CEntityRef aim;
    aim.SetBushou(target);
    t->AddTarget(aim);
  }
  // A null destination means that he stays where he is, which is why the order he works on is not
  // left either.
  SetBushouStatus(officer, S::General, nullptr);
  EXPECT_EQ(officer->GetMeirei(), &order);
  EXPECT_EQ(CategoriesAt(baseA, officer), "0");
  EXPECT_EQ(talks.cancels, 1);
  EXPECT_TRUE(talks.IsFinished());
  EXPECT_EQ(elsewhere.cancels, 0);
  EXPECT_FALSE(elsewhere.IsFinished());
  // Cancelling the talks aimed at him must not spill over to the order in which he himself takes
  // part.
  EXPECT_FALSE(order.IsFinished());
}

TEST_F(BushouStatusTest, TheLastParticipantLeavingAnOrderFinishesIt) {
  CBushou* first = Serve(43, baseA);
  CBushou* second = Serve(44, baseA);
  rules_test::RulesTestOrder order(true);
  world_.Registry().Add(&order, 6);
  for (CBushou* officer : {first, second}) {
    order.AddOfficer(officer);
    officer->SetMeirei(&order);
  }
  const CEntityRef dest = At(baseB);
  // With two participants, the first departure leaves one behind, so the order goes on; only the
  // officer's own link to it is cleared.
  SetBushouStatus(first, S::Ronin, &dest);
  EXPECT_FALSE(order.IsFinished());
  EXPECT_EQ(first->GetMeirei(), nullptr);
  SetBushouStatus(second, S::Ronin, &dest);
  EXPECT_TRUE(order.IsFinished());
  // Exactly one cancel is expected: none when the first officer left, and no repeat while the
  // emptied order is being finished.
  EXPECT_EQ(order.cancels, 1);
  EXPECT_EQ(CategoriesAt(baseB, second), "2");
}

TEST_F(BushouStatusTest, AnOfficerLocatedInAnOrderLeavesItAndTheEmptyOrderEnds) {
  CBushou* officer = Serve(45, baseA);
  // He is taken off the base's serving list by hand, and his location is released below, so that
  // he stands nowhere before entering the order. Otherwise the final "0" at base A could be a
  // leftover.
  baseA->RemoveResident(0, officer);
  rules_test::RulesTestOrder order(false);
  world_.Registry().Add(&order, 7);
  CEntityRef inOrder;
  inOrder.SetMeirei(&order);
  officer->location.Release();
  // The status stays General in both calls; only the destination changes, first to the order
  // itself and then back to the base.
  SetBushouStatus(officer, S::General, &inOrder);
  ASSERT_EQ(order.GetOfficerCount(), 1);
  EXPECT_EQ(officer->location.GetMeireiRaw(), &order);
  const CEntityRef dest = At(baseA);
  SetBushouStatus(officer, S::General, &dest);
  // The count falls from 1 to 0, and that empty list is what ends the order.
  EXPECT_EQ(order.GetOfficerCount(), 0);
  EXPECT_TRUE(order.IsFinished());
  EXPECT_EQ(CategoriesAt(baseA, officer), "0");
}

TEST_F(BushouStatusTest, ARoninMadeUndiscoveredWithoutDestinationStaysAtHisBase) {
  CBushou* officer = Ronin(46, baseA);
  // A ronin is given a corps here only so that its removal by the change can be seen.
  officer->SetGundan(corpsA);
  // With no destination his present base is used, so he moves from list 2 to list 3 of base A.
  SetBushouStatus(officer, S::NotFound, nullptr);
  EXPECT_TRUE(officer->IsNotFound());
  EXPECT_EQ(CategoriesAt(baseA, officer), "3");
  EXPECT_EQ(officer->GetGundan(), nullptr);
}

TEST_F(BushouStatusTest, PrisonerAtABaseIsInHisCorpsListAndHeldHostageIsNotAttached) {
  CBushou* prisoner = Serve(47, baseB);
  const CEntityRef dest = At(baseA);
  SetBushouStatus(prisoner, S::Prisoner, &dest);
  EXPECT_TRUE(prisoner->IsPrisoner());
  EXPECT_EQ(CategoriesAt(baseB, prisoner), "");
  EXPECT_EQ(CategoriesAt(baseA, prisoner), "1");
  // The base list follows where he is held and the corps list follows whom he belongs to: base A
  // has him as a prisoner while corps B still counts him as its officer.
  EXPECT_TRUE(Holds(corpsB->Officers(), prisoner));
  EXPECT_EQ(prisoner->GetLocationKyoten(), baseA);

  CBushou* hostage = Serve(48, baseB);
  // The destination is the same base that took the prisoner, so the missing list entry and the
  // empty location come from the hostage status and not from the reference.
  SetBushouStatus(hostage, S::Hostage, &dest);
  EXPECT_TRUE(hostage->IsHostage());
  EXPECT_EQ(CategoriesAt(baseA, hostage), "");
  EXPECT_EQ(CategoriesAt(baseB, hostage), "");
  EXPECT_TRUE(hostage->location.IsEmpty());

  // The released prisoner leaves the base's prisoners; he is listed by his corps while it
  // is his.
  const CEntityRef home = At(baseB);
  SetBushouStatus(prisoner, S::Ronin, &home);
  EXPECT_EQ(CategoriesAt(baseA, prisoner), "");
  EXPECT_EQ(CategoriesAt(baseB, prisoner), "2");
  EXPECT_TRUE(Holds(corpsB->Officers(), prisoner));
}

// Each change from a serving officer at base A to a status at base B: the lists of both
// bases, his corps afterwards and whether he still stands somewhere.
struct StatusCase {
  S to;
  const char* atA;
  const char* atB;
  bool placed;
};

TEST_F(BushouStatusTest, ServingOfficerToEachStatusLeavesAndJoinsTheRightLists) {
  const StatusCase cases[] = {
      {S::Ronin, "", "2", true}, {S::Prisoner, "", "1", true}, {S::Hostage, "", "", false},
      {S::Gone, "", "", false},  {S::General, "", "0", true},
  };
  std::int32_t id = 50;
  // Every row uses a fresh officer, ids 50 to 54, because the world lives on through the loop and
  // a reused officer would bring along the state of the row before.
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.to));
    CBushou* officer = Serve(id++, baseA);
    const CEntityRef dest = At(baseB);
    SetBushouStatus(officer, c.to, &dest);
    EXPECT_EQ(officer->status, c.to);
    EXPECT_EQ(CategoriesAt(baseA, officer), c.atA);
    EXPECT_EQ(CategoriesAt(baseB, officer), c.atB);
    EXPECT_EQ(!officer->location.IsEmpty(), c.placed);
    // Only the serving row checks the corps: he lands at base B and takes over its corps, corps B,
    // although he came from corps A.
    if (c.to == S::General) {
      EXPECT_EQ(officer->GetGundan(), corpsB);
    }
  }
}

TEST_F(BushouStatusTest, AMaidenSentToAClanIsListedThereAndLeavesHerOldList) {
  CBushou* maiden = &world_.Bushou(1935);
  maiden->SetStatus(S::Hime);
  maiden->SetGundan(corpsA);
  clanA->AddHime(maiden);
  // The destination is a clan and not a base, since maidens are listed by clan.
  const CEntityRef toB = At(clanB);
  SetBushouStatus(maiden, S::Hime, &toB);
  EXPECT_FALSE(Holds(clanA->GetHime(), maiden));
  EXPECT_TRUE(Holds(clanB->GetHime(), maiden));
}

TEST_F(BushouStatusTest, UnderageToServingPlacesHimInTheBaseCorpsAndActivatesHim) {
  CBushou* child = &world_.Bushou(60);
  child->SetStatus(S::Underage);
  child->SetGundan(corpsA);
  clanA->AddUnderage(child);
  const CEntityRef dest = At(baseA2);
  SetBushouStatus(child, S::General, &dest);
  EXPECT_FALSE(Holds(clanA->GetUnderage(), child));
  EXPECT_EQ(CategoriesAt(baseA2, child), "0");
  // Base A2 belongs to another corps of the same clan, so the corps comes from the base and not
  // from the corps A he had as a child.
  EXPECT_EQ(child->GetGundan(), corpsA2);
  EXPECT_TRUE(Holds(world_.World().GetBushouList(), child));
}

TEST_F(BushouStatusTest, PlaceServingBushouMovesCorpsOnlyForAnotherCorps) {
  CBushou* officer = Serve(61, baseA);
  // Factor 11 serves as a marker: a change of corps clears it, so a remaining 4 proves that no
  // such change took place.
  officer->SetChuuseiFactor(11, 4);
  const CEntityRef own = At(baseA);
  // The result is 1 even though the corps stays the same; it reports that he was placed, not that
  // he moved.
  EXPECT_EQ(PlaceServingBushou(officer, &own), 1);
  EXPECT_EQ(officer->GetGundan(), corpsA);
  EXPECT_EQ(officer->chuuseiFactors[11], 4);
  const CEntityRef other = At(baseA2);
  EXPECT_EQ(PlaceServingBushou(officer, &other), 1);
  EXPECT_EQ(officer->GetGundan(), corpsA2);
  EXPECT_EQ(officer->chuuseiFactors[11], 0);
  // A null destination gives 0 and leaves him at base A2, where the call before put him.
  EXPECT_EQ(PlaceServingBushou(officer, nullptr), 0);
  EXPECT_EQ(officer->GetLocationKyoten(), baseA2);
}

TEST_F(BushouStatusTest, PlaceServingBushouInATaskOrderKeepsHisPlace) {
  CBushou* officer = Serve(62, baseA);
  rules_test::RulesTestOrder order(true);
  world_.Registry().Add(&order, 8);
  order.SetGundan(corpsA);
  CEntityRef ref;
  ref.SetMeirei(&order);
  // The test never sets the officer's order itself, so the link checked below is made by this
  // call, while his location remains the base.
  PlaceServingBushou(officer, &ref);
  EXPECT_EQ(officer->GetLocationKyoten(), baseA);
  EXPECT_EQ(officer->GetMeirei(), &order);
}

TEST_F(BushouStatusTest, RunGameOverPushesTheSceneUnlessOption51IsSet) {
  auto& requests = GetHeadlessSceneRequests().requests;
  // The request list is shared by the whole test program, so it is emptied before use and again at
  // the end to keep other tests independent.
  requests.clear();
  Options().Set(51, 1);
  RunGameOver();
  EXPECT_TRUE(requests.empty());
  Options().Set(51, 0);
  RunGameOver();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].type, 16);
  EXPECT_EQ(requests[0].arguments, (std::vector<std::uint8_t>{1, 0}));
  requests.clear();
}

}  // namespace
