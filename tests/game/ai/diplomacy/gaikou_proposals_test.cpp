// The diplomatic availability tests and their tables on a small world: the player's clan 0
// and computer clans 1..4, each with a base and its lord at it.
#include "game/ai/diplomacy/gaikou_proposals.h"

#include "fixtures/world/doubles/gaikou_rules_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/gaikou_resolution.h"
#include "game/world/clans/rengou.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/quest/quest_world_services.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "tests/game/ai/diplomacy/diplomacy_clans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Public: the case tables' functions reach the fixture through a reference.
class GaikouProposalsTest : public ::testing::Test {
 public:
  // PlaceDiplomacyClans() does the whole setup; the vector it returns is in id order, so position
  // and clan id agree for 0 to 4, which Clan() relies on.
  GaikouProposalsTest() {
    clans_ = diplomacy_test::PlaceDiplomacyClans(world_, CGameDate().Set(1560, 4, 10, 8));
  }

  CSeiryoku& Clan(std::int32_t id) { return *clans_[static_cast<std::size_t>(id)]; }
  // Each clan keeps its own side of a tie, so both relations are written; Marry(1, 2) names
  // officers 61 and 72. Neither the officers' spouses nor their lineages are touched.
  void Marry(CSeiryoku& a, CSeiryoku& b) {
    a.GetRelation(b.GetIndex())->engumiBushou = &world_.Bushou(60 + a.GetIndex());
    b.GetRelation(a.GetIndex())->engumiBushou = &world_.Bushou(70 + b.GetIndex());
  }
  void Ally(CSeiryoku& a, CSeiryoku& b) {
    a.SetDoumeiMonths(&b, 12);
    b.SetDoumeiMonths(&a, 12);
  }
  // Officer id becomes a serving man of the clan, kin of its lord (who is married, so the
  // officer is the clan's only groom).
  CBushou& Groom(std::int32_t id, CSeiryoku& clan) {
    // Kinship comes from the shared lineage, 501 for clan 1, and the lord's spouse, officer 901
    // there, takes him out of the candidates. The clan must own the base of its own id. Calling
    // this for two officers of a clan gives it two grooms.
    CBushou& o = world_.Bushou(id);
    o.SetStatus(BushouStatus::General);
    o.SetFemale(0);
    CKyoten* base = world_.World().GetKyoten(clan.GetIndex());
    o.SetGundan(base->GetGundan());
    base->AddResident(0, &o);
    o.SetLineage(static_cast<std::int16_t>(500 + clan.GetIndex()));
    clan.GetDaimyou()->SetLineage(static_cast<std::int16_t>(500 + clan.GetIndex()));
    clan.GetDaimyou()->SetSpouse(&world_.Bushou(900 + clan.GetIndex()));
    return o;
  }
  CBushou& Bride(std::int32_t id, CSeiryoku& clan) {
    // The woman is put on the clan's list but in no corps; a test whose negotiation records must
    // find her clan sets the corps itself.
    CBushou& o = world_.Bushou(id);
    o.SetStatus(BushouStatus::Hime);
    o.SetFemale(1);
    clan.AddHime(&o);
    return o;
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  // Stands behind the proposals and keeps each call as text, such as "alliance 1 2 12", so tests
  // can check what was started.
  fixtures::GaikouRulesDouble rules_;
  std::vector<CSeiryoku*> clans_;
};

TEST_F(GaikouProposalsTest, TheAvailabilityTestsGiveTheirReasonCodes) {
  params_.Set(ParamId::GAIKOU_H07_COMMAND_DOUMEI0, 40);
  struct Case {
    const char* name;
    std::function<void(GaikouProposalsTest&)> arrange;
    std::function<std::int32_t(GaikouProposalsTest&)> test;
    // 0 means that the proposal may be made; another value is the reason it may not.
    std::int32_t expected;
  };
  auto alliance = [](std::int32_t a, std::int32_t b) {
    // Captured by value: the returned lambda runs long after a and b are gone.
    return [a, b](GaikouProposalsTest& t) {
      return CanProposeAlliance(&t.Clan(a), &t.Clan(b), false, false);
    };
  };
  auto marriage = [](GaikouProposalsTest& t) {
    return CanProposeMarriage(&t.Clan(1), &t.Clan(2), nullptr, nullptr, false);
  };
  auto breakOff = [](GaikouProposalsTest& t) { return CanProposeBreakOff(&t.Clan(1), &t.Clan(2)); };
  auto none = [](GaikouProposalsTest&) {};
  // A groom of clan 1 and a bride of clan 2, the groom named by a pending negotiation of
  // `days` days in clan 3's record for clan 1.
  auto marriageWithBusyGroom = [](std::int32_t days) {
    // The man is a valid groom in either use; only the days decide, 1 keeping him bound (code 5)
    // and 0 leaving him free (code 0).
    return [days](GaikouProposalsTest& t) {
      CBushou& groom = t.Groom(100, t.Clan(1));
      t.Bride(101, t.Clan(2));
      SetNegotiationKind(&t.Clan(3), &t.Clan(1), 1);
      SetNegotiationPartnerBushou(&t.Clan(3), &t.Clan(1), &groom);
      SetNegotiationDays(&t.Clan(3), &t.Clan(1), days);
    };
  };
  const Case cases[] = {
      {"alliance of an invalid clan", none,
       [](GaikouProposalsTest& t) { return CanProposeAlliance(&t.Clan(1), nullptr, false, false); },
       2},
      {"allied and married: allied first",
       [](GaikouProposalsTest& t) {
         // Both grounds are present so that the entry settles their order: 3 for the alliance is
         // reported before 4 for the marriage.
         t.Ally(t.Clan(1), t.Clan(2));
         t.Marry(t.Clan(1), t.Clan(2));
       },
       alliance(1, 2), 3},
      {"married", [](GaikouProposalsTest& t) { t.Marry(t.Clan(1), t.Clan(2)); }, alliance(1, 2), 4},
      {"receiver has a suzerain", [](GaikouProposalsTest& t) { t.Clan(2).SetSuzerain(&t.Clan(3)); },
       alliance(1, 2), 5},
      {"proposer has a suzerain", [](GaikouProposalsTest& t) { t.Clan(1).SetSuzerain(&t.Clan(3)); },
       alliance(1, 2), 7},
      {"computer proposer still changing its attitude",
       [](GaikouProposalsTest& t) { t.Clan(1).SetShiseiIkouMonths(&t.Clan(2), 2); }, alliance(1, 2),
       8},
      {"player below the alliance friendship",
       [](GaikouProposalsTest& t) { SetFriendship(&t.Clan(2), &t.Clan(0), 39); }, alliance(0, 2),
       6},
      {"player at the alliance friendship",
       [](GaikouProposalsTest& t) { SetFriendship(&t.Clan(2), &t.Clan(0), 40); }, alliance(0, 2),
       0},
      {"computer clans with a pending pair slot",
       [](GaikouProposalsTest& t) {
         // Filed as clans 2 and 1 while the test asks for 1 and 2, so the slot has to be found in
         // either order.
         AddClanPairSlot(t.world_.GameState().GetCurrentDate(), &t.Clan(2), &t.Clan(1), 0);
       },
       alliance(1, 2), 1},
      {"every groom named by a pending negotiation", marriageWithBusyGroom(1), marriage, 5},
      {"a negotiation left with 0 days binds nobody", marriageWithBusyGroom(0), marriage, 0},
      {"marriage of married clans", [](GaikouProposalsTest& t) { t.Marry(t.Clan(1), t.Clan(2)); },
       marriage, 3},
      {"break-off with nothing to break", none, breakOff, 2},
      {"break-off within one coalition",
       [](GaikouProposalsTest& t) {
         // The alliance is needed: without something to break the answer would be 2. The same
         // alliance outside a coalition gives 0 in the next entry.
         CRengou* r = t.world_.World().GetRengou(0);
         t.world_.MakeRengouValid(r, &t.Clan(1));
         t.Clan(1).SetRengou(r);
         t.Clan(2).SetRengou(r);
         t.Ally(t.Clan(1), t.Clan(2));
       },
       breakOff, 3},
      {"break-off of an alliance without army contact",
       [](GaikouProposalsTest& t) { t.Ally(t.Clan(1), t.Clan(2)); }, breakOff, 0},
      {"subordination by a vassal",
       [](GaikouProposalsTest& t) { t.Clan(1).SetSuzerain(&t.Clan(3)); },
       [](GaikouProposalsTest& t) { return CanProposeSubordination(&t.Clan(1), &t.Clan(2)); }, 6},
      {"submission to an invalid clan", none,
       [](GaikouProposalsTest& t) { return CanProposeSubmission(&t.Clan(1), nullptr); }, 8},
  };
  // All cases share one world, so each is undone before the next. Friendship and added officers
  // are not undone; an entry that depends on them has to set them itself.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GaikouProposalsTest& self = *this;
    c.arrange(self);
    EXPECT_EQ(c.test(self), c.expected);
    // Undo what the case arranged.
    for (CSeiryoku* a : clans_) {
      a->SetSuzerain(nullptr);
      a->SetRengou(nullptr);
      for (CSeiryoku* b : clans_) {
        if (a == b) continue;
        a->SetDoumeiMonths(b, 0);
        a->SetShiseiIkouMonths(b, 0);
        a->GetRelation(b->GetIndex())->engumiBushou = nullptr;
        ClearNegotiation(a, b);
      }
    }
    // The pair slots belong to the game state and not to a clan, so the loop above does not reach
    // them.
    for (std::int32_t i = 0; i < CGameState::kClanPairSlots; ++i)
      world_.GameState().ResetClanPairSlot(i);
  }
}

