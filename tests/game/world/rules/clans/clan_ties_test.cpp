// Ties between clans: alliances and their length, a marriage tie replacing an alliance and
// raising the computer's friendship to its floor, the act of war that breaks only the first
// tie, submission carrying the vassal's own vassals and coalition, release, and the
// agreement results of accepted proposals.
#include "game/world/rules/clans/clan_ties.h"

#include "fixtures/world/checks/world_consistency.h"
#include "fixtures/world/doubles/quest_data_double.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/clans/rengou.h"
#include "game/world/coalitions/rengou_membership.h"
#include "game/world/rules/clans/quest_failure.h"
#include "game/world/turn/game_state.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Exercises the ties among five clans of the rules world: alliance, marriage, ceasefire, aid and
// vassalage. Each test sets up ties or friendship, calls one of the rules that conclude, break or
// accept an agreement, and reads the result in the tables of the clans concerned, since many ties
// are stored once per side. Several rules act differently for the player, so MakePlayer sets both
// the clan's flag and the player's corps, and the destructor clears them again along with the
// coalition links.
class ClanTiesTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  ClanTiesTest() {
    clanC = &world_.Seiryoku(3);
    clanD = &world_.Seiryoku(4);
    clanE = &world_.Seiryoku(5);
    world_.MakeSeiryokuValid(clanC, &world_.Bushou(93));
    world_.MakeSeiryokuValid(clanD, &world_.Bushou(94));
    world_.MakeSeiryokuValid(clanE, &world_.Bushou(95));
    world_.SetSeiryokuInPlay({clanA, clanB, clanC, clanD, clanE});
  }
  ~ClanTiesTest() override {
    for (CSeiryoku* clan : {clanA, clanB, clanC, clanD, clanE}) {
      clan->SetPlayer(false);
      clan->SetRengou(nullptr);
    }
    world_.GameState().SetPlayerGundan(nullptr);
  }
  void MakePlayer(CSeiryoku* clan, CGundan* corps) {
    clan->SetPlayer(true);
    world_.GameState().SetPlayerGundan(corps);
  }
  // A maiden of clan A, on its maiden list.
  CBushou* Maiden(std::int32_t id) {
    CBushou* maiden = Serve(id, baseA);
    maiden->SetFemale(1);
    // Serve leaves her among the base's residents and in the world's officer list. She must leave
    // both and lose her location before joining the maiden list, or she would count as a serving
    // officer and a maiden at once.
    baseA->Residents(0)->remove(maiden);
    world_.World().RemoveBushou(maiden);
    maiden->SetStatus(BushouStatus::Hime);
    maiden->location.Clear();
    clanA->AddHime(maiden);
    return maiden;
  }

  CSeiryoku* clanC = nullptr;
  CSeiryoku* clanD = nullptr;
  CSeiryoku* clanE = nullptr;
};

// A length of -1 lets the kind decide: kind 0 gives 6 months, 4 gives 12 and 5 gives 24. An
// explicit 30 is used as given.
TEST_F(ClanTiesTest, AnAllianceOfKindMinusOneTakesItsLengthFromTheKind) {
  struct Case {
    std::int32_t kind, months, expected;
  };
  for (const Case c : {Case{0, -1, 6}, Case{4, -1, 12}, Case{5, -1, 24}, Case{1, 30, 30}}) {
    ConcludeDoumei(clanA, clanB, c.kind, c.months);
    EXPECT_EQ(clanA->GetDoumeiMonths(clanB), c.expected);
    EXPECT_EQ(clanB->GetDoumeiMonths(clanA), c.expected);
    // Ending the alliance between cases lets each one start from an empty table.
    CancelDoumei(clanA, clanB, true);
    EXPECT_EQ(clanA->GetDoumeiMonths(clanB), 0);
  }
}

