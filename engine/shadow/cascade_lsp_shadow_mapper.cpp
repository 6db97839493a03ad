/*
 * Fits, draws and hands to receivers the shadow maps of a directional light cut into depth slices,
 * packed as cells of one texture or given a texture each. ResetBounds empties the masks, the
 * collectors gather the slices that casters touch, and BuildProjection turns these into the active
 * mask and repacks the cells. BeginRender and EndRender then bracket the drawing of a cascade, and
 * ApplyToShader passes matrices, cell transforms and filter constants to a receiver. The active
 * mask says which cascades hold casters, the clear-pending mask which ones still need clearing;
 * layout, viewports and cell transforms must agree on the first.
 */
#include "engine/shadow/cascade_lsp_shadow_mapper.h"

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

constexpr uint32_t kCascadeAllPending = ~0u;
// The cascade count of a receiving shader by its shadow variant.
constexpr uint32_t kCascadeLSPVariantCounts[] = {1, 1, 1, 1, 1, 1, 2, 3, 4, 2,
                                                 3, 4, 1, 2, 3, 4, 2, 3, 4};

// Variant 8 yields 4 cascades and variant 13 yields 2; a variant past the table's 19 entries
// counts as a single cascade.
uint32_t CascadeLSPShaderCount(uint32_t variant) {
  return variant < std::size(kCascadeLSPVariantCounts) ? kCascadeLSPVariantCounts[variant] : 1u;
}

Vector4 CascadeLSPTransform(const Vector4& v, const Matrix44& m) {
  Vector4 out{};
  TransformVector4(&out, m, v);
  return out;
}

// D3DXMatrixInverse returns null for a singular matrix, and the null shadow matrix then stands in,
// so callers always get defined values.
Matrix44 CascadeLSPInverse(const Matrix44& m) {
  Matrix44 out{};
  if (!gfx9::D3DXMatrixInverse(&out, nullptr, &m)) return NullShadowMatrix();
  return out;
}

}  // namespace

// Splits a map into equal tiles and insets every cell by one texel on each side, which leaves a
// border between neighbours.
void LayoutCascadeLSPCells(S_SHADOW_CELL cells[kMaxCascadeSlices], uint32_t n, int32_t width,
                           int32_t height) {
  int32_t columns = 1, rows = 1;
  // Two or three tiles are lined up along the longer side; a square map stacks them as rows.
  if (n == 2 || n == 3) {
    (height < width ? columns : rows) = static_cast<int32_t>(n);
  } else if (n == 4) {
    // The shorter side of a tile in a 4x1, a 1x4 and a 2x2 grid; the grid with the largest one
    // wins. A 4096x1024 map gives 1024, 256 and 512 and takes four columns, while 2048x2048 gives
    // 512, 512 and 1024 and takes 2x2.
    const int32_t a = std::min(width / 4, height);
    const int32_t b = std::min(width, height / 4);
    const int32_t c = std::min(width / 2, height / 2);
    if (b < a && c < a) {
      columns = 4;
    } else if (a >= b || c >= b) {
      columns = rows = 2;
    } else {
      rows = 4;
    }
  }
  const int32_t tileW = width / columns, tileH = height / rows;
  const uint32_t count = std::min<uint32_t>(std::max<uint32_t>(n, 1), kMaxCascadeSlices);
  // The second bound matters for n above 4: the grid is then still 1x1, so one full-size cell is
  // written. An n of 0 was raised to 1 and ends the same way.
  for (uint32_t k = 0; k < count && k < static_cast<uint32_t>(columns * rows); ++k) {
    const int32_t i = static_cast<int32_t>(k) % columns, j = static_cast<int32_t>(k) / columns;
    // On a 2048x2048 map with four cascades the tiles are 1024 wide, and cell 3 becomes {1025,
    // 1025, 1022, 1022}.
    cells[k] = {1 + i * tileW, 1 + j * tileH, tileW - 2, tileH - 2};
  }
}

