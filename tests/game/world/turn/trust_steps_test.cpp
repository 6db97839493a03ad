// Trust toward the player and innovation drift: the post bonus formula, the drift toward
// the target with the player's stance reports, and the monthly friendship rises and the
// coalition coolness.
#include "game/world/turn/trust_steps.h"

#include "fixtures/world/test_world.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/core/param_table.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/month_turn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

class TrustServicesDouble final : public ITrustServices {
 public:
  TrustServicesDouble() : previous_(SetTrustServices(this)) {}
  ~TrustServicesDouble() { SetTrustServices(previous_); }
  TrustServicesDouble(const TrustServicesDouble&) = delete;
  TrustServicesDouble& operator=(const TrustServicesDouble&) = delete;
  std::int32_t CalcTargetInnovation(const CSeiryoku* clan) override {
    const auto it = targets.find(clan);
    return it != targets.end() ? it->second : clan->GetInnovation();
  }
  HeldTitle GetLordPost(const CBushou* officer) override {
    const auto it = posts.find(officer);
    return it != posts.end() ? it->second : HeldTitle{};
  }
  HeldTitle GetCourtRank(const CBushou* officer) override {
    const auto it = ranks.find(officer);
    return it != ranks.end() ? it->second : HeldTitle{};
  }
  bool IsYakushoku94Seiryoku(const CSeiryoku*) override { return false; }
  bool IsInGaikouReach(const CSeiryoku*, const CSeiryoku*) override { return true; }

  std::map<const CSeiryoku*, std::int32_t> targets;
  std::map<const CBushou*, HeldTitle> posts;
  std::map<const CBushou*, HeldTitle> ranks;

 private:
  ITrustServices* previous_;
};

class TrustStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetHeadlessPresentation().Clear();
    CGameDate today;
    today.Set(1570, 6, 1, 0);
    world_.StartGame(today);
    player_ = &world_.Seiryoku(3);
    other_ = &world_.Seiryoku(4);
    cold_ = &world_.Seiryoku(5);
    world_.SetSeiryokuInPlay({player_, other_, cold_});
    player_->SetPlayer(true);
    world_.GameState().PlayerGundan = world_.CorpsOf(player_);
    world_.Contract().listRules.attitudeToPlayer = [this](const CSeiryoku* c, const CSeiryoku*) {
      return c == cold_ ? 1 : 0;
    };
  }
  static bool Asked(std::int32_t msgId) {
    const auto& messages = GetHeadlessPresentation().messages;
    return std::any_of(messages.begin(), messages.end(),
                       [msgId](const auto& m) { return m.msgId == msgId; });
  }

  fixtures::TestWorld world_;
  TrustServicesDouble services_;
  CSeiryoku* player_ = nullptr;
  CSeiryoku* other_ = nullptr;
  CSeiryoku* cold_ = nullptr;
};

TEST_F(TrustStepsTest, ThePostBonusRisesTowardTheCapAndNeverFalls) {
  struct Case {
    HeldTitle post;
    std::int32_t attitude, stance, friendship, expected;
  };
  const Case cases[] = {
      {{false, 0}, 0, 2, 30, 31},  // (1 + 0) x 16 / 10 + 30, cap 40
      {{true, 9}, 0, 0, 30, 34},   // (1 + 3) x 10 / 10 + 30
      {{true, 9}, 0, 2, 39, 40},   // stopped at the cap of attitude 0
      {{true, 9}, 2, 0, 55, 55},   // above the cap of attitude 2 (20): kept
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CalcShinyouBonus(c.post, c.attitude, c.stance, c.friendship), c.expected)
        << c.friendship;
  }
}

TEST_F(TrustStepsTest, InnovationDriftsAndThePlayerHearsOfHisStance) {
  struct Case {
    std::int32_t value, target, after, message;
  };
  const Case cases[] = {
      {300, 250, 299, 16859},  // neutral to conservative
      {650, 800, 651, 16860},  // still neutral, pulled toward progressive
      {500, 500, 500, 0},
      {1000, 1000, 1000, 0},
  };
  for (const Case& c : cases) {
    GetHeadlessPresentation().Clear();
    player_->SetInnovation(c.value);
    other_->SetInnovation(c.value);
    services_.targets = {{player_, c.target}, {other_, c.target}};
    MonthTurn turn;
    EXPECT_TRUE(MonthStepInnovationDrift(turn));
    EXPECT_EQ(player_->GetInnovation(), c.after) << c.value;
    EXPECT_EQ(other_->GetInnovation(), c.after) << c.value;
    EXPECT_EQ(Asked(16859), c.message == 16859) << c.value;
    EXPECT_EQ(Asked(16860), c.message == 16860) << c.value;
  }
}

TEST_F(TrustStepsTest, ACoalitionRaisesItsMembersAndCoolsTheOthers) {
  world_.MakeRengouValid(world_.World().GetRengou(0), player_);
  player_->SetRengou(world_.World().GetRengou(0));
  other_->SetRengou(world_.World().GetRengou(0));
  SetFriendship(other_, player_, 30);
  SetFriendship(cold_, player_, 30);
  MonthTurn turn;
  EXPECT_TRUE(MonthStepGaikouShinyou(turn));
  EXPECT_EQ(GetFriendship(other_, player_),
            30 + GetParam(ParamId::GAIKOU_H07ZV_SHINYOU_BONUS_BASE_RENGOU));
  // The attitude-1 clan outside the coalition gets nothing (no clan effect 62: no coolness).
  EXPECT_EQ(GetFriendship(cold_, player_), 30);
}

TEST_F(TrustStepsTest, ACourtRankRaisesEveryClanInReachButTheAttitudeOneClan) {
  services_.ranks[player_->GetDaimyou()] = {true, 9};
  SetFriendship(other_, player_, 39);
  SetFriendship(cold_, player_, 10);
  MonthTurn turn;
  MonthStepGaikouShinyou(turn);
  EXPECT_EQ(GetFriendship(other_, player_), 40) << "min(39 + 3, cap 40)";
  EXPECT_EQ(GetFriendship(cold_, player_), 10);
}

}  // namespace
