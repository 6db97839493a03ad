// The march-route overlay: its modes, the cache refresh, the frame's drawing and the pick
// handler's events.
#include "game/map/route/route_overlay.h"

#include <algorithm>

#include "game/army/butai.h"
#include "game/army/route_search.h"
#include "game/map/route/route_overlay_host.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_graph.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace ro = route_overlay;

namespace {

std::unique_ptr<CRouteOverlay>& RouteOverlaySingleton() {
  static std::unique_ptr<CRouteOverlay> overlay;
  return overlay;
}

bool RouteListHolds(const GameList<CButai*>& list, const CButai* unit) {
  return std::find(list.begin(), list.end(), unit) != list.end();
}

bool RouteIsPlayerMainCorpsUnit(const CButai* unit) {
  return IsActiveMapObject(unit) && unit->IsPlayerLordUnit();
}

// A unit's destination: the one it follows, or the one an order requested.
bool RouteUnitHasDestination(const CButai& unit) {
  return !unit.Destination().IsEmpty() || !unit.RequestedDestination().IsEmpty();
}

// The element the unit stands on.
CMapGraphElement* RouteUnitPlace(const CButai& unit) {
  return unit.GetCurrentNode() != nullptr ? unit.GetCurrentNode() : unit.GetCurrentElement();
}

// A reference's base; a unit's is the base where it stands.
CKyoten* RouteHoverBase(const CEntityRef& ref) {
  if (const CButai* unit = ref.GetUsableUnit(); unit != nullptr) {
    const CMapGraphElement* place = RouteUnitPlace(*unit);
    return place != nullptr ? place->GetKyoten() : nullptr;
  }
  return RouteRefBase(ref);
}

std::int32_t RouteMarkerSizeClass(std::int32_t zoom) {
  if (zoom == 0) return 1;
  return zoom == 3 ? 2 : 0;
}

}  // namespace

std::int32_t SearchPickRoute(const CButai& unit, const CKyoten* start,
                             std::span<const CEntityRef> waypoints, const CKyoten& end,
                             std::span<const CMapGraphElement*> nodes) {
  // The route starts at the given base, or at the unit itself when start is null; the unit's
  // avoidance flag counts in both cases.
  CEntityRef from;
  if (start != nullptr)
    from.SetKyoten(const_cast<CKyoten*>(start));
  else
    from.SetButai(const_cast<CButai*>(&unit));
  GameList<CEntityRef> targets;
  // A waypoint that resolves to no base is left out, so it does not bind the route and does not
  // fail the search.
  for (const CEntityRef& waypoint : waypoints) {
    CEntityRef stop;
    if (CKyoten* base = RouteRefBase(waypoint); base != nullptr) {
      stop.SetKyoten(base);
      targets.push_back(stop);
    }
  }
  CEntityRef goal;
  goal.SetKyoten(const_cast<CKyoten*>(&end));
  targets.push_back(goal);
  const bool avoidBases = unit.HasFlags(CButai::kFlagAvoidHostileKyoten);
  CRoute route;
  if (UnitRouteDays(route, from, targets, false, avoidBases, nullptr, true, true, -1) < 0)
    return -1;
  // A route without an id would copy as 0 elements, which RecomputeRoute would take for a success;
  // -1 keeps it a failure.
  if (route.GetId() < 0) return -1;
  return CopyRouteCells(route, nodes);
}

// ---- the pick handler

void CRoutePickHandler::Reset() {
  press_ = {-1, -1};
  ClearStops();
  pickRoute_.fill(nullptr);
  pickCount_ = 0;
  previews_.fill(nullptr);
  previewTotal_ = 0;
  previewCounts_.fill(0);
}

void CRoutePickHandler::ClearStops() {
  destination_.Release();
  for (CEntityRef& stop : stops_) stop.Release();
  stopCount_ = 0;
}

void CRoutePickHandler::SetStops(const CEntityRef& destination, std::span<const CEntityRef> stops) {
  stopCount_ = static_cast<std::int32_t>(std::min<std::size_t>(stops.size(), ro::kMaxStops));
  destination_ = destination;
  for (std::int32_t i = 0; i < stopCount_; ++i)
    stops_[static_cast<std::size_t>(i)] = stops[static_cast<std::size_t>(i)];
}