CCascadeLSPShadowMapper* CCascadeLSPShadowMapper::Create(IMemoryAllocator* allocator,
                                                         const S_SHADER_PARAM_DESC* description) {
  CShaderParamBlock* block = nullptr;
  // The allocator is passed by address, so the constructor receives what it holds after the call.
  // Object and block come from this one allocation; failure gives null.
  void* memory =
      AllocateWithBlock(&allocator, description, sizeof(CCascadeLSPShadowMapper), &block);
  return memory ? new (memory) CCascadeLSPShadowMapper(allocator, block) : nullptr;
}

CCascadeLSPShadowMapper::CCascadeLSPShadowMapper(IMemoryAllocator* allocator,
                                                 CShaderParamBlock* block)
    : CShadowMapper(allocator, block) {
  for (Matrix44& m : cascadeMatrices_) m = NullShadowMatrix();
  // The state keeps a link to this mapper's view, so it depends on the mapper staying where it is.
  state_.SetLinks(&View());
  state_.sliceCount = 2;
  state_.ResetForFrame();
  SetSliceCount(2);
  SetClearPendingMask(kCascadeAllPending);
  SetActiveMask(0);
}

// ---- Targets and layout ------------------------------------------------------------------------

void CCascadeLSPShadowMapper::TargetSize(uint32_t cascade, int32_t* width, int32_t* height) const {
  // A shared map is described by texture 0 whichever cascade is asked for; without a texture the
  // fallback size is reported.
  const CDX9Texture* texture = separate_ ? SampledTexture(cascade) : SampledTexture(0);
  if (texture) {
    *width = texture->Record().width;
    *height = texture->Record().height;
  } else {
    *width = FallbackWidth();
    *height = FallbackHeight();
  }
}

void CCascadeLSPShadowMapper::LayoutAll() {
  const uint32_t count = GetSliceCount();
  if (separate_) {
    for (uint32_t i = 0; i < count; ++i) {
      int32_t w = 0, h = 0;
      TargetSize(i, &w, &h);
      cells_[i] = {1, 1, w - 2, h - 2};
    }
    return;
  }
  int32_t w = 0, h = 0;
  TargetSize(0, &w, &h);
  if (w <= 0 || h <= 0) return;
  LayoutCascadeLSPCells(cells_, count, w, h);
}

// Computes scale (x, y) and offset (z, w) from a cascade's unit square to its tile, plus half a
// texel. The result depends on the active mask, so it must run again whenever that mask or the
// cells change.
void CCascadeLSPShadowMapper::UpdateCellTransforms() {
  const uint32_t count = std::min(GetSliceCount(), kMaxCascadeSlices);
  for (uint32_t i = 0; i < count; ++i) {
    const S_SHADOW_CELL& c = cells_[i];
    int32_t tw = 0, th = 0;
    TargetSize(i, &tw, &th);
    if (separate_) {
      const float W = tw > 0 ? static_cast<float>(tw) : 1.0f;
      const float H = th > 0 ? static_cast<float>(th) : 1.0f;
      cellTransforms_[i] = {(c.width + 2) / W, (c.height + 2) / H, (c.x - 1) / W + 0.5f / W,
                            (c.y - 1) / H + 0.5f / H};
      continue;
    }
    // Every cascade shares this size, so an unusable one ends the whole loop.
    if (tw <= 0 || th <= 0) return;
    const float W = static_cast<float>(tw), H = static_cast<float>(th);
    // Between two active neighbours the tile gives up a row at each end, just as the viewport in
    // BeginRender does. With three 512-row tiles all active, the middle cell has y 513 and height
    // 510: g goes 511, then 510, and top is 513. If only the previous cascade is inactive, g is
    // 511.
    float g = static_cast<float>(i == 0 ? c.height + 2 : c.height + 1);
    if (i > 0 && !IsCascadeActive(i - 1)) g += 1.0f;
    float top = static_cast<float>(c.y - 1);
    if (i + 1 < count && IsCascadeActive(i + 1)) {
      top = static_cast<float>(c.y);
      g -= 1.0f;
    }
    cellTransforms_[i] = {(c.width + 2) / W, g / H, (c.x - 1) / W + 0.5f / W, top / H + 0.5f / H};
  }
}

