// The opcode table of models 2.0 to 3.0.
#include "platform/gfx9/shader/opcode_table.h"

#include <array>

namespace gfx9::shader {
namespace {

using O = Opcode;
using F = OperandForm;
using R = FlowRole;

// Keeps the instruction set as constant tables and answers lookups on them, from code to name and
// from name to code. Instructions are found by number through an index computed at compile time,
// or by mnemonic through a scan of the rows. Texture load kinds, comparisons, usages and sampler
// types have small tables of their own, because their names are not rows of the opcode table.
// Nothing here changes at run time, and a failed lookup gives nullptr, nullopt, 0 or an empty
// view. SourceCount and DeclarationTakesUsage add the rules that depend on the shader version.
constexpr uint8_t kVs = kVertexModels;
constexpr uint8_t kFlowModels = kVertexModels | kPs2x | kPs30;  // static flow control
// Names the vertex models one by one to leave out kVs20: the rows for ifc, break, breakc, setp and
// breakp do not offer it, while those for if, rep and call do.
constexpr uint8_t kDynamicModels = kVs2x | kVs30 | kPs2x | kPs30;

// Sorted by opcode number.
constexpr std::array kOpcodeTable = {
    OpcodeInfo{O::kNop, "nop", F::kNone, 0, kAllModels, 1, false, R::kNone},
    OpcodeInfo{O::kMov, "mov", F::kDstSources, 1, kAllModels, 1, false, R::kNone},
    OpcodeInfo{O::kAdd, "add", F::kDstSources, 2, kAllModels, 1, false, R::kNone},
    OpcodeInfo{O::kSub, "sub", F::kDstSources, 2, kAllModels, 1, false, R::kNone},
    OpcodeInfo{O::kMad, "mad", F::kDstSources, 3, kAllModels, 1, false, R::kNone},
    OpcodeInfo{O::kMul, "mul", F::kDstSources, 2, kAllModels, 1, false, R::kNone},
    OpcodeInfo{O::kRcp, "rcp", F::kDstSources, 1, kAllModels, 1, false, R::kNone},
    OpcodeInfo{O::kRsq, "rsq", F::kDstSources, 1, kAllModels, 1, false, R::kNone},
    OpcodeInfo{O::kDp3, "dp3", F::kDstSources, 2, kAllModels, 1, false, R::kNone},
    OpcodeInfo{O::kDp4, "dp4", F::kDstSources, 2, kAllModels, 1, false, R::kNone},
    OpcodeInfo{O::kMin, "min", F::kDstSources, 2, kAllModels, 1, false, R::kNone},
    OpcodeInfo{O::kMax, "max", F::kDstSources, 2, kAllModels, 1, false, R::kNone},
    OpcodeInfo{O::kSlt, "slt", F::kDstSources, 2, kVs, 1, false, R::kNone},
    OpcodeInfo{O::kSge, "sge", F::kDstSources, 2, kVs, 1, false, R::kNone},
    OpcodeInfo{O::kExp, "exp", F::kDstSources, 1, kAllModels, 1, false, R::kNone},
    OpcodeInfo{O::kLog, "log", F::kDstSources, 1, kAllModels, 1, false, R::kNone},
    OpcodeInfo{O::kLit, "lit", F::kDstSources, 1, kVs, 3, false, R::kNone},
    OpcodeInfo{O::kDst, "dst", F::kDstSources, 2, kVs, 1, false, R::kNone},
    OpcodeInfo{O::kLrp, "lrp", F::kDstSources, 3, kAllModels, 2, false, R::kNone},
    OpcodeInfo{O::kFrc, "frc", F::kDstSources, 1, kAllModels, 1, false, R::kNone},
    OpcodeInfo{O::kM4x4, "m4x4", F::kDstSources, 2, kAllModels, 4, false, R::kNone},
    OpcodeInfo{O::kM4x3, "m4x3", F::kDstSources, 2, kAllModels, 3, false, R::kNone},
    OpcodeInfo{O::kM3x4, "m3x4", F::kDstSources, 2, kAllModels, 4, false, R::kNone},
    OpcodeInfo{O::kM3x3, "m3x3", F::kDstSources, 2, kAllModels, 3, false, R::kNone},
    OpcodeInfo{O::kM3x2, "m3x2", F::kDstSources, 2, kAllModels, 2, false, R::kNone},
    OpcodeInfo{O::kCall, "call", F::kSources, 1, kFlowModels, 2, false, R::kCall},
    OpcodeInfo{O::kCallNz, "callnz", F::kSources, 2, kFlowModels, 3, false, R::kCall},
    OpcodeInfo{O::kLoop, "loop", F::kSources, 2, kVs | kPs30, 3, false, R::kLoop},
    OpcodeInfo{O::kRet, "ret", F::kNone, 0, kFlowModels, 1, false, R::kRet},
    OpcodeInfo{O::kEndLoop, "endloop", F::kNone, 0, kVs | kPs30, 2, false, R::kEndLoop},
    OpcodeInfo{O::kLabel, "label", F::kSources, 1, kFlowModels, 0, false, R::kLabel},
    OpcodeInfo{O::kDcl, "dcl", F::kDcl, 0, kAllModels, 0, false, R::kNone},
    OpcodeInfo{O::kPow, "pow", F::kDstSources, 2, kAllModels, 3, false, R::kNone},
    OpcodeInfo{O::kCrs, "crs", F::kDstSources, 2, kAllModels, 2, false, R::kNone},
    OpcodeInfo{O::kSgn, "sgn", F::kDstSources, 1, kVs, 3, false, R::kNone},
    OpcodeInfo{O::kAbs, "abs", F::kDstSources, 1, kAllModels, 1, false, R::kNone},
    OpcodeInfo{O::kNrm, "nrm", F::kDstSources, 1, kAllModels, 3, false, R::kNone},
    OpcodeInfo{O::kSinCos, "sincos", F::kDstSources, 1, kAllModels, 8, false, R::kNone},
    OpcodeInfo{O::kRep, "rep", F::kSources, 1, kFlowModels, 3, false, R::kRep},
    OpcodeInfo{O::kEndRep, "endrep", F::kNone, 0, kFlowModels, 2, false, R::kEndRep},
    OpcodeInfo{O::kIf, "if", F::kSources, 1, kFlowModels, 3, false, R::kIf},
    OpcodeInfo{O::kIfC, "ifc", F::kSources, 2, kDynamicModels, 3, false, R::kIf},
    OpcodeInfo{O::kElse, "else", F::kNone, 0, kFlowModels, 1, false, R::kElse},
    OpcodeInfo{O::kEndIf, "endif", F::kNone, 0, kFlowModels, 1, false, R::kEndIf},
    OpcodeInfo{O::kBreak, "break", F::kNone, 0, kDynamicModels, 1, false, R::kBreak},
    OpcodeInfo{O::kBreakC, "breakc", F::kSources, 2, kDynamicModels, 3, false, R::kBreak},
    OpcodeInfo{O::kMova, "mova", F::kDstSources, 1, kVs, 1, false, R::kNone},
    OpcodeInfo{O::kDefB, "defb", F::kDefB, 0, kFlowModels, 0, false, R::kNone},
    OpcodeInfo{O::kDefI, "defi", F::kDefI, 0, kFlowModels, 0, false, R::kNone},
    OpcodeInfo{O::kTexKill, "texkill", F::kDst, 0, kPixelModels, 1, true, R::kNone},
    OpcodeInfo{O::kTex, "texld", F::kDstSources, 2, kPixelModels, 1, true, R::kNone},
    OpcodeInfo{O::kExpP, "expp", F::kDstSources, 1, kVs, 1, false, R::kNone},
    OpcodeInfo{O::kLogP, "logp", F::kDstSources, 1, kVs, 1, false, R::kNone},
    OpcodeInfo{O::kDef, "def", F::kDef, 0, kAllModels, 0, false, R::kNone},
    OpcodeInfo{O::kCmp, "cmp", F::kDstSources, 3, kPixelModels, 1, false, R::kNone},
    OpcodeInfo{O::kDp2Add, "dp2add", F::kDstSources, 3, kPixelModels, 2, false, R::kNone},
    OpcodeInfo{O::kDsx, "dsx", F::kDstSources, 1, kPs2x | kPs30, 2, false, R::kNone},
    OpcodeInfo{O::kDsy, "dsy", F::kDstSources, 1, kPs2x | kPs30, 2, false, R::kNone},
    OpcodeInfo{O::kTexLdd, "texldd", F::kDstSources, 4, kPs2x | kPs30, 3, true, R::kNone},
    OpcodeInfo{O::kSetP, "setp", F::kDstSources, 2, kDynamicModels, 1, false, R::kNone},
    OpcodeInfo{O::kTexLdl, "texldl", F::kDstSources, 2, kVs30 | kPs30, 2, true, R::kNone},
    OpcodeInfo{O::kBreakP, "breakp", F::kSources, 1, kDynamicModels, 3, false, R::kBreak},
};

// Table row of each opcode number, for the reader's lookup of every instruction.
constexpr uint8_t kNoOpcode = 0xFF;
// The size comes from kBreakP, which must stay the highest opcode number in the table; a row above
// it would index outside the array and stop the compile. Rows are stored as bytes with 0xFF
// reserved, so the table must stay below 256 rows.
constexpr auto kOpcodeIndex = [] {
  std::array<uint8_t, static_cast<size_t>(O::kBreakP) + 1> index{};
  // Opcode numbers have gaps. Left at 0, each gap would point to row 0 and be taken for nop.
  index.fill(kNoOpcode);
  for (size_t row = 0; row < kOpcodeTable.size(); ++row) {
    // The add row is third in the table, so its opcode number maps to 2.
    index[static_cast<size_t>(kOpcodeTable[row].opcode)] = static_cast<uint8_t>(row);
  }
  return index;
}();

// Pairs a load kind with its full mnemonic; both directions of the lookup scan the same rows.
struct OpcodeTexLoadEntry {
  TexLoadKind kind;
  std::string_view mnemonic;
};
// Of these names only texld is also a row of the opcode table. FindOpcode gives nullptr for texldp
// and texldb, so a caller with a mnemonic has to ask TexLoadKindOf as well.
constexpr std::array kOpcodeTexLoadNames = {OpcodeTexLoadEntry{TexLoadKind::kPlain, "texld"},
                                            OpcodeTexLoadEntry{TexLoadKind::kProject, "texldp"},
                                            OpcodeTexLoadEntry{TexLoadKind::kBias, "texldb"}};

// Pairs a comparison with the bare suffix, without a separator or the instruction's name.
struct OpcodeComparisonEntry {
  Comparison comparison;
  std::string_view suffix;
};
// Rows are matched by value, so their order is free, unlike that of the usage names below.
constexpr std::array kOpcodeComparisonNames = {
    OpcodeComparisonEntry{Comparison::kGt, "gt"}, OpcodeComparisonEntry{Comparison::kEq, "eq"},
    OpcodeComparisonEntry{Comparison::kGe, "ge"}, OpcodeComparisonEntry{Comparison::kLt, "lt"},
    OpcodeComparisonEntry{Comparison::kNe, "ne"}, OpcodeComparisonEntry{Comparison::kLe, "le"}};

// Indexed by the usage code.
constexpr std::array<std::string_view, kDeclUsageCount> kOpcodeUsageNames = {
    "position", "blendweight", "blendindices", "normal", "psize", "texcoord", "tangent",
    "binormal", "tessfactor",  "positiont",    "color",  "fog",   "depth",    "sample"};

// Pairs a sampler's texture type with its name, for the two lookups at the end.
struct OpcodeSamplerTypeEntry {
  SamplerTextureType type;
  std::string_view name;
};
constexpr std::array kOpcodeSamplerTypeNames = {
    OpcodeSamplerTypeEntry{SamplerTextureType::k2D, "2d"},
    OpcodeSamplerTypeEntry{SamplerTextureType::kCube, "cube"},
    OpcodeSamplerTypeEntry{SamplerTextureType::kVolume, "volume"}};

}  // namespace

// Major and minor must both match: pixel 3.0 gives kPs30, and minor 1 of model 2 stands for the
// 2.x models. Any other pair, such as 2.2 or 3.1, gives 0, a mask that shares no bit with any
// row's models.
uint8_t ModelBitOf(const ShaderVersion& version) {
  const bool pixel = version.IsPixel();
  if (version.major == 2 && version.minor == 0) return pixel ? kPs20 : kVs20;
  if (version.major == 2 && version.minor == 1) return pixel ? kPs2x : kVs2x;
  if (version.major == 3 && version.minor == 0) return pixel ? kPs30 : kVs30;
  return 0;
}

// Takes any number, even one outside the enum's names. The size check must come first, since it
// guards the read of the index; a gap or a number past kBreakP gives nullptr. The pointer refers
// to the constant table, so it stays valid and is not the caller's to free.
const OpcodeInfo* FindOpcode(Opcode opcode) {
  const auto code = static_cast<size_t>(opcode);
  if (code >= kOpcodeIndex.size() || kOpcodeIndex[code] == kNoOpcode) return nullptr;
  return &kOpcodeTable[kOpcodeIndex[code]];
}

// Compares whole names, case included: "add" finds its row and "ADD" gives nullptr. It walks the
// table row by row, so the lookup by number is the cheaper one where the opcode is known.
const OpcodeInfo* FindOpcode(std::string_view mnemonic) {
  for (const OpcodeInfo& info : kOpcodeTable) {
    if (info.mnemonic == mnemonic) return &info;
  }
  return nullptr;
}

// Use this count and not info.sources when reading operands, since the table holds one number for
// all models. For sincos the row says 1, which is right for 3.0, but 2.0 and 2.x give 3.
uint8_t SourceCount(const OpcodeInfo& info, const ShaderVersion& version) {
  // sincos and sgn of model 2 name two more registers (constants, scratch temps).
  const bool model2_extra = info.opcode == Opcode::kSinCos || info.opcode == Opcode::kSgn;
  // Tests the major version alone, so both minors of model 2 are covered.
  if (model2_extra && version.major == 2) return 3;
  return info.sources;
}

std::string_view TexLoadMnemonic(TexLoadKind kind) {
  for (const OpcodeTexLoadEntry& n : kOpcodeTexLoadNames) {
    if (n.kind == kind) return n.mnemonic;
  }
  // Reached only for a value that is not among the three kinds; the empty view marks it.
  return {};
}

// The inverse of TexLoadMnemonic. The names texldl and texldd give nullopt, because they are
// opcodes of their own and not kinds of texld.
std::optional<TexLoadKind> TexLoadKindOf(std::string_view mnemonic) {
  for (const OpcodeTexLoadEntry& n : kOpcodeTexLoadNames) {
    if (n.mnemonic == mnemonic) return n.kind;
  }
  return std::nullopt;
}

// Gives "gt" for kGt; a value without a row gives an empty view, which a caller printing text
// should expect.
std::string_view ComparisonSuffix(Comparison comparison) {
  for (const OpcodeComparisonEntry& n : kOpcodeComparisonNames) {
    if (n.comparison == comparison) return n.suffix;
  }
  return {};
}

// Expects the suffix alone: "ge" gives kGe, while "_ge" or an empty string gives nullopt.
std::optional<Comparison> ComparisonOf(std::string_view suffix) {
  for (const OpcodeComparisonEntry& n : kOpcodeComparisonNames) {
    if (n.suffix == suffix) return n.comparison;
  }
  return std::nullopt;
}

std::string_view UsageName(DeclUsage usage) {
  const auto index = static_cast<size_t>(usage);
  // The usage code is the position in the array, so 5 gives "texcoord" and 10 gives "color". The
  // range check is needed because a code cast from a number may lie past the last name.
  return index < kOpcodeUsageNames.size() ? kOpcodeUsageNames[index] : std::string_view{};
}

std::optional<DeclUsage> UsageOf(std::string_view name) {
  for (size_t i = 0; i < kOpcodeUsageNames.size(); ++i) {
    // The position found becomes the code: "fog" stands at 11 and returns DeclUsage 11. The names
    // must therefore keep the order of the enum, or both directions go wrong together.
    if (kOpcodeUsageNames[i] == name) return static_cast<DeclUsage>(i);
  }
  return std::nullopt;
}

// Tells whether a dcl of this register carries a usage and usage index. Vertex inputs do in every
// model and vertex outputs only in 3.0.
bool DeclarationTakesUsage(const ShaderVersion& version, RegisterType type) {
  if (version.IsVertex()) {
    return type == RegisterType::kInput || (version.IsModel3() && type == RegisterType::kOutput);
  }
  // Pixel inputs carry a usage only in 3.0; in 2.x they give false, and so do samplers in every
  // model.
  return version.IsModel3() && type == RegisterType::kInput;
}

// An empty view means the type has no row here, so the result also tells whether the type is
// known.
std::string_view SamplerTypeName(SamplerTextureType type) {
  for (const OpcodeSamplerTypeEntry& n : kOpcodeSamplerTypeNames) {
    if (n.type == type) return n.name;
  }
  return {};
}

// The inverse of SamplerTypeName, matching the exact name: "2d" gives k2D and "2D" gives nullopt.
std::optional<SamplerTextureType> SamplerTypeOf(std::string_view name) {
  for (const OpcodeSamplerTypeEntry& n : kOpcodeSamplerTypeNames) {
    if (n.name == name) return n.type;
  }
  return std::nullopt;
}

}  // namespace gfx9::shader
