// The officer editor in the running program (null window driver, the demo data, a temporary
// home): the start menu's officer editor opens the editor's menu; "Create/Change", the
// new-officer row, the name page answered "Aki" and "Ren", the tactic page opened and closed,
// the status page's "Set All" with "Demo Winter" chosen in the scenario list and a base of
// its map picked from the picker's list (the editor's world is "Demo Reference" again after),
// OK and Back register the officer; "Export/Import" writes his officer file, "Delete" takes him
// out, the file's import brings him back and "Active/Standby" switches him on again; leaving
// the editor writes the store file holding him; a new game of "Demo Land" then places him as a
// world officer with that name.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/gfx/glyph_shape_probe.h"
#include "game/save/edit_bushou_store.h"
#include "game/save/edit_data_files.h"
#include "game/save/edit_officer_files.h"
#include "game/save/kao_categories.h"
#include "game/save/save_in_progress.h"
#include "game/screens/dialogs/bushou_edit_input_ctrl.h"
#include "game/screens/editor/bushou_edit_create_dlg.h"
#include "game/screens/editor/bushou_edit_dlg.h"
#include "game/screens/editor/bushou_edit_file_dlgs.h"
#include "game/screens/editor/bushou_edit_life_pages.h"
#include "game/screens/editor/bushou_edit_manage_dlgs.h"
#include "game/screens/editor/bushou_edit_menu_dlg.h"
#include "game/screens/editor/bushou_edit_name_dlg.h"
#include "game/screens/editor/bushou_joutai_dlg.h"
#include "game/screens/editor/bushou_joutai_map_pick.h"
#include "game/screens/startup/daimyou_select_ctrl.h"
#include "game/screens/startup/scenario_select_ctrl.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/dialogs/text_input_window.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/bases/kyoten.h"
#include "game/world/officers/bushou.h"
#include "game/world/tactics/senpou.h"
#include "game/world/turn/map_display_mode.h"
#include "game/world/world.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"
#include "tests/game/screens/editor/officer_editor_boxes.h"

