// The engine grass forms on the recording device: the scene's refusals, its 32 resource slots
// and their elements, the quads a block's amounts give, the blocks prepared around the camera
// with their blades' vertices, the cache of prepared streams and its limits, the shared index
// stream, and the grass shader's constant rows.
#include "game/map/stage/stage_grass_scene.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/gfx/streams.h"
#include "engine/scene/camera.h"
#include "fixtures/map/stage_material_libraries.h"
#include "game/map/stage/stage_wind.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace {

using obgl::grass::CGrassElement;
using obgl::grass::CGrassResource;
using obgl::grass::CScene;
using obgl::grass::S_GRASS_ELEMENT_DESC;
using obgl::grass::S_GRASS_SCENE_DESC;
using obgl::grass::S_GRASS_VERTEX;

// 16 x 16 blocks of 4 x 4 world units.
S_GRASS_SCENE_DESC SmallSceneDesc() {
  S_GRASS_SCENE_DESC d;
  d.extentX = d.extentZ = 64.0f;
  d.rootLift = 0.01f;
  d.blocksX = d.blocksZ = 16;
  d.viewRadius = 10.0f;
  d.fadeDistance = 40.0f;
  // The budget counts bytes, not vertices. A block of 16 quads takes 4,096 of them, so this one
  // holds 2,048 such blocks. The grid has just 256, so neither the budget nor the capacity of
  // 1,024 cuts a test short unless it sets its own limits.
  d.vertexBudget = 8'388'608;
  d.blockCapacity = 1024;
  return d;
}

// The vertex checks below show which value is which: 0.8 is the height and 0.5 the width, each
// followed by the 0.05 it may vary either way. `amount` is counted per 10,000 square units, and
// `type` picks the half of the texture.
S_GRASS_ELEMENT_DESC Blade(float type, float amount) {
  return {type, 0, 0.8f, 0.05f, 0.5f, 0.05f, amount, 0, 0};
}

// A ground that rises along x and z, so that a root's height tells where it stands.
float SlopeHeight(const void*, float x, float z) { return 0.5f * x + 0.25f * z; }

// The eye hangs 50 units up, far more than the view radius of 10. Blocks are still prepared
// beneath it, so the radius has to be measured along x and z alone.
obgl::CCamera EyeAt(float x, float z) {
  obgl::CCamera camera;
  camera.eye = Vector4{x, 50.0f, z, 1.0f};
  camera.target = Vector4{x, 0.0f, z + 1.0f, 1.0f};
  return camera;
}

// The copy is made between Lock and Unlock, as the locked pointer is good only that long. The
// result no longer depends on the stream, so a test may drop the scene and go on reading it.
std::vector<S_GRASS_VERTEX> Vertices(obgl::CDX9VertexStream* stream) {
  std::vector<S_GRASS_VERTEX> out(std::size_t(stream->Length()) / sizeof(S_GRASS_VERTEX));
  const void* data = stream->Lock(0);
  std::memcpy(out.data(), data, out.size() * sizeof(S_GRASS_VERTEX));
  stream->Unlock();
  return out;
}

