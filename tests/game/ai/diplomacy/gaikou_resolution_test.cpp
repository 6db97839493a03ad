// Proposal resolution on scripted worlds: the three routes, the player's answer through the
// presentation seam's question script, the effects through the rules double, and the
// immediate outcomes.
#include "game/ai/diplomacy/gaikou_resolution.h"

#include "fixtures/world/doubles/gaikou_rules_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/save/system_config.h"
#include "game/world/clans/gaikou_proposal.h"
#include "game/world/clans/rengou.h"
#include "game/world/coalitions/rengou_membership.h"
#include "game/world/corps/gundan.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "lib/owinsys/system/random.h"
#include "tests/game/ai/diplomacy/diplomacy_clans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The headless presentation is one shared object that outlives a test, so it is emptied before and
// its script and failures again after. A leftover answer could otherwise satisfy a question in a
// later test.
class GaikouResolutionTest : public ::testing::Test {
 protected:
  // The player's clan 0 and computer clans 1..4, each with a base and its lord at it.
  GaikouResolutionTest() {
    clans_ = diplomacy_test::PlaceDiplomacyClans(world_, CGameDate().Set(1560, 4, 10, 8));
    proposal_.Clear();
    Headless().Clear();
    Headless().questionScript.clear();
    Headless().questions.clear();
    Headless().questionFailures.clear();
  }
  ~GaikouResolutionTest() override {
    Headless().questionScript.clear();
    Headless().questionFailures.clear();
  }

