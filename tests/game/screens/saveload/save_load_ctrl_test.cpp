// The save and load screens on the null window driver over a temporary cloud store: the row
// button's numbering and empty rows, the list's rows and scrolling, the detail panel, and the
// actions a row click starts (the questions, the existence check, the save and the load's
// hand-over).
#include "game/screens/saveload/save_load_ctrl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fixtures/msg/msg_data_builder.h"
#include "fixtures/save/save_slot_fixtures.h"
#include "fixtures/save/temp_cloud.h"
#include "fixtures/world/test_world.h"
#include "game/resource/msg_data.h"
#include "game/save/save_header.h"
#include "game/save/system_config.h"
#include "game/save/world_file_names.h"
#include "game/screens/saveload/save_slot_button.h"
#include "game/screens/saveload/svld_list_ctrl.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/dialogs/message_body.h"
#include "game/ui/dialogs/message_box.h"
#include "game/ui/dialogs/message_box_kinds.h"
#include "game/ui/lists/scrollbar.h"
#include "game/ui/shared/info_row_widget.h"
#include "lib/owinsys/app/d3dapp.h"
#include "platform/os/clock.h"
#include "platform/store/store.h"
#include "tests/game/screens/startup/startup_test_host.h"
#include "tests/game/ui/toolkit_frame_fixture.h"
#include "tests/game/ui/ui_font_fixture.h"

namespace {

using fixtures::SaveSlotFixture;

class SaveLoadScreenTest : public toolkit_test::ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    CSystemConfig::GetInstance().ResetToDefaults();
    GetSaveLoadRecorder() = CSaveLoadRecorder{};
    std::string error;
    ASSERT_TRUE(fixtures::WriteMsgDataFromSource(messages_.Path(), kQuestionTexts, error)) << error;
    ASSERT_EQ(CMsgData::Instance().Load(messages_.Path()), MsgLoadError::None);
    root_ = new widget(nullptr, 0, 0, 1280, 720, 1);
    SetRootWidget(root_);
    root_->Initialize();
  }
  void TearDown() override {
    host_.onStep = nullptr;
    plat::store::InjectFault(plat::store::Fault::None);
    CMsgData::Instance().Clear();
    GetSaveLoadRecorder() = CSaveLoadRecorder{};
    CSystemConfig::GetInstance().ResetToDefaults();
    ToolkitFrameTest::TearDown();
  }
  // Every message box is answered at its first step; each one is kept with its text.
  void AnswerBoxes(int32_t answer) {
    boxes_.clear();
    host_.onStep = [this, answer](int32_t) {
      if (auto* box = dynamic_cast<message_box*>(GetTopModalWindow())) {
        const auto* question = dynamic_cast<const question_box*>(box);
        boxes_.emplace_back(question != nullptr ? question->GetBody()->GetText() : "");
        box->modal_window::EndModal(answer);
      }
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
  // The click and the frames of the action up to its question and its run.
  void ClickRow(CSaveLoadCtrl2& screen, int32_t i, int32_t frames = 4) {
    screen.OnRowClicked(screen.List()->GetRow(i));
    for (int32_t f = 0; f < frames; ++f) screen.Update();
  }

  static constexpr const char* kQuestionTexts =
      "@file 19000 19999 questions.h07\n19490 Overwrite?\n19495 Load in game?\n19735 Load at the "
      "start?\n";
  fixtures::CTempCloud cloud_;
  fixtures::CTempFolder messages_;
  widget* root_ = nullptr;
  std::vector<std::string> boxes_;
};

TEST_F(SaveLoadScreenTest, ARowIsNumberedFromZeroOnlyWithTheAutosaveAndItsEmptyLoadRowIsInactive) {
  struct Case {
    int32_t mode;
    int32_t slot;
    bool autosaveNumbering;
    bool withSave;
    const char* number;  // null: the autosave's mark instead
    bool enabled;
  };
  const Case cases[] = {
      {1, 0, true, true, nullptr, true}, {1, 3, true, true, "3", true},
      {1, 3, false, true, "4", true},    {1, 3, false, false, "4", false},
      {0, 3, false, false, "4", true},
  };
  const CSaveHeader header = fixtures::MakeSaveSlotHeader({.slot = 3});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    auto* row =
        new CSaveSlotButton(root_, c.mode, c.withSave ? &header : nullptr, 0, 0, c.slot, false);
    row->SetAutosaveNumbering(c.autosaveNumbering);
    row->Initialize();
    EXPECT_EQ(row->Parts()->IsPartVisible(save_row::kAutosaveMarkPart), c.number == nullptr);
    EXPECT_EQ((row->NumberText()->state & widget_state::kHidden) != 0, c.number == nullptr);
    if (c.number != nullptr) EXPECT_STREQ(row->NumberText()->GetText(), c.number);
    EXPECT_EQ(row->IsEnabled(), c.enabled);
    EXPECT_EQ(row->Parts()->IsPartVisible(save_row::kPortraitPart), c.withSave);
  }
}

