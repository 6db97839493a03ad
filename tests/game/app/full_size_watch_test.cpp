// The full-size scenario watched headless: the new-game world of the fixture builders on
// the grid road map, written as a scenario file and loaded by the game's own path, plays
// through the month-cycle scenes with every think module of the 120 clans and the live
// rules. Each game day the operation codes of the units stay known ones and no corps records
// two targets of one province; the capture sortie (module 16) raises units that march to
// the bases they are sent against, and at least one of those bases falls to a sortie's clan;
// the world stays consistent after every month-start turn;
// and two runs save the same bytes.
//
// The two-year run is the soak (suite FullSizeSoak, CTest label soak, run by scripts/bench);
// the default run only loads the scenario.
#include "game/headless_game.h"

#include "tests/game/app/headless_scenario_test.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fixtures/world/grid_road_world.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/world_consistency.h"
#include "game/ai/think/think_modules.h"
#include "game/ai/think/think_shared.h"
#include "game/army/ai_think_queue.h"
#include "game/army/butai.h"
#include "game/core/scene_types.h"
#include "game/phase_hook_scene.h"
#include "game/save/system_config.h"
#include "game/scene_manager.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/live/live_contracts.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/turn/game_date.h"
#include "game/world/world.h"

namespace {

// Far more frames than a month takes at the slowest game speed (12 frames a step).
constexpr std::int64_t kFullSizeFramesPerMonth = 360 * 12 + 2000;

// The program's think modules, noting the units each run of the capture sortie raised.
class CaptureSortieWatch final : public IAiThinkModules {
 public:
  CaptureSortieWatch() : previous_(SetAiThinkModules(this)) {}
  ~CaptureSortieWatch() override { SetAiThinkModules(previous_); }
  CaptureSortieWatch(const CaptureSortieWatch&) = delete;
  CaptureSortieWatch& operator=(const CaptureSortieWatch&) = delete;

  void Run(AiThinkModule module, CGundan& corps) override {
    if (module != AiThinkModule::Kouryaku) {
      GetProgramThinkModules().Run(module, corps);
      return;
    }
    std::set<const CButai*> before;
    for (const CButai* unit : GetWorld()->GetButaiList())
      if (unit->IsOnMap()) before.insert(unit);
    GetProgramThinkModules().Run(module, corps);
    for (CButai* unit : GetWorld()->GetButaiList()) {
      if (!unit->IsOnMap() || before.count(unit) != 0) continue;
      CKyoten* goal = unit->UnitGoal().GetKind() == EntityKind::Kyoten
                          ? unit->UnitGoal().GetKyotenRaw()
                          : nullptr;
      if (goal != nullptr) raised_[unit] = {goal, unit->GetSeiryoku()};
    }
  }

  // A unit module 16 raised: the base it was sent against and the clan it marched for.
  struct Sortie {
    CKyoten* goal;
    const CSeiryoku* clan;
  };
  const std::map<const CButai*, Sortie>& Raised() const { return raised_; }

 private:
  IAiThinkModules* previous_ = nullptr;
  std::map<const CButai*, Sortie> raised_;
};

class FullSizeWatchTest : public HeadlessGameTest {
 protected:
  void SetUp() override {
    SetUpFolders();
    fixtures::ScenarioFileDesc desc;
    desc.title = "Full Size";
    desc.startYear = fixtures::kFullSizeNewGameYear;
    desc.startMonth = fixtures::kFullSizeNewGameMonth;
    ASSERT_TRUE(fixtures::WritePlayableScenarioFiles(folder_.Path(), desc));
    ClearHooks();
    // The hard game: the capture sorties rest only for the first 30..149 days.
    CSystemConfig::GetInstance().GetOptions().SetSetting2(13, kHardGame);
    // Every rule real, as the program has them.
    InstallLiveContracts();
  }
  void TearDown() override {
    RemoveLiveContracts();
    HeadlessGameTest::TearDown();
  }
  static constexpr std::int32_t kHardGame = 2;

