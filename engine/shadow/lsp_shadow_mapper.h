// The light-space perspective mapper of a directional light: when the view and light
// directions are far enough from parallel the projection is bent towards the viewer so near
// receivers get more texels; otherwise it falls back to an orthographic fit. Other light kinds
// get no collector, no test and no reset.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/shadow/lsp_shadow_state.h"
#include "engine/shadow/shadow_mapper.h"

namespace obgl {

class CLSPShadowMapper : public CShadowMapper {
 public:
  static CLSPShadowMapper* Create(IMemoryAllocator* allocator,
                                  const S_SHADER_PARAM_DESC* description = nullptr);

  void Focus() override;
  void BuildProjection() override;
  ShadowCasterFunction GetCasterCollector(EShadowLightKind kind, S_SHADOW_POINT_ARENA* arena,
                                          uint32_t casterCount) override;
  ShadowCasterFunction GetCasterTest(EShadowLightKind kind) override;
  bool ResetBounds() override;

  S_LSP_SHADOW_STATE& State() { return state_; }
  const S_LSP_SHADOW_STATE& State() const { return state_; }
  S_LSP_SHADOW_SETTING& Setting() { return setting_; }
  const S_LSP_SHADOW_SETTING& Setting() const { return setting_; }
  // Thresholds 0.99 and 0.99, mode 0 with automatic n, no whole-frustum fallback.
  void ResetSetting() { setting_.Reset(); }
  // Point storage for `casterCapacity` casters (null clears it).
  void SetPointStorage(Vector4* points, uint32_t casterCapacity) {
    state_.SetCasterStorage(points, casterCapacity);
  }
  bool HasCasters() const { return state_.hasCasters != 0; }
  bool HasFocus() const { return state_.focused != 0; }
  bool IsWarpOn() const { return setting_.warpOn != 0; }
  bool IsWholeFrustum() const { return setting_.wholeFrustum != 0; }
  bool IsMasked() const { return setting_.IsMasked(); }

  // Storage for n casters: points, bytes, and bytes with room to align to 16.
  static constexpr uint32_t CasterPointCount(uint32_t n) { return n * kCasterPointsPerCaster; }
  static constexpr size_t CasterStorageBytes(uint32_t n) {
    return size_t{n % (1u << 24)} * kCasterPointsPerCaster * sizeof(Vector4);
  }
  static constexpr size_t CasterStorageBytesAligned(uint32_t n) {
    return CasterStorageBytes(n) + 16;
  }

 protected:
  CLSPShadowMapper(IMemoryAllocator* allocator, CShaderParamBlock* block);

 private:
  S_LSP_SHADOW_STATE state_{};
  S_LSP_SHADOW_SETTING setting_{};
};

}  // namespace obgl
