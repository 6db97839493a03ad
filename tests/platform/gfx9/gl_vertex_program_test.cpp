// Vertex programs on the OpenGL backend (Mesa's software renderer): vertex input from
// declarations over several streams and every element type, instancing, the clip-space and
// depth conventions, the vertex instructions, flow control in both stages, linkage by
// semantic, relative addressing, fixed-function fog and clip planes. Values are worked by
// hand; every frame goes out as a PNG for a reviewer.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "fixtures/gfx/png/frame_png.h"
#include "fixtures/shader/shader_assembler.h"
#include "platform/gfx9/constant_table.h"
#include "platform/gfx9/d3dx_math.h"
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
using Float4 = std::array<float, 4>;

// A clip-space position and one four-float attribute (TEXCOORD0).
struct ClipVertex {
  // The order and size of these fields are a contract with clip_declaration_, which reads the
  // position at byte 0 and the attribute at byte 16. DrawClip passes sizeof(ClipVertex), 32 bytes,
  // as the stride, so a new field needs a matching change in the declaration.
  float x, y, z, w;
  Float4 a;
};

// The text ends in a newline because VertexValue appends more instructions to it. Appended code
// runs after both movs, so a later write to o1 replaces the attribute that was passed through.
constexpr const char* kPassVertex =
    "vs_3_0\n"
    "dcl_position v0\n"
    "dcl_texcoord0 v1\n"
    "dcl_position o0\n"
    "dcl_texcoord0 o1\n"
    "mov o0, v0\n"
    "mov o1, v1\n";
// The interpolated attribute goes out without scaling or clamping, so what the vertex stage wrote
// can be read back as plain numbers from the float target.
constexpr const char* kPassPixel =
    "ps_3_0\n"
    "dcl_texcoord0 v0\n"
    "mov oC0, v0\n";

// GoogleTest builds a new fixture object for each test and SetUp makes a new DeviceHolder in it,
// so a test need only put back the states that its own later draws depend on. The usual path is a
// program from Vertex or Pixel, a draw through DrawClip or DrawFull, then Read and ExpectNear on
// single pixels.
class GlVertexProgramTest : public ::testing::Test {
 protected:
  // With 64 pixels one clip-space unit spans 32, so whole and half pixel positions are exact
  // binary fractions. The tests write that 32 out in their formulas and probe fixed pixels, so
  // another size means reworking their numbers.
  static constexpr UINT kSize = 64;

  void SetUp() override {
    std::string why;
    IDirect3D9* d3d = testing::MakeDirect3D(plat::DriverKind::kReal, &why);
    // GTEST_SKIP returns from SetUp and the test body does not run, so a machine without a usable
    // driver reports a skip and the null device_ is never used.
    if (!d3d) GTEST_SKIP() << why;
    device_ = std::make_unique<DeviceHolder>(d3d, kSize, kSize, true);
    ASSERT_EQ(device_->result(), D3D_OK);
    // Four 32-bit floats per pixel keep results such as -200, 1111 or an infinity, which an 8-bit
    // target would clamp to 0..1 and round.
    ASSERT_EQ(dev()->CreateRenderTarget(kSize, kSize, D3DFMT_A32B32G32R32F,
                                        D3DMULTISAMPLE_TYPE::D3DMULTISAMPLE_NONE, 0, 0,
                                        target_.out(), nullptr),
              D3D_OK);
    // GetRenderTargetData copies only into a system-memory surface of the same size and format as
    // the target, so the two creation calls have to change together.
    ASSERT_EQ(dev()->CreateOffscreenPlainSurface(kSize, kSize, D3DFMT_A32B32G32R32F,
                                                 D3DPOOL::D3DPOOL_SYSTEMMEM, copy_.out(), nullptr),
              D3D_OK);
    dev()->SetRenderTarget(0, target_.get());
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
                                          {0, 16, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                          D3DDECL_END};
    ASSERT_EQ(dev()->CreateVertexDeclaration(elements, clip_declaration_.out()), D3D_OK);
    // Tests draw triangles of both windings: the vFace test needs one of each, and some of the cut
    // square's triangles run counter-clockwise. The Direct3D default would cull those.
    dev()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // With the depth test off, later draws cover earlier ones whatever their z; the depth and
    // viewport test turns it on for its own draws.
    dev()->SetRenderState(D3DRS_ZENABLE, 0);
    // Without lighting, the fixed-function path takes its diffuse colour straight from the vertex,
    // which the white vertices of the edge and clip plane tests rely on.
    dev()->SetRenderState(D3DRS_LIGHTING, 0);
    Clear();
  }

  IDirect3DDevice9* dev() const { return device_->get(); }
  // Colour 0 clears all four channels, alpha included, so an untouched pixel reads (0, 0, 0, 0).
  // The depth argument lets a test start from a value other than the far plane, such as 0.5.
  void Clear(float depth = 1.0f) {
    dev()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, depth, 0);
  }

  // Assembles the text and creates the shader from the resulting tokens. It uses EXPECT rather
  // than ASSERT because ASSERT macros return without a value and so cannot stand in a function
  // that returns one; the shader text is printed when creation fails.
  Ref<IDirect3DVertexShader9> Vertex(const std::string& text) {
    const fixtures::AssembledShader assembled = fixtures::AssembleShader(text);
    EXPECT_TRUE(assembled.ok()) << assembled.error;
    Ref<IDirect3DVertexShader9> shader;
    EXPECT_EQ(dev()->CreateVertexShader(assembled.code.data(), shader.out(), assembled.code.size()),
              D3D_OK)
        << text;
    return shader;
  }
  // The pixel-side twin of Vertex, with the same reporting.
  Ref<IDirect3DPixelShader9> Pixel(const std::string& text) {
    const fixtures::AssembledShader assembled = fixtures::AssembleShader(text);
    EXPECT_TRUE(assembled.ok()) << assembled.error;
    Ref<IDirect3DPixelShader9> shader;
    EXPECT_EQ(dev()->CreatePixelShader(assembled.code.data(), shader.out(), assembled.code.size()),
              D3D_OK)
        << text;
    return shader;
  }

  // Makes a buffer of exactly `bytes` and fills it. The caller owns the returned reference and has
  // to keep it for as long as it draws from the buffer, which DrawClip does through buffers_.
  Ref<IDirect3DVertexBuffer9> Buffer(const void* data, size_t bytes) {
    Ref<IDirect3DVertexBuffer9> buffer;
    EXPECT_EQ(dev()->CreateVertexBuffer(static_cast<UINT>(bytes), 0, 0, D3DPOOL::D3DPOOL_MANAGED,
                                        buffer.out(), nullptr),
              D3D_OK);
    void* memory = nullptr;
    // Offset 0 and size 0 together lock the whole buffer.
    buffer->Lock(0, 0, &memory, 0);
    std::memcpy(memory, data, bytes);
    buffer->Unlock();
    return buffer;
  }

  // Draws a strip of clip-space vertices through the bound programs.
  void DrawClip(const std::vector<ClipVertex>& vertices) {
    // Storing the reference in the fixture keeps the buffer alive after this function returns,
    // while stream 0 still points at it.
    buffers_.push_back(Buffer(vertices.data(), vertices.size() * sizeof(ClipVertex)));
    // Declaration and stream 0 are bound again on each call, so a test may bind its own layout in
    // between. Shaders, other streams and render states stay as the caller left them.
    dev()->SetVertexDeclaration(clip_declaration_.get());
    dev()->SetStreamSource(0, buffers_.back().get(), 0, sizeof(ClipVertex));
    // A strip of n vertices holds n - 2 triangles: 4 vertices give 2 and 3 give 1. The subtraction
    // is unsigned, so an empty or one-vertex list would wrap to a huge count; pass at least 3. A
    // failed ASSERT leaves only this function, and the caller carries on.
    ASSERT_EQ(dev()->DrawPrimitive(D3DPRIMITIVETYPE::D3DPT_TRIANGLESTRIP, 0,
                                   static_cast<UINT>(vertices.size()) - 2),
              D3D_OK);
  }
  // A quad over the whole target at clip z (w 1) whose attribute is `a` everywhere.
  void DrawFull(const Float4& a, float z = 0.0f) {
    // The corners run top left, top right, bottom left, bottom right, the order a two-triangle
    // strip needs to fill a rectangle. As w is 1, z is also the depth under a 0..1 viewport.
    DrawClip({{-1, 1, z, 1, a}, {1, 1, z, 1, a}, {-1, -1, z, 1, a}, {1, -1, z, 1, a}});
  }

  // The target's pixels, top row first; the frame goes out as a PNG.
  std::vector<Float4> Read(const std::string& name) {
    // The target lives in video memory and cannot be mapped directly, so its pixels go through the
    // system-memory copy, which also feeds the PNG.
    EXPECT_EQ(dev()->GetRenderTargetData(target_.get(), copy_.get()), D3D_OK);
    fixtures::WriteFramePng("GlVertexProgram_" + name, copy_.get());
    D3DLOCKED_RECT locked;
    copy_->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    std::vector<Float4> pixels(kSize * kSize);
    for (UINT y = 0; y < kSize; ++y) {
      // Rows are copied one at a time because Pitch, the distance between rows in the surface, may
      // exceed the 64 * 16 = 1024 bytes of pixel data that a row holds.
      std::memcpy(&pixels[y * kSize], static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch,
                  kSize * sizeof(Float4));
    }
    copy_->UnlockRect();
    return pixels;
  }
  static Float4 At(const std::vector<Float4>& pixels, UINT x, UINT y) {
    // Pixels are stored row by row, so (32, 32) is element 32 * 64 + 32 = 2080. There is no range
    // check; x and y must stay below kSize.
    return pixels[y * kSize + x];
  }
  // Compares four components, each reported on its own. An expected infinity also accepts the
  // largest finite float of the same sign. An expected -max is finite and takes the other branch,
  // where an infinity fails.
  static void ExpectNear(const Float4& got, const Float4& want, float tolerance = 1e-5f) {
    for (size_t c = 0; c < 4; ++c) {
      if (std::isinf(want[c])) {
        EXPECT_GE(std::abs(got[c]), std::numeric_limits<float>::max()) << "component " << c;
        EXPECT_EQ(std::signbit(got[c]), std::signbit(want[c])) << "component " << c;
      } else {
        // The tolerance is absolute up to magnitude 1 and relative above it: at 1e-5, an expected
        // 0.5 allows 0.00001 and an expected 1111 allows about 0.011.
        EXPECT_NEAR(got[c], want[c], tolerance * std::max(1.0f, std::abs(want[c])))
            << "component " << c;
      }
    }
  }

  // Runs a vertex-side value through the pass-through pixel program: `vertex` is the body of
  // a vs_3_0 after its dcls (position in v0/o0, attribute in v1, value to o1).
  Float4 VertexValue(const std::string& name, const std::string& vertex) {
    // Putting the pass-through program first supplies the version line, the declarations and the
    // position, so the body only has to compute o1.
    auto vs = Vertex(std::string(kPassVertex) + vertex);
    auto ps = Pixel(kPassPixel);
    dev()->SetVertexShader(vs.get());
    dev()->SetPixelShader(ps.get());
    Clear();
    // The attribute is zero at all corners, so a body that fails to replace o1 shows up as 0. Each
    // vertex runs on the same inputs, so one pixel inside the quad can speak for the frame.
    DrawFull({0, 0, 0, 0});
    return At(Read(name), 32, 32);
  }
  // A ps_3_0 body writing oC0 over the pass-through vertex program.
  Float4 PixelValue(const std::string& name, const std::string& pixel) {
    auto vs = Vertex(kPassVertex);
    // Only v0 is declared here and it arrives as zero. The body brings its own def and defi lines,
    // or reads constants set on the device beforehand.
    auto ps = Pixel("ps_3_0\ndcl_texcoord0 v0\n" + pixel);
    dev()->SetVertexShader(vs.get());
    dev()->SetPixelShader(ps.get());
    Clear();
    DrawFull({0, 0, 0, 0});
    return At(Read(name), 32, 32);
  }

  // Members are destroyed in reverse order of declaration, so with the device holder first, the
  // surfaces, declaration and buffers below are released before it goes.
  std::unique_ptr<DeviceHolder> device_;
  Ref<IDirect3DSurface9> target_, copy_;
  Ref<IDirect3DVertexDeclaration9> clip_declaration_;
  // Grows by one buffer per DrawClip call, plus those tests add themselves, and is emptied only
  // when the fixture is destroyed.
  std::vector<Ref<IDirect3DVertexBuffer9>> buffers_;
};

