// The box script on the toolkit's frame fixture: a question box takes "Yes" or "No" as its
// answer and any other entry closes it; the start-up screen's load screen takes a save file's
// name as a click on its row, whose question the next entry answers; a name no row holds ends
// the script there.
#include "game/app/box_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/msg/msg_data_builder.h"
#include "fixtures/save/save_slot_fixtures.h"
#include "fixtures/save/temp_cloud.h"
#include "game/resource/msg_data.h"
#include "game/save/system_config.h"
#include "game/save/world_file_names.h"
#include "game/screens/saveload/save_load_ctrl.h"
#include "game/screens/saveload/svld_list_ctrl.h"
#include "game/screens/startup/startup_screen.h"
#include "game/ui/dialogs/message_box.h"
#include "game/ui/dialogs/message_boxes.h"
#include "tests/game/screens/startup/startup_test_host.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

class BoxScriptTest : public toolkit_test::ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    CSystemConfig::GetInstance().ResetToDefaults();
    GetSaveLoadRecorder() = CSaveLoadRecorder{};
    std::string error;
    ASSERT_TRUE(fixtures::WriteMsgDataFromSource(messages_.Path(),
                                                 "@file 19000 19999 questions.h07\n"
                                                 "19735 Load at the start?\n",
                                                 error))
        << error;
    ASSERT_EQ(CMsgData::Instance().Load(messages_.Path()), MsgLoadError::None);
  }
  void TearDown() override {
    host_.onStep = nullptr;
    CMsgData::Instance().Clear();
    GetSaveLoadRecorder() = CSaveLoadRecorder{};
    ToolkitFrameTest::TearDown();
  }
  // Steps the script once a loop step, as the program does once a frame.
  void StepScriptInLoop(CBoxScript& script) {
    host_.onStep = [&script](int32_t step) {
      plat::os::AdvanceTestClockMs(16);
      script.Step();
      // A box the script leaves open ends the test's loop rather than waiting.
      if (step > 200)
        if (auto* box = dynamic_cast<message_box*>(GetTopModalWindow()); box != nullptr)
          box->OnChoice(message_result::kNo);
    };
  }

  fixtures::CTempFolder messages_;
  fixtures::CTempCloud cloud_;
};

TEST_F(BoxScriptTest, AQuestionTakesYesOrNoAndAnyOtherEntryClosesIt) {
  MakeRoot();
  struct Case {
    const char* script;
    bool answer;
  };
  // "Later" is no answer: the box closes as by a click, which is no yes.
  for (const Case c : {Case{"Yes", true}, Case{"No", false}, Case{"Later", false}}) {
    SCOPED_TRACE(c.script);
    CBoxScript script(c.script);
    StepScriptInLoop(script);
    EXPECT_EQ(AskYesNo("A question?"), c.answer);
    host_.onStep = nullptr;
  }
}

TEST_F(BoxScriptTest, TheLoadScreenTakesASaveFilesNameAndItsQuestionTheNextEntry) {
  startup_test::RecordingSetupScene scene;
  ASSERT_TRUE(fixtures::WriteSaveSlot({.slot = 0}));
  ASSERT_TRUE(fixtures::WriteSaveSlot({.slot = 3}));
  struct Case {
    std::string script;
    std::vector<std::string> loads;
  };
  const std::vector<Case> cases = {
      {GetSaveFileName(3) + ";Yes", {GetSaveFileName(3)}},
      {GetSaveFileName(3) + ";No", {}},
      // No row holds the name: the script ends there and the screen waits.
      {"nosuchsave.h07;Yes", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    GetSaveLoadRecorder() = CSaveLoadRecorder{};
    CStartupScreen::SetPanelMaker(StartupPanel::kLoadPanel, &MakeLoadDataPanel);
    auto* screen = new CStartupScreen();
    SetRootWidget(screen);
    screen->Initialize();
    screen->ShowPanel(StartupPanel::kLoadPanel, true);
    auto* load = static_cast<CSaveLoadCtrl2*>(screen->Panel(StartupPanel::kLoadPanel));
    ASSERT_NE(load, nullptr);
    load->FinishTransition();
    ASSERT_TRUE(screen->IsPanelShowing(StartupPanel::kLoadPanel));
    CBoxScript script(c.script);
    StepScriptInLoop(script);
    // The click's action asks its question a few frames later.
    for (int32_t frame = 0; frame < 8 && GetSaveLoadRecorder().loads.empty(); ++frame) {
      script.Step();
      load->Update();
    }
    host_.onStep = nullptr;
    EXPECT_EQ(GetSaveLoadRecorder().loads, c.loads);
    ShutdownWidgets();
  }
}

}  // namespace
