// Vassal absorption and the relation display helpers on a small world: the player's clan 0
// and computer clans 1..4, each with a base and its lord at it.
#include "game/ai/diplomacy/vassal_absorption.h"

#include "fixtures/world/doubles/gaikou_rules_double.h"
#include "fixtures/world/doubles/game_rules_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/test_world.h"
#include "game/ai/diplomacy/gaikou_proposals.h"
#include "game/world/clans/rengou.h"
#include "game/world/corps/gundan.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "tests/game/ai/diplomacy/diplomacy_clans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Fixture for the absorption offer and the display helpers. Questions to the player are answered
// from a script, and messages and rule calls are recorded, so a test scripts the answer first,
// makes the offer and then reads the recordings.
class AbsorptionOfferTest : public ::testing::Test {
 protected:
  AbsorptionOfferTest() {
    clans_ = diplomacy_test::PlaceDiplomacyClans(world_, CGameDate().Set(1560, 4, 1, 0));
    Clan(1).SetSuzerain(&Clan(0));
    // The two values multiply to 24, the month count of the refusal case named as being at the
    // limit.
    params_.Set(ParamId::GAIKOU_H07ZV_JUUZOKU_KYUUSHUU_KIKAN, 12)
        .Set(ParamId::GAIKOU_H07ZV_JUUZOKU_KYUUSHUU_KIKAN_OVER, 2);
    // The presentation is reached through a global accessor and is not a member of the fixture, so
    // what an earlier test recorded or scripted must be cleared here. The destructor drops unused
    // answers for the same reason.
    Headless().Clear();
    Headless().questionScript.clear();
    Headless().questionFailures.clear();
  }
  ~AbsorptionOfferTest() override { Headless().questionScript.clear(); }

