// The core of the reference interpreter (test code): runs a decoded program of either stage
// in plain C++ floats over a group of lanes in lockstep, one vertex or the four pixels of a
// 2x2 quad, with the instructions as the public reference defines them. Flow control runs
// with a mask of active lanes: an if narrows it, else swaps it, a break takes lanes out
// until their loop ends, and a call runs its subroutine for the lanes that call. It shares
// no code with the backends' translators; only the decoded form and its interface.
//
// Rules where the public reference's text and its code fragments differ follow the code
// fragments:
// - rsq, log, logp and pow take |x|; rcp and rsq of 0 give +infinity; log of 0 gives
//   -FLT_MAX (logp of 0 gives (-FLT_MAX, 1, -FLT_MAX, 1));
// - sincos puts the cosine in .x and the sine in .y;
// - expp gives (2^floor(x), x - floor(x), 2^x with the low 8 bits of its mantissa cleared,
//   1); logp gives (exponent, mantissa in 1..2, log2|x| with the low 8 bits cleared, 1);
// - lit clamps the power to +-127.9961;
// - mova rounds halves upwards (floor(x + 0.5));
// - a relative register outside its file reads (0, 0, 0, 0) and is not written;
// - rep and loop clamp their count to 0..255, aL's start to 0..255 and its step to
//   -128..127.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx9/shader/shader_interface.h"
#include "platform/gfx9/shader/shader_program.h"
#include "tests/platform/gfx9/shader/reference_sampler.h"

namespace gfx9::reference {

using Int4 = std::array<int32_t, 4>;

// The constant files of one stage as the device holds them. A program's def, defi and defb
// override their registers.
struct ShaderConstants {
  std::array<Float4, 256> f{};
  std::array<Int4, 16> i{};
  std::array<bool, 16> b{};
};

// The registers of one lane: its inputs before the run, its outputs after.
struct MachineLane {
  std::array<Float4, 16> input{};    // v#
  std::array<Float4, 8> texcoord{};  // t# of pixel model 2
  Float4 position{};                 // vPos
  float face = 1.0f;                 // vFace: positive for a front face, negative for a back one

  std::array<Float4, 32> temp{};
  Int4 address{};                   // a0
  std::array<bool, 4> predicate{};  // p0

  std::array<Float4, 12> output{};    // o# of vs_3_0, oT# of vertex model 2
  std::array<Float4, 3> raster{};     // oPos, oFog, oPts
  std::array<Float4, 2> attribute{};  // oD0, oD1
  std::array<Float4, 4> color{};      // oC0..oC3
  uint8_t colors_written = 0;         // bit # for oC#
  std::optional<float> depth;         // oDepth
  bool killed = false;                // texkill
};

// The stage's share of a run: texture loads and derivatives, which need every lane of the
// group at once.
class MachineStage {
 public:
  virtual ~MachineStage() = default;
  // `sources[lane][s]` is source s of the instruction in each lane (swizzled, modifiers
  // applied; the sampler operand is passed as read, zero); `results[lane]` receives the
  // value before the destination's mask.
  virtual void GroupInstruction(const shader::Instruction& ins,
                                const std::vector<std::array<Float4, 4>>& sources,
                                std::vector<Float4>& results) const = 0;
};

class ShaderMachine {
 public:
  ShaderMachine(const shader::ShaderProgram& program, const ShaderConstants& constants);

  // Runs the program over `lanes` (at most 32), all active at the start. False when the run
  // takes more than `step_limit` instructions (the lanes then hold what they had).
  bool Run(std::span<MachineLane> lanes, const MachineStage* stage,
           uint64_t step_limit = kDefaultStepLimit) const;

  const shader::ShaderInterface& Interface() const { return interface_; }
  const ShaderConstants& Constants() const { return constants_; }

  static constexpr uint64_t kDefaultStepLimit = 50'000'000;

 private:
  const shader::ShaderProgram& program_;
  shader::ShaderInterface interface_;
  ShaderConstants constants_;  // with the program's definitions written over
  uint32_t float_file_ = 0;    // registers of the float constant file
  uint32_t input_file_ = 0;    // registers of the input file
};

// True when the value of a comparison control holds for a and b.
bool MachineCompare(shader::Comparison comparison, float a, float b);

}  // namespace gfx9::reference
