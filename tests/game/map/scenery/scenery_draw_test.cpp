// The scenery table's frame pass on the recording device with the fixture model set: the
// visible cells, the detail levels by distance, view and "ItemLOD", the impostor switch of
// far town blocks, and the model draws under the frame's and the model types' budgets.
#include "game/map/scenery/scenery_draw.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/scene/camera.h"
#include "fixtures/map/scenery_model_data.h"
#include "fixtures/map/terrain_builder.h"
#include "game/map/geometry/stage_access.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/render/scenery_model_library.h"
#include "game/map/scenery/scenery_impostors.h"
#include "game/map/scenery/scenery_instances.h"
#include "game/map/scenery/scenery_table.h"
#include "game/map/terrain/terrain_height_field.h"
#include "game/save/system_config.h"
#include "tests/engine/model/model_test_support.h"
#include "tests/game/map/scenery/scenery_draw_recorder.h"

namespace {

// Runs the scenery table's visibility, detail and draw passes over a small flat world and checks
// what they leave behind. The first test calls the free rule functions with tables of values. The
// others share a fixture that joins a real terrain field, instance pool, model library and
// impostor batch to a recording queue. A test places objects, sets the camera in the shared frame
// state and runs a frame, then reads entry states, instance counts, recorded draws and impostors.
// Several of these parts are reached through global instances, so setup and teardown order
// matters.
constexpr float kDrawTestDegree = std::numbers::pi_v<float> / 180.0f;
// The option of "ItemLOD" among the system options.
constexpr std::int32_t kSceneryItemLodOption = 18;

// The near and far planes are fixed at 1 and 3000, so what the tests see lost comes from the
// scenery rules or the field of view. A caller looking straight down must pass another up vector,
// because the default one is then parallel to the view and gives no sideways axis.
obgl::S_CAMERA SceneryCamera(const Vector4& eye, const Vector4& target, float fovDegrees,
                             const Vector4& up = {0, 1, 0, 0}) {
  obgl::CCamera camera;
  camera.Setup(eye, target, up, 0.0f, fovDegrees * kDrawTestDegree, 1.0f, 3000.0f, 1.0f, 0.0f);
  return camera;
}

TEST(SceneryDrawRules, DetailRowsRadiiBucketsAndImpostorAngles) {
  struct Row {
    std::int32_t itemLod;
    float near;
    float middle;
    float far;
  };
  // Settings outside 0 to 4 take the nearest row: -3 reads as 0 and 9 as 4. Settings 2 and 3
  // differ in the middle distance alone, 100 against 180.
  for (const Row& r : {Row{-3, 30, 80, 400}, Row{0, 30, 80, 400}, Row{2, 50, 100, 600},
                       Row{3, 50, 180, 600}, Row{4, 100, 300, 800}, Row{9, 100, 300, 800}}) {
    const std::array<float, 3>& d = SceneryDetailDistances(r.itemLod);
    EXPECT_EQ(d[0], r.near) << r.itemLod;
    EXPECT_EQ(d[1], r.middle) << r.itemLod;
    EXPECT_EQ(d[2], r.far) << r.itemLod;
  }
  // Eye distances 100, 50 and 300 from the target.
  struct Radius {
    float distance;
    float radius;
  };
  // The offsets 0.6 and 0.8 form a 3-4-5 triangle, so the eye is exactly the listed distance from
  // the target. Height must count: at 100 the horizontal part is 80, which would give 160 instead
  // of 200. The rows fit twice the distance, held to at least 150 and at most the distance plus
  // 100: 50 gives 150, 80 gives 160, 300 gives 400.
  for (const Radius& r : {Radius{100, 200}, Radius{50, 150}, Radius{300, 400}, Radius{80, 160}}) {
    EXPECT_FLOAT_EQ(
        SceneryVisibleRadius({10, r.distance * 0.6f, 20 + r.distance * 0.8f, 1}, {10, 0, 20, 1}),
        r.radius)
        << r.distance;
  }
  struct Bucket {
    bool shaded;
    std::uint16_t flags;
    std::uint32_t bucket;
  };
  // Shading adds 1 to the bucket and flag 0x4000 adds 4, so both together turn 33 into 38. The
  // bits 0x20 and 0x2000 leave it unchanged.
  for (const Bucket& b : {Bucket{false, 0, 33}, Bucket{true, 0, 34}, Bucket{false, 0x4000, 37},
                          Bucket{true, 0x4020, 38}, Bucket{false, 0x2020, 33}}) {
    EXPECT_EQ(SceneryDrawBucket(b.shaded, b.flags), b.bucket) << b.shaded << " " << b.flags;
  }
  // Rotation bytes (units of 2 degrees) through [-pi, pi) and back into [0, 2 pi).
  struct Angle {
    std::uint8_t in;
    std::uint8_t out;
  };
  // Byte 89 is 178 degrees and stays below pi. Byte 100 is 200 degrees, which wraps to -160 and
  // must come back as 200, hence 100 again.
  for (const Angle& a : {Angle{0, 0}, Angle{45, 45}, Angle{89, 89}, Angle{100, 100}}) {
    EXPECT_EQ(SceneryImpostorAngle(a.in), a.out) << int(a.in);
  }
}

// Each test gets a fresh world with "ItemLOD" at 2. The pool, the model library, the registered
// stage field and the system options are global, so whatever SetUp changes there must be undone in
// TearDown or it reaches the next test.
class SceneryDrawTest : public obgl::testing::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    // 800 x 800 world units: a grid of 10 x 10 cells of 80.
    terrain_.CellFlags(160, 160, kSceneryVariantCellFlag);
    ASSERT_EQ(field_.Init(terrain_.Desc()), 1);
    // The links given to the table below name just the queue and the impostors, so the terrain
    // field is made known here, before the table is set up and objects are added.
    RegisterStageInstances(nullptr, &field_);
    ASSERT_TRUE(CreateSceneryInstancePool());
    SceneryModelSources sources;
    sources.device = device_;
    sources.allocator = &heap_;
    // An unknown id returns false and leaves the buffer untouched. The map is static, so the
    // fixture models are built once and copied out on each load.
    sources.loadFile = [](std::uint32_t id, std::vector<std::uint8_t>& data) {
      static const std::map<std::uint32_t, std::vector<std::uint8_t>> files =
          fixtures::SceneryModelEntries();
      const auto found = files.find(id);
      if (found == files.end()) return false;
      data = found->second;
      return true;
    };
    ASSERT_EQ(CMapSceneryModelLibrary::Instance(sources), 1);
    models_ = CMapSceneryModelLibrary::Get();
    ASSERT_TRUE(impostors_.Init(device_, &field_));
    table_ = std::make_unique<CSceneryTable>();
    SceneryTableLinks links;
    links.drawQueue = &queue_;
    links.impostors = &impostors_;
    table_->Setup(links);
    // The tests index block states as column + row * 10, which holds only for a grid ten columns
    // wide.
    ASSERT_EQ(table_->GridColumns(), 10u);
    // Must be read before the next line overwrites the option, since TearDown puts this value
    // back.
    savedItemLod_ = CSystemConfig::GetInstance().GetItemLod();
    SetItemLod(2);
  }
  // The table goes first, while the pool that holds its entries' instance runs and the impostor
  // batch it points to still exist. The field is unregistered before its release, so the global
  // registration does not outlive its data.
  void TearDown() override {
    SetItemLod(savedItemLod_);
    table_->Reset();
    table_.reset();
    DestroySceneryInstancePool();
    impostors_.Release();
    CMapSceneryModelLibrary::DestroyInstance();
    RegisterStageInstances(nullptr, nullptr);
    field_.Release();
    ModelTest::TearDown();
  }
  static void SetItemLod(std::int32_t value) {
    CSystemConfig::GetInstance().GetOptions().Set(kSceneryItemLodOption, value);
  }
  // Callers keep the returned reference while adding more objects, in one test 2,000 of them, so
  // the table must not move its entries when it grows. Scale and rotation stay at the descriptor's
  // defaults; tests that need others fill in their own descriptor.
  SceneryEntry& AddObject(std::int32_t kind, float x, float z, std::int32_t param = 0) {
    SceneryDesc desc;
    desc.kind = kind;
    desc.x = x;
    desc.z = z;
    desc.level = 5;
    desc.param = param;
    const std::int32_t index = table_->Add(desc);
    EXPECT_GE(index, 0);
    return *table_->Entry(std::uint32_t(index));
  }
  // One frame as the stage view runs it: the model budgets start again, then the pass.
  void DrawFrame() {
    // Without this, draws counted in an earlier frame of the same test would still use up the
    // model types' capacity.
    models_->BeginFrame();
    queue_.Clear();
    // This call also finds the visible cells and chooses the detail levels, so a test need only
    // set the camera before drawing.
    table_->DrawInstances(frame_);
  }

  // 320 terrain cells of 2.5 units make the 800 units of each side, so terrain cell 160 begins at
  // world 400.
  fixtures::TerrainBuilder terrain_{320, 320, 32};
  CTerrainHeightField field_;
  // Not owned: it points at the library's global instance and is invalid once TearDown destroys
  // that.
  CMapSceneryModelLibrary* models_ = nullptr;
  CSceneryImpostorBatch impostors_;
  scenerytest::CRecordingSceneryDrawQueue queue_;
  std::unique_ptr<CSceneryTable> table_;
  StageFrameState frame_;
  std::int32_t savedItemLod_ = 0;
};

