// Corps and clan changes of officers: what a move into another clan resets, what a move
// within the clan or the corps keeps, prisoners kept as prisoners, and clan entry of
// children.
#include "game/world/rules/officers/bushou_transfer.h"

#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/officers/tokusei.h"
#include "game/world/rules/corps/meirei_membership.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

namespace {

// The fixture prepares traits and parameters, and each test then moves an officer with MoveBushou,
// JoinSeiryoku or RefreshPlaceAfterLeave and checks what was reset and what was kept. Resets
// depend on how far he goes: another clan clears clan and corps data, another corps of the same
// clan clears only the corps data, and the same corps clears neither. Retainer fills every tracked
// value with something other than its reset value, so that a reset can be told from a value that
// was never set. The remaining tests cover the places he leaves, their posts and orders, and the
// player's records.
class BushouTransferTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  BushouTransferTest() {
    // The two values differ from each other and from the 5 that Retainer stores in factor 2, so
    // the result shows which parameter was applied, or that none was.
    SetParam(ParamId::CHUUSEI_H07_URAMI_HOSEI_0, -1);
    SetParam(ParamId::CHUUSEI_H07_URAMI_HOSEI_1, -3);
    for (std::int32_t id : {5, 6, 7}) world_.MakeTokuseiValid(world_.World().GetTokusei(id));
    world_.World().GetTokusei(5)->category = CTokusei::kCategoryRank;
    world_.World().GetTokusei(6)->category = CTokusei::kCategoryOffice;
    // Trait 7 has neither the rank nor the office category and is the control: it must survive the
    // clan change that removes traits 5 and 6.
    world_.World().GetTokusei(7)->category = 2;
  }
  // A retainer of corps A with traits 5, 6 and 7, an old service date, factors 2, 11 and 16
  // set and a liked officer.
  CBushou* Retainer(std::int32_t id) {
    CBushou* officer = Serve(id, baseA);
    for (std::int32_t trait : {5, 6, 7}) officer->SetTokusei(trait, 1);
    officer->SetJoinDate(CGameDate{}.Set(1550, 1, 1, 0));
    officer->SetChuuseiFactor(2, 5);
    officer->SetChuuseiFactor(11, 4);
    officer->SetChuuseiFactor(16, 7);
    officer->SetChuuseiFactor(7, 3);
    officer->SetChuuseiFactor(9, -2);
    officer->likedBushou.push_back(&world_.Bushou(90));
    return officer;
  }
};

TEST_F(BushouTransferTest, IntoAnotherClanResetsServiceGrudgeAndClanTraits) {
  struct Case {
    bool grudge;
    bool lord;
    std::int32_t factor2;
  };
  // The grudge flag picks the second parameter, -3, and its absence the first, -1. The lord row
  // has the flag as well but keeps his 5, so being lord takes precedence over the grudge.
  const Case cases[] = {{true, false, -3}, {false, false, -1}, {true, true, 5}};
  std::int32_t id = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(id);
    CBushou* officer = Retainer(id++);
    officer->SetFlag22(c.grudge ? 1 : 0);
    // A lord is the lord of the clan he leaves (a fallen or submitting house's head).
    if (c.lord) clanA->SetDaimyou(officer);
    const CEntityRef dest = At(baseB);
    // The last argument is false, so he arrives as a serving officer; the prisoner test further
    // down passes true.
    MoveBushou(officer, corpsB, &dest, false);
    EXPECT_EQ(officer->GetGundan(), corpsB);
    EXPECT_TRUE(officer->IsGeneral());
    EXPECT_EQ(CategoriesAt(baseB, officer), "0");
    EXPECT_EQ(officer->GetServiceStartDate().ToDays(), CGameDate{}.Set(1560, 5, 10, 8).ToDays());
    EXPECT_EQ(officer->chuuseiFactors[2], c.factor2);
    EXPECT_EQ(officer->GetFlag22(), 0);
    EXPECT_EQ(officer->HasTokusei(5), 0);
    EXPECT_EQ(officer->HasTokusei(6), 0);
    EXPECT_NE(officer->HasTokusei(7), 0);
    EXPECT_EQ(officer->chuuseiFactors[11], 0);
    // The expected value is calculated with the same function the rules offer, since it depends on
    // the officer and on the commander of corps B.
    EXPECT_EQ(officer->chuuseiFactors[16], CommanderAttitude(officer, corpsB));
    EXPECT_TRUE(officer->likedBushou.empty());
    // The new-member form of the clan factors cleared the capture factor and factor 7.
    EXPECT_EQ(officer->chuuseiFactors[9], 0);
    EXPECT_EQ(officer->chuuseiFactors[7], 0);
    // Officer 90 becomes lord of clan A again, because the moved officer now belongs to corps B.
    if (c.lord) clanA->SetDaimyou(&world_.Bushou(90));
  }
}

