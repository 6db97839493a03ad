// The historical-data editor in the running program (null driver, demo data, a temporary
// HOME): the start menu's "Historical data", "Edit Officers", an officer chosen, his command
// raised on the sheet and confirmed, then Back through the selection, the sub-menu and the
// menu leave the store's file HDATA000.07H holding the edit; a new game of "Demo Land" begun
// after shows the edited command on that officer.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/core/scene_types.h"
#include "game/save/hist_edit_store.h"
#include "game/screens/editor/bushou_edit_dlg.h"
#include "game/screens/editor/shijitsu_edit_dlgs.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/dialogs/fade_dialog_base.h"
#include "game/world/officers/bushou.h"
#include "game/world/world.h"
#include "tests/game/app/startup_program_fixture.h"

namespace {

namespace se = shijitsu_edit;

class HistEditProgram : public app_test::StartupProgram {
 protected:
  const std::filesystem::path& DataTemplate() override {
    return app_test::DemoMapGameDataTemplate();
  }
};

// A dialog on top whose opening is over, else null.
template <class Dialog>
Dialog* SettledTop() {
  auto* top = dynamic_cast<Dialog*>(GetTopModalWindow());
  return top != nullptr && top->GetFadeState() == fade_state::kNone ? top : nullptr;
}

TEST_F(HistEditProgram, AnEditConfirmedInTheEditorReachesTheFileAndANewGame) {
  Start();
  host_->script = {"Historical data"};
  host_->cancelAfterScript = true;
  enum class Stage { kMenu, kSubMenu, kSelect, kSheet, kConfirm, kSelectBack, kSubBack, kBack };
  Stage stage = Stage::kMenu;
  std::int32_t officerId = -1, edited = -1, wait = 0;
  bool finished = false;
  // Each step once its window has settled and a few frames have gone by; the officer's sheet
  // runs inside the selection's call.
  host_->onInput = [&] {
    if (finished || ++wait < 4) return;
    switch (stage) {
      case Stage::kMenu:
        if (auto* menu = SettledTop<CShijitsuEditMenuDlg>()) {
          stage = Stage::kSubMenu;
          app_test::PostClickAtCentre(*menu->GetItem(se::kEditOfficers));
        }
        break;
      case Stage::kSubMenu:
        if (auto* sub = SettledTop<CShijitsuEditSubMenuDlg>()) {
          stage = Stage::kSelect;
          app_test::PostClickAtCentre(*sub->GetItem(0));
        }
        break;
      case Stage::kSelect:
        if (auto* select = SettledTop<CShijitsuEditBushouSelectDlg>()) {
          std::vector<CBushou*> editable;
          if (g_histEditStore == nullptr) {
            ADD_FAILURE() << "the editor runs without its store";
            stage = Stage::kSelectBack;
            break;
          }
          g_histEditStore->ListEditableBushou(editable, false);
          if (editable.empty()) {
            ADD_FAILURE() << "the demo data has no editable officer";
            stage = Stage::kSelectBack;
            break;
          }
          officerId = editable.front()->GetIndex();
          stage = Stage::kSheet;
          select->OnDecideBushou(editable.front());
        }
        break;
      case Stage::kSheet:
        if (auto* sheet = SettledTop<CBushouEditDlg>()) {
          CEditBushouData& working = sheet->MutableWorking();
          edited = working.tousotsu < 100 ? working.tousotsu + 1 : working.tousotsu - 1;
          working.tousotsu = edited;
          sheet->RefreshSheet();
          stage = Stage::kConfirm;
        }
        break;
      case Stage::kConfirm:
        if (auto* sheet = SettledTop<CBushouEditDlg>()) {
          stage = Stage::kSelectBack;
          app_test::PostClickAtCentre(*sheet->GetButton(bushou_edit_dlg::kOk));
        }
        break;
      case Stage::kSelectBack:
        if (auto* select = SettledTop<CShijitsuEditBushouSelectDlg>()) {
          stage = Stage::kSubBack;
          app_test::PostClickAtCentre(*select->GetButton(se::kSelectBack));
        }
        break;
      case Stage::kSubBack:
        if (auto* sub = SettledTop<CShijitsuEditSubMenuDlg>()) {
          stage = Stage::kBack;
          app_test::PostClickAtCentre(*sub->GetItem(se::kSubBack));
        }
        break;
      case Stage::kBack:
        if (auto* menu = SettledTop<CShijitsuEditMenuDlg>()) {
          app_test::PostClickAtCentre(*menu->GetItem(se::kBack));
          finished = true;
        }
        break;
    }
    wait = 0;
  };
  ASSERT_TRUE(RunUntil(scene_type::kHistEdit)) << Describe();
  // Back at the start menu once the editor has saved its store.
  ASSERT_TRUE(app_test::RunFramesUntil(
      *app_, 3000,
      [&] {
        return finished &&
               CSceneManager::Instance().GetCurrentScene()->GetType() == scene_type::kStartup;
      }))
      << "the editor never came back: stage " << int(stage) << " " << Describe();
  host_->onInput = nullptr;
  ASSERT_GE(officerId, 0);
  // The store's one file, under the user's SETDATA folder.
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root_ / "home"))
    if (entry.path().filename() == "HDATA000.07H") files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1u) << "the editor wrote no store file";
  EXPECT_EQ(files.front().parent_path().filename(), "SETDATA");
  // The store read again from its file holds the edit; the new game below is set up from it.
  CreateHistEditStore();
  ASSERT_NE(g_histEditStore, nullptr);
  const HistEditRecord* record = g_histEditStore->GetRecordById(officerId);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->Tousotsu, edited);
  EXPECT_EQ(record->Edited, 1);
  EXPECT_EQ(record->Enabled, 1);

  host_->script = {"Historical data", "New game", "Demo Land", "", "Start the game"};
  host_->clicked = {"Historical data"};
  ASSERT_TRUE(RunUntil(scene_type::kStrategy)) << Describe();
  const CBushou* officer = GetWorld()->GetBushou(officerId);
  ASSERT_NE(officer, nullptr);
  EXPECT_EQ(officer->tousotsu, edited) << "the new game's officer lacks the edit";
}

}  // namespace
