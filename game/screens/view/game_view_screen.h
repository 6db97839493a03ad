// CGameViewScreen (toolkit type 206): the base of every full-screen view that shows the
// strategy map with the HUD over it (the time-running screen, the plain map view, the HUD
// screens of the command phase and the field battle). On top of CScreenBase (the camera, its
// mouse and key control, the stage frame) it keeps:
//
//  - the process-wide current game view (the newest one alive), the map-input lock that game
//    dialogs raise while they are open, the dialog HUD-hide flag and the cover flag;
//  - the information panel host and the map hover tracker (info/info_panel_host.h,
//    info/map_hover_tracker.h): the object under the mouse with its information pages, its
//    hover light and sound, and the object the player selected;
//  - the active sub-panel (CGameViewSubPanel) that every mouse and key event of the view is
//    handed to, with a do-nothing default; command panels install their own to pick targets;
//  - the view's tooltip, which the HUD's widgets share, and the two screen-edge markers;
//  - the frame's order of the parts over the map (game_view_companions.h).
//
// The frame, in the order the toolkit runs it:
//   Update      relayout request, map-focus controllers, reply windows, the sub-panel's
//               Refresh, then CScreenBase's (camera drag, children);
//   PostUpdate  CScreenBase's (camera, stage), the field-battle layer, the map display, the
//               hover decision (the host's panels show while the mouse is over the map), the
//               label overlay, popups and photo control, the edge markers, the host's and the
//               selection's per-frame update and the hover target;
//   the stage   RenderStage: the stage frame with DrawOverlays (node markers, trails, icons)
//               between its begin and end (the render body runs it for the root screen);
//   Draw        the on-map labels, reply windows, photo control, the map pointer tracker
//               (the box selection), the battle layer's 2D, the sub-panel's Draw, then the
//               children (the HUD); while a game dialog locks the map with the HUD-hide flag
//               set, none of it but the labels when the screen effects ask for them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/map/view/screen_base.h"
#include "game/screens/view/info/info_panel_host.h"
#include "game/screens/view/info/map_hover_tracker.h"
#include "game/ui/controls/transition_widget.h"
#include "game/ui/core/widget.h"

namespace game_view_type {
inline constexpr std::int32_t kGameView = 206;
inline constexpr std::int32_t kProgressPanelBase = 219;
inline constexpr std::int32_t kProgressScreen = 342;
inline constexpr std::int32_t kMapViewScreen = 348;
}  // namespace game_view_type

namespace game_view {
// The screen-edge markers, drawn while their alpha is not 0.
inline constexpr std::int32_t kLeftEdgeMarker = 31404;
inline constexpr std::int32_t kRightEdgeMarker = 31405;
// The tooltip's fades.
inline constexpr std::int32_t kTooltipFadeInMs = 200;
inline constexpr std::int32_t kTooltipFadeOutMs = 75;
// Shift+L and Shift+R of the camera key hook.
inline constexpr std::uint32_t kSlowerScrollKey = 'L';
inline constexpr std::uint32_t kFasterScrollKey = 'R';
// A frame below this many milliseconds is fast for the map-object effects.
inline constexpr std::int32_t kFastFrameMs = 50;
// Above this zoom level the command pick takes every unit under the mouse as near.
inline constexpr std::int32_t kNearPickZoomLevel = 3;
// The history screen's scene draws no map icons.
inline constexpr std::int32_t kHistoryReplayScene = 18;
// System option 51: the on-map labels stay while a dialog locks the map.
inline constexpr std::int32_t kLabelsUnderDialogOption = 51;
}  // namespace game_view

class COutlineRibbonBatch;
class CButai;
class CKyoten;
class CMapObject;
class CShisetsuObj;
class image_element;

// What the map display mode (CMapDisplayMode::Apply, each frame) and the view's own flags
// tell the overlays; until the first application the map in its plain style with the node
// markers on and nothing restricted.
struct GameViewOverlayState {
  // The overlay style number of the display mode at the zoom it was applied at.
  std::int32_t overlayStyle = 0;
  // The marker layer's two switches (on, and shown): the markers over road-network nodes
  // show while both are on and the frame does not suppress them.
  bool nodeMarkersOn = true;
  bool nodeMarkersShown = true;
  // The restricted view shows no trails and withholds the base icons.
  bool restrictedView = false;
};

