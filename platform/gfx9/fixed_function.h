// Generator of the GLSL programs that stand in for the fixed-function pipeline: one program
// per combination of the states that change its code (the operations, arguments, result
// register, texture coordinate set and texture kind of every texture stage up to the first
// disabled one, the alpha test function, pre-transformed or transformed vertices, the fog).
// Fog and the linkage by semantic are shared with the translated programs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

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

// Fixed-function fog as the pixel side applies it: none, the vertex side's fog value, or the
// table modes on the pixel's depth after the viewport (0..1).
enum class FogMode : uint8_t { kNone, kVertex, kLinear, kExp, kExp2 };

struct FixedFunctionKey {
  // The stages that run; those from the first disabled colour operation on stay zero, so
  // their states never make a new program.
  std::array<FixedFunctionStage, kTextureStageCount> stages{};
  uint8_t stage_count = 0;
  uint8_t alpha_func = 0;  // D3DCMP value; ALWAYS while alpha testing is off
  bool pretransformed = false;
  FogMode fog = FogMode::kNone;
  // Vertex fog of the fixed-function vertex side on transformed vertices: the D3DFOGMODE of
  // FOGVERTEXMODE (NONE takes the specular alpha, as pre-transformed vertices always do).
  uint8_t vertex_fog = 0;

  bool operator==(const FixedFunctionKey&) const = default;
  size_t Hash() const;
};

struct FixedFunctionKeyHash {
  size_t operator()(const FixedFunctionKey& key) const { return key.Hash(); }
};

// The fog fields come from FOGENABLE, FOGTABLEMODE and FOGVERTEXMODE.
FixedFunctionKey FixedFunctionKeyOf(const DeviceState& state, const StageTextures& textures,
                                    bool pretransformed);

// A value the vertex side hands the pixel side, named by its semantic (usage and index);
// a pixel side's input nobody wrote reads 0.
struct LinkedVarying {
  BYTE usage = D3DDECLUSAGE_TEXCOORD;
  BYTE usage_index = 0;
  bool centroid = false;
  bool operator==(const LinkedVarying&) const = default;
};
// The GLSL name of a semantic's varying: COLOR0 vColor, COLOR1 vSpecular, TEXCOORD0-7
// vTexCoord0-7, any other vU<usage>_<index>.
std::string VaryingName(BYTE usage, uint32_t usage_index);
// The move of a vertex program's clip x and y, per unit of w, that puts Direct3D's pixel
// centres (on integers) where OpenGL samples (on halves), in terms of uViewport. It moves y
// down by 1/128 pixel less than a half, so that an edge lying on a pixel centre falls as
// Direct3D's top-left rule has it (a full-target quad keeps its top row): with the
// upper-left origin OpenGL leaves a top edge on a centre out and a bottom one in.
inline constexpr const char* kHalfPixelOffset =
    "vec2(1.0 / uViewport.z, -(1.0 - 1.0 / 64.0) / uViewport.w)";
// The vertex side's fog value, a float, when the pixel side fogs with FogMode::kVertex.
inline constexpr const char* kFogVarying = "vFog";

// What the fixed-function vertex side writes (and its pixel side reads): diffuse, specular
// and texture coordinates 0-7.
std::span<const LinkedVarying> FixedFunctionVaryings();

// The fixed-function vertex stage. Inputs: 0 position, 1 diffuse, 2 specular, 3-10 texture
// coordinates 0-7. It writes every varying the pixel side reads (those it has no value for
// as 0) and, for vertex fog, vFog. Uniforms: uViewport (x, y, width, height), uWvp (world x
// view x projection, row-vector order), uWorld, uView, uDepthRange, uClipPlane[6] (world
// space), uFog (start, end, density).
struct FixedFunctionVertexOptions {
  bool pretransformed = false;
  FogMode fog = FogMode::kNone;
  uint8_t vertex_fog = 0;
  std::span<const LinkedVarying> varyings = FixedFunctionVaryings();
};
std::string FixedFunctionVertexSource(const FixedFunctionVertexOptions& options);
std::string FixedFunctionVertexSource(const FixedFunctionKey& key);
// The fixed-function pixel stages. Uniforms: uTFactor, uAlphaRef, uConstant[8] (each stage's
// D3DTSS_CONSTANT), uTexture0-7 (stage i samples texture unit i), and the fog's.
std::string FixedFunctionFragmentSource(const FixedFunctionKey& key);

// Fog on the pixel side, shared by the fixed-function stages and pixel programs: the
// declarations it needs (uniforms uFogColor, uFog; input vFog) and the statements that fog
// the colour variable `color` (rgb only).
std::string FogDeclarations(FogMode fog);
std::string FogStatements(FogMode fog, const std::string& color);

}  // namespace gfx9
