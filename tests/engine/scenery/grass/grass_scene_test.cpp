// The grass scene on the recording device: resource slots and ids, the settings' rules, the
// cull against a brute-force box test for seeded cameras, block building (counts, sizes,
// normals, edges, repeatability) and the pool that keeps a released stream for two frames.
#include "engine/scenery/grass/grass_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/gfx/texture.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/gfx/grass_field_builder.h"

namespace obgl::grass {
namespace {

// The map stage's scene over 128 x 128 cells of 100 x 100 units.
S_GRASS_SCENE_PARAMETERS GrassMapParameters() {
  S_GRASS_SCENE_PARAMETERS p;
  p.countX = 128 * 100;
  p.countZ = 128 * 100;
  p.unit = 0.01f;
  p.rows = 128;
  p.columns = 128;
  p.maximumBlocks = 160;
  // The brute-force cull test applies no distance limit of its own, so its agreement with the
  // scene needs this reach to lie past the cells admitted by its 2000-unit far plane.
  p.maximumDistance = 3000.0f;
  p.vertexBudget = 8388608;
  return p;
}

// One cell of `side` x `side` units.
S_GRASS_SCENE_PARAMETERS GrassOneCell(float side) {
  S_GRASS_SCENE_PARAMETERS p;
  // The side spans the whole grid, not one cell. The neighbour test passes 300 and then sets three
  // rows and columns, which makes cells of 100 units.
  p.countX = side;
  p.countZ = side;
  p.unit = 0.01f;
  p.rows = 1;
  p.columns = 1;
  p.maximumBlocks = 4;
  // With the default detail table this value is also written into each vertex as its fade
  // distance, which the quad test reads back as 1000.
  p.maximumDistance = 1000.0f;
  p.vertexBudget = 8388608;
  return p;
}

// The values are positional: atlas row 0 and column 1, then width 2 with range 1 (2 to 3), then
// height 3 with range 2 (3 to 5). Density is the quad count for a cell of 100 x 100 units, so 40
// gives 40 quads.
S_GRASS_ELEMENT_PARAMETERS GrassTestElement(float density) {
  return {0, 1, 2.0f, 1.0f, 3.0f, 2.0f, density, 0.5f, 0.5f};
}

// The up vector is +Y, so a view exactly straight down would leave the sideways axis undefined.
// Callers keep the eye and the target apart in z, by as little as one unit.
S_CAMERA GrassLookingDown(const Vector4& eye, const Vector4& target, float farZ) {
  CCamera camera;
  camera.Setup(eye, target, Vector4{0, 1, 0, 0}, 0.0f, 0.9f, 1.0f, farZ, 1.0f, 0.0f);
  return camera;
}

// Copies the stream out so that contents can be compared after a later build overwrites them. If
// the lock fails the result is all zeros at full length and the expectation reports it.
std::vector<uint8_t> GrassStreamBytes(CDX9VertexStream* stream) {
  std::vector<uint8_t> bytes(static_cast<size_t>(stream->Length()));
  const void* bits = stream->Lock(0);
  EXPECT_NE(bits, nullptr);
  if (bits != nullptr) std::memcpy(bytes.data(), bits, bytes.size());
  stream->Unlock();
  return bytes;
}

// Each test ends with a leak check on both the heap and the device. A test that makes more than
// one scene must release the earlier one and clear scene_ itself, because Make overwrites the
// pointer and TearDown releases just the last.
class GrassSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(host_.Device(), nullptr);
    device_ = host_.Device();
    // The baseline is taken before any scene exists, so TearDown can tell whether a scene gave
    // back each device reference it took.
    deviceRefs_ = device_->GetRefCount();
  }
  void TearDown() override {
    if (scene_ != nullptr) scene_->Release();
    // The device may still hold streams bound during the test. Unbinding has to come before the
    // two counts, or those references would look like leaks.
    device_->UnbindAll();
    EXPECT_EQ(heap_.GetAllocatedBlockCount(), 0);
    EXPECT_EQ(device_->GetRefCount(), deviceRefs_);
  }
  // The default of 1024 instances also fixes the size of the index stream, which the budget test
  // works into its byte count.
  CScene* Make(const S_GRASS_SCENE_PARAMETERS& parameters, uint32_t instances = 1024) {
    scene_ = CScene::Create(device_, &heap_, parameters, instances);
    EXPECT_NE(scene_, nullptr);
    return scene_;
  }
  // A resource with the given elements; its id.
  uint8_t AddResource(std::initializer_list<S_GRASS_ELEMENT_PARAMETERS> elements) {
    // Creation returns 0x100 with the id in the low byte, or 0 on failure. The extra bit keeps a
    // valid id 0 apart from a failure, and the cast below drops it. The 2 x 2 atlas is what gives
    // the quads texture steps of one half.
    const uint32_t created = CGrassResource::Create(*scene_, 2, 2);
    EXPECT_NE(created, 0u);
    const auto id = static_cast<uint8_t>(created);
    for (const S_GRASS_ELEMENT_PARAMETERS& e : elements)
      EXPECT_NE(scene_->Resource(id)->AddElement(e), nullptr);
    return id;
  }
  // The one-cell scene's block after a cull from above.
  CBlock* CullOneCell(float side) {
    // The eye stands 500 above the middle of the cell and one unit back in z, so the view is
    // almost vertical yet still has a defined orientation.
    scene_->SetCamera(GrassLookingDown(Vector4{side * 0.5f, 500, side * 0.5f - 1, 1},
                                       Vector4{side * 0.5f, 0, side * 0.5f, 1}, 5000));
    scene_->Cull(device_);
    return scene_->Block(0);
  }

