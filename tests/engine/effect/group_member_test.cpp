// What a group element's particles and members do through the engine's element runtime:
// kind B members are particle generators (reset, and message 146 such as a new frame base),
// kind D members force field objects, and a group particle's child emitter births particles
// into its child element through its generator; a group whose members are not sound records
// of their kind is refused when its block is loaded.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/effect/effect_curves.h"
#include "engine/effect/effect_message.h"
#include "engine/effect/element_evaluation.h"
#include "engine/effect/element_pools.h"
#include "engine/effect/element_runtime.h"
#include "engine/effect/element_walk.h"
#include "engine/effect/particle/particle_effect.h"
#include "engine/effect/particle/particle_generator.h"
#include "fixtures/effect/effect_pool.h"
#include "fixtures/effect/instance_block_builder.h"
#include "fixtures/effect/moving_effect_files.h"

namespace obgl {
namespace {

struct MemberEffectDeleter {
  void operator()(CEffect* e) const {
    if (e != nullptr) e->Release();
  }
};
using MemberEffectPtr = std::unique_ptr<CParticleEffect, MemberEffectDeleter>;

class GroupMembers : public ::testing::Test {
 protected:
  CParticleEffect* Load(const std::vector<uint8_t>& block) {
    bytes_ = fixtures::EffectRecordBytes(kEffectKindParticle, block);
    const uint8_t* cursor = bytes_.data();
    return static_cast<CParticleEffect*>(CEffect::CreateEffectFromMemory(
        &cursor, bytes_.data() + bytes_.size(), pool_.Allocator(), 0, 0));
  }
  // A type 3 group over one sprite, with `extra` words and records of its own.
  static std::vector<uint8_t> GroupBlock(const std::vector<std::pair<uint32_t, uint32_t>>& words,
                                         const std::vector<fixtures::ElementBlob>& blobs) {
    fixtures::InstanceBlockBuilder builder;
    fixtures::ElementSpec group = fixtures::GroupElement(ElementType::ParticleGroup);
    group.children = {builder.Add(fixtures::SpriteElement(), false)};
    group.words.insert(group.words.end(), words.begin(), words.end());
    group.blobs.insert(group.blobs.end(), blobs.begin(), blobs.end());
    builder.Add(group);
    return builder.Bytes();
  }

  fixtures::EffectPool pool_{1024 * 1024};
  std::vector<uint8_t> bytes_;
};

TEST_F(GroupMembers, AGeneratorMemberIsResetAndTakesItsMessages) {
  MemberEffectPtr effect(
      Load(fixtures::BuildParticleSystem(fixtures::MovingSpriteSystem({})).bytes));
  ASSERT_NE(effect, nullptr);
  S_PARTICLE_GENERATOR* generator = effect->Generator(0);
  const EffectElementRuntime& runtime = ElementRuntime();
  ASSERT_NE(runtime.resetSubObject, nullptr);
  ASSERT_NE(runtime.memberMessage, nullptr);

  generator->flags &= ~kGeneratorInitialised;
  runtime.resetSubObject(ElementSubObject::MemberB, generator, 0, runtime.context);
  EXPECT_NE(generator->flags & kGeneratorInitialised, 0u);

  S_EFFECT_MESSAGE frame = S_EFFECT_MESSAGE::Integer(kGeneratorFrameValueType, 7);
  const uint32_t id = 6u | 146u << 8;
  EXPECT_EQ(runtime.memberMessage(146, generator, id, &frame, 0, runtime.context), 0);
  EXPECT_EQ(generator->frameBase, 7);
  EXPECT_EQ(generator->frameSpan, 0u);
}

TEST_F(GroupMembers, AGroupParticlesChildEmitterBirthsIntoItsChildElement) {
  fixtures::InstanceBlockBuilder builder;
  fixtures::ElementSpec group = fixtures::GroupElement(ElementType::ParticleGroup);
  group.childEmitters = 1;
  group.children = {1};
  group.generatorTarget = 1;  // one generator, a count of 1, into the sprite
  builder.Add(group);
  // Sprites that outlive their first update (they have no lifetime of their own).
  fixtures::ElementSpec sprite = fixtures::SpriteElement();
  sprite.words.push_back({kParticleLifeFlags, 0});
  builder.Add(sprite, false);
  MemberEffectPtr effect(Load(builder.Bytes()));
  ASSERT_NE(effect, nullptr);
  S_PARTICLE_ELEMENT* groupElement = effect->Element(0);
  S_PARTICLE_ELEMENT* child = GroupChild(groupElement, 0);
  ASSERT_NE(child, nullptr);
  uint8_t* parent = AcquireParticle(groupElement);
  ASSERT_NE(parent, nullptr);
  RecordFloat(parent, 324) = 10.0f;  // lifetime
  RecordFloat(parent, 336) = 2.0f;   // the emitter's rate: two a step (rate mode 0)
  ResetTransformBlock(parent + kGroupParticleBlock);
  EXPECT_EQ(CountLiveParticles(child), 0u);
  GroupUpdateParticle(groupElement, parent, 0.016f);
  EXPECT_EQ(CountLiveParticles(child), 2u);
  GroupUpdateParticle(groupElement, parent, 0.016f);
  EXPECT_EQ(CountLiveParticles(child), 4u);
}

TEST_F(GroupMembers, AGroupWhoseMemberIsNoSoundGeneratorIsRefused) {
  // One member of kind B whose link points at an 8-byte record.
  const std::vector<fixtures::ElementBlob> unsound = {{kGroupMemberBArray, {4, 8, 0, 0}}};
  EXPECT_EQ(Load(GroupBlock({{kGroupMemberBCount, 1}}, unsound)), nullptr);
  EXPECT_EQ(Load(GroupBlock({{kGroupMemberDCount, 1}}, {{kGroupMemberDArray, {4, 8, 0, 0}}})),
            nullptr);
  EXPECT_EQ(pool_.LiveBlocks(), 0) << "a refused effect leaves nothing behind";
  MemberEffectPtr sound(Load(GroupBlock({}, {})));
  EXPECT_NE(sound, nullptr);
}

}  // namespace
}  // namespace obgl
