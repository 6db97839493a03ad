// The reply dialogs' rules: the friendship an agreement shows (gain capped at 100, raised to
// the tie's floor), the text chosen by kind, tie and attitude (the coalition wording whenever
// the proposal names a coalition, coalition 0 too), the court's donation and whether the
// player can pay it, and the presentation's default reply questions, which a script answers
// as the generic questions they were.
#include "game/ai/diplomacy/gaikou_reply_rules.h"

#include <gtest/gtest.h>

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/court_missions.h"
#include "game/ai/diplomacy/gaikou_resolution.h"
#include "game/core/param_table.h"
#include "game/world/clans/gaikou_proposal.h"
#include "game/world/clans/rengou.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/sim_presentation.h"
#include "game/world/world.h"
#include "tests/game/ai/diplomacy/diplomacy_clans.h"

namespace {

// Each test starts from freshly placed clans, an emptied proposal and recorder_ installed as the
// simulation's presentation, so a text lookup can be checked by its message id instead of its
// wording. Clan 0 plays the player and clan 1 the computer.
class GaikouReplyRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clans_ = diplomacy_test::PlaceDiplomacyClans(world_, CGameDate().Set(1560, 4, 1, 0));
    // Named lords are valid officers.
    for (CSeiryoku* clan : clans_) clan->GetDaimyou()->SetFamilyName("Lord");
    // The presentation is process-wide, so the one in place is kept and TearDown puts it back.
    // Otherwise it would still point at recorder_ after the fixture is destroyed.
    previous_ = SetSimPresentation(&recorder_);
    proposal_.Clear();
  }
  void TearDown() override { SetSimPresentation(previous_); }

  CSeiryoku* Player() { return clans_[0]; }
  CSeiryoku* Computer() { return clans_[1]; }
  // The message id the last text was looked up by; -1 when none was.
  std::int32_t TextId(std::int32_t kind) {
    // Without this, a call that looks nothing up would report the id left by the call before it
    // instead of -1.
    recorder_.Clear();
    const std::string text = GetProposalText(kind, Computer(), Player(), proposal_);
    return recorder_.messages.empty() ? -1 : recorder_.messages.back().msgId;
  }

  fixtures::TestWorld world_;
  std::vector<CSeiryoku*> clans_;
  CRecordingPresentation recorder_;
  ISimPresentation* previous_ = nullptr;
  CGaikouProposal proposal_;
};

TEST_F(GaikouReplyRulesTest, TheShownFriendshipAddsTheGainUpTo100AndRisesToTheFloor) {
  fixtures::ParamOverride params;
  // The two alliance gains differ on purpose: from 50, term choice 2 must show 50 + 20 = 70, where
  // the gain of choice 0 would show 60.
  params.Set(ParamId::GAIKOU_H07_ENGUN_SHOUDAKU, 10)
      .Set(ParamId::GAIKOU_H07_DOUMEI_SHOUDAKU0, 10)
      .Set(ParamId::GAIKOU_H07_DOUMEI_SHOUDAKU2, 20)
      .Set(ParamId::GAIKOU_H07_BASE_DOUMEI, 20)
      .Set(ParamId::GAIKOU_H07ZV_BASE_RENGOU, 20)
      .Set(ParamId::GAIKOU_H07ZV_RENGOU_SHOUDAKU, 10);
  const struct {
    std::int32_t friendship, kind, term, shown;
  } cases[] = {
      {95, 0, 0, 100},  // gain 10, capped
      {5, 1, 0, 20},    // 15 raised to the alliance floor
      {50, 1, 2, 70},   // the 24-month term's gain
      {5, 1, 3, 20},    // the explicit term gains nothing, the floor holds
      {5, 0, 0, 15},    // a reinforcement has no floor
      {5, 9, 0, 20},    // a coalition act without gain keeps the coalition floor
      {40, 6, 0, 40},   // a break-off gains nothing
      {95, 12, 0, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " at " << c.friendship);
    EXPECT_EQ(GetAgreementFriendship(c.friendship, c.kind, c.term), c.shown);
  }
}