// Draws the same full quad once per element type, with positions from stream 0 and the tested
// element from stream 1. Where a type has fewer than four components, the missing ones must read
// as 0 for y and z and 1 for w, so FLOAT1 holding 2.5 gives (2.5, 0, 0, 1).
TEST_F(GlVertexProgramTest, EveryElementTypeReadsAsItsDefinitionSaysFromASecondStream) {
  struct Case {
    const char* what;
    BYTE type;
    std::vector<uint8_t> bytes;
    Float4 want;
  };
  // Writes 16-bit patterns low byte first, so 0x3C00 becomes 00 3C. As half floats 0x3C00 is 1,
  // 0xC000 is -2, 0x3800 is 0.5, 0x4200 is 3 and 0xBC00 is -1.
  auto halves = [](std::initializer_list<uint16_t> h) {
    std::vector<uint8_t> bytes;
    for (uint16_t v : h) bytes.insert(bytes.end(), {uint8_t(v & 0xFF), uint8_t(v >> 8)});
    return bytes;
  };
  auto shorts = [&](std::initializer_list<int16_t> s) {
    std::vector<uint8_t> bytes;
    for (int16_t v : s) {
      // Going through the unsigned type gives the two's complement pattern to split into bytes: -3
      // becomes 0xFFFD and is stored as FD FF.
      const auto u = static_cast<uint16_t>(v);
      bytes.insert(bytes.end(), {uint8_t(u & 0xFF), uint8_t(u >> 8)});
    }
    return bytes;
  };
  auto floats = [](std::initializer_list<float> f) {
    std::vector<uint8_t> bytes(f.size() * 4);
    std::memcpy(bytes.data(), f.begin(), bytes.size());
    return bytes;
  };
  // The N types divide by the largest value, so byte 10 reads 10 / 255 and short 32767 reads 1;
  // plain UBYTE4 and SHORT types must arrive as whole numbers, 10 and -3. D3DCOLOR also swaps its
  // first and third bytes, which the unequal channel values make visible.
  const Case cases[] = {
      // 0x80402010 in memory: B 0x10, G 0x20, R 0x40, A 0x80.
      {"D3DCOLOR",
       D3DDECLTYPE_D3DCOLOR,
       {0x10, 0x20, 0x40, 0x80},
       {0x40 / 255.0f, 0x20 / 255.0f, 0x10 / 255.0f, 0x80 / 255.0f}},
      {"UBYTE4N",
       D3DDECLTYPE_UBYTE4N,
       {10, 20, 30, 40},
       {10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 40 / 255.0f}},
      {"UBYTE4", D3DDECLTYPE_UBYTE4, {10, 20, 30, 40}, {10, 20, 30, 40}},
      {"SHORT2", D3DDECLTYPE_SHORT2, shorts({-3, 7}), {-3, 7, 0, 1}},
      {"SHORT4", D3DDECLTYPE_SHORT4, shorts({-3, 7, 100, -200}), {-3, 7, 100, -200}},
      {"FLOAT16_2", D3DDECLTYPE_FLOAT16_2, halves({0x3C00, 0xC000}), {1, -2, 0, 1}},
      {"FLOAT16_4",
       D3DDECLTYPE_FLOAT16_4,
       halves({0x3C00, 0x3800, 0x4200, 0xBC00}),
       {1, 0.5f, 3, -1}},
      {"FLOAT1", D3DDECLTYPE_FLOAT1, floats({2.5f}), {2.5f, 0, 0, 1}},
      {"FLOAT2", D3DDECLTYPE_FLOAT2, floats({2.5f, -1}), {2.5f, -1, 0, 1}},
      {"FLOAT3", D3DDECLTYPE_FLOAT3, floats({2.5f, -1, 4}), {2.5f, -1, 4, 1}},
      {"FLOAT4", D3DDECLTYPE_FLOAT4, floats({2.5f, -1, 4, 8}), {2.5f, -1, 4, 8}},
      {"SHORT2N", D3DDECLTYPE_SHORT2N, shorts({32767, -32767}), {1, -1, 0, 1}},
  };
  auto vs = Vertex(kPassVertex);
  auto ps = Pixel(kPassPixel);
  dev()->SetVertexShader(vs.get());
  dev()->SetPixelShader(ps.get());
  const float positions[4][4] = {{-1, 1, 0, 1}, {1, 1, 0, 1}, {-1, -1, 0, 1}, {1, -1, 0, 1}};
  auto position_buffer = Buffer(positions, sizeof positions);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Stream 1 holds the element 4 bytes into a 20-byte vertex.
    std::vector<uint8_t> attribute(4 * 20, 0xEE);
    // All four vertices carry the same bytes, so the value is constant over the quad. The rest of
    // the vertex keeps the 0xEE filler, which a wrong offset or stride would pull into the result.
    // The widest element, 16 bytes, ends exactly at byte 20.
    for (int v = 0; v < 4; ++v) std::memcpy(&attribute[v * 20 + 4], c.bytes.data(), c.bytes.size());
    auto attribute_buffer = Buffer(attribute.data(), attribute.size());
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
                                          {1, 4, c.type, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                          D3DDECL_END};
    // The element type is part of the declaration, so each case needs a new one, while the shaders
    // and the position buffer are shared.
    Ref<IDirect3DVertexDeclaration9> declaration;
    ASSERT_EQ(dev()->CreateVertexDeclaration(elements, declaration.out()), D3D_OK);
    dev()->SetVertexDeclaration(declaration.get());
    dev()->SetStreamSource(0, position_buffer.get(), 0, 16);
    dev()->SetStreamSource(1, attribute_buffer.get(), 0, 20);
    Clear();
    ASSERT_EQ(dev()->DrawPrimitive(D3DPRIMITIVETYPE::D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    ExpectNear(At(Read(std::string("type_") + c.what), 32, 32), c.want, 1e-4f);
  }
  dev()->SetStreamSource(1, nullptr, 0, 0);
}

// Pins down where geometry lands: pixel centres and the direction of y, the clip-space depth
// range, the viewport's MinZ and the edge rule for bands that touch the target's border.
TEST_F(GlVertexProgramTest, ScreenRectangleDepthAndViewportConventions) {
  auto vs = Vertex(kPassVertex);
  auto ps = Pixel(kPassPixel);
  dev()->SetVertexShader(vs.get());
  dev()->SetPixelShader(ps.get());
  // Screen (9.5, 19.5)-(11.5, 21.5) in clip space: x = sx / 32 - 1, y = 1 - sy / 32.
  auto clip = [](float sx, float sy) {
    // For example screen (9.5, 19.5) becomes x = 9.5 / 32 - 1 = -0.703125 and y = 1 - 19.5 / 32 =
    // 0.390625, both exact in a float.
    return ClipVertex{sx / 32 - 1, 1 - sy / 32, 0, 1, {1, 1, 1, 1}};
  };
  DrawClip({clip(9.5f, 19.5f), clip(11.5f, 19.5f), clip(9.5f, 21.5f), clip(11.5f, 21.5f)});
  const auto pixels = Read("rectangle");
  for (UINT y = 0; y < kSize; ++y) {
    for (UINT x = 0; x < kSize; ++x) {
      // Direct3D 9 puts pixel centres at whole coordinates, so the span 9.5 to 11.5 holds centres
      // 10 and 11. With centres at halves, as OpenGL has them, columns 9 and 10 would fill
      // instead.
      const bool inside = x >= 10 && x <= 11 && y >= 20 && y <= 21;
      EXPECT_EQ(At(pixels, x, y)[0], inside ? 1.0f : 0.0f) << x << "," << y;
    }
  }

  // z = 0.5 w over depth 0.5: drawn under LESSEQUAL, not under LESS; with MinZ 0.5, z = 0
  // lands at depth 0.5 as well.
  dev()->SetRenderState(D3DRS_ZENABLE, 1);
  // Each LESSEQUAL and LESS pair fixes the depth from both sides: the first draws only at 0.5 or
  // nearer, the second stays away only at 0.5 or farther. The rows are z / w = 1 / 2 and MinZ + z
  // * (1 - MinZ) = 0.5 + 0. Under OpenGL's default -1..1 clip range the first would land at 0.75
  // and fail.
  const struct {
    const char* what;
    DWORD func;
    float min_z;
    float z;
    float w;
    bool drawn;
  } depths[] = {{"lessequal", D3DCMP_LESSEQUAL, 0, 1, 2, true},
                {"less", D3DCMP_LESS, 0, 1, 2, false},
                {"minz lessequal", D3DCMP_LESSEQUAL, 0.5f, 0, 1, true},
                {"minz less", D3DCMP_LESS, 0.5f, 0, 1, false}};
  for (const auto& d : depths) {
    SCOPED_TRACE(d.what);
    D3DVIEWPORT9 viewport{0, 0, kSize, kSize, d.min_z, 1};
    dev()->SetViewport(&viewport);
    dev()->SetRenderState(D3DRS_ZFUNC, d.func);
    Clear(0.5f);
    const Float4 one{1, 1, 1, 1};
    // The x and y corners are scaled by w so that after the divide the quad still covers the whole
    // target, for w 1 and w 2 alike.
    DrawClip({{-d.w, d.w, d.z, d.w, one},
              {d.w, d.w, d.z, d.w, one},
              {-d.w, -d.w, d.z, d.w, one},
              {d.w, -d.w, d.z, d.w, one}});
    EXPECT_EQ(At(Read(std::string("depth_") + d.what), 32, 32)[0], d.drawn ? 1.0f : 0.0f);
  }
  // The bands below expect no depth test and the full 0..1 depth range, so both states go back
  // before drawing continues.
  dev()->SetRenderState(D3DRS_ZENABLE, 0);
  D3DVIEWPORT9 viewport{0, 0, kSize, kSize, 0, 1};
  dev()->SetViewport(&viewport);

  // Clip y = +w is the top row: a band from y = 30/32 w up covers rows 0 and 1 only.
  Clear();
  const Float4 one{1, 1, 1, 1};
  DrawClip({{-1, 1, 0, 1, one},
            {1, 1, 0, 1, one},
            {-1, 30 / 32.0f, 0, 1, one},
            {1, 30 / 32.0f, 0, 1, one}});
  const auto band = Read("top_band");
  // The band's lower edge is at screen y = (1 - 30 / 32) * 32 = 2, right on the centres of row 2.
  // A bottom edge drops the centres it touches, so row 2 stays clear, and row 63 would light up if
  // the image were upside down.
  EXPECT_EQ(At(band, 5, 0)[0], 1.0f);
  EXPECT_EQ(At(band, 5, 1)[0], 1.0f);
  EXPECT_EQ(At(band, 5, 2)[0], 0.0f);
  EXPECT_EQ(At(band, 5, 63)[0], 0.0f);

  // Edges on pixel centres follow the top-left rule: a band from screen x 0 to 2 covers
  // columns 0 and 1.
  Clear();
  DrawClip({{-1, 1, 0, 1, one},
            {-30 / 32.0f, 1, 0, 1, one},
            {-1, -1, 0, 1, one},
            {-30 / 32.0f, -1, 0, 1, one}});
  const auto column = Read("left_band");
  EXPECT_EQ(At(column, 0, 5)[0], 1.0f);
  EXPECT_EQ(At(column, 1, 5)[0], 1.0f);
  EXPECT_EQ(At(column, 2, 5)[0], 0.0f);
}

// Draws the four triangles through three vertex paths, twelve frames in all, and checks each frame
// pixel by pixel. The paths reach the rasterizer differently but must fill the same pixels.
TEST_F(GlVertexProgramTest, EdgesOnPixelCentresFollowTheTopLeftRuleOnEveryPath) {
  // The square (8, 8)-(16, 16) cut along its diagonals: every edge of the four triangles
  // runs through pixel centres. Direct3D keeps a centre on a top or a left edge (a left edge
  // has the inside towards +x, whichever way it slopes) and drops one on a bottom or right
  // edge, so the four cover the 64 pixels of the square once each.
  struct Triangle {
    const char* what;
    std::array<std::array<float, 2>, 3> corners;  // screen x, y
    // A plain function pointer is enough because the lambdas below capture nothing; a predicate
    // that captures would not convert to it.
    bool (*covers)(int x, int y);
  };
  // By these predicates the top triangle owns 8 + 6 + 4 + 2 = 20 pixels, the bottom one 6 + 4 + 2
  // = 12, and the left and right ones 7 + 5 + 3 + 1 = 16 each, 64 together. The shared centre (12,
  // 12) satisfies only the one on the right. A changed comparison has to keep that sum and leave
  // no pixel with two owners.
  const Triangle triangles[] = {
      // Top edge kept, the left diagonal (inside up and right) kept, the right one dropped.
      {"top",
       {{{8, 8}, {16, 8}, {12, 12}}},
       [](int x, int y) { return y >= 8 && x >= y && x + y < 24; }},
      // Bottom edge dropped, the left diagonal (inside down and right) kept.
      {"bottom",
       {{{8, 16}, {16, 16}, {12, 12}}},
       [](int x, int y) { return y < 16 && x + y >= 24 && x < y; }},
      // Left edge kept, both diagonals are right edges.
      {"left",
       {{{8, 8}, {8, 16}, {12, 12}}},
       [](int x, int y) { return x >= 8 && y > x && x + y < 24; }},
      // Right edge dropped, both diagonals are left edges.
      {"right",
       {{{16, 8}, {16, 16}, {12, 12}}},
       [](int x, int y) { return x < 16 && x + y >= 24 && y <= x; }},
  };
  const Float4 one{1, 1, 1, 1};
  // Screen to clip space for the 64 x 64 viewport.
  auto clip = [&](const std::array<float, 2>& s) {
    return ClipVertex{s[0] / 32 - 1, 1 - s[1] / 32, 0, 1, one};
  };
  // Matches screen_elements: position at byte 0, colour at byte 16, 20 bytes per vertex.
  struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
  };
  // Matches world_elements: position at byte 0, colour at byte 12, 16 bytes per vertex.
  struct WorldVertex {
    float x, y, z;
    D3DCOLOR color;
  };
  // POSITIONT marks positions as already transformed, so they skip the vertex stage and are taken
  // as screen coordinates.
  const D3DVERTEXELEMENT9 screen_elements[] = {
      {0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITIONT, 0},
      {0, 16, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
      D3DDECL_END};
  const D3DVERTEXELEMENT9 world_elements[] = {
      {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
      {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
      D3DDECL_END};
  Ref<IDirect3DVertexDeclaration9> screen_declaration, world_declaration;
  ASSERT_EQ(dev()->CreateVertexDeclaration(screen_elements, screen_declaration.out()), D3D_OK);
  ASSERT_EQ(dev()->CreateVertexDeclaration(world_elements, world_declaration.out()), D3D_OK);
  auto vs = Vertex(kPassVertex);
  auto ps = Pixel(kPassPixel);
  // No texture is bound, so stage 0 is set to hand on the vertex colour alone for the two paths
  // without a pixel program. White vertices then give exactly 1.0, the value the comparison below
  // looks for.
  dev()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  dev()->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  dev()->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  dev()->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);

  enum class Path { kProgram, kTransformed, kPretransformed };
  const struct {
    const char* what;
    Path path;
  } paths[] = {{"program", Path::kProgram},
               {"transformed", Path::kTransformed},
               {"pretransformed", Path::kPretransformed}};
  for (const auto& path : paths) {
    for (const Triangle& t : triangles) {
      SCOPED_TRACE(std::string(path.what) + " " + t.what);
      Clear();
      switch (path.path) {
        case Path::kProgram: {
          dev()->SetVertexShader(vs.get());
          dev()->SetPixelShader(ps.get());
          std::vector<ClipVertex> v;
          // Three corners make a strip of one triangle, so DrawClip serves here as well.
          for (const auto& c : t.corners) v.push_back(clip(c));
          DrawClip(v);
          break;
        }
        case Path::kTransformed: {
          // Identity transforms: the positions are clip space.
          dev()->SetVertexShader(nullptr);
          dev()->SetPixelShader(nullptr);
          std::vector<WorldVertex> v;
          for (const auto& c : t.corners) {
            const ClipVertex p = clip(c);
            v.push_back({p.x, p.y, p.z, 0xFFFFFFFF});
          }
          buffers_.push_back(Buffer(v.data(), v.size() * sizeof(WorldVertex)));
          dev()->SetVertexDeclaration(world_declaration.get());
          dev()->SetStreamSource(0, buffers_.back().get(), 0, sizeof(WorldVertex));
          ASSERT_EQ(dev()->DrawPrimitive(D3DPRIMITIVETYPE::D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
          break;
        }
        case Path::kPretransformed: {
          dev()->SetVertexShader(nullptr);
          dev()->SetPixelShader(nullptr);
          std::vector<ScreenVertex> v;
          // The corners go in as screen pixels with no conversion, rhw 1 standing for no
          // perspective.
          for (const auto& c : t.corners) v.push_back({c[0], c[1], 0, 1, 0xFFFFFFFF});
          buffers_.push_back(Buffer(v.data(), v.size() * sizeof(ScreenVertex)));
          dev()->SetVertexDeclaration(screen_declaration.get());
          dev()->SetStreamSource(0, buffers_.back().get(), 0, sizeof(ScreenVertex));
          ASSERT_EQ(dev()->DrawPrimitive(D3DPRIMITIVETYPE::D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
          break;
        }
      }
      const auto pixels = Read(std::string("edges_") + path.what + "_" + t.what);
      int wrong = 0;
      for (int y = 0; y < static_cast<int>(kSize); ++y) {
        for (int x = 0; x < static_cast<int>(kSize); ++x) {
          const bool want = t.covers(x, y);
          // The order of the test matters: the counter moves only on a mismatch, and only the
          // first 8 mismatches are printed, which keeps a wholly wrong frame from flooding the
          // log. The check after the loops still reports the full number.
          if ((At(pixels, x, y)[0] == 1.0f) != want && ++wrong <= 8) {
            ADD_FAILURE() << "pixel " << x << "," << y << (want ? " left out" : " drawn");
          }
        }
      }
      EXPECT_EQ(wrong, 0);
    }
  }
}

TEST_F(GlVertexProgramTest, MatrixSetThroughTheConstantTableGivesTheRowVectorProduct) {
  // mW2P with row i, column j holding (4i + j + 1) / 10: the row vector (1, 2, 3, 4) times it
  // is (9, 10, 11, 12); times its transpose it would be (3, 7, 11, 15).
  D3DXMATRIX matrix;
  // The product's first component is 1 * 0.1 + 2 * 0.5 + 3 * 0.9 + 4 * 1.3 = 9. Since the matrix
  // is not symmetric, a transposed upload cannot give the same answer.
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) matrix(i, j) = static_cast<float>(4 * i + j + 1) / 10.0f;
  }
  // The two cases store the same matrix in opposite ways. With columns in c4-c7, m4x4 takes the
  // dot product of v1 with each register; with rows there, each component of v1 scales one
  // register and the four are added up. The class in the constant table has to tell SetMatrix
  // which layout to write.
  const struct {
    const char* what;
    D3DXPARAMETER_CLASS klass;
    const char* product;  // of v1 and c4-c7 into o1
  } cases[] = {
      {"columns read by m4x4", D3DXPARAMETER_CLASS::D3DXPC_MATRIX_COLUMNS, "m4x4 o1, v1, c4\n"},
      {"rows read by mul and mad", D3DXPARAMETER_CLASS::D3DXPC_MATRIX_ROWS,
       "mul r0, v1.x, c4\nmad r0, v1.y, c5, r0\nmad r0, v1.z, c6, r0\nmad o1, v1.w, c7, r0\n"},
  };
  auto ps = Pixel(kPassPixel);
  dev()->SetPixelShader(ps.get());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fixtures::ShaderConstantTable table;
    // The table places mW2P over the four registers starting at c4, the same c4-c7 that both
    // product texts read. Change the two together.
    table.constants = {{"mW2P",
                        D3DXREGISTER_SET::D3DXRS_FLOAT4,
                        4,
                        4,
                        c.klass,
                        D3DXPARAMETER_TYPE::D3DXPT_FLOAT,
                        4,
                        4,
                        1,
                        {}}};
    const std::string text = std::string(
                                 "vs_3_0\ndcl_position v0\ndcl_texcoord0 v1\ndcl_position o0\n"
                                 "dcl_texcoord0 o1\nmov o0, v0\n") +
                             c.product;
    // The constant table is assembled into the shader's code, which is where
    // D3DXGetShaderConstantTable below finds it again.
    const fixtures::AssembledShader assembled = fixtures::AssembleShader(text, &table);
    ASSERT_TRUE(assembled.ok()) << assembled.error;
    Ref<IDirect3DVertexShader9> vs;
    ASSERT_EQ(dev()->CreateVertexShader(assembled.code.data(), vs.out(), assembled.code.size()),
              D3D_OK);
    ID3DXConstantTable* constants = nullptr;
    ASSERT_EQ(D3DXGetShaderConstantTable(assembled.code.data(), &constants, assembled.code.size()),
              D3D_OK);
    // Whatever the registers held before, the table's setter writes the whole matrix.
    const std::vector<float> stale(16, -7.0f);
    // Any register the setter leaves alone keeps its -7 values and throws the product off.
    dev()->SetVertexShaderConstantF(4, stale.data(), 4);
    // A null parent looks the name up among the top-level constants. SetMatrix takes the matrix by
    // rows and, for the column class, transposes it on the way into the registers.
    EXPECT_EQ(constants->SetMatrix(dev(), constants->GetConstantByName(nullptr, "mW2P"), &matrix),
              D3D_OK);
    // The matrix already sits in the device's registers, so the table can be released before the
    // draw.
    constants->Release();
    dev()->SetVertexShader(vs.get());
    Clear();
    DrawFull({1, 2, 3, 4});
    ExpectNear(At(Read(std::string("matrix_") + c.what), 32, 32), {9, 10, 11, 12}, 1e-6f);
  }
}

// Runs each body as a vertex program through VertexValue and compares the value that reaches the
// pixel. Constants given by def belong to the body; c4-c7, c9, c13 and c20 are set on the device
// once and shared by all cases.
TEST_F(GlVertexProgramTest, VertexInstructionsGiveTheReferenceValues) {
  const float inf = std::numeric_limits<float>::infinity();
  const float max = std::numeric_limits<float>::max();
  // expp's z and logp's z keep 2^x and log2 x with the low 8 mantissa bits cleared.
  auto reduced = [](float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    bits &= 0xFFFFFF00u;
    std::memcpy(&f, &bits, 4);
    return f;
  };
  // Worked values: lit gives (1, x, y^w, 1), so y 0.25 and w 2 make 0.0625, and an x of 0 or less
  // zeroes the third component. dst multiplies only y, 2 * 4 = 8, and takes z from the first
  // source and w from the second. logp ignores the sign, so -8 gives exponent 3 and mantissa 1.
  const struct {
    const char* what;
    std::string body;
    // The zero inputs separate two limits: rcp and rsq must give infinity, log and logp the most
    // negative finite float. In the crs case the last component comes from r0.w, which the
    // instruction does not write, and is expected as 0.
    Float4 want;
  } cases[] = {
      {"lit", "def c0, 0.5, 0.25, 0, 2\nlit o1, c0\n", {1, 0.5f, 0.0625f, 1}},
      {"lit x<=0", "def c0, -0.5, 0.25, 0, 2\nlit o1, c0\n", {1, 0, 0, 1}},
      {"dst", "def c0, 9, 2, 3, 9\ndef c1, 9, 4, 9, 5\ndst o1, c0, c1\n", {1, 8, 3, 5}},
      {"mova up", "def c0, 2.6, 0, 0, 0\nmova a0.x, c0.x\nmov o1, c[a0.x + 10]\n", {13, 0, 0, 0}},
      {"mova down", "def c0, -1.4, 0, 0, 0\nmova a0.x, c0.x\nmov o1, c[a0.x + 10]\n", {9, 0, 0, 0}},
      {"sge", "def c0, 1, 2, 3, 4\ndef c1, 2, 2, 2, 2\nsge o1, c0, c1\n", {0, 1, 1, 1}},
      {"slt", "def c0, 1, 2, 3, 4\ndef c1, 2, 2, 2, 2\nslt o1, c0, c1\n", {1, 0, 0, 0}},
      {"sgn", "def c0, -3, 0, 2, -0.5\nsgn o1, c0\n", {-1, 0, 1, -1}},
      {"expp", "def c0, 2.5, 0, 0, 0\nexpp o1, c0.x\n", {4, 0.5f, reduced(std::exp2(2.5f)), 1}},
      {"logp", "def c0, -8, 0, 0, 0\nlogp o1, c0.x\n", {3, 1, 3, 1}},
      {"logp 0", "def c0, 0, 0, 0, 0\nlogp o1, c0.x\n", {-max, 1, -max, 1}},
      {"rcp 0", "def c0, 0, 0, 0, 0\nrcp o1, c0.x\n", {inf, inf, inf, inf}},
      {"rsq 0", "def c0, 0, 0, 0, 0\nrsq o1, c0.x\n", {inf, inf, inf, inf}},
      {"log 0", "def c0, 0, 0, 0, 0\nlog o1, c0.x\n", {-max, -max, -max, -max}},
      {"m4x4", "m4x4 o1, c20, c4\n", {30, 10, 0, 1.5f}},
      {"crs",
       "def c0, 1, 0, 0, 0\ndef c1, 0, 1, 0, 0\ncrs r0.xyz, c0, c1\nmov o1, r0\n",
       {0, 0, 1, 0}},
  };
  // c9 and c13 tell mova's rounding apart; c4-c7 are the rows m4x4 dots with c20.
  for (float i : {9.0f, 13.0f}) {
    // Each row holds its own register number, so the result tells which register was read. mova
    // must round to nearest: 2.6 goes to 3 and reads c13, -1.4 goes to -1 and reads c9. Truncating
    // would read c12 for the first, rounding down c8 for the second.
    const float row[4] = {i, 0, 0, 0};
    dev()->SetVertexShaderConstantF(static_cast<UINT>(i), row, 1);
  }
  // The rows dotted with (1, 2, 3, 4) give 1 + 4 + 9 + 16 = 30, then 10, 0 and 0.5 * 3 = 1.5.
  const float matrix[16] = {1, 2, 3, 4, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5f, 0};
  const float input[4] = {1, 2, 3, 4};
  dev()->SetVertexShaderConstantF(4, matrix, 4);
  dev()->SetVertexShaderConstantF(20, input, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectNear(VertexValue(std::string("instruction_") + c.what, c.body), c.want, 1e-5f);
  }
}

// Runs one list of bodies as both vertex and pixel programs. Each body mostly counts additions of
// c1, so the number read back tells how many times a block ran.
TEST_F(GlVertexProgramTest, FlowControlRunsInBothStages) {
  struct Case {
    const char* what;
    // OUT is replaced by the stage's own output register before assembly, so the word may appear
    // nowhere else in a body.
    std::string body;  // writes OUT
    Float4 want;
    std::array<BOOL, 2> bools;
    // Goes into i0.x through the device. Only the last two cases make it 7: one must ignore it
    // because its own defi sets 2, the other has no defi and must loop 7 times.
    int32_t set_i0;
  };
  // Some traces: the break cases count 1, 2, 3 and stop at 3 > 2.5, or at 4 >= 4 for breakp. The
  // subroutine adds 3 per call, 6 in all. For predicates, (1, 3, 0, 5) > 2 gives (no, yes, no,
  // yes); p0.y is set, so the add applies to all components, and the negated mov then writes 7
  // over x and z only, leaving (7, 1, 7, 1).
  const std::vector<Case> cases = {
      {"if b0 on",
       "if b0\nmov r0, c1\nelse\nmov r0, c2\nendif\nmov OUT, r0\n",
       {1, 1, 1, 1},
       {1, 0},
       0},
      {"if b0 off",
       "if b0\nmov r0, c1\nelse\nmov r0, c2\nendif\nmov OUT, r0\n",
       {2, 2, 2, 2},
       {0, 0},
       0},
      {"rep 5",
       "defi i0, 5, 0, 0, 0\nmov r0, c0\nrep i0\nadd r0, r0, c1\nendrep\nmov OUT, r0\n",
       {5, 5, 5, 5},
       {0, 0},
       0},
      {"loop aL",
       "defi i1, 4, 2, 3, 0\nmov r0, c0\nloop aL, i1\nadd r0, r0, c[aL]\nendloop\n"
       "mov OUT, r0\n",
       {1111, 1111, 1111, 1111},
       {0, 0},
       0},
      {"breakc_gt",
       "defi i0, 10, 0, 0, 0\nmov r0, c0\nrep i0\nadd r0, r0, c1\n"
       "breakc_gt r0.x, c3.x\nendrep\nmov OUT, r0\n",
       {3, 3, 3, 3},
       {0, 0},
       0},
      {"ifc_lt else",
       "ifc_lt c3.x, c1.x\nmov r0, c1\nelse\nmov r0, c2\nendif\nmov OUT, r0\n",
       {2, 2, 2, 2},
       {0, 0},
       0},
      {"subroutine twice",
       "defi i0, 3, 0, 0, 0\nmov r0, c0\ncall l0\ncall l0\nmov OUT, r0\nret\n"
       "label l0\nrep i0\nadd r0, r0, c1\nendrep\nret\n",
       {6, 6, 6, 6},
       {0, 0},
       0},
      {"callnz b1 on",
       "mov r0, c0\ncallnz l1, b1\nmov OUT, r0\nret\nlabel l1\nadd r0, r0, c1\nret\n",
       {1, 1, 1, 1},
       {0, 1},
       0},
      {"callnz b1 off",
       "mov r0, c0\ncallnz l1, b1\nmov OUT, r0\nret\nlabel l1\nadd r0, r0, c1\nret\n",
       {0, 0, 0, 0},
       {0, 0},
       0},
      {"predicates",
       "setp_gt p0, c4, c2\nmov r0, c0\n(p0.y) add r0, r0, c1\n(!p0) mov r0, c5\n"
       "mov OUT, r0\n",
       {7, 1, 7, 1},
       {0, 0},
       0},
      {"breakp",
       "defi i0, 10, 0, 0, 0\nmov r0, c0\nrep i0\nadd r0, r0, c1\n"
       "setp_ge p0.x, r0.x, c6.x\nbreakp p0.x\nendrep\nmov OUT, r0\n",
       {4, 4, 4, 4},
       {0, 0},
       0},
      {"defi beats the set value",
       "defi i0, 2, 0, 0, 0\nmov r0, c0\nrep i0\nadd r0, r0, c1\nendrep\nmov OUT, r0\n",
       {2, 2, 2, 2},
       {0, 0},
       7},
      {"set int",
       "mov r0, c0\nrep i0\nadd r0, r0, c1\nendrep\nmov OUT, r0\n",
       {7, 7, 7, 7},
       {0, 0},
       7},
  };
  // c0 0, c1 1, c2 2, c3 2.5, c4 (1, 3, 0, 5), c5 7, c6 4; for the loop, whose aL takes
  // 2, 5, 8 and 11, those rows hold 1, 10, 100 and 1000.
  auto set = [&](bool pixel, UINT reg, Float4 v) {
    if (pixel) {
      dev()->SetPixelShaderConstantF(reg, v.data(), 1);
    } else {
      dev()->SetVertexShaderConstantF(reg, v.data(), 1);
    }
  };
  for (bool pixel : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(pixel ? "ps_3_0 " : "vs_3_0 ") + c.what);
      // The loop reads c2, c5, c8 and c11, but other cases need c2 as 2 and c5 as 7, so those two
      // depend on the case. Powers of ten give each pass its own digit: 1 + 10 + 100 + 1000 =
      // 1111.
      const bool loop = std::string(c.what) == "loop aL";
      set(pixel, 0, {0, 0, 0, 0});
      set(pixel, 1, {1, 1, 1, 1});
      set(pixel, 2, loop ? Float4{1, 1, 1, 1} : Float4{2, 2, 2, 2});
      set(pixel, 3, {2.5f, 2.5f, 2.5f, 2.5f});
      set(pixel, 4, {1, 3, 0, 5});
      set(pixel, 5, loop ? Float4{10, 10, 10, 10} : Float4{7, 7, 7, 7});
      set(pixel, 6, {4, 4, 4, 4});
      set(pixel, 8, {100, 100, 100, 100});
      set(pixel, 11, {1000, 1000, 1000, 1000});
      // Booleans and i0 are written for each case, even as zeros, since device constants would
      // otherwise carry over from the case before.
      const int32_t ints[4] = {c.set_i0, 0, 0, 0};
      if (pixel) {
        dev()->SetPixelShaderConstantB(0, c.bools.data(), 2);
        dev()->SetPixelShaderConstantI(0, ints, 1);
      } else {
        dev()->SetVertexShaderConstantB(0, c.bools.data(), 2);
        dev()->SetVertexShaderConstantI(0, ints, 1);
      }
      std::string body = c.body;
      const std::string out = pixel ? "oC0" : "o1";
      // Searches from the start again after each replacement; the loop ends because neither oC0
      // nor o1 contains OUT.
      for (size_t at; (at = body.find("OUT")) != std::string::npos;) body.replace(at, 3, out);
      const std::string name = std::string("flow_") + (pixel ? "ps_" : "vs_") + c.what;
      ExpectNear(pixel ? PixelValue(name, body) : VertexValue(name, body), c.want);
    }
  }
}

TEST_F(GlVertexProgramTest, FaceInputArraysAndLinkageBySemantic) {
  // vFace: the branch for a triangle clockwise on screen, not for a counter-clockwise one.
  auto vs = Vertex(kPassVertex);
  // Writes 1 where vFace is positive and 2 otherwise, so both differ from the cleared 0 and a
  // missing triangle is not taken for a back face.
  auto face = Pixel(
      "ps_3_0\ndcl vFace\ndef c0, 0, 0, 0, 0\ndef c1, 1, 1, 1, 1\ndef c2, 2, 2, 2, 2\n"
      "if_gt vFace, c0.x\nmov oC0, c1\nelse\nmov oC0, c2\nendif\n");
  dev()->SetVertexShader(vs.get());
  dev()->SetPixelShader(face.get());
  const Float4 zero{0, 0, 0, 0};
  // Left half clockwise on screen (top-left, top-right, bottom-left), right half reversed.
  DrawClip({{-1, 1, 0, 1, zero}, {0, 1, 0, 1, zero}, {-1, -1, 0, 1, zero}});
  // The three corners run top left, bottom left, top right, which is counter-clockwise on screen.
  // This relies on the culling SetUp turned off.
  DrawClip({{0.1f, 1, 0, 1, zero}, {0.1f, -1, 0, 1, zero}, {1, 1, 0, 1, zero}});
  const auto faces = Read("face");
  // The probes lie near the top, where both triangles are wide: at row 4 the second one reaches to
  // about x = 62.
  EXPECT_EQ(At(faces, 4, 4)[0], 1.0f);
  EXPECT_EQ(At(faces, 60, 4)[0], 2.0f);

  // v[aL] walks four texture coordinates; the vertex side writes them in another order
  // of registers than the pixel side declares them.
  auto four = Vertex(
      "vs_3_0\ndcl_position v0\ndcl_position o0\ndcl_texcoord3 o1\ndcl_texcoord1 o2\n"
      "dcl_texcoord0 o3\ndcl_texcoord2 o4\ndef c0, 1, 0, 0, 0\ndef c1, 10, 0, 0, 0\n"
      "def c2, 100, 0, 0, 0\ndef c3, 1000, 0, 0, 0\n"
      "mov o0, v0\nmov o3, c0\nmov o2, c1\nmov o4, c2\nmov o1, c3\n");
  // The loop runs four times with aL 0, 1, 2 and 3. The vertex side wrote 1, 10, 100 and 1000 to
  // texcoords 0 to 3, so the sum is 1111 and an input left out or read twice shows up in its own
  // digit.
  auto walk = Pixel(
      "ps_3_0\ndcl_texcoord0 v0\ndcl_texcoord1 v1\ndcl_texcoord2 v2\ndcl_texcoord3 v3\n"
      "defi i0, 4, 0, 1, 0\ndef c0, 0, 0, 0, 0\nmov r0, c0\nloop aL, i0\n"
      "add r0, r0, v0[aL]\nendloop\nmov oC0, r0\n");
  dev()->SetVertexShader(four.get());
  dev()->SetPixelShader(walk.get());
  Clear();
  DrawFull(zero);
  EXPECT_NEAR(At(Read("input_array"), 32, 32)[0], 1111.0f, 1e-3f);

  // Texcoord 3 in o7.xy and colour 1 in o2 reach a ps_3_0 declaring them the other way
  // round; a semantic nobody writes reads 0.
  auto linked = Vertex(
      "vs_3_0\ndcl_position v0\ndcl_position o0\ndcl_color1 o2\ndcl_texcoord3 o7.xy\n"
      "def c0, 0.25, 0.5, 0.75, 1\ndef c1, 3, 4, 5, 6\nmov o0, v0\nmov o2, c0\nmov o7.xy, c1\n");
  // The z and w of the result take x and y of colour 1, 0.25 and 0.5. The normal is added in so
  // that an unwritten input holding anything but 0 would change them.
  auto reader = Pixel(
      "ps_3_0\ndcl_texcoord3 v0.xy\ndcl_color1 v5\ndcl_normal v1\n"
      "mov r0.xy, v0\nadd r0.zw, v5.xyxy, v1.xyxy\nmov oC0, r0\n");
  dev()->SetVertexShader(linked.get());
  dev()->SetPixelShader(reader.get());
  Clear();
  DrawFull(zero);
  ExpectNear(At(Read("linkage_3_0"), 32, 32), {3, 4, 0.25f, 0.5f});

  // vs_2_0 oD0 and oT1 reach ps_2_0 v0 and t1.
  auto old_vs = Vertex(
      "vs_2_0\ndcl_position v0\ndef c0, 0.25, 0.5, 0.75, 1\ndef c1, 7, 8, 9, 10\n"
      "mov oPos, v0\nmov oD0, c0\nmov oT1, c1\n");
  // Scaling t1 by 0.001 packs both inputs into one colour: 7 * 0.001 + 0.25 = 0.257 in red, up to
  // 10 * 0.001 + 1 = 1.01 in alpha. The leading digits come from v0 and the thousandths from t1.
  auto old_ps = Pixel(
      "ps_2_0\ndcl v0\ndcl t1\ndef c0, 0.001, 0, 0, 0\nmul r0, t1, c0.x\nadd r0, r0, v0\n"
      "mov oC0, r0\n");
  dev()->SetVertexShader(old_vs.get());
  dev()->SetPixelShader(old_ps.get());
  Clear();
  DrawFull(zero);
  ExpectNear(At(Read("linkage_2_0"), 32, 32), {0.257f, 0.508f, 0.759f, 1.01f}, 1e-4f);
}

TEST_F(GlVertexProgramTest, PalettePickedByAnIndexElementAndReadsOutsideTheFileGiveZero) {
  // 96 rows of offsets: row k moves a vertex by (k / 96, 0). Each vertex picks its row with
  // a UBYTE4 index; all four pick row 48, so the quad covers the right half only.
  std::vector<float> palette(96 * 4, 0.0f);
  // The factor 2 is there because clip space is 2 units wide: row 48 holds 48 / 96 * 2 = 1, which
  // is 32 pixels, and moves a quad spanning -1..0 to 0..1.
  for (int k = 0; k < 96; ++k) palette[k * 4] = k / 96.0f * 2.0f;
  // The palette fills c100 to c195, the range the program reaches with an index of 0 to 95 plus
  // 100.
  dev()->SetVertexShaderConstantF(100, palette.data(), 96);
  // a0 is loaded twice: first with the vertex's index for the offset, then with 10, which makes
  // the colour read c[10 + 250] = c[260], past the 256 constant registers of vs_2_0.
  auto vs = Vertex(
      "vs_2_0\ndcl_position v0\ndcl_blendindices v1\ndef c1, 10, 0, 0, 0\n"
      "mova a0.x, v1.x\nadd r0, v0, c[a0.x + 100]\nmov oPos, r0\n"
      "mova a0.x, c1.x\nmov oD0, c[a0.x + 250]\n");
  auto ps = Pixel("ps_2_0\ndcl v0\ndef c0, 0, 0, 0, 1\nadd r0, v0, c0\nmov oC0, r0\n");
  // Sixteen bytes of position and four of index, 20 per vertex. UBYTE4 hands over the index as the
  // whole number 48; a normalized type would give 48 / 255 and select row 0.
  struct Skinned {
    float x, y, z, w;
    uint8_t index[4];
  };
  const Skinned quad[4] = {{-1, 1, 0, 1, {48, 0, 0, 0}},
                           {0, 1, 0, 1, {48, 0, 0, 0}},
                           {-1, -1, 0, 1, {48, 0, 0, 0}},
                           {0, -1, 0, 1, {48, 0, 0, 0}}};
  auto buffer = Buffer(quad, sizeof quad);
  const D3DVERTEXELEMENT9 elements[] = {
      {0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
      {0, 16, D3DDECLTYPE_UBYTE4, 0, D3DDECLUSAGE_BLENDINDICES, 0},
      D3DDECL_END};
  Ref<IDirect3DVertexDeclaration9> declaration;
  ASSERT_EQ(dev()->CreateVertexDeclaration(elements, declaration.out()), D3D_OK);
  dev()->SetVertexDeclaration(declaration.get());
  dev()->SetStreamSource(0, buffer.get(), 0, sizeof(Skinned));
  dev()->SetVertexShader(vs.get());
  dev()->SetPixelShader(ps.get());
  // Blue keeps an untouched pixel apart from a drawn one, because the quad's own colour is
  // expected to be black with alpha 1.
  dev()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
  ASSERT_EQ(dev()->DrawPrimitive(D3DPRIMITIVETYPE::D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
  const auto pixels = Read("palette");
  // c[260] lies outside the file: the colour reads (0, 0, 0, 0) (alpha 1 from the program).
  ExpectNear(At(pixels, 40, 32), {0, 0, 0, 1});
  ExpectNear(At(pixels, 63, 32), {0, 0, 0, 1});
  ExpectNear(At(pixels, 20, 32), {0, 0, 1, 1});  // the clear: nothing drew there
  // Column 31 is the last one left of the moved quad, whose left edge is at screen x 32; an offset
  // even one pixel short would colour it.
  ExpectNear(At(pixels, 31, 32), {0, 0, 1, 1});
}

TEST_F(GlVertexProgramTest, FogAfterModelTwoAndFixedFunctionPixelsButNeverAfterModelThree) {
  // Vertex fog from oFog 0.25, FOGCOLOR red over a green program.
  dev()->SetRenderState(D3DRS_FOGENABLE, 1);
  dev()->SetRenderState(D3DRS_FOGCOLOR, 0xFFFF0000);
  // The fog factor is the share of the program's colour that stays: 0.25 of green plus 0.75 of red
  // gives (0.75, 0.25, 0). Alpha is not fogged and stays 1.
  auto fogged = Vertex(
      "vs_2_0\ndcl_position v0\ndcl_texcoord0 v1\ndef c0, 0.25, 0, 0, 0\n"
      "mov oPos, v0\nmov oFog.x, c0.x\nmov oT0, v1\n");
  auto green = Pixel("ps_2_0\ndef c0, 0, 1, 0, 1\nmov oC0, c0\n");
  dev()->SetVertexShader(fogged.get());
  dev()->SetPixelShader(green.get());
  Clear();
  DrawFull({0, 0, 0, 0});
  ExpectNear(At(Read("fog_vertex"), 32, 32), {0.75f, 0.25f, 0, 1}, 1e-3f);

  // Table fog on the depth after the viewport: LINEAR 0.2-0.6 at depth 0.4 gives half,
  // EXP2 with density 1 at depth 1 gives e^-1 of the colour.
  auto pass = Vertex(kPassVertex);
  dev()->SetVertexShader(pass.get());
  // Render states are DWORDs, and the fog distances and density are expected as the bit pattern of
  // a float, not as a converted integer: 1.0 goes in as 0x3F800000.
  auto float_bits = [](float f) {
    DWORD bits;
    std::memcpy(&bits, &f, 4);
    return bits;
  };
  // Linear fog keeps (end - depth) / (end - start) = (0.6 - 0.4) / (0.6 - 0.2) = 0.5 of the
  // colour.
  dev()->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
  dev()->SetRenderState(D3DRS_FOGSTART, float_bits(0.2f));
  dev()->SetRenderState(D3DRS_FOGEND, float_bits(0.6f));
  Clear();
  DrawFull({0, 0, 0, 0}, 0.4f);
  ExpectNear(At(Read("fog_linear"), 32, 32), {0.5f, 0.5f, 0, 1}, 1e-3f);
  dev()->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_EXP2);
  dev()->SetRenderState(D3DRS_FOGDENSITY, float_bits(1.0f));
  // Black fog adds nothing of its own, so green alone shows the factor e^-(1 * 1)^2, about 0.368.
  dev()->SetRenderState(D3DRS_FOGCOLOR, 0xFF000000);
  Clear();
  // The quad lies just inside the far clip plane at z = w, near enough for its depth to count as 1
  // within the tolerance.
  DrawFull({0, 0, 0, 0}, 1.0f - 1e-6f);
  ExpectNear(At(Read("fog_exp2"), 32, 32), {0, std::exp(-1.0f), 0, 1}, 1e-3f);

  // A ps_3_0 is never fogged.
  auto green3 = Pixel("ps_3_0\ndef c0, 0, 1, 0, 1\nmov oC0, c0\n");
  // The black EXP2 fog from the previous step is still switched on, so if it were applied green
  // would drop to about 0.37 instead of staying 1.
  dev()->SetPixelShader(green3.get());
  Clear();
  DrawFull({0, 0, 0, 0}, 1.0f - 1e-6f);
  ExpectNear(At(Read("fog_ps_3_0"), 32, 32), {0, 1, 0, 1});

  // The fixed-function pixel stages fog too: diffuse through stage 0 with LINEAR at 0.4.
  dev()->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
  // Start 0.2 and end 0.6 still hold from the linear step above, so depth 0.4 again gives a factor
  // of one half. Moving or dropping that step changes this one.
  dev()->SetRenderState(D3DRS_FOGCOLOR, 0xFFFF0000);
  auto colour = Vertex("vs_2_0\ndcl_position v0\ndef c0, 0, 1, 0, 1\nmov oPos, v0\nmov oD0, c0\n");
  dev()->SetVertexShader(colour.get());
  // A null pixel shader hands the pixels to the texture stages, set below to pass the vertex
  // program's oD0 through as diffuse.
  dev()->SetPixelShader(nullptr);
  dev()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  dev()->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  dev()->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  dev()->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  Clear();
  DrawFull({0, 0, 0, 0}, 0.4f);
  ExpectNear(At(Read("fog_fixed_function"), 32, 32), {0.5f, 0.5f, 0, 1}, 1e-3f);
  dev()->SetRenderState(D3DRS_FOGENABLE, 0);
}

// Checks two separate things: a user clip plane applied to the output of a vertex program, and a
// vertex program combined with the fixed-function texture stages.
TEST_F(GlVertexProgramTest, ClipPlanesInClipSpaceAndAProgramFeedingStageZero) {
  // Plane (0, 1, 0, 0) keeps exactly the upper half of a full-target quad.
  auto vs = Vertex(kPassVertex);
  auto ps = Pixel(kPassPixel);
  dev()->SetVertexShader(vs.get());
  dev()->SetPixelShader(ps.get());
  // With a vertex program bound, the plane is tested against the clip-space position and keeps
  // points whose dot product is not negative, here those with y >= 0.
  const float plane[4] = {0, 1, 0, 0};
  dev()->SetClipPlane(0, plane);
  // The state is a bit mask in which bit n switches plane n, so 1 means plane 0 alone.
  dev()->SetRenderState(D3DRS_CLIPPLANEENABLE, 1);
  DrawFull({1, 1, 1, 1});
  const auto halves = Read("clip_plane");
  // The cut falls at screen y 32, so rows 0 to 31 are expected to stay. Row 32, with its centre
  // right on the cut, must not be drawn.
  for (UINT y = 0; y < kSize; ++y) EXPECT_EQ(At(halves, 7, y)[0], y < 32 ? 1.0f : 0.0f) << y;
  dev()->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);

  // A vs_2_0 feeding stage-0 MODULATE of diffuse and TFACTOR gives the fixed-function
  // path's pixels.
  auto colour = Vertex("vs_2_0\ndcl_position v0\ndcl_texcoord0 v1\nmov oPos, v0\nmov oD0, v1\n");
  dev()->SetVertexShader(colour.get());
  dev()->SetPixelShader(nullptr);
  // As ARGB the factor is alpha 128, red 255, green 128, blue 64, each divided by 255. Red is
  // therefore multiplied by exactly 1 and blue becomes 0.25 * 64 / 255, about 0.063.
  dev()->SetRenderState(D3DRS_TEXTUREFACTOR, 0x80FF8040);
  dev()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  dev()->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  dev()->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
  dev()->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  dev()->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  dev()->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
  Clear();
  DrawFull({0.5f, 1.0f, 0.25f, 1.0f});
  ExpectNear(At(Read("stage_zero"), 32, 32),
             {0.5f * 1.0f, 1.0f * 128 / 255.0f, 0.25f * 64 / 255.0f, 128 / 255.0f}, 1e-5f);
}

TEST_F(GlVertexProgramTest, ClipPlanesSwitchOnAndOffOnEveryVertexSide) {
  // Plane 0 keeps y >= 0 (the upper half), plane 2 keeps x >= 0 (the right half). Each
  // draw probes the four quadrants; planes switched off clip nothing, whatever they hold.
  const float upper[4] = {0, 1, 0, 0}, right[4] = {1, 0, 0, 0};
  // The coefficients are set once and stay; each step changes only the enable mask. Fixed function
  // takes planes in world space, but under the default identity transforms world and clip
  // coordinates agree, so the same planes give the same halves on both paths.
  dev()->SetClipPlane(0, upper);
  dev()->SetClipPlane(2, right);
  struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
  };
  struct WorldVertex {
    float x, y, z;
    D3DCOLOR color;
  };
  const D3DVERTEXELEMENT9 world_elements[] = {
      {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
      {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
      D3DDECL_END};
  Ref<IDirect3DVertexDeclaration9> world_declaration;
  ASSERT_EQ(dev()->CreateVertexDeclaration(world_elements, world_declaration.out()), D3D_OK);
  const WorldVertex world_quad[] = {{-1, 1, 0, 0xFFFFFFFF},
                                    {1, 1, 0, 0xFFFFFFFF},
                                    {-1, -1, 0, 0xFFFFFFFF},
                                    {1, -1, 0, 0xFFFFFFFF}};
  auto world_buffer = Buffer(world_quad, sizeof world_quad);
  auto vs = Vertex(kPassVertex);
  auto ps = Pixel(kPassPixel);
  dev()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  dev()->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  dev()->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  dev()->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);

  const struct {
    const char* what;
    bool program;
    // Bit 0 is plane 0 and bit 2 is plane 2, so 1 keeps the top, 4 the right side and 5 only the
    // upper right quadrant.
    DWORD enabled;
    // Drawn: upper left, upper right, lower left, lower right.
    std::array<bool, 4> drawn;
  } steps[] = {
      {"program upper", true, 1, {true, true, false, false}},
      {"program off", true, 0, {true, true, true, true}},
      {"program upper and right", true, 5, {false, true, false, false}},
      {"program right", true, 4, {false, true, false, true}},
      {"program off again", true, 0, {true, true, true, true}},
      {"fixed function upper", false, 1, {true, true, false, false}},
      {"fixed function off", false, 0, {true, true, true, true}},
      {"fixed function right", false, 4, {false, true, false, true}},
      {"program after fixed function, off", true, 0, {true, true, true, true}},
      {"program after fixed function, upper", true, 1, {true, true, false, false}},
      {"fixed function off at last", false, 0, {true, true, true, true}},
  };
  int frame = 0;
  // The steps share one device and their order is part of the test: what one step leaves enabled
  // is what the next must undo, including across a change between program and fixed function.
  // Reordering them changes which switches are covered.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    dev()->SetRenderState(D3DRS_CLIPPLANEENABLE, step.enabled);
    Clear();
    if (step.program) {
      dev()->SetVertexShader(vs.get());
      dev()->SetPixelShader(ps.get());
      DrawFull({1, 1, 1, 1});
    } else {
      dev()->SetVertexShader(nullptr);
      dev()->SetPixelShader(nullptr);
      // The program steps go through DrawClip, which binds its own declaration and stream, so the
      // fixed-function layout has to be bound again each time.
      dev()->SetVertexDeclaration(world_declaration.get());
      dev()->SetStreamSource(0, world_buffer.get(), 0, sizeof(WorldVertex));
      ASSERT_EQ(dev()->DrawPrimitive(D3DPRIMITIVETYPE::D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    }
    const auto pixels = Read("clip_switch_" + std::to_string(frame++));
    // One probe per quadrant, 8 pixels in from the target's corners and well away from the cuts at
    // 32, so the edge rule plays no part here.
    const UINT probes[4][2] = {{8, 8}, {56, 8}, {8, 56}, {56, 56}};
    for (size_t q = 0; q < 4; ++q) {
      EXPECT_EQ(At(pixels, probes[q][0], probes[q][1])[0], step.drawn[q] ? 1.0f : 0.0f)
          << "quadrant " << q;
    }
  }
  dev()->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
}

TEST_F(GlVertexProgramTest, InstanceStreamsRepeatTheGeometryAndFrequencyOneDrawsOnce) {
  // Stream 0: a quad 16 pixels wide at the left; stream 1: per instance an x offset (clip)
  // and a colour. Three instances draw three quads; frequencies back at 1 draw one.
  const float quad[4][4] = {{-1, 1, 0, 1}, {-0.5f, 1, 0, 1}, {-1, 0, 0, 1}, {-0.5f, 0, 0, 1}};
  // Each row is 32 bytes: an offset the program adds to the position, then the colour. A step of
  // 0.5 in clip space is 16 pixels, the quad's own width, so the three quads stand side by side
  // over columns 0 to 47.
  const float instances[3][8] = {
      {0, 0, 0, 0, 1, 0, 0, 1}, {0.5f, 0, 0, 0, 0, 1, 0, 1}, {1.0f, 0, 0, 0, 0, 0, 1, 1}};
  const uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
  auto geometry = Buffer(quad, sizeof quad);
  auto per_instance = Buffer(instances, sizeof instances);
  Ref<IDirect3DIndexBuffer9> index_buffer;
  ASSERT_EQ(dev()->CreateIndexBuffer(sizeof indices, 0, D3DFMT_INDEX32, D3DPOOL::D3DPOOL_MANAGED,
                                     index_buffer.out(), nullptr),
            D3D_OK);
  void* memory = nullptr;
  index_buffer->Lock(0, 0, &memory, 0);
  std::memcpy(memory, indices, sizeof indices);
  index_buffer->Unlock();
  // The offset travels as TEXCOORD1 and the colour as COLOR0, both from stream 1. The program is
  // the same for both draws; only the stream frequencies decide whether that data advances per
  // instance or per vertex.
  const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
                                        {1, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_TEXCOORD, 1},
                                        {1, 16, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_COLOR, 0},
                                        D3DDECL_END};
  Ref<IDirect3DVertexDeclaration9> declaration;
  ASSERT_EQ(dev()->CreateVertexDeclaration(elements, declaration.out()), D3D_OK);
  auto vs = Vertex(
      "vs_3_0\ndcl_position v0\ndcl_texcoord1 v1\ndcl_color v2\ndcl_position o0\n"
      "dcl_color o1\nadd o0, v0, v1\nmov o1, v2\n");
  auto ps = Pixel("ps_3_0\ndcl_color v0\nmov oC0, v0\n");
  dev()->SetVertexShader(vs.get());
  dev()->SetPixelShader(ps.get());
  dev()->SetVertexDeclaration(declaration.get());
  dev()->SetStreamSource(0, geometry.get(), 0, 16);
  dev()->SetStreamSource(1, per_instance.get(), 0, 32);
  dev()->SetIndices(index_buffer.get());
  // On the indexed stream the low bits carry the number of instances, 3. On the instance stream
  // they say how many instances use a row before the next is fetched, here 1.
  ASSERT_EQ(dev()->SetStreamSourceFreq(0, D3DSTREAMSOURCE_INDEXEDDATA | 3), D3D_OK);
  ASSERT_EQ(dev()->SetStreamSourceFreq(1, D3DSTREAMSOURCE_INSTANCEDATA | 1), D3D_OK);
  // Two triangles over the four vertices of one quad; the repetition comes from the frequencies,
  // not from these counts. Instancing in Direct3D 9 works only with indexed draws.
  ASSERT_EQ(dev()->DrawIndexedPrimitive(D3DPRIMITIVETYPE::D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2),
            D3D_OK);
  const auto three = Read("instances_three");
  ExpectNear(At(three, 8, 8), {1, 0, 0, 1});
  ExpectNear(At(three, 24, 8), {0, 1, 0, 1});
  ExpectNear(At(three, 40, 8), {0, 0, 1, 1});
  // Three quads of 16 pixels end at column 48, so column 56 shows that no fourth instance was
  // drawn.
  ExpectNear(At(three, 56, 8), {0, 0, 0, 0});
  // Frequencies back at 1, stream 1 holds per-vertex data again.
  dev()->SetStreamSourceFreq(0, 1);
  dev()->SetStreamSourceFreq(1, 1);
  // Stream 1 is now fetched by vertex index, so it needs four rows where the instance data had
  // three. Zero offsets and one colour put a single red quad where the first instance stood.
  const float per_vertex[4][8] = {{0, 0, 0, 0, 1, 0, 0, 1},
                                  {0, 0, 0, 0, 1, 0, 0, 1},
                                  {0, 0, 0, 0, 1, 0, 0, 1},
                                  {0, 0, 0, 0, 1, 0, 0, 1}};
  auto vertex_data = Buffer(per_vertex, sizeof per_vertex);
  dev()->SetStreamSource(1, vertex_data.get(), 0, 32);
  // Without this clear, the green and blue quads of the first draw would still be there and the
  // checks for empty pixels would fail.
  Clear();
  ASSERT_EQ(dev()->DrawIndexedPrimitive(D3DPRIMITIVETYPE::D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2),
            D3D_OK);
  const auto one = Read("instances_one");
  ExpectNear(At(one, 8, 8), {1, 0, 0, 1});
  ExpectNear(At(one, 24, 8), {0, 0, 0, 0});
  ExpectNear(At(one, 40, 8), {0, 0, 0, 0});
  dev()->SetStreamSource(1, nullptr, 0, 0);
}

}  // namespace
}  // namespace gfx9
