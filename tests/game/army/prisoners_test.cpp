// Prisoners brought to a base: the player's dialogs and the computer's rules.
#include "game/army/prisoners.h"
#include "fixtures/world/screens/unread_help_pages.h"

#include "game/ai/analysis/force_estimates.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/decisions/officer_choice.h"
#include "game/world/officers/bushou_relations.h"
#include "tests/game/army/army_end_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class PrisonersTest : public army_test::ArmyEndTest {
 protected:
  void SetUp() override {
    ArmyEndTest::SetUp();
    savedOptions_ = CSystemConfig::GetInstance().GetOptions();
    // The computer corps has an officer for its one base: it is not short of officers, so
    // it values only officers of high ability.
    Officer(80, baseC_);
    third_ = &world_.Seiryoku(3);
    CGundan* corps = world_.CorpsOf(third_);
    world_.MakeGundanValid(corps, third_);
    third_->AddGundan(corps, false);
    baseD_ = world_.PlaceKyoten(124, third_);
    corps->AddMemberBase(baseD_);
  }
  void TearDown() override {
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

  // An officer who accepts service with any clan: captured as often as a record counts and
  // of the highest ambition.
  static CBushou* ReadyToServe(CBushou* officer) {
    officer->SetCounter41(10);
    officer->AddAmbition(15);
    return officer;
  }
  // An officer the computer values: his leadership reaches its threshold.
  CBushou* Valued(CBushou* officer) {
    officer->SetTousotsu(GetParam(ParamId::ALGO_H07_YUUSHUU_TOUSOTSU));
    return officer;
  }
  // An officer holding a trait of tier 2: it represents him.
  CBushou* WithTrait(CBushou* officer) {
    CTokusei* trait = world_.World().GetTokusei(120);
    world_.MakeTokuseiValid(trait);
    trait->tier = 2;
    officer->SetTokusei(120, 1);
    return officer;
  }
  // The clans in play: the player's and the computer's, or a third one with them.
  void ClansInPlay(bool three) {
    if (three)
      world_.MakeSeiryokuValid(third_);
    else
      third_->SetDaimyou(nullptr);
    world_.World().RelinkAllRecords();
  }
  bool Executed(const CBushou* officer) const {
    return std::find(deaths_.killed.begin(), deaths_.killed.end(), officer->GetIndex()) !=
           deaths_.killed.end();
  }

  CSystemOptions savedOptions_;
  // A third clan with base D (the first fixtures leave only two clans in play).
  CSeiryoku* third_ = nullptr;
  CKyoten* baseD_ = nullptr;
};

TEST_F(PrisonersTest, AComputerClanWithoutALordReleasesEveryone) {
  const std::vector<CBushou*> prisoners = Prisoners(100, 5, baseA_);
  for (CBushou* p : prisoners) WithTrait(Valued(p));
  SetExecutionSetting(3);
  other_->SetDaimyou(nullptr);
  DecidePrisoners(prisoners, baseC_->GetGundan());
  EXPECT_TRUE(deaths_.killed.empty());
  for (const CBushou* p : prisoners) EXPECT_EQ(p->GetGundan(), corps_);
}

TEST_F(PrisonersTest, WithSetting4At0TheComputerNeverExecutesThePlayersOfficers) {
  // With two clans left the computer is ready to execute, but not the player's officers at
  // setting 0.
  const std::vector<CBushou*> prisoners = Prisoners(100, 200, baseA_);
  for (CBushou* p : prisoners) WithTrait(p);
  ClansInPlay(false);
  ASSERT_GT(GetClanAiGrade(other_), 2);
  SetExecutionSetting(0);
  DecidePrisoners(prisoners, baseC_->GetGundan());
  EXPECT_EQ(CountKilled(prisoners), 0);

  // At setting 2 with the built-in 25 those rule b does not take (a clan not ready, among
  // three) die about half the time, while a special status always releases.
  ClansInPlay(true);
  ASSERT_EQ(GetClanAiGrade(other_), 0);
  SetExecutionSetting(2);
  const std::vector<CBushou*> more = Prisoners(400, 200, baseA_);
  CBushou* special = more.front();
  special->SetField51(1);
  DecidePrisoners(more, baseC_->GetGundan());
  const std::int32_t executed = CountKilled(more);
  EXPECT_GT(executed, 65);
  EXPECT_LT(executed, 135);
  EXPECT_EQ(CountKilled({special}), 0);
}

