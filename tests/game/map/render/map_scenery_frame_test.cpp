// The scenery pool's frame: the detail levels by "ItemLOD" and distance, the frustum test of
// small and wide elements, the battle's thinning, the visible cells, the decorations strewn
// near the strategy-map camera, the per-model budgets, the shader variants and tints the
// main pass submits, the shadow pass's kinds and radius, the battle's tree sway, and a steady
// frame that allocates nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "game/map/stage/render_options.h"
#include "game/save/system_config.h"
#include "tests/game/map/render/map_scenery_test_support.h"
#include "tests/support/counting_operator_new.h"

namespace {

using map_scenery_test::kScatterMaskWords;
using map_scenery_test::kTestGridCell;
using map_scenery_test::kTestGridCells;
using map_scenery_test::kTestTerrainCells;
using map_scenery_test::MapSceneryPoolTest;
using map_scenery_test::MapScenerySubmitted;

// The "ItemLOD" entry of the system options.
constexpr std::int32_t kFrameItemLodOption = 18;
// Terrain cell flags the frame reads: decoration may grow, the element is shaded, no
// decoration at all, the snow mark.
constexpr std::uint16_t kFrameGrowCell = 0x0010;
constexpr std::uint16_t kFrameShadedCell = 0x0020;
constexpr std::uint16_t kFrameNoScatterCell = 0x2000;
constexpr std::uint16_t kFrameSnowCell = 0x4000;
// World units per terrain cell of the test terrain.
constexpr float kFrameTerrainCell = 2.5f;
// A prop with a near and a far model (slots 158 and 159), and one with a single model whose
// slot draws 16 instances a frame (slot 242).
constexpr std::uint16_t kFrameTwoModelKind = 64;
constexpr std::uint16_t kFrameBudgetKind = 164;

SMapSceneryRecord FrameRecord(std::uint16_t kind, float x, float z, float y = 0.0f,
                              float scale = 1.0f) {
  return fixtures::SceneryRecord(kind, x, z, y, scale);
}

float FrameDistance(const Vec3& p, const Vector4& eye) {
  const float dx = p.x - eye.x, dy = p.y - eye.y, dz = p.z - eye.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool FrameSameMatrix(const Matrix44& a, const Matrix44& b) {
  return std::equal(&a.m[0][0], &a.m[0][0] + 16, &b.m[0][0]);
}

class MapSceneryFrameTest : public MapSceneryPoolTest {
 protected:
  void SetUp() override {
    MapSceneryPoolTest::SetUp();
    savedItemLod_ = CSystemConfig::GetInstance().GetItemLod();
    SetItemLod(3);
  }
  void TearDown() override {
    CSystemConfig::GetInstance().GetOptions().Set(kFrameItemLodOption, savedItemLod_);
    ResetRenderOptionsForTest();
    MapSceneryPoolTest::TearDown();
  }

  static void SetItemLod(std::int32_t value) {
    CSystemConfig::GetInstance().GetOptions().Set(kFrameItemLodOption, value);
  }
  // Every terrain cell with these flags (before the terrain is made).
  void FlagAllCells(std::uint16_t flags) {
    for (std::uint32_t z = 0; z < kTestTerrainCells; ++z)
      for (std::uint32_t x = 0; x < kTestTerrainCells; ++x) builder_->CellFlags(x, z, flags);
  }
  // One frame as the stage runs it: the budgets cleared, Update, the main pass and, when
  // asked, the shadow pass into `shadowQueue`.
  void Frame(CStageDrawCoordinator* shadowQueue = nullptr) {
    Library().BeginFrame();
    sink_.entries.clear();
    Pool().Update();
    Pool().Submit(nullptr, false);
    if (shadowQueue != nullptr) Pool().Submit(shadowQueue, true);
  }
  // The submitted entries of the element, in submission order.
  std::vector<MapScenerySubmitted> EntriesOf(std::int32_t index, bool shadow) const {
    std::vector<MapScenerySubmitted> found;
    for (const MapScenerySubmitted& e : sink_.entries)
      if (e.world == &pool_->Element(std::uint32_t(index)).world && e.shadow == shadow)
        found.push_back(e);
    return found;
  }
  std::int32_t savedItemLod_ = 3;
};

// ---- Detail levels

TEST_F(MapSceneryFrameTest, TheDetailLevelFollowsItemLodAndTheDistanceFromTheEye) {
  struct Case {
    std::int32_t itemLod;
    float distance;
    std::uint8_t detail;
  };
  const Case cases[] = {
      {0, 5.0f, kSceneryNearModel},   {0, 50.0f, kSceneryFarModel},  {0, 150.0f, kSceneryNotDrawn},
      {2, 40.0f, kSceneryNearModel},  {2, 250.0f, kSceneryFarModel}, {3, 150.0f, kSceneryFarModel},
      {9, 150.0f, kSceneryNearModel},  // clamped into row 4: near within 200
      {-3, 50.0f, kSceneryFarModel},   // clamped into row 0
  };
  // The eye over the middle of grid column 4, looking along +z at eye height.
  SetCamera({360.0f, 10.0f, 100.0f, 1.0f}, {360.0f, 10.0f, 600.0f, 1.0f});
  for (const Case& c : cases) {
    SetItemLod(c.itemLod);
    const std::vector<std::int32_t> placed =
        Place({FrameRecord(kFrameTwoModelKind, 360.0f, 100.0f + c.distance, 10.0f)});
    ASSERT_EQ(placed.size(), 1u);
    Frame();
    const CMapScenery& element = Pool().Element(std::uint32_t(placed[0]));
    EXPECT_EQ(element.detail, c.detail) << c.itemLod << " at " << c.distance;
    const std::uint32_t slot = SceneryModelIndex(kFrameTwoModelKind, c.detail);
    EXPECT_EQ(element.model, Library().Slot(slot)) << c.itemLod << " at " << c.distance;
    const std::vector<MapScenerySubmitted> entries = EntriesOf(placed[0], false);
    if (c.detail == kSceneryNotDrawn) {
      EXPECT_TRUE(entries.empty()) << c.itemLod << " at " << c.distance;
    } else {
      ASSERT_EQ(entries.size(), 1u) << c.itemLod << " at " << c.distance;
      EXPECT_EQ(entries[0].slot, slot);
    }
  }
}

TEST_F(MapSceneryFrameTest, AnchorsAndHiddenElementsAreNeverDrawn) {
  SetCamera({360.0f, 10.0f, 100.0f, 1.0f}, {360.0f, 10.0f, 600.0f, 1.0f});
  const std::vector<std::int32_t> placed =
      Place({FrameRecord(104, 350.0f, 130.0f, 10.0f), FrameRecord(297, 355.0f, 130.0f, 10.0f),
             FrameRecord(299, 360.0f, 130.0f, 10.0f), FrameRecord(35, 365.0f, 130.0f, 10.0f),
             FrameRecord(35, 370.0f, 130.0f, 10.0f)});
  ASSERT_EQ(placed.size(), 5u);
  Pool().Element(std::uint32_t(placed[3])).SetShown(false);
  for (int frame = 0; frame < 2; ++frame) {
    Frame();
    for (std::size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(Pool().Element(std::uint32_t(placed[k])).detail, kSceneryNotDrawn) << k;
      EXPECT_TRUE(EntriesOf(placed[k], false).empty()) << k;
    }
    EXPECT_EQ(EntriesOf(placed[4], false).size(), 1u) << "the shown kind-35 element";
  }
}

TEST_F(MapSceneryFrameTest, SmallElementsTestTheirPositionAndWideOnesTheirBox) {
  // The eye looks along +z with a square view of 60 degrees (61 for the detail pass): 100
  // ahead the view reaches 58.9 to either side. Each element stands 62 to the side there.
  SetCamera({320.0f, 10.0f, 100.0f, 1.0f}, {320.0f, 10.0f, 600.0f, 1.0f});
  struct Case {
    std::uint16_t kind;
    float scale;
    bool drawn;
  };
  const Case cases[] = {
      {2, 1.0f, false},   // a unit box: its position is outside
      {2, 2.0f, false},   // 2 wide: still tested by its position
      {2, 10.0f, true},   // 10 wide: its box reaches into the view
      {83, 10.0f, false}  // the scatter kinds test their position whatever their size
  };
  for (const Case& c : cases) {
    const std::vector<std::int32_t> placed =
        Place({FrameRecord(c.kind, 382.0f, 200.0f, 10.0f, c.scale)});
    ASSERT_EQ(placed.size(), 1u);
    Frame();
    const CMapScenery& element = Pool().Element(std::uint32_t(placed[0]));
    EXPECT_EQ(element.detail != kSceneryNotDrawn, c.drawn) << c.kind << " scale " << c.scale;
    EXPECT_EQ(EntriesOf(placed[0], false).size(), c.drawn ? 1u : 0u) << c.kind;
  }
  // Behind the eye nothing is drawn, however wide.
  const std::vector<std::int32_t> behind = Place({FrameRecord(2, 320.0f, 60.0f, 10.0f, 10.0f)});
  Frame();
  EXPECT_EQ(Pool().Element(std::uint32_t(behind[0])).detail, kSceneryNotDrawn);
}

// ---- Battle thinning

TEST_F(MapSceneryFrameTest, ABattleThinsSeventyPercentOfTheThinnableKindsTheSameEveryFrame) {
  SetItemLod(0);
  stage_.battle = true;
  // Straight down from 400 over the middle of the field: every element is some 400 away, in
  // reach of the battle's detail row (far 1,000) though beyond row 0's far distance (100).
  SetCamera({320.0f, 400.0f, 320.0f, 1.0f}, {320.0f, 0.0f, 320.0f, 1.0f});
  constexpr std::size_t kThinnable = 1000;
  // Half of them of kind 251, whose far model draws 64 instances a frame.
  constexpr std::size_t kKept = 120;
  std::vector<SMapSceneryRecord> records;
  for (std::size_t k = 0; k < kThinnable + kKept; ++k) {
    const std::uint16_t kind = k < kThinnable ? kFrameTwoModelKind
                               : k % 2 == 0   ? std::uint16_t(35)  // a battle object
                                              : std::uint16_t(251);  // of 161..296
    records.push_back(
        FrameRecord(kind, 240.0f + 4.0f * float(k % 40), 260.0f + 4.0f * float(k / 40)));
  }
  const std::vector<std::int32_t> placed = Place(records);
  ASSERT_EQ(placed.size(), records.size());

  const auto hiddenThinnable = [&] {
    std::set<std::int32_t> hidden;
    for (std::size_t k = 0; k < kThinnable; ++k)
      if (Pool().Element(std::uint32_t(placed[k])).detail == kSceneryNotDrawn)
        hidden.insert(placed[k]);
    return hidden;
  };
  Frame();
  const std::set<std::int32_t> first = hiddenThinnable();
  EXPECT_GE(first.size(), 650u);
  EXPECT_LE(first.size(), 750u);
  for (std::size_t k = kThinnable; k < placed.size(); ++k)
    EXPECT_EQ(Pool().Element(std::uint32_t(placed[k])).detail, kSceneryFarModel) << k;
  EXPECT_EQ(sink_.entries.size(), kThinnable - first.size() + kKept);

  Frame();
  EXPECT_EQ(hiddenThinnable(), first);
}

TEST_F(MapSceneryFrameTest, TheStrategyMapThinsNothing) {
  SetItemLod(0);
  SetCamera({320.0f, 60.0f, 320.0f, 1.0f}, {320.0f, 0.0f, 320.0f, 1.0f});
  std::vector<SMapSceneryRecord> records;
  for (std::size_t k = 0; k < 400; ++k)
    records.push_back(FrameRecord(kFrameTwoModelKind, 300.0f + 2.0f * float(k % 20),
                                  300.0f + 2.0f * float(k / 20)));
  const std::vector<std::int32_t> placed = Place(records);
  Frame();
  for (const std::int32_t index : placed)
    EXPECT_EQ(Pool().Element(std::uint32_t(index)).detail, kSceneryFarModel) << index;
}

// ---- Visible cells

TEST_F(MapSceneryFrameTest, TheVisibleCellsAreTheNearOnesOutOfTheFogNearestFirst) {
  struct Case {
    bool battle;
    float range;
  };
  for (const Case c : {Case{false, 300.0f}, Case{true, 600.0f}}) {
    stage_.battle = c.battle;
    Pool();
    // The eye over the middle of cell (1, 1); cell (2, 1) lies in fog 6, cell (1, 2) in 5.
    stage_.fog[1 * kTestGridCells + 2] = 6;
    stage_.fog[2 * kTestGridCells + 1] = 5;
    SetCamera({120.0f, 50.0f, 120.0f, 1.0f}, {120.0f, 0.0f, 200.0f, 1.0f});
    Frame();
    std::set<const CMapSceneryCell*> expected;
    for (std::uint32_t j = 0; j < kTestGridCells; ++j)
      for (std::uint32_t i = 0; i < kTestGridCells; ++i) {
        const float dx = (float(i) + 0.5f) * kTestGridCell - 120.0f;
        const float dz = (float(j) + 0.5f) * kTestGridCell - 120.0f;
        if (dx * dx + dz * dz < c.range * c.range && !(i == 2 && j == 1))
          expected.insert(&Pool().Cells()[j * kTestGridCells + i]);
      }
    const std::span<CMapSceneryCell* const> visible = Pool().VisibleCells();
    EXPECT_EQ(std::set<const CMapSceneryCell*>(visible.begin(), visible.end()), expected)
        << "battle " << c.battle;
    ASSERT_FALSE(visible.empty());
    EXPECT_EQ(visible[0], &Pool().Cells()[1 * kTestGridCells + 1]);
    const auto squared = [](const CMapSceneryCell* cell) {
      const float dx = cell->centreX - 120.0f, dz = cell->centreZ - 120.0f;
      return dx * dx + dz * dz;
    };
    EXPECT_TRUE(std::is_sorted(visible.begin(), visible.end(),
                               [&](const CMapSceneryCell* a, const CMapSceneryCell* b) {
                                 return squared(a) < squared(b);
                               }))
        << "battle " << c.battle;
  }
}

// ---- The scatter near the camera

class MapSceneryScatterTest : public MapSceneryFrameTest {
 protected:
  void SetUp() override {
    MapSceneryFrameTest::SetUp();
    stage_.mask.assign(kScatterMaskWords, 0xFFFFFFFFu);
  }
  void CameraAt(float distance) {
    SetCamera({320.0f, 0.6f * distance, 320.0f - 0.8f * distance, 1.0f},
              {320.0f, 0.0f, 320.0f, 1.0f});
  }
  struct Strewn {
    std::int32_t slot;
    std::uint16_t kind;
    float x, y, z, sx, sy, sz, yaw;
    const float* tint;
    bool operator==(const Strewn&) const = default;
  };
  std::vector<Strewn> Scatter() const {
    std::vector<Strewn> out;
    for (const std::int32_t index : pool_->ScatterList()) {
      const CMapScenery& e = pool_->Element(std::uint32_t(index));
      out.push_back({index, e.kind, e.position.x, e.position.y, e.position.z, e.scale.x, e.scale.y,
                     e.scale.z, e.yaw, e.tint});
    }
    return out;
  }
  std::size_t ScatterKindsInUse() const {
    std::vector<std::int32_t> a, b;
    pool_->FindByKind(a, kSceneryScatterKindA);
    pool_->FindByKind(b, kSceneryScatterKindB);
    return a.size() + b.size();
  }
};

TEST_F(MapSceneryScatterTest, TheSameCameraStrewsTheSameDecorationEveryFrame) {
  FlagAllCells(kFrameGrowCell);
  CameraAt(40.0f);
  Frame();
  const std::vector<Strewn> first = Scatter();
  ASSERT_FALSE(first.empty());
  EXPECT_LE(first.size(), kSceneryScatterCap);
  EXPECT_EQ(ScatterKindsInUse(), first.size());
  std::size_t tinted = 0;
  float nearestTinted = 1e30f, farthestPlain = 0.0f;
  for (const Strewn& s : first) {
    EXPECT_TRUE(s.kind == kSceneryScatterKindA || s.kind == kSceneryScatterKindB);
    EXPECT_FLOAT_EQ(s.y, Terrain().GetHeightAt(s.x, s.z));
    for (const float scale : {s.sx, s.sy, s.sz}) {
      EXPECT_GE(scale, 1.0f);
      EXPECT_LT(scale, 1.5f);
    }
    EXPECT_GE(s.yaw, -std::numbers::pi_v<float>);
    EXPECT_LT(s.yaw, std::numbers::pi_v<float>);
    const float e = FrameDistance({s.x, s.y, s.z}, camera_.eye);
    if (s.tint != nullptr) {
      ++tinted;
      nearestTinted = std::min(nearestTinted, e);
      EXPECT_EQ(s.tint[0], 1.0f) << "unshaded ground fades with table 0";
      EXPECT_LT(s.tint[3], 1.0f);
    } else {
      farthestPlain = std::max(farthestPlain, e);
    }
  }
  // The far rim fades out; everything nearer stands untinted.
  EXPECT_GT(tinted, 0u);
  EXPECT_LT(tinted, first.size());
  EXPECT_GT(nearestTinted, farthestPlain);

  Frame();
  EXPECT_EQ(Scatter(), first);
  EXPECT_EQ(ScatterKindsInUse(), first.size()) << "last frame's decoration was taken away";
}

TEST_F(MapSceneryScatterTest, NothingIsStrewnWithTheCameraEightyFromItsTarget) {
  FlagAllCells(kFrameGrowCell);
  CameraAt(40.0f);
  Frame();
  ASSERT_FALSE(Pool().ScatterList().empty());
  CameraAt(80.0f);
  Frame();
  EXPECT_TRUE(Pool().ScatterList().empty());
  EXPECT_EQ(ScatterKindsInUse(), 0u);
}

TEST_F(MapSceneryScatterTest, DecorationGrowsOnlyOnMarkedCellsOfTheMask) {
  // Around the target (terrain cell 128, 128): west of it the ground grows decoration, the
  // north-east quarter is marked for none, the south-east quarter lacks the grow bit, and
  // the shaded band z 124..127 of the west shades what grows there.
  for (std::uint32_t z = 0; z < kTestTerrainCells; ++z)
    for (std::uint32_t x = 0; x < kTestTerrainCells; ++x) {
      std::uint16_t flags = 0;
      if (x < 128)
        flags = z >= 124 && z < 128 ? kFrameGrowCell | kFrameShadedCell : kFrameGrowCell;
      else if (z < 128)
        flags = kFrameNoScatterCell | kFrameGrowCell;
      builder_->CellFlags(x, z, flags);
    }
  // The mask leaves out the west's rows 118..121.
  for (std::uint32_t x = 0; x < 128; ++x)
    for (std::uint32_t z = 118; z < 122; ++z) {
      const std::size_t bit = std::size_t(x) * 768 + z;
      stage_.mask[bit / 32] &= ~(1u << (bit % 32));
    }
  CameraAt(30.0f);
  Frame();
  const std::vector<Strewn> strewn = Scatter();
  ASSERT_FALSE(strewn.empty());
  for (const Strewn& s : strewn) {
    const std::uint32_t x = std::uint32_t(s.x / kFrameTerrainCell);
    const std::uint32_t z = std::uint32_t(s.z / kFrameTerrainCell);
    EXPECT_LT(x, 128u) << s.x << ", " << s.z;
    EXPECT_FALSE(z >= 118 && z < 122) << s.x << ", " << s.z;
    const bool shaded = z >= 124 && z < 128;
    EXPECT_EQ(Pool().Element(std::uint32_t(s.slot)).IsShaded(), shaded);
    if (s.tint != nullptr) {
      EXPECT_EQ(s.tint[0], shaded ? 0.5f : 1.0f) << "fade table";
    }
  }
}

// ---- Budgets and the submitted entries

TEST_F(MapSceneryFrameTest, ABudgetOfSixteenDrawsTheFirstSixteenOfTheNearestCell) {
  CMapSceneryModelLibrary& library = Library();
  const std::uint32_t slot = SceneryModelIndex(kFrameBudgetKind, 0);
  ASSERT_EQ(library.Capacity(slot), 16u);
  // The eye over cell (1, 1) looking along +z: 20 elements in cell (1, 3), listed first in
  // the file, then 20 in cell (1, 1) in front of the eye.
  SetCamera({110.0f, 10.0f, 85.0f, 1.0f}, {110.0f, 10.0f, 600.0f, 1.0f});
  std::vector<SMapSceneryRecord> records;
  for (std::uint32_t k = 0; k < 20; ++k)
    records.push_back(FrameRecord(kFrameBudgetKind, 101.0f + 2.0f * float(k % 10),
                                  260.0f + 4.0f * float(k / 10), 10.0f));
  for (std::uint32_t k = 0; k < 20; ++k)
    records.push_back(FrameRecord(kFrameBudgetKind, 101.0f + 2.0f * float(k % 10),
                                  110.0f + 4.0f * float(k / 10), 10.0f));
  const std::vector<std::int32_t> placed = Place(records);
  ASSERT_EQ(placed.size(), 40u);
  for (int frame = 0; frame < 2; ++frame) {
    Frame();
    std::vector<const Matrix44*> drawn;
    for (const MapScenerySubmitted& e : sink_.entries)
      if (e.slot == slot) drawn.push_back(e.world);
    std::vector<const Matrix44*> expected;
    for (std::size_t k = 20; k < 36; ++k)
      expected.push_back(&Pool().Element(std::uint32_t(placed[k])).world);
    EXPECT_EQ(drawn, expected) << "frame " << frame;
    EXPECT_EQ(library.DrawCount(slot), 16u);
    EXPECT_FALSE(library.CanDraw(slot));
  }
}

TEST_F(MapSceneryFrameTest, TheMainPassVariantFollowsTheGraphicsSwitchAndTheSnowMark) {
  // Elements over a plain, a snow-marked, a shaded and a shaded snow-marked terrain cell.
  constexpr std::uint16_t kCellFlags[] = {0, kFrameSnowCell, kFrameShadedCell,
                                          kFrameSnowCell | kFrameShadedCell};
  std::vector<SMapSceneryRecord> records;
  for (std::uint32_t k = 0; k < 4; ++k) {
    const std::uint32_t cellX = 140 + 2 * k;
    builder_->CellFlags(cellX, 52, kCellFlags[k]);
    records.push_back(FrameRecord(kFrameTwoModelKind, (float(cellX) + 0.5f) * kFrameTerrainCell,
                                  52.5f * kFrameTerrainCell, 10.0f));
  }
  SetCamera({360.0f, 10.0f, 60.0f, 1.0f}, {360.0f, 10.0f, 600.0f, 1.0f});
  const std::vector<std::int32_t> placed = Place(records);
  ASSERT_EQ(placed.size(), 4u);
  CRenderOptions* options = CreateRenderOptions();
  struct Case {
    std::int32_t topOtherGraphics;
    std::int32_t variants[4];
  };
  const Case cases[] = {{0, {33, 37, 33, 37}}, {1, {34, 38, 34, 38}}};
  for (const Case& c : cases) {
    options->topOtherGraphics = c.topOtherGraphics;
    Frame();
    for (std::uint32_t k = 0; k < 4; ++k) {
      const std::vector<MapScenerySubmitted> entries = EntriesOf(placed[k], false);
      ASSERT_EQ(entries.size(), 1u) << k;
      EXPECT_EQ(entries[0].variant, c.variants[k]) << c.topOtherGraphics << " cell " << k;
      const bool shaded = (kCellFlags[k] & kFrameShadedCell) != 0;
      EXPECT_EQ(entries[0].tinted, shaded) << k;
      if (shaded) {
        EXPECT_EQ(entries[0].tint, (std::array<float, 4>{0.4f, 0.4f, 0.4f, 1.0f}));
      }
      EXPECT_EQ(entries[0].queue, &Pool().Queue()) << "the pool's own queue";
    }
  }
}

TEST_F(MapSceneryFrameTest, AStrewnElementsFadeIsTheTintItIsSubmittedWith) {
  stage_.mask.assign(kScatterMaskWords, 0xFFFFFFFFu);
  FlagAllCells(kFrameGrowCell | kFrameShadedCell);
  SetCamera({320.0f, 24.0f, 288.0f, 1.0f}, {320.0f, 0.0f, 320.0f, 1.0f});
  Frame();
  std::size_t checked = 0;
  for (const std::int32_t index : Pool().ScatterList()) {
    const CMapScenery& element = Pool().Element(std::uint32_t(index));
    const std::vector<MapScenerySubmitted> entries = EntriesOf(index, false);
    if (entries.empty()) continue;  // outside the view or past its model's budget
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_TRUE(entries[0].tinted) << "shaded ground: its fade, else the shaded tint";
    const std::array<float, 4> expected =
        element.tint != nullptr ? std::array<float, 4>{element.tint[0], element.tint[1],
                                                       element.tint[2], element.tint[3]}
                                : std::array<float, 4>{0.4f, 0.4f, 0.4f, 1.0f};
    EXPECT_EQ(entries[0].tint, expected) << index;
    ++checked;
  }
  EXPECT_GT(checked, 0u);
}

// ---- The shadow pass

TEST_F(MapSceneryFrameTest, TheShadowPassLeavesOutKinds81To84AndElementsBeyondAHundred) {
  CRenderOptions* options = CreateRenderOptions();
  SetCamera({320.0f, 60.0f, 200.0f, 1.0f}, {320.0f, 0.0f, 320.0f, 1.0f});
  const std::vector<std::int32_t> placed = Place({
      FrameRecord(kFrameTwoModelKind, 320.0f, 370.0f),  // 50 from the target
      FrameRecord(kFrameTwoModelKind, 390.0f, 390.0f),  // 99 from it
      FrameRecord(kFrameTwoModelKind, 320.0f, 470.0f),  // 150 from it
      FrameRecord(81, 310.0f, 330.0f),
      FrameRecord(82, 315.0f, 330.0f),
      FrameRecord(83, 325.0f, 330.0f),
      FrameRecord(84, 330.0f, 330.0f),
  });
  ASSERT_EQ(placed.size(), 7u);
  CStageDrawCoordinator shadowQueue;
  Frame(&shadowQueue);
  for (std::size_t k = 0; k < placed.size(); ++k)
    EXPECT_EQ(EntriesOf(placed[k], false).size(), 1u) << "the main pass draws " << k;
  for (std::size_t k = 0; k < placed.size(); ++k) {
    const std::vector<MapScenerySubmitted> shadow = EntriesOf(placed[k], true);
    ASSERT_EQ(shadow.size(), k < 2 ? 1u : 0u) << k;
    if (shadow.empty()) continue;
    EXPECT_EQ(shadow[0].queue, &shadowQueue);
    EXPECT_EQ(shadow[0].variant, kSceneryShadowVariant);
    EXPECT_FALSE(shadow[0].tinted);
  }
  // Each entry has its own node of the pool's stack; the pool's queue was flushed at once.
  EXPECT_EQ(Pool().NodesUsed(), sink_.entries.size());
  EXPECT_FALSE(Pool().Queue().IsCollecting());
  // Both passes count against the model's budget.
  EXPECT_EQ(Library().DrawCount(SceneryModelIndex(kFrameTwoModelKind, kSceneryFarModel)), 5u);

  options->shadow = 0;
  Frame(&shadowQueue);
  for (const MapScenerySubmitted& e : sink_.entries) EXPECT_FALSE(e.shadow);
}

// ---- The battle's tree sway

TEST_F(MapSceneryFrameTest, TreesSwayOnlyInABattleAndTheClockAdvancesEachFrame) {
  // Species 5's near model (slot 99) is a box on a chain of four bones.
  CSceneryModelSlot* tree = Library().Slot(SceneryModelIndex(5, 0));
  ASSERT_NE(tree, nullptr);
  ASSERT_GE(tree->BoneCount(), 4u);
  tree->ResetPose();
  const Matrix44 rest0 = tree->BoneMatrices()[0];
  const Matrix44 rest1 = tree->BoneMatrices()[1];
  const Matrix44 rest3 = tree->BoneMatrices()[3];
  SetCamera({320.0f, 60.0f, 200.0f, 1.0f}, {320.0f, 0.0f, 320.0f, 1.0f});
  Pool();
  Frame();
  EXPECT_EQ(Pool().SwayClock(), 0.0f) << "the strategy map";
  EXPECT_TRUE(FrameSameMatrix(tree->BoneMatrices()[1], rest1));

  stage_.battle = true;
  for (int frame = 0; frame < 3; ++frame) Frame();
  EXPECT_FLOAT_EQ(Pool().SwayClock(), 0.03f);
  EXPECT_FALSE(FrameSameMatrix(tree->BoneMatrices()[1], rest1));
  EXPECT_FALSE(FrameSameMatrix(tree->BoneMatrices()[3], rest3));
  EXPECT_TRUE(FrameSameMatrix(tree->BoneMatrices()[0], rest0)) << "only bones 1 and 3 sway";
  EXPECT_EQ(tree->GetDrawIndex(), -1);
}

// ---- Memory

TEST_F(MapSceneryFrameTest, ASteadyFrameAllocatesNothing) {
  CreateRenderOptions();
  stage_.mask.assign(kScatterMaskWords, 0xFFFFFFFFu);
  FlagAllCells(kFrameGrowCell);
  CStageDrawCoordinator shadowQueue;
  for (const bool battle : {false, true}) {
    stage_.battle = battle;
    std::vector<SMapSceneryRecord> records = fixtures::StrategySceneryRecords();
    const std::vector<SMapSceneryRecord> dense =
        fixtures::DenseSceneryRecords(200.0f, 200.0f, 4.0f);
    records.insert(records.end(), dense.begin(), dense.begin() + 2000);
    Place(records);
    SetCamera({320.0f, 24.0f, 288.0f, 1.0f}, {320.0f, 0.0f, 320.0f, 1.0f});
    // The first frames grow the cells' lists to what the camera's decoration needs.
    Frame(&shadowQueue);
    Frame(&shadowQueue);
    const std::uint64_t before = TestAllocationCount();
    for (int frame = 0; frame < 3; ++frame) Frame(&shadowQueue);
    EXPECT_EQ(TestAllocationCount(), before) << "battle " << battle;
    EXPECT_FALSE(sink_.entries.empty()) << "battle " << battle;
    EXPECT_EQ(Pool().ScatterList().empty(), battle);
  }
}

}  // namespace
