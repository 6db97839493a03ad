// What the sky, cloud and border layer tests share: the resource archives holding the sun
// sprite textures (627, 628), the cloud textures (1309, 1310), the cloud shader library (637)
// and the border file (2423); the sky texture set (1311) of eight solid textures; and a
// recording device with the shader state manager, the stage's constant-colour shader in slot
// 8, the geometry scratch and a frame over them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/gfx/texture.h"
#include "engine/shaders/standard_shaders.h"
#include "fixtures/gfx/texture_file_builder.h"
#include "fixtures/owinsys/link_archive_builder.h"
#include "fixtures/shader/cloud_shader_libraries.h"
#include "fixtures/shader/map_shader_libraries_constant_colour.h"
#include "fixtures/shader/shader_library_writer.h"
#include "game/map/layers/stage_layer_records.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "tests/engine/shaders/shader_fixture.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace sky_test {

// The colours of the files' solid textures.
inline constexpr std::uint32_t kDiscColour = 0xFFFFE080;
inline constexpr std::uint32_t kGlowColour = 0xFFFFC040;
inline constexpr std::uint32_t kClearCloudColour = 0xFFF0F0F0;
inline constexpr std::uint32_t kRainCloudColour = 0xFF808890;
// Sky state texture k of the set: red k x 16 + 32, green 0x80, blue 0xC0.
inline constexpr std::uint32_t SkyTextureColour(std::uint32_t k) {
  return 0xFF000000u | (k * 16 + 32) << 16 | 0x80u << 8 | 0xC0u;
}
inline constexpr std::uint32_t kSkyTextureCount = 8;

inline std::vector<std::uint8_t> SolidTextureFile(std::uint32_t argb) {
  fixtures::TextureFileContent file;
  file.textures.push_back(fixtures::SolidTexture(2, 2, argb));
  return fixtures::BuildTextureFile(file);
}

inline std::vector<std::uint8_t> SkyTextureSetFile() {
  fixtures::TextureFileContent file;
  for (std::uint32_t k = 0; k < kSkyTextureCount; ++k)
    file.textures.push_back(fixtures::SolidTexture(2, 2, SkyTextureColour(k)));
  return fixtures::BuildTextureFile(file);
}

// The archive files the layers load by id; an empty entry leaves the id out.
inline std::map<std::uint32_t, fixtures::Bytes> DefaultLayerFiles() {
  return {{627, SolidTextureFile(kDiscColour)},
          {628, SolidTextureFile(kGlowColour)},
          {1309, SolidTextureFile(kClearCloudColour)},
          {1310, SolidTextureFile(kRainCloudColour)},
          {637, fixtures::WriteShaderLibrary(fixtures::CloudPlaneShaderLibrary())}};
}

// Writes the archives into a temporary program folder and opens the loader over them; the
// loader closes again at the end.
class LayerArchives {
 public:
  explicit LayerArchives(const std::map<std::uint32_t, fixtures::Bytes>& files) {
    SetHostFolder(dir_.Path().string());
    ok_ = fixtures::WriteResourceArchives(dir_.Path().string(), fixtures::kFullArchiveCounts,
                                          files) &&
          CDataFileLoader::Init();
  }
  ~LayerArchives() {
    CDataFileLoader::Destroy();
    SetHostFolder("");
  }
  bool ok() const { return ok_; }

 private:
  owtest::TempDir dir_;
  bool ok_ = false;
};

// The recording device, the state manager, the constant-colour shader in the stage's slot 8,
// the sky texture set and the scratch, with a frame whose camera controller stands near.
class SkyLayerTest : public obgl::testing::ShaderTest {
 protected:
  void SetUp() override {
    ShaderTest::SetUp();
    if (HasFatalFailure()) return;
    const std::vector<std::uint8_t> library =
        fixtures::WriteShaderLibrary(fixtures::ConstantColourShaderLibrary());
    obgl::CByteArrayInputStream stream;
    ASSERT_TRUE(stream.Open(library.data(), 0, static_cast<std::uint32_t>(library.size())));
    shader_ = obgl::CreateConstantColorShader(stream, Args(), nullptr);
    ASSERT_NE(shader_, nullptr);
    skyTextures_ = LoadTexture(SkyTextureSetFile());
    ASSERT_NE(skyTextures_, nullptr);
    scratch_.resize(kStageScratchBytes);
    resources_.device = device_;
    resources_.shaders[stage_shader_slot::kConstantColour] = shader_;
    resources_.skyTextures = skyTextures_;
    resources_.scratch = scratch_;
    frame_.hasCameraController = true;
    frame_.cameraDistance = 400.0f;
    frame_.zoomLevel = 2;
    Log().SetEnabled(true);
  }
  // The device keeps the streams it last drew from, the shader its last texture: both let
  // them go before the heap is counted.
  void TearDown() override {
    if (device_) device_->UnbindAll();
    if (skyTextures_) skyTextures_->Release();
    if (shader_) shader_->Release();
    ShaderTest::TearDown();
  }

  obgl::CDX9TexContext* LoadTexture(const std::vector<std::uint8_t>& file) {
    obgl::CByteArrayInputStream stream;
    if (!stream.Open(file.data(), 0, static_cast<std::uint32_t>(file.size()))) return nullptr;
    return device_->LoadTexture(stream, 0, 0x7FFFFFFF);
  }

  // The indexed draws the device saw since `mark`: (vertex count, primitive count) each.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> DrawsSince(std::size_t mark) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
    for (const gfx9::Call& call : Log().CallsSince(mark))
      if (call.op == gfx9::Op::kDrawIndexedPrimitive) out.emplace_back(call.Arg(3), call.Arg(5));
    return out;
  }

  // The operations the device saw since `mark`, with their arguments where they are not
  // resources (whose serial numbers change with every creation): a frame's golden log.
  std::vector<std::string> FrameLogSince(std::size_t mark) {
    std::vector<std::string> out;
    for (const gfx9::Call& call : Log().CallsSince(mark)) {
      const bool resource = call.op == gfx9::Op::kSetStreamSource ||
                            call.op == gfx9::Op::kSetIndices || call.op == gfx9::Op::kSetTexture ||
                            call.op == gfx9::Op::kSetVertexDeclaration;
      out.push_back(resource ? gfx9::OpName(call.op) : call.ToString());
    }
    return out;
  }

  obgl::CShader* shader_ = nullptr;
  obgl::CDX9TexContext* skyTextures_ = nullptr;
  std::vector<std::byte> scratch_;
  StageLayerResources resources_;
  StageFrameState frame_;
};

}  // namespace sky_test
