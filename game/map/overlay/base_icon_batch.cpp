// The base icons: placement on the ground, size by zoom band, and the grouped draw.
#include "game/map/overlay/base_icon_batch.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/vertex_elements.h"
#include "engine/shaders/shader.h"
#include "game/map/overlay/overlay_device.h"
#include "game/map/view/map_camera.h"
#include "game/map/view/map_projection.h"
#include "game/world/map/map_object.h"
#include "game/world/sim_presentation.h"

namespace {

// Position (three floats), colour 0 (the packed word), texture coordinate 0 (two floats).
constexpr std::array<obgl::S_VERTEX_ELEMENT, 3> kIconVertexElements = {{
    {0, 0, 2, 0, 0, 0},
    {0, 12, 14, 0, 10, 0},
    {0, 16, 1, 0, 5, 0},
}};
constexpr std::uint32_t kIconLockWrite = 1;
// Four corners for each icon at full capacity, so the capacity check in AddIcon is enough to keep
// its writes inside the locked stream.
constexpr std::uint32_t kIconVertexBytes = kBaseIconCapacity * 4 * sizeof(BaseIconVertex);
constexpr std::uint32_t kIconWhite = 0xFFFFFFFFu;
constexpr float kIconCellSize = 0.5f;
constexpr float kIconSizeScale = 30.0f;
constexpr float kIconEnlargement = 2.0f;
constexpr float kIconNearLift = 2.5f;
// Top-left corners in a two by two atlas: cell 0 is the right of the first row, 1 the left of the
// second, 2 the left of the first, 3 the right of the second.
constexpr std::array<BaseIconCell, 4> kIconCells = {
    {{0.5f, 0.0f}, {0.0f, 0.5f}, {0.0f, 0.0f}, {0.5f, 0.5f}}};
// The two passes of a group differ in the material's switch.
constexpr std::array<std::uint16_t, 2> kIconPassSwitches = {0, 1};

}  // namespace

BaseIconCell BaseIconAtlasCell(std::uint32_t cell) {
  return kIconCells[cell < kIconCells.size() ? cell : 0];
}

// Rises from 0 to 1 between l3 and l4 and falls back to 0 towards l5; on the bounds and outside
// them it is 1. With 100, 200 and 400, d = 150 and d = 300 both give 0.5. The strict comparisons
// also rule out a zero divisor when two bounds are equal.
float BaseIconZoomFactor(float d, float l3, float l4, float l5) {
  if (l3 < d && d < l4) return (d - l3) / (l4 - l3);
  if (l4 < d && d < l5) return (l5 - d) / (l5 - l4);
  return 1.0f;
}

CBaseIconBatch::~CBaseIconBatch() {
  InvalidateDeviceObjects();
  DeleteDeviceObjects();
}

// Calls nest: only the outermost one clears the batch and locks the stream, while the camera
// distances are read again on every call. If the lock fails, write_ stays null and AddIcon refuses
// icons.
void CBaseIconBatch::Begin() {
  if (nesting_++ == 0) {
    quadCount_ = 0;
    groupStarts_.fill(0);
    write_ = vertices_ != nullptr ? static_cast<BaseIconVertex*>(vertices_->Lock(kIconLockWrite))
                                  : nullptr;
  }
  if (view_.camera != nullptr) {
    distance_ = std::floor(static_cast<float>(view_.camera->GetDistance()));
    level3_ = view_.camera->GetZoomLevelDistance(3);
    level4_ = view_.camera->GetZoomLevelDistance(4);
    level5_ = view_.camera->GetZoomLevelDistance(5);
  }
}

// The stream stays locked until the outermost End; a surplus End is ignored.
void CBaseIconBatch::End() {
  if (nesting_ <= 0) return;
  if (--nesting_ == 0) {
    if (write_ != nullptr) vertices_->Unlock();
    write_ = nullptr;
  }
}

// The group's icons are those added after this call, so groups must be marked in ascending order,
// each just before its icons.
void CBaseIconBatch::MarkGroup(std::uint32_t group) {
  if (nesting_ > 0 && group < kBaseIconGroups) groupStarts_[group] = quadCount_;
}

// Returns 1 when a quad was written, 0 when the batch is full, not locked, or the base has no
// world position.
std::int32_t CBaseIconBatch::AddIcon(const CMapObject& base, float sizeFactor, std::uint32_t cell,
                                     bool enlarged) {
  if (quadCount_ >= kBaseIconCapacity || write_ == nullptr) return 0;
  WorldPoint at;
  if (!base.GetWorldPosition(at)) return 0;
  const float zoom = BaseIconZoomFactor(distance_, level3_, level4_, level5_);
  Vector4 anchor{at.x, at.y, at.z, at.w};
  if (view_.camera != nullptr) {
    const std::int32_t level = view_.camera->GetZoomLevel();
    const float level1 = view_.camera->GetZoomLevelDistance(1);
    // With a distance of 300 and a level 1 distance of 100, the near levels lift the anchor by 3 +
    // 2.5 = 5.5. Level 4 lowers it once the distance passes level 3's; higher levels leave it
    // alone.
    if (level <= 3) {
      anchor.y += distance_ / level1 + kIconNearLift;
    } else if (level == 4) {
      anchor.y += (level3_ - distance_) / level1;
    }
  }
  Vector4 place = anchor;
  // The lift acts through the view: the lifted anchor is projected, and the ground seen one pixel
  // before it on both axes becomes the icon's place. Without a hit the icon stays at the lifted
  // anchor.
  if (view_.screen != nullptr && view_.stage != nullptr) {
    const gfx9::POINT p = WorldToScreen(*view_.screen, anchor);
    Vector4 hit;
    if (PickGroundAtScreen(*view_.screen, *view_.stage, p.x - 1, p.y - 1, &hit)) place = hit;
  }
  // Half the quad's side: a size factor of 1, enlarged, at zoom 0.5 gives (30 + 2) x 0.5 = 16, a
  // quad 32 units wide.
  const float t = (sizeFactor * kIconSizeScale + (enlarged ? kIconEnlargement : 0.0f)) * zoom;
  const BaseIconCell uv = BaseIconAtlasCell(cell);
  constexpr float s = kIconCellSize;
  BaseIconVertex* out = write_ + std::size_t{quadCount_} * 4;
  out[0] = {{place.x - t, place.y, place.z - t}, kIconWhite, uv.u, uv.v};
  out[1] = {{place.x + t, place.y, place.z - t}, kIconWhite, uv.u + s, uv.v};
  out[2] = {{place.x - t, place.y, place.z + t}, kIconWhite, uv.u, uv.v + s};
  out[3] = {{place.x + t, place.y, place.z + t}, kIconWhite, uv.u + s, uv.v + s};
  ++quadCount_;
  return 1;
}