  CSeiryoku& Clan(std::int32_t id) { return *clans_[static_cast<std::size_t>(id)]; }
  CRecordingPresentation& Headless() { return GetHeadlessPresentation(); }
  // This searches all messages recorded since the last Clear, so it finds notices and speeches as
  // well as questions.
  bool Asked(std::int32_t msgId) {
    return std::any_of(Headless().messages.begin(), Headless().messages.end(),
                       [msgId](const auto& m) { return m.msgId == msgId; });
  }
  // Records a proposal of this kind as pending on the receiver's side towards the proposer, with a
  // day count of 0. Resolving it should set the kind back to -1.
  void Pending(CSeiryoku& r, CSeiryoku& p, std::int32_t kind) {
    SetNegotiationKind(&r, &p, kind);
    SetNegotiationDays(&r, &p, 0);
  }
  // Proposal kinds and dialog kinds are numbered differently, so the kind must be converted before
  // it is taken from the base. An alliance is kind 0 when it is resolved here but kind 1 in the
  // reply dialogs.
  std::int32_t ReplyQuestion(std::int32_t kind) {
    return kGaikouReplyQuestionBase - GetGaikouReplyDialogKind(kind);
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::GaikouRulesDouble rules_;
  std::vector<CSeiryoku*> clans_;
  CGaikouProposal proposal_;
};

TEST_F(GaikouResolutionTest, RouteBAllianceRunsByTermClassAndClearsTheNegotiation) {
  const struct { std::int32_t termClass, months; } cases[] = {{0, 6}, {1, 12}, {2, 24}};
  for (const auto& c : cases) {
    // The clans are reused for each term class, so the last row's alliance is removed on both
    // sides and the months found afterwards come from this row's run.
    Clan(1).SetDoumeiMonths(&Clan(2), 0);
    Clan(2).SetDoumeiMonths(&Clan(1), 0);
    Pending(Clan(1), Clan(2), 0);
    SetNegotiationTerm(&Clan(1), &Clan(2), c.termClass);
    proposal_.amount = c.termClass;
    ResolveGaikouProposal(&Clan(1), &Clan(2), 0, &proposal_, false, false);
    EXPECT_EQ(Clan(1).GetDoumeiMonths(&Clan(2)), c.months);
    EXPECT_EQ(Clan(2).GetDoumeiMonths(&Clan(1)), c.months);
    EXPECT_EQ(GetNegotiationKind(&Clan(1), &Clan(2)), -1);
    EXPECT_EQ(GetNegotiationTerm(&Clan(1), &Clan(2)), -1);
  }
  // Neither clan is the player's, so the proposals were decided without asking.
  EXPECT_TRUE(Headless().questions.empty());
}

TEST_F(GaikouResolutionTest, TermClass3With361MonthsUsesTheSpecialPairAndNoSpeech) {
  proposal_.amount = 3;
  proposal_.value = 361;
  ResolveGaikouProposal(&Clan(1), &Clan(0), 0, &proposal_, false, false);
  EXPECT_TRUE(Asked(18294));
  EXPECT_TRUE(Asked(18293));
  EXPECT_FALSE(Asked(18174));
  // These eight ids are the speeches by attitude, 16170 plus the attitude, so attitude 5 gives
  // 16175 below. The loop rules out a speech of any attitude from 0 to 7.
  for (std::int32_t id = 16170; id <= 16177; ++id) EXPECT_FALSE(Asked(id)) << id;
  EXPECT_EQ(Clan(1).GetDoumeiMonths(&Clan(0)), 361);

  Headless().Clear();
  // One month less, still with term class 3, brings back the ordinary messages and the speech, so
  // the special pair depends on the months and not on the class alone. Clan 2 is used because clan
  // 1 is already allied.
  proposal_.value = 360;
  Clan(2).SetAttitude(5);
  ResolveGaikouProposal(&Clan(2), &Clan(0), 0, &proposal_, false, false);
  EXPECT_TRUE(Asked(18174));
  EXPECT_TRUE(Asked(18172));
  EXPECT_FALSE(Asked(18294));
  EXPECT_TRUE(Asked(16175));  // the speech of attitude 5
}

TEST_F(GaikouResolutionTest, ThePlayerRefusingBlocksTheProposerAndAppliesNothing) {
  params_.Set(ParamId::GAIKOU_H07_USER_KAIKIN, 180);
  // The hostility reasons 0 (the player is the proposer's suzerain), 2 (marriage tie) and 3
  // (alliance) record the refusal; a hostile proposer does not.
  struct Case {
    const char* name;
    // A plain function pointer holds only lambdas without captures, so the world is passed in for
    // the case that needs its officers.
    void (*tie)(CSeiryoku& player, CSeiryoku& proposer, fixtures::TestWorld& w);
    bool slot;
  };
  const Case cases[] = {
      {"suzerain", [](CSeiryoku& pl, CSeiryoku& pr, auto&) { pr.SetSuzerain(&pl); }, true},
      {"marriage",
       [](CSeiryoku& pl, CSeiryoku& pr, fixtures::TestWorld& w) {
         pl.GetRelation(pr.GetIndex())->engumiBushou = &w.Bushou(60);
         pr.GetRelation(pl.GetIndex())->engumiBushou = &w.Bushou(61);
       },
       true},
      {"alliance", [](CSeiryoku& pl, CSeiryoku& pr, auto&) { pl.SetDoumeiMonths(&pr, 12); }, true},
      {"hostile", [](CSeiryoku&, CSeiryoku&, auto&) {}, false},
  };
  // Each case takes the next computer clan, so the ties, block and pair slot of one case cannot
  // affect another. The four cases use up clans 1 to 4.
  std::int32_t proposer = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSeiryoku& p = Clan(proposer);
    c.tie(Clan(0), p, world_);
    Pending(Clan(0), p, 1);
    // Kind 1 is a marriage, so a couple is supplied that an acceptance would wed. The null spouse
    // checked below then means that the refusal applied nothing.
    proposal_.bride = &world_.Bushou(70);
    proposal_.groom = &world_.Bushou(71);
    rules_.calls.clear();
    Headless().Clear();
    // Two questions come in turn: the player first agrees to receive the envoy, then turns the
    // proposal down in the reply dialog.
    Headless().ScriptAnswer(16042, 1);
    Headless().ScriptAnswer(ReplyQuestion(1), 0);
    ResolveGaikouProposal(&Clan(0), &p, 1, &proposal_, false, false);
    EXPECT_TRUE(Headless().questionFailures.empty());
    EXPECT_TRUE(Asked(18074));
    // The whole list is compared, so an effect applied besides the block would fail the test too.
    EXPECT_EQ(rules_.calls, std::vector<std::string>{"block " + std::to_string(proposer)});
    CGameDate until;
    // The parameter counts days while AddHoursTo takes hours, hence 180 * 24 from the current
    // date.
    world_.GameState().GetCurrentDate().AddHoursTo(until, 180 * 24);
    EXPECT_EQ(p.GetDate(1).ToHours(), until.ToHours());
    EXPECT_EQ(HasClanPairSlot(&Clan(0), &p, kClanPairPlayerRefused), c.slot);
    EXPECT_EQ(world_.Bushou(70).spouse, nullptr);
    // The refused proposal is no longer pending.
    EXPECT_EQ(GetNegotiationKind(&Clan(0), &p), -1);
    ++proposer;
  }
}