TEST_F(SaveLoadScreenTest, ARowShowsTheSavesTextsAndNoPortraitOrCrestWithoutAFace) {
  CSaveHeader header = fixtures::MakeSaveSlotHeader({.slot = 2});
  auto* row = new CSaveSlotButton(root_, 1, &header, 0, 0, 2, true);
  row->Initialize();
  EXPECT_STREQ(row->TimeLabel()->GetValueLabel()->GetText(), "2015/03/07 09:05");
  EXPECT_STREQ(row->PlayedLabel()->GetValueLabel()->GetText(), "  3Year");
  EXPECT_STREQ(row->TitleText()->GetText(), "Demo Land");
  EXPECT_TRUE(row->Parts()->IsPartVisible(save_row::kMarkerPart));
  EXPECT_EQ(row->NameBox()->GetIconImage(), 28783 + 4);
  header.leaderFace = -1;
  row->SetHeader(&header);
  EXPECT_FALSE(row->Parts()->IsPartVisible(save_row::kPortraitPart));
  EXPECT_EQ(row->NameBox()->GetIconImage(), -1);
}

TEST_F(SaveLoadScreenTest, TheLoadListHasTheAutosaveRowAndScrollsByPixelsThenRows) {
  ASSERT_TRUE(fixtures::WriteSaveSlot({.slot = kAutosaveSlotNumber}));
  ASSERT_TRUE(fixtures::WriteSaveSlot({.slot = 0}));
  ASSERT_TRUE(fixtures::WriteSaveSlot({.slot = 3, .year = 2020}));
  auto* screen = OpenScreen<CLoadDataCtrl>(0);
  CSvLdListCtrl& list = *screen->List();
  // The frame, the scroll bar and five rows, made once although the panel initializes its
  // children again.
  EXPECT_EQ(list.ChildCount(), 7);
  EXPECT_EQ(list.GetRowCount(), 5);
  EXPECT_EQ(list.GetRowTotal(), 51);
  EXPECT_EQ(list.GetContentHeight(), 5559);
  EXPECT_EQ(screen->GetSaveList().latestRow, 4);
  EXPECT_TRUE(list.GetRow(4)->IsMarked());
  EXPECT_EQ(list.GetRow(4)->GetHeader()->slot, 3);
  std::vector<int32_t> before;
  for (int32_t i = 0; i < list.GetRowCount(); ++i) before.push_back(list.GetRow(i)->y);
  list.ScrollBar()->ScrollTo(50);
  EXPECT_EQ(list.GetFirstRow(), 0);
  for (int32_t i = 0; i < list.GetRowCount(); ++i)
    EXPECT_EQ(list.GetRow(i)->y, before[std::size_t(i)] - 50);
  list.ScrollBar()->ScrollTo(218);
  EXPECT_EQ(list.GetFirstRow(), 2);
  EXPECT_EQ(list.GetRow(2)->GetSlotIndex(), 4);
  EXPECT_EQ(list.GetRow(2)->GetHeader()->slot, 3);
}