TEST_F(GaikouProposalsTest, TheTablesTakeTheTermModuloThreeAndAnswerZeroOutside) {
  params_.Set(ParamId::GAIKOU_H07_DOUMEI_SHOUDAKU1, 55)
      .Set(ParamId::GAIKOU_H07_COMMAND_DOUMEI1, 33);
  EXPECT_EQ(GetAllianceTermMonths(0), 6);
  // 4 % 3 = 1, so term 4 is term 1: 12 months here and, below, the price set as DOUMEI1.
  EXPECT_EQ(GetAllianceTermMonths(4), 12);
  EXPECT_EQ(GetAllianceTermMonths(2), 24);
  EXPECT_EQ(GetAllianceCost(4), 33);
  EXPECT_EQ(GetAcceptThreshold(1, 1), 55);
  EXPECT_EQ(GetAcceptThreshold(1, 3), 0);
  EXPECT_EQ(GetAcceptThreshold(4, 0), 0);
  EXPECT_EQ(GetAcceptThreshold(13, 0), 0);
  const std::int32_t replies[] = {1, 2, 7, 6, 8, 9, 10, 11, 12, 13};
  for (std::int32_t kind = 0; kind < 10; ++kind) EXPECT_EQ(GetReplyKind(kind), replies[kind]);
  // Outside 0 to 9 the answer is the same as for kind 0.
  EXPECT_EQ(GetReplyKind(10), 1);
  EXPECT_EQ(GetReplyKind(-1), 1);
}

