// CBushouEditJoutaiDlg: the officer editor's status and location page. For a registered
// officer it shows his status and base in every scenario: a click on a row's status switches
// it between serving and ronin, and "Set" (the chosen scenario) or "Set All" (every slot)
// pick a base on the chosen scenario's map. The world is loaded from that scenario on the map
// job and the editor's own world (scenario 7) is loaded back after every pick, a cancelled
// one too. While the job runs the world-load flag is up and the page reads nothing of the
// world and shows only the loading display.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "game/save/save_in_progress.h"
#include "game/save/scenario_header.h"
#include "game/screens/editor/bushou_edit_page.h"
#include "lib/owinsys/system/sys_thread.h"

class CBushouJoutaiList;

namespace bushou_joutai {
inline constexpr int32_t kSetAll = 0;
inline constexpr int32_t kSet = 1;
// The editor's own world.
inline constexpr int32_t kEditorScenario = 7;
inline constexpr int32_t kFirstScenario = 2;
inline constexpr int32_t kLastScenario = 39;
inline constexpr int32_t kRoninStatus = 3;
// Guide texts: the page's own, while a scenario row is under the pointer, in a running game.
inline constexpr int32_t kGuideMsg = 19948;
inline constexpr int32_t kRowGuideMsg = 19938;
inline constexpr int32_t kInGameGuideMsg = 19644;
// What the map pick answers while its control is open, and for a close without a choice.
inline constexpr int32_t kPickOpen = -2;
inline constexpr int32_t kPickNone = -1;
}  // namespace bushou_joutai

// Loads the world from a scenario away from the main thread.
class IEditMapJob {
 public:
  virtual ~IEditMapJob() = default;
  // False when no job could be started.
  virtual bool Start(int32_t scenario) = 0;
  virtual bool IsDone() = 0;
  // Waits for the job's end.
  virtual void Stop() = 0;
};

// The job over a thread: CWorld::LoadScenario for 2..39, nothing for other numbers; the
// world-load flag is up from Start to Stop.
class CEditMapJob final : public IEditMapJob {
 public:
  ~CEditMapJob() override { Stop(); }
  bool Start(int32_t scenario) override;
  bool IsDone() override { return done_.load(std::memory_order_acquire); }
  void Stop() override;

 private:
  static plat::os::DWORD Run(void* self);

  CSysThread thread_;
  std::optional<CWorldLoadScope> loading_;
  std::atomic<bool> done_{true};
  int32_t scenario_ = 0;
};

// The scenario choice and the base picker on the strategy map.
class IJoutaiMapPick {
 public:
  virtual ~IJoutaiMapPick() = default;
  virtual void OpenScenarioChoice() = 0;
  // kPickOpen while open, then the chosen scenario's number or kPickNone.
  virtual int32_t PollScenarioChoice() = 0;
  virtual void OpenBasePicker() = 0;
  // kPickOpen while open, then the confirmed base's id or kPickNone.
  virtual int32_t PollBasePicker() = 0;
};

class CBushouEditJoutaiDlg final : public CBushouEditHensyuuBaseDlg {
 public:
  // Page states.
  enum class State : int32_t {
    kIdle,
    kChoosing,
    kPicking,
    kLoading,
    kReloadCancelled,
    kReloadPicked
  };

  CBushouEditJoutaiDlg();
  ~CBushouEditJoutaiDlg() override;

  int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(int32_t id) const override {
    return id == -1 || CBushouEditHensyuuBaseDlg::IsKindOf(id);
  }
  void SetScenarios(std::vector<CScenarioHeader> headers) { scenarios_ = std::move(headers); }
  // The map pick (none: "Set" and "Set All" stay off) and the job (default: CEditMapJob).
  void SetMapPick(IJoutaiMapPick* pick) { pick_ = pick; }
  void SetMapJob(std::unique_ptr<IEditMapJob> job) { job_ = std::move(job); }

  void Initialize() override;
  void Update() override;
  void Draw() override;
  void OnCancel() override;
  void OnButtonClick(image_button* button) override;
  // The 40 statuses and the 40 locations.
  void Commit(CEditBushouData& record) const override;

  State GetState() const { return state_; }
  CBushouJoutaiList* GetList() const { return list_; }
  image_button* GetButton(int32_t n) const { return buttons_[static_cast<std::size_t>(n)]; }

 protected:
  int32_t DefaultGuide() const override;

 private:
  void StartChoice(bool all);
  void StartJob(int32_t scenario, State next);
  void WriteLocation(int32_t base);
  void BackToIdle();
  void RefillList();

  std::vector<CScenarioHeader> scenarios_;
  IJoutaiMapPick* pick_ = nullptr;
  std::unique_ptr<IEditMapJob> job_;
  CBushouJoutaiList* list_ = nullptr;
  std::array<image_button*, 2> buttons_{};
  State state_ = State::kIdle;
  int32_t scenario_ = -1;
  bool all_ = false;
};
