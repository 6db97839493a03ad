// The post-effect system on the recording device for the effect and functor tests: a system on
// the test pool with a texture creator whose slot 0 holds a 64 x 64 scene texture, and effects
// loaded from built files.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/gfx/texture.h"
#include "engine/posteffect/post_effect.h"
#include "engine/posteffect/post_effect_param_container.h"
#include "engine/posteffect/post_effect_system.h"
#include "engine/posteffect/post_effect_texture_creator.h"
#include "fixtures/gfx/post_effect_file_builder.h"
#include "tests/engine/posteffect/post_effect_test_support.h"

namespace obgl::testing {

class PostEffectSystemTest : public PostEffectDeviceTest {
 protected:
  void SetUp() override {
    PostEffectDeviceTest::SetUp();
    startBytes_ = pool_.GetUsedSize();
    system_ = CPostEffectSystem::GetOrCreate(&pool_, device_);
    ASSERT_NE(system_, nullptr);
    creator_ = CPostEffectTextureCreator::Create(&pool_, device_, 32);
    ASSERT_NE(creator_, nullptr);
    scene_ = device_->CreateTexture(64, 64, 1, 1, 0, 0);
    ASSERT_NE(scene_, nullptr);
    creator_->SetTexture(scene_, 0);
    system_->SetTextureCreator(creator_);
  }
  void TearDown() override {
    for (CResource* object : held_) object->Release();
    if (creator_ != nullptr) creator_->Release();
    if (scene_ != nullptr) scene_->Release();
    if (system_ != nullptr) system_->Release();
    EXPECT_EQ(CPostEffectSystem::Get(), nullptr);
    EXPECT_EQ(pool_.GetUsedSize(), startBytes_);
    PostEffectDeviceTest::TearDown();
  }

  // The effect of a built file (released by the fixture), or null.
  CPostEffect* Load(const fixtures::PostEffectFileContent& content,
                    const S_POST_EFFECT_SCREEN_SIZE* screen = nullptr) {
    files_.push_back(fixtures::BuildPostEffectFile(content));
    CPostEffect* effect = system_->LoadPostEffect(StreamOver(files_.back()), screen);
    if (effect != nullptr) held_.push_back(effect);
    return effect;
  }
  CPostEffectParamContainer* Container(CPostEffect* effect) {
    CPostEffectParamContainer* container = effect->CreateParamContainer(0);
    if (container != nullptr) held_.push_back(container);
    return container;
  }

  size_t startBytes_ = 0;
  CPostEffectSystem* system_ = nullptr;
  CPostEffectTextureCreator* creator_ = nullptr;
  CDX9Texture* scene_ = nullptr;
  std::vector<CResource*> held_;
  std::vector<std::vector<uint8_t>> files_;
};

inline std::vector<uint8_t> FloatBytes(std::initializer_list<float> values) {
  std::vector<uint8_t> out(values.size() * sizeof(float));
  std::memcpy(out.data(), values.begin(), out.size());
  return out;
}

// A render-target descriptor of the base size times `scale` plus the given size.
inline S_POST_EFFECT_RT_DESC TargetDescriptor(float scale, uint32_t width = 0,
                                              uint32_t height = 0) {
  S_POST_EFFECT_RT_DESC d{};
  d.format = 1;
  d.width = width;
  d.height = height;
  d.widthScale = d.heightScale = scale;
  d.createChoice = 1;
  d.usageByte = 1;
  return d;
}

// One technique of one copy pass with the given functor, over the copy content's scene.
inline fixtures::PostEffectFileContent OnePassContent(const char* functor) {
  fixtures::PostEffectFileContent c = fixtures::CopyPostEffectContent(false);
  c.techniques[0].passes[0].functor = functor;
  return c;
}

}  // namespace obgl::testing
