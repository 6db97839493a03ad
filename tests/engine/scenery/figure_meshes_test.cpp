// The engine's generated figures on the recording device: the clamped counts and stream
// sizes, the geometry the builders write, the draw calls, the colour's byte order, both ways
// of filling a stream, and creation failures that leave nothing behind.
#include "engine/scenery/figure_meshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "fixtures/gfx/device_host.h"
#include "platform/gfx9/device.h"

namespace {

using obgl::S_FIGURE_TEXTURED_VERTEX;
using obgl::S_FIGURE_VERTEX;

// Four bytes with a half alpha and a single full channel: as a little-endian word they lie in
// memory as 00 00 FF 80, so a swap of red and blue, or a dropped alpha, shows up in a comparison.
constexpr std::uint32_t kRed = 0x80FF0000u;

// Copies a stream's contents out under a lock, so the caller can index them after the unlock. The
// size is in bytes and is divided by the element size: 22 * 28 bytes read as 28-byte vertices give
// 22 elements. If the lock yields null the test is marked failed and the result stays zero-filled,
// so the caller's indexing remains in range.
template <class T, class Stream>
std::vector<T> ReadFigureStream(Stream* stream, std::size_t bytes) {
  std::vector<T> out(bytes / sizeof(T));
  const void* bits = stream->Lock(0);
  EXPECT_NE(bits, nullptr);
  if (bits != nullptr) std::memcpy(out.data(), bits, out.size() * sizeof(T));
  stream->Unlock();
  return out;
}

float Length3(const float v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Works as a leak check around each test: SetUp notes the device's heap blocks and reference
// count, and TearDown expects the same numbers again. A test must therefore release the figures it
// creates, and a figure must give back its streams and its device reference.
class FigureMeshesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(host_.Device(), nullptr);
    device_ = host_.Device();
    deviceBlocks_ = host_.Heap().GetAllocatedBlockCount();
    deviceRefs_ = device_->GetRefCount();
  }
  void TearDown() override {
    // Draws leave a figure's streams and declaration bound on the device, so the bindings are
    // dropped before the counts are compared with the baselines.
    device_->UnbindAll();
    EXPECT_EQ(figures_.GetAllocatedBlockCount(), 0);
    EXPECT_EQ(host_.Heap().GetAllocatedBlockCount(), deviceBlocks_);
    EXPECT_EQ(device_->GetRefCount(), deviceRefs_);
  }
  gfx9::CallLog& Log() { return device_->D3DDevice()->Log(); }
  // Returns the log position after switching recording on. Calls made before this mark are left
  // out of the later searches and counts.
  std::size_t StartLog() {
    Log().SetEnabled(true);
    return Log().Mark();
  }
  // Keeps overwriting the match while walking forward, so the latest call wins. Null means no such
  // call since the mark, which callers check before reading arguments.
  const gfx9::Call* LastCall(std::size_t mark, gfx9::Op op) {
    const gfx9::Call* found = nullptr;
    for (const gfx9::Call& call : Log().CallsSince(mark))
      if (call.op == op) found = &call;
    return found;
  }

  fixtures::RecordingDeviceHost host_;
  fixtures::HeapAllocator figures_;
  // Borrowed from the host, so the fixture never releases it.
  obgl::CDX9GraphicsDevice* device_ = nullptr;
  int deviceBlocks_ = 0;
  std::int32_t deviceRefs_ = 0;
};