TEST_F(GaikouProposalsTest, NegotiationOfficersAreThoseOfTheClanInRecordsWithDaysLeft) {
  CBushou& own = Groom(100, Clan(1));
  CBushou& other = Groom(102, Clan(2));
  // Clan 3's record about clan 1 names an officer of each of clans 1 and 2. The clan an officer
  // serves decides, not the role he has in the record, so only officer 100 is listed for clan 1.
  SetNegotiationDays(&Clan(3), &Clan(1), 2);
  SetNegotiationPartnerBushou(&Clan(3), &Clan(1), &own);
  SetNegotiationOwnBushou(&Clan(3), &Clan(1), &other);
  std::vector<CBushou*> out;
  ListNegotiationBushou(&Clan(1), out);
  EXPECT_EQ(out, std::vector<CBushou*>{&own});
  // The clan's own records count too.
  SetNegotiationDays(&Clan(1), &Clan(4), 1);
  SetNegotiationOwnBushou(&Clan(1), &Clan(4), &own);
  ListNegotiationBushou(&Clan(1), out);
  // The same man stands in two records and is listed twice; the list is rebuilt by each call and
  // not freed of duplicates.
  EXPECT_EQ(out.size(), 2U);
  // Clan 2's officer named in a record between clans 3 and 1 is not clan 2's business.
  ListNegotiationBushou(&Clan(2), out);
  EXPECT_TRUE(out.empty());
}

