// The cloud display list on the recording device: its quad indices, the ring of buffers
// between Begin, End and Draw, reservations and the pinned piece texture, objects skipped
// whole, the vertices of a written quad; and the particle shader's set-up and drawing.
#include "engine/scenery/cloud_display_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/gfx/streams.h"
#include "engine/gfx/texture.h"
#include "engine/scenery/cloud_particle_object.h"
#include "engine/scenery/cloud_particle_texture.h"
#include "fixtures/shader/cloud_shader_libraries.h"
#include "platform/gfx9/device.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace {

using obgl::CCloudDisplayList;
using obgl::CCloudParticleObject;
using obgl::S_CLOUD_CAMERA;
using obgl::S_CLOUD_VERTEX;

// Builds a recording device with a 2 x 2 piece texture and a simple view. Tests store the list,
// the shader and the clouds in members, so TearDown releases them even when an assertion ends a
// test early.
class CloudListTest : public obgl::testing::ShaderTest {
 protected:
  void SetUp() override {
    ShaderTest::SetUp();
    context_ = device_->CreateTexContext(1, 1, 0);
    ASSERT_NE(context_, nullptr);
    pieces_ = obgl::CCloudParticleTexture::CreateGrid(context_, 2, 2, &heap_);
    ASSERT_NE(pieces_, nullptr);
    Log().SetEnabled(true);
    // A wide view: x and y within 10,000 of the axis, z from -5,000 on.
    Matrix44 m{};
    // Vectors multiply from the left, so row 3 is the translation. World x = 10,000 gives clip x =
    // 1, and z = -5,000 gives -0.5 + 0.5 = 0, the near limit, with w fixed at 1.
    m(0, 0) = m(1, 1) = m(2, 2) = 1.0e-4f;
    m(3, 2) = 0.5f;
    m(3, 3) = 1.0f;
    camera_.viewProjection = m;
  }
  void TearDown() override {
    // Clouds and the list can hold references to the piece texture, so they go before it, and the
    // texture goes before the context it was created from.
    for (CCloudParticleObject* c : clouds_) c->Release();
    if (list_) list_->Release();
    if (shader_) shader_->Release();
    pieces_->Release();
    context_->Release();
    device_->UnbindAll();
    ShaderTest::TearDown();
  }
  // The list is kept in list_ for TearDown, which releases only the latest one. A test that makes
  // several has to release each before calling this again.
  CCloudDisplayList* MakeList(std::uint32_t capacity, std::uint32_t buffers = 3) {
    list_ =
        CCloudDisplayList::Create(capacity, buffers, obgl::kStreamUsageDynamic, device_, &heap_);
    return list_;
  }
  // A cloud of `count` particles of which `live` are visible, straight above the origin.
  CCloudParticleObject* Cloud(std::uint32_t count, std::uint32_t live) {
    CCloudParticleObject* cloud = CCloudParticleObject::Create(&heap_, count, pieces_);
    EXPECT_NE(cloud, nullptr);
    obgl::S_CLOUD_SHAPE shape;
    shape.innerRadius = 1000.0f;
    shape.outerRadius = 2000.0f;
    shape.domeRadius = 5000.0f;
    shape.fadeTime = 1.0f;
    cloud->Reset(200.0f, shape);
    // Only the live particles count towards a list's capacity, so tests choose count and live
    // separately.
    cloud->SetLiveCount(live, &shape);
    clouds_.push_back(cloud);
    return cloud;
  }
  // Finds the last indexed draw recorded after the mark. Null means that nothing was drawn, which
  // the empty-list checks rely on.
  const gfx9::Call* LastDraw(std::size_t mark) {
    const gfx9::Call* found = nullptr;
    for (const gfx9::Call& call : Log().CallsSince(mark))
      if (call.op == gfx9::Op::kDrawIndexedPrimitive) found = &call;
    return found;
  }

  obgl::CDX9TexContext* context_ = nullptr;
  obgl::CCloudParticleTexture* pieces_ = nullptr;
  CCloudDisplayList* list_ = nullptr;
  obgl::CCloudParticleShader* shader_ = nullptr;
  std::vector<CCloudParticleObject*> clouds_;
  S_CLOUD_CAMERA camera_;
};

