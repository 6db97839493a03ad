// CMapObjectMarker: the flat textured marker that stands on the ground at a road-network node
// or at a place a command offers. One of the 28 frames of its texture is chosen from the
// node's class, the owner's relation to the player and three highlight flags; the marker
// grows with the camera distance and, from afar, rides on the highest ground under it. It
// draws nothing itself: each DrawAt adds one textured plane to the frame's figure list.
#pragma once

#include <cstdint>

#include "engine/math/matrix_builders.h"
#include "game/core/map_point.h"

namespace obgl {
class CDX9GraphicsDevice;
class CDX9TexContext;
}  // namespace obgl
class CMapCameraController;
class CMapFigureList;
class CMapGraphElement;
class CMapNode;
class CStageRender;
class CWorld;

inline constexpr std::uint32_t kMarkerTextureFile = 324;
inline constexpr std::int32_t kMarkerFrameCount = 28;
// The size with zoom scaling off, and before the first update.
inline constexpr float kMarkerDefaultSize = 3.0f;

// A page that shows some map nodes under another class than their own (the trade
// confirmation page while it is open).
class IMarkerClassOverride {
 public:
  virtual ~IMarkerClassOverride() = default;
  // True with the substitute class when the page lists the node.
  virtual bool FindNodeClass(const CMapNode& node, std::int32_t* nodeClass) const = 0;
};

// The three highlight flags of a marker; H wins over B, B over A.
struct MarkerFlags {
  bool selected = false;   // A
  bool current = false;    // B
  bool highlight = false;  // H
};

// The frame of the 28 for a node class (0..2; any other gives frame 0), the owner's relation
// to the player and the flags.
enum class MarkerRelation : std::uint8_t { kOwn, kHostile, kOther };
std::int32_t MarkerFrame(std::int32_t nodeClass, MarkerRelation relation, MarkerFlags flags);

// What the marker reads of the game view: its camera (distance and zoom level; none: size
// and height as at distance 0 without scaling) and the stage whose cells tell visibility and
// whose terrain gives heights (none: nothing is visible).
struct MapObjectMarkerView {
  const CMapCameraController* camera = nullptr;
  const CStageRender* stage = nullptr;
};

class CMapObjectMarker {
 public:
  // Markers go into the figure list; by default the map's one.
  explicit CMapObjectMarker(obgl::CDX9GraphicsDevice* device);
  CMapObjectMarker(obgl::CDX9GraphicsDevice* device, CMapFigureList& figures);
  ~CMapObjectMarker();
  CMapObjectMarker(const CMapObjectMarker&) = delete;
  CMapObjectMarker& operator=(const CMapObjectMarker&) = delete;

  void SetView(const MapObjectMarkerView& view) { view_ = view; }
  // The page whose nodes show a substitute class; null removes it.
  void SetOverride(const IMarkerClassOverride* page) { override_ = page; }
  const IMarkerClassOverride* Override() const { return override_; }

  // Adds a marker at the entry's map point for the node it stands on, with zoom scaling or
  // at size 3. Nothing is added when the marker's map cell is not visible; otherwise the
  // figure list's light becomes straight down at intensity 1. False when nothing was added.
  bool DrawAt(const CMapGraphElement& entry, MarkerFlags flags, bool zoomScaling);
  // Stores the camera distance; size 3 without zoom scaling, else interpolated by distance
  // on zoom levels 0..3 (not clamped) and left as it was on the far levels.
  void UpdateSize(bool zoomScaling);
  // The frame for the node under its class (or the override's, which also sets H), its
  // owner's relation to the player and the flags; 0 for no node or an invalid one.
  std::int32_t SelectCell(const CMapNode* node, MarkerFlags flags) const;
  // Texture 324 from the resource archives; false when it does not load.
  bool LoadTexture();

  float Size() const { return size_; }
  float CameraDistance() const { return distance_; }
  const Matrix44& Orientation() const { return orientation_; }
  obgl::CDX9TexContext* Texture() const { return texture_; }

 private:
  float GroundHeight(float x, float z) const;

  obgl::CDX9GraphicsDevice* device_;
  CMapFigureList& figures_;
  MapObjectMarkerView view_;
  float distance_ = 0.0f;
  float size_ = kMarkerDefaultSize;
  Matrix44 orientation_;
  const IMarkerClassOverride* override_ = nullptr;
  obgl::CDX9TexContext* texture_ = nullptr;
};

// The overlay pass's node markers: for each valid map node of the world whose graph vertex
// has a road link to a shown road (flags 0x10 and 0x02 clear), a marker with flag A, flag B
// when the vertex is the view's current target (null: none), zoom scaling on. Answers the
// number of markers added.
std::int32_t DrawNodeMarkers(CMapObjectMarker& marker, const CWorld& world,
                             const CMapGraphElement* target);
// The nodes the pass would mark, without marking them: the walk alone.
std::int32_t CountMarkableNodes(const CWorld& world);