// The previews lie back to back in one buffer, so a preview begins at the sum of the counts before
// it: with counts 5 and 3, preview 1 begins at 5 and has 3 elements. The first zero count ends the
// list, and an index past it gives an empty span.
std::span<const CMapGraphElement* const> CRoutePickHandler::Preview(std::int32_t i) const {
  std::int32_t first = 0;
  for (std::int32_t k = 0; k < ro::kPreviewRoutes; ++k) {
    const std::int32_t count = previewCounts_[static_cast<std::size_t>(k)];
    if (count == 0) break;
    if (k == i) return {previews_.data() + first, static_cast<std::size_t>(count)};
    first += count;
  }
  return {};
}

std::int32_t CRoutePickHandler::PreviewCount() const {
  std::int32_t n = 0;
  while (n < ro::kPreviewRoutes && previewCounts_[static_cast<std::size_t>(n)] != 0) ++n;
  return n;
}

// False means that the search itself failed. With no unit, no place for it, no end base or another
// mode there is nothing to search and the answer is true; in the picking mode the old route is
// cleared first in each case.
bool CRoutePickHandler::RecomputeRoute() {
  if (overlay_.Mode() != RouteOverlayMode::kPicking) return true;
  pickRoute_.fill(nullptr);
  pickCount_ = 0;
  const CButai* unit = overlay_.PickUnitRaw();
  if (unit == nullptr || RouteUnitPlace(*unit) == nullptr) return true;
  std::int32_t stops = stopCount_;
  const CKyoten* end = RouteRefBase(destination_);
  // Without a destination the last stop serves as the end and is taken off the waypoints: with
  // three stops, two remain as waypoints and the third is the end.
  if (end == nullptr && stops > 0) end = RouteRefBase(stops_[static_cast<std::size_t>(--stops)]);
  if (end == nullptr) return true;
  const std::int32_t n = SearchPickRoute(
      *unit, nullptr, std::span<const CEntityRef>(stops_.data(), static_cast<std::size_t>(stops)),
      *end, pickRoute_);
  if (n < 0) {
    pickRoute_.fill(nullptr);
    return false;
  }
  pickCount_ = n;
  return true;
}

void CRoutePickHandler::RebuildPreviews() {
  previews_.fill(nullptr);
  previewTotal_ = 0;
  previewCounts_.fill(0);
  IRouteOverlayHost* host = overlay_.Host();
  CButai* pickUnit = overlay_.PickUnitRaw();
  if (host == nullptr || pickUnit == nullptr || overlay_.Mode() != RouteOverlayMode::kPicking)
    return;
  const CEntityRef hovered = host->HoveredRef();
  // A unit cannot become a stop, so no preview leads to one while a stop is being added;
  // OnLButtonUp turns the same case away.
  if (overlay_.IsAddingStop() && hovered.GetUsableUnit() != nullptr) return;
  const CKyoten* end = RouteHoverBase(hovered);
  if (end == nullptr) return;
  // With stops set, the previews continue from the last one's base; without such a base each
  // starts at its own unit.
  const CKyoten* start =
      stopCount_ > 0 ? RouteRefBase(stops_[static_cast<std::size_t>(stopCount_ - 1)]) : nullptr;
  std::int32_t routes = 0;
  // Each search writes behind the routes already stored and gets what is left of the shared
  // buffer. A search without a result takes no count slot, because Preview and PreviewCount stop
  // at the first zero.
  const auto add = [&](CButai& unit) {
    if (routes >= ro::kPreviewRoutes || previewTotal_ >= ro::kPickNodes) return;
    const std::span<const CMapGraphElement*> room(
        previews_.data() + previewTotal_, static_cast<std::size_t>(ro::kPickNodes - previewTotal_));
    const std::int32_t n = SearchPickRoute(unit, start, {}, *end, room);
    if (n <= 0) return;
    previewCounts_[static_cast<std::size_t>(routes++)] = n;
    previewTotal_ += n;
  };
  // The picked unit goes first, so that the limits on routes and elements cut off the other
  // selected units before it.
  add(*pickUnit);
  for (CButai* unit : host->SelectionUnits())
    if (unit != nullptr && unit != pickUnit) add(*unit);
}

