// The shader program validator.
#include "platform/gfx9/shader/shader_validator.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "platform/gfx9/shader/opcode_table.h"
#include "platform/gfx9/shader/shader_limits.h"
#include "platform/gfx9/shader/shader_reader.h"

namespace gfx9::shader {
namespace {

using Reason = ShaderRefusalReason;
using enum RegisterType;

// Swizzles ps_2_0 allows on arithmetic sources: none, the four replicates and three
// rotations (x, y, z, w read from the listed components).
constexpr std::array<std::array<uint8_t, 4>, 8> kValidatorPs20Swizzles = {{{0, 1, 2, 3},
                                                                           {0, 0, 0, 0},
                                                                           {1, 1, 1, 1},
                                                                           {2, 2, 2, 2},
                                                                           {3, 3, 3, 3},
                                                                           {1, 2, 0, 3},
                                                                           {2, 0, 1, 3},
                                                                           {3, 2, 1, 0}}};

// Rows a matrix instruction reads from its second source, and the write mask it needs.
struct ValidatorMatrixShape {
  Opcode opcode;
  uint32_t rows;
  uint8_t mask;
};
// The second digit of the name gives both rows and mask: m4x3 takes three dot products, so it
// reads three registers and writes .xyz, while m3x4 reads four and writes all components.
constexpr std::array kValidatorMatrixShapes = {
    ValidatorMatrixShape{Opcode::kM4x4, 4, kMaskAll},
    ValidatorMatrixShape{Opcode::kM4x3, 3, kMaskX | kMaskY | kMaskZ},
    ValidatorMatrixShape{Opcode::kM3x4, 4, kMaskAll},
    ValidatorMatrixShape{Opcode::kM3x3, 3, kMaskX | kMaskY | kMaskZ},
    ValidatorMatrixShape{Opcode::kM3x2, 2, kMaskX | kMaskY},
};

// Scalar instructions: every source needs a replicate swizzle.
constexpr std::array kValidatorScalarOpcodes = {Opcode::kRcp, Opcode::kRsq,  Opcode::kExp,
                                                Opcode::kLog, Opcode::kExpP, Opcode::kLogP,
                                                Opcode::kPow, Opcode::kIfC,  Opcode::kBreakC};

bool IsOutputType(RegisterType type) {
  return type == kRasterOut || type == kAttributeOut || type == kOutput || type == kColorOut ||
         type == kDepthOut;
}

ShaderRefusal Refuse(uint32_t offset, Reason reason) { return ShaderRefusal{offset, reason}; }

// Static and dynamic ifs are kept apart because their depths have separate limits. Loops and reps
// share a limit but close with different instructions, and aL comes from a loop, not from a rep.
enum class ValidatorBlockKind : uint8_t { kStaticIf, kDynamicIf, kLoop, kRep };

struct ValidatorBlock {
  ValidatorBlockKind kind;
  bool has_else = false;

  bool IsIf() const {
    return kind == ValidatorBlockKind::kStaticIf || kind == ValidatorBlockKind::kDynamicIf;
  }
};

struct ValidatorCall {
  uint32_t label;
  uint32_t offset;  // of the call instruction
  bool in_loop;     // inside a loop block of the calling routine
};

// The main program or a subroutine: the calls it makes and where it reads aL outside its
// own loops.
struct ValidatorRoutine {
  std::vector<ValidatorCall> calls;
  // Offset of the first such read, where a refusal would point; empty when the routine has none.
  std::optional<uint32_t> loop_counter_use;
};

// Gathers the labels, then walks the instructions in program order, tracking open blocks, declared
// and written registers and slot counts; Finish judges what needs the whole program. The first
// broken rule ends the walk, so the order of checks decides which reason is reported. An object
// serves a single Run, because its state is not reset, and it holds references to the program and
// the limits, which must outlive it.
class ShaderValidation {
 public:
  ShaderValidation(const ShaderProgram& program, const ShaderModelLimits& limits)
      : program_(program), version_(program.version), limits_(limits) {}

  std::optional<ShaderRefusal> Run() {
    for (const Instruction& ins : program_.instructions) {
      // Calls usually come before the subroutine they name, so labels are gathered ahead of the
      // main walk; otherwise a forward call would look undefined. Duplicates are kept, which lets
      // CheckFlow count and refuse them.
      if (ins.opcode == Opcode::kLabel && ins.source_count == 1) {
        labels_.push_back(ins.Source(0).number);
      }
    }
    routines_.resize(1 + labels_.size());
    for (const Instruction& ins : program_.instructions) {
      if (auto refusal = Check(ins)) return refusal;
    }
    return Finish();
  }

 private:
  bool Pixel() const { return version_.IsPixel(); }
  bool Model3() const { return version_.IsModel3(); }
  // Position of the end token, used when the fault is something absent or unclosed rather than a
  // particular token. A program without a recorded length gives 0.
  uint32_t EndOffset() const { return program_.words > 0 ? program_.words - 1 : 0; }

  // One bit a register, 32 a file. Higher numbers count as undeclared, which also keeps the shift
  // within the word.
  bool Declared(RegisterType type, uint32_t number) const {
    return number < 32 && (declared_[static_cast<size_t>(type)] & (1u << number)) != 0;
  }
  bool Written(RegisterType type, uint32_t number) const {
    return number < 32 && (written_[static_cast<size_t>(type)] & (1u << number)) != 0;
  }