  fixtures::RecordingDeviceHost host_;
  fixtures::HeapAllocator heap_;
  CDX9GraphicsDevice* device_ = nullptr;
  CScene* scene_ = nullptr;
  int32_t deviceRefs_ = 0;
};

TEST_F(GrassSceneTest, TheThirtyThirdResourceFailsAndTheThirtySecondIsIdZero) {
  Make(GrassMapParameters());
  std::vector<uint32_t> created;
  for (int i = 0; i < 32; ++i) created.push_back(CGrassResource::Create(*scene_, 1, 1));
  // Ids run down as slots fill: the resource made at index i gets id 31 - i. Index 0 gives 31,
  // index 26 gives 5 and index 31 gives 0.
  EXPECT_EQ(created[0], 0x100u | 31);
  EXPECT_EQ(created[31], 0x100u);  // id 0
  EXPECT_EQ(CGrassResource::Create(*scene_, 1, 1), 0u);
  // Value 0 is no grass: id 0 has no cell that names it.
  EXPECT_EQ(scene_->Resource(0), nullptr);
  // Value 5 is slot 26, the 27th made.
  ASSERT_NE(scene_->Resource(5), nullptr);
  EXPECT_EQ(scene_->Resource(5)->Id(), 5);
  EXPECT_EQ(created[26], 0x100u | 5);
}

TEST_F(GrassSceneTest, SettingsKeepTheirRanges) {
  Make(GrassMapParameters());
  // There are two detail entries, and the last one keeps its density but has its range replaced by
  // -1, whatever the caller passes. Entry 0 below keeps the range 0.3.
  EXPECT_TRUE(scene_->SetLevelOfDetail(1, {0.5f, 0.3f}));
  EXPECT_EQ(scene_->LevelOfDetail(1).density, 0.5f);
  EXPECT_EQ(scene_->LevelOfDetail(1).range, -1.0f);
  // A density above 1 is accepted and clamped, unlike a bad index or a negative element density,
  // which is refused with false. Callers cannot take a true result to mean that the value was
  // stored unchanged.
  EXPECT_TRUE(scene_->SetLevelOfDetail(0, {1.5f, 0.3f}));
  EXPECT_EQ(scene_->LevelOfDetail(0).density, 1.0f);
  EXPECT_EQ(scene_->LevelOfDetail(0).range, 0.3f);
  EXPECT_FALSE(scene_->SetLevelOfDetail(2, {1, 1}));
  scene_->SetEdgeWidth(4.0f);
  EXPECT_EQ(scene_->EdgeWidth(), 1.0f);
  EXPECT_FALSE(scene_->SetTemplateKind(3));
  const uint8_t id = AddResource({GrassTestElement(10)});
  CGrassElement* element = scene_->Resource(id)->Element(0);
  EXPECT_FALSE(element->SetDensity(-1.0f));
  EXPECT_FALSE(element->SetWidth(-1.0f, 0.0f));
  EXPECT_FALSE(scene_->Resource(id)->SetAtlasSize(0, 2));
  // Rows run from 0 to 127, so 128 is the first one outside the map.
  EXPECT_FALSE(scene_->SetCell(128, 0, id));
  // The maximum is base height plus range, 3 + 2. The cull adds it to the top of each cell's box,
  // so a stale value would drop or keep the wrong cells.
  EXPECT_EQ(scene_->Resource(id)->MaximumHeight(), 5.0f);
  S_GRASS_ELEMENT_PARAMETERS tall = GrassTestElement(10);
  // 3 + 7 raises the resource's maximum to 10. Removing the element must bring it back to 5, so
  // the maximum has to be worked out again from the elements that remain.
  tall.heightRange = 7.0f;
  CGrassElement* second = scene_->Resource(id)->AddElement(tall);
  EXPECT_EQ(scene_->Resource(id)->MaximumHeight(), 10.0f);
  EXPECT_TRUE(scene_->Resource(id)->RemoveElement(second));
  EXPECT_EQ(scene_->Resource(id)->MaximumHeight(), 5.0f);
}