// For a new target or count: everything is marked for clearing, and the active mask is emptied
// before the cell transforms read it.
void CCascadeLSPShadowMapper::RelayoutCascades() {
  SetClearPendingMask(kCascadeAllPending);
  SetActiveMask(0);
  LayoutAll();
  UpdateCellTransforms();
}

// Shares the map out among the active cascades only, so that empty ones cost no resolution. With
// cascades 0 and 2 active on a 2048x2048 map, they get {1, 1, 2046, 1022} and {1, 1025, 2046,
// 1022}; the others get a 1x1 placeholder.
void CCascadeLSPShadowMapper::RelayoutActive() {
  if (GetActiveMask() == GetClearPendingMask()) return;
  const uint32_t count = std::min(GetSliceCount(), kMaxCascadeSlices);
  // Bits past the slice count are dropped, or popcount would ask for too many tiles.
  const uint32_t active = GetActiveMask() & ((1u << count) - 1u);
  if (!separate_) {
    int32_t w = 0, h = 0;
    TargetSize(0, &w, &h);
    if (w > 0 && h > 0) {
      S_SHADOW_CELL packed[kMaxCascadeSlices]{};
      LayoutCascadeLSPCells(packed, static_cast<uint32_t>(std::popcount(active)), w, h);
      uint32_t k = 0;
      for (uint32_t i = 0; i < count; ++i)
        cells_[i] = (active >> i & 1u) ? packed[k++] : S_SHADOW_CELL{0, 0, 1, 1};
    }
  }
  UpdateCellTransforms();
}

bool CCascadeLSPShadowMapper::SetTarget(CDX9Texture* texture, CDX9Surface* companion,
                                        uint32_t reserved) {
  // The layout returns to one shared map even when the base call reports failure; the caller still
  // gets that result.
  const bool bound = CShadowMapper::SetTarget(texture, companion, reserved);
  separate_ = false;
  RelayoutCascades();
  return bound;
}

bool CCascadeLSPShadowMapper::SetTargetArray(CDX9Texture* const* textures,
                                             CDX9Surface* const* companions, uint32_t count) {
  if (!CShadowMapper::SetTargetArray(textures, companions, count)) return false;
  // Must be set before the relayout, which reads it to choose whole-texture cells. Single push
  // goes off because each cascade now has its own target to push and pop.
  separate_ = true;
  singlePush_ = false;
  RelayoutCascades();
  return true;
}

void CCascadeLSPShadowMapper::SetCascadeCount(uint32_t count) {
  count = std::clamp<uint32_t>(count, 1, kMaxCascadeSlices);
  // The fitting state and the base class hold separate counts, and both must change together
  // because the loops here use one or the other.
  state_.sliceCount = count;
  SetSliceCount(count);
  RelayoutCascades();
}

// Stores a running maximum, so the distances never decrease, and repeats the last one in the
// unused entries: {10, 5, 40} becomes 10, 10, 40, then 40 for the rest. Null or an empty list
// keeps the old splits.
void CCascadeLSPShadowMapper::SetSplits(const float* splits, uint32_t n) {
  n = std::min(n, kMaxCascadeSlices);
  if (!splits || n == 0) return;
  float running = splits[0];
  for (uint32_t i = 0; i < kMaxCascadeSlices; ++i) {
    if (i < n) running = std::max(running, splits[i]);
    state_.splitDistances[i] = running;
  }
}

void CCascadeLSPShadowMapper::SetSelectionConstants(
    const float constants[kCascadeSelectParamCount]) {
  selection_[0] = {constants[0], constants[1], constants[2], constants[3]};
  selection_[1] = {constants[4], constants[5], constants[6], constants[7]};
}

Matrix44 CCascadeLSPShadowMapper::GetSliceMatrix(uint32_t cascade) const {
  if (cascade >= kMaxCascadeSlices) return NullShadowMatrix();
  // Cascade 0 hands out its matrix even when inactive; the constructor filled it with the null
  // matrix, so it is defined before the first fit.
  return cascade == 0 || IsCascadeActive(cascade) ? cascadeMatrices_[cascade] : NullShadowMatrix();
}