  CSeiryoku& Clan(std::int32_t id) { return *clans_[static_cast<std::size_t>(id)]; }
  CRecordingPresentation& Headless() { return GetHeadlessPresentation(); }
  // Searches everything recorded since the last clear, so it proves that a message appeared but
  // not when.
  bool Shown(std::int32_t msgId) {
    return std::any_of(Headless().messages.begin(), Headless().messages.end(),
                       [msgId](const auto& m) { return m.msgId == msgId; });
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::GaikouRulesDouble gaikouRules_;
  fixtures::GameRulesDouble rules_;
  // The map double takes world_ in its initializer, so world_ has to stay declared above it.
  fixtures::MapDouble map_{world_};
  std::vector<CSeiryoku*> clans_;
};

TEST_F(AbsorptionOfferTest, ARefusalFreezesTheMonthsOfAVassalOnlyThePlayerTouches) {
  const struct {
    const char* name;
    bool otherNeighbours;
    std::uint8_t months;
    std::int32_t after;
  } cases[] = {
      {"only the player", false, 10, kVassalMonthsFrozen},
      {"other neighbours, below the limit", true, 10, 10},
      {"other neighbours, at the limit", true, 24, kVassalMonthsFrozen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The contact answer of the double stands for the other neighbours. Without them 10 months
    // freeze at once; with them 10 stays 10 and 24 freezes.
    gaikouRules_.inContact = c.otherNeighbours;
    // Set again in each pass because a refusal may have replaced the months with the frozen mark.
    Clan(1).SetMainGundanByte(c.months);
    Headless().ScriptAnswer(16412, 0);
    EXPECT_EQ(OfferVassalAbsorption(&Clan(1)), 0);
    EXPECT_EQ(Clan(1).GetMainGundanByte(), c.after);
  }
  EXPECT_TRUE(Headless().questionFailures.empty());
}

TEST_F(AbsorptionOfferTest, AnAcceptedAbsorptionMovesEveryBaseToThePlayersMainCorps) {
  CKyoten* second = world_.PlaceKyoten(7, &Clan(1));
  // The second base joins the vassal's existing corps, which makes two bases to hand over and so
  // two recorded moves.
  Clan(1).GetGundan(0)->AddMemberBase(second);
  Headless().ScriptAnswer(16412, 1);
  EXPECT_EQ(OfferVassalAbsorption(&Clan(1)), 1);
  EXPECT_TRUE(Shown(16413));
  EXPECT_TRUE(Shown(18604));
  EXPECT_TRUE(Shown(17355));
  EXPECT_TRUE(Shown(18605));
  const auto moves = std::count_if(rules_.calls.begin(), rules_.calls.end(), [](const auto& l) {
    // Searching backwards from position 0 can match at the start of the text alone, so this is a
    // prefix test that ignores the recorded arguments.
    return l.rfind("MoveKyotenToGundan", 0) == 0;
  });
  EXPECT_EQ(moves, 2);
}

TEST_F(AbsorptionOfferTest, HostilityMonthsBetweenTwoClans) {
  Clan(2).SetKousenMonths(&Clan(3), 3);
  Clan(3).SetKousenMonths(&Clan(2), 5);
  // Between two computer clans the larger of the two entries counts, 5 over 3, in either argument
  // order.
  EXPECT_EQ(GetHostilityMonthsBetween(&Clan(2), &Clan(3)), 5);
  EXPECT_EQ(GetHostilityMonthsBetween(&Clan(3), &Clan(2)), 5);
  EXPECT_EQ(GetHostilityMonthsBetween(&Clan(2), nullptr), 0);
  // The player's side is asked of the other clan.
  Clan(0).SetKousenMonths(&Clan(2), 9);
  Clan(2).SetKousenMonths(&Clan(0), 4);
  // With the player involved the larger value no longer wins: the other clan's 4 is returned
  // although the player's own entry is 9.
  EXPECT_EQ(GetHostilityMonthsBetween(&Clan(0), &Clan(2)), 4);
  EXPECT_EQ(GetHostilityMonthsBetween(&Clan(2), &Clan(0)), 4);
}

TEST_F(AbsorptionOfferTest, CoalitionMarksFollowThePlayersCoalition) {
  CRengou* first = world_.World().GetRengou(0);
  CRengou* second = world_.World().GetRengou(1);
  // Both coalitions are made valid before any clan joins, and the player joins last, because his
  // membership changes the marks of all the others.
  world_.MakeRengouValid(first, &Clan(0));
  world_.MakeRengouValid(second, &Clan(3));
  EXPECT_EQ(GetRengouMarkId(&Clan(2)), 29363);
  EXPECT_EQ(GetRengouMarkIdSmall(&Clan(2)), 29353);
  // The player in no coalition: by coalition index.
  Clan(3).SetRengou(second);
  Clan(4).SetRengou(second);
  // Clan 3, for which the coalition was set up, gets a different mark from the plain member clan
  // 4, although both belong to the same one.
  EXPECT_EQ(GetRengouMarkId(&Clan(3)), 29378);
  EXPECT_EQ(GetRengouMarkId(&Clan(4)), 29377);
  EXPECT_EQ(GetRengouMarkIdSmall(&Clan(3)), 29233);
  EXPECT_EQ(GetRengouMarkIdSmall(&Clan(4)), 29230);
  // A member of the player's own coalition looks like a clan in none.
  Clan(0).SetRengou(first);
  Clan(2).SetRengou(first);
  EXPECT_EQ(GetRengouMarkId(&Clan(2)), GetRengouMarkId(&Clan(1)));
  EXPECT_EQ(GetRengouMarkId(&Clan(0)), 29366);
  EXPECT_EQ(GetRengouMarkId(&Clan(3)), 29365);
  EXPECT_EQ(GetRengouMarkIdSmall(&Clan(4)), 29354);
}

TEST_F(AbsorptionOfferTest, ProposalKindsInvertTheReplyKinds) {
  for (std::int32_t kind = 1; kind < 10; ++kind) {
    if (kind == 4) continue;  // the submission's reply has no proposal of its own
    // Proposal and reply kinds are numbered separately. Proposal 8 survives the round trip, yet 8
    // given as a reply kind yields 0 below.
    EXPECT_EQ(GetProposalKind(GetReplyKind(kind)), kind) << kind;
  }
  EXPECT_EQ(GetProposalKind(0), 0);
  EXPECT_EQ(GetProposalKind(8), 0);
  EXPECT_EQ(GetProposalKind(14), 0);
}

TEST_F(AbsorptionOfferTest, TheHighestOpenTitleSkipsTheClosedOnesAndPrefersTheHigherIndex) {
  // The grade is stored in the trait record, while the open flag is kept in the game state under
  // the same id.
  auto title = [&](std::int32_t id, std::int32_t level, bool open) {
    CTokusei* t = world_.World().GetTokusei(id);
    world_.MakeTokuseiValid(t);
    t->grade = static_cast<std::int8_t>(level);
    world_.GameState().SetTraitValueA(id, open ? 1 : 0);
  };
  title(90, 3, false);
  EXPECT_EQ(GetHighestOpenTitle(), 90) << "trait 90 is always open";
  title(92, 9, true);
  title(100, 5, true);
  title(120, 5, true);
  title(130, 8, false);
  // Traits 100 and 120 tie at grade 5 and the higher id wins; both beat trait 90 with grade 3.
  // Trait 130 is closed despite grade 8. Trait 92 is passed over although open with grade 9, so an
  // open flag and a high grade are not enough by themselves.
  EXPECT_EQ(GetHighestOpenTitle(), 120);
}

}  // namespace
