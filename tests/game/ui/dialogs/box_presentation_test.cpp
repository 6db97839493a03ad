// The simulation's presentation on the message boxes: questions answered with posted clicks
// and keys, messages closed by a click, and every other request passed on to the
// presentation behind.
#include "game/ui/dialogs/box_presentation.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "game/ui/controls/image_button.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/event_message_box.h"
#include "game/ui/dialogs/message_box.h"
#include "game/ui/dialogs/message_box_kinds.h"
#include "game/world/live/live_gundan_services.h"
#include "game/world/officers/bushou.h"
#include "tests/game/ui/dialogs/dialog_test_fixture.h"

namespace {

using dialog_test::DialogFrameTest;

// The pauses the presentation asked for.
std::vector<float>& BoxPresentationPauses() {
  static std::vector<float> pauses;
  return pauses;
}
void RecordBoxPresentationPause(float seconds, std::int32_t) {
  BoxPresentationPauses().push_back(seconds);
}
std::vector<std::pair<std::int32_t, float>>& BoxPresentationFades() {
  static std::vector<std::pair<std::int32_t, float>> fades;
  return fades;
}
void RecordBoxPresentationFade(std::int32_t colour, float seconds) {
  BoxPresentationFades().push_back({colour, seconds});
}

class BoxPresentationTest : public DialogFrameTest {
 protected:
  void SetUp() override {
    DialogFrameTest::SetUp();
    MakeRoot();
    recorder_.Clear();
    BoxPresentationPauses().clear();
  }

  // Runs `act` once the box is open, on the first step that shows it (at most once), and
  // notes the box's kind; steps are 100 ms apart.
  void OnceBoxOpen(std::function<void(message_box&)> act) {
    host_.steps = 0;
    acted_ = false;
    host_.onStep = [this, act](int32_t step) {
      plat::os::AdvanceTestClockMs(100);
      auto* box = dynamic_cast<message_box*>(GetTopModalWindow());
      if (!acted_ && box != nullptr && step >= 2) {
        acted_ = true;
        kinds_.push_back(KindOf(*box));
        act(*box);
      }
      // The hang guard.
      if (step == 1000)
        if (modal_window* top = GetTopModalWindow()) top->modal_window::EndModal();
    };
  }
  // A click on the centre of the box's choice button.
  void ClickChoice(message_box& box, int32_t index) {
    ASSERT_NE(box.GetChoiceBar(), nullptr);
    image_button* button = box.GetChoiceBar()->GetButton(index);
    ASSERT_NE(button, nullptr);
    const CPoint at = button->GetAbsolutePosition();
    Click(at.x + button->width / 2, at.y + button->height / 2);
  }
  static std::string KindOf(message_box& box) {
    if (dynamic_cast<officer_question_box*>(&box) != nullptr) return "officer question";
    if (dynamic_cast<question_box*>(&box) != nullptr) return "question";
    if (dynamic_cast<choice_question_box*>(&box) != nullptr) return "choice";
    if (dynamic_cast<officer_speech_box*>(&box) != nullptr) return "officer speech";
    if (dynamic_cast<event_message_box*>(&box) != nullptr) return "event";
    if (dynamic_cast<plain_message_box*>(&box) != nullptr) return "plain";
    return "other";
  }

