// The map geometry batch: intake with its capacity checks, the per-frame upload and the draw.
#include "game/map/overlay/geometry_batch.h"

#include <algorithm>
#include <array>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/vertex_elements.h"
#include "engine/shaders/shader.h"
#include "game/core/param_table.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/layers/water_surface_shading.h"
#include "game/map/overlay/overlay_device.h"
#include "game/map/terrain/terrain_height_field.h"

namespace {

// Position, normal (three floats each), colour 0 (the packed word 0xAARRGGBB).
constexpr std::array<obgl::S_VERTEX_ELEMENT, 3> kGeometryVertexElements = {{
    {0, 0, 2, 0, 0, 0},
    {0, 12, 2, 0, 3, 0},
    {0, 24, 14, 0, 10, 0},
}};
constexpr std::uint32_t kGeometryLockWrite = 1;
constexpr std::uint32_t kGeometryLightWord = 51;
// Grey level of the first light vector's colour lanes; Draw keeps that vector's fourth lane at 1,
// so this number changes brightness only.
constexpr float kGeometryLight = 0.4f;

}  // namespace

// Drops the streams first, then the declaration and texture; the CPU arrays free themselves with
// their vectors.
CMapGeometryBatch::~CMapGeometryBatch() {
  InvalidateDeviceObjects();
  DeleteDeviceObjects();
}

// Works once per batch: a second call, or a capacity of 0, returns 0 and changes nothing until
// Release has emptied the arrays. The run array holds a quarter of the vertex capacity plus one,
// so 1000 vertices allow 251 runs. RestoreDeviceObjects sizes the streams from the capacities
// stored here, so Setup has to come first.
std::int32_t CMapGeometryBatch::Setup(std::uint32_t vertexCapacity, std::uint32_t indexCapacity,
                                      bool alphaBlending, bool additive) {
  if (IsSetUp() || vertexCapacity == 0) return 0;
  vertexCapacity_ = vertexCapacity;
  indexCapacity_ = indexCapacity;
  alphaBlending_ = alphaBlending;
  additive_ = additive;
  vertices_.assign(std::size_t{vertexCapacity} + 1, MapGeometryVertex{});
  runs_.assign(std::size_t{vertexCapacity / 4} + 1, MapGeometryRun{});
  Reset(true);
  return 1;
}

void CMapGeometryBatch::Release() {
  vertices_.clear();
  vertices_.shrink_to_fit();
  runs_.clear();
  runs_.shrink_to_fit();
  vertexCapacity_ = 0;
  indexCapacity_ = 0;
  Reset(true);
}

// Only the counts go back to zero; the arrays keep their size and old contents. Without
// clearUploaded the last uploaded geometry goes on drawing while new items are collected.
void CMapGeometryBatch::Reset(bool clearUploaded) {
  vertexCount_ = 0;
  runCount_ = 0;
  plannedVertices_ = 0;
  plannedIndices_ = 0;
  overflow_ = false;
  if (clearUploaded) uploadedVertices_ = 0;
}

// The comparisons are strict, so an index capacity of 300 admits 99 triangles: the hundredth would
// plan 297 + 3 = 300 and is refused. Upload zeroes the planned counts but not vertexCount_, which
// is why the array bound is tested separately. One refusal latches overflow_, so even a smaller
// later item is turned away.
bool CMapGeometryBatch::Admit(std::uint32_t vertices, std::uint32_t indices) {
  if (overflow_ || !IsSetUp()) return false;
  const bool fits = vertexCount_ + vertices < vertices_.size() &&
                    plannedVertices_ + vertices < vertexCapacity_ &&
                    plannedIndices_ + indices < indexCapacity_;
  overflow_ = !fits;
  return fits;
}

// Neighbouring items of one kind share a run, so ten triangles in a row cost a single entry. The
// run records vertexCount_ as its start and must therefore be opened before the item's vertices
// are pushed. Of the requested entries only one is written; the rest is merely checked for.
bool CMapGeometryBatch::OpenRun(MapGeometryRunKind kind, std::uint32_t entries) {
  if (LastRunIs(kind)) return true;
  if (runCount_ + entries > runs_.size()) {
    overflow_ = true;
    return false;
  }
  runs_[runCount_++] = {vertexCount_, kind};
  return true;
}