// Both buttons store their press here, and OnRButtonUp measures from it to tell a click from a
// drag.
void CRoutePickHandler::OnLButtonDown(const input_event& event) {
  if (enabled_ && overlay_.Mode() == RouteOverlayMode::kPicking) press_ = {event.x, event.y};
}

void CRoutePickHandler::OnRButtonDown(const input_event& event) { OnLButtonDown(event); }

void CRoutePickHandler::OnMouseMove(const input_event&) {
  IRouteOverlayHost* host = overlay_.Host();
  if (!enabled_ || host == nullptr || overlay_.Mode() != RouteOverlayMode::kPicking) return;
  // The flag is set before the previews are rebuilt, because RebuildPreviews reads it to decide
  // about a hovered unit.
  overlay_.SetAddingStop(host->IsShiftHeld());
  RebuildPreviews();
  const CEntityRef hovered = host->HoveredRef();
  const bool acceptable = hovered.GetMapObject() != nullptr ||
                          (hovered.GetUsableUnit() != nullptr && !overlay_.IsAddingStop()) ||
                          RouteRefBase(hovered) != nullptr ||
                          hovered.GetNetworkElement() != nullptr;
  const std::int32_t cursor = host->Cursor();
  if (acceptable && cursor == ro::kPickCursor) host->SetCursor(ro::kArrowCursor);
  if (!acceptable && cursor == ro::kArrowCursor) host->SetCursor(ro::kPickCursor);
}

void CRoutePickHandler::Cancel() {
  IRouteOverlayHost* host = overlay_.Host();
  overlay_.EndPick();
  if (host == nullptr) return;
  host->ClearCommandTarget();
  if (host->CancelSounds()) host->PlaySound(ro::kCancelSound);
}

void CRoutePickHandler::OnRButtonUp(const input_event& event) {
  if (!enabled_ || overlay_.Mode() != RouteOverlayMode::kPicking) return;
  const CPoint press = std::exchange(press_, CPoint{-1, -1});
  const std::int64_t dx = event.x - press.x;
  const std::int64_t dy = event.y - press.y;
  // The distance is compared squared, in 64 bits, and a release close to the press cancels; a
  // longer right drag leaves the pick running.
  if (dx * dx + dy * dy < ro::kCancelDistanceSquared) Cancel();
}

void CRoutePickHandler::AddStop(const CEntityRef& ref) {
  IRouteOverlayHost& host = *overlay_.Host();
  const CKyoten* last =
      stopCount_ > 0 ? RouteRefBase(stops_[static_cast<std::size_t>(stopCount_ - 1)]) : nullptr;
  // A full list and a repeat of the last stop's base are passed over without a sound or message;
  // an earlier stop's base may come again.
  if (stopCount_ >= ro::kMaxStops || (last != nullptr && RouteRefBase(ref) == last)) return;
  // The stop is stored first, because RecomputeRoute reads the list; with no destination set it
  // becomes the end of the search.
  stops_[static_cast<std::size_t>(stopCount_++)] = ref;
  if (RecomputeRoute()) {
    host.PlaySound(ro::kStopSound);
    return;
  }
  // A failed search empties the whole pick, the earlier stops included, and the pick is then
  // confirmed without a destination.
  ClearStops();
  host.PlaySound(ro::kRefusedSound);
  host.ShowMessage(ro::kRouteSearchFailedMessage);
  overlay_.ConfirmPick();
}

