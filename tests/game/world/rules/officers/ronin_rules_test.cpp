// Officers leaving and entering service: ronin, debut, group relocation, release from the
// clan and adoption, over the two-clan world.
#include "game/world/rules/officers/ronin_rules.h"

#include "fixtures/world/checks/world_consistency.h"
#include "game/world/rules/officers/bushou_release.h"
#include "game/world/rules/officers/bushou_relocation.h"
#include "tests/game/world/rules/bushou_rules_world.h"
#include "tests/game/world/rules/death_rules_double.h"
#include "tests/game/world/rules/order_rules_forwarder.h"

#include <gtest/gtest.h>

namespace {

// The world base is built before the two doubles below and destroyed after them. In these tests
// CategoriesAt gives "0" for a serving officer, "2" for a ronin and an empty string when the base
// does not list him.
class RoninRulesTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  RoninRulesTest() : BushouRulesWorld(true) {}
  // Runs after each test body while rules_ and deaths_ still exist, so a test whose own
  // expectations pass still fails if it leaves the world inconsistent.
  void TearDown() override { EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), ""); }

  rules_test::OrderRulesForwarder rules_;
  rules_test::DeathRulesDouble deaths_;
};

// A new ronin stays at the active base where he stands, else at the active base nearest to
// where he is.
TEST_F(RoninRulesTest, ARoninStaysAtTheNearestActiveBase) {
  CBushou* atBase = Serve(42, baseB);
  EXPECT_EQ(ChooseRoninBase(atBase, clanA), baseB);
  CButai* unit = world_.PlaceButai(6, clanB);
  // The unit stands exactly on baseA while its rider was enlisted at baseB, so the answer baseA
  // proves that the unit's position counts and not the base he came from.
  unit->SetPosition(baseA->GetPosition());
  CBushou* rider = Serve(43, baseB);
  rider->location.SetButai(unit);
  EXPECT_EQ(ChooseRoninBase(rider, nullptr), baseA);
  EXPECT_EQ(ChooseRoninBase(nullptr, nullptr), nullptr);
  // Takes the rider off the unit before it is made inactive; otherwise TearDown would examine a
  // world in which he still rides an inactive unit.
  rider->location.SetKyoten(baseB);
  world_.SetInactive(unit);
}

TEST_F(RoninRulesTest, APrisonerMadeRoninIsOnlyReleased) {
  CBushou* prisoner = Serve(40, baseB);
  // He served corpsB at baseB but is held at baseA, so the two places can be told apart: he must
  // turn up as a ronin at baseA and be absent from corpsB's officers.
  const CEntityRef atA = At(baseA);
  SetBushouStatus(prisoner, BushouStatus::Prisoner, &atA);
  MakeRonin(prisoner, nullptr);
  EXPECT_TRUE(prisoner->IsRonin());
  EXPECT_EQ(prisoner->GetGundan(), nullptr);
  EXPECT_EQ(CategoriesAt(baseA, prisoner), "2");
  EXPECT_FALSE(Holds(corpsB->Officers(), prisoner));
}

TEST_F(RoninRulesTest, ACommanderWhomNobodyReplacesHasHisCorpsMergedAway) {
  CBushou* commander = Serve(41, baseA2);
  corpsA2->SetCommander(commander);
  // The forwarder's MergeGundanInto is empty, so the merge expected below cannot come through that
  // hook.
  MakeRonin(commander, nullptr);
  EXPECT_FALSE(corpsA2->IsValid());
  EXPECT_EQ(baseA2->GetGundan(), corpsA);
  EXPECT_TRUE(commander->IsRonin());
  EXPECT_EQ(CategoriesAt(baseA2, commander), "2");
}

TEST_F(RoninRulesTest, AnOfficerOfIdRange6IsRemovedRightAfterBecomingRoninOrReleased) {
  CBushou* officer = Serve(2200, baseA);
  MakeRonin(officer, nullptr);
  EXPECT_EQ(deaths_.killed, (std::vector<std::int32_t>{2200}));
  EXPECT_TRUE(officer->IsGone());
  EXPECT_EQ(CategoriesAt(baseA, officer), "");
  CBushou* other = Serve(2201, baseA);
  // Release must end in the same removal as MakeRonin. The double keeps adding to killed, so the
  // list then holds both ids in order.
  ReleaseBushouFromClan(other);
  EXPECT_EQ(deaths_.killed, (std::vector<std::int32_t>{2200, 2201}));
}

