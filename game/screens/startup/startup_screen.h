// CStartupScreen (toolkit type 354, also CStartupRoot and CStartupMapScreen): the full-screen
// game view over the strategy map that stands behind the start menu and every new-game set-up
// panel. The start-up scene makes it its root when it first needs it and, step by step, shows
// and hides one panel and tests whether it still shows; the panels report where the player goes
// next through the scene's SetStep when their close ends. The screen routes the map's input to
// the panel that needs it (the clan selection's hovered and clicked castles) and darkens the
// map under the panels on request.
#pragma once

#include <cstdint>
#include <memory>

#include "game/screens/view/game_view_screen.h"

class CKyoten;
class CStartupBaseCtrl;
class CStartupMenuCtrl;
class CSeiryoku;
class shape_element;
struct NewGameSettingLimits;

namespace startup_screen {
inline constexpr int32_t kTypeId = 354;
inline constexpr int32_t kDecorationA = 31404;
inline constexpr int32_t kDecorationB = 31405;
// The camera zoom level the screen starts at, and the start-up steps' zoom factor.
inline constexpr int32_t kStartZoomLevel = 5;
inline constexpr float kStepZoomFactor = 0.8f;
inline constexpr float kDimStep = 0.02f;
inline constexpr uint32_t kRelayoutMs = 500;
// Option 43: a right click cancels the showing panel.
inline constexpr int32_t kRightClickCancelOption = 43;
inline constexpr uint32_t kBackspaceKey = 8;
}  // namespace startup_screen

// The panels a start-up screen holds, in the order a right click cancels them.
enum class StartupPanel : int32_t {
  kStartMenu,
  kScenarioSelect,
  kDaimyouSelect,
  kInfoPanelA,
  kInfoPanelB,
  kConfigCheck,
  kShuffle,
  kCreation,
  kLoadPanel,
};
inline constexpr int32_t kStartupPanelCount = 9;

// Makes a panel of the screen (its parent); the start-up screen asks each registered maker
// at Initialize. A slot without a maker stays empty: its show does nothing and its test
// answers false.
using StartupPanelMaker = CStartupBaseCtrl* (*)(widget* screen);

class CStartupScreen : public CGameViewScreen {
 public:
  CStartupScreen();
  ~CStartupScreen() override;

  int32_t GetTypeId() const override { return startup_screen::kTypeId; }
  bool IsKindOf(int32_t id) const override;
  void Initialize() override;
  void Finalize() override;
  void Update() override;
  void Draw() override;
  void OnLButtonUp(const input_event& event) override;
  void OnRButtonUp(const input_event& event) override;
  void OnKeyDown(const input_event& event) override;

  // ---- the panels (show: 1, hide: 0)
  // The start menu, with its items' entrance when asked; the map view's mode in both cases.
  void ShowStartMenu(bool show, bool withEntrance);
  // Any other panel: Open with its fade, or Deactivate; nothing for an empty slot.
  void ShowPanel(StartupPanel panel, bool show);
  // Initialized, neither finalized nor disabled (the clan selection also not in a fade).
  bool IsPanelShowing(StartupPanel panel) const;
  CStartupBaseCtrl* Panel(StartupPanel panel) const { return panels_[Index(panel)]; }
  CStartupMenuCtrl* StartMenu() const;
  bool IsStartMenuShowing() const { return IsPanelShowing(StartupPanel::kStartMenu); }
  // Cancels every showing panel (a right click with option 43, Backspace, the scene's cancel).
  void CancelShowingPanels();
  // A panel over the map (the clan choice, the shuffle, the new daimyou's creation) showed
  // since the start menu last did: the screen giving way to another root starts the game.
  bool IsGameStarting() const { return gameStarting_ != 0; }

  // ---- the map view
  void EnterMapViewMode();
  void LeaveMapViewMode();
  bool IsMapViewActive() const { return mapViewActive_ != 0; }
  void ResetMapViewZoom();
  void SetMapViewZoomFactor(float factor);
  float GetMapViewZoomFactor() const { return zoomFactor_; }

  // ---- dimming and the busy lock
  void SetDim(bool on);
  void ClearDim() { dimTarget_ = 0; }
  bool IsDimmed() const { return dimLevel_ > 0.0f; }
  float GetDimLevel() const { return dimLevel_; }
  // The overlay mode with the application's close lock (also named BeginBusy), and its end
  // (also named EndBusy).
  void EnterOverlayMode(int32_t mode);
  void ResetWindowLock();
  void BeginBusy(int32_t mode) { EnterOverlayMode(mode); }
  void EndBusy() { ResetWindowLock(); }
  bool IsOverlayMode() const { return overlayMode_ != 0; }
  // elapsed += the frame's milliseconds; true once the limit is passed.
  bool AddElapsed(uint32_t limitMs);
  void ClearElapsed() { elapsed_ = 0; }
  // Forwards to the first showing panel; 0 when none shows.
  int32_t ForwardViewEvent(int32_t a, int32_t b);

  // ---- the clan under the mouse (the clan selection's map pick)
  CSeiryoku* GetHoveredClan() const { return hoveredClan_; }
  // The clan of the base under the mouse, with sound 66 when it changes.
  void TrackHoveredClan();
  // The base under the mouse: the one the view's pick finds by its buildings, else the base
  // whose plate lies there; null over none.
  const CKyoten* GetBaseUnderPointer() const;

  // The panel makers (the scenario list, the clan selection, the confirmation ...).
  static void SetPanelMaker(StartupPanel panel, StartupPanelMaker maker);
  // The start-up screen alive, or null.
  static CStartupScreen* Current();

 private:
  static std::size_t Index(StartupPanel panel) { return std::size_t(panel); }
  void StepDim();
  bool IsCreationSitePick() const;
  // While the creation panel shows, a click on the map selects nothing: every frame the
  // view's map target and the HUD's selection are emptied.
  void ClearCreationSelection();

  std::array<CStartupBaseCtrl*, kStartupPanelCount> panels_{};
  int32_t gameStarting_ = 0;
  uint32_t elapsed_ = 0;
  uint32_t lastFrameMs_ = 0;
  uint8_t overlayMode_ = 0;
  uint8_t dimTarget_ = 0;
  float dimLevel_ = 0.0f;
  std::unique_ptr<shape_element> dimShape_;
  int32_t relayoutPending_ = 1;
  uint32_t relayoutStamp_ = 0;
  uint8_t mapViewActive_ = 0;
  float zoomFactor_ = 1.0f;
  CSeiryoku* hoveredClan_ = nullptr;
  // What the setup allows the game settings page while it shows.
  std::unique_ptr<NewGameSettingLimits> settingLimits_;
};

using CStartupRoot = CStartupScreen;
using CStartupMapScreen = CStartupScreen;

// The root widget when it is a start-up screen, else null.
CStartupScreen* GetRootStartupScreen();