// Has no bounds check of its own and relies on a successful Admit for the whole item. The normal
// is stored as given in both unit systems.
void CMapGeometryBatch::Push(const MapGeometryVertex& v, bool mapUnits) {
  MapGeometryVertex& out = vertices_[vertexCount_++];
  out = v;
  out.colour = SwapRedBlue(v.colour);
  if (!mapUnits) return;
  const float scale = 5.0f / static_cast<float>(GetParam(ParamId::szSQUARE));
  out.position[0] = v.position[0] * scale;
  out.position[2] = v.position[2] * scale;
  // The terrain is sampled at the already scaled x and z, so those two must be written before the
  // height. With szSQUARE at 100 the scale is 0.05, and a map x of 200 is looked up at 10.
  const float ground =
      terrain_ != nullptr ? terrain_->GetHeightAt(out.position[0], out.position[2]) : 0.0f;
  out.position[1] = ground + v.position[1] * scale;
}

void CMapGeometryBatch::AddTriangle(const MapGeometryVertex& a, const MapGeometryVertex& b,
                                    const MapGeometryVertex& c, bool mapUnits) {
  if (!Admit(3, 3) || !OpenRun(MapGeometryRunKind::kTriangles, 1)) return;
  for (const MapGeometryVertex* v : {&a, &b, &c}) Push(*v, mapUnits);
  plannedVertices_ += 3;
  plannedIndices_ += 3;
}

// The corners are expected in strip order, a and b on one edge and c and d on the opposite one,
// because Upload splits the quad into a, b, c and b, c, d.
void CMapGeometryBatch::AddQuad(const MapGeometryVertex& a, const MapGeometryVertex& b,
                                const MapGeometryVertex& c, const MapGeometryVertex& d,
                                bool mapUnits) {
  if (!Admit(4, 6) || !OpenRun(MapGeometryRunKind::kQuads, 1)) return;
  for (const MapGeometryVertex* v : {&a, &b, &c, &d}) Push(*v, mapUnits);
  plannedVertices_ += 4;
  plannedIndices_ += 6;
}

// Room for six indices is asked for every pair, but the opening pair plans none, since a strip of
// p pairs yields p - 1 quads. Three pairs thus plan 6 vertices and 12 indices.
void CMapGeometryBatch::AddStripPair(const MapGeometryVertex& a, const MapGeometryVertex& b,
                                     bool mapUnits) {
  if (!Admit(2, 6)) return;
  // Has to be read before OpenRun, which makes the last run a strip and would hide that this pair
  // is the first.
  const bool opens = !LastRunIs(MapGeometryRunKind::kStrip);
  // An opened strip keeps an entry for its end.
  if (!OpenRun(MapGeometryRunKind::kStrip, 2)) return;
  Push(a, mapUnits);
  Push(b, mapUnits);
  plannedVertices_ += 2;
  if (!opens) plannedIndices_ += 6;
}

// Without this call between two strips, the first pair of the second would be joined to the last
// pair of the first. The end entry starts at the current vertex count, so the next run may share
// its start.
void CMapGeometryBatch::EndStrip() {
  if (overflow_ || !LastRunIs(MapGeometryRunKind::kStrip)) return;
  if (runCount_ >= runs_.size()) {
    overflow_ = true;
    return;
  }
  runs_[runCount_++] = {vertexCount_, MapGeometryRunKind::kStripEnd};
}

