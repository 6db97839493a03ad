// Loading instance blocks: every element kind the tests drive is accepted, and every hostile
// variant (a type past the table, offsets that leave the particle or the block, a size S that
// does not cover the header) is refused with every byte given back.
#include "engine/effect/particle_instance_block.h"

#include <gtest/gtest.h>

#include "engine/effect/particle/effect_data_image.h"
#include "fixtures/effect/effect_pool.h"
#include "fixtures/effect/instance_block_builder.h"

namespace obgl {
namespace particle_instance_block_test {

CEffectDataImage LoadBlock(fixtures::EffectPool& memory, const std::vector<uint8_t>& bytes) {
  const S_EFFECT_RECORD_CHECK checks[] = {{VerifyParticleInstanceBlock, 0, 0}};
  return CEffectDataImage::Load(memory.Allocator(), bytes, checks);
}

TEST(ParticleInstanceBlock, EveryTestBlockLoads) {
  for (const fixtures::NamedBlock& block : fixtures::ElementTestBlocks()) {
    fixtures::EffectPool memory;
    CEffectDataImage image = LoadBlock(memory, block.bytes);
    EXPECT_TRUE(image) << block.name;
  }
}

TEST(ParticleInstanceBlock, EveryHostileBlockIsRefusedAndLeavesNoBlock) {
  for (const fixtures::NamedBlock& block : fixtures::MalformedInstanceBlocks()) {
    fixtures::EffectPool memory;
    {
      CEffectDataImage image = LoadBlock(memory, block.bytes);
      EXPECT_FALSE(image) << block.name;
    }
    EXPECT_EQ(memory.LiveBlocks(), 0) << block.name;
  }
}

TEST(ParticleInstanceBlock, AFieldEndingExactlyAtTheRecordEndIsAccepted) {
  fixtures::ElementSpec spec = fixtures::SpriteElement();
  spec.fields[3] = static_cast<int32_t>(spec.particleBytes) - 4;  // a scalar ending at the end
  fixtures::InstanceBlockBuilder b;
  b.Add(spec);
  fixtures::EffectPool memory;
  EXPECT_TRUE(LoadBlock(memory, b.Bytes()));
}

TEST(ParticleInstanceBlock, ElementsAreReachedAndTheirRuntimeWordsCleared) {
  fixtures::InstanceBlockBuilder b;
  fixtures::ElementSpec sprite = fixtures::SpriteElement();
  sprite.words.push_back({352, 0x00010001u});  // a forged heap handle
  sprite.words.push_back({416, 0x00020003u});  // a forged renderer
  fixtures::ElementSpec group = fixtures::GroupElement(ElementType::OwnParticleGroup);
  group.children = {2};
  fixtures::ElementSpec chain = fixtures::ChainStripElement();
  chain.parentGroup = 1;
  chain.words.push_back({kChainSpawnParent, 0x00050001u});
  b.Add(sprite);
  b.Add(group);
  b.Add(chain, false);
  fixtures::EffectPool memory;
  CEffectDataImage image = LoadBlock(memory, b.Bytes());
  ASSERT_TRUE(image);
  ASSERT_EQ(InstanceElementCount(image.Bytes()), 2u);
  S_PARTICLE_ELEMENT* first = InstanceElement(image.Bytes(), 0);
  EXPECT_EQ(TypeOf(first), ElementType::ScreenQuad);
  EXPECT_EQ(InstanceElement(image.Bytes(), 2), nullptr);
  ClearInstanceRuntime(image.Bytes());
  EXPECT_EQ(first->particleHeap, kNoEffectHandle);
  EXPECT_EQ(first->renderer, kNoEffectHandle);
  auto* owner = InstanceElement(image.Bytes(), 1);
  auto* links = static_cast<uint8_t*>(RelativeTarget(owner, kGroupChildElementArray));
  auto* child = static_cast<S_PARTICLE_ELEMENT*>(RelativeTarget(links, 0));
  EXPECT_EQ(TypeOf(child), ElementType::ChainStrip);
  EXPECT_EQ(RecordU32(child, kChainSpawnParent), 0u);
  EXPECT_EQ(RelativeTarget(child, kChainParentGroup), owner);
}

}  // namespace particle_instance_block_test
}  // namespace obgl
