// Corps policy effects by commander level, the clan bonus, and commander-skill experience.
#include "game/world/corps/gundan_policy.h"

#include "fixtures/world/doubles/gundan_services_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/save/archive.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_date.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each test starts with an active corps of policy 15 and a commander whose level depends on his
// experience against the limits 100, 200 and 300. The tests change the experience and read the
// effects stored in the corps.
class GundanPolicyTest : public ::testing::Test {
 protected:
  GundanPolicyTest() {
    params_.Set(ParamId::GUNDANCHOUSKILL_EXP1, 100)
        .Set(ParamId::GUNDANCHOUSKILL_EXP2, 200)
        .Set(ParamId::GUNDANCHOUSKILL_EXP3, 300);
    clan_ = &world_.Seiryoku(1);
    world_.MakeSeiryokuValid(clan_);
    corps_ = world_.CorpsOf(clan_);
    corps_->SetActive(true);
    // Each policy owns three level records in a row, so policy 15 uses 15 * 3 = 45 up to 47, the
    // last of the 48 set below.
    corps_->SetPolicyById(15);
    commander_ = &world_.Bushou(20);
    corps_->SetCommander(commander_);
    // Every level record k of every policy raises effect k (mod 64) by 10.
    for (std::int32_t id = 0; id < 48; ++id) {
      CGundanHoushinKouka* level = world_.World().GetGundanHoushinKouka(id);
      level->effectId = static_cast<std::uint8_t>(id);
      level->amount = 10;
    }
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::KyotenSourcesDouble sources_;
  CSeiryoku* clan_ = nullptr;
  CGundan* corps_ = nullptr;
  CBushou* commander_ = nullptr;
};

TEST_F(GundanPolicyTest, ALevel3CommanderOfPolicy15AppliesRecords45To47Only) {
  commander_->kouseki = 300;
  ASSERT_EQ(GetCommanderLevel(corps_), 3);
  ApplyPolicyEffects(corps_);
  // The loop visits all effects and not just the three expected ones, so a record of a
  // neighbouring policy applied by mistake would be noticed.
  for (std::int32_t effect = 0; effect < CGundan::kPolicyEffects; ++effect) {
    const bool granted = effect == 45 || effect == 46 || effect == 47;
    EXPECT_EQ(corps_->GetPolicyEffect(effect), granted ? 10 : 0) << effect;
  }
  EXPECT_EQ(GetPolicyLevelRecordId(corps_, 1), 45);
  EXPECT_EQ(GetPolicyLevelRecordId(corps_, 3), 47);
  EXPECT_EQ(GetPolicyLevelRecordId(corps_, 4), -1);
}

TEST_F(GundanPolicyTest, LevelsFollowExperienceAndTheClanBonusScalesAmounts) {
  struct LevelCase {
    std::int32_t exp;
    std::int32_t level;
  };
  for (const LevelCase& c : {LevelCase{99, 0}, {100, 1}, {299, 2}, {65535, 3}}) {
    commander_->kouseki = static_cast<std::uint16_t>(c.exp);
    EXPECT_EQ(GetCommanderLevel(corps_), c.level) << c.exp;
  }
  commander_->kouseki = 99;
  // This leftover of 7 must vanish although level 0 grants nothing: applying the effects clears
  // the old values first, so repeated calls do not add up.
  corps_->AddPolicyEffect(45, 7);
  ApplyPolicyEffects(corps_);
  EXPECT_EQ(corps_->GetPolicyEffect(45), 0);

  commander_->kouseki = 100;
  // The clan effect is a percentage on top of the amount: 10 + 10 * 50 / 100 = 15. At -100 nothing
  // remains.
  sources_.SetClanEffect(clan_, 58, 50);
  ApplyPolicyEffects(corps_);
  EXPECT_EQ(corps_->GetPolicyEffect(45), 15);
  sources_.SetClanEffect(clan_, 58, -100);
  ApplyPolicyEffects(corps_);
  EXPECT_EQ(corps_->GetPolicyEffect(45), 0);
}

// The experience is the officer's saved merit: a commander keeps his level through a saved
// game of his record, and a scenario (typed) record brings none.
TEST_F(GundanPolicyTest, TheCommanderLevelSurvivesASavedGameOfTheOfficer) {
  commander_->AddCommanderExp(250);
  ASSERT_EQ(GetCommanderLevel(corps_), 2);
  // The order matters. The untyped pass loads the 250 points back, and the typed pass needs them
  // for its own save before it ends at 0.
  for (const bool typed : {false, true}) {
    std::vector<std::uint8_t> bytes(64 * 1024);
    CArchive save;
    ASSERT_TRUE(save.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                                     CArchive::kModeSave, typed));
    ASSERT_TRUE(commander_->Serialize(save));
    // The reset brings the level to 0, so a level of 2 later can only come from the loaded data.
    commander_->Reset();
    EXPECT_EQ(GetCommanderLevel(corps_), 0);
    CArchive load;
    ASSERT_TRUE(load.OpenFixedBuffer(bytes.data(), save.GetPosition(), CArchive::kModeLoad, typed));
    ASSERT_TRUE(commander_->Serialize(load));
    EXPECT_EQ(commander_->GetCommanderExp(), typed ? 0 : 250) << typed;
    EXPECT_EQ(GetCommanderLevel(corps_), typed ? 0 : 2) << typed;
  }
}