// Reads the collected items without emptying them; vertexCount_ and the runs stay until Reset.
// Both streams must lock, otherwise the uploaded counts remain 0 and Draw does nothing.
std::int32_t CMapGeometryBatch::Upload() {
  uploadedVertices_ = 0;
  uploadedIndices_ = 0;
  auto* vertexOut = vertexStream_ != nullptr
                        ? static_cast<MapGeometryVertex*>(vertexStream_->Lock(kGeometryLockWrite))
                        : nullptr;
  auto* indexOut = indexStream_ != nullptr
                       ? static_cast<std::uint16_t*>(indexStream_->Lock(kGeometryLockWrite))
                       : nullptr;
  if (vertexOut != nullptr && indexOut != nullptr) {
    // References to the members, so the counts Draw uses grow as the items are written.
    std::uint32_t& n = uploadedVertices_;
    std::uint32_t& k = uploadedIndices_;
    // Unlike Admit this accepts an exactly full stream. An item that does not fit is left out
    // whole, so no index refers to a vertex that was not copied.
    const auto fits = [&](std::uint32_t vertices, std::uint32_t indices) {
      return n + vertices <= vertexCapacity_ && k + indices <= indexCapacity_;
    };
    const auto copy = [&](std::uint32_t from, std::uint32_t count) {
      std::copy_n(vertices_.begin() + from, count, vertexOut + n);
      n += count;
    };
    // Indices are 16 bits wide, so vertex numbers have to stay below 65536.
    const auto index = [&](std::initializer_list<std::uint32_t> list) {
      for (std::uint32_t i : list) indexOut[k++] = static_cast<std::uint16_t>(i);
    };
    // The mode of the run the cursor is in; a strip whose first pair was skipped drops its
    // later pairs too, as they would join geometry of another item.
    enum class Mode { kTriangles, kQuads, kStripStart, kStrip, kStripSkipped, kIdle };
    Mode mode = Mode::kIdle;
    std::uint32_t run = 0;
    std::uint32_t v = 0;
    while (v < vertexCount_) {
      // Several runs can start at one vertex, such as a strip's end and the quads after it; the
      // last one decides the mode. The equality test works because the cursor moves by whole items
      // and runs start only between items.
      for (; run < runCount_ && runs_[run].first == v; ++run) {
        switch (runs_[run].kind) {
          case MapGeometryRunKind::kTriangles:
            mode = Mode::kTriangles;
            break;
          case MapGeometryRunKind::kQuads:
            mode = Mode::kQuads;
            break;
          case MapGeometryRunKind::kStrip:
            mode = Mode::kStripStart;
            break;
          case MapGeometryRunKind::kStripEnd:
            mode = Mode::kIdle;
            break;
        }
      }
      if (mode == Mode::kIdle) break;
      if (mode == Mode::kTriangles) {
        if (v + 2 >= vertexCount_) break;
        if (fits(3, 3)) {
          // The indices are written before the copy, since copy advances n and they must name the
          // vertices about to be placed there.
          index({n, n + 1, n + 2});
          copy(v, 3);
        }
        // The cursor moves on even when the item was left out; otherwise it would never reach the
        // next run's start.
        v += 3;
      } else if (mode == Mode::kQuads) {
        if (v + 3 >= vertexCount_) break;
        if (fits(4, 6)) {
          // With n at 8 this gives 8, 9, 10 and 9, 10, 11. The two triangles wind in opposite
          // directions, which is why Draw turns culling off.
          index({n, n + 1, n + 2, n + 1, n + 2, n + 3});
          copy(v, 4);
        }
        v += 4;
      } else {
        if (v + 1 >= vertexCount_) break;
        if (mode == Mode::kStripStart) {
          // The opening pair is copied only if a second pair would fit as well, because a lone
          // pair produces no triangle.
          mode = fits(4, 6) ? Mode::kStrip : Mode::kStripSkipped;
          if (mode == Mode::kStrip) copy(v, 2);
        } else if (mode == Mode::kStrip && fits(2, 6)) {
          // Joins the new pair to the two vertices copied just before it: with the first pair at 8
          // and 9 and n at 10, the indices are 8, 9, 10 and 9, 10, 11. Once a pair does not fit,
          // the rest of the strip does not either, as n and k never shrink, so no gap is bridged.
          index({n - 2, n - 1, n, n - 1, n, n + 1});
          copy(v, 2);
        }
        v += 2;
      }
    }
  }
  if (vertexOut != nullptr) vertexStream_->Unlock();
  if (indexOut != nullptr) indexStream_->Unlock();
  uploadedVertices_ = std::min(uploadedVertices_, vertexCapacity_);
  uploadedIndices_ = std::min(uploadedIndices_, indexCapacity_);
  // From here the planned counts start afresh and items are accepted again, within what is left of
  // the CPU array until Reset.
  plannedVertices_ = 0;
  plannedIndices_ = 0;
  overflow_ = false;
  return 1;
}

