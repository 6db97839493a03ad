// CMarchTrailLayer: routes on the strategy map as flat coloured bands floating just above the
// terrain, one quad per leg between route points, a round disc where a route starts and an
// arrowhead where it ends. Every band is built twice: a wider white outline layer underneath
// and a coloured layer on top. The trails persist across frames: Begin empties and locks the
// six vertex streams, the builders append, End unlocks, and Draw draws every recorded trail
// each frame until the next rebuild or ClearTrails.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>

#include "game/core/map_point.h"
#include "game/map/geometry/device_event_registry.h"

namespace obgl {
class CDX9GraphicsDevice;
class CDX9IndexStream;
class CDX9VertexDeclaration;
class CDX9VertexStream;
class CShader;
}  // namespace obgl
class CMapCameraController;
class CMapNode;
class CStageRender;

// The trails a rebuild records; later ones are neither recorded nor drawn.
inline constexpr std::int32_t kMarchTrailCapacity = 300;
// A fade that leaves its end's colour as it is.
inline constexpr std::int32_t kNoTrailFade = -1;

// The outline layer lies underneath, the colour layer on top.
enum class TrailLayer : std::uint8_t { kOutline = 0, kColour = 1 };
// The three primitive lists of a layer, in draw order.
enum class TrailList : std::uint8_t { kDisc = 0, kLeg = 1, kHead = 2 };
inline constexpr std::int32_t kTrailLayers = 2;
inline constexpr std::int32_t kTrailLists = 3;

struct TrailListShape {
  std::int32_t capacity;  // items a layer holds
  std::int32_t vertices;  // per item
  std::int32_t indices;   // per item
};
// By TrailList: start discs are fans of a centre and 16 rim points.
inline constexpr std::array<TrailListShape, kTrailLists> kTrailListShapes = {{
    {300, 17, 48},
    {1024, 4, 6},
    {256, 3, 3},
}};
inline constexpr std::int32_t kTrailDiscRimPoints = 16;

// Position in world units and the colour word 0xAARRGGBB.
struct TrailVertex {
  float position[3];
  std::uint32_t colour;
};
static_assert(sizeof(TrailVertex) == 16);

// How one item of a route is drawn: its route kind (0 own, 1 hostile, 2 friendly, 3 the
// fourth colour row; from 4 on the rows again, darkened), which layer, whether faint (half
// alpha), and the blend from the kind's start to its end colour.
struct TrailStyle {
  std::int32_t kind = 0;
  TrailLayer layer = TrailLayer::kColour;
  bool faint = false;
  float t = 1.0f;
};

// A leg's fades: a value below 3 (other than kNoTrailFade) scales its end's colour by f / 3.
struct TrailFades {
  std::int32_t start = kNoTrailFade;
  std::int32_t end = kNoTrailFade;
};

// The band width factor at the game view's camera distance d: d / 150 from 150 on, below
// it 2d / 150 within 0.32..1; 1 without a game view.
float TrailWidthScale(const CMapCameraController* camera);
// The layer colour of a style (alpha 0xFF): white for the outline; for the colour layer the
// kind's row blended by t (at most 1), darkened by 0.7 when asked, through DecodeGamma22.
std::uint32_t TrailColour(const TrailStyle& style, bool darken);

class CMarchTrailLayer : public CDeviceResourceListener {
 public:
  CMarchTrailLayer();
  ~CMarchTrailLayer() override;
  CMarchTrailLayer(const CMarchTrailLayer&) = delete;
  CMarchTrailLayer& operator=(const CMarchTrailLayer&) = delete;

  // What the layer draws on: the device its streams live on, the stage whose cell
  // visibility, heights and game-view camera the builders read, and the shader Draw uses
  // (the overlays' plain colour shader, as the bands carry their colours in their vertices).
  // Set before the layer is registered; none may be null for the layer to build or draw.
  void Attach(obgl::CDX9GraphicsDevice* device, const CStageRender* stage, obgl::CShader* shader);
  void SetShader(obgl::CShader* shader) { shader_ = shader; }
  const CStageRender* Stage() const { return stage_; }

  // ---- building
  // Nests; the first level empties every list and trail and the de-duplication maps and
  // locks the six vertex streams (a stream that cannot be locked keeps a null write pointer,
  // and its builders answer 0).
  void Begin();
  // Unlocks the streams when the last level closes.
  void End();
  void BeginTrail();
  void EndTrail();
  // Nothing is drawn until trails are built again.
  void ClearTrails() { trailCount_ = 0; }

  // Each answers 0 when its list in the style's layer is full or cannot be written (not
  // locked, or the layer has no streams), else 1, also for an item skipped because its map
  // cells are not visible.
  std::int32_t AddLeg(const MapPoint& from, const MapPoint& to, const MapPoint* previous,
                      const MapPoint* next, const TrailStyle& style, TrailFades fades = {});
  std::int32_t AddStartDisc(const MapPoint& point, const TrailStyle& style);
  std::int32_t AddEndArrow(const MapPoint& end, const MapPoint& before, const TrailStyle& style);

