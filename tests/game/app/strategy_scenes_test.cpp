// Scenes 6, 23 and 26 on the program's scene manager: the strategy phase asks for its
// screen once and runs its upkeep once per entry, the play-record scene acts on its dialog's
// results within the frame, and the photo-posting scene opens its current page until a page
// says it is done.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "game/core/scene_types.h"
#include "game/month/command_phase_scene.h"
#include "game/scenes/photo_post_scene.h"
#include "game/scenes/play_record_scene.h"
#include "game/scenes/scene_manager.h"
#include "game/scenes/scene_screen_seams.h"
#include "game/ui/core/widget.h"
#include "game/ui/shared/screen_effect_task_manager.h"

namespace {

// A widget that reports a type id of its own.
class KindWidget : public widget {
 public:
  explicit KindWidget(int32_t kind) : kind_(kind) {}
  int32_t GetTypeId() const override { return kind_; }
  bool IsKindOf(int32_t id) const override { return id == kind_ || widget::IsKindOf(id); }

 private:
  int32_t kind_;
};

// A page that counts its opens and closes; opening shows it as the scene would see it run.
class CountingPage final : public KindWidget, public IPhotoPage {
 public:
  CountingPage() : KindWidget(0) { state |= widget_state::kInitialized; }
  widget& GetPageWidget() override { return *this; }
  void OpenPage(int32_t flag) override {
    opens.push_back(flag);
    SetHidden(false);
  }
  void ClosePage(int32_t flag) override {
    closes.push_back(flag);
    SetHidden(true);
  }
  std::vector<int32_t> opens;
  std::vector<int32_t> closes;
};

// Answers with widgets the test owns, so that the scene manager's shutdown leaves them.
class ScriptedScreens final : public ISceneScreenSeams {
 public:
  widget* CreateStrategyScreen() override {
    ++strategyScreens;
    owned.push_back(std::make_unique<KindWidget>(scene_screen::kStrategyScreenType));
    return owned.back().get();
  }
  widget* CreateStartupScreen() override {
    ++startupScreens;
    owned.push_back(std::make_unique<KindWidget>(scene_screen::kStartupScreenType));
    return owned.back().get();
  }
  widget* CreateProgressScreen() override { return nullptr; }
  widget* CreateKaisenScreen() override { return nullptr; }
  int32_t RunPlayRecordDialog() override {
    ++dialogs;
    if (results.empty()) return scene_screen::kPlayRecordClosed;
    const int32_t result = results.front();
    results.pop_front();
    return result;
  }
  IPhotoPage* CreatePhotoPage(int32_t index, widget*, CPhotoPostScene&) override {
    if (!makePages) return nullptr;
    pages[static_cast<std::size_t>(index)] = std::make_unique<CountingPage>();
    return pages[static_cast<std::size_t>(index)].get();
  }

  int32_t strategyScreens = 0;
  int32_t startupScreens = 0;
  int32_t dialogs = 0;
  std::deque<int32_t> results;
  bool makePages = true;
  std::array<std::unique_ptr<CountingPage>, 2> pages;
  std::vector<std::unique_ptr<widget>> owned;
};

class StrategyScenesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearCommandPhaseHooks();
    previous_ = SetSceneScreenSeams(&screens_);
    Scenes().ResetInputState();
    Scenes().ChangeScene(scene_type::kReserved21);
    Scenes().Update();
  }
  void TearDown() override {
    Scenes().Shutdown();
    SetSceneScreenSeams(previous_);
    RestoreCommandPhaseHooks();
  }
  static CSceneManager& Scenes() { return CSceneManager::Instance(); }
  int32_t CurrentType() {
    const CGameScene* current = Scenes().GetCurrentScene();
    return current != nullptr ? current->GetType() : -1;
  }
  // Pushes the scene and carries the push out without running its update.
  void Push(int32_t type) {
    Scenes().PushScene(type);
    Scenes().Update();
  }

  ScriptedScreens screens_;
  ISceneScreenSeams* previous_ = nullptr;
};

TEST_F(StrategyScenesTest, ActivatingTheStrategyPhaseTwiceMakesOneScreenAndRunsTheUpkeepOnce) {
  int32_t upkeeps = 0;
  SetCommandPhaseHook(CommandPhaseStep::kUpkeep, [&] {
    ++upkeeps;
    return true;
  });
  // The player's row waits, so that the phase stays while a scene covers it.
  SetCommandPhaseHook(CommandPhaseStep::kPlayerScript, [] { return false; });
  Push(scene_type::kStrategy);
  EXPECT_EQ(screens_.strategyScreens, 1);
  Scenes().Update();
  ASSERT_EQ(CurrentType(), scene_type::kStrategy);
  EXPECT_TRUE(Scenes().GetUiRoot()->IsKindOf(scene_screen::kStrategyScreenType));
  Push(scene_type::kReserved14);
  Scenes().PopScene();
  Scenes().Update();
  ASSERT_EQ(CurrentType(), scene_type::kStrategy);
  Scenes().Update();
  EXPECT_EQ(screens_.strategyScreens, 1);
  EXPECT_EQ(upkeeps, 1);
}

