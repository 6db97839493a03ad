// What the line and road layer tests share: the recording device with the render-state
// manager, the stage shader slots the two layers draw with (5 roads, 6 and 7 the line
// passes) made from the layer libraries, line and road textures of eight device textures,
// the geometry scratch, a terrain built by the test and the stage's records over them.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/gfx/texture.h"
#include "engine/shaders/map/static_illumination_shader.h"
#include "engine/shaders/map/water_shader.h"
#include "fixtures/map/terrain_builder.h"
#include "fixtures/shader/map_shader_libraries_layers.h"
#include "game/map/layers/layer_mesh_chunk.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/terrain/terrain_height_field.h"
#include "platform/gfx9/call_log.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace layer_test {

inline float HalfValue(std::uint16_t h) {
  const std::uint32_t sign = (h & 0x8000u) << 16;
  const std::uint32_t exponent = h >> 10 & 0x1F;
  const std::uint32_t mantissa = h & 0x3FF;
  if (exponent == 0) return (sign ? -1.0f : 1.0f) * std::ldexp(float(mantissa), -24);
  return std::bit_cast<float>(sign | (exponent + 112) << 23 | mantissa << 13);
}

template <class Vertex>
std::vector<Vertex> ChunkVertices(const LayerMeshChunk& chunk) {
  std::vector<Vertex> out(chunk.VertexCount());
  const void* data = chunk.Vertices()->Lock(0);
  std::memcpy(out.data(), data, out.size() * sizeof(Vertex));
  chunk.Vertices()->Unlock();
  return out;
}

inline std::vector<std::uint16_t> ChunkIndices(const LayerMeshChunk& chunk) {
  std::vector<std::uint16_t> out(chunk.IndexCount());
  const void* data = chunk.Indices()->Lock(0);
  std::memcpy(out.data(), data, out.size() * 2);
  chunk.Indices()->Unlock();
  return out;
}

inline constexpr auto kZWrite =
    static_cast<std::uint64_t>(gfx9::D3DRENDERSTATETYPE::D3DRS_ZWRITEENABLE);
inline constexpr auto kStrip =
    static_cast<std::uint64_t>(gfx9::D3DPRIMITIVETYPE::D3DPT_TRIANGLESTRIP);

// The draw as a sequence: depth writes off (0) or on (1), strip (S) and list (L) draws.
inline std::string DrawSequence(std::span<const gfx9::Call> calls) {
  std::string out;
  for (const gfx9::Call& c : calls) {
    if (c.op == gfx9::Op::kSetRenderState && c.Arg(0) == kZWrite) out += c.Arg(1) ? '1' : '0';
    if (c.op == gfx9::Op::kDrawIndexedPrimitive) out += c.Arg(0) == kStrip ? 'S' : 'L';
  }
  return out;
}

class LayerStageTest : public obgl::testing::ShaderTest {
 protected:
  void SetUp() override {
    ShaderTest::SetUp();
    scratch_.resize(kStageScratchBytes);
    resources_.device = device_;
    resources_.scratch = scratch_;
    resources_.shaders[stage_shader_slot::kRoad] =
        Make<obgl::CStaticIlluminationShader>(fixtures::RoadShaderLibrary());
    resources_.shaders[stage_shader_slot::kLineB] =
        Make<obgl::CStreamWaterShader>(fixtures::LineShaderBLibrary());
    resources_.shaders[stage_shader_slot::kLineA] =
        Make<obgl::CStaticIlluminationShader>(fixtures::LineShaderALibrary());
    for (std::size_t slot :
         {stage_shader_slot::kRoad, stage_shader_slot::kLineA, stage_shader_slot::kLineB})
      ASSERT_NE(resources_.shaders[slot], nullptr) << slot;
    resources_.lineTexture = Textures();
    resources_.roadTexture = Textures();
    frame_.camera.eye = {100, 50, 100, 1};
    frame_.camera.target = {100, 0, 120, 1};
  }
  void TearDown() override {
    // The device lets go of the streams and the declaration the last draw bound.
    device_->UnbindAll();
    for (obgl::CShader*& shader : resources_.shaders) {
      if (shader) {
        shader->ReleaseTextureArray();
        shader->Release();
      }
      shader = nullptr;
    }
    for (obgl::CDX9TexContext* context : {resources_.lineTexture, resources_.roadTexture})
      if (context) context->Release();
    for (obgl::CDX9Texture* texture : owned_) texture->Release();
    field_.Release();
    ShaderTest::TearDown();
  }

  // Takes the terrain as built; call once before the layer's Init.
  void BuildTerrain() { ASSERT_EQ(field_.Init((desc_ = terrain_.Desc())), 1); }

  // A frame around the draws: depth writes reach the device only with its depth target.
  void BeginFrame() { ASSERT_TRUE(device_->BeginFrame(obgl::kClearDepth, 0, 1.0f, 0)); }
  void EndFrame() { device_->EndFrame(); }
  // Starts the call log from here; the queries read what came after.
  std::size_t StartLog() {
    Log().SetEnabled(true);
    return Log().Mark();
  }

  fixtures::TerrainBuilder terrain_{64, 64, 16};
  TerrainDesc desc_;
  CTerrainHeightField field_;
  std::vector<std::byte> scratch_;
  StageLayerResources resources_;
  StageFrameState frame_;

 private:
  static constexpr std::uint32_t kLayerTextures = 8;
  obgl::CDX9TexContext* Textures() {
    obgl::CDX9TexContext* context = device_->CreateTexContext(kLayerTextures, 0, 0);
    EXPECT_NE(context, nullptr);
    for (std::uint32_t i = 0; context && i < kLayerTextures; ++i) {
      owned_.push_back(device_->CreateTexture(4, 4, 1, 1, 0, 0));
      context->Records()[i] = &owned_.back()->Record();
    }
    return context;
  }
  std::vector<obgl::CDX9Texture*> owned_;
};

}  // namespace layer_test
