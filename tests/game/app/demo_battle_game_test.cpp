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
#include "game/ai/corps/unit_officer_selection.h"
#include "game/ai/think/think_shared.h"
#include "game/army/butai.h"
#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/commands/kaisen_order_recorder.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_scene.h"
#include "game/battle/scene/hud/kaisen_hud_panel.h"
#include "game/battle/scene/selection/selection_controller.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/command/military/quick_sortie.h"
#include "game/core/param_table.h"
#include "game/core/scene_types.h"
#include "game/save/new_game_rules.h"
#include "game/save/system_config.h"
#include "game/ui/map/hover_panels.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_graph.h"
#include "game/world/officers/bushou.h"
#include "game/world/presentation/recording_battle_view.h"
#include "game/world/tactics/senpou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "tests/game/app/demo_scenario_files.h"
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
    ASSERT_TRUE(app_test::WriteDemoScenarioFilesOnce(folder_.Path()));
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

// ---- The player's game recorded and played again -------------------------------------------
// The player sorties from Isawa once the Ine are out, orders his army toward Minase, accepts
// the field battle and gives orders in it (as the selection controller and the trays give
// them, with the order recorder installed), and the game runs to the day after the battle.
// A second game given only the record (the start, the actions with their dates, the battle's
// orders) leaves the same world bytes; a third without the battle's orders ends otherwise.
namespace {

// The battle ticks at which the player gives his orders, between two frames as the program
// takes his clicks (each side fields one unit here): his unit attacks the enemy's, then
// marches on the point where the enemy stands, and its tray uses its first squad's tactic.
constexpr std::int32_t kAttackTick = 3;
constexpr std::int32_t kMarchTick = 12;
constexpr std::int32_t kTrayTick = 40;
// The player gives his strategic actions some frames into the 2-hour step, as a click comes
// whenever he makes it; the record keeps the step's date and the month stepper's frame.
constexpr std::int64_t kActionFramesIntoStep = 2;
// A bound on the frames of one game, far above the some 11,000 it takes.
constexpr std::int64_t kRecordGameFrames = 60000;

std::vector<CKaisenButai*> BattleSide(std::int32_t side) {
  std::vector<CKaisenButai*> units;
  for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next)
    if (node->payload->side == side && node->payload->IsActive() && !node->payload->IsOutOfPlay())
      units.push_back(node->payload);
  return units;
}

// What the player does at a battle tick, through the controller and the own tray.
void GiveBattleOrder(std::int32_t tick) {
  const std::vector<CKaisenButai*> own = BattleSide(0);
  const std::vector<CKaisenButai*> enemies = BattleSide(1);
  if (own.empty() || enemies.empty()) return;
  if (tick == kAttackTick) {
    KaisenOrderTarget target;
    target.unit = enemies.front();
    GetSelectionController().IssueOrderToUnit(*own.front(), target);
  } else if (tick == kMarchTick) {
    GetSelectionController().IssueOrderToUnit(*own.back(),
                                              KaisenOrderTarget::Point(enemies.back()->position));
  } else if (tick == kTrayTick) {
    GetKaisenHudPanel().Source().IssueTrayCommand(own.front(), 0, 0);
  }
}

struct BattleGameEnd {
  std::vector<std::uint8_t> save;
  std::int32_t winner = -1;
  // The soldiers of both clans' armies on the map.
  std::int32_t ownSoldiers = 0;
  std::int32_t hostileSoldiers = 0;
};

class BattleReplayGameTest : public DemoBattleGameTest {
 protected:
  static HeadlessGameRecord DemoBattleStart() {
    HeadlessGameRecord record;
    record.scenario = fixtures::kDemoBattleScenario;
    record.playerClan = fixtures::kDemoBattlePlayerClan;
    record.rules.difficulty[fixtures::kDemoBattleComputerRow] = fixtures::kDemoBattleComputerHard;
    // The player accepts the field battle.
    record.answers.emplace_back(kBattleGameOffer, 1);
    return record;
  }
  static std::int32_t ArmySoldiers(std::int32_t clan) {
    const CButai* army = ArmyOf(clan);
    return army != nullptr ? army->GetSoldiers() : 0;
  }
  static BattleGameEnd EndOf(std::vector<std::uint8_t> save) {
    BattleGameEnd end;
    end.save = std::move(save);
    end.winner = CKaisenScene::Get().WinnerSide();
    end.ownSoldiers = ArmySoldiers(fixtures::kDemoBattlePlayerClan);
    end.hostileSoldiers = ArmySoldiers(fixtures::kDemoBattleHostileClan);
    return end;
  }

