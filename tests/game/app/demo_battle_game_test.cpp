// The demo field-battle game ("Demo Battle"): a new game of the Sena, their lord at Isawa,
// with the computer clans at the hard strength (the new-game setup's difficulty row of game
// setting 13). Once their opening rest is over the Ine send an army out of Minase down the
// road to Isawa, within the first four months; the player's army, sent out of Isawa by the
// sortie command as the base panel's button sends it and ordered toward Minase as the move
// order does, meets it on that road in the field, where an engagement of both clans' units
// forms, and the field battle is offered to the player.
#include "game/headless_game.h"

#include "tests/game/app/headless_scenario_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/formula/formula_file_builder.h"
#include "fixtures/world/demo_battle.h"
#include "fixtures/world/map/map_data_files.h"
#include "fixtures/world/screens/unread_help_pages.h"
#include "game/ai/think/think_shared.h"
#include "game/army/butai.h"
#include "game/command/military/quick_sortie.h"
#include "game/core/param_table.h"
#include "game/save/new_game_rules.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_graph.h"
#include "game/world/officers/bushou.h"
#include "game/world/tactics/senpou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "tests/game/battle/setup/battle_harness.h"

namespace {

// Far more frames than a day takes at the slowest game speed, and than the opening's first
// command phase takes.
// The field battle's offer, made to the armies of the player's lord corps; the player
// declines it here, and the engagement is fought on the map.
constexpr std::int32_t kBattleGameOffer = 19033;
constexpr std::int64_t kBattleGameFramesPerDay = 4000;
// The hostile army sets out within this many days: the hard opening rest (30 days, a spread
// under 30, nothing for the eager lord), a think cycle or two and the month's tests.
constexpr std::int32_t kBattleGameSetOutByDay = 120;
// The armies meet within this many days of the hostile army's setting out: both march some
// 300 map units a day on the 22,000 of the road.
constexpr std::int32_t kBattleGameMeetWithinDays = 60;

class DemoBattleGameTest : public HeadlessGameTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(archives_.Ready());
    savedParams_ = GetParamTable();
    // The demo data's scenarios and their fixed data, then the battle game beside them.
    ASSERT_TRUE(fixtures::WriteDemoScenarioFiles(folder_.Path()));
    ASSERT_TRUE(fixtures::WriteDemoBattleGame(folder_.Path()));
    SetUpFolders();
    world_.emplace(fixtures::TestOrderRegistry::kProgram);
    ClearHooks();
    const std::string params = folder_.Path() + "/" + std::string(kParamFileName);
    ASSERT_TRUE(WriteDefaultParamFile(params));
    ASSERT_TRUE(LoadParamFile(folder_.Path()).opened);
    const std::vector<std::uint8_t> map = fixtures::MinimalMapGraph().Build();
    ASSERT_TRUE(CMapGraph::GetInstance().BuildFromData(map.data(), map.size()));
  }
  // The game's battle formulas over the game's, so that the meeting can be fought (the
  // battle's files are the archives').
  void LoadBattleFormulas() {
    ASSERT_TRUE(
        fixtures::WriteBattleFormulaFiles(formulas_.Path(), fixtures::BattleFormulaSet::kGame));
    LoadFormulaFilesFrom(formulas_.Path());
  }
  void TearDown() override {
    HeadlessGameTest::TearDown();
    CMapGraph::GetInstance().Release();
    world_.reset();
    GetParamTable() = savedParams_;
  }

  // The first army of the clan on the map; null while there is none.
  static CButai* ArmyOf(std::int32_t clan) {
    for (CButai* unit : GetWorld()->GetButaiList())
      if (unit != nullptr && unit->IsOnMap() && unit->GetSeiryoku() != nullptr &&
          unit->GetSeiryoku()->GetIndex() == clan)
        return unit;
    return nullptr;
  }
  // An engagement that lists both armies.
  static const CKaisen* EngagementOf(const CButai* one, const CButai* other) {
    for (const CKaisen* k = GetKaisenManager().GetFirstKaisen(); k != nullptr; k = k->GetNext())
      if (k->HasParticipant(one) && k->HasParticipant(other)) return k;
    return nullptr;
  }
  // Runs the game for a day; false (with a failure) when it fails or the day never ends.
  static bool RunDay(CHeadlessGame& game) {
    const std::int32_t day = GetWorld()->GetGameState()->ElapsedDays;
    for (std::int64_t frame = 0; GetWorld()->GetGameState()->ElapsedDays == day; ++frame) {
      if (frame >= kBattleGameFramesPerDay || !game.RunFrame()) {
        ADD_FAILURE() << "day " << day << " does not end: " << game.GetError();
        return false;
      }
    }
    return true;
  }

  battle_test::BattleArchives archives_;
  fixtures::CTempFolder formulas_;
  std::optional<fixtures::TestWorld> world_;
  CParamTable savedParams_;
};

