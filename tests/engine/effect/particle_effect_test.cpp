/*
 * Builds particle effects from generated blocks inside a ParticleEffectWorld, drives them through
 * loading, cloning, updates, fades, messages and bursts, and checks the state they end in. Failure
 * tests count the live blocks of the pool before and after, so a refused load or clone must give
 * back what it took. Effects are held by an owning pointer that calls Release, and must go before
 * the world whose pool they live in. The handle table, the random seed and the registered
 * collision calls lie outside the world, so tests that use them seed or clear them explicitly. The
 * last part checks deferred collision calls with recording functions instead of real handlers.
 */
#include "engine/effect/particle/particle_effect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/effect/effect_curves.h"
#include "engine/effect/effect_runtime_handles.h"
#include "engine/effect/element_pools.h"
#include "engine/effect/element_walk.h"
#include "engine/effect/particle/particle_emitter.h"
#include "tests/engine/effect/particle_effect_world.h"

namespace obgl::particle_effect_test {
namespace {

using fixtures::BuildParticleSystem;
using fixtures::ParticleSystemSpec;

// Ends ownership through Release instead of delete, since effects are built in memory from the
// allocator given to their creator. It takes the base type, so it also serves pointers to derived
// effects.
struct EffectDeleter {
  void operator()(CEffect* e) const {
    if (e != nullptr) e->Release();
  }
};
using EffectPtr = std::unique_ptr<CParticleEffect, EffectDeleter>;

// With no emitters, generators or elements, no particle can affect the result, which leaves the
// fade and liveness rules on their own. Mode 1 fades linearly over fadeTime, mode 2 exponentially,
// and mode 0 does not fade.
ParticleSystemSpec EmptySystem(int16_t fadeMode = 1, float fadeTime = 1.0f) {
  ParticleSystemSpec desc;
  desc.emitters = 0;
  desc.generators = 0;
  desc.elements = 0;
  desc.fadeMode = fadeMode;
  desc.fadeTime = fadeTime;
  return desc;
}

int32_t Live(CParticleEffect& e) {
  int32_t live = 0;
  int32_t capacity = 0;
  e.CountParticles(&live, &capacity);
  return live;
}

TEST(ParticleEffect, ThreeCreatorsGiveTheSameBlock) {
  // The world is declared before the effects, so that reverse destruction releases them while the
  // pool still exists. Keep this order in new tests.
  ParticleEffectWorld world;
  const std::vector<uint8_t> block = BuildParticleSystem({}).bytes;
  EffectPtr memory(world.FromMemory(block));
  EffectPtr stream(world.FromStream(block));
  ASSERT_NE(memory, nullptr);
  ASSERT_NE(stream, nullptr);
  EffectPtr clone(static_cast<CParticleEffect*>(memory->Clone(1, world.Allocator(), 0)));
  ASSERT_NE(clone, nullptr);
  // The comparison uses the stored form because the owner handle and the pool and renderer words
  // differ between instances even when the loaded data is identical.
  EXPECT_EQ(StoredForm(*memory), StoredForm(*stream));
  EXPECT_EQ(StoredForm(*clone), StoredForm(*stream));
  for (CParticleEffect* e : {memory.get(), stream.get(), clone.get()}) {
    // The owner word in a block must be the handle of the effect holding it. A clone that kept its
    // source's word would resolve to the source here.
    const EffectHandle owner = RecordU32(e->Block(), kBlockOwnerOffset);
    EXPECT_EQ(owner, e->Handle());
    EXPECT_EQ(CEffectRuntimeHandles::Instance().Find(owner, EffectRuntimeKind::ParticleEffect), e);
    EXPECT_EQ(e->Kind(), kEffectKindParticle);
    EXPECT_EQ(e->BlockSize(), block.size());
  }
}

TEST(ParticleEffect, CloneOfARunningEffectStartsWithoutParticles) {
  ParticleEffectWorld world;
  const int before = world.LiveBlocks();
  {
    // The inner scope releases both effects before the final count. Without it they would still
    // hold blocks when the count is compared.
    EffectPtr e(world.FromMemory(BuildParticleSystem({}).bytes));
    ASSERT_NE(e, nullptr);
    e->Update(0.25f);
    EffectPtr clone(static_cast<CParticleEffect*>(e->Clone(1, world.Allocator(), 0)));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(Live(*clone), 0);
    EXPECT_GT(Live(*e), 0);
    EXPECT_EQ(clone->Emitter(0)->age, 0.0f);
    // The clone starts at age zero, so one step of 0.25 must give it as many particles as the same
    // step gave its source.
    clone->Update(0.25f);
    EXPECT_EQ(Live(*clone), Live(*e));
    // Releasing the source first shows that the clone has its own block and pools. Any link left
    // into the source would be followed by the next update.
    e.reset();
    clone->Update(0.25f);
    EXPECT_GT(Live(*clone), 0);
  }
  EXPECT_EQ(world.LiveBlocks(), before);
}

TEST(ParticleEffect, MemoryCreatorMovesTheCursorPastTheBlock) {
  ParticleEffectWorld world;
  const std::vector<uint8_t> block = BuildParticleSystem({}).bytes;
  std::vector<uint8_t> bytes = fixtures::EffectRecordBytes(kEffectKindParticle, block);
  // One extra byte after the record makes the end of the effect differ from the end of the buffer.
  // The cursor must stop on that byte, one before the end.
  bytes.push_back(0xAB);
  const uint8_t* cursor = bytes.data();
  EffectPtr e(static_cast<CParticleEffect*>(CEffect::CreateEffectFromMemory(
      &cursor, bytes.data() + bytes.size(), world.Allocator(), 0, 0)));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(cursor, bytes.data() + bytes.size() - 1);
}

TEST(ParticleEffect, ReleaseReturnsEveryBlock) {
  ParticleEffectWorld world;
  const int before = world.LiveBlocks();
  {
    EffectPtr e(world.FromMemory(BuildParticleSystem({}).bytes));
    ASSERT_NE(e, nullptr);
    e->Update(0.5f);
    EXPECT_GT(world.LiveBlocks(), before);
  }
  EXPECT_EQ(world.LiveBlocks(), before);
}

TEST(ParticleEffect, ShortStreamGivesNullAndLeaksNothing) {
  ParticleEffectWorld world;
  const int before = world.LiveBlocks();
  const std::vector<uint8_t> block = BuildParticleSystem({}).bytes;
  // Cuts are taken from the end of the record, so a cut of 1 drops just the last byte, while
  // larger ones end the data earlier in the block.
  for (const size_t cut : {size_t{1}, size_t{100}, block.size() - 4, block.size() + 20}) {
    EXPECT_EQ(world.FromStream(block, cut), nullptr) << cut;
    EXPECT_EQ(world.LiveBlocks(), before) << cut;
  }
}

// A stored block size is data: it may not ask for more than the file holds, nor less than a
// header.
TEST(ParticleEffect, BlockSizeIsBoundedByTheFile) {
  ParticleEffectWorld world;
  const int before = world.LiveBlocks();
  std::vector<uint8_t> block = BuildParticleSystem({}).bytes;
  // 0xFFFFFFF0 is close enough to the 32-bit limit that adding 16 wraps to 0, so a bound check
  // must not overflow. The second size asks for one word more than exists.
  for (const uint32_t size : {0xFFFFFFF0u, static_cast<uint32_t>(block.size()) + 4, 8u}) {
    std::vector<uint8_t> bad = block;
    // The size is the first word of the block, so only the claim changes and the real byte count
    // stays the same.
    std::memcpy(bad.data(), &size, 4);
    EXPECT_EQ(world.FromStream(bad), nullptr) << size;
    EXPECT_EQ(world.FromMemory(bad), nullptr) << size;
    EXPECT_EQ(world.LiveBlocks(), before) << size;
  }
}

TEST(ParticleEffect, MalformedMembersAreRefused) {
  ParticleEffectWorld world;
  const int before = world.LiveBlocks();
  const ParticleSystemImage image = BuildParticleSystem({});
  // One fault overwrites a single 32-bit word: `at` is its byte offset from the start of the
  // block, and `name` is printed when the check fails.
  struct Fault {
    const char* name;
    uint32_t at;
    uint32_t value;
  };
  const uint32_t emitter = image.emitters[0];
  const Fault faults[] = {
      {"emitter shape link leaves the block", emitter + 128, 0x7FFFFF00u},
      {"no emitter shape", emitter + 128, 0},
      {"emitter record size", emitter, 12},
      {"generator count past its table", emitter + 120, 1000},
      {"emitter owner not the block", emitter + 148, 4},
      {"emitter count past the array", kBlockMemberAOffset, 50},
      {"generator record size", image.generators[0], 8},
  };
  for (const Fault& f : faults) {
    // Each fault starts from a fresh copy, so a refusal can be put down to that one word and not
    // to an earlier fault.
    std::vector<uint8_t> bad = image.bytes;
    std::memcpy(bad.data() + f.at, &f.value, 4);
    EXPECT_EQ(world.FromMemory(bad), nullptr) << f.name;
    EXPECT_EQ(world.FromStream(bad), nullptr) << f.name;
    EXPECT_EQ(world.LiveBlocks(), before) << f.name;
  }
}

// A generator spawns into its target element: whether the block lists it or only an emitter's
// table does, the target must be an element the load verified, never another record.
TEST(ParticleEffect, AGeneratorSpawningIntoNoElementIsRefused) {
  ParticleEffectWorld world;
  const int before = world.LiveBlocks();
  const ParticleSystemImage image = BuildParticleSystem({});
  const uint32_t targetLink = image.generators[0] + kSpawnerTarget;
  // Links are signed byte offsets from the link field itself. With the emitter at 64 and the link
  // at 400 the value would be -336, which stays inside the block but lands on a record that is no
  // element.
  const int32_t intoTheEmitter =
      static_cast<int32_t>(image.emitters[0]) - static_cast<int32_t>(targetLink);
  for (const bool listedByTheBlock : {true, false}) {
    std::vector<uint8_t> bad = image.bytes;
    std::memcpy(bad.data() + targetLink, &intoTheEmitter, 4);
    // Clearing these 8 bytes removes the block's own list of generators, so the bad one can be
    // reached only through the emitter's table.
    if (!listedByTheBlock) std::memset(bad.data() + kBlockMemberBOffset, 0, 8);
    EXPECT_EQ(world.FromMemory(bad), nullptr) << listedByTheBlock;
    EXPECT_EQ(world.FromStream(bad), nullptr) << listedByTheBlock;
    EXPECT_EQ(world.LiveBlocks(), before) << listedByTheBlock;
  }
}

TEST(ParticleEffect, RefusedBindDestroysTheHalfBuiltEffect) {
  // The pool holds 262144 bytes. 100000 particles need more than that even at 4 bytes each, so the
  // failure comes after the block itself has been accepted.
  ParticleEffectWorld world(256 * 1024);
  const int before = world.LiveBlocks();
  ParticleSystemSpec desc;
  desc.capacity = 100000;  // a pool the allocator cannot hold
  EXPECT_EQ(world.FromMemory(BuildParticleSystem(desc).bytes), nullptr);
  EXPECT_EQ(world.FromStream(BuildParticleSystem(desc).bytes), nullptr);
  EXPECT_EQ(world.LiveBlocks(), before);
}

TEST(ParticleEffect, CloneIntoAFullAllocatorGivesNull) {
  ParticleEffectWorld world;
  ParticleSystemSpec desc;
  desc.capacity = 1000;
  EffectPtr e(world.FromMemory(BuildParticleSystem(desc).bytes));
  ASSERT_NE(e, nullptr);
  // The clone gets its own small pool while the source stays in the world's pool, so the count
  // taken here sees only what the failed clone took and returned.
  fixtures::EffectPool small(4 * 1024);
  const int before = small.LiveBlocks();
  EXPECT_EQ(e->Clone(1, small.Allocator(), 0), nullptr);
  EXPECT_EQ(small.LiveBlocks(), before);
}

TEST(ParticleEffect, ReleasedEffectLeavesTheHandleTable) {
  ParticleEffectWorld world;
  // A raw pointer is used because the test calls Release itself; an EffectPtr would release the
  // effect a second time.
  CParticleEffect* e = world.FromMemory(BuildParticleSystem({}).bytes);
  ASSERT_NE(e, nullptr);
  // The handle is read before Release, since the effect may not be touched afterwards.
  const EffectHandle handle = e->Handle();
  e->Release();
  EXPECT_EQ(CEffectRuntimeHandles::Instance().Find(handle, EffectRuntimeKind::ParticleEffect),
            nullptr);
}

TEST(ParticleEffect, LevelScalesEmittersThatAskForIt) {
  ParticleEffectWorld world;
  ParticleSystemSpec desc;
  desc.emitterFlags = kEmitterEnabled | kEmitterScaleByLevel;  // per step
  desc.rate = 4.0f;
  EffectPtr e(world.FromMemory(BuildParticleSystem(desc).bytes));
  ASSERT_NE(e, nullptr);
  e->SetFadeLevel(0.5f);
  // Emission is per step, so the 0.1 seconds do not enter the count: rate 4 times level 0.5 gives
  // 2 particles.
  e->Update(0.1f);
  EXPECT_EQ(Live(*e), 2);
}

TEST(ParticleEffect, ResetCopiesTheReplacementShapeOverTheShape) {
  ParticleEffectWorld world;
  ParticleSystemSpec desc;
  desc.replacementShape = true;
  EffectPtr e(world.FromMemory(BuildParticleSystem(desc).bytes));
  ASSERT_NE(e, nullptr);
  float position[4] = {4.0f, 5.0f, 6.0f, 1.0f};
  // The message id packs the member index in the top byte, the receiver kind above the low byte
  // and the command in the low byte. Here that is emitter 0, kind 0x91, command 2, which moves the
  // shape.
  e->HandleMessage(0x00009102u, position, 0);
  const S_PARTICLE_EMITTER& emitter = *e->Emitter(0);
  // The shape link is relative to its own field. The pointer stays valid across Reset because the
  // replacement is copied over the same record.
  const auto* shape = reinterpret_cast<const S_EMISSION_SHAPE*>(
      reinterpret_cast<const uint8_t*>(&emitter.shape) + emitter.shape);
  EXPECT_EQ(shape->transform[12], 4.0f);
  e->Reset();
  EXPECT_EQ(shape->transform[12], 0.0f);
}

TEST(ParticleEffect, EmptyBlockUpdatesFadesAndDies) {
  ParticleEffectWorld world;
  EffectPtr e(world.FromMemory(BuildParticleSystem(EmptySystem()).bytes));
  ASSERT_NE(e, nullptr);
  e->Update(0.1f);
  // With nothing to emit and no particles, the effect is not alive even at full level.
  EXPECT_FALSE(e->IsAlive());
  e->SetFadeLevel(0.0011f);
  EXPECT_FALSE(e->IsAlive());
  e->BeginFadeOut();
  EXPECT_TRUE(e->Fading());
  // A linear fade over 1 second takes 0.1 off the level in this step, far more than the 0.0011
  // left, so the fade ends at once and clears the enabled flag.
  e->Update(0.1f);
  EXPECT_FALSE(e->Fading());
  EXPECT_EQ(e->StateFlags() & kEffectStateEnabled, 0u);
}

TEST(ParticleEffect, EmittingSystemIsAliveUntilItsLevelFalls) {
  ParticleEffectWorld world;
  ParticleSystemSpec desc;
  desc.elements = 1;
  EffectPtr e(world.FromMemory(BuildParticleSystem(desc).bytes));
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->IsAlive());  // the emitter emits
  // A level of exactly 0.001 already counts as dead, while 0.002 does not. Liveness follows the
  // current level, so raising it brings the effect back.
  e->SetFadeLevel(0.001f);
  EXPECT_FALSE(e->IsAlive());
  e->SetFadeLevel(0.002f);
  EXPECT_TRUE(e->IsAlive());
}

TEST(ParticleEffect, LinearFadeFromHalfLevelEndsAfterHalfItsDuration) {
  ParticleEffectWorld world;
  EffectPtr e(world.FromMemory(BuildParticleSystem(EmptySystem(1, 2.0f)).bytes));
  ASSERT_NE(e, nullptr);
  e->SetFadeLevel(0.5f);
  e->BeginFadeOut();
  // The step takes 0.5 / 2.0 = 0.25 off the level. From 0.5 the fade therefore needs 1 second, not
  // the full 2.
  e->Update(0.5f);
  EXPECT_NEAR(e->FadeLevel(), 0.25f, 1e-6f);
  EXPECT_TRUE(e->Fading());
  EXPECT_EQ(e->StateFlags() & kEffectStateEnabled, 1u);
  e->Update(0.5f);
  EXPECT_EQ(e->FadeLevel(), 0.0f);
  EXPECT_FALSE(e->Fading());
  EXPECT_EQ(e->StateFlags() & kEffectStateEnabled, 0u);
}

TEST(ParticleEffect, ExponentialFadeLosesThirtyPercentAStep) {
  ParticleEffectWorld world;
  EffectPtr e(world.FromMemory(BuildParticleSystem(EmptySystem(2, 1.0f)).bytes));
  ASSERT_NE(e, nullptr);
  e->BeginFadeOut();
  float expected = 1.0f;
  for (int i = 0; i < 5; ++i) {
    e->Update(0.1f);
    // The expected levels run 0.7, 0.49, 0.343, 0.2401 and 0.16807. The tolerance allows for
    // rounding that builds up over the steps.
    expected *= 0.7f;
    EXPECT_NEAR(e->FadeLevel(), expected, 1e-5f) << i;
  }
}

TEST(ParticleEffect, FadeModeZeroIgnoresStartFade) {
  ParticleEffectWorld world;
  EffectPtr e(world.FromMemory(BuildParticleSystem(EmptySystem(0, 1.0f)).bytes));
  ASSERT_NE(e, nullptr);
  e->BeginFadeOut();
  EXPECT_FALSE(e->Fading());
  e->Update(0.5f);
  EXPECT_EQ(e->FadeLevel(), 1.0f);
}

TEST(ParticleEffect, ResetEndsAFade) {
  ParticleEffectWorld world;
  EffectPtr e(world.FromMemory(BuildParticleSystem(EmptySystem(1, 1.0f)).bytes));
  ASSERT_NE(e, nullptr);
  e->BeginFadeOut();
  // The level has dropped to 0.75 by now, so finding 1.0 after Reset shows that it was restored
  // and not merely left alone.
  e->Update(0.25f);
  e->Reset();
  EXPECT_FALSE(e->Fading());
  EXPECT_EQ(e->FadeLevel(), 1.0f);
}

TEST(ParticleEffect, IndexAllOnAnEmptyListCallsNothing) {
  ParticleEffectWorld world;
  EffectPtr e(world.FromMemory(BuildParticleSystem(EmptySystem()).bytes));
  ASSERT_NE(e, nullptr);
  const std::vector<uint8_t> before(e->Block(), e->Block() + e->BlockSize());
  for (const uint32_t kind : {145u, 146u, 147u, 148u, 149u}) {
    // Index 0xFF addresses all members of a kind. For kind 145 the id is 0xFF009101; with no
    // members the result is 0, not the id that a refused message returns.
    EXPECT_EQ(e->HandleMessage(0xFF000000u | (kind << 8) | 1u, nullptr, 0), 0) << kind;
  }
  EXPECT_EQ(std::vector<uint8_t>(e->Block(), e->Block() + e->BlockSize()), before);
}

// The member index is data: one that names no member is refused, not followed.
TEST(ParticleEffect, MemberIndexNamingNoMemberIsRefused) {
  ParticleEffectWorld world;
  EffectPtr e(world.FromMemory(BuildParticleSystem({}).bytes));
  ASSERT_NE(e, nullptr);
  const std::vector<uint8_t> before(e->Block(), e->Block() + e->BlockSize());
  // The ids cover kinds 0x91 to 0x95 with indices past the members of the default system. A
  // refusal returns the id unchanged, which is negative as int32_t for 0xFE009200.
  for (const uint32_t id : {0x01009100u, 0xFE009200u, 0x01009300u, 0x00009400u, 0x05009500u}) {
    EXPECT_EQ(e->HandleMessage(id, nullptr, 0), static_cast<int32_t>(id)) << std::hex << id;
  }
  EXPECT_EQ(std::vector<uint8_t>(e->Block(), e->Block() + e->BlockSize()), before);
}

TEST(ParticleEffect, MessagesReachTheirReceivers) {
  ParticleEffectWorld world;
  EffectPtr e(world.FromMemory(BuildParticleSystem({}).bytes));
  ASSERT_NE(e, nullptr);
  // Emitter 0, command 0 with null: emission off.
  e->HandleMessage(0x00009100u, nullptr, 0);
  EXPECT_EQ(e->Emitter(0)->flags & kEmitterEnabled, 0u);
  // Command 0 reads its data pointer as a switch: null turns emission off, non-null turns it on.
  // The effect's address serves only as a non-null value.
  e->HandleMessage(0xFF009100u, e.get(), 0);
  EXPECT_NE(e->Emitter(0)->flags & kEmitterEnabled, 0u);
  // Unknown emitter commands come back as their code.
  EXPECT_EQ(e->HandleMessage(0x00009109u, nullptr, 0), 0x00009109);
  // The base form goes to the effect base.
  EXPECT_EQ(e->HandleMessage(0x8000u, nullptr, 0), 0);
  EXPECT_EQ(e->StateFlags() & kEffectStateEnabled, 0u);
  // A receiver kind the block does not know comes back unchanged.
  EXPECT_EQ(e->HandleMessage(0x00009000u, nullptr, 0), 0x9000);
}

TEST(ParticleEffect, AdvanceEmitsTheWholePartOnly) {
  ParticleEffectWorld world;
  EffectPtr e(world.FromMemory(BuildParticleSystem({}).bytes));
  ASSERT_NE(e, nullptr);
  e->AdvanceEmitters(3.75f);
  EXPECT_EQ(Live(*e), 3);
  // Negative and zero amounts must neither emit nor remove particles, so the count stays at 3.
  e->AdvanceEmitters(-2.0f);
  e->AdvanceEmitters(0.0f);
  EXPECT_EQ(Live(*e), 3);
}

TEST(ParticleEffect, FixedStepsRunTheStoredCount) {
  ParticleEffectWorld world;
  ParticleSystemSpec desc;
  desc.emitterFlags = kEmitterEnabled;  // per step
  desc.rate = 2.0f;
  desc.stepCount = 3;
  desc.stepLength = 0.1f;
  EffectPtr e(world.FromMemory(BuildParticleSystem(desc).bytes));
  ASSERT_NE(e, nullptr);
  // Step count and length come from the block, not from the caller: 3 steps at 2 particles per
  // step give 6, and 3 times 0.1 gives the age of 0.3.
  e->UpdateFixedSteps();
  EXPECT_EQ(Live(*e), 6);
  EXPECT_NEAR(e->Emitter(0)->age, 0.3f, 1e-6f);
}

TEST(ParticleEffect, EmitBurstsEveryGenerator) {
  ParticleEffectWorld world;
  ParticleSystemSpec desc;
  desc.generators = 2;
  EffectPtr e(world.FromMemory(BuildParticleSystem(desc).bytes));
  ASSERT_NE(e, nullptr);
  const float at[4] = {1.0f, 2.0f, 3.0f, 1.0f};
  S_GENERATOR_BURST burst;
  burst.count = 2;
  burst.flags = kBurstPosition;
  burst.transform = at;
  // The burst goes to both generators, and each spawns the full count: 2 times 2 gives 4.
  e->Emit(&burst);
  EXPECT_EQ(Live(*e), 4);
}

// The running hash is passed in and returned, so records can be chained as if they were one byte
// run. Unsigned overflow wraps by definition, and a size of zero returns the hash unchanged.
uint32_t Fnv1a(uint32_t hash, const uint8_t* bytes, uint32_t size) {
  for (uint32_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 16777619u;
  return hash;
}

// Every live particle record of every element, in pool order.
uint32_t ParticleChecksum(CParticleEffect& e) {
  // This is the standard 32-bit FNV offset basis. The hash depends on order, so a change in pool
  // order changes the result even when the particles are the same.
  uint32_t hash = 2166136261u;
  for (uint32_t i = 0; i < e.ElementCount(); ++i) {
    S_PARTICLE_ELEMENT* element = e.Element(i);
    const uint32_t size = ElementParticleBytes(element);
    ForEachLiveParticle(element,
                        [&](uint8_t* p, ParticlePoolBlock*) { hash = Fnv1a(hash, p, size); });
  }
  return hash;
}

// Runs a fixed scenario and returns its checksum. At 60 particles per second, 100 steps of 1/60
// second emit 100 particles, well within the capacity of 512.
uint32_t RunDeterminismSystem() {
  ParticleEffectWorld world(4 * 1024 * 1024);
  ParticleSystemSpec desc;
  desc.rate = 60.0f;
  desc.shape = EmissionShapeKind::SphereVolume;
  desc.capacity = 512;
  EffectPtr e(world.FromMemory(BuildParticleSystem(desc).bytes));
  EXPECT_NE(e, nullptr);
  // ASSERT macros need a function returning void, so the null case is reported by EXPECT and left
  // by hand. The 0 returned then fails the golden comparison.
  if (e == nullptr) return 0;
  // Seeding comes before the first update so that both runs draw the same random numbers; without
  // it the second run would continue the first one's sequence.
  EffectRandSeed(1);
  for (int i = 0; i < 100; ++i) e->Update(1.0f / 60.0f);
  EXPECT_EQ(Live(*e), 100);
  // Gravity pulled the oldest particles down and their size grew along the ramp.
  float lowest = 0.0f;
  float largest = 0.0f;
  ForEachLiveParticle(e->Element(0), [&](uint8_t* p, ParticlePoolBlock*) {
    lowest = std::min(lowest, RecordFloats(p, ParticleSystemImage::kVelocityField)[1]);
    largest = std::max(largest, RecordField<float>(p, ParticleSystemImage::kSizeField));
  });
  EXPECT_LT(lowest, -5.0f);
  EXPECT_GT(largest, 1.0f);
  return ParticleChecksum(*e);
}

TEST(ParticleEffect, SteppedSystemMatchesItsGoldenChecksum) {
  const uint32_t first = RunDeterminismSystem();
  // The repeat shows that no state carries over between runs. It cannot notice a change that
  // alters both runs alike, which the fixed value below does.
  EXPECT_EQ(first, RunDeterminismSystem());
  EXPECT_EQ(first, 0x5C15886Fu);
}

}  // namespace
}  // namespace obgl::particle_effect_test

