// The field battle's end notices and questions: what is shown or asked in each field-battle
// state, the scripted answers, and the battle's end.
#include "game/world/rules/bases/kaisen_end.h"

#include "game/world/sim_presentation.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/tutorial.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Checks when the end of a field battle is asked about or announced, and when it is carried out.
// The recorder installs itself as the end hooks and only counts the calls, so one test can end the
// battle several times. The tests set the scene state, call a rule and read the recorded messages,
// the count or the tutorial step. State 4 is the running battle, the one state in which they
// expect a message or an end. The scene and the headless presentation are shared between tests, so
// the fixture resets both.
class KaisenEndHooksRecorder final : public IKaisenEndHooks {
 public:
  // Keeps the hooks it replaces, for the destructor to put back.
  KaisenEndHooksRecorder() : previous_(SetKaisenEndHooks(this)) {}
  ~KaisenEndHooksRecorder() { SetKaisenEndHooks(previous_); }
  // A copy's destructor would put the previous hooks back while the first recorder is still
  // counting.
  KaisenEndHooksRecorder(const KaisenEndHooksRecorder&) = delete;
  KaisenEndHooksRecorder& operator=(const KaisenEndHooksRecorder&) = delete;

  void EndKaisen() override { ++ends; }
  std::int32_t ends = 0;

 private:
  IKaisenEndHooks* previous_;
};

class KaisenEndTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  void SetUp() override {
    // The lord named in the questions comes from the player's corps; without one nothing is asked.
    world_.GameState().SetPlayerGundan(corpsA);
    GetHeadlessPresentation().Clear();
  }
  void TearDown() override {
    CKaisenScene::Get().SetState(0);
    GetHeadlessPresentation().Clear();
  }
  static CRecordingPresentation& Ui() { return GetHeadlessPresentation(); }
  CBushou* Officer() { return &world_.Bushou(90); }

  // As a member it is installed before SetUp and taken out after TearDown, and its count starts at
  // 0 for each test.
  KaisenEndHooksRecorder hooks;
};

TEST_F(KaisenEndTest, WithoutAFieldBattleTheAnswerIsOneAndNothingIsAsked) {
  CKaisenScene::Get().SetState(0);
  // 1 is also the result when the player ends a battle, so a caller sees no battle and an ended
  // one alike.
  for (std::int32_t kind = 0; kind < 4; ++kind) EXPECT_EQ(AskKaisenEnd(Officer(), kind), 1);
  EXPECT_EQ(ConfirmMonthEnd(Officer()), 1);
  ShowKaisenEndNotice(Officer(), 0);
  EXPECT_TRUE(Ui().questions.empty());
  EXPECT_TRUE(Ui().messageBoxes.empty());
  EXPECT_EQ(hooks.ends, 0);
}

TEST_F(KaisenEndTest, OutsideTheRunningStateTheAnswerIsZeroAndTheBattleGoesOn) {
  for (std::int32_t state : {1, 3, 5, 11}) {
    SCOPED_TRACE(state);
    CKaisenScene::Get().SetState(state);
    // 0 comes back without a question here, the same value as when the player chooses to fight on.
    EXPECT_EQ(AskKaisenEnd(Officer(), 0), 0);
    ShowKaisenEndNotice(Officer(), 1);
  }
  EXPECT_TRUE(Ui().questions.empty());
  EXPECT_TRUE(Ui().messageBoxes.empty());
  EXPECT_EQ(hooks.ends, 0);
}

TEST_F(KaisenEndTest, TheAnswerDecidesWhetherTheBattleEnds) {
  CKaisenScene::Get().SetState(4);
  struct Case {
    std::int32_t kind, msgId, answer, result;
  };
  // Answer and result run opposite ways: answer 0 ends the battle and returns 1, answer 1 keeps it
  // going and returns 0. The five rows add up to 3 ends.
  const Case cases[] = {
      {0, 15779, 1, 0}, {0, 15779, 0, 1}, {1, 15780, 0, 1}, {2, 17931, 1, 0}, {3, 19039, 0, 1}};
  std::int32_t ends = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.msgId);
    // Drops the last case's question but not the count in the hooks, which is why ends is a
    // running total.
    Ui().Clear();
    Ui().ScriptAnswer(c.msgId, c.answer);
    EXPECT_EQ(AskKaisenEnd(Officer(), c.kind), c.result);
    ASSERT_EQ(Ui().questions.size(), 1u);
    EXPECT_EQ(Ui().questions[0].msgId, c.msgId);
    EXPECT_EQ(Ui().questions[0].choices, 0);
    ASSERT_EQ(Ui().questions[0].args.size(), 2u);
    EXPECT_EQ(Ui().questions[0].args[0].record, Officer());
    EXPECT_EQ(Ui().questions[0].args[1].record, clanA->GetDaimyou());
    EXPECT_TRUE(Ui().questionFailures.empty());
    ends += c.result;
    EXPECT_EQ(hooks.ends, ends);
  }
  // The tutorial's question, kind 2, was answered with 1 above, so no step was taken.
  EXPECT_EQ(world_.World().GetTutorial().GetCurrentStep(), CTutorial::kNoStep);
}

