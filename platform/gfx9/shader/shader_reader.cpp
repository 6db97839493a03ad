// The bytecode reader.
#include "platform/gfx9/shader/shader_reader.h"

#include "platform/gfx9/shader/opcode_table.h"

namespace gfx9::shader {
namespace {

using Reason = ShaderRefusalReason;

// Narrows a word index to the 32-bit offset a refusal carries.
ShaderRefusal ReaderRefusal(size_t offset, Reason reason) {
  return ShaderRefusal{static_cast<uint32_t>(offset), reason};
}

// Reads the operand words of one instruction, [begin, end) of the code.
class ReaderOperands {
 public:
  // `begin` is the word after the instruction token and `end` follows from that token's length
  // field, so reaching `end` early means the operands need more words than the token announced.
  // The caller must have checked that `end` lies within `code`, since positions are compared with
  // `end` alone.
  ReaderOperands(std::span<const uint32_t> code, size_t begin, size_t end, size_t instruction)
      : code_(code), at_(begin), end_(end), instruction_(instruction) {}

  // Asked after the operands are read: words left over are a length mismatch just like words
  // missing.
  bool Done() const { return at_ == end_; }
  size_t At() const { return at_; }

  // Operand words are fetched here alone, so this one bound covers them. The refusal names the
  // instruction token, because the length field there is what disagrees.
  std::optional<ShaderRefusal> Word(uint32_t* word) {
    if (at_ >= end_) return ReaderRefusal(instruction_, Reason::kLengthMismatch);
    *word = code_[at_++];
    return std::nullopt;
  }

  // Decodes a destination token and, when its relative bit is set, the address word behind it.
  // `offset` is taken before Word moves on, so it names the token itself.
  std::optional<ShaderRefusal> Destination(DestinationOperand& dst) {
    dst.offset = static_cast<uint32_t>(at_);
    uint32_t token = 0;
    if (auto refusal = Word(&token)) return refusal;
    if (auto refusal = CommonFields(token, dst.offset)) return refusal;
    dst.type = ParameterRegisterType(token);
    dst.number = token & kRegisterNumberMask;
    dst.mask = static_cast<uint8_t>((token >> kWriteMaskShift) & 0xF);
    const uint32_t modifier = (token >> kResultModifierShift) & 0xF;
    // Bit 3 of the result modifier has no meaning here and the shift field is for 1.x programs, so
    // either one set is refused rather than dropped.
    if ((modifier & ~(kResultSaturate | kResultPartialPrecision | kResultCentroid)) != 0 ||
        (token & kShiftScaleMask) != 0) {
      return ReaderRefusal(dst.offset, Reason::kBadResultModifier);
    }
    dst.saturate = (modifier & kResultSaturate) != 0;
    dst.partial_precision = (modifier & kResultPartialPrecision) != 0;
    dst.centroid = (modifier & kResultCentroid) != 0;
    dst.relative = (token & kRelativeBit) != 0;
    if (dst.relative) return Relative(dst.address);
    return std::nullopt;
  }

  std::optional<ShaderRefusal> Source(SourceOperand& src) {
    src.offset = static_cast<uint32_t>(at_);
    uint32_t token = 0;
    if (auto refusal = Word(&token)) return refusal;
    if (auto refusal = CommonFields(token, src.offset)) return refusal;
    src.type = ParameterRegisterType(token);
    src.number = token & kRegisterNumberMask;
    const uint32_t swizzle = (token >> kSwizzleShift) & 0xFF;
    // Two bits a component, x lowest: the field 0xC9 (binary 11 00 10 01) gives 1, 2, 0, 3, which
    // is .yzxw.
    for (size_t c = 0; c < 4; ++c) src.swizzle[c] = static_cast<uint8_t>((swizzle >> (2 * c)) & 3);
    const uint32_t modifier = (token >> kSourceModifierShift) & 0xF;
    // The bound keeps the cast below within the enumerators. Which of the modifiers an operand may
    // take is left to the validator.
    if (modifier > static_cast<uint32_t>(SourceModifier::kNot)) {
      return ReaderRefusal(src.offset, Reason::kBadSourceModifier);
    }
    src.modifier = static_cast<SourceModifier>(modifier);
    src.relative = (token & kRelativeBit) != 0;
    if (src.relative) return Relative(src.address);
    return std::nullopt;
  }

