// The screen-effect task list and the shared UI state.
#include "game/ui/shared/screen_effect_task_manager.h"

#include <algorithm>
#include <memory>
#include <new>

#include "game/ui/core/widget.h"

namespace {

// The pointer is empty until CreateScreenEffectTaskManager fills it. It is returned by reference
// so that creating and destroying can replace the instance in place.
std::unique_ptr<screen_effect_task_manager>& ScreenEffectTaskManagerInstance() {
  static std::unique_ptr<screen_effect_task_manager> instance;
  return instance;
}

template <std::size_t N>
bool ScreenEffectBitInRange(std::int32_t bit) {
  // For a bank of 21 bits this accepts 0 to 20. The test for negative numbers comes first because
  // the callers cast the bit to an unsigned type, where -1 would become a huge index.
  return bit >= 0 && bit < static_cast<std::int32_t>(N);
}

}  // namespace

screen_effect_task_manager::screen_effect_task_manager() { Reset(); }

// Deletes what is left without calling OnFinish. DestroyScreenEffectTaskManager finishes the tasks
// beforehand, so there this meets just those that an OnFinish added during that last pass.
screen_effect_task_manager::~screen_effect_task_manager() {
  for (screen_effect_task* task : running_) delete task;
}

void screen_effect_task_manager::Reset() {
  enable_bits_a_.set();
  enable_bits_b_.set();
  // Keeps the low byte and clears the high one: 0x1234 becomes 0x0034.
  state_bits_ &= 0x00FF;
}

bool screen_effect_task_manager::IsEnabledA(std::int32_t bit) const {
  return ScreenEffectBitInRange<kEnableBitsA>(bit) &&
         enable_bits_a_.test(static_cast<std::size_t>(bit));
}

bool screen_effect_task_manager::IsEnabledB(std::int32_t bit) const {
  return ScreenEffectBitInRange<kEnableBitsB>(bit) &&
         enable_bits_b_.test(static_cast<std::size_t>(bit));
}

void screen_effect_task_manager::SetEnabledA(std::int32_t bit, bool on) {
  if (ScreenEffectBitInRange<kEnableBitsA>(bit))
    enable_bits_a_.set(static_cast<std::size_t>(bit), on);
}

void screen_effect_task_manager::SetEnabledB(std::int32_t bit, bool on) {
  if (ScreenEffectBitInRange<kEnableBitsB>(bit))
    enable_bits_b_.set(static_cast<std::size_t>(bit), on);
}

void screen_effect_task_manager::AddTask(screen_effect_task* task) {
  // A task entered twice would also reach finished_list_ twice and be deleted twice.
  if (task != nullptr && IsTaskNotRunning(task)) running_.push_back(task);
}

void screen_effect_task_manager::UpdateTasks() {
  if (running_.empty()) return;
  // By index: a task's Step or OnFinish may add tasks, which run from the next frame on.
  const std::size_t count = running_.size();
  for (std::size_t i = 0; i < count; ++i) {
    screen_effect_task* task = running_[i];
    // A task already marked finished is not stepped again and goes straight to OnFinish, which is
    // what FinishAllTasks relies on.
    if (!task->finished && !task->Step()) task->finished = true;
    if (task->finished) {
      task->OnFinish();
      finished_list_.push_back(task);
    }
  }
  // Erasing waits until the pass is over, since removing an entry earlier would shift the later
  // tasks under the running index.
  for (screen_effect_task* task : finished_list_) {
    std::erase(running_, task);
    delete task;
  }
  finished_list_.clear();
}

void screen_effect_task_manager::FinishAllTasks() {
  for (screen_effect_task* task : running_) task->finished = true;
  UpdateTasks();
}

void screen_effect_task_manager::SetWidgetTasksVisible(bool visible) {
  for (screen_effect_task* task : running_) {
    if (!task->IsWidgetTask()) continue;
    if (widget* w = task->GetWidget()) w->SetHidden(!visible);
  }
}

bool screen_effect_task_manager::IsTaskNotRunning(const screen_effect_task* task) const {
  return std::find(running_.begin(), running_.end(), task) == running_.end();
}

void screen_effect_task_manager::ClearIds() {
  id_list_a_.clear();
  id_list_b_.clear();
  target_ = {-1, -1};
}

bool screen_effect_task_manager::IsTarget(std::int32_t a, std::int32_t b) const {
  // With the target (7, 3), the pairs (7, 3) and (7, -1) match and (7, 4) does not.
  return target_.first == a && (b == -1 || target_.second == b);
}

void screen_effect_task_manager::AddIdB(std::int32_t id) {
  if (id != 0) id_list_b_.push_back(id);
}

bool screen_effect_task_manager::HasIdA(std::int32_t id) const {
  return std::find(id_list_a_.begin(), id_list_a_.end(), id) != id_list_a_.end();
}

bool screen_effect_task_manager::HasIdB(std::int32_t id) const {
  return id != 0 && std::find(id_list_b_.begin(), id_list_b_.end(), id) != id_list_b_.end();
}

bool CreateScreenEffectTaskManager() {
  std::unique_ptr<screen_effect_task_manager>& instance = ScreenEffectTaskManagerInstance();
  // A second call keeps the existing instance and answers true; a failed allocation leaves the
  // pointer null and answers false.
  if (!instance) instance.reset(new (std::nothrow) screen_effect_task_manager());
  return instance != nullptr;
}

void DestroyScreenEffectTaskManager() {
  std::unique_ptr<screen_effect_task_manager>& instance = ScreenEffectTaskManagerInstance();
  // The tasks finish while the instance is still installed, so an OnFinish can reach it through
  // GetScreenEffectTaskManager.
  if (instance) instance->FinishAllTasks();
  instance.reset();
}

screen_effect_task_manager* GetScreenEffectTaskManager() {
  return ScreenEffectTaskManagerInstance().get();
}

bool HasScreenEffectTaskManager() { return GetScreenEffectTaskManager() != nullptr; }

void RestartScreenEffectTasks() {
  screen_effect_task_manager* manager = GetScreenEffectTaskManager();
  if (manager == nullptr) return;
  // Finishing comes before Reset, so enable bits that an OnFinish changes are set again
  // afterwards. The mode, the id lists and the target are left as they are.
  manager->FinishAllTasks();
  manager->Reset();
}

void UpdateScreenEffectTasks() {
  if (screen_effect_task_manager* manager = GetScreenEffectTaskManager()) manager->UpdateTasks();
}