TEST_F(GundanPolicyTest, CommanderExperienceSaturatesAndReportsLevelRises) {
  // 65500 + 100 exceeds the 16-bit field. The sum is held at 65535, where a plain store would wrap
  // to 64 and cost the commander his levels.
  commander_->kouseki = 65500;
  EXPECT_FALSE(AddCommanderSkillExp(corps_, 100, 19));  // no rise: already level 3
  EXPECT_EQ(commander_->kouseki, 65535);
  commander_->kouseki = 50;
  EXPECT_FALSE(AddCommanderSkillExp(corps_, 100, 21));  // reason out of range
  EXPECT_EQ(commander_->kouseki, 50);
  // 50 + 100 = 150 passes the first limit, and the points are kept. For a clan that is not the
  // player's the rise is not reported, and the effects are not applied here either.
  EXPECT_FALSE(AddCommanderSkillExp(corps_, 100, 19));  // a rise, but not the player's clan
  EXPECT_EQ(GetCommanderLevel(corps_), 1);
  EXPECT_EQ(corps_->GetPolicyEffect(45), 0);
  clan_->SetPlayer(true);
  // 150 + 100 = 250 reaches level 2. The rise is reported and the effects are applied at once,
  // which makes record 46 count.
  EXPECT_TRUE(AddCommanderSkillExp(corps_, 100, 19));
  EXPECT_EQ(corps_->GetPolicyEffect(46), 10);
  EXPECT_FALSE(AddCommanderSkillExp(corps_, -1000, 19));
  EXPECT_EQ(commander_->kouseki, 0);
}