TEST_F(SceneryDrawTest, DistanceAndTheWidenedViewChooseTheLevels) {
  // "ItemLOD" 2: near 50, middle 100, far 600. The eye 30 above the ground looks 100 ahead.
  frame_.camera = SceneryCamera({400, 30, 200, 1}, {400, 0, 300, 1}, 60.0f);
  // The eye is 30 up, so a slant distance d needs a ground offset of sqrt(d * d - 900): about 52
  // for 60 and 116 for 120.
  SceneryEntry& at60 = AddObject(3, 400, 200 + std::sqrt(60.0f * 60.0f - 900.0f));
  SceneryEntry& at120 = AddObject(3, 400, 200 + std::sqrt(120.0f * 120.0f - 900.0f));
  SceneryEntry& at700 = AddObject(3, 400, 200 + std::sqrt(700.0f * 700.0f - 900.0f) - 1.0f);
  // Only about 42 from the eye, nearer than the object at 60, so it is the view test and not
  // distance that drops it.
  SceneryEntry& behind = AddObject(3, 400, 170);
  // The passes are run singly, cells before levels, so the states can be checked without queuing a
  // draw.
  table_->UpdateVisibleCells(frame_);
  table_->UpdateDetailLevels(frame_);
  EXPECT_EQ(at60.detailState, 1);
  EXPECT_EQ(at60.instanceCount, 1);
  EXPECT_EQ(at120.detailState, 2);
  EXPECT_EQ(at120.instanceCount, 0);
  EXPECT_EQ(at700.detailState, kSceneryDetailNone);
  EXPECT_EQ(behind.detailState, kSceneryDetailNone);
  EXPECT_EQ(behind.instanceCount, 0);
}

