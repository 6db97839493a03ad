// The reference interpreter of pixel programs (test code): the instructions of ps_2_0, ps_2_x
// and ps_3_0 as the public reference defines them, run over 2x2 quads in lockstep.
#include "tests/platform/gfx9/shader/pixel_interpreter.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>

#include "platform/gfx9/shader/opcode_table.h"

namespace gfx9::reference {
namespace {

using shader::DestinationOperand;
using shader::Instruction;
using shader::Opcode;
using shader::RegisterType;
using shader::SourceOperand;
using shader::TexLoadKind;

constexpr float kInterpInfinity = std::numeric_limits<float>::infinity();

// The registers of one pixel while the program runs.
struct InterpPixel {
  std::array<Float4, 32> temp{};
  PixelOutputs out;
};

using InterpQuadValues = std::array<Float4, 4>;

Float4 InterpReplicate(float value) { return {value, value, value, value}; }

float InterpSaturate(float value) {
  // NaN saturates to 0.
  return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

float InterpDot(const Float4& a, const Float4& b, int count) {
  float sum = 0.0f;
  for (int i = 0; i < count; ++i) sum += a[i] * b[i];
  return sum;
}

// The scalar instructions' rules (their code fragments).
float InterpRcp(float x) {
  if (x == 1.0f) return 1.0f;
  if (x == 0.0f) return kInterpInfinity;
  return 1.0f / x;
}
float InterpRsq(float x) {
  const float a = std::fabs(x);
  if (a == 1.0f) return 1.0f;
  if (a == 0.0f) return kInterpInfinity;
  return 1.0f / std::sqrt(a);
}
float InterpLog(float x) {
  const float a = std::fabs(x);
  return a == 0.0f ? -FLT_MAX : std::log2(a);
}
float InterpPow(float x, float y) { return std::pow(std::fabs(x), y); }

// Derivatives within a quad: the difference of the right and the left pixel of each row,
// and of the bottom and the top pixel of each column.
InterpQuadValues InterpDdx(const InterpQuadValues& v) {
  InterpQuadValues d;
  for (int row = 0; row < 2; ++row) {
    for (int c = 0; c < 4; ++c) {
      const float diff = v[row * 2 + 1][c] - v[row * 2][c];
      d[row * 2][c] = d[row * 2 + 1][c] = diff;
    }
  }
  return d;
}
InterpQuadValues InterpDdy(const InterpQuadValues& v) {
  InterpQuadValues d;
  for (int col = 0; col < 2; ++col) {
    for (int c = 0; c < 4; ++c) {
      const float diff = v[2 + col][c] - v[col][c];
      d[col][c] = d[2 + col][c] = diff;
    }
  }
  return d;
}

bool InterpIsFlowControl(Opcode op) {
  switch (op) {
    case Opcode::kCall:
    case Opcode::kCallNz:
    case Opcode::kLoop:
    case Opcode::kRet:
    case Opcode::kEndLoop:
    case Opcode::kLabel:
    case Opcode::kRep:
    case Opcode::kEndRep:
    case Opcode::kIf:
    case Opcode::kIfC:
    case Opcode::kElse:
    case Opcode::kEndIf:
    case Opcode::kBreak:
    case Opcode::kBreakC:
    case Opcode::kBreakP:
    case Opcode::kSetP:
      return true;
    default:
      return false;
  }
}

}  // namespace

PixelInterpreter::PixelInterpreter(const shader::ShaderProgram& program,
                                   const PixelConstants& constants,
                                   const std::array<SamplerBinding, 16>& samplers)
    : program_(program), constants_(constants), samplers_(samplers) {
  if (!program.version.IsPixel()) {
    refusal_ = "not a pixel program";
    return;
  }
  for (const Instruction& in : program.instructions) {
    const auto at = " (word " + std::to_string(in.offset) + ")";
    const shader::OpcodeInfo* info = shader::FindOpcode(in.opcode);
    if (!info || !(info->models & shader::kPixelModels)) {
      refusal_ = "not a pixel instruction" + at;
      return;
    }
    if (InterpIsFlowControl(in.opcode)) {
      refusal_ = "flow control" + at;
      return;
    }
    if (in.predicated) {
      refusal_ = "predicated instruction" + at;
      return;
    }
    if (in.has_dst && in.dst.relative) {
      refusal_ = "relative destination" + at;
      return;
    }
    for (const SourceOperand& s : in.Sources()) {
      if (s.relative) {
        refusal_ = "relative addressing" + at;
        return;
      }
      if (s.type == RegisterType::kMisc && s.number != shader::kMiscPosition) {
        refusal_ = "vFace" + at;
        return;
      }
      const auto m = s.modifier;
      if (m != shader::SourceModifier::kNone && m != shader::SourceModifier::kNegate &&
          m != shader::SourceModifier::kAbs && m != shader::SourceModifier::kAbsNegate) {
        refusal_ = "source modifier of model 1" + at;
        return;
      }
    }
    switch (in.opcode) {
      case Opcode::kDef:
        if (in.dst.number < constants_.f.size()) {
          for (int c = 0; c < 4; ++c) {
            constants_.f[in.dst.number][c] = std::bit_cast<float>(in.literal[c]);
          }
        }
        break;
      case Opcode::kDcl:
        if (in.dst.type == RegisterType::kSampler && in.dst.number < 16) {
          sampler_types_[in.dst.number] = in.declaration.sampler_type;
        } else if (in.dst.type == RegisterType::kInput && program.version.IsModel3() &&
                   in.dst.number < 16) {
          const auto usage = in.declaration.usage;
          const uint32_t index = in.declaration.usage_index;
          if (usage == shader::DeclUsage::kColor && index < 2) {
            input_is_color_[in.dst.number] = true;
            input_index_[in.dst.number] = static_cast<uint8_t>(index);
          } else if (usage == shader::DeclUsage::kTexCoord && index < 8) {
            input_index_[in.dst.number] = static_cast<uint8_t>(index);
          } else {
            refusal_ = "input semantic other than colour 0-1 and texture coordinate 0-7" + at;
            return;
          }
        }
        break;
      default:
        break;
    }
  }
}

PixelInterpreter::QuadOutputs PixelInterpreter::RunQuad(const Quad& quad) const {
  std::array<InterpPixel, 4> pixels{};
  const bool model3 = program_.version.IsModel3();

  // The register a source names, before swizzle and modifier.
  auto register_value = [&](int p, RegisterType type, uint32_t number) -> Float4 {
    const PixelInputs& in = quad[p];
    switch (type) {
      case RegisterType::kTemp:
        return number < 32 ? pixels[p].temp[number] : Float4{};
      case RegisterType::kInput:
        if (!model3) return number < 2 ? in.color[number] : Float4{};
        if (number >= 16) return Float4{};
        return input_is_color_[number] ? in.color[input_index_[number]]
                                       : in.texcoord[input_index_[number]];
      case RegisterType::kAddress:  // t# of model 2
        return number < 8 ? in.texcoord[number] : Float4{};
      case RegisterType::kConst:
        return number < constants_.f.size() ? constants_.f[number] : Float4{};
      case RegisterType::kMisc:
        return in.position;
      default:
        return Float4{};
    }
  };
  auto source = [&](int p, const SourceOperand& s, uint32_t number_offset = 0) {
    const Float4 raw = register_value(p, s.type, s.number + number_offset);
    Float4 v;
    for (int c = 0; c < 4; ++c) {
      float x = raw[s.swizzle[c]];
      if (s.Absolute()) x = std::fabs(x);
      if (s.Negated()) x = -x;
      v[c] = x;
    }
    return v;
  };
  auto quad_source = [&](const SourceOperand& s) {
    InterpQuadValues v;
    for (int p = 0; p < 4; ++p) v[p] = source(p, s);
    return v;
  };
  auto write = [&](int p, const DestinationOperand& d, const Float4& value) {
    InterpPixel& px = pixels[p];
    Float4* target = nullptr;
    switch (d.type) {
      case RegisterType::kTemp:
        if (d.number < 32) target = &px.temp[d.number];
        break;
      case RegisterType::kColorOut:
        if (d.number < 4) {
          target = &px.out.color[d.number];
          px.out.color_written[d.number] = true;
        }
        break;
      case RegisterType::kDepthOut:
        px.out.depth = d.saturate ? InterpSaturate(value[0]) : value[0];
        return;
      default:
        break;
    }
    if (!target) return;
    for (int c = 0; c < 4; ++c) {
      if (d.mask & (1u << c)) (*target)[c] = d.saturate ? InterpSaturate(value[c]) : value[c];
    }
  };
  auto sample = [&](uint32_t stage, const Float4& coord, const Float4& ddx, const Float4& ddy,
                    std::optional<float> level, float bias) -> Float4 {
    const SamplerBinding& binding = samplers_[stage];
    if (!binding.image) return {0.0f, 0.0f, 0.0f, 1.0f};
    const float lod = level ? *level : LodFromDerivatives(*binding.image, coord, ddx, ddy) + bias;
    return Sample(*binding.image, binding.states, coord, lod);
  };

  for (const Instruction& in : program_.instructions) {
    const auto srcs = in.Sources();
    std::array<Float4, 4> result{};
    switch (in.opcode) {
      case Opcode::kNop:
      case Opcode::kDcl:
      case Opcode::kDef:
      case Opcode::kDefI:
      case Opcode::kDefB:
        continue;
      case Opcode::kTexKill:
        for (int p = 0; p < 4; ++p) {
          const Float4 v = register_value(p, in.dst.type, in.dst.number);
          for (int c = 0; c < 4; ++c) {
            if ((in.dst.mask & (1u << c)) && v[c] < 0.0f) pixels[p].out.killed = true;
          }
        }
        continue;
      case Opcode::kDsx:
      case Opcode::kDsy: {
        const InterpQuadValues v = quad_source(srcs[0]);
        result = in.opcode == Opcode::kDsx ? InterpDdx(v) : InterpDdy(v);
        break;
      }
      case Opcode::kTex:
      case Opcode::kTexLdl:
      case Opcode::kTexLdd: {
        const uint32_t stage = srcs[1].number;
        InterpQuadValues coord = quad_source(srcs[0]);
        const InterpQuadValues original = coord;
        const bool project = in.opcode == Opcode::kTex && in.tex_kind == TexLoadKind::kProject;
        if (project) {
          for (Float4& c : coord) {
            for (int i = 0; i < 3; ++i) c[i] /= c[3];
          }
        }
        InterpQuadValues ddx, ddy;
        if (in.opcode == Opcode::kTexLdd) {
          ddx = quad_source(srcs[2]);
          ddy = quad_source(srcs[3]);
        } else {
          ddx = InterpDdx(coord);
          ddy = InterpDdy(coord);
        }
        for (int p = 0; p < 4; ++p) {
          std::optional<float> level;
          float bias = 0.0f;
          if (in.opcode == Opcode::kTexLdl) level = original[p][3];
          if (in.opcode == Opcode::kTex && in.tex_kind == TexLoadKind::kBias) {
            bias = original[p][3];
          }
          Float4 texel = sample(stage, coord[p], ddx[p], ddy[p], level, bias);
          if (stage >= 16) texel = {};
          // The sampler operand's swizzle picks the channels of the result.
          for (int c = 0; c < 4; ++c) result[p][c] = texel[srcs[1].swizzle[c]];
        }
        break;
      }
      default:
        for (int p = 0; p < 4; ++p) {
          std::array<Float4, 4> s{};
          for (size_t i = 0; i < srcs.size(); ++i) s[i] = source(p, srcs[i]);
          Float4& r = result[p];
          switch (in.opcode) {
            case Opcode::kMov:
              r = s[0];
              break;
            case Opcode::kAdd:
              for (int c = 0; c < 4; ++c) r[c] = s[0][c] + s[1][c];
              break;
            case Opcode::kSub:
              for (int c = 0; c < 4; ++c) r[c] = s[0][c] - s[1][c];
              break;
            case Opcode::kMul:
              for (int c = 0; c < 4; ++c) r[c] = s[0][c] * s[1][c];
              break;
            case Opcode::kMad:
              for (int c = 0; c < 4; ++c) r[c] = s[0][c] * s[1][c] + s[2][c];
              break;
            case Opcode::kMin:
              for (int c = 0; c < 4; ++c) r[c] = s[0][c] < s[1][c] ? s[0][c] : s[1][c];
              break;
            case Opcode::kMax:
              for (int c = 0; c < 4; ++c) r[c] = s[0][c] >= s[1][c] ? s[0][c] : s[1][c];
              break;
            case Opcode::kAbs:
              for (int c = 0; c < 4; ++c) r[c] = std::fabs(s[0][c]);
              break;
            case Opcode::kFrc:
              for (int c = 0; c < 4; ++c) r[c] = s[0][c] - std::floor(s[0][c]);
              break;
            case Opcode::kCmp:
              for (int c = 0; c < 4; ++c) r[c] = s[0][c] >= 0.0f ? s[1][c] : s[2][c];
              break;
            case Opcode::kLrp:
              for (int c = 0; c < 4; ++c) r[c] = s[0][c] * (s[1][c] - s[2][c]) + s[2][c];
              break;
            case Opcode::kSlt:
              for (int c = 0; c < 4; ++c) r[c] = s[0][c] < s[1][c] ? 1.0f : 0.0f;
              break;
            case Opcode::kSge:
              for (int c = 0; c < 4; ++c) r[c] = s[0][c] >= s[1][c] ? 1.0f : 0.0f;
              break;
            case Opcode::kDp3:
              r = InterpReplicate(InterpDot(s[0], s[1], 3));
              break;
            case Opcode::kDp4:
              r = InterpReplicate(InterpDot(s[0], s[1], 4));
              break;
            case Opcode::kDp2Add:
              r = InterpReplicate(InterpDot(s[0], s[1], 2) + s[2][0]);
              break;
            case Opcode::kRcp:
              r = InterpReplicate(InterpRcp(s[0][0]));
              break;
            case Opcode::kRsq:
              r = InterpReplicate(InterpRsq(s[0][0]));
              break;
            case Opcode::kExp:
              r = InterpReplicate(std::exp2(s[0][0]));
              break;
            case Opcode::kLog:
              r = InterpReplicate(InterpLog(s[0][0]));
              break;
            case Opcode::kPow:
              r = InterpReplicate(InterpPow(s[0][0], s[1][0]));
              break;
            case Opcode::kSinCos:
              r = {std::cos(s[0][0]), std::sin(s[0][0]), 0.0f, 0.0f};
              break;
            case Opcode::kNrm: {
              const float f = InterpRsq(InterpDot(s[0], s[0], 3));
              for (int c = 0; c < 4; ++c) r[c] = s[0][c] * f;
              break;
            }
            case Opcode::kCrs:
              r = {s[0][1] * s[1][2] - s[0][2] * s[1][1], s[0][2] * s[1][0] - s[0][0] * s[1][2],
                   s[0][0] * s[1][1] - s[0][1] * s[1][0], 0.0f};
              break;
            case Opcode::kM4x4:
            case Opcode::kM4x3:
            case Opcode::kM3x4:
            case Opcode::kM3x3:
            case Opcode::kM3x2: {
              const bool four = in.opcode == Opcode::kM4x4 || in.opcode == Opcode::kM4x3;
              const int rows = in.opcode == Opcode::kM4x4 || in.opcode == Opcode::kM3x4 ? 4
                               : in.opcode == Opcode::kM3x2                             ? 2
                                                                                        : 3;
              for (int row = 0; row < rows; ++row) {
                r[row] =
                    InterpDot(s[0], source(p, srcs[1], static_cast<uint32_t>(row)), four ? 4 : 3);
              }
              break;
            }
            default:
              break;
          }
        }
        break;
    }
    if (in.has_dst) {
      for (int p = 0; p < 4; ++p) write(p, in.dst, result[p]);
    }
  }

  QuadOutputs outputs;
  for (int p = 0; p < 4; ++p) outputs[p] = pixels[p].out;
  return outputs;
}

bool FloatsMatch(float got, float want, float relative, float magnitude) {
  if (std::isnan(want)) return std::isnan(got);
  if (want >= FLT_MAX) return got >= FLT_MAX;
  if (want <= -FLT_MAX) return got <= -FLT_MAX;
  if (!std::isfinite(got)) return false;
  const float scale = std::fabs(want) > magnitude ? std::fabs(want) : magnitude;
  return std::fabs(got - want) <= relative * scale;
}

}  // namespace gfx9::reference
