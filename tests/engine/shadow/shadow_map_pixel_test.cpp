// A colour shadow map rendered on the OpenGL backend (Mesa's software renderer): one caster
// drawn through an assembled program with the view-projection the mapper published writes its
// encoded depth inside the scissor, and the one-texel border keeps the clear colour.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/vertex_elements.h"
#include "engine/shaders/shader_state_manager.h"
#include "engine/shadow/shadow_mapper.h"
#include "fixtures/shader/shader_assembler.h"
#include "tests/engine/gfx/gl_device_test.h"

namespace obgl {
namespace {

// The back buffer, the shadow map and its companion surface share this size, so one pair of pixel
// coordinates means the same place in each. Valid coordinates run from 0 to 63.
constexpr int kShadowPixelSide = 64;
constexpr int32_t kShadowPixelTriangles = 3;  // the engine's triangle list

// The caster's position through c0..c3 (the published view-projection, transposed), and its
// clip depth as the colour of every channel.
constexpr const char* kCasterVertexProgram =
    "vs_3_0\ndcl_position v0\ndcl_position o0\ndcl_texcoord0 o1\n"
    "dp4 r0.x, v0, c0\ndp4 r0.y, v0, c1\ndp4 r0.z, v0, c2\ndp4 r0.w, v0, c3\n"
    "mov o0, r0\nmov o1, r0.z\n";
// Copies the interpolated depth to all four channels. The vertex program hands over z before the
// divide by w, which equals the depth here only because w stays 1.
constexpr const char* kDepthColourProgram = "ps_3_0\ndcl_texcoord0 v0\nmov oC0, v0.x\n";

// Holds the mapper, the shader state manager and the resources a test makes, and frees them in a
// fixed order. A test fills mapper_ itself and passes each resource through Keep.
class ShadowMapPixels : public testing::GlDeviceTest {
 protected:
  void SetUp() override {
    GlDeviceTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // checked here before device_ is used.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(ResetBackBuffer(kShadowPixelSide, kShadowPixelSide));
    manager_ = CShaderStateManager::Create(device_, &heap_);
    ASSERT_NE(manager_, nullptr);
  }
  // GoogleTest runs this even when SetUp skipped or failed, so each pointer may still be null. The
  // device drops its bindings before the resources bound to it are released, and the base class
  // shuts down last.
  void TearDown() override {
    if (mapper_) mapper_->Release();
    if (device_) device_->UnbindAll();
    for (CResource* r : resources_) r->Release();
    if (manager_) manager_->Release();
    GlDeviceTest::TearDown();
  }
  // Takes over the caller's reference, which TearDown releases. A null is recorded as a non-fatal
  // failure and returned unchanged, so the caller must still assert before using the pointer.
  template <class T>
  T* Keep(T* resource) {
    EXPECT_NE(resource, nullptr);
    if (resource) resources_.push_back(resource);
    return resource;
  }