TEST_F(SceneryDrawTest, TheViewTestWidensTheFieldOfViewByThreeDegrees) {
  // Looking level along +z with a square 60-degree view: 30 degrees to each side, 31.5 once
  // widened.
  frame_.camera = SceneryCamera({400, 0, 200, 1}, {400, 0, 300, 1}, 60.0f);
  const float ahead = 70.0f;
  // 31 degrees lies outside the plain 30 but inside the widened 31.5, and 32.5 lies outside both.
  // Both objects are 82 to 83 away, under the middle distance of 100, so the view alone separates
  // them.
  SceneryEntry& inside = AddObject(3, 400 + ahead * std::tan(31.0f * kDrawTestDegree), 200 + ahead);
  SceneryEntry& outside =
      AddObject(3, 400 - ahead * std::tan(32.5f * kDrawTestDegree), 200 + ahead);
  DrawFrame();
  EXPECT_EQ(inside.detailState, 1);
  EXPECT_EQ(outside.detailState, kSceneryDetailNone);
  EXPECT_EQ(outside.instanceCount, 0);
  ASSERT_EQ(queue_.Draws().size(), 1u);
  EXPECT_EQ(queue_.Draws()[0].type, 1u);
}

TEST_F(SceneryDrawTest, CellsWithinTheRadiusOutsideHiddenBlocksInGridOrderAtEqualDistances) {
  // The eye above the corner of cells (4, 4), (5, 4), (4, 5) and (5, 5), 50 from its target:
  // radius 150.
  frame_.camera = SceneryCamera({400, 50, 400, 1}, {400, 0, 400.5f, 1}, 60.0f);
  // One byte per cell, column + row * 10. State 6 hides a cell while 5 does not, which pins the
  // boundary.
  std::vector<std::uint8_t> states(100, 0);
  states[5 + 4 * 10] = 6;  // cell (5, 4) hidden
  states[4 + 5 * 10] = 5;  // (4, 5) still shown
  frame_.blockStates = states;
  table_->UpdateVisibleCells(frame_);
  const auto& visible = table_->VisibleCells();
  ASSERT_GE(visible.size(), 3u);
  EXPECT_EQ(visible[0], table_->Cell(4, 4));
  EXPECT_EQ(visible[1], table_->Cell(4, 5));
  EXPECT_EQ(visible[2], table_->Cell(5, 5));
  // Centres lie 40 or 120 from the corner along each axis. Offsets (40, 40) give 57 and (40, 120)
  // give 126, both inside 150, while (120, 120) gives 170: 4 + 8 = 12 cells before hiding.
  for (const SceneryCell* cell : visible) {
    EXPECT_NE(cell, table_->Cell(5, 4));
    const float dx = cell->centreX - 400.0f;
    const float dz = cell->centreZ - 400.0f;
    EXPECT_LT(dx * dx + dz * dz, 150.0f * 150.0f);
  }
  // 12 cells have their centre within 150 of the corner: 3 x 4 around it, less the hidden one.
  EXPECT_EQ(visible.size(), 11u);
}

