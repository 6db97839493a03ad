// The game view's answers to the march-route overlay and the overlay's binding.
#include "game/map/route/route_overlay_view.h"

#include <memory>

#include "game/army/butai.h"
#include "game/command/order_frame.h"
#include "game/map/overlay/map_overlay_set.h"
#include "game/map/route/map_route_renderer.h"
#include "game/map/route/route_cache.h"
#include "game/map/route/route_overlay.h"
#include "game/map/view/map_box_select.h"
#include "game/map/view/map_object_effects.h"
#include "game/map/view/map_units.h"
#include "game/resource/get_msg.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/top_bar/top_bar.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_input.h"
#include "game/ui/dialogs/message_boxes.h"
#include "game/world/map/map_graph.h"
#include "game/world/sim_presentation.h"

namespace {

// Ties the march-route overlay to one game view at a time. A single static binding holds the view
// and the host object through which the overlay reads zoom, selection and commands and sends back
// sounds, messages and cursor changes. Binding hands the overlay that host and the route cache the
// view; update, draw and release calls from any other view do nothing. Map picks run through plain
// filter functions, so their inputs are put in shared static state just before the pick starts.
constexpr std::int32_t kRouteSoundMode = 3;
constexpr std::int32_t kRoutePickEffect = 67;

// What the view's map pick may take during a route pick (the filter is a plain function).
struct RoutePickFilterState {
  bool shift = false;
  bool pickUnitSet = false;
};
// One state for the whole program, since a plain function cannot carry a capture. A pick
// overwrites it, so it describes only the latest one.
RoutePickFilterState& RoutePickFilter() {
  static RoutePickFilterState state;
  return state;
}

// A map object while a pick unit is set: on the map, no tribe, and no unit while Shift is
// held (a stop is a base).
bool RoutePickUnitFilter(const CMapObject* object) {
  const RoutePickFilterState& state = RoutePickFilter();
  // Without a pick unit every object is refused, so such a pick comes back empty.
  if (!state.pickUnitSet || !IsActiveMapObject(object) || object->IsKokujin()) return false;
  // With Shift held a unit gives !(true && true), refused, while a base gives !(true && false),
  // accepted. Without Shift both pass.
  return !(state.shift && AsButai(object) != nullptr);
}
// Refuses every facility, so a route pick can only end on a map object.
bool RoutePickFacilityFilter(const CShisetsuObj*) { return false; }

// The overlay's binding to one view.
struct RouteOverlayBinding {
  // Not owned: the view has to be released here before it is destroyed.
  CGameViewScreen* view = nullptr;
  // The overlay keeps a raw pointer to this host, so it must outlive the overlay's use of it.
  std::unique_ptr<CGameViewRouteHost> host;
};
RouteOverlayBinding& RouteBinding() {
  static RouteOverlayBinding binding;
  return binding;
}

// The route renderer of the map's overlay set, which lives with the map stage; null without
// one.
CMapRouteRenderer* OverlaySetRoutes() {
  CMapOverlaySet* set = GetMapOverlaySet();
  return set != nullptr ? &set->Routes() : nullptr;
}

}  // namespace

std::int32_t CGameViewRouteHost::ZoomLevel() { return view_.GetActiveCamera().GetZoomLevel(); }

std::int32_t CGameViewRouteHost::SceneType() { return GetCurrentSceneType(); }

std::int32_t CGameViewRouteHost::CommandState() {
  const CTopBar* bar = GetMainHud().TopBar();
  // 0 is not among the states that show every cached route, so a missing top bar leaves only the
  // hovered or selected unit's route.
  return bar != nullptr ? bar->CommandState() : 0;
}

CEntityRef CGameViewRouteHost::HoveredRef() { return view_.Tracker().Hovered(); }

CMapGraphElement* CGameViewRouteHost::HoveredElement() {
  return view_.Tracker().Hovered().GetNetworkElement();
}

// The view's selection, else the unit the HUD shows as selected.
CButai* CGameViewRouteHost::SelectedUnit() {
  if (CButai* unit = view_.Tracker().Selected().GetButaiRaw(); unit != nullptr) return unit;
  return AsButai(GetMainHud().SelectedObject());
}

// The span points into the host's own buffer: the next call overwrites it, and units beyond the
// buffer's size are left out. Without a box selection it is empty.
std::span<CButai* const> CGameViewRouteHost::SelectionUnits() {
  const CMapBoxSelect* box = GetBoxSelect();
  if (box == nullptr) return {};
  std::size_t n = 0;
  for (const CMapBoxSelect::Candidate& chosen : box->Chosen()) {
    if (n >= selection_.size()) break;
    selection_[n++] = chosen.unit;
  }
  return {selection_.data(), n};
}

