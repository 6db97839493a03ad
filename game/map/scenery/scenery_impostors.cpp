// The impostor batch: items, the quads built from them and the one draw.
#include "game/map/scenery/scenery_impostors.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/gfx/vertex_elements.h"
#include "engine/shaders/shader.h"
#include "engine/shaders/shader_state_manager.h"
#include "game/map/geometry/map_scales.h"
#include "game/map/geometry/polyline_measures.h"
#include "game/map/layers/layer_mesh_chunk.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/layers/water_surface_shading.h"
#include "game/map/terrain/terrain_height_field.h"

namespace {

// Position (three floats), texture coordinate 0 (two halves), colour 0 (four bytes).
constexpr std::array<obgl::S_VERTEX_ELEMENT, 3> kImpostorVertexElements = {{
    {0, 0, 2, 0, 0, 0},
    {0, 12, 10, 0, 5, 0},
    {0, 16, 13, 0, 10, 0},
}};
constexpr std::uint32_t kImpostorLockWrite = 1;  // the whole buffer, no lock flags
constexpr std::int32_t kImpostorIndexFormat16 = 1;
constexpr std::int32_t kImpostorTriangleStrip = 4;
constexpr std::int32_t kImpostorLessEqual = 3;
constexpr std::uint32_t kImpostorLightWord = 0x11;
constexpr std::uint32_t kImpostorWhite = 0xFFFFFFFFu;
// The model layer's world-matrix palette: 128 matrices of three rows.
constexpr std::uint32_t kImpostorWorldArrayBytes = 6144;
constexpr float kImpostorSizeStep = 5.0f / 12.0f;

// Texture coordinates of the four corners in write order, by style: style 0 the right half
// of the texture, style 1 the left half.
constexpr float kImpostorUv[2][4][2] = {
    {{0.5f, 0.0f}, {1.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 1.0f}},
    {{0.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 1.0f}, {0.5f, 1.0f}},
};

// The main terrain's ground under the quads' corners, as the height field's query gives it
// (0 outside the grid; the plane of the cell's triangle, the cell split on its diagonal from
// (x0 + 1, z0) to (x0, z0 + 1)), taken as the interpolation of the triangle's corner heights:
// four corners an item make this the build's hot path.
class ImpostorGround {
 public:
  // On an unusable terrain the early return leaves vertices_ null, and At then gives 0 everywhere.
  explicit ImpostorGround(const CTerrainHeightField* terrain) {
    if (terrain == nullptr || terrain->GetCellsX() == 0 || terrain->GetCellsZ() == 0 ||
        terrain->GetCellSizeX() <= 0.0f || terrain->GetCellSizeZ() <= 0.0f)
      return;
    // Borrowed from the terrain and stepped through directly by At, so this object must not
    // outlive the vertex array; Build makes a new one each time.
    vertices_ = terrain->GetVertex(0, 0);
    originX_ = terrain->GetOriginX();
    originZ_ = terrain->GetOriginZ();
    sizeX_ = terrain->GetCellSizeX();
    sizeZ_ = terrain->GetCellSizeZ();
    inverseX_ = 1.0f / sizeX_;
    inverseZ_ = 1.0f / sizeZ_;
    // The last cell, not the last vertex: At also reads the vertices one step further in x and z,
    // which must still lie in the grid.
    lastX_ = terrain->GetCellsX() - 1;
    lastZ_ = terrain->GetCellsZ() - 1;
    extentX_ = static_cast<float>(terrain->GetCellsX()) * sizeX_;
    extentZ_ = static_cast<float>(terrain->GetCellsZ()) * sizeZ_;
    // Vertices are stored along z first, so one step in x skips a whole column. With 4 cells in z
    // a column has 5 vertices, and vertex (2, 3) is number 13.
    column_ = std::size_t{terrain->GetCellsZ()} + 1;
    scale_ = terrain->GetHeightScale() * 0.001f;
  }