TEST_F(SceneryDrawTest, ObjectsLeavingTheRadiusLoseTheirInstancesAndHiddenOnesStayHidden) {
  frame_.camera = SceneryCamera({400, 30, 200, 1}, {400, 0, 300, 1}, 60.0f);
  SceneryEntry& shown = AddObject(3, 400, 240);
  SceneryEntry& hidden = AddObject(4, 402, 240);
  // Set before the first frame. The level pass must leave this state alone both in view and after
  // the cell drops out of the radius, where other entries become kSceneryDetailNone.
  hidden.detailState = kSceneryDetailHidden;
  DrawFrame();
  EXPECT_EQ(shown.detailState, 1);
  EXPECT_EQ(shown.instanceCount, 1);
  EXPECT_EQ(hidden.instanceCount, 0);
  ASSERT_EQ(queue_.Draws().size(), 1u);
  // Far away over the other corner of the map.
  frame_.camera = SceneryCamera({40, 30, 700, 1}, {40, 0, 750, 1}, 60.0f);
  // The objects' cell is no longer visible, so the pass must also release the runs of cells that
  // were visible in the previous frame.
  DrawFrame();
  EXPECT_EQ(shown.detailState, kSceneryDetailNone);
  EXPECT_EQ(shown.instanceCount, 0);
  EXPECT_EQ(shown.firstInstance, kSceneryNoRun);
  EXPECT_EQ(hidden.detailState, kSceneryDetailHidden);
  EXPECT_TRUE(queue_.Draws().empty());
}

