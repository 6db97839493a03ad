// The null engine post-effect system: one system for the process shared by reference, its
// texture-creator slot, effects from any file with their parameter container, and the
// textures a creator holds.
#include "engine/posteffect/post_effect.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/gfx/texture.h"
#include "tests/engine/gfx/device_fixture.h"

namespace obgl::testing {
namespace {

// Checks the reference counts of the process-wide post-effect system and the bookkeeping of its
// effects, without looking at any rendered image. The system lives as long as someone holds a
// reference, so each test has to release all it obtained: TearDown expects no system and the same
// number of heap blocks as after SetUp. The block count is taken after the device reset, so that
// blocks allocated by the reset belong to the baseline.
class PostEffectSystemTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    settings_.width = 64;
    settings_.height = 64;
    ASSERT_TRUE(device_->Reset(settings_, true));
    blocks_ = heap_.GetAllocatedBlockCount();
  }
  void TearDown() override {
    EXPECT_EQ(CPostEffectSystem::Get(), nullptr);
    EXPECT_EQ(heap_.GetAllocatedBlockCount(), blocks_);
    DeviceTest::TearDown();
  }
  int blocks_ = 0;
};

TEST_F(PostEffectSystemTest, TheSystemIsSharedAndGoesWithItsLastReference) {
  CPostEffectSystem* system = CPostEffectSystem::GetOrCreate(&heap_, device_);
  ASSERT_NE(system, nullptr);
  // Each GetOrCreate adds a reference, also when it returns the existing system. The null
  // allocator is ignored then, and the system keeps the first one.
  EXPECT_EQ(CPostEffectSystem::GetOrCreate(nullptr, device_), system);
  EXPECT_EQ(system->GetRefCount(), 2);
  EXPECT_EQ(system->Allocator(), &heap_);

  // The creator slot holds a reference and gives the old creator's back.
  CPostEffectTextureCreator* creator = CPostEffectTextureCreator::Create(&heap_, device_, 128);
  ASSERT_NE(creator, nullptr);
  // A creator with room for no pooled textures is refused.
  EXPECT_EQ(CPostEffectTextureCreator::Create(&heap_, device_, 0), nullptr);
  CDX9Texture* texture = device_->CreateTexture(64, 64, 1, 1, 0, 0);
  ASSERT_NE(texture, nullptr);
  EXPECT_TRUE(creator->SetTexture(texture, 0));
  EXPECT_FALSE(creator->SetTexture(texture, 3));
  // One reference is the test's and one is slot 0's; the refused call for slot 3 must not have
  // added a third.
  EXPECT_EQ(texture->GetRefCount(), 2);
  system->SetTextureCreator(creator);
  EXPECT_EQ(creator->GetRefCount(), 2);
  // From here on the system holds the only reference to the creator.
  creator->Release();
  system->Release();
  EXPECT_EQ(CPostEffectSystem::Get(), system);
  // The last release takes the creator and, with it, its texture reference.
  system->Release();
  EXPECT_EQ(texture->GetRefCount(), 1);
  texture->Release();
}

TEST_F(PostEffectSystemTest, AnEffectKeepsItsValuesAndCountsItsDraws) {
  CPostEffectSystem* system = CPostEffectSystem::GetOrCreate(&heap_, device_);
  ASSERT_NE(system, nullptr);
  CByteArrayInputStream empty;
  const uint8_t none = 0;
  // The pointer is valid and the length is 0, so it is the empty stream that makes CreateEffect
  // return null.
  ASSERT_TRUE(empty.Open(&none, 0, 0));
  EXPECT_EQ(system->CreateEffect(empty), nullptr);

  // Seven bytes are enough for an effect here, and FileBytes reports that same 7.
  const std::vector<uint8_t> file = {'_', 'S', 'P', 'O', 1, 2, 3};
  CByteArrayInputStream stream;
  ASSERT_TRUE(stream.Open(file.data(), 0, uint32_t(file.size())));
  CPostEffect* effect = system->CreateEffect(stream);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->FileBytes(), file.size());
  EXPECT_EQ(effect->GetParamContainer(1), nullptr);
  CPostEffectParamContainer* params = effect->GetParamContainer(0);
  ASSERT_NE(params, nullptr);

  // The file is too short to name any parameter, so the handle comes from the name asked for.
  // Asking again yields the same handle, while an empty name gets none.
  const int32_t handle = params->GetHandleByName("fLerpWeight");
  EXPECT_EQ(params->GetHandleByName("fLerpWeight"), handle);
  EXPECT_EQ(params->GetHandleByName(""), CPostEffectParamContainer::kNoHandle);
  const float weight = 0.25f;
  EXPECT_TRUE(params->SetValueByHandle(handle, &weight, sizeof weight));
  EXPECT_FLOAT_EQ(params->GetFloat("fLerpWeight"), 0.25f);
  const float weights[16] = {1.0f};
  EXPECT_TRUE(params->SetValueByName("g_vBlurWeights", weights, sizeof weights));
  // Sixteen floats, 64 bytes, were accepted above; 17 floats make 68 bytes and are refused.
  const float tooWide[17] = {};
  EXPECT_FALSE(params->SetValueByName("g_vBlurWeights", tooWide, sizeof tooWide));
  EXPECT_FALSE(params->SetValueByHandle(99, &weight, sizeof weight));
  S_DX9_GD_TEX_RECORD record;
  EXPECT_TRUE(params->SetTextureByName("texZ", &record));
  EXPECT_EQ(params->BoundTexture("texZ"), &record);
  // The two accepted value writes count. The two refused ones do not, and neither does binding a
  // texture.
  EXPECT_EQ(params->TotalWrites(), 2u);

  EXPECT_TRUE(effect->Draw(&record, 24, params));
  EXPECT_EQ(effect->DrawCount(), 1u);
  EXPECT_EQ(effect->LastTechnique(), 24);
  // GetParamContainer handed out a reference, so the container is released as well as the effect
  // and the system.
  params->Release();
  effect->Release();
  system->Release();
}

}  // namespace
}  // namespace obgl::testing
