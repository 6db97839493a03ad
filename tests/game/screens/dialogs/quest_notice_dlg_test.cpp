// The quest banner on the manual clock with recorded sounds and effects: its jingle, effect
// and labels by quest and kind, the fade-in's alpha, a click skipping it, the longest frame
// step, the close after the jingle, an invalid quest closing at once; and the accept
// question's keys and buttons, neither window closing on the right button.
#include "game/screens/dialogs/quest_notice_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/dialogs/box_presentation.h"
#include "tests/game/screens/dialogs/decision_dialogs_fixture.h"
#include "tests/game/screens/dialogs/quest_list_fixture.h"

namespace {

using dialogs_test::DecisionDialogsTest;

// The pair differs in having a parent: the first keeps the row default of -1, the second sits
// beneath it. The expected jingles and caption depend on that.
constexpr int32_t kTopQuest = 1350;
constexpr int32_t kChildQuest = 1351;

class QuestNoticeDlgTest : public DecisionDialogsTest {
 protected:
  // The early return is repeated here because a return in the base's SetUp leaves only that
  // function. Indexing `rows` creates a quest's row, so every id not named here stays without
  // data.
  void SetUp() override {
    DecisionDialogsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    data_.rows[kTopQuest].title = "The Pass of Ash";
    data_.rows[kChildQuest].parent = kTopQuest;
    data_.rows[kChildQuest].title = "Hold the gate";
  }
  // Services that note what the banner plays; the jingle plays while `playing` holds.
  quest_notice_services Recording() {
    // The callbacks capture the fixture, so a dialog that holds them must not outlive the test.
    quest_notice_services s;
    s.play_jingle = [this](int32_t id) {
      jingles.push_back(id);
      return 7;
    };
    s.is_playing = [this](int32_t channel) { return channel == 7 && playing; };
    // Stopping also ends the jingle for `is_playing`, so a banner that waits on the channel sees
    // it fall silent.
    s.stop_channel = [this](int32_t channel, int32_t fadeMs) {
      stops.push_back({channel, fadeMs});
      playing = false;
    };
    s.play_effect = [this](int32_t effect, const void*) -> void* {
      effects.push_back(effect);
      return &effectInstance_;
    };
    s.stop_effect = [this](void*) { ++effectStops; };
    return s;
  }
  // Runs the window; each step moves the clock by `stepMs` (or the step's own) first.
  int32_t RunTimed(modal_window& dialog, const std::function<void(int32_t)>& at,
                   int32_t stepMs = 50, int32_t guard = 200) {
    // The count restarts with each run, so afterwards `host_.steps` tells at which step the window
    // closed.
    host_.steps = 0;
    host_.onStep = [&](int32_t step) {
      plat::os::AdvanceTestClockMs(stepMs);
      at(step);
      // A window that never closes would hang the test. The failure is reported once, at the guard
      // step, while the closing repeats on later steps in case another window lies on top.
      if (step >= guard && dialog.HasState(widget_state::kModalRunning)) {
        if (step == guard) ADD_FAILURE() << "the window was still open";
        if (modal_window* top = GetTopModalWindow()) top->modal_window::EndModal();
      }
    };
    const int32_t result = dialog.DoModal();
    // The callback refers to this call's parameters and must not stay installed after the return.
    host_.onStep = nullptr;
    if (!dialog.HasState(widget_state::kFinalized)) dialog.Finalize();
    return result;
  }

  // Constructing this member installs the quest data and destroying it restores the previous
  // source, so it spans the whole test.
  quest_list_test::QuestListData data_;
  std::vector<int32_t> jingles;
  std::vector<int32_t> effects;
  std::vector<std::pair<int32_t, int32_t>> stops;
  int32_t effectStops = 0;
  bool playing = true;

