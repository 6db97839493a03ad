// Route line drawing: the legs of a route, its thinning and its progress values.
#include "game/map/route/route_line.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "game/core/param_table.h"
#include "game/map/view/map_units.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"

namespace {

constexpr float kRouteShortSegment = 1.0f;
constexpr float kRouteUnreached = std::numeric_limits<float>::max();
// The outline pass first, then the colour pass.
constexpr std::array<std::int32_t, 2> kRoutePasses = {1, 0};

struct RouteWorldPoint {
  float x, y;
};

// World units per map unit: each coordinate times 5 over "szSQUARE".
float RouteWorldScale() {
  // The parameter is held at 1 or more, so a zero or negative table value can neither divide by
  // zero nor flip the coordinates.
  return kMapCellSize / static_cast<float>(std::max(GetParam(ParamId::szSQUARE), 1));
}

RouteWorldPoint RouteWorldOf(const CMapGraphElement* node, float scale) {
  return {static_cast<float>(node->mapPoint.x) * scale,
          static_cast<float>(node->mapPoint.y) * scale};
}

bool RouteNodeIsStop(const CMapGraphElement* node, const CKyoten* stop) {
  return stop != nullptr && node != nullptr && node->GetKyoten() == stop;
}

// A run of elements with its length, in a fixed buffer.
struct RouteRun {
  std::array<const CMapGraphElement*, kRouteLineNodes> nodes;
  std::int32_t count = 0;
  void Restart(const CMapGraphElement* node) {
    nodes[0] = node;
    count = 1;
  }
  void Append(const CMapGraphElement* node) {
    if (count < kRouteLineNodes) nodes[static_cast<std::size_t>(count++)] = node;
  }
  // Indices out of range answer null, which gives the first segment no previous and the last one
  // no next without special cases in the loops.
  const CMapGraphElement* At(std::int32_t k) const {
    return k >= 0 && k < count ? nodes[static_cast<std::size_t>(k)] : nullptr;
  }
};

// Everything one call draws with.
struct RouteLineCall {
  IRouteLineRenderer& renderer;
  std::span<const CKyoten* const> stops;
  std::int32_t style;
  std::int32_t step;
  std::int32_t repeatTotal;
  std::int32_t legIndex = 0;
  bool startMarked = false;
};

void DrawFinishedLeg(RouteLineCall& call, const RouteRun& run, const CMapGraphElement* first) {
  IRouteLineRenderer& r = call.renderer;
  r.BeginRoute();
  // The start marker belongs to the whole route and not to a leg, so startMarked lets it through
  // for the first finished leg only.
  if (!call.startMarked) {
    call.startMarked = true;
    r.DrawStopMarker(first, nullptr, call.style, 1, 1.0f);
    r.DrawStopMarker(first, nullptr, call.style, 0, 1.0f);
  }
  for (std::int32_t pass : kRoutePasses) {
    // For a run A, B, C each pass sends A-B with previous null and next C, then B-C with previous
    // A and next null.
    for (std::int32_t k = 1; k < run.count; ++k) {
      RouteSegment s;
      s.from = run.At(k - 1);
      s.to = run.At(k);
      s.previous = run.At(k - 2);
      s.next = run.At(k + 1);
      s.index = call.legIndex;
      s.count = call.repeatTotal;
      s.style = call.style;
      s.pass = pass;
      r.DrawSegment(s);
    }
    if (run.count >= 3)
      r.DrawArrow(run.At(run.count - 1), run.At(run.count - 2), call.legIndex, call.repeatTotal,
                  call.style, pass);
  }
  r.EndRoute();
}

const CKyoten* RouteStopHit(std::span<const CKyoten* const> stops, const CMapGraphElement* a,
                            const CMapGraphElement* b) {
  for (const CKyoten* stop : stops)
    if (RouteNodeIsStop(a, stop) || RouteNodeIsStop(b, stop)) return stop;
  return nullptr;
}

// The first loop thins the run into kept and measures it; the second draws what was kept, once per
// pass. The caller guarantees at least two elements, as the near heading is taken from the last
// two.
void DrawFinalLeg(RouteLineCall& call, const RouteRun& run) {
  IRouteLineRenderer& r = call.renderer;
  r.BeginRoute();
  const float scale = RouteWorldScale();
  const RouteWorldPoint beforeEnd = RouteWorldOf(run.At(run.count - 2), scale);
  const RouteWorldPoint end = RouteWorldOf(run.At(run.count - 1), scale);
  const CRouteHeadingSector nearHeading(std::atan2(end.y - beforeEnd.y, end.x - beforeEnd.x));
  RouteRun kept;
  std::array<float, kRouteLineNodes> lengths{};
  std::array<float, kRouteLineStops> stopLengths;
  // A stop that the walk does not meet keeps this huge length; its share is later cut to 1, so its
  // marker is drawn at full scale.
  stopLengths.fill(kRouteUnreached);
  kept.Restart(run.At(0));
  float total = 0.0f;
  std::size_t cursor = 0;
  const std::size_t stopCount = std::min<std::size_t>(call.stops.size(), kRouteLineStops);
  for (std::int32_t i = 1; i < run.count; i += call.step) {
    const CMapGraphElement* from = run.At(i - 1);
    const CMapGraphElement* to = run.At(i);
    // Empty stop slots are passed over so that the later stops can still be met.
    while (cursor < stopCount && call.stops[cursor] == nullptr) ++cursor;
    // Only the stop under the cursor is compared, so stops are met in list order; the segment that
    // reaches one is kept however short it is.
    bool stopSegment = false;
    if (cursor < stopCount && RouteNodeIsStop(to, call.stops[cursor])) {
      stopLengths[cursor++] = total;
      stopSegment = true;
    }
    const RouteWorldPoint a = RouteWorldOf(from, scale);
    const RouteWorldPoint b = RouteWorldOf(to, scale);
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    // No angle wrap: a short segment across the +-pi seam stays in the line.
    if (d < kRouteShortSegment && !stopSegment && nearHeading.Holds(dx, dy)) continue;
    // Thinned segments add nothing, so total is the length of the kept segments alone and the last
    // kept entry of lengths equals it.
    total += d;
    // Written before Append, because kept.count is still the slot that the element is about to
    // take; lengths[0] stays 0 for the start.
    if (kept.count < kRouteLineNodes) lengths[static_cast<std::size_t>(kept.count)] = total;
    kept.Append(to);
  }
  // The minimum also keeps the divisions by total below away from zero.
  if (total > kRouteLineMinLength) {
    for (std::int32_t pass : kRoutePasses) {
      for (std::int32_t k = 1; k < kept.count; ++k) {
        RouteSegment s;
        s.from = kept.At(k - 1);
        s.to = kept.At(k);
        s.previous = kept.At(k - 2);
        s.next = kept.At(k + 1);
        s.index = k;
        s.count = kept.count;
        s.style = call.style;
        s.pass = pass;
        s.lengthAtEnd = lengths[static_cast<std::size_t>(k)];
        s.lengthAtStart = lengths[static_cast<std::size_t>(k - 1)];
        // With kept lengths 0, 4 and 10 the two segments get the progress values 0.4 and 1.0.
        s.progress = s.lengthAtEnd / total;
        s.stop = RouteStopHit(call.stops.first(stopCount), s.from, s.to);
        r.DrawSegment(s);
      }
      for (std::size_t j = 0; j < stopCount; ++j) {
        const CKyoten* stop = call.stops[j];
        if (stop == nullptr) continue;
        const float scale = std::min(stopLengths[j] / total, 1.0f);
        r.DrawStopMarker(nullptr, stop, call.style, 1, scale);
        r.DrawStopMarker(nullptr, stop, call.style, 0, scale);
      }
      if (run.count >= 3 && kept.count >= 2)
        r.DrawArrow(kept.At(kept.count - 1), kept.At(kept.count - 2), call.legIndex,
                    call.repeatTotal, call.style, pass);
    }
  }
  r.EndRoute();
}

}  // namespace