  // The order of steps matters: CheckFlow updates the open blocks and the current routine before
  // NoteLoopCounterUse reads them.
  std::optional<ShaderRefusal> Check(const Instruction& ins) {
    // The pointer is used untested, so the opcode must be one the table knows, as it is in
    // programs from the reader.
    const OpcodeInfo& info = *FindOpcode(ins.opcode);
    if ((info.models & ModelBitOf(version_)) == 0) {
      return Refuse(ins.offset, Reason::kOpcodeNotInModel);
    }
    if (ins.predicated) {
      if (auto refusal = CheckPredicate(ins.predicate, true)) return refusal;
    }
    switch (info.form) {
      case OperandForm::kDcl:
        // Definitions neither test nor set saw_code_, so a def between two dcls does not end the
        // declarations. Neither kind reaches the flow and slot checks below.
        if (saw_code_) return Refuse(ins.offset, Reason::kDeclarationAfterCode);
        return CheckDeclaration(ins);
      case OperandForm::kDef:
      case OperandForm::kDefI:
      case OperandForm::kDefB:
        return CheckDefinition(info, ins);
      default:
        break;
    }
    saw_code_ = true;
    if (auto refusal = CheckFlow(info, ins)) return refusal;
    if (auto refusal = CountSlots(info, ins)) return refusal;
    NoteLoopCounterUse(ins);
    return CheckOperands(info, ins);
  }

  // ---- Registers and operands -------------------------------------------------------

  std::optional<ShaderRefusal> CheckRegister(RegisterType type, uint32_t number,
                                             uint32_t offset) const {
    // A count of zero stands for a file the model does not have and is reported apart from a
    // number too large. In a file of 16, number 15 passes and 16 is refused.
    const uint32_t count = limits_.Count(type);
    if (count == 0) return Refuse(offset, Reason::kRegisterNotInModel);
    if (number >= count) return Refuse(offset, Reason::kRegisterOutOfRange);
    return std::nullopt;
  }

  std::optional<ShaderRefusal> CheckRelative(RegisterType type, const RelativeAddress& address,
                                             bool destination, uint32_t offset) const {
    const bool by_loop = address.type == kLoop;
    bool allowed = false;
    if (!Pixel()) {
      // Vertex programs may index constants by a0 or aL when reading. Model 3 adds inputs as
      // sources and outputs as destinations, by aL alone: o1[aL] passes, o1[a0.x] is refused.
      allowed = (!destination && type == kConst) ||
                (Model3() && by_loop &&
                 ((!destination && type == kInput) || (destination && type == kOutput)));
    } else if (Model3()) {
      allowed = by_loop && !destination && (type == kInput || type == kConst);
    }
    if (!allowed) return Refuse(offset, Reason::kBadRelativeAddress);
    return std::nullopt;
  }

  // A register an arithmetic or texture instruction reads for its value.
  std::optional<ShaderRefusal> CheckValueSource(const SourceOperand& src) const {
    if (auto refusal = CheckRegister(src.type, src.number, src.offset)) return refusal;
    if (IsOutputType(src.type)) return Refuse(src.offset, Reason::kOutputRead);
    // In pixel programs of model 2 kAddress means t#, a value like any input; in vertex programs
    // it is a0, which serves to index and cannot be read as a value.
    const bool readable = src.type == kTemp || src.type == kInput || src.type == kConst ||
                          (Pixel() && (src.type == kAddress || src.type == kMisc));
    if (!readable) return Refuse(src.offset, Reason::kBadOperand);
    if (src.relative) {
      if (auto refusal = CheckRelative(src.type, src.address, false, src.offset)) return refusal;
    }
    // Temps and float constants need no dcl; inputs do in both stages, and so do the pixel t#,
    // vPos and vFace. With relative addressing the base register alone is tested, since the index
    // is unknown until the program runs.
    const bool needs_dcl =
        src.type == kInput || (Pixel() && src.type != kTemp && src.type != kConst);
    if (needs_dcl && !Declared(src.type, src.number)) {
      return Refuse(src.offset, Reason::kUndeclaredRegister);
    }
    switch (src.modifier) {
      case SourceModifier::kNone:
      case SourceModifier::kNegate:
        break;
      case SourceModifier::kAbs:
      case SourceModifier::kAbsNegate:
        if (!Pixel() && !Model3()) return Refuse(src.offset, Reason::kBadSourceModifier);
        break;
      // The reader decodes the whole modifier range, so bias, sign, complement, doubling and the
      // two divides arrive here and are refused. kNot ends here too: it belongs to predicates,
      // which CheckPredicate handles.
      default:
        return Refuse(src.offset, Reason::kBadSourceModifier);
    }
    return std::nullopt;
  }

  std::optional<ShaderRefusal> CheckPs20Swizzle(const SourceOperand& src) const {
    // Other models take any swizzle. In ps_2_0 the four components must match a row as a whole:
    // .yzxw (1, 2, 0, 3) passes, .yxzw does not.
    if (ModelBitOf(version_) != kPs20) return std::nullopt;
    if (std::find(kValidatorPs20Swizzles.begin(), kValidatorPs20Swizzles.end(), src.swizzle) ==
        kValidatorPs20Swizzles.end()) {
      return Refuse(src.offset, Reason::kBadSwizzle);
    }
    return std::nullopt;
  }