TEST_F(StrategyScenesTest, EachUpdateOfTheStrategyPhaseStepsTheScreenEffectTasks) {
  struct CountingTask final : screen_effect_task {
    explicit CountingTask(int32_t* steps) : steps_(steps) {}
    bool Step() override { return ++*steps_ < 100; }
    int32_t* steps_;
  };
  ASSERT_TRUE(CreateScreenEffectTaskManager());
  int32_t steps = 0;
  GetScreenEffectTaskManager()->AddTask(new CountingTask(&steps));
  SetCommandPhaseHook(CommandPhaseStep::kPlayerScript, [] { return false; });
  Push(scene_type::kStrategy);
  Scenes().Update();
  Scenes().Update();
  EXPECT_EQ(steps, 2);
  DestroyScreenEffectTaskManager();
}

TEST_F(StrategyScenesTest, WithoutAStrategyScreenTheRootStaysAndThePhaseRunsItsRows) {
  SetSceneScreenSeams(nullptr);
  CSceneScreenRecorder& recorder = GetSceneScreenRecorder();
  const int32_t asked = recorder.strategy_screens;
  bool ended = false;
  SetCommandPhaseHook(CommandPhaseStep::kEndPhase, [&] { return ended = true; });
  Push(scene_type::kStrategy);
  Scenes().Update();
  EXPECT_EQ(recorder.strategy_screens, asked + 1);
  EXPECT_EQ(Scenes().GetUiRoot(), nullptr);
  EXPECT_TRUE(ended);
  EXPECT_EQ(CurrentType(), scene_type::kReserved21);
}

TEST_F(StrategyScenesTest, ThePlayRecordSceneActsOnTheDialogsResultsWithinTheFrame) {
  const struct {
    std::vector<int32_t> results;
    int32_t dialogsFirstFrame;
    bool endsFirstFrame;
  } cases[] = {
      {{0, 1}, 2, true},  // 0 shows it again at once, 1 ends the scene
      {{1}, 1, true},
      {{2, 1}, 1, false},  // 2 ends the frame; the dialog comes back at the next
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.results.front());
    screens_.dialogs = 0;
    screens_.results.assign(c.results.begin(), c.results.end());
    Push(scene_type::kPlayRecord);
    EXPECT_EQ(CurrentType(), scene_type::kPlayRecord);
    Scenes().Update();
    EXPECT_EQ(screens_.dialogs, c.dialogsFirstFrame);
    EXPECT_EQ(CurrentType() != scene_type::kPlayRecord, c.endsFirstFrame);
    if (!c.endsFirstFrame) {
      Scenes().Update();
      EXPECT_EQ(screens_.dialogs, c.dialogsFirstFrame + 1);
      EXPECT_NE(CurrentType(), scene_type::kPlayRecord);
    }
    EXPECT_EQ(
        static_cast<CPlayRecordScene*>(Scenes().GetScene(scene_type::kPlayRecord))->GetState(), 0)
        << "the pop returns the scene to state 0";
  }
  EXPECT_EQ(screens_.startupScreens, 1) << "the start-up screen is made once and stays the root";
}

TEST_F(StrategyScenesTest, ThePhotoPostingSceneUpdatedBeforeItsFirstActivationEndsAtOnce) {
  CPhotoPostScene photo;
  EXPECT_TRUE(photo.IsDone());
  EXPECT_EQ(photo.GetPageIndex(), -1);
  photo.Update();
  EXPECT_EQ(Scenes().GetPendingRequestCount(), 1) << "the scene asked to end";
  EXPECT_EQ(screens_.startupScreens, 0);
  EXPECT_EQ(photo.GetPage(0), nullptr);
}

TEST_F(StrategyScenesTest, ThePhotoPagesOpenAgainWhenClosedUntilAPageIsDone) {
  Push(scene_type::kPhotoPost);
  CPhotoPostScene* photo = GetPhotoPostScene();
  ASSERT_NE(photo, nullptr);
  EXPECT_EQ(GetSceneOfType26(), photo);
  CountingPage& first = *screens_.pages[0];
  CountingPage& second = *screens_.pages[1];
  EXPECT_TRUE(first.HasState(widget_state::kHidden));
  EXPECT_TRUE(second.HasState(widget_state::kHidden));
  Scenes().Update();
  EXPECT_EQ(first.opens, std::vector<int32_t>{1});
  Scenes().Update();
  EXPECT_EQ(first.opens.size(), 1u) << "a running page is left alone";
  // The page moves on to page 1 and closes; an index of 2 is refused.
  EXPECT_FALSE(photo->SetPageIndex(2));
  EXPECT_TRUE(photo->SetPageIndex(1));
  photo->CloseCurrentPage();
  EXPECT_TRUE(second.closes.empty()) << "page 1 was not open";
  Scenes().Update();
  EXPECT_EQ(second.opens, std::vector<int32_t>{1});
  photo->CloseCurrentPage();
  EXPECT_EQ(second.closes, std::vector<int32_t>{0});
  photo->SetDone(true);
  Scenes().Update();
  EXPECT_EQ(CurrentType(), scene_type::kReserved21);
  EXPECT_EQ(GetPhotoPostScene(), nullptr);
  // Pages that were destroyed are made again at the next activation.
  photo->ForgetPage(&first);
  photo->ForgetPage(&second);
  screens_.makePages = false;
  Push(scene_type::kPhotoPost);
  Scenes().Update();
  EXPECT_TRUE(photo->IsDone()) << "no current page: the scene ends";
  Scenes().Update();
  EXPECT_EQ(CurrentType(), scene_type::kReserved21);
}

}  // namespace