TEST_F(FigureMeshesTest, CountsAreClampedAndSizeTheStreams) {
  struct Case {
    bool dome;
    std::int32_t segments, rings;
    std::int32_t builtSegments, builtRings, vertices, indices;
  };
  // With s segments and r rings after clamping, a cylinder has 2(s + 1) + s(r + 1) vertices and
  // 6s(r + 1) indices: 5 x 2 gives 12 + 15 = 27 and 90. A dome has 1 + sr vertices and 3s + 6s(r -
  // 1) indices: 3 x 3 gives 10 and 9 + 36 = 45. The low cases show the minimums: 3 segments for
  // both shapes, 1 ring for a cylinder, 2 for a dome.
  const Case cases[] = {
      {false, 1, 0, 3, 1, 14, 36},         {false, 48, 48, 48, 48, 2450, 14112},
      {false, 5, 2, 5, 2, 27, 90},         {true, 3, 1, 3, 2, 7, 27},
      {true, 48, 48, 48, 48, 2305, 13680}, {true, -4, 3, 3, 3, 10, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << (c.dome ? "dome " : "cylinder ") << c.segments << " x " << c.rings);
    // The two shapes have different Create parameters, so the built counts are read through the
    // concrete type and the remaining checks go through the shared base.
    obgl::CFigureBase* figure = nullptr;
    std::int32_t segments = 0, rings = 0;
    if (c.dome) {
      auto* dome = obgl::CFigureHemisphere::Create(device_, &figures_, kRed, 2.0f, c.segments,
                                                   c.rings, nullptr);
      ASSERT_NE(dome, nullptr);
      segments = dome->Segments();
      rings = dome->Rings();
      figure = dome;
    } else {
      auto* cylinder = obgl::CFigureCylinder::Create(device_, &figures_, kRed, 2.0f, 2.0f,
                                                     c.segments, c.rings, nullptr);
      ASSERT_NE(cylinder, nullptr);
      segments = cylinder->Segments();
      rings = cylinder->Rings();
      figure = cylinder;
    }
    EXPECT_EQ(segments, c.builtSegments);
    EXPECT_EQ(rings, c.builtRings);
    EXPECT_EQ(figure->VertexStream()->Length(), c.vertices * 28);
    EXPECT_EQ(figure->IndexStream()->IndexCount(), c.indices);
    EXPECT_EQ(figure->GetRefCount(), 1);
    // This is the engine's own number for a triangle list. The device receives Direct3D's value,
    // 4, as the draw tests check.
    EXPECT_EQ(figure->GetPrimitiveType(), 3);
    // The count was 1, so this is the last reference and frees the figure before the next case.
    figure->Release();
  }
}

TEST_F(FigureMeshesTest, ACylinderDrawsAllItsIndicesAsOneIndexedTriangleList) {
  auto* cylinder =
      obgl::CFigureCylinder::Create(device_, &figures_, kRed, 2.0f, 2.0f, 1, 0, nullptr);
  ASSERT_NE(cylinder, nullptr);
  const std::size_t mark = StartLog();
  EXPECT_TRUE(cylinder->Draw());
  const gfx9::Call* draw = LastCall(mark, gfx9::Op::kDrawIndexedPrimitive);
  ASSERT_NE(draw, nullptr);
  // In Direct3D's argument order: triangle list, base vertex, lowest index, vertex count, first
  // index, triangle count. The request for 1 x 0 is built as 3 x 1, hence 14 vertices.
  const std::uint64_t expected[] = {4, 0, 0, 14, 0, 12};  // 36 indices are 12 triangles
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(draw->Arg(i), expected[i]) << "argument " << i;
  const gfx9::Call* stream = LastCall(mark, gfx9::Op::kSetStreamSource);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->Arg(0), 0u);
  // The stride has to equal the untextured vertex: 12 bytes of position, 12 of normal and 4 of
  // colour.
  EXPECT_EQ(stream->Arg(3), 28u);
  EXPECT_EQ(device_->D3DDevice()->Log().CountSince(mark, gfx9::Op::kSetIndices), 1u);
  // Drawn again, the bound streams and declaration are not set again.
  const std::size_t again = Log().Mark();
  cylinder->Draw();
  EXPECT_EQ(Log().CountSince(again, gfx9::Op::kSetIndices), 0u);
  EXPECT_EQ(Log().CountSince(again, gfx9::Op::kSetVertexDeclaration), 0u);
  EXPECT_EQ(Log().CountSince(again, gfx9::Op::kDrawIndexedPrimitive), 1u);
  cylinder->Release();
}

