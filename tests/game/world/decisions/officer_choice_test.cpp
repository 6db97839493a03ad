// The officer choices: unit role marks, the successor list's marks and question, the order
// of employment refusers, and the disposition counts.
#include "game/world/decisions/officer_choice.h"

#include "fixtures/world/test_world.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/kahou.h"
#include "game/world/sim_presentation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace {

class OfficerChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetSimPresentation(&presentation_);
    clan_ = &world_.Seiryoku(3);
    world_.MakeSeiryokuValid(clan_);
    lord_ = clan_->GetDaimyou();
    lord_->gundan = world_.CorpsOf(clan_);
    lord_->status = BushouStatus::General;
    for (std::int32_t id = 10; id < 16; ++id) {
      CBushou& b = world_.Bushou(id);
      b.status = BushouStatus::General;
      b.gundan = world_.CorpsOf(clan_);
      officers_.push_back(&b);
    }
  }
  void TearDown() override { SetSimPresentation(previous_); }

  void Abilities(CBushou& b, std::int32_t each) {
    b.SetSeiji(each);
    b.SetTousotsu(each);
    b.SetChiryaku(each);
    b.SetBuyuu(each);
  }

  fixtures::TestWorld world_;
  CRecordingPresentation presentation_;
  ISimPresentation* previous_ = nullptr;
  CSeiryoku* clan_ = nullptr;
  CBushou* lord_ = nullptr;
  std::vector<CBushou*> officers_;
};

TEST_F(OfficerChoiceTest, ALordAmongTheSelectedCommandsTheUnit) {
  ASSERT_TRUE(lord_->IsDaimyou());
  CBushou* a = officers_[0];
  CBushou* b = officers_[1];
  std::vector<CBushou*> candidates = officers_;
  candidates.push_back(lord_);
  MarkPreselectedUnitOfficers(std::vector<CBushou*>{a});
  EXPECT_EQ(GetFormationRole(*a), kRoleCommander);
  const std::vector<CBushou*> result =
      ApplyUnitRoleMarks(candidates, std::vector<CBushou*>{a, lord_, b});
  EXPECT_EQ(GetFormationRole(*lord_), kRoleCommander);
  EXPECT_EQ(GetFormationRole(*a), kRoleMember);
  EXPECT_EQ(GetFormationRole(*b), kRoleMember);
  for (std::size_t i = 2; i < officers_.size(); ++i)
    EXPECT_EQ(GetFormationRole(*officers_[i]), kRoleNone) << i;
  EXPECT_EQ(result, (std::vector<CBushou*>{lord_, a, b}));
}

TEST_F(OfficerChoiceTest, WithoutALordThePreselectedCommanderKeepsCommand) {
  CBushou* a = officers_[0];
  CBushou* b = officers_[1];
  CBushou* c = officers_[2];
  MarkPreselectedUnitOfficers(std::vector<CBushou*>{b, a});
  ApplyUnitRoleMarks(officers_, std::vector<CBushou*>{a, b});
  // c joins: it has mark 7 and becomes a member; b keeps command.
  const std::vector<CBushou*> result =
      ApplyUnitRoleMarks(officers_, std::vector<CBushou*>{c, a, b});
  EXPECT_EQ(result, (std::vector<CBushou*>{b, c, a}));
  // b leaves: the first selected with mark 7 would command, but c and a are members; the
  // selection has no commander until a newly selected officer arrives.
  EXPECT_TRUE(ApplyUnitRoleMarks(officers_, std::vector<CBushou*>{c, a}).empty());
  EXPECT_EQ(GetFormationRole(*b), kRoleNone);
  const std::vector<CBushou*> again = ApplyUnitRoleMarks(officers_, std::vector<CBushou*>{b, c});
  EXPECT_EQ(again, (std::vector<CBushou*>{b, c}));
  // The role bits change nothing else of the word.
  const std::int16_t before = static_cast<std::int16_t>(c->revealMask & ~0x38);
  SetFormationRole(*c, kRoleNone);
  EXPECT_EQ(static_cast<std::int16_t>(c->revealMask & ~0x38), before);
}

