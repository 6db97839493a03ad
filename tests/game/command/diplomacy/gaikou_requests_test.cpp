// The reinforcement request and the truce mediation without their screens: what they hand
// the relation code, the clans the player may mediate between, and the friendship previews,
// which agree with what the relation code then writes.
#include "game/command/diplomacy/gaikou_requests.h"

#include "fixtures/world/doubles/gaikou_rules_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "fixtures/world/test_world.h"
#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/world/rules/clans/clan_small_rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Checks the request and mediation functions in a world of five clans, where clan 1 is the player
// and the others start at friendship 50 with him. Some tests read the calls recorded by the rules
// double; others take a preview, let the relation code write the change and compare the two. The
// candidate tests start from a war between clans 2 and 3 and then spoil one condition at a time.
// Wars have to be set in both directions, which War does.
constexpr std::int32_t kTeisenPrice = 15;

class GaikouRequestsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_.SetSeiryokuInPlay({&P(), &Clan(2), &Clan(3), &Clan(4), &Clan(5)});
    world_.StartGame(CGameDate().Set(1560, 4, 1, 0));
    for (std::int32_t id = 1; id <= 5; ++id) {
      // Clan n gets base 40 + n, so clan 3 owns base 43, which the strength test below fetches by
      // that number.
      CKyoten* base = world_.PlaceKyoten(40 + id, &Clan(id));
      Clan(id).GetDaimyou()->SetLocationKyoten(base);
      if (id != 1) SetFriendship(&Clan(id), &P(), 50);
    }
    P().SetPlayer(true);
    world_.GameState().SetPlayerGundan(world_.CorpsOf(&P()));
    // Every other clan owning a map object is a diplomacy target of the player.
    P().AddEffect(32, 1);
    // The price and the two floors are the numbers behind the expected values below: a mediation
    // costs 15 friendship, a request 20, an alliance holds friendship at 40 or more and vassalage
    // at 70 or more.
    params_.Set(ParamId::GAIKOU_H07_COMMAND_TEISEN, kTeisenPrice)
        .Set(ParamId::GAIKOU_H07_COMMAND_ENGUN, 20)
        .Set(ParamId::GAIKOU_H07_BASE_DOUMEI, 40)
        .Set(ParamId::GAIKOU_H07_BASE_JUUZOKU, 70);
  }

  CSeiryoku& P() { return world_.Seiryoku(1); }
  CSeiryoku& Clan(std::int32_t id) { return world_.Seiryoku(id); }
  static void War(CSeiryoku& a, CSeiryoku& b) {
    a.SetKousenMonths(&b, 3);
    b.SetKousenMonths(&a, 3);
  }
  GameList<CSeiryoku*> Candidates() {
    TeisenCandidates out;
    CollectTeisenCandidates(&P(), out);
    return out.candidates;
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::MessageIdPresentation ui_;
  fixtures::GaikouRulesDouble rules_;
};

TEST_F(GaikouRequestsTest, TheRequestHandsTheDestinationToTheReinforcementOutcome) {
  CKyoten* destination = world_.PlaceKyoten(60, &P());
  IssueDiplomacyRequest({&Clan(2), destination});
  // The numbers are clan ids: the player's clan 1 asks clan 2.
  EXPECT_EQ(rules_.calls, std::vector<std::string>{"reinforce 1 2"});
  EXPECT_EQ(rules_.reinforcementObject, destination);
  EXPECT_EQ(ui_.hudRefreshes, 1);
}

TEST_F(GaikouRequestsTest, TheMediationIsKindFiveWithTheSecondClanMediated) {
  ApplyTeisenMediation(&Clan(2), &Clan(3));
  EXPECT_EQ(rules_.calls, std::vector<std::string>{"mediated 1 2 3"});
  EXPECT_EQ(ui_.msgIds.front(), 18504);
  EXPECT_EQ(ui_.hudRefreshes, 1);
}