// The alliance leaves the friendship of 25 alone; the marriage lifts it to the floor of 30. The
// tie also links the spouses both ways and takes the bride off clan A's maiden list.
TEST_F(ClanTiesTest, AMarriageTieBetweenAlliesReplacesTheAllianceAndRaisesFriendshipTo30) {
  MakePlayer(clanB, corpsB);
  SetFriendship(clanA, clanB, 25);
  ConcludeDoumei(clanA, clanB, 0, 12);
  EXPECT_EQ(GetFriendship(clanA, clanB), 25);
  CBushou* bride = Maiden(70);
  CBushou* groom = &world_.Bushou(91);
  ConcludeEngumi(clanA, clanB, bride, groom);
  EXPECT_EQ(clanA->GetDoumeiMonths(clanB), 0);
  EXPECT_EQ(clanB->GetDoumeiMonths(clanA), 0);
  EXPECT_TRUE(IsEngumi(clanA, clanB));
  EXPECT_EQ(bride->spouse, groom);
  EXPECT_EQ(groom->spouse, bride);
  EXPECT_FALSE(BushouRulesWorld::Holds(clanA->GetHime(), bride));
  EXPECT_EQ(GetFriendship(clanA, clanB), 30);
  // Breaking the alliance as part of the tie made clan A hold a grudge.
  EXPECT_EQ(clanA->GetCountdown(), kTieGrudgeMonths);
}

TEST_F(ClanTiesTest, AnActOfWarBreaksOnlyTheFirstTieAndRecordsIt) {
  ConcludeDoumei(clanA, clanB, 0, 12);
  ConcludeEngumi(clanA, clanB, Maiden(70), &world_.Bushou(91));
  // The marriage replaced the first alliance, so a second one is concluded to have both ties
  // standing at once. The first break then takes only this alliance, and the marriage falls to the
  // second.
  ConcludeDoumei(clanA, clanB, 0, 12);
  BreakAllTies(clanA, clanB);
  EXPECT_EQ(clanA->GetDoumeiMonths(clanB), 0);
  EXPECT_TRUE(IsEngumi(clanA, clanB));
  EXPECT_TRUE(HasClanPairSlot(clanA, clanB, kClanPairAllianceBroken));
  EXPECT_FALSE(HasClanPairSlot(clanA, clanB, kClanPairMarriageBroken));
  BreakAllTies(clanA, clanB);
  EXPECT_FALSE(IsEngumi(clanA, clanB));
  EXPECT_TRUE(HasClanPairSlot(clanA, clanB, kClanPairMarriageBroken));
}

// Aid is entered only in clan B's table, while the break is called with clan A first, so the test
// fails if just the caller's side is cleared.
TEST_F(ClanTiesTest, ActOfWarEndsAidBothWaysAndTheCeasefire) {
  clanB->SetEngunMonths(clanA, 4);
  SetAgreementBBoth(clanA, clanB, 5);
  BreakAllTies(clanA, clanB);
  EXPECT_EQ(clanB->GetEngunMonths(clanA), 0);
  EXPECT_EQ(clanA->GetTeisenMonths(clanB), 0);
  EXPECT_EQ(clanB->GetTeisenMonths(clanA), 0);
}

// Clan C brings D and E with it, so all three end up directly under A, with friendship raised from
// 10 to at least 40. C also loses its coalition, which A is not in, and its alliance with fellow
// member B.
TEST_F(ClanTiesTest, AVassalBringsItsVassalsAlongAndLeavesACoalitionItsSuzerainLacks) {
  MakePlayer(clanA, corpsA);
  clanD->SetSuzerain(clanC);
  clanE->SetSuzerain(clanC);
  for (CSeiryoku* clan : {clanC, clanD, clanE}) SetFriendship(clan, clanA, 10);
  CRengou* rengou = world_.World().GetRengou(0);
  world_.MakeRengouValid(rengou, clanB);
  AddRengouMember(*rengou, clanB, true);
  AddRengouMember(*rengou, clanC, true);
  ConcludeDoumei(clanC, clanB, 0, 12);
  SubmitAsVassal(clanA, clanC);
  for (CSeiryoku* clan : {clanC, clanD, clanE}) {
    EXPECT_EQ(clan->GetSuzerain(), clanA);
    EXPECT_GE(GetFriendship(clan, clanA), 40);
  }
  EXPECT_EQ(clanC->GetRengou(), nullptr);
  EXPECT_FALSE(rengou->HasMember(clanC));
  EXPECT_EQ(clanC->GetDoumeiMonths(clanB), 0);
  EXPECT_EQ(clanB->GetDoumeiMonths(clanC), 0);
  // Clan B is still a member here, so the coalition record is emptied before the fixture drops the
  // clans' links to it.
  rengou->Reset();
}

