// The march-route overlay on the program's game view: the view's answers to the overlay
// (CGameViewRouteHost), and the route renderer of the map's overlay set that it draws on. The
// game view binds the overlay when it initialises, updates it after its own update, builds and
// draws the routes in its overlay pass, and releases it when it finalises.
#pragma once

#include <array>
#include <cstdint>

#include "game/map/route/route_overlay_host.h"

class CGameViewScreen;
class CMapRouteRenderer;

class CGameViewRouteHost final : public IRouteOverlayHost {
 public:
  explicit CGameViewRouteHost(CGameViewScreen& view) : view_(view) {}

  std::int32_t ZoomLevel() override;
  std::int32_t SceneType() override;
  std::int32_t CommandState() override;
  CEntityRef HoveredRef() override;
  CMapGraphElement* HoveredElement() override;
  CButai* SelectedUnit() override;
  std::span<CButai* const> SelectionUnits() override;
  CGameViewSubPanel* ActivePanel() override;
  void SetActivePanel(CGameViewSubPanel* panel) override;
  std::int32_t ActiveCommand() override;
  bool IsShiftHeld() override;
  CEntityRef PickAt(CPoint point, bool shift, const CButai* pickUnit) override;
  void PlayPickEffect(const CMapGraphElement* element) override;
  void PlaySound(std::int32_t sound) override;
  void ShowMessage(std::int32_t message) override;
  void ClearCommandTarget() override;
  std::int32_t Cursor() override;
  void SetCursor(std::int32_t cursor) override;
  bool CancelSounds() override { return true; }
  void SetRouteMarkerFlag() override;
  void RequestHudRefresh() override;

  CGameViewScreen& View() const { return view_; }

 private:
  CGameViewScreen& view_;
  std::array<CButai*, 64> selection_{};
};

// The overlay (made when missing, with its cache) serves the view through a host over it.
// Nothing when it serves that view already.
void BindRouteOverlay(CGameViewScreen& view);
// When the overlay serves the view: it is released and the host goes.
void ReleaseRouteOverlay(CGameViewScreen& view);
// The overlay's update when it serves the view.
void UpdateRouteOverlay(CGameViewScreen& view);
// Builds the frame's routes on the overlay set's route renderer and draws them over the stage
// frame, when it serves the view and the map has its overlay set.
void DrawRouteOverlay(CGameViewScreen& view);
// The view the overlay serves (null: none) and the renderer it draws on (null without the
// map's overlay set).
CGameViewScreen* RouteOverlayView();
const CMapRouteRenderer* RouteOverlayRenderer();