TEST_F(GaikouRequestsTest, ThePreviewStaysWithinTheTiesFloorAndAgreesWithTheRelationCode) {
  CSeiryoku& x = Clan(2);
  // Without a floor the second case would end at 60 - 30 = 30 and the third at 75 - 30 = 45; the
  // ties hold them at 40 and 70. The last case has a negative drop, a gain of 20, and is cut from
  // 120 to 100.
  const struct {
    const char* name;
    std::int32_t friendship;
    std::int32_t drop;
    bool alliance;
    bool vassal;
    std::int32_t after;
  } cases[] = {
      {"no tie reaches 0", 10, 30, false, false, 0},
      {"an alliance stops at its floor", 60, 30, true, false, 40},
      {"vassalage stops at its floor", 75, 30, false, true, 70},
      {"above the floor", 100, 20, false, true, 80},
      {"never above 100", 100, -20, false, false, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both ties are written in each case, also when absent, so that the floor of the case before
    // does not carry over.
    x.SetDoumeiMonths(&P(), c.alliance ? 6 : 0);
    x.SetSuzerain(c.vassal ? &P() : nullptr);
    SetFriendship(&x, &P(), c.friendship);
    const FriendshipPreview preview = PreviewFriendshipDrop(&x, &P(), c.drop);
    EXPECT_EQ(preview.now, c.friendship);
    EXPECT_EQ(preview.after, c.after);
    // The preview takes a drop and AddFriendship a change, hence the minus sign. The preview has
    // to be taken first, as this call alters the value it starts from.
    AddFriendship(&x, &P(), -c.drop);
    EXPECT_EQ(GetFriendship(&x, &P()), preview.after);
  }
  // Without a clan the preview gives 0 instead of reading a friendship.
  EXPECT_EQ(PreviewFriendshipDrop(nullptr, &P(), 10).after, 0);
}

TEST_F(GaikouRequestsTest, TheMediationPreviewIsWhatTheMediatedTruceLeaves) {
  War(Clan(2), Clan(3));
  // Clan 3 is the player's ally, so 45 - 15 = 30 is lifted to the floor of 40, while clan 2
  // without a tie falls to 50 - 15 = 35.
  Clan(3).SetDoumeiMonths(&P(), 12);
  SetFriendship(&Clan(3), &P(), 45);
  const FriendshipPreview first = PreviewTeisenMediation(&Clan(2));
  const FriendshipPreview second = PreviewTeisenMediation(&Clan(3));
  EXPECT_EQ(first.after, 50 - kTeisenPrice);
  EXPECT_EQ(second.after, 40) << "the alliance's floor";
  MediateTeisen(&P(), &Clan(2), &Clan(3));
  EXPECT_EQ(GetFriendship(&Clan(2), &P()), first.after);
  EXPECT_EQ(GetFriendship(&Clan(3), &P()), second.after);
  // Read after the truce is written, so the request's 20 come off the new value: 35 - 20 = 15.
  EXPECT_EQ(PreviewDiplomacyRequest(&Clan(2)).after, first.after - 20);
}

TEST_F(GaikouRequestsTest, OneWarringQualifiedPairMakesEachACandidateOnce) {
  War(Clan(2), Clan(3));
  // The expected order is that of the partners: clan 2 contributes its enemy 3, then clan 3
  // contributes its enemy 2. With three clans at war the same reading gives 3, 4 for clan 2, then
  // 2, 4 for clan 3, then 2, 3 for clan 4.
  EXPECT_EQ(Candidates(), (GameList<CSeiryoku*>{&Clan(3), &Clan(2)}));
  TeisenCandidates out;
  CollectTeisenCandidates(&P(), out);
  EXPECT_FALSE(CheckTeisenPossible(out).IsRefused());
  // A clan at war with both is listed once per partner.
  War(Clan(4), Clan(2));
  War(Clan(4), Clan(3));
  EXPECT_EQ(Candidates(),
            (GameList<CSeiryoku*>{&Clan(3), &Clan(4), &Clan(2), &Clan(4), &Clan(2), &Clan(3)}));
}

TEST_F(GaikouRequestsTest, AClanFailingOneConditionIsNoCandidate) {
  // There is a single warring pair, so spoiling clan 3 also leaves clan 2 without a partner and
  // the whole list becomes empty.
  War(Clan(2), Clan(3));
  CSeiryoku& x = Clan(3);
  const struct {
    const char* name;
    std::function<void()> spoil;
  } cases[] = {
      {"a truce with its enemy", [&] { x.SetTeisenMonths(&Clan(2), 2); }},
      {"at war with the player", [&] { x.SetKousenMonths(&P(), 1); }},
      {"friendship below the price", [&] { SetFriendship(&x, &P(), kTeisenPrice - 1); }},
      {"severed", [&] { x.SetAttitude(static_cast<std::int32_t>(GaikouStance::Danzetsu)); }},
      {"a suzerain", [&] { x.SetSuzerain(&Clan(5)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.spoil();
    EXPECT_TRUE(Candidates().empty());
    TeisenCandidates out;
    CollectTeisenCandidates(&P(), out);
    EXPECT_EQ(CheckTeisenPossible(out).msgId, 16317);
    // Undo.
    x.SetTeisenMonths(&Clan(2), 0);
    x.SetKousenMonths(&P(), 0);
    SetFriendship(&x, &P(), 50);
    x.SetAttitude(0);
    x.SetSuzerain(nullptr);
    // Confirms that the undo restored the pair. A fatal check stops the loop here, so a leftover
    // condition cannot make the next case pass by accident.
    ASSERT_EQ(Candidates().size(), 2u);
  }
}

TEST_F(GaikouRequestsTest, AStrongerClanIsNoCandidateAndAVassalPlayerMayNotMediate) {
  War(Clan(2), Clan(3));
  params_.Set(ParamId::GAIKOU_H07_KOKURYOKU_HONJOU, 10);
  CGundan* corps = world_.CorpsOf(&Clan(3));
  // Clan 3 alone is given a corps with a member base in this test, which puts it above the player
  // in strength and takes the pair off the list.
  corps->AddMemberBase(world_.World().GetKyoten(43));
  Clan(3).AddGundan(corps, false);
  EXPECT_TRUE(Candidates().empty());
  P().SetSuzerain(&Clan(5));
  TeisenCandidates out;
  CollectTeisenCandidates(&P(), out);
  // The candidate list was already empty, which by itself gives 16317. Getting 16316 shows that
  // the player's own vassalage is reported first.
  EXPECT_EQ(CheckTeisenPossible(out).msgId, 16316);
}

}  // namespace