 private:
  // Checks what destination, source and address words share. The register type has five bits, so
  // 20 to 31 can be spelled but name no register file; refusing them lets the validator index its
  // arrays of kRegisterTypeCount by type.
  std::optional<ShaderRefusal> CommonFields(uint32_t token, uint32_t offset) const {
    if ((token & kParameterBit) == 0) return ReaderRefusal(offset, Reason::kBadParameterToken);
    if ((token & kParameterReservedMask) != 0) return ReaderRefusal(offset, Reason::kReservedBits);
    if (static_cast<uint32_t>(ParameterRegisterType(token)) >= kRegisterTypeCount) {
      return ReaderRefusal(offset, Reason::kUnknownRegisterType);
    }
    return std::nullopt;
  }

  // The word after a relatively addressed operand: a0 with one component replicated, or aL
  // read whole (identity swizzle, as the loop instruction names it); no modifier.
  std::optional<ShaderRefusal> Relative(RelativeAddress& address) {
    const size_t offset = at_;
    uint32_t token = 0;
    if (auto refusal = Word(&token)) return refusal;
    if (auto refusal = CommonFields(token, static_cast<uint32_t>(offset))) return refusal;
    const RegisterType type = ParameterRegisterType(token);
    const uint32_t swizzle = (token >> kSwizzleShift) & 0xFF;
    const uint32_t component = swizzle & 3;
    // Multiplying by 0x55 copies a two-bit component into all four places: component 2 gives 0xAA,
    // .zzzz. The identity 0xE4 has component 0 but is not 0x00, so it passes for aL alone.
    const bool swizzle_ok =
        type == RegisterType::kLoop ? swizzle == kIdentitySwizzle : swizzle == component * 0x55;
    if ((type != RegisterType::kAddress && type != RegisterType::kLoop) ||
        (token & kRegisterNumberMask) != 0 || !swizzle_ok || (token & kRelativeBit) != 0 ||
        ((token >> kSourceModifierShift) & 0xF) != 0) {
      return ReaderRefusal(offset, Reason::kBadRelativeAddress);
    }
    address.type = type;
    address.number = 0;
    address.component = type == RegisterType::kLoop ? 0 : static_cast<uint8_t>(component);
    return std::nullopt;
  }

