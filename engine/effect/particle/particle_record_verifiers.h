// The load checks of the emission-shape, animator, trigger, field, motion, force and
// rigid-body record families in the effect data loader's form (effect_data_image.h): each
// checks the record at an offset of the image; dataBytes is the particle record size (for a
// property animator the size of the record it animates).
#pragma once

#include <cstdint>

#include "engine/effect/particle/effect_block.h"

namespace obgl {

bool VerifyEmissionShapeRecord(const S_EFFECT_BLOCK& image, std::uint32_t offset,
                               std::uint32_t dataBytes);
bool VerifyPropertyAnimatorRecord(const S_EFFECT_BLOCK& image, std::uint32_t offset,
                                  std::uint32_t dataBytes);
bool VerifyRegionTriggerRecord(const S_EFFECT_BLOCK& image, std::uint32_t offset,
                               std::uint32_t dataBytes);
bool VerifyForceFieldRecord(const S_EFFECT_BLOCK& image, std::uint32_t offset,
                            std::uint32_t dataBytes);
bool VerifyParticleMoverRecord(const S_EFFECT_BLOCK& image, std::uint32_t offset,
                               std::uint32_t dataBytes);
bool VerifyParticleVectorSourceRecord(const S_EFFECT_BLOCK& image, std::uint32_t offset,
                                      std::uint32_t dataBytes);
bool VerifyParticleForceRecord(const S_EFFECT_BLOCK& image, std::uint32_t offset,
                               std::uint32_t dataBytes);
bool VerifyRigidMotionRecord(const S_EFFECT_BLOCK& image, std::uint32_t offset,
                             std::uint32_t dataBytes);
bool VerifyRigidTorqueRecord(const S_EFFECT_BLOCK& image, std::uint32_t offset,
                             std::uint32_t dataBytes);

}  // namespace obgl
