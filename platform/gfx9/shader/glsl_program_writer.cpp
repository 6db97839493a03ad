// The stage-independent part of the GLSL translation.
#include "platform/gfx9/shader/glsl_program_writer.h"

#include <algorithm>
#include <cstdio>

#include "platform/gfx9/shader/opcode_table.h"

namespace gfx9::shader {
namespace {

using enum RegisterType;

// Translates shader instructions into GLSL statements for the stage class derived from it.
// TranslateAll makes two passes: Scan collects declarations and program-defined constants, then
// Translate appends each instruction's lines to a function body. Source and Target turn operands
// into text and record which registers and constants that text needs; an empty string from them
// means the operand cannot be expressed and leads to a refusal. Globals, Functions and
// Initialisation write the surrounding text from those records, so they are to be called after a
// successful translation. Registers become GLSL globals because the subroutines take no
// parameters.
constexpr char kWriterComponents[] = "xyzw";

// Rows the matrix instructions read from their second source, and the dot product each uses.
struct WriterMatrixShape {
  Opcode opcode;
  // Also the number of consecutive registers read, starting at the second source; the remaining
  // components of the result are written as 0.0.
  uint32_t rows;
  // True for a dot product over all four components, false for one over xyz only.
  bool dot4;
};
constexpr std::array kWriterMatrixShapes = {
    WriterMatrixShape{Opcode::kM4x4, 4, true}, WriterMatrixShape{Opcode::kM4x3, 3, true},
    WriterMatrixShape{Opcode::kM3x4, 4, false}, WriterMatrixShape{Opcode::kM3x3, 3, false},
    WriterMatrixShape{Opcode::kM3x2, 2, false}};

// Componentwise instructions written as one GLSL expression of their sources $0, $1, $2.
// The scalar ones read the first component of their (replicated) source.
struct WriterFormula {
  Opcode opcode;
  // Sources are pasted in as text and may appear more than once, as $2 does for lrp, which is
  // harmless because they only read registers. A source that is swizzled here needs its own
  // parentheses.
  const char* text;
};
// Each entry yields a vec4, so Emit can apply any mask to it. For cmp, mix with a boolean selector
// takes its second argument where the test holds, giving $1 where $0 >= 0 and $2 elsewhere.
// Opcodes that a stage handles itself never get this far.
constexpr std::array kWriterFormulas = {
    WriterFormula{Opcode::kMov, "$0"},
    WriterFormula{Opcode::kMova, "$0"},
    WriterFormula{Opcode::kAdd, "($0 + $1)"},
    WriterFormula{Opcode::kSub, "($0 - $1)"},
    WriterFormula{Opcode::kMul, "($0 * $1)"},
    WriterFormula{Opcode::kMad, "($0 * $1 + $2)"},
    WriterFormula{Opcode::kDp3, "vec4(dot(($0).xyz, ($1).xyz))"},
    WriterFormula{Opcode::kDp4, "vec4(dot($0, $1))"},
    WriterFormula{Opcode::kDp2Add, "vec4(dot(($0).xy, ($1).xy) + ($2).x)"},
    WriterFormula{Opcode::kRcp, "vec4(hzRcp(($0).x))"},
    WriterFormula{Opcode::kRsq, "vec4(hzRsq(($0).x))"},
    WriterFormula{Opcode::kExp, "vec4(exp2(($0).x))"},
    WriterFormula{Opcode::kLog, "vec4(hzLog(($0).x))"},
    WriterFormula{Opcode::kExpP, "hzExpP(($0).x)"},
    WriterFormula{Opcode::kLogP, "hzLogP(($0).x)"},
    WriterFormula{Opcode::kPow, "vec4(hzPow(($0).x, ($1).x))"},
    WriterFormula{Opcode::kMin, "min($0, $1)"},
    WriterFormula{Opcode::kMax, "max($0, $1)"},
    WriterFormula{Opcode::kSlt, "vec4(lessThan($0, $1))"},
    WriterFormula{Opcode::kSge, "vec4(greaterThanEqual($0, $1))"},
    WriterFormula{Opcode::kSgn, "sign($0)"},
    WriterFormula{Opcode::kCmp, "mix($2, $1, greaterThanEqual($0, vec4(0.0)))"},
    WriterFormula{Opcode::kLrp, "($0 * ($1 - $2) + $2)"},
    WriterFormula{Opcode::kFrc, "fract($0)"},
    WriterFormula{Opcode::kAbs, "abs($0)"},
    WriterFormula{Opcode::kNrm, "hzNrm($0)"},
    WriterFormula{Opcode::kCrs, "vec4(cross(($0).xyz, ($1).xyz), 0.0)"},
    WriterFormula{Opcode::kSinCos, "vec4(cos(($0).x), sin(($0).x), 0.0, 0.0)"},
    WriterFormula{Opcode::kLit, "hzLit($0)"},
    WriterFormula{Opcode::kDst, "vec4(1.0, ($0).y * ($1).y, ($0).z, ($1).w)"},
    WriterFormula{Opcode::kDsx, "dFdx($0)"},
    WriterFormula{Opcode::kDsy, "dFdy($0)"},
};

// GLSL operators and vector functions of the comparisons, by Comparison value.
constexpr std::array<const char*, 7> kWriterCompareOps = {"", ">", "==", ">=", "<", "!=", "<="};
// Must stay in step with the operators above, index by index. These functions compare all four
// components and give the bvec4 that setp stores, while the operators serve the scalar tests of
// flow control. Entry 0 is empty because callers refuse that value.
constexpr std::array<const char*, 7> kWriterCompareVectors = {
    "", "greaterThan", "equal", "greaterThanEqual", "lessThan", "notEqual", "lessThanEqual"};

// Writes raw bits as a GLSL unsigned literal, so a float constant survives exactly; 1.0 becomes
// 0x3F800000u. The text takes 11 characters and a terminator, within the 16 available.
std::string WriterHex(uint32_t word) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08Xu", word);
  return text;
}

// Bit 0 is x and bit 3 is w, so mask 11 (binary 1011) gives xyw.
std::string WriterMask(uint8_t mask) {
  std::string text;
  for (int c = 0; c < 4; ++c) {
    if (mask & (1 << c)) text += kWriterComponents[c];
  }
  return text;
}

}  // namespace