  struct Outcome {
    std::vector<std::string> badOps;
    std::vector<std::string> doubleProvinceTargets;
    std::vector<std::string> inconsistencies;
    // Capture sorties seen standing at the base they were sent against.
    std::int32_t sortiesRaised = 0;
    std::int32_t sortiesAtTarget = 0;
    // Bases sent against that came to the clan of a sortie sent against them.
    std::int32_t basesCaptured = 0;
  };

  // The day's checks: operation codes and recorded targets.
  static void CheckDay(const CGameDate& date, Outcome& out) {
    const std::string when = std::to_string(date.year) + "/" + std::to_string(date.month) + "/" +
                             std::to_string(date.day) + ": ";
    for (CButai* unit : GetWorld()->GetButaiList()) {
      if (!unit->IsOnMap()) continue;
      const std::uint8_t op = GetOperation(unit);
      if (op > 7 && op != 9)
        out.badOps.push_back(when + "unit " + std::to_string(unit->GetIndex()) + " op " +
                             std::to_string(op));
    }
    for (CGundan* corps : GetWorld()->GetGundanList()) {
      std::set<const CKuni*> provinces;
      for (const CKyoten* base : corps->OperationBases()) {
        if (base == nullptr || base->GetKuni() == nullptr) continue;
        if (!provinces.insert(base->GetKuni()).second)
          out.doubleProvinceTargets.push_back(when + "corps " + std::to_string(corps->GetIndex()));
      }
    }
  }

  // Plays the months from the scenario's start in watch mode and saves into the slot.
  void Watch(std::int32_t months, std::int32_t slot, Outcome& out) {
    CaptureSortieWatch sorties;
    CHeadlessGame game;
    ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
    CWorld* world = GetWorld();
    ASSERT_EQ(static_cast<std::int32_t>(world->GetKyotenList().size()), fixtures::kFullSizeBases);
    const auto* command =
        static_cast<const CPhaseHookScene*>(game.Scenes().GetScene(scene_type::kStrategy));
    ASSERT_NE(command, nullptr);
    std::set<const CButai*> arrived;
    std::set<const CKyoten*> captured;

    CGameDate end;
    game.GetDate().AddHoursTo(end, months * CGameDate::kHoursPerMonth);
    std::int32_t entries = command->GetEntryCount();
    std::int32_t day = -1;
    for (std::int64_t i = 0; i < months * kFullSizeFramesPerMonth; ++i) {
      if (game.GetDate().ToHours() >= end.ToHours()) break;
      ASSERT_TRUE(game.RunFrame()) << game.GetError();
      if (command->GetEntryCount() != entries) {
        entries = command->GetEntryCount();
        const std::string report = fixtures::DescribeWorldInconsistencies();
        if (!report.empty()) out.inconsistencies.push_back(report);
      }
      const CGameDate date = game.GetDate();
      if (date.day == day) continue;
      day = date.day;
      CheckDay(date, out);
      // A unit record taken over by another order no longer counts.
      for (const auto& [unit, sortie] : sorties.Raised()) {
        CKyoten* goal = sortie.goal;
        if (goal->GetSeiryoku() == sortie.clan) captured.insert(goal);
        if (unit->IsOnMap() && GetOperation(unit) == kOpCapture &&
            unit->UnitGoal().GetKind() == EntityKind::Kyoten &&
            unit->UnitGoal().GetKyotenRaw() == goal && unit->GetCurrentElement() != nullptr &&
            unit->GetCurrentElement() ==
                static_cast<const CMapGraphElement*>(GetKyotenNetworkVertex(goal)))
          arrived.insert(unit);
      }
    }
    out.sortiesRaised = static_cast<std::int32_t>(sorties.Raised().size());
    out.sortiesAtTarget = static_cast<std::int32_t>(arrived.size());
    out.basesCaptured = static_cast<std::int32_t>(captured.size());
    ASSERT_GE(game.GetDate().ToHours(), end.ToHours());
    EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), "");
    ASSERT_TRUE(game.SaveSlot(slot)) << game.GetError();
  }

  void WatchTwice(std::int32_t months) {
    for (const std::int32_t slot : {1, 2}) {
      SCOPED_TRACE(slot);
      Outcome out;
      Watch(months, slot, out);
      EXPECT_EQ(out.badOps, std::vector<std::string>{});
      EXPECT_EQ(out.doubleProvinceTargets, std::vector<std::string>{});
      EXPECT_EQ(out.inconsistencies, std::vector<std::string>{});
      EXPECT_GT(out.sortiesRaised, 0);
      EXPECT_GT(out.sortiesAtTarget, 0) << out.sortiesRaised << " sorties raised";
      EXPECT_GT(out.basesCaptured, 0) << out.sortiesAtTarget << " sorties at their target";
    }
    ExpectSlotsOneAndTwoAlike();
  }

  fixtures::GridRoadWorld grid_{fixtures::FullSizeShape::NewGame};
};