  CRecordingPresentation recorder_;
  CBoxPresentation boxes_{recorder_, &RecordBoxPresentationPause};
  std::vector<std::string> kinds_;
  bool acted_ = false;
};

// The generic question: yes/no on the question box (its Yes and No buttons, keys Y and N),
// one of n on the choice bar; the recorder behind never hears of it.
TEST_F(BoxPresentationTest, TheGenericQuestionIsAnsweredOnItsBox) {
  struct Case {
    const char* name;
    std::int32_t choices;
    std::int32_t button;  // -1: a key instead
    std::int32_t key;
    std::int32_t answer;
    const char* kind;
  };
  const Case cases[] = {
      {"yes button", 0, 0, 0, 1, "question"},    {"no button", 0, 1, 0, 0, "question"},
      {"key Y", 0, -1, 'Y', 1, "question"},      {"key N", 0, -1, 'N', 0, "question"},
      {"second of three", 3, 1, 0, 1, "choice"}, {"first of one", 1, 0, 0, 0, "choice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kinds_.clear();
    OnceBoxOpen([&](message_box& box) {
      if (c.button >= 0)
        ClickChoice(box, c.button);
      else
        PressKey(c.key);
    });
    const std::array<MsgArg, 1> args = {MsgArg::Number(3)};
    EXPECT_EQ(boxes_.Ask(15779, args, c.choices), c.answer);
    EXPECT_TRUE(boxes_.LastQuestionAnswered());
    EXPECT_EQ(kinds_, std::vector<std::string>{c.kind});
  }
  EXPECT_TRUE(recorder_.questions.empty());
  EXPECT_TRUE(recorder_.questionFailures.empty());
}

// A question of more choices than the bar has buttons goes to the presentation behind, with
// its answer and whether anyone gave it.
TEST_F(BoxPresentationTest, AQuestionOfMoreChoicesThanTheBarHoldsGoesBehind) {
  recorder_.ScriptAnswer(500, 7);
  EXPECT_EQ(boxes_.Ask(500, {}, 12), 7);
  EXPECT_TRUE(boxes_.LastQuestionAnswered());
  EXPECT_EQ(boxes_.Ask(500, {}, 12), -1);
  EXPECT_FALSE(boxes_.LastQuestionAnswered()) << "the script had no second answer";
  EXPECT_EQ(recorder_.questions.size(), 2u);
}

// The ready-text question: the officer question box when an officer asks, else the plain
// question box.
TEST_F(BoxPresentationTest, AReadyTextQuestionIsAskedByItsOfficer) {
  const CBushou officer;
  struct Case {
    const char* name;
    const CBushou* speaker;
    std::int32_t button;
    bool answer;
    const char* kind;
  };
  const Case cases[] = {
      {"officer, no", &officer, 1, false, "officer question"},
      {"officer, yes", &officer, 0, true, "officer question"},
      {"nobody, no", nullptr, 1, false, "question"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kinds_.clear();
    OnceBoxOpen([&](message_box& box) { ClickChoice(box, c.button); });
    EXPECT_EQ(boxes_.AskTextYesNo("Stop the works?", c.speaker), c.answer);
    EXPECT_TRUE(boxes_.LastQuestionAnswered());
    EXPECT_EQ(kinds_, std::vector<std::string>{c.kind});
  }
  EXPECT_TRUE(recorder_.textQuestions.empty());
}

// The corps' questions of ready text reach the boxes through the installed presentation:
// the commander's question box, whose No answers as the script's no does.
TEST_F(BoxPresentationTest, TheCorpsOfficerQuestionIsAskedOnTheOfficerQuestionBox) {
  const CBushou commander;
  CLiveGundanServices services;
  recorder_.ScriptTextAnswer("Stop the works?", 0);
  ISimPresentation* previous = SetSimPresentation(&recorder_);
  const bool scripted = services.AskBushouYesNo("Stop the works?", &commander);
  SetSimPresentation(&boxes_);
  OnceBoxOpen([&](message_box& box) { ClickChoice(box, 1); });
  const bool answered = services.AskBushouYesNo("Stop the works?", &commander);
  SetSimPresentation(previous);
  EXPECT_FALSE(scripted);
  EXPECT_EQ(answered, scripted);
  EXPECT_EQ(kinds_, std::vector<std::string>{"officer question"});
  EXPECT_TRUE(recorder_.questionFailures.empty());
  EXPECT_EQ(recorder_.textQuestions.size(), 1u) << "the recorder behind the boxes was not asked";
}

// A box the closing program ends was answered by nobody, so a rule that asks again after a
// no stops.
TEST_F(BoxPresentationTest, ABoxTheClosingProgramEndsIsNoOnesAnswer) {
  OnceBoxOpen([&](message_box&) { host_.closing = true; });
  EXPECT_EQ(boxes_.Ask(15779, {}, 0), 0);
  EXPECT_FALSE(boxes_.LastQuestionAnswered());
  host_.closing = false;
}

// The messages: each opens its box and closes on a click; the recorder sees none of them.
TEST_F(BoxPresentationTest, MessagesOpenTheirBoxesAndCloseOnAClick) {
  const CBushou officer;
  const MapPoint point{12, 34};
  struct Case {
    const char* name;
    std::function<void()> show;
    const char* kind;
  };
  const Case cases[] = {
      {"plain", [&] { boxes_.ShowMessage("The rice is in."); }, "plain"},
      {"message list", [&] { boxes_.ShowMessageList("An envoy came.", 0); }, "plain"},
      {"message list of an event style", [&] { boxes_.ShowMessageList("The war is over.", 14135); },
       "event"},
      {"officer speech", [&] { boxes_.ShowBushouMessageAt("My lord!", &officer, &point); },
       "officer speech"},
      {"speech without officer",
       [&] { boxes_.ShowBushouMessageAt("He is gone.", nullptr, nullptr); }, "plain"},
      {"speech without officer at a point",
       [&] { boxes_.ShowBushouMessageAt("There.", nullptr, &point); }, "officer speech"},
      {"event message", [&] { boxes_.ShowBushouEventMessage("He died.", &officer, 14100); },
       "event"},
      {"picture message", [&] { boxes_.ShowPictureMessage("A flood.", 14110); }, "event"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kinds_.clear();
    OnceBoxOpen([&](message_box&) { Click(640, 360); });
    c.show();
    EXPECT_EQ(kinds_, std::vector<std::string>{c.kind});
    EXPECT_EQ(GetTopModalWindow(), nullptr);
  }
  EXPECT_TRUE(recorder_.plainMessages.empty());
  EXPECT_TRUE(recorder_.messageLists.empty());
  EXPECT_TRUE(recorder_.messageBoxes.empty());
  EXPECT_TRUE(recorder_.eventMessages.empty());
  EXPECT_TRUE(recorder_.pictureMessages.empty());
}

// The officer's speech at a map point follows him with the camera of the main game screen
// while it is open, and the camera comes back after it.
TEST_F(BoxPresentationTest, AnOfficerSpeechAtAMapPointMovesTheCameraThereAndBack) {
  seams_.main_game_screen = true;
  const CBushou officer;
  const MapPoint point{12, 34};
  std::vector<std::string> whileOpen;
  OnceBoxOpen([&](message_box&) {
    whileOpen = seams_.journal;
    Click(640, 360);
  });
  boxes_.ShowBushouMessageAt("My lord!", &officer, &point);
  const auto camera = [](const std::vector<std::string>& journal) {
    std::vector<std::string> lines;
    for (const std::string& line : journal)
      if (line.find("Camera") != std::string::npos) lines.push_back(line.substr(0, 16));
    return lines;
  };
  EXPECT_EQ(camera(whileOpen), (std::vector<std::string>{"PushCameraState", "CameraMoveTo 500"}));
  EXPECT_EQ(camera(seams_.journal),
            (std::vector<std::string>{"PushCameraState", "CameraMoveTo 500", "PopCameraState 5"}));
}

// The maiden choice is asked on a box with a two-button choice bar: serving as an officer is
// answer 0, remaining a maiden answer 1; the presentation behind is not asked.
TEST_F(BoxPresentationTest, TheMaidenChoiceIsAskedOnItsChoiceBar) {
  for (const std::int32_t answer : {0, 1}) {
    SCOPED_TRACE(answer);
    OnceBoxOpen([&](message_box& box) { ClickChoice(box, answer); });
    EXPECT_EQ(boxes_.ShowHimeChoiceDialog(nullptr), answer);
    EXPECT_EQ(kinds_.back(), "choice");
  }
  EXPECT_TRUE(recorder_.himeChoiceDialogs.empty());
  EXPECT_EQ(GetTopModalWindow(), nullptr);
}

// What the boxes do not answer reaches the presentation behind unchanged; the pauses run as
// the program's timed pauses.
TEST_F(BoxPresentationTest, EverythingElseGoesToThePresentationBehind) {
  boxes_.PlaySe(37, 0, 3);
  boxes_.WaitSeconds(0.5f);
  ASSERT_EQ(recorder_.sounds.size(), 1u);
  EXPECT_EQ(recorder_.sounds[0].id, 37);
  EXPECT_EQ(BoxPresentationPauses(), std::vector<float>{0.5f});
  EXPECT_TRUE(recorder_.waits.empty()) << "the pause ran instead of the recorder's wait";
  EXPECT_EQ(GetTopModalWindow(), nullptr) << "no box for them";
}

// The rules' screen fade goes to the application's fade when the boxes have one, else on to
// the presentation behind.
TEST_F(BoxPresentationTest, TheScreenFadeRunsOnTheApplicationsFadeWhenGiven) {
  BoxPresentationFades().clear();
  CBoxPresentation withFade{recorder_, &RecordBoxPresentationPause, &RecordBoxPresentationFade};
  withFade.FadeOutScreen(34, 0.35f);
  EXPECT_EQ(BoxPresentationFades(), (std::vector<std::pair<std::int32_t, float>>{{34, 0.35f}}));
  EXPECT_TRUE(recorder_.screenFades.empty());
  boxes_.FadeOutScreen(12, 1.0f);
  ASSERT_EQ(recorder_.screenFades.size(), 1u);
  EXPECT_EQ(recorder_.screenFades[0].paletteColour, 12);
  EXPECT_EQ(BoxPresentationFades().size(), 1u);
}

// Installed over the current presentation and taken away again, the one before is back.
TEST_F(BoxPresentationTest, InstallingPutsTheBoxesInFrontAndRemovingTakesThemAway) {
  ISimPresentation* before = &GetSimPresentation();
  InstallBoxPresentation(&RecordBoxPresentationPause);
  ASSERT_NE(GetBoxPresentation(), nullptr);
  EXPECT_EQ(&GetSimPresentation(), GetBoxPresentation());
  EXPECT_EQ(&GetBoxPresentation()->Inner(), before);
  InstallBoxPresentation(&RecordBoxPresentationPause);
  EXPECT_EQ(&GetBoxPresentation()->Inner(), before) << "installed once";
  RemoveBoxPresentation();
  EXPECT_EQ(GetBoxPresentation(), nullptr);
  EXPECT_EQ(&GetSimPresentation(), before);
}

}  // namespace
