// Both sides under the battle AI: a battle of two army units a side, set up from an
// engagement of two warring clans and fought with no orders but the thinkers', runs to its
// decision, and two runs of it are the same battle.
#include "fixtures/params/param_file_builder.h"
#include "fixtures/world/counting_allocator.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/battle/ai/kaisen_ai.h"
#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/kaisen_scene.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/relation_cache.h"
#include "game/world/officers/bushou.h"
#include "tests/game/battle/setup/battle_harness.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

using battle_test::BattleRun;
using battle_test::CBattleHarness;

constexpr std::int32_t kAiEngagementTicks = 20000;

// Clans 1 and 2 at war, each with two army units of one officer near the battle point, and
// the engagement that holds them.
class AiWarringClans {
 public:
  explicit AiWarringClans(std::array<std::int32_t, 2> soldiers) {
    for (int id = 1; id <= 2; ++id) world_.Seiryoku(id).SetDaimyou(&world_.Bushou(3000 + id));
    world_.SetSeiryokuInPlay({&world_.Seiryoku(1), &world_.Seiryoku(2)});
    world_.GameState().SetPlayerGundan(world_.CorpsOf(&world_.Seiryoku(1)));
    RelationCache::GetInstance().Init(&allocator_);
    RelationCache::GetInstance().Reset();
    RelationCache::GetInstance().MarkPairsStale();
    fixtures::ApplyBattleParams();
    kaisen_ = GetKaisenManager().CreateKaisen();
    for (std::int32_t side = 0; side < 2; ++side) {
      for (std::int32_t i = 0; i < 2; ++i) {
        const std::int32_t n = side * 2 + i;
        CBushou& officer = world_.Bushou(10 + n);
        officer.familyName[0] = 'A';
        officer.status = BushouStatus::General;
        officer.gundan = world_.CorpsOf(&world_.Seiryoku(side + 1));
        officer.chiryaku = 50;
        officer.buyuu = static_cast<std::int8_t>(40 + 10 * i);
        CButai& unit = *world_.PlaceButai(1 + n, &world_.Seiryoku(side + 1));
        unit.Officers().clear();
        unit.Officers().push_back(&officer);
        officer.SetLocationButai(&unit);
        unit.SetSoldiers(soldiers[std::size_t(side)]);
        unit.SetPosition({40000 + 500 * side, 40000 + 300 * i});
        if (kaisen_ != nullptr) kaisen_->AddParticipant(&unit);
      }
    }
  }
  ~AiWarringClans() {
    GetKaisenManager().Reset();
    RelationCache::GetInstance().Release();
  }
  AiWarringClans(const AiWarringClans&) = delete;
  AiWarringClans& operator=(const AiWarringClans&) = delete;
  CKaisen* Engagement() { return kaisen_; }

 private:
  fixtures::ParamOverride params_;
  fixtures::TestWorld world_;
  fixtures::CountingAllocator allocator_{8 * 1024 * 1024};
  CKaisen* kaisen_ = nullptr;
};

class AiEngagementBattleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(archives_.Ready());
    GetSetupBlock() = KaisenSetupBlock{};
    GetHeadlessBattleView().Clear();
    SetSecondKaisenAi(true);
  }
  void TearDown() override {
    SetSecondKaisenAi(false);
    GetSetupBlock() = KaisenSetupBlock{};
    GetHeadlessBattleView().Clear();
  }

  // The battle fought by the thinkers alone, with the army units' soldiers of each side;
  // with `excluded` every unit is taken out of the AI's hands at the start.
  static BattleRun FightUnderTheThinkers(std::array<std::int32_t, 2> soldiers,
                                         bool excluded = false,
                                         std::int32_t ticks = kAiEngagementTicks) {
    AiWarringClans clans(soldiers);
    CBattleHarness harness;
    if (!harness.DeployEngagement(clans.Engagement())) {
      ADD_FAILURE() << "the engagement was not deployed";
      return {};
    }
    harness.Open();
    const auto exclude = [excluded](std::int32_t tick) {
      if (!excluded || tick != 0) return;
      for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next)
        GetKaisenCommandQueue().PostSetAiExcluded(*node->payload, true, true);
    };
    const BattleRun run = harness.Run(ticks, exclude);
    harness.Finish();
    return run;
  }

  battle_test::BattleArchives archives_;
};

TEST_F(AiEngagementBattleTest, TwoThinkersFightABattleToItsDecisionTheSameWayTwice) {
  const BattleRun first = FightUnderTheThinkers({300, 150});
  ASSERT_NE(first.winnerSide, -1) << "undecided after " << first.ticks << " ticks";
  EXPECT_LT(first.decidedAt, kAiEngagementTicks);
  const BattleRun second = FightUnderTheThinkers({300, 150});
  EXPECT_EQ(second.winnerSide, first.winnerSide);
  EXPECT_EQ(second.decidedAt, first.decidedAt);
  EXPECT_EQ(second.troopHash, first.troopHash);
}

TEST_F(AiEngagementBattleTest, WithoutTheSecondThinkerTheStrongerSideOneGoesForSideZeroAndBeatsIt) {
  SetSecondKaisenAi(false);
  const BattleRun run = FightUnderTheThinkers({150, 300});
  EXPECT_EQ(run.winnerSide, 1) << "after " << run.ticks << " ticks";
  // Out of the AI's hands the same units stand and nothing is decided.
  const BattleRun still = FightUnderTheThinkers({150, 300}, true, 2000);
  EXPECT_EQ(still.winnerSide, -1);
  EXPECT_GT(still.ticks, run.decidedAt);
}

}  // namespace