  // The player's game: fills the record's actions and battle, sets the day after the battle
  // as `until`, and ends there.
  BattleGameEnd PlayAsThePlayer(HeadlessGameRecord& record, CGameDate& until) {
    help_.ClearAll();
    CHeadlessGame game;
    LoadBattleFormulas();
    for (const auto& [msgId, answer] : record.answers)
      GetHeadlessPresentation().ScriptAnswer(msgId, answer);
    EXPECT_TRUE(game.StartFromScenario(record.scenario, record.playerClan, nullptr, kClanLordStarts,
                                       &record.rules))
        << game.GetError();
    CWorld& world = *GetWorld();
    CKyoten* home = world.GetKyoten(fixtures::kDemoBattlePlayerBase);
    while (ArmyOf(fixtures::kDemoBattleHostileClan) == nullptr) {
      if (world.GetGameState()->ElapsedDays >= kBattleGameSetOutByDay) {
        ADD_FAILURE() << "the Ine sent no army";
        return {};
      }
      if (!RunDay(game)) return {};
    }
    // Into the step, and in the running month, where the map takes the player's clicks.
    const CGameDate step = game.GetDate();
    for (std::int64_t i = 0; i < kActionFramesIntoStep; ++i) EXPECT_TRUE(game.RunFrame());
    EXPECT_EQ(game.GetDate().ToHours(), step.ToHours());
    EXPECT_EQ(game.GetCurrentSceneType(), scene_type::kMainGame);

    // The base panel's officers and its action button.
    GameList<CBushou*> residents(home->GetResidents());
    GameList<CBushou*> chosen;
    SelectUnitBushou(home, residents,
                     std::min<std::int32_t>(base_hover_panel::kOfficersShown,
                                            static_cast<std::int32_t>(residents.size())),
                     chosen);
    HeadlessPlayerAction sortie;
    sortie.date = game.GetDate();
    sortie.frame = game.GetMonthFrame();
    sortie.base = fixtures::kDemoBattlePlayerBase;
    for (const CBushou* officer : chosen) sortie.officers.push_back(officer->GetIndex());
    EXPECT_TRUE(game.PerformAction(sortie)) << game.GetError();
    const CButai* own = ArmyOf(fixtures::kDemoBattlePlayerClan);
    if (own == nullptr) return {};
    sortie.soldiers = own->GetSoldiers();
    record.actions.push_back(sortie);
    // The army panel's move order, picked on Minase.
    HeadlessPlayerAction move;
    move.kind = HeadlessPlayerAction::Kind::kMove;
    move.date = game.GetDate();
    move.frame = game.GetMonthFrame();
    move.officers = {sortie.officers.front()};
    CEntityRef minase;
    minase.SetKyoten(world.GetKyoten(fixtures::kDemoBattleHostileBase));
    move.destination = HeadlessPlace::Of(minase);
    EXPECT_TRUE(game.PerformAction(move)) << game.GetError();
    EXPECT_EQ(own->RequestedDestination().GetKyotenRaw(),
              world.GetKyoten(fixtures::kDemoBattleHostileBase));
    record.actions.push_back(move);

    // The battle, with the player's orders recorded. The step hook sees every step once,
    // before it, with the queue's clock at the step's tick.
    std::int32_t steps = 0;
    bool hookedInOrder = true;
    game.SetBattleStepHook([&steps, &hookedInOrder] {
      hookedInOrder = hookedInOrder && GetKaisenCommandQueue().Now() == steps;
      ++steps;
    });
    CKaisenOrderRecorder recorder;
    {
      const KaisenOrderRecorderInstall install(recorder);
      std::int32_t given = -1;
      bool fought = false;
      for (;;) {
        if (game.GetFrameCount() >= kRecordGameFrames || !game.RunFrame()) {
          ADD_FAILURE() << "the battle did not end: " << game.GetError();
          return {};
        }
        const std::int32_t state = CKaisenScene::Get().GetState();
        const bool running = state == kKaisenSceneRunningState;
        fought = fought || running;
        if (fought && state == kKaisenIdle) break;
        const std::int32_t tick = GetKaisenCommandQueue().Now();
        if (!running || tick == given) continue;
        given = tick;
        GiveBattleOrder(tick);
      }
    }
    EXPECT_TRUE(hookedInOrder);
    EXPECT_GT(steps, kTrayTick);
    game.SetBattleStepHook(nullptr);
    record.battles.push_back(recorder.Orders());
    until.FromDays(game.GetDate().ToDays() + 1);
    EXPECT_TRUE(game.RunUntilDate(until, kRecordGameFrames)) << game.GetError();
    return EndOf(game.SerializeWorld());
  }

  BattleGameEnd Replay(const HeadlessGameRecord& record, const CGameDate& until,
                       HeadlessReplayResult& result) {
    help_.ClearAll();
    CHeadlessGame game;
    LoadBattleFormulas();
    result = game.PlayRecord(record, until, kRecordGameFrames);
    EXPECT_EQ(result.error, "");
    return EndOf(std::move(result.save));
  }