// rcp and rsq of 0 are +inf, rsq, log and pow read |x|, log 0 is -FLT_MAX, nrm scales all
// four components by the reciprocal length of xyz, as the instruction set's reference
// gives them; GLSL leaves those cases undefined. lit clamps its power to +-127.9961; expp
// and logp keep the reference's reduced precision (the low 8 mantissa bits cleared).
const char* const kGlslInstructionHelpers = R"(const float hzInf = uintBitsToFloat(0x7F800000u);
const float hzMinusFltMax = uintBitsToFloat(0xFF7FFFFFu);
float hzRcp(float f) { return f == 1.0 ? 1.0 : (f == 0.0 ? hzInf : 1.0 / f); }
float hzRsq(float f) {
  f = abs(f);
  return f == 1.0 ? 1.0 : (f == 0.0 ? hzInf : inversesqrt(f));
}
float hzLog(float f) {
  f = abs(f);
  return f == 0.0 ? hzMinusFltMax : log2(f);
}
float hzPow(float x, float y) {
  x = abs(x);
  if (y == 0.0) return 1.0;
  if (x == 0.0) return y > 0.0 ? 0.0 : hzInf;
  return exp2(y * log2(x));
}
vec4 hzNrm(vec4 v) { return v * hzRsq(dot(v.xyz, v.xyz)); }
float hzReduced(float f) { return uintBitsToFloat(floatBitsToUint(f) & 0xFFFFFF00u); }
vec4 hzLit(vec4 s) {
  vec4 d = vec4(1.0, 0.0, 0.0, 1.0);
  float power = clamp(s.w, -127.9961, 127.9961);
  if (s.x > 0.0) {
    d.y = s.x;
    if (s.y > 0.0) d.z = exp2(power * log2(s.y));
  }
  return d;
}
vec4 hzExpP(float f) {
  float whole = floor(f);
  return vec4(exp2(whole), f - whole, hzReduced(exp2(f)), 1.0);
}
vec4 hzLogP(float f) {
  f = abs(f);
  if (f == 0.0) return vec4(hzMinusFltMax, 1.0, hzMinusFltMax, 1.0);
  uint bits = floatBitsToUint(f);
  return vec4(float(int(bits >> 23) - 127), uintBitsToFloat((bits & 0x7FFFFFu) | 0x3F800000u),
              hzReduced(log2(f)), 1.0);
}
)";

