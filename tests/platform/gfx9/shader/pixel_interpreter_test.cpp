// The reference interpreter of pixel programs (test code): ps_2_0, ps_2_x and ps_3_0 on the
// interpreter's core, run over 2x2 quads in lockstep.
#include "tests/platform/gfx9/shader/pixel_interpreter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/gfx9/shader/opcode_table.h"

namespace gfx9::reference {
namespace {

using shader::Instruction;
using shader::Opcode;
using shader::RegisterType;
using shader::SourceOperand;
using shader::TexLoadKind;

using InterpQuadValues = std::array<Float4, 4>;

// Derivatives within a quad: the difference of the right and the left pixel of each row,
// and of the bottom and the top pixel of each column.
InterpQuadValues InterpDdx(const InterpQuadValues& v) {
  // Pixels 0 and 1 form the top row, 2 and 3 the bottom one. Both pixels of a row get the same
  // difference, so each element of d is written before it is returned.
  InterpQuadValues d;
  for (int row = 0; row < 2; ++row) {
    for (int c = 0; c < 4; ++c) {
      const float diff = v[row * 2 + 1][c] - v[row * 2][c];
      d[row * 2][c] = d[row * 2 + 1][c] = diff;
    }
  }
  return d;
}
// Pairs pixel col with pixel col + 2 below it. Bottom minus top makes the result positive for a
// value that grows down the screen.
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

// Fills the first 224 float registers of the machine's larger constant set type; the integer and
// boolean arrays are assigned whole, so their sizes must agree.
ShaderConstants InterpMachineConstants(const PixelConstants& constants) {
  ShaderConstants out;
  std::copy(constants.f.begin(), constants.f.end(), out.f.begin());
  out.i = constants.i;
  out.b = constants.b;
  return out;
}

}  // namespace

// Texture loads and derivatives over the four pixels of the quad.
class PixelInterpreter::QuadStage : public MachineStage {
 public:
  // Keeps a reference, so the binding array must outlive the stage; RunQuad builds one on its
  // stack for a single run.
  explicit QuadStage(const std::array<SamplerBinding, 16>& samplers) : samplers_(samplers) {}

  // sources[p][k] is operand k of pixel p, and results[p] is written by index, so the caller must
  // pass four entries in both.
  void GroupInstruction(const Instruction& in, const std::vector<std::array<Float4, 4>>& sources,
                        std::vector<Float4>& results) const override {
    InterpQuadValues first;
    for (int p = 0; p < 4; ++p) first[p] = sources[p][0];
    // These two have one source, so they return before operand 1 is taken as a sampler.
    if (in.opcode == Opcode::kDsx || in.opcode == Opcode::kDsy) {
      const InterpQuadValues d = in.opcode == Opcode::kDsx ? InterpDdx(first) : InterpDdy(first);
      for (int p = 0; p < 4; ++p) results[p] = d[p];
      return;
    }
    const SourceOperand& sampler = in.Source(1);
    const uint32_t stage = sampler.number;
    InterpQuadValues coord = first;
    const bool project = in.opcode == Opcode::kTex && in.tex_kind == TexLoadKind::kProject;
    // The division comes before the derivatives, so the level of detail follows the projected
    // coordinates. (2u, 2v, 0, 2) becomes (u, v, 0, 2): w itself is not divided.
    if (project) {
      for (Float4& c : coord) {
        for (int i = 0; i < 3; ++i) c[i] /= c[3];
      }
    }
    InterpQuadValues ddx, ddy;
    // texldd brings its own gradients in operands 2 and 3, after the coordinate and the sampler.
    if (in.opcode == Opcode::kTexLdd) {
      for (int p = 0; p < 4; ++p) {
        ddx[p] = sources[p][2];
        ddy[p] = sources[p][3];
      }
    } else {
      ddx = InterpDdx(coord);
      ddy = InterpDdy(coord);
    }
    for (int p = 0; p < 4; ++p) {
      // An explicit level replaces the computed one, while a bias is added to it. Both come from
      // the w of the coordinate operand.
      std::optional<float> level;
      float bias = 0.0f;
      if (in.opcode == Opcode::kTexLdl) level = first[p][3];
      if (in.opcode == Opcode::kTex && in.tex_kind == TexLoadKind::kBias) bias = first[p][3];
      Float4 texel{};
      // The bound protects the 16-entry binding array; a higher stage number reads as zeros.
      if (stage < 16) texel = Sample(stage, coord[p], ddx[p], ddy[p], level, bias);
      // The sampler operand's swizzle picks the channels of the result.
      for (int c = 0; c < 4; ++c) results[p][c] = texel[sampler.swizzle[c]];
    }
  }

