/*
 * Drives a CSceneManager one Update at a time and checks its stack, its request queue and the
 * exact order of the calls it makes. A request waits in the queue until an Update carries it out,
 * one request per Update. The test scenes and hooks write their calls into one shared log, which
 * Joined turns into a single string to compare. The fixture clears that log and builds the scene
 * table before each test, while the plain TEST cases make their own manager to see it without a
 * table or with another factory.
 */
#include "game/scenes/scene_manager.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "lib/owinsys/app/config.h"
#include "tests/game/app/scene_test_doubles.h"

namespace {

using scene_test::Joined;
using scene_test::LoggingHook;
using scene_test::LoggingScene;

// A manager over logging scenes, with its table built.
class SceneManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log is one static vector for the whole process, so lines of an earlier test would
    // otherwise show up in this one.
    scene_test::Log().clear();
    // The constructor does not build the table. Without this call GetScene gives null and no scene
    // could be requested.
    manager.ResetInputState();
  }
  // The cast holds because the fixture's factory makes nothing but LoggingScene objects. For
  // kReserved14 the result is null.
  LoggingScene* Scene(int32_t type) { return static_cast<LoggingScene*>(manager.GetScene(type)); }
  std::vector<int32_t> StackTypes() {
    // Index 0 is the bottom of the stack, so the last type in the result is the current scene.
    std::vector<int32_t> types;
    for (int32_t i = 0; i < manager.GetStackDepth(); ++i)
      types.push_back(manager.GetStackScene(i)->GetType());
    return types;
  }
  // Pushes the scenes and carries the pushes out, then clears the log.
  void Stack(std::initializer_list<int32_t> types) {
    // Each push gets its own Update because an Update carries out one request. A hook added before
    // this call logs during these Updates too, and the clear at the end removes those lines.
    for (int32_t type : types) {
      manager.PushScene(type);
      manager.Update();
    }
    scene_test::Log().clear();
  }

  CSceneManager manager{&scene_test::MakeLoggingScene};
};

// Distinct widget addresses; the manager never looks inside a widget.
struct WidgetSlots {
  // The array gives three distinct addresses, for At(0) to At(2). They stay valid as long as this
  // object lives, so it must outlast the manager calls that use them.
  std::array<long, 3> cells{};
  widget* At(int i) { return reinterpret_cast<widget*>(&cells[size_t(i)]); }
};

TEST_F(SceneManagerTest, PushPushPopLogsTheSlotsInOrderOneRequestPerUpdate) {
  ASSERT_NE(manager.PushScene(3), nullptr);
  ASSERT_NE(manager.PushScene(6), nullptr);
  // PushScene already returned the scenes, but neither is on the stack before an Update.
  EXPECT_EQ(manager.GetCurrentScene(), nullptr);
  manager.Update();
  EXPECT_EQ(Joined(), "3:enter 3:activate");
  EXPECT_EQ(manager.GetPendingRequestCount(), 1);
  manager.Update();
  EXPECT_EQ(StackTypes(), (std::vector<int32_t>{3, 6}));
  ASSERT_TRUE(manager.PopScene());
  manager.Update();
  // On a push the new scene enters before the old top is suspended, and is activated last. On a
  // pop the top is suspended and leaves, and then the scene below is activated without entering
  // again.
  EXPECT_EQ(Joined(),
            "3:enter 3:activate 6:enter 3:suspend 6:activate 6:suspend 6:leave 3:activate");
  EXPECT_EQ(StackTypes(), (std::vector<int32_t>{3}));
  EXPECT_EQ(manager.GetPendingRequestCount(), 0);
}

TEST_F(SceneManagerTest, ChangeSceneDropsTheQueueAndClearsTheStack) {
  Stack({3, 6});
  manager.PushScene(9);
  ASSERT_NE(manager.ChangeScene(2), nullptr);
  EXPECT_EQ(manager.GetPendingRequestCount(), 1);
  manager.Update();
  EXPECT_EQ(StackTypes(), (std::vector<int32_t>{2}));
  // Scene 9 is missing because the change threw away its queued push. The stack empties from the
  // top: 6 is suspended and leaves, while 3 was already suspended when 6 was pushed and so just
  // leaves.
  EXPECT_EQ(Joined(), "6:suspend 6:leave 3:leave 2:enter 2:activate");
  EXPECT_EQ(manager.GetPendingRequestCount(), 0);
}

