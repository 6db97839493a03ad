// Pixels drawn by the OpenGL backend's fixed-function path, read back from the back buffer.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/shader/shader_assembler.h"
#include "platform/gfx9/direct3d.h"
#include "platform/gfx9/format.h"
#include "tests/platform/gfx9/backends.h"
#include "tests/platform/gfx9/rect_set_text.h"
#include "tests/platform/gfx9/test_device.h"

namespace gfx9 {
namespace {

using testing::DeviceHolder;
using testing::Ref;
using enum D3DFORMAT;
using enum D3DRENDERSTATETYPE;
using enum D3DTEXTURESTAGESTATETYPE;
using enum D3DSAMPLERSTATETYPE;

// The 28 bytes are laid out by hand: position and w take bytes 0 to 15, the colour 16 to 19, the
// texture coordinates 20 to 27. Both vertex declarations in SetUp name these offsets as literals,
// so a field moved or added here has to be followed there.
struct Vertex {
  float x, y, z, w;
  D3DCOLOR color;
  float u, v;
};

// Channels are plain ints so that expected values can be written as arithmetic such as 0x80 -
// 0x30, and differences can go negative in a comparison without wrapping.
struct Rgba {
  int r, g, b, a;
};

// D3DCOLOR packs alpha in the top byte, then red, green and blue: 0x80406080 becomes {64, 96, 128,
// 128}. The alpha shift needs no mask because the type is unsigned and 32 bits wide.
Rgba FromColor(D3DCOLOR c) {
  return {static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF),
          static_cast<int>(c & 0xFF), static_cast<int>(c >> 24)};
}

// GoogleTest builds a new fixture for each test, so render states, bindings and the device itself
// never carry over from one test to the next. Within a test they do persist between draws, which
// is why the table-driven tests set the states they vary on each round.
class GlDrawTest : public ::testing::Test {
 protected:
  static constexpr UINT kWidth = 32;
  static constexpr UINT kHeight = 32;