  // The mapper is never handed this manager by the tests, yet they read the matrix the mapper
  // publishes from it after BeginRender.
  CShaderStateManager* manager_ = nullptr;
  CShadowMapper* mapper_ = nullptr;
  std::vector<CResource*> resources_;
};

TEST_F(ShadowMapPixels, TheCastersDepthFillsTheScissorAndTheBorderStaysClear) {
  mapper_ = CShadowMapper::Create(&heap_);
  ASSERT_NE(mapper_, nullptr);
  CDX9Texture* colour =
      Keep(device_->CreateTexture(kShadowPixelSide, kShadowPixelSide, 1, 1, 0, 0));
  CDX9Surface* depth =
      Keep(device_->CreateDepthSurface(kShadowPixelSide, kShadowPixelSide, 5, 0, 0, false));
  ASSERT_TRUE(colour && depth);
  ASSERT_TRUE(mapper_->SetTarget(colour, depth, 0));
  // The light's view-projection puts the caster plane z = 0.25 at depth 0.5.
  Matrix44 shadow = IdentityMatrix44();
  // Vectors multiply from the left, so the last row is the translation: z' = 0.25 * 1 + 1 * 0.25 =
  // 0.5, and w stays 1.
  shadow.m[3][2] = 0.25f;
  mapper_->SetShadowMatrix(shadow);
  // Only bit 0 is set, matching the index 0 given to BeginRender below.
  mapper_->SetActiveMask(1);

  // A caster wider than the map, so only the scissor bounds it.
  const float quad[6][4] = {{-1.5f, -1.5f, 0.25f, 1}, {1.5f, -1.5f, 0.25f, 1},
                            {-1.5f, 1.5f, 0.25f, 1},  {1.5f, -1.5f, 0.25f, 1},
                            {1.5f, 1.5f, 0.25f, 1},   {-1.5f, 1.5f, 0.25f, 1}};
  // Six vertices of four floats make 96 bytes, and the 16-byte stride passed to SetStreamSource
  // must agree with this layout.
  CDX9VertexStream* stream = Keep(device_->CreateVertexStream(quad, sizeof quad, 0));
  const S_VERTEX_ELEMENT elements[] = {{0, 0, ElementTypeFromD3D(D3DDeclType::Float4), 0,
                                        static_cast<uint8_t>(D3DDeclUsage::Position), 0}};
  CDX9VertexDeclaration* declaration = Keep(device_->GetVertexDeclaration(elements, 1));
  ASSERT_NE(declaration, nullptr);
  // The table stays empty because the matrix is uploaded by register number, not looked up by a
  // constant's name.
  const fixtures::ShaderConstantTable table;
  const fixtures::AssembledShader vs = fixtures::AssembleShader(kCasterVertexProgram, &table);
  const fixtures::AssembledShader ps = fixtures::AssembleShader(kDepthColourProgram, &table);
  ASSERT_TRUE(vs.ok()) << vs.error;
  ASSERT_TRUE(ps.ok()) << ps.error;
  CDX9HLVertexShader* vertex = Keep(device_->CreateVertexShader(vs.code.data(), vs.code.size()));
  CDX9HLPixelShader* pixel = Keep(device_->CreatePixelShader(ps.code.data(), ps.code.size()));
  ASSERT_TRUE(stream && vertex && pixel);

  ASSERT_TRUE(device_->BeginFrame(kClearColour | kClearDepth, 0xFF000000u, 1.0f, 0));
  // This must come before ViewProjection is read, since it publishes the matrix. The states below
  // are set after it, so they have the last word over anything it sets.
  ASSERT_TRUE(mapper_->BeginRender(device_, 0));
  // The colour output alone is checked here, so the depth test is switched off and cannot reject
  // the caster.
  device_->SetZEnable(false);
  // With culling off, the winding of the two triangles does not matter.
  device_->SetCullMode(gfx9::D3DCULL_NONE);
  device_->SetVertexDeclaration(declaration);
  device_->SetStreamSource(0, stream, 16, 0);
  device_->SetVertexShader(vertex);
  device_->SetPixelShader(pixel);
  const Matrix44& published = manager_->ViewProjection();
  float columns[16];
  for (int c = 0; c < 4; ++c) {
    // Transposes the matrix so that register c holds column c, as the dp4 lines expect. For the
    // matrix set above, c2 would be (0, 0, 1, 0.25), and its dot product with (x, y, 0.25, 1) is
    // 0.5.
    for (int r = 0; r < 4; ++r) columns[c * 4 + r] = published.m[r][c];
  }
  device_->D3DDevice()->SetVertexShaderConstantF(0, columns, 4);
  // The last argument counts vertices, not triangles: 6 for the two triangles of the quad.
  device_->DrawPrimitive(kShadowPixelTriangles, 0, 6);
  // The pixels are read before EndRender, while the shadow map is still the render target.
  const std::vector<uint8_t> map = ReadFrame("ShadowMapColour");
  mapper_->EndRender(device_);
  device_->EndFrame();

  // 0.5 * 255 is 127.5, which may be stored as 0x7F or 0x80.
  const uint32_t encoded = 0x7F7F7F7Fu;  // depth 0.5 in every channel
  // Compares channel by channel and allows a difference of 1 for that rounding. The casts to int
  // keep the subtraction signed, so 0x7F - 0x80 gives -1 and not a huge unsigned value.
  auto near = [](uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 32; shift += 8) {
      if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > 1)
        return false;
    }
    return true;
  };
  const int last = kShadowPixelSide - 1;
  // With last = 63, the inner area covers 1 to 62. These points are its centre and three of its
  // corners, where a scissor one texel too small would show.
  for (const auto& p : {std::pair{1, 1}, std::pair{32, 32}, std::pair{last - 1, last - 1},
                        std::pair{1, last - 1}}) {
    EXPECT_TRUE(near(PixelAt(map, p.first, p.second), encoded))
        << p.first << "," << p.second << ": " << std::hex << PixelAt(map, p.first, p.second);
  }
  // Corners and edge points of the outer ring must match the clear colour exactly, because no
  // rounded depth is involved.
  for (const auto& p : {std::pair{0, 0}, std::pair{32, 0}, std::pair{0, 32}, std::pair{last, 32},
                        std::pair{32, last}, std::pair{last, last}}) {
    EXPECT_EQ(PixelAt(map, p.first, p.second), kShadowClearColour)
        << p.first << "," << p.second << ": " << std::hex << PixelAt(map, p.first, p.second);
  }
}

