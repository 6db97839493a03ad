// CSeaPlaneLayer: the sea around and between the map's two terrains as flat quads over 17
// rectangles (six framing the map, then the terrains' exclusion rectangles), once as a
// textured floor at height 0 for the renderer's offscreen pre-pass and once as the water
// surface at sea level, plus a small 8 x 8 water patch on the map that fades in and out when
// the game's events show or hide it.
#pragma once

#include <array>
#include <cstdint>

#include "engine/gfx/vertex_elements.h"
#include "game/map/geometry/device_event_registry.h"
#include "game/map/geometry/geometry_2d.h"

namespace obgl {
class CDX9IndexStream;
class CDX9VertexDeclaration;
class CDX9VertexStream;
}  // namespace obgl
class CTerrainHeightField;
struct StageFrameState;
struct StageLayerResources;

// Position, normal and tangent (halves), texture coordinates 0 and 1 (halves).
struct SeaFloorVertex {
  float position[3] = {};
  std::uint16_t normal[4] = {};
  std::uint16_t tangent[4] = {};
  std::uint16_t uv0[2] = {};
  std::uint16_t uv1[2] = {};
};
static_assert(sizeof(SeaFloorVertex) == 36);

// Position, normal (halves), colour 0xAARRGGBB: the sea surface and the patch.
struct SeaSurfaceVertex {
  float position[3] = {};
  std::uint16_t normal[4] = {};
  std::uint32_t colour = 0;
};
static_assert(sizeof(SeaSurfaceVertex) == 24);

inline constexpr std::array<obgl::S_VERTEX_ELEMENT, 5> kSeaFloorVertexElements = {{
    {0, 0, 2, 0, 0, 0},    // position, three floats
    {0, 12, 11, 0, 3, 0},  // normal, four halves
    {0, 20, 11, 0, 6, 0},  // tangent, four halves
    {0, 28, 10, 0, 5, 0},  // texture coordinate 0, two halves
    {0, 32, 10, 0, 5, 1},  // texture coordinate 1, two halves
}};
inline constexpr std::array<obgl::S_VERTEX_ELEMENT, 3> kSeaSurfaceVertexElements = {{
    {0, 0, 2, 0, 0, 0},    // position, three floats
    {0, 12, 11, 0, 3, 0},  // normal, four halves
    {0, 20, 13, 0, 10, 0}  // colour, four normalised bytes
}};

inline constexpr std::uint32_t kSeaRectCount = 17;
// Of them, the first six frame the map; the terrains' exclusion rectangles fill the rest
// (the main terrain's first), and any further ones are left out.
inline constexpr std::uint32_t kSeaFrameRects = 6;
inline constexpr std::uint32_t kSeaMeshVertices = 4 * kSeaRectCount;           // 68
inline constexpr std::uint32_t kSeaMeshIndices = 4 + 6 * (kSeaRectCount - 1);  // 100
inline constexpr std::uint32_t kSeaPatchSide = 8;
inline constexpr std::uint32_t kSeaPatchVertices = kSeaPatchSide * kSeaPatchSide;  // 64
inline constexpr std::uint32_t kSeaPatchIndices = 124;
// The patch's sample window in the main terrain's cells (the shipped map's sea inlet).
inline constexpr std::uint32_t kSeaPatchFirstColumn = 507;
inline constexpr std::uint32_t kSeaPatchFirstRow = 483;
// The sea level is the height of this water byte.
inline constexpr std::uint8_t kSeaLevelWaterByte = 23;
// The fade's step per update.
inline constexpr float kSeaPatchFadeStep = 0.01f;

// The sea rectangles on the map plane (x0, y0, x1, y1 with y the world z).
using SeaRectTable = std::array<Rect2, kSeaRectCount>;

class CSeaPlaneLayer final : public CDeviceResourceListener {
 public:
  CSeaPlaneLayer() = default;
  ~CSeaPlaneLayer() override { Release(); }
  CSeaPlaneLayer(const CSeaPlaneLayer&) = delete;
  CSeaPlaneLayer& operator=(const CSeaPlaneLayer&) = delete;

