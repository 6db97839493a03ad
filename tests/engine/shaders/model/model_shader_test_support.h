// What the model shaders' tests share: GT1G textures loaded on the test device (a solid
// colour, with texture attributes when asked) and a shader parameter read back as a vector.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/gfx/graphics_device.h"
#include "engine/shaders/shader.h"
#include "fixtures/gfx/texture_file_builder.h"

namespace obgl::testing {

// Texture attribute 0 as the environment scale: {valid bit, the scale's bits}.
inline fixtures::TextureParameterContent ScaleAttribute(float scale, uint32_t valid = 1) {
  return fixtures::TextureParameterContent{0, {valid, std::bit_cast<uint32_t>(scale)}};
}

// A 2^log2w x 2^log2h texture of one colour, with `parameters`; null when loading fails.
inline CDX9TexContext* LoadSolidTexture(
    CDX9GraphicsDevice* device, uint32_t argb,
    std::vector<fixtures::TextureParameterContent> parameters = {}, uint32_t log2w = 1,
    uint32_t log2h = 1) {
  fixtures::TextureFileContent file;
  fixtures::TextureContent texture = fixtures::SolidTexture(log2w, log2h, argb);
  texture.parameters = std::move(parameters);
  file.textures = {texture};
  const std::vector<uint8_t> bytes = fixtures::BuildTextureFile(file);
  CByteArrayInputStream stream;
  if (!stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size()))) return nullptr;
  return device->LoadTexture(stream, 0, 0x7fffffff);
}

inline Vector4 OwnParam(const CShader& shader, uint32_t slot) {
  const float* f = shader.GetOwnBlock()->Slot(slot).value.f;
  return Vector4{f[0], f[1], f[2], f[3]};
}

}  // namespace obgl::testing