  // Samplers, labels, loop counters, integer and boolean constants: read whole, no swizzle.
  std::optional<ShaderRefusal> CheckPlainSource(const SourceOperand& src, RegisterType type,
                                                bool may_negate) const {
    if (src.type != type) return Refuse(src.offset, Reason::kBadOperand);
    if (auto refusal = CheckRegister(src.type, src.number, src.offset)) return refusal;
    if (src.relative) return Refuse(src.offset, Reason::kBadRelativeAddress);
    if (src.swizzle != std::array<uint8_t, 4>{0, 1, 2, 3}) {
      return Refuse(src.offset, Reason::kBadSwizzle);
    }
    const bool modifier_ok = src.modifier == SourceModifier::kNone ||
                             (may_negate && src.modifier == SourceModifier::kNot);
    if (!modifier_ok) return Refuse(src.offset, Reason::kBadSourceModifier);
    if (type == kSampler && !Declared(kSampler, src.number)) {
      return Refuse(src.offset, Reason::kUndeclaredRegister);
    }
    // labels_ was filled before the walk, so a forward call finds its label. Passing this test is
    // what lets CheckCalls map each call to a routine.
    if (type == kLabel && std::find(labels_.begin(), labels_.end(), src.number) == labels_.end()) {
      return Refuse(src.offset, Reason::kUndefinedLabel);
    }
    return std::nullopt;
  }

  // p0 with one component (`scalar`) or any swizzle, plain or negated with '!'.
  std::optional<ShaderRefusal> CheckPredicate(const SourceOperand& src, bool any_swizzle) const {
    if (src.type != kPredicate || limits_.Count(kPredicate) == 0) {
      return Refuse(src.offset, Reason::kBadPredicate);
    }
    if (auto refusal = CheckRegister(src.type, src.number, src.offset)) return refusal;
    if (src.relative) return Refuse(src.offset, Reason::kBadRelativeAddress);
    if (src.modifier != SourceModifier::kNone && src.modifier != SourceModifier::kNot) {
      return Refuse(src.offset, Reason::kBadSourceModifier);
    }
    // A condition needs a single truth value, so all four places must read the same component; a
    // predicated instruction may decide each component on its own.
    if (!any_swizzle && !src.IsReplicate()) return Refuse(src.offset, Reason::kBadSwizzle);
    return std::nullopt;
  }

  // A boolean constant or, where the model has predication, one component of p0.
  std::optional<ShaderRefusal> CheckCondition(const SourceOperand& src) const {
    // Anything but p0 must meet the rules for a boolean constant, so a temp here ends as a bad
    // operand.
    if (src.type == kPredicate) return CheckPredicate(src, false);
    return CheckPlainSource(src, kConstBool, false);
  }

  std::optional<ShaderRefusal> CheckDestination(const Instruction& ins) {
    const DestinationOperand& dst = ins.dst;
    if (auto refusal = CheckRegister(dst.type, dst.number, dst.offset)) return refusal;
    if (dst.mask == 0) return Refuse(dst.offset, Reason::kBadWriteMask);
    if (dst.relative) {
      if (auto refusal = CheckRelative(dst.type, dst.address, true, dst.offset)) return refusal;
    }
    // In vertex programs saturation needs model 3 and partial precision is refused. Centroid is
    // accepted on a dcl alone, so no write may carry it.
    if ((dst.saturate && !Pixel() && !Model3()) || (dst.partial_precision && !Pixel()) ||
        dst.centroid) {
      return Refuse(dst.offset, Reason::kBadResultModifier);
    }
    // Temps are the common case. mova and setp replace the answer instead of widening it: each
    // writes its own register file and cannot target a temp, and no other instruction may write a0
    // or p0.
    bool writable = dst.type == kTemp;
    if (ins.opcode == Opcode::kMova) {
      writable = !Pixel() && dst.type == kAddress;
    } else if (ins.opcode == Opcode::kSetP) {
      writable = dst.type == kPredicate;
    } else if (!Pixel()) {
      writable =
          writable ||
          (Model3() ? dst.type == kOutput
                    : (dst.type == kRasterOut || dst.type == kAttributeOut || dst.type == kOutput));
    } else {
      writable = writable || dst.type == kColorOut || dst.type == kDepthOut;
    }
    if (!writable) return Refuse(dst.offset, Reason::kBadDestination);
    if (IsOutputType(dst.type)) return CheckOutputWrite(ins);
    return std::nullopt;
  }