class GrassSceneTest : public obgl::testing::ShaderTest {
 protected:
  void SetUp() override {
    ShaderTest::SetUp();
    // A fatal assertion in the base's SetUp returns from that function only, so it has to be asked
    // for here before going on.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(allocator_.Initialize(block_.data(), block_.size(), 4, 4, 16));
  }
  void TearDown() override {
    // The scene lives in the allocator's memory and was made on the device, so it goes first. Only
    // then does a block count of 0 mean that everything was given back, and only then may the
    // allocator be cleared and the device torn down.
    scene_.reset();
    EXPECT_EQ(allocator_.GetAllocatedBlockCount(), 0);
    allocator_.Clear();
    device_->UnbindAll();
    ShaderTest::TearDown();
  }
  // Create runs before the assignment lets go of the scene already held, so for a moment both
  // would share the pool. Tests that make several scenes therefore reset `scene_` after each one.
  void MakeScene(const S_GRASS_SCENE_DESC& desc = SmallSceneDesc()) {
    scene_ = CScene::Create(*device_, allocator_, desc);
    ASSERT_TRUE(scene_);
    scene_->SetHeightSource(SlopeHeight, nullptr);
    scene_->SetUpdateEnabled(true);
  }
  // A resource of one element of `amount` blades per 10,000 square units: 16 x amount / 10,000
  // quads a block.
  std::int32_t MakeResource(float amount) {
    const std::int32_t id = CGrassResource::Create(*scene_, 2, 1);
    // This is EXPECT and not ASSERT because gtest's fatal assertions can stand only in functions
    // that return void.
    EXPECT_NE(id, 0);
    EXPECT_NE(scene_->Resource(id)->CreateElement(Blade(0, amount)), nullptr);
    return id;
  }
  void BuildAt(float x, float z) {
    // The camera comes first: BuildGeometry takes the blocks around the eye it was last given.
    scene_->UpdateCamera(EyeAt(x, z));
    scene_->BuildGeometry();
  }

  // Members are destroyed in reverse order, so the scene goes before its allocator, and the
  // allocator before the memory it manages. Keep the three in this order.
  std::vector<std::byte> block_ = std::vector<std::byte>(std::size_t{1} << 20);
  obgl::CMemoryAllocator allocator_;
  obgl::grass::AllocatedPtr<CScene> scene_;
};

TEST_F(GrassSceneTest, AnEmptyOrOversizedGridIsRefused) {
  struct Case {
    std::int32_t x, z;
    bool made;
  };
  // Either side may have 1 to 256 blocks: 256 x 256 is made, while 257 on one side alone is enough
  // for a refusal.
  const Case cases[] = {{0, 16, false},   {16, 0, false},   {-1, 4, false},
                        {257, 16, false}, {16, 257, false}, {256, 256, true}};
  for (const Case& c : cases) {
    S_GRASS_SCENE_DESC d = SmallSceneDesc();
    d.blocksX = c.x;
    d.blocksZ = c.z;
    // The returned pointer is a temporary that dies within this statement, so the count below must
    // be 0 for the accepted grid as well as for the refused ones.
    EXPECT_EQ(bool(CScene::Create(*device_, allocator_, d)), c.made) << c.x << " x " << c.z;
    EXPECT_EQ(allocator_.GetAllocatedBlockCount(), 0);
  }
  // Without room for the block table nothing is made either.
  S_GRASS_SCENE_DESC d = SmallSceneDesc();
  // The whole pool is 1 << 20 bytes, so a table of as many entries, each holding at least a
  // pointer, can't fit. The count after it shows that the failed creation keeps nothing.
  d.blockCapacity = 1u << 20;
  EXPECT_FALSE(CScene::Create(*device_, allocator_, d));
  EXPECT_EQ(allocator_.GetAllocatedBlockCount(), 0);
}

TEST_F(GrassSceneTest, ResourcesTakeTheFirstFreeOfThirtyTwoSlots) {
  MakeScene();
  for (std::int32_t id = 1; id <= CScene::kResourceSlots; ++id)
    ASSERT_EQ(CGrassResource::Create(*scene_, 7, id), id);
  // Ids run from 1 to 32, which leaves 0 free to mean that no slot was left.
  EXPECT_EQ(CGrassResource::Create(*scene_, 7, 99), 0);
  EXPECT_EQ(scene_->Resource(12)->Parameters(), (std::array<std::int32_t, 2>{7, 12}));
  scene_->DestroyResource(5);
  EXPECT_EQ(scene_->Resource(5), nullptr);
  EXPECT_EQ(CGrassResource::Create(*scene_, 3, 4), 5);
  EXPECT_EQ(scene_->Resource(5)->Parameters(), (std::array<std::int32_t, 2>{3, 4}));
  for (std::int32_t id : {0, -1, 33}) EXPECT_EQ(scene_->Resource(id), nullptr) << id;
}

