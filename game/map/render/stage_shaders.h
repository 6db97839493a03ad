// The eleven stage shaders of the material set: which class each slot is built as and what
// is set on it after creation, the technique table the graphics options index, and the
// calm- and stream-water constants. The operations themselves are CStageMaterialSet's
// (LoadStageShaders and the selections after it, in stage_shaders.cpp).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/math/matrix_builders.h"
#include "game/map/layers/stage_layer_records.h"

namespace obgl {
class CShader;
}

enum class StageShaderKind : uint8_t {
  kStaticIllumination,
  kCalmWater,  // the second calm-water class
  kStreamWater,
  kConstantColour,
  kGrass,
};

// What a slot gets after creation: the detail constants ("detailUVScale" 1, "cstAm" and
// "cstEm" black), the water's two textures (waterTextures entries 0 and 1, material state
// word 1 = 0), technique 0.
namespace stage_shader_setup {
inline constexpr uint8_t kDetailConstants = 1, kWaterTextures = 2, kFirstTechnique = 4;
}

struct StageShaderSlotInfo {
  uint32_t fileId;
  StageShaderKind kind;
  uint8_t setup;
};

inline constexpr std::array<StageShaderSlotInfo, kStageShaderCount> kStageShaderSlotTable = [] {
  using K = StageShaderKind;
  namespace s = stage_shader_setup;
  constexpr K kinds[kStageShaderCount] = {K::kStaticIllumination,
                                          K::kStaticIllumination,
                                          K::kStaticIllumination,
                                          K::kStaticIllumination,
                                          K::kCalmWater,
                                          K::kStaticIllumination,
                                          K::kStreamWater,
                                          K::kStaticIllumination,
                                          K::kConstantColour,
                                          K::kConstantColour,
                                          K::kGrass};
  constexpr uint8_t setups[kStageShaderCount] = {0,
                                                 0,
                                                 s::kDetailConstants,
                                                 s::kDetailConstants,
                                                 s::kWaterTextures,
                                                 0,
                                                 s::kWaterTextures | s::kFirstTechnique,
                                                 0,
                                                 0,
                                                 s::kFirstTechnique,
                                                 0};
  std::array<StageShaderSlotInfo, kStageShaderCount> slots{};
  for (std::size_t i = 0; i < kStageShaderCount; ++i)
    slots[i] = {kStageShaderFiles[i], kinds[i], setups[i]};
  return slots;
}();

namespace stage_shader_slot {
// kWater (4) is the calm water.
inline constexpr std::size_t kStreamWater = 6, kGrass = 10;
}  // namespace stage_shader_slot
// The slots SelectShaderTechniques visits: the light-coloured ones, then the layers'.
inline constexpr std::array<std::size_t, 4> kStageLitShaderSlots = {0, 1, 2, 3};
inline constexpr std::array<std::size_t, 2> kStageLayerShaderSlots = {5, 7};

// The technique at (shadow on) + 3 x row: row 1 for the second fog type in
// SelectShaderTechniques, the caller's row in SelectLayerShaderTechnique.
inline constexpr std::array<int32_t, 6> kStageTechniqueTable = {1, 0, 0, 1, 0, 0};
constexpr int32_t StageTechnique(int32_t row, bool shadow) {
  return kStageTechniqueTable[static_cast<std::size_t>(3 * (row != 0 ? 1 : 0) + (shadow ? 1 : 0))];
}

// The static-illumination registers the stage root's four light colours go to.
inline constexpr std::array<uint32_t, 4> kStageLightColourRegisters = {0, 2, 3, 4};

// The reflection choice: the configuration's setting 0..2 mapped to live or still, then the
// render-state set and the state word each form selects.
inline constexpr std::array<bool, 3> kStageLiveReflection = {false, true, true};
struct StageReflectionForm {
  int32_t renderStateSet;
  uint32_t state;
};
inline constexpr StageReflectionForm kStillReflection{0, 1}, kLiveReflection{1, 3};
inline constexpr uint32_t kLiveReflectionBlendMode = 1;
inline constexpr float kLiveReflectionBlendFactor = 0.6f;
// Environment kinds 10..14 show the second still picture.
inline constexpr uint32_t kStillReflectionFile = 1305, kStillReflectionFileB = 1306;

// The water depths and the stream shader's fixed register 16.
inline constexpr float kCalmWaterDepth = 20.0f, kStreamWaterDepth = 10.0f;
inline constexpr uint32_t kStreamFixedRegister = 16;
inline constexpr Vector4 kStreamFixedValue{0.4f, 0.4f, -0.07f, -0.13f};
// The depth fade of depth d (register 0 of the shared water block): {-1/d, 1, -d, d}.
constexpr Vector4 StageWaterDepthFade(float d) { return {-1.0f / d, 1.0f, -d, d}; }

// The renderer's named-constant call: `count` floats to the constant `name` of the shader
// when its blocks know the name, else to register `index` of its own block (a negative
// index: nothing). False when nothing was written.
bool SetStageShaderConstant(obgl::CShader& shader, const char* name, int32_t index, uint32_t count,
                            const float* values);
