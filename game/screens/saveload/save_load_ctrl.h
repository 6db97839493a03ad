// The save and load screens. CSaveLoadCtrl2 (type 387), a start-up base control, shows the
// title, the slot list and the detail panel of the save under the pointer; a click on a row
// starts the row's action, stepped once per frame: CLoadDataCtrl (389) asks whether to load
// (message 19735 on the start menu, 19495 in game), checks that the file still exists and
// hands it to the data-load scene; CSaveDataCtrl (388) asks before it overwrites a used slot
// (19490), then runs the save progress window and lists the slots again. CLoadDataDlg and
// CSaveDataDlg run them modally in game; the start menu shows the load screen as a panel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/save/save_list.h"
#include "game/screens/startup/startup_base_ctrl.h"
#include "game/ui/dialogs/dialog_base.h"

class CSaveSlotButton;
class CSvLdInfoPanel;
class CSvLdListCtrl;
class shape_element;

namespace save_load {
inline constexpr int32_t kTypeId = 387;
inline constexpr int32_t kSaveTypeId = 388;
inline constexpr int32_t kLoadTypeId = 389;
inline constexpr uint32_t kButtonFlags = 0x20;
inline constexpr CSize kPanelSize{1004, 574};
inline constexpr int32_t kLoadTitle = 31679;
inline constexpr int32_t kSaveTitle = 31680;
inline constexpr int32_t kOverwriteQuestion = 19490;
inline constexpr int32_t kSavedNotice = 19492;
inline constexpr int32_t kLoadQuestionInGame = 19495;
inline constexpr int32_t kLoadQuestionAtStart = 19735;
inline constexpr int32_t kRightClickCancelOption = 43;
inline constexpr int32_t kCancelSound = 37;
// The start-up scene's steps after the screen: a confirmed load waits for the data-load
// scene, anything else goes back.
inline constexpr int32_t kLoadedStep = 28;
inline constexpr int32_t kBackStep = 30;
inline constexpr uint8_t kOverlayAlpha = 216;
// The cursor shown while the game is saved.
inline constexpr int32_t kSaveWaitCursor = 7;
}  // namespace save_load

// The action states a row click starts.
enum class SaveLoadState : int32_t {
  kIdle,
  kClicked,
  kWaited,
  kAsk,
  kRun,
  kClose,
  kDone,
};

// What the screens ask of the program beyond the toolkit: the hand-over of a save to the
// data-load scene, and the save through the save progress window. The program installs its
// answer at start-up; until then the recorder keeps the requests.
class ISaveLoadServices {
 public:
  // Clears the game's selections and queues the data-load scene with the file.
  virtual void QueueLoad(const std::string& fileName) = 0;
  // Saves the game into the file; 0 or the save's negative code.
  virtual int32_t RunSave(const std::string& fileName) = 0;

 protected:
  ~ISaveLoadServices() = default;
};

class CSaveLoadRecorder final : public ISaveLoadServices {
 public:
  void QueueLoad(const std::string& fileName) override { loads.push_back(fileName); }
  int32_t RunSave(const std::string& fileName) override;

  std::vector<std::string> loads;
  std::vector<std::string> saves;
  // The result RunSave answers; null: a save of the fixture header into the file.
  int32_t (*save_result)(const std::string& fileName) = nullptr;
};
// Installs the answers (null: the recorder); returns the previous ones (null: the recorder).
ISaveLoadServices* SetSaveLoadServices(ISaveLoadServices* services);
ISaveLoadServices& GetSaveLoadServices();
CSaveLoadRecorder& GetSaveLoadRecorder();

class CSaveLoadCtrl2 : public CStartupBaseCtrl {
 public:
  CSaveLoadCtrl2(widget* parent, int32_t inGame);
  ~CSaveLoadCtrl2() override;