TEST_F(FigureMeshesTest, ACylinderHasCapsAroundCentresAndRadialSideNormals) {
  auto* cylinder =
      obgl::CFigureCylinder::Create(device_, &figures_, kRed, 2.0f, 4.0f, 4, 2, nullptr);
  ASSERT_NE(cylinder, nullptr);
  // Four segments and two rings give 2 * 5 + 3 * 4 = 22 vertices and 6 * 4 * 3 = 72 indices. The
  // height of 4 is centred on the origin, so y runs from 2 to -2.
  const auto vertices = ReadFigureStream<S_FIGURE_VERTEX>(cylinder->VertexStream(), 22 * 28);
  const auto indices = ReadFigureStream<std::uint32_t>(cylinder->IndexStream(), 72 * 4);
  // Top ring (0..3), top centre (4), bottom ring (5..8), bottom centre (9), three side rings.
  EXPECT_NEAR(vertices[0].position[0], 2.0f, 1e-4f);
  EXPECT_EQ(vertices[0].position[1], 2.0f);
  EXPECT_NEAR(vertices[1].position[2], 2.0f, 1e-4f);
  EXPECT_EQ(vertices[0].normal[1], 1.0f);
  EXPECT_EQ(vertices[4].position[0], 0.0f);
  EXPECT_EQ(vertices[4].position[1], 2.0f);
  EXPECT_EQ(vertices[6].position[1], -2.0f);
  EXPECT_EQ(vertices[6].normal[1], -1.0f);
  EXPECT_EQ(vertices[9].position[1], -2.0f);
  const float ringHeights[3] = {2.0f, 0.0f, -2.0f};
  for (int k = 0; k < 3; ++k) {
    for (int j = 0; j < 4; ++j) {
      // Side vertices start at 10, after two caps of five. They repeat the rim positions because a
      // rim vertex needs a vertical normal for its cap and a horizontal one for the side.
      const S_FIGURE_VERTEX& v = vertices[std::size_t(10 + 4 * k + j)];
      EXPECT_FLOAT_EQ(v.position[1], ringHeights[k]) << k << ", " << j;
      // A radial unit normal times the radius, 2, must give back the vertex's own x and z.
      EXPECT_NEAR(v.normal[0] * 2.0f, v.position[0], 1e-4f);
      EXPECT_NEAR(v.normal[2] * 2.0f, v.position[2], 1e-4f);
      EXPECT_EQ(v.normal[1], 0.0f);
    }
  }
  for (const S_FIGURE_VERTEX& v : vertices) EXPECT_EQ(v.colour, kRed);
  // The first triangles of the top cap and the bottom cap, and the first side quad.
  const std::uint32_t top[3] = {4, 1, 0};
  const std::uint32_t bottom[3] = {9, 5, 6};
  const std::uint32_t side[6] = {10, 11, 14, 11, 15, 14};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(indices[std::size_t(i)], top[i]);
  // The top cap takes four triangles, 12 indices, and so does the bottom one, which puts the
  // side's first quad at 24.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(indices[std::size_t(12 + i)], bottom[i]);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(indices[std::size_t(24 + i)], side[i]);
  for (std::uint32_t index : indices) EXPECT_LT(index, 22u);
  cylinder->Release();
}

TEST_F(FigureMeshesTest, AHemisphereOfThreeSegmentsAndOneRingIsADomeOfTwoRings) {
  auto* dome = obgl::CFigureHemisphere::Create(device_, &figures_, kRed, 2.0f, 3, 1, nullptr);
  ASSERT_NE(dome, nullptr);
  ASSERT_EQ(dome->VertexCount(), 7);
  ASSERT_EQ(dome->IndexCount(), 27);
  const auto vertices = ReadFigureStream<S_FIGURE_VERTEX>(dome->VertexStream(), 7 * 28);
  const auto indices = ReadFigureStream<std::uint32_t>(dome->IndexStream(), 27 * 4);
  EXPECT_EQ(vertices[0].position[1], 2.0f);
  EXPECT_EQ(vertices[0].normal[1], 1.0f);
  // Vertex 0 is the pole, 1 to 3 the first ring and 4 to 6 the second. On a sphere about the
  // origin, position lengths equal the radius and normals have length 1.
  for (std::size_t i = 1; i < 7; ++i) {
    EXPECT_NEAR(Length3(vertices[i].normal), 1.0f, 1e-5f) << i;
    EXPECT_NEAR(Length3(vertices[i].position), 2.0f, 1e-4f) << i;
  }
  // The last ring lies on the ground plane; the dome has no bottom.
  for (std::size_t i = 4; i < 7; ++i) EXPECT_NEAR(vertices[i].position[1], 0.0f, 1e-4f) << i;
  const std::uint32_t fan[3] = {0, 2, 1};
  const std::uint32_t band[6] = {1, 2, 4, 2, 5, 4};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(indices[std::size_t(i)], fan[i]);
  // The fan round the pole uses 3 * 3 = 9 indices, so the first band between the rings begins at
  // 9.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(indices[std::size_t(9 + i)], band[i]);
  for (std::uint32_t index : indices) EXPECT_LT(index, 7u);
  const std::size_t mark = StartLog();
  dome->DrawAll(0);
  const gfx9::Call* draw = LastCall(mark, gfx9::Op::kDrawIndexedPrimitive);
  ASSERT_NE(draw, nullptr);
  EXPECT_EQ(draw->Arg(5), 9u);
  dome->Release();
}