TEST_F(GrassSceneTest, CreationRefusesSizesItCannotDrawOrDivideBy) {
  S_GRASS_SCENE_PARAMETERS none = GrassMapParameters();
  none.rows = 0;
  EXPECT_EQ(CScene::Create(device_, &heap_, none, 1024), nullptr);
  EXPECT_EQ(CScene::Create(device_, &heap_, GrassMapParameters(), kMaxInstancesPerBlock + 1),
            nullptr);
  EXPECT_EQ(CScene::Create(nullptr, &heap_, GrassMapParameters(), 1024), nullptr);
  // Each turn lets one more allocation succeed before the failure, so creation breaks off at six
  // successive points. Each must return null and free what it had already made.
  for (int fail = 0; fail < 6; ++fail) {
    heap_.FailAfter(fail);
    EXPECT_EQ(CScene::Create(device_, &heap_, GrassMapParameters(), 1024), nullptr) << fail;
  }
  heap_.FailAfter(-1);
  // One check covers all the refused creations above, since a block left behind by any of them
  // would still be counted here.
  EXPECT_EQ(heap_.GetAllocatedBlockCount(), 0);
}

TEST_F(GrassSceneTest, TheHeightMapHoldsTheTerrainAtCellCentresInHundreds) {
  Make(GrassMapParameters());
  scene_->SetHeightCallback(fixtures::GrassTerrainHeight, nullptr);
  for (uint32_t row : {0u, 40u, 127u})
    for (uint32_t column : {0u, 77u}) {
      // Columns run along x and rows along z. The added 50 moves from the cell's corner to its
      // centre, so row 40 samples z = 4050.
      const float h =
          fixtures::GrassTerrainHeight(column * 100.0f + 50.0f, row * 100.0f + 50.0f, nullptr);
      // Truncation goes toward zero: 250 is stored as 2 and -250 as -2, while everything between
      // -100 and 100 is stored as 0. The cull therefore has to treat a stored value as a range of
      // heights.
      EXPECT_EQ(scene_->CellHeight(row, column), static_cast<int16_t>(std::trunc(h / 100.0f)));
    }
}

TEST_F(GrassSceneTest, RemovingAResourceClearsTheWholeCellMap) {
  Make(GrassMapParameters());
  const uint8_t a = AddResource({GrassTestElement(5)});
  const uint8_t b = AddResource({GrassTestElement(5)});
  const std::vector<uint8_t> cells = fixtures::GrassCellMap();
  std::vector<uint8_t> ab(cells);
  // The fixture's kinds 1 and 2 become the ids just created, and other kinds become bare ground,
  // because just two resources exist here.
  for (uint8_t& c : ab) c = c == 1 ? a : c == 2 ? b : 0;
  scene_->LoadCells(ab.data());
  EXPECT_EQ(scene_->CellValue(0, 0), a);
  scene_->RemoveResource(b);
  // The steps of 9 and 7 sample the map instead of reading all 16384 cells. Cells that named the
  // surviving resource are cleared too, so the map must be loaded again after a removal.
  for (uint32_t row = 0; row < 128; row += 9)
    for (uint32_t column = 0; column < 128; column += 7)
      EXPECT_EQ(scene_->CellValue(row, column), 0) << row << " " << column;
  EXPECT_EQ(scene_->Resource(b), nullptr);
  EXPECT_NE(scene_->Resource(a), nullptr);
}

