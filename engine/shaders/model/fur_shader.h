// Shell fur: the surface drawn once per shell, each shell pushed further out along the fur
// direction with colours and opacity that run from the root to the tip. `CFurShader` lays
// out the passes (an optional direction pass into a ring of textures, an optional base
// pass, then the shells) and binds the ring; `CFurUtilShader` computes each shell's colours
// and offset, turns blending on and, with a depth cutoff, keeps thin shells out of depth.
//
// A draw: set the ring (with a direction pass), Begin, GetPassCount (0xffff), BeginPass (i)
// for i = 0, 1, ... until it fails with CommitChanges, the draw and EndPass each, then
// EndPasses (restores the device states and drops the ring) and End.
#pragma once

#include <cstdint>

#include "engine/shaders/model/texture_array.h"
#include "engine/shaders/shader_create.h"

namespace obgl {

class CDX9Surface;

// The stage of this usage code receives a texture of the ring.
inline constexpr uint32_t kFurRingUsage = 129;
// Pass count of an open-ended shell loop.
inline constexpr uint32_t kFurPassCount = 0xFFFF;

namespace fur_slot {
inline constexpr uint32_t vTF = 0, vOmega = 1, vASp = 2, FurUV = 3;
inline constexpr uint32_t EndDif = 4, EndAmb = 5, lLen = 6, nLayer = 7, RoC = 8, Offset = 9,
                          vOfSc = 10, curDif = 11, curSpc = 12, curAmb = 13;
}  // namespace fur_slot

const S_SHADER_PARAM_DESC* FurParamDescription();
const S_SHADER_PARAM_DESC* FurUtilParamDescription();

class CFurShader : public CShader {
 public:
  explicit CFurShader(IMemoryAllocator* allocator);
  static const S_SHADER_PARAM_DESC* OwnParamDescription() { return FurParamDescription(); }

  bool IsLayered() const override { return true; }
  // The base's and, for the direction pass, the switch of the ring's render target.
  bool BeginPass(int32_t index) override;
  // Pops the ring's render target after the direction pass.
  void EndPass() override;
  // Drops the ring: the owner sets it again before every draw.
  void EndPasses() override;
  // With a direction pass and a ring: the ring's target and texture, then the base's commit.
  void CommitChanges() override;
  // The base's, the defaults of "vTF" and "vOmega", and the pass layout "Dir" asks for.
  bool OnInitialize() override;

  // Takes a reference to `ring` and drops the old one.
  void SetRingTexture(CTextureArray* ring);
  CTextureArray* GetRingTexture() const { return ring_; }
  int32_t GetCurrentLayer() const { return currentLayer_; }
  bool IsShellLayer() const { return currentLayer_ >= firstShellPass_; }
  bool IsDirectionPass() const { return directionPass_ >= 0 && currentLayer_ == directionPass_; }
  int32_t GetDirectionPass() const { return directionPass_; }
  int32_t GetBasePass() const { return basePass_; }
  int32_t GetFirstShellPass() const { return firstShellPass_; }
  // The ring's texture after position `a` ((a + 1) mod count) and its texture record.
  CDX9Texture* GetRingTextureAfter(int32_t a) const;
  const S_DX9_GD_TEX_RECORD* GetRingTextureRecord(int32_t a) const;
  // The render surface of level `level` of the texture at the ring position.
  CDX9Surface* GetRingSurface(uint32_t level) const;
  void StepRingBack() {
    if (ring_) ring_->StepRingBack();
  }

 protected:
  ~CFurShader() override;
  void SetCurrentLayer(int32_t layer) { currentLayer_ = layer; }

 private:
  // Makes the ring texture the render target, stepping the ring back unless it already is.
  bool SwitchRingTarget();
  void BindRingTexture();

  int32_t currentLayer_ = -1;
  CTextureArray* ring_ = nullptr;
  int32_t directionPass_ = -1;
  int32_t basePass_ = -1;
  int32_t firstShellPass_ = 0;
};

class CFurUtilShader : public CFurShader {
 public:
  using CFurShader::CFurShader;
  static const S_SHADER_PARAM_DESC* OwnParamDescription() { return FurUtilParamDescription(); }

  // 0xffff; the layer count stays on the CPU side.
  uint32_t GetPassCount() override;
  // Fails past the last shell; every shell draws with the first shell's program pass.
  bool BeginPass(int32_t index) override;
  // Restores blending, depth writes and the stencil write mask, then drops the ring.
  void EndPasses() override;
  // The shell's colours and offset, blending and the depth cutoff, then CFurShader's commit.
  void CommitChanges() override;
  bool OnInitialize() override;

  bool IsBlendColorOn() const { return blendColor_; }
  // Shells whose first colour's alpha is below the cutoff write neither depth nor stencil;
  // 0 turns it off. One value for the whole process.
  static void SetFurDepthCutoff(float cutoff);
  static float GetFurDepthCutoff();

 protected:
  ~CFurUtilShader() override = default;

 private:
  S_FUR_LAYER_DESC LayerDescription() const;

  int32_t savedLayerCount_ = 0;
  bool savedAlphaBlend_ = false;
  bool blendColor_ = false;
  uint8_t savedZWrite_ = 0;
  uint32_t savedStencilMask_ = 0;
  // The device states above were taken in this draw, so EndPasses has something to restore.
  bool statesSaved_ = false;
};

CShader* CreateFurUtilShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                             IMemoryAllocator* blobAllocator);

}  // namespace obgl
