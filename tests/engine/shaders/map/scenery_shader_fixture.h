// What the scenery material shaders' tests share: the shader test's recording device and
// state manager, materials of (texture, factor, usage, second usage) entries over a texture
// context, and a draw's steps up to the commit.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/gfx/texture.h"
#include "fixtures/shader/map_shader_libraries_scenery.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace obgl::testing {

struct SceneryEntry {
  uint16_t texture = 0;
  uint16_t factor = 0;
  uint16_t usage = 0;
  uint16_t second = 0;
};

inline ModelMaterial SceneryMaterial(std::initializer_list<SceneryEntry> entries) {
  ModelMaterial m;
  for (const SceneryEntry& e : entries) {
    ModelTextureEntry& t = m.textures[m.textureCount++];
    t.values[0] = e.texture;
    t.values[1] = e.factor;
    t.values[2] = e.usage;
    t.values[3] = e.second;
  }
  m.usedCount = m.textureCount;
  return m;
}

class SceneryShaderTest : public ShaderTest {
 protected:
  void SetUp() override {
    ShaderTest::SetUp();
    // Device textures behind the context, so that binding one reaches the device.
    textures_ = device_->CreateTexContext(kSceneryTextures, 0, 0);
    ASSERT_NE(textures_, nullptr);
    for (uint32_t i = 0; i < kSceneryTextures; ++i) {
      owned_[i] = device_->CreateTexture(4, 4, 1, 1, 0, 0);
      ASSERT_NE(owned_[i], nullptr);
      textures_->Records()[i] = &owned_[i]->Record();
    }
  }
  void TearDown() override {
    if (textures_) textures_->Release();
    for (CDX9Texture*& texture : owned_) {
      if (texture) texture->Release();
      texture = nullptr;
    }
    ShaderTest::TearDown();
  }
  // Begin, pass 0, commit: the draw loop up to the draw call.
  static void Draw(CShader& shader) {
    ASSERT_TRUE(shader.Begin());
    shader.GetPassCount();
    ASSERT_TRUE(shader.BeginPass(0));
    shader.CommitChanges();
    shader.EndPass();
  }
  const S_DX9_GD_TEX_RECORD* Texture(int32_t index) const { return textures_->Record(index); }

  static constexpr uint32_t kSceneryTextures = 4;
  CDX9TexContext* textures_ = nullptr;
  CDX9Texture* owned_[kSceneryTextures] = {};
};

}  // namespace obgl::testing
