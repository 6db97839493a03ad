// What a validated program offers and needs around its instructions, worked out once from the
// decoded form so that a translator or an interpreter need not walk it again: the registers
// it links to the other stage by semantic, its samplers, its def/defi/defb literals, the
// constants it reads, its subroutines, and where each flow-control block continues.
//
// Run-time rules every executor of a program follows (the public reference's):
// - a relative register c#[a0.x], c#[aL], v#[aL] or o#[aL] whose index falls outside its
//   file reads (0, 0, 0, 0) and is not written;
// - mova rounds to the nearest integer, halves upwards: floor(x + 0.5);
// - the integer constant of rep and loop holds the count in x (0..255), the first value of
//   aL in y (0..255) and its step in z (-128..127); values beyond are clamped into those
//   ranges, so no program runs a loop more than kMaxLoopCount times;
// - aL inside a subroutine is the counter of the innermost loop around the call.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gfx9/shader/shader_program.h"
#include "platform/gfx9/shader/shader_tokens.h"

namespace gfx9::shader {

inline constexpr int32_t kMaxLoopCount = 255;
inline constexpr int32_t kMaxLoopStart = 255;
inline constexpr int32_t kMinLoopStep = -128;
inline constexpr int32_t kMaxLoopStep = 127;

// Where a register stands in the linkage between the stages.
struct ShaderSemantic {
  DeclUsage usage = DeclUsage::kPosition;
  uint32_t index = 0;

  bool operator==(const ShaderSemantic&) const = default;
};

// The semantic model 2 gives a register that takes no dcl usage: the vertex outputs oPos
// (position 0), oD# (colour #), oT# (texcoord #), oFog (fog 0) and oPts (psize 0), and the
// pixel inputs v# (colour #) and t# (texcoord #); the pixel outputs oC# (colour #) and oDepth
// (depth 0) of every model. None for any other register.
std::optional<ShaderSemantic> FixedSemantic(const ShaderVersion& version, RegisterType type,
                                            uint32_t number);

// A register that links to the other stage or to the target.
struct ShaderLinkRegister {
  RegisterType type = RegisterType::kInput;
  uint32_t number = 0;
  ShaderSemantic semantic;
  // The components declared; for outputs without a dcl (model 2), the components written.
  uint8_t mask = kMaskAll;
  bool centroid = false;
  bool partial_precision = false;
};

// A def, defi or defb: the register and its words as stored (see Instruction::literal).
struct ShaderDefinition {
  RegisterType type = RegisterType::kConst;
  uint32_t number = 0;
  std::array<uint32_t, 4> literal{};
};

// A subroutine: the instruction indices of its label and of its closing ret.
struct ShaderSubroutine {
  uint32_t label = 0;
  uint32_t first = 0;
  uint32_t last = 0;
};

inline constexpr uint32_t kNoPartner = 0xFFFFFFFF;

struct ShaderInterface {
  // Vertex programs: the dcl'd v#. ps_3_0: the dcl'd v#. Pixel model 2: the dcl'd v# and t#.
  // In program order.
  std::vector<ShaderLinkRegister> inputs;
  // vs_3_0: the dcl'd o#. Vertex model 2: oPos, oD#, oT#, oFog and oPts as written. Pixel
  // programs: oC# and oDepth as written. Ordered by register type, then number.
  std::vector<ShaderLinkRegister> outputs;
  // The texture type each sampler s# is declared with (kUnknown: none).
  std::array<SamplerTextureType, 16> samplers{};
  std::vector<ShaderDefinition> definitions;  // in program order
  bool reads_position = false;                // vPos
  bool reads_face = false;                    // vFace
  // One past the highest float constant read by number (matrix rows included).
  uint32_t float_constants = 0;
  // Some float constant is read through a0 or aL: the whole file is needed.
  bool relative_float_constants = false;
  bool relative_inputs = false;   // v#[aL]
  bool relative_outputs = false;  // o#[aL]
  uint16_t int_constants = 0;     // bit # for each i# read
  uint16_t bool_constants = 0;    // bit # for each b# read
  uint32_t temps = 0;             // one past the highest temp named
  bool writes_address = false;    // mova
  bool uses_predicate = false;    // setp, predicated instructions, if/callnz/breakp on p0
  // Index of the main program's closing ret, or the number of instructions without one.
  uint32_t main_end = 0;
  std::vector<ShaderSubroutine> subroutines;  // in program order
  // For each instruction: if -> its else, or its endif without one; else -> its endif;
  // endif -> its if; loop/rep -> its endloop/endrep and back; break, breakc, breakp -> the
  // end of the innermost loop or rep. kNoPartner for every other instruction.
  std::vector<uint32_t> partner;

  const ShaderSubroutine* FindSubroutine(uint32_t label) const;
};

// The interface of a program the validator accepted.
ShaderInterface DescribeShaderInterface(const ShaderProgram& program);

}  // namespace gfx9::shader