  int32_t GetTypeId() const override { return save_load::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == save_load::kTypeId || CStartupBaseCtrl::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;
  // The action state machine, then the base update.
  void Update() override;
  void Draw() override;
  void OnOpenStart() override;
  void OnOpenDone() override;
  void OnCloseStart() override;
  // Reports 28 after a confirmed load from the start menu, 30 otherwise.
  void OnCloseDone() override;
  void Cancel() override;

  virtual bool IsLoadMode() const = 0;
  // The action of one row: sets confirmed (and, saving, the state and the target).
  virtual void Execute(const CSaveHeader* header, int32_t row) = 0;
  // Clears confirmed, then opens.
  void Start();

  void OnBack();
  void OnRightButton();
  void OnRowClicked(CSaveSlotButton* row);
  void OnRowEnter(CSaveSlotButton* row);
  void OnRowLeave();

  SaveLoadState GetActionState() const { return action_; }
  bool IsConfirmed() const { return confirmed_; }
  bool IsBusy() const { return busy_; }
  int32_t GetChosenRow() const { return chosenRow_; }
  const CSaveHeader* GetInfoEntry() const { return infoEntry_; }
  const SaveList& GetSaveList() const { return list_; }
  CSvLdListCtrl* List() const { return listCtrl_; }
  CSvLdInfoPanel* InfoPanel() const { return infoPanel_; }
  part_widget* Panel() const { return panel_; }
  const std::string& GetTargetName() const { return targetName_; }

 protected:
  // Every row button takes pointer input or stops taking it.
  void SetRowsInput(bool on);
  // The rows take input again and the hover is found again.
  void ResumeRows();
  void MakeOverlay();
  void SetOverlayHidden(bool hidden);
  void StepAction();
  virtual void RunAction() = 0;

  SaveList list_;
  int32_t inGame_ = 0;
  const CSaveHeader* infoEntry_ = nullptr;
  SaveLoadState action_ = SaveLoadState::kIdle;
  const CSaveHeader* chosenHeader_ = nullptr;
  int32_t chosenRow_ = -1;
  std::string targetName_;
  bool confirmed_ = false;
  bool busy_ = false;
  CSvLdListCtrl* listCtrl_ = nullptr;
  CSvLdInfoPanel* infoPanel_ = nullptr;
  CSaveSlotButton* clickedRow_ = nullptr;
  part_widget* panel_ = nullptr;
  std::unique_ptr<shape_element> overlay_;
  bool overlayHidden_ = false;
};

class CLoadDataCtrl final : public CSaveLoadCtrl2 {
 public:
  CLoadDataCtrl(widget* parent, int32_t inGame) : CSaveLoadCtrl2(parent, inGame) {}
  int32_t GetTypeId() const override { return save_load::kLoadTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == save_load::kLoadTypeId || CSaveLoadCtrl2::IsKindOf(id);
  }
  bool IsLoadMode() const override { return true; }
  void Execute(const CSaveHeader* header, int32_t row) override;

 private:
  void RunAction() override;
};

class CSaveDataCtrl final : public CSaveLoadCtrl2 {
 public:
  explicit CSaveDataCtrl(widget* parent) : CSaveLoadCtrl2(parent, 0) {}
  int32_t GetTypeId() const override { return save_load::kSaveTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == save_load::kSaveTypeId || CSaveLoadCtrl2::IsKindOf(id);
  }
  bool IsLoadMode() const override { return false; }
  void Execute(const CSaveHeader* header, int32_t row) override;

 private:
  void RunAction() override;
};

// The in-game dialogs: a full-screen modal window holding its screen, which it starts on its
// first frame; the modal result is 1 after a confirmed load or save, else 0.
class CSaveLoadDlg : public dialog_base {
 public:
  CSaveLoadDlg();
  void Initialize() override;
  void Update() override;
  // With option 43 on: sound 37 and the screen's close.
  void OnRButtonUp(const input_event& event) override;

  CSaveLoadCtrl2* Screen() const { return screen_; }

 protected:
  virtual CSaveLoadCtrl2* MakeScreen() = 0;

 private:
  static void OnScreenClosed(void* context, CStartupBaseCtrl* screen);

  CSaveLoadCtrl2* screen_ = nullptr;
  bool started_ = false;
};

class CLoadDataDlg final : public CSaveLoadDlg {
 public:
  int32_t GetTypeId() const override { return save_load::kLoadTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == save_load::kLoadTypeId || dialog_base::IsKindOf(id);
  }

 private:
  CSaveLoadCtrl2* MakeScreen() override { return new CLoadDataCtrl(this, 1); }
};

class CSaveDataDlg final : public CSaveLoadDlg {
 public:
  int32_t GetTypeId() const override { return save_load::kSaveTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == save_load::kSaveTypeId || dialog_base::IsKindOf(id);
  }

 private:
  CSaveLoadCtrl2* MakeScreen() override { return new CSaveDataCtrl(this); }
};

// The start menu's load screen.
CStartupBaseCtrl* MakeLoadDataPanel(widget* screen);
