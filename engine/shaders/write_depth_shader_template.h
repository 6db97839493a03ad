// The depth-writing form of a waving shader class T: the key gets an alpha word that follows
// the device's alpha blending and testing, textures are bound only for that alpha technique,
// and the commit keeps the class's own parameter work (the waving phase and parameters)
// while skipping the base's stage and light-constant work.
#pragma once

#include <cstdint>

#include "engine/gfx/graphics_device.h"
#include "engine/shaders/shader_create.h"

namespace obgl {

// The parameter the depth form sets to 0.9 when its class's table reaches it.
inline constexpr uint32_t kDepthScaleSlot = 8;
inline constexpr float kDepthScale = 0.9f;

// `kAlphaWord` is the first word behind T's own key words.
template <class T, uint32_t kAlphaWord>
class CWriteDepthShaderTemplate : public T {
 public:
  explicit CWriteDepthShaderTemplate(IMemoryAllocator* allocator) : T(allocator) {
    this->SetFlags(shader_flag::kDepthPass);
  }

  uint32_t GetPassCount() override {
    if (alphaTracking_) {
      const CDX9GraphicsDevice* device = this->GetDevice();
      const bool alpha = device && (device->GetAlphaBlendEnable(0) || device->GetAlphaTestEnable());
      if ((this->RequestedKeyWord(kAlphaWord) != 0) != alpha)
        this->RequestKeyWord(kAlphaWord, alpha ? 1 : 0);
    }
    return CShader::GetPassCount();
  }

  void CommitChanges() override {
    if (this->GetFlags() & shader_flag::kChooseTechnique) this->ChooseTechnique();
    // An alpha-tested depth pass samples its textures; without alpha they stay as they are.
    if (this->CurrentKeyWord(kAlphaWord) != 0) this->PrepareCommit();
    this->ClearFlags(shader_flag::kRebuildStages | shader_flag::kReselectStages |
                     shader_flag::kRefreshSamplers | shader_flag::kUploadStageConstants);
    this->UpdateWaving();
    CShader::CommitChanges();
  }

  bool OnInitialize() override {
    if (!T::OnInitialize()) return false;
    CShaderParamBlock* block = this->GetOwnBlock();
    if (block && kDepthScaleSlot < CountChainParams(T::OwnParamDescription())) {
      const float* v = block->Slot(kDepthScaleSlot).value.f;
      block->SetVector(kDepthScaleSlot, Vector4{kDepthScale, v[1], v[2], v[3]});
    }
    return true;
  }

  bool IsTechniqueUsable(const uint8_t* candidate, uint8_t* request) override {
    return T::IsTechniqueUsable(candidate, request) &&
           (this->KeyWord(candidate, kAlphaWord) != 0) == (this->KeyWord(request, kAlphaWord) != 0);
  }

  bool IsTrackingAlpha() const { return alphaTracking_; }

 protected:
  ~CWriteDepthShaderTemplate() override = default;

 private:
  bool alphaTracking_ = true;
};

}  // namespace obgl