// The active sub-panel of a game view: every mouse and key event of the view goes to it, its
// Refresh runs every frame and its Draw over the map. The base answers every event with
// nothing; IsModeless answers whether a button release that ends a drag still reaches it.
class CGameViewSubPanel {
 public:
  virtual ~CGameViewSubPanel() = default;
  virtual void OnMouseMove(const input_event&) {}
  virtual void OnMouseWheel(const input_event&) {}
  virtual void OnLButtonDown(const input_event&) {}
  virtual void OnLButtonUp(const input_event&) {}
  virtual void OnRButtonDown(const input_event&) {}
  virtual void OnRButtonUp(const input_event&) {}
  virtual void OnRButtonDblClk(const input_event&) {}
  virtual void OnMButtonDown(const input_event&) {}
  virtual void OnMButtonUp(const input_event&) {}
  virtual void OnLButtonRepeat() {}
  virtual void OnRButtonRepeat() {}
  virtual void OnMButtonRepeat() {}
  virtual void OnKeyDown(const input_event&) {}
  virtual void OnKeyUp(const input_event&) {}
  virtual void Refresh() {}
  virtual void Draw() {}
  virtual void OnScreenHook() {}
  virtual void OnActivate() {}
  virtual void OnDeactivate() {}
  virtual bool IsModeless() { return false; }
};

// The view's tooltip: a half-black box with one line of text, fitted to it, that fades in
// and out.
class CGameViewTooltip final : public transition_widget {
 public:
  explicit CGameViewTooltip(widget* parent);
  ~CGameViewTooltip() override;

  int32_t GetTypeId() const override { return -1; }
  void Finalize() override;
  void PostUpdate() override;
  void Draw() override;

  void SetText(const char* text);
  const std::string& GetText() const { return text_; }

 private:
  void Rebuild();

  std::string text_;
  std::vector<std::unique_ptr<class draw_element>> elements_;
};

class CGameViewScreen : public CScreenBase {
 public:
  CGameViewScreen();
  ~CGameViewScreen() override;

  int32_t GetTypeId() const override { return game_view_type::kGameView; }
  bool IsKindOf(int32_t id) const override;
  void Initialize() override;
  void Finalize() override;
  void Update() override;
  void PostUpdate() override;
  // The view's overlay pass over the stage frame: the node markers, march trails, icons and
  // outlines, while the stage and the overlay set exist.
  void DrawOverlays() override;
  // The edge markers after the children's pre-draw.
  void PreDraw() override;
  void Draw() override;

  void OnMouseMove(const input_event& event) override;
  void OnMouseWheel(const input_event& event) override;
  void OnLButtonDown(const input_event& event) override;
  void OnLButtonUp(const input_event& event) override;
  void OnRButtonDown(const input_event& event) override;
  void OnRButtonUp(const input_event& event) override;
  void OnMButtonDown(const input_event& event) override;
  void OnMButtonUp(const input_event& event) override;
  void OnRButtonDblClk(const input_event& event) override;
  void OnLButtonRepeat() override;
  void OnRButtonRepeat() override;
  void OnMButtonRepeat() override;
  void OnKeyDown(const input_event& event) override;
  void OnKeyUp(const input_event& event) override;
  // Key and edge scrolling only while the map input is not locked (or a panel or the
  // suspended-window overlay drives the map); a moved camera asks the host to pick again.
  void UpdateKeyCamera(double seconds) override;
  void OnScreenHook() override;

  // ---- the game view's own operations
  virtual void DrawActivePanel();
  // The HUD's relayout (the relayout request of MarkDirty asks for it).
  virtual void RelayoutHud();
  virtual void PreInitialize() {}
  // Deletes the sub-panels the view owns and makes the default active (no activation calls).
  virtual void ResetActivePanel();
  // While no field battle is active: the map mouse control follows the inverse, and the
  // view is marked dirty when the mode changes.
  virtual void SetMapOffMode(bool on);
  virtual void OnMapInputLocked() {}
  // With info panels enabled: the host's panels show and pick again.
  virtual void OnMapInputUnlocked();
  // Shift+L halves the scroll speed, Shift+R doubles it (at most 1); repeats are ignored.
  virtual void HandleCameraKeys(const input_event& event, bool repeat);
  // The key handler of the derived screens (bit 30 of the key message: repeat), which the
  // sub-panels call with the keys they hand on; it runs the camera keys, which a key-down
  // otherwise runs once itself.
  virtual void OnKey(const input_event& event, bool repeat);
  // Whether clicks on the map may select and command now. The command phase's screen
  // refuses while its phase sequence runs; every other view allows them.
  virtual bool IsMapInteractionAllowed() const { return true; }

