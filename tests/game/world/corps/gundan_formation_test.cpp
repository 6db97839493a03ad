// Corps stock wrappers, opening and dissolving corps, and the commander attitude table.
#include "game/world/corps/gundan_formation.h"

#include "fixtures/world/test_world.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/corps/gundan_remarks.h"
#include "game/world/orders/meirei.h"
#include "game/world/orders/meirei_manager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The constructor makes clan 4 valid before each test body runs, and the tests reach its corps
// through CorpsOf.
class GundanFormationTest : public ::testing::Test {
 protected:
  GundanFormationTest() { world_.MakeSeiryokuValid(&world_.Seiryoku(4)); }
  fixtures::TestWorld world_;
};

TEST_F(GundanFormationTest, StockWrappersAreNullSafeAndClamp) {
  EXPECT_EQ(SubGundanKin(nullptr, 10), 0);
  EXPECT_EQ(AddGundanHyourou(nullptr, 10), 0);
  SubGundanWorkers(nullptr, 3);
  CGundan* corps = world_.CorpsOf(&world_.Seiryoku(4));
  SetGundanKin(corps, 100);
  // The return value is the stock after the change, not the amount taken: 100 - 150 would be
  // negative, so it stops at 0.
  EXPECT_EQ(SubGundanKin(corps, 150), 0);
  EXPECT_EQ(AddGundanKin(corps, 20000000), CGundan::kMaxGold);
  EXPECT_EQ(SetGundanTeppou(corps, -5), 0);
  EXPECT_EQ(AddGundanGunba(corps, 7), 7);
  AddGundanWorkers(corps, 5000);
  EXPECT_EQ(corps->GetFreeWorkers(), CGundan::kMaxFreeWorkers);
}

TEST_F(GundanFormationTest, AnOpenedCorpsJoinsItsClanAndADissolvedOneLeavesEverything) {
  CSeiryoku* clan = &world_.Seiryoku(4);
  CGundan* corps = AllocClanGundan(clan, true);
  ASSERT_NE(corps, nullptr);
  EXPECT_EQ(corps->GetSeiryoku(), clan);
  EXPECT_EQ(corps->GetSlotIndex(), 2);
  // The dissolution has to remove this remark. The board comes from a global accessor, so the
  // count of 0 below also relies on no other remark being left on it.
  GetGundanRemarkBoard()->AddRemark(corps, "soon gone", 4, 1);
  CKyoten* base = world_.World().GetKyoten(150);
  // If the dissolution skipped bases that are not active, this one would go on pointing at a corps
  // record that is no longer valid.
  base->SetGundanOnly(corps);  // an inactive base of the corps
  CGundan* destination = world_.CorpsOf(clan);
  DissolveGundan(corps, destination);
  EXPECT_EQ(GetGundanRemarkBoard()->GetUsedCount(), 0);
  EXPECT_EQ(base->GetGundan(), destination);
  // An index of -1 means that the corps holds no slot of a clan any more.
  EXPECT_EQ(corps->GetSlotIndex(), -1);
  EXPECT_FALSE(corps->IsValid());
  const auto& list = world_.World().GetGundanList();
  EXPECT_EQ(std::find(list.begin(), list.end(), corps), list.end());
  EXPECT_EQ(AllocClanGundan(nullptr, false), nullptr);
}

// The finished orders a dissolved corps paid wait in the registry for its next pass: they
// forget the corps, whose record a new corps may take before then; a running order keeps its
// corps.
TEST(GundanDissolutionTest, TheFinishedOrdersOfADissolvedCorpsForgetIt) {
  // This test builds its own world with the program's order registry, because it creates real
  // orders through CreateAndRegisterMeirei.
  fixtures::TestWorld world(fixtures::TestOrderRegistry::kProgram);
  world.StartGame(CGameDate().Set(1560, 5, 10, 8));
  CSeiryoku* clan = &world.Seiryoku(4);
  world.MakeSeiryokuValid(clan);
  CGundan* corps = AllocClanGundan(clan, true);
  ASSERT_NE(corps, nullptr);
  // Both orders have the same kind and the same corps, so the call to Finish is the one difference
  // that can explain the two results.
  CMeirei* finished = CreateAndRegisterMeirei(6);
  CMeirei* running = CreateAndRegisterMeirei(6);
  ASSERT_NE(finished, nullptr);
  ASSERT_NE(running, nullptr);
  finished->SetGundan(corps);
  running->SetGundan(corps);
  finished->Finish();
  DissolveGundan(corps, world.CorpsOf(clan));
  EXPECT_EQ(finished->GetGundan(), nullptr);
  EXPECT_EQ(running->GetGundan(), corps);
}