TEST_F(GrassSceneTest, CullKeepsTheNearestVisibleCellsOfABruteForceTest) {
  Make(GrassMapParameters());
  scene_->SetKeepNearest(true);
  scene_->SetHeightCallback(fixtures::GrassTerrainHeight, nullptr);
  const uint8_t ids[3] = {AddResource({GrassTestElement(4)}), AddResource({GrassTestElement(6)}),
                          AddResource({GrassTestElement(2)})};
  std::vector<uint8_t> cells = fixtures::GrassCellMap();
  // Kinds in the fixture map start at 1, so kind k takes ids[k - 1]. A kind above 3 would read
  // past the array.
  for (uint8_t& c : cells) c = c == 0 ? 0 : ids[c - 1];
  scene_->LoadCells(cells.data());

  // The fixed seed makes a failing camera index repeatable with one standard library. The
  // generator's output is set by the standard, but that of the distributions is not, so another
  // library may give other cameras.
  std::mt19937 random(20270101);
  std::uniform_real_distribution<float> across(0.0f, 12800.0f), height(300.0f, 900.0f),
      reach(-900.0f, 900.0f);
  for (int k = 0; k < 50; ++k) {
    const Vector4 eye{across(random), height(random), across(random), 1};
    const Vector4 target{eye.x + reach(random), 0, eye.z + reach(random) + 1, 1};
    const S_CAMERA camera = GrassLookingDown(eye, target, 2000.0f);
    scene_->SetCamera(camera);
    scene_->Cull(device_);

    // Brute force: a cell is visible when no plane has all eight corners of its box outside.
    S_VIEW_FRUSTUM frustum;
    // The planes must be extracted with the same depth convention as the projection. The flag
    // tells the extraction that the near plane lies at depth 0; with the wrong choice the near
    // plane would sit elsewhere and the two culls would disagree.
    frustum.SetFromViewProjectionAutoOrder(
        camera.viewProjectionMatrix, (GetProjectionConvention() & 2u) ? kFrustumNearAtZero : 0);
    struct Found {
      float distance;
      uint32_t cell;
    };
    // Only cells meeting the volume's bounds across the ground are tested: the plane test
    // alone keeps tall boxes off a corner of the volume.
    S_SHAPE_AABB bounds;
    frustum.GetCornerBounds(&bounds, nullptr);
    std::vector<Found> visible;
    for (uint32_t row = 0; row < 128; ++row) {
      for (uint32_t column = 0; column < 128; ++column) {
        // A cell value of 0 gives a null resource, so bare cells drop out here before any geometry
        // is tested.
        const CGrassResource* resource = scene_->Resource(scene_->CellValue(row, column));
        if (resource == nullptr) continue;
        // Every ground height h with trunc(h / 100) equal to the stored value.
        const int16_t stored = scene_->CellHeight(row, column);
        // Undoes the truncation as a range: stored 2 covers 200 to 300, stored -2 covers -300 to
        // -200, and stored 0 covers -100 to 100, because both signs truncate to it.
        const float low = (stored <= 0 ? stored - 1 : stored) * 100.0f;
        const float top = (stored >= 0 ? stored + 1 : stored) * 100.0f;
        const float lo[3] = {column * 100.0f, low, row * 100.0f};
        const float hi[3] = {lo[0] + 100.0f, top + resource->MaximumHeight(), lo[2] + 100.0f};
        // The comparisons are uneven on purpose of the edges: a cell that starts exactly at the
        // upper bound stays in, while one that ends exactly at the lower bound is out.
        bool outside = lo[0] > bounds.max.x || hi[0] <= bounds.min.x || lo[2] > bounds.max.z ||
                       hi[2] <= bounds.min.z;
        // The planes face outward, so a result of zero or more is outside. A box is rejected when
        // a single plane has all eight corners outside, which can still keep a box that misses the
        // volume near one of its edges.
        for (const Vector4& p : frustum.planes) {
          bool allOut = true;
          // The bits of the corner number choose low or high for x (1), y (2) and z (4). The loop
          // stops at the first corner found inside, since that plane can then no longer reject the
          // box.
          for (int corner = 0; corner < 8 && allOut; ++corner) {
            const float x = corner & 1 ? hi[0] : lo[0], y = corner & 2 ? hi[1] : lo[1],
                        z = corner & 4 ? hi[2] : lo[2];
            allOut = p.x * x + p.y * y + p.z * z + p.w >= 0.0f;
          }
          outside = outside || allOut;
        }
        if (outside) continue;
        // Distance is measured over the ground from the eye to the cell's centre. Height is left
        // out, so the ranking does not change with the terrain.
        const float dx = lo[0] + 50.0f - eye.x, dz = lo[2] + 50.0f - eye.z;
        visible.push_back({std::sqrt(dx * dx + dz * dz), row * 128 + column});
      }
    }
    // The scene's list of visible cells has a fixed capacity. The comparison below means something
    // just while that list has not filled up.
    ASSERT_LT(visible.size(), kMaxVisibleCells);
    std::stable_sort(visible.begin(), visible.end(),
                     [](const Found& a, const Found& b) { return a.distance < b.distance; });
    const size_t kept = std::min<size_t>(visible.size(), 160);
    ASSERT_EQ(scene_->BlockCount(), kept) << "camera " << k;
    // Sets compare which cells were kept, regardless of how equal distances were ordered. The
    // nearest-first order of the blocks is checked separately in the loop.
    std::set<uint32_t> expected, actual;
    for (size_t i = 0; i < kept; ++i) expected.insert(visible[i].cell);
    for (uint32_t i = 0; i < scene_->BlockCount(); ++i) {
      const CBlock* block = scene_->Block(i);
      actual.insert(block->Row() * 128 + block->Column());
      if (i > 0) EXPECT_LE(scene_->Block(i - 1)->Distance(), block->Distance());
      // Later cameras find the pool's records still held by the blocks just released.
      if (k == 0) EXPECT_TRUE(block->IsBuilt());
    }
    // Cells at exactly the cut-off distance may be either of two equals.
    if (kept == 160 && visible.size() > 160 && visible[159].distance == visible[160].distance)
      continue;
    EXPECT_EQ(actual, expected) << "camera " << k;
  }
}