// Checks the quick tests for a free groom or bride against the long way round: list the
// candidates, strike out the promised ones and see whether anyone remains.
TEST_F(GaikouProposalsTest, TheFreeCandidateTestsAgreeWithTheListsLessThePromised) {
  // Grooms 100 and 103 of clan 1, brides 101 and 104 of clan 2; `promised` names some of
  // them in pending negotiations.
  const struct {
    const char* name;
    std::vector<std::int32_t> promised;
    bool freeGroom, freeBride;
  } cases[] = {
      {"nobody promised", {}, true, true},
      {"the first of each promised", {100, 101}, true, true},
      {"every groom promised", {100, 103}, false, true},
      {"every bride promised", {101, 104}, true, false},
  };
  // Each promised officer gets a negotiation with a clan of its own from here, so a case can
  // promise two at most.
  CSeiryoku* const others[] = {&Clan(3), &Clan(4)};
  Groom(100, Clan(1));
  Groom(103, Clan(1));
  // The brides belong to clan 2 through its corps, as the negotiation records need.
  for (const std::int32_t id : {101, 104})
    Bride(id, Clan(2)).SetGundan(world_.World().GetKyoten(Clan(2).GetIndex())->GetGundan());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t i = 0; i < c.promised.size(); ++i) {
      CBushou* o = &world_.Bushou(c.promised[i]);
      // The record has to be with the officer's own clan, or ListNegotiationBushou() would not
      // count the officer for it.
      CSeiryoku* side = o->IsFemale() ? &Clan(2) : &Clan(1);
      SetNegotiationKind(others[i], side, 2);
      SetNegotiationDays(others[i], side, 3);
      SetNegotiationPartnerBushou(others[i], side, o);
    }
    std::vector<CBushou*> grooms, brides, promised;
    ListEngumiGrooms(&Clan(1), grooms);
    ListNegotiationBushou(&Clan(1), promised);
    EXPECT_EQ(IsNegotiationBushou(&Clan(1), &world_.Bushou(100)),
              std::find(promised.begin(), promised.end(), &world_.Bushou(100)) != promised.end());
    std::erase_if(grooms, [&](CBushou* o) {
      return std::find(promised.begin(), promised.end(), o) != promised.end();
    });
    ListEngumiBrides(&Clan(2), brides);
    ListNegotiationBushou(&Clan(2), promised);
    std::erase_if(brides, [&](CBushou* o) {
      return std::find(promised.begin(), promised.end(), o) != promised.end();
    });
    EXPECT_EQ(HasFreeEngumiGroom(&Clan(1)), c.freeGroom);
    EXPECT_EQ(!grooms.empty(), c.freeGroom);
    EXPECT_EQ(HasFreeEngumiBride(&Clan(2)), c.freeBride);
    EXPECT_EQ(!brides.empty(), c.freeBride);
    EXPECT_EQ(CanProposeMarriage(&Clan(1), &Clan(2), nullptr, nullptr, true),
              c.freeGroom && c.freeBride ? 0 : 5);
    for (CSeiryoku* other : others) {
      ClearNegotiation(other, &Clan(1));
      ClearNegotiation(other, &Clan(2));
    }
  }
}

TEST_F(GaikouProposalsTest, CeasefireMediatorsGetOneCodePerLiveClan) {
  std::vector<std::int32_t> codes;
  EXPECT_FALSE(ListCeasefireMediators(&Clan(1), &Clan(1), codes));
  EXPECT_TRUE(codes.empty());
  ListCeasefireMediators(&Clan(1), &Clan(2), codes);
  // One entry per clan in play, at the position of its id, which is what lets codes[1] and
  // codes[2] be read as the two parties themselves. A party gets 1.
  ASSERT_EQ(codes.size(), 5U);
  EXPECT_EQ(codes[1], 1);
  EXPECT_EQ(codes[2], 1);
}

