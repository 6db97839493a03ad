// The cameras of the water's reflection and refraction passes (the view mirrored about the
// water plane, or stretched to where the scene under the surface appears), and the exact
// Fresnel reflectance of water.
#pragma once

#include "engine/scene/camera.h"

namespace obgl {

// The refractive index of water the water shaders assume.
inline constexpr float kWaterRefractiveIndex = 1.33299005f;

float Dot4(const Vector4& a, const Vector4& b);

// Eye and target mirrored about the plane (a, b, c, d) (points taken with w = 1), the up
// vector, near, far and aspect kept, the roll negated and the field of view times
// `fovScale`; `out` is set up from these.
void MakeReflectionCamera(CCamera& out, const S_CAMERA& source, const Vector4& plane,
                          float fovScale);
// The same about the horizontal plane y = height.
void MakeReflectionCameraY(CCamera& out, const S_CAMERA& source, float height, float fovScale);
// Eye and target moved to their apparent place under the plane: p + (plane . p) 0.33299005
// (a, b, c); roll kept, field of view scaled.
void MakeRefractionCamera(CCamera& out, const S_CAMERA& source, const Vector4& plane,
                          float fovScale);
// The same below y = height: y becomes (y - height) 1.33299 + height.
void MakeRefractionCameraY(CCamera& out, const S_CAMERA& source, float height, float fovScale);

// Reflectance of unpolarised light entering water at the cosine `c` of its incidence angle.
float WaterFresnel(float c);

}  // namespace obgl
