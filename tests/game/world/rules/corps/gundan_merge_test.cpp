// Corps merging: the stocks with the gold clamp and the ledger, the links to the dissolved
// corps, the freed record, and the merge of a corps into itself.
#include "game/world/rules/corps/gundan_merge.h"

#include "fixtures/world/checks/world_consistency.h"
#include "game/world/turn/expense_ledger.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

namespace {

// Merges corps in a world of two clans and reads the outcome from both corps, their bases and
// officers, and the expense ledger. The ledger is reached through a global accessor, so the
// constructor clears it before each test. TearDown compares the world's records afterwards, so a
// merge also has to leave them consistent where its test does not look.
class GundanMergeTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  GundanMergeTest() {
    world_.SetSeiryokuInPlay({clanA, clanB});
    GetKinLedger().Clear();
  }
  void TearDown() override { EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), ""); }
};

TEST_F(GundanMergeTest, GoldIsAddedClampedAndTheLedgerGetsTheRealRise) {
  clanA->SetPlayer(true);
  world_.GameState().SetPlayerGundan(corpsA);
  corpsA->SetGold(9999000);
  corpsA2->SetGold(5000);
  corpsA2->SetSupplies(300);
  corpsA2->SetActive(true);
  CBushou* member = Serve(40, baseA2);
  const std::int32_t before = GetKinLedger().GetTotal(4);
  // 9999000 + 5000 = 10004000 is cut to 10000000, so the ledger must book the real rise of 1000,
  // not the 5000 the source held.
  MergeGundanInto(corpsA2, corpsA);
  EXPECT_EQ(corpsA->GetGold(), 10000000);
  EXPECT_EQ(GetKinLedger().GetTotal(4) - before, 1000);
  EXPECT_EQ(corpsA->GetSupplies(), 300);
  EXPECT_EQ(member->GetGundan(), corpsA);
  EXPECT_EQ(baseA2->GetGundan(), corpsA);
  EXPECT_FALSE(corpsA2->IsValid());
  EXPECT_EQ(corpsA2->GetGold(), 0);
  EXPECT_EQ(clanA->GetGundanCount(), 1);
}

TEST_F(GundanMergeTest, EveryLinkToTheDissolvedCorpsIsCleared) {
  // This corps belongs to the other clan, so the clean-up has to reach beyond the clan whose corps
  // merge.
  corpsB->SetRivalCorps(corpsA2);
  corpsB->SetCooperatingCorps(corpsA2);
  corpsB->SetTransportPartner(corpsA2);
  corpsB->SetTransportLevel(TransportGood::Gold, 3);
  world_.World().RelinkAllRecords();
  MergeGundanInto(corpsA2, corpsA);
  EXPECT_EQ(corpsB->GetRivalCorps(), nullptr);
  EXPECT_EQ(corpsB->GetCooperatingCorps(), nullptr);
  EXPECT_EQ(corpsB->GetTransportPartner(), nullptr);
  EXPECT_EQ(corpsB->GetTransportLevel(TransportGood::Gold), 0);
}

TEST_F(GundanMergeTest, MergingACorpsIntoItselfChangesNothing) {
  corpsA2->SetGold(777);
  Serve(41, baseA2);
  // An ordinary merge leaves the source invalid with no gold; with source and target the same,
  // that would destroy the corps being kept.
  MergeGundanInto(corpsA2, corpsA2);
  EXPECT_TRUE(corpsA2->IsValid());
  EXPECT_EQ(corpsA2->GetGold(), 777);
  EXPECT_EQ(baseA2->GetGundan(), corpsA2);
}

TEST_F(GundanMergeTest, AnInactiveSourceKeepsItsStocksAndTheLordsTargetLosesDesignations) {
  corpsA2->SetActive(false);
  corpsA2->SetGold(500);
  corpsA->SetDesignatedBase(0, baseB);
  corpsA->SetRivalCorps(corpsB);
  // Neither link names the dissolved corps; they go because the target is the lord's corps.
  MergeGundanInto(corpsA2, corpsA);
  EXPECT_EQ(corpsA->GetGold(), 0);
  EXPECT_EQ(corpsA->GetDesignatedBase(0), nullptr);
  EXPECT_EQ(corpsA->GetRivalCorps(), nullptr);
}

}  // namespace
