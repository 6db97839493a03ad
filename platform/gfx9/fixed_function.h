// Generator of the GLSL programs that stand in for the fixed-function pipeline: one program
// per combination of the states that change its code (the operations, arguments, result
// register, texture coordinate set and texture kind of every texture stage up to the first
// disabled one, the alpha test function, pre-transformed or transformed vertices).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gfx9/device_state.h"

namespace gfx9 {

// The kind of texture bound to a stage, as the program samples it.
enum class StageTexture : uint8_t { kNone, k2D, kCube, kVolume };
using StageTextures = std::array<StageTexture, kTextureStageCount>;

struct FixedFunctionStage {
  uint8_t color_op = 0, color_arg0 = 0, color_arg1 = 0, color_arg2 = 0;
  uint8_t alpha_op = 0, alpha_arg0 = 0, alpha_arg1 = 0, alpha_arg2 = 0;
  uint8_t result_arg = 0;  // D3DTA_CURRENT or D3DTA_TEMP
  uint8_t texcoord = 0;    // the vertex's texture coordinate set (0-7)
  StageTexture texture = StageTexture::kNone;
  bool operator==(const FixedFunctionStage&) const = default;
};

struct FixedFunctionKey {
  // The stages that run; those from the first disabled colour operation on stay zero, so
  // their states never make a new program.
  std::array<FixedFunctionStage, kTextureStageCount> stages{};
  uint8_t stage_count = 0;
  uint8_t alpha_func = 0;  // D3DCMP value; ALWAYS while alpha testing is off
  bool pretransformed = false;

  bool operator==(const FixedFunctionKey&) const = default;
  size_t Hash() const;
};

struct FixedFunctionKeyHash {
  size_t operator()(const FixedFunctionKey& key) const { return key.Hash(); }
};

FixedFunctionKey FixedFunctionKeyOf(const DeviceState& state, const StageTextures& textures,
                                    bool pretransformed);

// The vertex side's outputs as bits (for the centroid interpolation a pixel program asks of
// them): vColor, vSpecular, then vTexCoord0-7.
enum FixedFunctionVarying : uint16_t {
  kVaryingColor = 1,
  kVaryingSpecular = 2,
  kVaryingTexCoord0 = 4,  // vTexCoord# is kVaryingTexCoord0 << #
};
inline constexpr size_t kFixedFunctionVaryings = 10;

// Sources of the program's two stages. Vertex inputs: 0 position, 1 diffuse, 2 specular,
// 3-10 texture coordinates 0-7. Outputs of the vertex stage:
// vColor, vSpecular, vTexCoord0-7. Uniforms: uViewport (x, y, width, height), uWvp (world x
// view x projection, row-vector order), uDepthRange, uTFactor, uAlphaRef, uConstant[8]
// (each stage's D3DTSS_CONSTANT), uTexture0-7 (stage i samples texture unit i).
std::string FixedFunctionVertexSource(const FixedFunctionKey& key);
// The vertex stage alone, as pixel programs run over it: the outputs whose bits are in
// `centroid_varyings` are interpolated at the centroid.
std::string FixedFunctionVertexSource(bool pretransformed, uint16_t centroid_varyings);
std::string FixedFunctionFragmentSource(const FixedFunctionKey& key);

}  // namespace gfx9