TEST_F(OfficerChoiceTest, AUnitsOfficerChoiceMarksTheRolesAfterTheAnswer) {
  CBushou* a = officers_[0];
  CBushou* b = officers_[1];
  CBushou* c = officers_[2];
  std::vector<CBushou*> candidates = officers_;
  candidates.push_back(lord_);
  // The player keeps b (preselected commander) and adds c and the lord: the lord commands.
  presentation_.scriptedChoices.push_back({true, {1, 2, 6}});
  EXPECT_EQ(ChooseUnitOfficers(candidates, std::vector<CBushou*>{b, a}),
            (std::vector<CBushou*>{lord_, b, c}));
  ASSERT_EQ(presentation_.officerChoices.size(), 1u);
  const auto& asked = presentation_.officerChoices[0];
  EXPECT_EQ(asked.request.variant, OfficerChoiceVariant::kUnit);
  EXPECT_EQ(asked.request.headerPicture, kUnitChoiceTitleText);
  EXPECT_EQ(asked.request.promptText, kUnitChoicePromptText);
  EXPECT_EQ(asked.request.minSelection, 1);
  EXPECT_TRUE(asked.request.backAllowed);
  EXPECT_EQ(GetFormationRole(*a), kRoleNone) << "preselected, then left out";
  // Unanswered, the preselected officers stand: the first commands.
  presentation_.Clear();
  EXPECT_EQ(ChooseUnitOfficers(candidates, std::vector<CBushou*>{c, a}),
            (std::vector<CBushou*>{c, a}));
  // Back chooses nobody.
  presentation_.scriptedChoices.push_back({false, {}});
  EXPECT_TRUE(ChooseUnitOfficers(candidates, std::vector<CBushou*>{c}).empty());
}

TEST_F(OfficerChoiceTest, AScriptedSuccessionRestoresTheSuccessorMarks) {
  const std::vector<CBushou*> candidates = {officers_[0], officers_[1], officers_[2]};
  const std::uint16_t low[] = {0x05, 0x3A, 0x00};
  for (std::size_t i = 0; i < candidates.size(); ++i)
    candidates[i]->revealMask = static_cast<std::int16_t>(0x1240 | low[i]);
  presentation_.scriptedChoices.push_back({true, {1}});
  EXPECT_EQ(AskSuccessor(candidates, clan_), officers_[1]);
  ASSERT_EQ(presentation_.officerChoices.size(), 1u);
  const OfficerChoiceRequest& asked = presentation_.officerChoices[0].request;
  EXPECT_EQ(asked.variant, OfficerChoiceVariant::kSuccessor);
  EXPECT_EQ(asked.headerPicture, kSuccessorTitleText);
  EXPECT_EQ(asked.promptText, kSuccessorPromptText);
  EXPECT_TRUE(asked.singleChoice);
  EXPECT_EQ(asked.minSelection, 1);
  EXPECT_FALSE(asked.backAllowed);
  EXPECT_EQ(asked.clan, clan_);
  EXPECT_TRUE(presentation_.questions.empty()) << "no maiden, no marriage tie";
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const auto word = static_cast<std::uint16_t>(candidates[i]->revealMask);
    EXPECT_EQ(word >> 6, 0x3FF) << i;
    EXPECT_EQ(word & 0x3F, low[i]) << i;
  }
  // The scope clears while it lives.
  {
    const SuccessorMarkScope scope(candidates);
    for (const CBushou* b : candidates)
      EXPECT_EQ(static_cast<std::uint16_t>(b->revealMask) >> 6, 0);
  }
  // A choice of nobody takes the first candidate.
  EXPECT_EQ(AskSuccessor(candidates, clan_), officers_[0]);
  EXPECT_TRUE(presentation_.questionFailures.empty());
}