float GrassLevelGround(float, float, void* height) { return *static_cast<float*>(height); }

// A camera close above level ground, with the grass reaching less far than the nearest
// multiple of 100 below (or above) the ground: the cell under it is still kept and built.
TEST_F(GrassSceneTest, CullKeepsTheCellUnderACameraCloseAboveRaisedGround) {
  // The reach is larger than the eye's height above the ground but smaller than the gap to the
  // stored height. On ground at 150 the eye is at 180 and the stored 1 stands for 100, which is 80
  // away, so a test against that value alone would lose the cell.
  constexpr float kEyeAbove = 30.0f, kReach = 40.0f;
  const float grounds[] = {0.0f, 20.0f, 41.0f, 99.5f, 150.0f, 1234.0f, -20.0f, -150.0f, -99.5f};
  for (float ground : grounds) {
    SCOPED_TRACE(ground);
    S_GRASS_SCENE_PARAMETERS p = GrassMapParameters();
    p.maximumDistance = kReach;
    Make(p);
    scene_->SetKeepNearest(true);
    // The scene is given the address of this turn's loop variable, so it must be released before
    // the turn ends.
    scene_->SetHeightCallback(GrassLevelGround, &ground);
    const uint8_t id = AddResource({GrassTestElement(4)});
    for (uint32_t row = 0; row < 128; ++row)
      for (uint32_t column = 0; column < 128; ++column) scene_->SetCellValue(row, column, id);
    // The middle of cell 64 is 6450. With the eye one unit back at z = 6449, the nearest cell edge
    // is 49 away, beyond the reach of 40, which is why exactly one block is expected.
    const float x = 64 * 100.0f + 50.0f, z = 64 * 100.0f + 50.0f;
    scene_->SetCamera(GrassLookingDown(Vector4{x, ground + kEyeAbove, z - 1.0f, 1},
                                       Vector4{x, ground, z, 1}, 5000.0f));
    scene_->Cull(device_);

    ASSERT_EQ(scene_->BlockCount(), 1u);
    const CBlock* block = scene_->Block(0);
    EXPECT_EQ(block->Row(), 64u);
    EXPECT_EQ(block->Column(), 64u);
    EXPECT_TRUE(block->IsBuilt());
    EXPECT_GT(block->InstanceCount(), 0u);
    scene_->Release();
    scene_ = nullptr;
  }
}

TEST_F(GrassSceneTest, WithoutKeepNearestCreationStopsAtTheMaximumInListOrder) {
  S_GRASS_SCENE_PARAMETERS p = GrassMapParameters();
  p.maximumBlocks = 5;
  Make(p);
  const uint8_t id = AddResource({GrassTestElement(3)});
  for (uint32_t row = 0; row < 128; ++row)
    for (uint32_t column = 0; column < 128; ++column) scene_->SetCellValue(row, column, id);
  scene_->SetCamera(GrassLookingDown(Vector4{6400, 800, 6000, 1}, Vector4{6400, 0, 6400, 1}, 2000));
  scene_->Cull(device_);
  ASSERT_EQ(scene_->BlockCount(), 5u);
  // The first five listed cells lie in the lowest visible row, left to right.
  std::vector<uint32_t> cells;
  // The test fixes which cells were taken, not the order of the blocks, so the cell numbers are
  // sorted before they are checked for being consecutive.
  for (uint32_t i = 0; i < 5; ++i)
    cells.push_back(scene_->Block(i)->Row() * 128 + scene_->Block(i)->Column());
  std::sort(cells.begin(), cells.end());
  for (uint32_t i = 1; i < 5; ++i) EXPECT_EQ(cells[i], cells[0] + i);
  for (uint32_t i = 0; i < 5; ++i)
    EXPECT_TRUE(scene_->IsCellVisible(cells[i] / 128, cells[i] % 128));
}