 private:
  // Only its address matters: a non-null handle for the effect.
  int effectInstance_ = 0;
};

TEST_F(QuestNoticeDlgTest, AStartedQuestPlaysItsJingleAndEffectAndShowsItsLabels) {
  const struct {
    int32_t quest, kind, jingle, effect;
    bool status;
    const char* statusText;
  } cases[] = {
      {kTopQuest, 1, 214, 129, true, "Start"},
      {kTopQuest, 2, 215, 130, true, "Accomplished"},
      {kChildQuest, 1, 45, 129, false, ""},
      {kChildQuest, 3, 47, 131, true, "Failure"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.quest << " kind " << c.kind);
    jingles.clear();
    effects.clear();
    // With the jingle reported as over from the start, each banner can close by itself before the
    // guard.
    playing = false;
    CQuestNoticeDlg dialog(c.quest, c.kind, Recording());
    bool caption = false;
    bool status = false;
    std::string statusText;
    RunTimed(dialog, [&](int32_t step) {
      // The labels are read while the window is open and kept in locals, since RunTimed leaves it
      // finalized.
      if (step != 1) return;
      caption = !dialog.GetCaption()->HasState(widget_state::kHidden);
      status = !dialog.GetStatus()->HasState(widget_state::kHidden);
      statusText = dialog.GetStatus()->GetText();
    });
    EXPECT_EQ(jingles, std::vector<int32_t>{c.jingle});
    EXPECT_EQ(effects, std::vector<int32_t>{c.effect});
    EXPECT_EQ(caption, c.quest == kTopQuest) << "a child quest has no caption";
    EXPECT_EQ(status, c.status);
    if (c.status) EXPECT_EQ(statusText, c.statusText);
  }
}

// Each step is 50 ms. Alpha 64 of 128 after 1,250 ms implies a fade-in of 2,500 ms, so the click
// at step 27 falls well inside it.
TEST_F(QuestNoticeDlgTest, TheBannerFadesInSkipsOnAClickAndClosesAfterTheJingle) {
  CQuestNoticeDlg dialog(kTopQuest, 1, Recording());
  std::vector<int32_t> alphas;
  int32_t closedAt = -1;
  int32_t stoppedAt = -1;
  // 25 steps of 50 ms: 1,250 ms, half the fade-in.
  RunTimed(dialog, [&](int32_t step) {
    if (step == 26) alphas.push_back(dialog.GetBannerAlpha());
    if (step == 27) {
      ClickOn(*dialog.GetBanner());
      alphas.push_back(dialog.GetBannerAlpha());
    }
    // Read two steps after the click, so that frames have run in between.
    if (step == 29) alphas.push_back(dialog.GetBannerAlpha());
    // The jingle ends: the fade-out starts at the next frame and lasts 500 ms.
    if (step == 40) {
      playing = false;
      stoppedAt = step;
    }
  });
  closedAt = host_.steps;
  ASSERT_EQ(alphas.size(), 3u);
  EXPECT_EQ(alphas[0], 64) << "half of 128 at 1,250 ms";
  EXPECT_EQ(alphas[2], 128) << "the click showed it whole";
  EXPECT_TRUE(stops.empty()) << "a click in the fade-in leaves the jingle";
  // Fade-out: ten frames of 50 ms, the one that sees the jingle stopped the first.
  EXPECT_EQ(closedAt - stoppedAt, 9);
  EXPECT_EQ(effectStops, 1) << "the effect is stopped with the window";
}

TEST_F(QuestNoticeDlgTest, ALongFrameAdvancesSixtySevenMillisecondsAndAClickInTheHoldEndsIt) {
  CQuestNoticeDlg dialog(kTopQuest, 1, Recording());
  std::vector<int32_t> left;
  RunTimed(
      dialog,
      [&](int32_t step) {
        // Each step moves the clock by 200 ms, yet the remaining time may fall by only 67 between
        // two neighbouring steps.
        if (step == 3 || step == 4) left.push_back(dialog.GetShowLeft());
        // At 67 ms a frame the 2,500 ms fade-in takes 38 frames, so step 45 lies in the hold.
        // `playing` is still true, so the jingle has not begun the fade-out by itself.
        if (step == 45 && !dialog.IsFadingOut()) ClickOn(*dialog.GetBanner());
      },
      200);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0] - left[1], 67);
  ASSERT_EQ(stops.size(), 1u) << "the hold's click stops the jingle";
  // Channel 7 is the one `play_jingle` returned, and 500 ms matches the banner's own fade-out.
  EXPECT_EQ(stops[0], (std::pair<int32_t, int32_t>{7, 500}));
}

