/*
 * Runs movie_dialog with a recorder in place of the application's services and checks the order in
 * which it silences the sound, fades, resets the device, plays and puts everything back. The
 * recorder writes into the same journal as the fader in seams_, so one list holds the whole
 * sequence. A test sets the recorder's fields and seams_, constructs a dialog and calls Run, which
 * blocks until the dialog ends or the guard stops it. Work that must happen during the run goes
 * into on_step. The journal goes on growing from run to run, so tests with several dialogs clear
 * it where they compare it.
 */
#include "game/ui/dialogs/movie_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "game/core/sound/auto_bgm.h"
#include "game/save/system_config.h"
#include "tests/game/ui/dialogs/dialog_test_fixture.h"

namespace {

using dialog_test::DialogFrameTest;

// The application and the sound manager as a recorder that writes into the fader's journal,
// so that one list shows the order of fades, device steps, playback and sound.
class MovieServicesRecorder final : public IMovieDialogServices {
 public:
  // Both pointers are borrowed. They point to members of the fixture's base, which are constructed
  // before the recorder and destroyed after it.
  MovieServicesRecorder(std::vector<std::string>* journal, const int32_t* steps)
      : journal_(journal), steps_(steps) {}
  std::string GetMoviePath(int32_t movieId) override {
    return "MOVIE\\" + std::to_string(movieId) + ".wmv";
  }
  void ReleaseDeviceResources() override { Note("Release"); }
  // The reset succeeds in each test that uses the recorder. The journal shows 1 for the reset
  // before playback and 0 for the one back.
  bool ResetDevice(bool playback) override {
    Note("ResetDevice " + std::to_string(int(playback)));
    return true;
  }
  void RestoreDeviceResources(bool keepCursor) override {
    Note("Restore " + std::to_string(int(keepCursor)));
  }
  // Stands for the whole playback in one call. The line records the flag as the dialog passed it
  // in; then step, cursor and music state are sampled as they are during the movie. Last, the flag
  // is overwritten with flag_after, which the dialog reports as its player result. The false
  // returned does not keep the dialog from finishing.
  bool PlayMovie(const char* path, uint8_t* flag, const plat::win::RECT* rect) override {
    char line[128];
    std::snprintf(line, sizeof line, "PlayMovie %s flag %d (%d %d %d %d)", path, int(*flag),
                  int(rect->left), int(rect->top), int(rect->right), int(rect->bottom));
    Note(line);
    play_step = *steps_;
    cursor_while_playing = GetUiHost().GetCursorKind();
    auto_bgm_while_playing = IsAutoBgmAllowed();
    *flag = flag_after;
    return false;
  }
  void RequestRedraw() override { Note("Redraw"); }
  void SetFadeBackFlag() override { Note("FadeBack"); }
  // The real switch is turned as well, so that IsAutoBgmAllowed tells the truth during the run.
  // The leading :: is needed: without it the name would find this method and call it without end.
  void SuspendAutoBgm() override {
    Note("SuspendAutoBgm");
    ::SuspendAutoBgm();
  }
  void ResumeAutoBgm() override {
    Note("ResumeAutoBgm");
    ::ResumeAutoBgm();
  }
  int32_t GetCurrentBgm() override { return current_bgm; }
  void StopBgm(int32_t fadeMs) override { Note("StopBgm " + std::to_string(fadeMs)); }
  void StopAllSe() override { Note("StopAllSe"); }
  void StopVoices(int32_t fadeMs) override { Note("StopVoices " + std::to_string(fadeMs)); }
  void PlayBgm(int32_t id, int32_t fadeMs, int32_t flag) override {
    Note("PlayBgm " + std::to_string(id) + " " + std::to_string(fadeMs) + " " +
         std::to_string(flag));
  }

  // The value -1 means that no music is playing, so by default nothing is restarted.
  int32_t current_bgm = -1;
  uint8_t flag_after = 0;
  int32_t play_step = -1;
  int32_t cursor_while_playing = 0;
  // Starts as the opposite of what the tests expect, so a playback that did not happen cannot
  // pass.
  bool auto_bgm_while_playing = true;

