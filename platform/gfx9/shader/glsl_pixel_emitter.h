// Translation of a decoded pixel program (ps_2_0, ps_2_x, ps_3_0) into a GLSL 3.30 core
// fragment shader that runs over the fixed-function vertex side. Flow control, predicates,
// vFace and relative addressing are refused for now, as are vertex programs.
//
// The shader it writes reads the vertex side's outputs by the names FixedFunctionVertexSource
// gives them (vColor, vSpecular, vTexCoord0-7) and has these uniforms: uC[constant_count]
// (the float constants c0.., without those the program defines itself), uS0-uS15 (sampler s#
// reads texture unit #) and uAlphaRef (the alpha reference, 0..255). Colour output oC# goes
// to fragment output location #.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx9/fixed_function.h"
#include "platform/gfx9/shader/shader_program.h"
#include "platform/gfx9/shader/shader_refusal.h"

namespace gfx9::shader {

struct PixelEmitOptions {
  // The alpha test run on oC0 at the end, as a D3DCMP value (1 NEVER .. 8 ALWAYS); each
  // function is its own program variant, the reference value a uniform.
  uint8_t alpha_func = 8;
  // Fixed-function fog on oC0 (never asked for ps_3_0).
  FogMode fog = FogMode::kNone;
};

struct EmittedPixelProgram {
  std::string source;
  // Number of float constants read from uC (highest register read + 1).
  uint32_t constant_count = 0;
  // The vertex side's outputs the program reads, by semantic, with their interpolation.
  std::vector<LinkedVarying> varyings;
  // The texture type each sampler is read as; kUnknown for samplers the program leaves alone.
  std::array<SamplerTextureType, 16> samplers{};
  uint8_t color_outputs = 0;  // bit # for oC#
  bool writes_depth = false;
};

// Writes the GLSL of `program`; a refusal (kBackendRefused at the offending instruction or
// operand) for what this translator does not run.
std::optional<ShaderRefusal> EmitPixelProgram(const ShaderProgram& program,
                                              const PixelEmitOptions& options,
                                              EmittedPixelProgram* out);

}  // namespace gfx9::shader
