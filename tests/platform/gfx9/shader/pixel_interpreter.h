// The reference interpreter of pixel programs (test code): runs a decoded ps_2_0, ps_2_x or
// ps_3_0 program in plain C++ floats on the interpreter's core (shader_machine.h), one 2x2
// quad of pixels at a time in lockstep, so that dsx, dsy and the level of detail of texture
// loads are differences within the quad. It samples through the reference sampler and
// shares no code with the backends, so a frame a backend draws can be checked against it
// pixel by pixel. Flow control, predicates, relative addressing (v#[aL], c#[aL]), vFace and
// the integer and boolean constants run as the core defines them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/gfx9/shader/shader_program.h"
#include "tests/platform/gfx9/shader/reference_sampler.h"
#include "tests/platform/gfx9/shader/shader_machine.h"

namespace gfx9::reference {

// What the rasteriser hands one pixel: the interpolated colours and texture coordinates (by
// semantic: v0/v1 and t# of model 2, the dcl'd v# of ps_3_0) and the pixel's position.
struct PixelInputs {
  std::array<Float4, 2> color{};
  std::array<Float4, 8> texcoord{};
  // vPos: the pixel's column and row counted from the top-left pixel (its top-left corner;
  // z and w read 0).
  Float4 position{};
  // vFace: positive on a front face (clockwise on screen), negative on a back face.
  float face = 1.0f;
};

// The constant registers the device holds; a program's def, defi and defb override theirs.
struct PixelConstants {
  std::array<Float4, 224> f{};
  std::array<Int4, 16> i{};
  std::array<bool, 16> b{};
};

// What one sampler stage reads: the texture's copy (null when no texture is set, which reads
// (0, 0, 0, 1)) and the stage's states.
struct SamplerBinding {
  const TextureImage* image = nullptr;
  SamplerStates states;
};

// What a pixel program gives one pixel.
struct PixelOutputs {
  std::array<Float4, 4> color{};        // oC0..oC3
  std::array<bool, 4> color_written{};  // whether the program writes oC#
  std::optional<float> depth;           // oDepth, when written
  bool killed = false;                  // texkill dropped the pixel
};

class PixelInterpreter {
 public:
  // Quad order of RunQuad's pixels: top-left, top-right, bottom-left, bottom-right.
  using Quad = std::array<PixelInputs, 4>;
  using QuadOutputs = std::array<PixelOutputs, 4>;

  PixelInterpreter(const shader::ShaderProgram& program, const PixelConstants& constants,
                   const std::array<SamplerBinding, 16>& samplers);

  // Empty when the program can run here; else why not.
  const std::string& refusal() const { return refusal_; }
  const shader::ShaderProgram& program() const { return program_; }

  // A run cut off at `step_limit` instructions gives what the pixels held then.
  QuadOutputs RunQuad(const Quad& quad,
                      uint64_t step_limit = ShaderMachine::kDefaultStepLimit) const;

 private:
  class QuadStage;

  const shader::ShaderProgram& program_;
  std::optional<ShaderMachine> machine_;
  std::array<SamplerBinding, 16> samplers_;
  // ps_3_0: which semantic each input register v# holds (index into the colour or texture
  // coordinate arrays, colour when `input_is_color_`).
  std::array<uint8_t, 16> input_index_{};
  std::array<bool, 16> input_is_color_{};
  std::string refusal_;
};

// Comparison of a backend's float value with the interpreter's: within `relative` of the
// larger of |want| and `magnitude`, the size of the terms the value was summed from (a sum
// that cancels keeps the rounding of its terms; 1 compares values below 1 absolutely);
// +infinity and values from FLT_MAX up match each other (likewise downwards); NaN matches NaN.
bool FloatsMatch(float got, float want, float relative, float magnitude = 1.0f);

}  // namespace gfx9::reference