namespace app_test {
namespace {

// The frames of the program's loop within which the editor's run ends back on the start menu:
// its dialogs run nested in single frames of the loop, and no frame runs while the store's
// save or a load is at work on its thread (WaitForProgramWorkers), so the run takes the same
// 63 frames on any machine: a guard against a hang, generous.
constexpr std::int32_t kEditorRunFrames = 3000;

class OfficerEditorProgram : public StartupProgram {
 protected:
  static constexpr std::int32_t kStepGuard = 600;
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  void TearDown() override {
    if (entries_installed_) SetTextInputWindowFactory(previous_entries_);
    StartupProgram::TearDown();
  }
  template <class Dialog>
  static Dialog* Ready() {
    auto* top = dynamic_cast<Dialog*>(GetTopModalWindow());
    return top != nullptr && top->GetFadeState() == fade_state::kNone ? top : nullptr;
  }
  // One step of the editor's script, once the dialog it answers has opened.
  void Step() {
    if (++wait_ < 3) return;
    // A window's end flushes the input queued before the program's next frame: a click is
    // posted only once the dialog on top has been there for a few steps.
    if (modal_window* top = GetTopModalWindow(); top != last_top_) {
      last_top_ = top;
      top_steps_ = 0;
    }
    if (++top_steps_ < 3) return;
    // A step that never comes: the open dialogs are ended so that the test ends.
    if (wait_ > kStepGuard) {
      if (wait_ == kStepGuard + 1)
        ADD_FAILURE() << "phase " << phase_ << " (status step " << status_step_ << ") never came";
      if (modal_window* top = GetTopModalWindow()) top->modal_window::EndModal();
      return;
    }
    if (phase_ == 0) {
      if (CBushouEditMenuDlg* menu = Ready<CBushouEditMenuDlg>()) {
        const CGameScene* scene = CSceneManager::Instance().GetCurrentScene();
        in_editor_scene_ = scene != nullptr && scene->GetType() == scene_type::kEditMode;
        Act(*menu->GetCommand(0));
      }
    } else if (phase_ == 1) {
      if (CBushouEditCreateDlg* create = Ready<CBushouEditCreateDlg>()) {
        const std::vector<CBushou*> rows = create->ListedOfficers();
        if (rows.empty()) return;
        ++phase_;
        wait_ = 0;
        const std::vector<CBushou*> one = {rows.front()};
        create->List()->FocusRecords(one.begin(), one.end(), true);
      }
    } else if (phase_ == 2) {
      if (CBushouEditDlg* sheet = Ready<CBushouEditDlg>())
        Act(*sheet->GetButton(bushou_edit_dlg::kName));
    } else if (phase_ == 3) {
      if (CBushouEditNameDlg* page = Ready<CBushouEditNameDlg>()) {
        entries_.script.push_back({"Aki", true});
        entries_.script.push_back({"Ren", false});
        Act(*page->GetFamilyBox());
      }
    } else if (phase_ == 4) {
      if (CBushouEditNameDlg* page = Ready<CBushouEditNameDlg>();
          page != nullptr && page->GetOkButton()->IsEnabled())
        Act(*page->GetOkButton());
    } else if (phase_ == 5) {
      if (CBushouEditDlg* sheet = Ready<CBushouEditDlg>()) {
        tactic_before_ = sheet->Working().senpou;
        Act(*sheet->GetButton(bushou_edit_dlg::kTactic));
      }
    } else if (phase_ == 6) {
      if (CBushouEditTacticsDlg* page = Ready<CBushouEditTacticsDlg>()) {
        saw_tactics_ = true;
        Act(*page->GetCloseButton());
      }
    } else if (phase_ == 7 && status_step_ < kStatusDone) {
      StepStatusPage();
    } else if (phase_ == 7) {
      if (CBushouEditDlg* sheet = Ready<CBushouEditDlg>())
        Act(*sheet->GetButton(bushou_edit_dlg::kOk));
    } else if (phase_ == 8) {
      if (CBushouEditCreateDlg* create = Ready<CBushouEditCreateDlg>()) {
        changed_ = create->IsChanged();
        Act(*create->GetBackButton());
      }
    } else if (phase_ == 9) {
      if (CBushouEditMenuDlg* menu = Ready<CBushouEditMenuDlg>()) Act(*menu->GetCommand(3));
    } else if (phase_ == 10) {
      // Export: his row ticked, then execute.
      if (CBushouEditFileIODlg* files = Ready<CBushouEditFileIODlg>();
          files != nullptr && files->GetView() == kEditOutputView)
        Tick(*files->OfficerList());
    } else if (phase_ == 11) {
      if (CBushouEditFileIODlg* files = Ready<CBushouEditFileIODlg>();
          files != nullptr && files->GetExecuteButton()->IsEnabled())
        Act(*files->GetExecuteButton());
    } else if (phase_ == 12 || phase_ == 18 || phase_ == 22) {
      const std::string text = editor_test::TopBoxText();
      if (editor_test::DismissTop()) {
        told_.push_back(text);
        Next();
      }
    } else if (phase_ == 13 || phase_ == 23) {
      if (CBushouEditFileIODlg* files = Ready<CBushouEditFileIODlg>()) Act(*files->GetBackButton());
    } else if (phase_ == 14) {
      if (CBushouEditMenuDlg* menu = Ready<CBushouEditMenuDlg>()) {
        if (const CEditBushouData* record = g_activeEditBushouStore->GetRecord(10000))
          abilities_ = {record->tousotsu, record->buyuu, record->chiryaku, record->seiji};
        Act(*menu->GetCommand(1));
      }
    } else if (phase_ == 15) {
      if (CBushouEditSakujoDlg* sakujo = Ready<CBushouEditSakujoDlg>()) Tick(*sakujo->List());
    } else if (phase_ == 16) {
      if (CBushouEditSakujoDlg* sakujo = Ready<CBushouEditSakujoDlg>();
          sakujo != nullptr && sakujo->GetDeleteButton()->IsEnabled())
        Act(*sakujo->GetDeleteButton());
    } else if (phase_ == 17) {
      if (editor_test::AnswerTop(true)) Next();
    } else if (phase_ == 19) {
      // The last own officer deleted, the menu is back.
      if (CBushouEditMenuDlg* menu = Ready<CBushouEditMenuDlg>()) {
        deleted_count_ = menu->GetCount(0);
        Act(*menu->GetCommand(3));
      }
    } else if (phase_ == 20) {
      if (CBushouEditFileIODlg* files = Ready<CBushouEditFileIODlg>();
          files != nullptr && files->GetView() == kEditLoadView)
        Tick(*files->FileList());
    } else if (phase_ == 21) {
      if (CBushouEditFileIODlg* files = Ready<CBushouEditFileIODlg>();
          files != nullptr && files->GetExecuteButton()->IsEnabled())
        Act(*files->GetExecuteButton());
    } else if (phase_ == 24) {
      if (CBushouEditMenuDlg* menu = Ready<CBushouEditMenuDlg>()) Act(*menu->GetCommand(2));
    } else if (phase_ == 25) {
      // Imported officers wait off: switched on again.
      if (CBushouEditKirikaeDlg* kirikae = Ready<CBushouEditKirikaeDlg>()) Tick(*kirikae->List());
    } else if (phase_ == 26) {
      if (CBushouEditKirikaeDlg* kirikae = Ready<CBushouEditKirikaeDlg>();
          kirikae != nullptr && kirikae->GetDecideButton()->IsEnabled())
        Act(*kirikae->GetDecideButton());
    } else if (phase_ == 27) {
      if (CBushouEditMenuDlg* menu = Ready<CBushouEditMenuDlg>()) {
        counts_ = {menu->GetCount(0), menu->GetCount(1)};
        Act(*menu->GetBackButton());
      }
    }
  }
  void Next() {
    ++phase_;
    wait_ = 0;
  }
  // The status page from the sheet: "Set All", "Demo Winter" in the scenario list, the
  // picker's list of its bases, the first one chosen and a click on the map; OK once the
  // page is idle again.
  static constexpr std::int32_t kStatusDone = 7;
  static constexpr std::int32_t kWinterScenario = 2;
  static bool Shown(const CStartupBaseCtrl* panel) {
    return panel != nullptr && panel->IsShowing() && panel->GetState() == startup_state::kShown;
  }
  void StatusNext(const widget* target) {
    ++status_step_;
    wait_ = 0;
    if (target != nullptr) PostClickAtCentre(*target);
  }
  void StepStatusPage() {
    if (status_step_ == 0) {
      if (CBushouEditDlg* sheet = Ready<CBushouEditDlg>())
        StatusNext(sheet->GetButton(bushou_edit_dlg::kCondition));
      return;
    }
    auto* page = Ready<CBushouEditJoutaiDlg>();
    if (page == nullptr) return;
    auto* pick = dynamic_cast<CJoutaiStartupMapPick*>(page->GetMapPick());
    const bool idle = page->GetState() == CBushouEditJoutaiDlg::State::kIdle;
    // The map job's loads take their time on their thread: the frames meanwhile are not steps.
    if (GetWorldLoadInProgress() != 0) {
      wait_ = 0;
      return;
    }
    if (status_step_ == 1) {
      if (idle && page->GetButton(bushou_joutai::kSetAll)->IsEnabled())
        StatusNext(page->GetButton(bushou_joutai::kSetAll));
    } else if (status_step_ == 2 && pick != nullptr && Shown(pick->ScenarioChoice())) {
      display_modes_.push_back(GetMapDisplayMode()->GetMode());
      CScenarioListCtrl* list = pick->ScenarioChoice()->List();
      for (std::int32_t i = 0; i < list->GetVisibleRows(); ++i)
        if (const CScenarioHeader* item = list->Row(i)->Item();
            item != nullptr && item->GetScenarioNumber() == kWinterScenario) {
          StatusNext(list->Row(i)->Button());
          return;
        }
    } else if (status_step_ == 3 && pick != nullptr && Shown(pick->BasePicker())) {
      loaded_while_picking_ = GetWorld()->GetScenarioNo();
      StatusNext(pick->BasePicker()->PanelButton(daimyou_select::kListViewButton));
    } else if (status_step_ == 4 && pick != nullptr) {
      CKyotenListCtrl* bases = pick->BasePicker()->BaseList();
      if (bases == nullptr || bases->GetCurrentList() == nullptr ||
          bases->GetCurrentList()->GetRecordCount() == 0)
        return;
      bases->GetCurrentList()->SelectRow(0, true, true);
      StatusNext(nullptr);
    } else if (status_step_ == 5 && pick != nullptr) {
      const CKyoten* chosen = pick->BasePicker()->GetSelectedBase();
      if (chosen == nullptr) return;
      picked_base_ = chosen->GetIndex();
      // A click on the map, away from the picker's frames, confirms the choice.
      StatusNext(nullptr);
      PostClickAt({4, 4});
    } else if (status_step_ == 6 && idle) {
      status_locations_ = {page->GetRecord().scenarioLocation.begin(),
                           page->GetRecord().scenarioLocation.end()};
      reloaded_scenario_ = GetWorld()->GetScenarioNo();
      display_modes_.push_back(GetMapDisplayMode()->GetMode());
      StatusNext(page->GetOkButton());
    }
  }
  static void PostClickAt(CPoint at) {
    const win::LPARAM where = win::LPARAM((std::uint32_t(at.y) << 16) | std::uint32_t(at.x));
    void* window = od3d_app::GetInstance()->GetWindow();
    win::PostMessage(window, win::WM_MOUSEMOVE, 0, where);
    win::PostMessage(window, win::WM_LBUTTONDOWN, win::MK_LBUTTON, where);
    win::PostMessage(window, win::WM_LBUTTONUP, 0, where);
  }
  // The first row of a list's page ticked (chosen, in a list of one choice).
  template <class T>
  void Tick(CListCtrl<T>& list) {
    if (list.GetCurrentList() == nullptr || list.GetCurrentList()->GetRecordCount() == 0) return;
    Next();
    list.GetCurrentList()->SelectRow(0, true, true);
  }
  // A click posted to the program's window on the widget.
  void Act(const widget& target) {
    ++phase_;
    wait_ = 0;
    PostClickAtCentre(target);
  }
  CTextInputRecorder entries_;
  ITextInputWindowFactory* previous_entries_ = nullptr;
  bool entries_installed_ = false;
  std::int32_t phase_ = 0;
  std::int32_t wait_ = 0;
  const modal_window* last_top_ = nullptr;
  std::int32_t top_steps_ = 0;
  bool changed_ = false;
  bool in_editor_scene_ = false;
  std::vector<std::string> counts_;
  bool saw_tactics_ = false;
  const CSenpou* tactic_before_ = nullptr;
  std::vector<std::string> told_;
  std::vector<std::int32_t> abilities_;
  std::string deleted_count_;
  std::int32_t status_step_ = 0;
  std::int32_t loaded_while_picking_ = -1;
  std::int32_t picked_base_ = -1;
  std::int32_t reloaded_scenario_ = -1;
  std::vector<std::int32_t> status_locations_;
  std::vector<std::int32_t> display_modes_;
};

TEST_F(OfficerEditorProgram, ACreatedOfficerIsSavedAndTakesPartInANewGame) {
  Start();
  ASSERT_FALSE(HasFatalFailure());
  // The face selection's categories come from the demo's face category file.
  const KaoCategoryLists faceLists = LoadKaoCategoryFile();
  EXPECT_EQ(faceLists[0].size(), 30u);
  EXPECT_EQ(faceLists[2].front(), 0);
  // The two boxes' entries answered from the script.
  previous_entries_ = SetTextInputWindowFactory(&entries_);
  entries_installed_ = true;
  // The editor first; when the start menu comes back, a new game of "Demo Land".
  host_->script = {"Officer editor", "New game", "Demo Land", "", "Start the game"};
  // The editor's dialogs run nested in the editor scene's update: the script steps there.
  host_->onInput = [this] { Step(); };
  const bool back = RunFramesUntil(*app_, kEditorRunFrames, [&] {
    // The start menu's item, clicked once the menu takes a choice.
    const CGameScene* scene = CSceneManager::Instance().GetCurrentScene();
    return phase_ == 28 && scene != nullptr && scene->GetType() == scene_type::kStartup;
  });
  host_->onInput = nullptr;
  ASSERT_TRUE(back) << "phase " << phase_ << ": " << Describe();
  EXPECT_TRUE(in_editor_scene_);
  EXPECT_TRUE(changed_);
  ASSERT_EQ(counts_.size(), 2u);
  EXPECT_EQ(counts_[0], "   1/1000");
  EXPECT_EQ(counts_[1], "   1/1000");
  ASSERT_EQ(entries_.requests.size(), 2u);
  // Exported, deleted and imported again.
  ASSERT_EQ(told_.size(), 3u);
  EXPECT_EQ(told_[0], "1 officer files were written.");
  EXPECT_EQ(told_[1], "1 officers were deleted.");
  EXPECT_EQ(told_[2], "1 officers were imported.");
  EXPECT_EQ(deleted_count_, "   0/1000");

  // The store file holds the officer: read back by a store of its own.
  const EditDataFolders folders = CEditBushouStore::Instance().GetFolders();
  EXPECT_TRUE(EditFileExists(JoinEditPath(GetBushouFolder(folders.user), "AkiRen.07P")));
  CEditBushouStore reread;
  reread.SetFolders(folders);
  reread.Load();
  ASSERT_EQ(reread.GetEntryCount(), 1u);
  const CEditBushouData* record = reread.GetRecord(10000);
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->familyName, "Aki");
  EXPECT_STREQ(record->givenName, "Ren");
  EXPECT_EQ(record->enabled, 1);
  EXPECT_EQ(
      (std::vector<std::int32_t>{record->tousotsu, record->buyuu, record->chiryaku, record->seiji}),
      abilities_);
  // The status page picked a base on Demo Winter's map into every slot, then brought back the
  // editor's world.
  EXPECT_EQ(loaded_while_picking_, kWinterScenario);
  EXPECT_EQ(reloaded_scenario_, bushou_joutai::kEditorScenario);
  EXPECT_EQ(display_modes_, (std::vector<std::int32_t>{bushou_joutai::kPickTopBarState,
                                                       bushou_joutai::kSetupTopBarState}));
  ASSERT_GE(picked_base_, 0);
  EXPECT_EQ(status_locations_, std::vector<std::int32_t>(kEditScenarioSlots, picked_base_));
  for (const std::int32_t location : record->scenarioLocation) EXPECT_EQ(location, picked_base_);
  // The tactic page opened from the sheet; closed, it left his tactic as it was.
  EXPECT_TRUE(saw_tactics_);
  EXPECT_EQ(record->senpou, tactic_before_);
  EXPECT_NE(reread.GetCurrentFilePath().find("EDATA000.07Q"), std::string::npos)
      << reread.GetCurrentFilePath();
  reread.Clear();

