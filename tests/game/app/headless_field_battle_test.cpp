// A field battle in the whole headless game on the playable world: the army of the player's
// lord corps from Takane and the hostile army from Kurobe march at each other on the road
// through Nagase, meet, and the offer of a field battle (19033) is answered yes. The battle's
// data (grounds, set-up records, formation template, formulas) are the fixture files the
// battle harness writes.
#include "game/headless_game.h"

#include "tests/game/app/headless_scenario_test.h"
#include "tests/game/battle/setup/battle_harness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fixtures/world/map_data_files.h"
#include "fixtures/world/scenario_builder.h"
#include "game/ai/think/think_shared.h"
#include "game/army/butai.h"
#include "game/army/butai_step.h"
#include "game/battle/ai/kaisen_ai.h"
#include "game/battle/kaisen_scene.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/entity_ref.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_graph.h"
#include "game/world/sim_presentation.h"
#include "game/world/world.h"

namespace {

// The offer of a field battle to the player.
constexpr std::int32_t kFieldBattleOffer = 19033;
// The two bases the armies leave from: the player's Takane castle (its lord corps), the
// hostile Kurobe castle.
constexpr std::int32_t kPlayerCastle = 0;
constexpr std::int32_t kHostileCastle = 2;
constexpr std::int32_t kArmySoldiers = 1500;
// The armies march at once until they are this far apart (map units), within so many steps.
constexpr std::int64_t kApartWhenMarched = 1500;
constexpr std::int32_t kMarchedSteps = 5000;
// Frames within which both armies leave their bases.
constexpr std::int32_t kDepartureFrames = 2000;
// Long enough for the armies to meet on the road.
constexpr std::int64_t kMarchFrames = 20000;

class HeadlessFieldBattleTest : public HeadlessScenarioTest {
 protected:
  void SetUp() override {
    HeadlessScenarioTest::SetUp();
    const std::vector<std::uint8_t> map = fixtures::MinimalMapGraph().Build();
    ASSERT_TRUE(CMapGraph::GetInstance().BuildFromData(map.data(), map.size()));
  }
  void TearDown() override {
    HeadlessScenarioTest::TearDown();
    CMapGraph::GetInstance().Release();
    battle_test::ForgetBattleSetup();
  }

  // Each base sends an army of its generals at the other.
  bool SendArmies(std::vector<CButai*>& armies) {
    CWorld* world = GetWorld();
    CKyoten* fort = world->GetKyoten(kPlayerCastle);
    CKyoten* castle = world->GetKyoten(kHostileCastle);
    for (auto [from, to] : {std::pair{fort, castle}, std::pair{castle, fort}}) {
      from->SetSoldiers(from->GetSoldiers() + kArmySoldiers);
      GameList<CBushou*> generals = GeneralsAt(from);
      if (generals.empty()) return false;
      CEntityRef target;
      target.SetKyoten(to);
      CButai* army =
          RaiseThinkUnit(from->GetGundan(), from, {generals.front()}, kArmySoldiers, target);
      if (army == nullptr) return false;
      SetOperation(army, kOpCapture);
      army->SetGoal(target);
      armies.push_back(army);
    }
    return true;
  }
  // Once both armies are on their way, they march most of the road at once, so that they meet
  // in the month's first days.
  static bool MarchMostOfTheWay(CHeadlessGame& game, const std::vector<CButai*>& armies) {
    std::vector<MapPoint> starts;
    for (CButai* army : armies) starts.push_back(army->GetPosition());
    for (std::int32_t frame = 0; frame < kDepartureFrames; ++frame) {
      if (!game.RunFrame()) return false;
      bool departed = true;
      for (std::size_t i = 0; i < armies.size(); ++i)
        departed = departed && !(armies[i]->GetPosition() == starts[i]);
      if (!departed) continue;
      for (std::int32_t step = 0; step < kMarchedSteps; ++step) {
        const MapPoint a = armies[0]->GetPosition();
        const MapPoint b = armies[1]->GetPosition();
        const std::int64_t dx = a.x - b.x, dy = a.y - b.y;
        if (dx * dx + dy * dy < kApartWhenMarched * kApartWhenMarched) return true;
        for (CButai* army : armies) UpdateButaiMove(*army);
      }
      return false;
    }
    return false;
  }
  // Frames until the offer of the battle has been asked.
  static bool RunUntilOffered(CHeadlessGame& game) {
    for (std::int64_t frame = 0; frame < kMarchFrames; ++frame) {
      if (!game.RunFrame()) return false;
      for (const CRecordingPresentation::Question& q : GetHeadlessPresentation().questions)
        if (q.msgId == kFieldBattleOffer) return q.answer == 1;
    }
    return false;
  }

  // The battle's formulas into the store the game's map managers brought up.
  void LoadBattleFormulas() {
    ASSERT_TRUE(fixtures::WriteBattleFormulaFiles(formulas_.Path()));
    LoadFormulaFilesFrom(formulas_.Path());
  }

  battle_test::BattleArchives archives_;
  fixtures::CTempFolder formulas_;
};

TEST_F(HeadlessFieldBattleTest, TheSecondThinkerIsAttachedForTheGamesLifeOnly) {
  ASSERT_FALSE(IsSecondKaisenAiOn());
  {
    CHeadlessGame game;
    EXPECT_FALSE(game.HasSecondBattleThinker());
    game.SetSecondBattleThinker(true);
    EXPECT_TRUE(game.HasSecondBattleThinker());
    EXPECT_TRUE(IsSecondKaisenAiOn());
  }
  EXPECT_FALSE(IsSecondKaisenAiOn());
}

TEST_F(HeadlessFieldBattleTest, ThePlayersArmyMeetsTheEnemyAndTheOfferPreparesTheBattle) {
  ASSERT_TRUE(archives_.Ready());
  CHeadlessGame game;
  LoadBattleFormulas();
  game.SetSecondBattleThinker(true);
  GetHeadlessPresentation().ScriptAnswer(kFieldBattleOffer, 1);
  ASSERT_TRUE(game.StartFromScenario(1, fixtures::kPlayableClanPlayer)) << game.GetError();
  std::vector<CButai*> armies;
  ASSERT_TRUE(SendArmies(armies));
  ASSERT_TRUE(MarchMostOfTheWay(game, armies)) << game.GetError();
  ASSERT_TRUE(RunUntilOffered(game)) << game.GetError();
  // The offer names the engagement the player's army is in; yes prepares its battle.
  const KaisenSetupBlock& block = GetSetupBlock();
  EXPECT_NE(block.specialState, 0);
  EXPECT_EQ(block.fromEngagement, 1);
  const CKaisen* engagement = GetKaisenManager().GetFirstKaisen();
  ASSERT_NE(engagement, nullptr);
  EXPECT_EQ(engagement->GetKyoten(), nullptr);
}

}  // namespace
