// CGameViewScreen: the base of the full-screen map views (toolkit type 206), in the least
// form the time-running and map-view screens need. A CScreenBase: it owns the map's camera
// and its mouse and key control, and the render body draws the stage behind it. Its camera
// set-up, info panels, dirty mark,
// picking and own update are the game view's (IGameViewSeams); here it keeps the active
// sub-panel, the map input listener that the mouse and key events of the view are handed
// to, and activates and deactivates it as it changes. The toolkit hands clicks to children
// only, so the map itself is a full-screen child below every panel, the view's surface,
// whose mouse events go to the screen.
#pragma once

#include <cstdint>
#include <memory>

#include "game/map/view/screen_base.h"
#include "game/ui/core/widget.h"

namespace game_view_type {
inline constexpr std::int32_t kGameView = 206;
inline constexpr std::int32_t kProgressPanelBase = 219;
inline constexpr std::int32_t kProgressScreen = 342;
inline constexpr std::int32_t kMapViewScreen = 348;
}  // namespace game_view_type

class COutlineRibbonBatch;

// What the HUD's map display state and the view's own flags tell the overlays. The HUD keeps
// none of it yet, so the view holds the values, with what a player starts with: the map in
// its plain mode, node markers on, nothing suppressed or restricted.
struct GameViewOverlayState {
  // The map display refresh's mode 0..5: every mode but 5 shows the march trails, mode 4
  // the base icons.
  std::int32_t displayMode = 0;
  // The map display's two node-marker switches and the view's suppress flag: the markers
  // over road-network nodes show while both are on and the flag is clear.
  bool nodeMarkersOn = true;
  bool nodeMarkersShown = true;
  bool suppressNodeMarkers = false;
  // The restricted view shows no trails and withholds the base icons.
  bool restrictedView = false;
};

// An active sub-panel of a game view: the map's input listener. The base answers every
// event with nothing.
class CMapInputListener {
 public:
  virtual ~CMapInputListener() = default;
  virtual void OnLButtonDown(const input_event&) {}
  virtual void OnLButtonUp(const input_event&) {}
  // Whether the view takes the press as handled.
  virtual bool OnRButtonDown(const input_event&) { return false; }
  virtual void OnRButtonUp(const input_event&) {}
  virtual void OnKeyUp(const input_event&) {}
  virtual void OnFrame() {}
  virtual void OnActivate() {}
  virtual void OnDeactivate() {}
  virtual bool AcceptsButtonUpAfterDrag() { return true; }
  // The map's shortcut keys every listener shares.
  virtual void OnMapShortcutKey(const input_event&) {}
};

class CGameViewScreen : public CScreenBase {
 public:
  // A full-screen widget of the configured screen size that takes input.
  CGameViewScreen();
  ~CGameViewScreen() override;

  int32_t GetTypeId() const override { return game_view_type::kGameView; }
  bool IsKindOf(int32_t id) const override;
  void Initialize() override;
  // The active sub-panel is dropped (deactivated), then the game view's finalisation.
  void Finalize() override;
  // The game view's own update, the active sub-panel's frame, the camera and the children.
  void Update() override;
  // The overlay pass over the stage frame while the stage and the overlay set exist.
  void DrawOverlays() override;
  // The box selection's frame (its rectangle), then the view's widgets.
  void Draw() override;
  // The camera's control first, the box selection (press and release), then the active
  // sub-panel.
  void OnLButtonDown(const input_event& event) override;
  void OnLButtonUp(const input_event& event) override;
  void OnRButtonDown(const input_event& event) override;
  void OnRButtonUp(const input_event& event) override;
  void OnKeyDown(const input_event& event) override;
  // Handed to the active sub-panel.
  void OnKeyUp(const input_event& event) override;

  // The game view's key handler (bit 30 of the key message: repeat).
  virtual void OnKey(const input_event& event, bool repeat);
  // The game view's default camera set-up.
  virtual void SetupCamera();

  // The old panel is deactivated, the new one activated (nothing when it is the same).
  void SetActivePanel(CMapInputListener* panel);
  CMapInputListener* GetActivePanel() const { return active_; }
  void MarkDirty();
  void SetInfoPanelsVisible(bool visible);
  // The screen or its map surface: the cursor is over the map, not over a panel.
  bool IsMapWidget(const widget* w) const { return w == this || w == Surface(); }
  // Screen and surface take the size of the display.
  void FitToScreen();

  GameViewOverlayState& OverlayState() { return overlayState_; }
  // The map display refresh: the overlays follow the view's camera, the march trails are
  // rebuilt from the world (cleared in the restricted view and in mode 5), the base icons
  // cleared outside mode 4. Every frame's update runs it.
  void RefreshMapDisplay();
  // The map-outline ribbon the far view draws; null while the stage has no device.
  COutlineRibbonBatch* Outlines() const { return outlines_.get(); }

 private:
  void ReleaseOutlines();

  CMapInputListener* active_ = nullptr;
  GameViewOverlayState overlayState_;
  std::unique_ptr<COutlineRibbonBatch> outlines_;
};