  std::optional<ShaderRefusal> CheckOutputWrite(const Instruction& ins) {
    const DestinationOperand& dst = ins.dst;
    // Depth, fog and point size hold one value and must be written with mask .x; the raster
    // position takes any non-empty mask.
    const bool scalar =
        dst.type == kDepthOut || (dst.type == kRasterOut && dst.number != kRasterPosition);
    if (scalar && dst.mask != kMaskX) return Refuse(dst.offset, Reason::kBadWriteMask);
    // In pixel programs of model 2 outputs are filled by mov alone, and a colour must be written
    // whole: `mov oC0, r0` passes, `mov oC0.xyz, r0` and `add oC0, r0, r1` do not.
    if (Pixel() && !Model3()) {
      if (ins.opcode != Opcode::kMov) return Refuse(dst.offset, Reason::kBadOutputWrite);
      if (dst.type == kColorOut && dst.mask != kMaskAll) {
        return Refuse(dst.offset, Reason::kBadWriteMask);
      }
    }
    // In vs_3_0 an output register gets its meaning from its dcl, so a write to one without it is
    // refused.
    if (!Pixel() && Model3() && !Declared(kOutput, dst.number)) {
      return Refuse(dst.offset, Reason::kUndeclaredRegister);
    }
    // Finish looks here for the required output. The mask is not kept, and a write through
    // relative addressing is noted under its base number.
    if (dst.number < 32) written_[static_cast<size_t>(dst.type)] |= 1u << dst.number;
    return std::nullopt;
  }

  // Opcodes whose operands are of a fixed kind are settled in the switch; the rest go through the
  // destination, then the texture or value rules. ifc and breakc take this general path without a
  // destination, so their sources meet the replicate rule in CheckSpecialSource.
  std::optional<ShaderRefusal> CheckOperands(const OpcodeInfo& info, const Instruction& ins) {
    switch (ins.opcode) {
      case Opcode::kCall:
        return CheckPlainSource(ins.Source(0), kLabel, false);
      case Opcode::kCallNz:
        if (auto refusal = CheckPlainSource(ins.Source(0), kLabel, false)) return refusal;
        return CheckCondition(ins.Source(1));
      case Opcode::kLabel:
        return CheckPlainSource(ins.Source(0), kLabel, false);
      case Opcode::kLoop:
        if (auto refusal = CheckPlainSource(ins.Source(0), kLoop, false)) return refusal;
        return CheckPlainSource(ins.Source(1), kConstInt, false);
      case Opcode::kRep:
        return CheckPlainSource(ins.Source(0), kConstInt, false);
      case Opcode::kIf:
        return CheckCondition(ins.Source(0));
      case Opcode::kBreakP:
        return CheckPredicate(ins.Source(0), false);
      // texkill carries the register it tests in a destination token, so the write rules of
      // CheckDestination must not be applied to it.
      case Opcode::kTexKill:
        return CheckTexKill(ins);
      default:
        break;
    }
    if (info.form == OperandForm::kNone) return std::nullopt;
    if (ins.has_dst) {
      if (auto refusal = CheckDestination(ins)) return refusal;
    }
    // Loads give their operands meaning by place, coordinate first and sampler second, so they
    // leave before the loop below, which would refuse a sampler as a value.
    if (info.texture) return CheckTextureSources(ins);
    for (size_t s = 0; s < ins.source_count; ++s) {
      const SourceOperand& src = ins.Source(s);
      if (auto refusal = CheckSpecialSource(ins, s)) return refusal;
      // CheckSpecialSource has already judged these operands by rules of their own; the ones below
      // are for ordinary values.
      if (IsModel2Extra(ins, s)) continue;
      if (auto refusal = CheckValueSource(src)) return refusal;
      if (auto refusal = CheckPs20Swizzle(src)) return refusal;
    }
    return CheckShape(ins);
  }

  // The constants of sincos and the scratch temps of sgn in model 2.
  bool IsModel2Extra(const Instruction& ins, size_t s) const {
    return s > 0 && version_.major == 2 &&
           (ins.opcode == Opcode::kSinCos || ins.opcode == Opcode::kSgn);
  }

  std::optional<ShaderRefusal> CheckSpecialSource(const Instruction& ins, size_t s) const {
    const SourceOperand& src = ins.Source(s);
    if (IsModel2Extra(ins, s)) {
      const RegisterType needed = ins.opcode == Opcode::kSinCos ? kConst : kTemp;
      if (src.type != needed || src.relative || src.modifier != SourceModifier::kNone) {
        return Refuse(src.offset, Reason::kBadOperand);
      }
      return CheckRegister(src.type, src.number, src.offset);
    }
    // Besides the listed opcodes, two instructions have one scalar source each: the angle of
    // sincos and the addend of dp2add. So `dp2add r0, r1, r2, r3.x` passes, while a plain r3 as
    // the last source is refused.
    const bool scalar = std::find(kValidatorScalarOpcodes.begin(), kValidatorScalarOpcodes.end(),
                                  ins.opcode) != kValidatorScalarOpcodes.end() ||
                        (ins.opcode == Opcode::kSinCos && s == 0) ||
                        (ins.opcode == Opcode::kDp2Add && s == 2);
    // vFace holds one value in all four components, so every swizzle of it is a replicate.
    const bool face = src.type == kMisc && src.number == kMiscFace;
    if (scalar && !face && !src.IsReplicate()) return Refuse(src.offset, Reason::kBadSwizzle);
    return std::nullopt;
  }

