// The end of a coalition war: winner by merit or against a loser, the player's grade, the
// friendship of his side, and both coalitions dissolved with the counters reset.
#include "game/world/coalitions/rengou_war.h"

#include "fixtures/world/test_world.h"
#include "game/world/clans/rengou.h"
#include "game/world/coalitions/rengou_diplomacy.h"
#include "game/world/coalitions/rengou_membership.h"
#include "game/world/sim_presentation.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <iterator>
#include <string>
#include <vector>

namespace {

class FriendshipLog final : public IRengouDiplomacy {
 public:
  void UpdateAttitude(CSeiryoku*) override {}
  void RaiseFriendship(CSeiryoku*, CSeiryoku*, std::int32_t) override {}
  void AddFriendship(CSeiryoku* clan, CSeiryoku* toward, std::int32_t delta) override {
    calls.push_back(std::to_string(clan->GetIndex()) + ">" + std::to_string(toward->GetIndex()) +
                    " " + std::to_string(delta));
  }
  void DissolveTies(CSeiryoku*, CSeiryoku*) override {}
  void ClearDealings(CSeiryoku*, CSeiryoku*) override {}
  void SetMutualRelation(CSeiryoku*, CSeiryoku*, std::int32_t) override {}
  void EndVassalage(CSeiryoku*, CSeiryoku*) override {}
  void MarkRelatedForRefresh(CSeiryoku*) override {}
  bool HasAgreementA(const CSeiryoku*, const CSeiryoku*) override { return false; }
  void ReportSuzerainTiesEnded(CSeiryoku*) override {}
  void SetEsteemToPlayer(CSeiryoku* clan, std::int32_t value) override {
    standing.push_back("esteem " + std::to_string(clan->GetIndex()) + " " + std::to_string(value));
  }
  void SetPlayerTrust(CSeiryoku* clan, std::int32_t value) override {
    standing.push_back("trust " + std::to_string(clan->GetIndex()) + " " + std::to_string(value));
  }
  void StrikeWinner(CSeiryoku* loser, CSeiryoku* winner, std::int32_t count) override {
    strikes.push_back(std::to_string(loser->GetIndex()) + ">" + std::to_string(winner->GetIndex()) +
                      " " + std::to_string(count));
  }
  std::vector<std::string> calls;
  std::vector<std::string> standing;
  std::vector<std::string> strikes;
};

class RengouWarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetRengouDiplomacy(&log_);
    std::vector<CSeiryoku*> clans;
    for (std::int32_t id = 0; id < 6; ++id) clans.push_back(&C(id));
    world_.SetSeiryokuInPlay(clans);
    CGameDate today;
    today.Set(1560, 4, 26, 20);
    world_.StartGame(today);
    CreateAntiRengou(&C(1), &C(4), false);
    JoinRengou(0, &C(2), false);
    JoinRengou(0, &C(3), false);
    CreateProRengou(-1);
    JoinRengou(1, &C(5), false);
  }
  void TearDown() override { SetRengouDiplomacy(previous_); }
  CSeiryoku& C(std::int32_t id) { return world_.Seiryoku(id); }

  fixtures::TestWorld world_;
  FriendshipLog log_;
  IRengouDiplomacy* previous_ = nullptr;
};

TEST_F(RengouWarTest, GradesByShareOfTheSidesMerit) {
  struct Case {
    std::int32_t merit, sum, members;
    bool doubled;
    std::int32_t grade;
  };
  const Case cases[] = {
      {10, 100, 3, false, 1},  // share 10 below 50 / 3
      {0, 0, 3, false, 1},     // no merit at all
      {50, 100, 3, false, 2},  // 50 < 66
      {70, 100, 3, false, 3},  // 70 >= 66
      {35, 100, 3, true, 3},   // doubled to 70
      {1, 100, 100, false, 2},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(CalcRengouWarGrade(c.merit, c.sum, c.members, c.doubled), c.grade) << i;
  }
}

TEST_F(RengouWarTest, EndingTheWarDissolvesBothSlotsAndResetsTheCounters) {
  C(1).SetRengouValue(100);
  C(4).SetRengouValue(300);
  CGameState& state = world_.GameState();
  state.CoalitionMessageLock = 1;
  const RengouWarResult result = EndRengouWar(false, nullptr);
  EXPECT_EQ(result.winner, 1);
  EXPECT_EQ(GetRengou(0), nullptr);
  EXPECT_EQ(GetRengou(1), nullptr);
  for (std::int32_t id = 0; id < 6; ++id) EXPECT_EQ(C(id).GetRengou(), nullptr) << id;
  EXPECT_EQ(C(4).GetRengouValue(), 0);
  EXPECT_EQ(state.CoalitionRecruitCounter, -1);
  EXPECT_EQ(state.CoalitionFormationCounter, 36);
  EXPECT_EQ(state.CoalitionMessageLock, 0);
  // Nothing to end any more.
  EXPECT_EQ(EndRengouWar(false, nullptr).winner, -1);
}