  // When no real driver is available the skip returns from here and the test body does not run, so
  // device_ may stay null in a skipped test. The states set at the end are the common baseline
  // that the tests change from.
  void SetUp() override {
    std::string why;
    IDirect3D9* d3d = testing::MakeDirect3D(plat::DriverKind::kReal, &why);
    if (!d3d) GTEST_SKIP() << why;
    // The size is read here, once. A derived fixture that wants another one must have set width_
    // and height_ by now, which in practice means in its constructor.
    device_ = std::make_unique<DeviceHolder>(d3d, width_, height_, true);
    ASSERT_EQ(device_->result(), D3D_OK);
    // Room for 64 vertices, 64 * 28 = 1792 bytes, which bounds the count passed to Draw. The
    // dynamic usage is what permits the discarding locks that Draw makes, and it goes with the
    // default pool, since managed resources cannot be dynamic.
    dev()->CreateVertexBuffer(sizeof(Vertex) * 64, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0,
                              D3DPOOL::D3DPOOL_DEFAULT, buffer_.out(), nullptr);
    // POSITIONT marks positions that are already in target pixels, with w beside them, so the
    // transforms are bypassed and tests can speak in pixel coordinates.
    const D3DVERTEXELEMENT9 pretransformed[] = {
        {0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITIONT, 0},
        {0, 16, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
        {0, 20, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END};
    // The same 28 bytes read as an untransformed position of three floats. The fourth float is
    // declared as a blend weight merely to account for it; w is then taken as 1 and the matrices
    // apply.
    const D3DVERTEXELEMENT9 transformed[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT1, 0, D3DDECLUSAGE_BLENDWEIGHT, 0},
        {0, 16, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
        {0, 20, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END};
    ASSERT_EQ(dev()->CreateVertexDeclaration(pretransformed, pretransformed_.out()), D3D_OK);
    ASSERT_EQ(dev()->CreateVertexDeclaration(transformed, transformed_.out()), D3D_OK);
    // Pretransformed is the default for the tests. A test that wants the world matrix switches to
    // the other declaration and can keep the stream as it is, since both share one stride.
    dev()->SetVertexDeclaration(pretransformed_.get());
    dev()->SetStreamSource(0, buffer_.get(), 0, sizeof(Vertex));
    // Without culling a quad is drawn whichever way its corners wind. Depth testing is off so that
    // later draws land over earlier ones, and lighting is off so that the vertex colour reaches
    // the texture stages unchanged.
    dev()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    dev()->SetRenderState(D3DRS_ZENABLE, 0);
    dev()->SetRenderState(D3DRS_LIGHTING, 0);
  }

  // Valid once SetUp has passed its device check; before that there is no holder to ask.
  IDirect3DDevice9* dev() const { return device_->get(); }

  // A quad over the pixels [left, right) x [top, bottom) the way the engine's 2D batch
  // writes it: corners moved up and left by half a pixel.
  void DrawRect(float left, float top, float right, float bottom, D3DCOLOR color, float u0 = 0,
                float v0 = 0, float u1 = 1, float v1 = 1) {
    // Direct3D 9 puts pixel centres at whole coordinates. A rectangle from 10 to 18 therefore
    // becomes 9.5 to 17.5 and covers the centres 10 through 17, with no centre lying on an edge
    // where the fill rule would have to decide.
    const Vertex quad[4] = {{left - 0.5f, top - 0.5f, 0, 1, color, u0, v0},
                            {right - 0.5f, top - 0.5f, 0, 1, color, u1, v0},
                            {left - 0.5f, bottom - 0.5f, 0, 1, color, u0, v1},
                            {right - 0.5f, bottom - 0.5f, 0, 1, color, u1, v1}};
    // The corners come in the order top left, top right, bottom left, bottom right, so the strip's
    // two triangles share the diagonal from top right to bottom left.
    Draw(quad, 4, D3DPRIMITIVETYPE::D3DPT_TRIANGLESTRIP, 2);
  }

  // Uploads the vertices to the start of the one shared buffer and draws from vertex 0. The count
  // must match what the primitive type needs for that many primitives, as nothing here compares
  // them. A failed assertion leaves this helper alone; the calling test goes on with its failure
  // recorded.
  void Draw(const Vertex* vertices, UINT count, D3DPRIMITIVETYPE type, UINT primitives) {
    void* data = nullptr;
    // Discarding hands out fresh storage, so an earlier draw that is still waiting to run keeps
    // its own vertices while several draws are queued before one readback.
    ASSERT_EQ(buffer_->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
    std::memcpy(data, vertices, sizeof(Vertex) * count);
    buffer_->Unlock();
    ASSERT_EQ(dev()->DrawPrimitive(type, 0, primitives), D3D_OK);
  }

  // Stage 0 as the engine's 2D pixel modes set it.
  // The back buffer and a 16 x 8 render target beside it.
  void BackBufferAndTarget(Ref<IDirect3DSurface9>& back, Ref<IDirect3DSurface9>& target) {
    // Fatal assertions need a void function, so the two surfaces come back through reference
    // parameters. Callers that must not go on without them wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(dev()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE::D3DBACKBUFFER_TYPE_MONO, back.out()),
              D3D_OK);
    // The target's 16 x 8 differs from the back buffer's size, which lets the counter tests tell
    // from a pass's width which surface it drew into.
    ASSERT_EQ(
        dev()->CreateRenderTarget(16, 8, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_TYPE::D3DMULTISAMPLE_NONE,
                                  0, 0, target.out(), nullptr),
        D3D_OK);
  }

  // The arguments are fixed and just the operations vary: argument 1 is the texture and argument 2
  // the vertex colour. SELECTARG2 thus draws the plain vertex colour with no texture needed,
  // SELECTARG1 the plain texel, and a disabled stage 0 passes the vertex colour through.
  void SetStage0(DWORD color_op, DWORD alpha_op) {
    dev()->SetTextureStageState(0, D3DTSS_COLOROP, color_op);
    dev()->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    dev()->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    dev()->SetTextureStageState(0, D3DTSS_ALPHAOP, alpha_op);
    dev()->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    dev()->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  }

  // With all texels equal, neither the filter nor the exact texture coordinates can change what is
  // sampled.
  Ref<IDirect3DTexture9> SolidTexture(UINT size, D3DCOLOR color) {
    std::vector<D3DCOLOR> texels(size * size, color);
    return Texture(size, texels);
  }

  // Texels are given row by row from the top and must number size * size. The creation check is an
  // EXPECT because a fatal assertion cannot be used in a function that returns a value.
  Ref<IDirect3DTexture9> Texture(UINT size, const std::vector<D3DCOLOR>& texels) {
    Ref<IDirect3DTexture9> texture;
    EXPECT_EQ(dev()->CreateTexture(size, size, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL::D3DPOOL_MANAGED,
                                   texture.out(), nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, 0);
    // Rows are copied one at a time because the pitch of the locked level may be larger than size
    // * 4. For a 2 x 2 texture, row 1 starts at texels[2] in the source but at byte Pitch in the
    // destination.
    for (UINT y = 0; y < size; ++y) {
      std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, &texels[y * size],
                  size * 4);
    }
    texture->UnlockRect(0);
    return texture;
  }

  // Reads the back buffer into pixels_.
  void ReadBack() {
    // A render target in video memory is not locked directly; it is first copied to a system
    // memory surface, which must have the same size and format. The back buffer is asked for by
    // itself, so the result does not depend on which render target is bound at the moment.
    Ref<IDirect3DSurface9> back, copy;
    dev()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE::D3DBACKBUFFER_TYPE_MONO, back.out());
    ASSERT_EQ(dev()->CreateOffscreenPlainSurface(width_, height_, D3DFMT_A8R8G8B8,
                                                 D3DPOOL::D3DPOOL_SYSTEMMEM, copy.out(), nullptr),
              D3D_OK);
    ASSERT_EQ(dev()->GetRenderTargetData(back.get(), copy.get()), D3D_OK);
    D3DLOCKED_RECT locked;
    copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    // pixels_ is packed without padding, width_ entries to a row, so the surface's pitch matters
    // in this loop and nowhere after it.
    pixels_.resize(width_ * height_);
    for (UINT y = 0; y < height_; ++y) {
      std::memcpy(&pixels_[y * width_], static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch,
                  width_ * 4);
    }
    copy->UnlockRect();
  }

  // Answers from the last ReadBack, not from the live target: a draw made since is not seen. At a
  // width of 32, pixel (10, 10) is entry 330. The caller keeps x and y inside the back buffer.
  Rgba Pixel(int x, int y) const { return FromColor(pixels_[y * width_ + x]); }

  // Non-fatal checks, so a mismatch reports all the channels that are off and the test goes on to
  // its next probe. A tolerance of 0 is used where colours pass through unchanged, 2 where
  // blending, modulation or format conversion rounds.
  static void ExpectNear(const Rgba& got, const Rgba& want, int tolerance, const std::string& at) {
    EXPECT_NEAR(got.r, want.r, tolerance) << at;
    EXPECT_NEAR(got.g, want.g, tolerance) << at;
    EXPECT_NEAR(got.b, want.b, tolerance) << at;
    EXPECT_NEAR(got.a, want.a, tolerance) << at;
  }

  // The back buffer's size (a fixture of its own may set another before SetUp).
  UINT width_ = kWidth, height_ = kHeight;
  // Declared before the buffer and the declarations, because members are destroyed in reverse
  // order: the resources are released first and the device they came from last.
  std::unique_ptr<DeviceHolder> device_;
  Ref<IDirect3DVertexBuffer9> buffer_;
  Ref<IDirect3DVertexDeclaration9> pretransformed_, transformed_;
  std::vector<D3DCOLOR> pixels_;
};

// Red 32, green 64, blue 128: three different values, so swapped channels would show up in a
// comparison.
constexpr D3DCOLOR kClear = 0xFF204080;

TEST_F(GlDrawTest, ModulatedTexturedQuadBlendsOverTheClearedTarget) {
  dev()->Clear(0, nullptr, D3DCLEAR_TARGET, kClear, 1.0f, 0);
  // 2 x 2 texels: half-transparent red, opaque white, opaque green, transparent blue.
  auto texture = Texture(2, {0x80FF0000, 0xFFFFFFFF, 0xFF00FF00, 0x000000FF});
  dev()->SetTexture(0, texture.get());
  // Filter 1 is point sampling. With two texels across eight pixels, each texel then fills a block
  // of 4 x 4 pixels with hard edges and no mixing between neighbours.
  dev()->SetSamplerState(0, D3DSAMP_MAGFILTER, 1);
  dev()->SetSamplerState(0, D3DSAMP_MINFILTER, 1);
  SetStage0(D3DTOP_MODULATE, D3DTOP_MODULATE);
  dev()->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  dev()->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  dev()->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  constexpr D3DCOLOR kDiffuse = 0xFF808080;
  DrawRect(10, 10, 18, 18, kDiffuse);
  ReadBack();

  const Rgba clear = FromColor(kClear);
  auto blend = [&](D3DCOLOR texel) {
    const Rgba t = FromColor(texel), d = FromColor(kDiffuse);
    // Texture and vertex alpha are multiplied first and the product drives the blend. For the
    // texel 0x80FF0000, a is 0.502: red becomes 128 * 0.502 + 32 * 0.498 = 80, green 32, blue 64
    // and alpha 191.
    const double a = t.a / 255.0 * d.a / 255.0;
    auto channel = [&](int tc, int dc, int cc) {
      return static_cast<int>(std::lround(tc * dc / 255.0 * a + cc * (1 - a)));
    };
    // The target's alpha gets the same blend: a * a + clear alpha * (1 - a).
    return Rgba{channel(t.r, d.r, clear.r), channel(t.g, d.g, clear.g), channel(t.b, d.b, clear.b),
                static_cast<int>(std::lround(a * a * 255 + clear.a * (1 - a)))};
  };
  // Pixels 13 and 14 are the last of the left texel and the first of the right one, so a shift of
  // one pixel in the quad or in its texture coordinates fails a case. The transparent texel at
  // (17, 17) has to leave the clear colour showing.
  const struct {
    int x, y;
    Rgba want;
  } cases[] = {
      {10, 10, blend(0x80FF0000)},
      {13, 13, blend(0x80FF0000)},
      {14, 10, blend(0xFFFFFFFF)},
      {17, 13, blend(0xFFFFFFFF)},
      {10, 17, blend(0xFF00FF00)},
      {17, 17, blend(0x000000FF)},
      // Just outside every edge: the pixel-centre convention leaves them untouched.
      {9, 10, clear},
      {18, 10, clear},
      {10, 9, clear},
      {10, 18, clear},
      {0, 0, clear},
  };
  for (const auto& c : cases) {
    ExpectNear(Pixel(c.x, c.y), c.want, 2, std::to_string(c.x) + "," + std::to_string(c.y));
  }
}

TEST_F(GlDrawTest, StageZeroOperationsOfThe2DPixelModes) {
  constexpr D3DCOLOR kTexel = 0x80406080;
  constexpr D3DCOLOR kDiffuse = 0xC0804020;
  auto texture = SolidTexture(2, kTexel);
  dev()->SetTexture(0, texture.get());
  const Rgba t = FromColor(kTexel), d = FromColor(kDiffuse);
  // The stage clamps its result at full intensity, which the min repeats. The texel is {64, 96,
  // 128, 128} and the diffuse {128, 64, 32, 192}, so the doubled red is 64 * 128 * 2 / 255 = 64
  // and the doubled alpha 192. The division truncates, one reason for the tolerance.
  auto mul = [](int a, int b, int scale) { return std::min(255, a * b * scale / 255); };
  // Colour and alpha have separate operations, and the table pairs different ones to show that
  // neither leaks into the other. With alpha disabled while colour modulates, the vertex alpha 192
  // is expected unchanged.
  const struct {
    DWORD color_op, alpha_op;
    Rgba want;
  } cases[] = {
      {D3DTOP_DISABLE, D3DTOP_DISABLE, d},
      {D3DTOP_SELECTARG1, D3DTOP_SELECTARG1, t},
      {D3DTOP_SELECTARG2, D3DTOP_SELECTARG1, {d.r, d.g, d.b, t.a}},
      {D3DTOP_MODULATE,
       D3DTOP_DISABLE,
       {mul(t.r, d.r, 1), mul(t.g, d.g, 1), mul(t.b, d.b, 1), d.a}},
      {D3DTOP_MODULATE2X,
       D3DTOP_DISABLE,
       {mul(t.r, d.r, 2), mul(t.g, d.g, 2), mul(t.b, d.b, 2), d.a}},
      {D3DTOP_MODULATE,
       D3DTOP_MODULATE,
       {mul(t.r, d.r, 1), mul(t.g, d.g, 1), mul(t.b, d.b, 1), mul(t.a, d.a, 1)}},
      {D3DTOP_MODULATE2X,
       D3DTOP_MODULATE2X,
       {mul(t.r, d.r, 2), mul(t.g, d.g, 2), mul(t.b, d.b, 2), mul(t.a, d.a, 2)}},
  };
  for (const auto& c : cases) {
    // Each case starts from an empty target, so a draw that failed to land would read as zero and
    // not as the previous case's colour.
    dev()->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    SetStage0(c.color_op, c.alpha_op);
    DrawRect(4, 4, 12, 12, kDiffuse);
    ReadBack();
    ExpectNear(Pixel(8, 8), c.want, 2,
               "ops " + std::to_string(c.color_op) + "/" + std::to_string(c.alpha_op));
  }
}

TEST_F(GlDrawTest, AlphaTestAndScissorDropPixels) {
  dev()->Clear(0, nullptr, D3DCLEAR_TARGET, kClear, 1.0f, 0);
  SetStage0(D3DTOP_SELECTARG2, D3DTOP_SELECTARG2);
  dev()->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
  dev()->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
  // The reference 100 is 0x64, the alpha of the first quad. Two quads one step apart on either
  // side of the limit pin down that GREATER excludes equality.
  dev()->SetRenderState(D3DRS_ALPHAREF, 100);
  DrawRect(0, 0, 8, 8, 0x64FF0000);   // alpha 100: not greater, dropped
  DrawRect(8, 0, 16, 8, 0x65FF0000);  // alpha 101: drawn
  dev()->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
  dev()->SetRenderState(D3DRS_SCISSORTESTENABLE, 1);
  // Right and bottom are exclusive: the box keeps columns 20 to 23 and rows 20 and 21. The probes
  // below take its first and last pixels and the neighbours just outside.
  const RECT scissor{20, 20, 24, 22};
  dev()->SetScissorRect(&scissor);
  DrawRect(0, 16, 32, 32, 0xFF00FF00);
  ReadBack();
  const Rgba clear = FromColor(kClear);
  ExpectNear(Pixel(4, 4), clear, 0, "alpha 100");
  ExpectNear(Pixel(12, 4), {255, 0, 0, 0x65}, 0, "alpha 101");
  ExpectNear(Pixel(20, 20), {0, 255, 0, 255}, 0, "scissor corner");
  ExpectNear(Pixel(23, 21), {0, 255, 0, 255}, 0, "scissor far corner");
  ExpectNear(Pixel(24, 21), clear, 0, "right of scissor");
  ExpectNear(Pixel(20, 22), clear, 0, "below scissor");
  ExpectNear(Pixel(19, 20), clear, 0, "left of scissor");
}

// The device knows where the work since the last present changed the back buffer: the bounds
// of clipped or scissored draws, clears and copies into it, nothing for work into another
// target, and anywhere for an uncut draw, a new swap chain or a loss.
TEST_F(GlDrawTest, TheAreaTheWorkChangedInTheBackBufferSinceThePresentIsKnown) {
  Ref<IDirect3DSurface9> back, target;
  BackBufferAndTarget(back, target);
  SetStage0(D3DTOP_SELECTARG2, D3DTOP_SELECTARG2);
  // Turns the answer into text to compare: a false return means the device cannot bound the change
  // and reads "anywhere"; otherwise the rectangles are written as left,top,right,bottom, and an
  // empty set as "none".
  const auto changed = [&]() -> std::string {
    RectSet areas;
    if (!dev()->ChangedBackBufferArea(&areas)) return "anywhere";
    return testing::RectSetText(areas);
  };
  EXPECT_EQ(changed(), "anywhere") << "a new swap chain";
  // Presenting starts the record afresh, so each block below begins with a present to get back to
  // a known, empty area.
  ASSERT_EQ(dev()->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_EQ(changed(), "none") << "presented";

  const RECT clip{4, 6, 12, 10};
  dev()->SetDrawClip(&clip);
  DrawRect(0, 0, 32, 32, 0xFFFF0000);
  EXPECT_EQ(changed(), "4,6,12,10") << "a draw within the clip";
  dev()->SetRenderState(D3DRS_SCISSORTESTENABLE, 1);
  // Clip and scissor both apply to a draw. This box shares no pixel with the clip, so the draw
  // adds nothing and the area stays as it was.
  const RECT apart{30, 30, 40, 40};
  dev()->SetScissorRect(&apart);
  DrawRect(0, 0, 32, 32, 0xFFFF0000);
  EXPECT_EQ(changed(), "4,6,12,10") << "a scissor outside the clip draws nothing";
  // The clip has to go before the clear; otherwise it would cut the clear as well, and the scissor
  // box lies outside it.
  dev()->SetDrawClip(nullptr);
  const RECT scissor{20, 2, 28, 4};
  dev()->SetScissorRect(&scissor);
  dev()->Clear(0, nullptr, D3DCLEAR_TARGET, kClear, 1.0f, 0);
  // The clear's box 20,2,28,4 and the earlier 4,6,12,10 are reported as their common bounds: the
  // smallest left and top, the largest right and bottom.
  EXPECT_EQ(changed(), "4,2,28,10") << "and a scissored clear";
  dev()->SetRenderState(D3DRS_SCISSORTESTENABLE, 0);
  // The second rectangle reaches down to 40 on a target 32 high, and the expected bottom edge is
  // 32. The left edge 1 comes from the first rectangle, the top 2 and right 28 from the clear
  // before.
  const D3DRECT rects[] = {{1, 20, 3, 22}, {2, 24, 5, 40}};
  dev()->Clear(2, rects, D3DCLEAR_TARGET, kClear, 1.0f, 0);
  EXPECT_EQ(changed(), "1,2,28,32") << "and listed clear rectangles, within the target";
  ASSERT_EQ(dev()->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

  const RECT from{0, 0, 8, 4}, to{16, 16, 24, 20};
  ASSERT_EQ(
      dev()->StretchRect(target.get(), &from, back.get(), &to, D3DTEXTUREFILTERTYPE::D3DTEXF_POINT),
      D3D_OK);
  EXPECT_EQ(changed(), "16,16,24,20") << "a copy into it";
  // A draw, a clear and a fill all go to the other surface here. The bounds of the back buffer
  // must stay those of the copy, even though these calls have no clip or scissor.
  ASSERT_EQ(dev()->SetRenderTarget(0, target.get()), D3D_OK);
  DrawRect(0, 0, 16, 8, 0xFF00FF00);
  dev()->Clear(0, nullptr, D3DCLEAR_TARGET, kClear, 1.0f, 0);
  ASSERT_EQ(dev()->ColorFill(target.get(), nullptr, kClear), D3D_OK);
  EXPECT_EQ(changed(), "16,16,24,20") << "work into another target";
  ASSERT_EQ(dev()->SetRenderTarget(0, back.get()), D3D_OK);
  // Joined with the copied 16,16,24,20, the fill gives 2,3,24,20. ColorFill names its surface
  // directly, so it counts by the surface it writes.
  const RECT fill{2, 3, 5, 7};
  ASSERT_EQ(dev()->ColorFill(back.get(), &fill, kClear), D3D_OK);
  EXPECT_EQ(changed(), "2,3,24,20") << "a fill of it";
  // The quad covers a mere 2 x 2 pixels, yet the answer is "anywhere": the bounds are expected to
  // come from the clip and scissor, not from the vertices.
  DrawRect(0, 0, 2, 2, 0xFF00FF00);
  EXPECT_EQ(changed(), "anywhere") << "a draw nothing cuts";
  ASSERT_EQ(dev()->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_EQ(changed(), "none");
  dev()->SimulateDeviceLoss(0);
  EXPECT_EQ(changed(), "anywhere") << "a loss";
}

// A back buffer wide enough for changes far apart.
class GlDrawAreasTest : public GlDrawTest {
 protected:
  // Members are set in the constructor because SetUp, which runs after it, creates the device from
  // them. kWidth and kHeight still say 32, so tests on this fixture write their coordinates
  // against 192 x 96 themselves.
  GlDrawAreasTest() {
    width_ = 192;
    height_ = 96;
  }
};

// A draw clip of two far-apart rectangles: a blended draw over the whole target changes each
// once (the pixels of both blended a single time) and nothing between or around them, a clear
// changes them alone, a scissor over one of them cuts the other away, and the device knows
// the two apart as what changed since the present.
TEST_F(GlDrawAreasTest, ADrawClipOfTwoRectanglesChangesBothOnceAndNothingElse) {
  const auto changed = [&]() -> std::string {
    RectSet areas;
    if (!dev()->ChangedBackBufferArea(&areas)) return "anywhere";
    return testing::RectSetText(areas);
  };
  dev()->Clear(0, nullptr, D3DCLEAR_TARGET, kClear, 1.0f, 0);
  // The present empties the record of changes. The pixels outside the clip are later expected to
  // show the clear colour still, so the test also relies on the contents lasting through this
  // call.
  ASSERT_EQ(dev()->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  RectSet clip;
  clip.Add(RECT{8, 8, 40, 40});
  clip.Add(RECT{140, 50, 180, 90});
  // If the set merged the two into one bounding box, the checks between them would fail for the
  // wrong reason, so this is settled first.
  ASSERT_EQ(clip.Rects().size(), 2u);
  dev()->SetDrawClips(&clip);
  SetStage0(D3DTOP_SELECTARG2, D3DTOP_SELECTARG2);
  dev()->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  dev()->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  dev()->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  DrawRect(0, 0, 192, 96, 0x80FF0000);
  // The comparison is of text, so the order in which the set lists its rectangles is part of what
  // is expected.
  EXPECT_EQ(changed(), "140,50,180,90 8,8,40,40") << "the draw";
  ReadBack();
  const Rgba clear = FromColor(kClear);
  const double a = 0x80 / 255.0;
  const auto mix = [&](int over, int under) {
    return static_cast<int>(std::lround(over * a + under * (1 - a)));
  };
  // Blended once, red is 255 * 0.502 + 32 * 0.498 = 144. A second pass over the same pixel would
  // raise it to about 200, far outside the tolerance of 2, so a rectangle drawn twice is caught.
  const Rgba once{mix(255, clear.r), mix(0, clear.g), mix(0, clear.b),
                  static_cast<int>(std::lround(a * a * 255 + clear.a * (1 - a)))};
  // For both rectangles the first and last pixels inside are probed, along with direct neighbours
  // outside. The points (90, 45), (100, 20) and (20, 70) lie within the bounding box of the pair
  // but in neither, where a single merged clip would have drawn.
  const struct {
    int x, y;
    bool inside;
  } probes[] = {{8, 8, true},     {39, 39, true},   {140, 50, true}, {179, 89, true},
                {7, 8, false},    {40, 39, false},  {8, 40, false},  {139, 50, false},
                {180, 89, false}, {140, 49, false}, {90, 45, false}, {100, 20, false},
                {20, 70, false},  {191, 0, false},  {0, 95, false}};
  for (const auto& p : probes)
    ExpectNear(Pixel(p.x, p.y), p.inside ? once : clear, 2,
               std::to_string(p.x) + "," + std::to_string(p.y));

  ASSERT_EQ(dev()->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  dev()->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
  dev()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
  EXPECT_EQ(changed(), "140,50,180,90 8,8,40,40") << "a clear";
  ASSERT_EQ(dev()->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  dev()->SetRenderState(D3DRS_SCISSORTESTENABLE, 1);
  // Reaches to column 100, past the right edge of the first rectangle at 40 and short of the
  // second at 140, so it contains one whole and misses the other.
  const RECT left{0, 0, 100, 96};
  dev()->SetScissorRect(&left);
  dev()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
  DrawRect(0, 0, 192, 96, 0xFF0000FF);
  EXPECT_EQ(changed(), "8,8,40,40") << "a scissor over one of them";
  dev()->SetRenderState(D3DRS_SCISSORTESTENABLE, 0);
  dev()->SetDrawClips(nullptr);
  ReadBack();
  ExpectNear(Pixel(20, 20), FromColor(0xFF0000FF), 0, "the one under the scissor");
  // Green from the clear before the scissor was set: neither the blue clear nor the blue draw may
  // have reached it, though the clip still included it.
  ExpectNear(Pixel(160, 70), FromColor(0xFF00FF00), 0, "the one the scissor cut away");
  ExpectNear(Pixel(90, 45), clear, 0, "between them");
}

// A test that only plays frames through skips the pixel work; readbacks go on, and the draws
// after the switch is off land as ever.
TEST_F(GlDrawTest, WhileThePixelWorkIsSkippedClearsAndDrawsLeaveTheTargetAsItWas) {
  Backend& backend = dev()->GetBackend();
  dev()->Clear(0, nullptr, D3DCLEAR_TARGET, kClear, 1.0f, 0);
  SetStage0(D3DTOP_SELECTARG2, D3DTOP_SELECTARG2);
  // The two probes below separate the calls: (4, 4) lies under both the skipped clear and the
  // skipped quad, (24, 24) under the clear alone.
  backend.SetPixelWorkSkipped(true);
  EXPECT_TRUE(backend.IsPixelWorkSkipped());
  dev()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
  DrawRect(0, 0, 16, 16, 0xFFFF0000);
  ReadBack();
  ExpectNear(Pixel(4, 4), FromColor(kClear), 0, "drawn over while skipped");
  ExpectNear(Pixel(24, 24), FromColor(kClear), 0, "cleared while skipped");
  backend.SetPixelWorkSkipped(false);
  DrawRect(0, 0, 16, 16, 0xFFFF0000);
  ReadBack();
  ExpectNear(Pixel(4, 4), {255, 0, 0, 255}, 0, "drawn after");
}

TEST_F(GlDrawTest, BlendFactorsAndOperations) {
  // The source is {16, 32, 48, 128} over the clear's {32, 64, 128, 255}. ADD gives {48, 96, 176}
  // with alpha saturating at 255; REVSUBTRACT takes the source from the target, {16, 32, 80, 127};
  // ZERO with SRCCOLOR multiplies the two, {2, 8, 24, 128}. MAX ignores the factors. Alpha follows
  // the colour's factors and operation.
  const struct {
    DWORD src, dest, op;
    Rgba want;
  } cases[] = {
      {D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_ADD, {0x20 + 0x10, 0x40 + 0x20, 0x80 + 0x30, 255}},
      {D3DBLEND_ONE,
       D3DBLEND_ONE,
       D3DBLENDOP_REVSUBTRACT,
       {0x20 - 0x10, 0x40 - 0x20, 0x80 - 0x30, 255 - 0x80}},
      {D3DBLEND_ZERO,
       D3DBLEND_SRCCOLOR,
       D3DBLENDOP_ADD,
       {0x20 * 0x10 / 255, 0x40 * 0x20 / 255, 0x80 * 0x30 / 255, 255 * 0x80 / 255}},
      {D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_MAX, {0x20, 0x40, 0x80, 255}},
  };
  SetStage0(D3DTOP_SELECTARG2, D3DTOP_SELECTARG2);
  dev()->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  for (const auto& c : cases) {
    // Blending reads the target, so it must be reset each round or the results would pile up from
    // case to case.
    dev()->Clear(0, nullptr, D3DCLEAR_TARGET, kClear, 1.0f, 0);
    dev()->SetRenderState(D3DRS_SRCBLEND, c.src);
    dev()->SetRenderState(D3DRS_DESTBLEND, c.dest);
    dev()->SetRenderState(D3DRS_BLENDOP, c.op);
    DrawRect(0, 0, 8, 8, 0x80102030);
    ReadBack();
    ExpectNear(Pixel(3, 3), c.want, 2, "blend op " + std::to_string(c.op));
  }
}

TEST_F(GlDrawTest, LinesAndWorldTransformedQuadsLandOnTheSamePixels) {
  dev()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  SetStage0(D3DTOP_DISABLE, D3DTOP_DISABLE);
  // A line from (2, 5) to (12, 5): pixels 2 to 11 of row 5, the last one left out.
  const Vertex line[2] = {{2, 5, 0, 1, 0xFFFF0000, 0, 0}, {12, 5, 0, 1, 0xFFFF0000, 0, 0}};
  // Unlike the quads, the line carries no half-pixel shift: its ends sit on pixel centres, so it
  // runs straight through the centres of row 5.
  Draw(line, 2, D3DPRIMITIVETYPE::D3DPT_LINELIST, 1);
  // The 2D batch's world matrix for a viewport at the origin maps pixels to clip space.
  D3DMATRIX world{};
  // Positions are row vectors, so the offsets sit in the fourth row. The quad's left edge 19.5
  // maps to 19.5 * 2 / 32 - 1 = 0.21875, and the viewport takes that back to 19.5. The y scale is
  // negative because clip space points up while rows count down. View and projection are left at
  // their identity defaults.
  world.m[0][0] = 2.0f / kWidth;
  world.m[1][1] = -2.0f / kHeight;
  world.m[2][2] = 1.0f;
  world.m[3][0] = -1.0f;
  world.m[3][1] = 1.0f;
  world.m[3][3] = 1.0f;
  dev()->SetTransform(D3DTRANSFORMSTATETYPE::D3DTS_WORLD, &world);
  // From here on the fourth float of a vertex is no longer w, which is why the quad below can
  // leave it 0.
  dev()->SetVertexDeclaration(transformed_.get());
  const float l = 20 - 0.5f, t = 20 - 0.5f, r = 26 - 0.5f, b = 24 - 0.5f;
  const Vertex quad[4] = {{l, t, 0, 0, 0xFF00FF00, 0, 0},
                          {r, t, 0, 0, 0xFF00FF00, 0, 0},
                          {l, b, 0, 0, 0xFF00FF00, 0, 0},
                          {r, b, 0, 0, 0xFF00FF00, 0, 0}};
  Draw(quad, 4, D3DPRIMITIVETYPE::D3DPT_TRIANGLESTRIP, 2);
  ReadBack();
  const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, black{0, 0, 0, 255};
  // The probes at both ends of the line and at the corners of the quad hold the two paths to the
  // same pixel grid: the quad must fill columns 20 to 25 and rows 20 to 23, exactly as a
  // pretransformed one with those edges would.
  ExpectNear(Pixel(2, 5), red, 0, "line start");
  ExpectNear(Pixel(11, 5), red, 0, "line end");
  ExpectNear(Pixel(12, 5), black, 0, "after the line");
  ExpectNear(Pixel(6, 4), black, 0, "above the line");
  ExpectNear(Pixel(20, 20), green, 0, "quad corner");
  ExpectNear(Pixel(25, 23), green, 0, "quad far corner");
  ExpectNear(Pixel(26, 23), black, 0, "right of quad");
  ExpectNear(Pixel(25, 24), black, 0, "below quad");
  ExpectNear(Pixel(19, 20), black, 0, "left of quad");
}

TEST_F(GlDrawTest, IndexedDrawWithBaseVertex) {
  dev()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  SetStage0(D3DTOP_DISABLE, D3DTOP_DISABLE);
  Ref<IDirect3DIndexBuffer9> indices;
  ASSERT_EQ(dev()->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL::D3DPOOL_MANAGED, indices.out(),
                                     nullptr),
            D3D_OK);
  void* data;
  indices->Lock(0, 0, &data, 0);
  // The same quad as the strips elsewhere, spelled out as two triangles. The second is listed as
  // 2, 1, 3 so that both wind the same way.
  const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
  std::memcpy(data, quad, sizeof quad);
  indices->Unlock();
  // Junk in vertices 0 to 3, the quad in vertices 4 to 7.
  Vertex vertices[8] = {};
  // Covers columns 4 to 7 and rows 4 to 9. If the base vertex were ignored, the indices would pick
  // the zeroed vertices, which collapse to a point, and the target would stay black.
  const float l = 3.5f, t = 3.5f, r = 7.5f, b = 9.5f;
  const Vertex corners[4] = {{l, t, 0, 1, 0xFF0000FF, 0, 0},
                             {r, t, 0, 1, 0xFF0000FF, 0, 0},
                             {l, b, 0, 1, 0xFF0000FF, 0, 0},
                             {r, b, 0, 1, 0xFF0000FF, 0, 0}};
  std::memcpy(vertices + 4, corners, sizeof corners);
  indices->AddRef();
  dev()->SetIndices(indices.get());
  indices->Release();
  // Draw always issues a non-indexed call from vertex 0, so the upload is done by hand here, all
  // eight vertices in one go.
  buffer_->Lock(0, 0, &data, D3DLOCK_DISCARD);
  std::memcpy(data, vertices, sizeof vertices);
  buffer_->Unlock();
  // Base vertex 4 is added to each index after it is read, so index 3 fetches vertex 7. The 0 and
  // 4 that follow describe the index range before that addition.
  ASSERT_EQ(dev()->DrawIndexedPrimitive(D3DPRIMITIVETYPE::D3DPT_TRIANGLELIST, 4, 0, 4, 0, 2),
            D3D_OK);
  ReadBack();
  ExpectNear(Pixel(4, 4), {0, 0, 255, 255}, 0, "inside");
  ExpectNear(Pixel(7, 9), {0, 0, 255, 255}, 0, "far corner");
  ExpectNear(Pixel(8, 9), {0, 0, 0, 255}, 0, "outside");
}

TEST_F(GlDrawTest, RenderToTextureThenSampleIt) {
  Ref<IDirect3DTexture9> target;
  ASSERT_EQ(dev()->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                 D3DPOOL::D3DPOOL_DEFAULT, target.out(), nullptr),
            D3D_OK);
  Ref<IDirect3DSurface9> level, back, depth;
  target->GetSurfaceLevel(0, level.out());
  dev()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE::D3DBACKBUFFER_TYPE_MONO, back.out());
  dev()->GetDepthStencilSurface(depth.out());
  // Changing the target also resets the viewport to the new surface's full size, so pixel
  // coordinates below are those of the 8 x 8 texture.
  ASSERT_EQ(dev()->SetRenderTarget(0, level.get()), D3D_OK);
  dev()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
  SetStage0(D3DTOP_DISABLE, D3DTOP_DISABLE);
  DrawRect(0, 0, 4, 8, 0xFFFFFF00);  // left half yellow
  // The texture must stop being the render target before it is sampled, since reading a surface
  // while drawing into it is undefined.
  ASSERT_EQ(dev()->SetRenderTarget(0, back.get()), D3D_OK);
  dev()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  dev()->SetTexture(0, target.get());
  SetStage0(D3DTOP_SELECTARG1, D3DTOP_SELECTARG1);
  DrawRect(0, 0, 16, 16, 0xFFFFFFFF);  // each texel covers 2 x 2 pixels
  ReadBack();
  // Eight texels spread over sixteen pixels: pixel 7 falls in texel 3, the last yellow column, and
  // pixel 8 in texel 4, the first blue one.
  ExpectNear(Pixel(7, 7), {255, 255, 0, 255}, 0, "yellow texel");
  ExpectNear(Pixel(8, 7), {0, 0, 255, 255}, 0, "blue texel");
  ExpectNear(Pixel(16, 7), {0, 0, 0, 255}, 0, "outside");
}

// A texture that holds one colour (cleared whole as a target, nothing drawn into it since) is
// read by point sampling whatever its filters ask: the same colour for less of the
// rasterizer's work. Drawn into, or read with a border colour (which a bilinear read blends in
// at its edges), it is filtered as asked again.
TEST_F(GlDrawTest, ATextureOfOneColourIsReadByPointSampling) {
  Ref<IDirect3DTexture9> texture;
  ASSERT_EQ(dev()->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                 D3DPOOL::D3DPOOL_DEFAULT, texture.out(), nullptr),
            D3D_OK);
  Ref<IDirect3DSurface9> level, back;
  texture->GetSurfaceLevel(0, level.out());
  dev()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE::D3DBACKBUFFER_TYPE_MONO, back.out());
  constexpr D3DCOLOR kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00;
  // The texture magnified four times under bilinear filters; answers the filter the draw used.
  const auto drawTexture = [&](DWORD address) {
    dev()->SetRenderTarget(0, back.get());
    dev()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    dev()->SetTexture(0, texture.get());
    // Filter 2 is linear. It is requested for all draws here, so a GL_NEAREST answer can come only
    // from the backend's own choice.
    dev()->SetSamplerState(0, D3DSAMP_MAGFILTER, 2);
    dev()->SetSamplerState(0, D3DSAMP_MINFILTER, 2);
    dev()->SetSamplerState(0, D3DSAMP_ADDRESSU, address);
    dev()->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    dev()->SetSamplerState(0, D3DSAMP_BORDERCOLOR, 0xFFFF0000);
    SetStage0(D3DTOP_SELECTARG1, D3DTOP_SELECTARG1);
    DrawRect(0, 0, 16, 16, 0xFFFFFFFF);
    ReadBack();
    // The filter is read from the sampler object still bound to unit 0 after the draw, so this has
    // to happen before other calls rebind it. It is the one place where the choice can be seen, as
    // a single colour looks the same under both filters.
    glActiveTexture(GL_TEXTURE0);
    GLint sampler = 0, filter = 0;
    glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
    glGetSamplerParameteriv(GLuint(sampler), GL_TEXTURE_MAG_FILTER, &filter);
    // Unbound before returning because the next fill makes this same texture the render target.
    dev()->SetTexture(0, nullptr);
    return filter;
  };
  // Clearing the whole level is what gives the texture its single colour. The optional quad over
  // columns 0 and 1 puts a second colour in and must end that state.
  const auto fill = [&](bool yellowHalf) {
    dev()->SetRenderTarget(0, level.get());
    dev()->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0);
    SetStage0(D3DTOP_DISABLE, D3DTOP_DISABLE);
    if (yellowHalf) DrawRect(0, 0, 2, 4, kYellow);
  };

  fill(false);
  EXPECT_EQ(drawTexture(D3DTADDRESS_CLAMP), GL_NEAREST);
  for (const int x : {0, 7, 15}) ExpectNear(Pixel(x, 8), FromColor(kBlue), 0, "one colour");

  // Texel 1 yellow, texel 2 blue: pixel 7's centre lies between them.
  fill(true);
  EXPECT_EQ(drawTexture(D3DTADDRESS_CLAMP), GL_LINEAR);
  // Pixel 7 samples at 7.5 / 16 * 4 = 1.875 texels, that is 62.5% of texel 1 and 37.5% of texel 2,
  // so red is near 159 and blue near 96. The limits are loose because just the mixing matters.
  const Rgba between = Pixel(7, 8);
  EXPECT_GT(between.r, 0);
  EXPECT_LT(between.r, 255);
  EXPECT_GT(between.b, 0);

  // One colour again, read with a red border: the left edge's pixel takes some red.
  fill(false);
  // This draw and the next read the same contents and differ in the address mode alone, so the
  // choice has to be made again for each draw and not stored when the texture is cleared.
  EXPECT_EQ(drawTexture(D3DTADDRESS_CLAMP), GL_NEAREST);
  EXPECT_EQ(drawTexture(D3DTADDRESS_BORDER), GL_LINEAR);
  // Pixel 0 samples 0.375 of a texel outside the centre of the first column, so about that share
  // of the red border is blended in.
  EXPECT_GT(Pixel(0, 8).r, 0);
  ExpectNear(Pixel(8, 8), FromColor(kBlue), 0, "inside");
}

struct FormatCase {
  D3DFORMAT format;
  std::vector<uint8_t> texel;  // one texel, or one 4x4 block for block formats
  Rgba want;
};

// Takes ints so that byte values can be listed without a cast for each one; values are expected to
// fit in a byte.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

// Copies the values as they lie in memory, so 16 and 32-bit texels can be written as numbers: on a
// little-endian machine 0xF800 becomes the bytes 00 F8. T must be a trivially copyable type.
template <class T>
std::vector<uint8_t> BytesOf(std::initializer_list<T> values) {
  std::vector<uint8_t> out(values.size() * sizeof(T));
  std::memcpy(out.data(), values.begin(), out.size());
  return out;
}

TEST_F(GlDrawTest, EveryColourFormatSamplesToItsColour) {
  // The first two bytes are the colour 0xF800, pure red in 5:6:5, the next two 0x001F, pure blue.
  // The four index bytes are zero, so all sixteen texels pick the first colour.
  const std::vector<uint8_t> dxt_red = Bytes({0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0});  // index 0
  // The alpha half of the block comes first, four bits to a texel: 8 widens to 0x88. The colour
  // block follows unchanged.
  std::vector<uint8_t> dxt3 = Bytes({0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88});
  dxt3.insert(dxt3.end(), dxt_red.begin(), dxt_red.end());
  // Two alpha end points, 0x80 and 0, then 48 bits of indices. Zero indices select the first end
  // point for all texels.
  std::vector<uint8_t> dxt5 = Bytes({0x80, 0x00, 0, 0, 0, 0, 0, 0});
  dxt5.insert(dxt5.end(), dxt_red.begin(), dxt_red.end());
  // Expected values follow how Direct3D 9 fills in what a format lacks: absent colour channels and
  // alpha read as 1, except that A8 has black for its colour. X8R8G8B8 must read alpha 255
  // although its spare byte is 0. Partial values scale to 255: 512 of 1023 is 128, the half float
  // 0x3400 is 0.25 and gives 64, 0x3800 is 0.5 and gives 128.
  const FormatCase cases[] = {
      {D3DFMT_A8R8G8B8, Bytes({0x10, 0x20, 0x30, 0x40}), {0x30, 0x20, 0x10, 0x40}},
      {D3DFMT_X8R8G8B8, Bytes({0x10, 0x20, 0x30, 0x00}), {0x30, 0x20, 0x10, 255}},
      {D3DFMT_A8B8G8R8, Bytes({0x30, 0x20, 0x10, 0x40}), {0x30, 0x20, 0x10, 0x40}},
      {D3DFMT_R5G6B5, BytesOf<uint16_t>({0xF800}), {255, 0, 0, 255}},
      {D3DFMT_A1R5G5B5, BytesOf<uint16_t>({0x83E0}), {0, 255, 0, 255}},
      {D3DFMT_A4R4G4B4, BytesOf<uint16_t>({0x80F0}), {0, 255, 0, 0x88}},
      {D3DFMT_A8, Bytes({0x80}), {0, 0, 0, 0x80}},
      {D3DFMT_A2B10G10R10,
       BytesOf<uint32_t>({1023u | 0u << 10 | 512u << 20 | 3u << 30}),
       {255, 0, 128, 255}},
      {D3DFMT_G16R16, BytesOf<uint16_t>({0x8000, 0xFFFF}), {128, 255, 255, 255}},
      {D3DFMT_A16B16G16R16, BytesOf<uint16_t>({0xFFFF, 0x8000, 0, 0xFFFF}), {255, 128, 0, 255}},
      {D3DFMT_R16F, BytesOf<uint16_t>({0x3800}), {128, 255, 255, 255}},
      {D3DFMT_G16R16F, BytesOf<uint16_t>({0x3800, 0x3C00}), {128, 255, 255, 255}},
      {D3DFMT_A16B16G16R16F,
       BytesOf<uint16_t>({0x3400, 0x3800, 0x3C00, 0x3C00}),
       {64, 128, 255, 255}},
      {D3DFMT_R32F, BytesOf<float>({0.75f}), {191, 255, 255, 255}},
      {D3DFMT_G32R32F, BytesOf<float>({0.25f, 0.5f}), {64, 128, 255, 255}},
      {D3DFMT_A32B32G32R32F, BytesOf<float>({1.0f, 0.0f, 0.5f, 1.0f}), {255, 0, 128, 255}},
      {D3DFMT_DXT1, dxt_red, {255, 0, 0, 255}},
      {D3DFMT_DXT3, dxt3, {255, 0, 0, 0x88}},
      {D3DFMT_DXT5, dxt5, {255, 0, 0, 0x80}},
  };
  SetStage0(D3DTOP_SELECTARG1, D3DTOP_SELECTARG1);
  for (const FormatCase& c : cases) {
    const std::string name = std::to_string(static_cast<uint32_t>(c.format));
    Ref<IDirect3DTexture9> texture;
    ASSERT_EQ(dev()->CreateTexture(4, 4, 1, 0, c.format, D3DPOOL::D3DPOOL_MANAGED, texture.out(),
                                   nullptr),
              D3D_OK)
        << name;
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // Counted in units of the format: four rows of four for plain texels, a single 4 x 4 block for
    // the DXT formats. The step between rows uses the pitch of the lock, not the computed one, as
    // the lock decides its own layout.
    const uint32_t rows = RowCount(c.format, 4);
    const uint32_t per_row = RowPitch(c.format, 4) / static_cast<uint32_t>(c.texel.size());
    for (uint32_t y = 0; y < rows; ++y) {
      for (uint32_t x = 0; x < per_row; ++x) {
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * c.texel.size(),
                    c.texel.data(), c.texel.size());
      }
    }
    texture->UnlockRect(0);
    dev()->SetTexture(0, texture.get());
    dev()->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    DrawRect(0, 0, 8, 8, 0xFFFFFFFF);
    ReadBack();
    // The whole texture holds one value, so a pixel in the middle of the quad shows the format's
    // conversion with no influence from filtering.
    ExpectNear(Pixel(4, 4), c.want, 2, "format " + name);
  }
  dev()->SetTexture(0, nullptr);
}

TEST_F(GlDrawTest, CullModesFollowScreenWinding) {
  SetStage0(D3DTOP_DISABLE, D3DTOP_DISABLE);
  // Clockwise on the screen (y grows downwards): right along the top, then down-left.
  const Vertex clockwise[3] = {{0, 0, 0, 1, 0xFFFFFFFF, 0, 0},
                               {16, 0, 0, 1, 0xFFFFFFFF, 0, 0},
                               {0, 16, 0, 1, 0xFFFFFFFF, 0, 0}};
  // Swapping the last two corners reverses the winding and keeps the same area, so a case can
  // differ only through culling.
  const Vertex counter[3] = {clockwise[0], clockwise[2], clockwise[1]};
  // The D3DCULL names say which winding is thrown away: CCW keeps clockwise triangles and CW keeps
  // the others. Pixel (2, 2) lies well inside the triangle, whose long edge runs where x + y is
  // about 16.
  const struct {
    DWORD cull;
    const Vertex* triangle;
    bool drawn;
  } cases[] = {
      {D3DCULL_CCW, clockwise, true}, {D3DCULL_CCW, counter, false}, {D3DCULL_CW, clockwise, false},
      {D3DCULL_CW, counter, true},    {D3DCULL_NONE, counter, true},
  };
  for (const auto& c : cases) {
    dev()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    dev()->SetRenderState(D3DRS_CULLMODE, c.cull);
    Draw(c.triangle, 3, D3DPRIMITIVETYPE::D3DPT_TRIANGLELIST, 1);
    ReadBack();
    EXPECT_EQ(Pixel(2, 2).r, c.drawn ? 255 : 0)
        << "cull " << c.cull << (c.triangle == clockwise ? " clockwise" : " counter-clockwise");
  }
}

TEST_F(GlDrawTest, DepthTestAgainstTheClearedDepth) {
  SetStage0(D3DTOP_DISABLE, D3DTOP_DISABLE);
  // Depth is cleared to 0.5 and not to the usual 1, so that a first draw can already lie behind
  // it.
  dev()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 0.5f, 0);
  dev()->SetRenderState(D3DRS_ZENABLE, 1);
  dev()->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  // DrawRect always draws at depth 0, so this variant takes the depth as a parameter. It covers
  // eight columns from left and rows 0 to 7.
  auto rect = [&](float left, float z, D3DCOLOR color) {
    const float l = left - 0.5f, r = left + 8 - 0.5f, t = -0.5f, b = 7.5f;
    const Vertex quad[4] = {{l, t, z, 1, color, 0, 0},
                            {r, t, z, 1, color, 0, 0},
                            {l, b, z, 1, color, 0, 0},
                            {r, b, z, 1, color, 0, 0}};
    Draw(quad, 4, D3DPRIMITIVETYPE::D3DPT_TRIANGLESTRIP, 2);
  };
  rect(0, 0.75f, 0xFFFF0000);  // behind the cleared depth: hidden
  rect(8, 0.25f, 0xFF00FF00);  // in front: drawn, and writes 0.25
  // At 0.4 it would pass against the cleared 0.5 and fails just because the green quad wrote 0.25,
  // so the case proves that depth is written and not merely tested.
  rect(8, 0.4f, 0xFF0000FF);   // behind the green quad now: hidden
  ReadBack();
  ExpectNear(Pixel(3, 3), {0, 0, 0, 255}, 0, "far quad");
  ExpectNear(Pixel(11, 3), {0, 255, 0, 255}, 0, "near quad");
}

TEST_F(GlDrawTest, CubeAndVolumeTexturesTakeTheirLevels) {
  Ref<IDirect3DCubeTexture9> cube;
  ASSERT_EQ(
      dev()->CreateCubeTexture(8, 0, 0, D3DFMT_DXT1, D3DPOOL::D3DPOOL_MANAGED, cube.out(), nullptr),
      D3D_OK);
  // Zero levels asks for the full chain: 8, 4, 2 and 1 make four.
  EXPECT_EQ(cube->GetLevelCount(), 4u);
  D3DLOCKED_RECT rect;
  ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACES::D3DCUBEMAP_FACE_NEGATIVE_Z, 3, &rect, nullptr, 0),
            D3D_OK);
  EXPECT_EQ(rect.Pitch, 8);  // a 1 x 1 level still holds one block
  ASSERT_EQ(cube->UnlockRect(D3DCUBEMAP_FACES::D3DCUBEMAP_FACE_NEGATIVE_Z, 3), D3D_OK);
  Ref<IDirect3DVolumeTexture9> volume;
  ASSERT_EQ(dev()->CreateVolumeTexture(8, 4, 2, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL::D3DPOOL_MANAGED,
                                       volume.out(), nullptr),
            D3D_OK);
  D3DLOCKED_BOX box;
  // The members run left, top, right, bottom, front, back: a box of 2 x 1 x 1 texels in the second
  // slice.
  const D3DBOX part{1, 1, 3, 2, 1, 2};
  ASSERT_EQ(volume->LockBox(0, &box, &part, 0), D3D_OK);
  // The pitches describe the whole level and not the locked part: eight texels of 4 bytes give 32
  // to a row, and four rows give 128 to a slice.
  EXPECT_EQ(box.RowPitch, 32);
  EXPECT_EQ(box.SlicePitch, 128);
  ASSERT_EQ(volume->UnlockBox(0), D3D_OK);
}