  // Write masks and register ranges particular to an instruction.
  std::optional<ShaderRefusal> CheckShape(const Instruction& ins) const {
    const DestinationOperand& dst = ins.dst;
    // sincos puts the cosine in x and the sine in y, so the mask may hold either or both: .y is 2
    // and passes, .xz is 5 and leaves bit 4 over.
    if (ins.opcode == Opcode::kSinCos && (dst.mask & ~(kMaskX | kMaskY)) != 0) {
      return Refuse(dst.offset, Reason::kBadWriteMask);
    }
    if (ins.opcode == Opcode::kCrs && (dst.mask & kMaskW) != 0) {
      return Refuse(dst.offset, Reason::kBadWriteMask);
    }
    for (const ValidatorMatrixShape& shape : kValidatorMatrixShapes) {
      if (shape.opcode != ins.opcode) continue;
      if (dst.mask != shape.mask) return Refuse(dst.offset, Reason::kBadWriteMask);
      const SourceOperand& matrix = ins.Source(1);
      // The rows are consecutive registers and the last must also lie in the file. In a file of
      // 256, m4x4 at c252 reaches 256 and passes; at c253 it reaches 257 and is refused. A
      // relative matrix is left out because its start is known only at run time.
      if (!matrix.relative && matrix.number + shape.rows > limits_.Count(matrix.type)) {
        return Refuse(matrix.offset, Reason::kRegisterOutOfRange);
      }
    }
    return std::nullopt;
  }

  std::optional<ShaderRefusal> CheckTextureSources(const Instruction& ins) const {
    // CheckDestination has passed by now but would let a load in model 3 write an output; loads
    // are confined to temps.
    if (ins.dst.type != kTemp) return Refuse(ins.dst.offset, Reason::kBadDestination);
    const SourceOperand& coordinate = ins.Source(0);
    if (auto refusal = CheckValueSource(coordinate)) return refusal;
    // Model 2 pixel programs load from a texture coordinate or a temp, as it is; ps_2_0
    // takes no swizzle on it either.
    if (Pixel() && !Model3()) {
      if (coordinate.type != kTemp && coordinate.type != kAddress) {
        return Refuse(coordinate.offset, Reason::kBadOperand);
      }
      if (coordinate.modifier != SourceModifier::kNone) {
        return Refuse(coordinate.offset, Reason::kBadSourceModifier);
      }
    }
    if (ModelBitOf(version_) == kPs20 && coordinate.swizzle != std::array<uint8_t, 4>{0, 1, 2, 3}) {
      return Refuse(coordinate.offset, Reason::kBadSwizzle);
    }
    if (auto refusal = CheckPlainSource(ins.Source(1), kSampler, false)) return refusal;
    for (size_t s = 2; s < ins.source_count; ++s) {
      if (auto refusal = CheckValueSource(ins.Source(s))) return refusal;
    }
    return std::nullopt;
  }

  // The register sits in `dst` but is tested, not written, so nothing is recorded in written_.
  // Texture coordinates are t# in model 2 and v# in model 3, and both need a dcl; a temp does not.
  std::optional<ShaderRefusal> CheckTexKill(const Instruction& ins) const {
    const DestinationOperand& dst = ins.dst;
    if (auto refusal = CheckRegister(dst.type, dst.number, dst.offset)) return refusal;
    const bool allowed = dst.type == kTemp || (!Model3() && dst.type == kAddress) ||
                         (Model3() && dst.type == kInput);
    if (!allowed) return Refuse(dst.offset, Reason::kBadOperand);
    if (dst.type != kTemp && !Declared(dst.type, dst.number)) {
      return Refuse(dst.offset, Reason::kUndeclaredRegister);
    }
    if (dst.mask == 0) return Refuse(dst.offset, Reason::kBadWriteMask);
    if (dst.relative || dst.saturate || dst.partial_precision || dst.centroid) {
      return Refuse(dst.offset, Reason::kBadResultModifier);
    }
    return std::nullopt;
  }

  // ---- Declarations and definitions -------------------------------------------------

