// The editor of registered officers: its dialog loop by code, the save on its worker, a save
// that fails, and the active store.
#include "game/scenes/edit_mode_scene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/save/edit_bushou_entry.h"
#include "game/world/sim_presentation.h"
#include "tests/game/app/startup_flow_test_fixture.h"

namespace {

namespace fs = std::filesystem;

class EditModeSceneTest : public StartupFlowTest {
 protected:
  // The editor pushed over the start menu; the store loaded by its entry.
  void EnterEditor() {
    EnterStartup(startup_step::kIdle);
    Scenes().PushScene(scene_type::kEditMode);
    Scenes().Update();
    ASSERT_EQ(Current(), scene_type::kEditMode);
  }
  // The store file the editor's entry made.
  fs::path StoreFile() const {
    for (const auto& item : fs::recursive_directory_iterator(editFolder_.Path()))
      if (item.path().extension() == ".07Q") return item.path();
    return {};
  }
  static void AddOfficer(const char* family) {
    auto entry = std::make_unique<CEditBushouEntry>(std::make_unique<CEditBushouData>());
    entry->GetRecord()->SetFamilyName(family);
    entry->GetRecord()->birthYear = 1540;
    entry->GetRecord()->deathYear = 1600;
    ASSERT_NE(CEditBushouStore::Instance().AddImported(std::move(entry)), nullptr);
  }
};

using startup_flow::EditorCode;

TEST_F(EditModeSceneTest, TheDialogsRunByCodeThenTheStoreIsSavedOnItsThreadAndTheMenuComesBack) {
  Flow().editor_answers = {2, 0, 5, 1, 0, 8};
  EnterEditor();
  EXPECT_EQ(g_activeEditBushouStore, &CEditBushouStore::Instance());
  const fs::path file = StoreFile();
  ASSERT_FALSE(file.empty());
  const auto before = fs::file_size(file);
  AddOfficer("Edited");
  ASSERT_TRUE(game_->RunFrame());
  const std::vector<std::string> dialogs = {"editor:1", "editor:2", "editor:1",
                                            "editor:5", "editor:5", "editor:1"};
  EXPECT_EQ(Flow().journal, dialogs);
  ASSERT_TRUE(RunUntilScene(scene_type::kStartup, 10)) << game_->GetError();
  EXPECT_EQ(Flow().journal.size(), dialogs.size());
  EXPECT_EQ(g_activeEditBushouStore, nullptr);
  EXPECT_TRUE(GetHeadlessPresentation().plainMessages.empty());
  // The store file holds the new officer.
  CEditBushouStore::Instance().Clear();
  CEditBushouStore::Instance().Load();
  EXPECT_EQ(CEditBushouStore::Instance().GetEntryCount(), 1u);
  EXPECT_EQ(fs::file_size(file), before);
}

TEST_F(EditModeSceneTest, AFailedSaveIsToldOnceAndKeepsTheEditsInMemory) {
  EnterEditor();
  AddOfficer("Kept");
  // The store's folder becomes a plain file: nothing can be written there.
  const fs::path folder = StoreFile().parent_path();
  ASSERT_FALSE(folder.empty());
  fs::remove_all(folder);
  std::ofstream(folder.string()) << "in the way";
  ASSERT_TRUE(RunUntilScene(scene_type::kStartup, 10)) << game_->GetError();
  EXPECT_EQ(GetHeadlessPresentation().plainMessages.size(), 1u);
  EXPECT_EQ(CEditBushouStore::Instance().GetEntryCount(), 1u);
  EXPECT_EQ(g_activeEditBushouStore, nullptr);
}

TEST_F(EditModeSceneTest, AMenuCodeOutOfRangeLeavesAndACloseDuringTheSaveJoinsIt) {
  Flow().editor_answers = {42};
  EnterEditor();
  ASSERT_TRUE(game_->RunFrame());
  EXPECT_EQ(Flow().journal, std::vector<std::string>{"editor:1"});
  auto* editor = static_cast<CEditModeScene*>(Scenes().GetScene(scene_type::kEditMode));
  Scenes().ChangeScene(scene_type::kClose);
  Scenes().Update();
  EXPECT_FALSE(editor->IsSaving());
  EXPECT_EQ(g_activeEditBushouStore, nullptr);
}

}  // namespace
