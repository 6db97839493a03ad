// The waving-animation shaders: vegetation moved by the wind in the vertex program (a trunk
// sway, a leaf flutter, a wind vector and phase shared by every waving material). The
// colour shader advances the shared phase from the state manager's clock; its shadow-map
// form reads the shared block it was created with and never advances it.
// Colour key: word 0 waving mode, word 1 option. Shadow-map key: the shadow-map words, then
// the waving mode and the option.
#pragma once

#include "engine/shaders/map/shadow_map_shader.h"
#include "engine/shaders/map/waving_block.h"

namespace obgl {

namespace waving_key {
inline constexpr uint32_t kMode = 0, kOption = 1;
inline constexpr uint32_t kShadowMode = shadow_map_key::kWords + kMode;
inline constexpr uint32_t kShadowOption = shadow_map_key::kWords + kOption;
}  // namespace waving_key

class CWavingAnimationShader : public CShader {
 public:
  using CShader::CShader;
  static const S_SHADER_PARAM_DESC* OwnParamDescription() { return WavingParamDescription(); }

  // The base's, the waving defaults, then the shared block: the one the shader was created
  // with, else a new one in a free slot; false when neither is possible.
  bool OnInitialize() override;
  // The phase from the clock, the technique, the waving parameters, then the base's commit.
  void CommitChanges() override;
  bool IsTechniqueUsable(const uint8_t* candidate, uint8_t* request) override;
  int32_t GetWavingMode();
  void SetOptionKey(bool on) { RequestKeyWord(waving_key::kOption, on ? 1 : 0); }
  CShaderParamBlock* GetWavingBlock() const { return wavingBlock_; }

 protected:
  ~CWavingAnimationShader() override;
  // Advances the shared phase from the state manager's clock, chooses the technique when
  // asked and writes the waving parameters for the current mode.
  void UpdateWaving();

 private:
  CShaderParamBlock* wavingBlock_ = nullptr;
};

class CWavingAnimationShadowMapShader : public CShadowMapShader {
 public:
  using CShadowMapShader::CShadowMapShader;
  static const S_SHADER_PARAM_DESC* OwnParamDescription() { return WavingParamDescription(); }

  // The base's, the waving defaults and the shared block it was created with; false
  // without one (this form never makes it).
  bool OnInitialize() override;
  // The technique and the waving parameters (the phase stays), then the base shader's
  // commit rather than the shadow-map one.
  void CommitChanges() override;
  bool IsTechniqueUsable(const uint8_t* candidate, uint8_t* request) override;
  int32_t GetWavingMode();
  void SetOptionKey(bool on) { RequestKeyWord(waving_key::kShadowOption, on ? 1 : 0); }
  CShaderParamBlock* GetWavingBlock() const { return wavingBlock_; }

 protected:
  ~CWavingAnimationShadowMapShader() override;

 private:
  CShaderParamBlock* wavingBlock_ = nullptr;
};

CShader* CreateWavingAnimationShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                                     IMemoryAllocator* blobAllocator);
// The shadow mapper's block goes behind the caller's shared blocks (at most three), and the
// new shader holds the mapper.
CShader* CreateWavingAnimationShadowMapShader(IInputStream& stream, CShadowMapper* mapper,
                                              const S_SHADER_CREATE_ARGS& args,
                                              IMemoryAllocator* blobAllocator);

}  // namespace obgl