gfx9::HRESULT CBaseIconBatch::Draw(StageFrameState& frame, obgl::CShader* shader) {
  if (quadCount_ > kBaseIconCapacity) return gfx9::E_FAIL;
  if (quadCount_ == 0) return 0;
  // An open Begin still holds the stream locked, so nothing is drawn then and the collected quads
  // are kept.
  if (device_ == nullptr || vertices_ == nullptr || indices_ == nullptr ||
      declaration_ == nullptr || write_ != nullptr)
    return 0;
  obgl::CDX9GraphicsDevice& device = *device_;
  device.ResetRenderStates();
  device.SetAlphaTestEnable(true);
  device.SetAlphaFunc(kOverlayAlphaGreater, 0);
  device.SetAlphaBlendEnable(0, true);
  device.SetZEnable(false);
  device.SetVertexDeclaration(declaration_);
  device.SetStreamSource(0, vertices_, sizeof(BaseIconVertex), 0);
  device.SetIndices(indices_);
  if (PrepareOverlayShader(frame, shader) && shader->GetPassCount() > 0) {
    std::uint32_t reached = 0;
    for (std::uint32_t g = 0; g < kBaseIconGroups; ++g) {
      // A group runs to the next group that starts at or after it. A group left unmarked
      // (start 0) behind marked ones holds nothing, and does not cut a group short.
      if (groupStarts_[g] < reached) continue;
      reached = groupStarts_[g];
      const std::uint32_t first = std::min(groupStarts_[g], quadCount_);
      std::uint32_t last = quadCount_;
      // With starts 0, 5, 0 and 8 quads, the first group draws quads 0 to 4, the second 5 to 7,
      // and the third is skipped. Of groups with equal starts only the last draws.
      for (std::uint32_t h = g + 1; h < kBaseIconGroups; ++h) {
        if (groupStarts_[h] >= first) {
          last = std::min(groupStarts_[h], quadCount_);
          break;
        }
      }
      if (last <= first) continue;
      for (const std::uint16_t passSwitch : kIconPassSwitches) {
        SetOverlayUnlitState(*shader, texture_, passSwitch);
        if (!shader->BeginPass(0)) continue;
        shader->CommitChanges();
        device.DrawIndexedPrimitive(
            kOverlayTriangleList, static_cast<std::int32_t>(first * 4),
            static_cast<std::int32_t>((last - first) * 4),
            static_cast<std::int32_t>(first * kOverlayQuadIndices),
            static_cast<std::int32_t>((last - first) * kOverlayQuadIndices));
        shader->EndPass();
      }
    }
    shader->EndPasses();
  }
  device.SetTexture(0, nullptr);
  device.SetIndices(nullptr);
  // Drawing uses the batch up, so a second Draw without new icons does nothing.
  quadCount_ = 0;
  groupStarts_.fill(0);
  return 0;
}

gfx9::HRESULT CBaseIconBatch::CreateDeviceObjects() {
  if (device_ == nullptr) return gfx9::E_FAIL;
  if (texture_ == nullptr) texture_ = LoadOverlayTexture(device_, kBaseIconTextureFile);
  if (declaration_ == nullptr) {
    declaration_ = device_->GetVertexDeclaration(
        kIconVertexElements.data(), static_cast<std::uint32_t>(kIconVertexElements.size()));
  }
  return declaration_ != nullptr ? 0 : gfx9::E_FAIL;
}

// Makes only the streams that are null, so a call after a partial failure retries just the missing
// one.
gfx9::HRESULT CBaseIconBatch::RestoreDeviceObjects() {
  if (vertices_ == nullptr) vertices_ = CreateOverlayVertexStream(device_, kIconVertexBytes);
  if (indices_ == nullptr) indices_ = CreateOverlayQuadIndexStream(device_, kBaseIconCapacity);
  return vertices_ != nullptr && indices_ != nullptr ? 0 : gfx9::E_FAIL;
}

// Unlocks before the stream is dropped, and clears the nesting so that a late End does nothing and
// the next Begin locks the new stream.
gfx9::HRESULT CBaseIconBatch::InvalidateDeviceObjects() {
  if (write_ != nullptr) vertices_->Unlock();
  write_ = nullptr;
  nesting_ = 0;
  quadCount_ = 0;
  DropOverlayObject(vertices_);
  DropOverlayObject(indices_);
  return 0;
}

gfx9::HRESULT CBaseIconBatch::DeleteDeviceObjects() {
  DropOverlayObject(texture_);
  DropOverlayObject(declaration_);
  return 0;
}
