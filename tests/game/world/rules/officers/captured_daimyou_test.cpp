// A captured clan lord: his words by kinship and compatibility, the player's treatment
// answer, the report when the player's own lord is taken; the capture-counter achievement.
#include "game/world/rules/officers/captured_daimyou.h"

#include "game/save/system_config.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The tests let a unit take a clan lord and read what the player would have seen from the headless
// presentation, which records messages, boxes, pictures, sounds and questions. The fixture makes
// corps A the player's, with officer 90 as the player's lord and officer 91 as the captive, and
// gives each side a unit. HandleCapturedDaimyou then takes one of three paths: the player's unit
// holds the captive and a treatment is asked for, the player's own lord is taken and reported, or
// neither concerns the player and nothing appears. The presentation is shared, so it is cleared
// before and after each test.
class CapturedDaimyouTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  CapturedDaimyouTest() {
    world_.GameState().SetPlayerGundan(corpsA);
    playerLord_ = &world_.Bushou(90);
    captive_ = &world_.Bushou(91);
    playerUnit_ = world_.PlaceButai(5, clanA);
    enemyUnit_ = world_.PlaceButai(6, clanB);
    // Different lineages make the two lords strangers by default; a test creates kinship by giving
    // the captive lineage 1.
    playerLord_->SetLineage(1);
    captive_->SetLineage(2);
    Ui().Clear();
  }
  ~CapturedDaimyouTest() override { Ui().Clear(); }
  static CRecordingPresentation& Ui() { return GetHeadlessPresentation(); }
  static std::vector<std::int32_t> MsgIds() {
    std::vector<std::int32_t> ids;
    for (const auto& message : Ui().messages) ids.push_back(message.msgId);
    return ids;
  }
  // Abilities and flag fields that make the captive compatible with the player's lord.
  void MakeCompatible() {
    // Each value lies on the passing side of its limit: leadership 30 where 40 is refused, valor
    // 50 where 60 is refused, grade 1 against the other's 2, and affinity 3 on both sides.
    captive_->tousotsu = 30;
    captive_->buyuu = 50;
    captive_->SetFlagField19(1);
    playerLord_->SetFlagField19(2);
    captive_->SetAffinityB(3);
    playerLord_->SetAffinityB(3);
  }

  CBushou* playerLord_ = nullptr;
  CBushou* captive_ = nullptr;
  CButai* playerUnit_ = nullptr;
  CButai* enemyUnit_ = nullptr;
};

TEST_F(CapturedDaimyouTest, CompatibilityNeedsLowAbilitiesAGradeNotAboveAndTheSameAffinity) {
  MakeCompatible();
  EXPECT_TRUE(IsBushouCompatible(captive_, playerLord_));
  const struct {
    const char* what;
    void (*spoil)(CBushou* officer, CBushou* other);
  } cases[] = {
      {"leadership 40", [](CBushou* o, CBushou*) { o->tousotsu = 40; }},
      {"valor 60", [](CBushou* o, CBushou*) { o->buyuu = 60; }},
      {"grade above the other's", [](CBushou* o, CBushou*) { o->SetFlagField19(3); }},
      {"another affinity", [](CBushou*, CBushou* other) { other->SetAffinityB(1); }},
  };
  for (const auto& c : cases) {
    // All values are set again on every round, because each spoiler leaves its change behind and a
    // later case could then fail for an earlier reason.
    MakeCompatible();
    c.spoil(captive_, playerLord_);
    EXPECT_FALSE(IsBushouCompatible(captive_, playerLord_)) << c.what;
  }
  // A missing officer counts as not compatible.
  EXPECT_FALSE(IsBushouCompatible(nullptr, playerLord_));
}

