// The map's route renderer over its trail layer and the object marker.
#include "game/map/route/map_route_renderer.h"

#include <algorithm>
#include <functional>

#include "game/map/overlay/map_object_marker.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"

namespace {

// Pass 1 is the outline and any other pass the colour.
TrailStyle RouteTrailStyle(std::int32_t style, std::int32_t pass, float progress) {
  TrailStyle out;
  out.kind = style;
  out.layer = pass == 1 ? TrailLayer::kOutline : TrailLayer::kColour;
  out.t = std::clamp(progress, 0.0f, 1.0f);
  return out;
}

}  // namespace

void CMapRouteRenderer::Attach(obgl::CDX9GraphicsDevice* device, const CStageRender* stage,
                               obgl::CShader* shader, CMapObjectMarker* marker) {
  // The marker may be null: legs, arrows and start discs go through the layer and do not need it.
  layer_.Attach(device, stage, shader);
  marker_ = marker;
}

void CMapRouteRenderer::BeginFrame() {
  layer_.Begin();
  // A new frame number empties the table of drawn legs without touching its slots, since SeenLeg
  // takes a slot of another frame as free. The count has to restart with it.
  ++frame_;
  drawnLegCount_ = 0;
  stopMarkers_ = 0;
  skippedLegs_ = 0;
}

void CMapRouteRenderer::EndFrame() { layer_.End(); }

void CMapRouteRenderer::Clear() { layer_.ClearTrails(); }

void CMapRouteRenderer::BeginRoute() {
  layer_.BeginTrail();
  // Stops are remembered per route, drawn legs per frame: two routes may each mark the same base,
  // but share their legs.
  routeStopCount_ = 0;
}

void CMapRouteRenderer::EndRoute() { layer_.EndTrail(); }

// An open-addressed table with linear probing. The target is left out of the hash because there is
// one entry per start element and key. After A to B and then A to C the entry holds C, so another
// A to B counts as new and is drawn again.
bool CMapRouteRenderer::SeenLeg(const CMapGraphElement* from, const CMapGraphElement* to,
                                std::int32_t key) {
  const std::size_t hash =
      (std::hash<const void*>{}(from)*31u + static_cast<std::size_t>(key)) * 0x9E3779B1u;
  for (std::size_t probe = 0; probe < kDrawnLegSlots; ++probe) {
    DrawnLeg& slot = drawnLegs_[(hash + probe) % kDrawnLegSlots];
    // Entries are not removed within a frame, so the first free slot proves that the leg is not in
    // the table. Once half the slots are taken, new legs go unrecorded and are drawn, at worst
    // twice.
    if (slot.frame != frame_) {
      // Half full at most, so that a probe stays short.
      if (drawnLegCount_ >= static_cast<std::int32_t>(kDrawnLegSlots / 2)) return false;
      slot = {from, to, frame_, key};
      ++drawnLegCount_;
      return false;
    }
    if (slot.from == from && slot.key == key) {
      if (slot.to == to) return true;
      // The newest leg from this element is the one remembered.
      slot.to = to;
      return false;
    }
  }
  return false;
}

void CMapRouteRenderer::DrawSegment(const RouteSegment& s) {
  if (s.from == nullptr || s.to == nullptr) return;
  // Keeps styles and passes apart, so that the outline of a leg does not suppress its colour:
  // style 3 gives 7 for pass 1 and 6 for pass 0.
  const std::int32_t key = s.style * 2 + (s.pass == 1 ? 1 : 0);
  // The last leg of a route is always drawn, and because the test stops early it is not recorded
  // either. With a count of 4 that is index 3.
  if (s.index + 1 != s.count && SeenLeg(s.from, s.to, key)) {
    ++skippedLegs_;
    return;
  }
  const CMapGraphElement* previous = s.previous;
  const CMapGraphElement* next = s.next;
  const CMapGraphElement* stopNode = nullptr;
  // If both ends belong to the stop's base, the far end wins. Without a match stopNode stays null
  // and equals neither end, as both were checked above, so the joints are kept.
  if (s.stop != nullptr) {
    if (s.from->GetKyoten() == s.stop) stopNode = s.from;
    if (s.to->GetKyoten() == s.stop) stopNode = s.to;
  }
  // A band breaks its joint at a stop, where the marker stands.
  if (stopNode == s.from) previous = nullptr;
  if (stopNode == s.to) next = nullptr;
  layer_.AddLeg(
      s.from->mapPoint, s.to->mapPoint, previous != nullptr ? &previous->mapPoint : nullptr,
      next != nullptr ? &next->mapPoint : nullptr, RouteTrailStyle(s.style, s.pass, s.progress));
}

void CMapRouteRenderer::DrawStopMarker(const CMapGraphElement* node, const CKyoten* base,
                                       std::int32_t style, std::int32_t layer, float scale) {
  // A given node gets a disc in whichever pass is asked for; the base is then ignored.
  if (node != nullptr) {
    layer_.AddStartDisc(node->mapPoint, RouteTrailStyle(style, layer, 1.0f));
    return;
  }
  // The object marker belongs to layer 0 alone, so a caller drawing several passes gets it once.
  if (base == nullptr || marker_ == nullptr || layer != 0) return;
  const auto end = routeStops_.begin() + routeStopCount_;
  if (std::find(routeStops_.begin(), end, base) != end) return;
  // Recorded before the element is looked up, so a base without one is not tried again on this
  // route. With the list full, the marker is still drawn.
  if (routeStopCount_ < kRouteLineStops)
    routeStops_[static_cast<std::size_t>(routeStopCount_++)] = base;
  CEntityRef ref;
  ref.SetKyoten(const_cast<CKyoten*>(base));
  const CMapGraphElement* element = ref.GetNetworkElement();
  if (element == nullptr) return;
  // A stop the route has passed shows as current, the ones ahead as selected.
  MarkerFlags flags;
  flags.selected = true;
  flags.current = scale < 1.0f;
  if (marker_->DrawAt(*element, flags, true)) ++stopMarkers_;
}

void CMapRouteRenderer::DrawArrow(const CMapGraphElement* last, const CMapGraphElement* before,
                                  std::int32_t, std::int32_t, std::int32_t style,
                                  std::int32_t pass) {
  // The arrow takes its direction from the element before the last, so both are needed.
  if (last == nullptr || before == nullptr) return;
  layer_.AddEndArrow(last->mapPoint, before->mapPoint, RouteTrailStyle(style, pass, 1.0f));
}

void CMapRouteRenderer::DrawPickMarker(const CMapGraphElement& element, bool highlighted,
                                       bool hovered, bool addStop, std::int32_t sizeClass) {
  if (marker_ == nullptr) return;
  MarkerFlags flags;
  flags.selected = highlighted;
  flags.current = hovered;
  flags.highlight = addStop;
  // Size class 0 keeps the marker at its plain size.
  marker_->DrawAt(element, flags, sizeClass != 0);
}