// Without the autosave the load screen has 50 rows, 109 px a row; the save screen never lists
// the autosave, though its file is there.
TEST_F(SaveLoadScreenTest, WithoutTheAutosaveRowTheListsHoldFiftyRows) {
  ASSERT_TRUE(fixtures::WriteSaveSlot({.slot = 0}));
  ASSERT_TRUE(fixtures::WriteSaveSlot({.slot = 3}));
  const auto expectFifty = [](CSaveLoadCtrl2& screen) {
    CSvLdListCtrl& list = *screen.List();
    EXPECT_EQ(list.GetRowTotal(), 50);
    EXPECT_EQ(list.GetContentHeight(), 5450);
    EXPECT_EQ(list.GetRow(0)->GetHeader()->slot, 0);
    for (int32_t i = 0; i < list.GetRowCount(); ++i)
      if (const CSaveHeader* header = list.GetRow(i)->GetHeader())
        EXPECT_NE(header->slot, kAutosaveSlotNumber) << "row " << i;
  };
  {
    SCOPED_TRACE("load without the autosave");
    expectFifty(*OpenScreen<CLoadDataCtrl>(0));
  }
  ASSERT_TRUE(fixtures::WriteSaveSlot({.slot = kAutosaveSlotNumber}));
  {
    SCOPED_TRACE("save with the autosave's file there");
    expectFifty(*OpenScreen<CSaveDataCtrl>());
  }
}

TEST_F(SaveLoadScreenTest, TheDetailPanelNamesTheStoredDifficulty) {
  auto* panel = new CSvLdInfoPanel(root_, 0, 0);
  panel->Initialize();
  const std::pair<std::uint8_t, const char*> cases[] = {
      {0, "Easy"}, {3, "Extreme"}, {4, "Edit"}, {5, "Edit"}, {6, "Edit"}};
  for (const auto& [difficulty, text] : cases) {
    const CSaveHeader header = fixtures::MakeSaveSlotHeader({.difficulty = difficulty});
    panel->SetEntry(&header);
    EXPECT_STREQ(panel->Field(10)->GetValueLabel()->GetText(), text);
    EXPECT_STREQ(panel->Field(6)->GetValueLabel()->GetText(), "2000");
  }
  panel->SetEntry(nullptr);
  EXPECT_STREQ(panel->Field(10)->GetValueLabel()->GetText(), "");
  EXPECT_FALSE(panel->Parts()->IsPartVisible(1));
}

// The main base's row is two lines high: a base's name too wide for one line at the smallest
// size goes on two, and keeps to its plate; a short one stays on one line at the usual size.
TEST_F(SaveLoadScreenTest, TheMainBaseKeepsToItsRowOnOneLineOrTwo) {
  const uitest::InstalledUiFont font(obgl::CDX9GraphicsDevice::GetDevice());
  ASSERT_NE(font.Get(), nullptr);
  auto* panel = new CSvLdInfoPanel(root_, 0, 0);
  panel->Initialize();
  const struct {
    const char* base;
    const char* shown;
  } cases[] = {{"Takane Castle", "Takane\nCastle"}, {"Gifu", "Gifu"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base);
    CSaveHeader header = fixtures::MakeSaveSlotHeader({});
    std::snprintf(header.homeBase, sizeof header.homeBase, "%s", c.base);
    panel->SetEntry(&header);
    const framed_text_widget* value = panel->Field(0)->GetValueLabel();
    EXPECT_STREQ(value->GetText(), c.shown);
    TextSize size;
    MeasureTextWith(font.Get()->FontSets(), value->GetText(), &size, value->GetTextFlags());
    EXPECT_LE(size.cx, value->GetTextElement()->GetWidth());
    EXPECT_LE(size.cy, value->GetTextElement()->GetHeight());
  }
}

