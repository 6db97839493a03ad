// The national power advice of the phase start on the diplomacy line of five clans: given
// once from the eighth month while a coalition option is open, its closing line by the
// player clan's national power and suzerain.
#include "fixtures/world/screens/message_id_presentation.h"
#include "fixtures/world/screens/strategy_scene_requests.h"
#include "game/ai/analysis/kokuryoku.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/command/diplomacy/rengou_command.h"
#include "game/command/phase/phase_start_events.h"
#include "game/core/param_table.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "tests/game/command/diplomacy/line_clans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr std::int32_t kOpening = 16401;
constexpr std::int32_t kStrong = 16402;
constexpr std::int32_t kWeak = 16403;
constexpr std::int32_t kVassal = 16405;

class NationalPowerAdviceTest : public ::testing::Test {
 protected:
  NationalPowerAdviceTest() {
    line_clans::PlaceLineClans(world_, params_, ParamId::GAIKOU_H07_KOUSHOU_SPEED,
                               {0, 20, 7, 12, 3});
    for (std::int32_t a = 0; a < 5; ++a)
      for (std::int32_t b = 0; b < 5; ++b)
        if (a != b) SetFriendship(&Clan(a), &Clan(b), 100);
    corps_ = world_.GameState().GetPlayerGundan();
    world_.GameState().ElapsedMonths = 8;
  }

  CSeiryoku& Clan(std::int32_t id) { return world_.Seiryoku(id); }
  // The player's clan a member of clan 1's coalition against clan 2, which leads the rival
  // one: the player may leave his.
  void JoinCoalitionOfClan1() {
    CRengou* coalition = world_.World().GetRengou(0);
    world_.MakeRengouValid(coalition, &Clan(1));
    coalition->SetTarget(&Clan(2));
    if (!coalition->HasMember(&Clan(0))) coalition->Members().push_back(&Clan(0));
    Clan(0).SetRengou(coalition);
    CRengou* rival = world_.World().GetRengou(1);
    world_.MakeRengouValid(rival, &Clan(2));
    rival->SetTarget(&Clan(2));
  }
  // The player clan's national power is above the threshold or not.
  void SetStrong(bool strong) {
    const std::int32_t power = CalcKokuryoku(&Clan(0));
    ASSERT_GT(power, 0);
    params_.Set(ParamId::GAIKOU_H07ZV_RENGOU_HYOUTEKI_KOKURYOKU, strong ? power - 1 : power);
  }

  // The advice speaks only in the strategy scene.
  fixtures::StrategySceneRequests scenes_;
  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::MessageIdPresentation ui_;
  CGundan* corps_ = nullptr;
};

TEST_F(NationalPowerAdviceTest, TheClosingLineFollowsThePowerAndTheSuzerain) {
  struct Case {
    const char* name;
    bool strong;
    bool vassal;
    std::int32_t closing;
  };
  for (const Case& c :
       {Case{"strong", true, false, kStrong}, Case{"strong vassal", true, true, kStrong},
        Case{"weak", false, false, kWeak}, Case{"weak vassal", false, true, kVassal}}) {
    SCOPED_TRACE(c.name);
    world_.GameState().SetFlagBit(32 + 10, false);
    ui_.msgIds.clear();
    JoinCoalitionOfClan1();
    SetStrong(c.strong);
    Clan(0).SetSuzerain(c.vassal ? &Clan(4) : nullptr);
    AdviseNationalPower(corps_);
    EXPECT_EQ(ui_.msgIds, (std::vector<std::int32_t>{kOpening, c.closing}));
    EXPECT_TRUE(IsAdviceGiven(world_.GameState(), PhaseAdvice::kNationalPower));
  }
}

TEST_F(NationalPowerAdviceTest, IsGivenOnceFromTheEighthMonth) {
  JoinCoalitionOfClan1();
  world_.GameState().ElapsedMonths = 7;
  AdviseNationalPower(corps_);
  EXPECT_TRUE(ui_.msgIds.empty());
  EXPECT_FALSE(IsAdviceGiven(world_.GameState(), PhaseAdvice::kNationalPower));
  world_.GameState().ElapsedMonths = 8;
  AdviseNationalPower(corps_);
  AdviseNationalPower(corps_);
  EXPECT_EQ(std::count(ui_.msgIds.begin(), ui_.msgIds.end(), kOpening), 1);
  EXPECT_TRUE(IsAdviceGiven(world_.GameState(), PhaseAdvice::kNationalPower));
}

// With three clans in play and no coalition, the clan can neither muster, invite, join nor
// leave: no advice, the flag stays clear. Mustering alone opens it.
TEST_F(NationalPowerAdviceTest, NeedsAnOpenCoalitionOption) {
  params_.Set(ParamId::GAIKOU_H07ZV_RENGOU_HYOUTEKI_KOKURYOKU, 0)
      .Set(ParamId::GAIKOU_H07ZV_RENGOU_MEISHU_KOKURYOKU, 0);
  ASSERT_EQ(CanMusterRengou(nullptr), 0);
  world_.SetValid(RecordTable::Seiryoku, 3, false);
  world_.SetValid(RecordTable::Seiryoku, 4, false);
  AdviseNationalPower(corps_);
  EXPECT_TRUE(ui_.msgIds.empty());
  EXPECT_FALSE(IsAdviceGiven(world_.GameState(), PhaseAdvice::kNationalPower));
  world_.SetValid(RecordTable::Seiryoku, 3, true);
  world_.SetValid(RecordTable::Seiryoku, 4, true);
  AdviseNationalPower(corps_);
  EXPECT_EQ(ui_.msgIds.front(), kOpening);
}

}  // namespace
