// The GLSL writer for pixel programs.
#include "platform/gfx9/shader/glsl_pixel_emitter.h"

#include <algorithm>
#include <cstdio>

#include "platform/gfx9/fixed_function.h"
#include "platform/gfx9/shader/opcode_table.h"

namespace gfx9::shader {
namespace {

using enum RegisterType;

// Where GLSL's built-ins differ from the instruction set's rules, these helpers give the
// instruction's result: rcp and rsq of 0 are +inf, rsq, log and pow read |x|, log 0 is
// -FLT_MAX, and nrm scales all four components by the reciprocal length of xyz. GLSL leaves
// those cases undefined; llvmpipe gives +inf for 1.0 / 0.0 and inversesqrt(0.0), but NaN for
// inversesqrt, log2 and pow of a negative and -inf for log2(0.0).
constexpr const char* kEmitterHelpers = R"(const float hzInf = uintBitsToFloat(0x7F800000u);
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
)";

constexpr char kEmitterComponents[] = "xyzw";

// Rows the matrix instructions read from their second source, and the dot product each uses.
struct EmitterMatrixShape {
  Opcode opcode;
  uint32_t rows;
  bool dot4;
};
constexpr std::array kEmitterMatrixShapes = {
    EmitterMatrixShape{Opcode::kM4x4, 4, true}, EmitterMatrixShape{Opcode::kM4x3, 3, true},
    EmitterMatrixShape{Opcode::kM3x4, 4, false}, EmitterMatrixShape{Opcode::kM3x3, 3, false},
    EmitterMatrixShape{Opcode::kM3x2, 2, false}};

// Componentwise instructions written as one GLSL expression of their sources $0, $1, $2.
struct EmitterFormula {
  Opcode opcode;
  const char* text;
};
constexpr std::array kEmitterFormulas = {
    EmitterFormula{Opcode::kMov, "$0"},
    EmitterFormula{Opcode::kAdd, "($0 + $1)"},
    EmitterFormula{Opcode::kSub, "($0 - $1)"},
    EmitterFormula{Opcode::kMul, "($0 * $1)"},
    EmitterFormula{Opcode::kMad, "($0 * $1 + $2)"},
    EmitterFormula{Opcode::kDp3, "vec4(dot(($0).xyz, ($1).xyz))"},
    EmitterFormula{Opcode::kDp4, "vec4(dot($0, $1))"},
    EmitterFormula{Opcode::kDp2Add, "vec4(dot(($0).xy, ($1).xy) + ($2).x)"},
    EmitterFormula{Opcode::kRcp, "vec4(hzRcp(($0).x))"},
    EmitterFormula{Opcode::kRsq, "vec4(hzRsq(($0).x))"},
    EmitterFormula{Opcode::kExp, "vec4(exp2(($0).x))"},
    EmitterFormula{Opcode::kLog, "vec4(hzLog(($0).x))"},
    EmitterFormula{Opcode::kPow, "vec4(hzPow(($0).x, ($1).x))"},
    EmitterFormula{Opcode::kMin, "min($0, $1)"},
    EmitterFormula{Opcode::kMax, "max($0, $1)"},
    EmitterFormula{Opcode::kSlt, "vec4(lessThan($0, $1))"},
    EmitterFormula{Opcode::kSge, "vec4(greaterThanEqual($0, $1))"},
    EmitterFormula{Opcode::kCmp, "mix($2, $1, greaterThanEqual($0, vec4(0.0)))"},
    EmitterFormula{Opcode::kLrp, "($0 * ($1 - $2) + $2)"},
    EmitterFormula{Opcode::kFrc, "fract($0)"},
    EmitterFormula{Opcode::kAbs, "abs($0)"},
    EmitterFormula{Opcode::kNrm, "hzNrm($0)"},
    EmitterFormula{Opcode::kCrs, "vec4(cross(($0).xyz, ($1).xyz), 0.0)"},
    EmitterFormula{Opcode::kSinCos, "vec4(cos(($0).x), sin(($0).x), 0.0, 0.0)"},
    EmitterFormula{Opcode::kDsx, "dFdx($0)"},
    EmitterFormula{Opcode::kDsy, "dFdy($0)"},
};

std::string EmitterHex(uint32_t word) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08Xu", word);
  return text;
}

std::string EmitterMask(uint8_t mask) {
  std::string text;
  for (int c = 0; c < 4; ++c) {
    if (mask & (1 << c)) text += kEmitterComponents[c];
  }
  return text;
}