void CRoutePickHandler::SetDestination(const CEntityRef& ref) {
  IRouteOverlayHost& host = *overlay_.Host();
  // Option 1 takes a base of the player lord's corps as destination and nothing else; another
  // choice leaves the pick running unchanged.
  if (overlay_.PickOption() == 1 && !CRouteOverlay::IsOwnBase(ref)) return;
  destination_ = ref;
  if (stopCount_ > 0) {
    const CKyoten* last = RouteRefBase(stops_[static_cast<std::size_t>(stopCount_ - 1)]);
    // When the last stop already is the destination's base it is dropped, or the search would get
    // the same base twice in a row at its end.
    if (last != nullptr && last == RouteRefBase(ref))
      stops_[static_cast<std::size_t>(--stopCount_)].Release();
  }
  // The search has to come before ConfirmPick: outside the picking mode RecomputeRoute returns at
  // once and the old route would stay.
  if (RecomputeRoute()) {
    host.PlaySound(ro::kConfirmSound);
    host.PlaySound(ro::kPickedSound);
  } else {
    ClearStops();
    host.PlaySound(ro::kRefusedSound);
    host.ShowMessage(ro::kRouteSearchFailedMessage);
  }
  overlay_.ConfirmPick();
}

void CRoutePickHandler::OnLButtonUp(const input_event& event) {
  IRouteOverlayHost* host = overlay_.Host();
  CButai* unit = overlay_.PickUnitRaw();
  if (!enabled_ || host == nullptr || overlay_.Mode() != RouteOverlayMode::kPicking) return;
  const bool shift = host->IsShiftHeld();
  overlay_.SetAddingStop(shift);
  CEntityRef ref = host->PickAt({event.x, event.y}, shift, unit);
  CButai* pickedUnit = ref.GetButaiRaw();
  if (shift && pickedUnit != nullptr) return;
  // A click on the picked unit itself means the place where it stands; without a place the
  // reference stays empty and the hovered element is tried below.
  if (pickedUnit != nullptr && pickedUnit == unit) {
    ref.Release();
    if (CMapGraphElement* place = RouteUnitPlace(*unit); place != nullptr)
      ref.SetMapNetworkElement(place);
  }
  // Nothing was hit directly, so the hovered element is used, by its base when it has one. Without
  // an element a plain click cancels the pick, while one with shift is ignored.
  if (ref.IsEmpty()) {
    CMapGraphElement* element = host->HoveredElement();
    if (element == nullptr) {
      if (!shift) Cancel();
      return;
    }
    if (CKyoten* base = element->GetKyoten(); base != nullptr)
      ref.SetKyoten(base);
    else
      ref.SetMapNetworkElement(element);
    host->PlayPickEffect(element);
  }
  if (shift)
    AddStop(ref);
  else
    SetDestination(ref);
}

// ---- the overlay

std::int32_t CRouteOverlay::Create() {
  std::unique_ptr<CRouteOverlay>& overlay = RouteOverlaySingleton();
  if (overlay == nullptr) overlay = std::make_unique<CRouteOverlay>();
  return 1;
}

void CRouteOverlay::Destroy() {
  std::unique_ptr<CRouteOverlay>& overlay = RouteOverlaySingleton();
  // Release runs while the overlay is still whole, so that a running pick gives the view its
  // sub-panel back and the cache is emptied.
  if (overlay != nullptr && overlay->host_ != nullptr) overlay->Release();
  overlay.reset();
}

CRouteOverlay* CRouteOverlay::Instance() { return RouteOverlaySingleton().get(); }

CRouteOverlay::CRouteOverlay() : handler_(std::make_unique<CRoutePickHandler>(*this)) {}

void CRouteOverlay::SetScreen(IRouteOverlayHost* host, IRouteFrameRenderer* renderer) {
  host_ = host;
  renderer_ = renderer;
  mode_ = RouteOverlayMode::kIdle;
}

void CRouteOverlay::Release() {
  // The pick ends first, because EndPick needs the host and the mode that are cleared below.
  if (IsPickActive()) EndPick();
  if (CRouteCache* cache = CRouteCache::Instance()) cache->ZeroAll();
  cacheFilled_ = false;
  cached_.clear();
  stale_.clear();
  shown_.clear();
  mode_ = RouteOverlayMode::kDetached;
  host_ = nullptr;
  renderer_ = nullptr;
}

bool CRouteOverlay::IsPickActive() const {
  return mode_ == RouteOverlayMode::kPickRequested || mode_ == RouteOverlayMode::kPicking ||
         mode_ == RouteOverlayMode::kConfirmed;
}

