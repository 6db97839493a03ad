// Trust toward the player and innovation drift: the post bonus formula, the drift toward
// the innovation the clan's lord and officers favour with the player's stance reports, and
// the monthly friendship rises of lord posts, court ranks and coalitions, and the coalition
// coolness.
#include "game/world/turn/trust_steps.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/test_world.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/court_missions.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_graph.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/month_turn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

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
    for (CSeiryoku* clan : {player_, other_, cold_}) clan->SetInnovation(500);  // neutral
  }
  static bool Asked(std::int32_t msgId) {
    const auto& messages = GetHeadlessPresentation().messages;
    return std::any_of(messages.begin(), messages.end(),
                       [msgId](const auto& m) { return m.msgId == msgId; });
  }
  // A trait of the ladder (category 6 a lord post, 7 a court rank) at a level.
  CTokusei* Title(std::int32_t id, std::int32_t category, std::int32_t level) {
    CTokusei* trait = world_.World().GetTokusei(id);
    world_.MakeTokuseiValid(trait);
    trait->category = static_cast<std::int8_t>(category);
    trait->grade = static_cast<std::int8_t>(level);
    return trait;
  }
  // The clan's lord holds the title: named, so that his record is valid, and serving in the
  // clan's corps, so that the world's officer list holds him.
  void Hold(CSeiryoku* clan, const CTokusei* title) {
    CBushou* lord = clan->GetDaimyou();
    lord->SetFamilyName("Lord");
    lord->SetStatus(BushouStatus::General);
    lord->SetGundan(world_.CorpsOf(clan));
    lord->SetTokusei(title->GetIndex(), 1);
    world_.World().RelinkAllRecords();
  }
  // A base of the clan on map node `node`, whose vertex lists the base as standing there.
  CKyoten* PlaceAt(std::int32_t id, CSeiryoku* clan, CMapGraphVertex* vertex) {
    CKyoten* base = world_.PlaceKyotenAt(id, *clan, {0, 0});
    base->SetNodeIndex(vertex->mapNodeIndex);
    map_.RegisterAt(vertex, map_.Of(base));
    return base;
  }
  // The player's base and the other clan's stand on two linked vertices: they border.
  void Border() {
    CMapGraphVertex* own = map_.AddVertex(20, {0, 0});
    CMapGraphVertex* next = map_.AddVertex(21, {100, 0});
    own->SetNeighbour(0, next);
    own->neighbourCount = 1;
    next->SetNeighbour(0, own);
    next->neighbourCount = 1;
    PlaceAt(40, player_, own);
    PlaceAt(41, other_, next);
  }

  fixtures::TestWorld world_;
  fixtures::MapDouble map_{world_};
  fixtures::ParamOverride params_;
  CSeiryoku* player_ = nullptr;
  CSeiryoku* other_ = nullptr;
  CSeiryoku* cold_ = nullptr;
};

TEST_F(TrustStepsTest, ThePostBonusRisesTowardTheCapAndNeverFalls) {
  const CTokusei* post = Title(91, CTokusei::kCategoryRank, 9);
  struct Case {
    const CTokusei* post;
    std::int32_t attitude, stance, friendship, expected;
  };
  const Case cases[] = {
      {nullptr, 0, 2, 30, 31},  // (1 + 0) x 16 / 10 + 30, cap 40
      {post, 0, 0, 30, 34},     // (1 + 3) x 10 / 10 + 30
      {post, 0, 2, 39, 40},     // stopped at the cap of attitude 0
      {post, 2, 0, 55, 55},     // above the cap of attitude 2 (20): kept
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CalcShinyouBonus(c.post, c.attitude, c.stance, c.friendship), c.expected)
        << c.friendship;
  }
}

