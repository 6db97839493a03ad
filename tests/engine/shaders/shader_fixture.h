// What the shader base, decorator, scene and drawing tests share: a reset recording device
// with the render-state manager, libraries written by the fixtures' writer, and shaders made
// from them through the create functions.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/shaders/shader_create.h"
#include "engine/shaders/shader_state_manager.h"
#include "fixtures/shader/shader_library_writer.h"
#include "tests/engine/gfx/device_fixture.h"
#include "tests/engine/shaders/shader_test_support.h"

namespace obgl::testing {

// One pass over one-instruction programs; every table empty.
inline fixtures::ShaderLibraryContent MovLibrary() {
  fixtures::ShaderLibraryContent c;
  c.vertexPrograms = {AssembleWithConstants(kMovVertexProgram, {})};
  c.pixelPrograms = {AssembleWithConstants(kMovPixelProgram, {})};
  return c;
}

inline std::array<uint32_t, 12> LightingEntry(uint32_t directional, uint32_t shadowFlags = 0,
                                              uint32_t shadowType = 0) {
  std::array<uint32_t, 12> e{};
  e[1] = directional;
  e[8] = shadowFlags;
  e[9] = shadowType;
  return e;
}

class ShaderTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
    blocks_ = heap_.GetAllocatedBlockCount();
    manager_ = CShaderStateManager::Create(device_, &heap_);
    ASSERT_NE(manager_, nullptr);
    deviceRefs_ = device_->GetRefCount();
  }
  void TearDown() override {
    if (manager_) manager_->Release();
    // Everything the test made is given back: memory and device references.
    EXPECT_EQ(heap_.GetAllocatedBlockCount(), blocks_);
    DeviceTest::TearDown();
  }

  CShaderFile* Library(const fixtures::ShaderLibraryContent& content) {
    bytes_ = fixtures::WriteShaderLibrary(content);
    CByteArrayInputStream stream;
    if (!stream.Open(bytes_.data(), 0, static_cast<uint32_t>(bytes_.size()))) return nullptr;
    return CShaderFile::Load(stream, &heap_, &heap_);
  }
  S_SHADER_CREATE_ARGS Args(bool createPrograms = true) {
    S_SHADER_CREATE_ARGS args;
    args.device = device_;
    args.allocator = &heap_;
    args.createPrograms = createPrograms;
    args.stateManager = manager_;
    return args;
  }
  template <class T>
  CShader* Make(const fixtures::ShaderLibraryContent& content, bool createPrograms = true) {
    CShaderFile* library = Library(content);
    EXPECT_NE(library, nullptr);
    return library ? CreateShaderFromLibrary<T>(library, Args(createPrograms)) : nullptr;
  }

  CShaderStateManager* manager_ = nullptr;
  std::vector<uint8_t> bytes_;
  int blocks_ = 0;
  int32_t deviceRefs_ = 0;
};

}  // namespace obgl::testing
