// The screen-effect task list (stepping, finishing, widget tasks) and the shared UI state's
// enable bits, id lists and target.
#include "game/ui/shared/screen_effect_task_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/ui/core/widget.h"

namespace {

// A task that answers Step true `steps` times, then false; it notes every call in a log
// that outlives it.
class LoggingTask final : public screen_effect_task {
 public:
  // The log is held by reference because the last entry is written in the destructor, when the
  // task's own members are about to go. The log must therefore be declared before the manager that
  // deletes the task.
  LoggingTask(std::string name, std::vector<std::string>& log, std::int32_t steps,
              widget* shown = nullptr)
      : name_(std::move(name)), log_(log), steps_(steps), widget_(shown) {}
  ~LoggingTask() override { log_.push_back(name_ + " deleted"); }
  bool Step() override {
    log_.push_back(name_ + " step");
    // The count is compared before it is lowered: with 1 step the first call answers true and the
    // second false, and with 0 the first call already answers false.
    return steps_-- > 0;
  }
  void OnFinish() override { log_.push_back(name_ + " finish"); }
  // The widget alone decides the kind, so a task made without one counts as a plain task.
  bool IsWidgetTask() const override { return widget_ != nullptr; }
  widget* GetWidget() const override { return widget_; }

 private:
  std::string name_;
  std::vector<std::string>& log_;
  std::int32_t steps_;
  widget* widget_;
};

TEST(ScreenEffectTasks, ATaskDoneAtOnceFinishesAndGoesInTheSameFrame) {
  std::vector<std::string> log;
  screen_effect_task_manager manager;
  manager.UpdateTasks();  // nothing to do
  manager.AddTask(new LoggingTask("a", log, 0));
  manager.AddTask(new LoggingTask("b", log, 1));
  manager.UpdateTasks();
  // Finishing and deleting are two stages. A task is finished as soon as its Step answers false,
  // but it is deleted only after the rest of the list has been stepped, so "a" still exists while
  // "b" runs.
  EXPECT_EQ(log, (std::vector<std::string>{"a step", "a finish", "b step", "a deleted"}));
  EXPECT_EQ(manager.GetTaskCount(), 1u);
  log.clear();
  manager.UpdateTasks();
  EXPECT_EQ(log, (std::vector<std::string>{"b step", "b finish", "b deleted"}));
  EXPECT_EQ(manager.GetTaskCount(), 0u);
}

TEST(ScreenEffectTasks, FinishingAllCallsOnFinishOncePerTask) {
  // Declared outside the inner block, as the manager's destructor still writes to it through the
  // tasks it deletes.
  std::vector<std::string> log;
  {
    screen_effect_task_manager manager;
    auto* running = new LoggingTask("running", log, 5);
    manager.AddTask(running);
    // The manager owns and deletes its tasks, so a second entry for the same pointer would mean a
    // double delete. A null task is dropped as well, and the count below stays right.
    manager.AddTask(running);  // already running: still one task
    manager.AddTask(nullptr);
    auto* done = new LoggingTask("done", log, 0);
    done->finished = true;  // answered false already, not yet collected
    manager.AddTask(done);
    EXPECT_FALSE(manager.IsTaskNotRunning(running));
    manager.FinishAllTasks();
    // OnFinish runs for the whole list, in the order of adding, before the first task is deleted.
    EXPECT_EQ(log, (std::vector<std::string>{"running finish", "done finish", "running deleted",
                                             "done deleted"}));
    EXPECT_EQ(manager.GetTaskCount(), 0u);
    log.clear();
    manager.AddTask(new LoggingTask("left", log, 5));
  }
  // The manager's end deletes what is left without finishing it.
  EXPECT_EQ(log, (std::vector<std::string>{"left deleted"}));
}

TEST(ScreenEffectTasks, OnlyWidgetTasksShowAndHideTheirWidgets) {
  std::vector<std::string> log;
  // The tasks only point to the widget. It is declared before the manager and so outlives the
  // tasks in it.
  widget shown, other;
  screen_effect_task_manager manager;
  manager.AddTask(new LoggingTask("widget", log, 5, &shown));
  manager.AddTask(new LoggingTask("plain", log, 5));
  manager.SetWidgetTasksVisible(false);
  EXPECT_TRUE(shown.HasState(widget_state::kHidden));
  EXPECT_FALSE(other.HasState(widget_state::kHidden));
  manager.SetWidgetTasksVisible(true);
  EXPECT_FALSE(shown.HasState(widget_state::kHidden));
  manager.FinishAllTasks();
}

// A bit index outside its bank is tolerated both ways: setting it changes nothing and reading it
// answers false. False can thus mean disabled or out of range; bit 21 of the first bank was not
// touched here and still reads false.
TEST(ScreenEffectTasks, EveryEnableBitIsSetAtCreationAndAfterReset) {
  screen_effect_task_manager manager;
  const auto allSet = [&] {
    for (std::int32_t bit = 0; bit < screen_effect_task_manager::kEnableBitsA; ++bit)
      if (!manager.IsEnabledA(bit)) return false;
    for (std::int32_t bit = 0; bit < screen_effect_task_manager::kEnableBitsB; ++bit)
      if (!manager.IsEnabledB(bit)) return false;
    return true;
  };
  EXPECT_TRUE(allSet());
  manager.SetEnabledA(0, false);
  manager.SetEnabledA(20, false);
  manager.SetEnabledB(53, false);
  manager.SetEnabledB(54, false);  // outside the bank: nothing
  manager.SetEnabledA(-1, false);
  EXPECT_FALSE(manager.IsEnabledA(0));
  EXPECT_FALSE(manager.IsEnabledA(20));
  // The neighbour of a cleared bit keeps its value.
  EXPECT_TRUE(manager.IsEnabledA(19));
  EXPECT_FALSE(manager.IsEnabledB(53));
  EXPECT_FALSE(manager.IsEnabledB(54));
  EXPECT_FALSE(manager.IsEnabledA(21));
  // Reset is not a full clear of the state bits: of 0xABCD the low byte 0xCD survives and only
  // 0xAB goes.
  manager.SetStateBits(0xABCD);
  manager.Reset();
  EXPECT_TRUE(allSet());
  EXPECT_EQ(manager.GetStateBits(), 0x00CD);  // the second state byte is cleared
}

TEST(ScreenEffectTasks, TheIdListsAndTheTarget) {
  screen_effect_task_manager manager;
  EXPECT_EQ(manager.GetTarget(), (std::pair<std::int32_t, std::int32_t>{-1, -1}));
  manager.SetTarget(5, 7);
  EXPECT_TRUE(manager.IsTarget(5, 7));
  // A second value of -1 matches whatever second value is set, but the first has to be equal in
  // any case.
  EXPECT_TRUE(manager.IsTarget(5, -1));
  EXPECT_FALSE(manager.IsTarget(5, 8));
  EXPECT_FALSE(manager.IsTarget(6, -1));
  manager.AddIdA(0);
  manager.AddIdA(12);
  // The two lists differ on 0: the first stores it as an id, the second ignores it.
  manager.AddIdB(0);
  manager.AddIdB(30);
  EXPECT_TRUE(manager.HasIdA(0));
  EXPECT_TRUE(manager.HasIdA(12));
  EXPECT_FALSE(manager.HasIdB(0));
  EXPECT_TRUE(manager.HasIdB(30));
  // Clearing the ids also puts the target back to its unset pair.
  manager.ClearIds();
  EXPECT_FALSE(manager.HasIdA(12));
  EXPECT_FALSE(manager.HasIdB(30));
  EXPECT_EQ(manager.GetTarget(), (std::pair<std::int32_t, std::int32_t>{-1, -1}));
}

TEST(ScreenEffectTasks, TheApplicationsInstanceFinishesItsTasksWhenDestroyed) {
  // The instance is global to the process, so this test needs one that no earlier test left
  // behind, and it destroys its own at the end.
  ASSERT_FALSE(HasScreenEffectTaskManager());
  UpdateScreenEffectTasks();  // no instance: nothing
  RestartScreenEffectTasks();
  ASSERT_TRUE(CreateScreenEffectTaskManager());
  screen_effect_task_manager* manager = GetScreenEffectTaskManager();
  // A second creation also answers true but keeps the existing instance, so pointers taken earlier
  // stay valid.
  ASSERT_TRUE(CreateScreenEffectTaskManager());
  EXPECT_EQ(GetScreenEffectTaskManager(), manager);  // one instance
  std::vector<std::string> log;
  manager->AddTask(new LoggingTask("a", log, 1));
  UpdateScreenEffectTasks();
  EXPECT_EQ(log, (std::vector<std::string>{"a step"}));
  manager->SetEnabledB(7, false);
  manager->AddTask(new LoggingTask("b", log, 9));
  // A restart works on the same instance: it empties the list and sets the enable bits again, so
  // the pointer can be used on.
  RestartScreenEffectTasks();
  EXPECT_TRUE(manager->IsEnabledB(7));
  EXPECT_EQ(manager->GetTaskCount(), 0u);
  manager->AddTask(new LoggingTask("c", log, 9));
  log.clear();
  DestroyScreenEffectTaskManager();
  // Unlike the manager's own destructor, this way out calls OnFinish before it deletes. The local
  // pointer is dead from here on, so only the global functions are asked.
  EXPECT_EQ(log, (std::vector<std::string>{"c finish", "c deleted"}));
  EXPECT_FALSE(HasScreenEffectTaskManager());
  EXPECT_EQ(GetScreenEffectTaskManager(), nullptr);
}

}  // namespace
