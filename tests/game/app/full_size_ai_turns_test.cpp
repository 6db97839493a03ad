// The strategy turns of the full-size scenario, watched headless through the month-cycle
// scenes with the command phase's own rows (its upkeep and the computer turns' wait) and
// every rule real. In each command phase the computer turns run one corps phase a frame
// over the whole corps list and are done before the phase's closing row; no corps' gold,
// rice or workers is negative after any frame; and two runs leave the same order registry
// and corps stocks at the end of every command phase, and save the same bytes.
//
// Twelve months are the soak (suite FullSizeAiTurnsSoak, CTest label soak); the default run
// watches two.
#include "game/headless_game.h"

#include "tests/game/app/headless_scenario_test.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/world/grid_road_world.h"
#include "fixtures/world/scenario_builder.h"
#include "game/ai/plan/ai_turn_sequencer.h"
#include "game/ai_turn_wait_row.h"
#include "game/command_phase_scene.h"
#include "game/core/scene_types.h"
#include "game/delegated_phase_scene.h"
#include "game/phase_hook_scene.h"
#include "game/save/system_config.h"
#include "game/scene_manager.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/live/live_contracts.h"
#include "game/world/meirei_registry.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/turn/command_phase_upkeep.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"

namespace {

// Far more frames than a month takes at the slowest game speed (12 frames a step).
constexpr std::int64_t kAiTurnsFramesPerMonth = 360 * 12 + 2000;
// Game setting 4 (the difficulty) in the settings word.
constexpr std::int32_t kAiTurnsOption4Setting = 14;

// The order registry, one line an order in registry order.
std::string DescribeOrderRegistry() {
  std::ostringstream out;
  GetWorld()->GetMeireiRegistry()->ForEach([&out](CMeirei* order) {
    if (order == nullptr) return;
    out << "order " << order->GetId() << " kind " << order->GetKind() << " corps "
        << (order->GetGundan() != nullptr ? order->GetGundan()->GetIndex() : -1) << " base "
        << (order->GetKyoten() != nullptr ? order->GetKyoten()->GetIndex() : -1) << " days "
        << order->GetTotalRemainingDays() << " finished " << order->IsFinished() << " officers";
    for (const CBushou* officer : order->Officers())
      out << ' ' << (officer != nullptr ? officer->GetIndex() : -1);
    out << " targets";
    for (const CEntityRef& target : order->Targets())
      out << ' ' << static_cast<std::int32_t>(target.GetKind()) << ':' << target.GetIndex();
    out << '\n';
  });
  return out.str();
}

// Every corps' clan and stocks, one line a corps.
std::string DescribeCorpsStocks() {
  std::ostringstream out;
  for (const CGundan* corps : GetWorld()->GetGundanList()) {
    const CSeiryoku* clan = corps->GetSeiryoku();
    out << "corps " << corps->GetIndex() << " clan " << (clan != nullptr ? clan->GetIndex() : -1)
        << " gold " << corps->GetGold() << " rice " << corps->GetSupplies() << " guns "
        << corps->GetMuskets() << " horses " << corps->GetHorses() << " workers "
        << corps->GetFreeWorkers() << '\n';
  }
  return out.str();
}

class FullSizeAiTurnsWorld : public HeadlessGameTest {
 protected:
  // The scenario carries game setting 4; a negative value leaves the default.
  explicit FullSizeAiTurnsWorld(std::int32_t setting4) : setting4_(setting4) {}

  // One command phase as its closing row saw it.
  struct CommandPhase {
    // The computer corps when the turns were requested; 0 when nothing was requested (a
    // field battle runs them in the delegated phase instead).
    std::int32_t corps = 0;
    // Updates the computer turns' row was asked before it reported done.
    std::int32_t waits = 0;
    bool doneBeforeTheEnd = false;
    bool idleAtTheEnd = false;
    std::string orders;
    std::string stocks;
  };

