// The small setters, the officer-collection check's gate and the evacuation of the officers
// of a base that is given up.
#include "game/world/rules/world_small_rules.h"

#include "fixtures/world/world_consistency.h"
#include "game/save/system_config.h"
#include "game/world/clans/seiryoku_stats.h"
#include "game/world/orders/kinds/officer_moves.h"
#include "game/world/turn/game_state.h"
#include "tests/game/world/rules/bushou_rules_world.h"
#include "tests/game/world/rules/death_rules_double.h"
#include "tests/game/world/rules/order_rules_forwarder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

class WorldSmallRulesTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  // The program's order registry: the evacuation's travel orders register there.
  WorldSmallRulesTest() : BushouRulesWorld(true) {}

  rules_test::OrderRulesForwarder rules_;
  rules_test::DeathRulesDouble deaths_;
};

TEST_F(WorldSmallRulesTest, TheGivenNameKeepsItsFirstEighteenCharacters) {
  CBushou* officer = &world_.Bushou(60);
  SetBushouGivenName(officer, "ABCDEFGHIJKLMNOPQRSTUVWXY");
  EXPECT_STREQ(officer->givenName, "ABCDEFGHIJKLMNOPQR");
  SetBushouGivenName(officer, "Ko");
  EXPECT_STREQ(officer->givenName, "Ko");
  // The rest of the field is zero.
  for (std::size_t i = 2; i < sizeof officer->givenName; ++i) EXPECT_EQ(officer->givenName[i], 0);
  SetBushouGivenName(nullptr, "Ko");
}

TEST_F(WorldSmallRulesTest, SettersChangeTheirOneField) {
  CBushou* officer = &world_.Bushou(60);
  SetBushouFaceId(officer, 8104);
  EXPECT_EQ(officer->kaoId, 8104);
  const std::uint64_t before = officer->flags;
  SetBushouFlag3(officer, true);
  EXPECT_EQ(officer->flags, before | (1ULL << 3));
  SetBushouFlag3(officer, false);
  EXPECT_EQ(officer->flags, before & ~(1ULL << 3));
  SetSeiryokuCrest(clanA, 77);
  EXPECT_EQ(clanA->GetKamon(), 77);
  CSeiryoku* unused = &world_.Seiryoku(5);
  const std::int32_t crest = unused->GetKamon();
  SetSeiryokuCrest(unused, 78);  // not a valid clan: unchanged
  EXPECT_EQ(unused->GetKamon(), crest);
  SetGundanPolicy(corpsA, 3);
  EXPECT_EQ(corpsA->GetPolicy(), world_.World().GetGundanHoushin(3));
  SetBushouFaceId(nullptr, 1);
  SetGundanPolicy(nullptr, 1);
  SetSeiryokuCrest(nullptr, 1);
}

TEST_F(WorldSmallRulesTest, TheCollectionCheckWaitsWhileRecordsAreBlocked) {
  CAchievementRecord& record = CSystemConfig::GetInstance().GetAchievements();
  const CAchievementRecord saved = record;
  record.Reset();
  world_.GameState().SetRecordBlocked(true);
  CheckOfficerCollectionComplete();
  EXPECT_FALSE(record.IsUnlocked(36));
  world_.GameState().SetRecordBlocked(false);
  // Without the collection's world nothing counts as complete.
  CheckOfficerCollectionComplete();
  EXPECT_FALSE(record.IsUnlocked(36));
  record = saved;
}

TEST_F(WorldSmallRulesTest, EvacueesGoToAnotherBaseOfTheirCorpsOrBecomeRonin) {
  CKyoten* baseA3 = MakeBase(102, corpsA);
  CBushou* withRefuge = Serve(60, baseA);
  CBushou* withoutRefuge = Serve(61, baseA2);  // corps A2 holds no other base
  const std::vector<CBushou*> evacuees = {withRefuge, withoutRefuge, nullptr};
  EvacuateBushouList(evacuees);
  EXPECT_TRUE(withoutRefuge->IsRonin());
  EXPECT_EQ(withoutRefuge->GetGundan(), nullptr);
  EXPECT_TRUE(withRefuge->IsGeneral());
  EXPECT_EQ(withRefuge->GetGundan(), corpsA);
  EXPECT_EQ(CategoriesAt(baseA, withRefuge), "");
  const CMeirei* travel = withRefuge->location.GetMeireiRaw();
  ASSERT_NE(travel, nullptr) << "on his way to base 102";
  EXPECT_EQ(travel->GetKind(), CMeireiIdou::kKind);
  EXPECT_EQ(CategoriesAt(baseA3, withRefuge), "");
  EXPECT_TRUE(fixtures::FindWorldInconsistencies().empty())
      << fixtures::DescribeWorldInconsistencies();
}

}  // namespace

namespace {

class WorldPassesTest : public ::testing::Test, protected rules_test::BushouRulesWorld {};

TEST_F(WorldPassesTest, ABaseMissingFromItsRecordedCorpsJoinsTheMainCorps) {
  // Listed by corps A2 but recorded in corps A: it moves to the main corps' list.
  CKyoten* strayed = MakeBase(102, corpsA2);
  strayed->SetGundan(corpsA);
  // Listed by the main corps but recorded in corps A2: only the record changes.
  CKyoten* misrecorded = MakeBase(103, corpsA);
  misrecorded->SetGundan(corpsA2);
  FixMapObjectCorps();
  EXPECT_EQ(strayed->GetGundan(), corpsA);
  EXPECT_TRUE(corpsA->HasMemberBase(strayed));
  EXPECT_FALSE(corpsA2->HasMemberBase(strayed));
  EXPECT_EQ(misrecorded->GetGundan(), corpsA);
  EXPECT_TRUE(corpsA->HasMemberBase(misrecorded));
  // A base its corps lists stays where it is.
  EXPECT_EQ(baseA2->GetGundan(), corpsA2);
  EXPECT_TRUE(corpsA2->HasMemberBase(baseA2));
}

TEST_F(WorldPassesTest, TheCastellanSnapshotRecordsEveryBaseOnce) {
  baseA->SetJoushu(&world_.Bushou(90));
  SnapshotCastellans();
  EXPECT_EQ(GetCastellanSnapshot().at(baseA), &world_.Bushou(90));
  EXPECT_EQ(GetCastellanSnapshot().at(baseB), nullptr);
  baseA->SetJoushu(nullptr);
  EXPECT_EQ(GetCastellanSnapshot().at(baseA), &world_.Bushou(90)) << "a snapshot, not a view";
  SnapshotCastellans();
  EXPECT_EQ(GetCastellanSnapshot().at(baseA), nullptr);
}

TEST_F(WorldPassesTest, InnovationIsRecomputedForEveryClan) {
  world_.SetSeiryokuInPlay({clanA, clanB});
  for (CSeiryoku* clan : {clanA, clanB}) clan->SetInnovation(999);
  RecomputeAllInnovation();
  EXPECT_EQ(clanA->GetInnovation(), CalcInnovation(clanA));
  EXPECT_EQ(clanB->GetInnovation(), CalcInnovation(clanB));
}

}  // namespace