  float At(float x, float z) const {
    // The test is negated so that not-a-number also gives 0. The upper edges are outside.
    if (vertices_ == nullptr || !(x >= 0.0f && x < extentX_ && z >= 0.0f && z < extentZ_))
      return 0.0f;
    // A point that rounds into the next cell lies on the edge both cells' planes share.
    const std::uint32_t i = Index((x - originX_) * inverseX_, lastX_);
    const std::uint32_t j = Index((z - originZ_) * inverseZ_, lastZ_);
    const float x0 = static_cast<float>(i) * sizeX_ + originX_;
    const float z0 = static_cast<float>(j) * sizeZ_ + originZ_;
    // Rounding in the index can leave the point a little outside the chosen cell; the clamp keeps
    // the plane from being extended past its edges.
    const float dx = std::clamp(x - x0, 0.0f, sizeX_);
    const float dz = std::clamp(z - z0, 0.0f, sizeZ_);
    const TerrainVertex* v = vertices_ + std::size_t{i} * column_ + j;
    // The first digit steps in x, the second in z: h10 is one cell further in x, h01 one further
    // in z.
    const float h00 = v[0].height;
    const float h10 = v[column_].height;
    const float h01 = v[1].height;
    const float h11 = v[column_ + 1].height;
    // Fractions of the cell. Take corner heights h00 = 0, h10 = 100, h01 = 200, h11 = 400 in a
    // square cell: at (0.25, 0.5) the near plane gives 0 + 25 + 100 = 125, at (0.75, 0.5) the far
    // plane gives 400 - 50 - 150 = 200, both before scale_.
    const float fx = dx * inverseX_;
    const float fz = dz * inverseZ_;
    // Past the diagonal the plane of the far triangle, else of the near one.
    const float h = dx + (dz - sizeZ_) > 0.0f
                        ? h11 + (h11 - h01) * (fx - 1.0f) + (h11 - h10) * (fz - 1.0f)
                        : h00 + (h10 - h00) * fx + (h01 - h00) * fz;
    return h * scale_;
  }

 private:
  // Truncated toward zero and limited to 0..last; not-a-number gives 0.
  static std::uint32_t Index(float cells, std::uint32_t last) {
    // Both limits apply before the cast, because converting a float that does not fit an unsigned
    // integer is undefined.
    if (!(cells > 0.0f)) return 0;
    return static_cast<std::uint32_t>(std::min(cells, static_cast<float>(last)));
  }

