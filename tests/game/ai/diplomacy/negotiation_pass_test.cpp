// The daily negotiation pass on a small world: the player's clan 0 and computer clans 1..4.
#include "game/ai/diplomacy/negotiation_pass.h"

#include "fixtures/world/doubles/gaikou_rules_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/world/clans/rengou.h"
#include "game/world/corps/gundan.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "tests/game/ai/diplomacy/diplomacy_clans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Fixture for negotiations that are stored in the receiving clan's record under the proposer.
// Write fills such a record, then a test runs either the whole daily pass or ProcessNegotiation on
// one pair. The outcome is read from the kind (-1 once it has ended), the calls recorded by rules_
// and the messages and sounds of the headless presentation.
class NegotiationPassTest : public ::testing::Test {
 protected:
  NegotiationPassTest() {
    clans_ = diplomacy_test::PlaceDiplomacyClans(world_, CGameDate().Set(1560, 4, 10, 18));
    Clan(0).SetPlayer(true);
    for (std::int32_t i = 0; i < CGameState::kClanPairSlots; ++i)
      world_.GameState().ResetClanPairSlot(i);
    // The refund test expects 7 for term 1 and 9 for term 2, the DOUMEI1 and DOUMEI2 values. The
    // three differ so that a refund taken from the wrong term would be noticed.
    params_.Set(ParamId::GAIKOU_H07_BASE_ENGUMI, 0)
        .Set(ParamId::GAIKOU_H07_COMMAND_DOUMEI0, 5)
        .Set(ParamId::GAIKOU_H07_COMMAND_DOUMEI1, 7)
        .Set(ParamId::GAIKOU_H07_COMMAND_DOUMEI2, 9);
    // The presentation is reached through a global accessor and outlives the fixture, so records
    // and scripted answers of an earlier test have to go first.
    Headless().Clear();
    Headless().questionScript.clear();
    Headless().questionFailures.clear();
  }
  ~NegotiationPassTest() override { Headless().questionScript.clear(); }