TEST_F(GundanPolicyTest, ALevelRiseIsToldWithSoundNoticeHelpAndLogUnlessNotToNotify) {
  fixtures::GundanServicesDouble services;
  CRecordingPresentation& ui = GetHeadlessPresentation();
  clan_->SetPlayer(true);
  world_.StartGame(CGameDate().Set(1560, 3, 10, 16));
  struct NoticeCase {
    bool notify;
    bool quiet;
    std::size_t sounds;
    std::size_t shown;
  };
  // The quiet flag removes the sound but keeps the notice and the help. Without notify nothing is
  // told, yet the call still returns true for the rise.
  for (const NoticeCase& c : {NoticeCase{true, false, 1, 2}, NoticeCase{true, true, 0, 2},
                              NoticeCase{false, false, 0, 0}}) {
    ui.Clear();
    services.shown.clear();
    // Each case starts again at 50, so that adding 100 crosses the first limit every time.
    commander_->kouseki = 50;
    EXPECT_TRUE(AddCommanderSkillExp(corps_, 100, 19, c.notify, c.quiet));
    EXPECT_EQ(ui.sounds.size(), c.sounds);
    if (c.sounds == 1) {
      EXPECT_EQ(ui.sounds[0].id, 14);
    }
    ASSERT_EQ(services.shown.size(), c.shown);
    if (c.shown == 2) {
      // Searching backwards from position 0 is a test for the prefix. The number in it is the
      // commander's officer id.
      EXPECT_EQ(services.shown[0].rfind("notice 20 ", 0), 0u) << services.shown[0];
      EXPECT_EQ(services.shown[1], "help 72");
      bool logged = false;
      for (const auto& m : ui.messages) logged = logged || m.msgId == 18869;
      EXPECT_TRUE(logged);
    }
  }
  // Without a rise nothing is told.
  ui.Clear();
  services.shown.clear();
  EXPECT_FALSE(AddCommanderSkillExp(corps_, 1, 19, true, false));
  EXPECT_TRUE(ui.sounds.empty());
  EXPECT_TRUE(services.shown.empty());
}

TEST_F(GundanPolicyTest, ClanGoalSetsPolicyAndTheActiveGoalBasesInTableOrder) {
  // House code 54: policy 5, province 19's main castle, then base 99.
  CKyoten* castle = world_.PlaceKyoten(120, clan_);
  CKyoten* listed = world_.PlaceKyoten(99, clan_);
  CKuni* kuni = world_.World().GetKuni(19);
  kuni->Bases().push_back(castle);
  clan_->SetHouseCode(54);
  corps_->GoalBases().push_back(world_.World().GetKyoten(7));  // replaced
  world_.StartGame(CGameDate().Set(1560, 1, 1, 0));
  params_.Set(ParamId::ALGO_H07_IF_UNLOCK_DATE, 1620);
  struct GoalCase {
    bool playAhead;
    std::int16_t year;
    std::int32_t policy;
  };
  // The policy of the table needs both the flag and a year before 1620; the limit year itself is
  // already too late. In the other cases the policy becomes 0, but the goal bases are still set.
  for (const GoalCase& c :
       {GoalCase{true, 1560, 5}, GoalCase{false, 1560, 0}, GoalCase{true, 1620, 0}}) {
    world_.GameState().CurrentDate.year = c.year;
    ASSERT_TRUE(ApplyClanGoal(corps_, c.playAhead));
    EXPECT_EQ(corps_->GetPolicy()->GetIndex(), c.policy) << c.playAhead << " " << c.year;
    // Base 120 comes before base 99, so the list follows the table and is not sorted by id.
    EXPECT_EQ(std::vector<CKyoten*>(corps_->GoalBases().begin(), corps_->GoalBases().end()),
              (std::vector<CKyoten*>{castle, listed}));
  }
  // A goal base that left the map is not taken.
  world_.SetInactive(listed);
  ASSERT_TRUE(ApplyClanGoal(corps_, true));
  EXPECT_EQ(corps_->GoalBases().size(), 1u);
}

TEST_F(GundanPolicyTest, ClanGoalWithoutAnEntryChangesNothing) {
  clan_->SetHouseCode(2);
  corps_->GoalBases().push_back(world_.World().GetKyoten(7));
  // Without an entry the call returns false before it touches the corps, so policy 15 and the goal
  // base added above both stay.
  EXPECT_FALSE(ApplyClanGoal(corps_, true));
  EXPECT_EQ(corps_->GetPolicy()->GetIndex(), 15);
  EXPECT_EQ(corps_->GoalBases().size(), 1u);
  EXPECT_FALSE(ApplyClanGoal(nullptr, true));
  clan_->SetHouseCode(35);  // policy 5 becomes 0 with the flag clear
  EXPECT_TRUE(ApplyClanGoal(corps_, false));
  EXPECT_EQ(corps_->GetPolicy()->GetIndex(), 0);
}

}  // namespace
