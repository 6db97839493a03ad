// What each opcode of models 2.0 to 3.0 is: its mnemonic, its operands, the models that
// have it, the instruction slots it takes and its part in flow control. The reader, the
// validator, the printer and the assembler all read this one table.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/gfx9/shader/shader_program.h"
#include "platform/gfx9/shader/shader_tokens.h"

namespace gfx9::shader {

// The models as bits, for the table's "which models have it".
enum ModelBit : uint8_t {
  kVs20 = 1,
  kVs2x = 2,
  kVs30 = 4,
  kPs20 = 8,
  kPs2x = 16,
  kPs30 = 32,
};
inline constexpr uint8_t kAllModels = kVs20 | kVs2x | kVs30 | kPs20 | kPs2x | kPs30;
inline constexpr uint8_t kVertexModels = kVs20 | kVs2x | kVs30;
inline constexpr uint8_t kPixelModels = kPs20 | kPs2x | kPs30;

// The bit of a version; 0 for a version the layer does not read.
uint8_t ModelBitOf(const ShaderVersion& version);

// How the words after an instruction token are laid out.
enum class OperandForm : uint8_t {
  kNone,        // no operands
  kDst,         // one destination (texkill)
  kDstSources,  // a destination, then `sources` sources
  kSources,     // `sources` sources, no destination
  kDcl,         // usage token, destination
  kDef,         // destination, four float words
  kDefI,        // destination, four integer words
  kDefB,        // destination, one boolean word
};

// The part an instruction plays in the program's block structure.
enum class FlowRole : uint8_t {
  kNone,
  kIf,     // if, ifc: opens a block
  kElse,   // else
  kEndIf,  // endif
  kLoop,   // loop: opens a block closed by endloop
  kEndLoop,
  kRep,  // rep: opens a block closed by endrep
  kEndRep,
  kBreak,  // break, breakc, breakp: inside a loop or rep
  kCall,   // call, callnz
  kLabel,  // label: starts a subroutine
  kRet,    // ret: ends the main program or a subroutine
};

struct OpcodeInfo {
  Opcode opcode;
  std::string_view mnemonic;
  OperandForm form;
  uint8_t sources;  // kDstSources, kSources: number of sources
  uint8_t models;   // ModelBit mask of the models that have it
  uint8_t slots;    // instruction slots it takes
  bool texture;     // counted among the texture instructions of ps_2_0
  FlowRole flow;
};

// Null for an opcode the table does not hold.
const OpcodeInfo* FindOpcode(Opcode opcode);
const OpcodeInfo* FindOpcode(std::string_view mnemonic);
// Number of sources of an instruction of this kind in this version (sincos and sgn take two
// more in model 2).
uint8_t SourceCount(const OpcodeInfo& info, const ShaderVersion& version);

// Mnemonics of the texture-load variants and of the comparisons (the suffix after '_').
std::string_view TexLoadMnemonic(TexLoadKind kind);
std::optional<TexLoadKind> TexLoadKindOf(std::string_view mnemonic);
std::string_view ComparisonSuffix(Comparison comparison);
std::optional<Comparison> ComparisonOf(std::string_view suffix);
// Name of a dcl usage as written after "dcl_" ("texcoord"); empty for an unknown one.
std::string_view UsageName(DeclUsage usage);
std::optional<DeclUsage> UsageOf(std::string_view name);
// Whether a dcl of this register names a usage ("dcl_texcoord1 v0"): vertex inputs, vs_3_0
// outputs and ps_3_0 inputs; the others' usage fields stay zero ("dcl t0", "dcl vPos").
bool DeclarationTakesUsage(const ShaderVersion& version, RegisterType type);
// Name of a sampler texture type after "dcl_" ("2d", "cube", "volume").
std::string_view SamplerTypeName(SamplerTextureType type);
std::optional<SamplerTextureType> SamplerTypeOf(std::string_view name);

}  // namespace gfx9::shader
