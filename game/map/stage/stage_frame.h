// What the stage frame reads beside the stage root's own members: the view of the camera
// controller in use, the live reflection of the renderer's material set with the water
// materials it feeds, the owner tint table of the tint pass contexts, the effect shader's
// colour scale, and an optional trace of the passes a frame ran. Also the reflection
// maths of the water pre-pass.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/camera.h"

namespace obgl {
class CCalmWaterShader2;
class CDX9GraphicsDevice;
class CDX9Surface;
class CDX9Texture;
class CShader;
class CStreamWaterShader;
}  // namespace obgl

// The renderer's live reflection: the target texture and its depth surface, and the calm-
// and stream-water materials of the stage shader set (each may be absent).
struct StageReflectionSet {
  obgl::CDX9Texture* colour = nullptr;
  obgl::CDX9Surface* depth = nullptr;
  obgl::CCalmWaterShader2* calmWater = nullptr;
  obgl::CStreamWaterShader* streamWater = nullptr;
};

inline constexpr int32_t kStageOwnerTints = 8;

struct StageFrameInputs {
  StageReflectionSet reflection;
  // Colours of owner tints 0..7 for pass contexts 2..9.
  std::array<Vector4, kStageOwnerTints> ownerTints = [] {
    std::array<Vector4, kStageOwnerTints> tints;
    tints.fill(Vector4{1.0f, 1.0f, 1.0f, 1.0f});
    return tints;
  }();
  // The effect shader's current colour scale (SetEffectColorScale).
  Vector4 effectColourScale{1.0f, 1.0f, 1.0f, 1.0f};
  // When set, every frame appends what it ran: "Pass:<context>:<fog|nofog>", "End",
  // "Coordinator:<n>", "Reflection", "Shadow", and the renderer's passes
  // "Renderer:<Reflection|Terrain|Instances|Models|MapLayers>" and
  // "Renderer:ShadowCasters:<count>".
  std::vector<std::string>* passTrace = nullptr;
};

// The water plane of the reflection: the height scale (165 thousandths) times the water
// level 23 above the base 0.075.
inline constexpr float kStageWaterHeight = 165 * 0.001f * (0.075f + 23.0f);
// The reflection target's clear colour (100, 160, 230) opaque, red in the low byte.
inline constexpr uint32_t kStageReflectionClear = 0xFFE6A064u;

// The plane (0, 1, 0, -height) in the reflected camera's clip space: through the
// transpose of the inverse of its view-projection.
Vector4 StageReflectionClipPlane(const obgl::S_CAMERA& reflected, float height);
// The projective reflection matrix: its rows 0..2 give, for a world point, the texture's
// x = 0.5 x + (0.5 + u) w, y = -0.5 y + (0.5 + v) w and w of the reflected camera's clip
// position (u, v the half-texel offsets).
Matrix44 StageReflectionProjection(const obgl::S_CAMERA& reflected, float halfTexelU,
                                   float halfTexelV);

// Names the stage's drawing that follows for the device's frame counters (a benchmark's
// table of where a frame's pixels go); nothing unless they run.
void MarkStageSection(obgl::CDX9GraphicsDevice* device, const char* section);

// Stores a new colour scale; when it changed, the effect shader's two colour constants
// become their base colours times the scale (nothing more without an effect shader).
void SetEffectColorScale(const Vector4& scale, obgl::CShader* effectShader,
                         StageFrameInputs& inputs);
