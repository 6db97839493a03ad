// Prisoners brought to a base: the player's dialogs and the computer's rules.
#include "game/army/prisoners.h"

#include "game/save/system_config.h"
#include "game/world/officers/bushou_relations.h"
#include "tests/game/army/army_end_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Wants nobody unless listed, with a fixed execution readiness.
class PrisonerJudgementDouble final : public IPrisonerJudgement {
 public:
  bool IsWantedBushou(const CGundan*, const CBushou* officer) override {
    return std::find(wanted.begin(), wanted.end(), officer) != wanted.end();
  }
  int GetExecutionReadiness(const CSeiryoku*) override { return readiness; }

  std::vector<const CBushou*> wanted;
  int readiness = 0;
};

class PrisonersTest : public army_test::ArmyEndTest {
 protected:
  void SetUp() override {
    ArmyEndTest::SetUp();
    savedOptions_ = CSystemConfig::GetInstance().GetOptions();
    previousJudgement_ = SetPrisonerJudgement(&judgement_);
  }
  void TearDown() override {
    SetPrisonerJudgement(previousJudgement_);
    CSystemConfig::GetInstance().SetOptions(savedOptions_);
    ArmyEndTest::TearDown();
  }
  void SetExecutionSetting(std::int32_t value) {
    CSystemOptions options = CSystemConfig::GetInstance().GetOptions();
    options.SetSetting2(4, value);
    CSystemConfig::GetInstance().SetOptions(options);
  }
  // Prisoners held by the unit: officers serving at the base, then captured.
  std::vector<CBushou*> Prisoners(std::int32_t first, std::int32_t count, CKyoten* home) {
    std::vector<CBushou*> list;
    for (std::int32_t id = first; id < first + count; ++id) list.push_back(Officer(id, home));
    return list;
  }
  std::int32_t CountKilled(const std::vector<CBushou*>& list) {
    return static_cast<std::int32_t>(std::count_if(list.begin(), list.end(), [&](const CBushou* b) {
      return std::find(deaths_.killed.begin(), deaths_.killed.end(), b->GetIndex()) !=
             deaths_.killed.end();
    }));
  }

  PrisonerJudgementDouble judgement_;
  IPrisonerJudgement* previousJudgement_ = nullptr;
  CSystemOptions savedOptions_;
};

TEST_F(PrisonersTest, AComputerClanWithoutALordReleasesEveryone) {
  const std::vector<CBushou*> prisoners = Prisoners(100, 5, baseA_);
  judgement_.wanted.assign(prisoners.begin(), prisoners.end());
  judgement_.readiness = 5;
  SetExecutionSetting(3);
  other_->SetDaimyou(nullptr);
  DecidePrisoners(prisoners, baseC_->GetGundan());
  EXPECT_TRUE(deaths_.killed.empty());
  for (const CBushou* p : prisoners) EXPECT_EQ(p->GetGundan(), corps_);
}

TEST_F(PrisonersTest, WithSetting4At0TheComputerNeverExecutesThePlayersOfficers) {
  const std::vector<CBushou*> prisoners = Prisoners(100, 200, baseA_);
  judgement_.readiness = 5;
  SetExecutionSetting(0);
  DecidePrisoners(prisoners, baseC_->GetGundan());
  EXPECT_EQ(CountKilled(prisoners), 0);

  // At setting 2 with the built-in 25 those rule b does not take die about half the time,
  // while a special status always releases.
  SetExecutionSetting(2);
  judgement_.readiness = 0;
  const std::vector<CBushou*> more = Prisoners(400, 200, baseA_);
  CBushou* special = more.front();
  special->SetField51(1);
  DecidePrisoners(more, baseC_->GetGundan());
  const std::int32_t executed = CountKilled(more);
  EXPECT_GT(executed, 65);
  EXPECT_LT(executed, 135);
  EXPECT_EQ(CountKilled({special}), 0);
}

TEST_F(PrisonersTest, AWantedWillingPrisonerJoinsTheCapturingCorps) {
  // A prisoner of a third party whom the computer wants and who would serve.
  std::vector<CBushou*> candidates = Prisoners(100, 60, baseA_);
  CBushou* recruit = nullptr;
  for (CBushou* p : candidates)
    if (recruit == nullptr && IsWillingToServe(p, other_)) recruit = p;
  ASSERT_NE(recruit, nullptr);
  judgement_.wanted = {recruit};
  SetExecutionSetting(0);
  DecidePrisoners({recruit}, baseC_->GetGundan());
  EXPECT_EQ(recruit->GetGundan(), baseC_->GetGundan());
  EXPECT_TRUE(deaths_.killed.empty());
}

TEST_F(PrisonersTest, ThePlayerChoosingNobodyReleasesEveryone) {
  const std::vector<CBushou*> prisoners = Prisoners(100, 3, baseC_);
  CRecordingPresentation& ui = GetHeadlessPresentation();
  DecidePrisoners(prisoners, corps_);
  EXPECT_TRUE(deaths_.killed.empty());
  for (const CBushou* p : prisoners) EXPECT_EQ(p->GetGundan(), baseC_->GetGundan());
  // The recruit and execute choices, the execute confirmation and the summary were asked.
  ASSERT_EQ(ui.officerQuestions.size(), 4u);
  EXPECT_EQ(ui.officerQuestions[0].titleText, 29241);
  EXPECT_EQ(ui.officerQuestions[1].titleText, 29217);
  EXPECT_EQ(ui.officerQuestions[3].titleText, 29218);
  EXPECT_EQ(ui.officerQuestions[0].officers.size(), 3u);
}

TEST_F(PrisonersTest, ThePlayersChoicesRecruitAndExecuteAfterAnotherRound) {
  const std::vector<CBushou*> prisoners = Prisoners(100, 3, baseC_);
  CRecordingPresentation& ui = GetHeadlessPresentation();
  // Round 1: recruit the first listed, execute nobody, reject the summary. Round 2: recruit
  // the first listed and execute the first of the rest, confirm.
  ui.scriptedSelections = {{0}, {}, {0}, {0}};
  ui.scriptedConfirmations = {true, false, true, true};
  DecidePrisoners(prisoners, corps_);
  ASSERT_EQ(ui.officerQuestions.size(), 8u);
  const CBushou* recruited = ui.officerQuestions[4].officers[0];
  const CBushou* executed = ui.officerQuestions[5].officers[0];
  EXPECT_NE(recruited, executed);
  EXPECT_EQ(recruited->GetGundan(), corps_);
  EXPECT_EQ(deaths_.killed, (std::vector<std::int32_t>{executed->GetIndex()}));
  EXPECT_EQ(ui.helpPages, (std::vector<std::int32_t>{21}));
}

}  // namespace
