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

#include "game/map/view/screen_base.h"
#include "game/ui/core/widget.h"

namespace game_view_type {
inline constexpr std::int32_t kGameView = 206;
inline constexpr std::int32_t kProgressPanelBase = 219;
inline constexpr std::int32_t kProgressScreen = 342;
inline constexpr std::int32_t kMapViewScreen = 348;
}  // namespace game_view_type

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

  int32_t GetTypeId() const override { return game_view_type::kGameView; }
  bool IsKindOf(int32_t id) const override;
  void Initialize() override;
  // The active sub-panel is dropped (deactivated), then the game view's finalisation.
  void Finalize() override;
  // The game view's own update, the active sub-panel's frame, the camera and the children.
  void Update() override;
  // The camera's control first, then the active sub-panel.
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

 private:
  CMapInputListener* active_ = nullptr;
};