CGameViewSubPanel* CGameViewRouteHost::ActivePanel() { return view_.GetActivePanel(); }

void CGameViewRouteHost::SetActivePanel(CGameViewSubPanel* panel) { view_.SetActivePanel(panel); }

std::int32_t CGameViewRouteHost::ActiveCommand() { return GetActiveCommandInCurrentScene(); }

bool CGameViewRouteHost::IsShiftHeld() { return IsKeyDown(route_overlay::kShiftKey); }

CEntityRef CGameViewRouteHost::PickAt(CPoint, bool shift, const CButai* pickUnit) {
  // Must be set before the pick below, which calls the filter. The values follow the field order:
  // Shift first, then whether a unit is set.
  RoutePickFilter() = {shift, pickUnit != nullptr};
  CEntityRef picked;
  // A failed pick is emptied explicitly, so the caller gets an empty reference whatever the
  // attempt left in it.
  if (!view_.PickCommandTarget(&picked, RoutePickUnitFilter, RoutePickFacilityFilter))
    picked.Release();
  return picked;
}

void CGameViewRouteHost::PlayPickEffect(const CMapGraphElement* element) {
  CMapObjectEffects* effects = GetMapObjectEffects();
  if (effects == nullptr || element == nullptr) return;
  // Map points are scaled to fine positions, multiplying before dividing so that integer division
  // does not drop the part within a cell first.
  effects->PlayMapEffectAt(kRoutePickEffect,
                           {element->mapPoint.x * kFinePositionsPerCell / kUnitPointsPerCell,
                            element->mapPoint.y * kFinePositionsPerCell / kUnitPointsPerCell});
}

void CGameViewRouteHost::PlaySound(std::int32_t sound) {
  GetUiHost().PlaySe(sound, 0, kRouteSoundMode);
}

void CGameViewRouteHost::ShowMessage(std::int32_t message) { ShowMessageList(GetMsg(message)); }

void CGameViewRouteHost::ClearCommandTarget() { ClearCmdTargetInCurrentScene(); }

std::int32_t CGameViewRouteHost::Cursor() { return GetUiHost().GetCursorKind(); }

void CGameViewRouteHost::SetCursor(std::int32_t cursor) { GetUiHost().SetCursorKind(cursor); }

// The pick's markers stand in for the plain node markers this frame.
void CGameViewRouteHost::SetRouteMarkerFlag() { view_.SuppressNodeMarkers(); }

void CGameViewRouteHost::RequestHudRefresh() { GetSimPresentation().RefreshHud(); }

void BindRouteOverlay(CGameViewScreen& view) {
  RouteOverlayBinding& binding = RouteBinding();
  // Binding the same view again keeps the host and any running pick.
  if (binding.view == &view) return;
  // The former view is released first, while its host still exists, so that a running pick can
  // give its sub-panel back.
  if (binding.view != nullptr) ReleaseRouteOverlay(*binding.view);
  CRouteCache::Create();
  CRouteOverlay::Create();
  binding.view = &view;
  binding.host = std::make_unique<CGameViewRouteHost>(view);
  CRouteOverlay::Instance()->SetScreen(binding.host.get(), OverlaySetRoutes());
  if (CRouteCache* cache = CRouteCache::Instance()) cache->SetScreen(&view);
}

void ReleaseRouteOverlay(CGameViewScreen& view) {
  RouteOverlayBinding& binding = RouteBinding();
  if (binding.view != &view) return;
  // Comes before the host is destroyed, because ending a pick still goes through the host to
  // restore the view's sub-panel.
  if (CRouteOverlay* overlay = CRouteOverlay::Instance()) overlay->Release();
  if (CRouteCache* cache = CRouteCache::Instance()) cache->SetScreen(nullptr);
  binding.host.reset();
  binding.view = nullptr;
}

void UpdateRouteOverlay(CGameViewScreen& view) {
  if (RouteBinding().view != &view) return;
  if (CRouteOverlay* overlay = CRouteOverlay::Instance()) overlay->Update();
}

void DrawRouteOverlay(CGameViewScreen& view) {
  RouteOverlayBinding& binding = RouteBinding();
  CRouteOverlay* overlay = CRouteOverlay::Instance();
  CMapRouteRenderer* routes = OverlaySetRoutes();
  if (binding.view != &view || overlay == nullptr || routes == nullptr) return;
  // The set is the stage's: it may have been made again since the view was bound.
  overlay->SetRenderer(routes);
  // The overlay first passes this frame's routes and markers to the renderer, which then draws
  // them; the other order would show what it held before.
  overlay->Draw();
  routes->Draw();
}

// Null while no view is bound.
CGameViewScreen* RouteOverlayView() { return RouteBinding().view; }

const CMapRouteRenderer* RouteOverlayRenderer() { return OverlaySetRoutes(); }