void CRouteOverlay::BeginPick(CButai* unit, std::int32_t option) {
  if (host_ == nullptr) return;
  CGameViewSubPanel* active = host_->ActivePanel();
  // When a pick starts during another, the handler is already the active panel; saving it would
  // lose the panel that EndPick has to give back.
  if (active != handler_.get()) savedPanel_ = active;
  host_->SetActivePanel(handler_.get());
  handler_->SetEnabled(true);
  handler_->Reset();
  pickUnit_ = unit;
  option_ = option;
  addStop_ = false;
  framesSinceConfirm_ = 0;
  // The request becomes a running pick at the next Update; until then the handler's tests for the
  // picking mode fail and GetPickUnit answers null.
  mode_ = RouteOverlayMode::kPickRequested;
}

void CRouteOverlay::EndPick() {
  // The marks are released ahead of the return below, so that they go even when the overlay is
  // detached.
  ReleaseHelpRequestMarks();
  if (mode_ == RouteOverlayMode::kDetached || host_ == nullptr) return;
  // The view gets its sub-panel back once: a second end (the move order ends the pick it
  // read) must not put the view's default in place of the command's own sub-panel.
  const bool handlerShown = IsPickActive() || host_->ActivePanel() == handler_.get();
  pickUnit_ = nullptr;
  mode_ = RouteOverlayMode::kIdle;
  handler_->SetEnabled(false);
  const std::int32_t command = host_->ActiveCommand();
  // Without a command context the handler gives the view back too, so that the map never
  // keeps a disabled handler.
  if (handlerShown && (command == ro::kMapViewCommand || command == ro::kWarCouncilCommand ||
                       host_->ActivePanel() == handler_.get()))
    host_->SetActivePanel(savedPanel_);
  savedPanel_ = nullptr;
  host_->SetCursor(ro::kPickCursor);
}

void CRouteOverlay::ReleaseHelpRequestMarks() {
  // The list is cleared only when DrawPick has set the marks, and once per pick, so that bases
  // listed by something else stay.
  if (!marksHelpRequests_) return;
  marksHelpRequests_ = false;
  GetMapMarkerState().provinceBases.clear();
}

CButai* CRouteOverlay::GetPickUnit() const {
  return mode_ == RouteOverlayMode::kPicking || mode_ == RouteOverlayMode::kConfirmed ? pickUnit_
                                                                                      : nullptr;
}

void CRouteOverlay::GetPickStops(CEntityRef& destination, std::span<CEntityRef> stops,
                                 std::int32_t& count) const {
  // The outputs are emptied first, so slots past count hold no references from an earlier call.
  // When the caller's span is shorter than the list of picked stops, the first ones are given.
  destination.Release();
  for (CEntityRef& stop : stops) stop.Release();
  count = 0;
  if (handler_ == nullptr) return;
  destination = handler_->Destination();
  const std::span<const CEntityRef> picked = handler_->Stops();
  count = static_cast<std::int32_t>(std::min(picked.size(), stops.size()));
  for (std::int32_t i = 0; i < count; ++i)
    stops[static_cast<std::size_t>(i)] = picked[static_cast<std::size_t>(i)];
}

void CRouteOverlay::SetPickStops(const CEntityRef& destination, std::span<const CEntityRef> stops) {
  handler_->SetStops(destination, stops);
}

void CRouteOverlay::ConfirmPick() {
  mode_ = RouteOverlayMode::kConfirmed;
  framesSinceConfirm_ = 0;
}

void CRouteOverlay::ShowUnitRoute(CButai* unit) {
  // A unit is listed once, as each listed unit is drawn. Draw empties the list at the end of a
  // drawn frame, so a route that is to stay visible has to be asked for again.
  if (IsActiveMapObject(unit) && !RouteListHolds(shown_, unit)) shown_.push_back(unit);
}

void CRouteOverlay::InvalidateUnitRoute(CButai* unit) {
  // The unit is only noted here; RefreshCache fills its cache entry again while all routes are
  // shown.
  if (IsActiveMapObject(unit) && !RouteListHolds(stale_, unit)) stale_.push_back(unit);
}