// Having nothing uploaded, or lacking a device object, counts as success even when the shader is
// required; only a failed shader preparation can give E_FAIL.
gfx9::HRESULT CMapGeometryBatch::Draw(StageFrameState& frame, const MapOverlayShaders& shaders,
                                      bool requireShader, bool depthOnly) {
  if (uploadedVertices_ == 0) return 0;
  if (device_ == nullptr || vertexStream_ == nullptr || indexStream_ == nullptr ||
      declaration_ == nullptr)
    return 0;
  obgl::CDX9GraphicsDevice& device = *device_;
  device.ResetRenderStates();
  device.SetCullMode(gfx9::D3DCULL_NONE);
  device.SetAlphaTestEnable(false);
  device.SetAlphaBlendEnable(0, alphaBlending_);
  device.SetBlendMode(additive_ ? kOverlayBlendAdditive : kOverlayBlendNormal);
  device.SetZEnable(true);
  device.SetZFunc(kOverlayLessEqual);
  device.SetZWriteEnable(1);
  // The depth pass takes precedence over blending, so a translucent batch also uses the depth
  // shader there.
  obgl::CShader* shader = depthOnly        ? shaders.depthGeometry
                          : alphaBlending_ ? shaders.blendedGeometry
                                           : shaders.opaqueGeometry;
  if (!PrepareOverlayShader(frame, shader)) return requireShader ? gfx9::E_FAIL : 0;
  device.SetVertexDeclaration(declaration_);
  device.SetIndices(indexStream_);
  device.SetStreamSource(0, vertexStream_, sizeof(MapGeometryVertex), 0);
  if (!depthOnly) {
    // The light's alpha lane is 1: the colour source takes the material's diffuse from it, and
    // a 0 there made every blended batch draw with no alpha (nothing at all).
    const Vector4 light[4] = {{kGeometryLight, kGeometryLight, kGeometryLight, 1.0f}, {}, {}, {}};
    SetLayerLightState(*shader, kGeometryLightWord, light);
    const std::uint16_t textures = texture_ != nullptr ? 1 : 0;
    shader->SetMaterial(LayerMaterial({textures, textures, 0xFFFF, 0, 0, 0, 1, 0, 3, 0}), texture_,
                        0);
  }
  // Positions are already in world space, because Push converted the map units, so no further
  // transform applies.
  SetStageWorldMatrix(*shader, IdentityMatrix44());
  const std::uint32_t passes = shader->GetPassCount();
  for (std::uint32_t pass = 0; pass < passes; ++pass) {
    // EndPass is called only for a pass that began; a refused pass is skipped and the next one is
    // still tried.
    if (!shader->BeginPass(static_cast<std::int32_t>(pass))) continue;
    shader->CommitChanges();
    device.DrawIndexedPrimitive(kOverlayTriangleList, 0,
                                static_cast<std::int32_t>(uploadedVertices_), 0,
                                static_cast<std::int32_t>(uploadedIndices_));
    shader->EndPass();
  }
  shader->EndPasses();
  device.SetTexture(0, nullptr);
  device.SetIndices(nullptr);
  return 0;
}

// Creates only what is absent, so it can be called again. A texture that fails to load is not an
// error: Draw then sets its material without one.
gfx9::HRESULT CMapGeometryBatch::CreateDeviceObjects() {
  if (device_ == nullptr) return gfx9::E_FAIL;
  if (declaration_ == nullptr) {
    declaration_ = device_->GetVertexDeclaration(
        kGeometryVertexElements.data(), static_cast<std::uint32_t>(kGeometryVertexElements.size()));
  }
  if (texture_ == nullptr) texture_ = LoadOverlayTexture(device_, kGeometryTextureFile);
  return declaration_ != nullptr ? 0 : gfx9::E_FAIL;
}

// The new streams hold no geometry; nothing draws from them until Upload has run.
gfx9::HRESULT CMapGeometryBatch::RestoreDeviceObjects() {
  if (vertexStream_ == nullptr) {
    vertexStream_ = CreateOverlayVertexStream(device_, vertexCapacity_ * sizeof(MapGeometryVertex));
  }
  if (indexStream_ == nullptr && device_ != nullptr) {
    indexStream_ = device_->CreateIndexStream(
        nullptr, static_cast<std::int32_t>(indexCapacity_ * sizeof(std::uint16_t)), 1,
        obgl::kStreamUsageDynamic);
  }
  return vertexStream_ != nullptr && indexStream_ != nullptr ? 0 : gfx9::E_FAIL;
}

// The uploaded counts go with the streams, so that Draw does not take the empty replacements for
// filled ones.
gfx9::HRESULT CMapGeometryBatch::InvalidateDeviceObjects() {
  DropOverlayObject(vertexStream_);
  DropOverlayObject(indexStream_);
  uploadedVertices_ = 0;
  uploadedIndices_ = 0;
  return 0;
}

gfx9::HRESULT CMapGeometryBatch::DeleteDeviceObjects() {
  DropOverlayObject(declaration_);
  DropOverlayObject(texture_);
  return 0;
}