TEST_F(SceneManagerTest, ARequestForATypeWithoutASceneGivesNullAndQueuesNothing) {
  // The three cases are a type below the range, one inside the range whose table entry is empty,
  // and the first one past the end.
  for (int32_t type : {-1, scene_type::kReserved14, scene_type::kCount}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(manager.PushScene(type), nullptr);
    EXPECT_EQ(manager.PushSceneByType(type), nullptr);
    EXPECT_EQ(manager.ChangeScene(type), nullptr);
    EXPECT_EQ(manager.SetNextScene(type), nullptr);
    EXPECT_EQ(manager.GetPendingRequestCount(), 0);
  }
}

TEST_F(SceneManagerTest, ChangeToATypeWithoutASceneKeepsTheQueue) {
  manager.PushScene(3);
  // A change normally drops the queue, so the target has to be looked up first; a refused change
  // must not cost the push of scene 3.
  EXPECT_EQ(manager.ChangeScene(scene_type::kReserved14), nullptr);
  EXPECT_EQ(manager.GetPendingRequestCount(), 1);
}

TEST_F(SceneManagerTest, PopWithoutACurrentSceneQueuesNothing) {
  EXPECT_FALSE(manager.PopScene());
  EXPECT_FALSE(manager.EndScene());
  EXPECT_FALSE(manager.ReturnToPreviousScene());
  EXPECT_EQ(manager.GetPendingRequestCount(), 0);
}

TEST_F(SceneManagerTest, WhileAModalWindowIsOpenTheSceneDoesNotUpdateButRequestsAndTimersRun) {
  LoggingHook hook;
  // Modal queries are kept out of the log, so the expected strings hold the other calls alone.
  hook.logModalTests = false;
  manager.AddHook(&hook);
  Stack({3});
  Scene(3)->logUpdates = true;
  hook.modalOpen = true;
  manager.PushScene(6);
  manager.Update();
  // 3:update is absent although scene 3 logs its updates: the open window blocks the scene's
  // update but not the queued push.
  EXPECT_EQ(Joined(), "6:enter 3:suspend 6:activate hook:ai hook:images hook:timers");
  // The Update that pushed scene 3 did not count as a frame either, since the scene step comes
  // before the request step.
  EXPECT_EQ(Scene(3)->GetFrameCount(), 0);
  hook.modalOpen = false;
  scene_test::Log().clear();
  Scene(6)->logUpdates = true;
  manager.Update();
  EXPECT_EQ(Joined(), "6:update hook:ai hook:images hook:timers");
  EXPECT_EQ(Scene(6)->GetFrameCount(), 1);
}

TEST_F(SceneManagerTest, OneUpdateCallsTheHooksAndTheSceneInAFixedOrder) {
  LoggingHook hook;
  manager.AddHook(&hook);
  Stack({3});
  Scene(3)->logUpdates = true;
  WidgetSlots widgets;
  manager.SetRootWidget(widgets.At(0));
  manager.PushScene(6);
  manager.NotifyModalClosed();
  // Stack cleared the log as well, but this second clear keeps out anything logged while the root,
  // the push and the notice were set up.
  scene_test::Log().clear();
  manager.Update();
  // The new root goes in first, then the modal test decides whether the scene updates. Scene 3
  // still gets this update because the push is carried out after it. The second modal test belongs
  // to the waiting closed notice.
  EXPECT_EQ(Joined(),
            "hook:root hook:modal? 3:update 6:enter 3:suspend 6:activate hook:ai hook:images "
            "hook:modal? hook:modal-closed hook:timers");
  // The modal-closed step runs once per notice.
  scene_test::Log().clear();
  manager.Update();
  // With no notice waiting there is a single modal test. Scene 6 does update here, but its
  // logUpdates is off.
  EXPECT_EQ(Joined(), "hook:modal? hook:ai hook:images hook:timers");
}

TEST_F(SceneManagerTest, AModalClosedNoticeWaitsWhileAnotherModalWindowIsOpen) {
  LoggingHook hook;
  hook.logModalTests = false;
  manager.AddHook(&hook);
  manager.NotifyModalClosed();
  hook.modalOpen = true;
  manager.Update();
  // The notice is held back, not lost: the next Update, with no window open, delivers it.
  EXPECT_EQ(Joined(), "hook:ai hook:images hook:timers");
  hook.modalOpen = false;
  scene_test::Log().clear();
  manager.Update();
  EXPECT_EQ(Joined(), "hook:ai hook:images hook:modal-closed hook:timers");
}

