// What the march-route overlay reads of the game view it is bound to and asks of the program
// around it: the camera's zoom, the scene, the top bar's command state, the hovered and
// selected objects and the map's unit selection, the view's active sub-panel, the scene's
// open command, the keys, the map pick under the pointer, sounds, the message box, the
// cursor and the command target. The program's answer is the game view's
// (route_overlay_view.h); tests script one.
#pragma once

#include <cstdint>
#include <span>

#include "game/map/route/route_line.h"
#include "game/world/entity_ref.h"
#include "lib/owinsys/types/geometry.h"

class CButai;
class CGameViewSubPanel;
class CMapGraphElement;

class IRouteOverlayHost {
 public:
  virtual std::int32_t ZoomLevel() = 0;
  virtual std::int32_t SceneType() = 0;
  // The HUD top bar's command state.
  virtual std::int32_t CommandState() = 0;
  virtual CEntityRef HoveredRef() = 0;
  // The hovered map-network element (null for none).
  virtual CMapGraphElement* HoveredElement() = 0;
  virtual CButai* SelectedUnit() = 0;
  // The units of the map's unit selection.
  virtual std::span<CButai* const> SelectionUnits() = 0;
  virtual CGameViewSubPanel* ActivePanel() = 0;
  virtual void SetActivePanel(CGameViewSubPanel* panel) = 0;
  // The open command of the scene's command context (69: none).
  virtual std::int32_t ActiveCommand() = 0;
  virtual bool IsShiftHeld() = 0;
  // The map object under the point that passes the pick's filter (a base with Shift, a base
  // or a unit without), empty when none.
  virtual CEntityRef PickAt(CPoint point, bool shift, const CButai* pickUnit) = 0;
  // The click effect over a picked network element.
  virtual void PlayPickEffect(const CMapGraphElement* element) = 0;
  virtual void PlaySound(std::int32_t sound) = 0;
  virtual void ShowMessage(std::int32_t message) = 0;
  virtual void ClearCommandTarget() = 0;
  virtual std::int32_t Cursor() = 0;
  virtual void SetCursor(std::int32_t cursor) = 0;
  // The map-object popup exists with its flag clear: a cancel sounds.
  virtual bool CancelSounds() = 0;
  // The game view's route-marker flag and the HUD refresh.
  virtual void SetRouteMarkerFlag() = 0;
  virtual void RequestHudRefresh() = 0;

 protected:
  ~IRouteOverlayHost() = default;
};

// What the overlay draws on (CMapRouteRenderer; tests record it): route lines inside a frame,
// and the pick markers over the road network's elements.
class IRouteFrameRenderer : public IRouteLineRenderer {
 public:
  virtual void BeginFrame() = 0;
  virtual void EndFrame() = 0;
  // Nothing is drawn until the next frame.
  virtual void Clear() = 0;
  // The pick marker over an element: plain or highlighted, hovered, while adding a stop, in
  // size class 0..2.
  virtual void DrawPickMarker(const CMapGraphElement& element, bool highlighted, bool hovered,
                              bool addStop, std::int32_t sizeClass) = 0;

 protected:
  ~IRouteFrameRenderer() = default;
};