TEST_F(FullSizeWatchTest, TheScenarioLoadsAsANewGameOfTheFullSize) {
  CHeadlessGame game;
  ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
  CWorld* world = GetWorld();
  EXPECT_EQ(static_cast<std::int32_t>(world->GetSeiryokuList().size()), fixtures::kFullSizeClans);
  EXPECT_EQ(static_cast<std::int32_t>(world->GetKyotenList().size()), fixtures::kFullSizeBases);
  EXPECT_EQ(static_cast<std::int32_t>(world->GetGundanList().size()), fixtures::kFullSizeCorps);
  EXPECT_EQ(world->GetButaiList().size(), 0u);
  std::int32_t mainCastles = 0;
  for (CKuni* province : world->GetKuniList()) {
    if (!province->IsValid()) continue;
    ASSERT_NE(province->GetMainCastle(), nullptr) << province->GetIndex();
    ++mainCastles;
  }
  EXPECT_EQ(mainCastles, fixtures::GridRoadWorld::kProvinces);
  for (CKyoten* base : world->GetKyotenList()) {
    EXPECT_EQ(base->GetPosition(), fixtures::GridRoadWorld::PointOf(base->GetNodeIndex()))
        << base->GetIndex();
    EXPECT_EQ(base->GetSoldiers(), CKyoten::CalcMaxSoldiers(base)) << base->GetIndex();
    EXPECT_GT(base->GetSoldiers(), 0) << base->GetIndex();
    EXPECT_EQ(base->GetGundan()->GetSeiryoku(), base->GetSeiryoku()) << base->GetIndex();
  }
  for (CSeiryoku* clan : world->GetSeiryokuList()) {
    ASSERT_NE(clan->GetHomeBase(), nullptr) << clan->GetIndex();
    EXPECT_EQ(clan->GetHomeBase()->GetSeiryoku(), clan);
    // A falling base is taken by a corps of its conqueror's corps table: the table holds
    // every corps of the clan, the lord's in slot 0.
    ASSERT_NE(clan->GetGundan(0), nullptr) << clan->GetIndex();
    EXPECT_EQ(clan->GetGundan(0)->GetIndex(), clan->GetIndex());
  }
  for (CGundan* corps : world->GetGundanList()) {
    const CSeiryoku* clan = corps->GetSeiryoku();
    ASSERT_NE(clan, nullptr) << corps->GetIndex();
    bool listed = false;
    for (std::int32_t slot = 0; slot < clan->GetGundanSlotCount(); ++slot)
      listed = listed || clan->GetGundan(slot) == corps;
    EXPECT_TRUE(listed) << corps->GetIndex();
  }
  EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), "");
}

// Two game years: far beyond the default run's time budget (a watched month alone takes
// some seconds under the sanitizers).
class FullSizeSoak : public FullSizeWatchTest {};

TEST_F(FullSizeSoak, TwoWatchedYearsSendCaptureSortiesKeepKnownOrdersAndSaveTheSameTwice) {
  WatchTwice(24);
}

}  // namespace