TEST_F(GaikouResolutionTest, AnEnvoyNotReceivedIsARefusalWithoutTheDialog) {
  Pending(Clan(0), Clan(1), 0);
  proposal_.amount = 1;
  Headless().ScriptAnswer(16042, 0);
  ResolveGaikouProposal(&Clan(0), &Clan(1), 0, &proposal_, false, false);
  EXPECT_TRUE(Headless().questionFailures.empty());
  // Only the question about receiving the envoy was asked. The reply dialog has no scripted
  // answer, so opening it would also have shown up as a failure.
  ASSERT_EQ(Headless().questions.size(), 1u);
  EXPECT_TRUE(Asked(18074));
  EXPECT_EQ(Clan(0).GetDoumeiMonths(&Clan(1)), 0);
}

TEST_F(GaikouResolutionTest, AQuietProposalToThePlayerIsAcceptedWithoutAnnouncementOrAchievement) {
  CAchievementRecord& record = CSystemConfig::GetInstance().GetAchievements();
  // The achievements belong to a singleton shared by the tests, so the record is reset at both
  // ends.
  record.Reset();
  proposal_.amount = 1;
  Clan(1).GetRelation(0)->friendship = 10;
  // The fifth argument makes the proposal quiet: the player is not asked and the envoy's 16042 is
  // left out, but the alliance is still made and 18174 still recorded.
  ResolveGaikouProposal(&Clan(0), &Clan(1), 0, &proposal_, true, false);
  EXPECT_TRUE(Headless().questions.empty());
  EXPECT_TRUE(Headless().questionFailures.empty());
  EXPECT_FALSE(Asked(16042));
  EXPECT_TRUE(Asked(18174));
  EXPECT_EQ(Clan(0).GetDoumeiMonths(&Clan(1)), 12);
  EXPECT_EQ(Clan(1).GetRelation(0)->friendship,
            std::max(10 + GetParam(ParamId::GAIKOU_H07_DOUMEI_SHOUDAKU1),
                     GetParam(ParamId::GAIKOU_H07_BASE_DOUMEI)));
  EXPECT_FALSE(record.IsUnlocked(3));
  record.Reset();
}