class PixelEmission {
 public:
  PixelEmission(const ShaderProgram& program, const PixelEmitOptions& options,
                EmittedPixelProgram& out)
      : program_(program), options_(options), out_(out) {}

  std::optional<ShaderRefusal> Run() {
    if (!program_.version.IsPixel()) return ShaderRefusal{0, ShaderRefusalReason::kBackendRefused};
    for (const Instruction& ins : program_.instructions) {
      if (auto refusal = Scan(ins)) return refusal;
    }
    body_.reserve(64 * program_.instructions.size());
    for (const Instruction& ins : program_.instructions) {
      if (auto refusal = Translate(ins)) return refusal;
    }
    out_.source = Header() + "void main() {\n" + Prologue() + body_ + Epilogue() + "}\n";
    return std::nullopt;
  }

 private:
  static ShaderRefusal Refused(uint32_t offset) {
    return ShaderRefusal{offset, ShaderRefusalReason::kBackendRefused};
  }
  bool Model3() const { return program_.version.IsModel3(); }

  // First pass: what the program declares and defines, and whether it uses anything this
  // translator does not run.
  std::optional<ShaderRefusal> Scan(const Instruction& ins) {
    const OpcodeInfo* info = FindOpcode(ins.opcode);
    // Integer and boolean constants serve only flow control, which is refused on its own.
    if (ins.opcode == Opcode::kDefI || ins.opcode == Opcode::kDefB) return std::nullopt;
    if (!info || info->flow != FlowRole::kNone || ins.predicated || ins.opcode == Opcode::kSetP) {
      return Refused(ins.offset);
    }
    if (ins.opcode == Opcode::kDcl) return Declare(ins);
    if (ins.opcode == Opcode::kDef) {
      if (ins.dst.type != kConst || ins.dst.number >= defined_.size()) {
        return Refused(ins.dst.offset);
      }
      // A register defined twice holds the later value.
      defined_[ins.dst.number] = true;
      literals_[ins.dst.number] = ins.literal;
      return std::nullopt;
    }
    if (ins.has_dst) {
      if (ins.dst.relative) return Refused(ins.dst.offset);
      if (ins.dst.type == kTemp) temps_ = std::max(temps_, ins.dst.number + 1);
      if (ins.dst.type == kColorOut)
        out_.color_outputs |= static_cast<uint8_t>(1 << ins.dst.number);
      if (ins.dst.type == kDepthOut) out_.writes_depth = true;
    }
    for (size_t s = 0; s < ins.source_count; ++s) {
      const SourceOperand& src = ins.Source(s);
      if (src.relative || src.type == kPredicate || src.type == kLoop || src.type == kConstInt ||
          src.type == kConstBool || (src.type == kMisc && src.number != kMiscPosition)) {
        return Refused(src.offset);
      }
      if (src.type == kTemp) temps_ = std::max(temps_, src.number + 1);
    }
    return std::nullopt;
  }

  std::optional<ShaderRefusal> Declare(const Instruction& ins) {
    const DestinationOperand& reg = ins.dst;
    switch (reg.type) {
      case kSampler:
        if (reg.number >= out_.samplers.size()) return Refused(reg.offset);
        out_.samplers[reg.number] = ins.declaration.sampler_type == SamplerTextureType::kUnknown
                                        ? SamplerTextureType::k2D
                                        : ins.declaration.sampler_type;
        return std::nullopt;
      case kMisc:
        if (reg.number != kMiscPosition) return Refused(reg.offset);
        return std::nullopt;
      case kInput:
      case kAddress: {
        if (reg.number >= inputs_.size()) return Refused(reg.offset);
        InputBinding& binding = (reg.type == kInput ? inputs_ : texcoords_)[reg.number];
        binding.declared = true;
        binding.centroid = reg.centroid;
        binding.usage = ins.declaration.usage;
        binding.usage_index = ins.declaration.usage_index;
        return std::nullopt;
      }
      default:
        return Refused(reg.offset);
    }
  }

  struct InputBinding {
    bool declared = false;
    bool centroid = false;
    DeclUsage usage = DeclUsage::kPosition;
    uint32_t usage_index = 0;
  };

