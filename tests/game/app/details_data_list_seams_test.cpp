// The data list's details and log answers in the seam census: the table installs the program's
// answers, they stay answered under the game view's layer, a double in their place is named as
// unwired, and removal gives the recorder back.
#include "game/screens/details/details_data_list_seams.h"

#include <gtest/gtest.h>

#include <string>

#include "game/screens/data_list_seams.h"
#include "game/screens/hud/hud_ui_answers.h"
#include "game/sim_seams.h"

namespace {

bool NamesDataListSeams() {
  for (const std::string& line : FindUnwiredSimulationSeams())
    if (line.find("SetDataListSeams") != std::string::npos) return true;
  return false;
}

TEST(DetailsDataListSeams, TheTableInstallsTheProgramsAnswersUnderTheGameViewsLayer) {
  IDataListSeams* before = SetDataListSeams(nullptr);
  InstallSimulationSeams();
  EXPECT_EQ(&GetDataListSeams(), &GetDetailsDataListSeams());
  EXPECT_TRUE(DetailsDataListSeamsAnswer());
  EXPECT_FALSE(NamesDataListSeams());
  EXPECT_EQ(&GetDetailsDataListSeams().Inner(), &GetDataListSeamRecorder())
      << "the requests it does not answer go on to the recorder";

  InstallGameViewUiAnswers();
  EXPECT_NE(&GetDataListSeams(), &GetDetailsDataListSeams());
  EXPECT_TRUE(DetailsDataListSeamsAnswer()) << "the game view's layer forwards to it";
  EXPECT_FALSE(NamesDataListSeams());
  RemoveGameViewUiAnswers();
  EXPECT_EQ(&GetDataListSeams(), &GetDetailsDataListSeams());

  {
    CDataListSeamRecorder stand_in;
    IDataListSeams* table = SetDataListSeams(&stand_in);
    EXPECT_FALSE(DetailsDataListSeamsAnswer());
    EXPECT_TRUE(NamesDataListSeams());
    RemoveSimulationSeams();
    EXPECT_EQ(&GetDataListSeams(), &stand_in) << "a double put in later stays";
    SetDataListSeams(table);
  }
  RemoveSimulationSeams();
  EXPECT_EQ(&GetDataListSeams(), &GetDataListSeamRecorder());
  SetDataListSeams(before);
}

}  // namespace
