// The glow-blade shader: an energy blade whose glow pulses, "g_fAmplitude" = "params" x +
// "params" y sin(s "pulse" pi) over the fractional second s of its clock, drawn with a cull
// mode of its own (none by default) that `Begin` sets and the end of the draw restores.
// Every technique fits.
#pragma once

#include "engine/shaders/shader_create.h"

namespace obgl {

namespace glow_blade_slot {
inline constexpr uint32_t g_fAmplitude = 0, alpha_offset = 1, threshold = 2, params = 3, pulse = 4;
}
inline constexpr uint32_t kGlowBladeCullNone = 2;

class CGlowBladeShader : public CShader {
 public:
  using CShader::CShader;
  static const S_SHADER_PARAM_DESC* OwnParamDescription();

  // The base's; clock 0, the cull switch on with cull mode 2.
  bool OnInitialize() override;
  // The base's; on success with the switch on, the device's cull mode is kept and replaced.
  bool Begin() override;
  // Restores the kept cull mode (with the switch on), then the base's end.
  void ReleaseTextureArray() override;
  // The amplitude from the clock, then the base's commit.
  void CommitChanges() override;

  // The clock stays where `OnInitialize` put it unless a caller moves it.
  void SetClock(float seconds, uint32_t hours) {
    seconds_ = seconds;
    hours_ = hours;
  }
  void SetCullSwitch(bool on) { cullSwitch_ = on; }
  void SetCullModeToUse(int32_t mode) { cullMode_ = mode; }

 protected:
  ~CGlowBladeShader() override = default;

 private:
  float seconds_ = 0;
  uint32_t hours_ = 0;
  bool cullSwitch_ = false;
  int32_t cullMode_ = 0;
  int32_t savedCull_ = 0;
};

CShader* CreateGlowBladeShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                               IMemoryAllocator* blobAllocator);

}  // namespace obgl
