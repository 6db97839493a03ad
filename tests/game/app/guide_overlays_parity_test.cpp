// Drawing never changes the game: a month of the demo scenario played headless, and the same
// month played in front of a window with the map plates rebuilt and drawn (over a camera
// double that sees the whole map; also at every world refresh of the rules), the officers' speech
// balloons updated and drawn, the corps report rows shown and fed and the achievement notice
// stepped every frame (the answers scripted alike), leave the same saved world.
#include "game/headless_game.h"

#include "tests/game/app/box_game_fixture.h"
#include "tests/game/screens/mapplate/map_plate_test_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "fixtures/world/checks/save_anatomy.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/screens/tutorial_world.h"
#include "game/army/butai.h"
#include "game/map/view/stage_map_view.h"
#include "game/save/achievement_record.h"
#include "game/save/system_config.h"
#include "game/screens/guide/achievement_notice.h"
#include "game/screens/guide/gaikou_hentou_manager.h"
#include "game/screens/guide/gundan_houkoku_widget.h"
#include "game/screens/mapplate/map_plate_manager.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_date.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/map_display_mode.h"
#include "game/world/world.h"

namespace {

namespace gh = gundan_houkoku;

constexpr std::int64_t kOverlayParityFrameBudget = 360 * 12 + 2000;
constexpr std::int32_t kOverlayParityAnswers = 1000;
// Every so many frames the rows get a report of their own.
constexpr std::int64_t kOverlayReportEvery = 97;

struct OverlayRun {
  fixtures::WorldBodyImage world;
  std::int32_t plateFrames = 0;
  std::int32_t balloonLines = 0;
};

class GuideOverlaysParityTest : public box_game::BoxGameTest {
 protected:
  void TearDown() override {
    CGaikouHentouManager::Destroy();
    CMapPlateManager::Destroy();
    CSystemConfig::GetInstance().GetAchievements() = CAchievementRecord();
    box_game::BoxGameTest::TearDown();
  }

  OverlayRun PlayMonth(bool drawn) {
    OverlayRun run;
    CRecordingPresentation& presentation = GetHeadlessPresentation();
    presentation.Clear();
    presentation.ScriptAnswer(CRecordingPresentation::kAnyQuestion, 1, kOverlayParityAnswers);
    CHeadlessGame game;
    EXPECT_TRUE(game.StartFromScenario(1, fixtures::kPlayableClanPlayer)) << game.GetError();
    if (game.Failed()) return run;
    GetWorld()->GetGameState()->ElapsedMonths = 12;
    fixtures::SwitchOffTutorial(*GetWorld());
    // The player's corps reports (its active flag), so that it has a row; in both runs.
    CGameState& state = *GetWorld()->GetGameState();
    state.GetPlayerGundan()->SetActive(true);
    if (drawn) {
      // An achievement earned before the month, to be announced during it (the tutorial's
      // play mode keeps the record from changing).
      const std::int32_t playMode = state.PlayMode;
      state.PlayMode = 0;
      CSystemConfig::GetInstance().GetAchievements().Unlock(0);
      state.PlayMode = playMode;
    }
    CGameDate end;
    game.GetDate().AddHoursTo(end, CGameDate::kHoursPerMonth);

    GundanHoukokuRows rows{};
    CAchievementNotice notice;
    // The program's map view over the headless one: the rules' world refreshes rebuild the
    // plates too.
    CStageMapView stageView(GetHeadlessMapView());
    ISimMapView* previousView = drawn ? SetSimMapView(&stageView) : nullptr;
    if (drawn) {
      EXPECT_TRUE(CMapPlateManager::Create());
      // No game view stands over the headless map: a camera double that sees it all.
      CMapPlateManager::Get()->SetHost(&plateHost_);
      EXPECT_TRUE(CGaikouHentouManager::Create());
      if (GetMapDisplayMode() == nullptr) EXPECT_TRUE(CreateMapDisplayMode());
      GetMapDisplayMode()->SetMode(gh::kFirstMode);
      CSystemConfig::GetInstance().GetOptions().Set(gh::kShowOption, 1);
      CreateGundanHoukokuRows(rows, root_);
    }
    for (std::int64_t frame = 0; frame < kOverlayParityFrameBudget; ++frame) {
      if (game.GetDate().ToHours() >= end.ToHours()) break;
      if (!game.RunFrame()) {
        ADD_FAILURE() << game.GetError();
        break;
      }
      if (!drawn) continue;
      CMapPlateManager* plates = CMapPlateManager::Get();
      plates->Update();
      plates->Draw();
      if (!plates->ActivePlates().empty()) ++run.plateFrames;
      CGaikouHentouManager& balloons = *CGaikouHentouManager::Instance();
      balloons.Update();
      balloons.PostUpdate();
      balloons.Draw();
      RefreshGundanHoukokuRows(rows);
      if (frame % kOverlayReportEvery == 0) {
        PostGundanHoukoku(rows, GetGundanHoukokuRowCorps(rows, 0), "Holding the border.");
        // The demo month fights no engagement: the officers speak on the test's cue, the
        // lords without a source and the army units' commanders over their units.
        for (CSeiryoku* clan : GetWorld()->GetSeiryokuList())
          if (clan != nullptr) balloons.ShowBalloon("Hold fast!", clan->GetDaimyou(), nullptr);
        for (CButai* unit : GetWorld()->GetButaiList())
          if (IsActiveMapObject(unit)) balloons.ShowBalloon("Forward!", unit->GetCommander(), unit);
        run.balloonLines = std::max(run.balloonLines, balloons.CountActive());
      }
      notice.Update(1);
    }
    EXPECT_GE(game.GetDate().ToHours(), end.ToHours()) << "the month was played";
    run.world = fixtures::CaptureWorldBody();
    if (drawn) {
      EXPECT_NE(GetGundanHoukokuRowCorps(rows, 0), nullptr) << "the player's corps has a row";
      EXPECT_TRUE(CSystemConfig::GetInstance().GetAchievements().IsAnnounced(0));
      CGaikouHentouManager::Destroy();
      CMapPlateManager::Destroy();
      SetSimMapView(previousView);
    }
    return run;
  }

  mapplate_test::PlateHostDouble plateHost_;
};

TEST_F(GuideOverlaysParityTest, AMonthWithPlatesBalloonsRowsAndNoticeSavesAsTheHeadlessMonth) {
  const OverlayRun headless = PlayMonth(false);
  ASSERT_FALSE(HasFailure());
  const OverlayRun drawn = PlayMonth(true);
  ASSERT_FALSE(HasFailure());
  EXPECT_GT(drawn.plateFrames, 0) << "plates stood over the map";
  EXPECT_GT(drawn.balloonLines, 0) << "balloons were shown";
  EXPECT_EQ(fixtures::SummarizeBodyDifferences(headless.world, drawn.world), "");
  EXPECT_TRUE(headless.world.bytes == drawn.world.bytes);
}

}  // namespace