// Logs announcements and refreshes in one list, so a single comparison checks which quests were
// shown, their order and the number of refreshes.
class TiesQuestEngine final : public IQuestFailureServices {
 public:
  void ShowQuestFailure(std::int32_t quest) override { calls.push_back(std::to_string(quest)); }
  void RefreshQuestDisplay() override { calls.emplace_back("refresh"); }
  std::vector<std::string> calls;
};

// A quest fails, going from state 1 to 4, only if it is running, is of kind 0 or 3 and has -1 as
// its data value. Of the six cases only 3 and 9 meet all three conditions; each other row breaks
// one of them.
TEST_F(ClanTiesTest, ThePlayersSubmissionFailsHisOpenRunningQuestsOfKinds0And3) {
  fixtures::QuestDataDouble data;
  TiesQuestEngine engine;
  IQuestFailureServices* previousEngine = SetQuestFailureServices(&engine);
  struct Case {
    std::int32_t id, kind, dataValue, state, expected;
  };
  const std::vector<Case> cases = {
      {3, 0, -1, 1, 4},   // running, open, kind 0: fails
      {9, 3, -1, 1, 4},   // kind 3: fails
      {12, 1, -1, 1, 1},  // another kind runs on
      {20, 0, 7, 1, 1},   // the event data holds a value
      {30, 0, -1, 0, 0},  // not started
      {40, 3, -1, 2, 2},  // already over
  };
  CGameState& state = world_.GameState();
  for (const Case& c : cases) data.rows[c.id] = {c.kind, c.dataValue};
  // The computer clan goes first because the player flag given to B in the second round stays set.
  // The quest states are written anew each round.
  for (CSeiryoku* vassal : {clanC, clanB}) {
    SCOPED_TRACE(vassal->GetIndex());
    for (const Case& c : cases) state.SetQuestState(c.id, c.state);
    engine.calls.clear();
    // A computer clan's submission touches no quest; the player's fails the open ones.
    if (vassal == clanB) MakePlayer(clanB, corpsB);
    SubmitAsVassal(clanA, vassal);
    const bool player = vassal == clanB;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.id);
      EXPECT_EQ(state.GetQuestState(c.id), player ? c.expected : c.state);
    }
    // The display is refreshed once, after the last failed quest, and not at all when none fails.
    const std::vector<std::string> shown =
        player ? std::vector<std::string>{"3", "9", "refresh"} : std::vector<std::string>{};
    EXPECT_EQ(engine.calls, shown);
  }
  // The engine is a local object, so the previous service must be put back before it goes out of
  // scope.
  SetQuestFailureServices(previousEngine);
}

// Clan A starts as B's vassal. Unless that bond is dissolved first, B's submission would leave
// each clan the other's suzerain.
TEST_F(ClanTiesTest, ASuzerainThatServedItsVassalIsFreedFirst) {
  clanA->SetSuzerain(clanB);
  SubmitAsVassal(clanA, clanB);
  EXPECT_EQ(clanA->GetSuzerain(), nullptr);
  EXPECT_EQ(clanB->GetSuzerain(), clanA);
}

// Factor 5 is judged officer by officer when clan B is released: 3 stays 3, while -4 becomes 0.
TEST_F(ClanTiesTest, ReleaseKeepsPositiveVassalModifiersAndClearsNegativeOnes) {
  CBushou* content = Serve(60, baseB);
  CBushou* resentful = Serve(61, baseB);
  clanB->SetSuzerain(clanA);
  content->SetChuuseiFactor(5, 3);
  resentful->SetChuuseiFactor(5, -4);
  ReleaseVassal(clanA, clanB);
  EXPECT_EQ(clanB->GetSuzerain(), nullptr);
  EXPECT_EQ(content->chuuseiFactors[5], 3);
  EXPECT_EQ(resentful->chuuseiFactors[5], 0);
}