TEST_F(SceneManagerTest, EveryHookTakesPartInTheOrderItWasAdded) {
  LoggingHook first, second;
  first.logModalTests = second.logModalTests = false;
  manager.AddHook(&first);
  manager.AddHook(&second);
  manager.AddHook(&first);  // once only
  manager.Update();
  // The calls are grouped by step, not by hook: both hooks do one step before either does the
  // next. Three lines per step would mean the repeated AddHook had counted.
  EXPECT_EQ(Joined(), "hook:ai hook:ai hook:images hook:images hook:timers hook:timers");
  // One hook with an open window is enough for IsModalOpen, and removing that hook takes its
  // answer away.
  second.modalOpen = true;
  EXPECT_TRUE(manager.IsModalOpen());
  manager.RemoveHook(&second);
  EXPECT_FALSE(manager.IsModalOpen());
}

TEST_F(SceneManagerTest, TheSceneUpdateCountsFramesAfterItRunsAndEntryClearsTheCount) {
  Stack({3});
  manager.Update();
  manager.Update();
  EXPECT_EQ(Scene(3)->GetFrameCount(), 2);
  // Scene 3 is already on the stack, yet the change works because the stack is emptied before the
  // target enters. The count goes from 2 to 3 in the next Update and is then cleared by the entry.
  manager.ChangeScene(3);
  manager.Update();  // counts, then the change leaves and enters the scene again
  EXPECT_EQ(Scene(3)->GetFrameCount(), 0);
  EXPECT_EQ(Joined(), "3:suspend 3:leave 3:enter 3:activate");
}

TEST_F(SceneManagerTest, SetReplacesTheTopSceneOnly) {
  Stack({3, 6});
  ASSERT_NE(manager.SetNextScene(9), nullptr);
  manager.Update();
  EXPECT_EQ(StackTypes(), (std::vector<int32_t>{3, 9}));
  // Scene 3 below gets no call at all: it was suspended before and stays so while 6 gives way to
  // 9.
  EXPECT_EQ(Joined(), "6:suspend 6:leave 9:enter 9:activate");
  scene_test::Log().clear();
  // The change leaves a stack of one scene, so the set that follows replaces the bottom scene and
  // the depth stays 1.
  manager.ChangeScene(2);
  manager.Update();
  manager.SetNextScene(4);
  scene_test::Log().clear();
  manager.Update();
  EXPECT_EQ(StackTypes(), (std::vector<int32_t>{4}));
}

TEST_F(SceneManagerTest, ASceneOnTheStackIsNotEnteredTwice) {
  Stack({3, 6});
  // Scene 3 lies under the top. Neither the push nor the set may enter it again, and the set must
  // not remove 6 either, so the log stays empty.
  manager.PushScene(3);
  manager.Update();
  manager.SetNextScene(3);
  manager.Update();
  EXPECT_EQ(StackTypes(), (std::vector<int32_t>{3, 6}));
  EXPECT_EQ(Joined(), "");
}

TEST_F(SceneManagerTest, APopNamesItsSceneAndLeavesAnotherTopAlone) {
  Stack({3});
  manager.PushScene(16);
  // The pop is bound to its scene when it is requested, while 16 is still queued. By the time it
  // is carried out 16 is on top, the names differ and nothing is removed.
  manager.PopScene();  // names scene 3, the current one
  manager.Update();
  manager.Update();
  EXPECT_EQ(StackTypes(), (std::vector<int32_t>{3, 16}));
  // Both calls name scene 16. The first removes it; the second then finds 3 on top and leaves it
  // there.
  manager.EndScene();
  manager.EndScene();
  manager.Update();
  manager.Update();
  EXPECT_EQ(StackTypes(), (std::vector<int32_t>{3}));
}

TEST_F(SceneManagerTest, PoppingTheLastSceneLeavesNoCurrentScene) {
  Stack({2});
  manager.ReturnToPreviousScene();
  manager.Update();
  EXPECT_EQ(manager.GetCurrentScene(), nullptr);
  EXPECT_EQ(Joined(), "2:suspend 2:leave");
}

TEST_F(SceneManagerTest, RequestsHandTheirArgumentBytesToTheScene) {
  const uint8_t flags[] = {1, 0};
  CGameScene* scene = manager.PushScene(16, flags);
  ASSERT_NE(scene, nullptr);
  // The bytes are in the scene as soon as the request returns, before an Update has run.
  EXPECT_EQ(scene->GetArgument(0), 1);
  EXPECT_EQ(scene->GetArgument(1), 0);
  const uint8_t clan[] = {7};
  manager.ChangeScene(18, clan);
  EXPECT_EQ(manager.GetScene(18)->GetArgument(0), 7);
  manager.PushScene(16);
  // A request without arguments clears the earlier ones, so the 1 from the first push does not
  // linger.
  EXPECT_EQ(scene->GetArgument(0), 0);
}