bool CRouteOverlay::PassesPickCheck(const CButai* unit) {
  return IsActiveMapObject(unit) && unit->IsPlayerClan() && !unit->HasFlags(CButai::kFlagTribeUnit);
}

bool CRouteOverlay::IsOwnBase(const CEntityRef& place) {
  const CKyoten* base = RouteRefBase(place);
  if (base == nullptr || !IsActiveMapObject(base)) return false;
  const CGundan* corps = base->GetGundan();
  return corps != nullptr && corps->IsPlayerLordCorps();
}

void CRouteOverlay::Update() {
  switch (mode_) {
    case RouteOverlayMode::kPickRequested:
      mode_ = RouteOverlayMode::kPicking;
      break;
    case RouteOverlayMode::kPicking:
      // The pick also ends when its unit leaves the map or no longer passes the check, or when
      // another sub-panel took the handler's place.
      if (!PassesPickCheck(pickUnit_) || host_ == nullptr || host_->ActivePanel() != handler_.get())
        EndPick();
      break;
    case RouteOverlayMode::kConfirmed:
      // The counter goes up before the test: with a limit of 2, the third Update after the
      // confirmation would end the pick. Until then GetPickUnit still gives the unit.
      if (++framesSinceConfirm_ > ro::kConfirmFrames) EndPick();
      break;
    default:
      break;
  }
}

bool CRouteOverlay::IsZoomNearEnough() const {
  return host_ != nullptr && host_->ZoomLevel() <= ro::kFarthestDrawnZoom;
}

bool CRouteOverlay::ShowsAllRoutes() const {
  if (CRouteCache::Instance() == nullptr || host_ == nullptr) return false;
  if (host_->SceneType() == ro::kTimeRunningScene) return false;
  const std::int32_t state = host_->CommandState();
  return std::find(ro::kAllRoutesCommandStates.begin(), ro::kAllRoutesCommandStates.end(), state) !=
         ro::kAllRoutesCommandStates.end();
}

bool CRouteOverlay::IsHoverDriven() const {
  if (mode_ == RouteOverlayMode::kPicking) return true;
  if (host_->SelectedUnit() != nullptr) return true;
  return RouteIsPlayerMainCorpsUnit(host_->HoveredRef().GetUsableUnit());
}

void CRouteOverlay::CollectShownUnits() {
  const auto show = [&](CButai* unit) {
    if (RouteIsPlayerMainCorpsUnit(unit)) ShowUnitRoute(unit);
  };
  if (mode_ == RouteOverlayMode::kPicking) {
    // The picked unit is left out of the loop and added after it, so that its route, when not
    // listed yet, is drawn after the other selected units' routes.
    for (CButai* unit : host_->SelectionUnits())
      if (unit != pickUnit_) show(unit);
    show(pickUnit_);
    return;
  }
  CButai* selected = host_->SelectedUnit();
  show(selected != nullptr ? selected : host_->HoveredRef().GetUsableUnit());
}

void CRouteOverlay::RefreshCache(bool allRoutes) {
  CRouteCache* cache = CRouteCache::Instance();
  if (cache == nullptr) return;
  if (!allRoutes) {
    // Outside the all-routes display nothing stays cached, so turning it on again starts with a
    // full fill and the stale marks have no more use.
    cache->ZeroAll();
    cacheFilled_ = false;
    cached_.clear();
    stale_.clear();
    return;
  }
  CWorld* world = GetWorld();
  if (!cacheFilled_) {
    if (world == nullptr) return;
    for (CButai* unit : world->GetButaiList()) {
      if (unit == nullptr || !unit->IsPlayerLordUnit() || !RouteUnitHasDestination(*unit) ||
          RouteListHolds(cached_, unit))
        continue;
      // Set at the first unit that qualifies, even if its Fill fails; while no unit qualifies, the
      // whole unit list is walked again at each refresh.
      cacheFilled_ = true;
      if (cache->Fill(*unit)) cached_.push_back(unit);
    }
    return;
  }
  for (std::int32_t i = 0; i < kRouteCacheEntries; ++i) {
    const RouteCacheEntry& entry = cache->Entry(i);
    if (!entry.HasRoute()) continue;
    if (RouteIsPlayerMainCorpsUnit(entry.unit)) continue;
    // The unit leaves the list before ZeroEntry runs, because entry is a reference into the cache
    // and its unit is null afterwards.
    cached_.remove(entry.unit);
    cache->ZeroEntry(i);
  }
  for (auto it = stale_.begin(); it != stale_.end();) {
    CButai* unit = *it;
    if (!IsActiveMapObject(unit) || !RouteUnitHasDestination(*unit)) {
      ++it;
      continue;
    }
    // Taking the unit out first keeps it from being listed twice, and leaves it out when Fill
    // finds no entry for it.
    cached_.remove(unit);
    if (cache->Fill(*unit)) cached_.push_back(unit);
    it = stale_.erase(it);
  }
}

