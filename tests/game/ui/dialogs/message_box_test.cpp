/*
 * Runs the message boxes inside their own modal loops and checks what they answer, where they lie
 * and what they set off. A test installs a step callback with StepEvery100Ms and then calls a
 * blocking function such as AskYesNo; the callback sends clicks and keys or changes the simulated
 * surroundings while that call waits. The callback has to be in place before the call, as nothing
 * after it runs until the box has closed. Results come back through host_ (steps and sounds),
 * seams_ (battle, camera and window state, with a journal) and the return value. The layout tests
 * only construct a box and read its widgets.
 */
#include "game/ui/dialogs/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/controls/continue_indicator.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/transition_widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/event_message_box.h"
#include "game/ui/dialogs/message_body.h"
#include "game/ui/dialogs/message_box_kinds.h"
#include "game/ui/dialogs/message_boxes.h"
#include "tests/game/ui/dialogs/dialog_test_fixture.h"

namespace {

using dialog_test::DialogFrameTest;
using Journal = std::vector<std::string>;

// The yes and no buttons of a centred question box at 1280 x 720: the box at (402, 291), the
// bar at (131, 87) in it.
constexpr CPoint kYesButton{402 + 131 + 50, 291 + 87 + 24};
// The second button begins 108 px right of the first, and 50 and 24 lead to a point well inside
// it: (691, 402), against (583, 402) for yes.
constexpr CPoint kNoButton{402 + 131 + 108 + 50, 291 + 87 + 24};

class MessageBoxTest : public DialogFrameTest {
 protected:
  // The base has to be set up before MakeRoot. The click points and layout numbers below hold only
  // for 1280 x 720, so a fatal assertion keeps the test body from running at another size.
  void SetUp() override {
    DialogFrameTest::SetUp();
    MakeRoot();
    ASSERT_EQ(GetUiHost().GetScreenSize(), CSize(1280, 720));
  }
  // Every step is 100 ms: one tick of the automatic close.
  void StepEvery100Ms(std::function<void(int32_t)> act) {
    // Starts the count again, so that host_.steps read after the box has closed belongs to this
    // run alone, also when a test opens several boxes in a row.
    host_.steps = 0;
    // The clock moves before act runs, so act at step 3 sees 300 ms gone. The guard at step 1000
    // lies far beyond the longest wait tested here (300 steps). Its qualified call runs
    // modal_window's own EndModal even where a box overrides it.
    host_.onStep = [act](int32_t step) {
      AdvanceMs(100);
      act(step);
      // The hang guard.
      if (step == 1000)
        if (modal_window* top = GetTopModalWindow()) top->modal_window::EndModal();
    };
  }
  // The sounds played, without the buttons' mouse-over sound.
  std::vector<int32_t> SoundsBesidesHover() const {
    // Whether the pointer enters a button depends on where a test clicks, so that sound is left
    // out and the lists compare only what the answer itself played.
    std::vector<int32_t> sounds;
    for (const int32_t id : host_.sounds)
      if (id != kButtonEnterSound) sounds.push_back(id);
    return sounds;
  }
  // Sets the message-wait option (option 2).
  static void SetMessageSpeed(int32_t speed) {
    // This writes to the shared configuration object, not to a box; the tests set it before they
    // open theirs. With speed 1 the automatic close comes after 60 ticks.
    CSystemConfig::GetInstance().GetOptions().Set(2, speed);
  }
};

// The sounds are those left without the mouse-over sound: 35 for yes and 37 for no, the same for a
// click as for a key.
struct YesNoCase {
  const char* name;
  int kind;  // 0 click yes, 1 click no, 2 key Y, 3 key N
  bool answer;
  std::vector<int32_t> sounds;
};

TEST_F(MessageBoxTest, AskYesNoAnswersByTheChoiceBarAndByYAndN) {
  const YesNoCase cases[] = {
      {"yes button", 0, true, {35}},
      {"no button", 1, false, {37}},
      {"key Y", 2, true, {35}},
      {"key N", 3, false, {37}},
  };
  for (const YesNoCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The host is shared by the four cases, so sounds of the case before would otherwise be
    // compared again.
    host_.sounds.clear();
    StepEvery100Ms([&](int32_t step) {
      // Step 3 is 300 ms in, well past the 75 ms open fade.
      if (step != 3) return;
      if (c.kind == 0) Click(kYesButton.x, kYesButton.y);
      if (c.kind == 1) Click(kNoButton.x, kNoButton.y);
      if (c.kind == 2) PressKey('Y');
      if (c.kind == 3) PressKey('N');
    });
    EXPECT_EQ(AskYesNo("Go on?"), c.answer);
    EXPECT_EQ(SoundsBesidesHover(), c.sounds);
    // The close fade of 75 ms ends the loop a step or two after the answer.
    EXPECT_LE(host_.steps, 6);
  }
}

// The three ignored inputs come at steps 2 to 4 and the real answer at step 20. At least 20 steps
// show that none of them closed the box, and the single sound 37 shows that they were silent too.
TEST_F(MessageBoxTest, AQuestionIgnoresRightClicksAndBackspace) {
  StepEvery100Ms([&](int32_t step) {
    if (step == 2) RightClick(640, 360);
    if (step == 3) PressKey(8);
    if (step == 4) Click(640, 300);  // a click on the text does not answer either
    if (step == 20) Click(kNoButton.x, kNoButton.y);
  });
  EXPECT_FALSE(AskYesNo("Go on?"));
  EXPECT_GE(host_.steps, 20);
  EXPECT_EQ(SoundsBesidesHover(), (std::vector<int32_t>{37}));
}

// The callback of a step runs before that step's update. Tick 150 falls in update 150, so the
// closing box is first seen at step 151.
TEST_F(MessageBoxTest, TheTimedQuestionAnswersNoAfter150Ticks) {
  SetMessageSpeed(1);  // the timed question keeps its own 150 ticks
  // Keeps the first step at which the box is closing; the later steps of the close fade must not
  // overwrite it. The dynamic_cast gives null both without a modal window and for a window of
  // another type.
  int32_t closedAt = -1;
  StepEvery100Ms([&](int32_t step) {
    if (closedAt < 0)
      if (auto* box = dynamic_cast<message_box*>(GetTopModalWindow()); box && box->IsClosing())
        closedAt = step;
  });
  EXPECT_FALSE(AskYesNo("Go on?", nullptr, nullptr, true, false, true));
  EXPECT_EQ(closedAt, 151);
}

TEST_F(MessageBoxTest, ShowMessageListClosesAfterTheMessageWait) {
  SetMessageSpeed(1);
  int32_t closedAt = -1;
  StepEvery100Ms([&](int32_t step) {
    if (closedAt < 0)
      if (auto* box = dynamic_cast<message_box*>(GetTopModalWindow()); box && box->IsClosing())
        closedAt = step;
  });
  // A box that ran out of time returns 1, while one closed by a click returns 0, as the
  // ShowMessage tests show.
  EXPECT_EQ(ShowMessageList("News."), 1);
  // The first tick comes on the first step after the 100 ms timer was set.
  EXPECT_EQ(closedAt, 61);
}

// By step 10 nine ticks have run, and the count stays at 9 until step 30. Counting on from update
// 30, tick 60 falls in update 80, but the sound still blocks then. It ends at step 100, update 100
// closes the box and step 101 sees it; without the sound that would be step 81.
TEST_F(MessageBoxTest, TheWaitIsHeldByABlockingSoundAndByAMinimisedWindow) {
  SetMessageSpeed(1);
  int32_t closedAt = -1;
  int32_t ticksWhenRestored = -1;
  StepEvery100Ms([&](int32_t step) {
    auto* box = dynamic_cast<message_box*>(GetTopModalWindow());
    if (box == nullptr) return;
    // Minimised from tick 10 to 30: the count stops and then goes on where it stopped.
    if (step == 10) seams_.minimised = true;
    if (step == 30) {
      ticksWhenRestored = box->GetTickCount();
      seams_.minimised = false;
    }
    // The blocking sound plays from step 60 to 100: the close waits for it.
    if (step == 60) seams_.blocking_sound = true;
    if (step == 100) seams_.blocking_sound = false;
    if (closedAt < 0 && box->IsClosing()) closedAt = step;
  });
  EXPECT_EQ(ShowMessageList("News."), 1);
  EXPECT_EQ(ticksWhenRestored, 9);
  EXPECT_EQ(closedAt, 101);
}

// Step 300 is 30 seconds in, so a box that closed by itself would fail the step count. The whole
// list of sound calls is compared here, mouse-over included, because no button lies at (10, 10).
TEST_F(MessageBoxTest, ShowMessageWaitsForAClickWhateverTheWait) {
  SetMessageSpeed(4);
  StepEvery100Ms([&](int32_t step) {
    if (step == 300) Click(10, 10);  // anywhere: the box covers the screen
  });
  EXPECT_EQ(ShowMessage("Hello."), 0);
  EXPECT_GE(host_.steps, 300);
  // The click sound of a box with an indicator.
  EXPECT_EQ(host_.soundCalls, (std::vector<std::array<int32_t, 3>>{{62, 0, 3}}));
}

// With the option on, backspace closes the box with sound 37 before step 20. With it off the key
// does nothing and the click at step 20 closes the box with sound 62. The return value is 0 both
// ways, so only sound and step count tell them apart.
TEST_F(MessageBoxTest, BackspaceInAPlainBoxIsTheCancelRule) {
  for (const bool option : {true, false}) {
    SCOPED_TRACE(option);
    SetCancelOption(option);
    host_.sounds.clear();
    StepEvery100Ms([&](int32_t step) {
      if (step == 2) PressKey(8);
      if (step == 20) Click(10, 10);
    });
    EXPECT_EQ(ShowMessage("Hello."), 0);
    EXPECT_EQ(host_.sounds, option ? std::vector<int32_t>{37} : std::vector<int32_t>{62});
    EXPECT_EQ(host_.steps >= 20, !option);
  }
}

// These calls must return before a box opens. StepEvery100Ms has set the step count to 0, and it
// has to be 0 still at the end. The battle message has a text but battle state 3, and so returns 0
// without a journal entry; the test further down uses state 4.
TEST_F(MessageBoxTest, NullTextsReturnAtOnceAndABattleMessageNeedsARunningBattle) {
  StepEvery100Ms([](int32_t) {});
  EXPECT_EQ(ShowMessage(nullptr), -1);
  EXPECT_EQ(ShowMessageList(nullptr), -1);
  EXPECT_FALSE(AskYesNo(nullptr));
  ShowBushouMessage(nullptr, nullptr);
  seams_.battle_state = 3;
  EXPECT_EQ(ShowBattleMessage("Charge!", nullptr), 0);
  EXPECT_EQ(host_.steps, 0);
  EXPECT_TRUE(seams_.journal.empty());
}

// The height is 84 + 20 * (lines - 3), and not below 84: six lines give 84 + 60 = 144. The panel
// stays centred, so its top rises from 318 to 288, and the indicator keeps 28 px from the bottom
// edge.
TEST_F(MessageBoxTest, APlainBoxGrowsTwentyPixelsForEveryLineBeyondThree) {
  const struct {
    const char* text;
    int32_t height;
  } cases[] = {{"one", 84}, {"1\n2\n3", 84}, {"1\n2\n3\n4", 104}, {"1\n2\n3\n4\n5\n6", 144}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    plain_message_box box(c.text, nullptr, true, false, true);
    EXPECT_EQ(box.GetBoxSize(), CSize(476, c.height));
    const transition_widget* panel = box.GetPanel();
    EXPECT_EQ(CPoint(panel->x, panel->y), CPoint((1280 - 476) / 2, (720 - c.height) / 2));
    EXPECT_EQ(CPoint(box.GetIndicator()->x, box.GetIndicator()->y), CPoint(451, c.height - 28));
  }
}

// The speech box is centred: (1280 - 646) / 2 = 317 and (720 - 192) / 2 = 264. Its indicator keeps
// the plain box's distances, 25 px from the right and 28 px from the bottom. The bar's width of
// 212 is one step of 108 plus a button of 104.
TEST_F(MessageBoxTest, TheOfficerAndCornerBoxesSitWhereTheirRowsSay) {
  officer_speech_box speech("Words.", nullptr, nullptr, nullptr);
  EXPECT_EQ(CPoint(speech.GetPanel()->x, speech.GetPanel()->y), CPoint(317, 264));
  EXPECT_EQ(CSize(speech.GetPanel()->width, speech.GetPanel()->height), CSize(646, 192));
  EXPECT_FALSE(speech.IsDimmed());
  EXPECT_EQ(CPoint(speech.GetIndicator()->x, speech.GetIndicator()->y), CPoint(621, 164));
  corner_message_box corner("Notice.", nullptr, nullptr);
  EXPECT_EQ(CPoint(corner.GetPanel()->x, corner.GetPanel()->y), CPoint(692, 392));
  EXPECT_EQ(CSize(corner.GetPanel()->width, corner.GetPanel()->height), CSize(560, 126));
  question_box tall("Sure?", nullptr, true, false, false, true);
  EXPECT_EQ(CSize(tall.GetPanel()->width, tall.GetPanel()->height), CSize(476, 172));
  EXPECT_EQ(CPoint(tall.GetChoiceBar()->x, tall.GetChoiceBar()->y), CPoint(131, 91));
  EXPECT_EQ(tall.GetChoiceBar()->width, 212);
}

// The fifth line makes the frame 96 px higher at once, and the indicator moves down by the same
// 96, staying 38 px above the frame's bottom (427 + 140 - 38 = 529). The picture ends at y 437, so
// the frame covers its last 10 rows.
TEST_F(MessageBoxTest, TheEventMessageLaysOutAroundTheScreenCentre) {
  const struct {
    const char* text;
    int32_t frameHeight;
    CPoint indicator;
  } cases[] = {
      {"1\n2\n3\n4", 140, CPoint(884, 529)},
      {"1\n2\n3\n4\n5", 236, CPoint(884, 625)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    event_message_box box(c.text, 14000, nullptr, false, true, true, false);
    const picture_widget* picture = box.GetPicture();
    EXPECT_EQ(picture->GetAbsolutePosition(), CPoint(280, 37));
    EXPECT_EQ(CSize(picture->width, picture->height), CSize(720, 400));
    const frame_widget* frame = box.GetTextFrame();
    EXPECT_EQ(frame->GetAbsolutePosition(), CPoint(302, 427));
    EXPECT_EQ(CSize(frame->width, frame->height), CSize(672, c.frameHeight));
    EXPECT_EQ(box.GetIndicator()->GetAbsolutePosition(), c.indicator);
  }
}

// Pictures 14108 to 14111 map to types 0 to 3 by their distance from 14108, and their neighbours
// on both sides to -1. The curves count in units of 33 ms: 1485 ms is unit 45. Alphas are cut, not
// rounded: 0.3 * 255 = 76.5 gives 76.
TEST_F(MessageBoxTest, TheEventPictureAnimationFollowsItsCurves) {
  EXPECT_EQ(GetEventPictureAnimationType(14108), 0);
  EXPECT_EQ(GetEventPictureAnimationType(14111), 3);
  EXPECT_EQ(GetEventPictureAnimationType(14112), -1);
  EXPECT_EQ(GetEventPictureAnimationType(14107), -1);
  // The pulse: half alpha at its top, 1485 ms in.
  EXPECT_EQ(EventPictureOverlayAlpha(0, 0), 0);
  EXPECT_EQ(EventPictureOverlayAlpha(0, 1485), 127);
  EXPECT_EQ(EventPictureOverlayAlpha(0, 2970), 0);
  // The flicker peaks at 0.3 (alpha 76) at 60 units, and never above between 48 and 60.
  EXPECT_EQ(EventPictureOverlayAlpha(2, 60 * 33), 76);
  EXPECT_EQ(EventPictureOverlayAlpha(2, 13 * 33), 51);
  for (uint32_t ms = 48 * 33; ms <= 60 * 33; ms += 33)
    EXPECT_LE(EventPictureOverlayAlpha(2, ms), 76);
  // The glow rises over 462 ms and falls over 1518 ms.
  EXPECT_EQ(EventPictureOverlayAlpha(3, 462), 255);
  EXPECT_EQ(EventPictureOverlayAlpha(3, 1980), 0);
  EXPECT_EQ(EventPictureTint(0), 0x7F7F7F7Fu);
  EXPECT_EQ(EventPictureTint(1485), 0x7F5F667Fu);
  event_message_box glow("Fire.", 14111, nullptr, false, true, true, true);
  EXPECT_EQ(glow.GetAnimationType(), 3);
  for (int32_t i = 0; i < 4; ++i) EXPECT_NE(glow.GetOverlay(i), nullptr);
}

// The current distance is 1000. A larger one zooms before the move and a smaller one after it,
// while an equal or negative one does not zoom. Comparing whole journals checks the order as well
// as the calls.
TEST_F(MessageBoxTest, MoveCameraModalZoomsOutBeforeTheMoveAndInAfterIt) {
  const gfx9::D3DXVECTOR3 target{10.0f, 0.0f, 20.0f};
  const struct {
    float distance;
    Journal journal;
  } cases[] = {
      {2000.0f, {"CameraZoom 30 2000 1", "CameraMoveTo 30 (10 0 20) -1 -1 1"}},
      {500.0f, {"CameraMoveTo 30 (10 0 20) -1 -1 1", "CameraZoom 30 500 1"}},
      {1000.0f, {"CameraMoveTo 30 (10 0 20) -1 -1 1"}},
      {-1.0f, {"CameraMoveTo 30 (10 0 20) -1 -1 1"}},
  };
  seams_.camera_distance = 1000.0f;
  seams_.camera_moving_polls = 3;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    seams_.journal.clear();
    StepEvery100Ms([](int32_t) {});
    MoveCameraModal(30, c.distance, &target);
    EXPECT_EQ(seams_.journal, c.journal);
  }
  seams_.journal.clear();
  // Without a target only the zoom is left.
  MoveCameraModal(30, 2000.0f, nullptr);
  EXPECT_EQ(seams_.journal, Journal{"CameraZoom 30 2000 1"});
}

// The second map coordinate becomes the third component of the camera target, with 0 as the
// height. The pop must come last, after the click has closed the speech, or the view would return
// too early.
TEST_F(MessageBoxTest, AnOfficerSpeechAtAMapPointMovesTheCameraThereAndBack) {
  seams_.main_game_screen = true;
  const MapPoint point{100, 200};
  StepEvery100Ms([&](int32_t step) {
    if (step == 3) Click(640, 360);
  });
  ShowBushouMessageAt("Look there.", nullptr, &point);
  EXPECT_EQ(seams_.journal, (Journal{"PushCameraState", "CameraMoveTo 500 (100 0 200) -1 -1 1",
                                     "PopCameraState 500 0"}));
}

TEST_F(MessageBoxTest, ABattleMessageReleasedRunsTheBattleUntilStrategicTimeRuns) {
  seams_.battle_state = 4;
  StepEvery100Ms([&](int32_t step) {
    if (step == 5) seams_.strategy_time_running = true;
  });
  // Without an officer the box releases at once.
  EXPECT_EQ(ShowBattleMessage("The enemy flees.", nullptr), 1);
  // Checks only the first two entries and the last, as the number of battle steps between them is
  // left open. The fatal size check also protects the indexing from a short journal.
  ASSERT_GE(seams_.journal.size(), 3u);
  EXPECT_EQ(seams_.journal.front(), "BattleRun on");
  EXPECT_EQ(seams_.journal[1], "BattleStep 1");
  EXPECT_EQ(seams_.journal.back(), "BattleContinue");
}

TEST_F(MessageBoxTest, TheChoiceFormAnswersTheIndexOrMinusOneForACancel) {
  const char* labels[] = {"Rice", "Gold", "Men"};
  // The bar of three buttons (320 px) centred in the 476 px box.
  const int32_t barLeft = 402 + (476 - 320) / 2;
  StepEvery100Ms([&](int32_t step) {
    // The bar begins at 480, so this is x = 480 + 216 + 50 = 746, in the third button: index 2,
    // counted from 0.
    if (step == 2) Click(barLeft + 2 * 108 + 50, 291 + 87 + 24);
  });
  EXPECT_EQ(AskChoice("Which?", 3, labels), 2);
  StepEvery100Ms([&](int32_t step) {
    if (step == 2) RightClick(640, 360);
  });
  // Unlike the yes/no question, this form takes a right click as a cancel; -1 cannot be mistaken
  // for an index.
  EXPECT_EQ(AskChoice("Which?", 3, labels), -1);
}

TEST_F(MessageBoxTest, TheExtraKeyActionClosesWithItsResult) {
  plain_message_box box("Hello.", nullptr, true, false, false);
  // The key and its result have to be set before DoModal, which hands the 7 back unchanged.
  box.SetExtraKeyAction(0x1B, 7);
  StepEvery100Ms([&](int32_t step) {
    if (step == 2) PressKey(0x1B);
  });
  EXPECT_EQ(box.DoModal(), 7);
}

TEST_F(MessageBoxTest, KeyAdvanceClosesAsAClickDoes) {
  StepEvery100Ms([&](int32_t step) {
    if (step == 2) PressKey(kMessageAdvanceKey);
  });
  EXPECT_EQ(ShowMessage("Hello."), 0);
  EXPECT_LE(host_.steps, 5);
}

// This form is built from a mask and a text style, without a text. Its bar starts at the screen's
// origin, so the click needs only the offset within the bar: (158, 24).
TEST_F(MessageBoxTest, TheChoiceModeFormAnswersByItsBar) {
  message_box box(int32_t(choice_mask::kYesNo), 88);
  EXPECT_EQ(box.GetTextStyle(), 88);
  ASSERT_NE(box.GetChoiceBar(), nullptr);
  EXPECT_EQ(box.GetChoiceBar()->GetMask(), choice_mask::kYesNo);
  StepEvery100Ms([&](int32_t step) {
    if (step == 2) RightClick(640, 360);  // not cancelable
    if (step == 3) Click(108 + 50, 24);   // the second button: no
  });
  EXPECT_EQ(box.DoModal(), message_result::kNo);
  EXPECT_GE(host_.steps, 3);
}

}  // namespace