  // Every game starts from a configuration whose first-time help is unread, so that the
  // player's first field meeting shows the battle's help page and offers the battle.
  fixtures::UnreadHelpPages help_;
};

TEST_F(BattleReplayGameTest, TheRecordedGamePlayedAgainLeavesTheSameWorldBytes) {
  HeadlessGameRecord record = DemoBattleStart();
  CGameDate until;
  const BattleGameEnd played = PlayAsThePlayer(record, until);
  ASSERT_FALSE(played.save.empty());
  ASSERT_EQ(record.battles.size(), 1u);
  // Only the player's orders are kept: a controller order is a stop, the target as the last
  // waypoint and the hold mode, at once; the tray's tactic waits for the next dispatch.
  const std::vector<KaisenRecordedOrder>& orders = record.battles.front();
  std::vector<std::pair<std::int32_t, KaisenCommandKind>> kept;
  for (const KaisenRecordedOrder& order : orders) {
    EXPECT_EQ(order.side, 0u);
    const auto kind = static_cast<KaisenCommandKind>(order.command.kind);
    EXPECT_EQ(order.immediate, kind != KaisenCommandKind::kUseTactic);
    kept.emplace_back(order.tick, kind);
  }
  using K = KaisenCommandKind;
  EXPECT_EQ(kept,
            (std::vector<std::pair<std::int32_t, KaisenCommandKind>>{{kAttackTick, K::kStop},
                                                                     {kAttackTick, K::kAddWaypoint},
                                                                     {kAttackTick, K::kSetHoldMode},
                                                                     {kMarchTick, K::kStop},
                                                                     {kMarchTick, K::kAddWaypoint},
                                                                     {kMarchTick, K::kSetHoldMode},
                                                                     {kTrayTick, K::kUseTactic}}));

  // The date the battle ran on, for the game that goes while it runs below.
  bool battleRan = false;
  CGameDate battleOn;
  CKaisenScene::StateObserver observer =
      CKaisenScene::Get().SetStateObserver([&](std::int32_t state) {
        if (state != kKaisenRunning || battleRan) return;
        battleRan = true;
        battleOn = GetWorld()->GetGameState()->GetCurrentDate();
      });
  HeadlessReplayResult replayed;
  const BattleGameEnd again = Replay(record, until, replayed);
  CKaisenScene::Get().SetStateObserver(std::move(observer));
  EXPECT_EQ(replayed.battles, 1u);
  EXPECT_EQ(replayed.missedOrders, 0u);
  EXPECT_EQ(again.winner, played.winner);
  EXPECT_EQ(again.ownSoldiers, played.ownSoldiers);
  EXPECT_EQ(again.hostileSoldiers, played.hostileSoldiers);
  ASSERT_EQ(again.save.size(), played.save.size());
  EXPECT_TRUE(again.save == played.save);

  // Without the battle's orders the battle is fought otherwise.
  HeadlessGameRecord standing = record;
  standing.battles.clear();
  HeadlessReplayResult stood;
  const BattleGameEnd otherwise = Replay(standing, until, stood);
  EXPECT_EQ(stood.battles, 1u);
  EXPECT_TRUE(otherwise.winner != played.winner ||
              otherwise.hostileSoldiers != played.hostileSoldiers ||
              otherwise.ownSoldiers != played.ownSoldiers)
      << "winner " << played.winner << ", soldiers " << played.ownSoldiers << " / "
      << played.hostileSoldiers;
  EXPECT_FALSE(otherwise.save == played.save);

  // A game that goes while its battle runs, on a field-battle scene brought up outside it (as
  // the program's stage brings it up), leaves the scene idle: the battle must not step on
  // over the next game's world.
  // The battle's own game speed goes with it: the next game runs at the speed it had before.
  ASSERT_TRUE(battleRan);
  CKaisenScene& scene = CKaisenScene::Get();
  ASSERT_FALSE(scene.HasMapHeap());
  ASSERT_EQ(scene.Initialize(), 1);
  CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
  const std::int32_t speed = options.Get(option_number::kGameSpeed);
  {
    help_.ClearAll();
    CHeadlessGame game;
    LoadBattleFormulas();
    EXPECT_EQ(game.PlayRecord(record, battleOn, kRecordGameFrames).error, "");
    for (std::int32_t frame = 0;
         frame < kBattleGameFramesPerDay && scene.GetState() != kKaisenRunning; ++frame)
      ASSERT_TRUE(game.RunFrame()) << game.GetError();
    ASSERT_EQ(scene.GetState(), kKaisenRunning);
    EXPECT_TRUE(scene.HasBattleHeap());
  }
  EXPECT_EQ(scene.GetState(), kKaisenIdle);
  EXPECT_FALSE(scene.HasBattleHeap());
  EXPECT_EQ(options.Get(option_number::kGameSpeed), speed);
  // The HUD, which outlives the game, is back in the map's mode: the last word of each
  // battle switch is the map's, and the battle's veil is down.
  using HudSwitch = ISimBattleView::HudSwitch;
  const auto lastWord = [](HudSwitch which) -> std::int64_t {
    const auto& calls = GetHeadlessBattleView().hudSwitches;
    const auto last = std::find_if(calls.rbegin(), calls.rend(),
                                   [which](const auto& call) { return call.which == which; });
    return last != calls.rend() ? std::int64_t(last->value) : -1;
  };
  EXPECT_EQ(lastWord(HudSwitch::kSpeedBarBattleMode), 0);
  EXPECT_EQ(lastWord(HudSwitch::kMiniMapBattle), 0);
  EXPECT_EQ(lastWord(HudSwitch::kPart4Disabled), 0);
  EXPECT_EQ(lastWord(HudSwitch::kMapMarkersSuspended), 0);
  EXPECT_FALSE(GetHeadlessBattleView().transitionRaised);
  // The battle was prepared from the engagement's record; the record goes with its game, so
  // the next game's first day runs no battle of its own.
  EXPECT_FALSE(GetSetupBlock().IsSpecial());
  {
    help_.ClearAll();
    CHeadlessGame game;
    LoadBattleFormulas();
    CGameDate secondDay;
    secondDay.Set(1560, 4, 2, 0);
    const HeadlessReplayResult next =
        game.PlayRecord(DemoBattleStart(), secondDay, kRecordGameFrames);
    EXPECT_EQ(next.error, "");
    EXPECT_EQ(next.battles, 0u);
    EXPECT_EQ(scene.GetState(), kKaisenIdle);
  }
  scene.Shutdown();
}

