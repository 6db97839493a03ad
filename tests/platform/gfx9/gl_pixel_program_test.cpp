// Pixel programs on the OpenGL backend (Mesa's software renderer): programs over the
// fixed-function vertex side, alpha test, several targets, depth output, sRGB writes, the
// pixel-position and derivative conventions, and what the program cache and constant uploads
// cost.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fixtures/gfx/png/frame_png.h"
#include "fixtures/shader/shader_assembler.h"
#include "fixtures/shader/shader_samples.h"
#include "platform/gfx9/device.h"
#include "platform/gfx9/direct3d.h"
#include "platform/gfx9/gl_backend.h"
#include "tests/platform/gfx9/backends.h"
#include "tests/platform/gfx9/test_device.h"

namespace gfx9 {
namespace {

using testing::DeviceHolder;
using testing::Ref;
using enum D3DFORMAT;
using enum D3DRENDERSTATETYPE;
using enum D3DTEXTURESTAGESTATETYPE;
using enum D3DSAMPLERSTATETYPE;

// Both vertex declarations made in SetUp read this 28-byte layout: position at 0, colour at 16,
// texture coordinates at 20. Moving or adding a field means changing those offsets too.
struct ProgramVertex {
  float x, y, z, w;
  D3DCOLOR color;
  float u, v;
};

// Opaque, with red 0x10, green 0x20 and blue 0x30. Tests recognise an undrawn pixel by single
// channels of it, such as green 0x20 or alpha 0xFF, so a new value must be carried into those
// checks.
constexpr D3DCOLOR kProgramClear = 0xFF102030;

// Gives each test its own device, already cleared and set up for flat 2D drawing, so state that a
// test leaves behind does not reach the next one. Tests build a program with Program(), draw with
// DrawRect() and compare bytes from ReadBack() through At().
class GlPixelProgramTest : public ::testing::Test {
 protected:
  // Being a power of two, it makes x / kSize exact in a float, so texture coordinates step by
  // exactly 1/64 a pixel. The derivative, texkill and mip level tests count on that step.
  static constexpr UINT kSize = 64;