TEST_F(GaikouResolutionTest, AcceptedGainsCountOnTheDiplomacyCounter) {
  CAchievementRecord& record = CSystemConfig::GetInstance().GetAchievements();
  record.Reset();
  params_.Set(ParamId::GAIKOU_H07_DOUMEI_SHOUDAKU1, 15);
  proposal_.amount = 1;
  ResolveGaikouProposal(&Clan(0), &Clan(1), 0, &proposal_, true, false);
  EXPECT_EQ(record.GetTotalB(), 15);
  // The counter stops at 100000.
  record.AddTotalB(kDiplomacyCounterMax - 15 - 10);
  // The counter stands at 15 + (100000 - 15 - 10) = 99990, so another gain of 15 would reach
  // 100005 and is cut to the maximum. A clan not yet allied is used for each further acceptance.
  ResolveGaikouProposal(&Clan(0), &Clan(2), 0, &proposal_, true, false);
  EXPECT_EQ(record.GetTotalB(), kDiplomacyCounterMax);
  // From 100000 this would end at -5, which shows the lower bound at work.
  AddDiplomacyCounter(-kDiplomacyCounterMax - 5);
  EXPECT_EQ(record.GetTotalB(), 0) << "and never falls below 0";
  // Nothing while records may not be updated.
  world_.GameState().SetRecordBlocked(true);
  ResolveGaikouProposal(&Clan(0), &Clan(3), 0, &proposal_, true, false);
  EXPECT_EQ(record.GetTotalB(), 0);
  world_.GameState().SetRecordBlocked(false);
  record.Reset();
}

TEST_F(GaikouResolutionTest, AVassalPlayerRefusingAnInvitationBreaksItsTie) {
  CRengou* coalition = world_.Record<CRengou>(0);
  // Clan 1 leads the coalition and is also the player's suzerain, so turning down its invitation
  // is what costs the player the vassal tie.
  world_.MakeRengouValid(coalition, &Clan(1));
  Clan(1).SetRengou(coalition);
  Clan(0).SetSuzerain(&Clan(1));
  Pending(Clan(0), Clan(1), 7);
  proposal_.coalitionIndex = 0;
  Headless().ScriptAnswer(16042, 1);
  Headless().ScriptAnswer(ReplyQuestion(7), 0);
  ResolveGaikouProposal(&Clan(0), &Clan(1), 7, &proposal_, false, false);
  EXPECT_TRUE(Headless().questionFailures.empty());
  EXPECT_EQ(Clan(0).GetSuzerain(), nullptr);
  EXPECT_TRUE(Asked(18190));
  EXPECT_TRUE(Asked(18184));
  EXPECT_EQ(Clan(0).GetRengou(), nullptr);
}

TEST_F(GaikouResolutionTest, AnUnscriptedQuestionFailsTheScript) {
  proposal_.amount = 0;
  // The player is asked because the proposal is not quiet, and no answer is scripted. The recorded
  // failure is what lets the other tests trust an empty failure list.
  ResolveGaikouProposal(&Clan(0), &Clan(1), 0, &proposal_, false, false);
  EXPECT_FALSE(Headless().questionFailures.empty());
  Headless().questionFailures.clear();
}

TEST_F(GaikouResolutionTest, RouteABreakOffNamesTheTieAndBreaksIt) {
  // The alliance is written on both sides, since each clan keeps its own count of months.
  Clan(1).SetDoumeiMonths(&Clan(0), 6);
  Clan(0).SetDoumeiMonths(&Clan(1), 6);
  ResolveGaikouProposal(&Clan(1), &Clan(0), 3, &proposal_, true, false);
  EXPECT_TRUE(Asked(18188));
  EXPECT_TRUE(Asked(18182));
  EXPECT_EQ(Clan(1).GetDoumeiMonths(&Clan(0)), 0);
  EXPECT_TRUE(Headless().messageBoxes.empty());  // quiet: no envoy, no speech
}

