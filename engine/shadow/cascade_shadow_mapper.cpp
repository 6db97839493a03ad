/*
 * Fits the shadow cascades of a directional light, renders each into an atlas cell or its own
 * texture, and hands the results to receiving shaders. The fitting state does the geometry; the
 * mapper owns the layout, the render-target pushes and the shader constants. BuildProjection takes
 * the caster mask from that state, so it belongs after Focus and the caster pass and before
 * BeginRender. Two bit masks steer the rest: the active mask marks cascades with casters, and the
 * clear-pending mask marks those whose texels must still be cleared. ApplyToShader reads the
 * matrices and cell transforms that these steps leave behind.
 */
#include "engine/shadow/cascade_shadow_mapper.h"

#include <algorithm>
#include <bit>
#include <new>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/shaders/shader_state_manager.h"
#include "platform/gfx9/d3dx_math.h"

namespace obgl {

namespace {

// The cascade count of a receiving shader by its shadow variant.
constexpr uint32_t kCascadeVariantCounts[] = {1, 1, 1, 1, 1, 1, 2, 3, 4, 2, 3, 4, 1, 2, 3, 4};

// Variant 8 gives 4 cascades and variant 12 gives 1; a variant past the table also counts as 1.
uint32_t CascadeShaderCount(uint32_t variant) {
  return variant < std::size(kCascadeVariantCounts) ? kCascadeVariantCounts[variant] : 1u;
}

}  // namespace

CCascadeShadowMapper* CCascadeShadowMapper::Create(IMemoryAllocator* allocator,
                                                   const S_SHADER_PARAM_DESC* description) {
  CShaderParamBlock* block = nullptr;
  // The allocator goes in by address, and the constructor gets whatever value it has after the
  // call. The object is built in place in the returned memory, and a failed allocation gives null.
  void* memory = AllocateWithBlock(&allocator, description, sizeof(CCascadeShadowMapper), &block);
  return memory != nullptr ? new (memory) CCascadeShadowMapper(allocator, block) : nullptr;
}

CCascadeShadowMapper::CCascadeShadowMapper(IMemoryAllocator* allocator, CShaderParamBlock* block)
    : CShadowMapper(allocator, block) {
  // Null matrices keep a mapper that has not been fitted yet from handing out undefined
  // transforms.
  for (Matrix44& m : sliceMatrices_) m = NullShadowMatrix();
  state_.ResetBounds();
  state_.sliceCount = 2;
  state_.view = &View();
  SetSliceCount(2);
  // Binary 11: both starting cascades need a clear before their first use.
  SetClearPendingMask(3);
  SetActiveMask(0);
}

// ---- targets and layout ----

void CCascadeShadowMapper::CascadeTargetSize(uint32_t slice, int32_t* width,
                                             int32_t* height) const {
  // In atlas mode each cascade shares texture 0, so the size is that of the whole atlas and not of
  // a cell.
  const CDX9Texture* texture = SampledTexture(separate_ ? slice : 0);
  if (texture != nullptr) {
    *width = texture->Record().width;
    *height = texture->Record().height;
  } else {
    *width = FallbackWidth();
    *height = FallbackHeight();
  }
}

// Lays out n cascades. In separate mode, n equal to the slice count covers each slice, while a
// smaller n covers only active ones, so the active mask must be set first. In atlas mode the first
// n rectangles are written in order, and an unknown size leaves them as they were.
void CCascadeShadowMapper::LayoutSlices(uint32_t n) {
  const uint32_t count = std::min(GetSliceCount(), kMaxCascadeShadowSlices);
  if (separate_) {
    uint32_t written = 0;
    for (uint32_t j = 0; j < count && written < n; ++j) {
      if (n != count && (GetActiveMask() & (1u << j)) == 0) continue;
      int32_t w = 0, h = 0;
      CascadeTargetSize(j, &w, &h);
      // Leaves a border of one texel on each side: a 1024 x 1024 texture gives the cell 1, 1,
      // 1022, 1022.
      rects_[j] = {1, 1, w - 2, h - 2};
      ++written;
    }
    return;
  }
  int32_t w = 0, h = 0;
  CascadeTargetSize(0, &w, &h);
  if (w <= 0 || h <= 0) return;
  LayoutCascadeCells(n, uint32_t(w), uint32_t(h), rects_);
}

// Has to run after each change of the rectangles or the target size, as the transforms are derived
// from both. An atlas without a size keeps the old transforms.
void CCascadeShadowMapper::UpdateCellTransforms() {
  const uint32_t count = std::min(GetSliceCount(), kMaxCascadeShadowSlices);
  if (!separate_) {
    int32_t w = 0, h = 0;
    CascadeTargetSize(0, &w, &h);
    if (w <= 0 || h <= 0) return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    int32_t w = 0, h = 0;
    CascadeTargetSize(i, &w, &h);
    // In separate mode a texture without a size counts as 1 x 1, so it doesn't stop the update of
    // the other cascades.
    if (w <= 0 || h <= 0) w = h = 1;
    cellTransforms_[i] = CascadeCellTransform(rects_[i], uint32_t(w), uint32_t(h));
  }
}

// Starts over after a change of target or count: with 3 slices the pending mask becomes binary
// 111, and no cascade is active until BuildProjection sets the mask again.
void CCascadeShadowMapper::Relayout() {
  SetClearPendingMask((1u << GetSliceCount()) - 1u);
  SetActiveMask(0);
  LayoutSlices(GetSliceCount());
  UpdateCellTransforms();
}

bool CCascadeShadowMapper::SetTarget(CDX9Texture* texture, CDX9Surface* companion,
                                     uint32_t reserved) {
  const bool bound = CShadowMapper::SetTarget(texture, companion, reserved);
  // The flag has to change before Relayout, which reads it to choose the texture whose size it
  // uses. The layout is redone even when the binding reports false.
  separate_ = false;
  Relayout();
  return bound;
}

bool CCascadeShadowMapper::SetTargetArray(CDX9Texture* const* textures,
                                          CDX9Surface* const* companions, uint32_t count) {
  const bool bound = CShadowMapper::SetTargetArray(textures, companions, count);
  separate_ = true;
  // Cascades in separate textures can't share one render-target push.
  singlePass_ = false;
  Relayout();
  return bound;
}

void CCascadeShadowMapper::SetMapperSliceCount(uint32_t count) {
  // A count of 0 becomes 1, so there is at least one cascade to lay out.
  SetSliceCount(std::clamp<uint32_t>(count, 1, kMaxCascadeShadowSlices));
  Relayout();
}

// Packs the active cascades into as few cells as they need, so that they get more texels. With
// active mask 101 of three slices, n is 2: slice 0 takes cell 0, slice 2 takes cell 1, and slice 1
// gets the 1 x 1 placeholder.
void CCascadeShadowMapper::UpdateSliceLayout() {
  // BeginRender leaves the pending mask equal to the active one once it has gone through the
  // slices, so equal masks mean the same set of cascades as before and the layout still fits.
  if (GetActiveMask() == GetClearPendingMask()) return;
  const uint32_t count = std::min(GetSliceCount(), kMaxCascadeShadowSlices);
  const uint32_t active = GetActiveMask() & ((1u << count) - 1u);
  const uint32_t n = uint32_t(std::popcount(active));
  if (separate_) {
    for (uint32_t i = 0; i < count; ++i) {
      if ((active & (1u << i)) == 0) rects_[i] = {0, 0, 1, 1};
    }
    LayoutSlices(n);
  } else {
    int32_t w = 0, h = 0;
    CascadeTargetSize(0, &w, &h);
    if (w > 0 && h > 0) {
      S_SLICE_RECT cells[kMaxCascadeShadowSlices]{};
      LayoutCascadeCells(n, uint32_t(w), uint32_t(h), cells);
      uint32_t k = 0;
      for (uint32_t i = 0; i < count; ++i)
        rects_[i] = (active & (1u << i)) != 0 ? cells[k++] : S_SLICE_RECT{0, 0, 1, 1};
    }
  }
  state_.CopyCellSizes(rects_);
  UpdateCellTransforms();
}

// Slice 0 returns its stored matrix even when inactive; the other slices need their active bit.
// ApplyToShader follows the same rule.
Matrix44 CCascadeShadowMapper::GetSliceShadowMatrix(uint32_t slice) const {
  if (slice >= kMaxCascadeShadowSlices) return NullShadowMatrix();
  if (slice > 0 && (GetActiveMask() & (1u << slice)) == 0) return NullShadowMatrix();
  return sliceMatrices_[slice];
}

void CCascadeShadowMapper::SetSliceShadowMatrix(uint32_t slice, const Matrix44& m) {
  if (slice < kMaxCascadeShadowSlices) sliceMatrices_[slice] = m;
}

void CCascadeShadowMapper::SetSliceLightRecord(uint32_t slice, const Vector4 record[2]) {
  if (slice >= kMaxCascadeShadowSlices) return;
  sliceLightRecords_[slice][0] = record[0];
  sliceLightRecords_[slice][1] = record[1];
}

// ---- fitting ----

void CCascadeShadowMapper::CopyStabilise() { state_.SetStabilise(DirectionalFocus().stabilise); }

void CCascadeShadowMapper::Focus() {
  CopyStabilise();
  state_.view = &View();
  if (GetLightKind() == EShadowLightKind::kDirectional) state_.FocusCascades(PendingReceivers());
  // The receivers are dropped for other light kinds too, so a later Focus can't pick up an old
  // list.
  SetPendingReceivers(nullptr);
}

// The order matters: the active mask decides the layout, and the layout passes the cell sizes to
// the fitting state before that state builds the matrices.
void CCascadeShadowMapper::BuildProjection() {
  SetActiveMask(state_.casterMask);
  UpdateSliceLayout();
  CopyStabilise();
  state_.view = &View();
  state_.BuildCascadeProjections(sliceMatrices_, &select_, sliceLightRecords_);
}

uint32_t CCascadeShadowMapper::CollectCascadeCaster(CShadowMapper& mapper, const Matrix44& box) {
  // The cast holds because this function is handed out only by this class's GetCasterCollector.
  auto& self = static_cast<CCascadeShadowMapper&>(mapper);
  return self.state_.CollectCaster(box, mapper.ScratchDistances());
}

uint32_t CCascadeShadowMapper::TestCascadeCaster(CShadowMapper& mapper, const Matrix44& box) {
  return static_cast<CCascadeShadowMapper&>(mapper).state_.TestCaster(box);
}

ShadowCasterFunction CCascadeShadowMapper::GetCasterCollector(EShadowLightKind kind,
                                                              S_SHADOW_POINT_ARENA*,
                                                              uint32_t casterCount) {
  if (kind != EShadowLightKind::kDirectional || casterCount == 0) return nullptr;
  // With no active cascade there is nothing to collect for, so the projection is built at once and
  // the null return tells the caller to skip the collection.
  if (state_.activeMask == 0) {
    BuildProjection();
    return nullptr;
  }
  return &CollectCascadeCaster;
}

ShadowCasterFunction CCascadeShadowMapper::GetCasterTest(EShadowLightKind kind) {
  return kind == EShadowLightKind::kDirectional ? &TestCascadeCaster : nullptr;
}

bool CCascadeShadowMapper::ResetBounds() {
  if (GetLightKind() != EShadowLightKind::kDirectional) return false;
  return state_.ResetBounds();
}

// ---- rendering ----

bool CCascadeShadowMapper::BeginRender(CDX9GraphicsDevice* device, uint32_t slice) {
  // With both masks zero there is nothing to draw and nothing left to clear.
  if (device == nullptr || (GetActiveMask() == 0 && GetClearPendingMask() == 0)) return false;
  const uint32_t count = std::min(GetSliceCount(), kMaxCascadeShadowSlices);
  if (slice >= count) return false;
  const uint32_t target = separate_ ? slice : 0;
  CDX9Texture* texture = RenderTexture(target);
  if (texture == nullptr || CShaderStateManager::Instance() == nullptr) return false;
  CDX9Surface* surface = texture->LevelSurface(0);
  if (surface == nullptr) return false;

  const uint32_t bit = 1u << slice;
  const bool last = slice + 1 == count;
  const bool clear = !singlePass_ || slice == 0;
  bool finish = !singlePass_ || last;
  const uint32_t pending = GetClearPendingMask();
  // An atlas is cleared as a whole at slice 0 if a bit is pending for any cascade; a separate
  // texture is cleared only for its own bit.
  const bool firstUse = separate_ ? (pending & bit) != 0 : slice == 0 && pending != 0;
  const bool hasCasters = (GetActiveMask() & bit) != 0;
  // A cascade drawn now stays pending, because its texels must be cleared next time. One without
  // casters loses its bit after this clear, so an empty cascade is cleared once and then left
  // alone.
  SetClearPendingMask((pending & ~bit) | (GetActiveMask() & bit));
  // Later calls would return at the first test above, so a shared push has to be closed here.
  if (GetActiveMask() == 0 && GetClearPendingMask() == 0) finish = true;
  if (!clear && !finish && !firstUse && !hasCasters) return false;
  // Direct3D 9 doesn't allow a texture to be sampled while it is a render target, so each pixel
  // sampler stage is unbound first.
  for (uint32_t stage = 0; stage < 16; ++stage) device->SetTexture(stage, nullptr);
  ApplyMinimumBias(sliceLightRecords_[slice][0].z);

  CDX9Surface* list[kMaxShadowColourTargets] = {};
  const uint32_t listCount = BuildColourList(target, list);
  CDX9Surface* companion = CompanionSurface(target);
  const uint32_t clearFlags = firstUse ? ClearFlags() : 0;
  if (IsDepthTexture()) {
    if (clear) {
      const bool pushed =
          listCount != 0
              ? device->PushRenderTargetsAndClear(list, surface, int32_t(listCount), true,
                                                  clearFlags, 0, 1.0f, 0)
              : device->PushDepthTargetAndClear(surface, true, clearFlags & ~0x0Fu, 1.0f, 0);
      if (!pushed) return false;
    }
    // False here means only that there is nothing to draw. In a single pass the push stays open
    // until the last slice, so the caller must go on through the slices in order even after a
    // false return.
    if (!hasCasters) {
      if (finish) device->PopRenderTarget(((1u << listCount) - 1u) | PopFlags() | kShadowPopDepth);
      return false;
    }
    BeginDepthTextureStates(device);
  } else {
    if (clear && !device->PushRenderTargetsAndClear(list, companion, int32_t(listCount), true,
                                                    clearFlags, kShadowClearColour, 1.0f, 0))
      return false;
    if (!hasCasters) {
      if (finish) device->PopRenderTarget(((1u << listCount) - 1u) | PopFlags());
      return false;
    }
    BeginColourWrites(device, listCount);
  }

  const S_SLICE_RECT& r = rects_[slice];
  // The viewport takes in the one-texel border: the cell 1, 1, 1022, 1022 gives 1024 x 1024 at 0,
  // 0. The scissor below keeps the casters off the border.
  device->SetShadowViewport(r.width + 2, r.height + 2, r.x - 1, r.y - 1,
                            device->GetDepthRangeNear(), device->GetDepthRangeFar());
  int32_t scissorY = r.y;
  int32_t scissorHeight = r.height;
  // In a single pass the scissor grows by one row towards each neighbouring slice. A middle slice
  // with y 100 and height 50 gets y 99 and height 52.
  if (singlePass_) {
    if (slice > 0) {
      --scissorY;
      ++scissorHeight;
    }
    if (!last) ++scissorHeight;
  }
  device->SetScissorRect(r.x, scissorY, r.width, scissorHeight);
  device->SetScissorTestEnable(true);
  PublishViewProjection(sliceMatrices_[slice]);
  // EndRender compares this with the last slice to decide whether to pop a shared push.
  currentSlice_ = int16_t(slice);
  return true;
}

void CCascadeShadowMapper::EndRender(CDX9GraphicsDevice* device) {
  if (device == nullptr) return;
  PublishCameraViewProjection();
  const uint32_t extra = ExtraTargetCount();
  uint32_t flags = kShadowPopColour;
  if (IsDepthTexture()) {
    EndDepthTextureStates(device);
    flags = kShadowPopDepth;
    // One bit for each extra colour target, at most four: 2 extra targets add binary 11. The
    // colour path below counts its main target as well, so 2 extra give 111.
    if (extra != 0) flags |= (1u << std::min(extra, 4u)) - 1u;
  } else {
    RestoreColourWrites(device, std::min(extra + 1, 4u));
    if (extra != 0) flags |= (1u << std::min(extra + 1, 4u)) - 1u;
  }
  device->SetScissorTestEnable(false);
  const int32_t last = int32_t(std::min(GetSliceCount(), kMaxCascadeShadowSlices)) - 1;
  // A single pass pops only after its last slice. If that slice has no casters, BeginRender has
  // already popped and this method is not needed for it.
  if (!singlePass_ || currentSlice_ == last) device->PopRenderTarget(flags | PopFlags());
  currentSlice_ = -1;
}

// ---- receivers ----

bool CCascadeShadowMapper::ApplyToShader(IShadowReceiver& shader) {
  const uint32_t count = std::min(GetSliceCount(), kMaxCascadeShadowSlices);
  if (separate_) {
    for (uint32_t i = 0; i < kMaxCascadeShadowSlices; ++i) {
      const CDX9Texture* texture = SampledTexture(i);
      if (texture == nullptr) {
        sliceTexel_[i] = {};
        sliceTexel2_[i] = {};
        continue;
      }
      const float w = float(texture->Record().width), h = float(texture->Record().height);
      // A 1024-texel side gives 1/1024 and 1024 here, and -1.5/1024 and 2/1024 in the second
      // vector.
      sliceTexel_[i] = {1.0f / w, 1.0f / h, w, h};
      sliceTexel2_[i] = {-1.5f / w, -1.5f / h, 2.0f / w, 2.0f / h};
    }
    shader.BindArray(draw_slot::scSMD, sliceTexel_, kMaxCascadeShadowSlices);
    shader.MarkRows(draw_slot::scSMD, 0, count);
    shader.BindArray(draw_slot::scSM2D, sliceTexel2_, kMaxCascadeShadowSlices);
    shader.MarkRows(draw_slot::scSM2D, 0, count);
  } else if (const CDX9Texture* texture = SampledTexture(0)) {
    const float w = float(texture->Record().width), h = float(texture->Record().height);
    shader.SetVector(draw_slot::scSM, Vector4{1.0f / w, 1.0f / h, w, h});
    shader.SetVector(draw_slot::scSM2, Vector4{-1.5f / w, -1.5f / h, 2.0f / w, 2.0f / h});
  }
  // The half texel is in the cell offset, not in the matrices.
  Matrix44 t[kMaxCascadeShadowSlices];
  for (uint32_t i = 0; i < count; ++i) {
    t[i] = i == 0 || (GetActiveMask() & (1u << i)) != 0
               ? BuildShadowTextureMatrix(sliceMatrices_[i], 0.0f, 0.0f)
               : NullShadowMatrix();
  }
  shader.SetShadowMatrices(t, count);
  shader.SetVector(draw_slot::vS2VZ, select_.plane);
  const bool receives = shader.ReceivesShadows();
  // The count comes from the shader's variant and can differ from the mapper's own. The split
  // offsets go only to shaders with three or four cascades.
  const uint32_t k = CascadeShaderCount(shader.ShadowVariant());
  if (receives && k > 2) shader.SetVector(draw_slot::vSMDF, select_.splitOffsets);
  shader.BindArray(draw_slot::vSMOf, cellTransforms_, kMaxCascadeShadowSlices);
  shader.MarkRows(draw_slot::vSMOf, 0, count);
  const int32_t mode = shader.FilterMode();
  if (receives && mode > 3) {
    if (mode == 9) {
      shader.BindArray(draw_slot::vS2LZ, &sliceLightRecords_[0][0], 2 * kMaxCascadeShadowSlices);
      shader.MarkRows(draw_slot::vS2LZ, 0, 2 * count);
      shader.SetVector(draw_slot::fLSize, Vector4{GetProjectedScale(), 0.0f, 0.0f, 0.0f});
    } else {
      shader.BindArray(draw_slot::vLPlane, planes_, 12);
      for (uint32_t i = 0; i < count; ++i) {
        // The filter axes are carried through each cascade's texture matrix, two rows per cascade,
        // so the filter follows that cascade's own scale and direction.
        planes_[2 * i] = RowTimes(FilterBasisU(), t[i]);
        planes_[2 * i + 1] = RowTimes(FilterBasisV(), t[i]);
      }
      uint32_t rows = 2 * k;
      // Of the modes that get here, 4 to 7 have this bit set. The jitter's z is kept and the other
      // components are replaced.
      if ((mode & 4) != 0) {
        const Vector4 j = shader.GetVector(draw_slot::jitter);
        shader.SetVector(draw_slot::jitter,
                         Vector4{FilterScale() / 32.0f, FilterScale() / 32.0f, j.z, 1.0f});
      } else if (mode == 8) {
        // The light direction rows follow the 2 * k axis rows. With k and count both 4 they fill
        // rows 8 to 11, the end of the twelve-row array.
        for (uint32_t i = 0; i < count && 2 * k + i < 12; ++i) {
          Matrix44 inverse{};
          // A matrix without an inverse, such as that of an inactive cascade may be, is replaced
          // by the null shadow matrix.
          if (gfx9::D3DXMatrixInverse(&inverse, nullptr, &t[i]) == nullptr)
            inverse = NullShadowMatrix();
          planes_[2 * k + i] = RowTimes(FilterLightDirection(), inverse);
        }
        rows = std::min(2 * k + count, 12u);
        shader.SetSampleCount(GetSampleCountValue());
      }
      shader.MarkRows(draw_slot::vLPlane, 0, rows);
    }
  }
  // Runs last, once the constants are in place, and its result becomes the return value.
  if (receives && shader.DeferredUpdate()) return shader.Revalidate();
  return true;
}

}  // namespace obgl
