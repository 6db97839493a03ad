// The uprising decision: the persuasion term by politics, the preview of popular support,
// the question through the presentation and the world write after the answer.
#include "game/world/decisions/uprising_choice.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/world/bases/kyoten.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Base 150 belongs to clan 3, which lets the question find a lord, and officer 200 is the one
// sent. The previous presentation is restored afterwards because the setting outlives the fixture.
class UprisingChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clan_ = &world_.Seiryoku(3);
    world_.MakeSeiryokuValid(clan_);
    base_ = world_.PlaceKyoten(150, clan_);
    officer_ = &world_.Bushou(200);
    previous_ = SetSimPresentation(&presentation_);
  }
  void TearDown() override { SetSimPresentation(previous_); }

  // The busy byte packs the term into its low four bits and the state into the two bits above. A
  // byte of 0x12 reads as 2 months in state 1.
  std::int32_t Months() const { return base_->GetBusyState() & 0x0F; }
  std::int32_t State() const { return base_->GetBusyState() >> 4 & 0x3; }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  CRecordingPresentation presentation_;
  ISimPresentation* previous_ = nullptr;
  CSeiryoku* clan_ = nullptr;
  CKyoten* base_ = nullptr;
  CBushou* officer_ = nullptr;
};

TEST_F(UprisingChoiceTest, PersuasionTermFollowsPoliticsAndRepressionClearsBoth) {
  const struct {
    // The rows stand on both sides of each step: 80 and above takes one month, 60 to 79 two, and
    // below 60 three.
    std::int32_t politics, months;
  } cases[] = {{120, 1}, {80, 1}, {79, 2}, {60, 2}, {59, 3}, {1, 3}};
  for (const auto& c : cases) {
    officer_->SetSeiji(c.politics);
    // Makes sure the setter kept the value as given, above all 120, since a changed value would
    // test another row.
    ASSERT_EQ(officer_->GetSeiji(), c.politics);
    // Both parts are zeroed first, so the months and state read next come from this persuasion and
    // not from the row before.
    base_->SetBusyCounter(0);
    base_->SetBusyState2(0);
    ApplyUprisingChoice(base_, officer_, UprisingChoice::Persuade);
    EXPECT_EQ(Months(), c.months) << "politics " << c.politics;
    EXPECT_EQ(State(), 1) << "politics " << c.politics;
    // Repression is applied to the base just persuaded, so there is a nonzero term and state for
    // it to clear.
    ApplyUprisingChoice(base_, officer_, UprisingChoice::Repress);
    EXPECT_EQ(Months(), 0);
    EXPECT_EQ(State(), 0);
  }
  EXPECT_EQ(GetPersuasionMonths(80), 1);
  EXPECT_EQ(GetPersuasionMonths(79), 2);
  EXPECT_EQ(GetPersuasionMonths(59), 3);
  // The other bits of the byte stay; null records do nothing or take the longest term.
  base_->SetBusyState2(2);
  ApplyUprisingChoice(base_, nullptr, UprisingChoice::Persuade);
  EXPECT_EQ(Months(), 3);
  // There is nothing to compare here; the check is that the call returns with a null base.
  ApplyUprisingChoice(nullptr, officer_, UprisingChoice::Repress);
}

TEST_F(UprisingChoiceTest, PreviewWithTheDefaultParameters) {
  // The table below is worked out for 50 and 10, so the test stops here if the defaults change.
  ASSERT_EQ(GetParam(ParamId::TURN_H07_IKKI_KIJYUN), 50);
  ASSERT_EQ(GetParam(ParamId::TURN_H07_IKKI_CHINATSU_KAIHUKU), 10);
  const struct {
    // Persuasion lifts support to 50, repression adds 10 but not beyond 50, and the limit caps
    // both. Support 45 with limit 70 gives 50 and 50, since 55 is cut to 50; support 20 with limit
    // 25 gives 25 twice.
    std::int32_t support, limit, persuade, repress;
  } cases[] = {{20, 70, 50, 30}, {20, 40, 40, 30}, {45, 70, 50, 50},
               {45, 52, 50, 50}, {20, 25, 25, 25}, {-10, 70, 50, 0}};
  for (const auto& c : cases) {
    const UprisingPreview p = PreviewUprisingChoice(c.support, c.limit);
    EXPECT_EQ(p.afterPersuasion, c.persuade) << c.support << "/" << c.limit;
    EXPECT_EQ(p.afterRepression, c.repress) << c.support << "/" << c.limit;
  }
  // Without a base both previews are zero.
  const UprisingPreview none = PreviewUprisingChoice(nullptr);
  EXPECT_EQ(none.afterPersuasion, 0);
  EXPECT_EQ(none.afterRepression, 0);
}

TEST_F(UprisingChoiceTest, TheQuestionNamesTheOfficerAndTheLordAndTakesTheScriptedAnswer) {
  // Answers to the same question are used in the order they were scripted: 1 comes back as
  // Repress, then 0 as Persuade.
  presentation_.ScriptAnswer(kUprisingQuestionMsg, 1);
  presentation_.ScriptAnswer(kUprisingQuestionMsg, 0);
  EXPECT_EQ(AskTreatUprising(base_, officer_, 300), UprisingChoice::Repress);
  EXPECT_EQ(AskTreatUprising(base_, officer_, 300), UprisingChoice::Persuade);
  ASSERT_EQ(presentation_.questions.size(), 2u);
  const auto& q = presentation_.questions[0];
  EXPECT_EQ(q.msgId, kUprisingQuestionMsg);
  EXPECT_EQ(q.choices, 2);
  ASSERT_EQ(q.args.size(), 2u);
  EXPECT_EQ(q.args[0].record, officer_);
  // The second argument is reached from the base through its clan, so the base must have an owner
  // for this to hold.
  EXPECT_EQ(q.args[1].record, clan_->GetDaimyou());
  EXPECT_TRUE(presentation_.questionFailures.empty());
}

TEST_F(UprisingChoiceTest, HeadlessAndPlayedRunsLeaveTheSameBase) {
  // Politics 65 lies between 60 and 79, which gives the two months expected at the end.
  officer_->SetSeiji(65);
  // Played: the scripted player persuades; the base carries the term the rule writes.
  presentation_.ScriptAnswer(kUprisingQuestionMsg, 0);
  ApplyUprisingChoice(base_, officer_, AskTreatUprising(base_, officer_, 0));
  // Keeps the whole byte, so the later comparison also covers bits that Months and State leave
  // out.
  const std::uint8_t played = base_->GetBusyState();
  // Headless without a script entry: the default presentation persuades as well.
  base_->SetBusyCounter(0);
  base_->SetBusyState2(0);
  // With no presentation installed the question goes to the headless one, which gets the same
  // answer 0. TearDown still restores the presentation saved in SetUp.
  SetSimPresentation(nullptr);
  GetHeadlessPresentation().ScriptAnswer(kUprisingQuestionMsg, 0);
  ApplyUprisingChoice(base_, officer_, AskTreatUprising(base_, officer_, 0));
  EXPECT_EQ(base_->GetBusyState(), played);
  EXPECT_EQ(Months(), 2);
  EXPECT_EQ(State(), 1);
  // The headless presentation is shared and outlives the fixture, so its script is emptied before
  // another test can meet it.
  GetHeadlessPresentation().Clear();
}

}  // namespace
