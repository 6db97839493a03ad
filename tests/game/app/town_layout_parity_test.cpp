// The town layouts are world data: a headless game on archives that carry the demo data's
// town layout file reads and applies them, and the same game with a recording town display
// installed draws alike and saves alike after a month; a save loaded and saved again at once
// is the same file (the towns laid out again at the load move neither a district's facing nor
// the game's random sequence).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "fixtures/game/full_size_game.h"
#include "fixtures/map/synthetic_strategy_map.h"
#include "fixtures/map/town_layout_writer.h"
#include "fixtures/owinsys/link_archive_builder.h"
#include "fixtures/world/checks/save_anatomy.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/map_data_files.h"
#include "fixtures/world/map/sample_town_geometry.h"
#include "game/headless_game.h"
#include "game/map/stage/renderer/stage_terrain_ground.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/town_layout.h"
#include "game/world/world.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "tests/game/app/headless_scenario_test.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace {

constexpr std::int64_t kTownParityFrameBudget = 360 * 12 + 5000;

// The headless scenario over archives holding the synthetic strategy map's terrain and the
// demo town layouts.
class TownLayoutParityTest : public HeadlessScenarioTest {
 protected:
  void SetUp() override {
    HeadlessScenarioTest::SetUp();
    SetHostFolder(archives_.Path().string());
    // Enough entries in the first six archives to hold ids 596 and 725.
    constexpr std::array<std::uint32_t, 8> kUpToTheTownLayouts = {322, 285, 31, 49, 30, 9, 1, 1};
    ASSERT_TRUE(fixtures::WriteResourceArchives(
        archives_.Path().string(), kUpToTheTownLayouts,
        {{kStrategyTerrainFileId, fixtures::SyntheticStrategyFile()},
         {static_cast<std::uint32_t>(kTownLayoutFileId), fixtures::DemoTownLayoutFile()}}));
    ASSERT_TRUE(CDataFileLoader::Init());
  }
  void TearDown() override {
    CDataFileLoader::Destroy();
    SetHostFolder("");
    HeadlessScenarioTest::TearDown();
  }
  owtest::TempDir archives_;
};

TEST_F(TownLayoutParityTest, AGameWithAndWithoutATownDisplayAppliesTheLayoutsAndSavesAlike) {
  for (const bool withDisplay : {false, true}) {
    SCOPED_TRACE(withDisplay ? "with a town display" : "headless");
    std::optional<fixtures::TownDisplayDouble> display;
    if (withDisplay) display.emplace();
    CHeadlessGame game;
    ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
    ASSERT_NE(GetMapGround(), nullptr) << MapGroundFault();
    // Every demo base's node has its entry, bounded on the ground's grid, its geometry dropped.
    const CTownLayouts* layouts = GetTownLayouts();
    ASSERT_NE(layouts, nullptr);
    // The demo bases' sites and the demo map's free castle site.
    EXPECT_EQ(layouts->Entries().size(), 6u);
    const STownLayoutEntry* castle = FindTownEntry(10);
    ASSERT_NE(castle, nullptr);
    EXPECT_EQ(castle->fileCellCount, 20);
    EXPECT_TRUE(castle->cells.empty());
    EXPECT_NE(GetTownBounds(10), (TownBounds{}));
    // The layout's cells stand on the base, from the demo town's first cell on.
    const CKyoten* base = nullptr;
    for (const CKyoten* candidate : GetWorld()->GetKyotenList())
      if (TownNodeOf(candidate) == 10) base = candidate;
    ASSERT_NE(base, nullptr);
    const fixtures::DemoTownSite site = fixtures::DemoTownSiteAt(0);
    ASSERT_EQ(site.node, 10);
    const MapPoint first =
        fixtures::SampleTownCellPoint(site.cellOrigin, site.cells, site.blocks, 0);
    EXPECT_EQ(base->Cell(0).x, first.x);
    EXPECT_EQ(base->Cell(0).y, first.y);
    if (display) {
      const std::vector<std::string>& calls = display->Calls();
      EXPECT_NE(std::find(calls.begin(), calls.end(), "layouts loaded"), calls.end());
      EXPECT_NE(std::find(calls.begin(), calls.end(), "rebuild town"), calls.end());
    }
    const CGameDate start = game.GetDate();
    CGameDate end;
    start.AddHoursTo(end, CGameDate::kHoursPerMonth);
    ASSERT_TRUE(game.RunUntilDate(end, kTownParityFrameBudget)) << game.GetError();
    ASSERT_TRUE(game.SaveSlot(withDisplay ? 2 : 1)) << game.GetError();
  }
  ExpectSlotsOneAndTwoAlike();
}

TEST_F(TownLayoutParityTest, ASaveLoadedAndSavedAgainAtOnceIsTheSameFile) {
  CHeadlessGame game;
  ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
  const CGameDate start = game.GetDate();
  CGameDate end;
  start.AddHoursTo(end, CGameDate::kHoursPerMonth / 2);
  ASSERT_TRUE(game.RunUntilDate(end, kTownParityFrameBudget)) << game.GetError();
  const fixtures::WorldBodyImage played = fixtures::CaptureWorldBody();
  ASSERT_TRUE(game.SaveSlot(1)) << game.GetError();
  ASSERT_TRUE(game.StartFromSave(1)) << game.GetError();
  ASSERT_TRUE(game.SaveSlot(2)) << game.GetError();
  const std::vector<std::int64_t> differences =
      fixtures::SaveFileDifferences(SlotBytes(1), SlotBytes(2));
  std::string parts;
  for (const std::string& line :
       fixtures::DescribeBodyDifferences(played, fixtures::CaptureWorldBody()))
    parts += "\n  " + line;
  EXPECT_TRUE(differences.empty()) << differences.size() << " bytes differ:" << parts;
}

}  // namespace
