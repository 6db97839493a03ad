// The scenes that run their menus in a loop while the program closes (a stop signal, the
// window's close): every modal loop then ends at once with its cancel answer, and the scene
// opens no menu again, so the close goes on within the frame. Menus that would run again on
// their answer (the settings menu's 0, the historical-data menu's 0, the play records' "again")
// run once; the officer editor opens none and saves its store.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/scenes/edit_mode_scene.h"
#include "game/scenes/ending_scenes.h"
#include "game/scenes/extras_scenes.h"
#include "game/scenes/play_record_scene.h"
#include "game/scenes/scene_screen_seams.h"
#include "tests/game/app/forwarding_ui_host.h"
#include "tests/game/app/startup_flow_test_fixture.h"

namespace {

// The toolkit's host of a program that is closing.
class ClosingUiHost final : public app_test::ForwardingUiHost {
 public:
  using ForwardingUiHost::ForwardingUiHost;
  bool IsClosing() override { return true; }
};

// The historical-data menu answering 0 ("again") until its last answer, back.
class CountingHistEditDialogs final : public IExtrasSceneDialogs {
 public:
  std::int32_t RunHistEditMenu() override {
    return ++menus < kAnswers ? 0 : extras_scene::kMenuBack;
  }
  void RunSettingsDialog(std::int32_t) override {}
  static constexpr std::int32_t kAnswers = 4;
  std::int32_t menus = 0;
};

class ClosingScenesTest : public StartupFlowTest {
 protected:
  void SetUp() override {
    StartupFlowTest::SetUp();
    EnterStartup(startup_step::kIdle);
  }
  void TearDown() override {
    if (closing_ != nullptr) SetUiHost(previous_);
    closing_.reset();
    StartupFlowTest::TearDown();
  }
  // The scene pushed over the start-up scene and entered; the program closes from then on.
  void PushAndClose(std::int32_t type) {
    Scenes().PushScene(type);
    Scenes().Update();
    closing_ = std::make_unique<ClosingUiHost>(GetUiHost());
    previous_ = SetUiHost(closing_.get());
  }
  // The journal's lines that begin with the text.
  std::int32_t Count(const std::string& start) const {
    std::int32_t count = 0;
    for (const std::string& line : GetStartupFlowRecorder().journal)
      count += line.rfind(start, 0) == 0;
    return count;
  }

 private:
  std::unique_ptr<ClosingUiHost> closing_;
  IUiHost* previous_ = nullptr;
};

TEST_F(ClosingScenesTest, TheSettingsMenuRunsOnceAndTheSceneStays) {
  Flow().settings_results = {0, 0, 0, startup_flow::kSettingsBack};
  PushAndClose(scene_type::kSettingMenu);
  ASSERT_TRUE(game_->RunFrame());
  EXPECT_EQ(Count("settings"), 1);
  // No way back is asked over the close.
  EXPECT_EQ(Current(), scene_type::kSettingMenu);
}

TEST_F(ClosingScenesTest, TheHistoricalDataMenuRunsOnce) {
  CountingHistEditDialogs dialogs;
  IExtrasSceneDialogs* previous = SetExtrasSceneDialogs(&dialogs);
  PushAndClose(scene_type::kHistEdit);
  ASSERT_TRUE(game_->RunFrame());
  SetExtrasSceneDialogs(previous);
  EXPECT_EQ(dialogs.menus, 1);
  EXPECT_EQ(Current(), scene_type::kHistEdit);
}

TEST_F(ClosingScenesTest, ThePlayRecordsRunOnce) {
  CSceneScreenRecorder& screens = GetSceneScreenRecorder();
  screens = CSceneScreenRecorder();
  screens.play_record_results = {scene_screen::kPlayRecordAgain, scene_screen::kPlayRecordAgain,
                                 scene_screen::kPlayRecordAgain};
  ISceneScreenSeams* previous = SetSceneScreenSeams(&screens);
  PushAndClose(scene_type::kPlayRecord);
  ASSERT_TRUE(game_->RunFrame());
  SetSceneScreenSeams(previous);
  EXPECT_EQ(screens.play_record_dialogs, 1);
}

TEST_F(ClosingScenesTest, TheOfficerEditorOpensNoDialogAndSavesItsStore) {
  PushAndClose(scene_type::kEditMode);
  ASSERT_TRUE(game_->RunFrame());
  EXPECT_EQ(Count("editor"), 0);
  const auto* editor = static_cast<CEditModeScene*>(Scenes().GetScene(scene_type::kEditMode));
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->IsSaving() || Current() != scene_type::kEditMode);
}

}  // namespace
