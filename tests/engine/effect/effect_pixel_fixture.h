// What the effect pixel tests share: a square back buffer on the OpenGL device, an effect
// system with one display list, and a camera 10 units in front of the origin looking down +z
// with a 90-degree field of view.
#pragma once

#include <cstdint>

#include "engine/effect/effect_display_list.h"
#include "engine/effect/effect_system.h"
#include "engine/scene/camera.h"
#include "tests/engine/gfx/gl_device_test.h"

namespace obgl::testing {

class EffectPixelTest : public GlDeviceTest {
 protected:
  explicit EffectPixelTest(int side = 64, uint32_t buckets = 128)
      : side_(side), buckets_(buckets) {}
  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(ResetBackBuffer(side_, side_));
    const S_EFFECT_SYSTEM_PARAMS params{};
    system_ = CEffectSystem::Create(device_, &params, &heap_);
    ASSERT_NE(system_, nullptr);
    list_ = system_->CreateDisplayList(buckets_, 16, 2, &heap_, 0);
    ASSERT_NE(list_, nullptr);
    camera_.Setup(Vector4{0, 0, -10, 1}, Vector4{0, 0, 0, 1}, Vector4{0, 1, 0, 0}, 0.0f, 1.5707964f,
                  1.0f, 100.0f, 1.0f, 1.0f);
  }
  void TearDown() override {
    if (list_ != nullptr) list_->Release();
    if (system_ != nullptr) system_->Release();
    list_ = nullptr;
    system_ = nullptr;
    GlDeviceTest::TearDown();
  }
  // One 8-bit channel of a read-back pixel (shift 16 red, 8 green, 0 blue).
  static int Channel(uint32_t pixel, int shift) { return static_cast<int>(pixel >> shift & 255); }

  CEffectSystem* system_ = nullptr;
  CDX9EffectDisplayList* list_ = nullptr;
  CCamera camera_;

 private:
  int side_;
  uint32_t buckets_;
};

}  // namespace obgl::testing