TEST_F(GrassSceneTest, ElementsAreAppendedAndRemovedInTheirOwnResource) {
  MakeScene();
  // Taken once the scene exists, so that its own allocations don't count against the resources.
  const int before = allocator_.GetAllocatedBlockCount();
  const std::int32_t a = CGrassResource::Create(*scene_, 2, 1);
  const std::int32_t b = CGrassResource::Create(*scene_, 2, 1);
  CGrassResource& ra = *scene_->Resource(a);
  CGrassElement* e0 = ra.CreateElement(Blade(0, 100));
  CGrassElement* e1 = ra.CreateElement(Blade(1, 200));
  CGrassElement* e2 = ra.CreateElement(Blade(0, 300));
  CGrassElement* other = scene_->Resource(b)->CreateElement(Blade(1, 400));
  ASSERT_EQ(ra.ElementCount(), 3u);
  EXPECT_EQ(ra.FirstElement(), e0);
  EXPECT_EQ(e0->Next(), e1);
  EXPECT_EQ(e1->Description().amount, 200.0f);
  EXPECT_TRUE(ra.RemoveElement(e1));
  // An element already removed and one that belongs to another resource are both refused, and the
  // count stays at 2.
  EXPECT_FALSE(ra.RemoveElement(e1));
  EXPECT_FALSE(ra.RemoveElement(other));
  EXPECT_EQ(ra.ElementCount(), 2u);
  EXPECT_EQ(e0->Next(), e2);
  // A destroyed resource gives its elements back with it.
  scene_->DestroyResource(a);
  scene_->DestroyResource(b);
  EXPECT_EQ(allocator_.GetAllocatedBlockCount(), before);
}

TEST_F(GrassSceneTest, ABlocksQuadsAreItsElementsAmountsOverItsArea) {
  MakeScene();
  struct Case {
    float amountA, amountB, area;
    std::uint32_t quads;
  };
  // The battle's four levels on blocks of 5 x 5 world units, then the index stream's limit.
  const Case cases[] = {{15000, 45000, 25, 37 + 112}, {5000, 15000, 25, 12 + 37},
                        {2500, 7500, 25, 6 + 18},     {1250, 3750, 25, 3 + 9},
                        {1250, 3750, 0, 0},           {1e9f, 1e9f, 25, CScene::kMaxBlockQuads}};
  for (const Case& c : cases) {
    const std::int32_t id = CGrassResource::Create(*scene_, 2, 1);
    CGrassResource& r = *scene_->Resource(id);
    r.CreateElement(Blade(0, c.amountA));
    r.CreateElement(Blade(1, c.amountB));
    EXPECT_EQ(r.QuadsFor(c.area), c.quads) << c.amountA << " " << c.area;
    scene_->DestroyResource(id);
  }
}

TEST_F(GrassSceneTest, BlocksReadBackWhatWasSetAndNothingOutsideTheGrid) {
  MakeScene();
  // The arguments are row, column and resource id; reading (4, 3) below shows that the first two
  // aren't swapped. No resource 7 exists here, so the id is stored without one.
  scene_->SetBlock(3, 4, 7);
  scene_->SetBlock(15, 15, 32);
  // Writes outside the grid are dropped, and reads there give 0, the same as a block without
  // grass.
  scene_->SetBlock(16, 0, 5);
  scene_->SetBlock(-1, 2, 5);
  EXPECT_EQ(scene_->Block(3, 4), 7);
  EXPECT_EQ(scene_->Block(4, 3), 0);
  EXPECT_EQ(scene_->Block(15, 15), 32);
  EXPECT_EQ(scene_->Block(16, 0), 0);
  EXPECT_EQ(scene_->Block(-1, 2), 0);
  scene_->SetBlock(3, 4, 0);
  EXPECT_EQ(scene_->Block(3, 4), 0);
}

