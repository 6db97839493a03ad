// CSceneryImpostorBatch: the far town blocks of the map scenery shown as one flat textured
// quad each, lying on the terrain and turned with the block. The detail pass collects them
// as small items each frame and builds them into one dynamic vertex stream and one index
// stream; the renderer's layer pass draws all of them as one indexed triangle strip.
#pragma once

#include <array>
#include <cstdint>

#include "game/map/geometry/device_event_registry.h"
#include "game/map/geometry/geometry_2d.h"

namespace obgl {
class CDX9GraphicsDevice;
class CDX9IndexStream;
class CDX9TexContext;
class CDX9VertexDeclaration;
class CDX9VertexStream;
class CShader;
}  // namespace obgl
class CTerrainHeightField;
struct StageFrameState;

inline constexpr std::uint32_t kImpostorCapacity = 8192;
inline constexpr std::uint32_t kImpostorQuadVertices = 4;
// Six indices a quad once consecutive quads are joined by two degenerate ones, less the
// join the first quad does not need.
inline constexpr std::uint32_t kImpostorIndexCapacity = kImpostorCapacity * 6 - 2;
// The impostors float this far above the ground.
inline constexpr float kImpostorLift = 0.1f;
// The largest footprint size index.
inline constexpr std::uint8_t kImpostorLargestSize = 8;

// One far block: which half of the impostor texture it shows, its turn, its footprint size
// and its position in item units (world = units x 5 / 64).
struct SceneryImpostorItem {
  std::uint8_t style = 0;      // 0: style A block (kind 1), right half; 1: style B, left half
  std::uint8_t angle = 0;      // units of 2 degrees, 0..179
  std::uint8_t sizeIndex = 0;  // 0..8
  std::uint16_t x = 0;
  std::uint16_t z = 0;
};

// The vertex of the stream: position, texture coordinates as halves, colour 0xFFFFFFFF.
struct SceneryImpostorVertex {
  float position[3] = {};
  std::uint16_t uv[2] = {};
  std::uint32_t colour = 0;
};
static_assert(sizeof(SceneryImpostorVertex) == 20);

inline constexpr std::uint32_t kImpostorVertexBytes =
    kImpostorCapacity * kImpostorQuadVertices * sizeof(SceneryImpostorVertex);
inline constexpr std::uint32_t kImpostorIndexBytes = kImpostorIndexCapacity * 2;

// The unit display's footprint half extents of size index i: ((i / 3 + 1) x 5/12,
// (i mod 3 + 1) x 5/12); an index above 8 is taken as 8.
Vec2 ImpostorHalfExtents(std::uint8_t sizeIndex);

class CSceneryImpostorBatch final : public CDeviceResourceListener {
 public:
  CSceneryImpostorBatch() = default;
  ~CSceneryImpostorBatch() override { Release(); }
  CSceneryImpostorBatch(const CSceneryImpostorBatch&) = delete;
  CSceneryImpostorBatch& operator=(const CSceneryImpostorBatch&) = delete;

  // At stage initialisation: no items, the shared vertex declaration and both streams on the
  // device; heights from the terrain (which must outlive the batch's use). False when any of
  // the three could not be made (what was made is kept; the batch skips frames without it).
  bool Init(obgl::CDX9GraphicsDevice* device, const CTerrainHeightField* terrain);
  // At stage release: the index stream, the vertex stream, the declaration.
  void Release();

  // The detail pass's frame: empty, then append while there is room.
  void Clear() {
    count_ = 0;
    builtCount_ = 0;
  }
  // False, and nothing kept, once 8,192 items are held.
  bool Append(const SceneryImpostorItem& item);
  std::uint32_t Count() const { return count_; }
  const SceneryImpostorItem& Item(std::uint32_t i) const { return items_[i]; }

  // Writes the quads of every item into the locked streams, one lock of each; nothing for no
  // items or while a stream is missing.
  void Build();
  // One indexed strip over every built quad with the impostor shader and texture; no device
  // call for no items, a missing stream or no shader.
  void Draw(StageFrameState& frame, obgl::CShader* shader, obgl::CDX9TexContext* texture);

  // The renderer's device events: Restore3DEnv makes the streams again, Invalidate3DEnv
  // drops them; the other two have nothing to do.
  gfx9::HRESULT CreateDeviceObjects() override { return 0; }
  gfx9::HRESULT RestoreDeviceObjects() override;
  gfx9::HRESULT InvalidateDeviceObjects() override;
  gfx9::HRESULT DeleteDeviceObjects() override { return 0; }

  obgl::CDX9VertexDeclaration* Declaration() const { return declaration_; }
  obgl::CDX9VertexStream* VertexStream() const { return vertices_; }
  obgl::CDX9IndexStream* IndexStream() const { return indices_; }

 private:
  bool CreateStreams();
  void ReleaseStreams();

  obgl::CDX9GraphicsDevice* device_ = nullptr;
  const CTerrainHeightField* terrain_ = nullptr;
  obgl::CDX9VertexDeclaration* declaration_ = nullptr;
  obgl::CDX9VertexStream* vertices_ = nullptr;
  obgl::CDX9IndexStream* indices_ = nullptr;
  std::array<SceneryImpostorItem, kImpostorCapacity> items_{};
  std::uint32_t count_ = 0;
  // The items the streams hold, from the last Build.
  std::uint32_t builtCount_ = 0;
};