  // The semantic an input register reads.
  LinkedVarying Semantic(RegisterType type, uint32_t number) const {
    if (type == kInput && Model3()) {
      return {static_cast<BYTE>(inputs_[number].usage),
              static_cast<BYTE>(inputs_[number].usage_index), inputs_[number].centroid};
    }
    const InputBinding& binding = (type == kInput ? inputs_ : texcoords_)[number];
    return {type == kInput ? D3DDECLUSAGE_COLOR : D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(number),
            binding.centroid};
  }

  std::string RegisterName(RegisterType type, uint32_t number) {
    const std::string n = std::to_string(number);
    switch (type) {
      case kTemp:
        return "r" + n;
      case kInput:
        used_inputs_[number] = true;
        return "v" + n;
      case kAddress:
        used_texcoords_[number] = true;
        return "t" + n;
      case kConst:
        if (number < defined_.size() && defined_[number]) return "k" + n;
        out_.constant_count = std::max(out_.constant_count, number + 1);
        return "uC[" + n + "]";
      case kMisc:
        uses_position_ = true;
        return "hzPos";
      case kColorOut:
        return "oC" + n;
      case kDepthOut:
        return "hzDepth";
      default:
        return "";
    }
  }

  // The value of a source as a vec4 expression; empty for a register this translator
  // cannot read.
  std::string Source(const SourceOperand& src) {
    std::string value = RegisterName(src.type, src.number);
    if (value.empty()) return value;
    if (src.swizzle != std::array<uint8_t, 4>{0, 1, 2, 3}) {
      value += '.';
      for (uint8_t c : src.swizzle) value += kEmitterComponents[c & 3];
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
        return "";
    }
  }

  // Writes `value` (a vec4 expression) to the destination through its mask and modifier.
  void Write(const DestinationOperand& dst, std::string value) {
    if (dst.saturate) value = "clamp(" + value + ", 0.0, 1.0)";
    const std::string name = RegisterName(dst.type, dst.number);
    if (dst.mask == kMaskAll) {
      body_ += "  " + name + " = " + value + ";\n";
    } else {
      const std::string mask = EmitterMask(dst.mask);
      body_ += "  " + name + "." + mask + " = (" + value + ")." + mask + ";\n";
    }
  }

  std::optional<ShaderRefusal> Translate(const Instruction& ins) {
    switch (ins.opcode) {
      case Opcode::kNop:
      case Opcode::kDcl:
      case Opcode::kDef:
      case Opcode::kDefI:
      case Opcode::kDefB:
        return std::nullopt;
      case Opcode::kTexKill:
        return Kill(ins);
      case Opcode::kTex:
      case Opcode::kTexLdl:
      case Opcode::kTexLdd:
        return Sample(ins);
      default:
        break;
    }
    std::array<std::string, 4> sources;
    for (size_t s = 0; s < ins.source_count; ++s) {
      sources[s] = Source(ins.Source(s));
      if (sources[s].empty()) return Refused(ins.Source(s).offset);
    }
    if (!ins.has_dst || RegisterName(ins.dst.type, ins.dst.number).empty()) {
      return Refused(ins.offset);
    }
    for (const EmitterMatrixShape& shape : kEmitterMatrixShapes) {
      if (shape.opcode != ins.opcode) continue;
      std::string value = "vec4(";
      for (uint32_t row = 0; row < 4; ++row) {
        if (row > 0) value += ", ";
        if (row >= shape.rows) {
          value += "0.0";
          continue;
        }
        SourceOperand matrix_row = ins.Source(1);
        matrix_row.number += row;
        const std::string a = shape.dot4 ? sources[0] : "(" + sources[0] + ").xyz";
        const std::string b = shape.dot4 ? Source(matrix_row) : "(" + Source(matrix_row) + ").xyz";
        value += "dot(" + a + ", " + b + ")";
      }
      Write(ins.dst, value + ")");
      return std::nullopt;
    }
    for (const EmitterFormula& formula : kEmitterFormulas) {
      if (formula.opcode != ins.opcode) continue;
      std::string value;
      for (const char* p = formula.text; *p; ++p) {
        if (*p == '$' && p[1] >= '0' && p[1] <= '3') {
          value += sources[static_cast<size_t>(p[1] - '0')];
          ++p;
        } else {
          value += *p;
        }
      }
      Write(ins.dst, value);
      return std::nullopt;
    }
    return Refused(ins.offset);
  }

