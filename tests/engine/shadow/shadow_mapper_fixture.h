// The recording device with a shader state manager and an open frame, for the shadow mapper
// tests; the targets a test makes are released with it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/shaders/shader_param_block.h"
#include "engine/shaders/shader_state_manager.h"
#include "engine/shadow/shadow_mapper.h"
#include "tests/engine/gfx/device_fixture.h"

namespace obgl::testing {

// Gives the shadow mapper tests a device with an open frame, a shader state manager and helpers
// that make targets. SetUp notes the render target stack depth once the frame is open, and tests
// compare against it later to see that their pushes were popped. Targets made through the helpers
// are listed in made_ and released by TearDown; a mapper stored in mapper_ is released there too,
// while the frame is still open.
inline constexpr int32_t kColourFormat = 1;
inline constexpr int32_t kDepthFormat = 5;
inline constexpr int32_t kMapSide = 1024;

inline Matrix44 SampleShadowMatrix() {
  Matrix44 m = IdentityMatrix44();
  m.m[0][0] = 0.5f;
  m.m[1][1] = 0.25f;
  m.m[2][2] = -0.1f;
  m.m[3][0] = 0.2f;
  m.m[3][1] = -0.3f;
  m.m[3][2] = 0.6f;
  return m;
}

// Compares bytes, not values, so two matrices must agree bit for bit: 0.0 and -0.0 count as
// different.
inline bool SameMatrix(const Matrix44& a, const Matrix44& b) {
  return std::memcmp(&a, &b, sizeof(Matrix44)) == 0;
}

class ShadowMapperDeviceTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
    manager_ = CShaderStateManager::Create(device_, &heap_);
    ASSERT_NE(manager_, nullptr);
    ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
    baseDepth_ = device_->RenderTargetStackDepth();
  }
  void TearDown() override {
    // The mapper goes first, since it holds references of its own on the targets. The references
    // in made_ follow, and the manager is released after the frame has ended but before the base
    // class's TearDown.
    if (mapper_) mapper_->Release();
    for (CResource* r : made_) r->Release();
    device_->EndFrame();
    device_->UnbindAll();
    if (manager_) manager_->Release();
    DeviceTest::TearDown();
  }
  CDX9Texture* Texture(int32_t side, int32_t format) {
    CDX9Texture* t = device_->CreateTexture(side, side, 1, format, 0, 0);
    // Only a texture that was really created is listed, so TearDown never calls Release on null.
    if (t) made_.push_back(t);
    return t;
  }
  CDX9Surface* DepthSurface(int32_t side) {
    CDX9Surface* s = device_->CreateDepthSurface(side, side, kDepthFormat, 0, 0, false);
    if (s) made_.push_back(s);
    return s;
  }
  CDX9Surface* ColourSurface(int32_t side) {
    CDX9Surface* s = device_->CreateRenderTargetSurface(side, side, kColourFormat, 0, 0);
    if (s) made_.push_back(s);
    return s;
  }
  // The stage's set-up: a 1024 colour target with its depth surface.
  void BindColourTarget() {
    mapper_ = CShadowMapper::Create(&heap_);
    ASSERT_NE(mapper_, nullptr);
    CDX9Texture* colour = Texture(kMapSide, kColourFormat);
    CDX9Surface* depth = DepthSurface(kMapSide);
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(depth, nullptr);
    ASSERT_TRUE(mapper_->SetTarget(colour, depth, 0));
  }
  // A pop of an empty push, so that the last pop's flags read 0.
  void ClearLastPopFlags() {
    CDX9Surface* s = ColourSurface(16);
    ASSERT_TRUE(device_->PushColorTargets(&s, 1, false));
    device_->PopRenderTarget(0u);
  }
  Vector4 Bias() const {
    const float* f = mapper_->GetParamBlock()->Slot(0).value.f;
    return {f[0], f[1], f[2], f[3]};
  }

  CShaderStateManager* manager_ = nullptr;
  CShadowMapper* mapper_ = nullptr;
  std::vector<CResource*> made_;
  int32_t baseDepth_ = 0;
};

}  // namespace obgl::testing
