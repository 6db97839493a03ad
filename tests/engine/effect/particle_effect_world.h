// What a particle effect test runs in: a counting effect pool, the thread's element runtime
// with the birth list and a motion driver (gravity, linear drag and a size envelope over the
// particle's age), and helpers that build effects from the particle system fixture.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/effect/effect_random.h"
#include "engine/effect/element_runtime.h"
#include "engine/effect/particle/particle_birth_ops.h"
#include "engine/effect/particle/particle_effect.h"
#include "engine/effect/particle/particle_envelope.h"
#include "engine/effect/particle_element.h"
#include "engine/effect/particle_instance_block.h"
#include "fixtures/effect/effect_pool.h"
#include "fixtures/effect/particle_effect_builder.h"

namespace obgl::particle_effect_test {

using fixtures::ParticleSystemImage;

// velocity += (gravity - drag x velocity) dt; position += velocity dt; the size follows a
// linear ramp from 1 to 3 over the first second of the particle's age.
inline void GravityDragSize(S_PARTICLE_ELEMENT*, uint8_t* particle, float dt, void*) {
  constexpr float kGravity[3] = {0.0f, -9.8f, 0.0f};
  constexpr float kDrag = 0.5f;
  float* position = RecordFloats(particle, ParticleSystemImage::kPositionField);
  float* velocity = RecordFloats(particle, ParticleSystemImage::kVelocityField);
  for (int i = 0; i < 3; ++i) {
    velocity[i] += (kGravity[i] - kDrag * velocity[i]) * dt;
    position[i] += velocity[i] * dt;
  }
  S_PARTICLE_ENVELOPE ramp{};
  ramp.kind = 0;
  ramp.p[0] = 0.0f;  // ramp position 0 + 1 x age, clamped to [0, 1]
  ramp.p[1] = 1.0f;
  ramp.p[2] = 1.0f;  // size 1 + 2 x ramp
  ramp.p[3] = 2.0f;
  float& size = RecordField<float>(particle, ParticleSystemImage::kSizeField);
  float& age = RecordField<float>(particle, ParticleSystemImage::kSizeField + 4);
  age += dt;
  size = EvaluateEnvelope(ramp, size, age, dt);
}

class ParticleEffectWorld {
 public:
  explicit ParticleEffectWorld(size_t poolBytes = 1024 * 1024) : pool_(poolBytes) {
    InstallParticleBirthOperations(runtime_);
    runtime_.typeDrivers = GravityDragSize;
    scope_ = std::make_unique<CElementRuntimeScope>(runtime_);
  }

  IMemoryAllocator* Allocator() { return pool_.Allocator(); }
  int LiveBlocks() { return pool_.LiveBlocks(); }
  EffectElementRuntime& Runtime() { return runtime_; }

  // An effect from the block through the memory creator (kind word first).
  CParticleEffect* FromMemory(const std::vector<uint8_t>& block) {
    bytes_ = fixtures::EffectRecordBytes(kEffectKindParticle, block);
    const uint8_t* cursor = bytes_.data();
    return static_cast<CParticleEffect*>(
        CEffect::CreateEffectFromMemory(&cursor, bytes_.data() + bytes_.size(), Allocator(), 0, 0));
  }
  CParticleEffect* FromStream(const std::vector<uint8_t>& block, size_t cut = 0) {
    bytes_ = fixtures::EffectRecordBytes(kEffectKindParticle, block);
    CByteArrayInputStream stream;
    stream.Open(bytes_.data(), 0, static_cast<uint32_t>(bytes_.size() - cut));
    return static_cast<CParticleEffect*>(CEffect::CreateEffect(stream, Allocator(), 0, 0));
  }

 private:
  fixtures::EffectPool pool_;
  EffectElementRuntime runtime_;
  std::unique_ptr<CElementRuntimeScope> scope_;
  std::vector<uint8_t> bytes_;
};

// A block without its run-time words: the owner and every element's pool and renderer.
inline std::vector<uint8_t> StoredForm(const CParticleEffect& effect) {
  std::vector<uint8_t> bytes(effect.Block(), effect.Block() + effect.BlockSize());
  std::memset(bytes.data() + kBlockOwnerOffset, 0, 4);
  ClearInstanceRuntime(bytes.data());
  return bytes;
}

}  // namespace obgl::particle_effect_test