  // Fills the rectangles and the texture origin from the two terrains, builds both meshes,
  // makes the patch's streams with the patch hidden, and marks both meshes built. The
  // terrains and the resources must outlive the layer. 1.
  int Build(const CTerrainHeightField* main, const CTerrainHeightField* second,
            const StageLayerResources* resources);
  // Releases every stream and both declarations.
  void Release();

  // Set the fade target; immediately also sets the level and rebuilds the patch.
  void ShowPatch(bool immediate);
  void HidePatch(bool immediate);
  // One fade step of 0.01 towards the target; the patch is rebuilt when the level moved.
  void Update();
  // The floor, in the offscreen pre-pass (stage slot 1).
  void DrawFloor(StageFrameState& frame);
  // The sea surface and then the patch, in the main pass (stage slot 4).
  void Draw(StageFrameState& frame);

  // Device events (the renderer calls them itself): invalidating releases every stream and
  // both declarations; restoring builds the meshes again with the patch hidden at level 0.
  gfx9::HRESULT CreateDeviceObjects() override { return 0; }
  gfx9::HRESULT RestoreDeviceObjects() override;
  gfx9::HRESULT InvalidateDeviceObjects() override;
  gfx9::HRESULT DeleteDeviceObjects() override { return 0; }

  // ---- state
  const SeaRectTable& Rects() const { return rects_; }
  Vec2 TextureOrigin() const { return textureOrigin_; }
  float SeaLevel() const;
  // The floor's height: that of the main terrain's first vertex (0 without one).
  float FloorLevel() const;
  // The rectangle the six framing rectangles span: the floor under the whole map.
  Rect2 FrameBounds() const;
  float FadeLevel() const { return fadeLevel_; }
  bool FadeTarget() const { return fadeTarget_; }
  std::uint32_t FloorVertexCount() const { return floorVertexCount_; }
  std::uint32_t FloorIndexCount() const { return floorIndexCount_; }
  std::uint32_t SurfaceVertexCount() const { return surfaceVertexCount_; }
  std::uint32_t SurfaceIndexCount() const { return surfaceIndexCount_; }
  std::uint32_t PatchVertexCount() const { return patchVertexCount_; }
  std::uint32_t PatchIndexCount() const { return patchIndexCount_; }
  obgl::CDX9VertexStream* FloorVertices() const { return floorVertices_; }
  obgl::CDX9VertexStream* SurfaceVertices() const { return surfaceVertices_; }
  obgl::CDX9VertexStream* PatchVertices() const { return patchVertices_; }
  obgl::CDX9IndexStream* PatchIndices() const { return patchIndices_; }

 private:
  void FillRects();
  void BuildFloorMesh();
  void BuildSurfaceMesh();
  void CreatePatchStreams();
  void BuildPatch(float level);
  void ReleaseStreams();

  const CTerrainHeightField* main_ = nullptr;
  const CTerrainHeightField* second_ = nullptr;
  const StageLayerResources* resources_ = nullptr;
  SeaRectTable rects_{};
  obgl::CDX9VertexDeclaration* floorDeclaration_ = nullptr;
  obgl::CDX9VertexStream* floorVertices_ = nullptr;
  obgl::CDX9IndexStream* floorIndices_ = nullptr;
  std::uint32_t floorVertexCount_ = 0;
  std::uint32_t floorIndexCount_ = 0;
  obgl::CDX9VertexDeclaration* surfaceDeclaration_ = nullptr;
  obgl::CDX9VertexStream* surfaceVertices_ = nullptr;
  obgl::CDX9IndexStream* surfaceIndices_ = nullptr;
  std::uint32_t surfaceVertexCount_ = 0;
  std::uint32_t surfaceIndexCount_ = 0;
  obgl::CDX9VertexStream* patchVertices_ = nullptr;
  obgl::CDX9IndexStream* patchIndices_ = nullptr;
  std::uint32_t patchVertexCount_ = 0;
  std::uint32_t patchIndexCount_ = 0;
  float fadeLevel_ = 0.0f;
  bool fadeTarget_ = false;
  Vec2 textureOrigin_{};
  bool surfaceBuilt_ = false;
  bool floorBuilt_ = false;
};