TEST_F(GlDrawTest, TexturesMadeOnALoaderThreadDrawOnTheRenderThread) {
  Ref<IDirect3DTexture9> texture;
  // Fatal assertions in here return from the thread's function alone, so the test body carries on
  // after the join whatever happened inside.
  std::thread loader([&] {
    IDirect3DTexture9* made = nullptr;
    ASSERT_EQ(
        dev()->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL::D3DPOOL_MANAGED, &made, nullptr),
        D3D_OK);
    D3DLOCKED_RECT locked;
    made->LockRect(0, &locked, nullptr, 0);
    for (int y = 0; y < 2; ++y) {
      auto* row =
          reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
      row[0] = row[1] = 0xFF11AA33;
    }
    made->UnlockRect(0);
    // A second texture made and dropped on the loader thread leaves nothing behind.
    IDirect3DTexture9* dropped = nullptr;
    dev()->CreateTexture(4, 4, 1, 0, D3DFMT_DXT1, D3DPOOL::D3DPOOL_MANAGED, &dropped, nullptr);
    dropped->Release();
    *texture.out() = made;
  });
  // The join also orders memory: the texture pointer and the texels written by the loader are
  // visible to this thread from here on.
  loader.join();
  dev()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  dev()->SetTexture(0, texture.get());
  SetStage0(D3DTOP_SELECTARG1, D3DTOP_SELECTARG1);
  DrawRect(0, 0, 4, 4, 0xFFFFFFFF);
  ReadBack();
  ExpectNear(Pixel(1, 1), {0x11, 0xAA, 0x33, 255}, 0, "loaded texel");
  // The stage has to let go of the texture first, so that the reset on the other thread drops the
  // last reference there and the destruction really starts off the render thread.
  dev()->SetTexture(0, nullptr);
  std::thread([&] { texture.reset(); }).join();
  dev()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);  // runs the deferred delete
}

