// A year of the month cycle without a player: twelve watched months of the demo scenario,
// driven headless through the game's scenes, keep the world consistent after every
// month-start turn, apply the yearly and seasonal steps (the autumn harvest, the disaster
// draw of the first of March) and the monthly ones (a marked base finds its hidden mine),
// and two runs end with the same save.
#include "game/headless_game.h"

#include "tests/game/app/headless_scenario_test.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fixtures/save/temp_cloud.h"
#include "fixtures/world/checks/world_consistency.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/core/scene_types.h"
#include "game/month/command_phase_scene.h"
#include "game/month/delegated_phase_scene.h"
#include "game/month/phase_hook_scene.h"
#include "game/save/save_manager.h"
#include "game/save/system_config.h"
#include "game/save/world_file_manager.h"
#include "game/scenes/scene_manager.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_setup.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"

namespace {

constexpr std::int32_t kWatchedMonths = 12;
// Far more frames than a month takes at the slowest game speed (12 frames a step).
constexpr std::int64_t kFramesPerMonth = 360 * 12 + 2000;
// A harvest byte and a disaster kind that only the year's steps put back.
constexpr std::uint8_t kStaleHarvestByte = 7;
constexpr std::uint8_t kStaleDisasterKind = 9;
constexpr std::int32_t kGoldMine = 56;
constexpr std::uint8_t kHiddenMineState = 1;

class WatchedYearTest : public HeadlessScenarioTest {
 protected:
  // Twelve month cycles; after each month-start turn (when the next command phase opens)
  // the world must be consistent. The date then lies exactly twelve months on.
  void WatchAYear(CHeadlessGame& game) {
    const CGameDate start = game.GetDate();
    const auto* command =
        static_cast<const CPhaseHookScene*>(game.Scenes().GetScene(scene_type::kStrategy));
    ASSERT_NE(command, nullptr);
    std::int32_t entries = command->GetEntryCount();
    // The first command phase opens before any month-start turn has run.
    const std::int32_t target = entries + kWatchedMonths + 1;
    for (std::int64_t i = 0; i < kWatchedMonths * kFramesPerMonth && entries < target; ++i) {
      ASSERT_TRUE(game.RunFrame()) << game.GetError();
      if (command->GetEntryCount() == entries) continue;
      entries = command->GetEntryCount();
      ASSERT_EQ(fixtures::DescribeWorldInconsistencies(), "") << game.GetDate().month;
    }
    ASSERT_EQ(entries, target);
    CGameDate expected;
    start.AddHoursTo(expected, kWatchedMonths * CGameDate::kHoursPerMonth);
    EXPECT_EQ(game.GetDate().ToHours(), expected.ToHours());
  }
};

TEST_F(WatchedYearTest, TwelveWatchedMonthsStayConsistentAndTwoRunsSaveTheSameBytes) {
  for (std::int32_t slot : {1, 2}) {
    SCOPED_TRACE(slot);
    CHeadlessGame game;
    ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
    ASSERT_TRUE(GetWorld()->GetGameState()->IsWatchMode());
    // A game a year old, so that the first of March draws the year's disaster.
    GetWorld()->GetGameState()->ElapsedMonths = kWatchedMonths;
    for (CSeiryoku* clan : GetWorld()->GetSeiryokuList()) clan->SetHarvestByte(kStaleHarvestByte);
    for (CKuni* province : GetWorld()->GetKuniList()) {
      if (province->IsValid()) province->SetCondition(kStaleDisasterKind);
    }
    // A hidden gold mine, and every base with the mark that finds one at once.
    CShisetsuObj* mine = GetWorld()->AllocShisetsuObj();
    ASSERT_NE(mine, nullptr);
    mine->Place(GetWorld()->GetShisetsu(kGoldMine), {}, 0, kHiddenMineState, false);
    CKyoten* finder = FindNearestKyoten(mine->GetMapPoint());
    ASSERT_NE(finder, nullptr);
    mine->SetOwnerKyoten(finder);
    for (CKyoten* base : GetWorld()->GetKyotenList()) base->SetFlag(9, 1);
    WatchAYear(game);
    EXPECT_EQ(mine->GetBuildState(), CShisetsuObj::kStateStanding);
    EXPECT_EQ(mine->GetKyoten(), finder);
    // September's harvest cleared every clan's harvest byte; the first of March drew the
    // year's disaster anew for every province.
    for (const CSeiryoku* clan : GetWorld()->GetSeiryokuList())
      EXPECT_EQ(clan->GetHarvestByte(), 0) << clan->GetIndex();
    for (const CKuni* province : GetWorld()->GetKuniList()) {
      if (!province->IsValid()) continue;
      const auto kind = static_cast<std::int8_t>(province->GetCondition());
      EXPECT_TRUE(kind >= -1 && kind <= 2) << province->GetIndex() << ": " << int{kind};
    }
    ASSERT_TRUE(game.SaveSlot(slot)) << game.GetError();
  }
  ExpectSlotsOneAndTwoAlike();
}

}  // namespace