TEST_F(GundanFormationTest, AttitudeCountsTheAbilitiesAboveTheCommander) {
  CGundan* corps = world_.CorpsOf(&world_.Seiryoku(4));
  CBushou& commander = world_.Bushou(30);
  CBushou& officer = world_.Bushou(31);
  // Equal values are the baseline. A tie must not count as above: in the rows with count 0 three
  // abilities tie at 50 and the fourth is 40, below the commander.
  for (CBushou* o : {&commander, &officer}) {
    o->SetTousotsu(50);
    o->SetBuyuu(50);
    o->SetChiryaku(50);
    o->SetSeiji(50);
  }
  // This check has to come before SetCommander, since it covers a corps that has nobody to compare
  // with.
  EXPECT_EQ(CommanderAttitude(&officer, corps), 0);  // no commander
  corps->SetCommander(&commander);
  struct AttitudeCase {
    std::int32_t character;
    std::int32_t above;
    std::int32_t attitude;
  };
  // A row holds the character, the number of abilities above the commander and the expected
  // attitude. Character 0 falls from 3 to -3 when all four are above, while character 4 still ends
  // at 0.
  const AttitudeCase cases[] = {{0, 0, 3}, {0, 4, -3}, {2, 1, 3}, {3, 3, -2}, {4, 4, 0}, {7, 0, 2}};
  for (const AttitudeCase& c : cases) {
    officer.SetFlagField(29, 3, c.character);
    officer.SetTousotsu(c.above >= 1 ? 60 : 50);
    officer.SetBuyuu(c.above >= 2 ? 60 : 50);
    officer.SetChiryaku(c.above >= 3 ? 60 : 50);
    officer.SetSeiji(c.above >= 4 ? 60 : 40);
    EXPECT_EQ(CommanderAttitude(&officer, corps), c.attitude) << c.character << " " << c.above;
  }
}

}  // namespace

namespace {

TEST_F(GundanFormationTest, AttitudeIsStoredForFollowersOfAnActiveCorpsOnly) {
  CSeiryoku* clan = &world_.Seiryoku(4);
  CGundan* corps = world_.CorpsOf(clan);
  CBushou& commander = world_.Bushou(30);
  CBushou& officer = world_.Bushou(31);
  officer.SetGundan(corps);
  officer.SetFlagField(29, 3, 2);  // character 2, no ability above: attitude 4
  corps->SetCommander(&commander);
  // The preset 9 differs from both values the updates below should write, 0 and 4, so a skipped
  // write can be told from a written one.
  officer.SetChuuseiFactor(16, 9);
  // With a null corps the update falls back to the corps the officer belongs to.
  UpdateCommanderAttitude(&officer, nullptr);  // his own corps, inactive
  EXPECT_EQ(officer.chuuseiFactors[16], 0);
  corps->SetActive(true);
  UpdateCommanderAttitude(&officer, nullptr);
  EXPECT_EQ(officer.chuuseiFactors[16], 4);
  UpdateCommanderAttitude(&commander, corps);  // the commander himself
  EXPECT_EQ(commander.chuuseiFactors[16], 0);
  officer.SetChuuseiFactor(16, 9);
  // An inactive corps sets the factor to 0, but an invalid one leaves it untouched, so the 9
  // stays.
  UpdateCommanderAttitude(&officer, world_.World().GetGundan(300));  // not a valid corps
  EXPECT_EQ(officer.chuuseiFactors[16], 9);
}

TEST_F(GundanFormationTest, AnInstalledCommanderBringsHisPolicyAndTheResidentsAttitude) {
  CSeiryoku* clan = &world_.Seiryoku(4);
  CGundan* corps = world_.CorpsOf(clan);
  CKyoten* base = world_.PlaceKyoten(110, clan);
  corps->AddMemberBase(base);
  corps->SetActive(true);
  corps->SetPolicyById(0);
  CBushou& commander = world_.Bushou(30);
  commander.seijiExp = 90;  // politics: policy 9
  CBushou& resident = world_.Bushou(31);
  resident.SetGundan(corps);
  resident.SetFlagField(29, 3, 0);  // character 0, no ability above: attitude 3
  base->Residents(0)->push_back(&resident);

  // The last argument decides whether the commander's policy is taken over. The attitude of the
  // residents is refreshed either way.
  InstallCommander(corps, &commander, false);
  EXPECT_EQ(corps->GetPolicy()->GetIndex(), 0);
  EXPECT_EQ(resident.chuuseiFactors[16], 3);
  InstallCommander(corps, &commander, true);
  EXPECT_EQ(corps->GetPolicy()->GetIndex(), 9);
  corps->SetActive(false);
  // Without the 90 points a freshly chosen policy would not be 9, so reading 9 afterwards shows
  // that the old one was kept.
  commander.seijiExp = 0;
  InstallCommander(corps, &commander, true);  // an inactive corps keeps its policy
  EXPECT_EQ(corps->GetPolicy()->GetIndex(), 9);
  // The residents are refreshed for the inactive corps too, which takes the earlier 3 back to 0.
  EXPECT_EQ(resident.chuuseiFactors[16], 0);
}

}  // namespace