TEST_F(GaikouReplyRulesTest, TheTextFollowsKindTieAndAttitude) {
  // The id moves with the attitude, but not alike for each kind. Kind 3 gives 16045 at attitude 1
  // and, in the mediator test, 16048 at attitude 4. Kind 6 jumps from 16011 at attitude 2 to 16013
  // at 3. Kind 7 groups attitudes: 0, 2 and 5 give 16364, 16365 and 16366.
  const struct {
    std::int32_t kind, attitude;
    bool alliance;
    std::int32_t id;
  } cases[] = {
      {0, 2, false, 16003}, {1, 0, false, 15993}, {2, 7, false, 16041},
      {3, 1, false, 16045}, {6, 2, true, 16011},  {6, 3, true, 16013},  // 16012 is skipped
      {6, 7, true, 16017},  {7, 0, false, 16364}, {7, 5, false, 16366},
      {7, 2, false, 16365}, {8, 4, false, 16240}, {12, 1, false, 16237},
      {4, 0, false, -1},    {13, 0, false, -1},   {6, 0, false, -1},  // no tie: no text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " attitude " << c.attitude);
    Computer()->SetAttitude(c.attitude);
    // The rows share one pair of clans, so the months are written in both cases. A 0 removes the
    // tie an earlier row left, which the last row needs to find no text for kind 6.
    Computer()->SetDoumeiMonths(Player(), c.alliance ? 12 : 0);
    EXPECT_EQ(TextId(c.kind), c.id);
  }
}

TEST_F(GaikouReplyRulesTest, TheCounterpartIsTheMediatorWhenTheProposalNamesOne) {
  // The two attitudes differ so that the id shows whose was read: the computer's 1 would give
  // 16045, the mediator's 4 gives 16048.
  Computer()->SetAttitude(1);
  clans_[2]->SetAttitude(4);
  proposal_.mediator = clans_[2];
  EXPECT_EQ(GetReplyCounterpart(Computer(), proposal_), clans_[2]);
  EXPECT_EQ(TextId(3), 16048);
  // This refers into the recorder's own list, so it must be read before TextId runs again and
  // clears it.
  const std::vector<MsgArg>& args = recorder_.messages.back().args;
  ASSERT_GE(args.size(), 3u);
  // The mediator's lord speaks; the ceasefire is the computer clan's.
  EXPECT_EQ(args[0].record, clans_[2]->GetDaimyou());
  EXPECT_EQ(args[1].record, Player()->GetDaimyou());
  EXPECT_EQ(args[2].record, Computer());
}

TEST_F(GaikouReplyRulesTest, CoalitionWordingIsChosenWheneverTheIndexNamesACoalition) {
  Computer()->SetAttitude(2);
  EXPECT_EQ(TextId(9), -1) << "no coalition clan";
  proposal_.thirdClan = clans_[3];
  // An index of -1 stands for no coalition, while 0 is a real one, so a test for nonzero would
  // pick the wrong text. Kinds 9 and 10 have their own plain wording but share 16387 once a
  // coalition is named.
  const struct {
    std::int32_t kind, index, id;
  } cases[] = {{9, -1, 16374}, {9, 0, 16387}, {9, 1, 16387}, {10, -1, 16377}, {10, 0, 16387}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " index " << c.index);
    proposal_.coalitionIndex = c.index;
    EXPECT_EQ(TextId(c.kind), c.id);
  }
}

TEST_F(GaikouReplyRulesTest, NoTextWithoutBothLords) {
  Computer()->SetAttitude(0);
  // This shows that kind 1 has a text here, so the empty results further down come from the
  // missing lord and not from the kind.
  EXPECT_EQ(TextId(1), 15993);
  EXPECT_EQ(TextId(14), -1);
  EXPECT_EQ(TextId(-1), -1);
  recorder_.Clear();
  EXPECT_TRUE(GetProposalText(1, Computer(), nullptr, proposal_).empty());
  // A lord counts as valid through his name, so both parts are emptied to make him invalid while
  // the clan still points at him.
  Computer()->GetDaimyou()->SetFamilyName("");
  Computer()->GetDaimyou()->SetGivenName("");
  EXPECT_TRUE(GetProposalText(1, Computer(), Player(), proposal_).empty());
  // Both calls must give up before looking a message up, since the recorder was cleared ahead of
  // them.
  EXPECT_TRUE(recorder_.messages.empty());
}