  // texkill marks the pixel and lets the program run on, so that the derivatives of the
  // pixels beside it stay defined; the pixel is dropped at the end.
  std::optional<ShaderRefusal> Kill(const Instruction& ins) {
    const std::string name = RegisterName(ins.dst.type, ins.dst.number);
    if (name.empty() || ins.dst.mask == 0) return Refused(ins.dst.offset);
    std::string test;
    for (int c = 0; c < 4; ++c) {
      if (!(ins.dst.mask & (1 << c))) continue;
      if (!test.empty()) test += " || ";
      test += name + "." + kEmitterComponents[c] + " < 0.0";
    }
    body_ += "  if (" + test + ") hzKill = true;\n";
    uses_kill_ = true;
    return std::nullopt;
  }

  std::optional<ShaderRefusal> Sample(const Instruction& ins) {
    if (ins.source_count < 2) return Refused(ins.offset);
    const SourceOperand& sampler = ins.Source(1);
    if (sampler.type != kSampler || sampler.number >= out_.samplers.size() ||
        sampler.modifier != SourceModifier::kNone) {
      return Refused(sampler.offset);
    }
    SamplerTextureType& type = out_.samplers[sampler.number];
    if (type == SamplerTextureType::kUnknown) type = SamplerTextureType::k2D;
    const std::string coordinate = Source(ins.Source(0));
    if (coordinate.empty()) return Refused(ins.Source(0).offset);
    const std::string dims = type == SamplerTextureType::k2D ? ".xy" : ".xyz";
    const std::string unit = "uS" + std::to_string(sampler.number);
    std::string call;
    if (ins.opcode == Opcode::kTexLdl) {
      call = "textureLod(" + unit + ", hzTc" + dims + ", hzTc.w)";
    } else if (ins.opcode == Opcode::kTexLdd) {
      if (ins.source_count < 4) return Refused(ins.offset);
      const std::string dx = Source(ins.Source(2));
      const std::string dy = Source(ins.Source(3));
      if (dx.empty() || dy.empty()) return Refused(ins.offset);
      call = "textureGrad(" + unit + ", hzTc" + dims + ", (" + dx + ")" + dims + ", (" + dy + ")" +
             dims + ")";
    } else if (ins.tex_kind == TexLoadKind::kProject) {
      call = "texture(" + unit + ", hzTc" + dims + " / hzTc.w)";
    } else if (ins.tex_kind == TexLoadKind::kBias) {
      call = "texture(" + unit + ", hzTc" + dims + ", hzTc.w)";
    } else {
      call = "texture(" + unit + ", hzTc" + dims + ")";
    }
    // A sampler's swizzle (ps_2_x, ps_3_0) rearranges the texel read.
    if (sampler.swizzle != std::array<uint8_t, 4>{0, 1, 2, 3}) {
      call += '.';
      for (uint8_t c : sampler.swizzle) call += kEmitterComponents[c & 3];
    }
    if (RegisterName(ins.dst.type, ins.dst.number).empty()) return Refused(ins.dst.offset);
    body_ += "  {\n  vec4 hzTc = " + coordinate + ";\n";
    Write(ins.dst, call);
    body_ += "  }\n";
    return std::nullopt;
  }

  std::string Header() {
    std::string text = "#version 330 core\n";
    for (uint32_t i = 0; i < inputs_.size(); ++i) {
      for (RegisterType type : {kInput, kAddress}) {
        const bool used = (type == kInput ? used_inputs_ : used_texcoords_)[i];
        if (!used) continue;
        const LinkedVarying varying = Semantic(type, i);
        auto same = [&](const LinkedVarying& v) {
          return v.usage == varying.usage && v.usage_index == varying.usage_index;
        };
        const auto found = std::find_if(out_.varyings.begin(), out_.varyings.end(), same);
        if (found == out_.varyings.end()) {
          out_.varyings.push_back(varying);
        } else {
          found->centroid = found->centroid || varying.centroid;
        }
      }
    }
    for (const LinkedVarying& varying : out_.varyings) {
      text += std::string(varying.centroid ? "centroid " : "") + "in vec4 " +
              VaryingName(varying.usage, varying.usage_index) + ";\n";
    }
    text += FogDeclarations(options_.fog);
    if (out_.constant_count > 0) {
      text += "uniform vec4 uC[" + std::to_string(out_.constant_count) + "];\n";
    }
    text += "uniform float uAlphaRef;\n";
    for (size_t i = 0; i < out_.samplers.size(); ++i) {
      const char* kind = nullptr;
      switch (out_.samplers[i]) {
        case SamplerTextureType::k2D:
          kind = "sampler2D";
          break;
        case SamplerTextureType::kCube:
          kind = "samplerCube";
          break;
        case SamplerTextureType::kVolume:
          kind = "sampler3D";
          break;
        default:
          break;
      }
      if (kind) text += std::string("uniform ") + kind + " uS" + std::to_string(i) + ";\n";
    }
    for (uint32_t i = 0; i < 4; ++i) {
      if (out_.color_outputs & (1 << i)) {
        text +=
            "layout(location = " + std::to_string(i) + ") out vec4 oC" + std::to_string(i) + ";\n";
      }
    }
    return text + kEmitterHelpers;
  }