// The requester comes first and the helper second. The 6 months of aid and the officer are kept on
// helper A's side, while the 9 months of ceasefire stand in both tables. A's favour toward B goes
// from -30 to 0, and B's friendship toward A from 20 to 30.
TEST_F(ClanTiesTest, AidAcceptedByThePlayerClearsItsDebtAndRaisesTheRequestersFriendship) {
  MakePlayer(clanA, corpsA);
  SetFriendship(clanB, clanA, 20);
  SetFavour(clanA, clanB, -30);
  ApplyEngunResult(clanB, clanA, &world_.Bushou(91));
  EXPECT_EQ(clanA->GetEngunMonths(clanB), 6);
  EXPECT_EQ(clanB->GetTeisenMonths(clanA), 9);
  EXPECT_EQ(clanA->GetTeisenMonths(clanB), 9);
  EXPECT_EQ(GetFavour(clanA, clanB), 0);
  EXPECT_EQ(GetFriendship(clanB, clanA), 30);
  EXPECT_EQ(clanA->GetRelation(clanB->GetIndex())->partnerBushou, &world_.Bushou(91));
  ClearEngunTies(clanA, clanB);
  EXPECT_EQ(clanA->GetEngunMonths(clanB), 0);
  EXPECT_EQ(clanA->GetRelation(clanB->GetIndex())->partnerBushou, nullptr);
}

TEST_F(ClanTiesTest, AidAndCeasefiresGrantedToThePlayerGrowTheDiplomacyCounter) {
  // The achievement record belongs to a shared instance that outlives the test, so it is reset at
  // the start and again at the end.
  CAchievementRecord& record = CSystemConfig::GetInstance().GetAchievements();
  record.Reset();
  const std::int32_t engun = GetParam(ParamId::GAIKOU_H07_COMMAND_ENGUN);
  const std::int32_t teisen = GetParam(ParamId::GAIKOU_H07_COMMAND_TEISEN);
  // Computer clans among themselves, and the player asking for aid, count nothing.
  ApplyEngunResult(clanB, clanC, &world_.Bushou(91));
  ApplyTeisenResult(clanB, clanD, clanC);
  MakePlayer(clanA, corpsA);
  ApplyEngunResult(clanA, clanB, &world_.Bushou(90));
  ApplyTeisenResult(clanA, clanD, clanC);  // the player on the asking side
  EXPECT_EQ(record.GetTotalB(), 0);
  // The player's clan aiding, and a ceasefire brokered for the player's clan, count.
  ApplyEngunResult(clanB, clanA, &world_.Bushou(91));
  EXPECT_EQ(record.GetTotalB(), engun);
  ApplyTeisenResult(clanD, clanA, clanC);
  EXPECT_EQ(record.GetTotalB(), engun + teisen);
  // Nothing while the records are blocked.
  world_.GameState().SetRecordBlocked(true);
  // This call has the same shape as the one counted above, with the player's clan as helper, so
  // only the block can keep the total unchanged.
  ApplyEngunResult(clanC, clanA, &world_.Bushou(93));
  EXPECT_EQ(record.GetTotalB(), engun + teisen);
  world_.GameState().SetRecordBlocked(false);
  record.Reset();
}

// The broker is the third argument. Only clan C's player flag changes between the two identical
// calls: with it nothing happens, and without it both sides get 6 months.
TEST_F(ClanTiesTest, ACeasefireBrokeredByThePlayerDoesNothing) {
  MakePlayer(clanC, corpsA);
  ApplyTeisenResult(clanA, clanB, clanC);
  EXPECT_EQ(clanA->GetTeisenMonths(clanB), 0);
  clanC->SetPlayer(false);
  ApplyTeisenResult(clanA, clanB, clanC);
  EXPECT_EQ(clanA->GetTeisenMonths(clanB), 6);
  EXPECT_EQ(clanB->GetTeisenMonths(clanA), 6);
}

// Husband and wife both belong to clan A. He gains 5 in factor 13 and 3 in factor 3, and she
// leaves the maiden list as a bride married into another clan does.
TEST_F(ClanTiesTest, AMarriageOfOneClanGivesTheHusbandTheKinAndMarriageBonus) {
  CBushou* husband = Serve(60, baseA);
  CBushou* wife = Maiden(70);
  MarryBushou(husband, wife);
  EXPECT_EQ(husband->spouse, wife);
  EXPECT_EQ(husband->chuuseiFactors[13], 5);
  EXPECT_EQ(husband->chuuseiFactors[3], 3);
  EXPECT_FALSE(BushouRulesWorld::Holds(clanA->GetHime(), wife));
}

}  // namespace