TEST_F(BushouTransferTest, IntoAnotherCorpsOfTheSameClanChangesOnlyFactorsAndRelations) {
  CBushou* officer = Retainer(41);
  officer->SetFlag22(1);
  const CEntityRef dest = At(baseA2);
  MoveBushou(officer, corpsA2, &dest, false);
  EXPECT_EQ(officer->GetGundan(), corpsA2);
  // The service date, factor 2, the grudge flag and the rank and office traits are tied to the
  // clan, and the clan has not changed. Factors 11 and 16 and the liked officers are tied to the
  // corps and are cleared.
  EXPECT_EQ(officer->GetServiceStartDate().year, 1550);
  EXPECT_EQ(officer->chuuseiFactors[2], 5);
  EXPECT_EQ(officer->GetFlag22(), 1);
  EXPECT_NE(officer->HasTokusei(5), 0);
  EXPECT_NE(officer->HasTokusei(6), 0);
  EXPECT_EQ(officer->chuuseiFactors[11], 0);
  // Corps A2 has no commander to be compatible with.
  EXPECT_EQ(officer->chuuseiFactors[16], 0);
  EXPECT_TRUE(officer->likedBushou.empty());
  EXPECT_EQ(officer->chuuseiFactors[9], -2);
  EXPECT_EQ(officer->chuuseiFactors[7], 3);
}

TEST_F(BushouTransferTest, WithinTheSameCorpsOnlyTheStatusAndPlaceChange) {
  CBushou* officer = Retainer(42);
  const CEntityRef dest = At(baseA);
  MoveBushou(officer, corpsA, &dest, false);
  EXPECT_EQ(officer->GetGundan(), corpsA);
  // Factors 11 and 16 keep their 4 and 7, which a move into another corps would have cleared.
  EXPECT_EQ(officer->chuuseiFactors[11], 4);
  EXPECT_EQ(officer->chuuseiFactors[16], 7);
  EXPECT_EQ(officer->likedBushou.size(), 1u);
}

TEST_F(BushouTransferTest, AKeptPrisonerStaysPrisonerAndLosesHisHolder) {
  // The prisoner is put together by hand because Serve would make him a serving officer: he
  // belongs to corps A, is held by clan B and stands at base B.
  CBushou* prisoner = &world_.Bushou(43);
  prisoner->SetStatus(BushouStatus::Prisoner);
  prisoner->SetGundan(corpsA);
  prisoner->SetHolderSeiryoku(clanB);
  prisoner->SetCaptureDate(CGameDate{}.Set(1559, 1, 1, 0));
  prisoner->SetLocationKyoten(baseB);
  baseB->AddMember(prisoner);
  // He joins a corps of the clan that holds him. The true flag keeps him a prisoner, yet the
  // holder and the capture date are emptied and the corps changes.
  MoveBushou(prisoner, corpsB, nullptr, true);
  EXPECT_TRUE(prisoner->IsPrisoner());
  EXPECT_EQ(prisoner->GetHolderSeiryoku(), nullptr);
  EXPECT_EQ(prisoner->GetCaptureDate().year, 0);
  EXPECT_EQ(prisoner->GetGundan(), corpsB);
}