  void SetUp() override {
    SetUpFolders();
    fixtures::ScenarioFileDesc desc;
    desc.title = "Full Size";
    desc.startYear = fixtures::kFullSizeNewGameYear;
    desc.startMonth = fixtures::kFullSizeNewGameMonth;
    if (setting4_ >= 0)
      CSystemConfig::GetInstance().GetOptions().SetSetting2(kAiTurnsOption4Setting, setting4_);
    ASSERT_TRUE(fixtures::WritePlayableScenarioFiles(folder_.Path(), desc));
    ClearHooks();
    // The command phase's rows as the program fills them, the computer turns' row watched
    // through its asks, and a closing row that notes what the phase left.
    SetCommandPhaseHook(CommandPhaseStep::kUpkeep, RunCommandPhaseUpkeep);
    SetCommandPhaseHook(CommandPhaseStep::kComputerTurns, [this] {
      if (current_.waits++ == 0 && !IsKaisenActive()) {
        GameList<CGundan*> corps;
        CAiTurnSequencer::BuildCorpsList(CAiTurnSequencer::Request::kComputerTurns, corps);
        current_.corps = static_cast<std::int32_t>(corps.size());
      }
      if (!wait_()) return false;
      current_.doneBeforeTheEnd = true;
      return true;
    });
    SetCommandPhaseHook(CommandPhaseStep::kEndPhase, [this] {
      current_.idleAtTheEnd = CSceneManager::Instance().GetAiTurnSequencer().IsIdle();
      current_.orders = DescribeOrderRegistry();
      current_.stocks = DescribeCorpsStocks();
      phases_->push_back(current_);
      current_ = {};
      return true;
    });
    SetDelegatedPhaseHook(DelegatedPhaseStep::kCorpsTurns,
                          AiTurnWaitRow<&RequestDelegatedPhaseAiTurns>{});
    InstallLiveContracts();
  }
  void TearDown() override {
    RemoveLiveContracts();
    HeadlessGameTest::TearDown();
  }

  // Watches until the given number of command phases has closed; the corps stocks are
  // checked after every frame. Saves into the slot.
  void Watch(std::int32_t months, std::int32_t slot, std::vector<CommandPhase>& phases) {
    phases_ = &phases;
    current_ = {};
    CHeadlessGame game;
    ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
    std::vector<std::string> negative;
    for (std::int64_t i = 0;
         i < months * kAiTurnsFramesPerMonth && static_cast<std::int32_t>(phases.size()) < months;
         ++i) {
      ASSERT_TRUE(game.RunFrame()) << game.GetError();
      for (const CGundan* corps : GetWorld()->GetGundanList())
        if (corps->GetGold() < 0 || corps->GetSupplies() < 0 || corps->GetFreeWorkers() < 0)
          negative.push_back("frame " + std::to_string(i) + " corps " +
                             std::to_string(corps->GetIndex()));
    }
    ASSERT_EQ(static_cast<std::int32_t>(phases.size()), months);
    EXPECT_EQ(negative, std::vector<std::string>{});
    ASSERT_TRUE(game.SaveSlot(slot)) << game.GetError();
    phases_ = nullptr;
  }

  void WatchTwice(std::int32_t months) {
    std::vector<CommandPhase> runs[2];
    for (std::int32_t run = 0; run < 2; ++run) {
      SCOPED_TRACE(run);
      Watch(months, run + 1, runs[run]);
      std::int32_t turnsRun = 0;
      for (std::size_t m = 0; m < runs[run].size(); ++m) {
        const CommandPhase& phase = runs[run][m];
        SCOPED_TRACE(m);
        EXPECT_TRUE(phase.doneBeforeTheEnd);
        EXPECT_TRUE(phase.idleAtTheEnd);
        if (phase.corps == 0) continue;
        ++turnsRun;
        // Both phases of every corps, a frame each, before the sequencer fell idle.
        EXPECT_GT(phase.waits, 2 * phase.corps);
      }
      EXPECT_GT(turnsRun, 0);
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    bool ordered = false;
    for (std::size_t m = 0; m < runs[0].size(); ++m) {
      SCOPED_TRACE(m);
      EXPECT_EQ(runs[0][m].orders, runs[1][m].orders);
      EXPECT_EQ(runs[0][m].stocks, runs[1][m].stocks);
      ordered = ordered || !runs[0][m].orders.empty();
    }
    EXPECT_TRUE(ordered) << "the planners issued no order at all";
    ExpectSlotsOneAndTwoAlike();
  }

  // The program's order registry: the planners' orders are stepped, end and are saved.
  std::int32_t setting4_;
  fixtures::GridRoadWorld grid_{fixtures::FullSizeShape::NewGame,
                                fixtures::TestOrderRegistry::kProgram};
  AiTurnWaitRow<&RequestCommandPhaseAiTurns> wait_;
  CommandPhase current_;
  std::vector<CommandPhase>* phases_ = nullptr;
};

// Game setting 4 at 2 has no opening period for the transfers: the first command phase
// already issues orders.
class FullSizeAiTurnsTest : public FullSizeAiTurnsWorld {
 protected:
  FullSizeAiTurnsTest() : FullSizeAiTurnsWorld(2) {}
};

TEST_F(FullSizeAiTurnsTest, TheFirstCommandPhaseFinishesItsTurnsAlikeTwice) { WatchTwice(1); }

// Twelve months twice at the default setting: far beyond the default run's time budget
// under the sanitizers.
class FullSizeAiTurnsSoak : public FullSizeAiTurnsWorld {
 protected:
  FullSizeAiTurnsSoak() : FullSizeAiTurnsWorld(-1) {}
};

TEST_F(FullSizeAiTurnsSoak, TwelveWatchedMonthsFinishTheTurnsInTheCommandPhaseAlikeTwice) {
  WatchTwice(12);
}

}  // namespace