  CSeiryoku& Clan(std::int32_t id) { return *clans_[static_cast<std::size_t>(id)]; }
  CRecordingPresentation& Headless() { return GetHeadlessPresentation(); }
  // Looks through everything recorded since the last Clear, so a loop over cases must clear before
  // it expects a message to be absent.
  bool Shown(std::int32_t msgId) {
    return std::any_of(Headless().messages.begin(), Headless().messages.end(),
                       [msgId](const auto& m) { return m.msgId == msgId; });
  }
  bool Played(std::int32_t se) {
    return std::any_of(Headless().sounds.begin(), Headless().sounds.end(),
                       [se](const auto& s) { return s.id == se; });
  }
  // P's negotiation of the kind, written into R's record with the days.
  void Write(CSeiryoku& r, CSeiryoku& p, std::int32_t kind, std::int32_t days,
             std::int32_t term = 0) {
    SetNegotiationKind(&r, &p, kind);
    SetNegotiationTerm(&r, &p, term);
    SetNegotiationDays(&r, &p, days);
  }
  // Writes the marriage on both sides with different officers: for clans 2 and 1 these are officer
  // 62 in clan 2's record and officer 71 in clan 1's.
  void Marry(CSeiryoku& a, CSeiryoku& b) {
    a.GetRelation(b.GetIndex())->engumiBushou = &world_.Bushou(60 + a.GetIndex());
    b.GetRelation(a.GetIndex())->engumiBushou = &world_.Bushou(70 + b.GetIndex());
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::GaikouRulesDouble rules_;
  std::vector<CSeiryoku*> clans_;
};

// Three records differ only in their days. One day is resolved in the first pass, two days drop to
// one and are resolved in the second, and zero marks a record the pass leaves alone. Kind 0 is an
// alliance, and term 1 gives 12 months of it.
TEST_F(NegotiationPassTest, ANegotiationWithOneDayResolvesAtTheNextPassAndZeroDaysNever) {
  Write(Clan(1), Clan(2), 0, 1, 1);
  Write(Clan(3), Clan(4), 0, 0, 1);
  Write(Clan(2), Clan(3), 0, 2, 1);
  ProcessAllNegotiations();
  ASSERT_EQ(rules_.calls.size(), 1U);
  EXPECT_NE(rules_.calls[0].find("alliance"), std::string::npos);
  EXPECT_EQ(Clan(1).GetDoumeiMonths(&Clan(2)), 12);
  EXPECT_EQ(GetNegotiationKind(&Clan(1), &Clan(2)), -1);
  // Zero days: never looked at, the record stays as written.
  EXPECT_EQ(GetNegotiationKind(&Clan(3), &Clan(4)), 0);
  EXPECT_EQ(GetNegotiationDays(&Clan(3), &Clan(4)), 0);
  // Two days: counted down, resolved one pass later.
  EXPECT_EQ(GetNegotiationDays(&Clan(2), &Clan(3)), 1);
  ProcessAllNegotiations();
  EXPECT_EQ(Clan(2).GetDoumeiMonths(&Clan(3)), 12);
  EXPECT_EQ(GetNegotiationKind(&Clan(3), &Clan(4)), 0);
}

// The two clans are already married, and here the alliance fails. ProcessNegotiation resolves the
// pair at once although 3 days remain. From friendship 20 the player ends at 27 with term 1 and 29
// with term 2, while the computer clan stays at 20.
TEST_F(NegotiationPassTest, ThePlayersFailedAllianceIsToldAndRefundedAComputersIsNot) {
  const struct {
    std::int32_t proposer;
    std::int32_t term;
    bool player;
    std::int32_t refund;
  } cases[] = {{0, 1, true, 7}, {0, 2, true, 9}, {2, 1, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    // Without this the messages of the player's cases would still be found in the computer clan's
    // case, which expects none.
    Headless().Clear();
    CSeiryoku& p = Clan(c.proposer);
    Marry(p, Clan(1));
    SetFriendship(&p, &Clan(1), 20);
    Write(Clan(1), p, 0, 3, c.term);
    ProcessNegotiation(&Clan(1), &p);
    EXPECT_EQ(Shown(18144), c.player);
    EXPECT_EQ(Shown(18147), c.player);
    EXPECT_EQ(Played(17), c.player);
    EXPECT_EQ(GetFriendship(&p, &Clan(1)), 20 + c.refund);
    EXPECT_EQ(GetNegotiationKind(&Clan(1), &p), -1);
    // The days go back to 0 along with the kind, so the daily pass will not look at the record
    // again.
    EXPECT_EQ(GetNegotiationDays(&Clan(1), &p), 0);
    EXPECT_TRUE(rules_.calls.empty());
  }
}

// Only the pair of clans 1 and 0 is processed, yet the player's kinds 7 and 9 with clans 2 and 3
// end with it. Kind 0 with clan 4 survives, so the clean-up has to look at the kind and not just
// at the proposer.
TEST_F(NegotiationPassTest, AFailedFoundingOfThePlayerEndsAllItsCoalitionNegotiations) {
  // The founding's target clan does not exist: it fails without a notice.
  Write(Clan(1), Clan(0), 5, 3);
  Write(Clan(2), Clan(0), 7, 3);
  Write(Clan(3), Clan(0), 9, 3);
  Write(Clan(4), Clan(0), 0, 3);
  ProcessNegotiation(&Clan(1), &Clan(0));
  EXPECT_EQ(GetNegotiationKind(&Clan(1), &Clan(0)), -1);
  EXPECT_EQ(GetNegotiationKind(&Clan(2), &Clan(0)), -1);
  EXPECT_EQ(GetNegotiationKind(&Clan(3), &Clan(0)), -1);
  EXPECT_EQ(GetNegotiationKind(&Clan(4), &Clan(0)), 0) << "an alliance is no coalition act";
  EXPECT_FALSE(Shown(18422));
  EXPECT_TRUE(Headless().sounds.empty());
}

// Two failures of the same kind 6 are compared. With both clans in one coalition it ends without
// message or sound; once clan 1 has left and the proposer has a suzerain, the failure is
// announced.
TEST_F(NegotiationPassTest, AFoundingUnderTheProposerWithinOneCoalitionEndsSilently) {
  CRengou* r = world_.World().GetRengou(0);
  world_.MakeRengouValid(r, &Clan(0));
  Clan(0).SetRengou(r);
  Clan(1).SetRengou(r);
  Write(Clan(1), Clan(0), 6, 3);
  SetNegotiationThirdClan(&Clan(1), &Clan(0), &Clan(0), &Clan(3));
  ProcessNegotiation(&Clan(1), &Clan(0));
  EXPECT_EQ(GetNegotiationKind(&Clan(1), &Clan(0)), -1);
  EXPECT_FALSE(Shown(18433));
  EXPECT_TRUE(Headless().sounds.empty());
  // A founding the proposer's suzerain forbids is told (reason 1).
  Clan(1).SetRengou(nullptr);
  Clan(0).SetSuzerain(&Clan(4));
  // The first call ended the negotiation and set its kind to -1, so it has to be written again.
  Write(Clan(1), Clan(0), 6, 3);
  ProcessNegotiation(&Clan(1), &Clan(0));
  EXPECT_TRUE(Shown(18433));
  EXPECT_TRUE(Shown(18434));
  Clan(0).SetSuzerain(nullptr);
  Clan(0).SetRengou(nullptr);
}

}  // namespace
