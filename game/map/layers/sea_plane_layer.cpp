// The sea planes: the rectangle table, the floor and surface meshes, the fading patch and
// their draws.
#include "game/map/layers/sea_plane_layer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/shaders/shader.h"
#include "game/map/layers/layer_mesh_chunk.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/layers/water_surface_layer.h"
#include "game/map/layers/water_surface_shading.h"
#include "game/map/terrain/terrain_height_field.h"

namespace {

constexpr std::int32_t kSeaIndexFormat16 = 1;
constexpr std::uint32_t kSeaLockWrite = 1;
constexpr std::int32_t kSeaTriangleStrip = 4;
constexpr std::uint32_t kSeaCullClockwise = 2;
constexpr std::uint32_t kSeaBlendWord = 0x554400;
constexpr std::int32_t kSeaAlphaGreater = 4;
constexpr std::uint32_t kSeaSurfaceLightWord = 0x102;
constexpr std::uint32_t kSeaFloorLightWord = 0x11;
constexpr std::uint32_t kSeaFloorLightWordQuality = 0x111;
// BuildFloorMesh pushes each rectangle out by this many world units on all four sides, so
// neighbouring floor quads overlap by 0.2 instead of meeting edge to edge.
constexpr float kSeaFloorGrowth = 0.1f;
// The main terrain's texture rectangle (the shipped map's extent in world units) and the
// margin that keeps its coordinates off the texture's edge texels.
constexpr float kSeaMapTextureWidth = 3840.0f;
constexpr float kSeaMapTextureDepth = 1920.0f;
constexpr float kSeaMapTextureMargin = 1.0f / 1536.0f;
// A dry sample this far away (in sample steps) leaves the patch fully opaque.
constexpr float kSeaPatchShoreReach = 2.5f;
// BuildPatch looks at row and column offsets from -3 up to +2, since its upper bound is exclusive.
// That loses nothing: a sample at offset 3 or more is at least 3 steps away, which is past
// kSeaPatchShoreReach and gives the same opacity as finding no dry sample.
constexpr std::int32_t kSeaPatchSearch = 3;

// Takes the pointer by reference and leaves it null, so repeated drops do nothing and the null
// tests in the draws see that the stream is gone.
template <class Stream>
void DropSeaStream(Stream*& stream) {
  if (stream != nullptr) stream->Release();
  stream = nullptr;
}

void DropSeaDeclaration(obgl::CDX9VertexDeclaration*& declaration) {
  if (declaration != nullptr) declaration->Release();
  declaration = nullptr;
}

// Accepts a null stream and answers false, so callers pass the result of a create call straight
// in. The stream must have been created with room for at least the given bytes. A failed lock
// returns before Unlock and leaves the contents as they were.
template <class Stream>
bool WriteSeaStream(Stream* stream, const void* data, std::size_t bytes) {
  if (stream == nullptr) return false;
  void* bits = stream->Lock(kSeaLockWrite);
  if (bits == nullptr) return false;
  std::memcpy(bits, data, bytes);
  stream->Unlock();
  return true;
}

void SeaHalves(const float (&v)[4], std::uint16_t (&out)[4]) {
  for (int k = 0; k < 4; ++k) out[k] = FloatToHalf(v[k]);
}

// One strip over the 17 quads: corners l, l + 2, l + 1, l + 3, joined by repeating the
// previous index and the next quad's first.
std::array<std::uint16_t, kSeaMeshIndices> SeaRectStripIndices() {
  // The size must equal 4 * 17 corner indices plus 2 * 16 joining ones, 100 in all.
  std::array<std::uint16_t, kSeaMeshIndices> out{};
  std::size_t n = 0;
  for (std::uint32_t i = 0; i < kSeaRectCount; ++i) {
    const auto l = static_cast<std::uint16_t>(4 * i);
    if (i != 0) {
      // For quad 1 this writes 3 and 4 after 0, 2, 1, 3, and then 4, 6, 5, 7 follow. Triangles
      // with a repeated index have no area. Each join adds two indices, so every quad starts at an
      // even place in the strip and keeps the same winding, which the culling in the draws depends
      // on.
      out[n] = out[n - 1];
      out[n + 1] = l;
      n += 2;
    }
    out[n++] = l;
    out[n++] = static_cast<std::uint16_t>(l + 2);
    out[n++] = static_cast<std::uint16_t>(l + 1);
    out[n++] = static_cast<std::uint16_t>(l + 3);
  }
  return out;
}

// The corners of a rectangle in mesh order.
std::array<Vec2, 4> SeaRectCorners(const Rect2& r) {
  // Both the strip indices and the kFixedUv table in BuildFloorMesh count on this order: x runs
  // first, then y.
  return {Vec2{r.x0, r.y0}, Vec2{r.x1, r.y0}, Vec2{r.x0, r.y1}, Vec2{r.x1, r.y1}};
}

float SeaClamped(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

}  // namespace

// Both terrains must be non-null, because FillRects dereferences them. They are kept as plain
// pointers and read again by later patch rebuilds, floor draws and device restores, so they must
// outlive their use here. The result is 1 even when a stream could not be created; the draws then
// skip the mesh concerned.
int CSeaPlaneLayer::Build(const CTerrainHeightField* main, const CTerrainHeightField* second,
                          const StageLayerResources* resources) {
  // Streams from an earlier Build have to go before the creation steps overwrite their pointers.
  Release();
  main_ = main;
  second_ = second;
  resources_ = resources;
  // The rectangles come first because both meshes are made from them.
  FillRects();
  BuildFloorMesh();
  BuildSurfaceMesh();
  CreatePatchStreams();
  // The new patch streams hold nothing usable yet. Zero counts keep Draw away from them until
  // BuildPatch has filled them.
  patchVertexCount_ = 0;
  patchIndexCount_ = 0;
  fadeLevel_ = 0.0f;
  fadeTarget_ = false;
  surfaceBuilt_ = true;
  floorBuilt_ = true;
  return 1;
}

// Lays six frame rectangles around the main terrain, reaching 1024 cells beyond it (10240 units
// for 10-unit cells), then adds the exclusion rectangles of both terrains. The frame takes the
// main terrain to start at (0, 0) and leaves out the area from sx0 to sx1 between sy0 and 0, where
// the second terrain lies.
void CSeaPlaneLayer::FillRects() {
  const CTerrainHeightField& t = *main_;
  const CTerrainHeightField& s = *second_;
  const float w = 1024.0f * t.GetCellSizeX();
  const float d = 1024.0f * t.GetCellSizeZ();
  const float tw = static_cast<float>(t.GetCellsX()) * t.GetCellSizeX();
  const float td = static_cast<float>(t.GetCellsZ()) * t.GetCellSizeZ();
  const float sx0 = s.GetOriginX();
  const float sx1 = sx0 + static_cast<float>(s.GetCellsX()) * s.GetCellSizeX();
  const float sy0 = s.GetOriginZ();
  // Slots that get no rectangle stay all zero. The meshes still emit a quad for them, so vertex
  // and index counts are fixed; in the surface mesh such a quad has no area.
  rects_ = {};
  rects_[0] = {-w, -d, sx0, 0};
  rects_[1] = {sx1, -d, tw + w, 0};
  rects_[2] = {-w, 0, 0, td};
  rects_[3] = {tw, 0, tw + w, td};
  rects_[4] = {-w, td, tw + w, td + d};
  rects_[5] = {sx0, -d, sx1, sy0};
  // The main terrain's rectangles go in before the second's. BuildFloorMesh picks texture
  // coordinates by slot number, so changing this order, or the order of the exclusion rectangles,
  // changes how the floor is textured.
  std::uint32_t next = kSeaFrameRects;
  for (const CTerrainHeightField* field : {main_, second_}) {
    // Exclusion rectangles count in blocks, so an edge is scaled by the block's width in world
    // units: left 3 with 16 cells per block and 10-unit cells gives 480, plus the origin.
    const float bw = static_cast<float>(field->GetBlockCellsX()) * field->GetCellSizeX();
    const float bd = static_cast<float>(field->GetBlockCellsZ()) * field->GetCellSizeZ();
    for (const TerrainRect& r : field->ExclusionRects()) {
      if (next == kSeaRectCount) break;  // the table is full: further rectangles are left out
      rects_[next++] = {static_cast<float>(r.left) * bw + field->GetOriginX(),
                        static_cast<float>(r.top) * bd + field->GetOriginZ(),
                        static_cast<float>(r.right) * bw + field->GetOriginX(),
                        static_cast<float>(r.bottom) * bd + field->GetOriginZ()};
    }
  }
  textureOrigin_ = {-w, -d};
}

// Takes the main terrain's first vertex as the level of the whole floor, with raw heights in
// thousandths before scaling: 2000 at a height scale of 10 gives 20. Without a terrain or that
// vertex the level is 0.
float CSeaPlaneLayer::FloorLevel() const {
  const TerrainVertex* first = main_ != nullptr ? main_->GetVertex(0, 0) : nullptr;
  return first == nullptr ? 0.0f
                          : static_cast<float>(first->height) * main_->GetHeightScale() * 0.001f;
}

// Covers the frame rectangles alone. Starting from the first one rather than from zero keeps the
// origin from being pulled into the bounds.
Rect2 CSeaPlaneLayer::FrameBounds() const {
  Rect2 bounds = rects_[0];
  for (std::uint32_t i = 1; i < kSeaFrameRects; ++i) {
    bounds.x0 = std::min(bounds.x0, rects_[i].x0);
    bounds.y0 = std::min(bounds.y0, rects_[i].y0);
    bounds.x1 = std::max(bounds.x1, rects_[i].x1);
    bounds.y1 = std::max(bounds.y1, rects_[i].y1);
  }
  return bounds;
}

// The surface mesh, the patch and the patch's wet test share this height, so the patch lies in the
// same plane as the surface. 0 without a main terrain.
float CSeaPlaneLayer::SeaLevel() const {
  return main_ == nullptr ? 0.0f
                          : WaterByteHeight(kSeaLevelWaterByte, main_->GetHeightScale(),
                                            kStageWaterHeightOffset);
}

// Needs rects_ filled and both terrains set; without a device it leaves the mesh out. Quads share
// no vertices, since adjoining rectangles can need different coordinates at the same corner.
void CSeaPlaneLayer::BuildFloorMesh() {
  obgl::CDX9GraphicsDevice* device = resources_ != nullptr ? resources_->device : nullptr;
  if (device == nullptr) return;
  const CTerrainHeightField& t = *main_;
  const CTerrainHeightField& s = *second_;
  const float w = 1024.0f * t.GetCellSizeX();
  const float d = 1024.0f * t.GetCellSizeZ();
  const float sx0 = s.GetOriginX();
  const float sx1 = sx0 + static_cast<float>(s.GetCellsX()) * s.GetCellSizeX();
  const float sy0 = s.GetOriginZ();
  const float sy1 = sy0 + static_cast<float>(s.GetCellsZ()) * s.GetCellSizeZ();
  constexpr float kNormal[4] = {0, 1, 0, 0};
  constexpr float kTangent[4] = {0, 0, -1, 1};
  // Rectangles without a terrain texture of their own stay within this small square of the second
  // coordinate set.
  constexpr Vec2 kFixedUv[4] = {{0.01f, 0.01f}, {0.02f, 0.01f}, {0.01f, 0.02f}, {0.02f, 0.02f}};
  std::array<SeaFloorVertex, kSeaMeshVertices> vertices{};
  for (std::uint32_t i = 0; i < kSeaRectCount; ++i) {
    const Rect2& r = rects_[i];
    const Rect2 grown{r.x0 - kSeaFloorGrowth, r.y0 - kSeaFloorGrowth, r.x1 + kSeaFloorGrowth,
                      r.y1 + kSeaFloorGrowth};
    const std::array<Vec2, 4> corners = SeaRectCorners(grown);
    for (std::uint32_t k = 0; k < 4; ++k) {
      const Vec2 p = corners[k];
      SeaFloorVertex& v = vertices[4 * i + k];
      v.position[0] = p.x;
      // The mesh is flat at zero; DrawFloor raises it to FloorLevel with the world matrix.
      v.position[1] = 0.0f;
      v.position[2] = p.y;
      SeaHalves(kNormal, v.normal);
      SeaHalves(kTangent, v.tangent);
      // One repeat every 16 cells, counted from the frame's low corner: x = -w gives 0 and x = 0
      // gives 1024 / 16 = 64. Measuring from one common corner lets the pattern run on across
      // neighbouring rectangles.
      v.uv0[0] = FloatToHalf((p.x + w) / (16.0f * t.GetCellSizeX()));
      v.uv0[1] = FloatToHalf((p.y + d) / (16.0f * t.GetCellSizeZ()));
      Vec2 uv1 = kFixedUv[k];
      // These slots read the main terrain's texture by world position, so x = 1920 gives 0.5. The
      // clamp also catches corners that the growth pushed past the map's edge.
      if ((i >= 7 && i <= 11) || i == 13) {
        uv1 = {
            SeaClamped(p.x / kSeaMapTextureWidth, kSeaMapTextureMargin, 1 - kSeaMapTextureMargin),
            SeaClamped(p.y / kSeaMapTextureDepth, kSeaMapTextureMargin, 1 - kSeaMapTextureMargin)};
      } else if (i >= 14) {
        // Blends between the two edges of the second terrain: the UvOffset value applies at its
        // low edge and the UvScale value at its high edge, so 0.2 and 0.6 give 0.4 halfway. Grown
        // corners fall slightly outside 0 to 1 in fx and fy.
        const float fx = (p.x - sx0) / (sx1 - sx0);
        const float fy = (p.y - sy0) / (sy1 - sy0);
        uv1 = {SeaClamped((1 - fx) * s.GetUvOffsetU() + fx * s.GetUvScaleU(), 0, 1),
               SeaClamped((1 - fy) * s.GetUvOffsetV() + fy * s.GetUvScaleV(), 0, 1)};
      }
      v.uv1[0] = FloatToHalf(uv1.x);
      v.uv1[1] = FloatToHalf(uv1.y);
    }
  }
  const std::array<std::uint16_t, kSeaMeshIndices> indices = SeaRectStripIndices();
  floorDeclaration_ = device->GetVertexDeclaration(kSeaFloorVertexElements.data(),
                                                   std::uint32_t{kSeaFloorVertexElements.size()});
  floorVertices_ = device->CreateVertexStream(nullptr, sizeof(vertices), 0);
  floorIndices_ = device->CreateIndexStream(nullptr, sizeof(indices), kSeaIndexFormat16, 0);
  // If either stream fails, both are dropped, so DrawFloor finds null pointers and never draws
  // half a mesh. The counts are set only after both writes succeed.
  if (!WriteSeaStream(floorVertices_, vertices.data(), sizeof(vertices)) ||
      !WriteSeaStream(floorIndices_, indices.data(), sizeof(indices))) {
    DropSeaStream(floorVertices_);
    DropSeaStream(floorIndices_);
    return;
  }
  floorVertexCount_ = kSeaMeshVertices;
  floorIndexCount_ = kSeaMeshIndices;
}

// Unlike the floor, the sea level is baked into the vertices and the rectangles are not grown:
// this mesh is drawn blended, where overlapping edges could show as doubled strips.
void CSeaPlaneLayer::BuildSurfaceMesh() {
  obgl::CDX9GraphicsDevice* device = resources_ != nullptr ? resources_->device : nullptr;
  if (device == nullptr) return;
  constexpr float kNormal[4] = {0, 1, 0, 0};
  const float h = SeaLevel();
  std::array<SeaSurfaceVertex, kSeaMeshVertices> vertices{};
  for (std::uint32_t i = 0; i < kSeaRectCount; ++i) {
    const std::array<Vec2, 4> corners = SeaRectCorners(rects_[i]);
    for (std::uint32_t k = 0; k < 4; ++k) {
      SeaSurfaceVertex& v = vertices[4 * i + k];
      v.position[0] = corners[k].x;
      v.position[1] = h;
      v.position[2] = corners[k].y;
      SeaHalves(kNormal, v.normal);
      v.colour = 0xFFFFFFFF;
    }
  }
  const std::array<std::uint16_t, kSeaMeshIndices> indices = SeaRectStripIndices();
  surfaceDeclaration_ = device->GetVertexDeclaration(
      kSeaSurfaceVertexElements.data(), std::uint32_t{kSeaSurfaceVertexElements.size()});
  surfaceVertices_ = device->CreateVertexStream(nullptr, sizeof(vertices), 0);
  surfaceIndices_ = device->CreateIndexStream(nullptr, sizeof(indices), kSeaIndexFormat16, 0);
  if (!WriteSeaStream(surfaceVertices_, vertices.data(), sizeof(vertices)) ||
      !WriteSeaStream(surfaceIndices_, indices.data(), sizeof(indices))) {
    DropSeaStream(surfaceVertices_);
    DropSeaStream(surfaceIndices_);
    return;
  }
  surfaceVertexCount_ = kSeaMeshVertices;
  surfaceIndexCount_ = kSeaMeshIndices;
}

// Allocates at full size once; BuildPatch rewrites the contents whenever the fade level changes.
// Indices are 16-bit, hence two bytes each.
void CSeaPlaneLayer::CreatePatchStreams() {
  obgl::CDX9GraphicsDevice* device = resources_ != nullptr ? resources_->device : nullptr;
  if (device == nullptr) return;
  patchVertices_ =
      device->CreateVertexStream(nullptr, kSeaPatchVertices * sizeof(SeaSurfaceVertex), 0);
  patchIndices_ = device->CreateIndexStream(nullptr, kSeaPatchIndices * 2, kSeaIndexFormat16, 0);
}

// Recomputes the whole patch for a fade level, which must not exceed 1 or the alpha would overflow
// its byte. The counts are cleared first, so each early return leaves the patch undrawn.
void CSeaPlaneLayer::BuildPatch(float level) {
  patchVertexCount_ = 0;
  patchIndexCount_ = 0;
  if (level <= 0.0f || main_ == nullptr) return;
  const CTerrainHeightField& t = *main_;
  const float h = SeaLevel();
  constexpr std::int32_t kSide = kSeaPatchSide;
  std::array<bool, kSeaPatchVertices> wet{};
  std::array<Vec2, kSeaPatchVertices> points{};
  for (std::int32_t r = 0; r < kSide; ++r) {
    for (std::int32_t c = 0; c < kSide; ++c) {
      const Vec2 p{t.GetCellSizeX() * static_cast<float>(kSeaPatchFirstColumn + c) + t.GetOriginX(),
                   t.GetCellSizeZ() * static_cast<float>(kSeaPatchFirstRow + r) + t.GetOriginZ()};
      points[r * kSide + c] = p;
      // A sample exactly at sea level counts as dry.
      wet[r * kSide + c] = t.GetHeightAt(p.x, p.y) < h;
    }
  }
  constexpr float kNormal[4] = {0, 1, 0, 0};
  std::array<SeaSurfaceVertex, kSeaPatchVertices> vertices{};
  for (std::int32_t r = 0; r < kSide; ++r) {
    for (std::int32_t c = 0; c < kSide; ++c) {
      // Dry samples keep zero opacity, so the patch thins out towards the shore.
      float g = 0.0f;
      if (wet[r * kSide + c]) {
        // Negative stands for no dry sample found yet; a real distance is at least 1, because the
        // sample itself is wet.
        float nearest = -1.0f;
        for (std::int32_t rr = std::max(r - kSeaPatchSearch, 0);
             rr < std::min(r + kSeaPatchSearch, kSide); ++rr) {
          for (std::int32_t cc = std::max(c - kSeaPatchSearch, 0);
               cc < std::min(c + kSeaPatchSearch, kSide); ++cc) {
            if (wet[rr * kSide + cc]) continue;
            const float delta =
                std::sqrt(static_cast<float>((rr - r) * (rr - r) + (cc - c) * (cc - c)));
            if (nearest < 0.0f || delta < nearest) nearest = delta;
          }
        }
        // Opacity grows with the distance to the shore: a dry neighbour one step away gives 1 /
        // 2.5 = 0.4, a diagonal one about 0.57, and 2.5 steps or more give 1.
        g = nearest < 0.0f ? 1.0f : std::min(nearest, kSeaPatchShoreReach) / kSeaPatchShoreReach;
      }
      SeaSurfaceVertex& v = vertices[r * kSide + c];
      v.position[0] = points[r * kSide + c].x;
      v.position[1] = h;
      v.position[2] = points[r * kSide + c].y;
      SeaHalves(kNormal, v.normal);
      // The fraction is cut off: level 1 with g = 0.4 gives 102. Only the top byte varies, while
      // the colour stays white as in the surface mesh.
      const auto alpha = static_cast<std::uint32_t>(level * g * 255.0f);
      v.colour = alpha << 24 | 0xFFFFFFu;
    }
  }
  std::array<std::uint16_t, kSeaPatchIndices> indices{};
  std::size_t n = 0;
  for (std::int32_t r = 0; r + 1 < kSide; ++r) {
    // Joins the row strips as the quads are joined in SeaRectStripIndices. With a side of 4, the
    // first row ends in 3, 7, the join adds 7, 4, and the next row starts 4, 8. Both row and join
    // lengths are even, so the winding holds.
    if (r != 0) {
      indices[n] = indices[n - 1];
      indices[n + 1] = static_cast<std::uint16_t>(r * kSide);
      n += 2;
    }
    for (std::int32_t c = 0; c < kSide; ++c) {
      indices[n++] = static_cast<std::uint16_t>(r * kSide + c);
      indices[n++] = static_cast<std::uint16_t>((r + 1) * kSide + c);
    }
  }
  // A stream that cannot be created or locked leaves the patch out.
  if (!WriteSeaStream(patchVertices_, vertices.data(), sizeof(vertices)) ||
      !WriteSeaStream(patchIndices_, indices.data(), sizeof(indices))) {
    return;
  }
  patchVertexCount_ = kSeaPatchVertices;
  patchIndexCount_ = kSeaPatchIndices;
}

// Without immediate only the target changes, and later Update calls raise the level. With it the
// patch is built at full level at once, and Update then finds nothing left to move.
void CSeaPlaneLayer::ShowPatch(bool immediate) {
  fadeTarget_ = true;
  if (!immediate) return;
  fadeLevel_ = 1.0f;
  BuildPatch(fadeLevel_);
}

// The immediate form builds at level 0, which just clears the counts and so takes the patch out of
// Draw.
void CSeaPlaneLayer::HidePatch(bool immediate) {
  fadeTarget_ = false;
  if (!immediate) return;
  fadeLevel_ = 0.0f;
  BuildPatch(fadeLevel_);
}

// Moves the level by one fixed step per call, whatever time has passed. Clamping makes the level
// land exactly on 0 or 1, so the comparison below holds at rest and the streams are rewritten only
// while the fade is moving.
void CSeaPlaneLayer::Update() {
  const float moved = fadeTarget_ ? fadeLevel_ + kSeaPatchFadeStep : fadeLevel_ - kSeaPatchFadeStep;
  const float level = SeaClamped(moved, 0.0f, 1.0f);
  if (level == fadeLevel_) return;
  fadeLevel_ = level;
  BuildPatch(fadeLevel_);
}

// Drops what came from the device but keeps the terrain pointers, the rectangles and the built
// flags, which RestoreDeviceObjects and the draws rely on afterwards.
void CSeaPlaneLayer::ReleaseStreams() {
  DropSeaStream(floorVertices_);
  DropSeaStream(floorIndices_);
  DropSeaStream(surfaceVertices_);
  DropSeaStream(surfaceIndices_);
  DropSeaStream(patchVertices_);
  DropSeaStream(patchIndices_);
  DropSeaDeclaration(floorDeclaration_);
  DropSeaDeclaration(surfaceDeclaration_);
  floorVertexCount_ = floorIndexCount_ = 0;
  surfaceVertexCount_ = surfaceIndexCount_ = 0;
  patchVertexCount_ = patchIndexCount_ = 0;
}

void CSeaPlaneLayer::Release() { ReleaseStreams(); }

gfx9::HRESULT CSeaPlaneLayer::InvalidateDeviceObjects() {
  ReleaseStreams();
  return 0;
}

// Does nothing before a Build, as the mesh builders dereference both terrains. The rectangles are
// reused as they are. The fade restarts hidden, so a patch that was showing needs a new ShowPatch
// call.
gfx9::HRESULT CSeaPlaneLayer::RestoreDeviceObjects() {
  if (main_ == nullptr || second_ == nullptr) return 0;
  ReleaseStreams();
  BuildFloorMesh();
  BuildSurfaceMesh();
  CreatePatchStreams();
  fadeLevel_ = 0.0f;
  fadeTarget_ = false;
  return 0;
}

// The stream test also covers resources_, because streams are only created through its device. The
// shader is set before any device state, so a refusal leaves that state unchanged.
void CSeaPlaneLayer::DrawFloor(StageFrameState& frame) {
  if (!floorBuilt_ || floorVertices_ == nullptr || floorIndices_ == nullptr) return;
  obgl::CShader* shader = resources_->Shader(stage_shader_slot::kSeaFloor);
  if (!SetStageShader(frame, shader)) return;
  obgl::CDX9GraphicsDevice& device = *resources_->device;
  device.SetVertexDeclaration(floorDeclaration_);
  device.SetAlphaTestEnable(false);
  device.SetAlphaBlendEnable(0, false);
  device.SetCullMode(kSeaCullClockwise);
  SetLayerLightSet(*shader, frame.lights);
  SetLayerLightState(*shader, frame.qualityFlag ? kSeaFloorLightWordQuality : kSeaFloorLightWord,
                     nullptr);
  // One texture entry: the floor texture, texture 0 of its set.
  shader->SetMaterial(LayerMaterial({1, 1, 0xFFFF, 0, 0, 0, 1, 0, 3, 0}),
                      resources_->seaFloorTexture, 0);
  Matrix44 world;
  // The level is read at each draw, so a changed first vertex moves the floor without rebuilding
  // its mesh.
  MatrixTranslation(&world, Vector4{0.0f, FloorLevel(), 0.0f, 1.0f});
  SetStageWorldMatrix(*shader, world);
  const std::uint32_t passes = shader->GetPassCount();
  for (std::uint32_t pass = 0; pass < passes; ++pass) {
    // A pass that does not begin is skipped together with its EndPass.
    if (!shader->BeginPass(static_cast<std::int32_t>(pass))) continue;
    device.SetStreamSource(0, floorVertices_, sizeof(SeaFloorVertex), 0);
    device.SetIndices(floorIndices_);
    shader->CommitChanges();
    device.DrawIndexedPrimitive(kSeaTriangleStrip, 0, static_cast<std::int32_t>(floorVertexCount_),
                                0, static_cast<std::int32_t>(floorIndexCount_));
    shader->EndPass();
  }
  shader->EndPasses();
}

// Draws the surface and then the patch within each pass, under the same shader and blend state.
// The patch uses the surface's vertex format, so one declaration serves both.
void CSeaPlaneLayer::Draw(StageFrameState& frame) {
  if (!surfaceBuilt_ || surfaceVertices_ == nullptr || surfaceIndices_ == nullptr) return;
  obgl::CShader* shader = resources_->Shader(stage_shader_slot::kWater);
  if (!SetStageShader(frame, shader)) return;
  obgl::CDX9GraphicsDevice& device = *resources_->device;
  device.SetVertexDeclaration(surfaceDeclaration_);
  device.SetAlphaTestEnable(false);
  device.SetAlphaBlendEnable(0, true);
  device.SetAlphaFunc(kSeaAlphaGreater, 0);
  device.SetBlendMode(kSeaBlendWord);
  device.SetCullMode(kSeaCullClockwise);
  SetLayerLightState(*shader, kSeaSurfaceLightWord, nullptr);
  const float fade = CTerrainHeightField::CameraDetailFade(frame.camera);
  // The camera's detail fade scales only the fourth component of the water vector; the other three
  // pass through.
  const float colour[4] = {frame.waterVector.x, frame.waterVector.y, frame.waterVector.z,
                           frame.waterVector.w * fade};
  SetShaderColorScale(shader, colour);
  // No texture entries: the water shader holds its wave textures.
  shader->SetMaterial(LayerMaterial({0, 0, 0xFFFF}), resources_->waterTextures, 0);
  // Surface and patch vertices are already in world space.
  SetStageWorldMatrix(*shader, IdentityMatrix44());
  const bool patch = patchVertexCount_ != 0 && patchIndexCount_ != 0;
  const std::uint32_t passes = shader->GetPassCount();
  for (std::uint32_t pass = 0; pass < passes; ++pass) {
    if (!shader->BeginPass(static_cast<std::int32_t>(pass))) continue;
    // Bound anew in each pass, because the patch draw below leaves its own streams set.
    device.SetStreamSource(0, surfaceVertices_, sizeof(SeaSurfaceVertex), 0);
    device.SetIndices(surfaceIndices_);
    shader->CommitChanges();
    device.DrawIndexedPrimitive(kSeaTriangleStrip, 0,
                                static_cast<std::int32_t>(surfaceVertexCount_), 0,
                                static_cast<std::int32_t>(surfaceIndexCount_));
    if (patch) {
      device.SetStreamSource(0, patchVertices_, sizeof(SeaSurfaceVertex), 0);
      device.SetIndices(patchIndices_);
      shader->CommitChanges();
      device.DrawIndexedPrimitive(kSeaTriangleStrip, 0,
                                  static_cast<std::int32_t>(patchVertexCount_), 0,
                                  static_cast<std::int32_t>(patchIndexCount_));
    }
    shader->EndPass();
  }
  shader->EndPasses();
}