TEST_F(GrassSceneTest, ADensityOfOneHundredOnAHundredSquareCellBuildsOneHundredQuads) {
  struct Case {
    float densityScale;
    uint32_t instances;
  };
  // The instance count is the element's density times the scale of the detail entry: 100 x 1.0 =
  // 100 and 100 x 0.5 = 50.
  const Case cases[] = {{1.0f, 100}, {0.5f, 50}};
  for (const Case& c : cases) {
    Make(GrassOneCell(100));
    scene_->SetLevelOfDetail(0, {c.densityScale, -1.0f});
    const uint8_t id = AddResource({GrassTestElement(100)});
    ASSERT_TRUE(scene_->SetCell(0, 0, id));
    CBlock* block = CullOneCell(100);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->InstanceCount(), c.instances);
    EXPECT_EQ(block->ElementInstanceCount(0), c.instances);
    ASSERT_NE(block->VertexStream(), nullptr);
    // Each instance takes 256 bytes, four vertices of 64 bytes each.
    EXPECT_EQ(block->VertexStream()->Length(), static_cast<int32_t>(c.instances * 256));
    const std::vector<uint8_t> bytes = GrassStreamBytes(block->VertexStream());
    std::vector<S_GRASS_VERTEX> vertices(bytes.size() / sizeof(S_GRASS_VERTEX));
    std::memcpy(vertices.data(), bytes.data(), bytes.size());
    for (uint32_t i = 0; i < c.instances; ++i) {
      const S_GRASS_VERTEX* quad = &vertices[i * 4];
      for (int k = 0; k < 4; ++k) {
        // No template kind has been set, so index 1 is the kind that a new scene starts with.
        EXPECT_EQ(quad[k].normal[0], kGrassTemplateNormals[1][k][0]);
        EXPECT_EQ(quad[k].normal[1], 0.5f);
        // The four vertices share one root and differ in their corner offsets, which is what gives
        // the quad its extent.
        EXPECT_EQ(quad[k].root[0], quad[0].root[0]);
        EXPECT_EQ(quad[k].tangent[1], 1.0f);
        EXPECT_EQ(quad[k].colour, 0xFFFFFFFFu);
        // The default table: every instance fades at the maximum distance.
        EXPECT_EQ(quad[k].distance, 1000.0f);
      }
      EXPECT_GE(quad[0].root[0], 0.0f);
      EXPECT_LE(quad[0].root[0], 100.0f);
      // Corners: half width 1..1.5 either side, height 3..5 (unit scale 1).
      EXPECT_EQ(quad[0].corner[0], -quad[1].corner[0]);
      // The element's width of 2 to 3 is split evenly about the root, giving 1 to 1.5 on each
      // side.
      EXPECT_GE(quad[1].corner[0], 1.0f);
      EXPECT_LE(quad[1].corner[0], 1.5f);
      EXPECT_EQ(quad[0].corner[1], 0.0f);
      EXPECT_GE(quad[2].corner[1], 3.0f);
      EXPECT_LE(quad[2].corner[1], 5.0f);
      // Atlas column 1 of 2, row 0 of 2.
      EXPECT_EQ(quad[0].uv[0], 0.5f);
      EXPECT_EQ(quad[1].uv[0], 1.0f);
      // V runs down the atlas, so the lower corners take the larger value: row 0 spans 0 to 0.5,
      // with 0.5 at the root and 0 at the tip.
      EXPECT_EQ(quad[0].uv[1], 0.5f);
      EXPECT_EQ(quad[2].uv[1], 0.0f);
    }
    // Make does not release the scene from the previous case, so the loop has to. Clearing the
    // pointer keeps TearDown from releasing it a second time.
    scene_->Release();
    scene_ = nullptr;
  }
}

TEST_F(GrassSceneTest, BuildingABlockTwiceWritesTheSameBytes) {
  Make(GrassOneCell(100));
  scene_->SetHeightCallback(fixtures::GrassTerrainHeight, nullptr);
  const uint8_t id = AddResource({GrassTestElement(60), GrassTestElement(30)});
  scene_->SetCell(0, 0, id);
  CBlock* block = CullOneCell(100);
  ASSERT_NE(block, nullptr);
  // Two elements are used so that the second one's placement must repeat as well as the first's.
  // The bytes are copied before the rebuild replaces them.
  const std::vector<uint8_t> first = GrassStreamBytes(block->VertexStream());
  ASSERT_TRUE(scene_->RebuildBlockAt(device_, 0, 0, false));
  EXPECT_EQ(GrassStreamBytes(block->VertexStream()), first);
  // A rebuild with the cell's seed is the same build too.
  ASSERT_TRUE(scene_->RebuildBlockAt(device_, 0, 0, true));
  EXPECT_EQ(GrassStreamBytes(block->VertexStream()), first);
}