// ---- Fitting -----------------------------------------------------------------------------------

void CCascadeLSPShadowMapper::Focus() {
  if (GetLightKind() == EShadowLightKind::kDirectional) state_.Focus(PendingReceivers());
  // Dropped for every light kind, so the receiver pointer does not outlive this call.
  SetPendingReceivers(nullptr);
}

// The order counts: the touched slices must become the active mask before RelayoutActive packs by
// it. The fitted flag makes the next receiver in filter mode 9 rebuild the light views.
void CCascadeLSPShadowMapper::BuildProjection() {
  float constants[kCascadeSelectParamCount] = {};
  state_.BuildShadowMatrices(cascadeMatrices_, constants);
  SetSelectionConstants(constants);
  SetActiveMask(touchedMask_);
  RelayoutActive();
  SetFitted(true);
}

// Offers one caster's box to every slice in use and returns a bit per slice that took it. The bits
// also pile up in touchedMask_ across casters, which later decides the active cascades. The cast
// requires that the mapper passed in is of this class.
uint32_t CCascadeLSPShadowMapper::CollectWarped(CShadowMapper& mapper, const Matrix44& box) {
  auto& self = static_cast<CCascadeLSPShadowMapper&>(mapper);
  S_CASCADE_LSP_STATE& state = self.state_;
  const bool weighted = state.settings.mode < static_cast<uint8_t>(ELspMode::kMasked);
  uint32_t mask = 0;
  for (uint32_t i = 0; i < state.sliceCount; ++i) {
    if (!(state.sliceMask >> i & 1u)) continue;
    float* depth = &mapper.ScratchDistances()[i];
    const bool taken = weighted ? state.slices[i].AddWeightedCaster(box, depth)
                                : state.slices[i].AddCaster(box, depth);
    if (taken) mask |= 1u << i;
  }
  self.touchedMask_ |= mask;
  return mask;
}

uint32_t CCascadeLSPShadowMapper::CollectUniform(CShadowMapper& mapper, const Matrix44& box) {
  auto& self = static_cast<CCascadeLSPShadowMapper&>(mapper);
  S_CASCADE_LSP_STATE& state = self.state_;
  uint32_t mask = 0;
  for (uint32_t i = 0; i < state.sliceCount; ++i) {
    if ((state.sliceMask >> i & 1u) &&
        state.slices[i].AddUniformCaster(box, &mapper.ScratchDistances()[i]))
      mask |= 1u << i;
  }
  self.touchedMask_ |= mask;
  return mask;
}

// Asks the same question as the collector but discards the clipped points and leaves touchedMask_
// alone, so testing a box does not make a cascade active.
uint32_t CCascadeLSPShadowMapper::TestWarped(CShadowMapper& mapper, const Matrix44& box) {
  const S_CASCADE_LSP_STATE& state = static_cast<CCascadeLSPShadowMapper&>(mapper).state_;
  uint32_t mask = 0;
  for (uint32_t i = 0; i < state.sliceCount; ++i) {
    S_POINT_LIST list{};
    S_AABB bounds{};
    if ((state.sliceMask >> i & 1u) && state.slices[i].ClipCasterBox(&list, &bounds, box))
      mask |= 1u << i;
  }
  return mask;
}

uint32_t CCascadeLSPShadowMapper::TestUniform(CShadowMapper& mapper, const Matrix44& box) {
  const S_CASCADE_LSP_STATE& state = static_cast<CCascadeLSPShadowMapper&>(mapper).state_;
  uint32_t mask = 0;
  for (uint32_t i = 0; i < state.sliceCount; ++i) {
    S_AABB bounds{};
    if ((state.sliceMask >> i & 1u) && state.slices[i].TestCasterBox(&bounds, box)) mask |= 1u << i;
  }
  return mask;
}