TEST_F(RoninRulesTest, AMaidenRecordDebutsAsMaidenOrAsRoninByOption60) {
  CBushou* maiden = &world_.Bushou(1945);
  maiden->SetStatus(BushouStatus::Gone);
  maiden->SetLineage(7);
  world_.Bushou(90).SetLineage(7);
  maiden->SetBirthYear(1546);  // 14 this year
  DebutBushou(maiden, baseA, false);
  EXPECT_TRUE(maiden->IsHime());
  EXPECT_EQ(maiden->GetGundan(), corpsA);
  EXPECT_TRUE(Holds(clanA->GetHime(), maiden));

  // With the option on, a record set up like the first no longer becomes a maiden. The last
  // argument decides: true gives a ronin without a corps, false a general in the corps of the
  // base.
  Options().Set(CWorld::kOptionUnwedWide, 1);
  CBushou* second = &world_.Bushou(1946);
  second->SetStatus(BushouStatus::Gone);
  second->SetLineage(7);
  second->SetBirthYear(1546);
  DebutBushou(second, baseA, true);
  EXPECT_TRUE(second->IsRonin());
  EXPECT_EQ(CategoriesAt(baseA, second), "2");
  EXPECT_EQ(second->GetGundan(), nullptr);
  CBushou* third = &world_.Bushou(1947);
  third->SetStatus(BushouStatus::Gone);
  third->SetLineage(7);
  third->SetBirthYear(1546);
  DebutBushou(third, baseA, false);
  EXPECT_TRUE(third->IsGeneral());
  EXPECT_EQ(third->GetGundan(), corpsA);
  EXPECT_EQ(CategoriesAt(baseA, third), "0");
  // An officer already in the game does not debut again.
  DebutBushou(third, baseB, false);
  EXPECT_EQ(third->GetGundan(), corpsA);
}

TEST_F(RoninRulesTest, GroupRelocationSkipsMaidensAndHostagesAndKeepsStatuses) {
  CBushou* serving = Serve(42, baseA);
  CBushou* ronin = Ronin(43, baseA);
  CBushou* hostage = &world_.Bushou(44);
  hostage->SetStatus(BushouStatus::Hostage);
  // The hostage was given no place, so his location must still be empty afterwards, while the
  // ronin moves along and stays a ronin.
  RelocateBushouGroup({serving, ronin, hostage}, baseA2);
  EXPECT_EQ(CategoriesAt(baseA2, serving), "0");
  EXPECT_EQ(CategoriesAt(baseA2, ronin), "2");
  EXPECT_TRUE(serving->IsGeneral());
  EXPECT_TRUE(ronin->IsRonin());
  EXPECT_EQ(serving->GetGundan(), corpsA2);
  EXPECT_TRUE(hostage->location.IsEmpty());
}

TEST_F(RoninRulesTest, TheLordMovedToAnotherCorpsBaseMergesThatCorpsIntoHis) {
  CBushou* resident = Serve(45, baseA2);
  // The arriving lord's corps survives and the one he enters is dissolved. The resident does not
  // move himself but changes to corpsA along with his base.
  RelocateBushou(&world_.Bushou(90), At(baseA2));
  EXPECT_FALSE(corpsA2->IsValid());
  EXPECT_EQ(baseA2->GetGundan(), corpsA);
  EXPECT_EQ(resident->GetGundan(), corpsA);
  EXPECT_EQ(world_.Bushou(90).GetGundan(), corpsA);
}

TEST_F(RoninRulesTest, ACommanderLeavingACorpsNobodyCanLeadMergesItIntoTheNewOne) {
  CBushou* commander = Serve(46, baseA2);
  corpsA2->SetCommander(commander);
  RelocateBushou(commander, At(baseA));
  EXPECT_FALSE(corpsA2->IsValid());
  EXPECT_EQ(baseA2->GetGundan(), corpsA);
  EXPECT_EQ(commander->GetGundan(), corpsA);
  EXPECT_EQ(CategoriesAt(baseA, commander), "0");
}

TEST_F(RoninRulesTest, AdoptionWithOption60OffMovesTheMaidenToTheLordsClanAtOnce) {
  CBushou* maiden = &world_.Bushou(1948);
  maiden->SetStatus(BushouStatus::Hime);
  // A maiden is linked from both sides, by her own corps and by her clan's list, so both are set
  // by hand before the adoption has to change them.
  SetBushouGundan(maiden, corpsB);
  clanB->AddHime(maiden);
  world_.Bushou(90).SetLineage(9);
  AdoptIntoLordFamily(maiden, clanA);
  EXPECT_FALSE(Holds(clanB->GetHime(), maiden));
  EXPECT_TRUE(Holds(clanA->GetHime(), maiden));
  EXPECT_EQ(maiden->GetGundan(), corpsA);
  EXPECT_EQ(maiden->father, &world_.Bushou(90));
  EXPECT_EQ(maiden->adoptiveLineage, 9);
  EXPECT_TRUE(clanB->IsMaidenMarriedAway());
}

}  // namespace