TEST_F(OfficerChoiceTest, TheSuccessorsQuestionsSendThePlayerBackToTheChoice) {
  CBushou* a = officers_[0];
  CBushou* b = officers_[1];
  CBushou* maiden = officers_[3];
  maiden->status = BushouStatus::Hime;
  clan_->AddHime(maiden);
  // Marriage ties with clans 5 and 6: clan 3's officer of the first is unrelated to both
  // candidates, that of the second is b himself.
  CSeiryoku* x = &world_.Seiryoku(5);
  CSeiryoku* y = &world_.Seiryoku(6);
  world_.MakeSeiryokuValid(x);
  world_.MakeSeiryokuValid(y);
  const auto tie = [&](CSeiryoku* other, CBushou* ours) {
    clan_->GetRelation(other->GetIndex())->engumiBushou = ours;
    other->GetRelation(clan_->GetIndex())->engumiBushou = other->GetDaimyou();
  };
  tie(x, officers_[2]);
  tie(y, b);
  world_.SetSeiryokuInPlay({clan_, x, y});  // the clan list the tie walk reads
  EXPECT_TRUE(LosesMarriageTieToHead(clan_, x, a));
  EXPECT_TRUE(LosesMarriageTieToHead(clan_, y, a));
  EXPECT_FALSE(LosesMarriageTieToHead(clan_, y, b));
  EXPECT_FALSE(LosesMarriageTieToHead(clan_, &world_.Seiryoku(7), a)) << "no tie";

  // a: the maiden question is accepted, then two ties would be lost and the player says no;
  // b: one tie would be lost (clan 5, named by its lord) and the player agrees.
  const std::vector<CBushou*> candidates = {a, b};
  presentation_.scriptedChoices = {{true, {0}}, {true, {1}}};
  presentation_.ScriptAnswer(kSuccessorMaidenQuestion, 1, 2);
  presentation_.ScriptAnswer(kSuccessorTiesQuestion, 0);
  presentation_.ScriptAnswer(kSuccessorOneTieQuestion, 1);
  EXPECT_EQ(AskSuccessor(candidates, clan_), b);
  EXPECT_TRUE(presentation_.questionFailures.empty());
  ASSERT_EQ(presentation_.questions.size(), 4u);
  EXPECT_EQ(presentation_.questions[0].msgId, kSuccessorMaidenQuestion);
  EXPECT_EQ(presentation_.questions[0].args.at(0).record, a);
  EXPECT_EQ(presentation_.questions[1].msgId, kSuccessorTiesQuestion);
  EXPECT_EQ(presentation_.questions[2].msgId, kSuccessorMaidenQuestion);
  EXPECT_EQ(presentation_.questions[3].msgId, kSuccessorOneTieQuestion);
  EXPECT_EQ(presentation_.questions[3].args.at(0).record, x->GetDaimyou());
  EXPECT_EQ(presentation_.officerChoices.size(), 2u);

  // A no to the maiden question asks again; a choice of nobody then takes the first
  // candidate without questions.
  presentation_.Clear();
  presentation_.scriptedChoices = {{true, {1}}};
  presentation_.ScriptAnswer(kSuccessorMaidenQuestion, 0);
  EXPECT_EQ(AskSuccessor(candidates, clan_), a);
  EXPECT_EQ(presentation_.questions.size(), 1u);
  EXPECT_EQ(presentation_.officerChoices.size(), 2u);
  EXPECT_TRUE(presentation_.questionFailures.empty());
}

TEST_F(OfficerChoiceTest, NoCandidatesAsksNobody) {
  EXPECT_EQ(AskSuccessor({}, clan_), nullptr);
  EXPECT_TRUE(presentation_.officerChoices.empty());
  EXPECT_TRUE(presentation_.questions.empty());
}

TEST_F(OfficerChoiceTest, RefusersAreNamedServingFirstThenByAbilityThenById) {
  // id: 10 serving 50, 11 prisoner 90, 12 serving 70, 13 serving 70, 14 ronin 90 (accepts),
  // 15 prisoner 50. The clan's effect 60 of -100 leaves no chance to anyone with a corps; a
  // ronin always accepts.
  clan_->AddEffect(60, -100);
  const std::int32_t ability[] = {50, 90, 70, 70, 90, 50};
  for (std::size_t i = 0; i < officers_.size(); ++i) Abilities(*officers_[i], ability[i]);
  officers_[1]->status = BushouStatus::Prisoner;
  officers_[5]->status = BushouStatus::Prisoner;
  officers_[4]->status = BushouStatus::Ronin;
  officers_[4]->gundan = nullptr;
  // The selection in a scrambled order.
  const std::vector<CBushou*> selected = {officers_[5], officers_[3], officers_[0],
                                          officers_[4], officers_[1], officers_[2]};
  const std::vector<CBushou*> expected = {officers_[2], officers_[3], officers_[0], officers_[1],
                                          officers_[5]};
  EXPECT_EQ(OrderEmploymentRefusers(selected, clan_), expected);
  EXPECT_EQ(OrderEmploymentRefusers(selected, clan_), expected) << "a second call agrees";
  EXPECT_EQ(FilterEmploymentAccepted(selected, clan_), (std::vector<CBushou*>{officers_[4]}));
  // Nobody accepts an invalid clan.
  EXPECT_TRUE(FilterEmploymentAccepted(selected, nullptr).empty());
}