TEST_F(SaveLoadScreenTest, AnEmptySaveRowSavesWithoutAQuestionAndAUsedOneAsksFirst) {
  ASSERT_TRUE(fixtures::WriteSaveSlot({.slot = 1}));
  // The recorder's save stores a new header in the file, as a save would.
  GetSaveLoadRecorder().save_result = [](const std::string&) {
    return fixtures::WriteSaveSlot({.slot = 2, .year = 2030}) ? 0 : -3;
  };
  auto* screen = OpenScreen<CSaveDataCtrl>();
  AnswerBoxes(message_result::kNo);
  ClickRow(*screen, 1);
  EXPECT_EQ(boxes_, std::vector<std::string>{"Overwrite?"});  // answered no
  EXPECT_TRUE(GetSaveLoadRecorder().saves.empty());
  EXPECT_EQ(screen->GetActionState(), SaveLoadState::kIdle);
  EXPECT_FALSE(screen->IsBusy());

  AnswerBoxes(message_result::kYes);
  // Scrolled by less than a row: the same rows stay in view.
  screen->List()->ScrollBar()->ScrollTo(50);
  ClickRow(*screen, 2);
  EXPECT_EQ(GetSaveLoadRecorder().saves, (std::vector<std::string>{GetSaveFileName(2)}));
  // Only the notice that the game was saved.
  EXPECT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(screen->GetSaveList().latestRow, 2);
  EXPECT_TRUE(screen->List()->GetRow(2)->IsMarked());
  // The rebuilt list keeps the scroll.
  EXPECT_EQ(screen->List()->GetScrollOffset(), 50);
  screen->Update();
  screen->FinishTransition();
  EXPECT_FALSE(screen->IsShowing());
}

// The wait cursor shows while the game is saved and gives the cursor back before the notice,
// which must take a click.
TEST_F(SaveLoadScreenTest, TheWaitCursorShowsForTheSaveAndNotForTheNotice) {
  static int32_t cursorWhileSaving = -1;
  cursorWhileSaving = -1;
  GetSaveLoadRecorder().save_result = [](const std::string&) {
    cursorWhileSaving = od3d_app::GetInstance()->GetCursorId();
    return 0;
  };
  od3d_app::GetInstance()->SetCursorId(0, 0, 0);
  int32_t cursorAtNotice = -1;
  host_.onStep = [&cursorAtNotice](int32_t) {
    if (auto* box = dynamic_cast<message_box*>(GetTopModalWindow())) {
      cursorAtNotice = od3d_app::GetInstance()->GetCursorId();
      box->modal_window::EndModal(message_result::kYes);
    }
  };
  auto* screen = OpenScreen<CSaveDataCtrl>();
  ClickRow(*screen, 3);
  ASSERT_EQ(GetSaveLoadRecorder().saves.size(), 1u);
  EXPECT_EQ(cursorWhileSaving, save_load::kSaveWaitCursor);
  EXPECT_EQ(cursorAtNotice, 0);
  EXPECT_EQ(od3d_app::GetInstance()->GetCursorId(), 0);
}

class LoadScreenTest : public SaveLoadScreenTest {
 protected:
  fixtures::TestWorld world_;
};

// The save's error text comes from the world.
using SaveScreenTest = LoadScreenTest;

