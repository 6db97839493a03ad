// The scripted strategies of particular clans: game mode 6, the scripts of several houses,
// the skipped targets, and the corps the scripts never touch.
#include "game/ai/corps/scripted_strategies.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/save/system_config.h"
#include "game/world/corps/gundan_houshin.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The fixture starts the game in 1560, ten years before this value, so every test runs with the
// parameter's year still ahead.
constexpr std::int32_t kScriptUnlockYear = 1570;

// Policy 9 works as a marker here. The scripts tested give policies 0 to 3, so a lord corps that
// still reads 9 after ApplyScriptedClanStrategies was not written to, and one that reads 0 to 3
// was.
class ScriptedStrategiesTest : public ::testing::Test {
 protected:
  // The options live in a singleton that outlasts the test, so they are copied before the body
  // changes one of them, and the destructor puts the copy back.
  ScriptedStrategiesTest() : savedOptions_(CSystemConfig::GetInstance().GetOptions()) {
    for (std::int32_t id = 0; id < 5; ++id) clans_.push_back(&world_.Seiryoku(id));
    // Each clan's lord corps in its place 0; the world's lists are rebuilt with the clans.
    for (std::int32_t i = 0; i < 5; ++i) {
      // The lord corps are the world's corps 0, 11, 22, 33 and 44. Index 1 stays free, and the
      // last test takes it as a second corps of clan 1.
      CGundan* corps = world_.World().GetGundan(i * 11);
      world_.MakeGundanValid(corps, clans_[i]);
      clans_[i]->AddGundan(corps, false);
      lordCorps_.push_back(corps);
      corps->SetPolicyById(9);
    }
    world_.SetSeiryokuInPlay(clans_);
    world_.StartGame(CGameDate().Set(1560, 4, 1, 0));
    params_.Set(ParamId::ALGO_H07_IF_UNLOCK_DATE, kScriptUnlockYear);
    // With the switch at 0 the tests start outside the event period; the house code 48 test turns
    // it to 1 for its second half.
    CSystemConfig::GetInstance().GetOptions().Set(kEventSwitchOption, 0);
  }
  ~ScriptedStrategiesTest() override { CSystemConfig::GetInstance().SetOptions(savedOptions_); }