TEST_F(QuestNoticeDlgTest, AnInvalidQuestClosesAtOnceAndTheRightButtonClosesNeither) {
  // No row exists for 77, so the quest data answers with its defaults.
  CQuestNoticeDlg invalid(77, 1, Recording());
  bool open = false;
  RunTimed(invalid, [&](int32_t step) {
    if (step == 3) open = invalid.HasState(widget_state::kModalRunning);
  });
  EXPECT_FALSE(open);
  // `open` would also stay false if step 3 never ran; the step count pins the close to the first
  // frame.
  EXPECT_EQ(host_.steps, 1) << "one frame";
  EXPECT_TRUE(jingles.empty());

  SetCancelOption(true);
  playing = false;
  CQuestNoticeDlg banner(kTopQuest, 1, Recording());
  bool bannerOpen = false;
  RunTimed(banner, [&](int32_t step) {
    if (step == 10) RightClick(640, 360);
    // Step 12 is 600 ms in, still within the fade-in, so only the right click could have begun a
    // close by then.
    if (step == 12) bannerOpen = !banner.IsClosing();
  });
  EXPECT_TRUE(bannerOpen);
}

TEST_F(QuestNoticeDlgTest, TheAcceptQuestionAnswersByButtonsAndKeys) {
  SetCancelOption(true);
  const struct {
    const char* what;
    int32_t key;  // 0: click the button
    int32_t button;
    int32_t result;
    int32_t sound;
  } cases[] = {
      {"Y", 'Y', -1, 1, 35},
      {"N", 'N', -1, 0, 37},
      {"accept", 0, CQuestAcceptDlg::kAccept, 1, -1},
      {"decline", 0, CQuestAcceptDlg::kDecline, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host_.soundCalls.clear();
    CQuestAcceptDlg dialog(kTopQuest);
    // 5 is neither answer, so a leftover value can't pass for accept (1) or decline (0).
    dialog.result = 5;
    bool openAfterRight = false;
    std::string title;
    const int32_t result = Run(dialog, [&](int32_t step) {
      if (step == 2) {
        title = dialog.GetTitle()->GetText();
        RightClick(dialog.x + 5, dialog.y + 5);
      }
      if (step == 4) {
        // Taken before the answer in the same step, so it shows the effect of the right click
        // alone.
        openAfterRight = !dialog.IsClosing();
        if (c.key != 0)
          PressKey(c.key);
        else
          ClickOn(*dialog.GetButton(c.button));
      }
    });
    EXPECT_EQ(result, c.result);
    EXPECT_TRUE(openAfterRight);
    EXPECT_EQ(title, "The Pass of Ash");
    // A sound of -1 means the case makes no claim about sounds.
    if (c.sound >= 0)
      EXPECT_NE(std::find(host_.soundCalls.begin(), host_.soundCalls.end(),
                          (std::array<int32_t, 3>{c.sound, 0, 3})),
                host_.soundCalls.end());
  }
}

TEST_F(QuestNoticeDlgTest, TheBoxPresentationAsksTheQuestHere) {
  CRecordingPresentation recorder;
  CBoxPresentation boxes(recorder, nullptr);
  host_.steps = 0;
  // One callback serves both windows, so the banner also gets the N key at its step 4.
  host_.onStep = [&](int32_t step) {
    plat::os::AdvanceTestClockMs(50);
    if (step == 4) PressKey('N');
    if (step > 100)
      if (modal_window* top = GetTopModalWindow()) top->modal_window::EndModal();
  };
  EXPECT_FALSE(boxes.AskAcceptQuest(kTopQuest));
  // Without the reset the question's steps would count towards the banner's limit of 100.
  host_.steps = 0;
  boxes.ShowQuestNotice(kTopQuest, 2);
  host_.onStep = nullptr;
  EXPECT_LT(host_.steps, 100) << "the banner closed by itself";
  // The recorder stands behind `boxes`; an empty list shows that the notice was handled here and
  // not passed on.
  EXPECT_TRUE(recorder.questNotices.empty()) << "nothing went behind";
}

}  // namespace
