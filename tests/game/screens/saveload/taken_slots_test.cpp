// The save and load screens' slots as the player reads them: a slot holding a file this
// program cannot load (a later version's save) shows as taken with the reason, is asked about
// before a save goes over it and tells the reason when it is chosen to load; an empty slot
// shows no "Played" bar; a save's "Played" stands at the bar's right, clear of the game date;
// the detail panel names the new-game settings as the new game's confirmation does.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/msg/msg_data_builder.h"
#include "fixtures/save/save_slot_fixtures.h"
#include "fixtures/save/temp_cloud.h"
#include "game/resource/msg_data.h"
#include "game/save/save_header.h"
#include "game/save/system_config.h"
#include "game/save/world_file_names.h"
#include "game/screens/saveload/save_load_ctrl.h"
#include "game/screens/saveload/save_slot_button.h"
#include "game/screens/saveload/svld_list_ctrl.h"
#include "game/ui/dialogs/message_body.h"
#include "game/ui/dialogs/message_box.h"
#include "game/ui/dialogs/message_box_kinds.h"
#include "tests/game/screens/startup/startup_test_host.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

class TakenSlotsTest : public toolkit_test::ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    CSystemConfig::GetInstance().ResetToDefaults();
    GetSaveLoadRecorder() = CSaveLoadRecorder{};
    std::string error;
    ASSERT_TRUE(fixtures::WriteMsgDataFromSource(
        messages_.Path(), "@file 19000 19999 questions.h07\n19490 Overwrite?\n19735 Load?\n",
        error))
        << error;
    ASSERT_EQ(CMsgData::Instance().Load(messages_.Path()), MsgLoadError::None);
    root_ = new widget(nullptr, 0, 0, 1280, 720, 1);
    SetRootWidget(root_);
    root_->Initialize();
    // A save of ours in slot 1 and a later version's save in slot 2 (rows 1 and 2 of both
    // screens, without an autosave).
    ASSERT_TRUE(fixtures::WriteSaveSlot({.slot = 1}));
    ASSERT_TRUE(fixtures::WriteSaveSlot({.slot = 2, .headerVersion = 35}));
  }
  void TearDown() override {
    host_.onStep = nullptr;
    CMsgData::Instance().Clear();
    GetSaveLoadRecorder() = CSaveLoadRecorder{};
    CSystemConfig::GetInstance().ResetToDefaults();
    ToolkitFrameTest::TearDown();
  }
  // Every box is answered at its first step and its text kept.
  void AnswerBoxes(std::int32_t answer) {
    host_.onStep = [this, answer](std::int32_t) {
      auto* box = dynamic_cast<message_box*>(GetTopModalWindow());
      if (box == nullptr) return;
      const auto* question = dynamic_cast<const question_box*>(box);
      const auto* plain = dynamic_cast<const plain_message_box*>(box);
      boxes_.emplace_back(question != nullptr ? question->GetBody()->GetText()
                          : plain != nullptr  ? plain->GetBody()->GetText()
                                              : "");
      box->modal_window::EndModal(answer);
    };
  }
  template <class Screen, class... Args>
  Screen* OpenScreen(Args... args) {
    auto* screen = new Screen(root_, args...);
    screen->Initialize();
    screen->Start();
    screen->FinishTransition();
    return screen;
  }
  void ClickRow(CSaveLoadCtrl2& screen, std::int32_t i) {
    screen.OnRowClicked(screen.List()->GetRow(i));
    for (std::int32_t f = 0; f < 4; ++f) screen.Update();
  }
  static bool Hidden(const widget* w) { return (w->state & widget_state::kHidden) != 0; }

  fixtures::CTempCloud cloud_;
  fixtures::CTempFolder messages_;
  widget* root_ = nullptr;
  std::vector<std::string> boxes_;
};

TEST_F(TakenSlotsTest, ALaterVersionsSaveShowsTakenWithItsReasonAndAnEmptySlotShowsNoPlayedBar) {
  auto* screen = OpenScreen<CSaveDataCtrl>();
  CSaveSlotButton* save = screen->List()->GetRow(1);
  CSaveSlotButton* later = screen->List()->GetRow(2);
  CSaveSlotButton* empty = screen->List()->GetRow(3);
  EXPECT_STREQ(later->TitleText()->GetText(), "Saved by a later version.");
  EXPECT_FALSE(Hidden(later->TitleText()));
  EXPECT_TRUE(Hidden(later->PlayedLabel()));
  EXPECT_TRUE(Hidden(empty->PlayedLabel()));
  EXPECT_TRUE(Hidden(empty->TimeLabel()));
  ASSERT_FALSE(Hidden(save->PlayedLabel()));
  // "Played" and the years stand right of the game date.
  const framed_text_widget* caption = save->PlayedLabel()->GetCaptionLabel();
  const widget* date = save->DateText();
  EXPECT_GE(caption->GetAbsolutePosition().x, date->GetAbsolutePosition().x + date->width);
  EXPECT_STREQ(caption->GetText(), "Played");
}

TEST_F(TakenSlotsTest, SavingOverALaterVersionsSaveAsksFirst) {
  auto* screen = OpenScreen<CSaveDataCtrl>();
  AnswerBoxes(message_result::kNo);
  ClickRow(*screen, 2);
  EXPECT_EQ(boxes_, std::vector<std::string>{"Overwrite?"});
  EXPECT_TRUE(GetSaveLoadRecorder().saves.empty());
}

TEST_F(TakenSlotsTest, ALaterVersionsSaveChosenToLoadTellsWhyAndLoadsNothing) {
  auto* screen = OpenScreen<CLoadDataCtrl>(0);
  AnswerBoxes(message_result::kYes);
  ClickRow(*screen, 2);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("Saved by a later version."), std::string::npos) << boxes_[0];
  EXPECT_TRUE(GetSaveLoadRecorder().loads.empty());
  EXPECT_EQ(screen->GetActionState(), SaveLoadState::kIdle);
}

// The detail panel names a save's new-game settings as the new game's confirmation named them
// (the options' captions list option 63's words in another order than its values).
TEST_F(TakenSlotsTest, TheDetailPanelNamesTheNewGameSettingsAsTheConfirmationDoes) {
  auto* panel = new CSvLdInfoPanel(root_, 0, 0);
  panel->Initialize();
  constexpr std::int32_t kInGameEditField = 14;
  constexpr std::int32_t kOfficerNameField = 18;
  CSaveHeader header = fixtures::MakeSaveSlotHeader({});
  for (const auto& [value, text] : {std::pair{0, "OFF"}, std::pair{1, "ON"}}) {
    header.option63 = std::uint8_t(value);
    panel->SetEntry(&header);
    EXPECT_STREQ(panel->Field(kInGameEditField)->GetValueLabel()->GetText(), text);
  }
  header.option45 = 1;
  panel->SetEntry(&header);
  EXPECT_STREQ(panel->Field(kOfficerNameField)->GetValueLabel()->GetText(), "True");
}

}  // namespace