TEST_F(CloudListTest, EveryQuadHasSixIndices) {
  struct Case {
    std::uint32_t capacity;
    std::vector<std::uint16_t> indices;
  };
  // Quad n uses the vertices 4n to 4n + 3 as two triangles that share an edge, so the second quad
  // repeats the first one's pattern with 4 added: 0, 2, 1 becomes 4, 6, 5.
  const Case cases[] = {{1, {0, 2, 1, 1, 2, 3}}, {2, {0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    ASSERT_NE(MakeList(c.capacity), nullptr);
    std::vector<std::uint16_t> indices(c.indices.size());
    const void* bits = list_->IndexStream()->Lock(0);
    ASSERT_NE(bits, nullptr);
    std::memcpy(indices.data(), bits, indices.size() * sizeof(std::uint16_t));
    list_->IndexStream()->Unlock();
    EXPECT_EQ(indices, c.indices);
    // A quad takes 4 vertices of 48 bytes, 192 in all, and every buffer of the ring has room for
    // the full capacity.
    EXPECT_EQ(list_->Buffer(0)->Length(), static_cast<std::int32_t>(c.capacity * 192));
    EXPECT_EQ(list_->Buffer(2)->Usage(), obgl::kStreamUsageDynamic);
    EXPECT_EQ(list_->Buffer(3), nullptr);
    // The next round overwrites list_, so this list has to be released first.
    list_->Release();
    list_ = nullptr;
  }
}

TEST_F(CloudListTest, CreationRefusesEmptyOrOversizedLists) {
  const int blocks = heap_.GetAllocatedBlockCount();
  EXPECT_EQ(CCloudDisplayList::Create(0, 3, 1, device_, &heap_), nullptr);
  EXPECT_EQ(CCloudDisplayList::Create(10, 0, 1, device_, &heap_), nullptr);
  // The indices are 16 bits wide. 16,384 quads use 65,536 vertices with 65,535 as the last index,
  // which just fits; one more quad would need indices up to 65,539.
  EXPECT_EQ(CCloudDisplayList::Create(16385, 3, 1, device_, &heap_), nullptr);
  EXPECT_EQ(CCloudDisplayList::Create(10, 3, 1, nullptr, &heap_), nullptr);
  // An unchanged block count shows that the refused calls left nothing allocated on the heap.
  EXPECT_EQ(heap_.GetAllocatedBlockCount(), blocks);
  list_ = CCloudDisplayList::Create(16384, 1, 1, device_, &heap_);
  EXPECT_NE(list_, nullptr);
}

TEST_F(CloudListTest, DrawUsesTheBufferJustFilledAndBeginLocksTheNextOfTheRing) {
  ASSERT_NE(MakeList(1), nullptr);
  // Seven frames over three buffers use 0, 1, 2, 0, 1, 2, 0, so the ring wraps twice.
  for (std::uint32_t frame = 0; frame < 7; ++frame) {
    SCOPED_TRACE(frame);
    EXPECT_EQ(list_->CurrentBuffer(), frame % 3);
    ASSERT_TRUE(list_->Begin(camera_));
    EXPECT_FALSE(list_->Begin(camera_));  // already locked
    S_CLOUD_VERTEX* out = list_->Reserve(1, pieces_);
    ASSERT_NE(out, nullptr);
    // Nothing has been committed yet, so this fails on size alone: two quads against a capacity of
    // one. Reserve only hands out space; the quad counts once Commit is called.
    EXPECT_EQ(list_->Reserve(2, pieces_), nullptr);  // past the capacity
    list_->Commit(1);
    list_->End();
    EXPECT_FALSE(list_->IsLocked());
    EXPECT_EQ(list_->LastFilledBuffer(), frame % 3);
    const std::size_t mark = Log().Mark();
    list_->Draw(*device_);
    const gfx9::Call* draw = LastDraw(mark);
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->Arg(0), 4u);  // D3DPT_TRIANGLELIST
    // One quad is drawn as 4 vertices and 2 triangles.
    EXPECT_EQ(draw->Arg(3), 4u);
    EXPECT_EQ(draw->Arg(5), 2u);
    // Draw must read the buffer that End has just closed. CurrentBuffer has moved on by then, so
    // using it here would draw the contents of an older frame.
    EXPECT_EQ(State().streams[0].buffer, list_->Buffer(frame % 3)->Buffer());
    EXPECT_EQ(State().streams[0].stride, 48u);
  }
  // A Begin with nothing written draws nothing.
  ASSERT_TRUE(list_->Begin(camera_));
  // Begin starts the count from zero, so the quad of the previous frame is not drawn again.
  list_->End();
  const std::size_t mark = Log().Mark();
  list_->Draw(*device_);
  EXPECT_EQ(LastDraw(mark), nullptr);
}

TEST_F(CloudListTest, AnotherPieceTextureThanThePinnedOneIsRefused) {
  ASSERT_NE(MakeList(8), nullptr);
  obgl::CCloudParticleTexture* other =
      obgl::CCloudParticleTexture::CreateGrid(context_, 1, 1, &heap_);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(list_->Reserve(1, pieces_), nullptr);  // not locked; the texture is pinned all the same
  ASSERT_TRUE(list_->Begin(camera_));              // Begin drops the pin
  EXPECT_EQ(list_->PinnedTexture(), nullptr);
  EXPECT_NE(list_->Reserve(1, other), nullptr);
  // The pin holds a reference of its own, which keeps the texture alive for as long as the list's
  // quads refer to it.
  EXPECT_EQ(other->GetRefCount(), 2);
  EXPECT_EQ(list_->Reserve(1, pieces_), nullptr);
  // The cloud was created with pieces_ while other is pinned, so AddObject writes none of its
  // quads even though all four would fit.
  CCloudParticleObject* cloud = Cloud(4, 4);
  EXPECT_EQ(list_->AddObject(*cloud, false), 0u);
  EXPECT_EQ(list_->QuadCount(), 0u);
  list_->End();
  EXPECT_TRUE(list_->Begin(camera_));
  // The Begin on the line above released the pin, which leaves only the test's own reference.
  EXPECT_EQ(other->GetRefCount(), 1);
  list_->End();
  other->Release();
}

TEST_F(CloudListTest, AnObjectWhoseLiveParticlesDoNotFitIsSkippedWhole) {
  ASSERT_NE(MakeList(10), nullptr);
  camera_.position = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
  ASSERT_TRUE(list_->Begin(camera_));
  EXPECT_EQ(list_->AddObject(*Cloud(20, 6), false), 6u);
  // 6 + 5 = 11 is over the capacity of 10, so nothing is written, although four of the five would
  // fit. The cloud of four that follows brings the list to exactly 10 and is accepted.
  EXPECT_EQ(list_->AddObject(*Cloud(20, 5), false), 0u);
  EXPECT_EQ(list_->QuadCount(), 6u);
  EXPECT_EQ(list_->AddObject(*Cloud(20, 4), true), 4u);
  EXPECT_EQ(list_->QuadCount(), 10u);
  list_->End();
  EXPECT_EQ(list_->AddObject(*Cloud(4, 1), false), 0u);  // not locked
}

TEST_F(CloudListTest, AWrittenQuadCarriesItsPieceCornerMarksAndAlpha) {
  ASSERT_NE(MakeList(4), nullptr);
  CCloudParticleObject* cloud = Cloud(1, 1);
  const float zero = 0.0f;
  cloud->PlaceParticle(0, 100.0f, 0.0f, 200.0f, 0.5f, 3, &zero);
  cloud->Particles()[0].visibleOpacity = 0.5f;
  cloud->SetBrightness(2.0f);
  camera_.position = Vector4{0.0f, 10.0f, 0.0f, 1.0f};
  ASSERT_TRUE(list_->Begin(camera_));
  // Nothing is committed after this call, so the pointer marks the spot where AddObject writes its
  // first quad. That lets the test read the vertices back.
  S_CLOUD_VERTEX* out = list_->Reserve(1, pieces_);
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(list_->AddObject(*cloud, false), 1u);
  S_CLOUD_VERTEX quad[4];
  // The quad is copied out while the buffer is still locked, since the pointer belongs to that
  // lock.
  std::memcpy(quad, out, sizeof(quad));
  list_->End();
  // Piece 3 of the 2 x 2 grid: (0.5, 0.5) .. (1, 1).
  const float uv[4][2] = {{1, 0.5f}, {1, 1}, {0.5f, 0.5f}, {0.5f, 1}};
  // The marks follow the texture corner: 218 goes with the right and top edges of the piece and 37
  // with the left and bottom ones. The two add up to 255, so they lie evenly about the middle.
  const std::uint8_t marks[4][2] = {{218, 218}, {218, 37}, {37, 218}, {37, 37}};
  // ln(((1 - 0.5) x 0.4 + 0.6) x 2 + 1) / ln 32 x 255.
  const auto thickness = static_cast<std::uint8_t>(std::log(2.6f) / 3.4657388f * 255.0f);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(quad[k].uv[0], uv[k][0]);
    EXPECT_EQ(quad[k].uv[1], uv[k][1]);
    EXPECT_EQ(quad[k].colour[0], marks[k][0]);
    EXPECT_EQ(quad[k].colour[1], marks[k][1]);
    EXPECT_EQ(quad[k].colour[2], thickness);
    // The visible opacity of 0.5 gives 127.5, which is cut down to 127 and not rounded up.
    EXPECT_EQ(quad[k].colour[3], 127u);
    // The normal leans away from the viewer: unit (-100, -0.045 x 5000, 0).
    const float l = std::sqrt(100.0f * 100.0f + 225.0f * 225.0f);
    EXPECT_NEAR(quad[k].normal[0], -100.0f / l, 1e-5f);
    EXPECT_NEAR(quad[k].normal[1], -225.0f / l, 1e-5f);
    // The tangent is a unit vector across the normal.
    const float dot = quad[k].tangent[0] * quad[k].normal[0] +
                      quad[k].tangent[1] * quad[k].normal[1] +
                      quad[k].tangent[2] * quad[k].normal[2];
    EXPECT_NEAR(dot, 0.0f, 1e-5f);
  }
  EXPECT_EQ(list_->ShadingWord(), 0x1022u);
  EXPECT_EQ(list_->BindingList().textures[0].values[2], 3u);
}

