// A chain strip names the type 8 group particle that spawned it: the group particle keeps its
// Particle handle for its whole life, the birth of a chain particle stores that handle in the
// parent word of its draw command, and the submission passes each node's colour on to the
// segment before it, so the strip builder draws every segment between two node colours.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "engine/effect/effect_curves.h"
#include "engine/effect/effect_engine.h"
#include "engine/effect/effect_submission.h"
#include "engine/effect/particle/effect_data_image.h"
#include "engine/effect/particle/particle_birth_ops.h"
#include "engine/effect/particle/particle_effect.h"
#include "fixtures/effect/particle_birth_records.h"
#include "fixtures/effect/particle_effect_builder.h"
#include "tests/engine/effect/effect_build_frame.h"
#include "tests/engine/effect/element_arena.h"

namespace obgl {
namespace chain_strip_parent_test {

using build_test::BuildFrame;
using element_test::ElementArena;

// One handle table serves the whole program, so an entry added by hand in a test has to be removed
// there again.
CEffectRuntimeHandles& ChainHandles() { return CEffectRuntimeHandles::Instance(); }

// Gives kNoEffectHandle for a particle that has no entry. The kind is part of the lookup, so an
// address registered as an element is not taken for a particle.
EffectHandle ParticleHandleOf(const uint8_t* particle) {
  return ChainHandles().HandleOf(particle, EffectRuntimeKind::Particle);
}

// The strip is added first and becomes element 0, the group follows as element 1. That is why the
// strip can name its parent as 1 before the group exists, while the group lists the index Add
// returned.
fixtures::InstanceBlockBuilder OwnGroupWithChain() {
  fixtures::InstanceBlockBuilder b;
  fixtures::ElementSpec group = fixtures::GroupElement(ElementType::OwnParticleGroup);
  group.particleBytes = 416;
  fixtures::ElementSpec strip = fixtures::ChainStripElement();
  strip.parentGroup = 1;
  group.children = {b.Add(strip, false)};
  b.Add(group);
  return b;
}

TEST(ChainStripParent, AGroupParticleKeepsItsHandleFromBirthToRelease) {
  ElementArena arena(OwnGroupWithChain());
  S_PARTICLE_ELEMENT* group = arena.Element(1);
  ASSERT_EQ(TypeOf(group), ElementType::OwnParticleGroup);
  uint8_t* p = AcquireParticle(group);
  ASSERT_NE(p, nullptr);
  const EffectHandle handle = ParticleHandleOf(p);
  ASSERT_NE(handle, kNoEffectHandle) << "named from its birth on";
  EXPECT_EQ(ChainHandles().Find<uint8_t>(handle, EffectRuntimeKind::Particle), p);

  // A running step spawns through the child emitters and keeps the handle.
  RecordFloat(p, 324) = 10.0f;  // lifetime
  ParticleFlags(p) |= kParticleRunning;
  GroupUpdateParticle(group, p, 0.016f);
  ASSERT_TRUE(ParticleInUse(p));
  EXPECT_EQ(ParticleHandleOf(p), handle) << "chain particles still name it after the spawn";
  EXPECT_EQ(ElementField<EffectHandle>(arena.Element(0), kChainSpawnParent), kNoEffectHandle)
      << "the spawn-parent word holds it only while it spawns";

  ReleaseParticle(group, p);
  EXPECT_EQ(ChainHandles().Find<uint8_t>(handle, EffectRuntimeKind::Particle), nullptr)
      << "a released group particle is named no more";

  // Particles that a reset or the pool's release takes away lose their handles too.
  uint8_t* reset = AcquireParticle(group);
  const EffectHandle resetHandle = ParticleHandleOf(reset);
  ASSERT_NE(resetHandle, kNoEffectHandle);
  // Resetting the element takes its live particles away without ReleaseParticle being called here,
  // so the reset has to drop their handles itself.
  InitElement(group);
  EXPECT_EQ(ChainHandles().Find<uint8_t>(resetHandle, EffectRuntimeKind::Particle), nullptr);
  uint8_t* freed = AcquireParticle(group);
  const EffectHandle freedHandle = ParticleHandleOf(freed);
  ASSERT_NE(freedHandle, kNoEffectHandle);
  // The table outlives the pool. An entry left behind would resolve to memory that is no longer a
  // particle.
  FreePool(group, nullptr);
  EXPECT_EQ(ChainHandles().Find<uint8_t>(freedHandle, EffectRuntimeKind::Particle), nullptr);
}

// The counterpart of the test above: particles of an ordinary group and of the chain strip itself
// get no entry in the handle table.
TEST(ChainStripParent, OtherParticlesTakeNoHandle) {
  fixtures::InstanceBlockBuilder b;
  b.Add(fixtures::GroupElement(ElementType::ParticleGroup));
  b.Add(fixtures::ChainStripElement());
  ElementArena arena(b);
  for (int i = 0; i < 2; ++i) {
    uint8_t* p = AcquireParticle(arena.Element(i));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(ParticleHandleOf(p), kNoEffectHandle) << i;
  }
}

TEST(ChainStripParent, TheBirthStoresTheSpawnParentInTheChainCommandsParentWord) {
  namespace fp = fixtures::particle;
  constexpr uint32_t kBytes = 256;
  fixtures::EffectPool pool;
  fixtures::EffectDataBuilder b;
  fp::ElementSpec e;
  e.particleBytes = kBytes;
  // The list has one entry, so a value found in the parent word can be put down to that operation.
  e.birthList = {{16, 2}};
  // An arbitrary nonzero value. The particle starts zeroed, so finding it there means that the
  // birth stored it.
  e.spawnParent = 0x00020003;
  const uint32_t at = fp::PutParticleElement(b, e);
  const std::vector<uint8_t> bytes = b.Bytes();
  const S_EFFECT_RECORD_CHECK checks[] = {{VerifyParticleBirthList, at, kBytes}};
  // The operations run on the loaded image, not on the builder's bytes. The element is found at
  // the same offset `at` in both.
  CEffectDataImage image = CEffectDataImage::Load(pool.Allocator(), bytes, checks);
  ASSERT_TRUE(image);
  // The command starts 32 bytes into the particle, so its parent word lies at 32 + 168 = 200,
  // inside the 256 bytes.
  alignas(16) uint8_t particle[kBytes] = {};
  ParticleBirthContext context;
  RunParticleBirthList(reinterpret_cast<S_PARTICLE_ELEMENT*>(image.Bytes() + at), particle,
                       context);
  // The submission and the strip builder read the parent at command + 168.
  EXPECT_EQ(RecordU32(particle + 32, 168), 0x00020003u);
}

// Covers the whole path: an effect loaded from memory, a group particle stepped twice, and the
// chain particles its child emitter spawned looked up through their parent word.
TEST(ChainStripParent, ChainParticlesSpawnedByAGroupParticleNameIt) {
  fixtures::InstanceBlockBuilder builder;
  fixtures::ElementSpec group = fixtures::GroupElement(ElementType::OwnParticleGroup);
  group.childEmitters = 1;
  group.children = {0};
  group.generatorTarget = 0;  // one generator, a count of 1, into the chain
  fixtures::ElementSpec strip = fixtures::ChainStripElement();
  strip.parentGroup = 1;
  strip.words.push_back({kParticleLifeFlags, 0});
  strip.program = {{16, 2}};
  builder.Add(strip, false);
  builder.Add(group);
  fixtures::EffectPool pool(1024 * 1024);
  const std::vector<uint8_t> bytes =
      fixtures::EffectRecordBytes(kEffectKindParticle, builder.Bytes());
  // Loading takes the cursor by address together with the end of the bytes, so both must refer to
  // the same vector, which stays alive here.
  const uint8_t* cursor = bytes.data();
  auto* effect = static_cast<CParticleEffect*>(CEffect::CreateEffectFromMemory(
      &cursor, bytes.data() + bytes.size(), pool.Allocator(), 0, 0));
  ASSERT_NE(effect, nullptr);
  // In the effect the strip is not at index 0: it was added with `false`, so the group comes first
  // and the strip is reached as its child.
  S_PARTICLE_ELEMENT* owner = effect->Element(0);
  S_PARTICLE_ELEMENT* chain = GroupChild(owner, 0);
  ASSERT_NE(chain, nullptr);
  uint8_t* parent = AcquireParticle(owner);
  ASSERT_NE(parent, nullptr);
  // The test fills in by hand what the update needs: a long lifetime, a spawn rate, a reset
  // transform block and the running flag.
  RecordFloat(parent, 324) = 10.0f;  // lifetime
  RecordFloat(parent, 372) = 2.0f;   // the emitter's rate: two a step
  ResetTransformBlock(parent + kGroupParticleBlock);
  ParticleFlags(parent) |= kParticleRunning;
  for (int step = 0; step < 2; ++step) GroupUpdateParticle(owner, parent, 0.016f);
  // Counts the visited nodes. Without it the expectation inside the callback would also pass if
  // nothing had been spawned.
  uint32_t named = 0;
  ForEachLiveParticle(chain, [&](uint8_t* node, ParticlePoolBlock*) {
    EXPECT_EQ(ChainHandles().Find<uint8_t>(RecordU32(node + 32, 168), EffectRuntimeKind::Particle),
              parent);
    ++named;
  });
  // Nodes from the first step must still resolve to the parent after the second, so the handle has
  // to survive between the steps.
  EXPECT_GE(named, 2u) << "the nodes of both steps, the first step's too";
  effect->Release();
}

// Links registrations in order into a command list.
class ChainListEngine final : public IEffectEngine {
 public:
  // Entries link to each other by address, so the vector must not move them. The reserve covers
  // eight registrations, and this test makes two.
  ChainListEngine() { entries_.reserve(8); }
  void Register(S_EFFECT_DRAW_CMD* command, float depth, uint32_t) override {
    S_EFFECT_DL_ENTRY& e = entries_.emplace_back();
    e.command = command;
    e.depth = depth;
    // Links the previous entry to the new one. The newest entry keeps its default `next` until
    // another registration follows.
    if (entries_.size() > 1) entries_[entries_.size() - 2].next = &e;
  }
  // Entries are linked in the order they were registered, so the first element is the head; an
  // empty list is null.
  S_EFFECT_DL_ENTRY* List() { return entries_.empty() ? nullptr : entries_.data(); }
  size_t Count() const { return entries_.size(); }