// The store stops the write short, as on a full disk: the error is told once, the file keeps
// its bytes, the list is not scanned again and the screen waits for another row.
TEST_F(SaveScreenTest, ASaveWhoseWriteFailsLeavesThePreviousFileAndKeepsTheScreenOpen) {
  ASSERT_TRUE(fixtures::WriteSaveSlot({.slot = 1, .year = 2010}));
  const auto bytes = [this] {
    std::ifstream in(cloud_.PathOf(GetSaveFileName(1)), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = bytes();
  ASSERT_FALSE(before.empty());
  GetSaveLoadRecorder().save_result = [](const std::string&) {
    return fixtures::WriteSaveSlot({.slot = 1, .year = 2030}) ? 0 : -3;
  };
  auto* screen = OpenScreen<CSaveDataCtrl>();
  const int32_t latest = screen->GetSaveList().latestRow;
  plat::store::InjectFault(plat::store::Fault::ShortWrite);
  AnswerBoxes(message_result::kYes);
  ClickRow(*screen, 1);
  EXPECT_EQ(GetSaveLoadRecorder().saves, std::vector<std::string>{GetSaveFileName(1)});
  // The overwrite question, then the error; no saved notice.
  EXPECT_EQ(boxes_, (std::vector<std::string>{"Overwrite?", ""}));
  EXPECT_EQ(bytes(), before);
  EXPECT_EQ(screen->GetSaveList().latestRow, latest);
  EXPECT_EQ(screen->GetActionState(), SaveLoadState::kIdle);
  EXPECT_FALSE(screen->IsConfirmed());
  EXPECT_FALSE(screen->IsBusy());
  screen->Update();
  screen->FinishTransition();
  EXPECT_TRUE(screen->IsShowing());
}

TEST_F(LoadScreenTest, ALoadAsksAtTheStartMenuHandsTheFileOverAndReports28) {
  startup_test::RecordingSetupScene scene;
  ASSERT_TRUE(fixtures::WriteSaveSlot({.slot = 3}));
  auto* screen = OpenScreen<CLoadDataCtrl>(0);
  // An empty row does nothing.
  AnswerBoxes(message_result::kYes);
  ClickRow(*screen, 0);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(screen->GetActionState(), SaveLoadState::kIdle);
  ClickRow(*screen, 3, 5);
  EXPECT_EQ(boxes_, std::vector<std::string>{"Load at the start?"});
  EXPECT_TRUE(screen->IsConfirmed());
  EXPECT_EQ(GetSaveLoadRecorder().loads, (std::vector<std::string>{GetSaveFileName(3)}));
  screen->FinishTransition();
  EXPECT_EQ(scene.steps, (std::vector<std::int32_t>{28}));
}

TEST_F(LoadScreenTest, AVanishedFileIsToldOnceWhateverTheAnswerAndTheScreenStaysIdle) {
  for (const int32_t answer : {message_result::kNo, message_result::kYes}) {
    SCOPED_TRACE(answer);
    ASSERT_TRUE(fixtures::WriteSaveSlot({.slot = 4}));
    auto* screen = OpenScreen<CLoadDataCtrl>(1);
    ASSERT_TRUE(std::filesystem::remove(cloud_.PathOf(GetSaveFileName(4))));
    AnswerBoxes(answer);
    ClickRow(*screen, 4);
    // The in-game question, then the error once.
    EXPECT_EQ(boxes_, (std::vector<std::string>{"Load in game?", ""}));
    EXPECT_FALSE(screen->IsConfirmed());
    EXPECT_EQ(screen->GetActionState(), SaveLoadState::kIdle);
    EXPECT_TRUE(GetSaveLoadRecorder().loads.empty());
    EXPECT_TRUE(screen->IsShowing());
  }
}

TEST_F(SaveLoadScreenTest, BackReports30AndARightClickClosesOnlyWithOption43) {
  startup_test::RecordingSetupScene scene;
  auto* screen = OpenScreen<CLoadDataCtrl>(0);
  screen->OnRightButton();
  EXPECT_TRUE(screen->IsShowing());
  CSystemConfig::GetInstance().GetOptions().Set(save_load::kRightClickCancelOption, 1);
  screen->OnRightButton();
  screen->FinishTransition();
  EXPECT_EQ(scene.steps, (std::vector<std::int32_t>{30}));
  EXPECT_EQ(host_.sounds.back(), save_load::kCancelSound);
}

TEST_F(SaveLoadScreenTest, TheInGameSaveDialogSavesAnEmptySlotAndEndsWithOne) {
  CSaveDataDlg dialog;
  bool clicked = false;
  host_.onStep = [&](int32_t step) {
    // The fades run on the test clock: 20 ms a frame.
    plat::os::AdvanceTestClockMs(20);
    if (auto* box = dynamic_cast<message_box*>(GetTopModalWindow())) {
      box->modal_window::EndModal(message_result::kYes);
      return;
    }
    CSaveLoadCtrl2* screen = dialog.Screen();
    if (!clicked && screen != nullptr && screen->GetState() == startup_state::kShown) {
      clicked = true;
      screen->OnRowClicked(screen->List()->GetRow(0));
    }
    if (step > 2000) {
      ADD_FAILURE() << "the dialog did not end";
      dialog.EndModal(-1);
    }
  };
  EXPECT_EQ(dialog.DoModal(), 1);
  EXPECT_EQ(GetSaveLoadRecorder().saves, (std::vector<std::string>{GetSaveFileName(0)}));
}

}  // namespace