// Runs two passes in one frame: the caster's depth goes into a depth texture, then two receivers
// sample that texture and show the comparison result in the back buffer.
TEST_F(ShadowMapPixels, ADepthShadowMapIsReadByComparison) {
  mapper_ = CShadowMapper::Create(&heap_);
  ASSERT_NE(mapper_, nullptr);
  CDX9Texture* depthMap =
      Keep(device_->CreateTexture(kShadowPixelSide, kShadowPixelSide, 1, 5, 0, 0));
  // The roles are swapped from the first test: the texture stores depth, and this colour surface
  // only completes the target pair.
  CDX9Surface* companion =
      Keep(device_->CreateRenderTargetSurface(kShadowPixelSide, kShadowPixelSide, 1, 0, 0));
  ASSERT_TRUE(depthMap && companion);
  ASSERT_TRUE(mapper_->SetTarget(depthMap, companion, 0));
  ASSERT_TRUE(mapper_->IsDepthTexture());
  // Without bias the stored depth stays at 0.5, which leaves both reference depths a margin of
  // 0.25.
  mapper_->SetBias(0.0f, 0.0f);
  Matrix44 shadow = IdentityMatrix44();
  shadow.m[3][2] = 0.25f;
  mapper_->SetShadowMatrix(shadow);
  mapper_->SetActiveMask(1);

  const float caster[6][4] = {{-1.5f, -1.5f, 0.25f, 1}, {1.5f, -1.5f, 0.25f, 1},
                              {-1.5f, 1.5f, 0.25f, 1},  {1.5f, -1.5f, 0.25f, 1},
                              {1.5f, 1.5f, 0.25f, 1},   {-1.5f, 1.5f, 0.25f, 1}};
  // Two receivers side by side: the left one's reference depth 0.25 lies before the stored
  // 0.5 (lit), the right one's 0.75 behind it (in shadow). Position, then (u, v, depth, 1).
  const float receivers[12][8] = {
      {-1, -1, 0, 1, 0, 1, 0.25f, 1},   {0, -1, 0, 1, 0.5f, 1, 0.25f, 1},
      {-1, 1, 0, 1, 0, 0, 0.25f, 1},    {0, -1, 0, 1, 0.5f, 1, 0.25f, 1},
      {0, 1, 0, 1, 0.5f, 0, 0.25f, 1},  {-1, 1, 0, 1, 0, 0, 0.25f, 1},
      {0, -1, 0, 1, 0.5f, 1, 0.75f, 1}, {1, -1, 0, 1, 1, 1, 0.75f, 1},
      {0, 1, 0, 1, 0.5f, 0, 0.75f, 1},  {1, -1, 0, 1, 1, 1, 0.75f, 1},
      {1, 1, 0, 1, 1, 0, 0.75f, 1},     {0, 1, 0, 1, 0.5f, 0, 0.75f, 1}};
  CDX9VertexStream* casterStream = Keep(device_->CreateVertexStream(caster, sizeof caster, 0));
  CDX9VertexStream* receiverStream =
      Keep(device_->CreateVertexStream(receivers, sizeof receivers, 0));
  const uint8_t float4 = ElementTypeFromD3D(D3DDeclType::Float4);
  // The texture coordinate starts at byte 16, after the four position floats, which gives a
  // receiver vertex of 32 bytes.
  const S_VERTEX_ELEMENT elements[] = {
      {0, 0, float4, 0, static_cast<uint8_t>(D3DDeclUsage::Position), 0},
      {0, 16, float4, 0, static_cast<uint8_t>(D3DDeclUsage::TexCoord), 0}};
  // Both declarations come from the same array: a count of 1 takes the position alone for the
  // caster stream, and 2 adds the coordinates for the receivers.
  CDX9VertexDeclaration* positions = Keep(device_->GetVertexDeclaration(elements, 1));
  CDX9VertexDeclaration* withCoords = Keep(device_->GetVertexDeclaration(elements, 2));
  const fixtures::ShaderConstantTable table;
  const fixtures::AssembledShader casterVs = fixtures::AssembleShader(kCasterVertexProgram, &table);
  const fixtures::AssembledShader casterPs = fixtures::AssembleShader(kDepthColourProgram, &table);
  // Receiver positions are already in clip space, so they pass through without a matrix and the
  // caster's constants can stay loaded.
  const fixtures::AssembledShader receiverVs = fixtures::AssembleShader(
      "vs_3_0\ndcl_position v0\ndcl_texcoord0 v1\ndcl_position o0\ndcl_texcoord0 o1\n"
      "mov o0, v0\nmov o1, v1\n",
      &table);
  // texldp divides by the fourth coordinate, which is 1 here, so u, v and the reference depth
  // arrive unchanged.
  const fixtures::AssembledShader receiverPs = fixtures::AssembleShader(
      "ps_3_0\ndcl_texcoord0 v0\ndcl_2d s0\ntexldp r0, v0, s0\nmov oC0, r0\n", &table);
  ASSERT_TRUE(casterVs.ok() && casterPs.ok() && receiverVs.ok()) << receiverVs.error;
  ASSERT_TRUE(receiverPs.ok()) << receiverPs.error;
  CDX9HLVertexShader* vs1 =
      Keep(device_->CreateVertexShader(casterVs.code.data(), casterVs.code.size()));
  CDX9HLPixelShader* ps1 =
      Keep(device_->CreatePixelShader(casterPs.code.data(), casterPs.code.size()));
  CDX9HLVertexShader* vs2 =
      Keep(device_->CreateVertexShader(receiverVs.code.data(), receiverVs.code.size()));
  CDX9HLPixelShader* ps2 =
      Keep(device_->CreatePixelShader(receiverPs.code.data(), receiverPs.code.size()));
  ASSERT_TRUE(casterStream && receiverStream && positions && withCoords && vs1 && ps1 && vs2 &&
              ps2);

  ASSERT_TRUE(device_->BeginFrame(kClearColour | kClearDepth, 0xFF000000u, 1.0f, 0));
  ASSERT_TRUE(mapper_->BeginRender(device_, 0));
  // Here the depth buffer is the result, so both the test and the writes must be on.
  device_->SetZEnable(true);
  device_->SetZWriteEnable(1);
  device_->SetCullMode(gfx9::D3DCULL_NONE);
  device_->SetVertexDeclaration(positions);
  device_->SetStreamSource(0, casterStream, 16, 0);
  device_->SetVertexShader(vs1);
  device_->SetPixelShader(ps1);
  const Matrix44& published = manager_->ViewProjection();
  float columns[16];
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) columns[c * 4 + r] = published.m[r][c];
  }
  device_->D3DDevice()->SetVertexShaderConstantF(0, columns, 4);
  device_->DrawPrimitive(kShadowPixelTriangles, 0, 6);
  // Rendering into the map has to end before the map is sampled, and the receivers are meant for
  // the back buffer.
  mapper_->EndRender(device_);

  device_->SetZEnable(false);
  device_->SetVertexDeclaration(withCoords);
  device_->SetStreamSource(0, receiverStream, 32, 0);
  device_->SetVertexShader(vs2);
  device_->SetPixelShader(ps2);
  // Stage 0 is the sampler s0 that the receiver program reads.
  device_->SetTexture(0, mapper_->GetShadowTexture(0));
  device_->DrawPrimitive(kShadowPixelTriangles, 0, 12);
  const std::vector<uint8_t> frame = ReadFrame("ShadowMapCompare");
  // Unbound only after the draw and the readback, and before TearDown releases the texture.
  device_->SetTexture(0, nullptr);
  device_->EndFrame();
  // Pixels 16 and 48 lie mid-way across the left and right halves, far from the map's border, so
  // both read the caster's depth. The mask leaves the top byte out: lit gives all ones, shadow
  // gives zero.
  EXPECT_EQ(PixelAt(frame, 16, 32) & 0x00FFFFFFu, 0x00FFFFFFu)
      << std::hex << PixelAt(frame, 16, 32);
  EXPECT_EQ(PixelAt(frame, 48, 32) & 0x00FFFFFFu, 0u) << std::hex << PixelAt(frame, 48, 32);
}

}  // namespace
}  // namespace obgl
