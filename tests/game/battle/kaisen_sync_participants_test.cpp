// The membership update of a running battle: officers who left their army unit, battle
// units whose world unit is gone, participants that left the engagement or newly joined it,
// and the scene's frame that hands it the current engagement.
#include "game/battle/kaisen_scene.h"
#include "tests/game/battle/setup/battle_course_world.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using battle_test::kCourseCell;

class SyncParticipantsTest : public battle_test::BattleCourseTest {
 protected:
  // An army unit of each side in the engagement, each made a battle unit (0 and 9).
  void TwoSides() {
    own_ = &Army(10, 1, {-200, 0});
    enemy_ = &Army(20, 2, {200, 0});
    // An ally keeps side 0 in the engagement when the first unit leaves it.
    ally_ = &Army(40, 3, {-300, 100});
    ASSERT_TRUE(engagement_->AddParticipant(own_));
    ASSERT_TRUE(engagement_->AddParticipant(enemy_));
    ASSERT_TRUE(engagement_->AddParticipant(ally_));
    ownUnit_ = &Spawn(0, *own_, 0, {40 * kCourseCell, 54 * kCourseCell});
    enemyUnit_ = &Spawn(9, *enemy_, 1, {70 * kCourseCell, 54 * kCourseCell});
    Spawn(1, *ally_, 0, {40 * kCourseCell, 70 * kCourseCell});
  }
  // How often the object stands in the ledger, over all buckets.
  std::int32_t Entries(const CMapObject* object) {
    std::int32_t n = 0;
    for (std::uint32_t b = 0; b < kKaisenLedgerBuckets; ++b)
      for (const CMapObject* o : Bucket(b)) n += o == object ? 1 : 0;
    return n;
  }

  CButai* own_ = nullptr;
  CButai* enemy_ = nullptr;
  CButai* ally_ = nullptr;
  CKaisenButai* ownUnit_ = nullptr;
  CKaisenButai* enemyUnit_ = nullptr;
};

TEST_F(SyncParticipantsTest, WithoutAnEngagementNothingChanges) {
  TwoSides();
  engagement_->RemoveParticipant(own_);
  Manager().SyncParticipants(nullptr);
  EXPECT_EQ(Bucket(0), (std::vector<const CMapObject*>{own_, ally_}));
  EXPECT_FALSE(ownUnit_->IsOutOfPlay());
}

TEST_F(SyncParticipantsTest, AParticipantThatLeftTheEngagementIsLeftAndItsUnitRouts) {
  TwoSides();
  engagement_->RemoveParticipant(own_);
  Manager().SyncParticipants(engagement_);
  EXPECT_EQ(Bucket(0), (std::vector<const CMapObject*>{ally_}));
  EXPECT_EQ(Bucket(2), (std::vector<const CMapObject*>{own_}));
  EXPECT_EQ(EntryOf(2, own_)->a, -1);
  EXPECT_TRUE(ownUnit_->IsOutOfPlay());
  // The other side stays as it was.
  EXPECT_EQ(Bucket(3), (std::vector<const CMapObject*>{enemy_}));
  EXPECT_FALSE(enemyUnit_->IsOutOfPlay());
}

TEST_F(SyncParticipantsTest, APlacedParticipantTakenOffTheMapIsDroppedAndItsUnitRouts) {
  TwoSides();
  world_.SetInactive(enemy_);
  Manager().SyncParticipants(engagement_);
  EXPECT_EQ(Bucket(3), std::vector<const CMapObject*>{});
  EXPECT_EQ(Bucket(5), std::vector<const CMapObject*>{});
  EXPECT_TRUE(enemyUnit_->IsOutOfPlay());
}

TEST_F(SyncParticipantsTest, AUnitWithoutBlocksLeftIsDefeatedAtOnce) {
  TwoSides();
  GetSubUnitPool().DropAll(enemyUnit_->index);
  ASSERT_EQ(enemyUnit_->FirstSubUnit(), nullptr);
  Manager().SyncParticipants(engagement_);
  EXPECT_TRUE(enemyUnit_->IsOutOfPlay());
  EXPECT_FALSE(ownUnit_->IsOutOfPlay());
  // Its world unit still fights: it stays placed.
  EXPECT_EQ(Bucket(3), (std::vector<const CMapObject*>{enemy_}));
}

