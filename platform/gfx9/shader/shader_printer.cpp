// The shader program printer.
#include "platform/gfx9/shader/shader_printer.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/gfx9/shader/opcode_table.h"

namespace gfx9::shader {
namespace {

// Indexed by a swizzle entry and by a mask bit number, so the order is fixed: bit 3 is w.
constexpr std::array<char, 4> kPrinterComponents = {'x', 'y', 'z', 'w'};

struct PrinterRegisterName {
  RegisterType type;
  const char* vertex;  // prefix in vertex programs (model 3 where it differs)
  const char* pixel;
};
// Holds the types whose name is a plain prefix and number. kAddress differs by stage: a0 in a
// vertex program, t0 in a pixel program.
constexpr std::array kPrinterRegisterNames = {
    PrinterRegisterName{RegisterType::kTemp, "r", "r"},
    PrinterRegisterName{RegisterType::kInput, "v", "v"},
    PrinterRegisterName{RegisterType::kConst, "c", "c"},
    PrinterRegisterName{RegisterType::kAddress, "a", "t"},
    PrinterRegisterName{RegisterType::kAttributeOut, "oD", "oD"},
    PrinterRegisterName{RegisterType::kConstInt, "i", "i"},
    PrinterRegisterName{RegisterType::kColorOut, "oC", "oC"},
    PrinterRegisterName{RegisterType::kSampler, "s", "s"},
    PrinterRegisterName{RegisterType::kConstBool, "b", "b"},
    PrinterRegisterName{RegisterType::kLabel, "l", "l"},
    PrinterRegisterName{RegisterType::kPredicate, "p", "p"},
};

void PrintRegister(const ShaderVersion& version, RegisterType type, uint32_t number,
                   std::string& out) {
  // Names that are irregular, unnumbered or dependent on the model are settled here; the rest go
  // to the table, and a type in neither prints as reg with its value and number.
  switch (type) {
    case RegisterType::kRasterOut: {
      constexpr std::array<const char*, 3> kNames = {"oPos", "oFog", "oPts"};
      out += number < kNames.size() ? kNames[number] : "oRaster" + std::to_string(number);
      return;
    }
    case RegisterType::kOutput:
      out += version.IsModel3() ? "o" : "oT";
      out += std::to_string(number);
      return;
    case RegisterType::kDepthOut:
      out += "oDepth";
      return;
    case RegisterType::kLoop:
      out += "aL";
      return;
    case RegisterType::kMisc:
      out += number == kMiscPosition ? "vPos" : number == kMiscFace ? "vFace" : "vMisc";
      return;
    default:
      break;
  }
  for (const PrinterRegisterName& name : kPrinterRegisterNames) {
    if (name.type == type) {
      out += version.IsPixel() ? name.pixel : name.vertex;
      out += std::to_string(number);
      return;
    }
  }
  out += "reg" + std::to_string(static_cast<uint32_t>(type)) + "_" + std::to_string(number);
}

// Identity prints nothing; otherwise the shortest form whose last letter repeats to four.
void PrintSwizzle(const std::array<uint8_t, 4>& swizzle, std::string& out) {
  if (swizzle == std::array<uint8_t, 4>{0, 1, 2, 3}) return;
  // Drops trailing repeats: {0, 1, 1, 1} shrinks from four letters to two and prints .xy, {2, 2,
  // 2, 2} prints .z. At least one letter stays, which also keeps the index from going below zero.
  size_t letters = 4;
  while (letters > 1 && swizzle[letters - 1] == swizzle[letters - 2]) --letters;
  out += '.';
  // Entries index the four letters unchecked, so each must be 0 to 3.
  for (size_t c = 0; c < letters; ++c) out += kPrinterComponents[swizzle[c]];
}

void PrintMask(uint8_t mask, std::string& out) {
  if (mask == kMaskAll) return;
  out += '.';
  for (size_t c = 0; c < 4; ++c) {
    if (mask & (1u << c)) out += kPrinterComponents[c];
  }
}

void PrintRelative(const SourceOperand& src, std::string& out) {
  if (!src.relative) return;
  out += '[';
  if (src.address.type == RegisterType::kLoop) {
    out += "aL";
  } else {
    out += "a0.";
    // The & 3 keeps the component within the four letters.
    out += kPrinterComponents[src.address.component & 3];
  }
  out += ']';
}

void PrintSource(const ShaderVersion& version, const SourceOperand& src, std::string& out) {
  // The sign goes before the register and _abs after it, so a source both negated and absolute
  // reads -c3_abs, the negative of the absolute value.
  if (src.Negated()) out += '-';
  if (src.modifier == SourceModifier::kNot) out += '!';
  PrintRegister(version, src.type, src.number, out);
  PrintRelative(src, out);
  if (src.Absolute()) out += "_abs";
  // These registers are written without a swizzle, so theirs is left out even when it is not the
  // identity.
  const bool plain = src.type == RegisterType::kSampler || src.type == RegisterType::kLabel ||
                     src.type == RegisterType::kConstBool || src.type == RegisterType::kLoop ||
                     src.type == RegisterType::kConstInt;
  if (!plain) PrintSwizzle(src.swizzle, out);
}

void PrintDestination(const ShaderVersion& version, const DestinationOperand& dst,
                      std::string& out) {
  PrintRegister(version, dst.type, dst.number, out);
  if (dst.relative) {
    // PrintRelative takes a source but looks only at relative and address, so a temporary one
    // carries the destination's index.
    SourceOperand address;
    address.relative = true;
    address.address = dst.address;
    PrintRelative(address, out);
  }
  PrintMask(dst.mask, out);
}

void PrintResultModifiers(const DestinationOperand& dst, std::string& out) {
  if (dst.saturate) out += "_sat";
  if (dst.partial_precision) out += "_pp";
  if (dst.centroid) out += "_centroid";
}

void PrintFloat(uint32_t bits, std::string& out) {
  const float value = std::bit_cast<float>(bits);
  // NaN, infinities and subnormals as their bits: no decimal form reads back as them.
  if (!std::isfinite(value) || (value != 0.0f && !std::isnormal(value))) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08x", bits);
    out += hex;
    return;
  }
  char text[32];
  // Without a precision to_chars writes the shortest text that reads back to the same float, such
  // as 0.1 for 0x3dcccccd, whatever the locale. It adds no terminating null, hence the append up
  // to result.ptr.
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

void PrintMnemonic(const ShaderVersion& version, const OpcodeInfo& info, const Instruction& ins,
                   std::string& out) {
  // The texture loads share one opcode, so the name comes from tex_kind and not from the table.
  if (ins.opcode == Opcode::kTex) {
    out += TexLoadMnemonic(ins.tex_kind);
  } else {
    out += info.mnemonic;
  }
  if (ins.opcode == Opcode::kIfC || ins.opcode == Opcode::kBreakC || ins.opcode == Opcode::kSetP) {
    out += '_';
    out += ComparisonSuffix(ins.comparison);
  }
  if (ins.opcode == Opcode::kDcl) {
    const Declaration& d = ins.declaration;
    // A sampler's suffix is its texture type; other registers get a usage only where the model
    // wants one, so ps_2_0 prints dcl t0.
    if (ins.dst.type == RegisterType::kSampler) {
      out += '_';
      out += SamplerTypeName(d.sampler_type);
    } else if (DeclarationTakesUsage(version, ins.dst.type)) {
      out += '_';
      out += UsageName(d.usage);
      // Index 0 is left out: dcl_texcoord, but dcl_texcoord1.
      if (d.usage_index != 0) out += std::to_string(d.usage_index);
    }
  }
  // Modifiers follow the other suffixes, as in dcl_texcoord1_centroid, and print with the mnemonic
  // although they are stored in the destination.
  if (ins.has_dst) PrintResultModifiers(ins.dst, out);
}

void PrintInstruction(const ShaderVersion& version, const Instruction& ins, std::string& out) {
  const OpcodeInfo* info = FindOpcode(ins.opcode);
  // An unknown opcode yields no line at all, so the text can have fewer lines than there are
  // instructions.
  if (!info) return;
  if (ins.predicated) {
    out += '(';
    PrintSource(version, ins.predicate, out);
    out += ") ";
  }
  PrintMnemonic(version, *info, ins, out);
  bool first = true;
  // Puts a space before the first operand and a comma before later ones, whether or not the first
  // is a destination.
  const auto separator = [&] {
    out += first ? " " : ", ";
    first = false;
  };
  if (ins.has_dst) {
    separator();
    PrintDestination(version, ins.dst, out);
  }
  switch (info->form) {
    case OperandForm::kDef:
      for (uint32_t word : ins.literal) {
        separator();
        PrintFloat(word, out);
      }
      break;
    case OperandForm::kDefI:
      for (uint32_t word : ins.literal) {
        separator();
        // Signed, so the word 0xFFFFFFFF prints as -1.
        out += std::to_string(static_cast<int32_t>(word));
      }
      break;
    case OperandForm::kDefB:
      separator();
      out += ins.literal[0] != 0 ? "true" : "false";
      break;
    default:
      for (const SourceOperand& src : ins.Sources()) {
        separator();
        PrintSource(version, src, out);
      }
      break;
  }
  out += '\n';
}

}  // namespace

std::string ShaderVersionName(const ShaderVersion& version) {
  std::string name = version.IsPixel() ? "ps_" : "vs_";
  name += std::to_string(version.major);
  name += '_';
  // Version 2.1 is the 2_x model, so a pixel program of it prints ps_2_x.
  name += version.minor == 1 && version.major == 2 ? "x" : std::to_string(version.minor);
  return name;
}

std::string PrintShaderProgram(const ShaderProgram& program) {
  std::string out = ShaderVersionName(program.version);
  out += '\n';
  for (const Instruction& ins : program.instructions) PrintInstruction(program.version, ins, out);
  return out;
}

}  // namespace gfx9::shader
