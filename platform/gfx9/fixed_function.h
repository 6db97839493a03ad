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
  // Table fog on the eye-space depth that the fixed-function vertex side hands on
  // (kFogDepthVarying) instead of the window depth: transformed vertices without a vertex
  // program, where the eye space is known.
  bool eye_fog = false;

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
// The value of gl_Position for a vertex at `clip`, a vec4 in Direct3D's clip space (GLSL
// text, read three times). It moves x and y by half a pixel (in terms of uViewport), which
// puts Direct3D's pixel centres (on integers) where OpenGL samples (on halves), and it
// negates y: the backend draws with OpenGL's lower-left origin, where window y grows with
// the row index and row 0 is Direct3D's top row. That origin, not the upper-left one that
// would need no negation, is what gives Direct3D's top-left rule for centres on edges: Mesa
// keeps a centre on an edge at the lower row index and drops one at the higher under the
// lower-left origin, and turns that over under the upper-left one; left and right are the
// same under both. One rule for every vertex side, with no sub-pixel nudge: a nudge that
// keeps horizontal edges right moves sloped edges through centres to the wrong side.
std::string GlPositionOf(const std::string& clip);
// What a vertex side that clips by planes declares: the planes (uClipPlane[6]) and the six
// distances it writes, which the GL_CLIP_DISTANCEi enables select from. Only such a side
// declares them: with every GL_CLIP_DISTANCEi disabled, Mesa clips by each distance the
// program writes all the same, so a side for draws with no plane writes none.
inline constexpr const char* kClipDistanceDeclarations =
    "uniform vec4 uClipPlane[6];\nout float gl_ClipDistance[6];\n";
// The vertex side's fog value, a float, when the pixel side fogs with FogMode::kVertex.
inline constexpr const char* kFogVarying = "vFog";
// The eye-space depth (view-space z) of table fog on transformed fixed-function vertices.
inline constexpr const char* kFogDepthVarying = "vFogDepth";

// What the fixed-function vertex side writes (and its pixel side reads): diffuse, specular
// and texture coordinates 0-7.
std::span<const LinkedVarying> FixedFunctionVaryings();

// The fixed-function vertex stage. Inputs: 0 position, 1 diffuse, 2 specular, 3-10 texture
// coordinates 0-7. It writes every varying the pixel side reads (those it has no value for
// as 0) and, for vertex fog, vFog. Uniforms: uViewport (x, y, width, height), uWvp (world x
// view x projection, row-vector order), uWorld, uView, uDepthRange, uFog (start, end,
// density) and, for clip_planes, uClipPlane[6] (world space; pre-transformed vertices are
// past clipping).
struct FixedFunctionVertexOptions {
  bool pretransformed = false;
  FogMode fog = FogMode::kNone;
  uint8_t vertex_fog = 0;
  std::span<const LinkedVarying> varyings = FixedFunctionVaryings();
  bool clip_planes = false;
  // Writes kFogDepthVarying for a pixel side that fogs on the eye-space depth.
  bool eye_fog = false;
};
std::string FixedFunctionVertexSource(const FixedFunctionVertexOptions& options);
std::string FixedFunctionVertexSource(const FixedFunctionKey& key);
// The fixed-function pixel stages. Uniforms: uTFactor, uAlphaRef, uConstant[8] (each stage's
// D3DTSS_CONSTANT), uTexture0-7 (stage i samples texture unit i), and the fog's.
std::string FixedFunctionFragmentSource(const FixedFunctionKey& key);

// Fog on the pixel side, shared by the fixed-function stages and pixel programs: the
// declarations it needs (uniforms uFogColor, uFog; input vFog, and vFogDepth for eye-space
// table fog) and the statements that fog the colour variable `color` (rgb only). Table modes
// take the window depth, or with `eye_fog` the eye-space depth.
std::string FogDeclarations(FogMode fog, bool eye_fog = false);
std::string FogStatements(FogMode fog, const std::string& color, bool eye_fog = false);

}  // namespace gfx9
