// Particle visibility and submission: every frame each particle element tests its live
// particles against the effect camera's view volume in clip space and registers each
// visible particle's draw command (at byte 32 of the particle record) with a depth key.
// Group elements forward to their children; parameter elements submit nothing.
#pragma once

#include <cstdint>

#include "engine/effect/effect_camera.h"
#include "engine/effect/particle_element.h"

namespace obgl {

class IEffectEngine;

// Column 4 of the element operation table for the drawing types. `view` is the
// CEffectCameraOBGL the element is seen through; nothing is submitted without one.
void SubmitElementParticles(S_PARTICLE_ELEMENT* element, IEffectEngine* target, const void* view);
// Installs SubmitElementParticles as the elements' submitter (SetElementSubmitter).
void InstallEffectSubmission();

// Largest keys of the box test and of the trail spheres.
inline constexpr float kEffectBoxKeyLimit = 0.9999881f;
inline constexpr float kEffectTrailKeyLimit = 0.9988079f;

}  // namespace obgl
