// CProgressScreen (toolkit type 342): the strategy map while the month's time runs, scene
// 10's root. A HUD screen with a reduced set of command panels registered with scene 10's
// command context: its default panel installs CProgressMapInput, which picks the player's
// own bases and units by left click and lets go of the scene's hold pause when a right-button
// hold on the map ends. The space key runs the HUD's proceed / pause action. The first update
// offers the first-time help page 25 once (never in a field battle, nor when help pages 16
// and 25 were both seen); the first update after the month has stopped for a command the HUD
// keeps runs that command.
//
// CMapViewScreen (type 348): the same kind of view without command panels, for scene 20.
#pragma once

#include <cstdint>
#include <memory>

#include "game/screens/command/strategy_cmd_ctrl.h"
#include "game/screens/guide/gundan_houkoku_widget.h"
#include "game/screens/hud/main_hud_screen.h"
#include "lib/owinsys/types/geometry.h"

class CProgressDefaultPanel;
class CStrategyCmdContext;

class CProgressScreen final : public CMainHudScreen {
 public:
  static constexpr std::int32_t kTypeId = game_view_type::kProgressScreen;
  static constexpr std::int32_t kFirstTimeHelpPage = 25;
  static constexpr std::int32_t kOtherHelpPage = 16;
  static constexpr uint32_t kProceedKey = 32;
  // The commands whose panels the screen registers after its default panel, in order.
  static constexpr std::int32_t kPanelCommands[] = {23, 24, 63, 64, 65, 66, 67, 25, 26};
  // The default panel serves command 0, the scene's map selection: opening command 0 (the
  // screen's own step at Initialize, and any command's close) shows it and its map input.
  static constexpr std::int32_t kDefaultPanelCommand = 0;
  static constexpr std::int32_t kAllHudParts = 255;

  // Registered as a pumped widget: it follows the display's size.
  CProgressScreen();
  ~CProgressScreen() override;

  int32_t GetTypeId() const override { return game_view_type::kProgressScreen; }
  bool IsKindOf(int32_t id) const override;
  // BuildCommandPanels.
  void Initialize() override;
  void Finalize() override;
  void Update() override;
  void OnPump() override;
  void OnKey(const input_event& event, bool repeat) override;

  // While a widget transition ran in the previous update or the run is being started;
  // scene 10 ends only while this is clear.
  bool IsTransitionPending() const { return transitionPending_; }
  // The clock starts: the HUD's parts shown, the target cleared, the zoom-out limited and
  // the info panels hidden (nothing in a field battle).
  void StartRunning();
  // The HUD's stop: the running month pauses (scene 10's pause flag).
  void StopRunning();
  // The active command panel's answer to the strategy screen's panel query.
  std::int32_t QueryActivePanel() const;
  // While set, the space key does nothing.
  void SetSelectionLock(bool on) { selectionLock_ = on; }
  bool IsHelpShown() const { return helpShown_; }
  CProgressDefaultPanel* GetDefaultPanel() const { return defaultPanel_; }
  // The corps report rows bound again at once: the screen's province information, which
  // option 64 and the display mode switch (the screen's update follows them a frame later).
  void RefreshProvinceInfo();
  // The corps report rows at the screen's left edge.
  const GundanHoukokuRows& GetReportRows() const { return reportRows_; }
  GundanHoukokuRows& GetReportRows() { return reportRows_; }

 private:
  void BuildCommandPanels();
  // The rows are bound again when the display setting, the HUD's mode or the player's corps
  // changed.
  void RefreshReportRows();

  bool transitionPending_ = false;
  bool helpShown_ = false;
  bool selectionLock_ = false;
  CStrategyCmdContext* runContext_ = nullptr;
  CProgressDefaultPanel* defaultPanel_ = nullptr;
  GundanHoukokuRows reportRows_{};
  GundanHoukokuBinding reportBinding_{};
};

// The time-running panels' base (type 219): a command panel of command 0, created hidden;
// hiding runs the panel's hide operation, showing its show operation, before the widget's
// own SetHidden (not the command protocol).
class CProgressPanelBase : public CStrategyCmdCtrl {
 public:
  explicit CProgressPanelBase(widget* parent);

  int32_t GetTypeId() const override { return game_view_type::kProgressPanelBase; }
  bool IsKindOf(int32_t id) const override;
  void SetHidden(bool hidden) override;

 protected:
  virtual void ShowPanel() {}
  virtual void HidePanel() {}
};

class CProgressMapInput;

// The default panel: its map input becomes the view's active sub-panel when it is shown.
class CProgressDefaultPanel final : public CProgressPanelBase {
 public:
  explicit CProgressDefaultPanel(CProgressScreen* screen);

  int32_t GetTypeId() const override { return -1; }
  void Initialize() override;
  void Finalize() override;
  CProgressScreen& GetScreen() const { return *screen_; }
  CProgressMapInput* GetMapInput() const { return mapInput_.get(); }

 protected:
  void ShowPanel() override;

 private:
  CProgressScreen* screen_;
  std::unique_ptr<CProgressMapInput> mapInput_;
};

class CProgressMapInput final : public CGameViewSubPanel {
 public:
  static constexpr std::int32_t kPickSound = 39;
  static constexpr std::int32_t kPickSoundMode = 3;
  // System option 43 at this value makes a right release close the lists and clear the
  // target.
  static constexpr std::int32_t kRightReleaseOption = 43;
  static constexpr uint32_t kCtrlKeyState = 8;

  explicit CProgressMapInput(CProgressDefaultPanel& owner) : owner_(owner) {}

  void OnLButtonUp(const input_event& event) override;
  void OnRButtonDown(const input_event& event) override;
  void OnRButtonUp(const input_event& event) override;
  void OnKeyUp(const input_event& event) override;
  void Refresh() override;
  void OnActivate() override { holding_ = false; }
  void OnDeactivate() override;

  // The context's target from the object under the cursor: the player's own bases and units
  // become it; another base, unit or a building plays sound 39 unless it is what the view has
  // selected on the map. A click on the own base that is the target already takes the
  // player's army standing on the base's point, which the castle covers.
  void PickUnderCursor();
  bool IsHolding() const { return holding_; }

 private:
  // Scene 10 is current and no modal window runs.
  static bool IsRunInput();
  // The hold pause let go while strategic time runs in scene 10.
  static void ReleaseHoldPause();

  CProgressDefaultPanel& owner_;
  bool holding_ = false;
  CPoint cell_{0, 0};
};

class CMapViewScreen final : public CGameViewScreen {
 public:
  int32_t GetTypeId() const override { return game_view_type::kMapViewScreen; }
  bool IsKindOf(int32_t id) const override;
};

// In scene 10 with the time-running screen as the root: its RefreshProvinceInfo; nothing
// elsewhere.
void RefreshProvinceInfo();

// Whether the screen point lies on a map cell the map shows (the cell then in cell); false
// without a stage.
bool IsMapCellValid(CPoint point, CPoint* cell);