std::int32_t CRouteOverlay::CountDistinctNodes(bool allRoutes, bool pickActive) {
  // A new stamp makes the whole table count as empty, so nothing has to be cleared between frames.
  ++countStamp_;
  std::int32_t distinct = 0;
  const auto count = [&](std::span<const CMapGraphElement* const> nodes) {
    for (const CMapGraphElement* node : nodes) {
      // Past the last threshold the exact number no longer matters.
      if (distinct > ro::kDetailStep3Nodes) return;
      // The low three address bits say little because of alignment and are shifted out; the
      // multiplication spreads neighbouring addresses over the table.
      const std::size_t hash = (reinterpret_cast<std::uintptr_t>(node) >> 3) * 0x9E3779B1u;
      // Linear probing with wrap-around: a slot with another stamp is free and takes the node, a
      // slot with the same node ends the search without counting, and a slot with a different node
      // sends it on to the next.
      for (std::size_t probe = 0; probe < kCountSlots; ++probe) {
        CountedNode& slot = counted_[(hash + probe) % kCountSlots];
        if (slot.stamp != countStamp_) {
          slot = {node, countStamp_};
          ++distinct;
          break;
        }
        if (slot.node == node) break;
      }
    }
  };
  CRouteCache* cache = CRouteCache::Instance();
  if (allRoutes && cache != nullptr)
    for (const CButai* unit : cached_)
      if (const RouteCacheEntry* entry = cache->Find(unit); entry != nullptr) count(entry->Nodes());
  for (CButai* unit : shown_) {
    if (RouteListHolds(cached_, unit)) continue;
    const std::int32_t n = CopyUnitRoute(*unit, shownNodes_);
    count(
        std::span<const CMapGraphElement* const>(shownNodes_.data(), static_cast<std::size_t>(n)));
  }
  if (pickActive) {
    count(handler_->PickRoute());
    for (std::int32_t i = 0; i < handler_->PreviewCount(); ++i) count(handler_->Preview(i));
  }
  return distinct;
}

void CRouteOverlay::DrawShownUnit(CButai& unit) {
  if (mode_ == RouteOverlayMode::kConfirmed) return;
  const bool council = host_->ActiveCommand() == ro::kWarCouncilCommand && council_ != nullptr;
  std::int32_t n = council ? council_->PlannedRoute(unit, shownNodes_) : 0;
  // A planned route that is missing or fills the buffer to its end is not used; the unit's own is
  // copied instead and, when it has elements, handed to the council to keep.
  if (n <= 0 || n >= kRouteLineNodes) {
    n = CopyUnitRoute(unit, shownNodes_);
    if (council && n > 0)
      council_->KeepRoute(unit, std::span<const CMapGraphElement* const>(
                                    shownNodes_.data(), static_cast<std::size_t>(n)));
  }
  std::array<const CKyoten*, kRouteLineStops> stops{};
  const std::int32_t stopCount = CopyUnitStops(unit, stops);
  if (n > 1)
    DrawRouteLine(
        *renderer_,
        std::span<const CMapGraphElement* const>(shownNodes_.data(), static_cast<std::size_t>(n)),
        std::span<const CKyoten* const>(stops.data(), static_cast<std::size_t>(stopCount)), 0,
        detailStep_);
}