TEST_F(GaikouProposalsTest, OneMediatorScanGivesEveryEnemysCodesAsTheListDoes) {
  params_.Set(ParamId::GAIKOU_H07_TAISHOUSEIRYOKU_KYORI, 100000);
  // Clan 3 holds two more bases: stronger than everyone, so it may mediate where it is at
  // peace with both sides; clan 4 fights clan 1.
  for (const std::int32_t id : {10, 11}) {
    CKyoten* base = world_.PlaceKyoten(id, &Clan(3));
    base->GetGundan()->AddMemberBase(base);
  }
  Clan(4).SetKousenMonths(&Clan(1), 6);
  Clan(1).SetKousenMonths(&Clan(4), 6);
  for (const std::int32_t a : {0, 1, 2}) {
    // One scan serves all five enemies, so a result that leaked from one enemy into the next would
    // differ from the list, which is asked afresh each time. e also takes the value of a, covering
    // a clan against itself.
    CeasefireMediatorScan scan(&Clan(a));
    for (std::int32_t e = 0; e < 5; ++e) {
      SCOPED_TRACE(testing::Message() << a << " against " << e);
      std::vector<std::int32_t> listed, scanned;
      const bool any = ListCeasefireMediators(&Clan(a), &Clan(e), listed);
      EXPECT_EQ(scan.List(&Clan(e), scanned), any);
      EXPECT_EQ(scanned, listed);
      EXPECT_EQ(scan.HasMediator(&Clan(e)), any);
      EXPECT_EQ(any, std::find(listed.begin(), listed.end(), 0) != listed.end());
    }
  }
  // Clan 3 mediates between clans 1 and 2; between 1 and 4 it does too; never for itself.
  CeasefireMediatorScan scan(&Clan(1));
  EXPECT_EQ(scan.Code(&Clan(2), &Clan(3)), 0);
  EXPECT_EQ(scan.Code(&Clan(4), &Clan(3)), 0);
  EXPECT_EQ(scan.Code(&Clan(3), &Clan(3)), 1);
  EXPECT_EQ(scan.Code(&Clan(2), &Clan(4)), 3) << "no stronger than the enemy";
  // A scan without a clan is allowed and finds no mediator.
  EXPECT_FALSE(CeasefireMediatorScan(nullptr).HasMediator(&Clan(2)));
}

TEST_F(GaikouProposalsTest, TheEntryPointsHandTheProposalToTheResolution) {
  ProposeAlliance(&Clan(1), &Clan(2), 1, true, false, 0);
  // back() on an empty vector is undefined, so the test stops here if no call was made.
  ASSERT_FALSE(rules_.calls.empty());
  EXPECT_EQ(rules_.calls.back(), "alliance 1 2 12");
  rules_.calls.clear();
  ProposeRengouInvitation(&Clan(1), &Clan(2), true, false);
  EXPECT_TRUE(rules_.calls.empty()) << "no coalition, no invitation";
}

}  // namespace

namespace {

// Installed as the request test in place of a real one. Returning 0 lets each request through, so
// what follows depends on the receiver's answer alone.
std::int32_t AllowEveryRequest(const CSeiryoku*, const CSeiryoku*, const CKyoten*, bool) {
  return 0;
}

TEST_F(GaikouProposalsTest, ARequestThePlayerRefusesBansTheRequesterAndRecordsATiedRefusal) {
  params_.Set(ParamId::GAIKOU_H07_USER_KAIKIN, 45);
  GetHeadlessPresentation().Clear();
  GetHeadlessPresentation().questionScript.clear();
  // The installed test is global; the one replaced is kept and put back at the end, or later tests
  // would run with this one.
  const ReinforcementRequestTest previous = SetReinforcementRequestTest(&AllowEveryRequest);
  Ally(Clan(1), Clan(0));
  GetHeadlessPresentation().ScriptAnswer(16042, 1);
  // Two questions are put to the player in turn. The first is answered with 1 and the second, the
  // reply proper, with 0, which refuses.
  GetHeadlessPresentation().ScriptAnswer(kGaikouReplyQuestionBase, 0);
  RequestReinforcement(&Clan(1), &Clan(0), world_.World().GetKyoten(1), false);
  const std::int32_t today = world_.GameState().GetCurrentDate().ToDays();
  EXPECT_EQ(Clan(1).GetDate(1).ToDays(), today + 45);
  EXPECT_TRUE(HasClanPairSlot(&Clan(0), &Clan(1), kClanPairPlayerRefused));
  const auto& messages = GetHeadlessPresentation().messages;
  EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                          [](const auto& m) { return m.msgId == 18025; }));
  EXPECT_TRUE(rules_.calls.empty()) << "nothing starts";
  // Without an installed test no request goes out.
  SetReinforcementRequestTest(nullptr);
  GetHeadlessPresentation().Clear();
  // Clan 2 asks this time: clan 1 has just been barred, so its silence would not show that the
  // missing test is the cause.
  RequestReinforcement(&Clan(2), &Clan(0), world_.World().GetKyoten(2), false);
  EXPECT_TRUE(GetHeadlessPresentation().questions.empty());
  SetReinforcementRequestTest(previous);
  EXPECT_TRUE(GetHeadlessPresentation().questionFailures.empty());
  GetHeadlessPresentation().questionScript.clear();
}