  // Null means no ground, which At checks first; the other members then keep their defaults and
  // are not used.
  const TerrainVertex* vertices_ = nullptr;
  float originX_ = 0.0f;
  float originZ_ = 0.0f;
  float sizeX_ = 1.0f;
  float sizeZ_ = 1.0f;
  float inverseX_ = 1.0f;
  float inverseZ_ = 1.0f;
  std::uint32_t lastX_ = 0;
  std::uint32_t lastZ_ = 0;
  float extentX_ = 0.0f;
  float extentZ_ = 0.0f;
  std::size_t column_ = 1;
  float scale_ = 0.0f;
};

// The half floats of the texture coordinates 0, 0.5 and 1.
std::uint16_t ImpostorHalf(float v) {
  // Converted once, on the first call. The exact comparisons work because 0, 0.5 and 1 have exact
  // float values; anything else would be taken for 1, so a new value in kImpostorUv needs an entry
  // here.
  static const std::array<std::uint16_t, 3> halves = {FloatToHalf(0.0f), FloatToHalf(0.5f),
                                                      FloatToHalf(1.0f)};
  return halves[v == 0.0f ? 0 : v == 0.5f ? 1 : 2];
}

// Clears the pointer after giving up the reference, so a second release does nothing and the
// creators see what is missing.
template <class T>
void DropImpostorObject(T*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

}  // namespace

// The index counts through a 3-wide table, the quotient giving the x half and the remainder the y
// half. Index 0 gives 5/12 by 5/12; i = 5 gives 2 and 3 steps, about 0.83 by 1.25. Larger indices
// are held at kImpostorLargestSize.
Vec2 ImpostorHalfExtents(std::uint8_t sizeIndex) {
  const std::uint32_t i = std::min(sizeIndex, kImpostorLargestSize);
  return {static_cast<float>(i / 3 + 1) * kImpostorSizeStep,
          static_cast<float>(i % 3 + 1) * kImpostorSizeStep};
}

bool CSceneryImpostorBatch::Init(obgl::CDX9GraphicsDevice* device,
                                 const CTerrainHeightField* terrain) {
  // Lets Init run again on a batch in use: the old device's objects go before device_ is replaced.
  // The device and terrain pointers are only borrowed and have to stay valid for Build and Draw.
  Release();
  device_ = device;
  terrain_ = terrain;
  count_ = 0;
  builtCount_ = 0;
  if (device_ == nullptr) return false;
  declaration_ = device_->GetVertexDeclaration(
      kImpostorVertexElements.data(), static_cast<std::uint32_t>(kImpostorVertexElements.size()));
  // The streams are created first, so they exist even when the declaration failed and false is
  // returned.
  return CreateStreams() && declaration_ != nullptr;
}

void CSceneryImpostorBatch::Release() {
  DropImpostorObject(indices_);
  DropImpostorObject(vertices_);
  DropImpostorObject(declaration_);
  // Items and count_ stay; a zero builtCount_ is enough to keep Draw from using streams that are
  // gone.
  builtCount_ = 0;
}

bool CSceneryImpostorBatch::Append(const SceneryImpostorItem& item) {
  // A full batch turns the item away. The scenery table appends from the nearest cell outward, so
  // the farthest blocks are the ones left out.
  if (count_ >= kImpostorCapacity) return false;
  items_[count_++] = item;
  return true;
}

bool CSceneryImpostorBatch::CreateStreams() {
  if (device_ == nullptr) return false;
  // Creates just what is missing, so it can be called again after a partial failure or after
  // ReleaseStreams.
  if (vertices_ == nullptr) {
    vertices_ = device_->CreateVertexStream(
        nullptr, static_cast<std::int32_t>(kImpostorVertexBytes), obgl::kStreamUsageDynamic);
  }
  if (indices_ == nullptr) {
    indices_ = device_->CreateIndexStream(nullptr, static_cast<std::int32_t>(kImpostorIndexBytes),
                                          kImpostorIndexFormat16, obgl::kStreamUsageDynamic);
  }
  return vertices_ != nullptr && indices_ != nullptr;
}

// Drops the buffers but keeps the declaration and the items, so the next Build can fill new
// buffers from the same list.
void CSceneryImpostorBatch::ReleaseStreams() {
  DropImpostorObject(vertices_);
  DropImpostorObject(indices_);
  builtCount_ = 0;
}

gfx9::HRESULT CSceneryImpostorBatch::RestoreDeviceObjects() {
  // A stream that could not be made stays null, which Build and Draw check. New buffers hold no
  // quads, so nothing is drawn until the next Build.
  CreateStreams();
  return 0;
}

gfx9::HRESULT CSceneryImpostorBatch::InvalidateDeviceObjects() {
  ReleaseStreams();
  return 0;
}

void CSceneryImpostorBatch::Build() {
  // Reset before any early return, so a failed lock leaves nothing to draw instead of old or
  // half-written quads.
  builtCount_ = 0;
  if (count_ == 0 || vertices_ == nullptr || indices_ == nullptr) return;
  void* vertexBits = vertices_->Lock(kImpostorLockWrite);
  if (vertexBits == nullptr) return;
  void* indexBits = indices_->Lock(kImpostorLockWrite);
  if (indexBits == nullptr) {
    // The vertex stream is already locked here and must be unlocked before leaving.
    vertices_->Unlock();
    return;
  }
  auto* vertex = static_cast<SceneryImpostorVertex*>(vertexBits);
  auto* index = static_cast<std::uint16_t*>(indexBits);
  std::uint32_t written = 0;
  const ImpostorGround ground(terrain_);
  for (std::uint32_t k = 0; k < count_; ++k) {
    const SceneryImpostorItem& item = items_[k];
    // The Vec2 lies in the ground plane: its y is the world's z, here and in the corners below.
    const Vec2 centre = ItemPointToWorldXY(item.x, item.z);
    // The byte counts units of 2 degrees: 45 becomes 90 degrees, or pi / 2, before wrapping.
    const float angle = WrapHeading(static_cast<float>(item.angle) * 2.0f * kMapPi / 180.0f);
    const Vec2 half = ImpostorHalfExtents(item.sizeIndex);
    Quad2 corners = RotatedRectCorners({-half.x, -half.y}, {half.x, half.y}, centre, angle);
    // The third and fourth corner exchanged: the four then form a strip.
    std::swap(corners[2], corners[3]);
    const auto& uv = kImpostorUv[item.style != 0 ? 1 : 0];
    for (std::size_t c = 0; c < kImpostorQuadVertices; ++c) {
      // Each corner takes the ground height at its own place, so the quad follows a slope instead
      // of cutting into it; the lift holds it just above the terrain.
      const Vec2 p = corners[c];
      *vertex++ = {{p.x, ground.At(p.x, p.y) + kImpostorLift, p.y},
                   {ImpostorHalf(uv[c][0]), ImpostorHalf(uv[c][1])},
                   kImpostorWhite};
    }
    // Indices have 16 bits and a quad uses 4 vertices, so kImpostorCapacity must not go above
    // 16384, or later quads would point back at the first ones.
    const auto first = static_cast<std::uint16_t>(k * kImpostorQuadVertices);
    // Repeats the last index and this quad's first. Two quads come out as 0 2 1 3, then 3 4, then
    // 4 6 5 7: ten indices.
    if (k > 0) {
      // Two degenerate triangles join this quad to the last.
      index[written] = index[written - 1];
      index[written + 1] = first;
      written += 2;
    }
    // The order sets the winding: exchanging the middle two would turn both triangles over against
    // the cull mode that Draw sets.
    const std::uint16_t quad[4] = {first, static_cast<std::uint16_t>(first + 2),
                                   static_cast<std::uint16_t>(first + 1),
                                   static_cast<std::uint16_t>(first + 3)};
    std::copy(quad, quad + 4, index + written);
    written += 4;
  }
  indices_->Unlock();
  vertices_->Unlock();
  // Set last, when both buffers are complete, as this count is what lets Draw use them.
  builtCount_ = count_;
}

void CSceneryImpostorBatch::Draw(StageFrameState& frame, obgl::CShader* shader,
                                 obgl::CDX9TexContext* texture) {
  // The smaller count: items appended after Build have no quads yet, and quads beyond the current
  // items are left out.
  const std::uint32_t n = std::min(builtCount_, count_);
  if (n == 0 || device_ == nullptr || vertices_ == nullptr || indices_ == nullptr ||
      declaration_ == nullptr)
    return;
  // Comes before any device state is touched, so a refused shader leaves the device as it was set.
  if (!SetStageShader(frame, shader)) return;
  obgl::CDX9GraphicsDevice& device = *device_;
  // Has to come before the states below, which it would otherwise undo.
  device.ResetRenderStates();
  device.SetZEnable(true);
  device.SetZFunc(kImpostorLessEqual);
  device.SetAlphaTestEnable(true);
  device.SetAlphaBlendEnable(0, true);
  device.SetCullMode(gfx9::D3DCULL_CW);
  // No lights: the quads show their texture as it is.
  shader->SelectLightingVariation(obgl::S_LIGHTING_ENTRY{});
  device.SetVertexDeclaration(declaration_);
  const Vector4 colours[4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}};
  SetLayerLightState(*shader, kImpostorLightWord, colours);
  shader->SetMaterial(LayerMaterial({1, 1, 0xFFFF, 0, 0, 0, 1, 0, 3, 0}), texture, 0);
  if (obgl::CShaderStateManager* manager = shader->GetStateManager()) {
    obgl::CShaderParamBlock* transforms = manager->Builtin(obgl::BuiltinBlock::Transforms);
    transforms->SetArray(obgl::transform_slot::mL2W, manager->BoneStorage(),
                         kImpostorWorldArrayBytes);
    // The vertices are already in world space, so matrix 0 is the identity. It is set after the
    // array is bound to the slot.
    transforms->SetWorldMatrix(obgl::transform_slot::mL2W, 0, IdentityMatrix44());
  }
  const std::uint32_t passes = shader->GetPassCount();
  for (std::uint32_t pass = 0; pass < passes; ++pass) {
    // A pass that does not begin is left without EndPass, which pairs only with a successful
    // start.
    if (!shader->BeginPass(static_cast<std::int32_t>(pass))) continue;
    device.SetStreamSource(0, vertices_, sizeof(SceneryImpostorVertex), 0);
    device.SetIndices(indices_);
    shader->CommitChanges();
    // The first quad takes 4 indices and each further one 6, so n quads need 6n - 2: three quads
    // make 12 vertices and 16 indices. The early return on n == 0 keeps this from going below
    // zero.
    device.DrawIndexedPrimitive(kImpostorTriangleStrip, 0,
                                static_cast<std::int32_t>(n * kImpostorQuadVertices), 0,
                                static_cast<std::int32_t>(n * 6 - 2));
    shader->EndPass();
  }
  shader->EndPasses();
}