TEST_F(SceneManagerTest, ARootWidgetIsInstalledAtTheNextUpdate) {
  LoggingHook hook;
  hook.logModalTests = false;
  manager.AddHook(&hook);
  WidgetSlots widgets;
  manager.SetUiRoot(widgets.At(0));
  // The manager reports the new root at once, but the hook hears of it in the next Update.
  EXPECT_EQ(manager.GetUiRoot(), widgets.At(0));
  EXPECT_TRUE(hook.installed.empty());
  manager.Update();
  ASSERT_EQ(hook.installed.size(), 1u);
  EXPECT_EQ(hook.installed[0].newRoot, widgets.At(0));
  EXPECT_EQ(hook.installed[0].oldRoot, nullptr);
  manager.SetRootWidget(widgets.At(1));
  manager.Update();
  ASSERT_EQ(hook.installed.size(), 2u);
  EXPECT_EQ(hook.installed[1].newRoot, widgets.At(1));
  EXPECT_EQ(hook.installed[1].oldRoot, widgets.At(0));
  // Setting the root it already has asks the toolkit for nothing.
  hook.activeTop = widgets.At(2);
  manager.SetRootWidget(widgets.At(1));
  manager.Update();
  EXPECT_EQ(hook.installed.size(), 2u);
}

TEST_F(SceneManagerTest, TheActiveTopWidgetIsNotStoredAsTheNewRoot) {
  LoggingHook hook;
  manager.AddHook(&hook);
  WidgetSlots widgets;
  hook.activeTop = widgets.At(2);
  manager.SetRootWidget(widgets.At(2));
  EXPECT_EQ(manager.GetUiRoot(), nullptr);
  manager.Update();
  EXPECT_TRUE(hook.installed.empty());
}

TEST_F(SceneManagerTest, TheStageIsRefreshedExceptInTheScenesWithoutIt) {
  EXPECT_TRUE(manager.IsStageRefreshWanted());  // no current scene
  for (int32_t type = 0; type < scene_type::kCount; ++type) {
    // kReserved14 has no scene in this table, so a change to it would be refused and the previous
    // scene would be tested again.
    if (manager.GetScene(type) == nullptr) continue;
    SCOPED_TRACE(type);
    manager.ChangeScene(type);
    manager.Update();
    const bool without = type == 0 || type == 1 || type == 16;
    EXPECT_EQ(manager.IsStageRefreshWanted(), !without);
  }
}

TEST_F(SceneManagerTest, DrawReachesTheCurrentSceneOnly) {
  // With an empty stack Draw has no scene to reach and simply returns.
  manager.Draw();
  Stack({3, 6});
  manager.Draw();
  EXPECT_EQ(Scene(6)->draws, 1);
  EXPECT_EQ(Scene(3)->draws, 0);
}

TEST_F(SceneManagerTest, ARedrawRequestIsTakenOnce) {
  // Taking the request also clears it, so a second take gives false until RequestRedraw is called
  // again.
  EXPECT_FALSE(manager.TakeRedrawRequest());
  manager.RequestRedraw();
  EXPECT_TRUE(manager.TakeRedrawRequest());
  EXPECT_FALSE(manager.TakeRedrawRequest());
}

TEST_F(SceneManagerTest, TheDrawingChangesWithEveryCarriedOutRequestAndTheShutdown) {
  EXPECT_TRUE(manager.TakeDrawingChanged());  // nothing was drawn yet
  EXPECT_FALSE(manager.TakeDrawingChanged());
  manager.Update();  // no request, no change
  EXPECT_FALSE(manager.TakeDrawingChanged());
  manager.PushScene(3);
  EXPECT_FALSE(manager.TakeDrawingChanged());  // only queued
  manager.Update();
  EXPECT_TRUE(manager.TakeDrawingChanged());
  manager.Update();  // the scene runs, the stack stays
  EXPECT_FALSE(manager.TakeDrawingChanged());
  ASSERT_TRUE(manager.PopScene());
  manager.Update();
  EXPECT_TRUE(manager.TakeDrawingChanged());
  EXPECT_FALSE(manager.TakeDrawingChanged());
  manager.Shutdown();
  EXPECT_TRUE(manager.TakeDrawingChanged());
}