TEST_F(GaikouProposalsTest, AComputerClanAnswersARequestAtOnce) {
  const ReinforcementRequestTest previous = SetReinforcementRequestTest(&AllowEveryRequest);
  RequestReinforcement(&Clan(1), &Clan(2), world_.World().GetKyoten(1), false);
  ASSERT_EQ(rules_.calls.size(), 1U);
  // rfind(text, 0) finds a match at position 0 only, so this checks the prefix and leaves the
  // arguments after it open.
  EXPECT_EQ(rules_.calls[0].rfind("reinforce", 0), 0U) << rules_.calls[0];
  SetReinforcementRequestTest(previous);
}

// The quest commands' demand of a base (1210) and three-clan request (1240) are these two
// requests: the player refuses each, and its refusal text reaches the log and bars A.
TEST_F(GaikouProposalsTest, TheQuestsDemandAndThreeClanRequestAreTheRelationCodesRequests) {
  // Adds nothing, so the calls below run the interface's own default bodies.
  class DefaultQuestServices final : public IQuestWorldServices {};
  DefaultQuestServices services;
  params_.Set(ParamId::GAIKOU_H07_USER_KAIKIN, 45);
  const ReinforcementRequestTest previous = SetReinforcementRequestTest(&AllowEveryRequest);
  struct Case {
    const char* name;
    std::function<void()> run;
    std::int32_t replyKind, refusal;
  };
  const Case cases[] = {
      {"demand of a base",
       [&] { services.DemandKyoten(&Clan(1), &Clan(0), world_.World().GetKyoten(1), 1); }, 0,
       18025},
      {"three-clan request",
       [&] { services.RequestAgainst(&Clan(1), &Clan(0), &Clan(2), 1, true); }, 3, 18281},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GetHeadlessPresentation().Clear();
    GetHeadlessPresentation().questionScript.clear();
    // The first case bars clan 1 for 45 days. A date long past lifts that, so the second request
    // can go out.
    Clan(1).SetDate(1, CGameDate().Set(1500, 1, 1, 0));
    GetHeadlessPresentation().ScriptAnswer(16042, 1);
    GetHeadlessPresentation().ScriptAnswer(kGaikouReplyQuestionBase - c.replyKind, 0);
    c.run();
    const auto& messages = GetHeadlessPresentation().messages;
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                            [&c](const auto& m) { return m.msgId == c.refusal; }));
    const std::int32_t today = world_.GameState().GetCurrentDate().ToDays();
    EXPECT_EQ(Clan(1).GetDate(1).ToDays(), today + 45);
    EXPECT_TRUE(GetHeadlessPresentation().questionFailures.empty());
  }
  GetHeadlessPresentation().questionScript.clear();
  SetReinforcementRequestTest(previous);
}

TEST_F(GaikouProposalsTest, TheMarriageTieOfficerDecidesKinship) {
  CBushou& wife = Bride(101, Clan(2));
  CBushou& husband = Groom(100, Clan(1));
  // Starts as true so that the false afterwards is known to have been written by the call.
  bool contact = true;
  EXPECT_EQ(IsEngumiKin(&Clan(1), &Clan(2), &wife, &contact), 0) << "no tie";
  EXPECT_FALSE(contact);
  // B's tie officer for A is the woman.
  SetEngumiBushou(&Clan(1), &Clan(2), &wife, &husband);
  EXPECT_EQ(IsEngumiKin(&Clan(1), &Clan(2), &wife, nullptr), 1);
  EXPECT_EQ(IsEngumiKin(&Clan(1), &Clan(2), &world_.Bushou(300), &contact), 0);
  EXPECT_FALSE(contact) << "no army of clan 1 out";
}