TEST_F(BushouTransferTest, ANullCorpsDoesNothing) {
  CBushou* officer = Retainer(44);
  const CEntityRef dest = At(baseB);
  MoveBushou(officer, nullptr, &dest, false);
  EXPECT_EQ(officer->GetGundan(), corpsA);
  EXPECT_EQ(CategoriesAt(baseA, officer), "0");
  // An empty hook log shows that the call stopped early, before it notified anything outside the
  // rules.
  EXPECT_TRUE(hooks_.log.empty());
}

TEST_F(BushouTransferTest, TheOldBaseRepicksItsPostsAndTheDevelopmentPostIsFreed) {
  CBushou* officer = Retainer(45);
  // With the officer gone, this second resident is the one left to choose from, which makes the
  // new development post predictable.
  CBushou* other = Serve(49, baseA);
  baseA->SetKokudakaMax(500);  // room left to develop
  baseA->SetKaihatsuBushou(officer);
  baseA->SetJoushu(officer);
  const CEntityRef dest = At(baseA2);
  MoveBushou(officer, corpsA2, &dest, false);
  EXPECT_EQ(baseA->GetKaihatsuBushou(), other);
  // It is enough here that the leaver has lost the lord's post; who follows him is not fixed by
  // this test.
  EXPECT_NE(baseA->GetJoushu(), officer);
}

TEST_F(BushouTransferTest, JoinSeiryokuWithAnEmptyFirstSlotLeavesEveryCorpsButListsTheChild) {
  CSeiryoku* clan = &world_.Seiryoku(3);
  // The clan gets a lord but no corps, so its first corps slot is empty and the child ends up with
  // no corps instead of keeping corps A.
  world_.MakeSeiryokuValid(clan, &world_.Bushou(92));
  CBushou* child = &world_.Bushou(46);
  child->SetGundan(corpsA);
  JoinSeiryoku(child, clan);
  EXPECT_EQ(child->GetGundan(), nullptr);
  EXPECT_TRUE(Holds(clan->GetUnderage(), child));
  // Clan B does have a first corps, and the same child now enters it.
  JoinSeiryoku(child, clanB);
  EXPECT_EQ(child->GetGundan(), corpsB);
}

TEST_F(BushouTransferTest, JoiningThePlayersClanUpdatesItsRecordsAndTheTopBar) {
  clanA->SetPlayer(true);
  world_.GameState().SetPlayerGundan(corpsA);
  CBushou* officer = Serve(47, baseB);
  const CEntityRef dest = At(baseA);
  CAchievementRecord& records = CSystemConfig::GetInstance().GetAchievements();
  // The achievement records are a single shared object, so the entry is cleared first to make the
  // later check meaningful and cleared again at the end.
  records.SetOfficerRegistered(47, false);
  ASSERT_FALSE(records.IsOfficerRegistered(47));
  MoveBushou(officer, corpsA, &dest, false);
  EXPECT_TRUE(records.IsOfficerRegistered(47));  // the officer collection learns of him
  EXPECT_TRUE(hooks_.Saw("top bar"));
  records.SetOfficerRegistered(47, false);
}

TEST_F(BushouTransferTest, TheLastOfficerLeavingAnOrderPlaceAbortsItAndItsBaseRepicksPosts) {
  CBushou* officer = Serve(48, baseA);
  rules_test::RulesTestOrder order(false);
  world_.Registry().Add(&order, 9);
  order.SetKyoten(baseA2);
  order.AddOfficer(officer);
  CEntityRef place;
  place.SetMeirei(&order);
  // The officer is still listed in the order, so this first refresh must leave it running. Only
  // the second one, after his removal, finds it empty.
  RefreshPlaceAfterLeave(place);
  EXPECT_FALSE(order.IsFinished());
  order.RemoveOfficer(officer);
  // The post at the order's base is given to someone who does not live there, so the second
  // refresh has something to replace; the new resident then receives both posts.
  baseA2->SetKaihatsuBushou(officer);
  CBushou* resident = Serve(50, baseA2);
  RefreshPlaceAfterLeave(place);
  EXPECT_TRUE(order.IsFinished());
  EXPECT_EQ(baseA2->GetKaihatsuBushou(), resident);
  EXPECT_EQ(baseA2->GetJoushu(), resident);
}

}  // namespace
