// CMapRouteRenderer: the map's route renderer. The army units' routes are drawn as march
// trail bands (outline and colour layers, a start disc, legs and an arrowhead) on a trail
// layer of their own (a device object of the map's overlay set, which holds the renderer),
// rebuilt every frame between BeginFrame and EndFrame, so that the
// world's march trails on the overlay set's layer stay as their rebuild left them; stops
// are the object marker's pick markers. A leg already drawn from the same element to the
// same element in the frame, layer and style is skipped unless it is its route's last; the
// table that remembers them is fixed, so a frame allocates nothing.
#pragma once

#include <array>
#include <cstdint>

#include "game/map/overlay/march_trail_layer.h"
#include "game/map/route/route_line.h"
#include "game/map/route/route_overlay_host.h"

class CMapObjectMarker;

class CMapRouteRenderer final : public IRouteFrameRenderer {
 public:
  CMapRouteRenderer() = default;
  CMapRouteRenderer(const CMapRouteRenderer&) = delete;
  CMapRouteRenderer& operator=(const CMapRouteRenderer&) = delete;

  // The device, stage and shader of the trail layer, and the marker the stops go to (null:
  // no stop markers).
  void Attach(obgl::CDX9GraphicsDevice* device, const CStageRender* stage, obgl::CShader* shader,
              CMapObjectMarker* marker);
  // ---- per frame
  void BeginFrame() override;
  void EndFrame() override;
  void Clear() override;
  // The pick marker through the object marker: highlighted as candidate (A), hovered as the
  // current one (B), adding a stop as highlight (H); the size class is the zoom's.
  void DrawPickMarker(const CMapGraphElement& element, bool highlighted, bool hovered, bool addStop,
                      std::int32_t sizeClass) override;
  // The built routes over the stage frame.
  void Draw() { layer_.Draw(); }

  // ---- IRouteLineRenderer
  void BeginRoute() override;
  void EndRoute() override;
  void DrawSegment(const RouteSegment& segment) override;
  void DrawStopMarker(const CMapGraphElement* node, const CKyoten* base, std::int32_t style,
                      std::int32_t layer, float scale) override;
  void DrawArrow(const CMapGraphElement* last, const CMapGraphElement* before, std::int32_t index,
                 std::int32_t count, std::int32_t style, std::int32_t pass) override;

  CMarchTrailLayer& Layer() { return layer_; }
  const CMarchTrailLayer& Layer() const { return layer_; }
  // The stop markers handed to the marker this frame.
  std::int32_t StopMarkerCount() const { return stopMarkers_; }
  std::int32_t SkippedLegCount() const { return skippedLegs_; }

 private:
  // Legs drawn this frame, keyed by their ends and their layer and style; a slot of an
  // older frame counts as free.
  struct DrawnLeg {
    const CMapGraphElement* from = nullptr;
    const CMapGraphElement* to = nullptr;
    std::uint32_t frame = 0;
    std::int32_t key = 0;
  };
  static constexpr std::size_t kDrawnLegSlots = 4096;
  // True when the leg was drawn before in this frame; else it is remembered (while room).
  bool SeenLeg(const CMapGraphElement* from, const CMapGraphElement* to, std::int32_t key);

  CMarchTrailLayer layer_;
  CMapObjectMarker* marker_ = nullptr;
  std::array<DrawnLeg, kDrawnLegSlots> drawnLegs_{};
  std::uint32_t frame_ = 1;
  std::int32_t drawnLegCount_ = 0;
  // The stop bases marked in the current route: each gets one marker.
  std::array<const CKyoten*, kRouteLineStops> routeStops_{};
  std::int32_t routeStopCount_ = 0;
  std::int32_t stopMarkers_ = 0;
  std::int32_t skippedLegs_ = 0;
};