// A record that the game cannot play as recorded fails the run with the reason, and gives no
// save bytes.
TEST_F(BattleReplayGameTest, AnActionThatCannotBeGivenAsRecordedFailsThePlay) {
  // The player's lord, who stands at Isawa and leads no army at the start.
  ASSERT_TRUE(GetWorld()->LoadScenario(fixtures::kDemoBattleScenario));
  const std::int32_t lord =
      GetWorld()->GetSeiryoku(fixtures::kDemoBattlePlayerClan)->GetDaimyou()->GetIndex();
  // On the scenario's first day, once the month runs.
  CGameDate firstDay;
  firstDay.Set(1560, 4, 1, 0);
  const auto sortie = [&firstDay](std::int32_t base, std::vector<std::int32_t> officers,
                                  std::int32_t soldiers) {
    HeadlessPlayerAction action;
    action.date = firstDay;
    action.base = base;
    action.officers = std::move(officers);
    action.soldiers = soldiers;
    return action;
  };
  const auto move = [&firstDay, lord](HeadlessPlace destination, std::vector<HeadlessPlace> vias) {
    HeadlessPlayerAction action;
    action.kind = HeadlessPlayerAction::Kind::kMove;
    action.date = firstDay;
    action.officers = {lord};
    action.destination = destination;
    action.vias = std::move(vias);
    return action;
  };
  const std::int32_t isawa = fixtures::kDemoBattlePlayerBase;
  const HeadlessPlace minase{EntityKind::Kyoten, fixtures::kDemoBattleHostileBase};
  struct Case {
    const char* name;
    // The lord's sortie from Isawa goes first.
    bool afterSortie;
    HeadlessPlayerAction action;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"no such base", false, sortie(999, {lord}, 0), "no base 999"},
      {"no officers", false, sortie(isawa, {}, 0), "an action without officers"},
      {"no such officer", false, sortie(isawa, {99999}, 0), "no officer 99999"},
      {"other soldiers", false, sortie(isawa, {lord}, 1), "soldiers, not 1"},
      {"no army to move", false, move(minase, {}), "leads no army to move"},
      {"no such destination", true, move({EntityKind::Kyoten, 999}, {}), "no place 3/999"},
      {"no such stop", true, move(minase, {{EntityKind::MapNetwork, 99999}}), "no place 17/99999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    help_.ClearAll();
    CHeadlessGame game;
    HeadlessGameRecord record = DemoBattleStart();
    if (c.afterSortie) record.actions.push_back(sortie(isawa, {lord}, 0));
    record.actions.push_back(c.action);
    CGameDate until;
    until.FromDays(firstDay.ToDays() + 2);
    const HeadlessReplayResult result = game.PlayRecord(record, until, kRecordGameFrames);
    EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
    EXPECT_TRUE(result.save.empty());
    EXPECT_TRUE(game.Failed());
  }
}

}  // namespace
