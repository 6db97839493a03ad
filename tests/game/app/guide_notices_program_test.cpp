// The speech balloons and the achievement notice in the running program (the demo data, a new
// game from the start menu): the start-up hooks made the balloon manager, which drives the
// game view's balloons, answers the map plates and hears the engagements' lines; on the
// command phase's map an achievement earned is announced in the guide bar.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fixtures/msg/achievement_messages.h"
#include "game/map/view/screen_base.h"
#include "game/save/achievement_record.h"
#include "game/save/system_config.h"
#include "game/screens/guide/achievement_notice.h"
#include "game/screens/guide/gaikou_hentou_manager.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/screens/mapplate/map_plate_manager.h"
#include "game/screens/view/game_view_companions.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/kaisen/kaisen_services.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

constexpr std::int32_t kNoticeProgramAchievement = 2;

class GuideNoticesProgram : public StartupProgram {
 protected:
  void SetUp() override {
    CScreenBase::ClearSavedCameraState();
    StartupProgram::SetUp();
  }
  void TearDown() override {
    EndsCommandPhases() = true;
    CSystemConfig::GetInstance().GetAchievements() = CAchievementRecord();
    GetAchievementNotice().Reset();
    StartupProgram::TearDown();
  }
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
};

TEST_F(GuideNoticesProgram, TheBalloonsComeWithTheProgramAndAnAchievementIsAnnouncedOnTheMap) {
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandOnTheMap(&drawn, 1));
  CGaikouHentouManager* balloons = CGaikouHentouManager::Instance();
  ASSERT_NE(balloons, nullptr) << "the start-up hook made the manager";
  EXPECT_EQ(GetGameViewCompanions().replies, balloons) << "the game view drives the balloons";
  ASSERT_NE(CMapPlateManager::Get(), nullptr);
  EXPECT_EQ(&CMapPlateManager::Get()->Balloons(), &CGaikouHentouManager::PlateAnswers());
  CGameState& state = *GetWorld()->GetGameState();
  const CBushou* lord = state.GetPlayerSeiryoku()->GetDaimyou();
  ASSERT_NE(lord, nullptr);
  GetKaisenServices().Speak(nullptr, 1, lord, nullptr);
  EXPECT_TRUE(balloons->HasBalloon(lord)) << "an engagement's line became the lord's balloon";

  // The phase stays with the player while the notice runs.
  EndsCommandPhases() = false;
  CSystemConfig::GetInstance().GetAchievements().Unlock(kNoticeProgramAchievement);
  ASSERT_TRUE(RunFramesUntil(*app_, 10, [] { return GetAchievementNotice().IsShowing(); }));
  EXPECT_EQ(GetAchievementNotice().GetIndex(), kNoticeProgramAchievement);
  CGuideMessageBar* bar = GetMainHud().GuideBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(std::string(bar->GetText()),
            "Achievement earned: " + fixtures::AchievementName(kNoticeProgramAchievement));
  EXPECT_TRUE(
      CSystemConfig::GetInstance().GetAchievements().IsAnnounced(kNoticeProgramAchievement));
}

}  // namespace
}  // namespace app_test