 private:
  Float4 Sample(uint32_t stage, const Float4& coord, const Float4& ddx, const Float4& ddy,
                std::optional<float> level, float bias) const {
    const SamplerBinding& binding = samplers_[stage];
    if (!binding.image) return {0.0f, 0.0f, 0.0f, 1.0f};
    // The bias counts only when no explicit level is given, and the derivatives are then not used
    // for an explicit one.
    const float lod = level ? *level : LodFromDerivatives(*binding.image, coord, ddx, ddy) + bias;
    // The qualifier is needed because the member Sample hides the free function of the same name.
    return reference::Sample(*binding.image, binding.states, coord, lod);
  }

  const std::array<SamplerBinding, 16>& samplers_;
};

// The program is held by reference and must outlive the interpreter. The bindings are copied, but
// their image pointers still refer to the caller's textures. The machine is built last, so a
// refusal leaves it empty.
PixelInterpreter::PixelInterpreter(const shader::ShaderProgram& program,
                                   const PixelConstants& constants,
                                   const std::array<SamplerBinding, 16>& samplers)
    : program_(program), samplers_(samplers) {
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
    for (const SourceOperand& s : in.Sources()) {
      const auto m = s.modifier;
      if (m != shader::SourceModifier::kNone && m != shader::SourceModifier::kNegate &&
          m != shader::SourceModifier::kAbs && m != shader::SourceModifier::kAbsNegate &&
          m != shader::SourceModifier::kNot) {
        refusal_ = "source modifier of model 1" + at;
        return;
      }
    }
    // Builds the map that RunQuad uses to load v#: dcl_color1 v3 sets input_is_color_[3] and index
    // 1. A register without a declaration keeps index 0 and reads texture coordinate 0.
    if (in.opcode == Opcode::kDcl && in.dst.type == RegisterType::kInput &&
        program.version.IsModel3() && in.dst.number < 16) {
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
  }
  machine_.emplace(program, InterpMachineConstants(constants));
}

PixelInterpreter::QuadOutputs PixelInterpreter::RunQuad(const Quad& quad,
                                                        uint64_t step_limit) const {
  QuadOutputs outputs{};
  // A refused program gives default outputs: no colour written, no depth and no kill.
  if (!machine_) return outputs;
  std::array<MachineLane, 4> lanes{};
  const bool model3 = program_.version.IsModel3();
  for (int p = 0; p < 4; ++p) {
    const PixelInputs& in = quad[p];
    MachineLane& lane = lanes[p];
    if (model3) {
      for (size_t v = 0; v < lane.input.size(); ++v) {
        lane.input[v] =
            input_is_color_[v] ? in.color[input_index_[v]] : in.texcoord[input_index_[v]];
      }
    } else {
      lane.input[0] = in.color[0];
      lane.input[1] = in.color[1];
    }
    lane.texcoord = in.texcoord;
    lane.position = in.position;
    lane.face = in.face;
  }
  const QuadStage stage(samplers_);
  // The four lanes go into one call, since a derivative needs the values of its neighbours at the
  // same instruction.
  machine_->Run(lanes, &stage, step_limit);
  for (int p = 0; p < 4; ++p) {
    const MachineLane& lane = lanes[p];
    PixelOutputs& out = outputs[p];
    out.color = lane.color;
    // Bit c of the mask stands for oC#: a mask of 5 marks oC0 and oC2. Colours are copied whatever
    // the mask says, so callers must look at color_written.
    for (int c = 0; c < 4; ++c) out.color_written[c] = (lane.colors_written & (1u << c)) != 0;
    out.depth = lane.depth;
    out.killed = lane.killed;
  }
  return outputs;
}

bool FloatsMatch(float got, float want, float relative, float magnitude) {
  // NaN is tested first because it fails the ordered comparisons below.
  if (std::isnan(want)) return std::isnan(got);
  if (want >= FLT_MAX) return got >= FLT_MAX;
  if (want <= -FLT_MAX) return got <= -FLT_MAX;
  if (!std::isfinite(got)) return false;
  // With want 100 and relative 2e-6 the allowed difference is 2e-4; with want 0 and magnitude 1 it
  // is 2e-6, where a purely relative limit would be 0.
  const float scale = std::fabs(want) > magnitude ? std::fabs(want) : magnitude;
  return std::fabs(got - want) <= relative * scale;
}

}  // namespace gfx9::reference
