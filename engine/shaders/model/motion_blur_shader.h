// The motion-blur shader: draws an object a second time, blended over the frame, smeared
// along its motion since the previous frame. It keeps what the programs need for that: the
// object's previous local-to-world matrices (three float4 rows each), the previous
// world-to-projection and world-to-view matrices, the current world-to-view matrix, and a
// source texture bound at stage 0. Key word 0 is the sample count (1..8).
#pragma once

#include "engine/shaders/shader_create.h"

namespace obgl {

class CDX9Texture;
struct S_CAMERA;

namespace motion_blur_slot {
inline constexpr uint32_t kPrevL2W = 0, kPrevW2P = 1, kCurW2V = 2, kPrevW2V = 3;
inline constexpr uint32_t kCount = 4;
}  // namespace motion_blur_slot

namespace motion_blur_key {
inline constexpr uint32_t kSampleCount = 0;
inline constexpr int32_t kMinSamples = 1, kMaxSamples = 8;
}  // namespace motion_blur_key

// The blend word of the blurred draw (the device default is 0x554400).
inline constexpr uint32_t kMotionBlurBlendWord = 0x551100;
// Matrices of the default store behind "mPrevL2W".
inline constexpr uint32_t kMotionBlurStoreMatrices = 128;

class CMotionBlurShader : public CShader {
 public:
  explicit CMotionBlurShader(IMemoryAllocator* allocator);
  ShaderClassId GetClassId() const override { return ShaderClassId::MotionBlur; }
  static const S_SHADER_PARAM_DESC* OwnParamDescription();

  // The base's, then "mPrevL2W" over the whole store and the three matrices behind their
  // parameters; false without an own block.
  bool OnInitialize() override;
  // Clears the device's sixteen stages, saves its blend enable and blend word, switches
  // blending on with the blur's blend word; one pass.
  uint32_t GetPassCount() override;
  // Restores the blend enable and the blend word GetPassCount saved.
  void EndPasses() override;
  // The technique, the pass, the source texture at stage 0, then the parameters; the base's
  // stage table is not used.
  void CommitChanges() override;
  bool IsTechniqueUsable(const uint8_t* candidate, uint8_t* request) override;
  void SetPreviousPalette(const Vector4* rows, uint32_t bones) override {
    SetPrevLocalToWorld(rows, bones);
  }

  // Takes a reference to `texture` (null allowed) and forces its sampler settings: address
  // byte 0 cleared, filter bits 0xF011 kept with 0x11 set.
  void SetSourceTexture(CDX9Texture* texture);
  CDX9Texture* GetSourceTexture() const { return source_; }
  // n clamped to 1..8 as the requested sample count.
  void SetSampleCount(int32_t n);
  int32_t GetSampleCount() const { return CurrentKeyWord(motion_blur_key::kSampleCount); }
  // "mPrevW2P" from the previous camera's view-projection, "mCurW2V" and "mPrevW2V" from the
  // two views; each bound parameter is marked changed.
  void SetViewMatrices(const S_CAMERA& current, const S_CAMERA& previous);
  // "mPrevL2W" over `count` external matrices of three rows. Its changed range becomes rows 0
  // up to the larger of the pending range's end and 3 x count: a smaller count keeps a wider
  // pending range until the upload.
  void SetPrevLocalToWorld(const Vector4* rows, uint32_t count);

 protected:
  ~CMotionBlurShader() override;

 private:
  CDX9Texture* source_ = nullptr;
  Vector4 store_[kMotionBlurStoreMatrices * CShaderParamBlock::kWorldMatrixRows] = {};
  Matrix44 prevW2P_{};
  Matrix44 curW2V_{};
  Matrix44 prevW2V_{};
  bool savedBlendEnable_ = false;
  uint32_t savedBlendWord_ = 0;
};

CShader* CreateMotionBlurShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                                IMemoryAllocator* blobAllocator);

}  // namespace obgl
