// The information lists' dialogs in the seam census: the headless runner's start-up installs
// the program's answers (the details dialog and the trait sort settings) and the census finds
// every real seam answered; a recorder put in its place is named as unwired, and the runner's
// end gives the recorder back.
#include <gtest/gtest.h>

#include <string>

#include "game/headless_game.h"
#include "game/screens/dialogs/details_info_dlg.h"
#include "game/sim_seams.h"
#include "game/ui/lists/info_list_dialogs.h"
#include "tests/game/app/headless_scenario_test.h"

namespace {

bool NamesInfoListDialogs() {
  for (const std::string& line : FindUnwiredSimulationSeams())
    if (line.find("SetInfoListDialogs") != std::string::npos) return true;
  return false;
}

class InfoListDialogsSeamTest : public HeadlessScenarioTest {};

TEST_F(InfoListDialogsSeamTest, TheRunnersStartUpInstallsTheProgramsDialogs) {
  bool real = false;
  for (const SimSeam& seam : GetSimSeams())
    if (seam.installer == "SetInfoListDialogs") real = seam.state == SeamState::kReal;
  EXPECT_TRUE(real);
  {
    CHeadlessGame game;
    ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
    EXPECT_EQ(&GetInfoListDialogs(), &GetProgramInfoListDialogs());
    EXPECT_TRUE(FindUnwiredSimulationSeams().empty());
    CInfoListDialogRecorder stand_in;
    IInfoListDialogs* program = SetInfoListDialogs(&stand_in);
    EXPECT_TRUE(NamesInfoListDialogs());
    SetInfoListDialogs(program);
    EXPECT_FALSE(NamesInfoListDialogs());
  }
  EXPECT_EQ(&GetInfoListDialogs(), &GetInfoListDialogRecorder());
}

}  // namespace