TEST_F(GrassSceneTest, PreparesTheGrassBlocksWithinTheRadiusInRowMajorOrder) {
  MakeScene();
  const std::int32_t id = MakeResource(10000);  // 16 quads a block
  for (std::int32_t row = 0; row < 16; ++row)
    for (std::int32_t column = 0; column < 16; ++column)
      if ((row + column) % 3 != 0) scene_->SetBlock(row, column, id);
  // The eye over the centre of block (5, 7): world (30, 22).
  BuildAt(30.0f, 22.0f);
  std::vector<std::pair<std::int32_t, std::int32_t>> expected;
  for (std::int32_t row = 0; row < 16; ++row) {
    for (std::int32_t column = 0; column < 16; ++column) {
      // Distance is taken from the block's centre. Column 7 has its centre at 7.5 x 4 = 30, so dx
      // is 0 there.
      const float dx = (float(column) + 0.5f) * 4.0f - 30.0f;
      const float dz = (float(row) + 0.5f) * 4.0f - 22.0f;
      // 100 is the view radius squared. Centres lie whole multiples of 4 from the eye, which puts
      // 21 blocks in range and none exactly on the limit. Seven of them were left bare, the one
      // under the eye included, so 14 are expected.
      if ((row + column) % 3 != 0 && dx * dx + dz * dz <= 100.0f)
        expected.emplace_back(row, column);
    }
  }
  const auto prepared = scene_->PreparedBlocks();
  ASSERT_EQ(prepared.size(), expected.size());
  for (std::size_t i = 0; i < prepared.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(prepared[i].row, expected[i].first);
    EXPECT_EQ(prepared[i].column, expected[i].second);
    EXPECT_EQ(prepared[i].resource, id);
    ASSERT_EQ(prepared[i].quads, 16u);
    ASSERT_NE(prepared[i].stream, nullptr);
    // 16 quads of 4 vertices at 64 bytes each: 4,096 bytes.
    EXPECT_EQ(prepared[i].stream->Length(), std::int32_t(16 * 4 * 64));
  }

  // The blades of one block: roots inside it on the ground, the corners of each quad.
  const CScene::PreparedBlock& first = prepared[0];
  // The first block is (3, 7), since (3, 6) is bare, so its corner lies at x 28, z 12.
  const float x0 = float(first.column) * 4.0f, z0 = float(first.row) * 4.0f;
  const std::vector<S_GRASS_VERTEX> v = Vertices(first.stream);
  ASSERT_EQ(v.size(), 64u);
  for (std::size_t q = 0; q < 16; ++q) {
    SCOPED_TRACE(q);
    const S_GRASS_VERTEX& root = v[4 * q];
    const float x = root.position[0], z = root.position[2];
    EXPECT_GE(x, x0);
    EXPECT_LT(x, x0 + 4.0f);
    EXPECT_GE(z, z0);
    EXPECT_LT(z, z0 + 4.0f);
    // The root stands on the slope plus the scene's rootLift. At x 30, z 14 that is 15 + 3.5 +
    // 0.01 = 18.51.
    EXPECT_NEAR(root.position[1], SlopeHeight(nullptr, x, z) + 0.01f, 1e-4f);
    const float width = v[4 * q + 1].offset[0] - root.offset[0];
    const float height = v[4 * q + 2].offset[1];
    EXPECT_GE(width, 0.45f);
    EXPECT_LE(width, 0.55f);
    EXPECT_GE(height, 0.75f);
    EXPECT_LE(height, 0.85f);
    for (std::size_t c = 0; c < 4; ++c) {
      const S_GRASS_VERTEX& corner = v[4 * q + c];
      // Bit 0 of the corner number means right and bit 1 means top, so corner 1 is the lower right
      // and corner 2 the upper left. That is why width and height are read from those two above.
      const float u = float(c & 1), up = float(c >> 1);
      // All four corners carry the root's position, bit for bit; only the offset spreads them into
      // a quad.
      EXPECT_EQ(std::memcmp(corner.position, root.position, sizeof root.position), 0);
      EXPECT_FLOAT_EQ(corner.offset[0], (u - 0.5f) * width);
      EXPECT_FLOAT_EQ(corner.offset[1], up * height);
      EXPECT_FLOAT_EQ(corner.texcoord[0], u * 0.5f);  // type 0: the texture's left half
      EXPECT_FLOAT_EQ(corner.texcoord[1], 1.0f - up);
      EXPECT_EQ(corner.sway[0], root.sway[0]);
      // The second sway value is 0 at the root and 1 at the tip, while the first is shared by the
      // whole quad.
      EXPECT_FLOAT_EQ(corner.sway[1], up);
    }
  }
}