ShadowCasterFunction CCascadeLSPShadowMapper::GetCasterCollector(EShadowLightKind kind,
                                                                 S_SHADOW_POINT_ARENA* arena,
                                                                 uint32_t casterCount) {
  if (casterCount == 0 || kind != EShadowLightKind::kDirectional) return nullptr;
  // With no slice in use there is nothing to collect, so the projection is finished here and null
  // is returned.
  if (state_.sliceMask == 0) {
    BuildProjection();
    return nullptr;
  }
  if (!state_.settings.warpOn) return &CollectUniform;
  // One reservation serves all slices. With 3 slices and 10 casters it covers 30 casters, and
  // slice 2 starts behind the points of the first 20. A failed reservation returns null without
  // building a projection.
  Vector4* points = ReserveShadowCasterPoints(arena, state_.sliceCount * casterCount);
  if (!points) return nullptr;
  for (uint32_t i = 0; i < state_.sliceCount; ++i)
    state_.slices[i].SetCasterStorage(points + i * casterCount * kCasterPointsPerCaster,
                                      casterCount);
  return &CollectWarped;
}

ShadowCasterFunction CCascadeLSPShadowMapper::GetCasterTest(EShadowLightKind kind) {
  if (kind != EShadowLightKind::kDirectional) return nullptr;
  return state_.settings.warpOn ? &TestWarped : &TestUniform;
}

// Must run before casters are collected, since it empties the masks they add to. It resets every
// slice, not just those within the count, and a failing slice ends it with the masks untouched.
bool CCascadeLSPShadowMapper::ResetBounds() {
  if (GetLightKind() != EShadowLightKind::kDirectional) return false;
  for (S_LSP_SHADOW_STATE& slice : state_.slices) {
    if (!slice.ResetForFrame()) return false;
  }
  state_.sliceMask = 0;
  touchedMask_ = 0;
  SetActiveMask(0);
  return true;
}

// ---- Rendering ---------------------------------------------------------------------------------