  std::span<const uint32_t> code_;
  size_t at_;
  size_t end_;
  size_t instruction_;
};

// The control field an opcode may carry.
std::optional<ShaderRefusal> ReadControl(uint32_t token, size_t offset, Instruction& ins) {
  const uint32_t control = (token & kControlMask) >> kControlShift;
  switch (ins.opcode) {
    case Opcode::kTex:
      if (control > static_cast<uint32_t>(TexLoadKind::kBias)) break;
      ins.tex_kind = static_cast<TexLoadKind>(control);
      return std::nullopt;
    case Opcode::kIfC:
    case Opcode::kBreakC:
    case Opcode::kSetP:
      // Comparisons start at 1, so a control field left at zero is refused too.
      if (control < static_cast<uint32_t>(Comparison::kGt) ||
          control > static_cast<uint32_t>(Comparison::kLe)) {
        break;
      }
      ins.comparison = static_cast<Comparison>(control);
      return std::nullopt;
    default:
      // Other opcodes have no variants; a non-zero field is refused instead of being silently
      // lost.
      if (control == 0) return std::nullopt;
      break;
  }
  return ReaderRefusal(offset, Reason::kBadControl);
}

// Reads the words in stream order: destination, predicate, then sources. Cases that break out of
// the switch go on to the source loop at the end; the others are complete when they return.
std::optional<ShaderRefusal> ReadOperands(const OpcodeInfo& info, const ShaderVersion& version,
                                          ReaderOperands& in, Instruction& ins) {
  const size_t offset = ins.offset;
  // The predicate word sits behind the destination, so forms outside these two have no place for
  // it.
  if (ins.predicated && info.form != OperandForm::kDstSources && info.form != OperandForm::kDst) {
    return ReaderRefusal(offset, Reason::kBadPredicate);
  }
  switch (info.form) {
    case OperandForm::kNone:
      return std::nullopt;
    case OperandForm::kDst:
    case OperandForm::kDstSources: {
      ins.has_dst = true;
      if (auto refusal = in.Destination(ins.dst)) return refusal;
      if (ins.predicated) {
        if (auto refusal = in.Source(ins.predicate)) return refusal;
      }
      if (info.form == OperandForm::kDst) return std::nullopt;
      break;
    }
    case OperandForm::kSources:
      break;
    case OperandForm::kDcl: {
      const size_t usage_offset = in.At();
      uint32_t usage = 0;
      if (auto refusal = in.Word(&usage)) return refusal;
      constexpr uint32_t kKnown = kParameterBit | kUsageMask | kUsageIndexMask | kSamplerTypeMask;
      // Usages 14 to 31 fit the five-bit field but have no enumerator, so they are refused along
      // with stray bits.
      if ((usage & kParameterBit) == 0 || (usage & ~kKnown) != 0 ||
          (usage & kUsageMask) >= kDeclUsageCount) {
        return ReaderRefusal(usage_offset, Reason::kBadDeclaration);
      }
      ins.declaration.usage = static_cast<DeclUsage>(usage & kUsageMask);
      ins.declaration.usage_index = (usage & kUsageIndexMask) >> kUsageIndexShift;
      ins.declaration.sampler_type =
          static_cast<SamplerTextureType>((usage & kSamplerTypeMask) >> kSamplerTypeShift);
      ins.has_dst = true;
      return in.Destination(ins.dst);
    }
    case OperandForm::kDef:
    case OperandForm::kDefI:
    case OperandForm::kDefB: {
      ins.has_dst = true;
      if (auto refusal = in.Destination(ins.dst)) return refusal;
      // defb stores a single word; its other three literals stay zero.
      const size_t words = info.form == OperandForm::kDefB ? 1 : 4;
      for (size_t w = 0; w < words; ++w) {
        if (auto refusal = in.Word(&ins.literal[w])) return refusal;
      }
      return std::nullopt;
    }
  }
  // The count depends on the version as well as the opcode, and must not exceed the four source
  // slots.
  ins.source_count = SourceCount(info, version);
  for (size_t s = 0; s < ins.source_count; ++s) {
    if (auto refusal = in.Source(ins.source_slots[s])) return refusal;
  }
  return std::nullopt;
}

}  // namespace

std::optional<ShaderRefusal> ReadShaderProgram(std::span<const uint32_t> code,
                                               ShaderProgram& program) {
  program = ShaderProgram{};
  if (code.empty()) return ReaderRefusal(0, Reason::kNoCode);
  const uint32_t version = code[0];
  const uint32_t high = version >> 16;
  if (high != kVertexVersionHigh && high != kPixelVersionHigh) {
    return ReaderRefusal(0, Reason::kNotAShader);
  }
  program.version.stage = high == kPixelVersionHigh ? ShaderStage::kPixel : ShaderStage::kVertex;
  program.version.major = static_cast<uint8_t>((version >> 8) & 0xFF);
  program.version.minor = static_cast<uint8_t>(version & 0xFF);
  if (ModelBitOf(program.version) == 0) return ReaderRefusal(0, Reason::kUnsupportedVersion);

  size_t at = 1;
  while (true) {
    if (at >= code.size()) return ReaderRefusal(code.size(), Reason::kNoEndToken);
    const uint32_t token = code[at];
    if (token == kEndToken) {
      program.words = static_cast<uint32_t>(at + 1);
      return std::nullopt;
    }
    // Comments are recognised before the reserved-bit test because their length fills bits 16 to
    // 30: a comment of 0x2000 words sets bit 29, which an instruction must keep zero.
    if ((token & kOpcodeMask) == kCommentOpcode) {
      if ((token & kParameterBit) != 0) return ReaderRefusal(at, Reason::kReservedBits);
      const size_t words = (token >> 16) & kMaxCommentWords;
      // `at` is inside the code, so the subtraction cannot wrap. With 10 words and a comment at 7,
      // two words may follow.
      if (words > code.size() - at - 1) return ReaderRefusal(at, Reason::kCommentPastEnd);
      CommentBlock& block = program.comments.emplace_back();
      block.offset = static_cast<uint32_t>(at);
      block.words.assign(code.begin() + static_cast<ptrdiff_t>(at + 1),
                         code.begin() + static_cast<ptrdiff_t>(at + 1 + words));
      at += 1 + words;
      continue;
    }
    if ((token & kInstructionReservedMask) != 0) return ReaderRefusal(at, Reason::kReservedBits);
    const OpcodeInfo* info = FindOpcode(static_cast<Opcode>(token & kOpcodeMask));
    if (!info) return ReaderRefusal(at, Reason::kUnknownOpcode);
    const size_t length = (token & kLengthMask) >> kLengthShift;
    if (length > code.size() - at - 1) return ReaderRefusal(at, Reason::kInstructionPastEnd);
    Instruction& ins = program.instructions.emplace_back();
    ins.opcode = info->opcode;
    ins.offset = static_cast<uint32_t>(at);
    ins.predicated = (token & kPredicatedBit) != 0;
    if (auto refusal = ReadControl(token, at, ins)) return refusal;
    ReaderOperands operands(code, at + 1, at + 1 + length, at);
    if (auto refusal = ReadOperands(*info, program.version, operands, ins)) return refusal;
    if (!operands.Done()) return ReaderRefusal(at, Reason::kLengthMismatch);
    at += 1 + length;
  }
}

}  // namespace gfx9::shader
