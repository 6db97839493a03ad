// The two plain records through which the map's drawing layers read the renderer: what
// changes from frame to frame (camera, lights, water, block classes and states, modes,
// environment, zoom, the current stage shader) and what the stage sets up once (the stage
// shader set's eleven shaders and layer textures, the geometry scratch, the stream pools).
// The renderer fills both; tests fill them directly, so a layer needs no renderer to run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/math/matrix_builders.h"
#include "engine/model/model_tables.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene_light_set.h"
#include "game/map/geometry/stream_pool.h"

namespace obgl {
class CDX9GraphicsDevice;
class CDX9TexContext;
class CShader;
}  // namespace obgl
struct SkyBodyParams;

// The stage shader set's slots, in load order (archive files 1211, 1215, 1212, 1216, 1214,
// 1223, 1221, 1222, 1224, 1213, 1210). Slot classes: 0..3, 5 and 7 static illumination, 4
// calm water, 6 stream water, 8 and 9 constant colour, 10 grass.
inline constexpr std::size_t kStageShaderCount = 11;
inline constexpr std::array<std::uint32_t, kStageShaderCount> kStageShaderFiles = {
    1211, 1215, 1212, 1216, 1214, 1223, 1221, 1222, 1224, 1213, 1210};
namespace stage_shader_slot {
inline constexpr std::size_t kSeaFloor = 1;  // the sea floor's pre-pass
inline constexpr std::size_t kWater = 4;     // the water surface and the sea planes
inline constexpr std::size_t kRoad = 5;
inline constexpr std::size_t kLineB = 6;  // the line layer's second pass
inline constexpr std::size_t kLineA = 7;  // the line layer's first pass
// The sky dome, the province borders and the far-view plane.
inline constexpr std::size_t kConstantColour = 8;
}  // namespace stage_shader_slot

// The geometry scratch every layer builds its meshes in: 4 MiB, shared, used only inside
// one call.
inline constexpr std::size_t kStageScratchBytes = std::size_t{4} << 20;

// What the stage sets up once and keeps until the map is torn down.
struct StageLayerResources {
  obgl::CDX9GraphicsDevice* device = nullptr;
  // By stage_shader_slot; a shader whose file is missing or does not build stays null.
  std::array<obgl::CShader*, kStageShaderCount> shaders{};
  obgl::CDX9TexContext* roadTexture = nullptr;  // archive file 1302
  obgl::CDX9TexContext* lineTexture = nullptr;
  obgl::CDX9TexContext* seaFloorTexture = nullptr;
  obgl::CDX9TexContext* waterTextures = nullptr;  // entries 0 and 1 the waves, 2 the reflection
  obgl::CDX9TexContext* skyTextures = nullptr;    // archive file 1311, one texture a sky state
  obgl::CDX9TexContext* borderTexture = nullptr;
  obgl::CDX9TexContext* farViewTexture = nullptr;
  // The material set's composed ground set (0 the tile atlas, 1 the blend masks, 2 the noise),
  // read by the full-detail terrain cells.
  obgl::CDX9TexContext* groundTextures = nullptr;
  // The material set's ground blend set, read by the town ground patches.
  obgl::CDX9TexContext* groundBlendTextures = nullptr;
  // kStageScratchBytes bytes; a layer never writes past its own area of it.
  std::span<std::byte> scratch;
  CTerrainBufferPool* vertexPool = nullptr;
  CIndexStreamPool* indexPool = nullptr;

  obgl::CShader* Shader(std::size_t slot) const {
    return slot < shaders.size() ? shaders[slot] : nullptr;
  }
};

// The stage's values for the frame being drawn. Block arrays hold one byte per block of the
// main terrain, index column + row x (blocks per row).
struct StageFrameState {
  // The stage camera: eye and target (x, y, z, w), aspect, matrices.
  obgl::S_CAMERA camera{};
  // The stage root's light set (the line layer's first pass) and light parameter vector
  // (its second pass, the sea planes).
  const obgl::S_SCENE_LIGHT_SET* lights = nullptr;
  Vector4 lightParams{1.0f, 1.0f, 1.0f, 1.0f};
  // The direction of the stage's main light (x, y, z).
  Vector4 mainLightDirection{0.0f, -1.0f, 0.0f, 0.0f};
  // The stage root's water vector: the water surface's colour scale.
  Vector4 waterVector{1.0f, 1.0f, 1.0f, 1.0f};
  // Thousandths of a world unit per height step: 165 on the campaign map, 450 on a battle
  // stage; a water byte's height adds waterHeightOffset first.
  std::int32_t heightScale = 165;
  float waterHeightOffset = 0.075f;

  // Visibility classes (a block is in view below 3) and block states (7: ambient effects
  // skip the block; 6 and above: no scenery).
  std::span<const std::uint8_t> blockClasses;
  std::span<const std::uint8_t> blockStates;

  // 0 campaign map, 1 battle stage (no line and road layers, no road updates).
  std::int32_t stageMode = 0;
  // The map display mode: 1 is the province view (borders on).
  std::int32_t mapDisplayMode = 0;
  // Set while the camera is within 1,067.4 of its target: water blocks are built in detail.
  bool detail = true;
  // The global display option the sea floor's lighting word follows.
  bool qualityFlag = false;

  // The environment record's weather index 0..3, the current environment slot (0..63 reach
  // the sky settings) and kind, and the sky body parameters of that slot (null for none).
  std::uint32_t weather = 0;
  std::int32_t environmentSlot = 0;
  std::int32_t environmentKind = 0;
  const SkyBodyParams* skyBody = nullptr;

  // The map camera controller: whether there is one, its zoom level 0..5, its current
  // distance and the farthest zoom distance (4190 wider than 4:3, else 4700).
  bool hasCameraController = false;
  std::int32_t zoomLevel = 0;
  float cameraDistance = 0.0f;
  float farthestZoomDistance = 4190.0f;

  // The stage's current shader: switching to another ends this one's use first.
  obgl::CShader* currentShader = nullptr;
};

// The distance between the stage camera's eye and target over their four components.
float StageCameraDistance(const StageFrameState& frame);
// True when that distance is at most 500: the road layer draws and rebuilds only then.
bool IsStageCameraNear(const StageFrameState& frame);
// Makes the shader the stage's current shader and begins it; nothing when it already is.
// False when the shader is null or does not begin (the slot is then empty).
bool SetStageShader(StageFrameState& frame, obgl::CShader* shader);
// Stores the matrix as world matrix 0 of the shader's state manager (the three columns as
// rows at the start of its mL2W storage), binds those rows and marks them for upload.
void SetStageWorldMatrix(obgl::CShader& shader, const Matrix44& world);
// A material descriptor from the sixteen 16-bit fields the layers give: entry count, entries
// in use, sphere-map stage, the fourth field (the layers never set it: written as 0), then
// two texture entries of six fields.
obgl::ModelMaterial LayerMaterial(const std::array<std::uint16_t, 16>& fields);
