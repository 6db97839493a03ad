// Translation of a decoded pixel program (ps_2_0, ps_2_x, ps_3_0) into a GLSL 3.30 core
// fragment shader, flow control, predicates, vFace and v[aL] included.
//
// The shader reads the vertex side's outputs by semantic (VaryingName) and has these
// uniforms: uC[constant_count] (the float constants c0.., those the program defines itself
// aside), uI[16] and uB[16] (int and bool constants), uS0-uS15 (sampler s# reads texture
// unit #), uAlphaRef (the alpha reference, 0..255) and the fog's. Colour output oC# goes to
// fragment output location #.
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
  // Bit # set: sampler # holds a depth-format 2D texture, read by comparison: the coordinate's
  // z (over w for a projected read) against the stored depth gives 1 or 0 in every channel.
  uint16_t compare_samplers = 0;
};

struct EmittedPixelProgram {
  std::string source;
  // Number of float constants read from uC (highest register read + 1; the whole file when
  // the program reads it relatively), and whether it reads the ints uI[16] and bools uB[16].
  uint32_t constant_count = 0;
  bool reads_ints = false;
  bool reads_bools = false;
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