// The computer's readiness to execute is its clan's AI grade: its lord's grade, or 3 for one
// of the last two clans. Above 2 it executes a prisoner it does not value who has a trait
// to represent him and no special status; otherwise it releases one of another clan.
TEST_F(PrisonersTest, AClanReadyAboveGrade2ExecutesThePrisonersItDoesNotValue) {
  struct Case {
    std::int32_t lordGrade;
    bool threeClans;
    bool trait;
    bool special;
    bool valued;
    std::int32_t readiness;
    bool executed;
  };
  const Case cases[] = {
      {0, true, true, false, false, 0, false}, {2, true, true, false, false, 2, false},
      {3, true, true, false, false, 3, true},  {5, true, true, false, false, 5, true},
      {0, false, true, false, false, 3, true}, {3, true, false, false, false, 3, false},
      {3, true, true, true, false, 3, false},  {3, true, true, false, true, 3, false},
  };
  SetExecutionSetting(0);
  std::int32_t id = 200;
  for (const Case& c : cases) {
    ClansInPlay(c.threeClans);
    other_->GetDaimyou()->SetFlagField19(c.lordGrade);
    ASSERT_EQ(GetClanAiGrade(other_), c.readiness) << c.lordGrade << c.threeClans;
    // An officer of the third clan, so that the player's protections play no part.
    CBushou* prisoner = Officer(id++, baseD_);
    if (c.trait) WithTrait(prisoner);
    if (c.special) prisoner->SetField51(1);
    if (c.valued) Valued(prisoner);
    const bool willing = IsWillingToServe(prisoner, other_);
    DecidePrisoners({prisoner}, baseC_->GetGundan());
    const std::string label = std::to_string(c.lordGrade) + (c.threeClans ? " of 3" : " of 2") +
                              (c.trait ? " trait" : "") + (c.special ? " special" : "") +
                              (c.valued ? " valued" : "");
    EXPECT_EQ(Executed(prisoner), c.executed) << label;
    // A valued prisoner is recruited when he would serve; the others not executed go free.
    const bool recruited = c.valued && willing;
    if (!c.executed) {
      EXPECT_EQ(prisoner->GetGundan(), recruited ? baseC_->GetGundan() : world_.CorpsOf(third_))
          << label;
    }
  }
}

TEST_F(PrisonersTest, AWantedWillingPrisonerJoinsTheCapturingCorps) {
  // A prisoner of a third party whom the computer wants and who would serve.
  std::vector<CBushou*> candidates = Prisoners(100, 60, baseA_);
  CBushou* recruit = nullptr;
  for (CBushou* p : candidates)
    if (recruit == nullptr && IsWillingToServe(Valued(p), other_)) recruit = p;
  ASSERT_NE(recruit, nullptr);
  SetExecutionSetting(0);
  DecidePrisoners({recruit}, baseC_->GetGundan());
  EXPECT_EQ(recruit->GetGundan(), baseC_->GetGundan());
  EXPECT_TRUE(deaths_.killed.empty());
}

