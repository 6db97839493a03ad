// The frame check of translated pixel programs: a frame drawn by the OpenGL backend against
// the reference interpreter, pixel by pixel.
#include "tests/platform/gfx9/shader/pixel_program_frame.h"

#include <cmath>
#include <cstring>

#include "fixtures/gfx/png/frame_png.h"
#include "fixtures/shader/shader_assembler.h"
#include "platform/gfx9/shader/shader_validator.h"
#include "tests/platform/gfx9/backends.h"

namespace gfx9::reference {
namespace {

using enum D3DFORMAT;
using enum D3DRENDERSTATETYPE;
using enum D3DSAMPLERSTATETYPE;

// Screen position, the two colours and texture coordinates 0-7, all four components each.
struct FrameVertex {
  // The order and sizes here must match the declaration built in SetUp: position at byte 0, the
  // colours at 16 and 20, texture coordinate i at 24 + 16 * i, 152 bytes a vertex.
  float x, y, z, rhw;
  D3DCOLOR diffuse, specular;
  float texcoord[8][4];
};

// Packs one corner's value, red to alpha in bytes, into the A, R, G, B order of D3DCOLOR: {32, 64,
// 128, 255} becomes 0xFF204080. A fractional value would be rounded here but not in Interpret, and
// the two sides would then run on different inputs.
D3DCOLOR FrameCornerColor(const AffineInput& input, float fx, float fy) {
  const Float4 v = input.At(fx, fy);
  const auto byte = [](float value) {
    const long b = std::lround(value);
    EXPECT_TRUE(b >= 0 && b <= 255 && static_cast<float>(b) == value)
        << "a colour corner must be a whole byte: " << value;
    // The expectation above records a failure without stopping, so the clamp keeps an out-of-range
    // value from spilling into the neighbouring channels.
    return static_cast<D3DCOLOR>(b < 0 ? 0 : b > 255 ? 255 : b);
  };
  return (byte(v[3]) << 24) | (byte(v[0]) << 16) | (byte(v[1]) << 8) | byte(v[2]);
}

// Takes the channel in the comparison's order (0 red to 3 alpha) and finds its shift in the
// D3DCOLOR: channel 0 of 0xFF204080 is 0x20, which gives 32 / 255.
float FrameClearChannel(D3DCOLOR clear, int channel) {
  constexpr int kShift[4] = {16, 8, 0, 24};
  return static_cast<float>((clear >> kShift[channel]) & 0xFF) / 255.0f;
}

std::string FrameName(const std::string& name) {
  return ::testing::UnitTest::GetInstance()->current_test_info()->name() + std::string("_") + name;
}

}  // namespace

// Builds what each draw reuses: the device, one four-vertex buffer with its declaration, and the
// float target beside the device's own back buffer. A skip leaves device_ null, which TearDown has
// to allow for.
void PixelProgramFrameTest::SetUp() {
  std::string why;
  IDirect3D9* d3d = testing::MakeDirect3D(plat::DriverKind::kReal, &why);
  if (!d3d) GTEST_SKIP() << why;
  device_ = std::make_unique<testing::DeviceHolder>(d3d, kFrameSize, kFrameSize);
  ASSERT_EQ(device_->result(), D3D_OK);
  // The buffer is dynamic because Draw locks it with D3DLOCK_DISCARD, which Direct3D 9 allows on
  // dynamic buffers alone.
  ASSERT_EQ(
      dev()->CreateVertexBuffer(sizeof(FrameVertex) * 4, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0,
                                D3DPOOL::D3DPOOL_DEFAULT, buffer_.out(), nullptr),
      D3D_OK);
  // POSITIONT marks the positions as already in screen space, so no vertex processing moves the
  // corners that Draw works out.
  std::vector<D3DVERTEXELEMENT9> elements = {
      {0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITIONT, 0},
      {0, 16, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
      {0, 20, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 1}};
  // The eight texture coordinates follow the colours at offsets 24, 40 and so on up to 136, all
  // with four floats so that a program can read every component.
  for (BYTE i = 0; i < 8; ++i) {
    elements.push_back(
        {0, static_cast<WORD>(24 + 16 * i), D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_TEXCOORD, i});
  }
  elements.push_back(D3DDECL_END);
  ASSERT_EQ(dev()->CreateVertexDeclaration(elements.data(), declaration_.out()), D3D_OK);
  dev()->SetVertexDeclaration(declaration_.get());
  dev()->SetStreamSource(0, buffer_.get(), 0, sizeof(FrameVertex));
  // With culling and depth testing off, neither the winding of the strip nor its constant depth
  // can remove pixels from the scene's rectangle.
  dev()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  dev()->SetRenderState(D3DRS_LIGHTING, 0);
  dev()->SetRenderState(D3DRS_ZENABLE, 0);
  // Four 32-bit floats a pixel keep the program's result unrounded, so the comparison can be as
  // tight as 1e-6. The target is not lockable and is read through a system memory copy.
  ASSERT_EQ(dev()->CreateRenderTarget(kFrameSize, kFrameSize, D3DFMT_A32B32G32R32F,
                                      D3DMULTISAMPLE_TYPE::D3DMULTISAMPLE_NONE, 0, 0,
                                      float_target_.out(), nullptr),
            D3D_OK);
  dev()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE::D3DBACKBUFFER_TYPE_MONO, back_buffer_.out());
}

void PixelProgramFrameTest::TearDown() {
  // After a skipped or failed SetUp there may be no device to unbind anything from.
  if (!device_ || !dev()) return;
  dev()->SetPixelShader(nullptr);
  for (DWORD stage = 0; stage < 16; ++stage) dev()->SetTexture(stage, nullptr);
}

// Feeds the same assembled code to both sides: ReadValidShader fills program_ for the interpreter,
// then the device creates its shader from it. The caller must return when this answers false,
// since neither a failure nor a skip recorded here ends the test body.
bool PixelProgramFrameTest::LoadProgram(std::string_view text) {
  const fixtures::AssembledShader assembled = fixtures::AssembleShader(text);
  EXPECT_TRUE(assembled.ok()) << assembled.error << "\n" << text;
  if (!assembled.ok()) return false;
  if (const auto refusal =
          shader::ReadValidShader(assembled.code, shader::ShaderStage::kPixel, program_)) {
    ADD_FAILURE() << shader::ShaderRefusalText(refusal->reason) << " at word " << refusal->offset
                  << "\n"
                  << text;
    return false;
  }
  const HRESULT created =
      dev()->CreatePixelShader(assembled.code.data(), shader_.out(), assembled.code.size());
  if (created != D3D_OK) {
    // A refusal by the backend means the program is valid but cannot be drawn there, so the test
    // is skipped. Any other error from CreatePixelShader is a failure.
    const auto& refusal = dev()->LastShaderRefusal();
    if (refusal && refusal->reason == shader::ShaderRefusalReason::kBackendRefused) {
      // GTEST_SKIP expands to a return without a value, which a function returning bool cannot
      // hold, so it runs inside a lambda of its own.
      [&] {
        GTEST_SKIP() << "the OpenGL backend refuses the program (word " << refusal->offset << "):\n"
                     << text;
      }();
      return false;
    }
    ADD_FAILURE() << "CreatePixelShader answered " << created << "\n" << text;
    return false;
  }
  EXPECT_EQ(dev()->SetPixelShader(shader_.get()), D3D_OK);
  return true;
}

// Writes the interpreter's copy and the device's register together; setting a constant on the
// device directly would leave constants_ behind and make the frames differ. A bad index fails the
// test but ends only this method.
void PixelProgramFrameTest::SetConstant(uint32_t index, const Float4& value) {
  ASSERT_LT(index, constants_.f.size());
  constants_.f[index] = value;
  ASSERT_EQ(dev()->SetPixelShaderConstantF(index, value.data(), 1), D3D_OK);
}

// The image is borrowed, not copied: it must outlive every later Interpret or ExpectFrameMatches,
// and must hold the same texels as the texture. Passing null for both clears the stage.
void PixelProgramFrameTest::BindTexture(DWORD stage, IDirect3DBaseTexture9* texture,
                                        const TextureImage* image) {
  ASSERT_LT(stage, 16u);
  images_[stage] = image;
  ASSERT_EQ(dev()->SetTexture(stage, texture), D3D_OK);
}

// No copy is kept for the interpreter: Interpret reads the states back from the device, so both
// sides follow whatever was set last.
void PixelProgramFrameTest::SetSamplerStates(DWORD stage, const SamplerStates& s) {
  dev()->SetSamplerState(stage, D3DSAMP_ADDRESSU, s.address_u);
  dev()->SetSamplerState(stage, D3DSAMP_ADDRESSV, s.address_v);
  dev()->SetSamplerState(stage, D3DSAMP_ADDRESSW, s.address_w);
  dev()->SetSamplerState(stage, D3DSAMP_BORDERCOLOR, s.border);
  dev()->SetSamplerState(stage, D3DSAMP_MAGFILTER, static_cast<DWORD>(s.mag));
  dev()->SetSamplerState(stage, D3DSAMP_MINFILTER, static_cast<DWORD>(s.min));
  dev()->SetSamplerState(stage, D3DSAMP_MIPFILTER, static_cast<DWORD>(s.mip));
  float bias = s.lod_bias;
  DWORD bias_bits = 0;
  // The sampler state is a DWORD that carries the bits of a float, so a bias of 1.0 travels as
  // 0x3F800000. A plain conversion would send the integer 1.
  std::memcpy(&bias_bits, &bias, 4);
  dev()->SetSamplerState(stage, D3DSAMP_MIPMAPLODBIAS, bias_bits);
  dev()->SetSamplerState(stage, D3DSAMP_MAXMIPLEVEL, s.max_mip_level);
  dev()->SetSamplerState(stage, D3DSAMP_MAXANISOTROPY, s.max_anisotropy);
  dev()->SetSamplerState(stage, D3DSAMP_SRGBTEXTURE, s.srgb ? 1 : 0);
}

// Draws the rectangle as a strip of two triangles. Bit 0 of the corner number picks right over
// left and bit 1 bottom over top, so the order is top left, top right, bottom left, bottom right.
void PixelProgramFrameTest::Draw(const FrameScene& scene) {
  FrameVertex corners[4];
  for (int i = 0; i < 4; ++i) {
    const float fx = static_cast<float>(i & 1), fy = static_cast<float>(i >> 1);
    FrameVertex& v = corners[i];
    // Corners on the pixel edges: the pixel centres sample the inputs at (x + 0.5) / width.
    v.x = static_cast<float>(fx ? scene.right : scene.left) - 0.5f;
    // A Direct3D 9 pixel centre lies on whole coordinates, hence the half-pixel shift. For a scene
    // from 8 to 24 the edges lie at 7.5 and 23.5, and the centre of pixel 8 is 0.5 / 16 of the way
    // across.
    v.y = static_cast<float>(fy ? scene.bottom : scene.top) - 0.5f;
    v.z = 0.0f;
    // With rhw at 1 in all corners perspective correction changes nothing, so the inputs stay
    // affine across the screen as AffineInput promises.
    v.rhw = 1.0f;
    v.diffuse = FrameCornerColor(scene.color[0], fx, fy);
    v.specular = FrameCornerColor(scene.color[1], fx, fy);
    for (int t = 0; t < 8; ++t) {
      const Float4 value = scene.texcoord[t].At(fx, fy);
      std::memcpy(v.texcoord[t], value.data(), sizeof v.texcoord[t]);
    }
  }
  void* data = nullptr;
  // A size of 0 locks the whole buffer, and DISCARD gives up the old contents, so an earlier draw
  // still in flight is not disturbed.
  ASSERT_EQ(buffer_->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
  std::memcpy(data, corners, sizeof corners);
  buffer_->Unlock();
  ASSERT_EQ(dev()->DrawPrimitive(D3DPRIMITIVETYPE::D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
}

// Runs program_ with the recorded constants and images over the rectangle, one 2x2 quad at a time.
// It takes the sampler states the device holds at the time of the call, so states must not change
// between the draw and this call.
std::vector<PixelOutputs> PixelProgramFrameTest::Interpret(const FrameScene& scene) const {
  std::array<SamplerBinding, 16> samplers{};
  for (DWORD stage = 0; stage < 16; ++stage) {
    samplers[stage].image = images_[stage];
    samplers[stage].states = SamplerStatesOf(*dev(), stage);
  }
  const PixelInterpreter interpreter(program_, constants_, samplers);
  EXPECT_EQ(interpreter.refusal(), "");
  const int width = scene.right - scene.left, height = scene.bottom - scene.top;
  // Also called for pixels outside the rectangle, where fx or fy leaves 0..1 and the affine
  // function simply carries on.
  const auto inputs_at = [&](int x, int y) {
    const float fx = (static_cast<float>(x - scene.left) + 0.5f) / static_cast<float>(width);
    const float fy = (static_cast<float>(y - scene.top) + 0.5f) / static_cast<float>(height);
    PixelInputs in;
    for (int c = 0; c < 2; ++c) {
      const Float4 bytes = scene.color[c].At(fx, fy);
      // Scene colours are in bytes, while a program sees a D3DCOLOR as 0..1.
      for (int i = 0; i < 4; ++i) in.color[c][i] = bytes[i] / 255.0f;
    }
    for (int t = 0; t < 8; ++t) in.texcoord[t] = scene.texcoord[t].At(fx, fy);
    in.position = {static_cast<float>(x), static_cast<float>(y), 0.0f, 0.0f};
    return in;
  };
  std::vector<PixelOutputs> outputs(static_cast<size_t>(width * height));
  // Quads lie on even rows and columns of the target; pixels of a quad outside the
  // rectangle run as helpers, on the inputs' extension.
  for (int qy = scene.top & ~1; qy < scene.bottom; qy += 2) {
    // Clearing the low bit rounds down to an even column: with left = 5 and right = 8 the quads
    // start at 4 and 6. Pixel 4 is then a helper with fx = -0.5 / 3.
    for (int qx = scene.left & ~1; qx < scene.right; qx += 2) {
      PixelInterpreter::Quad quad;
      for (int p = 0; p < 4; ++p) quad[p] = inputs_at(qx + (p & 1), qy + (p >> 1));
      const PixelInterpreter::QuadOutputs out = interpreter.RunQuad(quad);
      for (int p = 0; p < 4; ++p) {
        const int x = qx + (p & 1), y = qy + (p >> 1);
        // Helper results are dropped; stored, the pixel left of the first one would land at index
        // -1.
        if (x < scene.left || x >= scene.right || y < scene.top || y >= scene.bottom) continue;
        outputs[static_cast<size_t>((y - scene.top) * width + (x - scene.left))] = out[p];
      }
    }
  }
  return outputs;
}

// Copies the target to a system memory surface of the same size and format, as GetRenderTargetData
// requires, and reads it from there. A32B32G32R32F lies in memory red first, so the rows need no
// reordering.
bool PixelProgramFrameTest::ReadFloatTarget(std::vector<float>* pixels) {
  testing::Ref<IDirect3DSurface9> copy;
  EXPECT_EQ(dev()->CreateOffscreenPlainSurface(kFrameSize, kFrameSize, D3DFMT_A32B32G32R32F,
                                               D3DPOOL::D3DPOOL_SYSTEMMEM, copy.out(), nullptr),
            D3D_OK);
  if (!copy) return false;
  EXPECT_EQ(dev()->GetRenderTargetData(float_target_.get(), copy.get()), D3D_OK);
  D3DLOCKED_RECT locked;
  if (copy->LockRect(&locked, nullptr, D3DLOCK_READONLY) != D3D_OK) return false;
  pixels->resize(kFrameSize * kFrameSize * 4);
  for (int y = 0; y < kFrameSize; ++y) {
    // Rows are copied singly because the surface's pitch may be larger than the 1024 bytes of 64
    // pixels.
    std::memcpy(&(*pixels)[static_cast<size_t>(y * kFrameSize * 4)],
                static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch,
                kFrameSize * 4 * sizeof(float));
  }
  copy->UnlockRect();
  return true;
}

bool PixelProgramFrameTest::ReadBackBuffer(std::vector<uint8_t>* rgba) {
  testing::Ref<IDirect3DSurface9> copy;
  EXPECT_EQ(dev()->CreateOffscreenPlainSurface(kFrameSize, kFrameSize, D3DFMT_A8R8G8B8,
                                               D3DPOOL::D3DPOOL_SYSTEMMEM, copy.out(), nullptr),
            D3D_OK);
  if (!copy) return false;
  EXPECT_EQ(dev()->GetRenderTargetData(back_buffer_.get(), copy.get()), D3D_OK);
  D3DLOCKED_RECT locked;
  if (copy->LockRect(&locked, nullptr, D3DLOCK_READONLY) != D3D_OK) return false;
  rgba->resize(kFrameSize * kFrameSize * 4);
  for (int y = 0; y < kFrameSize; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch;
    for (int x = 0; x < kFrameSize; ++x) {
      uint8_t* out = &(*rgba)[static_cast<size_t>((y * kFrameSize + x) * 4)];
      // A8R8G8B8 lies in memory as blue, green, red, alpha on a little-endian machine, so red and
      // blue change places: the clear colour 0xFF204080 is stored as 80 40 20 FF.
      out[0] = row[4 * x + 2];
      out[1] = row[4 * x + 1];
      out[2] = row[4 * x];
      out[3] = row[4 * x + 3];
    }
  }
  copy->UnlockRect();
  return true;
}

void PixelProgramFrameTest::ExpectFrameMatches(const FrameScene& scene, const std::string& name,
                                               const FrameCheck& check) {
  const bool to_float = check.target == FrameTarget::kFloat;
  ASSERT_EQ(dev()->SetRenderTarget(0, to_float ? float_target_.get() : back_buffer_.get()), D3D_OK);
  dev()->SetRenderState(D3DRS_SRGBWRITEENABLE, check.srgb_write ? 1 : 0);
  dev()->Clear(0, nullptr, D3DCLEAR_TARGET, kFrameClear, 1.0f, 0);
  Draw(scene);
  std::vector<uint8_t> bytes;
  // FloatFrame() is therefore empty after a check on the 8-bit target.
  float_frame_.clear();
  ASSERT_TRUE(to_float ? ReadFloatTarget(&float_frame_) : ReadBackBuffer(&bytes));
  // Puts the default target and encoding back, so that later drawing does not inherit this check's
  // choices.
  dev()->SetRenderTarget(0, back_buffer_.get());
  dev()->SetRenderState(D3DRS_SRGBWRITEENABLE, 0);

  const std::vector<PixelOutputs> outputs = Interpret(scene);
  const int width = scene.right - scene.left;
  fixtures::FrameImage got{kFrameSize, kFrameSize,
                           std::vector<uint8_t>(kFrameSize * kFrameSize * 4)};
  fixtures::FrameImage want = got;
  int wrong = 0;
  std::string first;
  for (int y = 0; y < kFrameSize; ++y) {
    for (int x = 0; x < kFrameSize; ++x) {
      const bool covered = x >= scene.left && x < scene.right && y >= scene.top && y < scene.bottom;
      const PixelOutputs* out =
          covered ? &outputs[static_cast<size_t>((y - scene.top) * width + (x - scene.left))]
                  : nullptr;
      // A killed pixel never reaches the target, so from here on it is treated like one outside
      // the rectangle and must show the clear colour.
      const bool drawn = out && !out->killed;
      const size_t at = static_cast<size_t>((y * kFrameSize + x) * 4);
      for (int c = 0; c < 4; ++c) {
        // The channel mask speaks of what the program defines, so pixels it did not draw are
        // compared on all four channels.
        const bool compared = !drawn || (check.channels & (1u << c));
        const float value = drawn ? out->color[0][c] : FrameClearChannel(kFrameClear, c);
        // Colour channels are encoded by the target under SRGBWRITEENABLE; the clear is not.
        const bool encode = drawn && check.srgb_write && c < 3;
        const int stored = StoreUnorm8(encode ? LinearToSrgb(value) : value);
        want.rgba[at + c] = static_cast<uint8_t>(stored);
        bool match = true;
        std::string got_text;
        if (to_float) {
          const float g = float_frame_[at + c];
          got.rgba[at + c] = static_cast<uint8_t>(StoreUnorm8(g));
          // The clear colour gets a fixed tolerance of 1e-6. Written as "<=", that comparison is
          // false for a NaN, which so counts as a mismatch.
          match = drawn ? FloatsMatch(g, value, check.relative, check.magnitude)
                        : std::fabs(g - value) <= 1e-6f;
          got_text = std::to_string(g);
        } else {
          got.rgba[at + c] = bytes[at + c];
          // The clear colour must come back byte for byte; the tolerance covers drawn pixels
          // alone.
          match = std::abs(bytes[at + c] - stored) <= (drawn ? check.byte_tolerance : 0);
          got_text = std::to_string(bytes[at + c]) + " (want " + std::to_string(stored) + ")";
        }
        // The count grows with each mismatch, but the text is built for the first one only.
        if (compared && !match && wrong++ == 0) {
          first = "(" + std::to_string(x) + "," + std::to_string(y) + ") channel " +
                  std::to_string(c) + ": " + got_text + " against " + std::to_string(value) +
                  (drawn ? ""
                   : out ? " (killed)"
                         : " (not covered)");
        }
      }
    }
  }
  // Both frames are written before the verdict, on success as well, and they show the channels
  // left out of the comparison too. For a float target the bytes serve the pictures alone.
  fixtures::WriteFramePng(FrameName(name), got);
  fixtures::WriteFramePng(FrameName(name) + "_reference", want);
  EXPECT_EQ(wrong, 0) << name << ": " << wrong << " values differ, first at " << first;
}

}  // namespace gfx9::reference
