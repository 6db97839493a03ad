// The strategy screen's idle command (command 0): the panel that is active while no other
// command is open. It shows nothing of its own; its click handler, the screen's active
// sub-panel while the panel is shown, turns left clicks on the map into the scene-6 command
// context's target (the player's own bases and units) and right clicks into closing the HUD's
// transient popups and the screen's report windows.
//
//   CStrategySimpleCmdCtrl (type 214)   the thin panel base of the commands without a wizard;
//   CStrategyMapViewCmdCtrl (type 34)   the panel of command 0;
//   CMapViewClickHandler                its input sub-panel of the game view;
//   IMapViewReportWindows               what a screen that holds report windows over the map
//                                       lets the right click ask of them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "game/screens/command/strategy_cmd_ctrl.h"
#include "game/screens/view/game_view_screen.h"
#include "lib/owinsys/types/geometry.h"

namespace map_view_cmd {
inline constexpr std::int32_t kSimpleTypeId = 214;
inline constexpr std::int32_t kMapViewTypeId = 34;
inline constexpr std::int32_t kCommand = 0;
inline constexpr std::int32_t kNoHelpText = -1;
// Played for each report window a right click asks to close.
inline constexpr std::int32_t kCloseWindowSound = 37;
inline constexpr std::int32_t kSoundMode = 3;
// A right release that carries this code clears the target even while the hover panel shows.
inline constexpr std::uint32_t kClearTargetKeyCode = 8;
}  // namespace map_view_cmd

// The report windows a command screen holds over the map (the command report window and the
// tactical situation window). A screen that has them derives from this interface as well; the
// idle command's right click finds it on the panel's parent and asks each open one to close.
class IMapViewReportWindows {
 public:
  enum class Window : std::int32_t { kCommandReport, kTacticalSituation };
  // When the window exists and is open (the command report window in its states 0..4), it is
  // asked to close and the answer is true; a window that does not exist answers false.
  virtual bool RequestReportWindowClose(Window window) = 0;

 protected:
  ~IMapViewReportWindows() = default;
};

// The base of the simple command panels: constructed hidden, with two texts of its own.
class CStrategySimpleCmdCtrl : public CStrategyCmdCtrl {
 public:
  // helpText is the command's help text id (-1 none), which the base keeps as its window id.
  CStrategySimpleCmdCtrl(widget* parent, std::int32_t command, std::int32_t helpText);

  int32_t GetTypeId() const override { return map_view_cmd::kSimpleTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == map_view_cmd::kSimpleTypeId || CStrategyCmdCtrl::IsKindOf(id);
  }

  const std::string& GetFirstText() const { return firstText_; }
  const std::string& GetSecondText() const { return secondText_; }
  void SetFirstText(std::string text) { firstText_ = std::move(text); }
  void SetSecondText(std::string text) { secondText_ = std::move(text); }

 private:
  std::string firstText_;
  std::string secondText_;
};

class CMapViewClickHandler;

class CStrategyCmdContext;

class CStrategyMapViewCmdCtrl : public CStrategySimpleCmdCtrl {
 public:
  // Command 0 without help text under the screen; mouse input on the panel reaches the screen.
  // Left clicks pick into the given scene's context (the command phase's by default).
  explicit CStrategyMapViewCmdCtrl(widget* parent, CStrategyCmdContext* pickContext = nullptr);
  ~CStrategyMapViewCmdCtrl() override;

  int32_t GetTypeId() const override { return map_view_cmd::kMapViewTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == map_view_cmd::kMapViewTypeId || CStrategySimpleCmdCtrl::IsKindOf(id);
  }
  // The click handler is made, then the plain widget initialisation.
  void Initialize() override;
  // The click handler goes (the screen lets go of it first), then the plain finalisation.
  void Finalize() override;
  // The plain widget update: the panel protocol has nothing to poll for command 0.
  void Update() override;

  // A target change needs no refresh here.
  void OnTargetChanged() override {}
  // The panel base's query that only the wizards answer yes to otherwise.
  bool GetPanelFlag() override { return true; }
  // Opening is OnShown; closing does nothing (the next panel installs its own input).
  void OnActivate() override { OnShown(); }
  void OnDeactivate() override {}

  // Command 0 became the active command: the click handler becomes the screen's active
  // sub-panel, the HUD's command menu takes the scene's mode and a pending HUD refresh runs.
  // Running it again changes nothing more.
  void OnShown();

  CMapViewClickHandler* GetClickHandler() const { return handler_.get(); }
  CStrategyCmdContext& GetPickContext() const { return *pickContext_; }
  // The game view the panel stands on, or null.
  CGameViewScreen* GetScreen() const;

 private:
  void ReleaseClickHandler();

  std::unique_ptr<CMapViewClickHandler> handler_;
  CStrategyCmdContext* pickContext_;
};

class CMapViewClickHandler final : public CGameViewSubPanel {
 public:
  explicit CMapViewClickHandler(CStrategyMapViewCmdCtrl& owner) : owner_(owner) {}

  void OnLButtonDown(const input_event& event) override;
  void OnLButtonUp(const input_event& event) override { OnClick(event); }
  void OnRButtonDown(const input_event& event) override;
  void OnRButtonUp(const input_event& event) override { OnRightClick(event); }
  // The screen's shortcut keys.
  void OnKeyDown(const input_event& event) override;
  void Refresh() override { TrackCursor(); }
  void OnActivate() override { rightPressed_ = false; }
  void OnDeactivate() override { rightPressed_ = false; }

  // Whether the cursor lies over a map cell (the cell is kept); the result is also the
  // button's press flag.
  bool TestPress(bool& pressFlag);
  // While the map takes clicks (CanUseHudCommands): the HUD's popups and notification tray
  // fold and the target is picked; the left press ends.
  void OnClick(const input_event& event);
  // While the map takes clicks: the right press ends; with option 43 the popups and tray fold
  // and the scene's target goes (while the hover panel is closed, or for code 8); then each
  // open report window is asked to close, with sound 37.
  void OnRightClick(const input_event& event);
  // The scene-6 context's target from what lies under the cursor: the panel base's pick (the
  // player's lord corps' bases and units; sound 39 for others unless the view selected them).
  void SelectPickedTarget();
  // Per frame: a right press stays only while the map is not dragged and the cursor stays
  // over a map cell of the screen or the panel.
  void TrackCursor();

  bool IsLeftPressed() const { return leftPressed_; }
  bool IsRightPressed() const { return rightPressed_; }
  CPoint GetPressedCell() const { return cell_; }

 private:
  CStrategyMapViewCmdCtrl& owner_;
  bool rightPressed_ = false;
  bool leftPressed_ = false;
  CPoint cell_{0, 0};
};