  std::optional<ShaderRefusal> CheckDeclaration(const Instruction& ins) {
    const DestinationOperand& dst = ins.dst;
    const Declaration& d = ins.declaration;
    bool allowed = false;
    // Vertex programs declare inputs, and in model 3 outputs and samplers too. Pixel programs
    // declare inputs and samplers, plus t# in model 2 or vPos and vFace in model 3.
    if (!Pixel()) {
      allowed = dst.type == kInput || (Model3() && (dst.type == kOutput || dst.type == kSampler));
    } else {
      allowed = dst.type == kInput || dst.type == kSampler ||
                (Model3() ? dst.type == kMisc : dst.type == kAddress);
    }
    if (!allowed) return Refuse(dst.offset, Reason::kBadDeclaration);
    if (auto refusal = CheckRegister(dst.type, dst.number, dst.offset)) return refusal;
    if (dst.relative || dst.saturate) return Refuse(dst.offset, Reason::kBadResultModifier);
    const bool input = dst.type == kInput || dst.type == kAddress;
    if ((dst.partial_precision || dst.centroid) && !(Pixel() && input)) {
      return Refuse(dst.offset, Reason::kBadResultModifier);
    }
    if (dst.mask == 0) return Refuse(dst.offset, Reason::kBadWriteMask);
    // The reader takes the usage word directly before the register word, so faults in
    // `declaration` are reported one word earlier.
    const uint32_t usage_offset = dst.offset - 1;
    if (dst.type == kSampler) {
      const bool known = d.sampler_type == SamplerTextureType::k2D ||
                         d.sampler_type == SamplerTextureType::kCube ||
                         d.sampler_type == SamplerTextureType::kVolume;
      // Usage fields mean nothing for a sampler and must be left at zero, which decodes as
      // position 0.
      if (!known || d.usage != DeclUsage::kPosition || d.usage_index != 0) {
        return Refuse(usage_offset, Reason::kBadDeclaration);
      }
      if (dst.mask != kMaskAll) return Refuse(dst.offset, Reason::kBadWriteMask);
    } else if (d.sampler_type != SamplerTextureType::kUnknown ||
               (!DeclarationTakesUsage(version_, dst.type) &&
                (d.usage != DeclUsage::kPosition || d.usage_index != 0))) {
      return Refuse(usage_offset, Reason::kBadDeclaration);
    }
    if (Declared(dst.type, dst.number)) return Refuse(dst.offset, Reason::kDuplicateDeclaration);
    // The shift needs a number below 32. CheckRegister bounds it by the file's size, so a file
    // that can be declared must not grow beyond 32 registers without widening declared_.
    declared_[static_cast<size_t>(dst.type)] |= 1u << dst.number;
    // In vs_3_0 the position may live in any output register, so the number is kept for Finish to
    // see whether it was written. Position with a higher index does not count.
    if (!Pixel() && Model3() && dst.type == kOutput && d.usage == DeclUsage::kPosition &&
        d.usage_index == 0) {
      position_outputs_.push_back(dst.number);
    }
    return std::nullopt;
  }

  std::optional<ShaderRefusal> CheckDefinition(const OpcodeInfo& info, const Instruction& ins) {
    const DestinationOperand& dst = ins.dst;
    const RegisterType needed = info.form == OperandForm::kDef    ? kConst
                                : info.form == OperandForm::kDefI ? kConstInt
                                                                  : kConstBool;
    if (dst.type != needed) return Refuse(dst.offset, Reason::kBadConstant);
    if (auto refusal = CheckRegister(dst.type, dst.number, dst.offset)) return refusal;
    if (dst.mask != kMaskAll || dst.relative || dst.saturate || dst.partial_precision ||
        dst.centroid) {
      return Refuse(dst.offset, Reason::kBadConstant);
    }
    // defb's one literal lies directly behind the register word, hence the offset + 1.
    if (info.form == OperandForm::kDefB && ins.literal[0] > 1) {
      return Refuse(dst.offset + 1, Reason::kBadConstant);
    }
    return std::nullopt;
  }

  // ---- Program structure ------------------------------------------------------------

  // The kind of block an if opens: on a boolean constant (static) or on a comparison or
  // the predicate (dynamic); each kind has its own nesting depth.
  static ValidatorBlockKind IfKind(const Instruction& ins) {
    const bool on_constant =
        ins.opcode == Opcode::kIf && ins.source_count == 1 && ins.Source(0).type == kConstBool;
    return on_constant ? ValidatorBlockKind::kStaticIf : ValidatorBlockKind::kDynamicIf;
  }

  ValidatorRoutine& Routine() { return routines_[current_routine_]; }

  // Keeps the block stack and the split into routines. The accepted shape is main code, then, if
  // there are subroutines, a ret and for each of them a label, its code and a ret.
  std::optional<ShaderRefusal> CheckFlow(const OpcodeInfo& info, const Instruction& ins) {
    const auto refuse = [&] { return Refuse(ins.offset, Reason::kBadFlowControl); };
    // Between a ret and the next label no routine is open, so nothing but a label may follow.
    if (main_ended_ && !in_subroutine_ && info.flow != FlowRole::kLabel) return refuse();
    switch (info.flow) {
      case FlowRole::kIf: {
        const ValidatorBlockKind kind = IfKind(ins);
        // Pushed first so that the depth includes the new block: with a limit of 4, the fifth open
        // if of this kind is refused. The count covers the whole stack, so blocks of other kinds
        // in between do not reset it.
        blocks_.push_back({kind});
        const size_t limit = kind == ValidatorBlockKind::kStaticIf ? limits_.static_if_depth
                                                                   : limits_.dynamic_flow_depth;
        if (Depth(kind) > limit) return Refuse(ins.offset, Reason::kNestingTooDeep);
        return std::nullopt;
      }
      case FlowRole::kElse:
        // The if must be the innermost open block and have no else yet, so an else inside an
        // unclosed loop is refused.
        if (blocks_.empty() || !blocks_.back().IsIf() || blocks_.back().has_else) {
          return refuse();
        }
        blocks_.back().has_else = true;
        return std::nullopt;
      case FlowRole::kEndIf:
        if (blocks_.empty() || !blocks_.back().IsIf()) return refuse();
        blocks_.pop_back();
        return std::nullopt;
      case FlowRole::kLoop:
      case FlowRole::kRep:
        blocks_.push_back(
            {info.flow == FlowRole::kLoop ? ValidatorBlockKind::kLoop : ValidatorBlockKind::kRep});
        if (Depth(ValidatorBlockKind::kLoop) + Depth(ValidatorBlockKind::kRep) >
            limits_.static_flow_depth) {
          return Refuse(ins.offset, Reason::kNestingTooDeep);
        }
        return std::nullopt;
      case FlowRole::kEndLoop:
        return Close(ValidatorBlockKind::kLoop, ins.offset);
      case FlowRole::kEndRep:
        return Close(ValidatorBlockKind::kRep, ins.offset);
      case FlowRole::kBreak:
        // The whole stack is searched, not just its top, because a break often sits in an if
        // inside the loop.
        if (Depth(ValidatorBlockKind::kLoop) + Depth(ValidatorBlockKind::kRep) == 0) {
          return refuse();
        }
        return std::nullopt;
      case FlowRole::kCall:
        // Noted before the label operand is checked. If the label turns out undefined,
        // CheckOperands ends the walk, so CheckCalls does not meet it.
        Routine().calls.push_back(
            {ins.Source(0).number, ins.offset, Depth(ValidatorBlockKind::kLoop) > 0});
        return std::nullopt;
      case FlowRole::kLabel:
        // A label must be unique because RoutineOfLabel finds the first match, which would merge
        // two subroutines into one.
        if (!main_ended_ || in_subroutine_ || !blocks_.empty() ||
            std::count(labels_.begin(), labels_.end(), ins.Source(0).number) > 1) {
          return refuse();
        }
        in_subroutine_ = true;
        current_routine_ = RoutineOfLabel(ins.Source(0).number);
        return std::nullopt;
      case FlowRole::kRet:
        // A ret is accepted at a routine's outermost level, not inside an open block. The first
        // one ends the main program, later ones the current subroutine.
        if (!blocks_.empty()) return refuse();
        if (in_subroutine_) {
          in_subroutine_ = false;
        } else {
          main_ended_ = true;
        }
        return std::nullopt;
      default:
        return std::nullopt;
    }
  }