bool CCascadeLSPShadowMapper::BeginRender(CDX9GraphicsDevice* device, uint32_t cascade) {
  if (!device || (GetActiveMask() == 0 && GetClearPendingMask() == 0)) return false;
  const uint32_t count = std::min(GetSliceCount(), kMaxCascadeSlices);
  if (cascade >= count) return false;
  const uint32_t target = separate_ ? cascade : 0;
  // Target, manager and surface are checked before anything is pushed, so these failures leave
  // nothing to pop.
  CDX9Texture* texture = RenderTexture(target);
  if (!texture || !CShaderStateManager::Instance()) return false;
  CDX9Surface* surface = texture->LevelSurface(0);
  if (!surface) return false;

  const uint32_t bit = 1u << cascade;
  const bool last = cascade + 1 == count;
  // With a single push the target is pushed at cascade 0 and popped after the last one; otherwise
  // each cascade does both.
  const bool firstUse = !singlePush_ || cascade == 0;
  bool finish = !singlePush_ || last;
  const uint32_t pending = GetClearPendingMask();
  // A shared map is cleared at cascade 0 alone, for any pending bit, because a later clear would
  // wipe cells already drawn. Separate textures are cleared one by one.
  const bool clear = separate_ ? (pending & bit) != 0 : cascade == 0 && pending != 0;
  const bool hasCasters = (GetActiveMask() & bit) != 0;
  // A cascade about to be drawn stays pending, so its depth is cleared next time; an empty one
  // drops its bit. Drawing empty cascade 1 with pending 0b11 and active 0b01 leaves 0b01.
  SetClearPendingMask((pending & ~bit) | (GetActiveMask() & bit));
  if (GetActiveMask() == 0 && GetClearPendingMask() == 0) finish = true;
  if (!firstUse && !finish && !clear && !hasCasters) return false;
  // Direct3D 9 does not allow sampling from a texture while it is the render target, and an
  // earlier draw may have left this one bound.
  for (uint32_t stage = 0; stage < 16; ++stage) device->SetTexture(stage, nullptr);

  CDX9Surface* companion = CompanionSurface(target);
  if (IsDepthTexture()) {
    if (firstUse) {
      const bool pushed =
          companion ? device->PushRenderTargetsAndClear(&companion, surface, 1, true,
                                                        clear ? ClearFlags() : 0, 0, 1.0f, 0)
                    : device->PushDepthTargetAndClear(surface, true,
                                                      clear ? ClearFlags() & ~0x0Fu : 0, 1.0f, 0);
      if (!pushed) return false;
    }
    // An empty cascade still needed the push for its clear. False tells the caller not to draw,
    // yet under a single push the target may stay pushed for a later cascade to pop.
    if (!hasCasters) {
      if (finish) device->PopRenderTarget(PopFlags() | kShadowPopDepth);
      return false;
    }
    BeginDepthTextureStates(device);
  } else {
    if (firstUse &&
        !device->PushRenderTargetsAndClear(&surface, companion, 1, true, clear ? ClearFlags() : 0,
                                           kShadowClearColour, 1.0f, 0))
      return false;
    if (!hasCasters) {
      if (finish) device->PopRenderTarget(PopFlags() | kShadowPopColour);
      return false;
    }
  }

  const S_SHADOW_CELL& c = cells_[cascade];
  // The viewport covers the tile with its border, while the scissor starts as the cell without it.
  int32_t vx = c.x - 1, vy = c.y - 1, vw = c.width + 2, vh = c.height + 2;
  int32_t sy = c.y, sh = c.height;
  if (!separate_) {
    // These row adjustments must mirror those in UpdateCellTransforms, or receivers would sample a
    // shifted or scaled tile.
    if (cascade > 0 && IsCascadeActive(cascade - 1)) vh -= 1;
    if (!last && IsCascadeActive(cascade + 1)) {
      vy += 1;
      vh -= 1;
    }
  } else {
    // Separate textures open the scissor towards existing neighbours: cascade 1 of 3 in a 1024-row
    // texture goes from rows 1..1022 to 0..1023.
    if (cascade > 0) sh += 1;
    if (!last) {
      sy -= 1;
      sh += 1;
    }
  }
  device->SetShadowViewport(vw, vh, vx, vy, device->GetDepthRangeNear(),
                            device->GetDepthRangeFar());
  device->SetScissorTestEnable(true);
  device->SetScissorRect(c.x, sy, c.width, sh);
  PublishViewProjection(cascadeMatrices_[cascade]);
  lastRendered_ = static_cast<int16_t>(cascade);
  return true;
}

// Pairs with a BeginRender that returned true; an empty cascade has already done its own pop where
// one was due.
void CCascadeLSPShadowMapper::EndRender(CDX9GraphicsDevice* device) {
  if (!device) return;
  PublishCameraViewProjection();
  uint32_t flags = kShadowPopColour;
  if (IsDepthTexture()) {
    EndDepthTextureStates(device);
    flags = kShadowPopDepth;
  }
  device->SetScissorTestEnable(false);
  const int32_t last = static_cast<int32_t>(std::min(GetSliceCount(), kMaxCascadeSlices)) - 1;
  // Keeps the shared target for the cascades still to come; the last one pops it.
  if (singlePush_ && lastRendered_ != last) return;
  device->PopRenderTarget(flags | PopFlags());
}

// ---- Receivers ---------------------------------------------------------------------------------