TEST_F(KaisenEndTest, EndingOnTheTutorialQuestionMovesTheTutorialOn) {
  CKaisenScene::Get().SetState(4);
  Ui().ScriptAnswer(17931, 0);
  // Only ending the battle moves the tutorial; the same question answered with 1 leaves it at no
  // step.
  EXPECT_EQ(AskKaisenEnd(Officer(), 2), 1);
  const CTutorial& tutorial = world_.World().GetTutorial();
  EXPECT_EQ(tutorial.GetCurrentStep(), 21);
  EXPECT_EQ(tutorial.GetArmedStep(), 22);
}

TEST_F(KaisenEndTest, WithoutAPlayersLordNothingIsAsked) {
  CKaisenScene::Get().SetState(4);
  world_.GameState().SetPlayerGundan(nullptr);
  EXPECT_EQ(AskKaisenEnd(Officer(), 0), 0);
  EXPECT_TRUE(Ui().questions.empty());
  // The notice still ends the battle, with an empty text and no officer.
  ShowKaisenEndNotice(Officer(), 0);
  ASSERT_EQ(Ui().messageBoxes.size(), 1u);
  EXPECT_EQ(Ui().messageBoxes[0].text, "");
  EXPECT_EQ(Ui().messageBoxes[0].bushou, nullptr);
  EXPECT_EQ(hooks.ends, 1);
}

TEST_F(KaisenEndTest, TheNoticeShowsItsOfficerAndEndsTheRunningBattle) {
  CKaisenScene::Get().SetState(4);
  ShowKaisenEndNotice(Officer(), 2);
  // Kind 4 lies past the four question kinds: its box is empty and names no officer, yet the
  // battle ends just the same.
  ShowKaisenEndNotice(Officer(), 4);
  ASSERT_EQ(Ui().messageBoxes.size(), 2u);
  EXPECT_EQ(Ui().messageBoxes[0].bushou, Officer());
  EXPECT_EQ(Ui().messageBoxes[1].text, "");
  EXPECT_EQ(Ui().messageBoxes[1].bushou, nullptr);
  EXPECT_EQ(hooks.ends, 2);
}

// An event scene interrupts the battle with the empty notice, which ends it in the running
// state; a picture while the battle deploys, and a battle idle or in its aftermath, are left.
TEST_F(KaisenEndTest, AnEventInterruptsARunningBattleWithTheEmptyNotice) {
  struct Case {
    std::int32_t state;
    bool picture;
    std::size_t boxes;
    std::int32_t ends;
  };
  // Boxes and ends are counted per row. Only state 4 reacts, with or without a picture, so the
  // seven rows make 2 ends.
  const Case cases[] = {{4, false, 1, 1}, {4, true, 1, 1},  {2, true, 0, 0}, {2, false, 0, 0},
                        {0, false, 0, 0}, {9, false, 0, 0}, {5, false, 0, 0}};
  std::int32_t ends = 0;
  for (const Case& c : cases) {
    // Packs state and picture into one number for the trace: 9 is state 4 with a picture, 5 is
    // state 2 with one.
    SCOPED_TRACE(c.state * 2 + (c.picture ? 1 : 0));
    Ui().Clear();
    CKaisenScene::Get().SetState(c.state);
    InterruptKaisenForEvent(c.picture);
    ASSERT_EQ(Ui().messageBoxes.size(), c.boxes);
    // The cases without a box have no first element to read.
    if (c.boxes != 0) {
      EXPECT_EQ(Ui().messageBoxes[0].text, "");
      EXPECT_EQ(Ui().messageBoxes[0].bushou, nullptr);
    }
    ends += c.ends;
    EXPECT_EQ(hooks.ends, ends);
  }
}

}  // namespace