  // ---- the active sub-panel
  // Null means the default; a change deactivates the old one and activates the new one.
  void SetActivePanel(CGameViewSubPanel* panel);
  CGameViewSubPanel* GetActivePanel() const { return active_; }
  bool IsDefaultPanelActive() const { return active_ == &defaultPanel_; }
  // A sub-panel the view deletes at ResetActivePanel.
  void AdoptPanel(std::unique_ptr<CGameViewSubPanel> panel);

  // ---- flags
  void MarkDirty();
  bool IsRelayoutRequested() const { return relayoutRequest_ != 0; }
  void SetCommandMark(bool on) { commandMark_ = on ? 1 : 0; }
  void SetPanelMapMode(bool on) { panelMapMode_ = on ? 1 : 0; }
  bool IsPanelMapMode() const { return panelMapMode_ != 0; }
  void SetOverlayMode(bool on) { overlayMode_ = on ? 1 : 0; }
  bool IsOverlayMode() const { return overlayMode_ != 0; }
  void SetMapViewOverride(bool on) { mapViewOverride_ = on ? 1 : 0; }
  // The HUD takes clicks under a dialog's lock while a panel, the overlay mode or the map
  // view override drives the map.
  bool AllowsHudClicks() const {
    return panelMapMode_ != 0 || overlayMode_ != 0 || mapViewOverride_ != 0;
  }
  // Cleared at the start of every Update.
  void SuppressNodeMarkers() { nodeMarkerSuppression_ = 1; }
  bool IsMapOffMode() const { return mapOffMode_ != 0; }
  // The host belongs to this view and shows (or hides: the hover target, the selection and
  // the HUD's selection are cleared); the flag is kept as info panels enabled.
  void SetInfoPanelsVisible(bool visible);
  bool AreInfoPanelsEnabled() const { return infoPanelsEnabled_ != 0; }
  // The map mouse control of the view (the movable panels switch it off while dragged).
  void SetMapMouseControl(bool on) { SetCameraInputEnabled(on); }
  bool IsMapMouseControl() const { return IsCameraInputEnabled(); }

  // ---- the map under the mouse
  CInfoPanelHost& Host() { return host_; }
  CMapHoverTracker& Tracker() { return tracker_; }
  CEntityRef GetMapTarget() const { return tracker_.GetPickedObject(); }
  // The tracker emptied and the HUD's selection with it (its tray closed).
  void ClearMapSelection();
  CKyoten* GetHoveredKyoten() const;
  CButai* GetHoveredButai() const;
  // The map object the HUD's hover help refers to: set from the host while its panels
  // show, cleared otherwise.
  CMapObject* GetHoverTarget() const { return hoverTarget_; }
  void ClearHoverTarget() { hoverTarget_ = nullptr; }
  // Whether the host's panels showed at the last hover decision.
  bool IsHoverShown() const { return hoverShown_; }
  // The command target under the mouse: units that pass the unit filter, the building under
  // it when it passes the facility filter, preferring the hover reference's object,
  // else the nearest to the camera's focus; false when nothing is chosen.
  using UnitFilter = bool (*)(const CMapObject* object);
  using FacilityFilter = bool (*)(const CShisetsuObj* facility);
  bool PickCommandTarget(CEntityRef* out, UnitFilter unitFilter, FacilityFilter facilityFilter);

  // ---- the tooltip
  void SetTooltipText(const char* text);
  CSize GetTooltipSize() const;
  void MoveTooltip(CPoint point);
  void ShowTooltip();
  void HideTooltip();
  CGameViewTooltip* GetTooltip() const { return tooltip_; }

  // ---- the edge markers
  void SetEdgeMarkerAlpha(std::uint8_t alpha) { edgeMarkerAlpha_ = alpha; }
  image_element* EdgeMarker(std::int32_t side) const { return edgeMarkers_[side].get(); }
  // The screen and its surface take the display's size; the markers go to the edges.
  void FitToScreen();

