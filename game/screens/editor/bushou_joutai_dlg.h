// CBushouEditJoutaiDlg: the officer editor's status and location page. For a registered
// officer it shows his status and base in every scenario: a click on a row's status switches
// it between serving and ronin, and "Set" (the chosen scenario) or "Set All" (every slot)
// pick a base on the chosen scenario's map. The world is loaded from that scenario on the map
// job and the editor's own world (scenario 7) is loaded back after every pick, a cancelled
// one too; after a pick the registered-officer store fills its officers into that world
// again. While the job runs the world-load flag is up and the page reads nothing of the
// world and shows only the loading display. For an officer of the running game the page
// edits his one status (either arrow switches it) and his base (the base selection).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "game/save/save_in_progress.h"
#include "game/save/scenario_header.h"
#include "game/screens/editor/bushou_edit_page.h"
#include "lib/owinsys/system/sys_thread.h"

class CBushouJoutaiList;
class CEditBushouStore;
class CKyoten;
class framed_text_widget;

namespace bushou_joutai {
inline constexpr int32_t kSetAll = 0;
inline constexpr int32_t kSet = 1;
// The running game's buttons: the location, and the two status arrows.
inline constexpr int32_t kLocation = 2;
inline constexpr int32_t kStatusLeft = 3;
inline constexpr int32_t kStatusRight = 4;
inline constexpr int32_t kButtonCount = 5;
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
// The map display's mode while a base is chosen on the map, and the set-up's mode after.
inline constexpr int32_t kPickTopBarState = 15;
inline constexpr int32_t kSetupTopBarState = 13;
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
  // A left click on the map while the picker is open: the base under the pointer (else the
  // picker's own choice) is confirmed and the picker closes; false with nothing to confirm.
  virtual bool ConfirmBase() { return false; }
  // A right click: the open choice or picker closes without a choice.
  virtual void CloseOpen() {}
};

// The running game's base selection (the edit target selection of kind 4); null when the
// player chose none.
using JoutaiBaseChooser = std::function<CKyoten*()>;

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
  // The store told to fill its officers into the reloaded editor's world (none: nothing).
  void SetStore(CEditBushouStore* store) { store_ = store; }
  void SetBaseChooser(JoutaiBaseChooser chooser) { chooser_ = std::move(chooser); }

  void Initialize() override;
  void Update() override;
  void Draw() override;
  void OnCancel() override;
  void OnLButtonUp(const input_event& event) override;
  void OnButtonClick(image_button* button) override;
  // The 40 statuses and the 40 locations; in the running game his status and location.
  void Commit(CEditBushouData& record) const override;

  State GetState() const { return state_; }
  CBushouJoutaiList* GetList() const { return list_; }
  image_button* GetButton(int32_t n) const { return buttons_[static_cast<std::size_t>(n)]; }
  framed_text_widget* GetStatusLabel() const { return status_label_; }
  IJoutaiMapPick* GetMapPick() const { return pick_; }

 protected:
  int32_t DefaultGuide() const override;

 private:
  void BuildRegisteredParts(widget* frame);
  void BuildInGameParts(widget* frame);
  void ChooseLocation();
  void ToggleStatus();
  void ShowInGameValues();
  void StartChoice(bool all);
  void StartJob(int32_t scenario, State next);
  void WriteLocation(int32_t base);
  void BackToIdle();
  void RefillList();

  std::vector<CScenarioHeader> scenarios_;
  IJoutaiMapPick* pick_ = nullptr;
  // The pick over the start-up screen's map, made when none was given and that screen shows.
  std::unique_ptr<IJoutaiMapPick> own_pick_;
  std::unique_ptr<IEditMapJob> job_;
  CEditBushouStore* store_ = nullptr;
  JoutaiBaseChooser chooser_;
  CBushouJoutaiList* list_ = nullptr;
  framed_text_widget* status_label_ = nullptr;
  std::array<image_button*, bushou_joutai::kButtonCount> buttons_{};
  State state_ = State::kIdle;
  int32_t scenario_ = -1;
  bool all_ = false;
};
