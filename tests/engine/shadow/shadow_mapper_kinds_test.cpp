// The LSP, cube and cascade LSP mappers: what each kind binds, collects and renders, and the
// receiver constants each one writes; and the scene-file creators by shadow type.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/shadow_mapper_creator.h"
#include "engine/shadow/cascade_lsp_shadow_mapper.h"
#include "engine/shadow/cube_shadow_mapper.h"
#include "engine/shadow/lsp_shadow_mapper.h"
#include "fixtures/shadow/shadow_scene.h"
#include "tests/engine/shadow/fake_receiving_shader.h"
#include "tests/engine/shadow/shadow_mapper_fixture.h"

namespace obgl {
namespace {

using namespace gfx9;
using testing::FakeReceivingShader;
using testing::kColourFormat;
using testing::kMapSide;
using testing::SameMatrix;
using testing::SameVector;
using testing::SampleShadowMatrix;
using MapperKindTest = testing::ShadowMapperDeviceTest;

// Tests the LSP, cube and cascade mappers through the same fixture, each created on the test heap
// and handed to mapper_ so that TearDown releases it. The fit tests follow one order: fill the
// view, ResetBounds, SetPendingReceivers, Focus, take a collector, feed it casters, then
// BuildProjection, which turns the touched slices into the active mask. The render tests set that
// mask by hand and check what BeginRender and EndRender do to the device, and ApplyToShader is
// checked against a fake shader that records what it is given.
bool SameCell(const S_SHADOW_CELL& c, int32_t x, int32_t y, int32_t w, int32_t h) {
  return c.x == x && c.y == y && c.width == w && c.height == h;
}

TEST_F(MapperKindTest, SceneFileTypesMakeTheirMapperKinds) {
  struct Case {
    uint32_t type;
    const char* kind;  // null: no mapper
  };
  // "uniform" matches none of the three casts below, so type 0 passes only if the mapper is none
  // of the derived kinds. Types with a null kind must give no mapper at all.
  const Case cases[] = {{0, "uniform"}, {1, "lsp"},   {2, "cube"},    {3, "cube"},
                        {4, nullptr},   {5, nullptr}, {6, "cascade"}, {7, "cascade"},
                        {8, "cascade"}, {9, nullptr}, {100, nullptr}};
  // Taken before the first mapper is made, so the comparisons below show that released mappers and
  // failed creations leave no block behind.
  const int before = heap_.GetAllocatedBlockCount();
  for (const Case& c : cases) {
    CShadowMapper* mapper = CreateShadowMapperByType(c.type, &heap_);
    if (!c.kind) {
      EXPECT_EQ(mapper, nullptr) << c.type;
      continue;
    }
    ASSERT_NE(mapper, nullptr) << c.type;
    const std::string kind = c.kind;
    EXPECT_EQ(dynamic_cast<CLSPShadowMapper*>(mapper) != nullptr, kind == "lsp") << c.type;
    EXPECT_EQ(dynamic_cast<CCubeShadowMapper*>(mapper) != nullptr, kind == "cube") << c.type;
    EXPECT_EQ(dynamic_cast<CCascadeLSPShadowMapper*>(mapper) != nullptr, kind == "cascade")
        << c.type;
    EXPECT_EQ(heap_.GetBlockTag(mapper)->word0, 6u);
    mapper->Release();
  }
  EXPECT_EQ(heap_.GetAllocatedBlockCount(), before);
  // The first allocation fails, so creation must return null with nothing to undo.
  heap_.FailAfter(0);
  EXPECT_EQ(CreateShadowMapperByType(1, &heap_), nullptr);
  heap_.FailAfter(1);  // the block is made, the mapper is not
  EXPECT_EQ(CreateShadowMapperByType(2, &heap_), nullptr);
  // Allocation works again from here; the count then shows that the block made before the second
  // failure was given back.
  heap_.FailAfter(-1);
  EXPECT_EQ(heap_.GetAllocatedBlockCount(), before);
}

// ---- LSP --------------------------------------------------------------------------------------

TEST_F(MapperKindTest, TheLSPMapperHandlesOnlyDirectionalLights) {
  CLSPShadowMapper* lsp = CLSPShadowMapper::Create(&heap_);
  ASSERT_NE(lsp, nullptr);
  // From here the fixture owns the reference; the typed pointer is only a view of the same object.
  mapper_ = lsp;
  EXPECT_EQ(lsp->Setting().warpThreshold, 0.99f);
  EXPECT_EQ(lsp->Setting().closedFormThreshold, 0.99f);
  EXPECT_EQ(lsp->Setting().mode, 0);
  EXPECT_EQ(lsp->Setting().automaticN, 1);
  // The fit state points at the mapper's own view, so assigning through View() changes what the
  // fit reads without any further call.
  EXPECT_EQ(lsp->State().view, &lsp->View());
  using namespace fixtures::shadow;
  lsp->View() = PointView({}, {0.0f, 10.0f, 0.0f, 1.0f}, 30.0f);
  EXPECT_EQ(lsp->GetCasterCollector(EShadowLightKind::kPoint, nullptr, 4), nullptr);
  EXPECT_EQ(lsp->GetCasterTest(EShadowLightKind::kPoint), nullptr);
  EXPECT_FALSE(lsp->ResetBounds());
  lsp->View() = DirectionalView({}, {0.3f, -1.0f, 0.2f, 0.0f});
  EXPECT_TRUE(lsp->ResetBounds());
  // Room for zero casters gives no collector, and it leaves the mapper unfitted, as the next check
  // shows.
  EXPECT_EQ(lsp->GetCasterCollector(EShadowLightKind::kDirectional, nullptr, 0), nullptr);
  // No focus yet: asking for a collector builds the projection at once.
  EXPECT_FALSE(lsp->IsFitted());
  EXPECT_EQ(lsp->GetCasterCollector(EShadowLightKind::kDirectional, nullptr, 4), nullptr);
  EXPECT_TRUE(lsp->IsFitted());
  // With no casters collected, the projection built here activates no slice.
  EXPECT_EQ(lsp->GetActiveMask(), 0u);
}

TEST_F(MapperKindTest, TheWarpedLSPFitTakesItsPointsFromTheArenaAndCollectsCasters) {
  CLSPShadowMapper* lsp = CLSPShadowMapper::Create(&heap_);
  ASSERT_NE(lsp, nullptr);
  mapper_ = lsp;
  using namespace fixtures::shadow;
  lsp->View() = DirectionalView({}, {0.3f, -1.0f, 0.2f, 0.0f});
  const Matrix44 ground = GroundReceiver(30.0f, 0.0f);
  // Set after the view is assigned, since the assignment replaces the whole view, the count
  // included.
  lsp->View().receiverCount = 1;
  ASSERT_TRUE(lsp->ResetBounds());
  lsp->SetPendingReceivers(&ground);
  lsp->Focus();
  ASSERT_TRUE(lsp->HasFocus());
  ASSERT_TRUE(lsp->IsWarpOn());
  constexpr uint32_t kCasters = 2;
  // Each caster takes 768 bytes, and 16 more leave room to align the start. For two casters that
  // is 1536 + 16 = 1552 bytes, or 388 words; the expression gives 1555 / 4 = 388 as well, so the
  // arena fits exactly.
  std::vector<uint32_t> words((kCasters * 768 + 19) / 4);
  S_SHADOW_POINT_ARENA arena{words.data(), 0, static_cast<uint32_t>(words.size())};
  ShadowCasterFunction collect =
      lsp->GetCasterCollector(EShadowLightKind::kDirectional, &arena, kCasters);
  ASSERT_NE(collect, nullptr);
  // The arena counts in words, and this request uses up all 388 of them.
  EXPECT_EQ(arena.usedWords, words.size());
  // The vector promises only the alignment of its allocation, so the mapper must move the start up
  // to a 16-byte boundary itself.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(lsp->State().casterPoints) % 16, 0u);
  EXPECT_EQ(lsp->State().casterCapacity, kCasters);
  const Matrix44 caster = AxisBox({0.0f, 2.0f, 0.0f, 1.0f}, {1.0f, 2.0f, 1.0f, 0.0f});
  // The result is a mask of the slices the caster touches; this mapper has one slice, so a hit is
  // 1.
  EXPECT_EQ(collect(*lsp, caster), 1u);
  EXPECT_EQ(lsp->GetCasterTest(EShadowLightKind::kDirectional)(*lsp, caster), 1u);
  lsp->BuildProjection();
  EXPECT_EQ(lsp->GetActiveMask(), 1u);
  EXPECT_TRUE(lsp->IsFitted());
  // A full arena gives no point storage, so no warped collector.
  S_SHADOW_POINT_ARENA full{words.data(), static_cast<uint32_t>(words.size()),
                            static_cast<uint32_t>(words.size())};
  EXPECT_EQ(lsp->GetCasterCollector(EShadowLightKind::kDirectional, &full, kCasters), nullptr);
  // A refused request leaves the arena's counter as it was.
  EXPECT_EQ(full.usedWords, words.size());
}

TEST_F(MapperKindTest, ALightAlongTheViewFallsBackToTheUniformFitWithoutTheArena) {
  CLSPShadowMapper* lsp = CLSPShadowMapper::Create(&heap_);
  ASSERT_NE(lsp, nullptr);
  mapper_ = lsp;
  using namespace fixtures::shadow;
  // The camera looks straight down and the light below shines straight down too, so view and light
  // are parallel. The up vector is +Z because it must not lie along the view direction.
  S_CAMERA_SETUP camera;
  camera.eye = {0.0f, 40.0f, 0.0f, 1.0f};
  camera.target = {0.0f, 0.0f, 0.0f, 1.0f};
  camera.up = {0.0f, 0.0f, 1.0f, 0.0f};
  lsp->View() = DirectionalView(camera, {0.0f, -1.0f, 0.0f, 0.0f});
  const Matrix44 ground = GroundReceiver(30.0f, 0.0f);
  lsp->View().receiverCount = 1;
  ASSERT_TRUE(lsp->ResetBounds());
  lsp->SetPendingReceivers(&ground);
  lsp->Focus();
  ASSERT_TRUE(lsp->HasFocus());
  EXPECT_FALSE(lsp->IsWarpOn());
  // 4096 bytes would be ample for the warped fit's one caster, so the zero use checked below means
  // that the uniform fit asks for no storage, not that the arena was too small.
  std::vector<uint32_t> words(1024);
  S_SHADOW_POINT_ARENA arena{words.data(), 0, static_cast<uint32_t>(words.size())};
  ShadowCasterFunction collect = lsp->GetCasterCollector(EShadowLightKind::kDirectional, &arena, 1);
  ASSERT_NE(collect, nullptr);
  EXPECT_EQ(arena.usedWords, 0u);
  EXPECT_EQ(collect(*lsp, AxisBox({0.0f, 2.0f, 0.0f, 1.0f}, {1.0f, 2.0f, 1.0f, 0.0f})), 1u);
}

TEST_F(MapperKindTest, CasterStorageSizesFollowTheCasterCount) {
  // A caster has 48 points of 16 bytes: 3 * 48 = 144 points and 144 * 16 = 2304 bytes. The aligned
  // size adds 16 bytes, which gives 2320.
  EXPECT_EQ(CLSPShadowMapper::CasterPointCount(3), 144u);
  EXPECT_EQ(CLSPShadowMapper::CasterStorageBytes(3), 2304u);
  EXPECT_EQ(CLSPShadowMapper::CasterStorageBytesAligned(3), 2320u);
  // The size is a 32-bit product: 2^24 * 768 is a multiple of 2^32 and drops out, so only the 768
  // bytes of the one further caster remain.
  EXPECT_EQ(CLSPShadowMapper::CasterStorageBytes((1u << 24) + 1), 768u);
}

// ---- Cube -------------------------------------------------------------------------------------

class CubeMapperTest : public testing::ShadowMapperDeviceTest {
 protected:
  // Creates the mapper with a 64-texel cube target of one level and a depth surface of the same
  // side. Both the mapper and the texture are handed to the fixture as soon as they exist, so
  // TearDown releases them even if a later step fails.
  void MakeCube(int32_t format = kColourFormat) {
    cube_ = CCubeShadowMapper::Create(&heap_);
    ASSERT_NE(cube_, nullptr);
    mapper_ = cube_;
    texture_ = device_->CreateCubeRenderTarget(64, 1, format, 0, 0);
    ASSERT_NE(texture_, nullptr);
    made_.push_back(texture_);
    depth_ = DepthSurface(64);
    ASSERT_TRUE(cube_->SetCubeTarget(texture_, depth_));
  }
  CCubeShadowMapper* cube_ = nullptr;
  CDX9Texture* texture_ = nullptr;
  CDX9Surface* depth_ = nullptr;
};

TEST_F(CubeMapperTest, TheCubeMapperBindsOnlyCubeTargetsAndHasSixFaces) {
  MakeCube();
  EXPECT_EQ(cube_->GetSliceCount(), 6u);
  // One bit per face, 2^6 - 1 = 63: after binding, all six faces still await their first clear.
  EXPECT_EQ(cube_->GetClearPendingMask(), 63u);
  EXPECT_STREQ(cube_->GetParamBlock()->Entry(1)->name, "vLit");
  // A plain 2D texture is refused, and so is the reserved form even with the right cube texture;
  // neither call disturbs the binding made by MakeCube.
  EXPECT_FALSE(cube_->SetTarget(Texture(64, kColourFormat), nullptr, 0));
  EXPECT_FALSE(cube_->SetTargetReserved(texture_, nullptr, 0, 0));
  EXPECT_NE(cube_->FaceSurface(5), nullptr);
  EXPECT_EQ(cube_->FaceSurface(6), nullptr);
  // One reference is the fixture's and one is the mapper's, so asking for face surfaces has not
  // left a further reference on the texture.
  EXPECT_EQ(texture_->GetRefCount(), 2);
  // A cube map surrounds a light position, so a directional view, which has none, cannot start a
  // fit.
  cube_->View() = fixtures::shadow::DirectionalView({}, {0.0f, -1.0f, 0.0f, 0.0f});
  EXPECT_FALSE(cube_->ResetBounds());
  cube_->View() = fixtures::shadow::PointView({}, {0.0f, 5.0f, 0.0f, 1.0f}, 20.0f);
  EXPECT_TRUE(cube_->ResetBounds());
}

TEST_F(CubeMapperTest, AFaceWithoutCastersIsClearedWhiteOnceAndThenSkipped) {
  MakeCube();
  const size_t first = Log().Mark();
  // No face is active, so BeginRender returns false: the caller has nothing to draw and must not
  // call EndRender. The clear and the pop have already happened inside the call.
  EXPECT_FALSE(cube_->BeginRender(device_, 2));
  std::vector<Call> clears;
  for (const Call& c : Log().CallsSince(first)) {
    if (c.op == Op::kClear) clears.push_back(c);
  }
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_EQ(clears[0].Arg(3), 0xFFFFFFFFu);
  EXPECT_EQ(clears[0].FloatArg(4), 1.0f);
  EXPECT_EQ(device_->GetLastPopFlags(), kShadowPopColour);
  ClearLastPopFlags();
  // Marked after ClearLastPopFlags, so the helper's own push and pop are not counted.
  const size_t second = Log().Mark();
  EXPECT_FALSE(cube_->BeginRender(device_, 2));
  EXPECT_EQ(Log().CountSince(second), 0u);
  // Face 6 is past the last face and is refused; the depth check below shows that none of these
  // calls left a target pushed.
  EXPECT_FALSE(cube_->BeginRender(device_, 6));
  EXPECT_EQ(device_->RenderTargetStackDepth(), baseDepth_);
}

TEST_F(CubeMapperTest, AFaceWithCastersPublishesItsMatrixAndTheLightTerm) {
  MakeCube();
  cube_->View().camera = fixtures::shadow::MakeCamera({});
  const Matrix44 face = SampleShadowMatrix();
  cube_->SetFaceMatrix(1, face);
  // The first vector goes to the vLit parameter, whose w is 0.5, and the x of the second replaces
  // the z of sbias, here -0.25. The x of sbias keeps its default of 0.5.
  const Vector4 term[2] = {{-1.0f, -2.0f, -3.0f, 0.5f}, {-0.25f, 0.0f, 0.0f, 0.0f}};
  cube_->SetLightTerm(term);
  // This is a mask, not an index: the value 2 sets bit 1, the face rendered below.
  cube_->SetActiveMask(2);
  ASSERT_TRUE(cube_->BeginRender(device_, 1));
  EXPECT_TRUE(SameMatrix(manager_->ViewProjection(), face));
  const float* sbias = cube_->GetParamBlock()->Slot(0).value.f;
  EXPECT_EQ(sbias[2], -0.25f);
  EXPECT_EQ(sbias[0], 0.5f);
  const float* lit = cube_->GetParamBlock()->Slot(1).value.f;
  EXPECT_EQ(lit[3], 0.5f);
  // Puts the camera's own matrix back, which is why the camera had to be set up before the face
  // was rendered.
  cube_->EndRender(device_);
  EXPECT_TRUE(SameMatrix(manager_->ViewProjection(), cube_->View().camera.viewProjectionMatrix));
  EXPECT_EQ(device_->RenderTargetStackDepth(), baseDepth_);

  FakeReceivingShader shader;
  shader.receives_ = true;
  shader.mode_ = 8;
  cube_->SetShadowMatrix(SampleShadowMatrix());
  cube_->SetFilterRadius(2.0f);
  cube_->ApplyToShader(shader);
  // The texel constants are the reciprocal and then the size of the 64-texel face.
  EXPECT_TRUE(
      SameVector(shader.vectors_.at(draw_slot::scSM), Vector4{1 / 64.0f, 1 / 64.0f, 64, 64}));
  ASSERT_EQ(shader.matrices_.size(), 1u);
  EXPECT_TRUE(SameMatrix(shader.matrices_[0], SampleShadowMatrix()));  // no scale-bias
  EXPECT_EQ(shader.bound_.at(draw_slot::vCbW2S), 2u);
  EXPECT_FLOAT_EQ(shader.rows_.at(draw_slot::vLPlane)[2].z, 2.0f / 0.5f);
  EXPECT_EQ(shader.sampleCounts_.size(), 1u);
}

TEST_F(CubeMapperTest, TheFaceTestRejectsCastersBeyondTheReceivers) {
  MakeCube();
  S_CUBE_SHADOW_STATE& state = cube_->CubeState();
  // The receiver bounds below are relative to the light. With the light at y = 10, their -10 to -1
  // means 0 to 9 in the world, which is why a caster at y = -5 lies under them.
  state.lightPosition = {0.0f, 10.0f, 0.0f, 0.0f};
  state.receiverBounds = S_AABB({-5.0f, -10.0f, -5.0f, 1.0f}, {5.0f, -1.0f, 5.0f, 1.0f});
  // All six faces have receivers, so a rejection below comes from the bounds and not from this
  // mask.
  state.receiverFaces = 0x3F;
  using fixtures::shadow::AxisBox;
  // Below the light, above the receivers: the -Y face.
  EXPECT_EQ(cube_->TestCasterFaces(AxisBox({0.0f, 6.0f, 0.0f, 1.0f}, {1, 1, 1, 0})), 8u);
  // Wholly below the receivers' floor on the -Y side.
  EXPECT_EQ(cube_->TestCasterFaces(AxisBox({0.0f, -5.0f, 0.0f, 1.0f}, {1, 1, 1, 0})), 0u);
  // Beyond the receivers in +X.
  EXPECT_EQ(cube_->TestCasterFaces(AxisBox({9.0f, 9.0f, 0.0f, 1.0f}, {1, 1, 1, 0})), 0u);
  // With no face that holds receivers there is nothing to test casters against, so no test
  // function is given.
  state.receiverFaces = 0;
  EXPECT_EQ(cube_->GetCasterTest(EShadowLightKind::kPoint), nullptr);
}

// ---- Cascade LSP ------------------------------------------------------------------------------

TEST_F(MapperKindTest, CascadeCellsFollowTheTextureShape) {
  struct Case {
    uint32_t n;
    int32_t w, h;
    S_SHADOW_CELL cells[4];
  };
  // Each cell is an equal share of the texture less a one-texel border on every side. Two cells in
  // 1024 rows get 512 each, so 510 remain and the second starts at 513; three get 341 each, so 339
  // remain. A square or tall texture stacks two cells, a wide one sets them side by side. Four go
  // in a row, in a column or two by two, by the texture's shape.
  const Case cases[] = {
      {2, 1024, 1024, {{1, 1, 1022, 510}, {1, 513, 1022, 510}}},
      {2, 2048, 1024, {{1, 1, 1022, 1022}, {1025, 1, 1022, 1022}}},
      {3, 1024, 1024, {{1, 1, 1022, 339}, {1, 342, 1022, 339}, {1, 683, 1022, 339}}},
      {4,
       2048,
       512,
       {{1, 1, 510, 510}, {513, 1, 510, 510}, {1025, 1, 510, 510}, {1537, 1, 510, 510}}},
      {4,
       512,
       2048,
       {{1, 1, 510, 510}, {1, 513, 510, 510}, {1, 1025, 510, 510}, {1, 1537, 510, 510}}},
      {4,
       1024,
       1024,
       {{1, 1, 510, 510}, {513, 1, 510, 510}, {1, 513, 510, 510}, {513, 513, 510, 510}}},
      {1, 256, 256, {{1, 1, 254, 254}}},
  };
  for (const Case& c : cases) {
    S_SHADOW_CELL cells[4]{};
    LayoutCascadeLSPCells(cells, c.n, c.w, c.h);
    for (uint32_t i = 0; i < c.n; ++i) {
      const S_SHADOW_CELL& e = c.cells[i];
      EXPECT_TRUE(SameCell(cells[i], e.x, e.y, e.width, e.height))
          << c.n << " in " << c.w << "x" << c.h << " cell " << i << ": " << cells[i].x << ","
          << cells[i].y << "," << cells[i].width << "," << cells[i].height;
    }
  }
}

class CascadeMapperTest : public testing::ShadowMapperDeviceTest {
 protected:
  void MakeCascades(uint32_t count) {
    cascade_ = CCascadeLSPShadowMapper::Create(&heap_);
    ASSERT_NE(cascade_, nullptr);
    mapper_ = cascade_;
    EXPECT_EQ(cascade_->GetCascadeCount(), 2u);
    // The count goes in before the target is bound, so that the cells are laid out for it; until
    // then a new mapper has two cascades.
    cascade_->SetCascadeCount(count);
    ASSERT_TRUE(cascade_->SetTarget(Texture(kMapSide, kColourFormat), DepthSurface(kMapSide), 0));
  }
  CCascadeLSPShadowMapper* cascade_ = nullptr;
};

TEST_F(CascadeMapperTest, TwoActiveCascadesOfFourShareTheAtlas) {
  MakeCascades(4);
  EXPECT_TRUE(SameCell(cascade_->GetCell(3), 513, 513, 510, 510));
  // All four get a real matrix, so the null matrix read back for cascade 1 can only come from its
  // being inactive.
  for (uint32_t i = 0; i < 4; ++i) cascade_->SetCascadeMatrix(i, SampleShadowMatrix());
  // Bits 0 and 3: the two active cascades are laid out as if there were only two, so cascade 3
  // moves from the lower right quarter to the lower half. The idle ones shrink to a one-texel cell
  // at the origin.
  cascade_->SetActiveMask(0b1001);
  cascade_->RelayoutActive();
  EXPECT_TRUE(SameCell(cascade_->GetCell(0), 1, 1, 1022, 510));
  EXPECT_TRUE(SameCell(cascade_->GetCell(1), 0, 0, 1, 1));
  EXPECT_TRUE(SameCell(cascade_->GetCell(2), 0, 0, 1, 1));
  EXPECT_TRUE(SameCell(cascade_->GetCell(3), 1, 513, 1022, 510));
  EXPECT_TRUE(SameMatrix(cascade_->GetSliceMatrix(1), NullShadowMatrix()));
  EXPECT_TRUE(SameMatrix(cascade_->GetSliceMatrix(3), SampleShadowMatrix()));
  EXPECT_TRUE(SameMatrix(cascade_->GetSliceMatrix(0), SampleShadowMatrix()));

  FakeReceivingShader shader;
  cascade_->ApplyToShader(shader);
  // All four matrices are sent, the idle ones as null matrices, so a shader can index them by
  // cascade number.
  ASSERT_EQ(shader.matrices_.size(), 4u);
  EXPECT_TRUE(SameMatrix(shader.matrices_[1], NullShadowMatrix()));
  EXPECT_TRUE(
      SameMatrix(shader.matrices_[3], BuildShadowTextureMatrix(SampleShadowMatrix(), 0, 0)));
  // A shader that does not receive shadows still gets the texel constants, 31 and 33.
  EXPECT_EQ(shader.vectors_.count(draw_slot::scSM), 1u);
  EXPECT_EQ(shader.vectors_.count(draw_slot::vS2VZ), 1u);
  EXPECT_EQ(shader.vectors_.count(draw_slot::vSMDF), 0u);
  EXPECT_EQ(shader.bound_.at(draw_slot::vSMOf), 4u);
  // Cell 0's transform covers its cell with the border, half a texel in.
  const Vector4 t0 = cascade_->GetCellTransform(0);
  // The cell is 1022 wide; with its border that is 1024 of the atlas's 1024 texels, hence 1. The
  // offset is the border's edge at 0 plus half a texel.
  EXPECT_FLOAT_EQ(t0.x, 1024.0f / 1024.0f);
  EXPECT_FLOAT_EQ(t0.z, 0.5f / 1024.0f);
}

TEST_F(CascadeMapperTest, SplitsAreRaisedToBeNonDecreasingAndPadded) {
  MakeCascades(4);
  // The 5 is raised to the 10 before it, and the fourth cascade, which was given no split, repeats
  // the last value, 30.
  const float splits[] = {10.0f, 5.0f, 30.0f};
  cascade_->SetSplits(splits, 3);
  const float* s = cascade_->CascadeState().splitDistances;
  EXPECT_EQ(s[0], 10.0f);
  EXPECT_EQ(s[1], 10.0f);
  EXPECT_EQ(s[2], 30.0f);
  EXPECT_EQ(s[3], 30.0f);
}

TEST_F(CascadeMapperTest, EachActiveCascadeRendersIntoItsCell) {
  MakeCascades(2);
  cascade_->View().camera = fixtures::shadow::MakeCamera({});
  cascade_->SetCascadeMatrix(1, SampleShadowMatrix());
  cascade_->SetActiveMask(0b11);
  ASSERT_TRUE(cascade_->BeginRender(device_, 1));
  const S_DX9_GD_VIEWPORT viewport = device_->GetViewport();
  EXPECT_EQ(viewport.x, 0);
  // The cell starts at row 513, and the viewport takes in its border, so it starts at 512. In x it
  // covers the full 1024 texels for the same reason.
  EXPECT_EQ(viewport.y, 512);
  EXPECT_EQ(viewport.width, 1024);
  EXPECT_EQ(viewport.height, 511);  // cascade 0 above is active
  const S_DX9_GD_RECT scissor = device_->GetScissorRect();
  // The scissor is the cell itself, without the border, so casters cannot draw into the texels
  // that separate it from cascade 0.
  EXPECT_EQ(scissor.x, 1);
  EXPECT_EQ(scissor.y, 513);
  EXPECT_EQ(scissor.width, 1022);
  EXPECT_EQ(scissor.height, 510);
  EXPECT_TRUE(SameMatrix(manager_->ViewProjection(), SampleShadowMatrix()));
  cascade_->EndRender(device_);
  EXPECT_EQ(device_->GetLastPopFlags(), kShadowPopColour);
  EXPECT_EQ(device_->RenderTargetStackDepth(), baseDepth_);
  // There are only cascades 0 and 1, so index 2 is refused.
  EXPECT_FALSE(cascade_->BeginRender(device_, 2));
}

TEST_F(CascadeMapperTest, WithTheSinglePushOnlyTheFirstCascadePushesAndTheLastPops) {
  MakeCascades(3);
  cascade_->SetSinglePush(true);
  cascade_->SetActiveMask(0b111);
  const int32_t depth = device_->RenderTargetStackDepth();
  ASSERT_TRUE(cascade_->BeginRender(device_, 0));
  cascade_->EndRender(device_);
  // EndRender of the first cascade leaves the targets pushed for the ones that follow, so the
  // cascades must be rendered in order and through to the last.
  EXPECT_EQ(device_->RenderTargetStackDepth(), depth + 1);
  const size_t mark = Log().Mark();
  ASSERT_TRUE(cascade_->BeginRender(device_, 1));
  cascade_->EndRender(device_);
  // The second cascade draws into targets that are already bound and must not clear them, or it
  // would wipe what cascade 0 drew.
  EXPECT_EQ(Log().CountSince(mark, Op::kClear), 0u);
  EXPECT_EQ(device_->RenderTargetStackDepth(), depth + 1);
  ASSERT_TRUE(cascade_->BeginRender(device_, 2));
  cascade_->EndRender(device_);
  EXPECT_EQ(device_->RenderTargetStackDepth(), depth);
}

TEST_F(CascadeMapperTest, TheCascadeFitFocusesCollectsAndActivatesTheCascadesWithCasters) {
  MakeCascades(2);
  using namespace fixtures::shadow;
  cascade_->View() = DirectionalView({}, {0.3f, -1.0f, 0.2f, 0.0f});
  const float splits[] = {20.0f, 100.0f};
  cascade_->SetSplits(splits, 2);
  const Matrix44 ground = GroundReceiver(40.0f, 0.0f);
  cascade_->View().receiverCount = 1;
  ASSERT_TRUE(cascade_->ResetBounds());
  // Before Focus there is nothing to collect against, so no collector comes back. The bounds are
  // then reset again so that the real fit starts afresh.
  EXPECT_EQ(cascade_->GetCasterCollector(EShadowLightKind::kDirectional, nullptr, 1), nullptr);
  ASSERT_TRUE(cascade_->ResetBounds());
  cascade_->SetPendingReceivers(&ground);
  cascade_->Focus();
  ASSERT_NE(cascade_->CascadeState().sliceMask, 0u);
  // One caster needs 768 + 16 = 784 bytes, or 196 words, in each cascade, so two cascades need
  // 392. The vector holds 1574 / 4 + 8 = 401.
  std::vector<uint32_t> words(2 * (768 + 19) / 4 + 8);
  S_SHADOW_POINT_ARENA arena{words.data(), 0, static_cast<uint32_t>(words.size())};
  ShadowCasterFunction collect =
      cascade_->GetCasterCollector(EShadowLightKind::kDirectional, &arena, 1);
  ASSERT_NE(collect, nullptr);
  const uint32_t mask = collect(*cascade_, AxisBox({0.0f, 2.0f, 0.0f, 1.0f}, {1, 2, 1, 0}));
  EXPECT_NE(mask, 0u);
  // The collector's return value and the mapper's touched mask agree after one caster;
  // BuildProjection then makes exactly these cascades active.
  EXPECT_EQ(cascade_->GetTouchedMask(), mask);
  cascade_->BuildProjection();
  EXPECT_EQ(cascade_->GetActiveMask(), mask);
  EXPECT_TRUE(cascade_->IsFitted());
  EXPECT_EQ(cascade_->GetCasterTest(EShadowLightKind::kPoint), nullptr);
}

}  // namespace
}  // namespace obgl
