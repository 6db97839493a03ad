/*
 * Picks the functions that collect and test casters from the light kind and the settings, and
 * leaves the fitting itself to the state. After Focus, GetCasterCollector hands out a plain
 * function that feeds caster boxes to the state, and BuildProjection then stores the resulting
 * matrix and active mask. Those functions downcast the mapper without a check, so they may only be
 * called with a CLSPShadowMapper.
 */
#include "engine/shadow/lsp_shadow_mapper.h"

#include <cstdint>
#include <new>

namespace obgl {

namespace {

uint32_t LspCollectWeighted(CShadowMapper& mapper, const Matrix44& box) {
  auto& lsp = static_cast<CLSPShadowMapper&>(mapper);
  return lsp.State().AddWeightedCaster(box, mapper.ScratchDistances()) ? 1u : 0u;
}

uint32_t LspCollectPoints(CShadowMapper& mapper, const Matrix44& box) {
  auto& lsp = static_cast<CLSPShadowMapper&>(mapper);
  return lsp.State().AddCaster(box, mapper.ScratchDistances()) ? 1u : 0u;
}

uint32_t LspCollectUniform(CShadowMapper& mapper, const Matrix44& box) {
  auto& lsp = static_cast<CLSPShadowMapper&>(mapper);
  return lsp.State().AddUniformCaster(box, mapper.ScratchDistances()) ? 1u : 0u;
}

uint32_t LspTestWarped(CShadowMapper& mapper, const Matrix44& box) {
  const auto& lsp = static_cast<const CLSPShadowMapper&>(mapper);
  // The list and bounds are discarded, so a test leaves the mapper's collected casters as they
  // were.
  S_POINT_LIST list{};
  S_AABB bounds{};
  return lsp.State().ClipCasterBox(&list, &bounds, box) ? 1u : 0u;
}

uint32_t LspTestUniform(CShadowMapper& mapper, const Matrix44& box) {
  const auto& lsp = static_cast<const CLSPShadowMapper&>(mapper);
  S_AABB bounds{};
  return lsp.State().TestCasterBox(&bounds, box) ? 1u : 0u;
}

}  // namespace

Vector4* ReserveShadowCasterPoints(S_SHADOW_POINT_ARENA* arena, uint32_t casterCount) {
  if (!arena || !arena->top || casterCount == 0) return nullptr;
  // The 19 extra bytes are 16 for alignment and 3 for rounding up to whole 4-byte words, so
  // skipping up to 15 bytes to a 16-byte boundary still leaves room for the points.
  const uint64_t words =
      (uint64_t{casterCount} * kCasterPointsPerCaster * sizeof(Vector4) + 19) / 4;
  // The first comparison keeps the unsigned subtraction in the second from wrapping.
  if (arena->usedWords > arena->capacityWords ||
      words > uint64_t{arena->capacityWords - arena->usedWords})
    return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(arena->top);
  const uintptr_t aligned = (start + 15) & ~uintptr_t{15};
  arena->top += words;
  arena->usedWords += static_cast<uint32_t>(words);
  return reinterpret_cast<Vector4*>(aligned);
}

CLSPShadowMapper* CLSPShadowMapper::Create(IMemoryAllocator* allocator,
                                           const S_SHADER_PARAM_DESC* description) {
  CShaderParamBlock* block = nullptr;
  void* memory = AllocateWithBlock(&allocator, description, sizeof(CLSPShadowMapper), &block);
  return memory ? new (memory) CLSPShadowMapper(allocator, block) : nullptr;
}

CLSPShadowMapper::CLSPShadowMapper(IMemoryAllocator* allocator, CShaderParamBlock* block)
    : CShadowMapper(allocator, block) {
  // The state reads the settings through this pointer into the mapper itself, so the object must
  // stay at its address.
  state_.SetLinks(&View(), &setting_);
  state_.ResetForFrame();
}

void CLSPShadowMapper::Focus() {
  if (GetLightKind() == EShadowLightKind::kDirectional) state_.Focus(PendingReceivers());
  SetPendingReceivers(nullptr);
}

void CLSPShadowMapper::BuildProjection() {
  // Starts from the current matrix because the fit leaves its output alone when the box has no
  // width, height or depth.
  Matrix44 m = GetShadowMatrix();
  state_.BuildShadowMatrix(&m);
  SetShadowMatrix(m);
  SetActiveMask(state_.hasCasters ? 1u : 0u);
  SetPendingReceivers(nullptr);
  SetFitted(true);
}

ShadowCasterFunction CLSPShadowMapper::GetCasterCollector(EShadowLightKind kind,
                                                          S_SHADOW_POINT_ARENA* arena,
                                                          uint32_t casterCount) {
  if (casterCount == 0 || kind != EShadowLightKind::kDirectional) return nullptr;
  // Without a focus no casters are collected, so the projection is finished here at once.
  if (!state_.focused) {
    BuildProjection();
    return nullptr;
  }
  if (!setting_.warpOn) return &LspCollectUniform;
  state_.SetCasterStorage(ReserveShadowCasterPoints(arena, casterCount), casterCount);
  // A full or missing arena ends in no collector; the orthographic path has returned before
  // reserving anything.
  if (!state_.casterPoints) return nullptr;
  return setting_.mode < static_cast<uint8_t>(ELspMode::kMasked) ? &LspCollectWeighted
                                                                 : &LspCollectPoints;
}

ShadowCasterFunction CLSPShadowMapper::GetCasterTest(EShadowLightKind kind) {
  if (kind != EShadowLightKind::kDirectional) return nullptr;
  return setting_.warpOn ? &LspTestWarped : &LspTestUniform;
}

bool CLSPShadowMapper::ResetBounds() {
  return GetLightKind() == EShadowLightKind::kDirectional && state_.ResetForFrame();
}

}  // namespace obgl