TEST_F(FigureMeshesTest, APlaneIsSixTexturedVerticesDrawnUnindexed) {
  auto* plane = obgl::CFigurePlane::Create(device_, &figures_, kRed, 1.0f, 2.0f, nullptr);
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(plane->VertexStream()->Length(), 216);
  EXPECT_EQ(plane->IndexStream(), nullptr);
  const auto vertices = ReadFigureStream<S_FIGURE_TEXTURED_VERTEX>(plane->VertexStream(), 216);
  // Columns are x, y, u, v. Width 1 and height 2 are halved about the origin, and v grows
  // downwards, so y = 1 has v = 0. Without indices the two triangles must repeat their shared
  // corners: entries 0 and 4 match, as do 2 and 5.
  const float expected[6][4] = {{-0.5f, 1, 0, 0}, {-0.5f, -1, 0, 1}, {0.5f, -1, 1, 1},
                                {0.5f, 1, 1, 0},  {-0.5f, 1, 0, 0},  {0.5f, -1, 1, 1}};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(vertices[i].position[0], expected[i][0]) << i;
    EXPECT_EQ(vertices[i].position[1], expected[i][1]) << i;
    EXPECT_EQ(vertices[i].uv[0], expected[i][2]) << i;
    EXPECT_EQ(vertices[i].uv[1], expected[i][3]) << i;
    EXPECT_EQ(vertices[i].normal[2], 1.0f);
    EXPECT_EQ(vertices[i].colour, kRed);
  }
  const std::size_t mark = StartLog();
  plane->Draw();
  const gfx9::Call* draw = LastCall(mark, gfx9::Op::kDrawPrimitive);
  ASSERT_NE(draw, nullptr);
  EXPECT_EQ(draw->Arg(0), 4u);
  EXPECT_EQ(draw->Arg(1), 0u);
  // Six vertices make two triangles; for an unindexed draw the third argument is the triangle
  // count.
  EXPECT_EQ(draw->Arg(2), 2u);
  EXPECT_EQ(LastCall(mark, gfx9::Op::kSetStreamSource)->Arg(3), 36u);
  plane->Release();
}

TEST_F(FigureMeshesTest, TheColourWordReachesTheVerticesInItsMemoryOrder) {
  auto* plane = obgl::CFigurePlane::Create(device_, &figures_, kRed, 1.0f, 1.0f, nullptr);
  ASSERT_NE(plane, nullptr);
  const auto bytes = ReadFigureStream<std::uint8_t>(plane->VertexStream(), 36);
  const std::uint8_t colour[4] = {0x00, 0x00, 0xFF, 0x80};
  // The colour starts at byte 24, behind three position floats and three normal floats.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(bytes[std::size_t(24 + i)], colour[i]) << i;
  EXPECT_EQ(plane->Colour(), kRed);
  plane->Release();
}

TEST_F(FigureMeshesTest, AFigureOnlyConstructedIsOpaqueBlackWithNothingBuilt) {
  const obgl::CFigureCylinder cylinder;
  EXPECT_EQ(cylinder.Colour(), 0xff000000u);
  EXPECT_EQ(cylinder.VertexStream(), nullptr);
  EXPECT_EQ(cylinder.Device(), nullptr);
  const obgl::CFigurePlane plane;
  EXPECT_EQ(plane.Colour(), 0xff000000u);
}

TEST_F(FigureMeshesTest, AScratchAllocatorGivesTheSameStreamsAndGetsItsBlocksBack) {
  fixtures::HeapAllocator scratch;
  auto* locked = obgl::CFigureCylinder::Create(device_, &figures_, kRed, 2, 2, 6, 3, nullptr);
  auto* handed = obgl::CFigureCylinder::Create(device_, &figures_, kRed, 2, 2, 6, 3, &scratch);
  ASSERT_NE(locked, nullptr);
  ASSERT_NE(handed, nullptr);
  EXPECT_EQ(scratch.GetAllocatedBlockCount(), 0);
  // Six segments and three rings make 14 + 24 = 38 vertices, 1064 bytes, which outweighs the 144
  // indices at 576 bytes.
  EXPECT_EQ(scratch.LargestRequest(), std::size_t(38 * 28));  // the vertex block
  const std::size_t bytes = std::size_t(locked->VertexStream()->Length());
  EXPECT_EQ(ReadFigureStream<std::uint8_t>(locked->VertexStream(), bytes),
            ReadFigureStream<std::uint8_t>(handed->VertexStream(), bytes));
  EXPECT_EQ(ReadFigureStream<std::uint32_t>(locked->IndexStream(), 144 * 4),
            ReadFigureStream<std::uint32_t>(handed->IndexStream(), 144 * 4));
  // Both share the one declaration of their layout.
  EXPECT_EQ(locked->Declaration(), handed->Declaration());
  locked->Release();
  handed->Release();
}