TEST_F(GlDrawTest, VertexTextureFetchIsRefusedAfterTheValidator) {
  // No vertex texture format is offered: the sampler's dcl is refused where it stands.
  const fixtures::AssembledShader program = fixtures::AssembleShader(
      "vs_3_0\n"
      "dcl_position v0\n"
      "dcl_position o0\n"
      "dcl_2d s0\n"
      "texldl r0, v0, s0\n"
      "mov o0, r0\n");
  ASSERT_TRUE(program.ok()) << program.error;
  Ref<IDirect3DVertexShader9> shader;
  EXPECT_EQ(dev()->CreateVertexShader(program.code.data(), shader.out(), program.code.size()),
            D3DERR_INVALIDCALL);
  // A refusal must leave the output empty and describe itself through LastShaderRefusal. The
  // reason tells a refusal by the backend from one made earlier by the validator.
  EXPECT_FALSE(shader);
  ASSERT_TRUE(dev()->LastShaderRefusal());
  EXPECT_EQ(dev()->LastShaderRefusal()->reason, gfx9::shader::ShaderRefusalReason::kBackendRefused);
  EXPECT_EQ(dev()->LastShaderRefusal()->offset, program.OffsetOfLine(4) + 2);
}

// Sections the caller marks split one target's work into passes of their own, named until the
// next mark, also across a change of targets. Where the context counts pixel-shader runs, a
// quad behind what the depth holds still counts (the software renderer counts what it
// rasterizes, in blocks of 4 x 4 pixels, before the depth test): the counts measure the area
// drawn, not what early depth rejection leaves.
TEST_F(GlDrawTest, TheFrameCountersSplitPassesBySectionsTheCallerMarks) {
  Ref<IDirect3DSurface9> back, target;
  ASSERT_NO_FATAL_FAILURE(BackBufferAndTarget(back, target));
  SetStage0(D3DTOP_SELECTARG2, D3DTOP_SELECTARG2);
  dev()->SetRenderState(D3DRS_ZENABLE, 1);
  dev()->SetRenderState(D3DRS_ZWRITEENABLE, 1);
  dev()->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  // Covers the target completely, from -0.5 to 31.5, so that depth alone decides which quad shows.
  const auto quadAt = [&](float z, D3DCOLOR color) {
    const float w = float(kWidth) - 0.5f, h = float(kHeight) - 0.5f;
    const Vertex quad[4] = {{-0.5f, -0.5f, z, 1, color, 0, 0},
                            {w, -0.5f, z, 1, color, 1, 0},
                            {-0.5f, h, z, 1, color, 0, 1},
                            {w, h, z, 1, color, 1, 1}};
    Draw(quad, 4, D3DPRIMITIVETYPE::D3DPT_TRIANGLESTRIP, 2);
  };
  dev()->StartCounting();
  dev()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClear, 1.0f, 0);
  dev()->MarkCountedSection("near");
  quadAt(0.25f, 0xFFFFFFFF);
  dev()->MarkCountedSection("far");
  quadAt(0.75f, 0xFF0000FF);
  // The mark "far" is still in force when the target changes, so the clear of the small target
  // forms a pass of its own under the same name.
  dev()->SetRenderTarget(0, target.get());
  dev()->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
  dev()->SetRenderTarget(0, back.get());
  // Marking the same name twice with no work between must not leave an empty pass behind; the
  // depth clear after it is the sole work in the section.
  dev()->MarkCountedSection("again");
  dev()->MarkCountedSection("again");
  dev()->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  const FrameCounts counts = dev()->StopCounting();

  ASSERT_EQ(counts.passes.size(), 5u);
  // In order: the clear before the first mark, the near quad, the far quad, the small target's
  // clear, and the depth clear back on the back buffer.
  const char* const sections[] = {"", "near", "far", "far", "again"};
  for (size_t i = 0; i < counts.passes.size(); ++i)
    EXPECT_EQ(counts.passes[i].section, sections[i]) << i;
  EXPECT_EQ(counts.passes[0].clears, 1u);
  EXPECT_EQ(counts.passes[1].draws, 1u);
  EXPECT_EQ(counts.passes[2].draws, 1u);
  EXPECT_EQ(counts.passes[3].width, 16u);
  EXPECT_EQ(counts.passes[4].clears, 1u);
  if (counts.invocations_counted) {
    const uint64_t screen = uint64_t{kWidth} * kHeight;
    // The quad covers 32 * 32 = 1024 pixels. The check is a lower limit since a rasterizer may
    // also run the shader for helper pixels. The far quad must reach it too, though none of it is
    // visible.
    EXPECT_GE(counts.passes[1].pixel_shader_invocations, screen);
    EXPECT_GE(counts.passes[2].pixel_shader_invocations, screen);
  }
  ReadBack();
  ExpectNear(Pixel(8, 8), {255, 255, 255, 255}, 0, "the near quad");
  // Off, a mark changes nothing.
  dev()->MarkCountedSection("off");
  dev()->StartCounting();
  quadAt(0.5f, 0xFFFFFFFF);
  EXPECT_EQ(dev()->StopCounting().passes.at(0).section, "");
}

