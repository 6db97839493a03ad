// The dialogs' fader seams: the fades run on the application's fader, the rest goes on.
#include "game/app/app_dialog_seams.h"

#include <gtest/gtest.h>

#include "game/app/app_fades.h"
#include "lib/owinsys/app/d3dapp.h"
#include "tests/lib/owinsys/app/app_fixture.h"

namespace {

TEST(FaderDialogSeams, FadesRunOnTheApplicationsFaderAndTheRestOnTheSeamsBefore) {
  app_test::HeadlessEnvironment env;
  od3d_app app;
  CDialogSeamRecorder recorder;
  IDialogSeams* previous = SetDialogSeams(&recorder);
  InstallFaderDialogSeams();
  IDialogSeams& seams = GetDialogSeams();
  ASSERT_NE(&seams, &recorder);
  InstallFaderDialogSeams();
  EXPECT_EQ(&GetDialogSeams(), &seams) << "installed once";

  seams.StartFade(34, 0.05f);
  EXPECT_TRUE(seams.IsFadeBusy());
  EXPECT_TRUE(app.m_fader.IsCovered());
  int32_t frames = 0;
  // The updates reach 0.016, 0.032, 0.048 and 0.064 s, so the fourth passes 0.05 s. The bound of
  // 10 stops a fade that never ends from hanging the test.
  while (seams.IsFadeBusy() && frames < 10) {
    app.m_fader.Update(0.016f);
    ++frames;
  }
  EXPECT_EQ(frames, 4);
  seams.StartFadeIn(34, 0.05f);
  EXPECT_EQ(app.m_fader.GetMode(), CScreenFader::kFadeIn);
  EXPECT_TRUE(recorder.journal.empty()) << "the recorder hears of no fade";

  seams.PushCameraState();
  recorder.tutorial_running = true;
  EXPECT_TRUE(seams.IsTutorialRunning());
  EXPECT_EQ(recorder.journal, std::vector<std::string>{"PushCameraState"});

  // Removal brings back the recorder, which lives on this stack frame, so previous must follow it.
  RemoveFaderDialogSeams();
  EXPECT_EQ(&GetDialogSeams(), &recorder);
  SetDialogSeams(previous);
}

}  // namespace
