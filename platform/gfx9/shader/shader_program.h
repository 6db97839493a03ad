// A shader program as the reader decodes it from bytecode: its version, its comment blocks
// and its instructions with every operand spelled out. The form is plain data: the validator,
// the printer, the GLSL emitter and the tests' reference interpreter all walk it, and none
// of them needs to look at a token again.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gfx9/shader/shader_tokens.h"

namespace gfx9::shader {

enum class ShaderStage : uint8_t { kVertex, kPixel };

// The six models the layer reads. Model "2_x" is version 2.1 in the token.
struct ShaderVersion {
  ShaderStage stage = ShaderStage::kPixel;
  uint8_t major = 0;
  uint8_t minor = 0;

  bool IsPixel() const { return stage == ShaderStage::kPixel; }
  bool IsVertex() const { return stage == ShaderStage::kVertex; }
  bool IsModel3() const { return major == 3; }
  bool operator==(const ShaderVersion&) const = default;
};

// Relative addressing of a register: `c5[a0.x]` adds a0's x component to 5; `v0[aL]` adds
// the loop counter. `type` is kAddress (a0) or kLoop (aL); `component` 0..3 picks a0's x..w
// (0 for aL, which is read whole).
struct RelativeAddress {
  RegisterType type = RegisterType::kAddress;
  uint32_t number = 0;
  uint8_t component = 0;
};

// A register read by an instruction.
struct SourceOperand {
  RegisterType type = RegisterType::kTemp;
  uint32_t number = 0;
  // Which component of the register each of x, y, z, w reads (0..3 for x..w).
  std::array<uint8_t, 4> swizzle{0, 1, 2, 3};
  SourceModifier modifier = SourceModifier::kNone;
  bool relative = false;
  RelativeAddress address;  // when `relative`
  uint32_t offset = 0;      // word offset of the parameter token in the code

  bool Negated() const {
    return modifier == SourceModifier::kNegate || modifier == SourceModifier::kAbsNegate;
  }
  bool Absolute() const {
    return modifier == SourceModifier::kAbs || modifier == SourceModifier::kAbsNegate;
  }
  bool IsReplicate() const {
    return swizzle[0] == swizzle[1] && swizzle[1] == swizzle[2] && swizzle[2] == swizzle[3];
  }
};

// Write-mask bits of a destination.
inline constexpr uint8_t kMaskX = 1;
inline constexpr uint8_t kMaskY = 2;
inline constexpr uint8_t kMaskZ = 4;
inline constexpr uint8_t kMaskW = 8;
inline constexpr uint8_t kMaskAll = 15;

// The register an instruction writes (or, for dcl, declares; for texkill, tests).
struct DestinationOperand {
  RegisterType type = RegisterType::kTemp;
  uint32_t number = 0;
  uint8_t mask = kMaskAll;  // kMaskX | kMaskY ... of the components written
  bool saturate = false;
  bool partial_precision = false;
  bool centroid = false;
  bool relative = false;    // o#[aL] in vs_3_0
  RelativeAddress address;  // when `relative`
  uint32_t offset = 0;      // word offset of the parameter token in the code
};

// What a dcl declares beside its register: the usage and usage index of an input or output
// (vertex inputs, vs_3_0 outputs, ps_3_0 inputs), or the texture type of a sampler.
struct Declaration {
  DeclUsage usage = DeclUsage::kPosition;
  uint32_t usage_index = 0;
  SamplerTextureType sampler_type = SamplerTextureType::kUnknown;
};

// One instruction in program order. Which fields hold data depends on the opcode:
// - dcl: `dst` is the declared register, `declaration` what it holds;
// - def, defi, defb: `dst` is the register, `literal` the four words (defb: one) as stored:
//   float bits for def, signed integers for defi, 0 or 1 for defb;
// - every other instruction: `dst` when the opcode writes one (`has_dst`), then `sources`.
// Texture loads keep their variant in `tex_kind`; ifc, breakc and setp their `comparison`.
struct Instruction {
  Opcode opcode = Opcode::kNop;
  TexLoadKind tex_kind = TexLoadKind::kPlain;
  Comparison comparison = Comparison::kGt;
  bool predicated = false;
  SourceOperand predicate;  // p0 with its swizzle and kNot, when `predicated`
  bool has_dst = false;
  DestinationOperand dst;
  std::array<SourceOperand, 4> source_slots{};
  uint8_t source_count = 0;
  Declaration declaration;
  std::array<uint32_t, 4> literal{};
  uint32_t offset = 0;  // word offset of the instruction token in the code

  std::span<const SourceOperand> Sources() const { return {source_slots.data(), source_count}; }
  const SourceOperand& Source(size_t i) const { return source_slots[i]; }
};

// A comment block: the words after its comment token. The constant table is the block whose
// first word is "CTAB".
struct CommentBlock {
  uint32_t offset = 0;  // word offset of the comment token
  std::vector<uint32_t> words;
};

struct ShaderProgram {
  ShaderVersion version;
  std::vector<CommentBlock> comments;
  std::vector<Instruction> instructions;  // without comments and the end token
  uint32_t words = 0;                     // length of the code up to and including the end token
};

}  // namespace gfx9::shader
