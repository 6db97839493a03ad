// The recruiting planner in the two-clan rules world: the lord's order of preference, the
// stop after a recruit not worth keeping, and the gates (gold, the lord's engagement, the
// corps and its clan). The hiring is recorded and accepted.
#include "game/ai/plan/recruit_planner.h"

#include "game/core/param_table.h"
#include "game/world/turn/game_state.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr std::int32_t kRecruitDifficultySetting = 14;

std::vector<std::int32_t> gRecruitHires;
rules_test::BushouRulesWorld* gRecruitWorld = nullptr;

// Every officer accepts: he serves at the corps' first base.
void RecordRecruitHire(const std::vector<CBushou*>& officers, CGundan* corps) {
  for (CBushou* officer : officers) {
    gRecruitHires.push_back(officer->GetIndex());
    CKyoten* base = corps->MemberBases().front();
    base->RemoveResident(2, officer);
    gRecruitWorld->Serve(officer, base);
  }
}

class RecruitPlannerTest : public ::testing::Test, public rules_test::BushouRulesWorld {
 protected:
  RecruitPlannerTest() {
    option4_ = Options().GetSetting2(kRecruitDifficultySetting);
    // Option 4 at 2 and day 330: every month is clan 1's turn.
    Options().SetSetting2(kRecruitDifficultySetting, 2);
    world_.GameState().SetGameRandomKey(0);
    world_.GameState().ElapsedDays = 330;
    corpsA->SetGold(5000);
    gRecruitHires.clear();
    gRecruitWorld = this;
    SetTouyouHireFunction(&RecordRecruitHire);
  }
  ~RecruitPlannerTest() override {
    Options().SetSetting2(kRecruitDifficultySetting, option4_);
    SetTouyouHireFunction(nullptr);
    gRecruitWorld = nullptr;
  }

  CBushou* Candidate(std::int32_t id, std::int32_t ability) {
    CBushou* officer = Ronin(id, baseA);
    officer->SetSeiji(ability);
    officer->SetChiryaku(ability);
    officer->SetBuyuu(ability);
    officer->SetTousotsu(ability);
    return officer;
  }

  std::int32_t option4_ = 0;
};

TEST_F(RecruitPlannerTest, KinAndFavouritesFirstThenAbilityAndStopsAfterAWeakRecruit) {
  CBushou* lord = &world_.Bushou(90);
  lord->SetLineage(7);
  Candidate(300, 90);
  Candidate(301, 10)->SetLineage(7);
  Candidate(302, 30);
  Candidate(303, 20);
  lord->likedBushou.push_back(Candidate(304, 20));
  Candidate(305, 90);
  // The corps has as many officers as bases, so 302 (weak, neither kin nor favourite) ends
  // the step and 303 waits.
  AiPlanTouyou(corpsA);
  EXPECT_EQ(gRecruitHires, (std::vector<std::int32_t>{301, 304, 300, 305, 302}));
}

TEST_F(RecruitPlannerTest, AShortCorpsGoesOnAfterWeakRecruits) {
  // Three bases for the corps and the lord alone: after the first weak recruit the corps is
  // still short, the second fills it and ends the step.
  MakeBase(102, corpsA);
  MakeBase(103, corpsA);
  Candidate(310, 20);
  Candidate(311, 20);
  Candidate(312, 20);
  Candidate(313, 20);
  AiPlanTouyou(corpsA);
  EXPECT_EQ(gRecruitHires, (std::vector<std::int32_t>{310, 311}));
}

TEST_F(RecruitPlannerTest, GatesLeaveEveryCandidateWaiting) {
  Candidate(320, 90);
  struct Case {
    const char* name;
    std::int32_t gold;
    bool lordEngaged;
  };
  for (const Case& c : {Case{"999 gold", 999, false}, Case{"lord engaged", 5000, true}}) {
    SCOPED_TRACE(c.name);
    corpsA->SetGold(c.gold);
    if (c.lordEngaged) world_.Contract().JoinKaisen(baseA, 1);
    AiPlanTouyou(corpsA);
    EXPECT_TRUE(gRecruitHires.empty());
  }
}

TEST_F(RecruitPlannerTest, AThousandGoldRecruits) {
  Candidate(321, 90);
  corpsA->SetGold(1000);
  AiPlanTouyou(corpsA);
  EXPECT_EQ(gRecruitHires, (std::vector<std::int32_t>{321}));
}

TEST_F(RecruitPlannerTest, NothingForANullOrClanlessCorps) {
  Candidate(322, 90);
  AiPlanTouyou(nullptr);
  CGundan* clanless = world_.World().GetGundan(30);
  clanless->AddMemberBase(baseA);
  AiPlanTouyou(clanless);
  EXPECT_TRUE(gRecruitHires.empty());
}

}  // namespace