// The frame counters: draws, triangles and passes by target, and each pass's pixel-shader
// runs where the context counts them. A clear of whole surfaces runs none, also with a depth
// surface larger than the colour target; a clear of a rectangle still clears only that.
TEST_F(GlDrawTest, TheFrameCountersSplitPassesByTargetAndWholeClearsRunNoPixelShader) {
  Ref<IDirect3DSurface9> back, target, depth;
  ASSERT_NO_FATAL_FAILURE(BackBufferAndTarget(back, target));
  ASSERT_EQ(dev()->CreateDepthStencilSurface(64, 64, D3DFMT_D24S8,
                                             D3DMULTISAMPLE_TYPE::D3DMULTISAMPLE_NONE, 0, 0,
                                             depth.out(), nullptr),
            D3D_OK);
  dev()->StartCounting();
  dev()->Clear(0, nullptr, D3DCLEAR_TARGET, kClear, 1.0f, 0);
  SetStage0(D3DTOP_SELECTARG2, D3DTOP_SELECTARG2);
  // The top half of the target, 32 x 16 = 512 pixels, which leaves the rows below it showing the
  // first clear.
  DrawRect(0, 0, kWidth, kHeight / 2, 0xFFFFFFFF);
  dev()->SetRenderTarget(0, target.get());
  dev()->SetDepthStencilSurface(depth.get());
  dev()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
  dev()->SetRenderTarget(0, back.get());
  dev()->SetDepthStencilSurface(nullptr);
  const D3DRECT corner{0, 0, 4, 4};
  // A partial clear inside the area of the white quad, so that a clear which ignored its rectangle
  // would wipe the quad and be seen in the readback.
  dev()->Clear(1, &corner, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  const FrameCounts counts = dev()->StopCounting();

  EXPECT_EQ(counts.draws, 1u);
  EXPECT_EQ(counts.triangles, 2u);
  EXPECT_EQ(counts.clears, 3u);
  // The state, target and stage calls count as device calls too, so their number has to exceed
  // draws and clears together.
  EXPECT_GT(counts.device_calls, counts.draws + counts.clears);
  ASSERT_EQ(counts.passes.size(), 3u);
  EXPECT_EQ(counts.passes[0].width, kWidth);
  EXPECT_EQ(counts.passes[0].draws, 1u);
  EXPECT_EQ(counts.passes[0].clears, 1u);
  EXPECT_EQ(counts.passes[1].width, 16u);
  EXPECT_EQ(counts.passes[1].height, 8u);
  EXPECT_EQ(counts.passes[1].depth, depth->Serial());
  EXPECT_EQ(counts.passes[1].draws, 0u);
  EXPECT_EQ(counts.passes[2].clears, 1u);
  if (counts.invocations_counted) {
    // The quad's pixels (and the helpers of the 2 x 2 blocks along its diagonal) alone: the
    // whole clear, which would add the target's 1,024, drew nothing through the pipeline.
    const uint64_t quad = uint64_t{kWidth} * kHeight / 2;
    // At least the quad's 512 and below 1,024. The upper limit is what shows that the clear before
    // it added no shader runs.
    EXPECT_GE(counts.passes[0].pixel_shader_invocations, quad);
    EXPECT_LT(counts.passes[0].pixel_shader_invocations, 2 * quad);
    EXPECT_EQ(counts.passes[1].pixel_shader_invocations, 0u);
    // The middle pass is known to be zero, so the total is the sum of the other two. The corner
    // clear is allowed to run shaders, which is why its count is not pinned.
    EXPECT_EQ(counts.pixel_shader_invocations, counts.passes[0].pixel_shader_invocations +
                                                   counts.passes[2].pixel_shader_invocations);
  }
  ReadBack();
  ExpectNear(Pixel(2, 2), {0, 0, 0, 255}, 0, "the cleared corner");
  ExpectNear(Pixel(8, 2), {255, 255, 255, 255}, 0, "the quad beside it");
  ExpectNear(Pixel(8, 24), FromColor(kClear), 0, "the first clear below the quad");
}

}  // namespace
// A clear that would write only what its targets hold already (cleared whole with the same
// values, and nothing drawn, copied or filled into them since) does no pixel work, and the
// frame counters do not count it: a target cleared every frame but drawn on only in some, such
// as a shadow map with no casters in view or the bloom's levels over a frame without light.
// What the targets show stays what the clears asked for.
TEST_F(GlDrawTest, AClearOfTargetsThatHoldItAlreadyIsNotRepeated) {
  Ref<IDirect3DSurface9> back, target, depth;
  ASSERT_NO_FATAL_FAILURE(BackBufferAndTarget(back, target));
  ASSERT_EQ(dev()->CreateDepthStencilSurface(kWidth, kHeight, D3DFMT_D24S8,
                                             D3DMULTISAMPLE_TYPE::D3DMULTISAMPLE_NONE, 0, 0,
                                             depth.out(), nullptr),
            D3D_OK);
  // A depth surface with stencil bits and the back buffer's size, so that one clear can set all
  // three aspects and each can be tested apart.
  dev()->SetDepthStencilSurface(depth.get());
  SetStage0(D3DTOP_SELECTARG2, D3DTOP_SELECTARG2);
  dev()->SetRenderState(D3DRS_ZENABLE, 1);
  dev()->SetRenderState(D3DRS_ZWRITEENABLE, 1);
  // With LESS, a quad at 0.75 passes over a cleared depth of 1 but not over the 0.25 that the
  // first quad writes; the check after the steps depends on that.
  dev()->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
  const auto quadAt = [&](float z, D3DCOLOR color) {
    const float w = float(kWidth) - 0.5f, h = float(kHeight) - 0.5f;
    const Vertex quad[4] = {{-0.5f, -0.5f, z, 1, color, 0, 0},
                            {w, -0.5f, z, 1, color, 1, 0},
                            {-0.5f, h, z, 1, color, 0, 1},
                            {w, h, z, 1, color, 1, 1}};
    Draw(quad, 4, D3DPRIMITIVETYPE::D3DPT_TRIANGLESTRIP, 2);
  };
  constexpr DWORD kAll = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
  const D3DRECT corner{0, 0, 4, 4};
  const RECT copied{0, 0, 16, 8};
  struct Step {
    const char* what;
    std::function<void()> work;
    // How many clears the frame counters should report for the step. Fills, copies and draws do
    // not count here, but they change what a surface holds and so decide whether the next clear is
    // needed.
    uint64_t clears;
  };
  // The steps form one sequence: each starts from what the one before left in the surfaces, so
  // they cannot be reordered or run alone. The second step, for example, expects 0 solely because
  // the first cleared to the same values.
  const Step steps[] = {
      {"the first clear", [&] { dev()->Clear(0, nullptr, kAll, kClear, 1.0f, 0); }, 1},
      {"the same clear again", [&] { dev()->Clear(0, nullptr, kAll, kClear, 1.0f, 0); }, 0},
      {"the depth alone, as it holds",
       [&] { dev()->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0); }, 0},
      {"another depth", [&] { dev()->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.5f, 0); }, 1},
      {"the first depth back", [&] { dev()->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0); }, 1},
      {"another stencil", [&] { dev()->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 7); }, 1},
      {"another stencil back, and the clear after a quad drew colour and depth",
       [&] {
         // Counts because the step before left the stencil at 7. The clear after the quad counts
         // as well, since the draw changed both colour and depth.
         dev()->Clear(0, nullptr, kAll, kClear, 1.0f, 0);
         quadAt(0.25f, 0xFFFFFFFF);
         dev()->Clear(0, nullptr, kAll, kClear, 1.0f, 0);
       },
       2},
      {"a corner cleared with another colour, then the whole",
       [&] {
         // Once the corner has another colour the surface no longer holds a single value, so the
         // whole clear is needed again and both are counted.
         dev()->Clear(1, &corner, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
         dev()->Clear(0, nullptr, D3DCLEAR_TARGET, kClear, 1.0f, 0);
       },
       2},
      {"a corner cleared with the colour the whole holds",
       [&] { dev()->Clear(1, &corner, D3DCLEAR_TARGET, kClear, 1.0f, 0); }, 0},
      {"a fill of the back buffer, then the clear",
       [&] {
         dev()->ColorFill(back.get(), nullptr, 0xFF00FF00);
         dev()->Clear(0, nullptr, D3DCLEAR_TARGET, kClear, 1.0f, 0);
       },
       1},
      {"another target, twice, and the back buffer after it",
       [&] {
         dev()->SetRenderTarget(0, target.get());
         dev()->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
         dev()->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
         // The second clear of the small target is dropped, and so is the back buffer's: what a
         // surface holds is remembered with that surface and survives a change of targets. One
         // clear in all remains.
         dev()->SetRenderTarget(0, back.get());
         dev()->Clear(0, nullptr, D3DCLEAR_TARGET, kClear, 1.0f, 0);
       },
       1},
      {"the back buffer after a copy into it",
       [&] {
         // The copy covers a part of the back buffer only, and that is enough to make its next
         // clear count.
         dev()->StretchRect(target.get(), nullptr, back.get(), &copied,
                            D3DTEXTUREFILTERTYPE::D3DTEXF_POINT);
         dev()->Clear(0, nullptr, D3DCLEAR_TARGET, kClear, 1.0f, 0);
       },
       1},
  };
  for (const Step& step : steps) {
    // Counting restarts for each step, so the number belongs to that step alone while the surfaces
    // keep their contents from the earlier ones.
    dev()->StartCounting();
    step.work();
    EXPECT_EQ(dev()->StopCounting().clears, step.clears) << step.what;
  }
  // The last clear of the depth came after the quad at 0.25: one at 0.75 passes the test.
  quadAt(0.75f, 0xFF0000FF);
  // The counters show which clears were left out; these readbacks show that leaving them out did
  // no harm to the picture or to the depth values later draws are tested against.
  ReadBack();
  ExpectNear(Pixel(8, 8), {0, 0, 255, 255}, 0, "the quad behind where the first one was");
  dev()->Clear(0, nullptr, kAll, kClear, 1.0f, 0);
  ReadBack();
  ExpectNear(Pixel(2, 2), FromColor(kClear), 0, "the corner after the last clear");
  ExpectNear(Pixel(20, 20), FromColor(kClear), 0, "the frame after the last clear");
}

}  // namespace gfx9