TEST_F(PrisonersTest, ThePlayerChoosingNobodyReleasesEveryone) {
  const std::vector<CBushou*> prisoners = Prisoners(100, 3, baseC_);
  ReadyToServe(prisoners[0]);
  CRecordingPresentation& ui = GetHeadlessPresentation();
  DecidePrisoners(prisoners, corps_);
  EXPECT_TRUE(deaths_.killed.empty());
  for (const CBushou* p : prisoners) EXPECT_EQ(p->GetGundan(), baseC_->GetGundan());
  // The employment choice over every prisoner, then the execute choice, the execute
  // confirmation and the summary were asked.
  ASSERT_EQ(ui.officerChoices.size(), 1u);
  EXPECT_EQ(ui.officerChoices[0].request.variant, OfficerChoiceVariant::kEmploy);
  EXPECT_EQ(ui.officerChoices[0].request.headerPicture, 29241);
  EXPECT_EQ(ui.officerChoices[0].request.promptText, 18633);
  EXPECT_EQ(ui.officerChoices[0].request.clan, corps_->GetSeiryoku());
  EXPECT_EQ(ui.officerChoices[0].candidates.size(), 3u);
  ASSERT_EQ(ui.officerQuestions.size(), 3u);
  EXPECT_EQ(ui.officerQuestions[0].titleText, 29217);
  EXPECT_EQ(ui.officerQuestions[2].titleText, 29218);
}

TEST_F(PrisonersTest, APrisonerWhoRefusesTheClanIsNamedAndNotEmployed) {
  const std::vector<CBushou*> prisoners = Prisoners(100, 3, baseC_);
  const CSeiryoku* clan = corps_->GetSeiryoku();
  ReadyToServe(prisoners[1]);
  for (const CBushou* p : prisoners)
    ASSERT_EQ(p->AcceptsEmployment(clan), p == prisoners[1]) << p->GetIndex();
  CRecordingPresentation& ui = GetHeadlessPresentation();
  // Every prisoner chosen: the refusers are named and the choice asked again with the one
  // who accepts, which the script leaves as it is.
  ui.scriptedChoices = {{true, {0, 1, 2}}};
  DecidePrisoners(prisoners, corps_);
  ASSERT_EQ(ui.officerChoices.size(), 2u);
  EXPECT_EQ(ui.officerChoices[1].preselected, std::vector<CBushou*>{prisoners[1]});
  const auto named = std::find_if(ui.messageBoxes.begin(), ui.messageBoxes.end(),
                                  [&](const auto& box) { return box.bushou == prisoners[0]; });
  EXPECT_NE(named, ui.messageBoxes.end()) << "the first refuser (the lower id) says so";
  EXPECT_EQ(prisoners[1]->GetGundan(), corps_);
  EXPECT_EQ(prisoners[0]->GetGundan(), baseC_->GetGundan());
  EXPECT_EQ(prisoners[2]->GetGundan(), baseC_->GetGundan());
}

TEST_F(PrisonersTest, ThePlayersChoicesRecruitAndExecuteAfterAnotherRound) {
  const fixtures::UnreadHelpPages help;
  const std::vector<CBushou*> prisoners = Prisoners(100, 3, baseC_);
  for (CBushou* p : prisoners) ReadyToServe(p);
  CRecordingPresentation& ui = GetHeadlessPresentation();
  // Round 1: recruit the first listed, execute nobody, reject the summary. Round 2: recruit
  // the first listed and execute the first of the rest, confirm.
  ui.scriptedChoices = {{true, {0}}, {true, {0}}};
  ui.scriptedSelections = {{}, {0}};
  ui.scriptedConfirmations = {true, false, true, true};
  DecidePrisoners(prisoners, corps_);
  ASSERT_EQ(ui.officerChoices.size(), 2u);
  ASSERT_EQ(ui.officerQuestions.size(), 6u);
  const CBushou* recruited = ui.officerChoices[1].answer.officers[0];
  const CBushou* executed = ui.officerQuestions[3].officers[0];
  EXPECT_NE(recruited, executed);
  EXPECT_EQ(recruited->GetGundan(), corps_);
  EXPECT_EQ(deaths_.killed, (std::vector<std::int32_t>{executed->GetIndex()}));
  EXPECT_EQ(ui.helpPages, (std::vector<std::int32_t>{21}));
}

}  // namespace
