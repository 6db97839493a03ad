// The screen-effect tasks and the UI state several screens share. A screen-effect task is a
// short piece of presentation (a fade, a moving picture, a timed widget) that the scene
// steps once a frame until it says it is done; the manager owns the running tasks and also
// keeps two banks of enable bits and a few flags that the HUD, the camera code and the
// event window read. One instance lives from the application's creation to its end.
#pragma once

#include <bitset>
#include <cstdint>
#include <utility>
#include <vector>

class widget;

class screen_effect_task {
 public:
  virtual ~screen_effect_task() = default;
  virtual std::int32_t GetTypeId() const { return 0; }
  // One frame; false when the task is done.
  virtual bool Step() { return true; }
  // Once, when the task is finished, right before the manager deletes it.
  virtual void OnFinish() {}
  // A widget task shows a widget that SetWidgetTasksVisible hides and shows.
  virtual bool IsWidgetTask() const { return false; }
  virtual widget* GetWidget() const { return nullptr; }

  bool finished = false;
};

class screen_effect_task_manager {
 public:
  static constexpr std::int32_t kEnableBitsA = 21;
  // One per step of the month-start turn.
  static constexpr std::int32_t kEnableBitsB = 54;

  screen_effect_task_manager();
  ~screen_effect_task_manager();
  screen_effect_task_manager(const screen_effect_task_manager&) = delete;
  screen_effect_task_manager& operator=(const screen_effect_task_manager&) = delete;

  // Every enable bit set and the second state byte cleared: at creation, after a load and
  // when a game starts.
  void Reset();
  // Bits outside a bank read false and are not written.
  bool IsEnabledA(std::int32_t bit) const;
  bool IsEnabledB(std::int32_t bit) const;
  void SetEnabledA(std::int32_t bit, bool on);
  void SetEnabledB(std::int32_t bit, bool on);

  // The manager takes the task over; null and a task already running are ignored.
  void AddTask(screen_effect_task* task);
  // Steps every unfinished task once; each finished task gets OnFinish and is deleted after
  // the pass, so an OnFinish may still look at the list.
  void UpdateTasks();
  // Every task finishes now: each gets OnFinish once and is deleted.
  void FinishAllTasks();
  void SetWidgetTasksVisible(bool visible);
  // Pausing the tasks has no effect yet: no task kind waits on it.
  void SetPaused(bool on) { static_cast<void>(on); }
  bool IsTaskNotRunning(const screen_effect_task* task) const;
  std::size_t GetTaskCount() const { return running_.size(); }

  void SetInModalRun(bool on) { in_modal_run_ = on; }
  bool IsInModalRun() const { return in_modal_run_; }
  void SetMapInputFlag(bool on) { map_input_flag_ = on; }
  bool GetMapInputFlag() const { return map_input_flag_; }
  void SetMode(std::int32_t mode) { mode_ = mode; }
  std::int32_t GetMode() const { return mode_; }
  std::uint16_t GetStateBits() const { return state_bits_; }
  void SetStateBits(std::uint16_t bits) { state_bits_ = bits; }

  // Both id lists emptied and the target (-1, -1).
  void ClearIds();
  void SetTarget(std::int32_t a, std::int32_t b) { target_ = {a, b}; }
  std::pair<std::int32_t, std::int32_t> GetTarget() const { return target_; }
  // The first id equal, and the second unless b is -1.
  bool IsTarget(std::int32_t a, std::int32_t b) const;
  void AddIdA(std::int32_t id) { id_list_a_.push_back(id); }
  // 0 is no id: it is neither added nor found.
  void AddIdB(std::int32_t id);
  bool HasIdA(std::int32_t id) const;
  bool HasIdB(std::int32_t id) const;

 private:
  std::int32_t mode_ = 0;
  std::uint16_t state_bits_ = 0;
  std::bitset<kEnableBitsA> enable_bits_a_;
  std::bitset<kEnableBitsB> enable_bits_b_;
  std::vector<screen_effect_task*> running_;
  std::vector<screen_effect_task*> finished_list_;
  std::vector<std::int32_t> id_list_a_;
  std::vector<std::int32_t> id_list_b_;
  std::pair<std::int32_t, std::int32_t> target_{-1, -1};
  bool in_modal_run_ = false;
  bool map_input_flag_ = false;
};

// The application's instance: made once by CreateScreenEffectTaskManager (false when it
// cannot be made), finished and deleted by DestroyScreenEffectTaskManager.
bool CreateScreenEffectTaskManager();
void DestroyScreenEffectTaskManager();
screen_effect_task_manager* GetScreenEffectTaskManager();
bool HasScreenEffectTaskManager();
// The scene updates' step: UpdateTasks of the instance, nothing without one.
void UpdateScreenEffectTasks();
// The restart of a game (a new game, a load): the instance's tasks finish and its state is
// Reset, so every enable bit is set again. Nothing without an instance.
void RestartScreenEffectTasks();