CRouteHeadingSector::CRouteHeadingSector(float heading)
    : heading_(heading),
      loX_(std::cos(heading - kRouteQuarterTurn)),
      loY_(std::sin(heading - kRouteQuarterTurn)),
      hiX_(std::cos(heading + kRouteQuarterTurn)),
      hiY_(std::sin(heading + kRouteQuarterTurn)),
      belowMinusPi_(heading - kRouteQuarterTurn < -std::numbers::pi_v<float>),
      abovePi_(heading + kRouteQuarterTurn > std::numbers::pi_v<float>) {}

bool CRouteHeadingSector::Holds(float dx, float dy) const {
  // atan2(0, 0) is 0, so a segment without length counts as heading 0 and is near when the fixed
  // heading itself lies within a quarter turn of 0.
  if (dx == 0.0f && dy == 0.0f) return std::fabs(heading_) < kRouteQuarterTurn;
  // Both cross products have to be positive: the segment lies left of the low edge and right of
  // the high one, and a segment on an edge is outside. For heading 0 and the segment (1, 0) both
  // come to about 0.707.
  if (loX_ * dy - loY_ * dx <= 0.0f || dx * hiY_ - dy * hiX_ <= 0.0f) return false;
  // Headings across the seam have the other sign there.
  if (belowMinusPi_) return dy < 0.0f;
  // A segment straight along negative x has the heading +pi, so it belongs to this side of the
  // seam and not to the other.
  if (abovePi_) return dy > 0.0f || (dy == 0.0f && dx < 0.0f);
  return true;
}