  std::string Prologue() const {
    std::string text;
    for (uint32_t i = 0; i < temps_; ++i)
      text += "  vec4 r" + std::to_string(i) + " = vec4(0.0);\n";
    for (uint32_t i = 0; i < inputs_.size(); ++i) {
      for (RegisterType type : {kInput, kAddress}) {
        if (!(type == kInput ? used_inputs_ : used_texcoords_)[i]) continue;
        const std::string name = std::string(type == kInput ? "v" : "t") + std::to_string(i);
        const LinkedVarying varying = Semantic(type, i);
        text += "  vec4 " + name + " = " + VaryingName(varying.usage, varying.usage_index) + ";\n";
      }
    }
    // vPos is the pixel's integer position: Direct3D puts pixel centres on integers.
    if (uses_position_) text += "  vec4 hzPos = vec4(gl_FragCoord.xy - vec2(0.5), 0.0, 0.0);\n";
    if (out_.writes_depth) text += "  vec4 hzDepth = vec4(gl_FragCoord.z);\n";
    if (uses_kill_) text += "  bool hzKill = false;\n";
    for (uint32_t i = 0; i < 4; ++i) {
      if (out_.color_outputs & (1 << i)) text += "  oC" + std::to_string(i) + " = vec4(0.0);\n";
    }
    for (uint32_t i = 0; i < defined_.size(); ++i) {
      if (!defined_[i]) continue;
      const std::array<uint32_t, 4>& l = literals_[i];
      text += "  vec4 k" + std::to_string(i) + " = uintBitsToFloat(uvec4(" + EmitterHex(l[0]) +
              ", " + EmitterHex(l[1]) + ", " + EmitterHex(l[2]) + ", " + EmitterHex(l[3]) + "));\n";
    }
    return text;
  }

  std::string Epilogue() const {
    std::string text;
    if (uses_kill_) text += "  if (hzKill) discard;\n";
    if (out_.writes_depth) text += "  gl_FragDepth = clamp(hzDepth.x, 0.0, 1.0);\n";
    if (out_.color_outputs & 1) text += FogStatements(options_.fog, "oC0");
    constexpr std::array<const char*, 9> kCompare = {
        nullptr, nullptr, "<", "==", "<=", ">", "!=", ">=", nullptr};
    if (options_.alpha_func == 1) {
      text += "  discard;\n";
    } else if (options_.alpha_func < kCompare.size() && kCompare[options_.alpha_func] &&
               (out_.color_outputs & 1)) {
      // The alpha as an 8-bit target would hold it, against the 8-bit reference.
      text += std::string("  if (!(floor(clamp(oC0.a, 0.0, 1.0) * 255.0 + 0.5) ") +
              kCompare[options_.alpha_func] + " uAlphaRef)) discard;\n";
    }
    return text;
  }

  const ShaderProgram& program_;
  const PixelEmitOptions& options_;
  EmittedPixelProgram& out_;
  std::array<bool, 256> defined_{};
  std::array<std::array<uint32_t, 4>, 256> literals_{};
  std::array<InputBinding, 16> inputs_{};
  std::array<InputBinding, 16> texcoords_{};
  std::array<bool, 16> used_inputs_{};
  std::array<bool, 16> used_texcoords_{};
  uint32_t temps_ = 0;
  bool uses_position_ = false;
  bool uses_kill_ = false;
  std::string body_;
};

}  // namespace

std::optional<ShaderRefusal> EmitPixelProgram(const ShaderProgram& program,
                                              const PixelEmitOptions& options,
                                              EmittedPixelProgram* out) {
  *out = EmittedPixelProgram{};
  PixelEmission emission(program, options, *out);
  auto refusal = emission.Run();
  if (refusal) *out = EmittedPixelProgram{};
  return refusal;
}

}  // namespace gfx9::shader
