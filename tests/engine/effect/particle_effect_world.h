// What a particle effect test runs in: a counting effect pool, the thread's element runtime
// with the particle system fixture's motion, and helpers that build effects from the
// particle system fixture.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/effect/effect_random.h"
#include "engine/effect/element_runtime.h"
#include "engine/effect/particle/particle_effect.h"
#include "engine/effect/particle_element.h"
#include "engine/effect/particle_instance_block.h"
#include "fixtures/effect/effect_pool.h"
#include "fixtures/effect/particle_effect_builder.h"

namespace obgl::particle_effect_test {

using fixtures::ParticleSystemImage;

class ParticleEffectWorld {
 public:
  explicit ParticleEffectWorld(size_t poolBytes = 1024 * 1024) : pool_(poolBytes) {
    fixtures::InstallParticleSystemMotion(runtime_);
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
