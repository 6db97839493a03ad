// The month cycle answered on the message boxes: a headless game in front of a window (the
// null window driver) with the box presentation installed, its boxes answered by clicks and
// keys posted to that window, leaves the world a scripted run leaves.
#include "game/headless_game.h"

#include "tests/game/app/box_game_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game/core/scene_types.h"
#include "game/month/main_game_callees.h"
#include "game/month/month_turn_scene.h"
#include "game/scenes/scene_manager.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/box_presentation.h"
#include "game/ui/dialogs/event_message_box.h"
#include "game/ui/dialogs/message_box.h"
#include "game/ui/dialogs/message_box_kinds.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/rules/bases/kaisen_end.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_date.h"
#include "game/world/turn/month_turn_steps.h"
#include "game/world/world.h"

namespace {

// The month-end question of a field battle (the player's lord is asked to end it).
constexpr std::int32_t kBoxGameMonthEndQuestion = 15779;
constexpr std::int32_t kBoxGameKaisenRunning = 4;
constexpr std::int64_t kBoxGameFrameBudget = 3 * 360 * 12 + 5000;

// The field battle's end, which a no to the month-end question asks for: counted.
class BoxGameKaisenEnd final : public IKaisenEndHooks {
 public:
  void EndKaisen() override { ++ends; }
  std::int32_t ends = 0;
};

// The month-start turn with an officer's speech before its step 21 (a step of every month's
// turn): the player's lord speaks once.
class BoxGameSpeakingTurn {
 public:
  static constexpr std::size_t kStep = 21;

  BoxGameSpeakingTurn() : table_(GetMonthStepTable()) {
    spoken_ = false;
    table_[kStep] = &SpeakThenStep;
  }
  const MonthTurn::StepTable& Table() const { return table_; }
  static bool Spoken() { return spoken_; }

 private:
  static bool SpeakThenStep(MonthTurn& turn) {
    if (!spoken_) {
      spoken_ = true;
      const CSeiryoku* clan = GetWorld()->GetSeiryoku(fixtures::kPlayableClanPlayer);
      GetSimPresentation().ShowBushouMessageAt("A new month, my lord.", clan->GetDaimyou(),
                                               nullptr);
    }
    return GetMonthStepTable()[kStep](turn);
  }

  MonthTurn::StepTable table_;
  static inline bool spoken_ = false;
};

class BoxPresentationGameTest : public box_game::BoxGameTest {
 protected:
  // The player's month with a field battle over its last steps, so that its end asks the
  // month-end question, and the next month-start turn; saved into the slot. With boxes, the
  // box presentation answers; else the recorder's script with the answer. The battle's
  // ends that the month asked for.
  std::int32_t PlayMonth(bool boxes, bool yes, std::int32_t slot) {
    GetHeadlessPresentation().Clear();
    CHeadlessGame game;
    BoxGameKaisenEnd kaisenEnd;
    IKaisenEndHooks* previousHooks = SetKaisenEndHooks(&kaisenEnd);
    std::unique_ptr<CBoxPresentation> presentation;
    ISimPresentation* previous = nullptr;
    if (boxes) {
      presentation = std::make_unique<CBoxPresentation>(GetSimPresentation(), &ModalPause);
      previous = SetSimPresentation(presentation.get());
    } else {
      GetHeadlessPresentation().ScriptAnswer(kBoxGameMonthEndQuestion, yes ? 1 : 0);
    }
    // Each month-start turn opens with an officer's speech.
    BoxGameSpeakingTurn speaking;
    auto* turnScene = static_cast<CMonthTurnScene*>(game.Scenes().GetScene(scene_type::kMonthTurn));
    EXPECT_NE(turnScene, nullptr);
    if (turnScene != nullptr) turnScene->SetStepTable(&speaking.Table());
    EXPECT_TRUE(game.StartFromScenario(1, fixtures::kPlayableClanPlayer)) << game.GetError();
    CGameDate nextMonth;
    game.GetDate().AddHoursTo(nextMonth, CGameDate::kHoursPerMonth);
    CGameDate lastSteps;
    game.GetDate().AddHoursTo(lastSteps, CGameDate::kHoursPerMonth - 4);
    EXPECT_TRUE(game.RunUntilDate(lastSteps, kBoxGameFrameBudget)) << game.GetError();
    CKaisenScene::Get().SetState(kBoxGameKaisenRunning);
    EXPECT_TRUE(game.RunUntilDate(nextMonth, kBoxGameFrameBudget)) << game.GetError();
    CKaisenScene::Get().SetState(0);
    CGameDate secondDay;
    nextMonth.AddHoursTo(secondDay, CGameDate::kHoursPerMonth / 30);
    EXPECT_TRUE(game.RunUntilDate(secondDay, kBoxGameFrameBudget)) << game.GetError();
    if (turnScene != nullptr) turnScene->SetStepTable(nullptr);
    EXPECT_TRUE(BoxGameSpeakingTurn::Spoken());
    EXPECT_EQ(GetHeadlessPresentation().messageBoxes.size(), boxes ? 0u : 1u)
        << "the recorder heard the speech only without boxes";
    EXPECT_TRUE(game.SaveSlot(slot)) << game.GetError();
    if (boxes) SetSimPresentation(previous);
    // The boxes asked the recorder nothing; the script answered the question once.
    const std::size_t asked = GetHeadlessPresentation().questions.size();
    EXPECT_EQ(asked, boxes ? 0u : 1u);
    EXPECT_TRUE(GetHeadlessPresentation().questionFailures.empty());
    SetKaisenEndHooks(previousHooks);
    return kaisenEnd.ends;
  }
};

// The month-end question answered on its box with the Yes button leaves the save of a
// scripted yes; answered with N, the save of a scripted no. The officer's speech of the
// month-start turn closes on a click and the turn goes on.
TEST_F(BoxPresentationGameTest, TheMonthEndQuestionAnsweredOnItsBoxLeavesTheScriptedWorld) {
  struct Case {
    const char* name;
    BoxAnswer answer;
    bool yes;
    std::int32_t scriptedSlot, boxSlot;
  };
  const Case cases[] = {{"yes button", BoxAnswer::kYesButton, true, 1, 2},
                        {"key N", BoxAnswer::kKeyN, false, 3, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_.onStep = nullptr;
    const std::int32_t scriptedEnds = PlayMonth(false, c.yes, c.scriptedSlot);
    AnswerBoxes(c.answer);
    const std::int32_t boxEnds = PlayMonth(true, c.yes, c.boxSlot);
    // A yes lets the battle go on; a no ends it.
    EXPECT_EQ(scriptedEnds, c.yes ? 0 : 1);
    EXPECT_EQ(boxEnds, scriptedEnds);
    EXPECT_EQ(boxKinds_, (std::vector<std::string>{"question", "officer speech"}));
    ExpectSameWorld(c.scriptedSlot, c.boxSlot);
  }
}

}  // namespace