 private:
  std::vector<S_EFFECT_DL_ENTRY> entries_;
};

TEST(ChainStripParent, EachSegmentRunsFromItsNodesColourToTheNextNodesColour) {
  CCamera view;
  // The view looks from the origin along negative z with a 90 degree opening. The nodes at z = -10
  // lie between the near distance 1 and the far distance 100.
  view.Setup(Vector4{0, 0, 0, 1}, Vector4{0, 0, -1, 1}, Vector4{0, 1, 0, 0}, 0.0f,
             std::numbers::pi_v<float> / 2, 1.0f, 100.0f, 1.0f, 0.0f);
  CEffectCameraOBGL camera;
  ASSERT_TRUE(camera.SetCamera(&view));
  ElementArena arena(OwnGroupWithChain());
  S_PARTICLE_ELEMENT* chain = arena.Element(0);
  S_PARTICLE_ELEMENT* group = arena.Element(1);
  // The group particle: white, width 2; its handle is the one its birth gave it.
  uint8_t* parent = AcquireParticle(group);
  ASSERT_NE(parent, nullptr);
  RecordField<uint32_t>(parent, 48) = 0xFFFFFFFFu;
  RecordFloat(parent, 52) = 2.0f;
  // Reuses the group's element handle if it has one and adds one otherwise. The flag remembers
  // which, so the end of the test removes just what it added.
  EffectHandle datum = ChainHandles().HandleOf(group, EffectRuntimeKind::Element);
  const bool ownDatum = datum == kNoEffectHandle;
  if (ownDatum) datum = ChainHandles().Add(group, EffectRuntimeKind::Element);
  const uint32_t colours[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
  // Three nodes stacked along y at 0, 1 and 2, in red, green and blue, each naming the same group
  // particle as its parent.
  for (int i = 0; i < 3; ++i) {
    uint8_t* p = AcquireParticle(chain);
    ASSERT_NE(p, nullptr);
    uint8_t* c = p + 32;
    auto* custom = reinterpret_cast<S_EFFECT_CUSTOM_CMD*>(c);
    custom->type = static_cast<uint16_t>(EffectCommandType::Custom);
    custom->builder = static_cast<uint32_t>(ElementType::ChainStrip);
    custom->datum = datum;
    RecordField<uint32_t>(c, 32) = colours[i];
    RecordFloat(c, 40) = 1.0f;
    // The strip builder finds the parent, and through it the strip's width, by this handle.
    RecordField<uint32_t>(c, 168) = ParticleHandleOf(parent);
    float* position = RecordFloats(c, 96);
    position[0] = 0.0f;
    position[1] = static_cast<float>(i);
    position[2] = -10.0f;
    position[3] = 1.0f;
  }
  ChainListEngine engine;
  SubmitElementParticles(chain, &engine, &camera);
  // Three nodes make two segments, because the last node has no following one to run to.
  ASSERT_EQ(engine.Count(), 2u);
  const std::vector<uint8_t*> live = arena.Live(chain);
  ASSERT_EQ(live.size(), 3u);
  // Compares neighbours in the live list instead of the colour table, so the check does not depend
  // on the order in which the pool lists the nodes. Word 32 is a node's own colour; word 36 is the
  // one the submission wrote for the segment's far end.
  for (size_t s = 0; s < 2; ++s) {
    EXPECT_EQ(RecordU32(live[s] + 32, 36), RecordU32(live[s + 1] + 32, 32))
        << "the next node's colour, segment " << s;
  }
  BuildFrame f(64, 16, camera.viewMatrix);
  f.builder.Build(engine.List(), &f.frame, 16);
  ASSERT_EQ(f.frame.totalBatches, 2u);
  for (uint32_t s = 0; s < 2; ++s) {
    const std::vector<S_EFFECT_VERTEX> v = f.VerticesOf(f.Front(s));
    ASSERT_EQ(v.size(), 4u);
    // The strip runs along y, so its width spreads along x: width 2 puts the edges at -1 and 1.
    // The absolute value leaves open which side comes first.
    EXPECT_NEAR(std::fabs(v[0].x), 1.0f, 1e-5f) << "half the parent's width 2";
    const uint32_t own = RecordU32(live[s] + 32, 32);
    const uint32_t next = RecordU32(live[s] + 32, 36);
    // Vertices 0 and 1 form the end at the segment's own node, 2 and 3 the end at the next node. A
    // segment from the red node to the green one starts with two red vertices and ends with two
    // green ones.
    EXPECT_EQ(v[0].colour0, own) << s;
    EXPECT_EQ(v[1].colour0, own) << s;
    EXPECT_EQ(v[2].colour0, next) << s;
    EXPECT_EQ(v[3].colour0, next) << s;
  }
  // The arena and its elements go away with this test while the table stays, so the entry added
  // above must not be left pointing at them.
  if (ownDatum) ChainHandles().Remove(datum, EffectRuntimeKind::Element);
}

}  // namespace chain_strip_parent_test
}  // namespace obgl
