/*
 * Pulses a blade's glow by recomputing its amplitude from a CPU-side clock at each commit, and
 * swaps in a cull mode for the length of the draw. Begin saves the device's mode and
 * ReleaseTextureArray writes it back, so the cull switch must not change between the two.
 */
#include "engine/shaders/model/glow_blade_shader.h"

#include <cmath>
#include <iterator>

#include "engine/gfx/graphics_device.h"
#include "engine/math/fast_trig.h"

namespace obgl {
namespace {

constexpr S_SHADER_PARAM_ENTRY kGlowBladeParams[] = {
    ParamEntryFromWord("g_fAmplitude", 0x101), ParamEntryFromWord("alpha_offset", 0x101),
    ParamEntryFromWord("threshold", 0x101),    ParamEntryFromWord("params", 0x200),
    ParamEntryFromWord("pulse", 0x500),
};
constexpr S_SHADER_PARAM_DESC kGlowBladeDescription{
    nullptr, 0, static_cast<uint32_t>(std::size(kGlowBladeParams)), kGlowBladeParams};
constexpr float kPi = 3.1415927f;

}  // namespace

const S_SHADER_PARAM_DESC* CGlowBladeShader::OwnParamDescription() {
  return &kGlowBladeDescription;
}

bool CGlowBladeShader::OnInitialize() {
  if (!CShader::OnInitialize()) return false;
  seconds_ = 0;
  hours_ = 0;
  cullSwitch_ = true;
  cullMode_ = kGlowBladeCullNone;
  return true;
}

bool CGlowBladeShader::Begin() {
  const bool begun = CShader::Begin();
  if (begun && cullSwitch_) {
    CDX9GraphicsDevice* device = GetDevice();
    // Saved even when the modes are equal, because ReleaseTextureArray compares the device against
    // this value.
    savedCull_ = static_cast<int32_t>(device->GetCullMode());
    if (savedCull_ != cullMode_) device->SetCullMode(static_cast<uint32_t>(cullMode_));
  }
  return begun;
}

void CGlowBladeShader::ReleaseTextureArray() {
  if (cullSwitch_) {
    CDX9GraphicsDevice* device = GetDevice();
    if (static_cast<int32_t>(device->GetCullMode()) != savedCull_)
      device->SetCullMode(static_cast<uint32_t>(savedCull_));
  }
  CShader::ReleaseTextureArray();
}

void CGlowBladeShader::CommitChanges() {
  CShaderParamBlock* block = GetOwnBlock();
  if (block) {
    // Only the fraction of the second matters: 1 hour and 2.25 seconds give 3602.25 and s = 0.25.
    // The sum is in single precision, so the fraction gets coarser as the hours grow.
    const float clock = static_cast<float>(hours_) * 3600.0f + seconds_;
    const double whole = std::floor(static_cast<double>(clock));
    const auto s = static_cast<float>(static_cast<double>(clock) - whole);
    const float* params = block->Slot(glow_blade_slot::params).value.f;
    const auto pulse = static_cast<float>(block->Slot(glow_blade_slot::pulse).value.i[0]);
    // At s = 0.25 and pulse 2 the sine is taken at pi / 2, giving params x + y. Because pulse is
    // an integer, the sine is near 0 at both ends of a second and the glow does not jump when s
    // wraps.
    block->SetFloat(glow_blade_slot::g_fAmplitude,
                    params[0] + params[1] * FastSin(s * pulse * kPi));
  }
  CShader::CommitChanges();
}

CShader* CreateGlowBladeShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                               IMemoryAllocator* blobAllocator) {
  return CreateShaderFromStream<CGlowBladeShader>(stream, args, blobAllocator);
}

}  // namespace obgl