TEST_F(GrassSceneTest, AReleasedBlocksStreamIsNotReusedForTwoFrames) {
  S_GRASS_SCENE_PARAMETERS p = GrassMapParameters();
  // With one block allowed, the pool has no spare record: the new block must wait for the one that
  // the old block gave up.
  p.maximumBlocks = 1;
  Make(p);
  scene_->SetKeepNearest(true);
  const uint8_t id = AddResource({GrassTestElement(20)});
  // The two cells lie 9000 units apart on each axis, far beyond the cameras' far plane of 1000, so
  // moving the camera swaps one block for the other.
  scene_->SetCellValue(10, 10, id);
  scene_->SetCellValue(100, 100, id);
  const S_CAMERA onFirst =
      GrassLookingDown(Vector4{1050, 400, 1040, 1}, Vector4{1050, 0, 1050, 1}, 1000);
  const S_CAMERA onSecond =
      GrassLookingDown(Vector4{10050, 400, 10040, 1}, Vector4{10050, 0, 10050, 1}, 1000);
  scene_->SetCamera(onFirst);
  scene_->Cull(device_);
  ASSERT_EQ(scene_->BlockCount(), 1u);
  ASSERT_TRUE(scene_->Block(0)->IsBuilt());
  const S_GRASS_POOL_RECORD* record = scene_->Block(0)->PoolRecord();
  ASSERT_NE(record, nullptr);
  // The first of these culls releases the old block's record. In both turns the new block exists
  // but stays unbuilt, because the record is still held back.
  for (int frame = 0; frame < 2; ++frame) {
    scene_->SetCamera(onSecond);
    scene_->Cull(device_);
    ASSERT_EQ(scene_->BlockCount(), 1u);
    EXPECT_EQ(scene_->Block(0)->Row(), 100u);
    EXPECT_FALSE(scene_->Block(0)->IsBuilt()) << frame;
    EXPECT_EQ(record->state, PoolState::Releasing);
  }
  scene_->SetCamera(onSecond);
  scene_->Cull(device_);
  EXPECT_TRUE(scene_->Block(0)->IsBuilt());
  // The third cull after the move gets the very same record, which shows that the stream was
  // recycled and not created anew.
  EXPECT_EQ(scene_->Block(0)->PoolRecord(), record);
  EXPECT_EQ(record->state, PoolState::InUse);
}

TEST_F(GrassSceneTest, ABudgetTooSmallLeavesTheBlockUnbuilt) {
  S_GRASS_SCENE_PARAMETERS p = GrassOneCell(100);
  // The index stream takes 1024 x 6 x 2 = 12288 bytes and 100 quads take 25600, so the limit is
  // 37887, one less than the 37888 needed.
  p.vertexBudget = 1024 * 6 * 2 + 100 * 256 - 1;  // the index stream and one byte short
  Make(p);
  scene_->SetCell(0, 0, AddResource({GrassTestElement(100)}));
  CBlock* block = CullOneCell(100);
  // A block that does not fit is still listed, without a stream. Code that walks the blocks must
  // check IsBuilt before it uses the stream.
  ASSERT_NE(block, nullptr);
  EXPECT_FALSE(block->IsBuilt());
  EXPECT_EQ(block->VertexStream(), nullptr);
}