TEST_F(GaikouReplyRulesTest, TheTermMonthsAreTheExplicitOnesOnlyForChoice3) {
  proposal_.amount = 3;
  proposal_.value = kUnlimitedAllianceMonths;
  EXPECT_EQ(GetProposalTermMonths(proposal_), 361);
  // The value still holds 361 here, so the 12 shows that it is ignored for a choice other than 3.
  proposal_.amount = 1;
  EXPECT_EQ(GetProposalTermMonths(proposal_), 12);
}

TEST_F(GaikouReplyRulesTest, ThePlayerCanAcceptAPostOnlyWhenHisCorpsPaysTheDonation) {
  fixtures::ParamOverride params;
  params.Set(ParamId::GAIKOU_H07ZV_CHOUTEI_KANI_MONEY, 1000);
  CTokusei post;
  std::snprintf(post.name, sizeof post.name, "Post");
  post.grade = 2;  // (2 + 1) x 1000
  // The gold amounts below are built around this cost, so the test stops if it is not 3000.
  ASSERT_EQ(GetPostCost(&post), 3000);
  CGundan* corps = world_.CorpsOf(Player());
  // In modes 0 and 1 the reply needs a corps, a post and gold of at least the cost: 3000 is just
  // enough and 2999 is not. What is left never goes negative, so 2999 leaves 0 and 4000 leaves
  // 1000. A missing post costs nothing and leaves 9000 untouched, yet it still cannot be accepted.
  // Mode 2 is accepted without corps, post or gold.
  const struct {
    std::int32_t mode, gold;
    bool hasCorps, hasPost, accept;
    std::int32_t after;
  } cases[] = {
      {0, 3000, true, true, true, 0},    {0, 2999, true, true, false, 0},
      {1, 4000, true, true, true, 1000}, {1, 2999, true, true, false, 0},
      {0, 9000, false, true, false, 0},  {1, 9000, true, false, false, 9000},
      {2, 0, false, false, true, 0},     {2, 10, true, true, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " gold " << c.gold);
    corps->SetStock(0, c.gold);
    // The corps still holds the row's gold, but a null payer counts as having none, so 9000 does
    // not help.
    const CGundan* payer = c.hasCorps ? corps : nullptr;
    const CTokusei* asked = c.hasPost ? &post : nullptr;
    EXPECT_EQ(CanAcceptCourtReply(c.mode, payer, asked), c.accept);
    if (c.mode != 2)
      EXPECT_EQ(GetGoldAfterDonation(GetCourtGold(payer), GetPostCost(asked)),
                c.hasCorps ? c.after : 0);
  }
}

TEST_F(GaikouReplyRulesTest, TheDefaultRepliesAreTheGenericQuestionsOfTheirKinds) {
  // A question's id is its base minus the kind, and the scripted 1 or 0 comes back as true or
  // false.
  recorder_.ScriptAnswer(kGaikouReplyQuestionBase - 1, 1);
  recorder_.ScriptAnswer(kGaikouReplyQuestionBase - 6, 0);
  recorder_.ScriptAnswer(kCourtReplyQuestionBase - 2, 1);
  proposal_.amount = 1;
  EXPECT_TRUE(recorder_.AskGaikouReply(1, Computer(), Player(), &proposal_));
  EXPECT_FALSE(recorder_.AskGaikouReply(6, Computer(), Player(), &proposal_));
  CTokusei title;
  std::snprintf(title.name, sizeof title.name, "Kanrei");
  EXPECT_TRUE(recorder_.AskCourtReply(2, Player(), Computer()->GetDaimyou(), &title));
  ASSERT_EQ(recorder_.questions.size(), 3u);
  EXPECT_EQ(recorder_.questions[0].args[0].record, Computer());
  EXPECT_EQ(recorder_.questions[0].args[1].record, Player());
  const auto& court = recorder_.questions[2];
  EXPECT_EQ(court.msgId, kCourtReplyQuestionBase - 2);
  ASSERT_EQ(court.args.size(), 3u);
  EXPECT_EQ(court.args[0].record, Player());
  EXPECT_EQ(court.args[1].record, Computer()->GetDaimyou());
  EXPECT_EQ(std::string(court.args[2].text), std::string(title.GetName()));
  // A question that finds no scripted answer is recorded as a failure, so an empty list proves
  // that the ids asked were the ones scripted.
  EXPECT_TRUE(recorder_.questionFailures.empty());
}

}  // namespace