void CRouteOverlay::DrawPick() {
  host_->SetRouteMarkerFlag();
  const std::int32_t sizeClass = RouteMarkerSizeClass(host_->ZoomLevel());
  const CMapGraphElement* hovered = host_->HoveredElement();
  const CMapGraph& graph = CMapGraph::GetInstance();
  for (std::int32_t id = 0; id < graph.ElementCount(); ++id) {
    const CMapGraphElement* element = graph.GetElementById(id);
    if (element == nullptr || !element->IsVertex() || element->GetKyoten() == nullptr) continue;
    // With option 1 a base outside the player lord's corps gets a plain marker, neither candidate
    // nor hovered, which matches the refusal in SetDestination. While a stop is being added the
    // restriction is lifted, as AddStop does not ask for an own base.
    if (option_ == 1 && !addStop_) {
      CEntityRef ref;
      ref.SetMapNetworkElement(const_cast<CMapGraphElement*>(element));
      if (!IsOwnBase(ref)) {
        renderer_->DrawPickMarker(*element, false, false, false, sizeClass);
        continue;
      }
    }
    if (element == hovered)
      renderer_->DrawPickMarker(*element, true, true, false, sizeClass);
    else
      renderer_->DrawPickMarker(*element, true, false, addStop_, sizeClass);
  }
  // The bases the player's clan was asked to help at are flagged on the plates while the pick
  // runs (the list before stays when there are none).
  if (MarkHelpRequestBases()) marksHelpRequests_ = true;
  const std::span<const CMapGraphElement* const> route = handler_->PickRoute();
  if (route.size() > 1) DrawRouteLine(*renderer_, route, handler_->Stops(), 3, detailStep_);
}

void CRouteOverlay::Draw() {
  if (renderer_ == nullptr) return;
  if (host_ == nullptr || !IsZoomNearEnough()) {
    renderer_->Clear();
    return;
  }
  const bool pickActive = IsPickActive();
  const bool allRoutes = ShowsAllRoutes();
  // Done before the early return further down, so that a frame that draws no routes still empties
  // the cache.
  if (!allRoutes) RefreshCache(false);
  const bool hoverDriven = IsHoverDriven();
  if (hoverDriven && !allRoutes && mode_ != RouteOverlayMode::kConfirmed) CollectShownUnits();
  if (!pickActive && !allRoutes && !hoverDriven && shown_.empty()) {
    renderer_->Clear();
    return;
  }
  // Without the all-routes display the cache was emptied above.
  if (allRoutes) RefreshCache(true);
  const std::int32_t distinct = CountDistinctNodes(allRoutes, pickActive);
  // More distinct elements mean a coarser step, so that the final legs read fewer elements when
  // many routes are on the map.
  detailStep_ = distinct > ro::kDetailStep3Nodes ? 3 : distinct > ro::kDetailStep2Nodes ? 2 : 1;

  renderer_->BeginFrame();
  if (CRouteCache* cache = CRouteCache::Instance(); allRoutes && cache != nullptr) {
    for (const CButai* unit : cached_) {
      const RouteCacheEntry* entry = cache->Find(unit);
      if (!IsActiveMapObject(unit) || entry == nullptr || entry->nodeCount <= 1) continue;
      DrawRouteLine(*renderer_, entry->Nodes(), entry->Stops(), 0, detailStep_);
    }
  }
  for (CButai* unit : shown_) DrawShownUnit(*unit);
  // A confirmed pick is still drawn until Update ends it, while one that is merely requested draws
  // no markers yet.
  if (mode_ == RouteOverlayMode::kPicking || mode_ == RouteOverlayMode::kConfirmed) {
    DrawPick();
    for (std::int32_t i = 0; i < handler_->PreviewCount(); ++i) {
      const std::span<const CMapGraphElement* const> preview = handler_->Preview(i);
      if (preview.size() > 1)
        DrawRouteLine(*renderer_, preview, std::span<const CKyoten* const>{}, 3, detailStep_);
    }
  }
  renderer_->EndFrame();
  shown_.clear();
}
