// A particle effect's instance block in memory for the element tests: the elements laid out
// by the instance block builder, a work heap for their pools from a counting effect pool,
// and the thread's element runtime installed while the arena lives.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/effect/effect_work_heap.h"
#include "engine/effect/element_evaluation.h"
#include "engine/effect/element_op_table.h"
#include "engine/effect/element_pools.h"
#include "engine/effect/element_walk.h"
#include "fixtures/effect/effect_pool.h"
#include "fixtures/effect/instance_block_builder.h"

namespace obgl::element_test {

// The particle layout the element tests give type 0 (and any type whose draw command starts
// at byte 32): the draw command, age and lifetime by type, then the fields below.
inline constexpr int32_t kPosition = 176;  // entry 9, four floats
inline constexpr int32_t kRed = 192;       // entries 36..39
inline constexpr int32_t kSeed = 208;      // entry 57
inline constexpr int32_t kMass = 212;      // entry 28
inline constexpr uint32_t kSpriteBytes = 224;

inline fixtures::ElementSpec TestSprite(uint32_t poolA = 2, uint32_t poolB = 4) {
  fixtures::ElementSpec spec = fixtures::SpriteElement();
  spec.poolA = poolA;
  spec.poolB = poolB;
  spec.particleBytes = kSpriteBytes;
  spec.fields = fixtures::AbsentFields();
  spec.fields[9] = kPosition;
  for (int i = 0; i < 4; ++i) spec.fields[static_cast<size_t>(36 + i)] = kRed + 4 * i;
  spec.fields[57] = kSeed;
  spec.fields[28] = kMass;
  return spec;
}

class ElementArena {
 public:
  explicit ElementArena(const fixtures::InstanceBlockBuilder& builder, bool prepare = true)
      : scope_(runtime_) {
    const std::vector<uint8_t> bytes = builder.Bytes(&offsets_);
    storage_.resize((bytes.size() + 15) / 16);
    std::memcpy(storage_.data(), bytes.data(), bytes.size());
    heap_ = CreateWorkHeap(pool_.Allocator(), 256 * 1024);
    for (size_t i = 0; i < offsets_.size(); ++i) {
      S_PARTICLE_ELEMENT* e = Element(static_cast<int>(i));
      InitElement(e);
      if (prepare) {
        EXPECT_TRUE(PrepareElement(e, pool_.Allocator(), WorkHeapHandle(heap_)));
      }
    }
  }
  ~ElementArena() {
    for (size_t i = 0; i < offsets_.size(); ++i) {
      ShutdownElement(Element(static_cast<int>(i)), pool_.Allocator());
    }
    DestroyHeap(heap_);
    EXPECT_EQ(pool_.LiveBlocks(), 0) << "every pool and the heap went back";
  }
  ElementArena(const ElementArena&) = delete;
  ElementArena& operator=(const ElementArena&) = delete;

  S_PARTICLE_ELEMENT* Element(int i) {
    return reinterpret_cast<S_PARTICLE_ELEMENT*>(reinterpret_cast<uint8_t*>(storage_.data()) +
                                                 offsets_[static_cast<size_t>(i)]);
  }
  EffectElementRuntime& Runtime() { return runtime_; }
  S_EFFECT_BLOCK_NODE* Heap() { return heap_; }
  IMemoryAllocator* Allocator() { return pool_.Allocator(); }

  std::vector<uint8_t*> Live(S_PARTICLE_ELEMENT* e) {
    std::vector<uint8_t*> live;
    ForEachLiveParticle(e, [&](uint8_t* p, ParticlePoolBlock*) { live.push_back(p); });
    return live;
  }

 private:
  fixtures::EffectPool pool_{1 << 20};
  EffectElementRuntime runtime_;
  CElementRuntimeScope scope_;
  std::vector<Float4> storage_;
  std::vector<uint32_t> offsets_;
  S_EFFECT_BLOCK_NODE* heap_ = nullptr;
};

}  // namespace obgl::element_test