 private:
  void Note(const std::string& line) { journal_->push_back(line); }
  std::vector<std::string>* journal_;
  const int32_t* steps_;
};

class MovieDialogTest : public DialogFrameTest {
 protected:
  void SetUp() override {
    DialogFrameTest::SetUp();
    // The services are one pointer for the whole program. The previous one is kept, because this
    // recorder dies with the fixture and must not stay installed.
    previous_ = SetMovieDialogServices(&services_);
    // Full screen is the starting point, as the dialog hides the cursor only there.
    CSystemConfig::GetInstance().GetOptions().SetFlag(option_flag::kWindowed, false);
  }
  void TearDown() override {
    SetMovieDialogServices(previous_);
    DialogFrameTest::TearDown();
  }
  // Runs the dialog; the steps it took, or -1 when the guard had to end it.
  int32_t Run(movie_dialog& dialog) {
    // The test's own callback runs before the guard. A dialog still open at step 100 is ended by
    // force and reported as -1, so EXPECT_GT(Run(dialog), 0) fails instead of hanging. The
    // callback refers to locals of this method, which live as long as DoModal runs.
    host_.steps = 0;
    bool guarded = false;
    host_.onStep = [&](int32_t step) {
      if (on_step) on_step(step);
      if (step == 100) {
        guarded = true;
        dialog.modal_window::EndModal();
      }
    };
    dialog.DoModal();
    return guarded ? -1 : host_.steps;
  }

  static constexpr plat::win::RECT kTarget{0, 0, 1280, 720};
  MovieServicesRecorder services_{&seams_.journal, &host_.steps};
  std::function<void(int32_t)> on_step;

 private:
  IMovieDialogServices* previous_ = nullptr;
};

// Covers the full path, with fade, device reset and music. Music 12 was playing, so it is started
// again at the end, before automatic music is allowed once more.
TEST_F(MovieDialogTest, AMovieFadesOutResetsPlaysResetsBackAndFadesIn) {
  MakeRoot();
  seams_.fade_busy_polls = 2;
  services_.current_bgm = 12;
  services_.flag_after = 1;
  movie_dialog dialog(5, 1, kTarget, true);
  EXPECT_GT(Run(dialog), 0);
  const std::vector<std::string> expected = {
      "SuspendAutoBgm",
      "StopBgm 2000",
      "StopAllSe",
      "StopVoices 0",
      "StartFade 34 1",
      "Release",
      "ResetDevice 1",
      "Restore 1",
      "PlayMovie MOVIE\\5.wmv flag 1 (0 0 1280 720)",
      "Redraw",
      "Release",
      "ResetDevice 0",
      "Restore 1",
      "Redraw",
      "StartFadeIn 34 1",
      "FadeBack",
      "PlayBgm 12 2000 0",
      "ResumeAutoBgm",
  };
  EXPECT_EQ(seams_.journal, expected);
  // Step 1 starts the fade, steps 2 and 3 find it busy, step 4 idle, step 5 plays.
  EXPECT_EQ(services_.play_step, 5);
  EXPECT_EQ(dialog.GetPlayerResult(), 1);
  EXPECT_FALSE(services_.auto_bgm_while_playing);
  EXPECT_TRUE(IsAutoBgmAllowed());
}

// The flag goes in as 1 and comes out as 0, so the result is the player's and not the dialog's
// starting value. Searching for "Fade" also rules out FadeBack. Without the fade's start and
// waits, playback comes at step 3 instead of 5.
TEST_F(MovieDialogTest, WithoutFadeTheStatesOnlyAdvanceAndNoMusicWasPlaying) {
  MakeRoot();
  services_.flag_after = 0;
  movie_dialog dialog(0, 1, kTarget, false);
  EXPECT_GT(Run(dialog), 0);
  for (const std::string& line : seams_.journal) {
    EXPECT_EQ(line.find("Fade"), std::string::npos) << line;
    EXPECT_EQ(line.find("PlayBgm"), std::string::npos) << line;
  }
  EXPECT_EQ(services_.play_step, 3);
  EXPECT_EQ(dialog.GetPlayerResult(), 0);
}

TEST_F(MovieDialogTest, OnlyMusicSituationsUpTo75AreRestarted) {
  struct Case {
    int32_t bgm;
    bool restarted;
  };
  // The cases sit on both sides of each limit: 0 and -1, 75 and 76. The saved number is kept even
  // when it is not restarted.
  const Case cases[] = {{12, true}, {0, true}, {75, true}, {76, false}, {-1, false}};
  MakeRoot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bgm);
    seams_.journal.clear();
    services_.current_bgm = c.bgm;
    movie_dialog dialog(1, 0, kTarget, false);
    Run(dialog);
    EXPECT_EQ(dialog.GetSavedBgm(), c.bgm);
    const std::string restart = "PlayBgm " + std::to_string(c.bgm) + " 2000 0";
    EXPECT_EQ(std::count(seams_.journal.begin(), seams_.journal.end(), restart),
              c.restarted ? 1 : 0);
  }
}

