// What the water surface, sea plane and far-plane tests share: the recording device with the
// render-state manager, the stage shader slots the three draw with (1 the sea floor, 4 the
// water, 8 constant colour), textures of four device textures for each texture the layers
// bind, the geometry scratch, the stream pools, and the stage's records over them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/gfx/streams.h"
#include "engine/gfx/texture.h"
#include "engine/shaders/map/static_illumination_shader.h"
#include "engine/shaders/map/water_shader.h"
#include "engine/shaders/standard_shaders.h"
#include "fixtures/shader/map_shader_libraries_scenery.h"
#include "fixtures/shader/map_shader_libraries_water.h"
#include "game/map/layers/stage_layer_records.h"
#include "platform/gfx9/call_log.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace water_layers_test {

template <class T, class Stream>
std::vector<T> StreamContents(Stream* stream, std::size_t count) {
  std::vector<T> out(count);
  const void* data = stream->Lock(0);
  std::memcpy(out.data(), data, count * sizeof(T));
  stream->Unlock();
  return out;
}

// The (primitive type, minimum index, vertex count, start index, primitive count) of the
// indexed draws, and the (type, start, primitives) of the plain ones, in order.
inline std::vector<std::vector<std::uint64_t>> DrawsSince(const gfx9::CallLog& log,
                                                          std::size_t mark) {
  std::vector<std::vector<std::uint64_t>> out;
  for (const gfx9::Call& call : log.CallsSince(mark)) {
    if (call.op != gfx9::Op::kDrawIndexedPrimitive && call.op != gfx9::Op::kDrawPrimitive) {
      continue;
    }
    out.emplace_back(call.args.begin(), call.args.begin() + call.argc);
    out.back().insert(out.back().begin(), static_cast<std::uint64_t>(call.op));
  }
  return out;
}

class WaterLayersTest : public obgl::testing::ShaderTest {
 protected:
  void SetUp() override {
    ShaderTest::SetUp();
    scratch_.resize(kStageScratchBytes);
    resources_.device = device_;
    resources_.scratch = scratch_;
    resources_.vertexPool = &vertexPool_;
    resources_.indexPool = &indexPool_;
    resources_.shaders[stage_shader_slot::kSeaFloor] =
        Make<obgl::CStaticIlluminationShader>(fixtures::StaticIlluminationShaderLibrary());
    resources_.shaders[stage_shader_slot::kWater] =
        Make<obgl::CCalmWaterShader2>(fixtures::CalmWaterShader2Library());
    resources_.shaders[stage_shader_slot::kConstantColour] =
        Make<obgl::CConstantColorShader>(obgl::testing::MovLibrary());
    for (std::size_t slot : {stage_shader_slot::kSeaFloor, stage_shader_slot::kWater,
                             stage_shader_slot::kConstantColour}) {
      ASSERT_NE(resources_.shaders[slot], nullptr) << slot;
    }
    resources_.waterTextures = Textures();
    resources_.seaFloorTexture = Textures();
    resources_.farViewTexture = Textures();
    frame_.camera.eye = {100, 50, 100, 1};
    frame_.camera.target = {100, 0, 120, 1};
    frame_.camera.aspect = 4.0f / 3.0f;
  }
  void TearDown() override {
    // The device holds the last draw's declaration and streams.
    device_->UnbindAll();
    vertexPool_.Release();
    indexPool_.Release();
    for (obgl::CShader*& shader : resources_.shaders) {
      if (shader) {
        shader->ReleaseTextureArray();
        shader->Release();
      }
      shader = nullptr;
    }
    for (obgl::CDX9TexContext* context :
         {resources_.waterTextures, resources_.seaFloorTexture, resources_.farViewTexture}) {
      if (context) context->Release();
    }
    for (obgl::CDX9Texture* texture : owned_) texture->Release();
    ShaderTest::TearDown();
  }

  // Starts the call log from here; the queries read what came after.
  std::size_t StartLog() {
    Log().SetEnabled(true);
    return Log().Mark();
  }

  std::vector<std::byte> scratch_;
  CTerrainBufferPool vertexPool_;
  CIndexStreamPool indexPool_;
  StageLayerResources resources_;
  StageFrameState frame_;

 private:
  static constexpr std::uint32_t kTexturesPerSet = 4;
  obgl::CDX9TexContext* Textures() {
    obgl::CDX9TexContext* context = device_->CreateTexContext(kTexturesPerSet, 0, 0);
    EXPECT_NE(context, nullptr);
    for (std::uint32_t i = 0; context && i < kTexturesPerSet; ++i) {
      owned_.push_back(device_->CreateTexture(4, 4, 1, 1, 0, 0));
      context->Records()[i] = &owned_.back()->Record();
    }
    return context;
  }
  std::vector<obgl::CDX9Texture*> owned_;
};

}  // namespace water_layers_test