TEST_F(RengouWarTest, TiesGoToTheCounterCoalitionAndALoserDecides) {
  EXPECT_EQ(EndRengouWar(true, nullptr).winner, 1);  // 0 against 0
  CreateAntiRengou(&C(1), &C(4), false);
  CreateProRengou(-1);
  C(4).SetRengouValue(900);
  EXPECT_EQ(EndRengouWar(true, &C(4)).winner, 0);
}

TEST_F(RengouWarTest, ThePlayersSideChangesItsFriendshipByGrade) {
  world_.GameState().SetPlayerGundan(world_.CorpsOf(&C(2)));
  C(2).SetPlayer(true);
  C(1).SetRengouValue(10);
  C(2).SetRengouValue(90);  // share 90 of 100 among 3: grade 3
  const RengouWarResult result = EndRengouWar(false, nullptr);
  EXPECT_EQ(result.winner, 0);
  EXPECT_EQ(result.playerGrade, 3);
  EXPECT_EQ(log_.calls, (std::vector<std::string>{"1>2 40", "3>2 40"}));
  // m = 20: esteem (20 + 40) / 5 + 6, trust (20 + 40) / 10 + 3; the loser's AI strikes once.
  EXPECT_EQ(log_.standing,
            (std::vector<std::string>{"esteem 1 18", "trust 1 9", "esteem 3 18", "trust 3 9"}));
  EXPECT_EQ(log_.strikes, (std::vector<std::string>{"4>1 1"}));
}

TEST_F(RengouWarTest, TheWinnersKeepThePeaceForThreeMonthsAndTheEndIsAnnounced) {
  GetHeadlessPresentation().Clear();
  C(1).SetRengouValue(10);
  EndRengouWar(true, nullptr);
  EXPECT_EQ(C(1).GetTeisenMonths(&C(2)), 3);
  EXPECT_EQ(C(3).GetTeisenMonths(&C(1)), 3);
  EXPECT_EQ(C(4).GetTeisenMonths(&C(5)), 0);  // the losers get nothing
  EXPECT_TRUE(log_.strikes.empty());          // a forced end sends no strike
  ASSERT_EQ(GetHeadlessPresentation().sounds.size(), 1U);
  EXPECT_EQ(GetHeadlessPresentation().sounds[0].id, 12);
  // The event window names the date and both leaders, winner first.
  ASSERT_EQ(GetHeadlessPresentation().messageLists.size(), 1U);
  EXPECT_EQ(GetHeadlessPresentation().messageLists[0].style, 14135);
  const auto& messages = GetHeadlessPresentation().messages;
  const auto event = std::find_if(messages.begin(), messages.end(),
                                  [](const auto& m) { return m.msgId == 18576; });
  ASSERT_NE(event, messages.end());
  ASSERT_EQ(event->args.size(), 5U);
  EXPECT_EQ(event->args[3].record, &C(1));
  EXPECT_EQ(event->args[4].record, &C(4));
  GetHeadlessPresentation().Clear();
}

TEST_F(RengouWarTest, AQuietEndShowsNoEventWindow) {
  GetHeadlessPresentation().Clear();
  world_.GameState().CoalitionMessageLock = 1;
  EndRengouWar(true, nullptr);
  EXPECT_TRUE(GetHeadlessPresentation().messageLists.empty());
  EXPECT_TRUE(GetHeadlessPresentation().sounds.empty());
}

TEST_F(RengouWarTest, ALosingPlayerWithAPoorGradeLosesFriendship) {
  world_.GameState().SetPlayerGundan(world_.CorpsOf(&C(2)));
  C(2).SetPlayer(true);
  C(4).SetRengouValue(1000);
  C(1).SetRengouValue(100);
  const RengouWarResult result = EndRengouWar(true, nullptr);
  EXPECT_EQ(result.winner, 1);
  EXPECT_EQ(result.playerGrade, 1);
  EXPECT_EQ(log_.calls, (std::vector<std::string>{"1>2 -20", "3>2 -20"}));
}

}  // namespace