TEST_F(GrassSceneTest, TheSameBlockGivesTheSameBytesOnEveryRunAndAnotherOtherBytes) {
  const auto bytesOf = [this](std::int32_t row, std::int32_t column) {
    // A new scene for each call, so equal bytes can't come from a stream kept from the call
    // before.
    MakeScene();
    scene_->SetBlock(row, column, MakeResource(20000));
    BuildAt((float(column) + 0.5f) * 4.0f, (float(row) + 0.5f) * 4.0f);
    EXPECT_EQ(scene_->PreparedBlocks().size(), 1u);
    std::vector<S_GRASS_VERTEX> v = Vertices(scene_->PreparedBlocks()[0].stream);
    scene_.reset();
    std::vector<std::byte> bytes(v.size() * sizeof(S_GRASS_VERTEX));
    std::memcpy(bytes.data(), v.data(), bytes.size());
    return bytes;
  };
  const std::vector<std::byte> once = bytesOf(6, 9);
  EXPECT_EQ(bytesOf(6, 9), once);
  // Block (6, 10) lies 4 units further along x; the blades are laid out anew, not shifted.
  std::vector<std::byte> next = bytesOf(6, 10);
  ASSERT_EQ(next.size(), once.size());
  EXPECT_NE(next, once);
}

TEST_F(GrassSceneTest, APreparedStreamIsKeptUntilItsBlockLeavesOrChanges) {
  MakeScene();
  const std::int32_t dense = MakeResource(10000);
  const std::int32_t thin = MakeResource(5000);
  scene_->SetBlock(2, 2, dense);
  scene_->SetBlock(2, 3, dense);
  BuildAt(10.0f, 10.0f);
  ASSERT_EQ(scene_->PreparedBlocks().size(), 2u);
  obgl::CDX9VertexStream* a = scene_->PreparedBlocks()[0].stream;
  obgl::CDX9VertexStream* b = scene_->PreparedBlocks()[1].stream;
  // Holding a reference keeps both streams alive after the scene lets go. A new stream then can't
  // turn up at an old address and pass for it, and a count of 1 later proves that the scene's
  // reference is gone.
  a->AddRef();
  b->AddRef();

  // The next frame draws the same streams.
  BuildAt(10.5f, 10.0f);
  ASSERT_EQ(scene_->PreparedBlocks().size(), 2u);
  EXPECT_EQ(scene_->PreparedBlocks()[0].stream, a);
  EXPECT_EQ(scene_->PreparedBlocks()[1].stream, b);

  // Block (2, 3) takes the thin grass: a new stream of 8 quads; (2, 2) keeps its own.
  scene_->SetBlock(2, 3, thin);
  BuildAt(10.5f, 10.0f);
  ASSERT_EQ(scene_->PreparedBlocks().size(), 2u);
  EXPECT_EQ(scene_->PreparedBlocks()[0].stream, a);
  EXPECT_NE(scene_->PreparedBlocks()[1].stream, b);
  EXPECT_EQ(scene_->PreparedBlocks()[1].quads, 8u);
  EXPECT_EQ(b->GetRefCount(), 1);

  // While the update is off the scene keeps what it has; far away both blocks go.
  scene_->SetUpdateEnabled(false);
  // This eye is about 70 units from both blocks, yet with the update off BuildGeometry leaves the
  // prepared list as it was.
  BuildAt(60.0f, 60.0f);
  EXPECT_EQ(scene_->PreparedBlocks().size(), 2u);
  scene_->SetUpdateEnabled(true);
  BuildAt(60.0f, 60.0f);
  EXPECT_TRUE(scene_->PreparedBlocks().empty());
  EXPECT_EQ(a->GetRefCount(), 1);
  a->Release();
  b->Release();
}

