// The engine name hash, the functor creators and their registry, and the default pass.
#include "engine/posteffect/post_effect_functor.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/posteffect/post_effect.h"
#include "engine/posteffect/post_effect_hash.h"
#include "engine/posteffect/post_effect_system.h"
#include "engine/posteffect/post_effect_texture_creator.h"
#include "fixtures/gfx/post_effect_file_builder.h"
#include "tests/engine/posteffect/post_effect_test_support.h"

namespace obgl::testing {
namespace {

// Checks how a functor is found by name, from the hash through the registry to the loading of a
// whole effect. The first tests need no device: they hash strings and link creators that live on
// the stack. The later ones go through CPostEffectSystem, whose registry is filled when the system
// is made, and load effect files built in memory. Several tests compare the pool's used size
// before and after, so whatever they create must be released before that check.
TEST(PostEffectHash, SumsTheSignedCharactersByPowersOf31) {
  struct Case {
    const char* name;
    uint32_t hash;
  };
  // The first character counts twice, with weight 1 and again with 31, and each later one takes
  // the next power. "abc" is 97 + 97 x 31 + 98 x 961 + 99 x 29791 = 3046591. The last row wraps to
  // 0xFFFFFFE0, which is -32.
  constexpr Case kCases[] = {
      {"abc", 3046591u},
      {"a", 97u + 97u * 31u},
      {"", 0u},
      {nullptr, 0u},
      // Characters above 127 count as negative bytes.
      {"\xFF", static_cast<uint32_t>(-1) + static_cast<uint32_t>(-31)},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(PostEffectHash(c.name), c.hash) << (c.name ? c.name : "null");
}

struct FirstFunctor final : CPostEffectFunctorDefault {};
// The padding makes this type larger than FirstFunctor, so the sizes checked below tell which of
// the two creators answered.
struct SecondFunctor final : CPostEffectFunctorDefault {
  uint8_t padding[32] = {};
};

TEST(PostEffectFunctorRegistry, EqualHashesResolveToTheEarlierCreatorAndNoneIsLinkedTwice) {
  CPostEffectFunctorCreator<FirstFunctor> first("Twin");
  CPostEffectFunctorCreator<SecondFunctor> second("Twin");
  CPostEffectFunctorRegistry registry;
  registry.Link(&first);
  registry.Link(&second);
  // Appending the head a second time would make second point back to first and close the list into
  // a ring, which the null check on second rules out.
  registry.Link(&first);
  EXPECT_EQ(registry.Head(), &first);
  EXPECT_EQ(first.GetNext(), &second);
  EXPECT_EQ(second.GetNext(), nullptr);
  // Big enough and aligned for either type, so a wrong choice of creator shows up as a failed
  // check and not as an overrun. The size starts at 99 to show that the call writes it.
  alignas(SecondFunctor) uint8_t memory[sizeof(SecondFunctor)];
  size_t size = 99;
  CPostEffectFunctor* functor = registry.CreateFunctor(memory, "Twin", size);
  ASSERT_NE(functor, nullptr);
  EXPECT_NE(dynamic_cast<FirstFunctor*>(functor), nullptr);
  EXPECT_EQ(size, sizeof(FirstFunctor));
  EXPECT_EQ(functor->GetRefCount(), 1);
  EXPECT_EQ(functor->Technique(), kPostEffectNoIndex);
  EXPECT_EQ(functor->Option(0), 255);
  functor->Release();
  EXPECT_EQ(registry.GetFunctorSize("Twin"), sizeof(FirstFunctor));
  EXPECT_EQ(registry.CreateFunctor(memory, "Other", size), nullptr);
  EXPECT_EQ(size, 0u);
  // A known name is not enough: without memory to build in, no functor comes back.
  EXPECT_EQ(registry.CreateFunctor(nullptr, "Twin", size), nullptr);
  // The links are kept in the creators themselves, so unlinking has to clear their next pointers
  // as well as the head.
  registry.UnlinkAll();
  EXPECT_EQ(registry.Head(), nullptr);
  EXPECT_EQ(first.GetNext(), nullptr);
}

class PostEffectRegistryTest : public PostEffectDeviceTest {
 protected:
  // The system with a texture creator over a 64 x 64 scene, as the stage's chain has it; the
  // three go with TearDown.
  CPostEffectSystem* MakeChain() {
    system_ = CPostEffectSystem::GetOrCreate(&pool_, device_);
    if (system_ == nullptr) return nullptr;
    creator_ = CPostEffectTextureCreator::Create(&pool_, device_, 4);
    scene_ = device_->CreateTexture(64, 64, 1, 1, 0, 0);
    creator_->SetTexture(scene_, 0);
    system_->SetTextureCreator(creator_);
    return system_;
  }
  // A test that never calls MakeChain leaves all three null. They are released before the base
  // fixture takes down the device and pool they were made with.
  void TearDown() override {
    if (creator_ != nullptr) creator_->Release();
    if (scene_ != nullptr) scene_->Release();
    if (system_ != nullptr) system_->Release();
    PostEffectDeviceTest::TearDown();
  }

  CPostEffectSystem* system_ = nullptr;
  CPostEffectTextureCreator* creator_ = nullptr;
  CDX9Texture* scene_ = nullptr;
};

TEST_F(PostEffectRegistryTest, TheSystemLinksTheTwelveCreatorsInRegistryOrderOnce) {
  // Held in a local and not in system_, because the test releases it itself to see the pool empty
  // again; TearDown then finds null and does not release it twice.
  CPostEffectSystem* system = CPostEffectSystem::GetOrCreate(&pool_, device_);
  ASSERT_NE(system, nullptr);
  ASSERT_TRUE(system->Initialize());  // a second time: nothing is linked twice
  std::vector<std::string> names;
  for (const IPostEffectFunctorCreator* c = system->Registry().Head(); c; c = c->GetNext()) {
    names.emplace_back(c->TypeName());
  }
  ASSERT_EQ(names.size(), 12u);
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(names[i], fixtures::kPostEffectFunctorTypeNames[i]);
  }
  // Only the spelling as registered answers; an empty name none.
  std::vector<uint8_t> memory(system->GetFunctorSize("ImabeBasedColorCorrect"));
  ASSERT_FALSE(memory.empty());
  size_t size = 0;
  EXPECT_EQ(system->CreateFunctor(memory.data(), "ImageBasedColorCorrect", size), nullptr);
  EXPECT_EQ(system->CreateFunctor(memory.data(), "", size), nullptr);
  CPostEffectFunctor* functor =
      system->CreateFunctor(memory.data(), "ImabeBasedColorCorrect", size);
  ASSERT_NE(functor, nullptr);
  EXPECT_EQ(size, memory.size());
  functor->Release();
  system->Release();
  EXPECT_EQ(pool_.GetUsedSize(), 0u);
}

TEST_F(PostEffectRegistryTest, AnUnknownFunctorTypeNameFailsTheEffectsCreation) {
  CPostEffectSystem* system = MakeChain();
  ASSERT_NE(system, nullptr);
  fixtures::PostEffectFileContent content = fixtures::CopyPostEffectContent(false);
  const std::vector<uint8_t> good = fixtures::BuildPostEffectFile(content);
  CPostEffect* effect = system->LoadPostEffect(StreamOver(good), nullptr);
  ASSERT_NE(effect, nullptr);
  effect->Release();
  // Taken after the good effect is gone, so it is the cost of the chain alone. The same content
  // loaded a moment ago, which leaves the changed name as the one cause of the refusal, and the
  // refused load must give back all it took.
  const size_t used = pool_.GetUsedSize();
  content.techniques[0].passes[0].functor = "ImageBasedColorCorrect";
  const std::vector<uint8_t> file = fixtures::BuildPostEffectFile(content);
  EXPECT_EQ(system->LoadPostEffect(StreamOver(file), nullptr), nullptr);
  EXPECT_EQ(pool_.GetUsedSize(), used);
}

// A render target whose scaled size leaves an int32 (or is not a number) makes no texture: the
// effect is refused, and a size that fits still loads.
TEST_F(PostEffectRegistryTest, ARenderTargetScaledBeyondAnInt32RefusesTheEffect) {
  CPostEffectSystem* system = MakeChain();
  ASSERT_NE(system, nullptr);
  const fixtures::PostEffectFileContent good = fixtures::StandardPostEffectContent();
  for (const float scale : {1.0e10f, std::numeric_limits<float>::infinity(), 0.25f}) {
    fixtures::PostEffectFileContent content = good;
    // Only positive width scales are replaced; other descriptors keep theirs. Against the 64-pixel
    // scene 1.0e10 asks for 6.4e11 pixels, far above the int32 limit of 2147483647, while 0.25
    // asks for 16. The good scale comes last, so it also shows that the system still loads after
    // two refusals.
    for (S_POST_EFFECT_RT_DESC& descriptor : content.descriptors)
      if (descriptor.widthScale > 0.0f) descriptor.widthScale = scale;
    CPostEffect* effect =
        system->LoadPostEffect(StreamOver(fixtures::BuildPostEffectFile(content)), nullptr);
    EXPECT_EQ(effect != nullptr, scale == 0.25f) << scale;
    if (effect != nullptr) effect->Release();
  }
}

}  // namespace
}  // namespace obgl::testing
