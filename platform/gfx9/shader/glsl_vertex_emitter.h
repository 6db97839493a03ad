// Translation of a decoded vertex program (vs_2_0, vs_2_x, vs_3_0) into a GLSL 3.30 core
// vertex shader, flow control, predicates and relative addressing included; vertex texture
// fetch (texldl, sampler declarations) is refused.
//
// Input v# is the attribute at location #, fed by the declaration's element of the same
// (usage, usage index). The shader writes the varyings the pixel side reads, by semantic:
// the 2.x outputs oD0-1 (clamped to 0..1) are COLOR0-1 and oT0-7 TEXCOORD0-7, vs_3_0
// outputs are named by their dcl; a varying the program has no value for is 0. Clip space
// keeps z in 0..w; the half-pixel offset comes from the viewport size. Uniforms: uVC (float
// constants), uVI[16], uVB[16], uViewport (x, y, width, height) and, for clip planes,
// uClipPlane[6] (clip space).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx9/fixed_function.h"
#include "platform/gfx9/shader/shader_program.h"
#include "platform/gfx9/shader/shader_refusal.h"

namespace gfx9::shader {

struct VertexEmitOptions {
  // What the pixel side reads.
  std::span<const LinkedVarying> varyings = FixedFunctionVaryings();
  // Whether the pixel side fogs with the vertex's fog value (vFog, from oFog).
  bool fog = false;
  // Whether the program writes the distances to uClipPlane[6] (clip space).
  bool clip_planes = false;
};

// An input register with the element that feeds it.
struct VertexProgramInput {
  uint32_t reg = 0;
  BYTE usage = 0;
  BYTE usage_index = 0;
};

struct EmittedVertexProgram {
  std::string source;
  uint32_t constant_count = 0;  // float constants read (the whole file with relative reads)
  bool reads_ints = false;
  bool reads_bools = false;
  std::vector<VertexProgramInput> inputs;
};

std::optional<ShaderRefusal> EmitVertexProgram(const ShaderProgram& program,
                                               const VertexEmitOptions& options,
                                               EmittedVertexProgram* out);

}  // namespace gfx9::shader
