// The OpenGL device test of the mesh drawing's pixel tests: a square back buffer, the shader
// state manager over the test heap, and the heap back at its count when the test ends.
#pragma once

#include <gtest/gtest.h>

#include "engine/shaders/shader_state_manager.h"
#include "tests/engine/gfx/gl_device_test.h"

namespace obgl::testing {

inline constexpr int kMeshFrameSide = 64;

class MeshPixelTest : public GlDeviceTest {
 protected:
  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(ResetBackBuffer(kMeshFrameSide, kMeshFrameSide));
    blocks_ = heap_.GetAllocatedBlockCount();
    manager_ = CShaderStateManager::Create(device_, &heap_);
    ASSERT_NE(manager_, nullptr);
  }
  void TearDown() override {
    if (manager_) manager_->Release();
    if (device_) {
      device_->UnbindAll();
      EXPECT_EQ(heap_.GetAllocatedBlockCount(), blocks_);
    }
    GlDeviceTest::TearDown();
  }
  CShaderStateManager* manager_ = nullptr;
  int blocks_ = 0;
};

}  // namespace obgl::testing
