// Generator of the GLSL programs that stand in for the fixed-function pipeline: one program
// per combination of the states that change its code (texture stage 0 operations and
// arguments, alpha test function, texture present, pre-transformed or transformed vertices).
#pragma once

#include <cstdint>
#include <string>

#include "platform/gfx9/device_state.h"

namespace gfx9 {

struct FixedFunctionKey {
  uint8_t color_op, color_arg1, color_arg2;
  uint8_t alpha_op, alpha_arg1, alpha_arg2;
  uint8_t alpha_func;  // D3DCMP value; ALWAYS while alpha testing is off
  bool textured;
  bool pretransformed;

  uint64_t Packed() const;
};

FixedFunctionKey FixedFunctionKeyOf(const DeviceState& state, bool textured, bool pretransformed);

// Sources of the program's two stages. Uniforms: uViewport (x, y, width, height), uWvp
// (world x view x projection, row-vector order), uDepthRange, uTFactor, uAlphaRef, uTexture.
std::string FixedFunctionVertexSource(const FixedFunctionKey& key);
std::string FixedFunctionFragmentSource(const FixedFunctionKey& key);

}  // namespace gfx9