TEST_F(GrassSceneTest, FadeParametersAndAnotherOriginDropThePreparedGeometry) {
  MakeScene();
  scene_->SetBlock(2, 2, MakeResource(10000));
  BuildAt(10.0f, 10.0f);
  ASSERT_EQ(scene_->PreparedBlocks().size(), 1u);
  // The same origin again keeps it.
  scene_->SetReferenceVector(Vector4{0.0f, 0.0f, 0.0f, 0.0f});
  EXPECT_EQ(scene_->PreparedBlocks().size(), 1u);
  // The geometry goes at once, without waiting for BuildGeometry. The block's resource id stays
  // set, so the next build prepares it again.
  scene_->SetFadeParameters(0.0f, 42.075f);
  EXPECT_TRUE(scene_->PreparedBlocks().empty());
  EXPECT_EQ(scene_->FadeParameters(), (std::array<float, 2>{0.0f, 42.075f}));

  BuildAt(10.0f, 10.0f);
  ASSERT_EQ(scene_->PreparedBlocks().size(), 1u);
  // The grid moved 100 units along x: the block lies there now.
  scene_->SetReferenceVector(Vector4{100.0f, 0.0f, 0.0f, 0.0f});
  EXPECT_TRUE(scene_->PreparedBlocks().empty());
  BuildAt(10.0f, 10.0f);
  EXPECT_TRUE(scene_->PreparedBlocks().empty());
  BuildAt(110.0f, 10.0f);
  ASSERT_EQ(scene_->PreparedBlocks().size(), 1u);
  // Column 2 now starts at 100 + 2 x 4 = 108.
  EXPECT_GE(Vertices(scene_->PreparedBlocks()[0].stream)[0].position[0], 108.0f);
}

TEST_F(GrassSceneTest, PreparationStopsAtTheBlockCapacityAndTheVertexBudget) {
  struct Case {
    std::uint32_t capacity, budget;
    std::size_t prepared;
  };
  // A block of 16 quads takes 4,096 bytes.
  const Case cases[] = {
      {3, 1u << 20, 3}, {1024, 4096 * 2 + 4095, 2}, {1024, 4096 * 9, 9}, {0, 1u << 20, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    S_GRASS_SCENE_DESC d = SmallSceneDesc();
    d.blockCapacity = c.capacity;
    d.vertexBudget = c.budget;
    // Wide enough to take in all 12 blocks, so only the two limits decide how many are prepared.
    d.viewRadius = 1000.0f;
    MakeScene(d);
    const std::int32_t id = MakeResource(10000);
    for (std::int32_t column = 0; column < 12; ++column) scene_->SetBlock(0, column, id);
    BuildAt(0.0f, 0.0f);
    EXPECT_EQ(scene_->PreparedBlocks().size(), c.prepared);
    for (std::size_t i = 0; i < scene_->PreparedBlocks().size(); ++i)
      EXPECT_EQ(scene_->PreparedBlocks()[i].column, std::int32_t(i));
    scene_.reset();
  }
}

TEST_F(GrassSceneTest, OneIndexStreamJoinsEveryQuadsCornersIntoTwoTriangles) {
  MakeScene();
  obgl::CDX9IndexStream* indices = scene_->IndexStream();
  ASSERT_NE(indices, nullptr);
  // 16,384 quads of 6 indices, 98,304 in all.
  ASSERT_EQ(indices->IndexCount(), std::int32_t(CScene::kMaxBlockQuads * 6));
  std::vector<std::uint16_t> read(std::size_t(indices->IndexCount()));
  std::memcpy(read.data(), indices->Lock(0), read.size() * sizeof(std::uint16_t));
  indices->Unlock();
  const std::vector<std::uint16_t> start(read.begin(), read.begin() + 12);
  EXPECT_EQ(start, (std::vector<std::uint16_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}));
  const std::vector<std::uint16_t> last(read.end() - 6, read.end());
  // The last quad, 16,383, starts at vertex 4 x 16,383 = 65,532 and ends at 65,535, the highest
  // value 16 bits can hold. One more quad a block would not fit this index format.
  EXPECT_EQ(last, (std::vector<std::uint16_t>{65532, 65533, 65534, 65534, 65533, 65535}));
  // Four four-float elements: 64 bytes a vertex.
  ASSERT_NE(scene_->VertexDeclaration(), nullptr);
  obgl::S_VERTEX_ELEMENT elements[16];
  ASSERT_EQ(scene_->VertexDeclaration()->GetElements(elements), 4u);
  EXPECT_EQ(elements[3].offset, 48);
  EXPECT_EQ(obgl::ElementTypeToD3D(elements[3].type), obgl::D3DDeclType::Float4);
}

