// The seam census: the headless runner and the program's start-up leave every real seam to
// its production implementation, and the table's install and removal keep other installers'
// answers.
#include "game/sim_seams.h"

#include "tests/game/app/headless_scenario_test.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fixtures/world/doubles/gundan_services_double.h"
#include "game/battle/kaisen_stage.h"
#include "game/battle/scene/kaisen_stage_answers.h"
#include "game/headless_game.h"
#include "game/map/view/map_view_hooks.h"
#include "game/scenes/stage_play_begin.h"
#include "game/screens/hud/hud_seam_answers.h"
#include "game/ui/social/web_social_service.h"
#include "game/world/bases/kyoten_siege.h"
#include "game/world/corps/gundan_services.h"
#include "game/world/live/live_contracts.h"
#include "game/world/live/live_gundan_services.h"
#include "game/world/live/live_siege_services.h"
#include "game/world/quest/quest_info_table.h"
#include "game/world/quest/quest_manager.h"

namespace {

std::string JoinSeamLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(SimSeamTable, EveryRowNamesItsInstallerOnceAndSaysWhoAnswers) {
  std::set<std::string> names;
  for (const SimSeam& seam : GetSimSeams()) {
    EXPECT_TRUE(names.insert(std::string(seam.installer)).second) << seam.installer;
    EXPECT_FALSE(seam.answeredBy.empty()) << seam.installer;
    // A row that names its interface names the program's layers that answer it (the source
    // check holds each operation of the interface to them).
    EXPECT_EQ(seam.program.interfaceName.empty(), seam.program.layers.empty()) << seam.installer;
    if (seam.state == SeamState::kReal) {
      EXPECT_NE(seam.answersProduction, nullptr) << seam.installer;
      // What the table installs it also takes out.
      EXPECT_EQ(seam.install == nullptr, seam.remove == nullptr) << seam.installer;
    } else {
      EXPECT_EQ(seam.install, nullptr) << seam.installer;
    }
  }
}

TEST(SimSeamTable, RemovalTakesOutOnlyWhatIsStillTheTablesOwn) {
  ISiegeServices* siegeBefore = SetSiegeServices(nullptr);
  IGundanServices* corpsBefore = SetGundanServices(nullptr);
  InstallSimulationSeams();
  EXPECT_EQ(GetSiegeServices(), &GetLiveSiegeServices());
  EXPECT_EQ(GetGundanServices(), &GetLiveGundanServices());
  {
    // A double put in after the table stays when the table's answers go.
    fixtures::GundanServicesDouble corpsDouble;
    EXPECT_NE(JoinSeamLines(FindUnwiredSimulationSeams()).find("SetGundanServices"),
              std::string::npos);
    RemoveSimulationSeams();
    EXPECT_EQ(GetSiegeServices(), nullptr);
    EXPECT_EQ(GetGundanServices(), &corpsDouble);
  }
  SetSiegeServices(siegeBefore);
  SetGundanServices(corpsBefore);
}

// The main screen's rows: real, and answered by the HUD's and the game view's objects after
// the table's install; the rows of the seams the game view replaced are gone.
TEST(SimSeamTable, TheMainScreensRowsAreRealAndTheReplacedSeamsHaveNone) {
  const std::set<std::string> real = {"SetBushouRuleHooks", "SetPlayerViewHud", "SetPlayBeginSteps",
                                      "SetHelpBalloon", "SetMapViewHooks"};
  const std::set<std::string> gone = {"SetGameViewSeams", "SetHudSeams"};
  std::set<std::string> seen;
  for (const SimSeam& seam : GetSimSeams()) {
    const std::string name(seam.installer);
    EXPECT_EQ(gone.count(name), 0u) << name;
    if (real.count(name) == 0) continue;
    seen.insert(name);
    EXPECT_EQ(seam.state, SeamState::kReal) << name;
  }
  EXPECT_EQ(seen, real);
  InstallSimulationSeams();
  EXPECT_EQ(GetBushouRuleHooks(), &GetHudBushouRuleHooks());
  EXPECT_EQ(GetHelpBalloon(), &GetGameViewHelpBalloon());
  EXPECT_EQ(&GetMapViewHooks(), &GetMainScreenMapViewHooks());
  EXPECT_EQ(&GetPlayBeginSteps(), &GetStagePlayBeginSteps());
  IPlayerViewHud* hud = SetPlayerViewHud(nullptr);
  SetPlayerViewHud(hud);
  EXPECT_EQ(hud, &GetHudPlayerView());
  RemoveSimulationSeams();
  EXPECT_EQ(GetBushouRuleHooks(), nullptr);
  EXPECT_EQ(GetHelpBalloon(), nullptr);
  EXPECT_EQ(&GetPlayBeginSteps(), &GetPlayBeginRecorder());
}

class SimSeamHeadlessTest : public HeadlessScenarioTest {};

TEST_F(SimSeamHeadlessTest, TheHeadlessRunnerAnswersEveryRealSeamWithTheProgramsImplementation) {
  {
    CHeadlessGame game;
    ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
    EXPECT_EQ(JoinSeamLines(FindUnwiredSimulationSeams()), "");
    // The field battle's stage is the program's, answering as the recording stage without a
    // renderer: nothing is ever under the pointer.
    EXPECT_EQ(&GetKaisenStage(), &GetLiveKaisenStage());
    Vector4 picked{};
    EXPECT_FALSE(GetKaisenStage().PickMouseWorldPoint(&picked));
    // The quest engine runs headless as in the program.
    EXPECT_NE(CQuestManager::Instance(), nullptr);
    EXPECT_NE(CQuestInfoTable::Instance(), nullptr);
    // The social service is the web library's, headless as in the program.
    EXPECT_EQ(&GetSocialService(), &GetWebSocialService());
    ASSERT_TRUE(game.RunFrames(4)) << game.GetError();
    EXPECT_EQ(JoinSeamLines(FindUnwiredSimulationSeams()), "");
  }
  // The runner takes back what it installed.
  EXPECT_EQ(GetSiegeServices(), nullptr);
  EXPECT_EQ(CQuestManager::Instance(), nullptr);
  EXPECT_NE(&GetSocialService(), &GetWebSocialService());
}

}  // namespace