TEST_F(FigureMeshesTest, CreationThatFailsLeavesNothingReferenced) {
  // A negative result is a failure in the HRESULT convention.
  const auto refuse = [](void**, const obgl::S_DX9_GD_HOOK_PARAMS&, uintptr_t) -> gfx9::HRESULT {
    return -1;
  };
  // A buffer that is made already locked: the figure's own lock yields no memory.
  const auto preLocked = [](void** out, const obgl::S_DX9_GD_HOOK_PARAMS& p,
                            uintptr_t) -> gfx9::HRESULT {
    auto** buffer = reinterpret_cast<gfx9::IDirect3DIndexBuffer9**>(out);
    const gfx9::HRESULT hr =
        p.device->CreateIndexBuffer(p.words[0], 0, gfx9::D3DFORMAT::D3DFMT_INDEX32,
                                    gfx9::D3DPOOL::D3DPOOL_MANAGED, buffer, nullptr);
    void* bits = nullptr;
    // The lock is deliberately left open, so the buffer exists but a second lock cannot succeed.
    if (hr == 0) (*buffer)->Lock(0, 0, &bits, 0);
    return hr;
  };
  fixtures::HeapAllocator scratch;
  struct Case {
    const char* what;
    obgl::DX9CreationHook hook;
    // -1 turns allocation failure off, while 0 refuses the very first request, the one for the
    // figure itself.
    int failAfter;
    obgl::IMemoryAllocator* scratch;
  };
  const Case cases[] = {
      {"a refused index stream", refuse, -1, nullptr},
      {"an index stream whose lock yields nothing", preLocked, -1, nullptr},
      {"a refused index stream, with a scratch allocator", refuse, -1, &scratch},
      {"no memory for the figure", nullptr, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    device_->SetCreationHook(obgl::CreationHookSlot::IndexStream, c.hook, 0);
    figures_.FailAfter(c.failAfter);
    EXPECT_EQ(obgl::CFigureCylinder::Create(device_, &figures_, kRed, 2, 2, 8, 8, c.scratch),
              nullptr);
    EXPECT_EQ(obgl::CFigureHemisphere::Create(device_, &figures_, kRed, 2, 8, 8, c.scratch),
              nullptr);
    // The failures are switched off before the counts are read, so they cannot carry over into the
    // next case. Checking the baselines here as well as in TearDown ties a leak to the case that
    // caused it.
    figures_.FailAfter(-1);
    device_->SetCreationHook(obgl::CreationHookSlot::IndexStream, nullptr, 0);
    EXPECT_EQ(figures_.GetAllocatedBlockCount(), 0);
    EXPECT_EQ(scratch.GetAllocatedBlockCount(), 0);
    EXPECT_EQ(host_.Heap().GetAllocatedBlockCount(), deviceBlocks_);
    EXPECT_EQ(device_->GetRefCount(), deviceRefs_);
  }
}

TEST_F(FigureMeshesTest, AFigureHoldsItsDeviceAndReturnsItselfToItsAllocator) {
  auto* plane = obgl::CFigurePlane::Create(device_, &figures_, kRed, 1, 1, nullptr);
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(plane->Device(), device_);
  EXPECT_EQ(plane->Allocator(), &figures_);
  EXPECT_EQ(device_->GetRefCount(), deviceRefs_ + 1);
  // One block only: the figure object comes from this allocator, while its vertex stream does not.
  EXPECT_EQ(figures_.GetAllocatedBlockCount(), 1);
  EXPECT_EQ(figures_.GetBlockTag(plane)->word0, 13u);
  plane->Release();
  EXPECT_EQ(figures_.GetAllocatedBlockCount(), 0);
}

TEST_F(FigureMeshesTest, BuildersWriteNothingToANullDestination) {
  // The remaining arguments are within the built ranges, so the null pointer alone accounts for
  // the false result.
  EXPECT_FALSE(obgl::BuildCylinderVertices(nullptr, kRed, 1, 1, 3, 1));
  EXPECT_FALSE(obgl::BuildCylinderIndices(nullptr, 3, 1));
  EXPECT_FALSE(obgl::BuildHemisphereVertices(nullptr, kRed, 1, 3, 2));
  EXPECT_FALSE(obgl::BuildHemisphereIndices(nullptr, 3, 2));
  EXPECT_FALSE(obgl::BuildPlaneVertices(nullptr, kRed, 1, 1));
}

}  // namespace