TEST_F(SyncParticipantsTest, ANewcomerIsRecordedOnceInTheArrivedBucket) {
  TwoSides();
  // The side has its budget on the field: the newcomer waits.
  GetFigureBudget().unitsPerSide = 1;
  CButai& newcomer = Army(30, 3, {-600, 300});
  ASSERT_TRUE(engagement_->AddParticipant(&newcomer));
  for (int frame = 0; frame < 3; ++frame) Manager().SyncParticipants(engagement_);
  EXPECT_EQ(Bucket(1), (std::vector<const CMapObject*>{&newcomer}));
  EXPECT_EQ(Entries(&newcomer), 1);
  // With room on the field the arrivals step places it.
  GetFigureBudget().unitsPerSide = 6;
  Manager().SyncParticipants(engagement_);
  EXPECT_EQ(Bucket(0), (std::vector<const CMapObject*>{own_, ally_, &newcomer}));
  EXPECT_EQ(Entries(&newcomer), 1);
}

TEST_F(SyncParticipantsTest, AServingOfficerOutOfHisArmyStaysAndACapturedOneLeaves) {
  TwoSides();
  CBushou& second = world_.Bushou(11);
  ASSERT_EQ(ownUnit_->SlotOfOfficer(&second), 1);
  // He stepped out of the army without changing sides.
  second.location.Release();
  Manager().SyncParticipants(engagement_);
  EXPECT_EQ(ownUnit_->SlotOfOfficer(&second), 1);
  // Taken prisoner, he leaves at once.
  second.status = BushouStatus::Prisoner;
  Manager().SyncParticipants(engagement_);
  EXPECT_EQ(ownUnit_->SlotOfOfficer(&second), kNoSlot);
  EXPECT_EQ(ownUnit_->officerCount, 1);
  EXPECT_FALSE(ownUnit_->IsOutOfPlay());
}

TEST_F(SyncParticipantsTest, AServingOfficerWhoseArmyTurnedHostileToHimLeaves) {
  TwoSides();
  CBushou& second = world_.Bushou(11);
  second.location.Release();
  second.gundan = world_.CorpsOf(&Clan(2));  // he now serves the enemy clan
  Manager().SyncParticipants(engagement_);
  EXPECT_EQ(ownUnit_->SlotOfOfficer(&second), kNoSlot);
}

TEST_F(SyncParticipantsTest, TheScenesFrameHandsTheEngagementOverOnlyInTheRunningState) {
  TwoSides();
  engagement_->RemoveParticipant(own_);
  {
    // The registry takes a battle's engagement only while no battle runs.
    const battle_test::ScopedSceneState idle(0);
    GetKaisenManager().SetBattleKaisen(engagement_);
  }
  ASSERT_EQ(GetKaisenManager().GetBattleKaisen(), engagement_);
  {
    const battle_test::ScopedSceneState opening(11);
    CKaisenScene::Get().TickEngagement();
    EXPECT_EQ(Bucket(2), std::vector<const CMapObject*>{});
  }
  // A battle fought from a setup record keeps its units whatever the engagement does: a
  // script's own, and the one an engagement's offer prepared from a record.
  GetSetupBlock().specialState = 2;
  for (const std::int32_t fromEngagement : {0, 1}) {
    GetSetupBlock().fromEngagement = fromEngagement;
    CKaisenScene::Get().TickEngagement();
    EXPECT_EQ(Bucket(2), std::vector<const CMapObject*>{});
  }
  GetSetupBlock().specialState = 0;
  GetSetupBlock().fromEngagement = 0;
  CKaisenScene::Get().TickEngagement();
  EXPECT_EQ(Bucket(2), (std::vector<const CMapObject*>{own_}));
}

}  // namespace
