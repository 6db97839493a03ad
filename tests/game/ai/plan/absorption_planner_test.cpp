// The tribe absorption planner on the survey map, its clan run as a computer clan: the
// command cost, the opening period by game level, the order of two eligible tribes, a
// house restriction and the null or clanless corps. The absorption is recorded.
#include "game/ai/plan/absorption_planner.h"

#include "fixtures/world/doubles/kokujin_services_double.h"
#include "game/command/diplomacy/torikomi_command.h"
#include "game/save/system_config.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/game_state.h"
#include "tests/game/command/military/survey_map_harness.h"

#include <string>
#include <vector>

namespace {

// Option 4 (the game level) is historical setting 14.
constexpr std::int32_t kAbsorbLevelSetting = 14;

std::vector<std::string> gAbsorbed;

void RecordAbsorption(const TorikomiRequest& request) {
  gAbsorbed.push_back(std::to_string(request.tribe->GetIndex()) + " at " +
                      std::to_string(request.base->GetIndex()) + " by " +
                      std::to_string(request.corps->GetIndex()));
}

class AbsorptionPlannerTest : public survey_map_harness::SurveyMapTest {
 protected:
  void SetUp() override {
    SurveyMapTest::SetUp();
    level_ = CSystemConfig::GetInstance().GetOptions().GetSetting2(kAbsorbLevelSetting);
    SetLevel(2);
    params_.Set(ParamId::KOKUJIN_H07_TORIKOMI_COMMAND_COST, 1000)
        .Set(ParamId::ALGO_H07_NANIDOKAKUDUKE_PARAM, 0);
    // The clan plays as a computer clan; the rival's bases leave the province so that it is
    // not contested.
    player_->SetPlayer(false);
    player_->AddEffect(31, 1);
    for (std::int32_t i = 3; i < kBases; ++i) kuni_->Bases().remove(Base(i));
    lordCorps_->SetGold(5000);
    world_.GameState().ElapsedDays = 400;
    gAbsorbed.clear();
    SetTorikomiExecFunction(&RecordAbsorption);
  }
  void TearDown() override {
    SetTorikomiExecFunction(nullptr);
    SetLevel(level_);
    SurveyMapTest::TearDown();
  }
  static void SetLevel(std::int32_t level) {
    CSystemConfig::GetInstance().GetOptions().SetSetting2(kAbsorbLevelSetting, level);
  }
  // A tribe with a leader at base 21's node, fully supporting the clan.
  CKokujin* Tribe(std::int32_t id) {
    CKokujin* tribe = world_.PlaceKokujin(id, nullptr);
    tribe->SetHead(&world_.Bushou(200 + id));
    tribe->NearbyBases().push_back({base_, 1});
    tribe->SetNode(GetKyotenNetworkVertex(Base(1)));
    tribe->SetRate(player_, 100);
    tribe->SetKind(0);
    return tribe;
  }
  std::string At(std::int32_t tribe) const {
    return std::to_string(tribe) + " at " + std::to_string(base_->GetIndex()) + " by " +
           std::to_string(lordCorps_->GetIndex());
  }

  fixtures::KokujinServicesDouble services_;
  std::int32_t level_ = 0;
};

TEST_F(AbsorptionPlannerTest, OfTwoEligibleTribesTheLowerIdGoesFirst) {
  Tribe(8);
  Tribe(5);
  ASSERT_EQ(kuni_->GetMainCastle(), base_);
  AiPlanTorikomi(lordCorps_);
  EXPECT_EQ(gAbsorbed, (std::vector<std::string>{At(5)}));
}

TEST_F(AbsorptionPlannerTest, GoldAndTheOpeningPeriodGate) {
  Tribe(5);
  struct Case {
    std::int32_t level;
    std::int32_t day;
    std::int32_t gold;
    bool absorbs;
  };
  const Case cases[] = {{2, 400, 999, false}, {2, 400, 1000, true},  {0, 179, 5000, false},
                        {0, 180, 5000, true}, {1, 119, 5000, false}, {2, 60, 5000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "level " << c.level << " day " << c.day << " gold " << c.gold);
    gAbsorbed.clear();
    SetLevel(c.level);
    world_.GameState().ElapsedDays = c.day;
    lordCorps_->SetGold(c.gold);
    AiPlanTorikomi(lordCorps_);
    EXPECT_EQ(gAbsorbed.size(), c.absorbs ? 1u : 0u);
  }
}

TEST_F(AbsorptionPlannerTest, AnotherHouseOrAnUnfitKindIsNeverTaken) {
  Tribe(5)->SetLinkId(player_->GetHouseCode() + 1);
  Tribe(6)->SetKind(3);
  AiPlanTorikomi(lordCorps_);
  EXPECT_TRUE(gAbsorbed.empty());
  Tribe(7)->SetLinkId(player_->GetHouseCode());
  AiPlanTorikomi(lordCorps_);
  EXPECT_EQ(gAbsorbed, (std::vector<std::string>{At(7)}));
}

TEST_F(AbsorptionPlannerTest, APlayerSideCorpsNeedsItsOption) {
  Tribe(5);
  player_->SetPlayer(true);
  lordCorps_->SetActive(true);
  lordCorps_->SetOption2(false);
  AiPlanTorikomi(lordCorps_);
  EXPECT_TRUE(gAbsorbed.empty());
  lordCorps_->SetOption2(true);
  AiPlanTorikomi(lordCorps_);
  EXPECT_EQ(gAbsorbed, (std::vector<std::string>{At(5)}));
}

TEST_F(AbsorptionPlannerTest, NothingForANullOrClanlessCorps) {
  Tribe(5);
  AiPlanTorikomi(nullptr);
  AiPlanTorikomi(world_.Record<CGundan>(45));
  EXPECT_TRUE(gAbsorbed.empty());
}

}  // namespace
