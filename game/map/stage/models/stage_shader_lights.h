// The light states and light colours the stage gives its shaders: the two light sets of the
// stage root in the high-detail or the standard lighting word, the flat light of vertex-lit
// geometry, and the root's light colours as parameters 0, 2, 3 and 4 of a shader's block.
#pragma once

#include <array>
#include <cstdint>

#include "engine/math/matrix_builders.h"
#include "game/map/stage/stage_env_table.h"

namespace obgl {
class CShader;
}

// Lighting-state words (colour-source words of the shader): with the high-detail path the
// light sets give the diffuse, ambient and specular colours, else diffuse and ambient; the
// flat light takes its colours from the vertices.
inline constexpr uint32_t kStageLightWordHighDetail = 273;
inline constexpr uint32_t kStageLightWordStandard = 17;
inline constexpr uint32_t kStageFlatLightWordHighDetail = 2;
inline constexpr uint32_t kStageFlatLightWordStandard = 32;
// The stage's flat light set: white diffuse and ambient, no specular or emissive colour.
inline constexpr std::array<Vector4, 4> kStageFlatLightSet = {
    {{1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}}};
// The shader parameters the four light colours go to, in the colours' order.
inline constexpr std::array<int32_t, 4> kStageLightColourParams = {0, 2, 3, 4};

// `set`'s rows as diffuse, ambient, specular and emissive colours in the light word of
// `highDetail`.
void ApplyStageLightSet(obgl::CShader& shader, const S_STAGE_LIGHT_MATRIX& set, bool highDetail);
void ApplyStageFlatLight(obgl::CShader& shader, bool highDetail);
void ApplyStageLightColours(obgl::CShader& shader, const S_STAGE_SHADING_COLOURS& colours);

// The same with the stage root's light set A or B, its light colours and the current stage
// graphics settings; nothing while no stage root is set up.
void ApplyStageLightSetA(obgl::CShader& shader);
void ApplyStageLightSetB(obgl::CShader& shader);
void ApplyStageFlatLight(obgl::CShader& shader);
void ApplyStageLightColours(obgl::CShader& shader);