TEST(SceneManager, ResetInputStateBuildsTheTableOnceAndTakesTheScreenSize) {
  // The config is shared by the whole process, so its values are copied here and written back in
  // the last line.
  od3d_config& config = od3d_config::Instance();
  const od3d_config saved = config;
  config.width = 1366;
  config.height = 768;
  CSceneManager manager(&scene_test::MakeLoggingScene);
  EXPECT_FALSE(manager.IsSceneTableBuilt());
  EXPECT_EQ(manager.GetScene(3), nullptr);
  manager.ResetInputState();
  EXPECT_TRUE(manager.IsSceneTableBuilt());
  EXPECT_EQ(manager.GetScreenWidth(), 1366);
  EXPECT_EQ(manager.GetScreenHeight(), 768);
  EXPECT_EQ(manager.GetMouseX(), 0);
  EXPECT_EQ(manager.GetMouseY(), 0);
  for (int32_t key : {0, 65, 255}) EXPECT_EQ(manager.GetKeyState(key), 0);
  // Keys run from 0 to 255; 256 is the first index past them and reads as not pressed.
  EXPECT_EQ(manager.GetKeyState(256), 0);
  CGameScene* scene = manager.GetScene(3);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(manager.GetScene(scene_type::kReserved14), nullptr);
  config.width = 1024;
  // The second call reads the width again but keeps the scenes, so pointers to them stay valid.
  manager.ResetInputState();
  EXPECT_EQ(manager.GetScene(3), scene);  // built once
  EXPECT_EQ(manager.GetScreenWidth(), 1024);
  config = saved;
}

// A factory that puts a scene of another type at an index.
std::unique_ptr<CGameScene> MakeMisplacedScene(int32_t type) {
  // Index 5 receives a scene that says it is type 6, and the other indexes receive their own type.
  return std::make_unique<LoggingScene>(type == 5 ? 6 : type);
}

TEST(SceneManager, ASceneMadeForAnotherTypeIsNotTakenIntoTheTable) {
  CSceneManager manager(&MakeMisplacedScene);
  manager.ResetInputState();
  // The entry stays empty, so GetScene(5) never hands out a scene that reports type 6.
  EXPECT_EQ(manager.GetScene(5), nullptr);
  ASSERT_NE(manager.GetScene(6), nullptr);
  EXPECT_EQ(manager.GetScene(6)->GetType(), 6);
}

TEST_F(SceneManagerTest, ShutdownDropsEverythingWithoutSlotsAndTellsTheHooks) {
  LoggingHook hook;
  manager.AddHook(&hook);
  Stack({3, 6});
  manager.PushScene(9);
  manager.Shutdown();
  // No suspend or leave is logged for 3 and 6, and the queued push of 9 is dropped without an
  // enter.
  EXPECT_EQ(Joined(), "hook:shutdown");
  EXPECT_EQ(manager.GetCurrentScene(), nullptr);
  EXPECT_EQ(manager.GetPendingRequestCount(), 0);
  EXPECT_FALSE(manager.IsSceneTableBuilt());
  EXPECT_EQ(manager.GetScene(3), nullptr);
  scene_test::Log().clear();
  manager.Update();  // the hooks are gone
  EXPECT_EQ(Joined(), "");
  // The manager can be used again after a shutdown: this call builds a fresh table.
  manager.ResetInputState();
  EXPECT_NE(manager.GetScene(3), nullptr);
}

TEST_F(SceneManagerTest, AtTheShutdownAPendingRootIsPutInPlaceForTheHooksToFree) {
  LoggingHook hook;
  hook.logModalTests = false;
  manager.AddHook(&hook);
  WidgetSlots widgets;
  manager.SetRootWidget(widgets.At(0));
  manager.Update();
  // A scene asks for a new root in the last frame before the program closes.
  manager.SetRootWidget(widgets.At(1));
  scene_test::Log().clear();
  manager.Shutdown();
  // The root is installed before the widgets are shut down, so the hook learns of both the old and
  // the new root while it can still free them.
  EXPECT_EQ(Joined(), "hook:root hook:shutdown");
  ASSERT_EQ(hook.installed.size(), 2u);
  EXPECT_EQ(hook.installed[1].newRoot, widgets.At(1));
  EXPECT_EQ(hook.installed[1].oldRoot, widgets.At(0));
  EXPECT_EQ(manager.GetUiRoot(), nullptr);
}

}  // namespace