  // ---- the camera for the mini map
  bool IsCameraBusy();
  void CentreCameraOnScreenPoint(CPoint point);

  // The screen or its map surface: the cursor is over the map, not over a panel.
  bool IsMapWidget(const widget* w) const { return w == this || w == Surface(); }

  GameViewOverlayState& OverlayState() { return overlayState_; }
  // The map display: the overlays follow the view's camera, then the display mode record
  // applies its mode at the camera's zoom (selectors, style, markers, lines and trails).
  // Every frame's post-update runs it.
  void RefreshMapDisplay();
  // The map-outline ribbon the far view draws; null while the stage has no device.
  COutlineRibbonBatch* Outlines() const { return outlines_.get(); }

  // ---- process-wide state
  // The newest game view alive, or null.
  static CGameViewScreen* Current();
  static std::int32_t InstanceCount();
  // A byte, 1 at start: a dialog's lock hides the HUD and the map's markers.
  static void SetDialogHudHide(std::uint8_t on);
  static std::uint8_t GetDialogHudHide();
  // Set while a full-screen screen covers the map (the scenario selection, the editor).
  static void SetCoverFlag(bool on);
  static bool GetCoverFlag();
  // Set while the photo-posting progress panel is open.
  static void SetPhotoPanelFlag(bool on);

 protected:
  // The map input is locked and the HUD hidden for a dialog: no panel, overlay or override
  // drives the map.
  bool IsHiddenForDialog() const;

 private:
  void ReleaseOutlines();
  void PlaceEdgeMarkers();
  void DecideHover();
  void ApplyHoverTarget();
  // While the information panels are hidden: the map-network element under the mouse is the
  // tracker's hovered reference (the march-route pick's destination click reads it); looked
  // for again when the mouse or the view moved.
  void FollowNodeUnderMouse();

  std::int32_t relayoutRequest_ = 0;
  std::int32_t commandMark_ = 0;
  std::int32_t panelMapMode_ = 0;
  std::int32_t overlayMode_ = 0;
  std::int32_t mapViewOverride_ = 0;
  std::int32_t nodeMarkerSuppression_ = 0;
  CInfoPanelHost host_;
  CMapHoverTracker tracker_;
  std::int32_t infoPanelsEnabled_ = 1;
  std::unique_ptr<image_element> edgeMarkers_[2];
  std::uint8_t edgeMarkerAlpha_ = 0;
  std::vector<std::unique_ptr<CGameViewSubPanel>> subPanels_;
  CGameViewSubPanel defaultPanel_;
  CGameViewSubPanel* active_ = &defaultPanel_;
  CGameViewTooltip* tooltip_ = nullptr;
  std::uint8_t mapOffMode_ = 0;
  CMapObject* hoverTarget_ = nullptr;
  bool hoverShown_ = false;
  CPoint nodeHoverMouse_{-1, -1};
  // Set when the key handler ran during the key-down being handled.
  bool keyHandlerRan_ = false;
  GameViewOverlayState overlayState_;
  std::unique_ptr<COutlineRibbonBatch> outlines_;
};

// The map-input lock: the first lock calls the root game view's OnMapInputLocked, the last
// unlock its OnMapInputUnlocked. Game dialogs lock while they are open, nested frames for a
// timed pause.
void LockMapInput();
void UnlockMapInput();
std::int32_t GetMapInputLockCount();
// A game view exists and a game dialog locks its map with the HUD hidden: the HUD takes no
// hover and, unless the view drives the map itself (AllowsHudClicks), no clicks.
bool IsHudInputLocked();

// The root widget when it is a game view, else null.
CGameViewScreen* GetRootGameView();
// Marks the current view's camera dirty; the view or null.
CGameViewScreen* MarkCurrentScreenDirty();
// When the root is a game view: the host picks again and the view is marked dirty.
void RefreshMapInfo();
// The host picks again; a valid object that names no usable unit also marks the view dirty.
void RefreshMapInfoForObject(const CMapObject* object);
// A usable object becomes the HUD's selection, then the host picks again.
void SelectMapObjectAndRefresh(CMapObject* object);