  size_t Depth(ValidatorBlockKind kind) const {
    return static_cast<size_t>(
        std::count_if(blocks_.begin(), blocks_.end(),
                      [kind](const ValidatorBlock& b) { return b.kind == kind; }));
  }

  std::optional<ShaderRefusal> Close(ValidatorBlockKind kind, uint32_t offset) {
    // Blocks close in the reverse of the order they opened: an endloop with a rep or an unclosed
    // if on top is refused.
    if (blocks_.empty() || blocks_.back().kind != kind) {
      return Refuse(offset, Reason::kBadFlowControl);
    }
    blocks_.pop_back();
    return std::nullopt;
  }

  // Routine 0 is the main program; label l# is routine 1 + its place among the labels.
  size_t RoutineOfLabel(uint32_t label) const {
    // The label must be in labels_; for one that is not, the result would be one past the last
    // routine. With labels 5 and 2 in code order, l2 is routine 2.
    const auto it = std::find(labels_.begin(), labels_.end(), label);
    return 1 + static_cast<size_t>(it - labels_.begin());
  }

  // aL read by an operand: inside a loop of its own routine, or in a subroutine that only
  // loops call (checked once the calls are known).
  void NoteLoopCounterUse(const Instruction& ins) {
    bool uses = ins.has_dst && ins.dst.relative && ins.dst.address.type == kLoop;
    for (const SourceOperand& src : ins.Sources()) {
      uses = uses || (src.relative && src.address.type == kLoop);
    }
    // A read inside the routine's own loop is settled here. The others wait for CheckCalls, since
    // a call that decides them may come later in the code.
    if (!uses || Depth(ValidatorBlockKind::kLoop) > 0) return;
    ValidatorRoutine& routine = Routine();
    if (!routine.loop_counter_use) routine.loop_counter_use = ins.offset;
  }

  // The calls between routines: no routine reached again from itself, no chain of calls
  // deeper than the model's depth, and aL only where a loop encloses every call.
  std::optional<ShaderRefusal> CheckCalls() const {
    const size_t count = routines_.size();
    // Depth-first order from the main program; a call back into a routine on the way is
    // recursion.
    std::vector<uint8_t> state(count, 0);  // 0 unseen, 1 on the way, 2 done
    std::vector<size_t> order;             // routines after all they call
    // Each entry holds a routine and the index of its next call to follow. Subroutines that no
    // chain from the main program reaches never enter, so their call depth and aL use are not
    // judged.
    std::vector<std::pair<size_t, size_t>> stack{{0, 0}};
    state[0] = 1;
    while (!stack.empty()) {
      // Both names refer into the stack, and the emplace_back below may invalidate them. `next` is
      // therefore advanced before it, and the loop fetches both afresh.
      auto& [routine, next] = stack.back();
      const std::vector<ValidatorCall>& calls = routines_[routine].calls;
      if (next == calls.size()) {
        state[routine] = 2;
        order.push_back(routine);
        stack.pop_back();
        continue;
      }
      const ValidatorCall& call = calls[next++];
      const size_t callee = RoutineOfLabel(call.label);
      // State 1 means the callee is still on the current chain, as when l1 calls l2 and l2 calls
      // l1. State 2 is fine: several callers may share a finished routine.
      if (state[callee] == 1) return Refuse(call.offset, Reason::kBadFlowControl);
      if (state[callee] == 0) {
        state[callee] = 1;
        stack.emplace_back(callee, 0);
      }
    }
    // Callers come before their callees in reverse order: each routine's level (calls
    // above it) and whether some chain reaches it outside every loop are final when met.
    std::vector<size_t> level(count, 0);
    std::vector<bool> outside_loop(count, false);
    outside_loop[0] = true;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      const ValidatorRoutine& routine = routines_[*it];
      // One chain that reaches the routine outside every loop is enough to refuse, since aL would
      // have no value on that path.
      if (outside_loop[*it] && routine.loop_counter_use) {
        return Refuse(*routine.loop_counter_use, Reason::kBadRelativeAddress);
      }
      for (const ValidatorCall& call : routine.calls) {
        // With a limit of 1, main may call l1 (0 + 1), but a call from l1 to l2 gives 2 and is
        // refused.
        if (level[*it] + 1 > limits_.static_flow_depth) {
          return Refuse(call.offset, Reason::kNestingTooDeep);
        }
        const size_t callee = RoutineOfLabel(call.label);
        // A routine called from several places keeps its deepest level: called by main and by l1
        // at level 1, l2 ends at 2.
        level[callee] = std::max(level[callee], level[*it] + 1);
        // A call inside a loop shields the callee, and so does a caller that itself runs only
        // inside loops.
        if (outside_loop[*it] && !call.in_loop) outside_loop[callee] = true;
      }
    }
    return std::nullopt;
  }