  void SetUp() override {
    std::string why;
    IDirect3D9* d3d = testing::MakeDirect3D(plat::DriverKind::kReal, &why);
    // The skip returns from SetUp and gtest then leaves out the test body, so a machine without a
    // usable driver reports a skip rather than a failure. device_ stays null in that case.
    if (!d3d) GTEST_SKIP() << why;
    device_ = std::make_unique<DeviceHolder>(d3d, kSize, kSize, true);
    ASSERT_EQ(device_->result(), D3D_OK);
    // Room for 64 vertices, the upper limit for one Draw() call. The dynamic usage is what permits
    // the discarding lock that Draw() takes.
    ASSERT_EQ(
        dev()->CreateVertexBuffer(sizeof(ProgramVertex) * 64, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                  0, D3DPOOL::D3DPOOL_DEFAULT, buffer_.out(), nullptr),
        D3D_OK);
    const D3DVERTEXELEMENT9 pretransformed[] = {
        {0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITIONT, 0},
        {0, 16, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
        {0, 20, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END};
    // The position is three floats here, so bytes 12 to 15 (w) are skipped and the colour still
    // starts at 16. That lets the same vertices go through the transform matrices instead of
    // straight to the screen.
    const D3DVERTEXELEMENT9 transformed[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
        {0, 16, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
        {0, 20, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END};
    ASSERT_EQ(dev()->CreateVertexDeclaration(pretransformed, pretransformed_.out()), D3D_OK);
    ASSERT_EQ(dev()->CreateVertexDeclaration(transformed, transformed_.out()), D3D_OK);
    dev()->SetVertexDeclaration(pretransformed_.get());
    dev()->SetStreamSource(0, buffer_.get(), 0, sizeof(ProgramVertex));
    dev()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // With the depth test off, the z of a quad has no effect on what is visible. A test that needs
    // depth has to turn this back on.
    dev()->SetRenderState(D3DRS_ZENABLE, 0);
    // Vertices that go through the matrices would otherwise get their colour from lights and
    // materials; with lighting off the vertex colour reaches the pixel stage as written.
    dev()->SetRenderState(D3DRS_LIGHTING, 0);
    dev()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kProgramClear, 1.0f, 0);
  }

  IDirect3DDevice9* dev() const { return device_->get(); }
  // The cast is unchecked, so it holds only while the device runs on a GlBackend. The result is a
  // reference to the live counters: copy a number out before drawing if it is to be compared
  // afterwards.
  const GlBackendCounters& counters() const {
    return static_cast<GlBackend&>(dev()->GetBackend()).Counters();
  }

  // Assembles the text and creates a shader from the code. It returns a value, so it can only use
  // the non-fatal EXPECT checks; after a failure the Ref may be empty, which is why callers assert
  // on it before they bind it.
  Ref<IDirect3DPixelShader9> Program(const std::string& text) {
    const fixtures::AssembledShader assembled = fixtures::AssembleShader(text);
    EXPECT_TRUE(assembled.ok()) << assembled.error;
    Ref<IDirect3DPixelShader9> shader;
    EXPECT_EQ(dev()->CreatePixelShader(assembled.code.data(), shader.out(), assembled.code.size()),
              D3D_OK)
        << text << " refused: "
        << (dev()->LastShaderRefusal()
                ? shader::ShaderRefusalText(dev()->LastShaderRefusal()->reason)
                : "");
    return shader;
  }

  // A quad over the pixels [left, right) x [top, bottom) as the 2D batch writes it, with
  // texture coordinates (u, v) = pixel centre / 64 and depth z.
  void DrawRect(float left, float top, float right, float bottom, D3DCOLOR color, float z = 0) {
    // Direct3D 9 puts pixel centres at whole coordinates, so the half-pixel shift lays the edges
    // between pixels. With left = 8 the corner sits at 7.5 with u = 8/64; the centre of pixel 8 is
    // half a pixel further in and gets u = 8.5/64.
    auto corner = [&](float x, float y) {
      return ProgramVertex{x - 0.5f, y - 0.5f, z, 1, color, x / kSize, y / kSize};
    };
    // Strip order: top left, top right, bottom left, bottom right. The two triangles share the
    // diagonal from top right to bottom left; swapping the last two corners would leave part of
    // the rectangle uncovered.
    const ProgramVertex quad[4] = {corner(left, top), corner(right, top), corner(left, bottom),
                                   corner(right, bottom)};
    Draw(quad, 4);
  }

  // Draws a strip of count - 2 triangles, so a quad of 4 vertices gives 2. The count is unsigned
  // and must be at least 3, and at most the 64 vertices the buffer holds. A failed ASSERT returns
  // from this helper alone; the calling test carries on with its failure recorded.
  void Draw(const ProgramVertex* vertices, UINT count) {
    void* data = nullptr;
    // Discarding hands back fresh storage, so earlier draws that still read the old contents are
    // not disturbed. The old vertices are gone after it, so each call writes all that it draws.
    ASSERT_EQ(buffer_->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
    std::memcpy(data, vertices, sizeof(ProgramVertex) * count);
    buffer_->Unlock();
    ASSERT_EQ(dev()->DrawPrimitive(D3DPRIMITIVETYPE::D3DPT_TRIANGLESTRIP, 0, count - 2), D3D_OK);
  }

  // Makes a square texture with a single level from size * size texels, row by row from the top.
  // The vector must hold at least that many entries, as nothing checks its length.
  Ref<IDirect3DTexture9> Texture(UINT size, const std::vector<D3DCOLOR>& texels) {
    Ref<IDirect3DTexture9> texture;
    EXPECT_EQ(dev()->CreateTexture(size, size, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL::D3DPOOL_MANAGED,
                                   texture.out(), nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, 0);
    // Rows are copied one at a time because the locked pitch may be wider than size * 4 bytes.
    for (UINT y = 0; y < size; ++y) {
      std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, &texels[y * size],
                  size * 4);
    }
    texture->UnlockRect(0);
    return texture;
  }

  // The back buffer (or `surface`) as 8-bit RGBA, also written as a PNG for a reviewer.
  fixtures::FrameImage ReadBack(const std::string& name, IDirect3DSurface9* surface = nullptr) {
    // Owns the back buffer reference until the function returns, while `surface` is a plain
    // pointer to it. It therefore has to outlive the ReadFrame call below.
    Ref<IDirect3DSurface9> back;
    if (!surface) {
      dev()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE::D3DBACKBUFFER_TYPE_MONO, back.out());
      surface = back.get();
    }
    fixtures::FrameImage image;
    EXPECT_TRUE(fixtures::ReadFrame(surface, &image));
    fixtures::WriteFramePng("GlPixelProgram_" + name, image);
    return image;
  }

  // Returns red, green, blue, alpha, with y counted from the top row. In a 64-wide image pixel (3,
  // 2) starts at byte (2 * 64 + 3) * 4 = 524. The ints make differences signed and failure
  // messages print as numbers. x and y must lie inside the image.
  static std::array<int, 4> At(const fixtures::FrameImage& image, UINT x, UINT y) {
    const uint8_t* p = &image.rgba[(y * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }

  // Declared first so that it is destroyed last: members go in reverse order, and the buffer and
  // declarations below are released while the device still exists.
  std::unique_ptr<DeviceHolder> device_;
  Ref<IDirect3DVertexBuffer9> buffer_;
  Ref<IDirect3DVertexDeclaration9> pretransformed_, transformed_;
};

// A 4 x 4 texture of distinct colours and alphas.
std::vector<D3DCOLOR> ProgramTestTexels() {
  std::vector<D3DCOLOR> texels(16);
  for (uint32_t i = 0; i < 16; ++i) {
    // No channel leaves its byte, so none carries into its neighbour. Texel 0 has alpha 0x30, red
    // 0xF0, green 0x20, blue 0x80; texel 15 has alpha 0xE4, red 0x69, green 0xE3, blue 0xCB.
    // Larger steps or more texels would need that checked again.
    texels[i] =
        ((0x30 + 12 * i) << 24) | ((0xF0 - 9 * i) << 16) | ((0x20 + 13 * i) << 8) | (0x80 + 5 * i);
  }
  return texels;
}

// Texture times vertex colour times c0. In ps_2_0 the register names carry the meaning: t0 is the
// first texture coordinate and v0 the first colour.
constexpr const char* kModeFivePs20 =
    "ps_2_0\n"
    "dcl t0.xy\n"
    "dcl v0\n"
    "dcl_2d s0\n"
    "texld r0, t0, s0\n"
    "mul r0, r0, v0\n"
    "mul r0, r0, c0\n"
    "mov oC0, r0\n";

// The same arithmetic in ps_3_0, where the dcl semantic and not the register number ties an input
// to the vertex side. v0 is the coordinate and v1 the colour here, so linking by number would swap
// the two.
constexpr const char* kModeFivePs30 =
    "ps_3_0\n"
    "dcl_color0 v1\n"
    "dcl_texcoord0 v0.xy\n"
    "dcl_2d s0\n"
    "texld r0, v0, s0\n"
    "mul r0, r0, v1\n"
    "mul r0, r0, c0\n"
    "mov oC0, r0\n";

// Draws one rectangle with texture stages and again with each program form, then compares the
// whole frames. The stage result serves as the reference, so no expected colours are written down.
TEST_F(GlPixelProgramTest, PixelModeFiveGivesTheFixedFunctionPixels) {
  auto texture = Texture(4, ProgramTestTexels());
  dev()->SetTexture(0, texture.get());
  constexpr D3DCOLOR kDiffuse = 0xC0A0D0F0;
  // Fixed function: texture x diffuse, then x the factor that stands for c0.
  constexpr D3DCOLOR kFactor = 0x80FF8040;
  // The same colour as kFactor in another order: D3DCOLOR is alpha, red, green, blue, and a
  // constant register is red, green, blue, alpha. 0x80FF8040 becomes (255, 128, 64, 128) / 255.
  // Change the two together.
  const float c0[4] = {1.0f, 128 / 255.0f, 64 / 255.0f, 128 / 255.0f};
  // Stage 0 needs only its operations set. Its default arguments are the texture and the current
  // colour, and at stage 0 the current colour is the vertex diffuse.
  dev()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  dev()->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  dev()->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
  dev()->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
  dev()->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_TFACTOR);
  dev()->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  dev()->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
  dev()->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
  dev()->SetRenderState(D3DRS_TEXTUREFACTOR, kFactor);
  DrawRect(8, 8, 56, 56, kDiffuse);
  const fixtures::FrameImage fixed = ReadBack("ModeFive_fixed");

  dev()->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  dev()->SetPixelShaderConstantF(0, c0, 1);
  for (const char* text : {kModeFivePs20, kModeFivePs30}) {
    SCOPED_TRACE(text);
    auto shader = Program(text);
    ASSERT_TRUE(shader);
    // Wipes the previous picture, so a program whose draw does nothing leaves the clear colour and
    // fails instead of passing on old pixels.
    dev()->Clear(0, nullptr, D3DCLEAR_TARGET, kProgramClear, 1.0f, 0);
    dev()->SetPixelShader(shader.get());
    DrawRect(8, 8, 56, 56, kDiffuse);
    dev()->SetPixelShader(nullptr);
    const fixtures::FrameImage program = ReadBack("ModeFive_program");
    int wrong = 0;
    for (UINT i = 0; i < fixed.rgba.size(); ++i) {
      // One step of 255 is allowed because the stages and the program may round their products
      // differently. The bytes widen to int before the subtraction, so the difference can be
      // negative.
      if (std::abs(fixed.rgba[i] - program.rgba[i]) > 1) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(GlPixelProgramTest, ModeFiveFormsCoverTheSamePixelsThroughEitherVertexPath) {
  // A white texture, a white diffuse colour, c0 white: every covered pixel is white.
  auto texture = Texture(1, {0xFFFFFFFF});
  dev()->SetTexture(0, texture.get());
  const float white[4] = {1, 1, 1, 1};
  dev()->SetPixelShaderConstantF(0, white, 1);
  auto ps30 = Program(kModeFivePs30);
  auto ps20 = Program(kModeFivePs20);
  ASSERT_TRUE(ps30 && ps20);
  // Pre-transformed for ps_3_0.
  dev()->SetPixelShader(ps30.get());
  DrawRect(5, 9, 37, 50, 0xFFFFFFFF);
  const fixtures::FrameImage screen = ReadBack("ModeFiveCoverage_ps30");
  // ps_2_0 through a world matrix that maps pixels to clip space, as the 2D batch does with
  // a viewport offset.
  dev()->Clear(0, nullptr, D3DCLEAR_TARGET, kProgramClear, 1.0f, 0);
  dev()->SetVertexDeclaration(transformed_.get());
  const D3DMATRIX identity = IdentityMatrix();
  // Row vectors, so the translation sits in row 3: x' = x / 32 - 1 and y' = 1 - y / 32. The left
  // edge at 4.5 becomes -0.859375, which a 64-pixel viewport maps back to 4.5. The quad should
  // thus cover the same pixels as the pre-transformed one. View and projection stay identity so
  // that this matrix alone reaches clip space.
  D3DMATRIX world{};
  world.m[0][0] = 2.0f / kSize;
  world.m[1][1] = -2.0f / kSize;
  world.m[2][2] = 1.0f;
  world.m[3][0] = -1.0f;
  world.m[3][1] = 1.0f;
  world.m[3][3] = 1.0f;
  dev()->SetTransform(D3DTRANSFORMSTATETYPE::D3DTS_VIEW, &identity);
  dev()->SetTransform(D3DTRANSFORMSTATETYPE::D3DTS_PROJECTION, &identity);
  dev()->SetTransform(D3DTRANSFORMSTATETYPE::D3DTS_WORLD, &world);
  dev()->SetPixelShader(ps20.get());
  DrawRect(5, 9, 37, 50, 0xFFFFFFFF);
  const fixtures::FrameImage world_path = ReadBack("ModeFiveCoverage_ps20");
  // `covered` counts white pixels of the first picture. `differ` also counts pixels where the
  // first picture departs from the asked rectangle, so two paths that are wrong in the same way
  // still fail. Expected coverage is 37 - 5 = 32 columns by 50 - 9 = 41 rows.
  int covered = 0, differ = 0;
  for (UINT y = 0; y < kSize; ++y) {
    for (UINT x = 0; x < kSize; ++x) {
      const bool a = At(screen, x, y)[0] == 255;
      const bool b = At(world_path, x, y)[0] == 255;
      const bool inside = x >= 5 && x < 37 && y >= 9 && y < 50;
      covered += a;
      differ += a != b || a != inside;
    }
  }
  EXPECT_EQ(covered, 32 * 41);
  EXPECT_EQ(differ, 0);
}

// oC0's alpha is (x + 100) / 255 at pixel column x.
constexpr const char* kAlphaByColumn =
    "ps_3_0\n"
    "def c1, 100, 0.003921568859, 0, 1\n"
    "dcl vPos.xy\n"
    "add r0, vPos.x, c1.x\n"
    "mul r0, r0, c1.y\n"
    "mov oC0, r0\n";

// Columns 0 to 63 give alphas 100 to 163, so one strip shows both sides of a comparison. With
// GREATER and 128, column 28 (alpha 128) is dropped and column 29 (alpha 129) is kept.
TEST_F(GlPixelProgramTest, AlphaTestRunsInsideTheProgram) {
  auto shader = Program(kAlphaByColumn);
  ASSERT_TRUE(shader);
  dev()->SetPixelShader(shader.get());
  dev()->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
  const struct {
    DWORD func, ref;
    // The expected rule in plain C++, with the pixel's alpha on the left and the reference on the
    // right, as Direct3D orders them. Swapping the two would turn LESS into GREATER.
    bool (*kept)(int alpha, int ref);
  } cases[] = {
      {D3DCMP_GREATER, 128, [](int a, int r) { return a > r; }},
      {D3DCMP_LESSEQUAL, 140, [](int a, int r) { return a <= r; }},
      {D3DCMP_EQUAL, 120, [](int a, int r) { return a == r; }},
      {D3DCMP_NEVER, 0, [](int, int) { return false; }},
      {D3DCMP_LESS, 130, [](int a, int r) { return a < r; }},
      {D3DCMP_NOTEQUAL, 150, [](int a, int r) { return a != r; }},
      {D3DCMP_GREATEREQUAL, 160, [](int a, int r) { return a >= r; }},
      {D3DCMP_ALWAYS, 255, [](int, int) { return true; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.func);
    dev()->Clear(0, nullptr, D3DCLEAR_TARGET, kProgramClear, 1.0f, 0);
    dev()->SetRenderState(D3DRS_ALPHAFUNC, c.func);
    dev()->SetRenderState(D3DRS_ALPHAREF, c.ref);
    DrawRect(0, 0, kSize, 4, 0xFFFFFFFF);
    const fixtures::FrameImage frame = ReadBack("AlphaTest_" + std::to_string(c.func));
    for (int x = 0; x < static_cast<int>(kSize); ++x) {
      const int alpha = x + 100;
      // A rejected pixel keeps the cleared alpha 0xFF. That lies outside the 100 to 163 the
      // program can write, so a kept pixel cannot be mistaken for a dropped one.
      const int want = c.kept(alpha, static_cast<int>(c.ref)) ? alpha : 0xFF;
      EXPECT_EQ(At(frame, static_cast<UINT>(x), 1)[3], want) << "column " << x;
    }
  }
}

// Gives each of four targets its own colour and reads all four back, so an output sent to the
// wrong target or a mask applied to the wrong one shows up as a wrong channel.
TEST_F(GlPixelProgramTest, FourColourOutputsReachFourTargetsThroughTheirWriteMasks) {
  std::array<Ref<IDirect3DTexture9>, 4> targets;
  std::array<Ref<IDirect3DSurface9>, 4> surfaces;
  for (DWORD i = 0; i < 4; ++i) {
    ASSERT_EQ(dev()->CreateTexture(kSize, kSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                   D3DPOOL::D3DPOOL_DEFAULT, targets[i].out(), nullptr),
              D3D_OK);
    targets[i]->GetSurfaceLevel(0, surfaces[i].out());
    ASSERT_EQ(dev()->SetRenderTarget(i, surfaces[i].get()), D3D_OK);
  }
  // Clears all four bound targets to zero, alpha included. A channel that a write mask holds back,
  // and a pixel outside the quad, must then read 0.
  dev()->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
  auto shader = Program(
      "ps_3_0\n"
      "def c0, 1, 0, 0, 1\n"
      "def c1, 0, 1, 0, 1\n"
      "def c2, 0, 0, 1, 1\n"
      "def c3, 0.5, 0.5, 0.5, 0.5\n"
      "mov oC0, c0\n"
      "mov oC1, c1\n"
      "mov oC2, c2\n"
      "mov oC3, c3\n");
  ASSERT_TRUE(shader);
  dev()->SetPixelShader(shader.get());
  // Target 2 keeps its alpha, target 3 writes red alone.
  dev()->SetRenderState(D3DRS_COLORWRITEENABLE2, 7);
  // The mask bits are red 1, green 2, blue 4 and alpha 8, so 7 is colour without alpha and 1 is
  // red alone.
  dev()->SetRenderState(D3DRS_COLORWRITEENABLE3, 1);
  DrawRect(16, 16, 48, 48, 0xFFFFFFFF);
  // Target 2 wants alpha 0 and target 3 only red, because the masked channels keep their cleared
  // value. 0.5 * 255 is 127.5, which may round either way, hence the tolerance of 1 below.
  const std::array<std::array<int, 4>, 4> want = {
      {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 0}, {128, 0, 0, 0}}};
  for (DWORD i = 0; i < 4; ++i) {
    const fixtures::FrameImage frame =
        ReadBack("FourTargets_" + std::to_string(i), surfaces[i].get());
    for (int c = 0; c < 4; ++c) {
      EXPECT_NEAR(At(frame, 20, 30)[c], want[i][c], 1) << "target " << i << " channel " << c;
      EXPECT_EQ(At(frame, 4, 4)[c], 0) << "outside, target " << i;
    }
  }
  // Unbinds the extra targets only; Direct3D 9 does not accept null for target 0.
  for (DWORD i = 1; i < 4; ++i) dev()->SetRenderTarget(i, nullptr);
}

// Writes depth from the program, then probes it with a second quad. cmp picks c0.y where r0.x >=
// 0: column 31 has t0.x = 31.5 / 64, just under 0.5, and gets 0.25, while column 32 has 32.5 / 64
// and gets 0.75.
TEST_F(GlPixelProgramTest, DepthOutputDecidesALaterLessEqualTest) {
  // Left half at depth 0.25, right half at 0.75, whatever the vertices say.
  auto depth = Program(
      "ps_2_0\n"
      "def c0, 0.25, 0.75, 0.5, 1\n"
      "dcl t0.xy\n"
      "add r0, t0.x, -c0.z\n"
      "cmp r1, r0.x, c0.y, c0.x\n"
      "mov oDepth.x, r1.x\n"
      "mov oC0, c0.w\n");
  ASSERT_TRUE(depth);
  // Depth writes also need the depth test enabled; ALWAYS then lets every pixel of the first quad
  // store its value.
  dev()->SetRenderState(D3DRS_ZENABLE, 1);
  dev()->SetRenderState(D3DRS_ZWRITEENABLE, 1);
  dev()->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
  dev()->SetPixelShader(depth.get());
  // The vertex depth 0.9 is a decoy. Were it stored instead of oDepth, the quad at 0.5 would pass
  // in every column and the left half would fail the check.
  DrawRect(0, 0, kSize, kSize, 0xFFFFFFFF, 0.9f);
  // A fixed-function quad at depth 0.5 passes only where 0.75 was written.
  dev()->SetPixelShader(nullptr);
  // Clears colour only. Adding the depth flag here would erase the values that the second quad is
  // meant to test.
  dev()->Clear(0, nullptr, D3DCLEAR_TARGET, kProgramClear, 1.0f, 0);
  dev()->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  dev()->SetRenderState(D3DRS_ZWRITEENABLE, 0);
  // Selects the second argument, by default the current colour and so the vertex diffuse at stage
  // 0, because no texture is bound for the default first argument.
  dev()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  dev()->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
  DrawRect(0, 0, kSize, kSize, 0xFF00FF00, 0.5f);
  const fixtures::FrameImage frame = ReadBack("DepthOutput");
  // 31 and 32 are the columns on either side of the switch; the others sample the edges and the
  // inside of both halves.
  for (UINT x : {0u, 10u, 31u, 32u, 50u, 63u}) {
    const bool drawn = x >= 32;
    EXPECT_EQ(At(frame, x, 20)[1], drawn ? 255 : 0x20) << "column " << x;
  }
}

// Linear 0.5 encodes to 1.055 * 0.5^(1/2.4) - 0.055, about 0.735, or 188 of 255. The second
// rectangle uses the same program with the state off and must read the plain 128, so the state has
// to take effect between two draws.
TEST_F(GlPixelProgramTest, SrgbWriteEncodesHalfAs188) {
  auto shader = Program(
      "ps_2_0\n"
      "def c0, 0.5, 0.5, 0.5, 0.5\n"
      "mov oC0, c0\n");
  ASSERT_TRUE(shader);
  dev()->SetPixelShader(shader.get());
  dev()->SetRenderState(D3DRS_SRGBWRITEENABLE, 1);
  DrawRect(0, 0, 8, 8, 0xFFFFFFFF);
  dev()->SetRenderState(D3DRS_SRGBWRITEENABLE, 0);
  DrawRect(8, 0, 16, 8, 0xFFFFFFFF);
  const fixtures::FrameImage frame = ReadBack("SrgbWrite");
  EXPECT_NEAR(At(frame, 3, 3)[0], 188, 1);
  EXPECT_NEAR(At(frame, 3, 3)[3], 128, 1);  // alpha is never encoded
  EXPECT_NEAR(At(frame, 11, 3)[0], 128, 1);
}

// c0.x is 1/255, so the column and row numbers come back as the red and green bytes. OpenGL counts
// rows from the bottom by default: without a flip, row 2 would read 61 and row 40 would read 23.
TEST_F(GlPixelProgramTest, PixelPositionCountsFromTheTopLeftPixel) {
  auto shader = Program(
      "ps_3_0\n"
      "def c0, 0.003921568859, 0, 0, 1\n"
      "dcl vPos.xy\n"
      "mul r0.xy, vPos, c0.x\n"
      "mov r0.zw, c0.zw\n"
      "mov oC0, r0\n");
  ASSERT_TRUE(shader);
  dev()->SetPixelShader(shader.get());
  DrawRect(0, 0, kSize, kSize, 0xFFFFFFFF);
  const fixtures::FrameImage frame = ReadBack("PixelPosition");
  EXPECT_EQ(At(frame, 3, 2)[0], 3);
  EXPECT_EQ(At(frame, 3, 2)[1], 2);
  EXPECT_EQ(At(frame, 63, 40)[0], 63);
  EXPECT_EQ(At(frame, 63, 40)[1], 40);
}

// Only positive results survive the clamp to 0..1 in an 8-bit target. A dsy that followed OpenGL's
// upward rows would be -1/64 and store 0 instead of 128. Blue holds the change of v across, which
// is 0.
TEST_F(GlPixelProgramTest, DerivativesOfAValueGrowingRightAndDownArePositive) {
  // t0 grows 1/64 a pixel across and down; 32 x each derivative reads 0.5, stored as 128.
  auto shader = Program(
      "ps_2_x\n"
      "def c0, 32, 0, 0, 1\n"
      "dcl t0.xy\n"
      "dsx r0, t0\n"
      "dsy r1, t0\n"
      "mul r2.x, r0.x, c0.x\n"
      "mul r2.y, r1.y, c0.x\n"
      "mul r2.z, r0.y, c0.x\n"
      "mov r2.w, c0.w\n"
      "mov oC0, r2\n");
  ASSERT_TRUE(shader);
  dev()->SetPixelShader(shader.get());
  DrawRect(0, 0, kSize, kSize, 0xFFFFFFFF);
  const fixtures::FrameImage frame = ReadBack("Derivatives");
  // Rows 0, 17 and 63 mix even and odd rows and include both edges, as derivatives are usually
  // taken over 2 x 2 pixel blocks.
  for (UINT y : {0u, 17u, 63u}) {
    EXPECT_NEAR(At(frame, 9, y)[0], 128, 1) << "dsx at row " << y;
    EXPECT_NEAR(At(frame, 9, y)[1], 128, 1) << "dsy at row " << y;
    EXPECT_EQ(At(frame, 9, y)[2], 0) << "dsx of a value constant across";
  }
}

// c3 comes from the program's def and c4 from the device, and the sum shows both: green plus blue
// gives (0, 255, 255, 255). If the device's c3 won, red plus blue would give (255, 0, 255, 255).
TEST_F(GlPixelProgramTest, DefinedConstantBeatsTheDeviceRegister) {
  auto shader = Program(
      "ps_2_0\n"
      "def c3, 0, 1, 0, 1\n"
      "add r0, c3, c4\n"
      "mov oC0, r0\n");
  ASSERT_TRUE(shader);
  const float device_values[8] = {1, 0, 0, 1, 0, 0, 1, 0};  // c3 red, c4 blue
  dev()->SetPixelShaderConstantF(3, device_values, 2);
  dev()->SetPixelShader(shader.get());
  DrawRect(0, 0, 8, 8, 0xFFFFFFFF);
  const fixtures::FrameImage frame = ReadBack("DefBeatsRegister");
  EXPECT_EQ(At(frame, 4, 4), (std::array<int, 4>{0, 255, 255, 255}));
}

// Subtracts 0.5 from both coordinates so that the sign changes in the middle of the frame. Column
// 31 gives 31.5 / 64 - 0.5, about -0.008, and is killed; column 32 gives about +0.008 and stays.
TEST_F(GlPixelProgramTest, TexkillKeepsTheClearedColourWhereACoordinateIsNegative) {
  auto shader = Program(
      "ps_2_0\n"
      "def c0, -0.5, -0.5, 0, 0\n"
      "def c1, 1, 1, 1, 1\n"
      "dcl t0\n"
      "add r0, t0, c0\n"
      "texkill r0\n"
      "mov oC0, c1\n");
  ASSERT_TRUE(shader);
  dev()->SetPixelShader(shader.get());
  DrawRect(0, 0, kSize, kSize, 0xFFFFFFFF);
  const fixtures::FrameImage frame = ReadBack("Texkill");
  // t0 = pixel centre / 64: killed left of column 32 or above row 32 (x, y < 0.5); z and w
  // (0 and 1) never kill.
  for (UINT y : {0u, 31u, 32u, 63u}) {
    // The four values pair up into the corners of the frame and the four pixels around its centre,
    // so each quadrant is checked at both ends.
    for (UINT x : {0u, 31u, 32u, 63u}) {
      const bool killed = x < 32 || y < 32;
      EXPECT_EQ(At(frame, x, y)[1], killed ? 0x20 : 255) << x << ", " << y;
    }
  }
}

// Fills every level, face and slice with its own colour and reads one pixel per load instruction,
// so the colour tells which part of which texture was read.
TEST_F(GlPixelProgramTest, TextureLoadsReadTheirLevelFaceAndSlice) {
  constexpr D3DCOLOR kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;
  // Sampler 0: level 0 red, level 1 green, read 1:1 by the quad's coordinates.
  Ref<IDirect3DTexture9> levels;
  ASSERT_EQ(dev()->CreateTexture(kSize, kSize, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL::D3DPOOL_MANAGED,
                                 levels.out(), nullptr),
            D3D_OK);
  for (UINT level = 0; level < 2; ++level) {
    D3DLOCKED_RECT locked;
    ASSERT_EQ(levels->LockRect(level, &locked, nullptr, 0), D3D_OK);
    // Level 1 is half the size, 32 x 32, so both the row count and the fill width shrink with the
    // level.
    for (UINT y = 0; y < (kSize >> level); ++y) {
      auto* row =
          reinterpret_cast<D3DCOLOR*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
      std::fill(row, row + (kSize >> level), level == 0 ? kRed : kGreen);
    }
    levels->UnlockRect(level);
  }
  // Sampler 1: red on the left half, blue on the right.
  std::vector<D3DCOLOR> halves(kSize * kSize);
  for (UINT i = 0; i < halves.size(); ++i) halves[i] = i % kSize < kSize / 2 ? kRed : kBlue;
  auto split = Texture(kSize, halves);
  // Sampler 2: a cube whose faces differ; sampler 3: a volume whose slices differ.
  constexpr D3DCOLOR kFaces[6] = {0xFF112233, 0xFF445566, 0xFF778899,
                                  0xFFAABBCC, 0xFFDDEEFF, 0xFF102030};
  Ref<IDirect3DCubeTexture9> cube;
  ASSERT_EQ(dev()->CreateCubeTexture(1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL::D3DPOOL_MANAGED, cube.out(),
                                     nullptr),
            D3D_OK);
  for (int face = 0; face < 6; ++face) {
    D3DLOCKED_RECT locked;
    ASSERT_EQ(cube->LockRect(static_cast<D3DCUBEMAP_FACES>(face), 0, &locked, nullptr, 0), D3D_OK);
    std::memcpy(locked.pBits, &kFaces[face], 4);
    cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), 0);
  }
  constexpr D3DCOLOR kSlices[4] = {0xFF200000, 0xFF002000, 0xFF0000C0, 0xFF404040};
  Ref<IDirect3DVolumeTexture9> volume;
  ASSERT_EQ(dev()->CreateVolumeTexture(4, 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL::D3DPOOL_MANAGED,
                                       volume.out(), nullptr),
            D3D_OK);
  D3DLOCKED_BOX box;
  ASSERT_EQ(volume->LockBox(0, &box, nullptr, 0), D3D_OK);
  // Slices lie SlicePitch bytes apart and rows RowPitch bytes apart, and either may include
  // padding, so each row's address is computed from both.
  for (UINT z = 0; z < 4; ++z) {
    for (UINT y = 0; y < 4; ++y) {
      auto* row = reinterpret_cast<D3DCOLOR*>(static_cast<uint8_t*>(box.pBits) +
                                              z * box.SlicePitch + y * box.RowPitch);
      std::fill(row, row + 4, kSlices[z]);
    }
  }
  volume->UnlockBox(0);
  dev()->SetTexture(0, levels.get());
  dev()->SetTexture(1, split.get());
  dev()->SetTexture(2, cube.get());
  dev()->SetTexture(3, volume.get());
  // Point filtering returns one texel of one level unblended, which is what lets the comparison
  // below be exact. A linear mip filter could mix red and green between levels.
  constexpr auto kPoint = static_cast<DWORD>(D3DTEXTUREFILTERTYPE::D3DTEXF_POINT);
  for (DWORD unit = 0; unit < 4; ++unit) {
    dev()->SetSamplerState(unit, D3DSAMP_MINFILTER, kPoint);
    dev()->SetSamplerState(unit, D3DSAMP_MAGFILTER, kPoint);
    dev()->SetSamplerState(unit, D3DSAMP_MIPFILTER, kPoint);
  }
  // c0 = (0, 1, 2, 0); c1, c2 the gradients of two texels a pixel; c3 a direction to +X;
  // c4 the centre of slice 2.
  const std::string head =
      "ps_3_0\n"
      "def c0, 0, 1, 2, 0\n"
      "def c1, 0.03125, 0, 0, 0\n"
      "def c2, 0, 0.03125, 0, 0\n"
      "def c3, 1, 0.1, -0.2, 0\n"
      "def c4, 0.5, 0.5, 0.625, 0\n"
      "dcl_texcoord0 v0\n"
      "dcl_2d s0\n"
      "dcl_2d s1\n"
      "dcl_cube s2\n"
      "dcl_volume s3\n"
      "mov r1, v0\n";
  const struct {
    const char* what;
    const char* body;
    // Worked out for pixel (40, 20), where u = 40.5 / 64, about 0.63. That is the blue half of
    // sampler 1; divided by w = 2 it becomes about 0.32, the red half. Moving the pixel that is
    // read means checking these colours again.
    D3DCOLOR want;
  } cases[] = {
      {"texld reads level 0", "texld r0, v0, s0\n", kRed},
      {"texldb +1 reads level 1", "mov r1.w, c0.y\ntexldb r0, r1, s0\n", kGreen},
      {"texldl 1 reads level 1", "mov r1.w, c0.y\ntexldl r0, r1, s0\n", kGreen},
      {"texldl 0 reads level 0", "mov r1.w, c0.x\ntexldl r0, r1, s0\n", kRed},
      {"texldd of two texels a pixel reads level 1", "texldd r0, v0, s0, c1, c2\n", kGreen},
      {"texld reads the right half at column 40", "texld r0, v0, s1\n", kBlue},
      {"texldp with w = 2 reads (u/2, v/2)", "mov r1.w, c0.z\ntexldp r0, r1, s1\n", kRed},
      {"cube face +X", "texld r0, c3, s2\n", kFaces[0]},
      {"volume slice 2", "texld r0, c4, s3\n", kSlices[2]},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto shader = Program(head + c.body + "mov oC0, r0\n");
    ASSERT_TRUE(shader);
    dev()->SetPixelShader(shader.get());
    DrawRect(0, 0, kSize, kSize, 0xFFFFFFFF);
    const fixtures::FrameImage frame = ReadBack("TextureLoads");
    // Unpacks alpha, red, green, blue into the red, green, blue, alpha order that At() returns.
    const std::array<int, 4> want = {
        static_cast<int>((c.want >> 16) & 0xFF), static_cast<int>((c.want >> 8) & 0xFF),
        static_cast<int>(c.want & 0xFF), static_cast<int>(c.want >> 24)};
    EXPECT_EQ(At(frame, 40, 20), want);
  }
  for (DWORD unit = 0; unit < 4; ++unit) dev()->SetTexture(unit, nullptr);
}

// Counts links to show that a linked program is kept per shader and alpha function. Drawing again,
// or returning to a function already used, must not raise the count.
TEST_F(GlPixelProgramTest, OneProgramServesThousandsOfDrawsAndEachAlphaFunction) {
  auto shader = Program(kAlphaByColumn);
  ASSERT_TRUE(shader);
  dev()->SetPixelShader(shader.get());
  // Taken after the shader is created and bound but before any draw, so the single link expected
  // below belongs to the first of the 1000 draws.
  const uint64_t before = counters().programs_linked;
  for (int i = 0; i < 1000; ++i) DrawRect(0, 0, 4, 4, 0xFFFFFFFF);
  EXPECT_EQ(counters().programs_linked, before + 1);
  // Turning the test on adds one variant, since the comparison is part of the program. LESS
  // further down adds another.
  dev()->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
  dev()->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
  DrawRect(0, 0, 4, 4, 0xFFFFFFFF);
  EXPECT_EQ(counters().programs_linked, before + 2);
  // The reference is a uniform: changing it alone links nothing.
  dev()->SetRenderState(D3DRS_ALPHAREF, 200);
  DrawRect(0, 0, 4, 4, 0xFFFFFFFF);
  EXPECT_EQ(counters().programs_linked, before + 2);
  dev()->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_LESS);
  DrawRect(0, 0, 4, 4, 0xFFFFFFFF);
  EXPECT_EQ(counters().programs_linked, before + 3);
  // Back to GREATER: the variant is still in the cache.
  dev()->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
  DrawRect(0, 0, 4, 4, 0xFFFFFFFF);
  EXPECT_EQ(counters().programs_linked, before + 3);
}

TEST_F(GlPixelProgramTest, ConstantsUploadOnlyWhenTheyChange) {
  auto shader = Program(
      "ps_2_0\n"
      "mov oC0, c0\n");
  ASSERT_TRUE(shader);
  dev()->SetPixelShader(shader.get());
  const float red[4] = {1, 0, 0, 1};
  const float green[4] = {0, 1, 0, 1};
  dev()->SetPixelShaderConstantF(0, red, 1);
  // One frame of two draws: the first with whatever c0 holds, the second with the given colour. It
  // ends by setting red again, so each call starts from red in the register even when the last
  // draw used another colour.
  auto frame = [&](const float* second_colour) {
    DrawRect(0, 0, 8, 8, 0xFFFFFFFF);
    dev()->SetPixelShaderConstantF(0, second_colour, 1);
    DrawRect(8, 0, 16, 8, 0xFFFFFFFF);
    dev()->SetPixelShaderConstantF(0, red, 1);
  };
  frame(green);
  const fixtures::FrameImage image = ReadBack("ConstantChange");
  EXPECT_EQ(At(image, 4, 4), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(At(image, 12, 4), (std::array<int, 4>{0, 255, 0, 255}));
  // A frame that sets the same value again between its draws uploads nothing.
  frame(red);
  // Read after one all-red frame on purpose. The frame before it ended on a green draw, so the
  // first draw of that red frame still had to upload; from here on the uploaded value is red.
  const uint64_t uploads = counters().constant_uploads;
  frame(red);
  frame(red);
  EXPECT_EQ(counters().constant_uploads, uploads);
  // Green goes up for the second draw, red again at the next frame's first.
  frame(green);
  // Only one so far: the red set at the end of that frame has had no draw after it. The next
  // frame's first draw brings the second upload.
  EXPECT_EQ(counters().constant_uploads, uploads + 1);
  frame(red);
  EXPECT_EQ(counters().constant_uploads, uploads + 2);
}

// The value a program writes to a 32-bit float target, at pixel (2, 2).
class GlPixelProgramValueTest : public GlPixelProgramTest {
 protected:
  // Runs the program over an 8 x 8 float target and returns what it wrote. Floats keep results
  // such as 8 or -4 that an 8-bit target would clamp. Gives zeros if the shader was not created,
  // and leaves the float target bound as target 0.
  std::array<float, 4> Run(const std::string& text) {
    auto shader = Program(text);
    if (!shader) return {};
    // The surfaces are made by the first call and reused by later calls in the same test. A render
    // target in the default pool is not lockable like this, so a system memory surface of equal
    // size and format receives a copy to read.
    if (!target_) {
      EXPECT_EQ(dev()->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A32B32G32R32F,
                                     D3DPOOL::D3DPOOL_DEFAULT, target_.out(), nullptr),
                D3D_OK);
      target_->GetSurfaceLevel(0, surface_.out());
      EXPECT_EQ(dev()->CreateOffscreenPlainSurface(
                    8, 8, D3DFMT_A32B32G32R32F, D3DPOOL::D3DPOOL_SYSTEMMEM, copy_.out(), nullptr),
                D3D_OK);
    }
    dev()->SetRenderTarget(0, surface_.get());
    dev()->SetPixelShader(shader.get());
    DrawRect(0, 0, 8, 8, 0xFFFFFFFF);
    dev()->SetPixelShader(nullptr);
    EXPECT_EQ(dev()->GetRenderTargetData(surface_.get(), copy_.get()), D3D_OK);
    D3DLOCKED_RECT locked;
    std::array<float, 4> value{};
    if (copy_->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
      // A texel is four 32-bit floats, 16 bytes, so pixel (2, 2) starts two rows down and 32 bytes
      // in.
      std::memcpy(value.data(), static_cast<uint8_t*>(locked.pBits) + 2 * locked.Pitch + 2 * 16,
                  16);
      copy_->UnlockRect();
    }
    return value;
  }

  // Members of the derived class are destroyed before those of the base, so these are released
  // while device_ is still alive.
  Ref<IDirect3DTexture9> target_;
  Ref<IDirect3DSurface9> surface_, copy_;
};

// The largest finite float. As a lower bound it accepts both this value and +inf where a result
// should be infinite.
constexpr float kProgramFltMax = 3.402823466e+38f;

// Checks single instructions where their rules are easy to get wrong. For lrp, x is 0.25 * (4 - 6)
// + 6 = 5.5. dp2add gives 1 * 5 + 2 * 6 + 8 = 25. nrm divides w by the same length, 5 / 5 = 1. frc
// of -1.25 is -1.25 + 2 = 0.75. cmp treats 0 as positive and so takes 2 in y.
TEST_F(GlPixelProgramValueTest, InstructionsFollowTheReferenceRulesAtTheirEdges) {
  // Each program writes r0 after `def c0, ...` (and c1 where given).
  const struct {
    const char* what;
    const char* text;
    std::array<float, 4> want;
    // A negative value marks an infinite result: only component 0 is checked, against a lower
    // bound. Zero asks for an exact match; a positive value is a tolerance that grows with the
    // size of the expected number.
    float tolerance;
  } cases[] = {
      {"rcp of 0 is +inf", "def c0, 0, 0, 0, 0\nrcp r0, c0.x", {kProgramFltMax, 0, 0, 0}, -1},
      {"rsq reads |x|", "def c0, -4, 0, 0, 0\nrsq r0, c0.x", {0.5f, 0.5f, 0.5f, 0.5f}, 1e-6f},
      {"rsq of 0 is +inf", "def c0, 0, 0, 0, 0\nrsq r0, c0.x", {kProgramFltMax, 0, 0, 0}, -1},
      {"log reads |x|", "def c0, -8, 0, 0, 0\nlog r0, c0.x", {3, 3, 3, 3}, 1e-4f},
      {"log of 0 is -FLT_MAX", "def c0, 0, 0, 0, 0\nlog r0.x, c0.x", {-kProgramFltMax, 0, 0, 0}, 0},
      {"pow reads |x|", "def c0, -8, 0.3333333433, 0, 0\npow r0, c0.x, c0.y", {2, 2, 2, 2}, 1e-4f},
      {"exp is 2^x", "def c0, 3, 0, 0, 0\nexp r0, c0.x", {8, 8, 8, 8}, 1e-4f},
      {"frc of a negative",
       "def c0, -1.25, 0, 0, 0\nfrc r0, c0.x",
       {0.75f, 0.75f, 0.75f, 0.75f},
       1e-6f},
      {"sincos puts cos in x",
       "def c0, 0.5235987902, 0, 0, 0\nmov r0, c0.w\nsincos r0.xy, c0.x",
       {0.8660254f, 0.5f, 0, 0},
       1e-4f},
      {"nrm of (3, 4, 0)", "def c0, 3, 4, 0, 5\nnrm r0, c0", {0.6f, 0.8f, 0, 1}, 1e-6f},
      {"cmp picks by sign",
       "def c0, -1, 0, 2, -0.5\ndef c1, 1, 2, 3, 4\ncmp r0, c0, c1, -c1",
       {-1, 2, 3, -4},
       0},
      {"lrp",
       "def c0, 0.25, 0.5, 0, 1\ndef c1, 4, 8, 2, 6\nlrp r0, c0, c1, c1.wzyx",
       {5.5f, 5, 8, 6},
       1e-6f},
      {"dp2add",
       "def c0, 1, 2, 3, 4\ndef c1, 5, 6, 7, 8\ndp2add r0, c0, c1, c1.w",
       {25, 25, 25, 25},
       1e-6f},
      {"crs",
       "def c0, 1, 0, 0, 0\ndef c1, 0, 1, 0, 0\nmov r0, c1.x\ncrs r0.xyz, c0, c1",
       {0, 0, 1, 0},
       0},
      {"m3x2",
       "def c0, 1, 2, 3, 0\ndef c1, 1, 1, 1, 0\ndef c2, 0, 1, 0, 0\nmov r0, c0.w\n"
       "m3x2 r0.xy, c0, c1",
       {6, 2, 0, 0},
       0},
      // The quad's u and v grow 1/64 a pixel to the right and down.
      {"dsx of u", "dcl_texcoord0 v0\ndsx r0, v0", {0.015625f, 0, 0, 0}, 1e-6f},
      {"dsy of v", "dcl_texcoord0 v0\ndsy r0, v0", {0, 0.015625f, 0, 0}, 1e-6f},
      {"saturate and negate", "def c0, 1.5, -0.5, 0.25, 2\nmov_sat r0, -c0", {0, 0.5f, 0, 0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each text must leave its result in r0, as the version line goes before it and the move to
    // oC0 after it. Components it does not write still count unless the tolerance is negative: the
    // log of 0 case writes x alone and expects 0 in the rest.
    const std::array<float, 4> got = Run(std::string("ps_3_0\n") + c.text + "\nmov oC0, r0\n");
    for (int i = 0; i < 4; ++i) {
      if (c.tolerance < 0 && i == 0) {
        // A NaN fails this comparison too, so the case cannot pass on an undefined result.
        EXPECT_GE(got[i], kProgramFltMax) << "component " << i;
      } else if (c.tolerance >= 0) {
        // The allowance is absolute up to 1 and relative above it: an expected 25 with 1e-6 may be
        // off by 2.5e-5. The floor of 1 keeps an expected 0 from demanding an exact match.
        EXPECT_NEAR(got[i], c.want[i], c.tolerance * std::max(1.0f, std::abs(c.want[i])))
            << "component " << i;
      }
    }
  }
}

// Takes the ps_2_0 programs from the shared samples, creates each one and draws with it once.
// Pixel values are not checked, only that creation succeeds and that the draw links one new
// program.
TEST_F(GlPixelProgramTest, EveryPs20InstructionOfTheSampleCompilesAndLinks) {
  for (const fixtures::ShaderSample& sample : fixtures::EveryInstructionShaders()) {
    if (sample.model != "ps_2_0") continue;
    auto shader = Program(std::string(sample.text));
    ASSERT_TRUE(shader) << sample.text;
    // Its first draw links it to the vertex side (centroid inputs included).
    const uint64_t linked = counters().programs_linked;
    dev()->SetPixelShader(shader.get());
    DrawRect(0, 0, 4, 4, 0xFFFFFFFF);
    EXPECT_EQ(counters().programs_linked, linked + 1);
  }
}

// Checks creation only: nothing is drawn, so neither linking nor results are covered here. Each
// case must both succeed and leave no refusal recorded on the device.
TEST_F(GlPixelProgramTest, FlowControlPredicatesFaceRelativeReadsAndVertexProgramsCreate) {
  // What the first translator refused, the translators now run.
  const struct {
    const char* what;
    const char* text;
  } cases[] = {
      {"vertex program", "vs_2_0\ndcl_position v0\nmov oPos, v0\n"},
      {"flow control", "ps_3_0\ndefb b0, true\nif b0\nmov oC0, c0\nendif\n"},
      {"predicate", "ps_2_x\nsetp_gt p0, c0, c1\n(p0) mov r0, c0\nmov oC0, r0\n"},
      {"vFace", "ps_3_0\ndcl vFace\nmov oC0, c0\n"},
      {"relative addressing",
       "ps_3_0\ndefi i0, 2, 0, 1, 0\nloop aL, i0\nmov r0, c0[aL]\nendloop\nmov oC0, r0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fixtures::AssembledShader assembled = fixtures::AssembleShader(c.text);
    ASSERT_TRUE(assembled.ok()) << assembled.error;
    HRESULT result;
    // The version line tells the two kinds apart: vertex programs begin with "vs_" and pixel
    // programs with "ps_". A new case must therefore start with its version line.
    if (c.text[0] == 'v') {
      Ref<IDirect3DVertexShader9> shader;
      result =
          dev()->CreateVertexShader(assembled.code.data(), shader.out(), assembled.code.size());
    } else {
      Ref<IDirect3DPixelShader9> shader;
      result = dev()->CreatePixelShader(assembled.code.data(), shader.out(), assembled.code.size());
    }
    EXPECT_EQ(result, D3D_OK);
    EXPECT_FALSE(dev()->LastShaderRefusal());
  }
}

}  // namespace
}  // namespace gfx9