TEST_F(GrassSceneTest, TheGrassShaderKeepsWindCameraAndValuesInItsConstantRows) {
  obgl::CShader* made = Make<obgl::CGrassShader>(fixtures::StageConstantColourShaderLibrary());
  ASSERT_NE(made, nullptr);
  auto* shader = dynamic_cast<obgl::CGrassShader*>(made);
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(shader->ParamBlock(), manager_->Builtin(obgl::BuiltinBlock::Transforms));

  obgl::CGust gust;
  gust.phaseRate = 0.5f;
  gust.direction = Vector4{1.0f, 0.0f, 1.0f, 0.0f};
  gust.directionBlend = 1.0f;
  gust.strengthMin = 1.0f;
  gust.strengthMax = 2.0f;
  // The order matters: the gust is advanced first, then the wind follows it, and only then does
  // the shader take the wind. The rows are compared with that same state.
  gust.Advance(1.0f);
  obgl::grass::CWind wind;
  wind.speedMin = 1.0f;
  wind.speedMax = 5.0f;
  wind.values[0] = 10.0f;
  wind.values[1] = 1.3f;
  wind.values[2] = 0.5f;
  wind.Follow(gust);
  shader->SetWind(wind);
  shader->UpdateCamera(EyeAt(3.0f, 4.0f));
  shader->SetNearDistance(20.0f);
  shader->SetFarDistance(40.0f);
  shader->SetScale(1.0f);

  const Vector4& direction = shader->ConstantRow(obgl::CGrassShader::kWindDirectionRow);
  EXPECT_FLOAT_EQ(direction.x, wind.Direction().x);
  EXPECT_FLOAT_EQ(direction.z, wind.Direction().z);
  EXPECT_FLOAT_EQ(direction.w, gust.Strength());
  const Vector4& motion = shader->ConstantRow(obgl::CGrassShader::kWindMotionRow);
  EXPECT_FLOAT_EQ(motion.x, wind.Speed());
  EXPECT_FLOAT_EQ(motion.y, wind.Amplitude());
  EXPECT_FLOAT_EQ(motion.z, wind.Phase());
  const Vector4& values = shader->ConstantRow(obgl::CGrassShader::kWindValuesRow);
  EXPECT_FLOAT_EQ(values.y, 1.3f);
  const Vector4& distances = shader->ConstantRow(obgl::CGrassShader::kShaderValuesRow);
  EXPECT_FLOAT_EQ(distances.x, 1.0f);
  EXPECT_FLOAT_EQ(distances.y, 20.0f);
  EXPECT_FLOAT_EQ(distances.z, 40.0f);
  const Vector4& eye = shader->ConstantRow(obgl::CGrassShader::kEyeRow);
  EXPECT_FLOAT_EQ(eye.x, 3.0f);
  EXPECT_FLOAT_EQ(eye.z, 4.0f);
  // With 16 bytes to a row this makes 384 rows.
  EXPECT_EQ(sizeof(Vector4) * obgl::CGrassShader::kConstantRows, 6144u);
  made->Release();
}

}  // namespace