TEST_F(TrustStepsTest, InnovationDriftsTowardTheLordsAndThePlayerHearsOfHisStance) {
  // The favoured innovation is ten times the lord's giri: no treasures, retainers or
  // facilities count.
  params_.Set(ParamId::H07_SOUZOUSEI_KAHOU_PARAM, 0);
  params_.Set(ParamId::H07_SOUZOUSEI_KASHIN_PARAM, 0);
  params_.Set(ParamId::H07_SOUZOUSEI_DAIMYOU_PARAM, 1000);
  struct Case {
    std::int32_t value, giri, after, message;
  };
  const Case cases[] = {
      {300, 25, 299, 16859},  // target 250: neutral to conservative
      {650, 80, 651, 16860},  // target 800: still neutral, pulled toward progressive
      {500, 50, 500, 0},
      {1000, 100, 1000, 0},
  };
  for (const Case& c : cases) {
    GetHeadlessPresentation().Clear();
    for (CSeiryoku* clan : {player_, other_}) {
      clan->SetInnovation(c.value);
      clan->GetDaimyou()->giri = c.giri;
    }
    MonthTurn turn;
    EXPECT_TRUE(MonthStepInnovationDrift(turn));
    EXPECT_EQ(player_->GetInnovation(), c.after) << c.value;
    EXPECT_EQ(other_->GetInnovation(), c.after) << c.value;
    EXPECT_EQ(Asked(16859), c.message == 16859) << c.value;
    EXPECT_EQ(Asked(16860), c.message == 16860) << c.value;
  }
  // A clan whose innovation is fixed favours its own value.
  other_->SetInnovationFixed(true);
  other_->SetInnovation(300);
  MonthTurn turn;
  MonthStepInnovationDrift(turn);
  EXPECT_EQ(other_->GetInnovation(), 300);
}

TEST_F(TrustStepsTest, ThePlayersLordPostRaisesTheClansOnHisBorder) {
  Hold(player_, Title(91, CTokusei::kCategoryRank, 9));
  SetFriendship(other_, player_, 30);
  SetFriendship(cold_, player_, 10);
  MonthTurn turn;
  MonthStepGaikouShinyou(turn);
  EXPECT_EQ(GetFriendship(other_, player_), 30) << "not a neighbour";

  Border();
  MonthStepGaikouShinyou(turn);
  // Post of level 9 toward a neutral clan: (1 + 3) x 15 / 10 = 6 more, within the cap 40.
  EXPECT_EQ(GetFriendship(other_, player_), 36);
  EXPECT_EQ(GetFriendship(cold_, player_), 10);
}

TEST_F(TrustStepsTest, TheClanOfPost94RaisesClansByTheirOwnPostsAndStances) {
  Hold(player_, Title(94, CTokusei::kCategoryRank, 12));
  CSeiryoku* progressive = &world_.Seiryoku(6);
  world_.SetSeiryokuInPlay({player_, other_, cold_, progressive});
  progressive->SetInnovation(800);
  Hold(other_, Title(92, CTokusei::kCategoryRank, 4));
  for (CSeiryoku* clan : {other_, cold_, progressive}) SetFriendship(clan, player_, 20);
  ASSERT_EQ(GetTitle94Clan(), player_);
  MonthTurn turn;
  MonthStepGaikouShinyou(turn);
  // The neutral clan's own post of level 4: (1 + 2) x 15 / 10 = 4.
  EXPECT_EQ(GetFriendship(other_, player_), 24);
  // A progressive clan without a post or a border gets nothing; the attitude-1 clan neither.
  EXPECT_EQ(GetFriendship(progressive, player_), 20);
  EXPECT_EQ(GetFriendship(cold_, player_), 20);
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
  Hold(player_, Title(200, CTokusei::kCategoryOffice, 9));
  // Reach of one map unit: the clans whose bases stand at the player's site are in it, the
  // clan one site further is not.
  params_.Set(ParamId::GAIKOU_H07_TAISHOUSEIRYOKU_KYORI, 1);
  CSeiryoku* far = &world_.Seiryoku(6);
  world_.SetSeiryokuInPlay({player_, other_, cold_, far});
  world_.PlaceKyotenAt(40, *player_, {100, 100});
  world_.PlaceKyotenAt(41, *other_, {100, 100});
  world_.PlaceKyotenAt(42, *cold_, {100, 100});
  world_.PlaceKyotenAt(43, *far, {200, 100});
  SetFriendship(other_, player_, 39);
  SetFriendship(cold_, player_, 10);
  SetFriendship(far, player_, 10);
  MonthTurn turn;
  MonthStepGaikouShinyou(turn);
  EXPECT_EQ(GetFriendship(other_, player_), 40) << "min(39 + 3, cap 40)";
  EXPECT_EQ(GetFriendship(cold_, player_), 10);
  EXPECT_EQ(GetFriendship(far, player_), 10);
}

}  // namespace