TEST_F(GrassSceneTest, NeighboursDecideThinningAndShrinking) {
  // 3 x 3 cells of 100 units; the centre cell's neighbours vary.
  S_GRASS_SCENE_PARAMETERS p = GrassOneCell(300);
  p.rows = p.columns = 3;
  p.maximumBlocks = 9;
  Make(p);
  scene_->SetEdgeBlending(true);
  scene_->SetEdgeWidth(0.5f);
  // Both resources have identical elements, so any difference between the cases comes from the ids
  // of the neighbours and not from the grass itself.
  const uint8_t a = AddResource({GrassTestElement(100)});
  const uint8_t b = AddResource({GrassTestElement(100)});
  struct Case {
    const char* what;
    uint8_t neighbour;  // the four side neighbours' id
    uint8_t mask;
    bool fewer;
    bool smaller;
  };
  // The low four mask bits are set for side neighbours that have grass, and the high four when
  // that grass is of another kind. The same kind gives 0x0F, bare ground 0x00 and another kind
  // 0xFF.
  const Case cases[] = {
      {"same kind all round", a, 0x0F, false, false},
      {"no grass around", 0, 0x00, true, false},
      {"another kind around", b, 0xFF, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint32_t r = 0; r < 3; ++r)
      for (uint32_t col = 0; col < 3; ++col) scene_->SetCellValue(r, col, 0);
    scene_->SetCellValue(1, 1, a);
    scene_->SetCellValue(0, 1, c.neighbour);
    scene_->SetCellValue(2, 1, c.neighbour);
    scene_->SetCellValue(1, 0, c.neighbour);
    scene_->SetCellValue(1, 2, c.neighbour);
    EXPECT_EQ(scene_->NeighbourMask(1, 1), c.mask);
    // Drops what the previous case built, so the centre block is built again with the new
    // neighbours.
    scene_->ResetPool();
    scene_->SetCamera(GrassLookingDown(Vector4{150, 700, 149, 1}, Vector4{150, 0, 150, 1}, 5000));
    scene_->Cull(device_);
    // The neighbours that carry grass get blocks too, so the centre is found by its row and column
    // instead of by a fixed index.
    const CBlock* centre = nullptr;
    for (uint32_t i = 0; i < scene_->BlockCount(); ++i)
      if (scene_->Block(i)->Row() == 1 && scene_->Block(i)->Column() == 1)
        centre = scene_->Block(i);
    ASSERT_NE(centre, nullptr);
    // The cell's full density gives 100 instances. Any smaller count means that quads were thinned
    // out toward bare ground.
    EXPECT_EQ(centre->InstanceCount() < 100, c.fewer);
    ASSERT_NE(centre->VertexStream(), nullptr);
    const std::vector<uint8_t> bytes = GrassStreamBytes(centre->VertexStream());
    std::vector<S_GRASS_VERTEX> vertices(bytes.size() / sizeof(S_GRASS_VERTEX));
    std::memcpy(vertices.data(), bytes.data(), bytes.size());
    // Vertex 2 of each quad is an upper corner. Unshrunk grass is at least 3 high, so one value
    // below that proves shrinking at an edge with another kind.
    bool shrunk = false;
    for (uint32_t i = 0; i < centre->InstanceCount(); ++i)
      shrunk = shrunk || vertices[i * 4 + 2].corner[1] < 3.0f;
    EXPECT_EQ(shrunk, c.smaller);
  }
}

TEST_F(GrassSceneTest, AChangedElementRebuildsItsBlocksAtTheNextCull) {
  Make(GrassOneCell(100));
  const uint8_t id = AddResource({GrassTestElement(40)});
  scene_->SetCell(0, 0, id);
  CBlock* block = CullOneCell(100);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->InstanceCount(), 40u);
  // Nothing asks for a rebuild here. The cull itself has to notice the changed element, even
  // though the camera and the cell are the same as before.
  ASSERT_TRUE(scene_->Resource(id)->Element(0)->SetDensity(70));
  scene_->Cull(device_);
  EXPECT_EQ(scene_->Block(0)->InstanceCount(), 70u);
}

TEST_F(GrassSceneTest, TheGrassAtlasLoadsAsOneTextureOfTwoByTwoCells) {
  const std::vector<uint8_t> bytes = fixtures::GrassAtlasFile();
  CByteArrayInputStream stream;
  ASSERT_TRUE(stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size())));
  CDX9TexContext* atlas = device_->LoadTexture(stream, 0, 0x7fffffff);
  ASSERT_NE(atlas, nullptr);
  // One record of 32 x 32 means that the 2 x 2 cells share a single image at 16 x 16 each, and
  // quads pick theirs by texture coordinates.
  ASSERT_EQ(atlas->Count(), 1u);
  EXPECT_EQ(atlas->Record(0)->width, 32);
  EXPECT_EQ(atlas->Record(0)->height, 32);
  atlas->Release();
  // This looks at the fixture's colours and not at loaded pixels. Four distinct colours mean that
  // no two atlas cells can be mistaken for each other.
  std::set<uint32_t> colours;
  for (uint32_t row = 0; row < fixtures::kGrassAtlasRows; ++row)
    for (uint32_t column = 0; column < fixtures::kGrassAtlasColumns; ++column)
      colours.insert(fixtures::GrassAtlasColour(row, column));
  EXPECT_EQ(colours.size(), 4u);
}

}  // namespace
}  // namespace obgl::grass