TEST_F(DemoBattleGameTest, TheHostileArmySetsOutEarlyAndThePlayersSortieMeetsItInTheField) {
  // The player's first field meeting reads the battle's help page before the offer.
  const fixtures::UnreadHelpPages help;
  NewGameRules rules;
  rules.difficulty[fixtures::kDemoBattleComputerRow] = fixtures::kDemoBattleComputerHard;
  CHeadlessGame game;
  LoadBattleFormulas();
  GetHeadlessPresentation().ScriptAnswer(kBattleGameOffer, 0);
  ASSERT_TRUE(game.StartFromScenario(fixtures::kDemoBattleScenario, fixtures::kDemoBattlePlayerClan,
                                     nullptr, kClanLordStarts, &rules))
      << game.GetError();
  EXPECT_EQ(ThinkSetting13(), fixtures::kDemoBattleComputerHard);
  CWorld& world = *GetWorld();
  const CGameState& state = *world.GetGameState();
  CKyoten* home = world.GetKyoten(fixtures::kDemoBattlePlayerBase);
  const CKyoten* muster = world.GetKyoten(fixtures::kDemoBattleHostileBase);
  ASSERT_EQ(home->GetSeiryoku()->GetIndex(), fixtures::kDemoBattlePlayerClan);
  ASSERT_TRUE(home->GetSeiryoku()->IsPlayer());
  ASSERT_EQ(muster->GetSeiryoku()->GetIndex(), fixtures::kDemoBattleHostileClan);
  // The player's castle is in his lord corps, so its armies get the battle offer.
  EXPECT_TRUE(home->GetGundan()->IsPlayerLordCorps());
  // The officers carry their tactics into the game.
  const CBushou* lord = home->GetSeiryoku()->GetDaimyou();
  ASSERT_FALSE(lord->senpouList.empty());
  const CSenpou* tactic = lord->senpouList.front();
  EXPECT_EQ(tactic, world.GetSenpou(fixtures::kDemoBattleTactics[0].id));
  EXPECT_TRUE(tactic->IsValid());
  EXPECT_EQ(tactic->GetCost(), fixtures::kDemoBattleTactics[0].cost);

  CButai* hostile = nullptr;
  while ((hostile = ArmyOf(fixtures::kDemoBattleHostileClan)) == nullptr) {
    ASSERT_LT(state.ElapsedDays, kBattleGameSetOutByDay) << "the Ine sent no army";
    ASSERT_TRUE(RunDay(game));
  }
  const std::int32_t setOut = state.ElapsedDays;
  SCOPED_TRACE(testing::Message() << "the Ine set out on day " << setOut);
  EXPECT_EQ(GoalKyoten(hostile), home);

  // The player sends his army out of Minase as the base panel's sortie button does.
  std::vector<CBushou*> officers;
  for (CBushou* officer : home->GetResidents()) officers.push_back(officer);
  ASSERT_FALSE(officers.empty());
  CButai* own = SortieFromBase(home, officers);
  ASSERT_NE(own, nullptr);
  // And orders it down the road toward the hostile castle, as the move order does with the
  // point the player picks.
  CEntityRef toward;
  toward.SetKyoten(const_cast<CKyoten*>(muster));
  own->ClearRequestedDestination();
  own->SetDestination(toward);

  const CKaisen* met = nullptr;
  while ((met = EngagementOf(own, hostile)) == nullptr) {
    ASSERT_LT(state.ElapsedDays - setOut, kBattleGameMeetWithinDays) << "the armies never met";
    ASSERT_TRUE(RunDay(game));
    ASSERT_TRUE(own->IsOnMap() && hostile->IsOnMap());
  }
  // In the field, not at the castle.
  EXPECT_EQ(met->GetKyoten(), nullptr);
  const auto offered = [] {
    const auto& questions = GetHeadlessPresentation().questions;
    return std::any_of(questions.begin(), questions.end(),
                       [](const auto& q) { return q.msgId == kBattleGameOffer; });
  };
  for (std::int64_t frame = 0; !offered(); ++frame) {
    ASSERT_LT(frame, kBattleGameFramesPerDay) << "the field battle was not offered";
    ASSERT_TRUE(game.RunFrame()) << game.GetError();
  }
}

}  // namespace