  static constexpr std::int32_t kEventSwitchOption = 9;
  // The province's main castle, owned by the clan (none: a base without clan).
  CKyoten* Province(std::int32_t province, std::int32_t base, std::int32_t clan) {
    CKuni* kuni = world_.Record<CKuni>(province);
    kuni->SetName("Kuni");
    CKyoten* castle = world_.PlaceKyoten(base, clan >= 0 ? clans_[clan] : nullptr);
    kuni->AddBase(castle);
    return castle;
  }
  // A corps without a policy gives -1, because 0 is a real policy that several tests expect.
  std::int32_t PolicyOf(std::int32_t clan) const {
    return lordCorps_[clan]->GetPolicy() != nullptr ? lordCorps_[clan]->GetPolicy()->GetIndex()
                                                    : -1;
  }
  // The goals are copied in list order, so comparing the result with a vector checks the order of
  // the targets as well as their set.
  std::vector<CKyoten*> TargetsOf(std::int32_t clan) const {
    const auto& goals = lordCorps_[clan]->GoalBases();
    return {goals.begin(), goals.end()};
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  std::vector<CSeiryoku*> clans_;
  std::vector<CGundan*> lordCorps_;
  CSystemOptions savedOptions_;
};

TEST_F(ScriptedStrategiesTest, GameMode6PutsEveryComputerLordCorpsOnPolicy3) {
  const std::int32_t houses[] = {44, 53, 48, 7, 101};
  for (std::int32_t i = 0; i < 5; ++i) clans_[i]->SetHouseCode(houses[i]);
  CKyoten* castle = Province(33, 20, 1);
  // The goal is planted so that the empty target lists below show a clearing; without it corps 2
  // would pass even if the call left its goals alone.
  lordCorps_[2]->GoalBases().push_back(castle);
  world_.GameState().PlayMode = 6;
  ApplyScriptedClanStrategies();
  for (std::int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(PolicyOf(i), 3) << i;
    EXPECT_TRUE(TargetsOf(i).empty()) << i;
  }
}

TEST_F(ScriptedStrategiesTest, HouseCode48OutsideTheEventPeriodAimsAtProvince33Only) {
  clans_[1]->SetHouseCode(48);
  CKyoten* castle33 = Province(33, 20, 2);
  // Province 32 also has an active castle of the same owner. It is there to be left out, so a
  // target list that holds castle33 alone shows that the province decides and not the owner.
  Province(32, 21, 2);
  ApplyScriptedClanStrategies();
  EXPECT_EQ(PolicyOf(1), 0);
  EXPECT_EQ(TargetsOf(1), (std::vector<CKyoten*>{castle33}));
  // Inside the event period the lord decides.
  CSystemConfig::GetInstance().GetOptions().Set(kEventSwitchOption, 1);
  // The goals of the first call are still in the corps at this point, so the empty list below also
  // shows that a second run replaces the earlier targets instead of adding to them.
  ApplyScriptedClanStrategies();
  EXPECT_EQ(PolicyOf(1), 3);
  EXPECT_TRUE(TargetsOf(1).empty());
}

TEST_F(ScriptedStrategiesTest, House53TurnsOnProvince15WhenHouse41HoldsProvince29) {
  clans_[1]->SetHouseCode(53);
  clans_[2]->SetHouseCode(41);
  clans_[2]->SetDaimyou(&world_.Bushou(274));
  CKyoten* c18 = Province(18, 30, 1);
  CKyoten* c19 = Province(19, 31, 1);
  CKyoten* c20 = Province(20, 32, 1);
  CKyoten* c15 = Province(15, 33, 3);
  Province(29, 34, 2);
  ApplyScriptedClanStrategies();
  EXPECT_EQ(PolicyOf(1), 1);
  // The clan's own three castles come first and clan 3's castle in province 15 comes last; the
  // list is not limited to hostile bases.
  EXPECT_EQ(TargetsOf(1), (std::vector<CKyoten*>{c18, c19, c20, c15}));
  // House 41 with lord 274 pursues provinces 29..32 (only 29 has an active castle).
  EXPECT_EQ(PolicyOf(2), 2);
  EXPECT_EQ(TargetsOf(2).size(), 1u);
}

TEST_F(ScriptedStrategiesTest, MissingOrInactiveCastlesAreSkipped) {
  clans_[1]->SetHouseCode(21);
  CKyoten* c4 = Province(4, 40, 2);
  CKyoten* c9 = Province(9, 41, 2);
  // Province 4 has a castle that exists but is inactive, and no other province of the world is
  // given one besides 9, so c9 is the one target left.
  world_.SetInactive(c4);
  ApplyScriptedClanStrategies();
  EXPECT_EQ(PolicyOf(1), 0);
  EXPECT_EQ(TargetsOf(1), (std::vector<CKyoten*>{c9}));
}

TEST_F(ScriptedStrategiesTest, House41WithAnotherLordWaits) {
  // Clan 3 gets the house code without lord 274. Province 29 has an active castle just as in the
  // test with that lord, so the change from policy 2 to policy 3 comes from the lord.
  clans_[3]->SetHouseCode(41);
  Province(29, 34, 2);
  ApplyScriptedClanStrategies();
  EXPECT_EQ(PolicyOf(3), 3);
  EXPECT_TRUE(TargetsOf(3).empty());
}

TEST_F(ScriptedStrategiesTest, ClansWithoutAScriptFollowTheirGrade) {
  clans_[2]->SetHouseCode(999);
  clans_[3]->SetHouseCode(999);
  clans_[2]->SetDaimyou(&world_.Bushou(20));
  clans_[3]->SetDaimyou(&world_.Bushou(21));
  // Lord 20 has tier 1 and his clan ends on policy 3 with its planted goal cleared; lord 21 has
  // tier 2 and his clan ends on policy 0.
  world_.Bushou(20).SetTier(1);
  world_.Bushou(21).SetTier(2);
  lordCorps_[2]->GoalBases().push_back(Province(33, 20, 1));
  ApplyScriptedClanStrategies();
  EXPECT_EQ(PolicyOf(2), 3);
  EXPECT_TRUE(TargetsOf(2).empty());
  EXPECT_EQ(PolicyOf(3), 0);
}

TEST_F(ScriptedStrategiesTest, ThePlayerAndOtherCorpsAreNeverTouched) {
  clans_[0]->SetHouseCode(48);
  clans_[0]->SetPlayer(true);
  CGundan* second = world_.World().GetGundan(1);
  world_.MakeGundanValid(second, clans_[1]);
  clans_[1]->AddGundan(second, false);
  clans_[1]->SetHouseCode(48);
  second->SetPolicyById(9);
  // The clans are put in play again because the constructor's call ran before the second corps was
  // added.
  world_.SetSeiryokuInPlay(clans_);
  ApplyScriptedClanStrategies();
  EXPECT_EQ(PolicyOf(0), 9);
  EXPECT_EQ(second->GetPolicy()->GetIndex(), 9);
  // Clan 1's lord corps does move from 9 to 0, which shows that the script for code 48 ran and
  // gives the two unchanged 9s above their meaning.
  EXPECT_EQ(PolicyOf(1), 0);
}

}  // namespace