  // Adds the opcode's slots to the texture or the arithmetic total and tests afterwards, so the
  // instruction that crosses a limit is the one reported. Subroutine code counts once, however
  // often it is called.
  std::optional<ShaderRefusal> CountSlots(const OpcodeInfo& info, const Instruction& ins) {
    (info.texture ? texture_slots_ : arithmetic_slots_) += info.slots;
    // The common limit applies in any case; a zero in either separate limit switches that one off.
    const bool over =
        arithmetic_slots_ + texture_slots_ > limits_.instruction_slots ||
        (limits_.texture_slots != 0 && texture_slots_ > limits_.texture_slots) ||
        (limits_.arithmetic_slots != 0 && arithmetic_slots_ > limits_.arithmetic_slots);
    if (over) return Refuse(ins.offset, Reason::kTooManyInstructions);
    return std::nullopt;
  }

  std::optional<ShaderRefusal> Finish() const {
    // A subroutine must end with ret, while the main program may simply run to the end token.
    if (!blocks_.empty() || in_subroutine_) return Refuse(EndOffset(), Reason::kBadFlowControl);
    if (auto refusal = CheckCalls()) return refusal;
    bool has_output = false;
    // The required output is oC0 in pixel programs, a declared position 0 output in vs_3_0 and
    // oPos in vertex programs of model 2. One written component is enough, even inside a branch.
    if (Pixel()) {
      has_output = Written(kColorOut, 0);
    } else if (Model3()) {
      for (uint32_t number : position_outputs_) has_output = has_output || Written(kOutput, number);
    } else {
      has_output = Written(kRasterOut, kRasterPosition);
    }
    if (!has_output) return Refuse(EndOffset(), Reason::kMissingOutput);
    return std::nullopt;
  }

  const ShaderProgram& program_;
  const ShaderVersion version_;
  const ShaderModelLimits& limits_;
  // In code order; a label's index plus one is its routine's index in routines_.
  std::vector<uint32_t> labels_;
  std::array<uint32_t, kRegisterTypeCount> declared_{};
  std::array<uint32_t, kRegisterTypeCount> written_{};
  std::vector<uint32_t> position_outputs_;
  // The open blocks of the current routine, innermost last; empty whenever a label or ret is
  // accepted.
  std::vector<ValidatorBlock> blocks_;
  std::vector<ValidatorRoutine> routines_;
  size_t current_routine_ = 0;
  bool saw_code_ = false;
  bool main_ended_ = false;
  bool in_subroutine_ = false;
  uint32_t arithmetic_slots_ = 0;
  uint32_t texture_slots_ = 0;
};

}  // namespace

std::optional<ShaderRefusal> ValidateShaderProgram(const ShaderProgram& program) {
  // The reader refuses unsupported versions itself; this covers a program that did not come
  // through it.
  const ShaderModelLimits* limits = FindShaderModelLimits(program.version);
  if (!limits) return Refuse(0, Reason::kUnsupportedVersion);
  return ShaderValidation(program, *limits).Run();
}

// When validation refuses, `program` already holds the decoded code, so a caller must look at the
// result and not at whether `program` was filled.
std::optional<ShaderRefusal> ReadValidShader(std::span<const uint32_t> code, ShaderStage stage,
                                             ShaderProgram& program) {
  // The other stage's version word is refused as such before anything else is read.
  const uint32_t other = stage == ShaderStage::kPixel ? kVertexVersionHigh : kPixelVersionHigh;
  // An empty span skips this test and is left to the reader, which reports kNoCode. When a pixel
  // program is asked for, a first word of 0xFFFE0300 has the high half 0xFFFE and is refused as
  // the wrong stage.
  if (!code.empty() && code[0] >> 16 == other) return Refuse(0, Reason::kWrongStage);
  if (auto refusal = ReadShaderProgram(code, program)) return refusal;
  return ValidateShaderProgram(program);
}

}  // namespace gfx9::shader
