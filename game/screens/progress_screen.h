// CProgressScreen (toolkit type 342): the strategy map while the month's time runs, scene
// 10's root. A game view with a reduced set of command panels: its default panel installs
// CProgressMapInput, which picks the player's own bases and units by left click and lets go
// of the scene's hold pause when a right-button hold on the map ends. The space key runs the
// HUD's proceed / pause action. The first update offers the first-time help page 25 once
// (never in a field battle, nor when help pages 16 and 25 were both seen).
//
// CMapViewScreen (type 348): the same kind of view without command panels, for scene 20.
#pragma once

#include <cstdint>
#include <memory>

#include "game/screens/game_view_screen.h"
#include "lib/owinsys/types/geometry.h"

class CProgressDefaultPanel;

class CProgressScreen final : public CGameViewScreen {
 public:
  static constexpr std::int32_t kTypeId = game_view_type::kProgressScreen;
  static constexpr std::int32_t kFirstTimeHelpPage = 25;
  static constexpr std::int32_t kOtherHelpPage = 16;
  static constexpr uint32_t kProceedKey = 32;
  // The commands whose panels the screen registers after its default panel, in order.
  static constexpr std::int32_t kPanelCommands[] = {23, 24, 63, 64, 65, 66, 67, 25, 26};
  static constexpr std::int32_t kDefaultPanelCommand = -1;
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
  // The default camera set-up, then the stage's camera preset.
  void SetupCamera() override;

  // While a widget transition ran in the previous update or the run is being started;
  // scene 10 ends only while this is clear.
  bool IsTransitionPending() const { return transitionPending_; }
  // The clock starts: the HUD refreshed, the target cleared, the zoom-out limited and the
  // info panels hidden (nothing in a field battle).
  void StartRunning();
  // The active command panel's answer to the strategy screen's panel query.
  std::int32_t QueryActivePanel() const;
  // While set, the space key does nothing.
  void SetSelectionLock(bool on) { selectionLock_ = on; }
  bool IsHelpShown() const { return helpShown_; }
  CProgressDefaultPanel* GetDefaultPanel() const { return defaultPanel_; }

 private:
  void BuildCommandPanels();

  bool transitionPending_ = false;
  bool helpShown_ = false;
  bool selectionLock_ = false;
  CProgressDefaultPanel* defaultPanel_ = nullptr;
};

// CStrategyCmdCtrl's shape for the time-running panels (type 219): command -1, created
// hidden; hiding runs the panel's hide operation, showing its show operation, before the
// widget's own SetHidden.
class CProgressPanelBase : public widget {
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

class CProgressMapInput final : public CMapInputListener {
 public:
  static constexpr std::int32_t kPickSound = 39;
  static constexpr std::int32_t kPickSoundMode = 3;
  // System option 43 at this value makes a right release close the lists and clear the
  // target.
  static constexpr std::int32_t kRightReleaseOption = 43;
  static constexpr uint32_t kCtrlKeyState = 8;

  explicit CProgressMapInput(CProgressDefaultPanel& owner) : owner_(owner) {}

  void OnLButtonUp(const input_event& event) override;
  bool OnRButtonDown(const input_event& event) override;
  void OnRButtonUp(const input_event& event) override;
  void OnKeyUp(const input_event& event) override;
  void OnFrame() override;
  void OnActivate() override { holding_ = false; }
  void OnDeactivate() override;
  bool AcceptsButtonUpAfterDrag() override { return false; }

  // The context's target from the object under the cursor: the player's own bases and units
  // become it; another base, unit or a facility plays sound 39 unless it is the view's
  // current object.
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
  void SetupCamera() override;
};