std::int32_t RouteLineStyle(bool flagA, bool flagB, bool flagC) {
  if (flagB) return 2;
  if (flagA) return 1;
  return flagC ? 3 : 0;
}

void DrawRouteLine(IRouteLineRenderer& renderer, std::span<const CMapGraphElement* const> nodes,
                   std::span<const CKyoten* const> stops, std::int32_t style, std::int32_t step) {
  if (nodes.empty()) return;
  const auto count = static_cast<std::int32_t>(nodes.size());
  std::int32_t repeats = 0;
  for (std::int32_t i = 1; i < count; ++i) repeats += nodes[i] == nodes[i - 1] ? 1 : 0;
  // The nodes A, B, B, C give 4 elements plus 1 repeat, a total of 5.
  RouteLineCall call{renderer, stops, style, std::max(step, 1), count + repeats};
  RouteRun run;
  run.Restart(nodes[0]);
  bool breakPending = false;
  for (std::int32_t i = 1; i < count; ++i) {
    if (nodes[i] == nodes[i - 1]) {
      // The leg number goes up when the route moves on, not at the repeat, so three equal elements
      // in a row still count as one break. A, B, B, C draws A-B as leg 0 and B-C as the final leg
      // with number 1.
      breakPending = true;
      DrawFinishedLeg(call, run, nodes[0]);
      run.Restart(nodes[i]);
      continue;
    }
    if (breakPending) {
      ++call.legIndex;
      breakPending = false;
    }
    run.Append(nodes[i]);
  }
  // A route that ends in a repeat leaves a run of one element here; its last leg was already drawn
  // as a finished one.
  if (run.count >= 2) DrawFinalLeg(call, run);
}

void DrawRouteLine(IRouteLineRenderer& renderer, std::span<const CMapGraphElement* const> nodes,
                   std::span<const CEntityRef> stops, std::int32_t style, std::int32_t step) {
  std::array<const CKyoten*, kRouteLineStops> bases{};
  const std::size_t n = std::min<std::size_t>(stops.size(), kRouteLineStops);
  for (std::size_t i = 0; i < n; ++i) bases[i] = RouteRefBase(stops[i]);
  DrawRouteLine(renderer, nodes, std::span<const CKyoten* const>(bases.data(), n), style, step);
}

CKyoten* RouteRefBase(const CEntityRef& ref) {
  if (CKyoten* base = ref.GetKyotenRaw(); base != nullptr) return base;
  const CMapGraphElement* element = ref.GetNetworkElementRaw();
  return element != nullptr ? element->GetKyoten() : nullptr;
}
