// The end of a coalition war: winner by merit or against a loser, the player's grade, the
// friendship of his side, and both coalitions dissolved with the counters reset.
#include "game/world/coalitions/rengou_war.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/core/param_table.h"
#include "game/world/clans/rengou.h"
#include "game/world/coalitions/rengou_membership.h"
#include "game/world/sim_presentation.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <iterator>
#include <string>
#include <vector>

namespace {

class RengouWarTest : public ::testing::Test {
 protected:
  void SetUp() override {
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
  CSeiryoku& C(std::int32_t id) { return world_.Seiryoku(id); }

  // Every member of the player's side starts at the same friendship toward him (2), which
  // the coalition's floor of 0 leaves free to move either way.
  void StartFriendship(std::int32_t value) {
    params_.Set(ParamId::GAIKOU_H07ZV_BASE_RENGOU, 0);
    for (std::int32_t id = 0; id < 6; ++id)
      if (id != 2) SetFriendship(&C(id), &C(2), value);
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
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
  StartFriendship(30);
  C(1).SetRengouValue(10);
  C(2).SetRengouValue(90);  // share 90 of 100 among 3: grade 3
  const RengouWarResult result = EndRengouWar(false, nullptr);
  EXPECT_EQ(result.winner, 0);
  EXPECT_EQ(result.playerGrade, 3);
  // m = 20: friendship + 40, esteem (the cooperation months) (20 + 40) / 5 + 6 and the
  // player's trust (his friendship toward them) (20 + 40) / 10 + 3.
  for (std::int32_t id : {1, 3}) {
    EXPECT_EQ(GetFriendship(&C(id), &C(2)), 70) << id;
    EXPECT_EQ(C(id).GetCountdown(), 18) << id;
    EXPECT_EQ(GetFriendship(&C(2), &C(id)), 9) << id;
  }
  // The losing side is not touched.
  EXPECT_EQ(GetFriendship(&C(4), &C(2)), 30);
  EXPECT_EQ(C(4).GetCountdown(), 0);
}

TEST_F(RengouWarTest, TheWinnersKeepThePeaceForThreeMonthsAndTheEndIsAnnounced) {
  GetHeadlessPresentation().Clear();
  C(1).SetRengouValue(10);
  EndRengouWar(true, nullptr);
  EXPECT_EQ(C(1).GetTeisenMonths(&C(2)), 3);
  EXPECT_EQ(C(3).GetTeisenMonths(&C(1)), 3);
  EXPECT_EQ(C(4).GetTeisenMonths(&C(5)), 0);  // the losers get nothing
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
  StartFriendship(30);
  C(4).SetRengouValue(1000);
  C(1).SetRengouValue(100);
  const RengouWarResult result = EndRengouWar(true, nullptr);
  EXPECT_EQ(result.winner, 1);
  EXPECT_EQ(result.playerGrade, 1);
  for (std::int32_t id : {1, 3}) {
    EXPECT_EQ(GetFriendship(&C(id), &C(2)), 10) << id;  // -20
    EXPECT_EQ(C(id).GetCountdown(), 0) << id;
  }
}

}  // namespace
