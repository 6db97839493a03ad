// Element pools: first blocks from the work heap, growth by flag, the seed of a new particle,
// stopping, orphans, trimming and shrinking the pool chain, counting, and the group cells'
// live test.
#include "engine/effect/element_pools.h"

#include <gtest/gtest.h>

#include "engine/effect/effect_curves.h"
#include "engine/effect/effect_random.h"
#include "tests/engine/effect/element_arena.h"

namespace obgl::element_test {
namespace element_pools_test {

// An element that takes its pool from the work heap when it first spawns.
fixtures::ElementSpec HeapSprite(uint32_t flags) {
  // 2 x 2 makes a pool of exactly four records, which the counts below rely on: 4 x 224 + 32 = 928
  // bytes, rounded up to one 1024-byte heap block.
  fixtures::ElementSpec spec = TestSprite(2, 2);
  spec.flags = flags;
  spec.words.clear();  // particles without a lifetime live on
  return spec;
}

struct HeapElement {
  explicit HeapElement(uint32_t flags) : arena(Build(flags), false) {
    e = arena.Element(0);
    e->particleHeap = WorkHeapHandle(arena.Heap());
  }
  static fixtures::InstanceBlockBuilder Build(uint32_t flags) {
    fixtures::InstanceBlockBuilder b;
    b.Add(HeapSprite(flags));
    return b;
  }
  uint32_t Blocks() {
    uint32_t n = 0;
    for (ParticlePoolBlock* p = FirstPoolBlock(e); p != nullptr; p = NextPool(p)) ++n;
    return n;
  }
  ElementArena arena;
  S_PARTICLE_ELEMENT* e = nullptr;
};

TEST(ElementPools, SpawningTakesAHeapBlockAndAFullPoolGivesNothing) {
  HeapElement h(0);
  // Read before any spawn, so the difference after four of them shows that a single block was
  // taken and the last three spawns reused it.
  const uint32_t freeBefore = h.arena.Heap()->freeBytes;
  for (int i = 0; i < 4; ++i) ASSERT_NE(SpawnParticle(h.e, nullptr, 0.0f), nullptr) << i;
  EXPECT_EQ(h.arena.Heap()->freeBytes, freeBefore - 1024u) << "4 x 224 + 32 bytes: one 1 KiB block";
  EXPECT_EQ(SpawnParticle(h.e, nullptr, 0.0f), nullptr) << "exactly A x B records";
  S_PARTICLE_COUNT count;
  CountParticles(h.e, &count);
  EXPECT_EQ(count.live, 4u);
  EXPECT_EQ(count.capacity, 4u);
  EXPECT_EQ(h.Blocks(), 1u);
}

TEST(ElementPools, GrowthFlagsAppendHeapBlocksOrStandalonePools) {
  struct Case {
    uint32_t flags;
    bool fixedSecond;
  };
  for (const Case c : {Case{kElementGrowthB, false}, Case{kElementGrowthA, true}}) {
    HeapElement h(c.flags);
    int spawned = 0;
    // The bound of 64 ends the loop if the chain does not grow. The expected count is 5: 992 / 224
    // leaves room for four whole records, and the fifth spawn brings the second block.
    while (h.Blocks() < 2 && spawned < 64) {
      ASSERT_NE(SpawnParticle(h.e, nullptr, 0.0f), nullptr);
      ++spawned;
    }
    ASSERT_EQ(h.Blocks(), 2u) << c.flags;
    EXPECT_EQ(spawned, 5) << "the first block holds (1024 - 32) / 224 records";
    EXPECT_EQ(PoolIsFixed(NextPool(FirstPoolBlock(h.e))), c.fixedSecond);
    TrimPools(h.e);
    EXPECT_EQ(FirstPoolBlock(h.e), nullptr) << "the heap block first: the whole chain goes";
  }
}

TEST(ElementPools, NewParticlesGetThePermutationOfTheirPoolIndex) {
  fixtures::InstanceBlockBuilder b;
  fixtures::ElementSpec spec = TestSprite();
  spec.words.clear();
  b.Add(spec);
  ElementArena arena(b);
  S_PARTICLE_ELEMENT* e = arena.Element(0);
  // Records lie back to back after the block header, so a record's index is its byte distance from
  // here divided by the record size: two record sizes in gives k = 2.
  const uint8_t* start = reinterpret_cast<const uint8_t*>(FirstPoolBlock(e)) + kPoolItemsOffset;
  for (int i = 0; i < 3; ++i) {
    uint8_t* p = SpawnParticle(e, nullptr, 0.0f);
    ASSERT_NE(p, nullptr);
    const int32_t k = static_cast<int32_t>((p - start) / kSpriteBytes);
    EXPECT_EQ(RecordU32(p, kSeed), EffectPermutation(k));
  }
}

// A birth callback that counts its calls through the runtime's context pointer and takes the
// lifetime from the spawn arguments. It reads the arguments unchecked, so each spawn that reaches
// it must pass a float.
struct InitCount {
  int calls = 0;
  static void Init(S_PARTICLE_ELEMENT*, uint8_t* particle, const void* arguments, void* context) {
    ++static_cast<InitCount*>(context)->calls;
    RecordFloat(particle, ParticleTypeLayout(0).lifetime) = *static_cast<const float*>(arguments);
  }
};

TEST(ElementPools, SpawnRunsTheBirthListThenTheTimeOffsetUpdate) {
  fixtures::InstanceBlockBuilder b;
  b.Add(TestSprite());
  ElementArena arena(b);
  S_PARTICLE_ELEMENT* e = arena.Element(0);
  InitCount init;
  arena.Runtime().initParticle = InitCount::Init;
  arena.Runtime().context = &init;
  const float lifetime = 1.0f;
  // The offset is applied as a first update after the birth callback: age 0 + 0.25 = 0.25, still
  // below the lifetime of 1.
  uint8_t* p = SpawnParticle(e, &lifetime, 0.25f);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(init.calls, 1);
  EXPECT_EQ(RecordFloat(p, ParticleTypeLayout(0).age), 0.25f);
  // 0.1 is less than the offset of 0.25, so the particle ends in that update; its record goes back
  // to the pool and the live count stays at 1.
  const float shortLife = 0.1f;
  EXPECT_EQ(SpawnParticle(e, &shortLife, 0.25f), nullptr) << "ended in its first update";
  EXPECT_EQ(CountLiveParticles(e), 1u);
}

TEST(ElementPools, StopReleasesAllButFinishingParticlesWhichStepOnce) {
  fixtures::InstanceBlockBuilder b;
  b.Add(TestSprite());
  ElementArena arena(b);
  S_PARTICLE_ELEMENT* e = arena.Element(0);
  const int age = ParticleTypeLayout(0).age;
  uint8_t* finishing = AcquireParticle(e);
  RecordFloat(finishing, ParticleTypeLayout(0).lifetime) = 10.0f;
  // Overwriting the flags with kParticleRunning alone drops the ones a fresh record carries, which
  // is what sets these two apart from the first particle at the stop.
  for (int i = 0; i < 2; ++i) ParticleFlags(AcquireParticle(e)) = kParticleRunning;
  // A stop is not idempotent: a second call ages the survivor again, from 0.5 to 1.0. Its lifetime
  // of 10 keeps it from ending in either step.
  StopElement(e, 0.5f, 0);
  ASSERT_EQ(arena.Live(e), std::vector<uint8_t*>{finishing});
  EXPECT_EQ(RecordFloat(finishing, age), 0.5f);
  StopElement(e, 0.5f, 0);
  EXPECT_EQ(RecordFloat(finishing, age), 1.0f) << "one more update per stop";
}

TEST(ElementPools, OrphansAreReleasedWhenTheirOwnerLinkWasReleased) {
  fixtures::InstanceBlockBuilder b;
  fixtures::ElementSpec spec = TestSprite();
  spec.fields[27] = kMass;  // owner reference
  b.Add(spec);
  ElementArena arena(b);
  S_PARTICLE_ELEMENT* e = arena.Element(0);
  alignas(16) uint8_t link[kEmitterTransformBlockBytes];
  ResetTransformBlock(link);
  // Three references, one for each of the two particles and one more, so 3 - 2 = 1 is left after
  // both releases.
  RecordField<int32_t>(link, kTransformBlockReferences) = 3;
  const EffectHandle handle =
      CEffectRuntimeHandles::Instance().Add(link, EffectRuntimeKind::OwnerLink);
  uint8_t* owned = AcquireParticle(e);
  uint8_t* other = AcquireParticle(e);
  RecordField<EffectHandle>(owned, kMass) = handle;
  RecordField<EffectHandle>(other, kMass) = handle;
  ReleaseOrphans(e);
  EXPECT_EQ(arena.Live(e).size(), 2u);
  RecordField<uint16_t>(link, kTransformBlockState) = 2;
  ReleaseOrphans(e);
  EXPECT_TRUE(arena.Live(e).empty());
  EXPECT_EQ(RecordI32(link, kTransformBlockReferences), 1) << "each release drops one reference";
  // The handle table outlives this test while link lives on its stack, so the entry must go before
  // the test returns. The checks above are EXPECTs, so a failed one still reaches this line.
  CEffectRuntimeHandles::Instance().Remove(handle, EffectRuntimeKind::OwnerLink);
}

TEST(ElementPools, AllocatePoolSucceedsWithoutAPoolForZeroFactorsOrTheNoPoolFlag) {
  fixtures::InstanceBlockBuilder b;
  b.Add(TestSprite(0, 8));
  fixtures::ElementSpec noPool = TestSprite();
  noPool.flags = kElementNoPool;
  b.Add(noPool);
  ElementArena arena(b);
  for (int i = 0; i < 2; ++i) {
    // True means nothing went wrong, not that a pool exists: 0 x 8 asks for no records, and the
    // flag declines a pool for a normal sprite.
    EXPECT_TRUE(AllocatePool(arena.Element(i), arena.Allocator()));
    EXPECT_EQ(FirstPoolBlock(arena.Element(i)), nullptr);
  }
}

TEST(ElementPools, TrimKeepsFixedBlocksAndShrinkFreesOneSpareBlock) {
  fixtures::InstanceBlockBuilder b;
  b.Add(TestSprite());
  ElementArena arena(b);
  S_PARTICLE_ELEMENT* e = arena.Element(0);
  ParticlePoolBlock* first = FirstPoolBlock(e);
  ASSERT_TRUE(PoolIsFixed(first));
  TrimPools(e);
  EXPECT_EQ(FirstPoolBlock(e), first) << "a chain of fixed blocks frees nothing";

  HeapElement h(kElementGrowthB);
  std::vector<uint8_t*> all;
  for (int i = 0; i < 5; ++i) all.push_back(SpawnParticle(h.e, nullptr, 0.0f));
  ASSERT_EQ(h.Blocks(), 2u);
  ParticlePoolBlock* second = NextPool(FirstPoolBlock(h.e));
  SetPoolCursor(h.e, second);
  ReleaseParticle(h.e, all.back());
  ShrinkPools(h.e);
  EXPECT_EQ(h.Blocks(), 2u) << "a spare block of 4 is kept while the others have 0 free";
  for (int i = 0; i < 4; ++i) {
    SetPoolCursor(h.e, FirstPoolBlock(h.e));
    ReleaseParticle(h.e, all[static_cast<size_t>(i)]);
  }
  // A spare block is freed when its record count is below twice the free records elsewhere.
  // Before, 4 < 2 x 0 was false and it stayed; now the first block has 4 free, 4 < 2 x 4 holds,
  // and one block goes.
  ShrinkPools(h.e);
  EXPECT_EQ(h.Blocks(), 1u) << "4 < 2 x 4 free elsewhere";
}

TEST(ElementPools, LowSourceLevelGroupsAnswerOnlyThroughTheirChildren) {
  fixtures::InstanceBlockBuilder b;
  fixtures::ElementSpec group = fixtures::GroupElement(ElementType::ParticleGroup);
  group.particleBytes = 416;
  group.children = {1};
  group.blobs.push_back({24, std::vector<uint32_t>(16, 0)});  // source record, level 0
  b.Add(group);
  b.Add(TestSprite(), false);
  ElementArena arena(b);
  S_PARTICLE_ELEMENT* g = arena.Element(0);
  ASSERT_NE(AcquireParticle(g), nullptr);
  // The group's own particle is live, yet at source level 0 it does not count here; the answer
  // changes once the child sprite has one.
  EXPECT_FALSE(GroupHasLiveParticles(g));
  ASSERT_NE(AcquireParticle(arena.Element(1)), nullptr);
  EXPECT_TRUE(GroupHasLiveParticles(g));
  S_PARTICLE_COUNT count;
  CountParticles(g, &count);
  EXPECT_EQ(count.live, 2u) << "groups count their children";
}

// A type 3 group with one child emitter (mode 1, per second) and a child sprite.
struct GroupScene {
  GroupScene() : arena(Build()) {
    group = arena.Element(0);
    emitter = ArrayMember(group, kGroupChildEmitterArray, 0);
    RecordField<uint32_t>(emitter, 4) = 1;
    // A self-relative offset from this field back to the start of the group element: with the
    // emitter 512 bytes into the element it would be -(512 + 28) = -540.
    RecordField<int32_t>(emitter, 28) = static_cast<int32_t>(ElementBytes(group) - (emitter + 28));
  }
  static fixtures::InstanceBlockBuilder Build() {
    fixtures::InstanceBlockBuilder b;
    fixtures::ElementSpec g = fixtures::GroupElement(ElementType::ParticleGroup);
    g.particleBytes = 416;
    g.childEmitters = 1;
    g.children = {1};
    g.words.push_back({kGroupFlags, kGroupReleaseExhausted});
    b.Add(g);
    b.Add(TestSprite(), false);
    return b;
  }
  ElementArena arena;
  S_PARTICLE_ELEMENT* group = nullptr;
  uint8_t* emitter = nullptr;
};

TEST(ElementPools, RunningGroupParticlesFeedTheirChildEmitters) {
  GroupScene s;
  uint8_t* p = AcquireParticle(s.group);
  ASSERT_NE(p, nullptr);
  RecordFloat(p, 324) = 10.0f;  // lifetime
  RecordFloat(p, 336) = 10.0f;  // the emitter's rate
  GroupUpdateParticle(s.group, p, 0.016f);
  // 10 per second x 0.016 s = 0.16 of a particle; that is less than a whole one, so it is only
  // carried to the next step.
  EXPECT_FLOAT_EQ(RecordFloat(p, 340), 0.16f) << "the carried fraction of the emitter state";
  EXPECT_FLOAT_EQ(RecordFloat(p, 320), 0.016f) << "the group particle aged last";
  ParticleFlags(p) = kParticleFinishesOnStop;  // no longer running: a step of 0
  GroupUpdateParticle(s.group, p, 0.016f);
  EXPECT_FLOAT_EQ(RecordFloat(p, 320), 0.016f);
  EXPECT_FLOAT_EQ(RecordFloat(p, 340), 0.16f);
}

TEST(ElementPools, StoppingAGroupReleasesExhaustedParticlesAndMarksTheirLinks) {
  GroupScene s;
  uint8_t* exhausted = AcquireParticle(s.group);
  uint8_t* emitting = AcquireParticle(s.group);
  uint8_t* shared = AcquireParticle(s.group);
  for (uint8_t* p : {exhausted, emitting, shared}) {
    ResetTransformBlock(p + kGroupParticleBlock);
    RecordFloat(p, 324) = 10.0f;
  }
  // Each of these two has one reason to survive the stop: a rate above 0, or a second reference on
  // its transform block. The first particle has neither.
  RecordFloat(emitting, 336) = 5.0f;
  RecordField<int32_t>(shared, kGroupParticleBlock + kTransformBlockReferences) = 2;
  GroupStop(s.group, 0.0f, 0);
  EXPECT_EQ(s.arena.Live(s.group).size(), 2u);
  EXPECT_EQ(RecordField<uint16_t>(exhausted + kGroupParticleBlock, kTransformBlockState), 2)
      << "its children see their owner gone";
  EXPECT_EQ(RecordField<uint16_t>(emitting + kGroupParticleBlock, kTransformBlockState), 1);
}

}  // namespace element_pools_test
}  // namespace obgl::element_test