  // A new game places him.
  ASSERT_TRUE(RunUntil(scene_type::kPhaseSelect)) << Describe();
  const CBushou* placed = GetWorld()->GetBushou(2622);
  ASSERT_NE(placed, nullptr);
  EXPECT_STREQ(placed->GetFamilyNameText(), "Aki");
  EXPECT_STREQ(placed->GetGivenNameText(), "Ren");
}

// The sheet of the editor's first listed officer as the player opens it, drawn with OpenGL on
// EGL and written as demo_officer_sheet.png: the Voice plate holds its value ("Mid-Age:
// Earnest" ran 5 pixels past it), whose letters show.
class OfficerSheetProgram : public OfficerEditorProgram {};

TEST_F(OfficerSheetProgram, TheVoiceValueKeepsToItsPlate) {
  bool drawn = false;
  ASSERT_TRUE(StartDrawing(&drawn));
  if (!drawn) GTEST_SKIP() << "no EGL surfaceless context";
  host_->script = {"Officer editor"};
  host_->captureMessages = true;
  fixtures::FrameImage frame;
  CRect plate, value;
  std::string voice;
  std::int32_t step = 0, shown = 0;
  host_->onInput = [&] {
    if (step == 0) {
      if (CBushouEditMenuDlg* menu = Ready<CBushouEditMenuDlg>()) {
        PostClickAtCentre(*menu->GetCommand(0));
        ++step;
      }
    } else if (step == 1) {
      if (CBushouEditCreateDlg* create = Ready<CBushouEditCreateDlg>()) {
        const std::vector<CBushou*> rows = create->ListedOfficers();
        if (rows.empty()) return;
        const std::vector<CBushou*> one = {rows.front()};
        create->List()->FocusRecords(one.begin(), one.end(), true);
        ++step;
      }
    } else if (step == 2) {
      // The sheet a few frames after its fade: read as the player sees it, then left.
      CBushouEditDlg* sheet = Ready<CBushouEditDlg>();
      if (sheet == nullptr || ++shown < MenuRecordingHost::kClickFrame) return;
      frame = ReadPresentedFrame();
      const widget* bar = sheet->GetRowPlate(bushou_edit_dlg::kVoiceRow);
      const framed_text_widget* text = sheet->GetRowValue(bushou_edit_dlg::kVoiceRow);
      const CPoint at = bar->GetAbsolutePosition(), textAt = text->GetAbsolutePosition();
      plate = CRect(at.x, at.y, at.x + bar->width, at.y + bar->height);
      value = CRect(textAt.x, textAt.y, textAt.x + text->GetTextElement()->GetWidth(),
                    textAt.y + text->GetTextElement()->GetHeight());
      voice = text->GetText();
      ++step;
    } else if (modal_window* top = GetTopModalWindow()) {
      top->modal_window::EndModal();
    }
  };
  const bool back = RunFramesUntil(*app_, kEditorRunFrames, [&] {
    const CGameScene* scene = CSceneManager::Instance().GetCurrentScene();
    return step == 3 && GetTopModalWindow() == nullptr && scene != nullptr &&
           scene->GetType() == scene_type::kStartup;
  });
  host_->onInput = nullptr;
  host_->captureMessages = false;
  ASSERT_TRUE(back) << "step " << step << ": " << Describe();
  ASSERT_FALSE(frame.rgba.empty());
  fixtures::WriteFramePng("demo_officer_sheet", frame);
  EXPECT_EQ(voice, "Mid-Age: Earnest");
  // Right of the plate, along its height, the sheet's ground alone: no letter reaches there.
  const auto pixel = [&frame](std::int32_t x, std::int32_t y) {
    const std::uint8_t* p = &frame.rgba[(std::size_t(y) * frame.width + std::size_t(x)) * 4];
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  const std::array<int, 3> ground = pixel(plate.right + 12, plate.top + plate.Height() / 2);
  std::int32_t lit = 0;
  for (std::int32_t y = plate.top; y < plate.bottom; ++y)
    for (std::int32_t x = plate.right; x < plate.right + 10; ++x) {
      const std::array<int, 3> c = pixel(x, y);
      lit += std::max({std::abs(c[0] - ground[0]), std::abs(c[1] - ground[1]),
                       std::abs(c[2] - ground[2])}) > 40;
    }
  EXPECT_EQ(lit, 0) << "the Voice value runs past its plate";
  // Its first letter shows within the value's box, at one of the interface's text sizes.
  bool shows = false;
  for (const std::int32_t size : {13, 15, 16, 18})
    shows = shows || fixtures::FindGlyphShape(frame, 'M', size, value.left - 2, value.top - 4,
                                              value.right, value.bottom + 4, 0x90, 2)
                         .Shows();
  EXPECT_TRUE(shows) << "the Voice value's letters do not show";
}

}  // namespace
}  // namespace app_test
