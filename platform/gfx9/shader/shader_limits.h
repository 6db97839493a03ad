// The limits of each shader model the layer runs: its register files, instruction slots and
// flow-control depths. The validator refuses programs beyond them and the device's
// capabilities report them, so what the caps promise is what creation accepts.
#pragma once

#include <array>
#include <cstdint>

#include "platform/gfx9/shader/shader_program.h"
#include "platform/gfx9/shader/shader_tokens.h"
#include "platform/gfx9/types.h"

namespace gfx9::shader {

struct ShaderModelLimits {
  uint8_t model;  // ModelBit
  // Registers of each type (indexed by RegisterType); 0: the model has no such register.
  std::array<uint16_t, kRegisterTypeCount> registers;
  uint32_t instruction_slots;  // all instructions together
  uint16_t arithmetic_slots;   // ps_2_0 counts arithmetic and texture instructions apart;
  uint16_t texture_slots;      // 0 where only the total counts
  uint8_t static_flow_depth;   // nesting of loop and rep, and of call chains
  uint8_t dynamic_flow_depth;  // nesting of ifc and of if on a predicate
  uint8_t static_if_depth;     // nesting of if on a boolean constant

  uint32_t Count(RegisterType type) const {
    const auto index = static_cast<size_t>(type);
    return index < registers.size() ? registers[index] : 0;
  }
};

// Null for a version the layer does not run.
const ShaderModelLimits* FindShaderModelLimits(const ShaderVersion& version);

// The capability fields that describe these limits, as the device reports them.
D3DVSHADERCAPS2_0 VertexShader2xCaps();
D3DPSHADERCAPS2_0 PixelShader2xCaps();
DWORD MaxVertexShaderFloatConstants();
DWORD MaxVertexShader30Slots();
DWORD MaxPixelShader30Slots();

}  // namespace gfx9::shader