TEST_F(OfficerChoiceTest, TheEmploymentChoiceNamesTheFirstRefuserAndAsksAgain) {
  clan_->AddEffect(60, -100);
  for (CBushou* b : officers_) Abilities(*b, 50);
  Abilities(*officers_[2], 80);
  officers_[4]->status = BushouStatus::Ronin;
  officers_[4]->gundan = nullptr;
  officers_[5]->status = BushouStatus::Ronin;
  officers_[5]->gundan = nullptr;
  const std::vector<CBushou*> candidates = officers_;
  // First pick: two refusers (12 names himself, the abler) and one willing ronin; then the
  // willing officers are offered preselected and confirmed as they stand.
  presentation_.scriptedChoices.push_back({true, {0, 2, 4}});
  const std::vector<CBushou*> employed = ChooseEmployedOfficers(candidates, clan_, 3);
  EXPECT_EQ(employed, (std::vector<CBushou*>{officers_[4]}));
  ASSERT_EQ(presentation_.officerChoices.size(), 2u);
  EXPECT_EQ(presentation_.officerChoices[0].request.variant, OfficerChoiceVariant::kEmploy);
  EXPECT_EQ(presentation_.officerChoices[0].request.headerPicture, kEmployTitleText);
  EXPECT_EQ(presentation_.officerChoices[0].request.promptText, kEmployPromptText);
  EXPECT_EQ(presentation_.officerChoices[0].request.selectLimit, 3);
  EXPECT_TRUE(presentation_.officerChoices[0].preselected.empty());
  EXPECT_EQ(presentation_.officerChoices[1].preselected, (std::vector<CBushou*>{officers_[4]}));
  ASSERT_EQ(presentation_.messageBoxes.size(), 1u);
  EXPECT_EQ(presentation_.messageBoxes[0].bushou, officers_[2]);

  // Back leaves nobody employed.
  presentation_.Clear();
  presentation_.scriptedChoices.push_back({false, {}});
  EXPECT_TRUE(ChooseEmployedOfficers(candidates, clan_, 0).empty());

  // Candidates who would all refuse: nothing to choose, and nobody is asked.
  presentation_.Clear();
  const std::vector<CBushou*> refusing = {officers_[0], officers_[1], officers_[2]};
  EXPECT_TRUE(ChooseEmployedOfficers(refusing, clan_, 0).empty());
  EXPECT_TRUE(presentation_.officerChoices.empty());
}

TEST_F(OfficerChoiceTest, DispositionCountsAddTreasureHoldersAndTraitYielders) {
  CKahou& treasure = *world_.Record<CKahou>(4);
  officers_[1]->SetKahou(&treasure);
  const std::int32_t before = clan_->CountKahou();
  const DispositionCount treasures = CountDispositionTreasures(
      clan_, std::vector<CBushou*>{officers_[0], officers_[1], officers_[2]});
  EXPECT_EQ(treasures.before, before);
  EXPECT_EQ(treasures.after, before + 1);
  EXPECT_EQ(CountDispositionTreasures(nullptr, {}).after, 0);

  const auto yields = [](const CBushou& b) { return b.GetIndex() % 2 == 0; };
  const DispositionCount traits = CountDispositionTraits(
      30, std::vector<CBushou*>{officers_[0], officers_[1], officers_[2]}, yields);
  EXPECT_EQ(traits.before, 30);
  EXPECT_EQ(traits.after, 32);
}

TEST_F(OfficerChoiceTest, DispositionRowsForTheConfirmation) {
  CKahou& treasure = *world_.Record<CKahou>(5);
  officers_[0]->SetKahou(&treasure);
  const std::vector<CBushou*> employed = {officers_[0], officers_[1]};
  const std::vector<CBushou*> executed = {officers_[2], officers_[3], officers_[4]};
  const DispositionConfirmation treasures = MakeTreasureDisposition(clan_, employed, 4);
  EXPECT_EQ(treasures.kind, DispositionConfirmation::Kind::kTreasures);
  EXPECT_EQ(treasures.employed, 2);
  EXPECT_EQ(treasures.released, 4);
  EXPECT_EQ(treasures.last.after, treasures.last.before + 1);

  clan_->AddTokuseiValue(0, 5);
  clan_->AddTokuseiValue(246, 7);
  const auto yields = [this](const CBushou& b) { return &b != officers_[3]; };
  const DispositionConfirmation traits = MakeTraitDisposition(clan_, employed, executed, 1, yields);
  EXPECT_EQ(traits.kind, DispositionConfirmation::Kind::kTraits);
  EXPECT_EQ(traits.employed, 2);
  EXPECT_EQ(traits.executed, 3);
  EXPECT_EQ(traits.released, 1);
  EXPECT_EQ(traits.last.before, 12) << "the sum of the clan's trait values";
  EXPECT_EQ(traits.last.after, 14);
  EXPECT_EQ(MakeTraitDisposition(nullptr, {}, executed, 0, yields).last.before, 0);
}

}  // namespace