namespace obgl::particle_effect_test {
namespace {

// The registered calls are plain functions with no context argument, so what they receive is kept
// in static fields. Only addresses are stored, for identity checks.
struct CollisionLog {
  static inline void* handler = nullptr;
  static inline void* first = nullptr;
  static inline void* second = nullptr;
  static inline void* table = nullptr;
};

// Leaves `second` untouched, and returns 7 so that its result differs from the broadphase call's 9
// and from the 0 given when nothing is registered.
uint32_t RecordPairContacts(CEffectCollisionHandler* h, CCollisionBpPair* pair,
                            CEffectParticleManagerTable* table) {
  CollisionLog::handler = h;
  CollisionLog::first = pair;
  CollisionLog::table = table;
  return 7;
}

uint32_t RecordBroadphase(CEffectCollisionHandler* h, S_CE_BNP_INPUT* in, S_CE_BNP_OUTPUT* out,
                          CEffectParticleManagerTable* table) {
  CollisionLog::handler = h;
  CollisionLog::first = in;
  CollisionLog::second = out;
  CollisionLog::table = table;
  return 9;
}

TEST(ParticleCollisionCalls, DeferredCallsRunOnlyOnceRegistered) {
  // Only the addresses of these integers matter. They are cast to the handler types and compared,
  // and the recording functions never read through them.
  int h = 0, a = 0, b = 0, t = 0;
  auto* handler = reinterpret_cast<CEffectCollisionHandler*>(&h);
  auto* table = reinterpret_cast<CEffectParticleManagerTable*>(&t);
  // Both deferred calls are built before anything is registered and reused afterwards, so the
  // functions must be looked up when the call runs, not when it is built.
  const CDeferredPairContacts pair(handler, reinterpret_cast<CCollisionBpPair*>(&a), table);
  const CDeferredBroadphase query(handler, reinterpret_cast<S_CE_BNP_INPUT*>(&a),
                                  reinterpret_cast<S_CE_BNP_OUTPUT*>(&b), table);
  // Registration is global, so the test clears it first to avoid depending on what ran before.
  ClearParticleCollisionCalls();
  EXPECT_FALSE(ParticleCollisionCallsRegistered());
  EXPECT_EQ(pair(), 0u);
  EXPECT_EQ(query(), 0u);
  EXPECT_EQ(CollisionLog::handler, nullptr);

  RegisterParticleCollisionCalls({RecordPairContacts, RecordBroadphase});
  EXPECT_TRUE(ParticleCollisionCallsRegistered());
  EXPECT_EQ(pair(), 7u);
  EXPECT_EQ(CollisionLog::handler, &h);
  EXPECT_EQ(CollisionLog::first, &a);
  EXPECT_EQ(CollisionLog::table, &t);
  EXPECT_EQ(query(), 9u);
  EXPECT_EQ(CollisionLog::second, &b);

  // Clearing again removes the recording functions for later tests and shows that the same
  // deferred object falls back to 0.
  ClearParticleCollisionCalls();
  EXPECT_EQ(pair(), 0u);
}

}  // namespace
}  // namespace obgl::particle_effect_test