TEST_F(SceneryDrawTest, DrawsCarryTheWorldMatrixTintColourAndBucket) {
  // The cell with bit 14 is terrain cell (160, 160): world (400 .. 402.5) x (400 .. 402.5).
  frame_.camera = SceneryCamera({380, 30, 360, 1}, {400, 0, 401, 1}, 70.0f);
  SceneryDesc desc;
  desc.kind = 5;
  desc.x = 401;
  desc.z = 401;
  desc.scale = 1.5f;
  const std::int32_t onVariant = table_->Add(desc);
  desc.x = 396;
  desc.scale = 1.0f;
  const std::int32_t plain = table_->Add(desc);
  ASSERT_GE(onVariant, 0);
  ASSERT_GE(plain, 0);
  // The assignment replaces the whole flag word, so it is made on the plain object, which needs no
  // variant flag for its bucket.
  table_->Entry(std::uint32_t(plain))->flags = kSceneryFlagTint5;
  struct Case {
    bool shaded;
    std::uint32_t variantBucket;
    std::uint32_t plainBucket;
  };
  for (const Case& c : {Case{false, 37, 33}, Case{true, 38, 34}}) {
    frame_.qualityFlag = c.shaded;
    DrawFrame();
    ASSERT_EQ(queue_.Draws().size(), 2u);
    for (const scenerytest::RecordedSceneryDraw& draw : queue_.Draws()) {
      // Row 3 of the matrix holds the translation, so x tells the objects apart, 401 against 396,
      // whatever order they were queued in.
      const bool variant = draw.world.m[3][0] > 400.0f;
      EXPECT_EQ(draw.bucket, variant ? c.variantBucket : c.plainBucket);
      EXPECT_EQ(draw.type, 5u);  // kind 5 at level 1
      EXPECT_FLOAT_EQ(draw.world.m[3][1], 0.01f);
      EXPECT_FLOAT_EQ(draw.world.m[0][0], variant ? 1.5f : 1.0f);
      EXPECT_EQ(draw.colour.has_value(), !variant);
      if (draw.colour) {
        EXPECT_FLOAT_EQ(draw.colour->x, 5.0f);
      }
    }
  }
  // Two frames drew this type twice each. The count is 2 and not 4 because it starts again with
  // each frame.
  EXPECT_EQ(models_->DrawCount(5), 2u);
  const CSceneryModelSlot* slot = models_->Slot(5);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->GetDrawIndex(), -1);
}

TEST_F(SceneryDrawTest, ATypeWithoutRoomIsSkippedAndDoesNotCount) {
  frame_.camera = SceneryCamera({400, 30, 200, 1}, {400, 0, 300, 1}, 60.0f);
  const std::uint32_t capacity = models_->Capacity(1);
  ASSERT_GT(capacity, 0u);
  // The loop runs to capacity inclusive, placing one object more than type 1 can hold. The kind 4
  // object draws as type 3, which has its own room, so a full type must be skipped without ending
  // the pass.
  for (std::uint32_t i = 0; i <= capacity; ++i) AddObject(3, 400, 240);
  SceneryEntry& other = AddObject(4, 401, 240);
  (void)other;
  DrawFrame();
  std::uint32_t ofType1 = 0;
  std::uint32_t ofType3 = 0;
  for (const scenerytest::RecordedSceneryDraw& draw : queue_.Draws()) {
    ofType1 += draw.type == 1;
    ofType3 += draw.type == 3;
  }
  EXPECT_EQ(ofType1, capacity);
  EXPECT_EQ(ofType3, 1u);
  EXPECT_FALSE(models_->CanDraw(1));
}