// The whole program is scanned before anything is translated, so a constant defined in it is known
// at every read, wherever the definition stands.
std::optional<ShaderRefusal> GlslProgramWriter::TranslateAll() {
  for (const Instruction& ins : program_.instructions) {
    if (auto refusal = Scan(ins)) return refusal;
  }
  functions_.clear();
  // Entry 0 is the main body, and labels append their functions after it; Globals relies on this
  // when it starts its prototypes at 1.
  functions_.emplace_back("hzMain", std::string());
  Body().reserve(64 * program_.instructions.size());
  for (const Instruction& ins : program_.instructions) {
    if (auto refusal = Translate(ins)) return refusal;
  }
  // An if or loop still open at the end would leave unbalanced braces in the GLSL, so it is
  // refused with the program's length as the position.
  if (!blocks_.empty()) return Refused(program_.words);
  return std::nullopt;
}

// Records what has to be known in advance and writes no text. Unknown opcodes are refused here,
// before any output exists.
std::optional<ShaderRefusal> GlslProgramWriter::Scan(const Instruction& ins) {
  if (!FindOpcode(ins.opcode)) return Refused(ins.offset);
  switch (ins.opcode) {
    case Opcode::kDcl:
      return Declare(ins);
    case Opcode::kDef:
      if (ins.dst.type != kConst || ins.dst.number >= defined_.size()) {
        return Refused(ins.dst.offset);
      }
      // A register defined twice holds the later value.
      defined_[ins.dst.number] = true;
      // The four words are kept as raw bits and only turned into floats by the generated code in
      // Initialisation.
      literals_[ins.dst.number] = ins.literal;
      return std::nullopt;
    case Opcode::kDefI:
      if (ins.dst.type != kConstInt || ins.dst.number >= defined_ints_.size()) {
        return Refused(ins.dst.offset);
      }
      defined_ints_[ins.dst.number] = true;
      int_literals_[ins.dst.number] = ins.literal;
      return std::nullopt;
    case Opcode::kDefB:
      if (ins.dst.type != kConstBool || ins.dst.number >= defined_bools_.size()) {
        return Refused(ins.dst.offset);
      }
      defined_bools_[ins.dst.number] = true;
      bool_literals_[ins.dst.number] = ins.literal[0];
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// A constant the program defines itself reads as ki#, and only a read of the uniform array sets
// reads_ints_, so a program with nothing but its own constants declares no array. An index out of
// range gives an empty string.
std::string GlslProgramWriter::IntConstant(uint32_t number) {
  if (number >= defined_ints_.size()) return "";
  if (defined_ints_[number]) return "ki" + std::to_string(number);
  reads_ints_ = true;
  return std::string(files_.ints) + "[" + std::to_string(number) + "]";
}

// The uniform is an int array, hence the comparison with 0. The parentheses let Condition put a !
// in front, as in !(uB[2] != 0).
std::string GlslProgramWriter::BoolConstant(uint32_t number) {
  if (number >= defined_bools_.size()) return "";
  if (defined_bools_[number]) return "kb" + std::to_string(number);
  reads_bools_ = true;
  return "(" + std::string(files_.bools) + "[" + std::to_string(number) + "] != 0)";
}

// Gives the bare register without swizzle or modifier. What is common to the stages is settled
// here; the rest goes to StageRegister as a read.
std::string GlslProgramWriter::RegisterExpression(const SourceOperand& src) {
  const std::string n = std::to_string(src.number);
  std::string index;
  if (src.relative) {
    // The index is aL or one component of a0, plus the register number: c5 addressed by a0.x
    // becomes hzC(a0.x + 5).
    index = src.address.type == kLoop
                ? std::string("hzAL")
                : std::string("a0.") + kWriterComponents[src.address.component & 3];
    index += " + " + n;
  }
  switch (src.type) {
    case kTemp:
      // Holds the highest register number plus one, so a read of r7 alone makes Globals declare r0
      // to r7.
      temps_ = std::max(temps_, src.number + 1);
      return "r" + n;
    case kConst:
      if (src.relative) {
        // Goes through the generated hzC, which checks the range and knows the program's own
        // constants; a plain array access would do neither.
        relative_constants_ = true;
        return "hzC(" + index + ")";
      }
      // Tested before the size limit and before counting: a constant the program defines does not
      // come from the uniform array, so it must not enlarge it.
      if (src.number < defined_.size() && defined_[src.number]) return "k" + n;
      if (src.number >= files_.float_count) return "";
      floats_ = std::max(floats_, src.number + 1);
      return std::string(files_.floats) + "[" + n + "]";
    case kAddress:
      // a0 is an ivec4 in the generated code, and the formulas expect float vectors.
      if (program_.version.IsVertex()) return "vec4(a0)";
      break;
    case kLoop:
      return "vec4(float(hzAL))";
    case kInput:
      if (src.relative) {
        relative_inputs_ = true;
        return "hzV(" + index + ")";
      }
      break;
    default:
      break;
  }
  // Relative addressing exists for constants and inputs only; on another register type it must not
  // be dropped silently, so no name is given.
  if (src.relative) return "";
  return StageRegister(src.type, src.number, false);
}

// Applies the swizzle first and the modifier around it: r1 with swizzle {0, 0, 0, 0} and negation
// gives (-r1.xxxx). The result binds tightly enough to be pasted into a product without further
// parentheses.
std::string GlslProgramWriter::Source(const SourceOperand& src) {
  std::string value = RegisterExpression(src);
  if (value.empty()) return value;
  if (src.swizzle != std::array<uint8_t, 4>{0, 1, 2, 3}) {
    value += '.';
    for (uint8_t c : src.swizzle) value += kWriterComponents[c & 3];
  }
  switch (src.modifier) {
    case SourceModifier::kNone:
      return value;
    case SourceModifier::kNegate:
      return "(-" + value + ")";
    case SourceModifier::kAbs:
      return "abs(" + value + ")";
    case SourceModifier::kAbsNegate:
      return "(-abs(" + value + "))";
    default:
      // Other modifiers have no meaning for a numeric value. The logical not belongs to booleans
      // and predicates and is handled in Condition and PredicateComponents.
      return "";
  }
}

// Names the register without its mask, which Emit adds. Translate calls it once to check the
// destination and Emit calls it again to write; recording the use twice changes nothing.
std::string GlslProgramWriter::Target(const DestinationOperand& dst) {
  switch (dst.type) {
    case kTemp:
      temps_ = std::max(temps_, dst.number + 1);
      return "r" + std::to_string(dst.number);
    case kAddress:
      if (program_.version.IsVertex()) return "a0";
      break;
    case kPredicate:
      return "p0";
    default:
      break;
  }
  return StageRegister(dst.type, dst.number, true);
}

// The predicate's swizzle chooses which component of p0 governs the given destination component:
// with swizzle {3, 3, 3, 3} and a not modifier, each one is tested as !p0.w.
std::string GlslProgramWriter::PredicateComponents(const SourceOperand& predicate,
                                                   uint8_t component) const {
  const std::string value =
      std::string("p0.") + kWriterComponents[predicate.swizzle[component] & 3];
  return predicate.modifier == SourceModifier::kNot ? "!" + value : value;
}

// Stores a value in the instruction's destination. The order is saturation, then rounding for a0,
// then mask and predicate; callers pass a full four-component expression and need not look at the
// mask.
void GlslProgramWriter::Emit(const Instruction& ins, const std::string& expression) {
  const DestinationOperand& dst = ins.dst;
  std::string value = expression;
  if (dst.saturate) value = "clamp(" + value + ", 0.0, 1.0)";
  // mova rounds to the nearest integer.
  if (dst.type == kAddress && program_.version.IsVertex()) {
    // Adding a half before floor sends ties upward: 2.5 becomes 3 and -1.5 becomes -1. The
    // conversion is needed because a0 holds integers.
    value = "ivec4(floor(" + value + " + vec4(0.5)))";
  }
  // Shared by the direct and the relative path, which differ only in the register name and the
  // value text.
  auto store = [&](const std::string& name, const std::string& v) {
    if (ins.predicated) {
      // Each component has its own predicate bit, so a masked write turns into up to four separate
      // if statements, and the value text is repeated in each.
      for (uint8_t c = 0; c < 4; ++c) {
        if (!(dst.mask & (1 << c))) continue;
        const char comp = kWriterComponents[c];
        Line("if (" + PredicateComponents(ins.predicate, c) + ") " + name + "." + comp + " = (" +
             v + ")." + comp + ";");
      }
    } else if (dst.mask == kMaskAll) {
      Line(name + " = " + v + ";");
    } else {
      const std::string mask = WriterMask(dst.mask);
      // Both sides get the same mask, so components keep their places: mask 3 on r0 writes r0.xy
      // from the value's xy.
      Line(name + "." + mask + " = (" + v + ")." + mask + ";");
    }
  };
  // Output registers are separate GLSL variables and cannot be indexed, so the write becomes a
  // switch with one case for each register that RelativeOutputs lists.
  if (dst.relative) {
    // o[aL + n]: the value once, then the register the index names; none outside the file.
    Line("{");
    Line("vec4 hzW = " + value + ";");
    Line("switch (hzAL + " + std::to_string(dst.number) + ") {");
    for (uint32_t n : RelativeOutputs()) {
      Line("case " + std::to_string(n) + ":");
      store(StageRegister(dst.type, n, true), "hzW");
      Line("break;");
    }
    Line("default: break;");
    Line("}");
    Line("}");
    return;
  }
  store(Target(dst), value);
}

// Gives the boolean text for if, breakp and callnz; callnz has its label in source 0, so its
// condition is source 1. Anything but a bool constant or a predicate gives an empty string.
std::string GlslProgramWriter::Condition(const Instruction& ins) {
  const SourceOperand& src = ins.Source(ins.opcode == Opcode::kCallNz ? 1 : 0);
  if (src.type == kConstBool) {
    const std::string value = BoolConstant(src.number);
    if (value.empty()) return "";
    return src.modifier == SourceModifier::kNot ? "!" + value : value;
  }
  // A branch needs one boolean, so the first swizzle component of the predicate decides.
  if (src.type == kPredicate) return PredicateComponents(src, 0);
  return "";
}

// Writes the flow instructions as GLSL blocks, calls and functions. blocks_ holds the open ifs and
// loops; its entries are removed by the closing instructions, which are refused when nothing is
// open.
std::optional<ShaderRefusal> GlslProgramWriter::Flow(const Instruction& ins) {
  // Flow control compares scalars, so only x of each operand counts. An empty result covers an
  // unusable operand as well as a comparison value outside the table.
  auto compare = [&]() -> std::string {
    const std::string a = Source(ins.Source(0));
    const std::string b = Source(ins.Source(1));
    const auto op = static_cast<size_t>(ins.comparison);
    if (a.empty() || b.empty() || op == 0 || op >= kWriterCompareOps.size()) return "";
    return "(" + a + ").x " + kWriterCompareOps[op] + " (" + b + ").x";
  };
  // Taken before next_block_ is advanced, so the names written for a block carry the same number
  // as the entry pushed for it. Unique numbers keep the variables of nested loops apart.
  const std::string id = std::to_string(next_block_);
  switch (ins.opcode) {
    case Opcode::kIf: {
      const std::string condition = Condition(ins);
      if (condition.empty()) return Refused(ins.Source(0).offset);
      blocks_.push_back({ins.opcode, next_block_++});
      Line("if (" + condition + ") {");
      return std::nullopt;
    }
    case Opcode::kIfC: {
      const std::string condition = compare();
      if (condition.empty()) return Refused(ins.offset);
      blocks_.push_back({ins.opcode, next_block_++});
      Line("if (" + condition + ") {");
      return std::nullopt;
    }
    case Opcode::kElse:
      Line("} else {");
      return std::nullopt;
    case Opcode::kEndIf:
    case Opcode::kEndRep:
      if (blocks_.empty()) return Refused(ins.offset);
      blocks_.pop_back();
      Line("}");
      return std::nullopt;
    case Opcode::kRep: {
      const std::string count = IntConstant(ins.Source(0).number);
      if (ins.Source(0).type != kConstInt || count.empty()) return Refused(ins.Source(0).offset);
      blocks_.push_back({ins.opcode, next_block_++});
      // The count is held to 0..255: a constant of 300 runs 255 times and a negative one not at
      // all.
      Line("for (int hzI" + id + " = 0; hzI" + id + " < clamp(" + count + ".x, 0, 255); ++hzI" +
           id + ") {");
      return std::nullopt;
    }
    case Opcode::kLoop: {
      const std::string count = IntConstant(ins.Source(1).number);
      if (ins.Source(1).type != kConstInt || count.empty()) return Refused(ins.Source(1).offset);
      blocks_.push_back({ins.opcode, next_block_++});
      // aL is the innermost loop's: saved here and given back at endloop.
      Line("{");
      // The surrounding braces confine these variables to one loop, and the saved value must be
      // taken before aL receives the loop's start.
      Line("int hzSave" + id + " = hzAL;");
      Line("ivec4 hzLoop" + id + " = " + count + ";");
      Line("hzAL = hzLoop" + id + ".y;");
      // The constant holds count, start and step in x, y and z. With (3, 1, 2) the body runs with
      // aL at 1, 3 and 5.
      Line("for (int hzI" + id + " = 0; hzI" + id + " < clamp(hzLoop" + id + ".x, 0, 255); ++hzI" +
           id + ", hzAL += hzLoop" + id + ".z) {");
      return std::nullopt;
    }
    case Opcode::kEndLoop: {
      if (blocks_.empty()) return Refused(ins.offset);
      // The number comes from the stack, not from next_block_, which blocks inside this loop may
      // have advanced.
      const std::string loop = std::to_string(blocks_.back().id);
      blocks_.pop_back();
      Line("}");
      // Stands between the closing brace of the for and that of the outer block, so a break out of
      // the loop passes through it too and the outer loop gets its aL back.
      Line("hzAL = hzSave" + loop + ";");
      Line("}");
      return std::nullopt;
    }
    case Opcode::kBreak:
      Line("break;");
      return std::nullopt;
    case Opcode::kBreakC: {
      const std::string condition = compare();
      if (condition.empty()) return Refused(ins.offset);
      Line("if (" + condition + ") break;");
      return std::nullopt;
    }
    case Opcode::kBreakP: {
      const std::string condition = Condition(ins);
      if (condition.empty()) return Refused(ins.Source(0).offset);
      Line("if (" + condition + ") break;");
      return std::nullopt;
    }
    case Opcode::kCall:
    case Opcode::kCallNz: {
      if (ins.Source(0).type != kLabel) return Refused(ins.Source(0).offset);
      // The function may be defined further on; the prototypes written by Globals make the call
      // valid before that.
      const std::string call = "hzL" + std::to_string(ins.Source(0).number) + "();";
      if (ins.opcode == Opcode::kCall) {
        Line(call);
        return std::nullopt;
      }
      const std::string condition = Condition(ins);
      if (condition.empty()) return Refused(ins.Source(1).offset);
      Line("if (" + condition + ") " + call);
      return std::nullopt;
    }
    case Opcode::kLabel:
      // GLSL functions cannot be nested, so a label inside an open if or loop is refused.
      if (ins.Source(0).type != kLabel || !blocks_.empty()) return Refused(ins.offset);
      functions_.emplace_back("hzL" + std::to_string(ins.Source(0).number), std::string());
      return std::nullopt;
    case Opcode::kRet:
      // The program's main body is hzMain, not GLSL's main, so a ret there still comes back to the
      // caller, where the stage's closing statements follow.
      Line("return;");
      return std::nullopt;
    default:
      return Refused(ins.offset);
  }
}

// Tries the handlers in order: flow control, the stage's own instructions, setp, the matrix
// products and last the formula table. The first match finishes the instruction.
std::optional<ShaderRefusal> GlslProgramWriter::Translate(const Instruction& ins) {
  switch (ins.opcode) {
    case Opcode::kNop:
    case Opcode::kDcl:
    case Opcode::kDef:
    case Opcode::kDefI:
    case Opcode::kDefB:
      return std::nullopt;
    default:
      break;
  }
  const OpcodeInfo* info = FindOpcode(ins.opcode);
  if (info && info->flow != FlowRole::kNone) return Flow(ins);
  bool handled = false;
  // Must precede the destination check below, because a stage instruction may use its operands
  // differently: texkill only reads the register in its destination slot.
  if (auto refusal = StageInstruction(ins, &handled)) return refusal;
  if (handled) return std::nullopt;

  if (!ins.has_dst || Target(ins.dst).empty()) return Refused(ins.offset);
  if (ins.opcode == Opcode::kSetP) {
    const std::string a = Source(ins.Source(0));
    const std::string b = Source(ins.Source(1));
    const auto op = static_cast<size_t>(ins.comparison);
    if (a.empty() || b.empty() || op == 0 || op >= kWriterCompareVectors.size()) {
      return Refused(ins.offset);
    }
    // Works on a copy without saturation, as clamp does not accept the bvec4 a comparison yields.
    // Mask and predicate still apply through Emit.
    Instruction plain = ins;
    plain.dst.saturate = false;
    Emit(plain, std::string(kWriterCompareVectors[op]) + "(" + a + ", " + b + ")");
    return std::nullopt;
  }
  std::array<std::string, 4> sources;
  for (size_t s = 0; s < ins.source_count; ++s) {
    sources[s] = Source(ins.Source(s));
    if (sources[s].empty()) return Refused(ins.Source(s).offset);
  }
  for (const WriterMatrixShape& shape : kWriterMatrixShapes) {
    if (shape.opcode != ins.opcode) continue;
    std::string value = "vec4(";
    for (uint32_t row = 0; row < 4; ++row) {
      if (row > 0) value += ", ";
      if (row >= shape.rows) {
        value += "0.0";
        continue;
      }
      SourceOperand matrix_row = ins.Source(1);
      // Each row is the next register, passed through Source again so that it is range-checked and
      // counted by itself. m4x3 with c10 reads c10, c11 and c12, each with the operand's swizzle
      // and modifier.
      matrix_row.number += row;
      const std::string b = Source(matrix_row);
      if (b.empty()) return Refused(matrix_row.offset);
      const std::string a = shape.dot4 ? sources[0] : "(" + sources[0] + ").xyz";
      value += "dot(" + a + ", " + (shape.dot4 ? b : "(" + b + ").xyz") + ")";
    }
    Emit(ins, value + ")");
    return std::nullopt;
  }
  for (const WriterFormula& formula : kWriterFormulas) {
    if (formula.opcode != ins.opcode) continue;
    std::string value;
    for (const char* p = formula.text; *p; ++p) {
      // A $ and its digit are replaced by the source text, and the extra step skips the digit. mad
      // with r1, r2 and c3 becomes (r1 * r2 + uC[3]) when the float array is named uC.
      if (*p == '$' && p[1] >= '0' && p[1] <= '3') {
        value += sources[static_cast<size_t>(p[1] - '0')];
        ++p;
      } else {
        value += *p;
      }
    }
    Emit(ins, value);
    return std::nullopt;
  }
  return Refused(ins.offset);
}

// Declares only what translation recorded. The order matters because GLSL wants names declared
// before use: hzC follows the constants it returns, and everything here precedes the function
// bodies.
std::string GlslProgramWriter::Globals() const {
  std::string text;
  // Skipped when no float constant is read, since GLSL does not allow an array of size zero.
  if (FloatConstantsRead() > 0) {
    text += std::string("uniform vec4 ") + files_.floats + "[" +
            std::to_string(FloatConstantsRead()) + "];\n";
  }
  if (reads_ints_) text += std::string("uniform ivec4 ") + files_.ints + "[16];\n";
  if (reads_bools_) text += std::string("uniform int ") + files_.bools + "[16];\n";
  text += kGlslInstructionHelpers;
  for (uint32_t i = 0; i < temps_; ++i) text += "vec4 r" + std::to_string(i) + ";\n";
  text += "ivec4 a0;\nint hzAL;\nbvec4 p0;\n";
  for (uint32_t i = 0; i < defined_.size(); ++i) {
    // Declared without a value here; Initialisation assigns the bits at the start of main.
    if (defined_[i]) text += "vec4 k" + std::to_string(i) + ";\n";
  }
  for (uint32_t i = 0; i < defined_ints_.size(); ++i) {
    if (!defined_ints_[i]) continue;
    const auto& l = int_literals_[i];
    text += "const ivec4 ki" + std::to_string(i) + " = ivec4(";
    for (size_t c = 0; c < 4; ++c) {
      // The stored word is unsigned, so the cast restores negative values: 0xFFFFFFFF is written
      // as -1.
      text += std::to_string(static_cast<int32_t>(l[c])) + (c < 3 ? ", " : ");\n");
    }
  }
  for (uint32_t i = 0; i < defined_bools_.size(); ++i) {
    if (defined_bools_[i]) {
      text += "const bool kb" + std::to_string(i) + " = " + (bool_literals_[i] ? "true" : "false") +
              ";\n";
    }
  }
  // Program-defined constants are tested one by one before the uniform array, because the array
  // does not hold their values. An index below 0 or at the file size and beyond returns zero
  // instead of reading outside the array.
  if (relative_constants_) {
    text += "vec4 hzC(int i) {\n  if (i < 0 || i >= " + std::to_string(files_.float_count) +
            ") return vec4(0.0);\n";
    for (uint32_t i = 0; i < defined_.size(); ++i) {
      if (defined_[i]) {
        text += "  if (i == " + std::to_string(i) + ") return k" + std::to_string(i) + ";\n";
      }
    }
    text += std::string("  return ") + files_.floats + "[i];\n}\n";
  }
  // Prototypes let subroutines call one another in whatever order they are defined. hzMain needs
  // none, as its definition stands before main.
  for (size_t f = 1; f < functions_.size(); ++f) text += "void " + functions_[f].first + "();\n";
  return text;
}

std::string GlslProgramWriter::Functions() const {
  std::string text;
  for (const auto& [name, body] : functions_) {
    text += "void " + name + "() {\n" + body + "}\n";
  }
  return text;
}

// Statements that must run in main ahead of hzMain. Temporaries, a0, aL and p0 are cleared so that
// a read before the first write gives zero or false, not an undefined value.
std::string GlslProgramWriter::Initialisation() const {
  std::string text;
  for (uint32_t i = 0; i < temps_; ++i) text += "  r" + std::to_string(i) + " = vec4(0.0);\n";
  text += "  a0 = ivec4(0);\n  hzAL = 0;\n  p0 = bvec4(false);\n";
  for (uint32_t i = 0; i < defined_.size(); ++i) {
    if (!defined_[i]) continue;
    const std::array<uint32_t, 4>& l = literals_[i];
    // Assigned from bit patterns, because a decimal literal could lose precision and cannot spell
    // infinities or NaNs.
    text += "  k" + std::to_string(i) + " = uintBitsToFloat(uvec4(" + WriterHex(l[0]) + ", " +
            WriterHex(l[1]) + ", " + WriterHex(l[2]) + ", " + WriterHex(l[3]) + "));\n";
  }
  return text;
}

// Builds hzV as a chain of tests, since the v registers are separate variables. Every register
// marked in used must already be declared. With only v0 and v2 marked, index 1 gives zero, like an
// index outside the range.
std::string GlslRelativeInputReader(const std::array<bool, 16>& used) {
  std::string text = "vec4 hzV(int i) {\n";
  for (uint32_t i = 0; i < used.size(); ++i) {
    if (used[i])
      text += "  if (i == " + std::to_string(i) + ") return v" + std::to_string(i) + ";\n";
  }
  return text + "  return vec4(0.0);\n}\n";
}

}  // namespace gfx9::shader
