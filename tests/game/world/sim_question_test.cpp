// The presentation seam's generic question and the headless recorder's answer script.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"

namespace {

class SimQuestionTest : public ::testing::Test {
 protected:
  void SetUp() override { recorder_.Clear(); }
  CRecordingPresentation recorder_;
};

TEST_F(SimQuestionTest, ScriptedAnswersAreTakenInOrderPerMessage) {
  recorder_.ScriptAnswer(100, 0);
  recorder_.ScriptAnswer(200, 2);
  recorder_.ScriptAnswer(100, 1, 2);
  const std::array<MsgArg, 2> args = {MsgArg::Number(7), MsgArg::Text("x")};
  // Questions of different messages interleave freely; each message keeps its own order.
  EXPECT_EQ(recorder_.Ask(200, args, 3), 2);
  EXPECT_EQ(recorder_.Ask(100, {}, 0), 0);
  EXPECT_EQ(recorder_.Ask(100, {}, 0), 1);
  EXPECT_EQ(recorder_.Ask(100, args, 0), 1);
  EXPECT_TRUE(recorder_.questionFailures.empty());
  ASSERT_EQ(recorder_.questions.size(), 4u);
  EXPECT_EQ(recorder_.questions[0].msgId, 200);
  EXPECT_EQ(recorder_.questions[0].choices, 3);
  ASSERT_EQ(recorder_.questions[0].args.size(), 2u);
  EXPECT_EQ(recorder_.questions[0].args[0].number, 7);
  EXPECT_EQ(recorder_.questions[3].answer, 1);
}

// Every way a script can fail: the question gets the refusing answer (no, or none) and a
// failure line naming the message.
TEST_F(SimQuestionTest, ScriptFailuresAreListedAndRefused) {
  struct Case {
    const char* name;
    std::int32_t scriptedAnswer;  // -99: nothing scripted
    std::int32_t scriptedTimes;
    std::int32_t asks;
    std::int32_t choices;
    std::int32_t lastAnswer;
    const char* failure;  // the last question's failure, or null
  };
  const Case cases[] = {
      {"unscripted yes/no", -99, 0, 1, 0, 0, "question 300: not scripted"},
      {"unscripted choice", -99, 0, 1, 4, -1, "question 300: not scripted"},
      {"asked too often", 1, 1, 2, 0, 0, "question 300: asked more often than scripted"},
      {"yes/no answer out of range", 2, 1, 1, 0, 0, "question 300: scripted answer 2 out of range"},
      {"choice answer out of range", 4, 1, 1, 4, -1,
       "question 300: scripted answer 4 out of range"},
      {"choice none is allowed", -1, 1, 1, 4, -1, nullptr},
      {"last choice is allowed", 3, 1, 1, 4, 3, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder_.Clear();
    if (c.scriptedAnswer != -99) recorder_.ScriptAnswer(300, c.scriptedAnswer, c.scriptedTimes);
    std::int32_t answer = 0;
    for (std::int32_t i = 0; i < c.asks; ++i) answer = recorder_.Ask(300, {}, c.choices);
    EXPECT_EQ(answer, c.lastAnswer);
    EXPECT_EQ(recorder_.LastQuestionAnswered(), c.failure == nullptr)
        << "a failed question was answered by nobody";
    if (c.failure == nullptr) {
      EXPECT_TRUE(recorder_.questionFailures.empty());
    } else {
      ASSERT_FALSE(recorder_.questionFailures.empty());
      EXPECT_EQ(recorder_.questionFailures.back(), c.failure);
      EXPECT_EQ(recorder_.questionFailures.size(), 1u);
    }
  }
}

// A script of one answer to every question: an entry of the message's own comes first, and
// a choice question takes its first choice for a yes and none for a no.
TEST_F(SimQuestionTest, AnAnswerToEveryQuestionStandsBehindTheMessagesOwnEntries) {
  struct Case {
    const char* name;
    std::int32_t everyAnswer;
    std::int32_t choices;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"yes to a yes/no question", 1, 0, 1},
      {"no to a yes/no question", 0, 0, 0},
      {"yes to a choice question", 1, 3, 0},
      {"no to a choice question", 0, 3, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder_.Clear();
    recorder_.ScriptAnswer(CRecordingPresentation::kAnyQuestion, c.everyAnswer, 2);
    recorder_.ScriptAnswer(400, 2);
    EXPECT_EQ(recorder_.Ask(400, {}, 3), 2);
    EXPECT_EQ(recorder_.Ask(400, {}, c.choices), c.expected);
    EXPECT_EQ(recorder_.Ask(500, {}, c.choices), c.expected);
    EXPECT_TRUE(recorder_.questionFailures.empty());
    // Its answers run out like any other entry's.
    EXPECT_EQ(recorder_.Ask(500, {}, 0), 0);
    ASSERT_EQ(recorder_.questionFailures.size(), 1u);
    EXPECT_EQ(recorder_.questionFailures[0], "question 500: asked more often than scripted");
  }
}

TEST_F(SimQuestionTest, ClearForgetsScriptQuestionsAndFailures) {
  recorder_.ScriptAnswer(1, 1);
  recorder_.Ask(2, {}, 0);
  recorder_.Clear();
  EXPECT_TRUE(recorder_.questionScript.empty());
  EXPECT_TRUE(recorder_.questions.empty());
  EXPECT_TRUE(recorder_.questionFailures.empty());
  recorder_.Ask(1, {}, 0);
  EXPECT_EQ(recorder_.questionFailures.size(), 1u);
}

TEST_F(SimQuestionTest, OnlyShownPanelsHideAndEveryChangeIsRecorded) {
  EXPECT_FALSE(recorder_.HidePanel(SimPanel::kMainHud));
  recorder_.shownPanels = {SimPanel::kWaitScreen206};
  EXPECT_TRUE(recorder_.HidePanel(SimPanel::kWaitScreen206));
  EXPECT_FALSE(recorder_.HidePanel(SimPanel::kWaitScreen206));
  recorder_.ShowPanel(SimPanel::kWaitScreen206);
  EXPECT_TRUE(recorder_.HidePanel(SimPanel::kWaitScreen206));
  ASSERT_EQ(recorder_.panelEvents.size(), 3u);
  EXPECT_FALSE(recorder_.panelEvents[0].shown);
  EXPECT_TRUE(recorder_.panelEvents[1].shown);
  EXPECT_FALSE(recorder_.panelEvents[2].shown);
}

// A text argument is often a temporary string: the recorder keeps its own copy, so the
// record still reads the text after the caller's string is gone.
TEST_F(SimQuestionTest, RecordedTextArgumentsOutliveTheCallersString) {
  recorder_.ScriptAnswer(100, 1);
  {
    std::string word = "Sakai";
    const std::array<MsgArg, 1> args = {MsgArg::Text(word.c_str())};
    recorder_.Ask(100, args, 0);
    recorder_.GetMsg(200, args.data(), 1);
    word.assign(32, 'x');
  }
  ASSERT_EQ(recorder_.questions.size(), 1u);
  EXPECT_STREQ(recorder_.questions[0].args[0].text, "Sakai");
  ASSERT_EQ(recorder_.messages.size(), 1u);
  EXPECT_STREQ(recorder_.messages[0].args[0].text, "Sakai");
}

// The ready-text question is scripted by its text the way the generic one is by its
// message: each text keeps its own answers in order, a yes to every question stands behind
// them, and the speaker is recorded with the answer.
TEST_F(SimQuestionTest, ATextQuestionAnswersFromItsTextsScriptThenFromTheAnswerToEvery) {
  recorder_.ScriptTextAnswer("Stop the works?", 1);
  recorder_.ScriptTextAnswer("Send the gold?", 0);
  recorder_.ScriptTextAnswer("Stop the works?", 0);
  const CBushou officer;
  const CBushou* speaker = &officer;
  EXPECT_FALSE(recorder_.AskTextYesNo("Send the gold?", nullptr));
  EXPECT_TRUE(recorder_.AskTextYesNo("Stop the works?", speaker));
  EXPECT_FALSE(recorder_.AskTextYesNo("Stop the works?", nullptr));
  recorder_.ScriptAnswer(CRecordingPresentation::kAnyQuestion, 1);
  EXPECT_TRUE(recorder_.AskTextYesNo("Stop the works?", nullptr)) << "its own answers ran out";
  EXPECT_TRUE(recorder_.LastQuestionAnswered()) << "the answer to every question is an answer";
  EXPECT_TRUE(recorder_.questionFailures.empty());
  ASSERT_EQ(recorder_.textQuestions.size(), 4u);
  EXPECT_EQ(recorder_.textQuestions[0].text, "Send the gold?");
  EXPECT_FALSE(recorder_.textQuestions[0].answer);
  EXPECT_EQ(recorder_.textQuestions[1].speaker, speaker);
  EXPECT_TRUE(recorder_.textQuestions[1].answer);
  EXPECT_EQ(recorder_.textQuestions[2].speaker, nullptr);
  EXPECT_TRUE(recorder_.questions.empty()) << "no message question was asked";
}

TEST_F(SimQuestionTest, TextQuestionScriptFailuresAreListedAndAnsweredNo) {
  struct Case {
    const char* name;
    std::int32_t scriptedAnswer;  // -99: nothing scripted
    std::int32_t asks;
    const char* failure;
  };
  const Case cases[] = {
      {"unscripted", -99, 1, "text question \"Go?\": not scripted"},
      {"asked too often", 1, 2, "text question \"Go?\": asked more often than scripted"},
      {"answer out of range", 2, 1, "text question \"Go?\": scripted answer 2 out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder_.Clear();
    if (c.scriptedAnswer != -99) recorder_.ScriptTextAnswer("Go?", c.scriptedAnswer);
    bool answer = true;
    for (std::int32_t i = 0; i < c.asks; ++i) answer = recorder_.AskTextYesNo("Go?", nullptr);
    EXPECT_FALSE(answer);
    EXPECT_FALSE(recorder_.LastQuestionAnswered());
    ASSERT_EQ(recorder_.questionFailures.size(), 1u);
    EXPECT_EQ(recorder_.questionFailures[0], c.failure);
  }
  recorder_.Clear();
  EXPECT_TRUE(recorder_.textQuestionScript.empty());
  EXPECT_TRUE(recorder_.textQuestions.empty());
  EXPECT_TRUE(recorder_.questionFailures.empty());
}

// A presentation that asks nobody answers yes, as for the generic question.
TEST(SimQuestionDefaultsTest, APresentationThatAsksNobodyAnswersATextQuestionYes) {
  struct Silent final : ISimPresentation {
    const char* GetMsg(std::int32_t, const MsgArg*, std::int32_t) override { return ""; }
    void PlaySe(std::int32_t, std::int32_t, std::int32_t) override {}
    void PlaySystemVoice(std::int32_t) override {}
    void ShowBushouMessageAt(const char*, const CBushou*, const MapPoint*) override {}
    void PlayMapEffect(std::int32_t, MapPoint) override {}
    std::uint32_t PackArgbToned(std::uint32_t argb) override { return argb; }
  } silent;
  EXPECT_TRUE(silent.AskTextYesNo("Go?", nullptr));
}

}  // namespace
