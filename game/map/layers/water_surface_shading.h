// The shader settings the map layers make before they draw: the colour scale of a shader (the
// water surface's colour follows the stage's water vector this way, and the line layer's
// second pass too), the stage's light set and the layers' lighting-state words.
#pragma once

#include <cstdint>

#include "engine/math/matrix_builders.h"

namespace obgl {
class CShader;
struct S_SCENE_LIGHT_SET;
}  // namespace obgl

// The base colour (1, 1, 1, 1) times c becomes the render-state manager's colour factor and
// the material colours cDiff and cAmb that do not come from the colour source; an unchanged
// value marks nothing. Nothing for a null shader or one without a manager.
void SetShaderColorScale(obgl::CShader* shader, const float c[4]);

// A layer's lighting-state word: the shader's colour-source word with its diffuse, ambient,
// specular and emissive colours (null: the colours stay).
void SetLayerLightState(obgl::CShader& shader, std::uint32_t word, const Vector4* colours);

// The stage's light set for the shader's lighting; a null set leaves the current one.
void SetLayerLightSet(obgl::CShader& shader, const obgl::S_SCENE_LIGHT_SET* lights);
