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

TEST_F(OfficerChoiceTest, AScriptedSuccessionRestoresTheSuccessorMarks) {
  const std::vector<CBushou*> candidates = {officers_[0], officers_[1], officers_[2]};
  const std::uint16_t low[] = {0x05, 0x3A, 0x00};
  for (std::size_t i = 0; i < candidates.size(); ++i)
    candidates[i]->revealMask = static_cast<std::int16_t>(0x1240 | low[i]);
  presentation_.scriptedSelections.push_back({1});
  EXPECT_EQ(AskSuccessor(candidates, clan_), officers_[1]);
  ASSERT_EQ(presentation_.officerQuestions.size(), 1u);
  EXPECT_EQ(presentation_.officerQuestions[0].titleText, kSuccessorTitleText);
  EXPECT_EQ(presentation_.officerQuestions[0].promptText, kSuccessorPromptText);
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
  // An unscripted question takes the first candidate.
  EXPECT_EQ(AskSuccessor(candidates, clan_), officers_[0]);
}

TEST_F(OfficerChoiceTest, NoCandidatesAsksNobody) {
  EXPECT_EQ(AskSuccessor({}, clan_), nullptr);
  EXPECT_TRUE(presentation_.officerQuestions.empty());
}

TEST_F(OfficerChoiceTest, RefusersAreNamedServingFirstThenByAbilityThenById) {
  // id: 10 serving 50, 11 ronin 90, 12 serving 70, 13 serving 70, 14 serving 90 (accepts),
  // 15 ronin 50.
  const std::int32_t ability[] = {50, 90, 70, 70, 90, 50};
  for (std::size_t i = 0; i < officers_.size(); ++i) Abilities(*officers_[i], ability[i]);
  officers_[1]->status = BushouStatus::Ronin;
  officers_[5]->status = BushouStatus::Ronin;
  const std::set<std::int32_t> accepting = {14};
  const auto accepts = [&](const CBushou& b) { return accepting.count(b.GetIndex()) != 0; };
  // The selection in a scrambled order.
  const std::vector<CBushou*> selected = {officers_[5], officers_[3], officers_[0],
                                          officers_[4], officers_[1], officers_[2]};
  const std::vector<CBushou*> expected = {officers_[2], officers_[3], officers_[0], officers_[1],
                                          officers_[5]};
  EXPECT_EQ(OrderEmploymentRefusers(selected, accepts), expected);
  EXPECT_EQ(OrderEmploymentRefusers(selected, accepts), expected) << "a second call agrees";
  EXPECT_EQ(FilterEmploymentAccepted(selected, accepts), (std::vector<CBushou*>{officers_[4]}));
  // All refusing leaves nobody to employ; the choice ends instead of blocking.
  const auto refuseAll = [](const CBushou&) { return false; };
  EXPECT_TRUE(FilterEmploymentAccepted(selected, refuseAll).empty());
  EXPECT_EQ(OrderEmploymentRefusers(selected, refuseAll).size(), selected.size());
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

  const auto yields = [&](const CBushou& b) { return b.GetIndex() % 2 == 0; };
  const DispositionCount traits = CountDispositionTraits(
      30, std::vector<CBushou*>{officers_[0], officers_[1], officers_[2]}, yields);
  EXPECT_EQ(traits.before, 30);
  EXPECT_EQ(traits.after, 32);
}

}  // namespace
