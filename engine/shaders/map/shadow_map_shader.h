// The shadow-map shader: draws casters into a shadow map. It binds the parameter block of
// the sub-mapper being rendered (a cascade split or a cube face), picks the technique for the
// mapper's kind and for alpha-tested casters, and turns alpha blending off for the pass.
// Key words: 0 alpha (alpha testing or blending on, or an outside source), 1 mapper kind.
#pragma once

#include "engine/shaders/shader_create.h"

namespace obgl {

class CShadowMapper;

namespace shadow_map_key {
inline constexpr uint32_t kAlpha = 0, kMapperKind = 1;
inline constexpr uint32_t kWords = 2;
// A mapper of this kind leaves the requested kind as it is.
inline constexpr int32_t kKeepKind = 5;
}  // namespace shadow_map_key

class CShadowMapShader : public CShader {
 public:
  explicit CShadowMapShader(IMemoryAllocator* allocator);

  // The active sub-mapper's block in the mapper's slot while the shader becomes current, then
  // pass 0's programs; false without an active mapper or when the pass cannot be applied.
  bool Begin() override;
  // Asks for the alpha technique when the device tests or blends alpha (or an outside source
  // is set), and turns blending off.
  uint32_t GetPassCount() override;
  // Textures only for the alpha technique; then the pass and the parameters.
  void CommitChanges() override;
  bool IsTechniqueUsable(const uint8_t* candidate, uint8_t* request) override;

  // The mapper given once after creation, referenced.
  void AttachShadowMapper(CShadowMapper* mapper);
  // Another referenced mapper: its block takes the old mapper's slot.
  void SetShadowMapper(CShadowMapper* mapper);
  // A mapper the caller keeps alive (not referenced); null empties the first shared slot.
  // Either marks the outside source, which keeps the alpha technique.
  void SetShadowSource(CShadowMapper* mapper);
  void SetAlphaKey(bool on);
  bool GetAlphaKey() const { return CurrentKeyWord(shadow_map_key::kAlpha) != 0; }
  void SetMapperKindKey(int32_t kind);
  CShadowMapper* GetShadowMapper() const { return mapper_; }
  // The near and far distances of the view-space region the casters are drawn for; false
  // (nothing stored) when they are the ones held.
  bool SetShadowRange(float nearZ, float farZ) {
    if (nearZ == shadowNear_ && farZ == shadowFar_) return false;
    shadowNear_ = nearZ;
    shadowFar_ = farZ;
    return true;
  }
  float GetShadowNear() const { return shadowNear_; }
  float GetShadowFar() const { return shadowFar_; }
  bool HasExternalSource() const { return externalSource_; }

 protected:
  ~CShadowMapShader() override;
  // The shadow-map words of a key (alpha as booleans, kinds equal).
  bool ShadowKeysMatch(const uint8_t* candidate, const uint8_t* request) const;

 private:
  void ReplaceMapper(CShadowMapper* mapper, bool owned);
  void LeaveManager();
  int32_t SlotOf(const CShaderParamBlock* block) const;

  CShadowMapper* mapper_ = nullptr;
  bool ownsMapper_ = false;
  bool externalSource_ = false;
  float shadowNear_ = 0.0f;
  float shadowFar_ = 0.0f;
};

CShader* CreateShadowMapShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                               IMemoryAllocator* blobAllocator);

}  // namespace obgl