  // The same through road-network nodes, at the nodes' points; 0 for a null node. A leg
  // drops its previous node when it starts at the stop node and its next node when it ends
  // there. A leg already drawn in this layer and kind from the same node to the same node is
  // skipped with 0, unless it is its route's last (legNumber + 1 == legCount).
  std::int32_t AddNodeLeg(const CMapNode* from, const CMapNode* to, const CMapNode* previous,
                          const CMapNode* next, std::int32_t legNumber, std::int32_t legCount,
                          const TrailStyle& style, TrailFades fades, const CMapNode* stop);
  std::int32_t AddNodeStartDisc(const CMapNode* node, const TrailStyle& style);
  std::int32_t AddNodeEndArrow(const CMapNode* end, const CMapNode* before,
                               const TrailStyle& style);

  // Closes every open Begin, then draws every recorded trail: per trail the outline layer's
  // discs, legs and heads, then the colour layer's; then the outlines once more into depth
  // only.
  void Draw();

  // ---- device objects: Init3DEnv makes the declaration and Delete3DEnv drops it;
  // Restore3DEnv makes the six vertex streams and the three index streams (filled once),
  // Invalidate3DEnv drops them. 0, or E_FAIL when something could not be made.
  gfx9::HRESULT CreateDeviceObjects() override;
  gfx9::HRESULT RestoreDeviceObjects() override;
  gfx9::HRESULT InvalidateDeviceObjects() override;
  gfx9::HRESULT DeleteDeviceObjects() override;

  // ---- what tests and the rebuild read
  std::int32_t TrailCount() const { return trailCount_; }
  std::int32_t NestLevel() const { return nesting_; }
  std::int32_t ItemCount(TrailLayer layer, TrailList list) const {
    return counts_[Index(layer)][Index(list)];
  }
  // The items of a recorded trail: [first, first + count) of the list.
  std::int32_t TrailFirst(std::int32_t trail, TrailLayer layer, TrailList list) const {
    return starts_[Index(layer)][trail][Index(list)];
  }
  std::int32_t TrailItems(std::int32_t trail, TrailLayer layer, TrailList list) const {
    return ends_[Index(layer)][trail][Index(list)] - TrailFirst(trail, layer, list);
  }
  float LastLegHeight() const { return lastLegHeight_; }
  obgl::CDX9VertexStream* VertexStream(TrailLayer layer, TrailList list) const {
    return vertexStreams_[Index(layer)][Index(list)];
  }
  obgl::CDX9IndexStream* IndexStream(TrailList list) const { return indexStreams_[Index(list)]; }
  obgl::CDX9VertexDeclaration* Declaration() const { return declaration_; }

 private:
  template <class E>
  static constexpr std::size_t Index(E e) {
    return static_cast<std::size_t>(e);
  }
  using ListCounts = std::array<std::int32_t, kTrailLists>;
  using LayerCounts = std::array<ListCounts, kTrailLayers>;

  // The write position of the next item of the list, or null when it cannot take one.
  TrailVertex* Reserve(TrailLayer layer, TrailList list);
  void Commit(TrailLayer layer, TrailList list) { ++counts_[Index(layer)][Index(list)]; }
  bool IsPointVisible(const MapPoint& point) const;
  void UnlockStreams();
  void ReleaseStreams();
  void DrawLayerRanges(std::int32_t trail, TrailLayer layer);

  obgl::CDX9GraphicsDevice* device_ = nullptr;
  const CStageRender* stage_ = nullptr;
  obgl::CShader* shader_ = nullptr;
  obgl::CDX9VertexDeclaration* declaration_ = nullptr;
  std::array<std::array<obgl::CDX9VertexStream*, kTrailLists>, kTrailLayers> vertexStreams_{};
  std::array<std::array<TrailVertex*, kTrailLists>, kTrailLayers> writes_{};
  std::array<obgl::CDX9IndexStream*, kTrailLists> indexStreams_{};
  LayerCounts counts_{};
  std::array<std::array<ListCounts, kMarchTrailCapacity>, kTrailLayers> starts_{};
  std::array<std::array<ListCounts, kMarchTrailCapacity>, kTrailLayers> ends_{};
  std::int32_t trailCount_ = 0;
  std::int32_t nesting_ = 0;
  float lastLegHeight_ = 0.0f;
  // Legs drawn from a node to a node: map 0 the outline layer, 1..4 the colour layer's kinds
  // 0..3.
  std::array<std::map<const CMapNode*, const CMapNode*>, 5> drawnLegs_;
};