TEST_F(SceneryDrawTest, NoMoreThanTheBudgetIsQueuedAFrame) {
  // "ItemLOD" 4 (near 100): 300 town blocks of nine houses within 100 of the eye, which looks
  // straight down: all keep their instances.
  SetItemLod(4);
  frame_.camera = SceneryCamera({400, 60, 400, 1}, {400, 0, 400, 1}, 100.0f, {0, 0, 1, 0});
  // Rows of 20, 6 units apart, cover x 343 to 457 and z 357 to 441. The farthest corner is about
  // 93 from the eye, inside the near distance of 100. Nine houses each make 2,700 instances
  // against a budget of 2,000.
  for (int i = 0; i < 300; ++i)
    AddObject(1 + i % 2, 343.0f + float(i % 20) * 6.0f, 357.0f + float(i / 20) * 6.0f, 8);
  DrawFrame();
  std::uint32_t instances = 0;
  for (std::uint32_t r = 0; r < 10; ++r)
    for (std::uint32_t c = 0; c < 10; ++c)
      for (const SceneryEntry* e : table_->Cell(c, r)->entries) instances += e->instanceCount;
  ASSERT_GT(instances, kSceneryDrawBudget);
  EXPECT_EQ(queue_.Draws().size(), kSceneryDrawBudget);
  // Blocks within the near distance get no impostor even when the budget runs out; the next test
  // places its block just beyond near, where one is added.
  EXPECT_EQ(impostors_.Count(), 0u);
  // A second frame must again queue the full budget, so neither the tally nor the instances are
  // used up by the first.
  DrawFrame();
  EXPECT_EQ(queue_.Draws().size(), kSceneryDrawBudget);
}

TEST_F(SceneryDrawTest, PastTheBudgetANearTownBlockBecomesAnImpostorBesideItsInstances) {
  // "ItemLOD" 0: near 30, middle 80. The town block 40 away, on screen.
  SetItemLod(0);
  frame_.camera = SceneryCamera({400, 30, 200, 1}, {400, 0, 250, 1}, 60.0f);
  SceneryEntry& block = AddObject(1, 400, 200 + std::sqrt(40.0f * 40.0f - 900.0f), 4);
  DrawFrame();
  EXPECT_EQ(block.detailState, 1);
  EXPECT_EQ(impostors_.Count(), 0u);
  // 2,000 buildings, filed before the block in its cell, count one instance each.
  for (std::uint32_t i = 0; i < kSceneryDrawBudget; ++i) AddObject(3, 400, 230);
  DrawFrame();
  // The block keeps its level and its instances, so the impostor is added to them and does not
  // replace them.
  EXPECT_EQ(block.detailState, 1);
  EXPECT_GT(block.instanceCount, 0);
  ASSERT_EQ(impostors_.Count(), 1u);
  const SceneryImpostorItem& item = impostors_.Item(0);
  EXPECT_EQ(item.style, 0);
  // Impostor positions are whole numbers in steps of 5/64 of a world unit: 400 becomes 5120.
  EXPECT_EQ(item.x, 400 * 64 / 5);
  EXPECT_EQ(item.sizeIndex, 0);
}

TEST_F(SceneryDrawTest, FarTownBlocksAreImpostorsWithoutInstancesInTheirStyleAndTurn) {
  frame_.camera = SceneryCamera({400, 30, 200, 1}, {400, 0, 300, 1}, 60.0f);
  SceneryDesc desc;
  desc.kind = 2;
  desc.x = 400;
  desc.z = 330;  // 133 away: level 2
  desc.rotation = -std::numbers::pi_v<float> / 2;
  desc.param = 3;
  SceneryEntry& far = *table_->Entry(std::uint32_t(table_->Add(desc)));
  DrawFrame();
  EXPECT_EQ(far.detailState, 2);
  EXPECT_EQ(far.instanceCount, 0);
  ASSERT_EQ(impostors_.Count(), 1u);
  EXPECT_EQ(impostors_.Item(0).style, 1);
  // -90 degrees wraps to 270, which is 135 in units of 2 degrees.
  EXPECT_EQ(impostors_.Item(0).angle, 135);
  EXPECT_EQ(impostors_.Item(0).z, 330 * 64 / 5);
  EXPECT_TRUE(queue_.Draws().empty());
}

}  // namespace