TEST_F(MovieDialogTest, TheCursorIsHiddenDuringTheMovieAndTheKindItFoundComesBack) {
  MakeRoot();
  // The kind -4 is the hidden cursor itself, so a cursor that was hidden before has to stay
  // hidden. The inner block destroys the dialog before the kind is read, so the kind must be back
  // by then at the latest.
  for (const int32_t kind : {14, 0, -3, -2, -4}) {
    SCOPED_TRACE(kind);
    host_.SetCursorKind(kind);
    {
      movie_dialog dialog(1, 0, kTarget, false);
      Run(dialog);
      EXPECT_EQ(services_.cursor_while_playing, -4);
    }
    EXPECT_EQ(host_.GetCursorKind(), kind);
  }
  // In a window the cursor is not hidden: the dialogs' own kind 14 stays.
  CSystemConfig::GetInstance().GetOptions().SetFlag(option_flag::kWindowed, true);
  host_.SetCursorKind(14);
  {
    movie_dialog dialog(1, 0, kTarget, false);
    Run(dialog);
    EXPECT_EQ(services_.cursor_while_playing, 14);
  }
  EXPECT_EQ(host_.GetCursorKind(), 14);
}

TEST_F(MovieDialogTest, AMinimisedWindowHoldsTheMachineBeforeAndAfterPlayback) {
  MakeRoot();
  seams_.minimised = true;
  std::vector<size_t> journalAt;
  // Step 6 still finds only the four sound entries. The window is then restored, and device
  // release, reset, restore and playback all run within that same step, which is why play_step is
  // 6.
  on_step = [&](int32_t step) {
    if (step == 6) {
      journalAt.push_back(seams_.journal.size());
      seams_.minimised = false;
    }
  };
  movie_dialog dialog(1, 0, kTarget, false);
  EXPECT_GT(Run(dialog), 0);
  // Nothing but the opening steps (the sound) ran while minimised.
  EXPECT_EQ(journalAt, (std::vector<size_t>{4}));
  EXPECT_EQ(services_.play_step, 6);

  // Minimised again right after playback: the reset back waits.
  seams_.journal.clear();
  // One redraw follows the movie and another the reset back, so only the second one marks the
  // moment looked for. The count relies on the journal having been cleared just before.
  int32_t resetBackStep = -1;
  on_step = [&](int32_t step) {
    if (step == 4) seams_.minimised = true;
    if (step == 9) seams_.minimised = false;
    if (resetBackStep < 0 && !seams_.journal.empty() && seams_.journal.back() == "Redraw" &&
        std::count(seams_.journal.begin(), seams_.journal.end(), "Redraw") == 2)
      resetBackStep = step;
  };
  movie_dialog second(1, 0, kTarget, false);
  EXPECT_GT(Run(second), 0);
  EXPECT_EQ(services_.play_step, 3);
  // The reset back (and its redraw) runs in update 9, the first one not minimised; the step
  // after it sees it.
  EXPECT_EQ(resetBackStep, 10);
}

TEST_F(MovieDialogTest, TheDeviceStepsFollowTheResetAndReloadSwitches) {
  struct Case {
    bool reset;
    bool reload;
    std::vector<std::string> deviceSteps;
  };
  // The reload switch matters only together with the reset: alone it causes no device step, and a
  // reset without it leaves out Release and Restore.
  const Case cases[] = {
      {true,
       true,
       {"Release", "ResetDevice 1", "Restore 1", "Release", "ResetDevice 0", "Restore 1"}},
      {true, false, {"ResetDevice 1", "ResetDevice 0"}},
      {false, true, {}},
  };
  MakeRoot();
  for (const Case& c : cases) {
    seams_.journal.clear();
    movie_dialog dialog(1, 0, kTarget, false);
    // Both switches are public fields, set between construction and DoModal.
    dialog.reset_device = c.reset;
    dialog.reload_resources = c.reload;
    Run(dialog);
    std::vector<std::string> steps;
    // Finding a word at position 0 with rfind is a prefix test. "Reset" matches ResetDevice, but
    // neither Restore nor ResumeAutoBgm.
    for (const std::string& line : seams_.journal)
      if (line.rfind("Release", 0) == 0 || line.rfind("Reset", 0) == 0 ||
          line.rfind("Restore", 0) == 0)
        steps.push_back(line);
    EXPECT_EQ(steps, c.deviceSteps);
  }
}

TEST_F(MovieDialogTest, TheApplicationsServicesRunTheDialogToItsEnd) {
  MakeRoot();
  // With null the dialog falls back on the application's own services. TearDown still puts back
  // the pointer saved in SetUp.
  SetMovieDialogServices(nullptr);
  bool autoBgmDuring = true;
  // Stays true only while automatic music is allowed at each step, so false at the end means it
  // was suspended at some step.
  on_step = [&](int32_t) { autoBgmDuring = autoBgmDuring && IsAutoBgmAllowed(); };
  movie_dialog dialog(1, 0, kTarget, false);
  EXPECT_GT(Run(dialog), 0);
  EXPECT_FALSE(autoBgmDuring);
  EXPECT_TRUE(IsAutoBgmAllowed());
  // The dialog ends in this state even when no fade was asked for.
  EXPECT_EQ(dialog.GetState(), movie_dialog::movie_state::wait_fade_in);
}

}  // namespace
