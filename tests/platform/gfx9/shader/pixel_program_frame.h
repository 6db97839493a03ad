// The check of a translated pixel program: the OpenGL backend draws the program into a 64x64
// target on Mesa's software renderer, the reference interpreter runs it over the same pixel
// inputs, and every covered pixel must match. The vertices make every input an affine
// function of the pixel, so each pixel centre's inputs are known exactly. No golden image:
// the frame and the interpreter's frame are written as PNGs for a reviewer, and only
// numbers are compared.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx9/direct3d.h"
#include "platform/gfx9/shader/shader_program.h"
#include "tests/platform/gfx9/shader/pixel_interpreter.h"
#include "tests/platform/gfx9/test_device.h"

namespace gfx9::reference {

// An input whose value at the centre of pixel (x, y) of the drawn rectangle is
// origin + across * fx + down * fy, with fx = (x - left + 0.5) / width and fy likewise.
struct AffineInput {
  Float4 origin{}, across{}, down{};

  Float4 At(float fx, float fy) const {
    Float4 v;
    for (int c = 0; c < 4; ++c) v[c] = origin[c] + across[c] * fx + down[c] * fy;
    return v;
  }
};

// What one draw covers and hands the program. Colours are in bytes, 0..255 (they travel as
// D3DCOLOR): every corner's value must be a whole byte in range.
struct FrameScene {
  int left = 0, top = 0, right = 64, bottom = 64;
  std::array<AffineInput, 2> color{};
  std::array<AffineInput, 8> texcoord{};
};

enum class FrameTarget : uint8_t {
  kFloat,   // an A32B32G32R32F render target: values compared within `relative`
  kUnorm8,  // the A8R8G8B8 back buffer: bytes within 1 of the interpreter's value as stored
};

struct FrameCheck {
  FrameTarget target = FrameTarget::kFloat;
  float relative = 1e-6f;
  // The size of the terms of the values compared, when it exceeds 1 (see FloatsMatch).
  float magnitude = 1.0f;
  // How far a byte of an 8-bit target may be from the interpreter's stored value.
  int byte_tolerance = 1;
  bool srgb_write = false;  // the target encodes colour channels (SRGBWRITEENABLE)
  // Which channels are compared (bit 0 red .. bit 3 alpha); a program need not define all.
  uint8_t channels = 15;
};

class PixelProgramFrameTest : public ::testing::Test {
 protected:
  static constexpr int kFrameSize = 64;
  static constexpr D3DCOLOR kFrameClear = 0xFF204080;

  void SetUp() override;
  void TearDown() override;

  IDirect3DDevice9* dev() const { return device_->get(); }

  // Assembles the text, reads it as the device does and sets it as the pixel program.
  // False when it cannot be drawn: an assembler or validator error fails the test, the
  // backend's refusal skips it with the reason.
  bool LoadProgram(std::string_view text);

  // Sets a constant register on the device and for the interpreter.
  void SetConstant(uint32_t index, const Float4& value);
  // Sets a texture on a stage, with its reference copy for the interpreter (null for none).
  void BindTexture(DWORD stage, IDirect3DBaseTexture9* texture, const TextureImage* image);
  // Sets a stage's sampler states on the device.
  void SetSamplerStates(DWORD stage, const SamplerStates& states);

  // Clears the target, draws the scene with the loaded program, reads the target back and
  // expects every covered pixel to match the interpreter on oC0 and every other pixel to
  // keep the cleared colour (killed ones included). Frames <test>_<name>.png and
  // <test>_<name>_reference.png are written.
  void ExpectFrameMatches(const FrameScene& scene, const std::string& name,
                          const FrameCheck& check = {});

  // The interpreter's outputs for every pixel of the scene's rectangle (row by row, the
  // rectangle's own width), for tests that look at values themselves.
  std::vector<PixelOutputs> Interpret(const FrameScene& scene) const;
  // The float target's pixels after the last ExpectFrameMatches on it (red, green, blue,
  // alpha a pixel, row by row over the whole target).
  const std::vector<float>& FloatFrame() const { return float_frame_; }

 private:
  void Draw(const FrameScene& scene);
  bool ReadFloatTarget(std::vector<float>* pixels);
  bool ReadBackBuffer(std::vector<uint8_t>* rgba);

  std::unique_ptr<testing::DeviceHolder> device_;
  testing::Ref<IDirect3DVertexBuffer9> buffer_;
  testing::Ref<IDirect3DVertexDeclaration9> declaration_;
  testing::Ref<IDirect3DPixelShader9> shader_;
  testing::Ref<IDirect3DSurface9> float_target_, back_buffer_;
  shader::ShaderProgram program_;
  PixelConstants constants_;
  std::array<const TextureImage*, 16> images_{};
  std::vector<float> float_frame_;
};

}  // namespace gfx9::reference
