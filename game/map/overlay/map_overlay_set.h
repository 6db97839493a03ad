// CMapOverlaySet: the strategy map's overlays that live for the whole map view, in one object
// made when the map stage is loaded. It is the march trail layer itself, followed by the
// three free geometry batches (opaque, translucent, additive), the route arrows, the district
// highlight, the base icons, the object marker and the units' route renderer (the march-route
// overlay's, with a trail layer of its own). The set, the three geometry batches, the arrows,
// the icons and the route renderer's layer are device objects, registered with the stage's
// device-object list in that order and taken off in the reverse one; everything that draws a plain
// coloured overlay takes the same stage shader from StageOverlayShaders.
#pragma once

#include <cstdint>

#include "game/map/overlay/base_icon_batch.h"
#include "game/map/overlay/district_highlight.h"
#include "game/map/overlay/geometry_batch.h"
#include "game/map/overlay/map_object_marker.h"
#include "game/map/overlay/march_trail_layer.h"
#include "game/map/overlay/overlay_device.h"
#include "game/map/overlay/route_arrow_batch.h"
#include "game/map/route/map_route_renderer.h"
#include "game/map/view/map_projection.h"

class CDeviceObjectRegistry;
class CMapCameraController;
class CStageRoot;

// The sizes of the three geometry batches.
struct MapGeometryBatchSettings {
  std::uint32_t vertices;
  std::uint32_t indices;
  bool alphaBlending;
  bool additive;
};
inline constexpr MapGeometryBatchSettings kOpaqueGeometrySettings{2048, 6144, false, false};
inline constexpr MapGeometryBatchSettings kTranslucentGeometrySettings{4096, 8192, true, false};
inline constexpr MapGeometryBatchSettings kAdditiveGeometrySettings{1024, 2048, true, true};
inline constexpr std::size_t kOverlayDeviceObjects = 7;

class CMapOverlaySet final : public CMarchTrailLayer {
 public:
  // The members live on the device; the trails read the stage's cell visibility and heights.
  // The shaders come in through SetShaders.
  CMapOverlaySet(obgl::CDX9GraphicsDevice* device, const CStageRender* stage);
  ~CMapOverlaySet() override;

  // Every overlay draws with these; the trails take the plain colour shader.
  void SetShaders(const MapOverlayShaders& shaders);
  const MapOverlayShaders& Shaders() const { return shaders_; }
  // What the arrows, icons and the marker read of the game view this frame: its camera and
  // the stage camera's view in the device viewport.
  void FollowView(const CMapCameraController* camera, const MapScreenView& screen);

  // Sets the geometry batches up and registers the device objects in order: the set, the
  // opaque, translucent and additive batches, the arrows, the icons, the route layer. 0, also
  // at once when
  // already registered. The first failure stops the sequence: the objects registered so far
  // and the failing one are taken off again and the set stays unregistered, so the list never
  // outlives a pointer into the set.
  gfx9::HRESULT Register(CDeviceObjectRegistry& registry);
  // The reverse; the geometry batches give back their CPU arrays. Nothing when unregistered.
  void Unregister(CDeviceObjectRegistry& registry);
  bool IsRegistered() const { return registered_; }

  // Empties the three geometry batches; with clearUploaded nothing draws until the next
  // upload either.
  void ResetGeometry(bool clearUploaded);

  CMapGeometryBatch& OpaqueGeometry() { return opaque_; }
  CMapGeometryBatch& TranslucentGeometry() { return translucent_; }
  CMapGeometryBatch& AdditiveGeometry() { return additive_; }
  CRouteArrowBatch& Arrows() { return arrows_; }
  CDistrictHighlight& Highlight() { return highlight_; }
  CBaseIconBatch& Icons() { return icons_; }
  CMapObjectMarker& Marker() { return marker_; }
  CMapRouteRenderer& Routes() { return routes_; }

 private:
  MapOverlayShaders shaders_;
  MapScreenView screen_;
  CMapGeometryBatch opaque_;
  CMapGeometryBatch translucent_;
  CMapGeometryBatch additive_;
  CRouteArrowBatch arrows_;
  // The highlight and the marker load their textures on first use and are no device objects.
  CDistrictHighlight highlight_;
  CBaseIconBatch icons_;
  CMapObjectMarker marker_;
  // Its stops take the marker above.
  CMapRouteRenderer routes_;
  bool registered_ = false;
};

// The set of the map view: null until CreateMapOverlaySet and after DestroyMapOverlaySet.
CMapOverlaySet* GetMapOverlaySet();
// Makes the set over the stage root's device, renderer and shaders and registers it with the
// stage's device-object list (when the device exists); nothing without a root or when the
// set exists.
void CreateMapOverlaySet();
// Unregisters and frees the set; nothing when there is none.
void DestroyMapOverlaySet();