// Each case makes one family link between officers who otherwise share nothing, and reads the
// code. 2 stands for close kin, 3 for a tie two generations apart, 0 for no bar, and 1 for two of
// one sex.
TEST_F(GaikouProposalsTest, AMarriagePairIsBarredByCloseKinAndMarkedAcrossAGeneration) {
  // Each case links a man, a woman and their relatives (fresh officer ids per case).
  struct Family {
    CBushou* man;
    CBushou* woman;
    CBushou* other;  // a third officer, a man
  };
  const struct {
    const char* name;
    void (*link)(Family& f);
    std::int32_t code;
  } cases[] = {
      {"strangers", [](Family&) {}, 0},
      {"one lineage", [](Family& f) { f.woman->SetLineage(f.man->lineage); }, 2},
      {"her father is he", [](Family& f) { f.woman->SetFather(f.man); }, 2},
      {"her father is of his lineage",
       [](Family& f) {
         // Her own lineage stays different; her father's is enough for code 2.
         f.other->SetLineage(f.man->lineage);
         f.woman->SetFather(f.other);
       },
       2},
      {"she is his mother", [](Family& f) { f.man->SetMother(f.woman); }, 2},
      {"she is his father's mother",
       [](Family& f) {
         // The chain runs from the man to his father to her: two steps up, which gives 3 where his
         // own mother gave 2.
         f.man->SetFather(f.other);
         f.other->SetMother(f.woman);
       },
       3},
      {"she is his mother's mother",
       [](Family& f) {
         f.other->SetFemale(1);
         f.man->SetMother(f.other);
         f.other->SetMother(f.woman);
       },
       3},
      {"he is her mother's father",
       [](Family& f) {
         f.other->SetFemale(1);
         f.woman->SetMother(f.other);
         f.other->SetFather(f.man);
       },
       3},
      {"her mother's mother is unrelated to him",
       [](Family& f) {
         f.other->SetFemale(1);
         f.woman->SetMother(f.other);
       },
       0},
  };
  // Each officer gets a number of his own, 700 to 702 in the first case, so that no two share a
  // lineage unless the link says so.
  std::int16_t lineage = 700;
  std::int32_t id = 1000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Family f{&world_.Bushou(id), &world_.Bushou(id + 1), &world_.Bushou(id + 2)};
    // The next case takes the next three ids, 1003 to 1005 after 1000 to 1002, and so no parent
    // link is carried over.
    id += 3;
    for (CBushou* o : {f.man, f.woman, f.other}) {
      o->SetStatus(BushouStatus::General);
      o->SetFemale(0);
      o->SetLineage(lineage++);
    }
    f.woman->SetFemale(1);
    c.link(f);
    EXPECT_EQ(CheckEngumiPair(f.man, f.woman), c.code);
    // The links are one-way, from child to parent, so the check has to search from both sides.
    EXPECT_EQ(CheckEngumiPair(f.woman, f.man), c.code) << "either order";
  }
  CBushou& man = world_.Bushou(id);
  CBushou& other = world_.Bushou(id + 1);
  man.SetFemale(0);
  other.SetFemale(0);
  EXPECT_EQ(CheckEngumiPair(&man, &other), 1) << "two men";
  man.SetFemale(1);
  other.SetFemale(1);
  EXPECT_EQ(CheckEngumiPair(&man, &other), 1) << "two women";
  CBushou& nobody = world_.Bushou(3000);
  // Code 2 below is about the record being invalid, so that is made certain first. Null gets the
  // same 2, which a caller cannot tell from close kin.
  ASSERT_FALSE(IsValidRecord(&nobody));
  EXPECT_EQ(CheckEngumiPair(&man, &nobody), 2);
  EXPECT_EQ(CheckEngumiPair(nullptr, &man), 2);
}

}  // namespace