bool CCascadeLSPShadowMapper::ApplyToShader(IShadowReceiver& shader) {
  const uint32_t count = std::min(GetSliceCount(), kMaxCascadeSlices);
  if (separate_) {
    for (uint32_t i = 0; i < kMaxCascadeSlices; ++i) {
      const CDX9Texture* texture = SampledTexture(i);
      if (!texture) {
        sliceTexel_[i] = {};
        sliceTexel2_[i] = {};
        continue;
      }
      const float w = texture->Record().width, h = texture->Record().height;
      sliceTexel_[i] = {1.0f / w, 1.0f / h, w, h};
      sliceTexel2_[i] = {-1.5f / w, -1.5f / h, 2.0f / w, 2.0f / h};
    }
    // The bound arrays are members, unlike the local matrices below, so their storage outlives
    // this call.
    shader.BindArray(draw_slot::scSMD, sliceTexel_, kMaxCascadeSlices);
    shader.MarkRows(draw_slot::scSMD, 0, count);
    shader.BindArray(draw_slot::scSM2D, sliceTexel2_, kMaxCascadeSlices);
    shader.MarkRows(draw_slot::scSM2D, 0, count);
  } else if (const CDX9Texture* texture = SampledTexture(0)) {
    const float w = texture->Record().width, h = texture->Record().height;
    shader.SetVector(draw_slot::scSM, Vector4{1.0f / w, 1.0f / h, w, h});
    shader.SetVector(draw_slot::scSM2, Vector4{-1.5f / w, -1.5f / h, 2.0f / w, 2.0f / h});
  }
  Matrix44 t[kMaxCascadeSlices];
  for (uint32_t i = 0; i < count; ++i) {
    t[i] = i == 0 || IsCascadeActive(i) ? BuildShadowTextureMatrix(cascadeMatrices_[i], 0, 0)
                                        : NullShadowMatrix();
  }
  shader.SetShadowMatrices(t, count);
  shader.SetVector(draw_slot::vS2VZ, selection_[0]);
  const bool receives = shader.ReceivesShadows();
  // The number of cascades the shader variant handles, which can differ from the mapper's own
  // count.
  const uint32_t k = CascadeLSPShaderCount(shader.ShadowVariant());
  if (receives && k > 2) shader.SetVector(draw_slot::vSMDF, selection_[1]);
  shader.BindArray(draw_slot::vSMOf, cellTransforms_, kMaxCascadeSlices);
  shader.MarkRows(draw_slot::vSMOf, 0, count);
  const int32_t mode = shader.FilterMode();
  if (receives && mode > 3) {
    if (mode == 9) {
      // The light views depend on the fit and not on the shader, so the first receiver after a fit
      // builds them, two vectors per cascade, and later ones reuse them.
      if (IsFitted()) {
        for (uint32_t i = 0; i < count; ++i)
          BuildProjectedLightView(&lightViews_[2 * i], t[i], View());
        SetFitted(false);
      }
      shader.BindArray(draw_slot::vS2LZ, lightViews_, 2 * kMaxCascadeSlices);
      shader.MarkRows(draw_slot::vS2LZ, 0, 2 * count);
      shader.SetVector(draw_slot::fLSize, Vector4{GetProjectedScale(), 0.0f, 0.0f, 0.0f});
    } else {
      shader.BindArray(draw_slot::vLPlane, cascadePlanes_, 12);
      for (uint32_t i = 0; i < count; ++i) {
        cascadePlanes_[2 * i] = CascadeLSPTransform(FilterBasisU(), t[i]);
        cascadePlanes_[2 * i + 1] = CascadeLSPTransform(FilterBasisV(), t[i]);
      }
      shader.MarkRows(draw_slot::vLPlane, 0, 2 * k);
      // Among the modes reaching this point, 4 to 7 have this bit and 8 does not. The jitter's z
      // is read back first so that it survives.
      if (mode & 4) {
        const Vector4 j = shader.GetVector(draw_slot::jitter);
        shader.SetVector(draw_slot::jitter,
                         Vector4{FilterScale() / 32.0f, FilterScale() / 32.0f, j.z, 1.0f});
      }
      if (mode == 8) {
        // Light directions follow the shader's 2 * k basis rows, so they must be written after
        // those. With k and count both 4 they fill rows 8 to 11, the end of the twelve-row array.
        for (uint32_t i = 0; i < count && 2 * k + i < 12; ++i)
          cascadePlanes_[2 * k + i] =
              CascadeLSPTransform(FilterLightDirection(), CascadeLSPInverse(t[i]));
        shader.MarkRows(draw_slot::vLPlane, 2 * k, count);
        shader.SetSampleCount(GetSampleCountValue());
      }
    }
  }
  // For a receiving shader with a deferred update, the result of Revalidate becomes the result of
  // the call.
  if (receives && shader.DeferredUpdate()) return shader.Revalidate();
  return true;
}

}  // namespace obgl