TEST_F(CloudListTest, QuadsBehindTheCameraOrFadedOutAreNotWritten) {
  ASSERT_NE(MakeList(4), nullptr);
  CCloudParticleObject* cloud = Cloud(2, 2);
  const float zero = 0.0f;
  cloud->PlaceParticle(0, 100.0f, 0.0f, 10.0f, 0.5f, 0, &zero);
  cloud->PlaceParticle(1, -100.0f, 0.0f, 10.0f, 0.5f, 0, &zero);
  // A camera looking down +x: x is its depth, so the particle at -100 lies behind it.
  Matrix44 m{};
  m(2, 0) = 1.0f;  // clip x from world z
  m(1, 1) = 1.0f;
  m(0, 2) = 1.0f;  // clip z from world x
  m(0, 3) = 1.0f;  // clip w = x
  // This adds 1 to the w taken from world x, so the particle at 100 gets w = 101 and the one at
  // -100 gets -99. The negative w puts the second one behind the camera.
  m(3, 3) = 1.0f;
  camera_.viewProjection = m;
  ASSERT_TRUE(list_->Begin(camera_));
  EXPECT_EQ(list_->AddObject(*cloud, false), 1u);
  cloud->Particles()[0].visibleOpacity = 0.0f;
  // Particle 0 now has no opacity and particle 1 is still behind the camera, so each is left out
  // for its own reason and the call returns 0.
  EXPECT_EQ(list_->AddObject(*cloud, false), 0u);
  list_->End();
}

