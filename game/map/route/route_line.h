// DrawRouteLine: a march route (road-network elements in travel order with up to eight stop
// bases) turned into the calls of a route renderer, leg by leg: a repeated element ends a leg;
// the earlier legs are drawn with constant progress, the final one thinned by the overlay's
// detail step and shaded by the distance along it, with its stop markers and an arrowhead.
#pragma once

#include <cstdint>
#include <span>

class CEntityRef;
class CKyoten;
class CMapGraphElement;

// The longest run a route line keeps; further elements of a leg are dropped.
inline constexpr std::int32_t kRouteLineNodes = 1016;
inline constexpr std::int32_t kRouteLineStops = 8;
// A final leg no longer than this (world units) is not drawn.
inline constexpr float kRouteLineMinLength = 5.0f;

// One band segment of a route: its ends, the neighbours that shape its joints (null at an
// open end), its number and the count of its group, its style (0..3) and pass (1 the outline,
// drawn first, 0 the colour), the progress along the leg and the lengths at its two ends, and
// the stop base it touches (null for none).
struct RouteSegment {
  const CMapGraphElement* from = nullptr;
  const CMapGraphElement* to = nullptr;
  const CMapGraphElement* previous = nullptr;
  const CMapGraphElement* next = nullptr;
  std::int32_t index = 0;
  std::int32_t count = 0;
  std::int32_t style = 0;
  std::int32_t pass = 0;
  float progress = 1.0f;
  float lengthAtEnd = 1.0f;
  float lengthAtStart = -1.0f;
  const CKyoten* stop = nullptr;
};

// What a route line is drawn on (CMapRouteRenderer; the tests record it).
class IRouteLineRenderer {
 public:
  virtual void BeginRoute() = 0;
  virtual void EndRoute() = 0;
  virtual void DrawSegment(const RouteSegment& segment) = 0;
  // The start marker at a route's first element (node) or a stop marker at a base; layer 1
  // the outline, 0 the colour; scale 0..1 the stop's share of the leg's length.
  virtual void DrawStopMarker(const CMapGraphElement* node, const CKyoten* base, std::int32_t style,
                              std::int32_t layer, float scale) = 0;
  virtual void DrawArrow(const CMapGraphElement* last, const CMapGraphElement* before,
                         std::int32_t index, std::int32_t count, std::int32_t style,
                         std::int32_t pass) = 0;

 protected:
  ~IRouteLineRenderer() = default;
};

// The thinning's heading test: whether a segment's heading g = atan2(dy, dx) lies within a
// quarter turn of a fixed heading h, |h - g| < pi/4 with g in [-pi, pi] and no angle wrap
// (a segment across the +-pi seam from h does not count as near). It is answered without
// the arc tangent: the open sector between h - pi/4 and h + pi/4, less its part beyond the
// seam.
inline constexpr float kRouteQuarterTurn = 0.7853982f;
class CRouteHeadingSector {
 public:
  explicit CRouteHeadingSector(float heading);
  bool Holds(float dx, float dy) const;

 private:
  float heading_;
  float loX_, loY_, hiX_, hiY_;
  bool belowMinusPi_;
  bool abovePi_;
};

// The style of the three flags: 2 with B, else 1 with A, else 3 with C, else 0.
std::int32_t RouteLineStyle(bool flagA, bool flagB, bool flagC);

// Draws the route; a step below 1 counts as 1. Allocates nothing.
void DrawRouteLine(IRouteLineRenderer& renderer, std::span<const CMapGraphElement* const> nodes,
                   std::span<const CKyoten* const> stops, std::int32_t style, std::int32_t step);
// The same with the stops as references, each resolved to its base.
void DrawRouteLine(IRouteLineRenderer& renderer, std::span<const CMapGraphElement* const> nodes,
                   std::span<const CEntityRef> stops, std::int32_t style, std::int32_t step);

// The base a reference names: a base, or the base standing on a network element; null else.
CKyoten* RouteRefBase(const CEntityRef& ref);