TEST_F(CapturedDaimyouTest, TheCaptiveSpeaksByKinshipAndTheTreatmentAnswerDecides) {
  const struct {
    std::int32_t lineage;
    bool compatible;
    bool accept;
    // The first id is the captive's speech: 16476 for kin, 16477 for a compatible stranger, 16479
    // otherwise. The second follows the answer: 16480 for accepted kin, 16481 for other accepted
    // captives, 16483 after a refusal.
    std::vector<std::int32_t> msgIds;
  } cases[] = {
      {1, false, true, {16476, 16480}},
      {2, true, true, {16477, 16481}},
      {2, false, true, {16479, 16481}},
      {2, false, false, {16479, 16483}},
  };
  for (const auto& c : cases) {
    Ui().Clear();
    captive_->SetLineage(static_cast<std::int16_t>(c.lineage));
    if (c.compatible) {
      MakeCompatible();
    } else {
      // Leadership 90 undoes the compatibility that an earlier row set up, since the captive is
      // shared by all rows.
      captive_->tousotsu = 90;
    }
    // The answer has to be queued before the call, because the question is asked and answered
    // inside it.
    Ui().scriptedTreatments.push_back(c.accept ? 1 : 0);
    EXPECT_EQ(HandleCapturedDaimyou(captive_, playerUnit_), c.accept);
    EXPECT_EQ(MsgIds(), c.msgIds);
    ASSERT_EQ(Ui().treatmentQuestions.size(), 1U);
    EXPECT_EQ(Ui().treatmentQuestions[0].officer, captive_);
    EXPECT_EQ(Ui().treatmentQuestions[0].mode, 3);
    // Both outcomes show two messages. On acceptance one is a message box and one an event
    // picture, 1 + 1; on refusal both are boxes, 2 + 0.
    EXPECT_EQ(Ui().eventMessages.size(), c.accept ? 1U : 0U);
    if (c.accept) {
      EXPECT_EQ(Ui().eventMessages[0].picture, 14099);
      EXPECT_EQ(Ui().eventMessages[0].bushou, captive_);
    }
    EXPECT_EQ(Ui().messageBoxes.size(), c.accept ? 1U : 2U);
  }
}

TEST_F(CapturedDaimyouTest, ThePlayersOwnLordTakenIsReportedAndOthersPassSilently) {
  // False here means that no treatment was accepted: the captor is not the player's unit, so the
  // question is never the player's to answer.
  EXPECT_FALSE(HandleCapturedDaimyou(playerLord_, enemyUnit_));
  ASSERT_EQ(Ui().sounds.size(), 1U);
  EXPECT_EQ(Ui().sounds[0].id, 23);
  EXPECT_EQ(MsgIds(), std::vector<std::int32_t>{18770});
  // A computer lord taken by a computer unit: nothing.
  Ui().Clear();
  CGundan* other = MakeCorps(30, &world_.Seiryoku(3));
  world_.MakeSeiryokuValid(&world_.Seiryoku(3), &world_.Bushou(92));
  static_cast<void>(other);
  EXPECT_FALSE(HandleCapturedDaimyou(&world_.Bushou(92), enemyUnit_));
  EXPECT_TRUE(Ui().sounds.empty());
  EXPECT_TRUE(Ui().messages.empty());
}

TEST(CaptureAchievementTest, TheCounterUnlocksAchievementSixteenAtFiveThousand) {
  CAchievementRecord& record = CSystemConfig::GetInstance().GetAchievements();
  // The whole record is copied and put back at the end, as it is shared with other tests. Only
  // EXPECT checks are used in between, so a failed one does not skip the restoring.
  const CAchievementRecord saved = record;
  record.Reset();
  // The total stops one short of the limit, and adding 1 gives 4999 + 1 = 5000, which shows that
  // the limit itself already unlocks.
  record.AddTotalB(4999);
  EXPECT_FALSE(CheckAchievement16());
  EXPECT_FALSE(record.IsUnlocked(16));
  record.AddTotalB(1);
  EXPECT_TRUE(CheckAchievement16());
  EXPECT_TRUE(record.IsUnlocked(16));
  record = saved;
}

}  // namespace