TEST_F(CloudListTest, TheParticleShaderBindsThePaletteAndDrawsTheList) {
  bytes_ = fixtures::WriteShaderLibrary(fixtures::CloudParticleShaderLibrary());
  obgl::CByteArrayInputStream stream;
  ASSERT_TRUE(stream.Open(bytes_.data(), 0, static_cast<std::uint32_t>(bytes_.size())));
  obgl::S_SHADER_CREATE_ARGS args = Args();
  shader_ = obgl::CreateCloudParticleShaderFromStream(device_, stream, &heap_, true, &args);
  ASSERT_NE(shader_, nullptr);
  EXPECT_EQ(shader_->GetOwnBlock()->Slot(0).value.f[2], 1.0f);
  EXPECT_EQ(shader_->RequestedKeyWord(0), 0);
  ASSERT_NE(MakeList(4), nullptr);
  ASSERT_TRUE(list_->Begin(camera_));
  ASSERT_EQ(list_->AddObject(*Cloud(3, 3), false), 3u);
  list_->End();

  const Vector4 eye{300.0f, 20.0f, -40.0f, 1.0f};
  // Both settings run on the same shader and list, so the second pass also shows that a new
  // BeginWithCamera replaces the matrix left by the first.
  for (bool follow : {false, true}) {
    SCOPED_TRACE(follow);
    shader_->SetFollowCamera(follow);
    const std::size_t mark = Log().Mark();
    ASSERT_TRUE(shader_->BeginWithCamera(eye));
    obgl::CShaderParamBlock* transforms = manager_->Builtin(obgl::BuiltinBlock::Transforms);
    // The slot holds the address of the shader's own palette and not a copy, so the palette has to
    // stay in place until the draw is done.
    EXPECT_EQ(transforms->Slot(obgl::transform_slot::mL2W).value.array.data, shader_->Palette());
    // World matrix 0 as three rows: the translation is the fourth column of each.
    EXPECT_EQ(shader_->Palette()[3], follow ? 300.0f : 0.0f);
    // The eye is at height 20, yet this stays 0 in both cases: following moves the clouds along x
    // and z only.
    EXPECT_EQ(shader_->Palette()[7], 0.0f);
    EXPECT_EQ(shader_->Palette()[11], follow ? -40.0f : 0.0f);
    EXPECT_EQ(shader_->Palette()[0], 1.0f);
    shader_->DrawList(*list_);
    shader_->EndAll();
    const gfx9::Call* draw = LastDraw(mark);
    ASSERT_NE(draw, nullptr);
    // Three live particles make three quads: 3 x 4 = 12 vertices and 3 x 2 = 6 triangles.
    EXPECT_EQ(draw->Arg(3), 12u);
    EXPECT_EQ(draw->Arg(5), 6u);
  }
  // An empty list draws nothing.
  ASSERT_TRUE(list_->Begin(camera_));
  list_->End();
  const std::size_t mark = Log().Mark();
  ASSERT_TRUE(shader_->BeginWithCamera(eye));
  shader_->DrawList(*list_);
  shader_->EndAll();
  EXPECT_EQ(LastDraw(mark), nullptr);
}

}  // namespace