TEST_F(GaikouResolutionTest, AFoundingIsAnsweredPlainlyByAWeakLordHalfTheTime) {
  CBushou* lord = Clan(1).GetDaimyou();
  // Grade 1 with all four abilities at 69 is the highest that still counts as weak. The cases then
  // lift either the grade to 2 or one ability to 70, and either alone is enough to end it.
  lord->SetFlagField19(1);
  lord->SetTousotsu(69);
  lord->SetSeiji(69);
  lord->SetBuyuu(69);
  lord->SetChiryaku(69);
  proposal_.thirdClan = &Clan(3);
  // Find a random state whose next draw is below 50 and one whose draw is not.
  std::uint32_t plainState = 0;
  std::uint32_t usualState = 0;
  bool foundPlain = false;
  bool foundUsual = false;
  // The states are searched for instead of written down, so the test does not rely on which
  // numbers the generator gives for a seed. A later seed may replace one already found, which does
  // no harm as it falls on the same side of 50.
  for (std::uint32_t seed = 1; seed < 200 && !(foundPlain && foundUsual); ++seed) {
    SetRandomState(seed);
    const bool plain = RandomNext() % 100 < 50;
    (plain ? plainState : usualState) = seed;
    (plain ? foundPlain : foundUsual) = true;
  }
  // If either kind of draw were missing, its state would still be 0 and the cases below would
  // prove nothing.
  ASSERT_TRUE(foundPlain && foundUsual);
  struct Case {
    const char* name;
    std::uint32_t state;
    std::int32_t grade, ability;
    bool plain;
  };
  const Case cases[] = {
      {"weak lord, draw below 50", plainState, 1, 69, true},
      {"weak lord, draw of 50 or more", usualState, 1, 69, false},
      {"grade 2", plainState, 2, 69, false},
      {"an ability of 70", plainState, 1, 70, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each founding starts afresh: the last one's coalition is gone, and the attitude that
    // joining it recomputed is back at 0.
    DissolveRengou(0);
    DissolveRengou(1);
    Clan(1).SetAttitude(0);
    Headless().Clear();
    lord->SetFlagField19(c.grade);
    lord->SetBuyuu(c.ability);
    // This is set last, so that the first draw made while resolving is the one examined in the
    // search. The search itself has moved the generator on.
    SetRandomState(c.state);
    ResolveGaikouProposal(&Clan(1), &Clan(0), 5, &proposal_, false, false);
    EXPECT_EQ(Asked(16411), c.plain);
    EXPECT_EQ(Asked(16256), !c.plain) << "the usual speech of attitude 0";
    EXPECT_TRUE(Asked(18449));
    // The condition repeats the rule for a lord who is not weak. An unchanged state proves that
    // the draw is skipped for him, which matters because an extra draw would shift the random
    // numbers that follow.
    if (c.grade > 1 || c.ability >= 70) {
      EXPECT_EQ(GetRandomState(), c.state) << "no draw when the lord is not weak";
    }
  }
}

TEST_F(GaikouResolutionTest, AnInvitationSpeaksByTheStageOfCoalition0) {
  proposal_.thirdClan = &Clan(3);
  Clan(1).SetAttitude(2);
  CGameState& state = world_.GameState();
  // No coalition yet: not quiet; the speech names the provisional coalition the player
  // would lead against clan 3; no calling message.
  state.GetCoalitionRecord(0).state = -1;
  // The player's clan is the second argument, so computer clan 1 decides and no reply has to be
  // scripted.
  ResolveGaikouProposal(&Clan(1), &Clan(0), 6, &proposal_, false, false);
  EXPECT_TRUE(Asked(16202)) << "the envoy";
  EXPECT_TRUE(Asked(16266)) << "the speech of attitude 2";
  EXPECT_TRUE(Asked(18449)) << "not both slots taken";
  EXPECT_FALSE(Asked(16362));
  const auto speech = std::find_if(Headless().messages.begin(), Headless().messages.end(),
                                   [](const auto& m) { return m.msgId == 16266; });
  // The search returns the end when the speech is absent, so this must stop the test before its
  // arguments are read.
  ASSERT_NE(speech, Headless().messages.end());
  ASSERT_EQ(speech->args.size(), 4u);  // the fourth names the coalition
  EXPECT_EQ(speech->args[1].record, Clan(0).GetDaimyou()) << "the player leads";
  EXPECT_EQ(speech->args[2].record, Clan(3).GetDaimyou());

  // Both coalitions stand; outside the calling stage the invitation goes quietly.
  CRengou* anti = world_.Record<CRengou>(0);
  // The second coalition is led by clan 3, the very target of the first, and fills the other slot.
  // That is why 18452 is expected below instead of the 18449 seen with a slot free.
  CRengou* pro = world_.Record<CRengou>(1);
  struct Case {
    const char* name;
    std::int32_t stage;
    bool period;
    bool speaks, calls;
  };
  // Stage 2 alone brings the envoy and the speech, while the calling message 16362 also needs the
  // period. Stage 1 stays quiet even inside the period.
  const Case cases[] = {
      {"stage 1", 1, true, false, false},
      {"stage 2 in the period", 2, true, true, true},
      {"stage 2 before the period", 2, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both coalitions are set up again for each row, because the invitation resolved in the row
    // before may have changed them.
    anti->SetName("First Coalition");
    world_.MakeRengouValid(anti, &Clan(4));
    anti->SetTarget(&Clan(3));
    world_.MakeRengouValid(pro, &Clan(3));
    state.GetCoalitionRecord(0).state = c.stage;
    // The rules double answers whether the period is running, so it can be switched without moving
    // the date.
    rules_.coalitionPeriod = c.period;
    Clan(1).SetAttitude(2);  // as before the last invitation recomputed it
    Headless().Clear();
    ResolveGaikouProposal(&Clan(1), &Clan(0), 6, &proposal_, false, false);
    EXPECT_EQ(Asked(16202), c.speaks);
    EXPECT_EQ(Asked(16266), c.speaks);
    EXPECT_EQ(Asked(16362), c.calls);
    EXPECT_TRUE(Asked(18452)) << "the notice comes also when quiet";
    EXPECT_FALSE(Asked(18448)) << "both slots taken";
    if (c.calls) {
      ASSERT_FALSE(Headless().messageBoxes.empty());
      EXPECT_EQ(Headless().messageBoxes.back().bushou, Clan(1).GetDaimyou());
      EXPECT_TRUE(Headless().messageBoxes.back().hasPoint) << "at his map position";
    }
  }
}

TEST_F(GaikouResolutionTest, KindsOutsideTheTableDoNothing) {
  Pending(Clan(1), Clan(2), 4);
  ResolveGaikouProposal(&Clan(1), &Clan(2), 10, &proposal_, false, false);
  // Kind 10 leaves before the pending negotiation is cleared: it keeps its 4, where a resolved
  // proposal would have left -1.
  EXPECT_EQ(GetNegotiationKind(&Clan(1), &Clan(2)), 4);
  EXPECT_TRUE(rules_.calls.empty());
}

TEST_F(GaikouResolutionTest, ImmediateOutcomes) {
  proposal_.mediator = &Clan(3);
  // Outcomes are applied directly here, with no pending negotiation and no question to the player.
  ApplyGaikouOutcome(&Clan(0), &Clan(1), 3, &proposal_);
  EXPECT_TRUE(Asked(18283));
  EXPECT_TRUE(Asked(18282));
  EXPECT_EQ(Clan(0).GetTeisenMonths(&Clan(1)), 6);
  // The mediator is still set in the proposal, but only the ceasefire passes it on: its entry ends
  // in 3, while the peace entry names just the two clans.
  ApplyGaikouOutcome(&Clan(1), &Clan(2), 4, &proposal_);
  ApplyGaikouOutcome(&Clan(1), &Clan(0), 0, &proposal_);
  EXPECT_TRUE(Asked(18059));
  // The list is compared in order, so it also shows that each outcome made exactly one call to the
  // rules.
  EXPECT_EQ(rules_.calls,
            (std::vector<std::string>{"ceasefire 0 1 3", "peace 1 2", "reinforce 1 0"}));
}

}  // namespace
